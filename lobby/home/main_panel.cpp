/*
 * Drives the home page: the idle reward, five gift offers, unlock banners and the pass badge.
 * SetData is the full rebuild, and closing popups and finished banners call it again; UpIdleAward,
 * UpGift and UpPass refresh single parts. A per-frame system runs UpGiftTime, which calls SetData
 * when a visible offer has ended, and settingData_ keeps the two from calling each other in a
 * loop. Pending banners and offers are flags in the data handles, cleared as they are shown, so
 * repeated rebuilds work through them one at a time.
 */
#include "lobby/home/main_panel.h"

#include <algorithm>
#include <string>

#include "data/rules/backpack_handle.h"
#include "data/rules/pass_handle.h"
#include "data/rules/role_handle.h"
#include "data/rules/store_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/text/format.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_shortcuts.h"
#include "framework/time/time.h"
#include "framework/ui/ui_manager.h"
#include "lobby/chapter/level_select_pop.h"
#include "lobby/codex/illustration_panel.h"
#include "lobby/endless/endless_panel.h"
#include "lobby/gift/gift_bag_panel.h"
#include "lobby/gift/hero_gift_panel.h"
#include "lobby/home/clear_ad_panel.h"
#include "lobby/home/evaluation_pop.h"
#include "lobby/lobby_bar/open_page.h"
#include "lobby/pass/pass_panel.h"
#include "platform/sdk/sdk_fuc.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"
#include "ui/common/ui_read_image.h"
#include "ui/reward/get_reward_pop.h"

