// The text half of ToolControler: amounts, numbers, times, attribute and affix
// texts, colours, angles and the safe-area shift.
#include <cmath>
#include <exception>

#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/text/decimal_round.h"
#include "engine/text/format.h"
#include "engine/text/number_format.h"
#include "engine/text/time_span.h"
#include "engine/ui/rich_text.h"
#include "engine/core/time.h"
#include "framework/time/time.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"

namespace ui {

using data::Table::FormatType;

namespace {

// One step of a unit ladder. Rows run from the smallest unit up and Shorten takes the first that
// fits, so `below` must rise from row to row; the last row uses INFINITY to catch everything left.
struct Unit {
  float below;  // the unit serves amounts below this (compared in single precision)
  float divisor;
  const char* name;
};

// The quotient in its shortest text, cut to three digits and a point when it has
// a fraction, trailing zeros off, and the unit.
std::string Shorten(int64_t number, const Unit* units, std::size_t count) {
  // Single precision can carry an amount over a limit: 99999999 becomes 100000000, is no longer
  // below 1e8, and is written as "1亿" and not in 万.
  float f = static_cast<float>(number);
  // Starts on the last unit, so one is chosen even if no limit matches.
  const Unit* unit = &units[count - 1];
  for (std::size_t i = 0; i < count; ++i) {
    if (f < units[i].below) {
      unit = &units[i];
      break;
    }
  }
  // Cuts, never rounds up. 12345 gives 12.345, cut to "12.3", so "12.3K"; 123456 gives "123.",
  // whose bare point RemoveZero takes off, so "123K"; 9999999 gives "9999K". A quotient without a
  // point is left whole, so 10000 gives "10K".
  std::string text = engine::FormatFloat(f / unit->divisor, "");
  std::size_t point = text.find('.');
  if (text.size() > 3 && point != std::string::npos && point > 0) text.resize(4);
  return ToolControler::RemoveZero(text) + unit->name;
}

// Swaps plain spaces for no-breaking ones, so a value is not split across two lines at a space.
// The search resumes behind the inserted text, which is longer than one byte.
void ReplaceSpaces(std::string& s) {
  for (std::size_t at = s.find(' '); at != std::string::npos; at = s.find(' ', at)) {
    s.replace(at, 1, ToolControler::no_breaking_space);
    at += ToolControler::no_breaking_space.size();
  }
}

// Here the attribute value is a skill id stored as a float. A missing config or row gives an empty
// text, not an error.
std::string SkillName(float value) {
  const auto& config = data::ConfigHandle::Config();
  const auto* row = config ? config->GetSkillResourcesByID(static_cast<int32_t>(value)) : nullptr;
  return row ? LocalizedTextManager::Translation(row->name, 42) : std::string();
}

}  // namespace

// `isZH` matters only when `isConversion` is set; without it the full number comes back.
std::string ToolControler::CurrencyConversion(int64_t number, bool isConversion, bool isZH) {
  if (!isConversion) return engine::ToString(number);
  return isZH ? CurrencyConversionZH(number) : CurrencyConversion(number);
}

std::string ToolControler::CurrencyConversion(int64_t number) {
  // Negative amounts also end here and are written in full, whatever their size: -50000 stays
  // "-50000".
  if (number <= 9999) return engine::ToString(number, "f0");
  if (number <= 9999999) {
    static const Unit k[] = {{INFINITY, 1e3f, "K"}};
    return Shorten(number, k, 1);
  }
  // The limits of M and B are 10000 times their divisors, which leaves at most four digits before
  // the point, as many as Shorten keeps.
  static const Unit units[] = {{1e10f, 1e6f, "M"}, {1e13f, 1e9f, "B"}, {INFINITY, 1e12f, "T"}};
  return Shorten(number, units, 3);
}

std::string ToolControler::CurrencyConversionZH(int64_t number) {
  if (number <= 9999) return engine::ToString(number, "f0");
  // Each limit is 10000 times its divisor, so the cut to four characters removes no whole digits.
  // The last unit needs no limit: the largest int64_t is about 922京.
  static const Unit units[] = {{1e8f, 1e4f, "万"}, {1e12f, 1e8f, "亿"}, {1e16f, 1e12f, "兆"}, {INFINITY, 1e16f, "京"}};
  return Shorten(number, units, 4);
}

// Takes one character off per round: "2.00" becomes "2.0", "2." and then "2". Once the point is
// gone the search fails and the loop ends, which protects whole numbers: "100" stays "100". A text
// starting with the point is returned untouched.
std::string ToolControler::RemoveZero(std::string value) {
  for (;;) {
    std::size_t point = value.find('.');
    if (point == std::string::npos || point == 0 || value.empty()) return value;
    if (value.back() != '0' && value.back() != '.') return value;
    value.pop_back();
  }
}

float ToolControler::RoundUp(float value, int digits) { return engine::RoundUpDecimal(value, digits); }

double ToolControler::RoundUp(double value, int digits) { return engine::RoundUpDecimal(value, digits); }

std::string ToolControler::ToDate(double time, const std::string& type) {
  // Written as a negated test so that NaN counts as 0 too.
  if (!(time > 0)) time = 0;
  double whole = std::floor(time);
  int64_t seconds = static_cast<int64_t>(whole);
  int64_t local = framework::Time::timeZone().UtcToLocal(seconds);
  // Rounding can give a full 1000 ms, as with 1.9996. Adding it as a time span carries it into the
  // next second.
  auto ms = static_cast<int64_t>(std::llround((time - whole) * 1000));
  engine::DateTime date = engine::DateTime::FromUnixSeconds(local) + engine::TimeSpan(ms * engine::TimeSpan::TicksPerMillisecond);
  // A format the formatter rejects is logged and gives an empty text, so callers must accept an
  // empty date.
  try {
    return engine::ToString(date, type);
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string(e.what()) + " (" + type + ")");
    return {};
  }
}

