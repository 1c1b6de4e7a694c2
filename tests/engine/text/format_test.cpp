/*
 * Runs tables of values through ToString, Format and FormatOrKeep and compares the exact text,
 * covering numbers, time spans, dates and composite strings. A value and its format go in, and the
 * type of the value decides which formats are legal. Composite strings have numbered holes that
 * take the same formats after a colon. Bad formats must throw FormatException, except through
 * FormatOrKeep, which logs an error and gives the text back as it was.
 */
#include "engine/text/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/engine_fixture.h"
#include "support/locale_guard.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

// Holds a format and the text it must give, for the time span and date tables; the value sits
// beside it in a pair or is one date shared by the rows.
struct Case {
  std::string format;
  std::string expected;
};

// T decides which rules ToString applies, so a row must stand in the table of its own type: "R" is
// fine for a double, yet the integer 5 with "R" throws.
template <class T>
struct ValueCase {
  T value;
  const char* format;
  const char* expected;
};

TEST(NumberFormat, DoublesMatchTheRuntime) {
  // Three things are easy to break here: the sign goes when the rounded value is zero (-0.001 with
  // F2 gives 0.00), the section is chosen after rounding (0.004 gives zero), and a comma at the
  // end divides by a thousand (1234567 becomes 1234.567, then 1,235).
  const std::vector<ValueCase<double>> cases = {
      // default text: 15 significant digits, general form
      {1.5, "", "1.5"},
      {0.1 + 0.2, "", "0.3"},
      {1.0 / 3, "", "0.333333333333333"},
      {1e15, "", "1E+15"},
      {123456789012345.0, "", "123456789012345"},
      {0.0001, "", "0.0001"},
      {0.00001, "", "1E-05"},
      {-0.0, "", "0"},
      {-2.5, "", "-2.5"},
      {0.1 + 0.2, "R", "0.30000000000000004"},
      {0.1, "R", "0.1"},
      // fixed, half away from zero on the decimal digits
      {3.14159, "F2", "3.14"},
      {2.5, "F0", "3"},
      {-2.5, "F0", "-3"},
      {0.05, "F1", "0.1"},
      {-0.001, "F2", "0.00"},
      {1234.5, "F", "1234.50"},
      {1234.5, "f3", "1234.500"},
      {1e21, "F0", "1000000000000000000000"},
      {1234567.891, "N2", "1,234,567.89"},
      {-1234.5, "N0", "-1,235"},
      {999.0, "N1", "999.0"},
      {0.1234, "P1", "12.3 %"},
      {1.0, "P", "100.00 %"},
      {12345.678, "E2", "1.23E+004"},
      {0.0, "E", "0.000000E+000"},
      {-0.00012345, "e3", "-1.235e-004"},
      {1234.5, "G3", "1.23E+03"},
      {100.0, "G", "100"},
      // custom
      {1.5, "0.##", "1.5"},
      {2.0, "0.##", "2"},
      {0.125, "0.##", "0.13"},
      {19.999, "0.##", "20"},
      {0.001, "0.##", "0"},
      {-0.001, "0.##", "0"},
      {2.25, "0.0", "2.3"},
      {7.6, "00", "08"},
      {0.4, "00", "00"},
      {1234567.0, "#,0", "1,234,567"},
      {0.0, "#,0", "0"},
      {1234.0, "#,##0.00", "1,234.00"},
      {1234567.0, "#,0,", "1,235"},
      {0.125, "0%", "13%"},
      {-5.0, "0.0;(0.0)", "(5.0)"},
      {0.0, "0;-0;zero", "zero"},
      {0.004, "0.00;-0.00;zero", "zero"},
      {12345.0, "0.00E+00", "1.23E+04"},
      {5.0, "'#'0", "#5"},
      {5.0, "\\#0", "#5"},
      {0.0, "#", ""},
      {12.5, "$0.##", "$12.5"},
      {std::nan(""), "F2", "NaN"},
      {std::numeric_limits<double>::infinity(), "", "Infinity"},
      {-std::numeric_limits<double>::infinity(), "0.##", "-Infinity"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToString(c.value, c.format), c.expected) << c.value << " with \"" << c.format << "\"";
  }
}

TEST(NumberFormat, TheMachinesLocaleChangesNothing) {
  vesk_test::TempDir dir;
  // A German C locale writes a comma for the decimal point, so a formatter that followed the C
  // library's locale would give 4,99 here. The guard uses the directory's path, so dir is declared
  // first and destroyed last.
  vesk_test::GermanLocale german(dir.path());
  if (!german.active()) GTEST_SKIP() << "no German C locale can be made here";
  EXPECT_EQ(FormatDouble(4.99, "0.##"), "4.99");
  EXPECT_EQ(FormatDouble(5.0, "0.##"), "5");
  EXPECT_EQ(FormatDouble(1234.5, "N2"), "1,234.50");
  EXPECT_EQ(FormatDouble(0.125, "F2"), "0.13");
  EXPECT_EQ(FormatFloat(1.5f, ""), "1.5");
}

