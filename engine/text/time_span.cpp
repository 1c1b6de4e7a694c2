/*
 * Builds time spans from floating point amounts and writes spans as text. ToString goes by the
 * format's length: one character or none picks a fixed layout, while a longer format goes to
 * Custom, which consumes one specifier or literal at a time. Both split the ticks into whole days
 * and the rest of a day, and derive the smaller fields from that rest.
 */
#include "engine/text/time_span.h"

#include <cmath>
#include <cstdlib>

#include "engine/text/format_exception.h"
#include "engine/text/format_parts.h"

namespace engine {
namespace {

using namespace text_detail;

TimeSpan FromUnits(double value, double ticksPerUnit) {
  if (std::isnan(value)) throw std::invalid_argument("TimeSpan does not accept floating point Not-a-Number values.");
  // Half a unit away from zero makes the truncating cast below round: 1.2346 s is 1234.6 ms,
  // becomes 1235.1 and is cut to 1235.
  double millis = value * (ticksPerUnit / TimeSpan::TicksPerMillisecond) + (value >= 0 ? 0.5 : -0.5);
  // The bound is the largest whole millisecond count whose ticks fit int64_t, so the
  // multiplication below cannot overflow. Infinities end here too.
  if (millis > 922337203685477.0 || millis < -922337203685477.0) throw std::overflow_error("TimeSpan overflowed because the duration is too long.");
  return TimeSpan(static_cast<int64_t>(millis) * TimeSpan::TicksPerMillisecond);
}

std::string Custom(TimeSpan span, std::string_view f) {
  // Splitting before negating keeps even the lowest tick count representable. No sign is written,
  // so -90 seconds reads like 90.
  int64_t day = span.ticks / TimeSpan::TicksPerDay;
  int64_t time = span.ticks % TimeSpan::TicksPerDay;
  if (span.ticks < 0) {
    day = -day;
    time = -time;
  }
  int64_t hours = time / TimeSpan::TicksPerHour % 24;
  int64_t minutes = time / TimeSpan::TicksPerMinute % 60;
  int64_t seconds = time / TimeSpan::TicksPerSecond % 60;
  int64_t fraction = time % TimeSpan::TicksPerSecond;
  std::string out;
  for (std::size_t i = 0; i < f.size();) {
    char ch = f[i];
    int len = 1;
    switch (ch) {
      case 'h':
      case 'm':
      case 's':
        len = RepeatLength(f, i);
        if (len > 2) throw FormatException();
        AppendPadded(out, ch == 'h' ? hours : ch == 'm' ? minutes : seconds, len);
        break;
      case 'f':
      case 'F':
        len = RepeatLength(f, i);
        AppendFraction(out, fraction, len, ch == 'F');
        break;
      case 'd':
        len = RepeatLength(f, i);
        if (len > 8) throw FormatException();
        AppendPadded(out, day, len);
        break;
      default:
        // "%h" comes back into Custom as "h", which ToString by itself would reject as an unknown
        // standard format.
        len = AppendLiteral(out, f, i, [&](std::string_view one) { return Custom(span, one); });
        if (len == 0) throw FormatException();
        break;
    }
    i += static_cast<std::size_t>(len);
  }
  return out;
}

}  // namespace

TimeSpan TimeSpan::FromSeconds(double seconds) { return FromUnits(seconds, TicksPerSecond); }
TimeSpan TimeSpan::FromMilliseconds(double milliseconds) { return FromUnits(milliseconds, TicksPerMillisecond); }

std::string ToString(TimeSpan span, std::string_view format) {
  if (format.size() > 1) return Custom(span, format);
  char kind = format.empty() ? 'c' : format[0];
  if (kind == 't' || kind == 'T') kind = 'c';
  if (kind != 'c' && kind != 'g' && kind != 'G') throw FormatException();
  int64_t day = span.ticks / TimeSpan::TicksPerDay;
  int64_t time = span.ticks % TimeSpan::TicksPerDay;
  std::string out;
  if (span.ticks < 0) {
    out += '-';
    day = -day;
    time = -time;
  }
  int64_t fraction = time % TimeSpan::TicksPerSecond;
  // 1.5 seconds gives 00:00:01.5000000 under c, 0:00:01.5 under g and 0:00:00:01.5000000 under G.
  if (kind == 'c') {
    if (day != 0) out += std::to_string(day) + ".";
    AppendPadded(out, time / TimeSpan::TicksPerHour % 24, 2);
  } else if (kind == 'g') {
    if (day != 0) out += std::to_string(day) + ":";
    out += std::to_string(time / TimeSpan::TicksPerHour % 24);
  } else {
    out += std::to_string(day) + ":";
    AppendPadded(out, time / TimeSpan::TicksPerHour % 24, 2);
  }
  out += ':';
  AppendPadded(out, time / TimeSpan::TicksPerMinute % 60, 2);
  out += ':';
  AppendPadded(out, time / TimeSpan::TicksPerSecond % 60, 2);
  if (kind == 'G' || fraction != 0) {
    out += '.';
    AppendFraction(out, fraction, 7, kind == 'g');
  }
  return out;
}

}  // namespace engine
