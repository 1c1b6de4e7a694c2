/*
 * Converts between tick counts and calendar fields, and writes dates as text by walking a pattern.
 * The two directions meet in a day number counted from 1970-01-01, which kDaysTo1970 shifts to and
 * from the day count held in ticks. ToString turns an empty or one-letter format into a full
 * pattern through StandardPattern and hands longer ones to Custom unchanged. Custom splits the
 * date once, then appends one piece of text for each pattern item.
 */
#include "engine/text/date_time.h"

#include "engine/text/format_exception.h"
#include "engine/text/format_parts.h"

namespace engine {
namespace {

using namespace text_detail;

// Indexed by DayOfWeek, so Sunday must stay first here and in kDayAbbrev.
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kDayAbbrev[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kMonthAbbrev[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

constexpr int64_t kDaysTo1970 = 719162;  // days from 0001-01-01 to 1970-01-01

std::string Custom(DateTime dt, std::string_view f);

// Quotes keep letters such as the M in 'GMT' from being read as a month. A letter without a case
// throws FormatException.
std::string_view StandardPattern(char c) {
  switch (c) {
    case 'd': return "MM/dd/yyyy";
    case 'D': return "dddd, dd MMMM yyyy";
    case 'f': return "dddd, dd MMMM yyyy HH:mm";
    case 'F': return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'g': return "MM/dd/yyyy HH:mm";
    case 'G': return "MM/dd/yyyy HH:mm:ss";
    case 'm':
    case 'M': return "MMMM dd";
    case 'o':
    case 'O': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffff";
    case 'r':
    case 'R': return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
    case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 't': return "HH:mm";
    case 'T': return "HH:mm:ss";
    case 'u': return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'y':
    case 'Y': return "yyyy MMMM";
    default: throw FormatException();
  }
}

std::string Custom(DateTime dt, std::string_view f) {
  int year, month, day;
  CivilFromDays(dt.ticks / TimeSpan::TicksPerDay - kDaysTo1970, year, month, day);
  std::string out;
  for (std::size_t i = 0; i < f.size();) {
    char ch = f[i];
    int len = RepeatLength(f, i);
    switch (ch) {
      case 'y':
        // One or two letters keep only the last two digits, so 2024 under "yy" gives 24.
        if (len <= 2) {
          AppendPadded(out, year % 100, len);
        } else {
          AppendPadded(out, year, len);
        }
        break;
      case 'M':
        if (len <= 2) {
          AppendPadded(out, month, len);
        } else {
          out += len == 3 ? kMonthAbbrev[month - 1] : kMonthNames[month - 1];
        }
        break;
      case 'd':
        if (len <= 2) {
          AppendPadded(out, day, len);
        } else {
          out += len == 3 ? kDayAbbrev[dt.DayOfWeek()] : kDayNames[dt.DayOfWeek()];
        }
        break;
      case 'h': {
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        int h = dt.Hour() % 12;
        AppendPadded(out, h == 0 ? 12 : h, std::min(len, 2));
        break;
      }
      case 'H':
        AppendPadded(out, dt.Hour(), std::min(len, 2));
        break;
      case 'm':
        AppendPadded(out, dt.Minute(), std::min(len, 2));
        break;
      case 's':
        AppendPadded(out, dt.Second(), std::min(len, 2));
        break;
      case 'f':
      case 'F':
        // When AppendFraction returns false, a point that ends the output is taken back, so no
        // bare "." is left behind the seconds.
        if (!AppendFraction(out, dt.ticks % TimeSpan::TicksPerSecond, len, ch == 'F') && !out.empty() &&
            out.back() == '.') {
          out.pop_back();
        }
        break;
      case 't':
        out += len == 1 ? (dt.Hour() < 12 ? "A" : "P") : (dt.Hour() < 12 ? "AM" : "PM");
        break;
      case 'g':
        out += "A.D.";
        break;
      case 'z':
        // The date carries no zone, so the offset is always written as zero.
        out += len == 1 ? "+0" : len == 2 ? "+00" : "+00:00";
        break;
      case ':':
      case '/':
        out += ch;
        // Only one separator is consumed per pass, so a doubled one is written twice.
        len = 1;
        break;
      default:
        // The callback goes to Custom rather than ToString, so a single letter stays a custom item
        // and isn't taken for a standard format. A result of 0 means nothing was consumed, and the
        // character is copied as it stands.
        len = AppendLiteral(out, f, i, [&](std::string_view one) { return Custom(dt, one); });
        if (len == 0) {
          out += ch;
          len = 1;
        }
        break;
    }
    i += static_cast<std::size_t>(len);
  }
  return out;
}

}  // namespace

// Years are counted from March, which puts the leap day at the end. For 1970-01-01, y is 1969, era
// 4, yoe 369, doy 306 and doe 135080, and the sum comes to 0. Fields aren't range checked: January
// 32 gives the same day as February 1.
int64_t DaysFromCivil(int year, int month, int day) {
  int64_t y = year - (month <= 2 ? 1 : 0);
  // Subtracting 399 makes the division round down for negative years, which keeps yoe within 0 to
  // 399.
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  int64_t z = days + 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  // The leap days are taken out before dividing by 365. On the last day of an era, doe 146096
  // becomes 145999 and yields 399, where a plain division would yield 400.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // Month 0 of mp is March, so 10 and 11 are January and February, which belong to the next
  // calendar year.
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond)
    : ticks((DaysFromCivil(year, month, day) + kDaysTo1970) * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
            minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond +
            millisecond * TimeSpan::TicksPerMillisecond) {}

int64_t DateTime::ToUnixSeconds() const {
  int64_t t = ticks - UnixEpochTicks;
  int64_t s = t / TimeSpan::TicksPerSecond;
  // Division truncates toward zero, so times before 1970 need this step to round down: half a
  // second before the epoch gives -1, not 0.
  if (t % TimeSpan::TicksPerSecond < 0) --s;
  return s;
}

int DateTime::Year() const {
  int y, m, d;
  CivilFromDays(ticks / TimeSpan::TicksPerDay - kDaysTo1970, y, m, d);
  return y;
}

int DateTime::Month() const {
  int y, m, d;
  CivilFromDays(ticks / TimeSpan::TicksPerDay - kDaysTo1970, y, m, d);
  return m;
}

int DateTime::Day() const {
  int y, m, d;
  CivilFromDays(ticks / TimeSpan::TicksPerDay - kDaysTo1970, y, m, d);
  return d;
}

// Day 0, 0001-01-01, is a Monday, hence the 1 added. 1970-01-01 gives 719163 % 7 = 4, Thursday.
int DateTime::DayOfWeek() const { return static_cast<int>((ticks / TimeSpan::TicksPerDay + 1) % 7); }

std::string ToString(DateTime date, std::string_view format) {
  if (format.empty()) return Custom(date, StandardPattern('G'));
  if (format.size() == 1) return Custom(date, StandardPattern(format[0]));
  return Custom(date, format);
}

}  // namespace engine
