/*
 * Checks the battle pass rules against tables built in each test: levels from a held material,
 * rewards per track, task progress and the drawing of task lists. A test loads rows with Use, then
 * either lets the rules draw lists or writes them straight into the save record, reports progress
 * through SetTaskSchedule and compares the record. Reading through GetDayTaskList or
 * GetWeekTaskList can itself redraw a list, so several checks look at the record instead. Draws
 * and refresh times depend on the seeded random source and the manual clock of the base fixture.
 */
#include "data/rules/pass_handle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "data/save/save_record.h"
#include "data/rules/progress_world.h"

namespace {
using data::PassHandle;
using data::TaskDetail;
using data::Table::BattleTaskConditionType;
using data::Table::BattleTaskType;
using C = data::Table::BattleTaskConditionType;

data::Table::BattleTaskDefine Task(int32_t id, BattleTaskType kind, C type, int32_t target, float p1 = 0,
                                   int32_t weights = 10) {
  data::Table::BattleTaskDefine row;
  row.id = id;
  row.taskType = kind;
  row.taskConditions.type = type;
  row.taskConditions.schedule = target;
  row.taskConditions.params1 = p1;
  row.weights = weights;
  return row;
}

std::vector<int32_t> Ids(const std::vector<TaskDetail>& list) {
  std::vector<int32_t> ids;
  for (const TaskDetail& t : list) ids.push_back(t.id);
  return ids;
}

class PassHandleTest : public vesk_test::ProgressWorld {
 protected:
  PassHandleTest() {
    SetLocal(2026, 3, 2, 10);  // a Monday
    // The eligibility check of the drawing test relies on hero 2 being owned here, while hero 9
    // stays unowned.
    save().roleInfo.roles[2] = data::RoleDetail{2, 1};
    // Each record save asks for an upload through this hook: count them.
    auto inner = data::SaveRecordHooks::UpCloud;
    // The previous hook is kept and called after the count, so uploads go on as the fixture set
    // them up.
    data::SaveRecordHooks::UpCloud = [this, inner](bool forced, bool tip, std::function<void(bool)> call) {
      ++saves_;
      if (inner) inner(forced, tip, std::move(call));
    };
  }
  void Use(std::vector<data::Table::BattleTaskDefine> tasks) {
    data::Table::Config config;
    config.BattleTask = std::move(tasks);
    config.BattleLv = {{1, 100, {}, {}}, {2, 300, {}, {}}, {3, 600, {}, {}}};
    UseTables(config);
  }
  void SetDayTasks(std::vector<TaskDetail> list) {
    auto& tasks = save().passInfo.passTaskInfo;
    tasks.dayTaskList = std::move(list);
    tasks.dayTaskRefreshTime = framework::Time::GetTimestampTomorrow();
  }
  int saves_ = 0;
};

TEST_F(PassHandleTest, PassLevelIsTheFirstRowNotYetReached) {
  Use({});
  auto& materials = save().backpackInfo.backpacks[data::Table::ItemType::Material];
  // A count equal to a row's value has reached it: 99 gives level 1, 100 gives level 2. Past the
  // last row the level stays at 3, as with 5000.
  const std::pair<int64_t, int32_t> cases[] = {{0, 1}, {99, 1}, {100, 2}, {250, 2}, {599, 3}, {600, 3}, {5000, 3}};
  for (const auto& [count, level] : cases) {
    data::ItemInfo held;
    held.id = 1005;
    held.num = count;
    materials = {held};
    EXPECT_EQ(PassHandle::GetPassLevel(), level) << count;
  }
}

TEST_F(PassHandleTest, RewardsAreCollectedOncePerLevelAndTrack) {
  Use({});
  EXPECT_TRUE(PassHandle::SetPickUp(3, false));
  EXPECT_FALSE(PassHandle::SetPickUp(3, false));
  EXPECT_FALSE(PassHandle::CheckPickUp(3, true));
  EXPECT_TRUE(PassHandle::SetPickUp(3, true));
  EXPECT_TRUE(PassHandle::CheckPickUp(3, true));
  // The level is stored once: the refused second call and the call for the other track add nothing
  // to the free list.
  EXPECT_EQ(save().passInfo.passInfo.freeReceived, std::vector<int32_t>{3});
}

TEST_F(PassHandleTest, ReportsCountForMatchingTasksUpToTheTarget) {
  // Tasks 1, 3 and 5 want one given monster, while the 0 in task 2 takes any. Task 4 has another
  // condition type, so it moves only on its own reports.
  Use({Task(1, BattleTaskType::日常, C::指定小怪击杀, 10, 7), Task(2, BattleTaskType::日常, C::指定小怪击杀, 10),
       Task(3, BattleTaskType::日常, C::指定小怪击杀, 10, 8), Task(4, BattleTaskType::日常, C::小怪击杀, 10),
       Task(5, BattleTaskType::周常, C::指定小怪击杀, 3, 7)});
  SetDayTasks({{1, 0, false}, {2, 0, false}, {3, 0, false}, {4, 9, true}});
  save().passInfo.passTaskInfo.weekTaskList = {{5, 0, false}};

  PassHandle::SetTaskSchedule(C::指定小怪击杀, 1, 7, 0, 0);
  // Flattens daily tasks 1 to 4 and then weekly task 5 from the record; the getters could redraw
  // these hand-made lists.
  auto schedules = [&] {
    std::vector<int64_t> out;
    for (const auto* list : {&save().passInfo.passTaskInfo.dayTaskList, &save().passInfo.passTaskInfo.weekTaskList}) {
      for (const TaskDetail& t : *list) out.push_back(t.schedule);
    }
    return out;
  };
  EXPECT_EQ(schedules(), (std::vector<int64_t>{1, 1, 0, 9, 1})) << "monster 7 and the any-monster task";

  const int saves = saves_;
  PassHandle::SetTaskSchedule(C::小怪击杀, 5, 0, 0, 0);
  EXPECT_EQ(schedules(), (std::vector<int64_t>{1, 1, 0, 10, 1})) << "9 + 5 of 10, collected or not";
  // Daily tasks 1 and 2 go from 1 to 6, while weekly task 5 stops at its target: 1 + 5 is cut to
  // 3.
  PassHandle::SetTaskSchedule(C::指定小怪击杀, 5, 7, 0, 0);
  EXPECT_EQ(schedules(), (std::vector<int64_t>{6, 6, 0, 10, 3}));
  EXPECT_EQ(saves_, saves + 2) << "one save per report";

  PassHandle::SetTaskSchedule(C::领取挂机奖励, 1, 0, 0, 0);
  EXPECT_EQ(saves_, saves + 2) << "a report no task takes writes nothing";
  PassHandle::SetTaskSchedule(C::指定小怪击杀, 1, 9, 0, 0);
  EXPECT_EQ(schedules(), (std::vector<int64_t>{6, 7, 0, 10, 3})) << "monster 9: only the any-monster task";
}

TEST_F(PassHandleTest, ADrawnListHoldsFourDistinctEligibleTasks) {
  std::vector<data::Table::BattleTaskDefine> rows;
  for (int i = 1; i <= 6; ++i) rows.push_back(Task(i, BattleTaskType::日常, C::关卡通关, 1, 0, i));
  rows.push_back(Task(7, BattleTaskType::日常, C::指定角色通关_检测持有状况, 1, 9.0f));  // hero 9 not owned
  rows.push_back(Task(8, BattleTaskType::日常, C::指定角色通关_检测持有状况, 1, 2.0f));  // hero 2 owned
  rows.push_back(Task(9, BattleTaskType::日常, C::关卡通关, 1, 0, 0));                 // weight 0
  rows.push_back(Task(20, BattleTaskType::周常, C::关卡通关, 1));
  rows.push_back(Task(21, BattleTaskType::周常, C::指定角色通关_检测持有状况, 1, 9.0f));
  rows.push_back(Task(22, BattleTaskType::周常, C::登录次数, 1));
  rows.push_back(Task(23, BattleTaskType::周常, C::消耗材料, 1));
  rows.push_back(Task(24, BattleTaskType::周常, C::装备升级, 1));
  Use(rows);
  std::set<int32_t> seen;
  // Row 1 has weight 1 in a total of 31, so many rounds are needed before each eligible row has
  // turned up.
  for (int round = 0; round < 200; ++round) {
    PassHandle::CreatDayTaskList();
    const std::vector<int32_t> ids = Ids(save().passInfo.passTaskInfo.dayTaskList);
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.end()).size(), 4u) << "no row twice in one list";
    seen.insert(ids.begin(), ids.end());
    PassHandle::CreatWeekTaskList();
    const std::vector<int32_t> week = Ids(save().passInfo.passTaskInfo.weekTaskList);
    // Five weekly rows less the one for unowned hero 9 leave four, so the draw has to take them
    // all and the set is the same each round.
    EXPECT_EQ(std::set<int32_t>(week.begin(), week.end()), (std::set<int32_t>{20, 22, 23, 24}));
  }
  EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 8}));
}

