/*
 * Checks the helpers that turn numbers, times, colours and attribute values into display text. The
 * first tests need no tables and call the static functions directly. TextToolsTest loads
 * templates, format rows and one skill, because durations, attributes and affix lists take their
 * wording from there. An affix entry passes through both tables: its format row turns the values
 * into text, and its language row places them in the template. Bad data is expected to be logged
 * and still give a text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "framework/time/time.h"
#include "ui/common/tool_controler.h"
#include "ui/ui_world.h"

namespace uitooltext {

using data::Table::FormatType;
using ui::ToolControler;

// Translated names can carry this no-break space in place of the ordinary one in the table.
const std::string nbsp = "\u00A0";

TEST(CurrencyConversion, ShortensWithUnits) {
  // The quotient is cut to four characters, not rounded, and a point left at the end is dropped.
  // 12345 / 1000 = 12.345 gives "12.3K", and 12345 / 10000 = 1.2345 gives "1.23万". Shortening
  // starts at 10000 in both styles.
  struct Case {
    int64_t number;
    const char* letters;
    const char* chinese;
  } cases[] = {
      {0, "0", "0"},
      {-123456, "-123456", "-123456"},  // negative amounts stay in full
      {9999, "9999", "9999"},
      {10000, "10K", "1万"},
      {10001, "10K", "1万"},
      {12345, "12.3K", "1.23万"},
      {123456, "123K", "12.3万"},
      {999999, "999K", "99.9万"},   // 999.999 cut to "999." and the point dropped
      {1234567, "1234K", "123万"},  // a four-digit quotient with a fraction keeps its digits
      {1000000, "1000K", "100万"},
      {15000000, "15M", "1500万"},
      {99999999, "100M", "1亿"},  // in single precision 99999999 reads as 10^8
      {123456789012, "123B", "1234亿"},
      {20000000000000, "20T", "20兆"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToolControler::CurrencyConversion(c.number), c.letters) << c.number;
    EXPECT_EQ(ToolControler::CurrencyConversionZH(c.number), c.chinese) << c.number;
  }
  // The second argument turns shortening on, and the third chooses the Chinese units over the
  // letters.
  EXPECT_EQ(ToolControler::CurrencyConversion(123456, false, false), "123456");
  EXPECT_EQ(ToolControler::CurrencyConversion(123456, true, false), "123K");
  EXPECT_EQ(ToolControler::CurrencyConversion(123456, true, true), "12.3万");
}

TEST(RemoveZero, DropsTrailingZerosAfterAPoint) {
  // Zeros are removed only behind a point, so "120" keeps its own. The point goes too when nothing
  // is left after it, and a text that starts with the point is returned unchanged.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"10.0", "10"}, {"1.050", "1.05"}, {"120", "120"}, {"3.00", "3"},
               {"0.50", "0.5"}, {".50", ".50"},   {"100", "100"}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(ToolControler::RemoveZero(c.in), c.out) << c.in;
}

TEST(ComputingAngle, CoincidentPointsHaveNoHeading) {
  // Two equal points have distance zero and no direction. The result is NaN, which compares
  // unequal even to itself, so it has to be tested with isnan.
  EXPECT_TRUE(std::isnan(ToolControler::ComputingAngle(4, 4, 4, 4, false)));
  EXPECT_TRUE(std::isnan(ToolControler::ComputingAngle(engine::Vector2(1, 2), engine::Vector2(1, 2), true)));
}

TEST(TurnColor, HtmlColoursOrTransparentBlack) {
  // Six digits give an opaque colour. With eight digits the last two are the alpha, so "#00FF0000"
  // is green and fully transparent.
  EXPECT_EQ(ToolControler::TurnColor("#FF0000"), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(ToolControler::TurnColor("#00FF0000"), (engine::Color{0, 1, 0, 0}));
  EXPECT_EQ(ToolControler::TurnColor("white"), engine::Color::White());
  for (const char* bad : {"", "#12", "#GGGGGG", "nope"}) EXPECT_EQ(ToolControler::TurnColor(bad), engine::Color::Clear()) << bad;
}

class TextToolsTest : public vesk_test::UiWorld {
 protected:
  TextToolsTest() {
    data::Table::Config config;
    config.Languages = {{"天数", "{0}天", "{0} d", "", "", ""},
                        {"entry1", "攻击+{0}", "Attack +{0}", "", "", ""},
                        {"entry2", "{0}和{1}", "{0} and {1}", "", "", ""},
                        {"entry3", "坏{5}", "bad {5}", "", "", ""},
                        {"fire", "火 球", "Fire Ball", "", "", ""}};
    // A format row gives one type for each value of the entry: entry1 has one, entry2 has two. The
    // entry named entry3 has no row on purpose, and its template asks for a value that is never
    // supplied.
    config.TextFormat = {{"entry1", FormatType::BF}, {"entry2", FormatType::F0, FormatType::V}};
    data::Table::SkillResourcesDefine skill;
    // The skill name is a language key, so showing skill 10001 takes two lookups, first the skill
    // and then "fire".
    skill.ID = 10001;
    skill.name = "fire";
    config.SkillResources = {skill};
    UseTables(config);
  }
  // The time zone is static state, so it is reset here to keep the zone of the date test from
  // reaching later tests.
  ~TextToolsTest() override { framework::Time::SetTimeZone(nullptr); }
};

TEST_F(TextToolsTest, DurationsAndTheDayText) {
  // 90061 = 86400 + 3600 + 60 + 1, one of each unit. Mode 0 puts the days in front as a fourth
  // field.
  EXPECT_EQ(ToolControler::SecondToTimeStr(90061, 0, "天数"), "01:01:01:01");
  // From one full day on, mode 2 shows just the day count through the template named by the key.
  // Below a day it uses the clock form, as the next line shows.
  EXPECT_EQ(ToolControler::SecondToTimeStr(90061, 2, "天数"), "1 d");
  EXPECT_EQ(ToolControler::SecondToTimeStr(3599, 2, "天数"), "00:59:59");
  EXPECT_EQ(ToolControler::SecondToTimeStr(86399, 0, ""), "23:59:59");
  EXPECT_EQ(ToolControler::SecondToTimeStr(0, 0, ""), "00:00:00");
  engine::PlayerPrefs::SetInt("语言", 6);
  // The five seconds over three days are dropped, and the template follows the language
  // preference.
  EXPECT_EQ(ToolControler::SecondToTimeStr(3 * 86400 + 5, 2, "天数"), "3天");
}

TEST_F(TextToolsTest, DatesUseTheOffsetInForceAtEachInstant) {
  // UTC+1, summer time UTC+2 from 2024-03-31 01:00 to 2024-10-27 01:00 UTC.
  framework::Time::SetTimeZone(std::make_shared<framework::OffsetTimeZone>(
      3600, std::vector<framework::OffsetTimeZone::Change>{{1711846800, 7200}, {1729990800, 3600}}));
  // July lies between the two changes, so two hours are added to 12:00 UTC. The December instant
  // below lies after the second change and gets one hour.
  EXPECT_EQ(ToolControler::ToDate(1719835200, "yyyy-MM-dd HH:mm:ss"), "2024-07-01 14:00:00");  // 12:00 UTC
  EXPECT_EQ(ToolControler::ToDate(1733054400, "yyyy-MM-dd HH:mm:ss"), "2024-12-01 13:00:00");
  EXPECT_EQ(ToolControler::ToDate(-50, "yyyy-MM-dd HH:mm"), "1970-01-01 01:00");  // negative counts as 0
  EXPECT_EQ(ToolControler::ToDate(1719835200, "'open"), "");                      // a bad format is logged
  // The bad format accounts for the single error; the negative time before it was accepted without
  // one.
  EXPECT_EQ(log_.Count(engine::LogType::Error), 1);
}

TEST_F(TextToolsTest, AttributeValuesByFormatType) {
  // Types ending in BF show a percentage: 0.155 becomes "15.5%", and BF1 first takes away 1, so
  // 1.2 becomes "20%". The F0 types cut the fraction, 3.7 to "3", while the UP types round away
  // from zero, 2.1 to "3" and -2.5 to "-3". JBF drops the sign. A colour, when given, wraps the
  // finished text in a tag.
  struct Case {
    float value;
    FormatType type;
    const char* color;
    std::string text;
  } cases[] = {
      {0.155f, FormatType::BF, "", "15.5%"},
      {1.2f, FormatType::BF1, "", "20%"},
      {0.5f, FormatType::F2, "#FFEB62", "<color=#FFEB62>0.5</color>"},
      {3.7f, FormatType::F0, "", "3"},
      {0.25f, FormatType::x100F0, "", "25"},
      {1.5f, FormatType::x20F0, "", "30"},
      {-0.123f, FormatType::JBF, "", "12.3%"},
      {0.1234f, FormatType::x100F1BF, "", "12.3%"},
      {0.126f, FormatType::x100F0BF, "", "12%"},
      {2.1f, FormatType::F0UP, "", "3"},
      {-2.5f, FormatType::F0UP, "", "-3"},
      {0.121f, FormatType::BFUP, "", "13%"},
      {12.5f, FormatType::V, "", "12.5"},
      {3.0f, FormatType::V, "", "3"},
      {10001, FormatType::WARM, "", "Fire" + nbsp + "Ball"},
      {7, FormatType::WARM, "", ""},  // no such skill: logged by the table
  };
  // For WARM the value is a skill id, not an amount, and the text is the skill's translated name.
  // Its space is a no-break one even in English.
  for (const Case& c : cases) {
    EXPECT_EQ(ToolControler::AttributesChanging(c.value, c.type, c.color), c.text) << c.value << " " << int(c.type);
  }
}

TEST_F(TextToolsTest, AffixListsJoinTheirEntriesAndSurviveBadData) {
  using data::Table::EntryAttribute;
  using data::Table::EntryType;
  std::vector<EntryAttribute> list = {{EntryType::entry1, 0.1f}, {EntryType::entry2, 5.9f, 2.5f}};
  // Entries are joined by a semicolon. The first gives 0.1 as "10%"; the second formats each value
  // by its own type, 5.9 cut to "5" and 2.5 kept as it is.
  EXPECT_EQ(ToolControler::FormatCiTiaoText(list), "Attack +10%;5 and 2.5");
  EXPECT_EQ(ToolControler::FormatCiTiaoText({}), "");
  // Counted before the broken entry below, to show that good data and an empty list log nothing.
  EXPECT_EQ(log_.Count(engine::LogType::Error), 0);

  // No format row and a template naming a sixth value: logged, the template kept.
  EXPECT_EQ(ToolControler::FormatCiTiaoText({{EntryType::entry3, 1}}), "bad {5}");
  EXPECT_TRUE(log_.Contains("未找到格式:entry3"));
  EXPECT_TRUE(log_.Contains("bad {5}"));
  // The lookup returns the whole format row by key; type1 belongs to the entry's first value.
  EXPECT_EQ(ToolControler::KeyGetType("entry2")->type1, FormatType::F0);
}

}  // namespace uitooltext
