/*
 * Keeps the game's speed and pause on top of the engine's time scale, and derives local day and
 * week boundaries from the clock. Pause stops the engine but leaves timeScale alone, which is what
 * lets Continue restore it. The boundaries go from UTC to a local date and back through one
 * shared, replaceable zone.
 */
#include "framework/time/time.h"

#include "engine/core/clock.h"
#include "engine/core/time.h"

namespace framework {
namespace {

std::shared_ptr<const TimeZone>& Zone() {
  static std::shared_ptr<const TimeZone> zone = std::make_shared<SystemTimeZone>();
  return zone;
}

// Local midnight `daysAhead` days after today, as Unix seconds.
int64_t LocalMidnight(int daysAhead, bool toMonday) {
  const TimeZone& zone = Time::timeZone();
  int64_t local = zone.UtcToLocal(engine::UnixSecondsNow());
  engine::DateTime today = engine::DateTime::FromUnixSeconds(local).Date();
  if (toMonday) {
    int weekday = today.DayOfWeek();
    // Sunday is 0 and gives 1 day; Monday gives 8 - 1 = 7, Saturday 8 - 6 = 2.
    daysAhead = weekday == 0 ? 1 : 8 - weekday;
  }
  // Days are added to the local date before converting, so a day of 23 or 25 hours still ends at
  // midnight.
  return zone.LocalToUtc(today.AddDays(daysAhead).ToUnixSeconds());
}

}  // namespace

float Time::deltaTime() { return engine::Time::deltaTime(); }
float Time::unscaledDeltaTime() { return engine::Time::unscaledDeltaTime(); }

void Time::SetTimeScale(float scale) {
  if (paused) return;
  if (scale == 0) {
    Pause();
    return;
  }
  engine::Time::SetTimeScale(scale);
  timeScale = scale;
}

void Time::Pause() {
  engine::Time::SetTimeScale(0);
  paused = true;
}

void Time::Continue() {
  engine::Time::SetTimeScale(paused ? timeScale : 1);
  paused = false;
}

void Time::ResetTimeScale() {
  engine::Time::SetTimeScale(1);
  timeScale = 1;
  paused = false;
}

int64_t Time::GetTimestampNow() { return engine::UnixSecondsNow(); }
int64_t Time::GetTimestampNowms() { return engine::UnixMillisNow(); }
int64_t Time::GetTimestampDawn() { return LocalMidnight(0, false); }
int64_t Time::GetTimestampTomorrow() { return LocalMidnight(1, false); }
int64_t Time::GetTimestampNextWeek() { return LocalMidnight(0, true); }

void Time::SetTimeZone(std::shared_ptr<const TimeZone> zone) {
  // The former zone may be freed here, so don't keep a reference from timeZone() across this call.
  Zone() = zone ? std::move(zone) : std::make_shared<SystemTimeZone>();
}

const TimeZone& Time::timeZone() { return *Zone(); }

}  // namespace framework
