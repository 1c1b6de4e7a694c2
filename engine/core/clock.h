#pragma once
// Clocks the engine reads: a monotonic clock for frame times and the wall clock in
// Unix milliseconds. The manual clock lets tests step exact times.
#include <cstdint>
#include <memory>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic seconds.
  virtual double Seconds() const = 0;
  // Wall clock, Unix milliseconds.
  virtual int64_t UnixMillis() const = 0;
};

class RealClock final : public Clock {
 public:
  double Seconds() const override;
  int64_t UnixMillis() const override;
};

class ManualClock final : public Clock {
 public:
  explicit ManualClock(int64_t unixMillis = 1767225600000)  // 2026-01-01 00:00:00 UTC
      : unixMillis_(unixMillis) {}
  double Seconds() const override { return seconds_; }
  int64_t UnixMillis() const override { return unixMillis_ + static_cast<int64_t>(seconds_ * 1000.0 + 0.5); }
  void Advance(double seconds) { seconds_ += seconds; }
  // Moves the wall clock alone (the device clock set forward or back).
  void SetUnixMillis(int64_t ms) { unixMillis_ = ms - static_cast<int64_t>(seconds_ * 1000.0 + 0.5); }

 private:
  double seconds_ = 0;
  int64_t unixMillis_;
};

// The clock that wall-clock readers use (the engine's, else a real one).
const Clock& CurrentClock();
// Wall-clock helpers on the current clock.
int64_t UnixSecondsNow();
int64_t UnixMillisNow();

}  // namespace engine
