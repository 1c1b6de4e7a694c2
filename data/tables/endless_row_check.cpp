/*
 * Checks endless rows field by field and drops those that fail. Each row gets a fresh collector
 * that keeps only the first fault as text, and an empty text means the row passes. RefuseBadRows
 * applies the row check to the whole table, gathers the messages and rebuilds the indexes. The
 * constants check shares the collector but takes no part in the removal.
 */
#include "data/tables/endless_row_check.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace data::Table {

namespace {

// Locale-independent and shortest, so a float reads as it stands in the table.
template <class T>
std::string Text(T value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero, so the string is built from the written range.
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

// The first fault of the row; empty when there is none.
class Faults {
 public:
  template <class T>
  void Positive(const char* field, T value) {
    // The negated test also catches NaN, which `value <= 0` would let through.
    if (fault_.empty() && !(value > 0)) fault_ = std::string(field) + " must be above 0, found " + Text(value);
  }
  template <class T>
  void AllPositive(const char* field, const std::vector<T>& list) {
    // The list {5, 0, -1} reports only "[1] ... found 0". An empty list passes, so a required
    // length needs its own AtLeast call.
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (!(list[i] > 0)) {
        Positive((std::string(field) + "[" + Text(i) + "]").c_str(), list[i]);
        return;
      }
    }
  }
  template <class T>
  void AtLeast(const char* field, const std::vector<T>& list, std::size_t n) {
    if (fault_.empty() && list.size() < n) {
      fault_ = std::string(field) + " needs " + Text(n) + " entries, found " + Text(list.size());
    }
  }
  void Fail(std::string text) {
    if (fault_.empty()) fault_ = std::move(text);
  }
  std::string take() { return std::move(fault_); }

 private:
  std::string fault_;
};

}  // namespace

std::string EndlessRowFault(const endlessPatternDefine& row) {
  Faults f;
  f.Positive("monstersRe", row.monstersRe);
  f.Positive("increaseTime", row.increaseTime);
  f.Positive("bossGrowTime", row.bossGrowTime);
  f.AtLeast("specialGrowTime", row.specialGrowTime, 3);
  f.AllPositive("specialGrowTime", row.specialGrowTime);
  f.AtLeast("rewardInterval", row.rewardInterval, 2);
  f.AllPositive("rewardInterval", row.rewardInterval);
  f.AtLeast("interval", row.interval, 3);
  f.AtLeast("speedGrow", row.speedGrow, 2);
  f.AtLeast("cdGrow", row.cdGrow, 2);
  f.AtLeast("speedGrowBoss", row.speedGrowBoss, 2);
  f.AtLeast("cdGrowBoss", row.cdGrowBoss, 2);
  f.AtLeast("specialOne", row.specialOne, 6);
  f.AtLeast("specialTwo", row.specialTwo, 6);
  f.AtLeast("specialThree", row.specialThree, 6);
  // Weather 0 opens every run, and each weather that can be drawn needs its length.
  f.AtLeast("weatherContinued", row.weatherContinued, std::max<std::size_t>(1, row.weatherExpect.size()));
  // Zero is accepted here, unlike in the lists checked by AllPositive.
  for (std::size_t i = 0; i < row.weatherExpect.size(); ++i) {
    if (row.weatherExpect[i] < 0) f.Fail("weatherExpect[" + Text(i) + "] must not be negative");
  }
  return f.take();
}

std::string ConstsFault(const ConstsDefine& row) {
  Faults f;
  f.Positive("MonsterDensity", row.MonsterDensity);
  return f.take();
}

std::vector<std::string> RefuseBadRows(Config& config) {
  std::vector<std::string> messages;
  auto& rows = config.endlessPattern;
  // remove_if calls the predicate once per row, so a refused row adds exactly one message.
  auto kept = std::remove_if(rows.begin(), rows.end(), [&](const endlessPatternDefine& row) {
    std::string fault = EndlessRowFault(row);
    if (fault.empty()) return false;
    messages.push_back("endlessPattern row " + Text(row.id) + " refused: " + fault);
    return true;
  });
  bool removed = kept != rows.end();
  rows.erase(kept, rows.end());
  // Erasing shifts later rows down in the vector, so lookups built before it no longer match.
  if (removed) config.BuildIndexes();
  return messages;
}

}  // namespace data::Table
