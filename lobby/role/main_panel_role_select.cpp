/*
 * Drives one card of the hero list: its picture, stars and grades, and the buttons that buy, rank
 * up or select the hero. Visible is the entry point: it maps a list index to a hero, redraws the
 * fixed parts through CreatInfo when the hero changed, and then calls ShowOwned or ShowLocked. The
 * button handlers work from the id and config that Visible left behind, so it has to run before
 * them. Purchases and rank-ups end in Announce, which has the hero page refresh. Ownership and
 * item counts are not kept in the card but asked of RoleHandle and BackpackHandle each time.
 */
#include "lobby/role/main_panel_role_select.h"

#include <string>

#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/startup/global.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/templates/serialized_field.h"
#include "engine/text/format.h"
#include "engine/ui/rect_transform.h"
#include "framework/ui/ui_manager.h"
#include "lobby/lobby_bar/open_page.h"
#include "lobby/lobby_bar/top_panel.h"
#include "lobby/pass/pass_panel.h"
#include "lobby/role/buy_hero_pop.h"
#include "lobby/role/role_grades.h"
#include "lobby/role/role_info_panel.h"
#include "lobby/role/role_panel.h"
#include "lobby/role/role_preview.h"
#include "lobby/role/role_rank_up_pop.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"
#include "ui/common/ui_read_image.h"

