#pragma once
// The rating prompt (UIType 28 "评分弹窗"): one to five stars; a rating above three
// sends the player to the app's page in the platform's store. Submitting records the
// answer; leaving by the background or the return button records nothing, so the
// home page asks again.
#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"

namespace lobby {

class EvaluationPopLogic;

class EvaluationPopRef : public ui::UIBaseRef {
 public:
  // The lit look of each star.
  std::vector<engine::Ref<engine::GameObject>> starList;
  std::vector<engine::Ref<ui::UIButton>> starButtonList;
  // Submit.
  engine::Ref<ui::UIButton> button;
  engine::Ref<EvaluationPopLogic> logic;
  void OnCreate() override;
};

class EvaluationPopLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<EvaluationPopRef> viewRef;
  // Stars chosen, 0 for none.
  int32_t selectNum = 0;

  void Start() override;
  void SetData();
  void StarClick(int32_t num);
  void OnClick();
  void OnClose() override;
};

}  // namespace lobby
