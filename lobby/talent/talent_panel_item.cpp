/*
 * Draws one node of the talent tree and answers whether its talent can be bought. SetData takes
 * the level and the prerequisite check from TalentHandle, sets the background, icon, level text
 * and red dot from them, and hooks up the tap. A tap finds the active talent page and hands it
 * this node, so the node holds no link to the page.
 */
#include "lobby/talent/talent_panel_item.h"

#include "data/rules/backpack_handle.h"
#include "data/rules/talent_handle.h"
#include "data/tables/config_handle.h"
#include "engine/templates/serialized_field.h"
#include "engine/text/format.h"
#include "framework/ui/ui_manager.h"
#include "lobby/talent/talent_panel.h"
#include "ui/base/ui_pair.h"
#include "ui/common/ui_read_image.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(TalentPanelItemRef, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "bgIHei", &TalentPanelItemRef::bgIHei);
  engine::SerializeField(b, "bgIHuang", &TalentPanelItemRef::bgIHuang);
  engine::SerializeField(b, "ico", &TalentPanelItemRef::ico);
  engine::SerializeField(b, "levelT", &TalentPanelItemRef::levelT);
  engine::SerializeField(b, "redPoint", &TalentPanelItemRef::redPoint);
  engine::SerializeField(b, "button", &TalentPanelItemRef::button);
});
VESK_REGISTER_TYPE(TalentPanelItemLogic, framework::WorkBehaviour);

void TalentPanelItemRef::OnCreate() {
  UIBehaviour::OnCreate();
  ui::BindLogic(this, logic);
}

// The checks run from prerequisites to next level to cost, and the first that fails gives false.
// The next level's row is id * 100 + level + 1: talent 12 at level 3 needs row 1204, and a missing
// row means it is at its top. A row with an empty cost list counts as affordable.
bool TalentAffordable(int32_t talentId) {
  const auto& config = data::ConfigHandle::Config();
  if (!config || !data::TalentHandle::CheckTalent(talentId)) return false;
  const auto* next = config->FindTalentInfoByid(talentId * 100 + data::TalentHandle::GetTalentLevel(talentId) + 1);
  if (!next) return false;
  for (const data::Table::Item& cost : next->consume) {
    if (data::BackpackHandle::GetItemCountByType(cost.type, cost.id) < cost.num) return false;
  }
  return true;
}

void TalentPanelItemLogic::SetData(const data::Table::TalentDefine& talent) {
  data = talent;
  // True here means the prerequisites are met, the reverse of what the field's name suggests.
  isLock = data::TalentHandle::CheckTalent(talent.id);
  TalentPanelItemRef* view = viewRef.Get();
  if (!view) return;
  const int32_t level = data::TalentHandle::GetTalentLevel(talent.id);
  if (engine::Image* gold = view->bgIHuang.Get()) {
    gold->gameObject()->SetActive(isLock);
    // Full gold marks a learned talent, and faint gold at 0.3 alpha one that is open but still at
    // level 0.
    if (isLock) gold->SetColor({1, 1, 1, level > 0 ? 1.0f : 0.3f});
  }
  if (engine::Image* icon = view->ico.Get()) icon->SetSprite(ui::UIReadImage::ReadUISprite(this, talent.icon));
  if (engine::Text* label = view->levelT.Get()) {
    label->SetText(engine::Format("{0}/{1}", level, data::TalentHandle::GetTalentMaxLevel(talent.id)));
  }
  if (ui::UIButton* button = view->button.Get()) {
    // The node is held by Ref and tested at tap time, as both it and the page may be gone by then.
    engine::Ref<TalentPanelItemRef> node(view);
    button->AddOnClickListener([node] {
      auto* page = framework::UIManager::GetActiveUI<TalentPanelRef>(framework::UIType::天赋界面);
      if (node && page && page->logic) page->logic->Select(node.Get());
    }, true);
  }
  if (engine::GameObject* dot = view->redPoint.Get()) dot->SetActive(TalentAffordable(talent.id));
}

}  // namespace lobby
