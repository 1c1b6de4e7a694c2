/*
 * Colours one connecting line by the state of the talent it leads to. SetData keeps both ends of
 * the line, but only the dependent talent decides the look: its prerequisite check picks dark or
 * gold, and its level picks the strength of the gold.
 */
#include "lobby/talent/talent_panel_line.h"

#include "data/rules/talent_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/templates/serialized_field.h"
#include "ui/base/ui_pair.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(TalentPanelLineRef, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "hei", &TalentPanelLineRef::hei);
  engine::SerializeField(b, "huang", &TalentPanelLineRef::huang);
});
VESK_REGISTER_TYPE(TalentPanelLineLogic, framework::WorkBehaviour);

void TalentPanelLineRef::OnCreate() {
  UIBehaviour::OnCreate();
  ui::BindLogic(this, logic);
}

void TalentPanelLineLogic::SetData(const data::Table::TalentDefine& talentConfig,
                                   const data::Table::TalentDefine& relyTalentConfig) {
  data = talentConfig;
  relyData = relyTalentConfig;
  TalentPanelLineRef* view = viewRef.Get();
  if (!view) return;
  const bool open = data::TalentHandle::CheckTalent(talentConfig.id);
  if (engine::Image* dark = view->hei.Get()) dark->gameObject()->SetActive(!open);
  if (engine::Image* gold = view->huang.Get()) {
    gold->gameObject()->SetActive(open);
    // A line into an open talent at level 0 is drawn at 0.3 alpha and becomes solid from level 1.
    if (open) gold->SetColor({1, 1, 1, data::TalentHandle::GetTalentLevel(talentConfig.id) > 0 ? 1.0f : 0.3f});
  }
  // Gold lines are drawn over the dark ones.
  if (open) {
    // Siblings later in the order are drawn on top, so this must run again whenever the talent
    // opens.
    view->transform()->SetAsLastSibling();
  } else {
    view->transform()->SetAsFirstSibling();
  }
}

}  // namespace lobby
