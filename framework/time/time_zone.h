#pragma once
// Time zones for the local day and week boundaries: the device's zone, or one
// given as offsets from UTC (with optional changes, such as summer time), which
// tests install.
#include <cstdint>
#include <vector>

namespace framework {

class TimeZone {
 public:
  virtual ~TimeZone() = default;
  // Seconds east of UTC in force at the UTC instant (Unix seconds).
  virtual int64_t UtcOffsetSeconds(int64_t utcSeconds) const = 0;

  // Local wall-clock seconds (a local date and time counted like Unix seconds).
  int64_t UtcToLocal(int64_t utcSeconds) const { return utcSeconds + UtcOffsetSeconds(utcSeconds); }
  // The UTC instant of a local wall-clock time. A time that occurs twice gives its
  // first occurrence; one skipped by a change is read with the offset before it (a
  // midnight skipped by a change gives the first instant of that day).
  int64_t LocalToUtc(int64_t localSeconds) const;
};

// The zone the device is set to (the C library's local time).
class SystemTimeZone final : public TimeZone {
 public:
  int64_t UtcOffsetSeconds(int64_t utcSeconds) const override;
};

// A base offset, changed at given UTC instants.
class OffsetTimeZone final : public TimeZone {
 public:
  struct Change {
    int64_t utcSeconds;     // from this instant on ...
    int64_t offsetSeconds;  // ... this offset is in force
  };
  explicit OffsetTimeZone(int64_t offsetSeconds, std::vector<Change> changes = {});
  int64_t UtcOffsetSeconds(int64_t utcSeconds) const override;

 private:
  int64_t base_;
  std::vector<Change> changes_;
};

}  // namespace framework
