/*
 * Runs the star prompt around one shared value, selectNum. SetData clears it and disables submit,
 * StarClick sets it and enables submit, and OnClick acts on the stored number, so a rating of 0
 * cannot be submitted through the button.
 */
#include "lobby/home/evaluation_pop.h"

#include <string>

#include "data/rules/role_handle.h"
#include "platform/sdk/sdk_fuc.h"
#include "ui/base/ui_pair.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(EvaluationPopRef, ui::UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "starList", &EvaluationPopRef::starList);
  engine::SerializeField(b, "starButtonList", &EvaluationPopRef::starButtonList);
  engine::SerializeField(b, "button", &EvaluationPopRef::button);
});
VESK_REGISTER_TYPE(EvaluationPopLogic, ui::UIBaseLogic);
UI_LOGIC_START(EvaluationPopLogic);

void EvaluationPopRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void EvaluationPopLogic::Start() {
  UIBaseLogic::Start();
  EvaluationPopRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<EvaluationPopLogic> self(this);
  for (int32_t i = 0; i < static_cast<int32_t>(view->starButtonList.size()); ++i) {
    if (ui::UIButton* star = view->starButtonList[i].Get()) {
      // Buttons count from 0 and ratings from 1, so the first button reports 1. The index is
      // captured by value because the loop variable has changed by the time of a click.
      star->AddOnClickListener([self, i] { if (self) self->StarClick(i + 1); }, true);
    }
  }
  if (ui::UIButton* submit = view->button.Get()) {
    submit->AddOnClickListener([self] { if (self) self->OnClick(); }, true);
  }
}

void EvaluationPopLogic::SetData() {
  selectNum = 0;
  EvaluationPopRef* view = viewRef.Get();
  if (!view) return;
  for (auto& star : view->starList) {
    if (engine::GameObject* s = star.Get()) s->SetActive(false);
  }
  if (ui::UIButton* submit = view->button.Get()) submit->SetInteractable(false);
}

void EvaluationPopLogic::StarClick(int32_t num) {
  selectNum = num;
  EvaluationPopRef* view = viewRef.Get();
  if (!view) return;
  for (int32_t i = 0; i < static_cast<int32_t>(view->starList.size()); ++i) {
    // Stars below num light up and the others go dark: 3 lights indexes 0 to 2. Choosing a lower
    // rating therefore also puts out the extra stars.
    if (engine::GameObject* s = view->starList[i].Get()) s->SetActive(i < num);
  }
  if (ui::UIButton* submit = view->button.Get()) submit->SetInteractable(true);
}

void EvaluationPopLogic::OnClick() {
  if (selectNum > 3) platform::SdkBase::AppraisalApp("");
  // Recorded for low and high ratings alike. MainPanelLogic::SetData reads this and stops opening
  // the prompt.
  data::RoleHandle::SetIsEvaluation(true);
  if (platform::SdkBase* sdk = platform::SdkFuc::Instance) {
    // The rating is part of the event's label, for example "评分_4".
    sdk->LogEvent("Evaluation", "Evaluation", "评分_" + std::to_string(selectNum));
  }
  CloseOnClick();
}

void EvaluationPopLogic::OnClose() {
  if (EvaluationPopRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
