#pragma once
// The store, page 4 of the lobby bar (UIType 4 "商城界面").
#include <cstdint>

#include "engine/core/ref.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"

namespace lobby {

class StoreLogic;

class StoreRef : public ui::UIBaseRef {
 public:
  engine::Ref<StoreLogic> logic;
  void OnCreate() override;
};

class StoreLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<StoreRef> viewRef;
  void SetData();
  void OnClose() override;
};

}  // namespace lobby
