/*
 * Shows a hero's price in gold and in diamonds and forwards a tap to the purchase the caller
 * supplied. SetData stores both callbacks and fills the buttons; a click runs the matching
 * callback. The popup itself neither spends items nor unlocks the hero.
 */
#include "lobby/role/buy_hero_pop.h"

#include "data/rules/backpack_handle.h"
#include "lobby/role/role_grades.h"
#include "ui/base/ui_pair.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(BuyHeroPopRef, ui::UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "goldButton", &BuyHeroPopRef::goldButton);
  engine::SerializeField(b, "goldT", &BuyHeroPopRef::goldT);
  engine::SerializeField(b, "dimButton", &BuyHeroPopRef::dimButton);
  engine::SerializeField(b, "dimT", &BuyHeroPopRef::dimT);
});
VESK_REGISTER_TYPE(BuyHeroPopLogic, ui::UIBaseLogic);
UI_LOGIC_START(BuyHeroPopLogic);

void BuyHeroPopRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void BuyHeroPopLogic::Start() {
  UIBaseLogic::Start();
  BuyHeroPopRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<BuyHeroPopLogic> self(this);
  if (ui::UIButton* b = view->goldButton.Get()) b->AddOnClickListener([self] { if (self) self->GoldClick(); }, true);
  if (ui::UIButton* b = view->dimButton.Get()) b->AddOnClickListener([self] { if (self) self->DimClick(); }, true);
}

void BuyHeroPopLogic::SetData(const std::vector<data::Table::Item>& price, BuyCall gold, BuyCall dim) {
  goldCall = std::move(gold);
  dimCall = std::move(dim);
  BuyHeroPopRef* view = viewRef.Get();
  if (!view) return;
  // Both buttons start hidden, so a currency missing from the price stays hidden even if an
  // earlier call had shown it.
  if (ui::UIButton* b = view->goldButton.Get()) b->gameObject()->SetActive(false);
  if (ui::UIButton* b = view->dimButton.Get()) b->gameObject()->SetActive(false);
  for (const data::Table::Item& entry : price) {
    // 1001 picks the gold widgets and 1002 the diamond ones; other entries are skipped. A price of
    // 500 of item 1001 plus some fragments therefore shows the gold button alone.
    const bool gold = entry.id == 1001;
    if (!gold && entry.id != 1002) continue;
    const int64_t owned = data::BackpackHandle::GetItemCountByType(data::Table::ItemType::Material, entry.id);
    if (engine::Text* t = (gold ? view->goldT : view->dimT).Get()) t->SetText(OwnedOverNeeded(owned, entry.num));
    if (ui::UIButton* b = (gold ? view->goldButton : view->dimButton).Get()) b->gameObject()->SetActive(true);
  }
}

void BuyHeroPopLogic::GoldClick() {
  // An unset callback counts as a failed purchase, so the popup stays open.
  if (goldCall && goldCall()) CloseOnClick();
}

void BuyHeroPopLogic::DimClick() {
  if (dimCall && dimCall()) CloseOnClick();
}

void BuyHeroPopLogic::OnClose() {
  if (BuyHeroPopRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