namespace lobby {

namespace {

using data::Table::ItemType;
using data::Table::StoreType;
using framework::UIType;
using ui::LocalizedTextManager;

constexpr int32_t kIdleLevel = 103;
constexpr int32_t kEndlessLevel = 201;
// Store row ids handed to the gift popups. This one has to equal StoreGrant::kHeroGift, or
// HeroGiftPanelLogic::Update would run a countdown for a gift without an end.
constexpr int32_t kHeroGift = 7777777;
constexpr int32_t kGoldGift = 204;
constexpr int32_t kBoxGift = 2003;

void SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

void Toast(const std::string& key) { ui::ToolControler::CreatTips(LocalizedTextManager::Translation(key, 42)); }

// Climbs the given number of parents from a label: 2 gives the grandparent. The result is null
// when the label is missing or the climb runs past the root.
engine::GameObject* Ancestor(const engine::Ref<engine::Text>& label, int levels) {
  engine::Text* t = label.Get();
  engine::Transform* node = t ? t->transform() : nullptr;
  for (int i = 0; i < levels && node; ++i) node = node->parent();
  return node ? node->gameObject() : nullptr;
}

// The end of offer i, 0 when it is not running; offer 2 has none.
int64_t GiftEnd(int offer) {
  switch (offer) {
    case 1:
      return data::StoreHandle::GetGift1EndTime();
    case 3:
      return data::StoreHandle::GetGift3EndTime();
    case 4:
      return data::StoreHandle::GetGift4EndTime();
    case 5:
      return data::StoreHandle::GetGift5EndTime();
    default:
      return 0;
  }
}

// True as soon as one uncollected task has reached its goal: with a goal of 5, progress 5 counts
// and 4 does not. Tasks without a table row are passed over.
bool TaskDone(const std::vector<data::TaskDetail>& tasks, const data::Table::Config& config) {
  for (const auto& task : tasks) {
    if (task.isReceive) continue;
    const auto* row = config.FindBattleTaskByid(task.id);
    if (row && task.schedule >= row->taskConditions.schedule) return true;
  }
  return false;
}

}  // namespace

VESK_REGISTER_TYPE_WITH(MainPanelRef, ui::UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "startButton", &MainPanelRef::startButton);
  engine::SerializeField(b, "illustrationButton", &MainPanelRef::illustrationButton);
  engine::SerializeField(b, "endlessButton", &MainPanelRef::endlessButton);
  engine::SerializeField(b, "endlessSuo", &MainPanelRef::endlessSuo);
  engine::SerializeField(b, "idleObj", &MainPanelRef::idleObj);
  engine::SerializeField(b, "idleT", &MainPanelRef::idleT);
  engine::SerializeField(b, "idleSlider", &MainPanelRef::idleSlider);
  engine::SerializeField(b, "idleButton", &MainPanelRef::idleButton);
  engine::SerializeField(b, "giftIcon", &MainPanelRef::giftIcon);
  engine::SerializeField(b, "gift5Icon", &MainPanelRef::gift5Icon);
  engine::SerializeField(b, "giftTimeTList", &MainPanelRef::giftTimeTList);
  engine::SerializeField(b, "clearAd", &MainPanelRef::clearAd);
  engine::SerializeField(b, "chapterUnLockObj", &MainPanelRef::chapterUnLockObj);
  engine::SerializeField(b, "chapterUnLockCG", &MainPanelRef::chapterUnLockCG);
  engine::SerializeField(b, "chapterUnLockIconI", &MainPanelRef::chapterUnLockIconI);
  engine::SerializeField(b, "chapterUnLockTitleT", &MainPanelRef::chapterUnLockTitleT);
  engine::SerializeField(b, "chapterUnLockNameT", &MainPanelRef::chapterUnLockNameT);
  engine::SerializeField(b, "passButton", &MainPanelRef::passButton);
  engine::SerializeField(b, "passT1", &MainPanelRef::passT1);
  engine::SerializeField(b, "passT2", &MainPanelRef::passT2);
  engine::SerializeField(b, "passGuang", &MainPanelRef::passGuang);
});
VESK_REGISTER_TYPE(MainPanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(MainPanelLogic);

class MainPanelLogicUpdate : public framework::UpdateSystem<MainPanelLogic> {
 public:
  // The countdowns are the page's per-frame work; the rest changes on a rebuild or a click.
  void Update(MainPanelLogic* self) override { self->UpGiftTime(); }
};
KERNEL_SYSTEM(MainPanelLogicUpdate);

void MainPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void MainPanelLogic::Start() {
  UIBaseLogic::Start();
  MainPanelRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<MainPanelLogic> self(this);
  // Attaches a member function to a button. Buttons missing from the template are skipped, and the
  // listener tests self before the call.
  auto bind = [&self](const engine::Ref<ui::UIButton>& button, void (MainPanelLogic::*handler)()) {
    if (ui::UIButton* b = button.Get()) {
      b->AddOnClickListener([self, handler] { if (self) (self.Get()->*handler)(); }, true);
    }
  };
  bind(view->startButton, &MainPanelLogic::StartGame);
  bind(view->passButton, &MainPanelLogic::PassClick);
  bind(view->illustrationButton, &MainPanelLogic::IllustrationClick);
  bind(view->endlessButton, &MainPanelLogic::EndlessClick);
  bind(view->idleButton, &MainPanelLogic::IdleClick);
  bind(view->endlessSuo, &MainPanelLogic::EndlessLockClick);
  bind(view->clearAd, &MainPanelLogic::ClearAD);
  // Entries count from 0 and offers from 1, so entry 0 opens offer 1.
  for (int i = 0; i < kGiftCount; ++i) {
    engine::GameObject* entry = GiftEntry(i);
    if (ui::UIButton* b = entry ? entry->GetComponent<ui::UIButton>() : nullptr) {
      b->AddOnClickListener([self, i] { if (self) self->OpenGift(i + 1); }, true);
    }
  }
}

// Finds an entry through its countdown label, two levels above it, so moving the label in the
// template changes which object is shown, hidden and clicked. Offer 2 needs a label in the list
// too, although it has no countdown. A result that is not null also proves the index is inside
// giftTimeTList, which UpGiftTime relies on.
engine::GameObject* MainPanelLogic::GiftEntry(int index) const {
  MainPanelRef* view = viewRef.Get();
  if (!view || index >= static_cast<int>(view->giftTimeTList.size())) return nullptr;
  return Ancestor(view->giftTimeTList[index], 2);
}

void MainPanelLogic::SetData() {
  MainPanelRef* view = viewRef.Get();
  if (!view) return;
  // UpGift below ends in UpGiftTime, which would call SetData again on finding an ended offer. The
  // flag stops that, and it has to be cleared on the last line, or later expiries would no longer
  // rebuild the page.
  settingData_ = true;
  const auto& config = data::ConfigHandle::Config();

  // 1. The idle widget, or its placeholder until it is unlocked and announced.
  bool idleShown = false;
  // One unlocked and passed level with an idle reward is enough. While the idle banner is still
  // pending the widget is held back; showing the banner clears idleUnlock, and the rebuild at its
  // end brings the widget in.
  if (!data::RoleHandle::idleUnlock && config) {
    for (const auto& level : config->Level) {
      if (data::RoleHandle::CheckLevelLock(level.id) && level.idleReward > 0 && data::RoleHandle::CheckLevelPass(level.id)) {
        idleShown = true;
        break;
      }
    }
  }
  if (view->idleObj.size() >= 2) {
    SetShown(view->idleObj[0].Get(), idleShown);
    SetShown(view->idleObj[1].Get(), !idleShown);
  }
  UpIdleAward();

  // 2. The endless lock.
  if (ui::UIButton* lock = view->endlessSuo.Get()) {
    lock->gameObject()->SetActive(data::RoleHandle::idleUnlock || !data::RoleHandle::CheckLevelPass(kEndlessLevel));
  }

  // 3. The gift offers.
  UpGift();
  OpenGiftPanel();

  // 4.
  if (ui::UIButton* ad = view->clearAd.Get()) ad->gameObject()->SetActive(false);
  // Hidden on each rebuild; step 5 turns it on again if there is a banner to show.
  SetShown(view->chapterUnLockObj.Get(), false);

  // 5. At most one announcement.
  if (data::RoleHandle::GetLastUnlockChapter() != 0) {
    ShowChapterUnLock(0);
  } else if (data::RoleHandle::idleUnlock) {
    ShowChapterUnLock(1);
  } else if (data::RoleHandle::endLessUnlock) {
    ShowChapterUnLock(2);
  } else if (data::RoleHandle::CheckLevelPass(kEndlessLevel) && !data::RoleHandle::GetIsEvaluation()) {
    if (auto* rating = OpenPage<EvaluationPopRef>(UIType::评分弹窗)) rating->SetData();
  }

  // 6. The pass level, following the player's language.
  const std::vector<std::string> passLevel{std::to_string(data::PassHandle::GetPassLevel())};
  LocalizedTextManager::TranslationLasting(view->passT1.Get(), "[通行证] Lv.{0}", passLevel, 42);
  LocalizedTextManager::TranslationLasting(view->passT2.Get(), "[通行证] Lv.{0}", passLevel, 42);

  // 7.
  UpPass();
  settingData_ = false;
}

void MainPanelLogic::UpIdleAward() {
  MainPanelRef* view = viewRef.Get();
  if (!view) return;
  if (engine::Text* t = view->idleT.Get()) {
    t->SetText(ui::ToolControler::CurrencyConversion(data::RoleHandle::GetAllAward(), true, false));
  }
  if (engine::RectTransform* bar = view->idleSlider.Get()) {
    // The bar's width is the share of the cap, so half of kIdleCap gives half of kIdleBarWidth;
    // time past the cap is cut to the full width. The cast comes before the division, so the
    // fraction is not lost.
    float width = static_cast<float>(data::RoleHandle::GetAllTime()) / data::RoleHandle::kIdleCap * kIdleBarWidth;
    bar->SetSizeDelta({std::min(width, kIdleBarWidth), 18});
  }
}

void MainPanelLogic::IdleClick() {
  // An attempt before the level is passed gets a hint; too little time or too small a reward below
  // ends silently.
  if (!data::RoleHandle::CheckLevelPass(kIdleLevel)) {
    Toast("放置解锁提示");
    return;
  }
  // Read before GetAward and used again for the double offer, so that offer is judged by the time
  // as it stood at the click.
  const int64_t accrued = data::RoleHandle::GetAllTime();
  if (accrued < kIdleMinimum) return;
  data::Table::Item reward = data::RoleHandle::GetAward();
  if (reward.num < 1) return;
  data::ItemInfo gold;
  gold.id = reward.id;
  gold.num = reward.num;
  // The gold is in the backpack before the popup opens, so a popup that fails to open loses
  // nothing.
  data::BackpackHandle::AddItemByType(ItemType::Material, gold);
  data::PassHandle::SetTaskSchedule(data::Table::BattleTaskConditionType::领取挂机奖励, 1, 0, 0, 0);
  ShowIdleReward({reward}, accrued > kIdleDoubleAfter);
  UpIdleAward();
  if (platform::SdkBase* sdk = platform::SdkFuc::Instance) sdk->LogEvent("OfflineRewardCollection", "1", "1");
}

void MainPanelLogic::ShowIdleReward(const std::vector<data::Table::Item>& items, bool offerDouble) {
  // A failure to open is logged and goes no further, so IdleClick still updates the counter and
  // sends its event.
  try {
    auto* popup = framework::UIManager::Open<ui::GetRewardPopRef>(UIType::获得奖励弹窗);
    if (!popup || !popup->logic) return;
    popup->logic->OpenPlane(true, true);
    popup->logic->SetData(items, nullptr, offerDouble, true);
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("the reward popup could not open: ") + e.what());
  }
}

