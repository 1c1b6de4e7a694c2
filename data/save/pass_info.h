/*
 * Holds the battle pass as nested plain records with PassInfo as the saved root. Its Fields hands
 * each part to a visitor under a name, and the part's own Fields lists what lies inside. Daily and
 * weekly tasks share the TaskDetail shape and differ in the list and refresh time they sit under.
 */
#pragma once
// The battle pass and its daily and weekly tasks.
#include <cstdint>
#include <vector>

#include "data/save/save_record.h"

namespace data {

struct PassDetail {
  bool isBuy = false;
  std::vector<int32_t> freeReceived;
  std::vector<int32_t> vipReceived;

  // The visitor gets the text, not the member's name, so a member can be renamed as long as its
  // text stays the same.
  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("isBuy", s.isBuy);
    f("freeReceived", s.freeReceived);
    f("vipReceived", s.vipReceived);
  }
  bool operator==(const PassDetail&) const = default;
};

// One drawn task.
struct TaskDetail {
  int32_t id = 0;        // the BattleTask row
  int64_t schedule = 0;  // progress, capped at the target
  bool isReceive = false;

  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("id", s.id);
    f("schedule", s.schedule);
    f("isReceive", s.isReceive);
  }
  bool operator==(const TaskDetail&) const = default;
};

struct PassTaskDetail {
  int64_t dayTaskRefreshTime = 0;
  std::vector<TaskDetail> dayTaskList;
  int64_t weekTaskRefreshTime = 0;
  std::vector<TaskDetail> weekTaskList;

  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("dayTaskRefreshTime", s.dayTaskRefreshTime);
    f("dayTaskList", s.dayTaskList);
    f("weekTaskRefreshTime", s.weekTaskRefreshTime);
    f("weekTaskList", s.weekTaskList);
  }
  bool operator==(const PassTaskDetail&) const = default;
};

class PassInfo : public SaveRecord<PassInfo> {
 public:
  static constexpr const char* kFileName = "/Data/pa.dat";

  PassDetail passInfo;
  PassTaskDetail passTaskInfo;

  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("passInfo", s.passInfo);
    f("passTaskInfo", s.passTaskInfo);
  }
  bool operator==(const PassInfo&) const = default;
};

}  // namespace data
