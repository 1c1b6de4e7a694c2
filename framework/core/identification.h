#pragma once
// Ids of logic objects, timers, sounds and animation events: (Unix seconds << 16)
// plus a counter inside the second. A second gives at most 65,535 ids; past that the
// ids borrow the next second, and they never go back when the clock does.
#include <cstdint>
#include <functional>

namespace framework {

class Identification {
 public:
  static int64_t Generate();
  // The clock read by Generate (Unix seconds); tests install a manual one.
  static void SetClock(std::function<int64_t()> unixSeconds);
  static void ResetForTests();
};

}  // namespace framework