// Offer 2 goes by its state, the others by an end time other than 0. The present time is not
// compared here, so an entry stays until its end reads 0.
bool MainPanelLogic::GiftShown(int offer) {
  if (offer == 2) return data::StoreHandle::GetGift2Type() == 1;
  return GiftEnd(offer) != 0;
}

// The first death's hero takes precedence over the first endless one; 0 means there is neither.
int32_t MainPanelLogic::GiftHero() {
  int32_t hero = data::StoreHandle::GetFirstDeathRole();
  return hero != 0 ? hero : data::StoreHandle::GetFirstEndlessRole();
}

void MainPanelLogic::UpGift() {
  MainPanelRef* view = viewRef.Get();
  if (!view) return;
  bool any = false;
  for (int i = 0; i < kGiftCount; ++i) {
    bool shown = GiftShown(i + 1);
    SetShown(GiftEntry(i), shown);
    any = any || shown;
  }
  // Without a hero the offer cannot show, and there is no icon to set.
  if (engine::Image* icon = view->giftIcon.Get(); icon && GiftHero() != 0) {
    // The id is not padded here: hero 7 reads "角色碎片7".
    icon->SetSprite(ui::UIReadImage::ReadUISprite(this, "角色碎片" + std::to_string(GiftHero())));
  }
  if (engine::Image* icon = view->gift5Icon.Get()) {
    const auto& config = data::ConfigHandle::Config();
    const auto* row = config ? config->FindStoreByid(data::StoreHandle::GetGift5GiftID()) : nullptr;
    // The fifth offer's icon comes from the first item of its row, whose id is used as the hero
    // number. An empty or missing row leaves the icon alone.
    if (row && !row->item.empty()) {
      icon->SetSprite(ui::UIReadImage::ReadUISprite(this, engine::Format("角色大图{0:00}", row->item[0].id)));
    }
  }
  // Three levels up is the parent of the first entry. It is hidden as a whole when no offer is
  // shown.
  if (!view->giftTimeTList.empty()) SetShown(Ancestor(view->giftTimeTList[0], 3), any);
  // Writes the times now, so a newly shown entry does not display old text until the next frame.
  UpGiftTime();
}

