/*
 * Drives the lobby's permanent frame: page buttons, currency counters, hero portrait, lower bars
 * and red points. Start wires the buttons and the coin event, then SetData opens the first page,
 * fills the counters and portrait and asks the platform for undelivered orders. Page switches go
 * through ChangePage, which uses nowPage to know what to close before it opens the next page. The
 * red points are worked out afresh on every update, and the backpack's own controls are passed on
 * to the backpack page while that is open.
 */
#include "lobby/lobby_bar/top_panel.h"

#include <any>
#include <map>
#include <string>

#include "battle/level/lobby_manager.h"
#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/rules/store_handle.h"
#include "data/rules/talent_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/text/format.h"
#include "engine/tween/tween_shortcuts.h"
#include "framework/time/time.h"
#include "framework/time/timer.h"
#include "framework/ui/ui_manager.h"
#include "lobby/backpack/back_pack_panel.h"
#include "lobby/endless/endless_panel.h"
#include "lobby/home/main_panel.h"
#include "lobby/lobby_bar/missing_orders.h"
#include "lobby/lobby_bar/open_page.h"
#include "lobby/role/role_info_panel.h"
#include "lobby/role/role_panel.h"
#include "lobby/settings/setting_panel.h"
#include "lobby/store/store.h"
#include "lobby/talent/talent_panel.h"
#include "platform/sdk/sdk_fuc.h"
#include "ui/base/ui_pair.h"
#include "ui/common/tool_controler.h"
#include "ui/common/ui_read_image.h"
#include "ui/reward/reward_fly_targets.h"

namespace lobby {

namespace {

using data::Table::ItemType;
using framework::UIManager;
using framework::UIType;

constexpr int32_t kGold = 1001;
constexpr int32_t kDiamond = 1002;

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
  if (engine::GameObject* g = go.Get()) g->SetActive(shown);
}

// Accepts a null transform or a button with fewer children, so a template that lacks one of the
// two looks is simply left alone.
void SetChildShown(engine::Transform* t, int index, bool shown) {
  if (t && index < t->childCount()) t->GetChild(index)->gameObject()->SetActive(shown);
}

// Having exactly the needed number is enough.
bool Holds(const data::Table::Item& item) {
  return data::BackpackHandle::GetItemCountByType(item.type, item.id) >= item.num;
}

// True for 101, 201 and so on up to 801; 102 fails on the remainder and 901 on the range.
bool IsHeroFragment(int32_t id) { return id % 100 == 1 && id >= 101 && id <= 801; }

// Null while the backpack page is not active, so callers test the result before they forward
// anything.
BackPackPanelLogic* OpenBackpack() {
  auto* page = UIManager::GetActiveUI<BackPackPanelRef>(UIType::背包界面);
  return page ? page->logic.Get() : nullptr;
}

}  // namespace

namespace {

// The reward popup's flying icons land on the counters and on the backpack button.
const bool flyTargets = [] {
  // The bar is looked up at each call rather than kept, so the answer follows the bar that is
  // active at that moment and is null when there is none. Backpack leaves the switch and uses
  // button 3, the same index under which ChangePage opens the backpack.
  ui::RewardFlyTargets::Find = [](ui::RewardFlyTargets::Target target) -> engine::Transform* {
    auto* bar = UIManager::GetActiveUI<TopPanelRef>(UIType::顶部界面);
    if (!bar) return nullptr;
    switch (target) {
      case ui::RewardFlyTargets::Target::Diamond: return bar->diamondT ? bar->diamondT->transform() : nullptr;
      case ui::RewardFlyTargets::Target::Gold: return bar->goldT ? bar->goldT->transform() : nullptr;
      case ui::RewardFlyTargets::Target::Backpack: break;
    }
    if (bar->pageButtonList.size() <= 3 || !bar->pageButtonList[3]) return nullptr;
    return bar->pageButtonList[3]->transform();
  };
  return true;
}();

}  // namespace

