/*
 * Checks the reward popup from its staggered cells to its closing. OpenPop hands the items, the
 * callback and the doubling offer to SetData; the tests then run frames and look at cells,
 * buttons, backpack counts and flying icons. Adverts, events and uploads reach AdSdk through the
 * global SdkFuc::Instance, and an advert stays open until the test calls the stored answer. The
 * fixture installs these global hooks before a popup opens and takes them out again at the end.
 */
#include "ui/reward/get_reward_pop.h"

#include <gtest/gtest.h>

#include "battle/level/lobby_manager.h"
#include "data/rules/backpack_handle.h"
#include "data/rules/store_handle.h"
#include "data/store/data_base.h"
#include "framework/core/component.h"
#include "framework/save/file_helper.h"
#include "framework/tasks/async_task.h"
#include "framework/ui/ui_manager.h"
#include "platform/sdk/sdk_fuc.h"
#include "tests/data/store/quiet_sdk.h"
#include "ui/common/universal_tip.h"
#include "ui/reward/reward_fly_targets.h"
#include "ui/reward/reward_item.h"
#include "ui/ui_world.h"

namespace uireward {

using data::Table::Item;
using data::Table::ItemType;
using framework::UIManager;
using framework::UIType;
using ui::GetRewardPopRef;

// Keeps the advert's answer for the test to give.
class AdSdk : public vesk_test::QuietSdk {
 public:
  std::vector<std::string> ads;
  std::vector<platform::EventLabel> labels;
  // Filled by OpenAd and empty until then, so an advert must have been asked for before a test
  // calls it. A first argument of 1 reports success and 0 reports failure; a later advert replaces
  // the callback.
  platform::ResultCallback answer;
  int uploads = 0;
  void OpenAd(const std::string& placement, platform::ResultCallback cb, std::function<void()>) override {
    ads.push_back(placement);
    answer = std::move(cb);
  }
  // Copies the label, so the caller's pointer has to hold only for the length of the call, and
  // each event must come with one.
  void LogEvent(const std::string&, const platform::EventLabel* label) override { labels.push_back(*label); }
  void SaveToCloud(const std::string&, platform::ResultCallback cb) override {
    ++uploads;
    // Success is reported inside the call, so an upload needs no frames to finish.
    if (cb) cb(1, "");
  }
};

// The smallest page that can be opened: a root node with a UIBehaviour. It stands in for screens
// that only have to be open, with nothing read from inside them.
nlohmann::json PlainPage(const std::string& name) {
  return {{"name", name},
          {"transform", {{"type", "RectTransform"}}},
          {"components", {{{"type", "UIBehaviour"}, {"fields", {{"uiName", name}, {"uiLayer", 3}}}}}}};
}

class RewardPopTest : public vesk_test::UiWorld {
 protected:
  RewardPopTest() {
    data::Table::Config config;
    config.Languages = {{"广告播放失败", "广告播放失败", "The advert failed", "", "", ""}};
    for (int32_t id : {1001, 1002, 1003, 1004, 1005, 2001}) {
      data::Table::PropDefine p;
      p.id = id;
      p.icon = "icon" + std::to_string(id);
      config.Prop.push_back(p);
    }
    data::Table::EquipmentDefine sword;
    sword.id = 12;
    sword.type = ItemType::Weapon;
    sword.icon = "剑";
    config.Equipment = {sword};
    data::Table::EquipmentLevelDefine level;
    // The level row ties id 1201 to the sword through kind 12. Rewards name gear by the level's
    // id, so the tests pass 1201 and not 12.
    level.kind = 12;
    level.id = 1201;
    config.EquipmentLevel = {level};
    UseTables(config);
    PublishPages({{"顶部界面", PlainPage("顶部界面")}, {"通行证界面", PlainPage("通行证界面")}});
    framework::AsyncTask::Init();
    db_ = framework::Create<data::DataBase>();
    db_->InitDataPath();
    db_->isCanUp = true;
    saved_ = platform::SdkFuc::Instance;
    platform::SdkFuc::Instance = &sdk_;
    target_ = engine::GameObject::Create("Target", canvas->transform());
    target_->AddComponent<engine::RectTransform>();
    // Every fly target leads to the same node, so icons have somewhere to land without a real bar.
    // The function holds this fixture's pointer, so it must be taken out before the fixture goes.
    ui::RewardFlyTargets::Find = [this](ui::RewardFlyTargets::Target) { return target_->transform(); };
  }
  // Runs before the members are destroyed, so the global SDK pointer no longer leads to sdk_ when
  // that object goes.
  ~RewardPopTest() override {
    ui::RewardFlyTargets::Find = nullptr;
    platform::SdkFuc::Instance = saved_;
    framework::FileHelper::Shutdown();
  }
  GetRewardPopRef* OpenPop(std::vector<Item> items, std::function<void()> call = nullptr, bool doubling = false) {
    auto* view = UIManager::Open<GetRewardPopRef>(UIType::获得奖励弹窗);
    view->logic->OpenPlane(true, true);
    view->logic->SetData(std::move(items), std::move(call), doubling, false);
    return view;
  }
  // The reward cells shown (the container's first child is not one).
  static std::vector<ui::RewardItemRef*> Cells(GetRewardPopRef* view) {
    std::vector<ui::RewardItemRef*> out;
    engine::Transform* t = view->con->transform();
    for (int i = 1; i < t->childCount(); ++i) out.push_back(t->GetChild(i)->gameObject()->GetComponent<ui::RewardItemRef>());
    return out;
  }
  static bool Shown(const engine::Ref<ui::UIButton>& b) { return b->gameObject()->activeSelf(); }
  // Counts icons in flight. It gives 0 both when the container page is not open and when it is
  // open but empty.
  int Flying() {
    auto* box = UIManager::GetActiveUI<framework::UIBehaviour>(UIType::飞行物容器);
    return box ? box->transform()->childCount() : 0;
  }
  int64_t Count(int32_t id) { return data::BackpackHandle::GetItemCountByType(ItemType::Material, id); }