// 3661 gives "01:01:01" and 90061, one day more, gives "01:01:01:01". Type 2 changes only spans of
// a day or longer; shorter ones keep the clock form and `str_key` goes unused.
std::string ToolControler::SecondToTimeStr(int64_t second, int type, const std::string& str_key) {
  engine::TimeSpan span(second * engine::TimeSpan::TicksPerSecond);
  int days = span.Days();
  if (days >= 1 && type == 2) return LocalizedTextManager::Translation(str_key, std::to_string(days), 42);
  return engine::ToString(span, days >= 1 ? "dd\\:hh\\:mm\\:ss" : "hh\\:mm\\:ss");
}

std::string ToolControler::AttributesChanging(float value, FormatType type, const std::string& color) {
  float a = value * 100;
  std::string number;
  std::string suffix;
  // The cast drops the fraction towards zero, so 2.9 is written "2"; only the UP formats round
  // away from zero.
  auto whole = [](float v) { return std::to_string(static_cast<int32_t>(v)); };
  switch (type) {
    case FormatType::F0: number = whole(value); break;
    case FormatType::x100F0: number = whole(a); break;
    case FormatType::x20F0: number = whole(value * 20); break;
    case FormatType::F2: number = engine::FormatFloat(value, "F2"); break;
    case FormatType::BF: number = engine::FormatFloat(a, "F2"), suffix = "%"; break;
    // For factors around 1: 1.2 is written as "20%", the change it makes.
    case FormatType::BF1: number = engine::FormatFloat((value - 1) * 100, "F2"), suffix = "%"; break;
    // The sign is dropped, so -0.3 is written as "30%" and the text around it has to say that it
    // is a reduction.
    case FormatType::JBF: number = engine::FormatFloat(std::fabs(value * 100), "F2"), suffix = "%"; break;
    case FormatType::x100F1BF: number = engine::FormatFloat(a, "F1"), suffix = "%"; break;
    case FormatType::x100F0BF: number = whole(a), suffix = "%"; break;
    case FormatType::F0UP: number = engine::FormatFloat(RoundUp(value, 0), ""); break;
    // Rounds after scaling to percent: 0.121 becomes 12.1 and then "13%".
    case FormatType::BFUP: number = engine::FormatFloat(RoundUp(a, 0), ""), suffix = "%"; break;
    case FormatType::WARM: number = SkillName(value); break;
    default: number = engine::FormatFloat(value, ""); break;
  }
  // Zeros must go before the suffix is added, because RemoveZero looks only at the last character
  // and a "%" would hide them: "12.50" becomes "12.5%".
  std::string text = RemoveZero(number) + suffix;
  if (!color.empty()) text = "<color=" + color + ">" + text + "</color>";
  ReplaceSpaces(text);
  return text;
}