void MainPanelLogic::OpenGiftPanel() {
  // The array follows the offer numbers, so a lower number opens first when several are waiting.
  bool (*open[kGiftCount])() = {&data::StoreHandle::GetGift1Open, &data::StoreHandle::GetGift2Open,
                                &data::StoreHandle::GetGift3Open, &data::StoreHandle::GetGift4Open,
                                &data::StoreHandle::GetGift5Open};
  for (int i = 0; i < kGiftCount; ++i) {
    if (open[i]()) {
      OpenGift(i + 1);
      // One popup per call. The opened offer clears its own flag, so the next one gets its turn on
      // a later SetData, such as the one made when a gift-bag popup closes.
      return;
    }
  }
}

void MainPanelLogic::OpenGift(int offer) {
  switch (offer) {
    case 1:
      OpenGift1();
      break;
    case 2:
      OpenGift2();
      break;
    case 3:
      OpenGift3();
      break;
    case 4:
      OpenGift4();
      break;
    case 5:
      OpenGift5();
      break;
    default:
      break;
  }
}

void MainPanelLogic::UpGiftTime() {
  MainPanelRef* view = viewRef.Get();
  if (!view) return;
  const int64_t now = framework::Time::GetTimestampNow();
  // Offer 2 is left out because it has no end time to count down to.
  for (int offer : {1, 3, 4, 5}) {
    int i = offer - 1;
    engine::GameObject* entry = GiftEntry(i);
    // Hidden entries must be skipped: an offer that is not running also has end 0, and without
    // this test it would trigger a rebuild on every frame.
    if (!entry || !entry->activeSelf()) continue;
    int64_t end = GiftEnd(offer);
    // A visible entry with end 0 has run out since the last refresh, and the rebuild hides it. The
    // loop stops here because SetData has already run this method again for the remaining entries.
    if (end == 0) {
      if (!settingData_) SetData();
      return;
    }
    if (engine::Text* t = view->giftTimeTList[i].Get()) t->SetText(ui::ToolControler::SecondToTimeStr(end - now, 0, "天"));
  }
}

