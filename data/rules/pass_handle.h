#pragma once
// The battle-pass rules: the pass level from the pass-experience item, the free and
// premium rewards collected per level, and the four daily and four weekly tasks,
// drawn by weight, counted by what the game reports and collected on the pass page.
// Every change ends in PassInfo::Save. Main thread only.
#include <cstdint>
#include <vector>

#include "data/save/pass_info.h"
#include "data/tables/config.h"

namespace data {

class PassHandle {
 public:
  // Material 1005.
  static constexpr int32_t kPassExpItem = 1005;
  static constexpr int kTasksPerList = 4;

  // The first BattleLv row whose upgrade exceeds the held experience, else the last
  // row (0 when the table is empty).
  static int32_t GetPassLevel();
  static bool CheckPickUp(int32_t level, bool isVip);
  // False when already collected; else recorded and saved.
  static bool SetPickUp(int32_t level, bool isVip);

  // Redrawn when their refresh time has passed, and whenever they hold 3 tasks or fewer.
  static std::vector<TaskDetail>& GetDayTaskList();
  static std::vector<TaskDetail>& GetWeekTaskList();
  static void CreatDayTaskList();
  static void CreatWeekTaskList();
  // A row of that kind not yet in the list, chosen uniformly (weights and the
  // owned-hero rule are not applied); 0 when the table offers none.
  static int32_t RandomTask(Table::BattleTaskType type, const std::vector<TaskDetail>& list);

  // Counts `num` for every task whose condition is of `type` and whose params are all
  // 0 or equal these, capped at the task's target.
  static void SetTaskSchedule(Table::BattleTaskConditionType type, int64_t num, float params1, float params2,
                              float params3);
  // Marks the first uncollected task of that id, daily list first. The caller checks
  // that the task is finished.
  static bool ReceiveTask(int32_t id);
  static int64_t GetRefreshTime(bool isDay);
  // Both refresh times to 0, not saved: the next reads redraw both lists.
  static void ClearTime();
};

}  // namespace data
