#pragma once
// The chapter selection, opened from the home page's start button (UIType 16 "章节选择弹窗").
#include <cstdint>

#include "engine/core/ref.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"

namespace lobby {

class LevelSelectPopLogic;

class LevelSelectPopRef : public ui::UIBaseRef {
 public:
  engine::Ref<LevelSelectPopLogic> logic;
  void OnCreate() override;
};

class LevelSelectPopLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<LevelSelectPopRef> viewRef;
  void SetData();
  void OnClose() override;
};

}  // namespace lobby