TEST_F(PassHandleTest, ListsAreRedrawnAtTheirDayAndWeekBoundaries) {
  std::vector<data::Table::BattleTaskDefine> rows;
  for (int i = 1; i <= 5; ++i) rows.push_back(Task(i, BattleTaskType::日常, C::登录次数, 3));
  for (int i = 11; i <= 15; ++i) rows.push_back(Task(i, BattleTaskType::周常, C::登录次数, 3));
  Use(rows);
  PassHandle::GetDayTaskList();
  PassHandle::GetWeekTaskList();
  EXPECT_EQ(PassHandle::GetRefreshTime(true), Local(2026, 3, 3));
  EXPECT_EQ(PassHandle::GetRefreshTime(false), Local(2026, 3, 9));
  // One login counts on all four tasks of each list, so the sums below are 4 x 1 = 4.
  PassHandle::SetTaskSchedule(C::登录次数, 1, 0, 0, 0);

  auto progress = [](const std::vector<TaskDetail>& list) {
    int64_t sum = 0;
    for (const TaskDetail& t : list) sum += t.schedule;
    return sum;
  };
  SetLocal(2026, 3, 2, 23, 59, 59);
  EXPECT_EQ(progress(PassHandle::GetDayTaskList()), 4);
  SetLocal(2026, 3, 3, 0, 0, 1);
  EXPECT_EQ(progress(PassHandle::GetDayTaskList()), 0) << "a new day, new daily tasks";
  EXPECT_EQ(progress(PassHandle::GetWeekTaskList()), 4);
  SetLocal(2026, 3, 8, 23, 0, 0);  // Sunday
  EXPECT_EQ(progress(PassHandle::GetWeekTaskList()), 4);
  SetLocal(2026, 3, 9, 0, 0, 1);
  EXPECT_EQ(progress(PassHandle::GetWeekTaskList()), 0) << "a new week, new weekly tasks";
  EXPECT_EQ(PassHandle::GetRefreshTime(false), Local(2026, 3, 16));

  PassHandle::ClearTime();
  EXPECT_EQ(PassHandle::GetRefreshTime(true), 0);
  // ClearTime has set the stored time to 0, so this read draws again and dates the list from the
  // clock, now 9 March, to the next midnight.
  PassHandle::GetDayTaskList();
  EXPECT_EQ(PassHandle::GetRefreshTime(true), Local(2026, 3, 10));
}

