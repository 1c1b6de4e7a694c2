#pragma once
// Game time: the game's speed with a pause that remembers it, the engine's frame
// times, Unix timestamps and the local day and week boundaries of the daily and
// weekly resets, and a query of a network time server. Distinct from engine::Time,
// which it drives.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/text/date_time.h"
#include "framework/time/time_zone.h"

namespace framework {

class Time {
 public:
  // The remembered game speed; `paused` marks a pause (the engine then runs at 0).
  static inline float timeScale = 1;
  static inline bool paused = false;
  static inline const engine::DateTime originDatetime{1970, 1, 1};
  static inline const engine::DateTime date1900{1900, 1, 1};
  // The network time server (settings).
  static inline std::string TimeServer = "pool.ntp.org";
  static inline int TimeServerPort = 123;
  static inline int TimeServerTimeoutMs = 3000;

  static float deltaTime();
  static float unscaledDeltaTime();

  // Ignored while paused; 0 pauses.
  static void SetTimeScale(float scale);
  // Pauses do not nest: one Continue undoes any number of them.
  static void Pause();
  // Restores the remembered speed after a pause; without one, the engine runs at 1
  // and `timeScale` stays as it was.
  static void Continue();
  static void ResetTimeScale();

  static int64_t GetTimestampNow();
  static int64_t GetTimestampNowms();
  // Unix seconds of today's, tomorrow's and the coming Monday's local midnight
  // (a Monday gives the next Monday, a Sunday the following day).
  static int64_t GetTimestampDawn();
  static int64_t GetTimestampTomorrow();
  static int64_t GetTimestampNextWeek();

  // The network time in Unix milliseconds, or -1 (logged) when the server gives no
  // valid answer in time.
  static int64_t GetOnlineTime();

  // The zone of the local boundaries; null restores the device's.
  static void SetTimeZone(std::shared_ptr<const TimeZone> zone);
  static const TimeZone& timeZone();
};

}  // namespace framework
