/*
 * Reads real time through std::chrono and sends wall-clock helpers to the current engine's clock,
 * or to a shared RealClock when no engine exists.
 */
#include "engine/core/clock.h"

#include <chrono>

#include "engine/core/engine.h"

namespace engine {

double RealClock::Seconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int64_t RealClock::UnixMillis() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

const Clock& CurrentClock() {
  static RealClock real;
  Engine* e = Engine::Current();
  return e ? e->clock() : real;
}

int64_t UnixMillisNow() { return CurrentClock().UnixMillis(); }
int64_t UnixSecondsNow() {
  int64_t ms = UnixMillisNow();
  // Rounds toward the past on both sides of zero: 1500 gives 1, and -1500 gives -((1500 + 999) /
  // 1000) = -2.
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

}  // namespace engine
