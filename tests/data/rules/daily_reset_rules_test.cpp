// What the start-up's daily reset does to the progress, pass and store rules.
#include <gtest/gtest.h>

#include "data/rules/pass_handle.h"
#include "data/rules/progress_world.h"
#include "data/rules/role_handle.h"
#include "data/rules/store_handle.h"

namespace {
using data::PassHandle;
using data::RoleHandle;
using data::StoreHandle;
using C = data::Table::BattleTaskConditionType;

// Builds small tables for each test and replays start-ups on chosen days of March 2026, reading
// the results back through the role, pass and store rules. The task rows differ only in id and
// kind, so the random draw cannot change what a test sees.
class DailyResetRulesTest : public vesk_test::ProgressWorld {
 protected:
  DailyResetRulesTest() {
    data::Table::Config config;
    for (int32_t id : {101, 102}) config.Level.push_back(Level(id, 1));
    config.Level.push_back(Level(201, 2));
    // Five candidates per kind matter: with three or fewer, a list is redrawn at each read, which
    // would lose the counted logins before a test sees them.
    for (int i = 0; i < 5; ++i) {
      config.BattleTask.push_back(Task(1 + i, data::Table::BattleTaskType::日常));
      config.BattleTask.push_back(Task(11 + i, data::Table::BattleTaskType::周常));
    }
    data::Table::StoreDefine offer;
    offer.id = 40;
    offer.type = data::Table::StoreType::HeroGift2;
    offer.item = {{data::Table::ItemType::Material, 9, 1}};
    config.Store = {offer};
    UseTables(config);
  }
  static data::Table::LevelDefine Level(int32_t id, int32_t chapter) {
    data::Table::LevelDefine row;
    row.id = id;
    row.chapter = chapter;
    return row;
  }
  static data::Table::BattleTaskDefine Task(int32_t id, data::Table::BattleTaskType kind) {
    data::Table::BattleTaskDefine row;
    row.id = id;
    row.taskType = kind;
    row.taskConditions = {C::登录次数, 7, 0, 0, 0};
    row.weights = 1;
    return row;
  }
  // The logins counted on each list's first task.
  static std::pair<int64_t, int64_t> Logins() {
    return {PassHandle::GetDayTaskList().front().schedule, PassHandle::GetWeekTaskList().front().schedule};
  }
  // The clock moves first, because ResetCheck decides by the current local day whether to clear
  // the sweeps and count a login.
  void StartAt(int d, int h, int mi = 0) {
    SetLocal(2026, 3, d, h, mi);
    db_->ResetCheck();
  }
};

TEST_F(DailyResetRulesTest, SweepsAndLoginsStartAgainOnceADay) {
  StartAt(2, 9);  // Monday
  EXPECT_EQ(Logins(), (std::pair<int64_t, int64_t>{1, 1}));
  RoleHandle::AddSweepNum(1);
  RoleHandle::AddSweepNum(1);
  RoleHandle::AddSweepNum(2);

  StartAt(2, 20);  // a second start the same day
  EXPECT_EQ(RoleHandle::GetSweepNum(1), 2);
  EXPECT_EQ(Logins(), (std::pair<int64_t, int64_t>{1, 1}));

  StartAt(3, 0, 1);
  EXPECT_EQ(RoleHandle::GetSweepNum(1), 0);
  EXPECT_EQ(RoleHandle::GetSweepNum(2), 0);
  EXPECT_EQ(Logins(), (std::pair<int64_t, int64_t>{1, 2})) << "new daily tasks, the weekly ones go on";

  // Five more days after Monday and Tuesday: 2 + 5 = 7, the last one on Sunday the 8th.
  for (int d = 4; d <= 8; ++d) StartAt(d, 12);
  EXPECT_EQ(Logins().second, 7) << "seven logins in the week, capped at the target";
  // Both lists are new here, and the start that renews them also counts as their first login,
  // hence 1 and not 0.
  StartAt(9, 8);  // the next Monday
  EXPECT_EQ(Logins(), (std::pair<int64_t, int64_t>{1, 1}));

  EXPECT_FALSE(StoreHandle::GetGift5Open()) << "the hero offer the reset arms never shows";
}

}  // namespace