VESK_REGISTER_TYPE_WITH(TopPanelRef, ui::UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "downPanelList", &TopPanelRef::downPanelList);
  engine::SerializeField(b, "roleIconI", &TopPanelRef::roleIconI);
  engine::SerializeField(b, "roleButton", &TopPanelRef::roleButton);
  engine::SerializeField(b, "pageButtonList", &TopPanelRef::pageButtonList);
  engine::SerializeField(b, "storeRedPoint", &TopPanelRef::storeRedPoint);
  engine::SerializeField(b, "storeRedPoint2", &TopPanelRef::storeRedPoint2);
  engine::SerializeField(b, "roleRedPoint", &TopPanelRef::roleRedPoint);
  engine::SerializeField(b, "roleRedPoint2", &TopPanelRef::roleRedPoint2);
  engine::SerializeField(b, "talentRedPoint", &TopPanelRef::talentRedPoint);
  engine::SerializeField(b, "talentRedPoint2", &TopPanelRef::talentRedPoint2);
  engine::SerializeField(b, "goldT", &TopPanelRef::goldT);
  engine::SerializeField(b, "diamondT", &TopPanelRef::diamondT);
  engine::SerializeField(b, "backpackClsButton", &TopPanelRef::backpackClsButton);
  engine::SerializeField(b, "backpackDecomposeButton", &TopPanelRef::backpackDecomposeButton);
  engine::SerializeField(b, "backpackSelectIconList", &TopPanelRef::backpackSelectIconList);
  engine::SerializeField(b, "backpackSelectButtonList", &TopPanelRef::backpackSelectButtonList);
  engine::SerializeField(b, "setButton", &TopPanelRef::setButton);
});
VESK_REGISTER_TYPE(TopPanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(TopPanelLogic);

// The lobby's pools live exactly as long as the bar.
class TopPanelLogicAwake : public framework::AwakeSystem<TopPanelLogic> {
 public:
  void Awake(TopPanelLogic* self) override { self->AddComponent<battle::LobbyManager>(); }
};
KERNEL_SYSTEM(TopPanelLogicAwake);

class TopPanelLogicUpdate : public framework::UpdateSystem<TopPanelLogic> {
 public:
  // No event drives the red points; this per-frame call is what makes them follow purchases,
  // upgrades and timers. The three checks walk config tables, so work added to them is paid for in
  // every update.
  void Update(TopPanelLogic* self) override { self->UpRedPoint(); }
};
KERNEL_SYSTEM(TopPanelLogicUpdate);

void TopPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

// Without a view nothing is wired, the coin event included. The listeners hold an engine::Ref to
// the logic and test it first, so a press that arrives after the logic is gone does nothing.
void TopPanelLogic::Start() {
  UIBaseLogic::Start();
  TopPanelRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<TopPanelLogic> self(this);
  for (int32_t i = 0; i < static_cast<int32_t>(view->pageButtonList.size()); ++i) {
    if (ui::UIButton* button = view->pageButtonList[i].Get()) {
      button->AddOnClickListener([self, i] { if (self) self->ChangePage(i); }, true);
    }
  }
  if (ui::UIButton* button = view->roleButton.Get()) {
    button->AddOnClickListener(
        [self] {
          if (!self) return;
          // The page has to come first, because ChangePage closes the hero details both when it
          // leaves page 1 and when page 1 is pressed again. Opened afterwards, the details stay up
          // and show the hero in use, whichever page was showing before.
          self->ChangePage(1);
          if (auto* details = OpenPage<RoleInfoPanelRef>(UIType::角色详情界面)) {
            details->SetData(data::RoleHandle::GetUseRole());
          }
        },
        true);
  }
  if (ui::UIButton* button = view->setButton.Get()) {
    button->AddOnClickListener([self] { if (self) self->SettingClick(); }, true);
  }
  Subscribe();
  if (ui::UIButton* button = view->backpackClsButton.Get()) {
    button->AddOnClickListener([self] { if (self) self->OnBackpackClsClick(); }, true);
  }
  if (ui::UIButton* button = view->backpackDecomposeButton.Get()) {
    button->AddOnClickListener([self] { if (self) self->OnBackpackDecomposeClick(); }, true);
  }
  for (const auto& [quality, button] : view->backpackSelectButtonList) {
    if (ui::UIButton* b = button.Get()) {
      data::Table::Quality q = quality;
      b->AddOnClickListener([self, q] { if (self) self->SelectQuality(q); }, true);
    }
  }
}

void TopPanelLogic::Subscribe() {
  // One subscription however often this runs.
  Unsubscribe();
  engine::Ref<TopPanelLogic> self(this);
  coinToken_ = data::BackpackHandle::CoinChange.Add([self](int32_t id) {
    if (self) self->CoinChange(id);
  });
}

// Reached from Subscribe, OnClose and OnDispose, so it can run several times for one subscription.
// Clearing the token keeps a later run from handing the old one to Remove again.
void TopPanelLogic::Unsubscribe() {
  data::BackpackHandle::CoinChange.Remove(coinToken_);
  coinToken_ = 0;
}

void TopPanelLogic::SetData(int32_t page, bool isEndless) {
  ui::ToolControler::ChangeBGM("主界面背景音乐");
  ChangePage(page);
  // The id is ignored by CoinChange, so 0 serves to fill both counters.
  CoinChange(0);
  UpRoleIcon();
  // The conditions are checked when the timer fires, not when it is set, and the hero button is
  // looked up then as well. Novice 201 starts only if CheckNovice(2) is false and GetRunNovice()
  // is 0; with fewer than two page buttons it is still called, with a null target.
  framework::Timer::Add(
      0.1f, framework::TimerType::UnscaledGametime, 0, nullptr,
      [this] {
        if (data::RoleHandle::CheckNovice(2) || data::RoleHandle::GetRunNovice() != 0) return;
        engine::RectTransform* target = nullptr;
        if (TopPanelRef* view = viewRef.Get(); view && view->pageButtonList.size() > 1) {
          if (ui::UIButton* heroes = view->pageButtonList[1].Get()) target = heroes->GetComponent<engine::RectTransform>();
        }
        data::RoleHandle::Novice(201, target);
      },
      this);
  if (isEndless) {
    // Shown at once over the lobby; it closes with its own animation.
    if (auto* endless = UIManager::Open<EndlessPanelRef>(UIType::无尽界面); endless && endless->logic) {
      endless->animType = ui::UIBaseRef::AnimType::None;
      endless->logic->OpenPlane(true, true);
      endless->animType = ui::UIBaseRef::AnimType::UpDown;
      endless->logic->SetData();
    }
  }
  // Puts the first lower bar up and the others down at once, with no tween while the lobby is
  // opening.
  ChangeShowPanel(0, false);
  if (platform::SdkBase* sdk = platform::SdkFuc::Instance) {
    engine::Ref<TopPanelLogic> self(this);
    sdk->DealMissingOrder([self](bool, std::map<std::string, std::any> orders) {
      // Left for the next opening when the lobby is gone meanwhile.
      if (self) MissingOrders::Deal(orders);
    });
  }
}

// Pressing the page already shown does not reload it: on page 1 it closes the hero details, on
// page 2 the codex, elsewhere it does nothing. Otherwise the old page goes first, along with
// whatever can lie over it. Going from 2 to 4 closes 主页界面 and 图鉴界面, opens 商城界面 and sets nowPage to
// 4. nowPage changes last, so while the new page fills itself it still names the old one.
void TopPanelLogic::ChangePage(int32_t page) {
  // Tested before the buttons are touched, so a wrong number leaves both the bar and the open page
  // as they were.
  if (page < 0 || page >= kPageCount) {
    engine::Debug::LogWarning("the lobby has no page " + std::to_string(page));
    return;
  }
  ShowPageButtons(page);
  if (page == 1 && nowPage == 1) {
    UIManager::Close(UIType::角色详情界面);
    return;
  }
  if (page == 2 && nowPage == 2) {
    UIManager::Close(UIType::图鉴界面);
    return;
  }
  if (page == nowPage) return;
  switch (nowPage) {
    case 0:
      UIManager::Close(UIType::天赋界面);
      break;
    case 1:
      UIManager::Close(UIType::角色界面);
      UIManager::Close(UIType::角色详情界面);
      break;
    case 2:
      UIManager::Close(UIType::主页界面);
      UIManager::Close(UIType::图鉴界面);
      break;
    case 3:
      UIManager::Close(UIType::背包界面);
      break;
    case 4:
      UIManager::Close(UIType::商城界面);
      break;
    default:
      break;
  }
  OpenLobbyPage(page);
  nowPage = page;
}

// SetNativeSize has to stay between the two SetInteractable calls: it measures the look the button
// wears while switched off, which is the selected one. Child 0 is shown on the unselected buttons
// and child 1 on the selected one. The button is switched on again because a second press on pages
// 1 and 2 has its own effect in ChangePage.
void TopPanelLogic::ShowPageButtons(int32_t page) {
  TopPanelRef* view = viewRef.Get();
  if (!view) return;
  for (int32_t i = 0; i < static_cast<int32_t>(view->pageButtonList.size()); ++i) {
    ui::UIButton* button = view->pageButtonList[i].Get();
    if (!button) continue;
    // The selected button takes the size of its selected look and stays clickable.
    button->SetInteractable(i != page);
    if (auto* image = button->GetComponent<engine::Image>()) image->SetNativeSize();
    SetChildShown(button->transform(), 0, i != page);
    SetChildShown(button->transform(), 1, i == page);
    button->SetInteractable(true);
  }
}

void TopPanelLogic::OpenLobbyPage(int32_t page) {
  switch (page) {
    case 0:
      if (auto* l = OpenPage<TalentPanelRef>(UIType::天赋界面)) l->SetData();
      break;
    case 1:
      if (auto* l = OpenPage<RolePanelRef>(UIType::角色界面)) l->SetData();
      break;
    case 2:
      if (auto* l = OpenPage<MainPanelRef>(UIType::主页界面)) l->SetData();
      break;
    case 3:
      if (auto* l = OpenPage<BackPackPanelRef>(UIType::背包界面)) l->SetData();
      break;
    case 4:
      if (auto* l = OpenPage<StoreRef>(UIType::商城界面)) l->SetData();
      break;
    default:
      break;
  }
}

// Any id refreshes both counters, so a change to another material costs a redundant update but
// cannot leave one of them stale.
void TopPanelLogic::CoinChange(int32_t) {
  TopPanelRef* view = viewRef.Get();
  if (!view) return;
  auto count = [](int32_t id) {
    return ui::ToolControler::CurrencyConversion(data::BackpackHandle::GetItemCountByType(ItemType::Material, id), true,
                                                 false);
  };
  if (engine::Text* t = view->goldT.Get()) t->SetText(count(kGold));
  if (engine::Text* t = view->diamondT.Get()) t->SetText(count(kDiamond));
}

void TopPanelLogic::UpRoleIcon() {
  TopPanelRef* view = viewRef.Get();
  engine::Image* icon = view ? view->roleIconI.Get() : nullptr;
  if (!icon) return;
  // The number is padded to two digits, so hero 7 reads the sprite 角色07 and hero 12 reads 角色12.
  icon->SetSprite(ui::UIReadImage::ReadUISprite(this, engine::Format("角色{0:00}", data::RoleHandle::GetUseRole())));
}

// One bar at most is up: the one at index goes to kBarUp and the rest to kBarDown, so an index
// that matches no bar lowers them all. The tween moves only y, while the immediate form also sets
// x and z to 0.
void TopPanelLogic::ChangeShowPanel(int32_t index, bool isAnim) {
  TopPanelRef* view = viewRef.Get();
  if (!view) return;
  for (int32_t i = 0; i < static_cast<int32_t>(view->downPanelList.size()); ++i) {
    engine::GameObject* bar = view->downPanelList[i].Get();
    if (!bar) continue;
    float y = i == index ? kBarUp : kBarDown;
    engine::Transform* t = bar->transform();
    if (isAnim) {
      engine::DOLocalMoveY(t, y, 0.2f);
    } else {
      t->SetLocalPosition({0, y, 0});
    }
  }
}

// Mirrors the backpack's selection in the marks on the bar, and does nothing unless that page is
// active. A quality whose entry in qualityNumDic exists and is empty gets the large 100 by 100
// mark; one with something left in its entry, or with no entry, gets 30 by 30.
void TopPanelLogic::UpBackpackToggle(bool isAnim) {
  BackPackPanelLogic* backpack = OpenBackpack();
  TopPanelRef* view = viewRef.Get();
  if (!backpack || !view) return;
  for (const auto& [quality, mark] : view->backpackSelectIconList) {
    engine::RectTransform* rt = mark.Get();
    if (!rt) continue;
    auto it = backpack->qualityNumDic.find(quality);
    bool all = it != backpack->qualityNumDic.end() && it->second.empty();
    engine::Vector2 size = all ? engine::Vector2{100, 100} : engine::Vector2{30, 30};
    if (isAnim) {
      engine::DOSizeDelta(rt, size, 0.1f);
    } else {
      rt->SetSizeDelta(size);
    }
  }
}

void TopPanelLogic::SettingClick() {
  if (auto* l = OpenPage<SettingPanelRef>(UIType::设置界面)) l->SetData();
}

void TopPanelLogic::SelectQuality(data::Table::Quality quality) {
  if (BackPackPanelLogic* backpack = OpenBackpack()) backpack->SelectQuality(quality);
}

// With the backpack open, closing is left to its CloseSelect. Without it nobody else would bring
// the first bar back, so that is done here.
void TopPanelLogic::OnBackpackClsClick() {
  if (BackPackPanelLogic* backpack = OpenBackpack()) {
    backpack->CloseSelect();
  } else {
    ChangeShowPanel(0, true);
  }
}

void TopPanelLogic::OnBackpackDecomposeClick() {
  if (BackPackPanelLogic* backpack = OpenBackpack()) backpack->DecomposeAll();
}

void TopPanelLogic::UpRedPoint() {
  TopPanelRef* view = viewRef.Get();
  if (!view) return;
  // Each red point has two objects, and both take the one computed value so they cannot disagree.
  auto show = [](const engine::Ref<engine::GameObject>& a, const engine::Ref<engine::GameObject>& b, bool lit) {
    SetShown(a, lit);
    SetShown(b, lit);
  };
  show(view->storeRedPoint, view->storeRedPoint2, StoreRedPointLit());
  show(view->roleRedPoint, view->roleRedPoint2, RoleRedPointLit());
  show(view->talentRedPoint, view->talentRedPoint2, TalentRedPointLit());
}

// Any single reason lights it: a nonzero GetYKShow, an unbought daily good whose price id is 0, a
// free opening of either box, or a sign-in time already past. Goods without a row are skipped.
bool TopPanelLogic::StoreRedPointLit() {
  if (data::StoreHandle::GetYKShow() != 0) return true;
  for (const auto& good : data::StoreHandle::GetDailyPack()) {
    if (good.data && good.data->price.id == 0 && !good.isBuy) return true;
  }
  if (data::StoreHandle::GetBox1FreeNum() > 0 || data::StoreHandle::GetBox2FreeNum() > 0) return true;
  return data::RoleHandle::GetSignInNextTime() < framework::Time::GetTimestampNow();
}

bool TopPanelLogic::RoleRedPointLit() {
  const auto& config = data::ConfigHandle::Config();
  if (!config) return false;
  for (const auto& role : config->Role) {
    if (!data::RoleHandle::GetUnlocked(role.id)) {
      // For a locked hero only fragment prices count, and one that can be paid is enough; prices
      // of other kinds never light the point. The continue below keeps a locked hero out of the
      // rank check.
      for (const auto& price : role.price) {
        if (IsHeroFragment(price.id) && Holds(price)) return true;
      }
      continue;
    }
    std::optional<data::RoleDetail> detail = data::RoleHandle::GetRoleInfo(role.id);
    if (!detail) continue;
    // The row key joins hero and rank, so hero 3 at rank 2 looks up 302. A row whose levelUp id is
    // not above 0 names no cost and lights nothing, as does a missing row.
    const auto* level = config->FindRoleLevelBylevelID(role.id * 100 + detail->rank);
    if (level && level->levelUp.id > 0 && Holds(level->levelUp)) return true;
  }
  return false;
}

bool TopPanelLogic::TalentRedPointLit() {
  const auto& config = data::ConfigHandle::Config();
  if (!config) return false;
  for (const auto& talent : config->Talent) {
    if (!data::TalentHandle::CheckTalent(talent.id)) continue;
    // Looks up the level after the present one: talent 4 at level 2 needs row 403. When that row
    // does not exist there is nothing left to buy and the talent is skipped.
    const auto* next = config->FindTalentInfoByid(talent.id * 100 + data::TalentHandle::GetTalentLevel(talent.id) + 1);
    if (!next) continue;
    // Every cost must be held, unlike the hero prices where one will do. Each is compared with the
    // full stock on its own, so two costs in the same item are not added together.
    bool enough = true;
    for (const auto& cost : next->consume) enough = enough && Holds(cost);
    if (enough) return true;
  }
  return false;
}

// Drops the coin subscription before the view is disposed, so no coin change is passed to a bar
// that is being taken down.
void TopPanelLogic::OnClose() {
  Unsubscribe();
  if (TopPanelRef* view = viewRef.Get()) view->Dispose();
}

// Repeats the unsubscribe for a logic that is disposed without having been closed.
void TopPanelLogic::OnDispose() {
  Unsubscribe();
  UIBaseLogic::OnDispose();
}

}  // namespace lobby