void MainPanelLogic::OpenGift1() {
  int32_t hero = GiftHero();
  if (auto* gift = OpenPage<GiftBagPanelRef>(UIType::道具礼包弹窗)) {
    // The row id is built from the hero: hero 3 gives 3 * 100 + 10001 = 10301.
    gift->SetData(static_cast<int32_t>(StoreType::HeroFragmentGift), hero * 100 + 10001);
  }
  // Cleared even when the popup did not open, so a failure is not repeated on every rebuild. The
  // other four offers do the same.
  data::StoreHandle::SetGift1Open(false);
}

void MainPanelLogic::OpenGift2() {
  if (auto* gift = OpenPage<HeroGiftPanelRef>(UIType::英雄礼包弹窗)) gift->SetData(kHeroGift);
  data::StoreHandle::SetGift2Open(false);
}

void MainPanelLogic::OpenGift3() {
  if (auto* gift = OpenPage<GiftBagPanelRef>(UIType::道具礼包弹窗)) {
    gift->SetData(static_cast<int32_t>(StoreType::GoldGift), kGoldGift);
  }
  data::StoreHandle::SetGift3Open(false);
}

void MainPanelLogic::OpenGift4() {
  if (auto* gift = OpenPage<GiftBagPanelRef>(UIType::道具礼包弹窗)) {
    gift->SetData(static_cast<int32_t>(StoreType::BoxGift), kBoxGift);
  }
  data::StoreHandle::SetGift4Open(false);
}

void MainPanelLogic::OpenGift5() {
  // The row on sale is chosen by StoreHandle, unlike the fixed ids of offers 2, 3 and 4.
  if (auto* gift = OpenPage<HeroGiftPanelRef>(UIType::英雄礼包弹窗)) gift->SetData(data::StoreHandle::GetGift5GiftID());
  data::StoreHandle::SetGift5Open(false);
}