namespace lobby {

namespace {

using data::Table::Item;
using data::Table::ItemType;
using framework::UIManager;
using framework::UIType;

constexpr int32_t kGold = 1001, kDiamond = 1002;
// The pass page's entry of the hero the pass gives.
constexpr int32_t kPassHero = 12, kPassHeroJump = 19;

// Looked up anew on each call, so the result is null whenever the hero page is not active. Callers
// test it or pass it on as the owner of a sprite read.
RolePanelLogic* Page() {
  auto* page = UIManager::GetActiveUI<RolePanelRef>(UIType::角色界面);
  return page ? page->logic.Get() : nullptr;
}

TopPanelLogic* LobbyBar() {
  auto* bar = UIManager::GetActiveUI<TopPanelRef>(UIType::顶部界面);
  return bar ? bar->logic.Get() : nullptr;
}

// Accepts a Ref to a game object or to a component; the if constexpr compiles only the branch that
// fits T. An empty Ref is ignored, so a card may lack some of its widgets.
template <class T>
void SetShown(const engine::Ref<T>& c, bool shown) {
  if constexpr (std::is_same_v<T, engine::GameObject>) {
    if (engine::GameObject* g = c.Get()) g->SetActive(shown);
  } else {
    if (T* t = c.Get()) t->gameObject()->SetActive(shown);
  }
}

int64_t Owned(int32_t id) { return data::BackpackHandle::GetItemCountByType(ItemType::Material, id); }

std::string PropIcon(int32_t id) {
  const auto& config = data::ConfigHandle::Config();
  const auto* prop = config ? config->FindPropByid(id) : nullptr;
  return prop ? prop->icon : std::string();
}

// Refreshes the list with the appear animation on that hero's card.
void Announce(int32_t roleID) {
  if (RolePanelLogic* page = Page()) page->UpWithAnimation(roleID);
}

}  // namespace

// id, config, roleObj and renderTexture are not registered here: they are state the card fills
// while running.
VESK_REGISTER_TYPE_WITH(MainPanelRoleSelectRef, framework::UIBehaviour, [](auto& b) {
  using R = MainPanelRoleSelectRef;
  engine::SerializeField(b, "infoButton", &R::infoButton);
  engine::SerializeField(b, "roleNameT", &R::roleNameT);
  engine::SerializeField(b, "roleNameT2", &R::roleNameT2);
  engine::SerializeField(b, "roleIcon", &R::roleIcon);
  engine::SerializeField(b, "equipNameT", &R::equipNameT);
  engine::SerializeField(b, "equipIcon", &R::equipIcon);
  engine::SerializeField(b, "arrIconList", &R::arrIconList);
  engine::SerializeField(b, "arrIconColorList", &R::arrIconColorList);
  engine::SerializeField(b, "arrRankList", &R::arrRankList);
  engine::SerializeField(b, "passiveNameT", &R::passiveNameT);
  engine::SerializeField(b, "passiveInfoT", &R::passiveInfoT);
  engine::SerializeField(b, "passiveLevelT", &R::passiveLevelT);
  engine::SerializeField(b, "passiveIcon", &R::passiveIcon);
  engine::SerializeField(b, "inUseButton", &R::inUseButton);
  engine::SerializeField(b, "inUsteT", &R::inUsteT);
  engine::SerializeField(b, "useButton", &R::useButton);
  engine::SerializeField(b, "usteT", &R::usteT);
  engine::SerializeField(b, "buyButton", &R::buyButton);
  engine::SerializeField(b, "buyT", &R::buyT);
  engine::SerializeField(b, "goldBuyButton", &R::goldBuyButton);
  engine::SerializeField(b, "goldPriceT", &R::goldPriceT);
  engine::SerializeField(b, "dimBuyButton", &R::dimBuyButton);
  engine::SerializeField(b, "dimPriceT", &R::dimPriceT);
  engine::SerializeField(b, "fragmentBuyButton", &R::fragmentBuyButton);
  engine::SerializeField(b, "fragmentPriceT", &R::fragmentPriceT);
  engine::SerializeField(b, "fragmentRedPoint", &R::fragmentRedPoint);
  engine::SerializeField(b, "fragmentPriceI", &R::fragmentPriceI);
  engine::SerializeField(b, "levelUpButton", &R::levelUpButton);
  engine::SerializeField(b, "levelUpT", &R::levelUpT);
  engine::SerializeField(b, "passButton", &R::passButton);
  engine::SerializeField(b, "passT", &R::passT);
  engine::SerializeField(b, "upIconI", &R::upIconI);
  engine::SerializeField(b, "upT", &R::upT);
  engine::SerializeField(b, "roleCamera", &R::roleCamera);
  engine::SerializeField(b, "starList", &R::starList);
  engine::SerializeField(b, "redPoint", &R::redPoint);
  engine::SerializeField(b, "animator", &R::animator);
  engine::SerializeField(b, "mask", &R::mask);
});

void MainPanelRoleSelectRef::OnCreate() {
  UIBehaviour::OnCreate();
  engine::Ref<MainPanelRoleSelectRef> self(this);
  // The member function is called through the Ref at tap time, so a tap after the card is gone
  // does nothing.
  auto wire = [&self](const engine::Ref<ui::UIButton>& button, void (MainPanelRoleSelectRef::*action)()) {
    if (ui::UIButton* b = button.Get()) {
      b->AddOnClickListener([self, action] { if (MainPanelRoleSelectRef* c = self.Get()) (c->*action)(); }, true);
    }
  };
  wire(useButton, &MainPanelRoleSelectRef::UseClick);
  wire(infoButton, &MainPanelRoleSelectRef::InfoClick);
  wire(levelUpButton, &MainPanelRoleSelectRef::LevelUpClick);
  wire(buyButton, &MainPanelRoleSelectRef::BuyClick);
  // wire takes void members only, so GoldBuyClick and DiamondBuyClick, which return bool for the
  // purchase popup, cannot be passed here directly.
  wire(goldBuyButton, &MainPanelRoleSelectRef::OnGoldBuyClick);
  wire(dimBuyButton, &MainPanelRoleSelectRef::OnDiamondBuyClick);
  wire(fragmentBuyButton, &MainPanelRoleSelectRef::FragmentBuyClick);
  wire(passButton, &MainPanelRoleSelectRef::PassClick);
  ui::LocalizedTextManager::TranslationLasting(inUsteT.Get(), "[使用中]", std::nullopt, 42);
  ui::LocalizedTextManager::TranslationLasting(usteT.Get(), "[使用]", std::nullopt, 42);
  ui::LocalizedTextManager::TranslationLasting(buyT.Get(), "[购买]", std::nullopt, 42);
  ui::LocalizedTextManager::TranslationLasting(passT.Get(), "[通行证]", std::nullopt, 42);
  // Camera and image are paired once per card; CreatInfo later changes only the model in front of
  // the camera.
  RolePreview::Bind(renderTexture, roleCamera.Get(), roleIcon.Get());
}

void MainPanelRoleSelectRef::OnDispose() {
  // Gives back the model that CreatInfo put into roleObj through RolePreview::Show.
  RolePreview::Release(roleObj);
  UIBehaviour::OnDispose();
}

// Draws only what depends on the hero alone. Anything that varies with rank or owned items belongs
// in ShowOwned or ShowLocked, because Visible skips this method while the card keeps its hero.
void MainPanelRoleSelectRef::CreatInfo() {
  const auto& tables = data::ConfigHandle::Config();
  const data::Table::RoleDefine* role = tables ? tables->FindRoleByid(id) : nullptr;
  if (!role) {
    engine::Debug::LogError("hero card: no Role row " + std::to_string(id));
    return;
  }
  RolePanelLogic* owner = Page();
  ui::LocalizedTextManager::TranslationLasting(roleNameT.Get(), "[" + role->name + "]", std::nullopt, 42);
  ui::LocalizedTextManager::TranslationLasting(roleNameT2.Get(), "[" + role->name + "]", std::nullopt, 42);
  if (const auto* weapon = tables->FindSkillResourcesByID(role->defaultWeapon)) {
    ui::LocalizedTextManager::TranslationLasting(equipNameT.Get(), "[" + weapon->name + "]", std::nullopt, 42);
    if (engine::Image* i = equipIcon.Get()) i->SetSprite(ui::UIReadImage::ReadUISprite(owner, weapon->icon));
  }
  ui::LocalizedTextManager::TranslationLasting(passiveNameT.Get(), "[" + role->passiveName + "]", std::nullopt, 42);
  if (engine::Image* i = passiveIcon.Get()) i->SetSprite(ui::UIReadImage::ReadUISprite(owner, role->passiveIcon));
  // An empty price list marks a free hero, unlocked as soon as a card turns to it. This runs
  // before Visible asks for the role's info, so the unlock counts in the same pass. It is repeated
  // whenever a card turns to that hero again.
  if (role->price.empty()) data::RoleHandle::UnlockRole(id);
  RolePreview::Show(roleObj, roleCamera.Get(), role->uiModel);
}

void MainPanelRoleSelectRef::Visible(int32_t index) {
  RolePanelLogic* page = Page();
  if (!page || index < 0 || index >= static_cast<int32_t>(page->list.size())) return;
  const int32_t hero = page->list[static_cast<size_t>(index)].id;
  // The same card can be given another index, so the hero may change between calls. Everything
  // below this block is refreshed even when it did not, since rank and item counts change
  // independently.
  if (hero != id) {
    id = hero;
    CreatInfo();
  }
  if (page->animID == id) {
    // Cleared as it is used, so a later refresh does not play the appear animation again.
    page->animID = -1;
    if (engine::Animator* a = animator.Get()) a->SetTrigger("isShow");
  }
  const std::optional<data::RoleDetail> owned = data::RoleHandle::GetRoleInfo(id);
  // A locked hero counts as rank 0 and lights no star; rank 2 lights the stars at index 0 and 1
  // and hides the others.
  const int32_t rank = owned ? owned->rank : 0;
  for (size_t i = 0; i < starList.size(); ++i) SetShown(starList[i], static_cast<int32_t>(i) < rank);
  const auto& tables = data::ConfigHandle::Config();
  const data::Table::RoleDefine* role = tables ? tables->FindRoleByid(id) : nullptr;
  if (role) {
    config = *role;
  } else {
    // Emptied rather than left alone, so the buy handlers cannot charge the previous hero's price
    // for this id.
    config.reset();
  }
  if (owned) {
    ShowOwned(rank);
  } else {
    ShowLocked();
  }
  // Only the card of the hero in use can meet this condition, so that card's rectangle is the one
  // handed to Novice.
  if (id == data::RoleHandle::GetUseRole() && !data::RoleHandle::CheckNovice(2) && data::RoleHandle::GetRunNovice() == 201) {
    data::RoleHandle::Novice(202, GetComponent<engine::RectTransform>());
  }
}

// Sets the visibility of the whole button group, as ShowLocked does, because the card may have
// shown a hero in the other state before. A button added to one method has to be handled in the
// other too.
void MainPanelRoleSelectRef::ShowOwned(int32_t rank) {
  if (ui::UIButton* b = infoButton.Get()) b->SetInteractable(true);
  SetShown(mask, false);
  const bool selected = id == data::RoleHandle::GetUseRole();
  SetShown(inUseButton, selected);
  SetShown(useButton, !selected);
  for (const auto* b : {&buyButton, &goldBuyButton, &dimBuyButton, &fragmentBuyButton, &passButton}) SetShown(*b, false);
  const data::Table::RoleLevelDefine* row = RankRow(id, rank);
  // A rank without a row is treated like a row without an upgrade cost: no rank-up button and no
  // red dot.
  const Item cost = row ? row->levelUp : Item{};
  SetShown(levelUpButton, cost.id > 0);
  if (cost.id < 1) {
    SetShown(redPoint, false);
  } else {
    if (engine::Image* i = upIconI.Get()) i->SetSprite(ui::UIReadImage::ReadUISprite(Page(), PropIcon(cost.id)));
    // Exactly enough is enough: with a cost of 20, owning 20 shows the dot and owning 19 does not.
    // LevelUpClick applies the same limit.
    SetShown(redPoint, Owned(cost.id) >= cost.num);
    if (engine::Text* t = upT.Get()) t->SetText(OwnedOverNeeded(Owned(cost.id), cost.num));
  }
  if (row) ShowGrades(*row);
  ShowPassive(rank);
}

void MainPanelRoleSelectRef::ShowLocked() {
  if (ui::UIButton* b = infoButton.Get()) b->SetInteractable(false);
  SetShown(mask, true);
  // Everything is hidden first, then each price entry switches on its own button. A hero priced in
  // both gold and diamonds therefore shows both buttons.
  for (const auto* b : {&useButton, &levelUpButton, &buyButton, &goldBuyButton, &dimBuyButton, &fragmentBuyButton,
                        &passButton}) {
    SetShown(*b, false);
  }
  SetShown(inUseButton, false);
  if (config) {
    for (const Item& price : config->price) {
      // Tested before the ids, so the id of a Special entry is never read as a fragment or a
      // currency.
      if (price.type == ItemType::Special) {
        SetShown(passButton, true);
      } else if (IsHeroFragment(price.id)) {
        SetShown(fragmentBuyButton, true);
        if (engine::Image* i = fragmentPriceI.Get()) i->SetSprite(ui::UIReadImage::ReadUISprite(Page(), PropIcon(price.id)));
        SetShown(fragmentRedPoint, Owned(price.id) >= price.num);
        if (engine::Text* t = fragmentPriceT.Get()) t->SetText(OwnedOverNeeded(Owned(price.id), price.num));
      } else if (price.id == kGold) {
        SetShown(goldBuyButton, true);
        if (engine::Text* t = goldPriceT.Get()) t->SetText(PriceText(Owned(kGold), price.num));
      } else if (price.id == kDiamond) {
        SetShown(dimBuyButton, true);
        if (engine::Text* t = dimPriceT.Get()) t->SetText(PriceText(Owned(kDiamond), price.num));
      }
    }
  }
  // A locked hero is previewed with the grades of rank 1, although its stars show rank 0.
  if (const data::Table::RoleLevelDefine* first = RankRow(id, 1)) ShowGrades(*first);
  ShowPassive(1);
}

void MainPanelRoleSelectRef::ShowGrades(const data::Table::RoleLevelDefine& row) {
  const std::vector<int32_t> grades = GradesOf(row);
  for (size_t i = 0; i < grades.size(); ++i) {
    // Grades, arrows and badges are matched by position. Where an image list is shorter than the
    // grades, null is passed instead of reading past its end.
    engine::Image* arrow = i < arrIconList.size() ? arrIconList[i].Get() : nullptr;
    engine::Image* badge = i < arrRankList.size() ? arrRankList[i].Get() : nullptr;
    ShowGrade(Page(), arrow, badge, arrIconColorList, grades[i]);
  }
}

void MainPanelRoleSelectRef::ShowPassive(int32_t rank) {
  if (!config) return;
  // A locked hero shows its first rank; an owned one its rank and the extra passive levels.
  int32_t extra = 0;
  if (data::RoleHandle::GetUnlocked(id)) {
    if (std::optional<data::RoleCombineData> combined = data::RoleHandle::GetRoleCombineData(id)) {
      extra = combined->skillLevelUp;
    }
  }
  const data::Table::RoleLevelDefine* row = PassiveRow(id, rank, extra);
  std::vector<std::string> values;
  if (row) {
    const std::array<data::Table::FormatType, 5> types = PassiveFormats(id);
    // Values and formats are paired by position, and the limit of 5 is the size of the format
    // array; further values are left out of the text.
    for (size_t i = 0; i < row->attributeValue.size() && i < 5; ++i) {
      values.push_back(ui::ToolControler::AttributesChanging(row->attributeValue[i], types[i], ""));
    }
  }
  ui::LocalizedTextManager::TranslationLasting(passiveInfoT.Get(), "[" + config->passive + "]", ui::FormatList(values), 42);
  // The label adds both parts: rank 2 with 1 extra level reads "Lv.3".
  if (engine::Text* t = passiveLevelT.Get()) t->SetText(engine::Format("Lv.{0}", rank + extra));
}

// Price entries in different currencies are alternatives: only the first entry in the given
// currency is paid. The result is true only after the hero was unlocked; no config, no such entry
// or too few items all give false, which keeps the purchase popup open.
bool MainPanelRoleSelectRef::BuyWith(int32_t currency) {
  if (!config) return false;
  for (const Item& price : config->price) {
    if (price.id != currency) continue;
    // Checked before anything is removed: at a price of 500, owning 499 brings the tip and costs
    // nothing, while owning 500 goes through.
    if (Owned(currency) < price.num) {
      ui::ToolControler::CreatInsufficientTips(currency);
      return false;
    }
    data::BackpackHandle::RemoveItemByType(price.type, price.id, price.num, 0);
    data::RoleHandle::UnlockRole(id);
    // Comes last because the refresh reads the item count and ownership changed just above.
    Announce(id);
    return true;
  }
  return false;
}

bool MainPanelRoleSelectRef::GoldBuyClick() { return BuyWith(kGold); }

bool MainPanelRoleSelectRef::DiamondBuyClick() { return BuyWith(kDiamond); }

void MainPanelRoleSelectRef::FragmentBuyClick() {
  // A hero that is already unlocked costs no further fragments.
  if (!config || data::RoleHandle::GetUnlocked(id)) return;
  // Every fragment entry is checked before any is spent, and the hero is unlocked once.
  std::vector<Item> fragments;
  for (const Item& price : config->price) {
    // Follows the order of tests in ShowLocked, so the entries charged are of the kind shown on
    // the fragment button. Unlike the currencies in BuyWith, all fragment entries are due
    // together.
    if (price.type == ItemType::Special || !IsHeroFragment(price.id)) continue;
    if (Owned(price.id) < price.num) {
      ui::ToolControler::CreatInsufficientTips(price.id);
      return;
    }
    fragments.push_back(price);
  }
  // Without this a hero with no fragment entry would be unlocked for nothing.
  if (fragments.empty()) return;
  for (const Item& price : fragments) data::BackpackHandle::RemoveItemByType(price.type, price.id, price.num, 0);
  data::RoleHandle::UnlockRole(id);
  Announce(id);
}

void MainPanelRoleSelectRef::PassClick() {
  TopPanelLogic* bar = LobbyBar();
  if (!bar) return;
  bar->ChangePage(2);
  // Heroes other than kPassHero jump to row 0; -1 would instead leave the page to its own choice
  // of row.
  if (auto* pass = OpenPage<PassPanelRef>(UIType::通行证界面)) pass->SetData(id == kPassHero ? kPassHeroJump : 0);
}

void MainPanelRoleSelectRef::LevelUpClick() {
  const std::optional<data::RoleDetail> owned = data::RoleHandle::GetRoleInfo(id);
  if (!owned || owned->rank <= 0) return;
  const data::Table::RoleLevelDefine* old = RankRow(id, owned->rank);
  // A rank without an upgrade cost skips payment and popup and goes straight to the refresh at the
  // end.
  if (old && old->levelUp.id > 0) {
    const Item cost = old->levelUp;
    if (Owned(cost.id) < cost.num) {
      ui::ToolControler::CreatInsufficientTips(cost.id);
      return;
    }
    // Copied before the rank changes, because the popup gets the old and the new row side by side.
    const data::Table::RoleLevelDefine oldRow = *old;
    data::BackpackHandle::RemoveItemByType(cost.type, cost.id, cost.num, 0);
    data::RoleHandle::LevelUp(id);
    // owned was read before LevelUp and keeps the old rank, so the new row is one above it: from
    // rank 2 this looks up rank 3.
    if (const data::Table::RoleLevelDefine* next = RankRow(id, owned->rank + 1)) {
      if (auto* pop = OpenPage<RoleRankUpPopRef>(UIType::英雄进阶弹窗)) pop->SetData(id, oldRow, *next);
    } else {
      engine::Debug::LogError("hero " + std::to_string(id) + " has no RoleLevel row for rank " +
                              std::to_string(owned->rank + 1));
    }
  }
  Announce(id);
}

void MainPanelRoleSelectRef::InfoClick() {
  // Repeats in code what ShowLocked does by making the button non-interactable.
  if (!data::RoleHandle::GetUnlocked(id)) return;
  if (auto* details = OpenPage<RoleInfoPanelRef>(UIType::角色详情界面)) details->SetData(id);
}

void MainPanelRoleSelectRef::UseClick() {
  // The choice goes through Global when an instance exists; otherwise it is only recorded in
  // RoleHandle.
  if (data::Global* game = data::Global::instance) {
    game->SelectRole(id);
  } else {
    data::RoleHandle::SetUseRole(id);
  }
  // The whole list is refreshed, not just this card, because the card of the hero used until now
  // must also swap its button.
  if (RolePanelLogic* page = Page()) page->Up();
  if (TopPanelLogic* bar = LobbyBar()) bar->UpRoleIcon();
}

void MainPanelRoleSelectRef::BuyClick() {
  if (!config) return;
  auto* pop = OpenPage<BuyHeroPopRef>(UIType::购买英雄弹窗);
  if (!pop) return;
  engine::Ref<MainPanelRoleSelectRef> self(this);
  // The result tells the popup whether to close. A card that no longer exists counts as no
  // purchase.
  pop->SetData(
      config->price, [self] { return self && self->GoldBuyClick(); }, [self] { return self && self->DiamondBuyClick(); });
}

}  // namespace lobby
