#pragma once
// A calendar date and time without a zone (ticks of 100 ns since 0001-01-01 00:00),
// the proleptic Gregorian calendar helpers, and the date texts the game's format
// strings mean, whatever the locale: custom formats ("yyyy-MM-dd HH:mm:ss") and the
// standard ones d, D, t, T, g, G (the default), s, u, o. A malformed format throws
// FormatException.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/text/time_span.h"

namespace engine {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int year, int month, int day);
void CivilFromDays(int64_t days, int& year, int& month, int& day);

struct DateTime {
  static constexpr int64_t UnixEpochTicks = 621355968000000000;  // 1970-01-01 00:00

  int64_t ticks = 0;

  constexpr DateTime() = default;
  constexpr explicit DateTime(int64_t t) : ticks(t) {}
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);
  static DateTime FromUnixSeconds(int64_t seconds) { return DateTime(UnixEpochTicks + seconds * TimeSpan::TicksPerSecond); }
  static DateTime FromUnixMilliseconds(int64_t ms) { return DateTime(UnixEpochTicks + ms * TimeSpan::TicksPerMillisecond); }
  // Seconds since 1970-01-01 of this date read as a plain count (no zone).
  int64_t ToUnixSeconds() const;

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(ticks / TimeSpan::TicksPerHour % 24); }
  int Minute() const { return static_cast<int>(ticks / TimeSpan::TicksPerMinute % 60); }
  int Second() const { return static_cast<int>(ticks / TimeSpan::TicksPerSecond % 60); }
  int Millisecond() const { return static_cast<int>(ticks / TimeSpan::TicksPerMillisecond % 1000); }
  // 0 Sunday .. 6 Saturday.
  int DayOfWeek() const;
  DateTime Date() const { return DateTime(ticks - ticks % TimeSpan::TicksPerDay); }
  DateTime AddDays(int days) const { return DateTime(ticks + days * TimeSpan::TicksPerDay); }

  friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;
  friend constexpr DateTime operator+(DateTime a, TimeSpan b) { return DateTime(a.ticks + b.ticks); }
  friend constexpr TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan(a.ticks - b.ticks); }
};

std::string ToString(DateTime date, std::string_view format = {});

}  // namespace engine
