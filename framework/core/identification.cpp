/*
 * Makes ids that rise from call to call by keeping the last second used and a counter in one
 * mutex-guarded State, so a clock that stalls or steps back just advances the counter.
 */
#include "framework/core/identification.h"

#include <mutex>

#include "engine/core/clock.h"

namespace framework {
namespace {

struct State {
  std::mutex mutex;  // ids are also made off the main thread (socket handlers)
  int32_t value = 0;
  int64_t lastTime = 0;
  std::function<int64_t()> clock;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

int64_t Identification::Generate() {
  State& s = S();
  int64_t now = s.clock ? s.clock() : engine::UnixSecondsNow();
  std::lock_guard lock(s.mutex);
  if (now > s.lastTime) {
    s.lastTime = now;
    s.value = 0;
    return now << 16;
  }
  ++s.value;
  // Counters run from 0 to 65,534: in second 10 the last id is 10 * 65,536 + 65,534, and the next
  // call gives 11 * 65,536.
  if (s.value < 0xFFFF) return (s.lastTime << 16) + s.value;
  ++s.lastTime;
  s.value = 0;
  return s.lastTime << 16;
}

void Identification::SetClock(std::function<int64_t()> unixSeconds) {
  std::lock_guard lock(S().mutex);
  S().clock = std::move(unixSeconds);
}

void Identification::ResetForTests() {
  std::lock_guard lock(S().mutex);
  S().value = 0;
  S().lastTime = 0;
}

}  // namespace framework