  std::shared_ptr<battle::LobbyManager> lobby_ = framework::Create<battle::LobbyManager>();
  std::shared_ptr<data::DataBase> db_;
  AdSdk sdk_;
  platform::SdkBase* saved_ = nullptr;
  engine::GameObject* target_ = nullptr;
};

const Item gold{ItemType::Material, 1001, 250};

TEST_F(RewardPopTest, CellsComeATenthApartAndTheCloseButtonWithTheLast) {
  framework::Time::Pause();  // real time
  engine::Ref<GetRewardPopRef> view = OpenPop({gold, {ItemType::Material, 1005, 3}, {ItemType::Weapon, 1201, 1}});
  EXPECT_FALSE(Shown(view->button));
  EXPECT_FALSE(Shown(view->dobuleButton));
  // The cells are due at 0, 0.1 and 0.2 s. The checks fall between them, at 0.05, 0.15 and 0.25 s,
  // and find one, two and three.
  Run(0.05);
  EXPECT_EQ(Cells(view.Get()).size(), 1u);
  Run(0.1);
  EXPECT_EQ(Cells(view.Get()).size(), 2u);
  EXPECT_FALSE(Shown(view->button));
  Run(0.1);
  ASSERT_EQ(Cells(view.Get()).size(), 3u);
  EXPECT_TRUE(Shown(view->button));
  auto cells = Cells(view.Get());
  EXPECT_EQ(cells[0]->numT->text(), "250");
  EXPECT_FALSE(cells[0]->outlineI->gameObject()->activeSelf());
  // The weapon's cell leaves its number empty, unlike the gold's 250.
  EXPECT_EQ(cells[2]->numT->text(), "");
  EXPECT_TRUE(cells[2]->outlineI->gameObject()->activeSelf());  // gear shows its outline
  EXPECT_FALSE(cells[0]->adIcon->activeSelf());

  // With doubling offered: the close button 2 s after the last cell.
  view->logic->CloseOnClick();
  Run(0.5);
  view = OpenPop({gold, {ItemType::Material, 1003, 5}}, nullptr, true);
  EXPECT_TRUE(Shown(view->dobuleButton));
  Run(0.15);
  EXPECT_EQ(Cells(view.Get()).size(), 2u);  // the old cells went back to their pool
  // The second cell comes about 0.1 s in, so the close button is due about 2.1 s after opening. It
  // is still hidden after 0.15 + 1.95 s and shown 0.1 s later.
  Run(1.95);
  EXPECT_FALSE(Shown(view->button));
  Run(0.1);
  EXPECT_TRUE(Shown(view->button));
}

TEST_F(RewardPopTest, TheAdvertDoublesMaterialsOnceAndOnlyOnSuccess) {
  std::vector<Item> list = {gold,
                            {ItemType::Material, 2001, 1},
                            {ItemType::Material, 1003, 5},
                            {ItemType::Weapon, 1201, 1},
                            {ItemType::Material, 1004, 2},
                            {ItemType::Material, 1002, 7}};
  // Of these six items only 1001 and 1002 are doubled; 2001, 1003, 1004 and the weapon are left
  // out. The result is the extra amount to hand out, so gold appears as 250 and not 500.
  EXPECT_EQ(ui::GetRewardPopLogic::Doubled(list), (std::vector<Item>{gold, {ItemType::Material, 1002, 7}}));
  engine::Ref<GetRewardPopRef> view = OpenPop({{ItemType::Material, 1003, 5}, {ItemType::Material, 1004, 1}}, nullptr, true);
  EXPECT_FALSE(Shown(view->dobuleButton));  // nothing it would double
  view->logic->CloseOnClick();
  Run(0.5);

  view = OpenPop(list, nullptr, true);
  Run(0.7);
  engine::Transform* content = view->dobuleButton->transform()->GetChild(0);
  // The button's content is moved over by 35 while the advert picture is shown; without the
  // picture it sits at 0.
  EXPECT_EQ(content->localPosition().x, 35);
  EXPECT_TRUE(content->Find("Image")->gameObject()->activeSelf());
  view->logic->DoubleMe();
  ASSERT_EQ(sdk_.ads, std::vector<std::string>{"双倍"});
  EXPECT_EQ(sdk_.labels.back(), (platform::EventLabel{{"Advertise", "双倍奖励广告"}}));
  // The blocker covers the screen from the request until the answer arrives, and a failed advert
  // must remove it too.
  EXPECT_TRUE(UIManager::GetActiveUI<framework::UIBehaviour>(UIType::遮罩界面));
  sdk_.answer(0, "closed early");
  EXPECT_FALSE(UIManager::GetActiveUI<framework::UIBehaviour>(UIType::遮罩界面));
  ASSERT_EQ(ui::ToolControler::tipsList.size(), 1u);
  EXPECT_EQ(ui::ToolControler::tipsList[0]->text->text(), "The advert failed");
  // Showing the popup does not put its items in the backpack, so after a failed advert the count
  // is still 0.
  EXPECT_EQ(Count(1001), 0);
  EXPECT_TRUE(Shown(view->dobuleButton));  // it stays for another try

  view->logic->DoubleMe();
  sdk_.answer(1, "");
  // Only the extra set is added here; the popup does not hand out the listed 250 itself.
  EXPECT_EQ(Count(1001), 250);
  EXPECT_EQ(Count(1002), 17);  // the doubled 7 and the advert's 10
  EXPECT_EQ(Count(2001), 0);
  EXPECT_FALSE(Shown(view->dobuleButton));
  EXPECT_GE(sdk_.uploads, 1);
  // The added cells are staggered as well, so they need a few tenths of a second to appear.
  Run(0.3);
  auto cells = Cells(view.Get());
  ASSERT_EQ(cells.size(), 8u);  // six, then the two doubled ones marked
  EXPECT_TRUE(cells[7]->adIcon->activeSelf());
  EXPECT_FALSE(cells[5]->adIcon->activeSelf());
}

TEST_F(RewardPopTest, WithAdvertsBoughtOffTheDoublingIsAtOnceWithoutDiamonds) {
  data::StoreHandle::SetCloseAd(true);
  engine::Ref<GetRewardPopRef> view = OpenPop({gold}, nullptr, true);
  engine::Transform* content = view->dobuleButton->transform()->GetChild(0);
  EXPECT_EQ(content->localPosition().x, 0);
  EXPECT_FALSE(content->Find("Image")->gameObject()->activeSelf());
  // No advert is opened and the gold arrives within the call. The 10 of item 1002 come only with a
  // watched advert, so that count stays 0.
  view->logic->DoubleMe();
  EXPECT_TRUE(sdk_.ads.empty());
  EXPECT_EQ(Count(1001), 250);
  EXPECT_EQ(Count(1002), 0);
}

TEST_F(RewardPopTest, ClosingInTheLobbySendsIconsToTheBar) {
  // The lobby bar has to be open before the popup closes, or there is nowhere for the icons to be
  // sent.
  UIManager::Open(UIType::顶部界面);
  struct Case {
    Item item;
    // The number of icons grows with the amount, at a rate that depends on the item. The values
    // for 1001 and 1002 fit amount / 100 + 1 in whole numbers, so 250 gives 3 and 1000 gives 11;
    // for 1005 they fit amount / 10 + 1, so 25 gives 3.
    int icons;
  } cases[] = {{gold, 3},
               {{ItemType::Material, 1002, 5}, 1},
               {{ItemType::Material, 1002, 1000}, 11},
               {{ItemType::Material, 1005, 25}, 3},
               {{ItemType::Weapon, 1201, 1}, 1}};
  for (const Case& c : cases) {
    engine::Ref<GetRewardPopRef> view = OpenPop({c.item});
    Run(0.3);
    view->logic->CloseOnClick();
    EXPECT_EQ(Flying(), c.icons) << c.item.id << "x" << c.item.num;
    Run(1.1);  // every icon has landed and gone back to its pool
    EXPECT_EQ(Flying(), 0);
    // Lets the popup finish closing before the next case opens it again.
    Run(0.5);
  }
  // Not while the battle pass is open, nor without the lobby bar.
  UIManager::Open(UIType::通行证界面);
  engine::Ref<GetRewardPopRef> view = OpenPop({gold});
  Run(0.3);
  view->logic->CloseOnClick();
  EXPECT_EQ(Flying(), 0);
}

TEST_F(RewardPopTest, TheCallbackRunsOnceWhicheverWayThePopupCloses) {
  int calls = 0;
  engine::Ref<GetRewardPopRef> view = OpenPop({gold}, [&] { ++calls; });
  Run(0.3);
  view->logic->CloseOnClick();  // the background or the return button
  // A second close while the first is still under way must not run the callback again.
  view->logic->CloseOnClick();
  EXPECT_EQ(calls, 1);
  Run(0.5);
  EXPECT_TRUE(view->isDisposed);

  calls = 0;
  view = OpenPop({gold}, [&] { ++calls; });
  Run(0.3);
  // The button runs the callback at once but leaves the closing for later, so the callback still
  // finds the popup open.
  view->button->onClick.Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(view->logic->closing());  // closes at the end of the frame
  Step();
  EXPECT_TRUE(view->logic->closing());
  Run(0.5);
  EXPECT_EQ(calls, 1);

  // A callback that ends the scene takes the popup with it: nothing touches it after.
  view = OpenPop({gold}, [&] { view->Dispose(); });
  Run(0.3);
  view->button->onClick.Invoke();
  Run(0.5);
  EXPECT_EQ(log_.Count(engine::LogType::Exception), 0);
}

TEST_F(RewardPopTest, APopupGoneDuringTheStaggerMakesNoMoreCells) {
  engine::Ref<GetRewardPopRef> view = OpenPop({gold, gold, gold}, nullptr, true);
  Run(0.05);
  int shown = static_cast<int>(Cells(view.Get()).size());
  view->Dispose();
  // Long enough for the two remaining cells, due at 0.1 and 0.2 s, and for the close button 2 s
  // after the last, had they not been stopped.
  Run(2.5);
  EXPECT_EQ(static_cast<int>(Cells(view.Get()).size()), shown);
  EXPECT_FALSE(Shown(view->button));
}

}  // namespace uireward