std::string ToolControler::FormatCiTiaoText(const std::vector<data::Table::EntryAttribute>& data) {
  std::string out;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const data::Table::EntryAttribute& entry = data[i];
    // The enum name serves as key twice: for the format row and for the localized text.
    std::string kind(data::Table::EnumName(entry.type));
    // Without its format row an entry's values are written in their plain form.
    data::Table::TextFormatDefine plain;
    const data::Table::TextFormatDefine* format = KeyGetType(kind);
    if (!format) format = &plain;
    // All five parameters are formatted, used by the text or not, so that argument positions match
    // the parameter order.
    std::vector<engine::FormatArg> args = {
        AttributesChanging(entry.params1, format->type1, ""), AttributesChanging(entry.params2, format->type2, ""),
        AttributesChanging(entry.params3, format->type3, ""), AttributesChanging(entry.params4, format->type4, ""),
        AttributesChanging(entry.params5, format->type5, "")};
    if (i > 0) out += ";";
    out += engine::FormatOrKeep(LocalizedTextManager::GetText(kind, 42), args);
  }
  return out;
}

// A missing config is logged like a missing row. Callers must handle null, as FormatCiTiaoText
// does with its plain format.
const data::Table::TextFormatDefine* ToolControler::KeyGetType(const std::string& classID) {
  const auto& config = data::ConfigHandle::Config();
  const auto* row = config ? config->FindTextFormatByclassID(classID) : nullptr;
  if (!row) engine::Debug::LogError("未找到格式:" + classID);
  return row;
}

// The caller cannot tell an unreadable text from a colour that really is transparent black.
engine::Color ToolControler::TurnColor(const std::string& color_str) {
  return engine::ParseTagColor(color_str).value_or(engine::Color::Clear());
}

float ToolControler::ComputingAngle(float x1, float y1, float x2, float y2, bool isHu) {
  // atan2(0, 0) would give 0, the same as a true heading along +y. Callers must test for NaN
  // explicitly, as it compares equal to nothing.
  if (x1 == x2 && y1 == y2) return std::nanf("");
  // atan2 is the heading the sine form describes, without its NaN when rounding
  // pushes |dx| / distance past 1.
  double angle = std::atan2(static_cast<double>(x2) - x1, static_cast<double>(y2) - y1);
  if (angle >= M_PI) angle = -M_PI;
  if (isHu) return static_cast<float>(angle);
  // The factor is slightly above 180 / pi, so -pi comes out just under -180 and angles just below
  // pi can pass 180. The wrap and the clamp after it bring both back into range.
  double degrees = angle * 57.29578;
  if (degrees >= 180.0) degrees -= 360.0;
  return static_cast<float>(std::max(degrees, -180.0));
}

float ToolControler::ComputingAngle(engine::Vector2 point1, engine::Vector2 point2, bool isHu) {
  return ComputingAngle(point1.x, point1.y, point2.x, point2.y, isHu);
}

float ToolControler::ComputingAngle(engine::Vector3 point1, engine::Vector3 point2, bool isHu) {
  return ComputingAngle(point1.x, point1.y, point2.x, point2.y, isHu);
}

// Measures on the x-z plane: z takes the place of y and height is ignored.
float ToolControler::ComputingAngleZ(engine::Vector3 point1, engine::Vector3 point2, bool isHu) {
  return ComputingAngle(point1.x, point1.z, point2.x, point2.z, isHu);
}

// The shift is relative to the present offset, so a second call lowers the edge again; call it
// once per layout. With a height of 2400 and a safe top at 2300, an offset of 0 becomes -100.
void ToolControler::FullScreenOffSetMove(engine::RectTransform* rect) {
  if (!rect) return;
  float unsafeTop = static_cast<float>(engine::Screen::height()) - engine::Screen::safeArea().yMax();
  engine::Vector2 offset = rect->offsetMax();
  rect->SetOffsetMax({offset.x, offset.y - unsafeTop});
}

}  // namespace ui