// Plays one unlock banner and uses up its flag: 0 is a new chapter, 1 the idle reward, and
// anything else the endless mode.
void MainPanelLogic::ShowChapterUnLock(int32_t type) {
  MainPanelRef* view = viewRef.Get();
  if (!view) return;
  engine::Text* title = view->chapterUnLockTitleT.Get();
  engine::Text* name = view->chapterUnLockNameT.Get();
  engine::Image* picture = view->chapterUnLockIconI.Get();
  if (type == 0) {
    const std::vector<std::string> chapter{std::to_string(data::RoleHandle::GetLastUnlockChapter())};
    if (title) title->SetText(LocalizedTextManager::Translation("第{0}章", chapter, 42));
    if (name) name->SetText(LocalizedTextManager::Translation("第{0}章名称", chapter, 42));
    if (picture) {
      picture->gameObject()->SetActive(true);
      // Chapter 4 reads "章节04", padded to two digits.
      picture->SetSprite(
          ui::UIReadImage::ReadUISprite(this, engine::Format("章节{0:00}", data::RoleHandle::GetLastUnlockChapter())));
    }
    // Cleared after the title, name and picture have read it; earlier, they would show chapter 0.
    data::RoleHandle::SetLastUnlockChapter(0);
    ui::ToolControler::PlayClip("新章节解锁");
  } else {
    if (type == 1) {
      data::RoleHandle::idleUnlock = false;
    } else {
      data::RoleHandle::endLessUnlock = false;
    }
    if (name) name->SetText(LocalizedTextManager::Translation(type == 1 ? "挂机奖励" : "无尽模式", 42));
    if (title) title->SetText("");
    // The banner object is shared, so the picture is switched off here and on again in the chapter
    // case.
    if (picture) picture->gameObject()->SetActive(false);
    data::RoleHandle::SetLastUnlockChapter(0);
  }

  engine::GameObject* banner = view->chapterUnLockObj.Get();
  engine::CanvasGroup* group = view->chapterUnLockCG.Get();
  // Leaves before the mask goes up, as no sequence would run to take it down. The flag is already
  // cleared at this point, so this banner is not tried again.
  if (!banner || !group) return;
  banner->SetActive(true);
  group->SetAlpha(0);
  ui::ToolControler::UIMask(true, false);
  engine::Ref<MainPanelLogic> self(this);
  engine::Ref<engine::GameObject> bannerRef(banner);
  // Stops an earlier sequence on the same banner, so two fades do not work on one alpha value.
  engine::Tweens::Kill(banner);
  // On real time, so the blocker goes down even while game time stands still.
  engine::Sequence seq = engine::Tweens::MakeSequence();
  seq.SetUpdate(true).SetTarget(banner);
  // Waits 0.5 s, fades in for 1 s, holds for 1 s and fades out for 1 s: 3.5 s in all before the
  // callback.
  seq.AppendInterval(0.5f)
      .Append(engine::DOFade(group, 1.0f, 1.0f))
      .AppendInterval(1.0f)
      .Append(engine::DOFade(group, 0.0f, 1.0f))
      .AppendCallback([self, bannerRef] {
        if (engine::GameObject* b = bannerRef.Get()) b->SetActive(false);
        // The mask comes down whether or not the page still exists; the rebuild below needs the
        // page and moves on to the next pending banner.
        ui::ToolControler::UIMask(false, false);
        if (self) self->SetData();
      });
}

void MainPanelLogic::UpPass() {
  MainPanelRef* view = viewRef.Get();
  if (view) SetShown(view->passGuang.Get(), PassHasSomethingToCollect());
}

// Looks for an unclaimed level reward first, then for a finished daily or weekly task, and stops
// at the first hit.
bool MainPanelLogic::PassHasSomethingToCollect() {
  const auto& config = data::ConfigHandle::Config();
  if (!config) return false;
  const int32_t level = data::PassHandle::GetPassLevel();
  for (const auto& row : config->BattleLv) {
    // Relies on BattleLv being sorted by rising id. At level 3 it checks rows up to 3 and stops at
    // 4; a reached row placed after a higher one would be missed.
    if (row.id > level) break;
    // CheckPickUp is asked for both values of its flag, and a single false answer is enough to
    // light the badge.
    if (!data::PassHandle::CheckPickUp(row.id, false) || !data::PassHandle::CheckPickUp(row.id, true)) return true;
  }
  return TaskDone(data::PassHandle::GetDayTaskList(), *config) || TaskDone(data::PassHandle::GetWeekTaskList(), *config);
}

void MainPanelLogic::StartGame() {
  if (auto* page = OpenPage<LevelSelectPopRef>(UIType::章节选择弹窗)) page->SetData();
}

void MainPanelLogic::PassClick() {
  if (auto* page = OpenPage<PassPanelRef>(UIType::通行证界面)) page->SetData(-1);
}

void MainPanelLogic::IllustrationClick() {
  if (auto* page = OpenPage<IllustrationPanelRef>(UIType::图鉴界面)) page->SetData();
}

void MainPanelLogic::EndlessClick() {
  if (auto* page = OpenPage<EndlessPanelRef>(UIType::无尽界面)) page->SetData();
}

void MainPanelLogic::EndlessLockClick() { Toast("无尽模式解锁提示"); }

void MainPanelLogic::ClearAD() {
  // A player who already owns the removal gets a notice and is not offered it again.
  if (data::StoreHandle::GetCloseAd()) {
    Toast("已购买");
    return;
  }
  if (auto* page = OpenPage<ClearADPanelRef>(UIType::去广告弹窗)) page->SetData();
}

void MainPanelLogic::OnClose() {
  if (MainPanelRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
