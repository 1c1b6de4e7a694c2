// The whole game on the built content: a hero bought, geared and chosen on the hero
// pages is the hero of the next battle, with the stats its details page showed.
#include <gtest/gtest.h>

#include "battle/entity/entity_ui.h"
#include "battle/entity/role_entity.h"
#include "battle/level/level_manager.h"
#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/startup/global.h"
#include "engine/audio/audio_output.h"
#include "framework/assets/assets_manager.h"
#include "framework/audio/audio_manager.h"
#include "framework/net/runtime.h"
#include "framework/scene/scene_manager.h"
#include "framework/time/time.h"
#include "framework/ui/ui_manager.h"
#include "lobby/equipment/equipment_details_pop.h"
#include "lobby/game/game_program.h"
#include "lobby/lobby_bar/top_panel.h"
#include "lobby/role/main_panel_role_select.h"
#include "lobby/role/role_info_panel.h"
#include "lobby/role/role_panel.h"
#include "lobby/role/select_equip_item.h"
#include "tests/platform/server/platform_fixture.h"

namespace {

using data::Global;
using framework::UIManager;
using framework::UIType;

// Runs the complete game program inside one test. The managers it uses are static and outlive a
// test, so they are reset before the start, and the program is stopped while the engine it runs on
// still exists.
class HeroBattleScenarioTest : public vesk_test::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    framework::Runtime::Refresh();
    engine::AudioOutput::UseNullOutput();
    framework::SceneManager::ResetForTests();
    UIManager::ResetForTests();
    framework::AudioManager::ResetForTests();
    framework::AssetsManager::Shutdown();
  }
  void TearDown() override {
    // The flag is set only after a successful start, so a failed one is not followed by Stop.
    if (running_) lobby::GameProgram::Stop(eng());
    framework::Time::Continue();
    PlatformTest::TearDown();
    framework::Runtime::Refresh();
  }
  // False as well while there is no Global instance, so it can be polled from the first frame.
  bool InBattle() { return Global::instance && Global::instance->gameMode == data::GameMode::Battle; }
  template <class View>
  View* Active(UIType type) {
    return UIManager::GetActiveUI<View>(type);
  }
  bool running_ = false;
};

TEST_F(HeroBattleScenarioTest, TheHeroChosenOnItsDetailsPageFightsTheNextBattleWithTheStatsShown) {
  ASSERT_TRUE(lobby::GameProgram::Start(eng()));
  running_ = true;
  // A fresh save opens in a battle, not in the lobby, so that battle has to be ended before the
  // hero pages can be reached.
  ASSERT_TRUE(StepUntil([this] { return InBattle(); }));
  data::RoleHandle::SaveNovice(1);
  data::RoleHandle::SaveNovice(2);
  Global::instance->EndGame("Battle_1");
  // The change of scene takes a number of frames the test does not know, so it waits for the
  // lobby's top bar and then lets the pages settle.
  ASSERT_TRUE(StepUntil([this] { return Active<lobby::TopPanelRef>(UIType::顶部界面) != nullptr; }));
  Step(10);
  data::BackpackHandle::AddItemByItem({data::Table::ItemType::Material, 1001, 5000});
  // Copied by value, so the uuid stays usable whatever happens to the backpack later.
  const data::ItemInfo ring = *data::BackpackHandle::AddNewEquipment(4305);

  // The heroes page: buy the mage with gold and open its details.
  lobby::TopPanelLogic* bar = Active<lobby::TopPanelRef>(UIType::顶部界面)->logic.Get();
  bar->ChangePage(1);
  Step(5);
  lobby::RolePanelLogic* list = Active<lobby::RolePanelRef>(UIType::角色界面)->logic.Get();
  // Finds a hero's card by its position in the list, scrolls there and checks the id on the
  // visible cell. It is called anew for each press because buying may refresh the cards.
  auto card = [&](int32_t hero) -> lobby::MainPanelRoleSelectRef* {
    for (size_t i = 0; i < list->list.size(); ++i) {
      if (list->list[i].id != hero) continue;
      list->viewRef->infiniteScrollRectUI->MoveTo(static_cast<int32_t>(i));
      Step(2);
      for (auto& [index, cell] : list->viewRef->infiniteScrollRectUI->infiniteScroll->visibleObjs) {
        auto* c = cell.gameObject->GetComponent<lobby::MainPanelRoleSelectRef>();
        if (c && c->id == hero) return c;
      }
    }
    return nullptr;
  };
  ASSERT_NE(card(3), nullptr);
  card(3)->goldBuyButton->onClick.Invoke();
  Step(2);
  ASSERT_TRUE(data::RoleHandle::GetUnlocked(3));
  card(3)->infoButton->onClick.Invoke();
  Step(5);
  lobby::RoleInfoPanelLogic* details = Active<lobby::RoleInfoPanelRef>(UIType::角色详情界面)->logic.Get();
  ASSERT_EQ(details->roleID, 3);

  // Put the ring on through the slot, the grid and the details popup, then choose the hero.
  details->viewRef->equipmentList[3]->button->onClick.Invoke();
  Step(3);
  // Taken after the click and its frames, when the grid has been filled; the ring is the only
  // equipment this test adds, and it is expected in the first cell.
  auto& cells = details->viewRef->infiniteScrollRectUI->infiniteScroll->visibleObjs;
  ASSERT_TRUE(cells.count(0));
  cells.at(0).gameObject->GetComponent<lobby::SelectEquipItemRef>()->button->onClick.Invoke();
  Step(2);
  auto* pop = Active<lobby::EquipmentDetailsPopRef>(UIType::装备详情弹窗);
  ASSERT_NE(pop, nullptr);
  pop->equipButton->onClick.Invoke();
  Step(2);
  // Compared by uuid, which tells this ring from another of the same kind.
  ASSERT_EQ(data::RoleHandle::GetRoleEquip(data::Table::ItemType::Ring), ring.uuid);
  details->viewRef->useButton->onClick.Invoke();
  Step(2);
  EXPECT_EQ(data::RoleHandle::GetUseRole(), 3);
  // The texts are copied once the ring is on and the hero chosen, and before the battle replaces
  // the page, so they include the ring's effect. Entry 0 is hp and entry 1 is atk.
  const std::string hpShown = details->viewRef->attributesList[0]->text();
  const std::string atkShown = details->viewRef->attributesList[1]->text();

  Global::instance->StartGame("Battle_1", 101);
  // Level, player and entity may appear in different frames, so each is tested before the next is
  // followed.
  ASSERT_TRUE(StepUntil([] {
    auto* level = battle::LevelManager::instance;
    return level && level->player && level->player->GetEntity();
  }));
  // The cast gives null for another kind of entity, which the next check reports.
  auto* hero = dynamic_cast<battle::RoleEntity*>(battle::LevelManager::instance->player->GetEntity());
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->roleCombineData.id, 3);
  // Compared as text, so a stat the page rounds or formats differently fails too.
  EXPECT_EQ(std::to_string(hero->roleCombineData.hp), hpShown);
  EXPECT_EQ(std::to_string(hero->roleCombineData.atk), atkShown);
}

}  // namespace