TEST(NumberFormat, FloatsCarrySevenDigits) {
  // Rounding starts from the seven digits: 2.675f is stored as about 2.67499995, which alone would
  // give 2.67, but its seven digits read 2.675 and give 2.68. R adds a digit where the value needs
  // it, as in 0.33333334.
  const std::vector<ValueCase<float>> cases = {
      {1.0f / 3, "", "0.3333333"},   {0.1f, "", "0.1"},       {12345.678f, "", "12345.68"},
      {1e7f, "", "1E+07"},           {1234567.0f, "", "1234567"}, {12.345f, "F2", "12.35"},
      {2.675f, "0.##", "2.68"},      {0.1f, "R", "0.1"},      {1.0f / 3, "R", "0.33333334"},
      {0.25f, "F1", "0.3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToString(c.value, c.format), c.expected) << c.value << " with \"" << c.format << "\"";
  }
}

TEST(NumberFormat, Integers) {
  // The smallest int64_t has no positive twin, so code that negates before writing digits would
  // overflow on it.
  const std::vector<ValueCase<int64_t>> cases = {
      {42, "", "42"},        {42, "D5", "00042"},      {-42, "D5", "-00042"},     {1234567, "N0", "1,234,567"},
      {5, "F1", "5.0"},      {5, "00", "05"},          {1, "P0", "100 %"},        {-1000, "#,0", "-1,000"},
      {0, "D", "0"},         {120, "G2", "1.2E+02"},   {1200, "0.##", "1200"},    {0, "0.##", "0"},
      {std::numeric_limits<int64_t>::min(), "", "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToString(c.value, c.format), c.expected) << c.value << " with \"" << c.format << "\"";
  }
  EXPECT_EQ(ToString(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(ToString(true), "True");
}

TEST(NumberFormat, InvalidStandardFormatsThrow) {
  // D belongs to integers and R to floating point, so each throws with the other kind of number.
  EXPECT_THROW(ToString(1.5, "D2"), FormatException);
  EXPECT_THROW(ToString(1, "Z"), FormatException);
  EXPECT_THROW(ToString(5, "R"), FormatException);
}

TEST(TimeSpanFormat, CustomAndConstantForms) {
  // Separators must be escaped or quoted, and a part shows what is left after the larger units: 25
  // hours become one day and hh writes 01. Days have no larger unit, so dd grows to 123. The
  // percent in %d makes a lone d a custom form instead of a standard one.
  const std::vector<std::pair<TimeSpan, Case>> cases = {
      {TimeSpan(1, 2, 3, 4), {"dd\\:hh\\:mm\\:ss", "01:02:03:04"}},
      {TimeSpan(0, 25, 3, 4), {"hh\\:mm\\:ss", "01:03:04"}},  // hours within the day
      {TimeSpan::FromSeconds(75), {"mm\\:ss", "01:15"}},
      {TimeSpan(123, 0, 0, 0), {"dd\\:hh", "123:00"}},
      {TimeSpan(3, 0, 0, 0), {"%d", "3"}},
      {TimeSpan(0, 0, 0, 1, 250), {"s\\.ff", "1.25"}},
      {TimeSpan(0, 0, 0, 1, 250), {"s\\.FFF", "1.25"}},
      {TimeSpan(2, 0, 0, 0), {"d' days'", "2 days"}},
      {TimeSpan(1, 2, 3, 4, 500), {"", "1.02:03:04.5000000"}},
      {TimeSpan(0, 0, 0, -5), {"c", "-00:00:05"}},
      {TimeSpan(0, 0, 0, -5), {"ss", "05"}},  // custom forms write no sign
      {TimeSpan(1, 2, 3, 4, 500), {"g", "1:2:03:04.5"}},
  };
  for (const auto& [span, c] : cases) {
    EXPECT_EQ(ToString(span, c.format), c.expected) << "\"" << c.format << "\"";
  }
  for (const char* bad : {"hh:mm:ss", "hhh", "x", "'open", "\\"}) {
    EXPECT_THROW(ToString(TimeSpan(1, 0, 0), bad), FormatException) << bad;
  }
  // Parts of a millisecond round half away from zero, on both sides of zero: 1000.5 gives 1001 and
  // -1.5 gives -2.
  EXPECT_EQ(TimeSpan::FromSeconds(1.0005).TotalMilliseconds(), 1001.0);
  EXPECT_EQ(TimeSpan::FromMilliseconds(-1.5).TotalMilliseconds(), -2.0);
}

TEST(DateTimeFormat, CalendarAndFormats) {
  DateTime dt(2026, 1, 2, 3, 4, 5, 60);
  const std::vector<Case> cases = {
      {"yyyy-MM-dd HH:mm:ss", "2026-01-02 03:04:05"},
      {"yyyy-MM-dd", "2026-01-02"},
      {"", "01/02/2026 03:04:05"},
      {"ddd, MMM d yy h tt", "Fri, Jan 2 26 3 AM"},
      {"dddd MMMM", "Friday January"},
      {"HH:mm:ss.fff", "03:04:05.060"},
      {"ss.FF", "05.06"},
      {"s", "2026-01-02T03:04:05"},
      {"'at' H\\h", "at 3h"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToString(dt, c.format), c.expected) << "\"" << c.format << "\"";
  EXPECT_THROW(ToString(dt, "q"), FormatException);
  EXPECT_THROW(ToString(dt, "'open"), FormatException);

  EXPECT_EQ(ToString(DateTime::FromUnixSeconds(0), "yyyy-MM-dd dddd"), "1970-01-01 Thursday");
  EXPECT_EQ(DateTime(2024, 2, 29).AddDays(1).Month(), 3);
  EXPECT_EQ(DateTime(2026, 12, 31, 23, 59, 59).ToUnixSeconds(), 1798761599);
  EXPECT_EQ(DateTime::FromUnixSeconds(-1).ToUnixSeconds(), -1);
  // Days count from 1970-01-01. The list takes in the first day of year 1 (-719162), the day
  // before the epoch, the leap day 2000-02-29 (11016) and the last day of 9999 (2932896), where a
  // calendar formula can easily slip.
  for (int64_t days : {-719162, -1, 0, 11016, 20454, 2932896}) {
    int y, m, d;
    CivilFromDays(days, y, m, d);
    EXPECT_EQ(DaysFromCivil(y, m, d), days);
  }
}

TEST(CompositeFormat, FillsArguments) {
  EXPECT_EQ(Format("{0}", 5), "5");
  EXPECT_EQ(Format("{0:F1}", 2.25), "2.3");
  EXPECT_EQ(Format("{0,5}|{1,-4}|", 42, "ab"), "   42|ab  |");
  // Width counts characters, not bytes: the three UTF-8 bytes of this one character would
  // otherwise fill the width and leave no spaces.
  EXPECT_EQ(Format("{0,3}|", "中"), "  中|");
  EXPECT_EQ(Format("{{{0}}}", 1), "{1}");
  EXPECT_EQ(Format("{1}{0}{1}", "a", "b"), "bab");
  EXPECT_EQ(Format("{0:00}:{1:00}", 5, 7), "05:07");
  EXPECT_EQ(Format("${0:0.##}", 12.5), "$12.5");
  EXPECT_EQ(Format("{0:F2}", "text"), "text");
  EXPECT_EQ(Format("{0:hh\\:mm}", TimeSpan(0, 3, 4, 0)), "03:04");
  EXPECT_EQ(Format("{0:yyyy-MM-dd}", DateTime(2026, 5, 6)), "2026-05-06");
  EXPECT_EQ(Format("{0}{1}{2}", true, nullptr, 'x'), "Truex");
  EXPECT_EQ(Format("{0:F1}%", 12.25f), "12.3%");
  EXPECT_EQ(Format("无法从{0}获取到时间=/\n{1}", "host", "err"), "无法从host获取到时间=/\nerr");
  EXPECT_EQ(Format("no arguments"), "no arguments");
  // Forms the game's texts use.
  EXPECT_EQ(Format("{0:F0}/{1}", 150.6f, 200), "151/200");
  EXPECT_EQ(Format("角色大图{0:00}", 5), "角色大图05");
  EXPECT_EQ(Format("{0} MB", 3824), "3824 MB");
  EXPECT_EQ(ToString(9999.0f, "f0"), "9999");
  EXPECT_EQ(ToString(59.6f, "0.00"), "59.60");
}

TEST(CompositeFormat, MalformedCompositesThrow) {
  try {
    Format("{2}", 1);
    FAIL();
  } catch (const FormatException& e) {
    EXPECT_STREQ(e.what(),
                 "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
  }
  for (const char* bad : {"{0", "}", "{a}", "{0,}", "{0:F2", "{-1}", "{ 0}"}) {
    try {
      Format(bad, 1);
      ADD_FAILURE() << bad;
    } catch (const FormatException& e) {
      EXPECT_STREQ(e.what(), "Input string was not in a correct format.") << bad;
    }
  }
}

TEST(CompositeFormat, DataCompositesThatDoNotParseStayAsTheyAre) {
  vesk_test::LogCapture log;
  EXPECT_EQ(FormatOrKeep("+{0}% {1:F1}", {std::string("5"), 2.25}), "+5% 2.3");
  for (const char* bad : {"{5} more", "a } b", "{0", "{x}"}) {
    EXPECT_EQ(FormatOrKeep(bad, {1, 2}), bad);
  }
  // One error for each text kept as it was; the first call parsed and logged none.
  EXPECT_EQ(log.Count(engine::LogType::Error), 4);
  EXPECT_TRUE(log.Contains("{5} more"));
}

}  // namespace
