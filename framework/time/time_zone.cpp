#include "framework/time/time_zone.h"

#include <algorithm>
#include <ctime>

namespace framework {

int64_t TimeZone::LocalToUtc(int64_t local) const {
  // Zone changes are days apart, so the offsets a day either side are the only
  // candidates for this wall-clock time.
  constexpr int64_t kDay = 86400;
  int64_t before = UtcOffsetSeconds(local - kDay);
  int64_t after = UtcOffsetSeconds(local + kDay);
  int64_t first = local - std::max(before, after);
  int64_t second = local - std::min(before, after);
  if (UtcToLocal(first) == local) return first;
  if (UtcToLocal(second) == local) return second;
  return local - before;  // in a gap
}

int64_t SystemTimeZone::UtcOffsetSeconds(int64_t utcSeconds) const {
  std::time_t t = static_cast<std::time_t>(utcSeconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return 0;
  return tm.tm_gmtoff;
}

OffsetTimeZone::OffsetTimeZone(int64_t offsetSeconds, std::vector<Change> changes)
    : base_(offsetSeconds), changes_(std::move(changes)) {
  std::sort(changes_.begin(), changes_.end(), [](const Change& a, const Change& b) { return a.utcSeconds < b.utcSeconds; });
}

int64_t OffsetTimeZone::UtcOffsetSeconds(int64_t utcSeconds) const {
  int64_t offset = base_;
  for (const Change& c : changes_) {
    if (c.utcSeconds > utcSeconds) break;
    offset = c.offsetSeconds;
  }
  return offset;
}

}  // namespace framework
