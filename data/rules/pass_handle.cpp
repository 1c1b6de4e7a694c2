/*
 * Runs the pass: its level, the rewards already picked up, and the daily and weekly task lists.
 * The level is not stored but worked out from the count of one backpack material. Fetching a task
 * list through its getter redraws it when its time has passed or it is too short. Progress reports
 * go straight to the stored lists and do not cause that redraw, while a task whose table row is
 * gone is given another row on the way.
 */
#include "data/rules/pass_handle.h"

#include <algorithm>

#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/rules/weighted_draw.h"
#include "data/store/data_base.h"
#include "data/tables/config_handle.h"
#include "framework/time/time.h"

namespace data {
namespace {

using Table::BattleTaskConditionType;
using Table::BattleTaskDefine;
using Table::BattleTaskType;

PassInfo& Pass() { return DataBase::CurrentData().passInfo; }
const Table::Config* Tables() { return ConfigHandle::Config().get(); }

// Answers a reference into the save, so SetPickUp's push_back changes the stored list.
std::vector<int32_t>& Received(bool isVip) {
  PassDetail& detail = Pass().passInfo;
  return isVip ? detail.vipReceived : detail.freeReceived;
}

// Fills the list by weighted draws without repeats. Without tables it ends up empty, yet the next
// refresh time is still set and saved.
void CreatTaskList(BattleTaskType type, std::vector<TaskDetail>& list, int64_t& refreshTime, int64_t nextRefresh) {
  list.clear();
  std::vector<const BattleTaskDefine*> candidates;
  int64_t total = 0;
  if (const Table::Config* config = Tables()) {
    for (const BattleTaskDefine& row : config->BattleTask) {
      if (row.taskType != type || row.weights <= 0) continue;
      // A task that asks for a certain role is offered once that role is unlocked.
      if (row.taskConditions.type == BattleTaskConditionType::指定角色通关_检测持有状况 &&
          !RoleHandle::GetUnlocked(static_cast<int32_t>(row.taskConditions.params1))) {
        continue;
      }
      candidates.push_back(&row);
      total += row.weights;
    }
  }
  for (int n = 0; n < PassHandle::kTasksPerList; ++n) {
    const int drawn = WeightedDraw(candidates, total, [](const BattleTaskDefine* row) { return row->weights; });
    // Nothing could be drawn, so the list stays shorter than kTasksPerList.
    if (drawn < 0) continue;
    list.push_back(TaskDetail{candidates[drawn]->id, 0, false});
    // The total must shrink along with the candidates: with weights 5, 3 and 2, drawing the 3
    // leaves a total of 7 for the next draw.
    total -= candidates[drawn]->weights;
    candidates.erase(candidates.begin() + drawn);
  }
  refreshTime = nextRefresh;
  Pass().Save();
}

std::vector<TaskDetail>& TaskList(bool isDay) {
  PassTaskDetail& tasks = Pass().passTaskInfo;
  int64_t& refresh = isDay ? tasks.dayTaskRefreshTime : tasks.weekTaskRefreshTime;
  std::vector<TaskDetail>& list = isDay ? tasks.dayTaskList : tasks.weekTaskList;
  auto creat = isDay ? PassHandle::CreatDayTaskList : PassHandle::CreatWeekTaskList;
  // Redraws write into the same vector that list refers to, so the reference returned below shows
  // the new tasks.
  if (refresh < framework::Time::GetTimestampNow()) creat();
  if (list.size() <= 3) creat();
  return list;
}

// Counts the report on one list; true when a task took it.
bool CountOn(std::vector<TaskDetail>& list, BattleTaskType kind, BattleTaskConditionType type, int64_t num,
             float p1, float p2, float p3) {
  const Table::Config* config = Tables();
  if (!config) return false;
  bool changed = false;
  for (TaskDetail& task : list) {
    const BattleTaskDefine* row = config->GetBattleTaskByid(task.id);
    // Reports name no task id, so this check runs for every task on the list, whatever the
    // report's type.
    if (!row) {
      // The row left the table: the task takes another of its kind and keeps its progress.
      const int32_t id = PassHandle::RandomTask(kind, list);
      row = id != 0 ? config->GetBattleTaskByid(id) : nullptr;
      if (!row) continue;
      task.id = id;
      // Saved at once, since the new row may not match this report and changed would then stay
      // false.
      Pass().Save();
    }
    const Table::BattleTaskCondition& c = row->taskConditions;
    if (c.type != type) continue;
    // A row with all three parameters at zero takes any report of its type. Otherwise all three
    // must be equal: a row with 101, 0, 0 does not take a report of 101, 5, 0.
    const bool any = c.params1 == 0 && c.params2 == 0 && c.params3 == 0;
    if (!any && !(c.params1 == p1 && c.params2 == p2 && c.params3 == p3)) continue;
    // Progress stops at the goal: 8 plus 5 towards a goal of 10 gives 10.
    task.schedule = std::min<int64_t>(task.schedule + num, c.schedule);
    changed = true;
  }
  return changed;
}

}  // namespace

int32_t PassHandle::GetPassLevel() {
  const Table::Config* config = Tables();
  if (!config || config->BattleLv.empty()) return 0;
  const int64_t count = BackpackHandle::GetItemCountByType(Table::ItemType::Material, kPassExpItem);
  for (const Table::BattleLvDefine& row : config->BattleLv) {
    // Takes the first row whose upgrade lies above the count, so the rows must be in rising order.
    // With 100, 250 and 400, a count of 250 is already in the third row. A count beyond them all
    // stays at the last level.
    if (row.upgrade > count) return row.id;
  }
  return config->BattleLv.back().id;
}

bool PassHandle::CheckPickUp(int32_t level, bool isVip) {
  const std::vector<int32_t>& list = Received(isVip);
  return std::find(list.begin(), list.end(), level) != list.end();
}

// Records the pick-up and refuses a second one for the same level and track. The level is not
// compared with GetPassLevel here.
bool PassHandle::SetPickUp(int32_t level, bool isVip) {
  if (CheckPickUp(level, isVip)) return false;
  Received(isVip).push_back(level);
  Pass().Save();
  return true;
}

std::vector<TaskDetail>& PassHandle::GetDayTaskList() { return TaskList(true); }
std::vector<TaskDetail>& PassHandle::GetWeekTaskList() { return TaskList(false); }

void PassHandle::CreatDayTaskList() {
  PassTaskDetail& tasks = Pass().passTaskInfo;
  CreatTaskList(BattleTaskType::日常, tasks.dayTaskList, tasks.dayTaskRefreshTime,
                framework::Time::GetTimestampTomorrow());
}

void PassHandle::CreatWeekTaskList() {
  PassTaskDetail& tasks = Pass().passTaskInfo;
  CreatTaskList(BattleTaskType::周常, tasks.weekTaskList, tasks.weekTaskRefreshTime,
                framework::Time::GetTimestampNextWeek());
}

// Picks evenly among the rows of the type that are not on the list; weights play no part, unlike
// in CreatTaskList. CountOn reads the answer 0 as no task.
int32_t PassHandle::RandomTask(BattleTaskType type, const std::vector<TaskDetail>& list) {
  const Table::Config* config = Tables();
  if (!config) return 0;
  std::vector<int32_t> ids;
  for (const BattleTaskDefine& row : config->BattleTask) {
    if (row.taskType != type) continue;
    const bool listed =
        std::any_of(list.begin(), list.end(), [&](const TaskDetail& task) { return task.id == row.id; });
    if (!listed) ids.push_back(row.id);
  }
  if (ids.empty()) return 0;
  return ids[engine::Random::Range(0, static_cast<int>(ids.size()))];
}

void PassHandle::SetTaskSchedule(BattleTaskConditionType type, int64_t num, float params1, float params2,
                                 float params3) {
  PassTaskDetail& tasks = Pass().passTaskInfo;
  // Both lists are counted before the results are joined; calling CountOn inside the || would skip
  // the weekly list whenever a daily task took the report.
  const bool day = CountOn(tasks.dayTaskList, BattleTaskType::日常, type, num, params1, params2, params3);
  const bool week = CountOn(tasks.weekTaskList, BattleTaskType::周常, type, num, params1, params2, params3);
  if (day || week) Pass().Save();
}

bool PassHandle::ReceiveTask(int32_t id) {
  PassTaskDetail& tasks = Pass().passTaskInfo;
  for (std::vector<TaskDetail>* list : {&tasks.dayTaskList, &tasks.weekTaskList}) {
    for (TaskDetail& task : *list) {
      // A task already received is passed over, so a repeated call answers false unless the other
      // list holds the same id unreceived.
      if (task.id != id || task.isReceive) continue;
      task.isReceive = true;
      Pass().Save();
      return true;
    }
  }
  return false;
}

int64_t PassHandle::GetRefreshTime(bool isDay) {
  const PassTaskDetail& tasks = Pass().passTaskInfo;
  return isDay ? tasks.dayTaskRefreshTime : tasks.weekTaskRefreshTime;
}

// A time of 0 lies before the present, so the next fetch of each list redraws it. The zeros are
// not saved here; the redraw saves.
void PassHandle::ClearTime() {
  PassTaskDetail& tasks = Pass().passTaskInfo;
  tasks.dayTaskRefreshTime = 0;
  tasks.weekTaskRefreshTime = 0;
}

}  // namespace data
