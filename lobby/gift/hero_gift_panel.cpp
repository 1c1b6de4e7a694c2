/*
 * Presents one hero offer and sells it for real money. Start links the preview camera and the
 * on-screen image through one render texture; SetData then goes from Store row to hero to role and
 * fills the page, leaving the model to ShowModel and the rank 5 figures to ShowRank. The purchase
 * callback grants first and only afterwards touches the popup and the home page. The previewed
 * model is borrowed from the object pool, so ShowModel hands back the old one before taking
 * another and OnDispose hands back the last.
 */
#include "lobby/gift/hero_gift_panel.h"

#include <exception>

#include "battle/level/battle_tools.h"
#include "data/rules/store_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/text/format.h"
#include "framework/pool/object_pool.h"
#include "framework/time/time.h"
#include "framework/ui/ui_manager.h"
#include "lobby/common/real_money.h"
#include "lobby/gift/gift_bag_panel.h"
#include "lobby/home/main_panel.h"
#include "lobby/role/role_grades.h"
#include "lobby/store/gift_item.h"
#include "lobby/store/store_grant.h"
#include "lobby/store/store_view.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"
#include "ui/common/ui_read_image.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(HeroGiftPanelRef, ui::UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "roleIcon", &HeroGiftPanelRef::roleIcon);
  engine::SerializeField(b, "equipNameT", &HeroGiftPanelRef::equipNameT);
  engine::SerializeField(b, "equipIcon", &HeroGiftPanelRef::equipIcon);
  engine::SerializeField(b, "arrIconList", &HeroGiftPanelRef::arrIconList);
  engine::SerializeField(b, "arrIconColorList", &HeroGiftPanelRef::arrIconColorList);
  engine::SerializeField(b, "arrRankList", &HeroGiftPanelRef::arrRankList);
  engine::SerializeField(b, "passiveNameT", &HeroGiftPanelRef::passiveNameT);
  engine::SerializeField(b, "passiveInfoT", &HeroGiftPanelRef::passiveInfoT);
  engine::SerializeField(b, "passiveLevelT", &HeroGiftPanelRef::passiveLevelT);
  engine::SerializeField(b, "passiveIcon", &HeroGiftPanelRef::passiveIcon);
  engine::SerializeField(b, "roleCamera", &HeroGiftPanelRef::roleCamera);
  engine::SerializeField(b, "roleObj", &HeroGiftPanelRef::roleObj);
  engine::SerializeField(b, "renderTexture", &HeroGiftPanelRef::renderTexture);
  engine::SerializeField(b, "bigRoleIcon", &HeroGiftPanelRef::bigRoleIcon);
  engine::SerializeField(b, "titleT", &HeroGiftPanelRef::titleT);
  engine::SerializeField(b, "itemList", &HeroGiftPanelRef::itemList);
  engine::SerializeField(b, "nameT", &HeroGiftPanelRef::nameT);
  engine::SerializeField(b, "buyButton", &HeroGiftPanelRef::buyButton);
  engine::SerializeField(b, "timeT", &HeroGiftPanelRef::timeT);
  engine::SerializeField(b, "oPriceT", &HeroGiftPanelRef::oPriceT);
  engine::SerializeField(b, "priceT", &HeroGiftPanelRef::priceT);
});
VESK_REGISTER_TYPE(HeroGiftPanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(HeroGiftPanelLogic);
UI_LOGIC_UPDATE(HeroGiftPanelLogic);

namespace {

using data::Table::StoreDefine;

// Null when the tables are not loaded or the id has no row.
const StoreDefine* Row(int32_t id) {
  const auto& config = data::ConfigHandle::Config();
  return config ? config->FindStoreByid(id) : nullptr;
}

}  // namespace

void HeroGiftPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void HeroGiftPanelLogic::Start() {
  UIBaseLogic::Start();
  HeroGiftPanelRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<HeroGiftPanelLogic> self(this);
  if (ui::UIButton* buy = view->buyButton.Get()) buy->AddOnClickListener([self] { if (self) self->BuyClick(); }, true);
  // A texture that the template brings is used as it is. Otherwise a 512 by 512 one is made, owned
  // by texture_, while the view just refers to it; OnDispose relies on this difference.
  if (!view->renderTexture) {
    texture_ = std::make_unique<engine::RenderTexture>(512, 512, 8);
    view->renderTexture = texture_.get();
  }
  // The camera draws into the same texture that the image displays, which is how the model appears
  // inside the page.
  if (engine::Camera* camera = view->roleCamera.Get()) camera->SetTargetTexture(view->renderTexture.Get());
  if (engine::RawImage* image = view->roleIcon.Get()) image->SetTexture(view->renderTexture.Get());
}

void HeroGiftPanelLogic::SetData(int32_t id) {
  // Stored before the checks, so Update and BuyClick work with the requested id even if the page
  // cannot be filled.
  giftID = id;
  HeroGiftPanelRef* view = viewRef.Get();
  const auto& config = data::ConfigHandle::Config();
  const StoreDefine* row = Row(id);
  // A missing row gives hero 0, and hero 0 skips the role lookup. The single test on role below
  // therefore also covers a missing row, a gift without a hero and unloaded tables, and the code
  // after it can use row and config without testing them again.
  const int32_t hero = row ? StoreGrant::HeroOf(*row) : 0;
  const data::Table::RoleDefine* role = hero && config ? config->FindRoleByid(hero) : nullptr;
  if (!view || !role) {
    engine::Debug::LogError("the hero gift " + std::to_string(id) + " names no hero");
    // The button is hidden so that an offer without a hero cannot be bought. The end of this
    // method shows it again for a valid one.
    if (view) StoreView::Show(view->buyButton, false);
    return;
  }
  StoreView::ShowContents(this, view->itemList, row->item, true, "角色大图{0:00}", true);
  StoreView::SetText(view->oPriceT, RealMoney::PriceText(row->originalPrice.num));
  StoreView::SetText(view->priceT, RealMoney::PriceText(row->price.num));
  StoreView::SetText(view->nameT, GiftBagPanelLogic::DiscountText(row->discount));
  // The title key comes from the kHeroGift row whichever gift is shown, so the gifts on this page
  // share one title.
  StoreView::SetText(view->titleT,
                     ui::LocalizedTextManager::Translation(GiftItemLogic::TitleKey(StoreGrant::kHeroGift), 42));
  if (engine::Image* big = view->bigRoleIcon.Get()) {
    // The format pads the id to two digits: hero 7 reads "角色大图07", hero 12 "角色大图12".
    big->SetSprite(ui::UIReadImage::ReadUISprite(this, engine::Format("角色大图{0:00}", hero)));
  }
  // If the default weapon has no row, its name and icon keep what they had and the rest of the
  // page is still filled.
  if (const auto* weapon = config->FindSkillResourcesByID(role->defaultWeapon)) {
    ui::LocalizedTextManager::TranslationLasting(view->equipNameT.Get(), "[" + weapon->name + "]", {}, 42);
    if (engine::Image* icon = view->equipIcon.Get()) icon->SetSprite(ui::UIReadImage::ReadUISprite(this, weapon->icon));
  }
  ui::LocalizedTextManager::TranslationLasting(view->passiveNameT.Get(), "[" + role->passiveName + "]", {}, 42);
  if (engine::Image* icon = view->passiveIcon.Get()) {
    icon->SetSprite(ui::UIReadImage::ReadUISprite(this, role->passiveIcon));
  }
  ShowModel(role->uiModel);
  ShowRank(hero);
  StoreView::Show(view->buyButton, true);
  // The button is in view even when the offer cannot be sold; it just does not react.
  if (ui::UIButton* buy = view->buyButton.Get()) buy->SetInteractable(StoreGrant::Sellable(*row));
}

// Swaps the previewed model. The old one is returned and the camera switched off before anything
// can fail, so the early returns after that leave an empty preview and not the previous hero.
void HeroGiftPanelLogic::ShowModel(const std::string& poolName) {
  HeroGiftPanelRef* view = viewRef.Get();
  if (!view) return;
  if (engine::GameObject* old = view->roleObj.Get()) framework::ObjectPool::TryPush(old);
  // Cleared at once, so that OnDispose cannot push the same object into the pool a second time.
  view->roleObj = nullptr;
  engine::Camera* camera = view->roleCamera.Get();
  if (!camera) return;
  // The camera draws only while it has a model to draw.
  camera->SetEnabled(false);
  if (poolName.empty()) return;
  // CheckPool may throw for a model it cannot provide. Catching it here costs just the preview;
  // SetData goes on to the rank figures and the buy button.
  try {
    if (!battle::CheckPool(poolName)) return;
  } catch (const std::exception& e) {
    engine::Debug::LogWarning("no hero model " + poolName + " to preview: " + e.what());
    return;
  }
  engine::GameObject* model = framework::ObjectPool::Pop(poolName, camera->transform());
  if (!model) return;
  // The model is a child of the camera, so the position is relative to it. Position and scale are
  // set after each Pop because a pooled object may carry values from an earlier use.
  model->transform()->SetLocalPosition({0, -50, 3});
  model->transform()->SetLocalScale({50, 50, 0});
  view->roleObj = model;
  // Reached only with a model in place, which keeps the camera off in the other cases.
  camera->SetEnabled(true);
}

// Fills the grades and the passive skill at the preview rank. When the view, the level row or the
// role is missing, this whole block keeps its earlier content.
void HeroGiftPanelLogic::ShowRank(int32_t hero) {
  HeroGiftPanelRef* view = viewRef.Get();
  const auto& config = data::ConfigHandle::Config();
  // Level rows are keyed by hero times 100 plus rank: hero 3 at rank 5 is row 305.
  const data::Table::RoleLevelDefine* rank =
      config ? config->FindRoleLevelBylevelID(hero * 100 + kPreviewRank) : nullptr;
  const data::Table::RoleDefine* role = config ? config->FindRoleByid(hero) : nullptr;
  if (!view || !rank || !role) return;
  const std::vector<int32_t> grades = GradesOf(*rank);
  for (size_t i = 0; i < grades.size(); ++i) {
    // The number of grades drives the loop. An image list shorter than that gives null for the
    // slot and is not read past its end.
    engine::Image* arrow = i < view->arrIconList.size() ? view->arrIconList[i].Get() : nullptr;
    engine::Image* badge = i < view->arrRankList.size() ? view->arrRankList[i].Get() : nullptr;
    ShowGrade(this, arrow, badge, view->arrIconColorList, grades[i]);
  }
  std::vector<std::string> values;
  const std::array<data::Table::FormatType, 5> types = PassiveFormats(hero);
  // The passive text gets five values whatever the row holds. With three in the row, the last two
  // are formatted from 0, each with the format type at its own index.
  for (size_t i = 0; i < 5; ++i) {
    const float value = i < rank->attributeValue.size() ? rank->attributeValue[i] : 0.0f;
    values.push_back(ui::ToolControler::AttributesChanging(value, types[i], ""));
  }
  ui::LocalizedTextManager::TranslationLasting(view->passiveInfoT.Get(), "[" + role->passive + "]", values, 42);
  StoreView::SetText(view->passiveLevelT, "Lv." + std::to_string(kPreviewRank));
}

void HeroGiftPanelLogic::Update() {
  HeroGiftPanelRef* view = viewRef.Get();
  if (!view || closing()) return;
  // This gift has no end time, so it gets an empty label and does not close itself.
  if (giftID == StoreGrant::kHeroGift) {
    StoreView::SetText(view->timeT, "");
    return;
  }
  // Any other gift on this page runs on the fifth offer's end time, whatever its id. When that
  // offer is not running the end is 0, so the value is far below zero and the popup closes on this
  // update.
  const int64_t left = data::StoreHandle::GetGift5EndTime() - framework::Time::GetTimestampNow();
  StoreView::SetText(view->timeT, ui::ToolControler::SecondToTimeStr(left, 0, "天") +
                                      ui::LocalizedTextManager::Translation("后礼包消失", 42));
  if (left < 0) CloseOnClick();
}

void HeroGiftPanelLogic::BuyClick() {
  const StoreDefine* found = Row(giftID);
  // Asked again at the click, as the state may have changed since SetData set the button.
  if (!found || !StoreGrant::Sellable(*found)) return;
  // Copied because the callback runs after this function has returned.
  const StoreDefine row = *found;
  engine::Ref<HeroGiftPanelLogic> self(this);
  RealMoney::Buy(row, [row, self] {
    // Granted before self is tested, so what was paid for does not depend on the popup still
    // existing.
    StoreGrant::Paid(row);
    if (HeroGiftPanelRef* view = self ? self->viewRef.Get() : nullptr) {
      // The flight reads the view's position and item slots, so it has to start before the close.
      StoreView::FlyToHeroes(view->transform()->position(), view->itemList);
      self->CloseOnClick();
    }
    // Outside the test on the popup, so an open home page refreshes its offers even after a late
    // answer. Closing without a purchase does not refresh it, since OnClose has no such call.
    if (auto* home = framework::UIManager::GetActiveUI<MainPanelRef>(framework::UIType::主页界面)) {
      if (home->logic) home->logic->UpGift();
    }
  });
}

void HeroGiftPanelLogic::OnClose() {
  if (HeroGiftPanelRef* view = viewRef.Get()) view->Dispose();
}

void HeroGiftPanelLogic::OnDispose() {
  HeroGiftPanelRef* view = viewRef.Get();
  if (view) {
    // The model sits under this popup's camera, so it is handed back to the pool here and not left
    // to go with the view.
    if (engine::GameObject* model = view->roleObj.Get()) framework::ObjectPool::TryPush(model);
    view->roleObj = nullptr;
    // The texture made here goes with this logic.
    if (texture_ && view->renderTexture.Get() == texture_.get()) {
      // The camera and the image let go of the texture before texture_ is destroyed; otherwise
      // they would refer to a freed one. A texture from the template fails the comparison above
      // and stays attached.
      if (engine::Camera* camera = view->roleCamera.Get()) camera->SetTargetTexture(nullptr);
      if (engine::RawImage* image = view->roleIcon.Get()) image->SetTexture(nullptr);
      view->renderTexture = nullptr;
    }
  }
  // The base class is called last, after the steps that still need the view.
  UIBaseLogic::OnDispose();
}

}  // namespace lobby