// Kept as the game has it: with three candidates or fewer, each read redraws.
TEST_F(PassHandleTest, AShortDailyListIsRedrawnAtEveryRead) {
  Use({Task(1, BattleTaskType::日常, C::登录次数, 3), Task(2, BattleTaskType::日常, C::登录次数, 3),
       Task(3, BattleTaskType::日常, C::登录次数, 3)});
  EXPECT_EQ(PassHandle::GetDayTaskList().size(), 3u);
  PassHandle::SetTaskSchedule(C::登录次数, 2, 0, 0, 0);
  // Read from the record, since the getter on the next line redraws and drops the 2.
  EXPECT_EQ(save().passInfo.passTaskInfo.dayTaskList[0].schedule, 2);
  EXPECT_EQ(PassHandle::GetDayTaskList()[0].schedule, 0);
}

TEST_F(PassHandleTest, CollectingTakesTheDailyTaskFirst) {
  Use({Task(1, BattleTaskType::日常, C::登录次数, 1), Task(2, BattleTaskType::周常, C::登录次数, 1)});
  // Id 2 stands in both lists: the first call marks the daily entry, the second skips it as
  // collected and reaches the weekly one, and the third finds nothing left.
  SetDayTasks({{1, 1, false}, {2, 0, false}});
  save().passInfo.passTaskInfo.weekTaskList = {{2, 1, false}};
  EXPECT_TRUE(PassHandle::ReceiveTask(2));
  EXPECT_TRUE(save().passInfo.passTaskInfo.dayTaskList[1].isReceive);
  EXPECT_FALSE(save().passInfo.passTaskInfo.weekTaskList[0].isReceive);
  EXPECT_TRUE(PassHandle::ReceiveTask(2));
  EXPECT_TRUE(save().passInfo.passTaskInfo.weekTaskList[0].isReceive);
  EXPECT_FALSE(PassHandle::ReceiveTask(2));
  EXPECT_FALSE(PassHandle::ReceiveTask(77));
}

TEST_F(PassHandleTest, ATaskWhoseRowVanishedTakesAnotherAndKeepsItsProgress) {
  Use({Task(1, BattleTaskType::日常, C::登录次数, 10), Task(2, BattleTaskType::日常, C::登录次数, 10),
       Task(3, BattleTaskType::周常, C::登录次数, 10)});
  SetDayTasks({{1, 0, false}, {99, 4, true}});
  PassHandle::SetTaskSchedule(C::登录次数, 1, 0, 0, 0);
  // A reference to the record's own vector, so it also shows the list that the later SetDayTasks
  // call assigns.
  const auto& day = save().passInfo.passTaskInfo.dayTaskList;
  EXPECT_EQ(day[1].id, 2) << "the one daily row not in the list";
  EXPECT_EQ(day[1].schedule, 5);
  EXPECT_TRUE(day[1].isReceive);

  // No row of its kind is left: the task stays as it is and counts nothing.
  SetDayTasks({{1, 0, false}, {2, 0, false}, {98, 4, false}});
  PassHandle::SetTaskSchedule(C::登录次数, 1, 0, 0, 0);
  EXPECT_EQ(day[2].id, 98);
  EXPECT_EQ(day[2].schedule, 4);
  // Both daily rows are already in the list, so there is nothing to offer and the result is 0.
  EXPECT_EQ(PassHandle::RandomTask(BattleTaskType::日常, day), 0);
}

}  // namespace
