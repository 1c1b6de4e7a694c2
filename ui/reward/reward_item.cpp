/*
 * Draws one reward cell for the reward popup and remembers which reward it shows. SetData branches
 * on the item type: a material takes its looks from the Prop table and shows a count, equipment
 * takes them from its equipment kind and shows a tinted outline. Cells come from a pool, so each
 * of these branches also undoes what the other may have left behind.
 */
#include "ui/reward/reward_item.h"

#include "data/rules/backpack_handle.h"
#include "data/tables/config_handle.h"
#include "engine/templates/serialized_field.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"
#include "ui/common/ui_read_image.h"

namespace ui {

VESK_REGISTER_TYPE_WITH(RewardItemRef, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "button", &RewardItemRef::button);
  engine::SerializeField(b, "bgI", &RewardItemRef::bgI);
  engine::SerializeField(b, "iconI", &RewardItemRef::iconI);
  engine::SerializeField(b, "outlineI", &RewardItemRef::outlineI);
  engine::SerializeField(b, "numT", &RewardItemRef::numT);
  engine::SerializeField(b, "adIcon", &RewardItemRef::adIcon);
});
VESK_REGISTER_TYPE(RewardItemLogic, framework::WorkBehaviour);

void RewardItemRef::OnCreate() {
  UIBehaviour::OnCreate();
  BindLogic(this, logic);
}

void RewardItemLogic::SetData(const data::Table::Item& reward, bool isShowAD) {
  // Stored before the view check, since GetRewardPopLogic::CreatFly later reads it to choose the
  // target and the number of icons.
  item = reward;
  RewardItemRef* view = viewRef.Get();
  if (!view) return;
  const auto& config = data::ConfigHandle::Config();
  // Captures the raw view pointer, which is fine only because the lambda is used within this call;
  // do not store it.
  auto show = [this, view](const std::string& icon, data::Table::Quality quality) {
    if (engine::Image* i = view->iconI.Get()) i->SetSprite(UIReadImage::ReadUISprite(this, icon));
    if (engine::Image* i = view->bgI.Get()) i->SetSprite(UIReadImage::ReadQualitIco(this, quality));
  };
  if (item.type == data::Table::ItemType::Material) {
    if (const auto* prop = config ? config->GetPropByid(item.id) : nullptr) show(prop->icon, prop->quality);
    // Set outside the row check, so a material without a row still shows its count.
    if (engine::Text* t = view->numT.Get()) t->SetText(ToolControler::CurrencyConversion(item.num, true, false));
    if (engine::Image* o = view->outlineI.Get()) o->gameObject()->SetActive(false);
  } else if (data::BackpackHandle::IsEquipmentType(item.type)) {
    if (const data::Table::EquipmentDefine* kind = data::BackpackHandle::GetEquipKind(item.id)) {
      show(kind->icon, kind->quality);
      if (engine::Image* o = view->outlineI.Get()) {
        o->gameObject()->SetActive(true);
        o->SetSprite(UIReadImage::ReadUISprite(this, kind->icon + "_outline"));
        o->SetColor(LocalizedTextManager::GetQualityColor(kind->quality));
      }
    }
    // Clears the count a material may have left on this cell.
    if (engine::Text* t = view->numT.Get()) t->SetText("");
  }
  // Set on every fill, so a reused cell does not keep an old advert mark.
  if (engine::GameObject* ad = view->adIcon.Get()) ad->SetActive(isShowAD);
}

}  // namespace ui
