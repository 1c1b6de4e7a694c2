#include "ui/common/prompt_pop.h"

#include "ui/base/ui_pair.h"

namespace ui {

VESK_REGISTER_TYPE_WITH(PromptPopRef, UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "text", &PromptPopRef::text);
  engine::SerializeField(b, "con", &PromptPopRef::con);
  engine::SerializeField(b, "sureButton", &PromptPopRef::sureButton);
  engine::SerializeField(b, "clsButton", &PromptPopRef::clsButton);
});
VESK_REGISTER_TYPE(PromptPopLogic, UIBaseLogic);

UI_LOGIC_START(PromptPopLogic);

void PromptPopRef::OnCreate() {
  UIBaseRef::OnCreate();
  BindLogic(this, logic);
}

void PromptPopLogic::Start() {
  UIBaseLogic::Start();
  PromptPopRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<PromptPopLogic> self(this);
  if (UIButton* b = view->sureButton.Get()) b->AddOnClickListener([self] { if (self) self->SureClick(); }, true);
  if (UIButton* b = view->clsButton.Get()) b->AddOnClickListener([self] { if (self) self->ClsClick(); }, true);
}

void PromptPopLogic::SetData(const std::string& text, ItemList list, SureCall sure, ClsCall cls) {
  sureClick = std::move(sure);
  clsClick = std::move(cls);
  itemList = std::move(list);
  PromptPopRef* view = viewRef.Get();
  if (!view) return;
  if (engine::Text* label = view->text.Get()) label->SetText(text);
  if (engine::GameObject* row = view->con.Get()) row->SetActive(false);
  if (UIButton* b = view->sureButton.Get()) b->gameObject()->SetActive(static_cast<bool>(sureClick));
  if (UIButton* b = view->clsButton.Get()) b->gameObject()->SetActive(static_cast<bool>(clsClick));
}

void PromptPopLogic::SureClick() {
  // A copy: the callback may fill the dialog anew.
  if (SureCall call = sureClick) call(viewRef.Get(), itemList);
}

void PromptPopLogic::ClsClick() {
  if (ClsCall call = clsClick) call(viewRef.Get());
}

void PromptPopLogic::OnClose() {
  UIBaseLogic::OnClose();
  if (PromptPopRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace ui
