/*
 * Turns integers and floating point values into text under a format string. A finite value is
 * first reduced to a Number, decimal digits with a power of ten, so that rounding, padding and
 * grouping work on characters and not on binary values. ParseStandard then picks the route: a
 * letter with at most two digits goes to StandardFormat, anything else to CustomFormat, which
 * scans a section to measure it and again to write it. Where rounding applies, RoundNumber has to
 * run before the sign is written, since it can change the scale or reduce the number to an
 * unsigned zero.
 */
#include "engine/text/number_format.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "engine/text/format_exception.h"

namespace engine {
namespace {

constexpr int kDoublePrecision = 15;
constexpr int kFloatPrecision = 7;
constexpr const char* kPerMille = "\xE2\x80\xB0";

// A decimal number as the runtime's formatter sees it: value = 0.digits x 10^scale.
// Zero has no digits; digits carry no leading and no trailing zeros.
struct Number {
  // 1200 is held as "12" with scale 4, 0.05 as "5" with scale -1.
  std::string digits;
  int scale = 0;
  bool negative = false;
  // Lets D accept the number, makes R reject it, and makes a bare G show all its digits.
  bool integer = false;
  int precision = 0;  // digits the value was read with (floating point only)
};

void TrimTrailingZeros(Number& n) {
  while (!n.digits.empty() && n.digits.back() == '0') n.digits.pop_back();
  // The writers read the scale as the count of digits before the point, so a zero with a leftover
  // scale would print extra zeros.
  if (n.digits.empty()) n.scale = 0;
}

Number FromUnsigned(uint64_t magnitude, bool negative) {
  Number n;
  n.integer = true;
  n.negative = negative;
  if (magnitude != 0) {
    n.digits = std::to_string(magnitude);
    // Taken before the trailing zeros go: 1200 keeps scale 4 while its digits shrink to "12".
    n.scale = static_cast<int>(n.digits.size());
  }
  TrimTrailingZeros(n);
  if (n.digits.empty()) n.negative = false;
  return n;
}

// A number read from a scientific text "d.ddde+xx" of its magnitude.
Number FromScientific(std::string_view s, bool negative, int precision) {
  Number n;
  n.precision = precision;
  n.negative = negative;
  std::size_t e = s.find('e');
  for (std::size_t i = 0; i < e; ++i) {
    if (s[i] != '.') n.digits.push_back(s[i]);
  }
  // Scientific text has one digit before the point and a Number has none, hence the + 1: "1.5e+02"
  // gives "15" with scale 3.
  n.scale = std::atoi(std::string(s.substr(e + 1)).c_str()) + 1;
  TrimTrailingZeros(n);
  return n;
}

Number Zero(int precision) {
  Number n;
  n.precision = precision;
  return n;
}

// The value rounded to `precision` significant digits.
Number FromDouble(double v, int precision) {
  // Leaving here also drops the sign of -0.0.
  if (v == 0) return Zero(precision);
  char buf[64];
  // to_chars, not printf: the machine's locale must not change the decimal point.
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, precision - 1);
  return FromScientific(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), std::signbit(v), precision);
}

// The shortest digits that read back as the same value.
template <class F>
Number FromShortest(F v, int precision) {
  if (v == 0) return Zero(precision);
  char buf[64];
  // F must stay the caller's type, since the shortest text depends on it: 0.1f gives "1e-01", but
  // widened to double it would need many more digits.
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  return FromScientific(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), std::signbit(v), precision);
}

// Keeps `pos` digits, rounding half away from zero; a number rounded to zero loses
// its sign.
void RoundNumber(Number& n, int pos) {
  // pos can be zero or negative when the last place kept lies before the first digit. At 0 a
  // leading 5 still rounds up, so 0.5 becomes 1; below 0 nothing is left.
  std::string& d = n.digits;
  int size = static_cast<int>(d.size());
  int i = 0;
  while (i < pos && i < size) ++i;
  // Looks at the first dropped digit alone, then steps back over the nines that would carry.
  if (i == pos && i < size && d[static_cast<std::size_t>(i)] >= '5') {
    while (i > 0 && d[static_cast<std::size_t>(i - 1)] == '9') --i;
    if (i > 0) {
      ++d[static_cast<std::size_t>(i - 1)];
    } else {
      // The carry ran off the front: 0.996 kept to two digits becomes "1" with the scale raised
      // from 0 to 1, that is 1.00.
      ++n.scale;
      d = "1";
      i = 1;
    }
  } else {
    while (i > 0 && d[static_cast<std::size_t>(i - 1)] == '0') --i;
  }
  if (i == 0) {
    d.clear();
    n.scale = 0;
    n.negative = false;
  } else {
    d.resize(static_cast<std::size_t>(i));
  }
}

struct Standard {
  char letter = 0;  // 0: a custom format
  int digits = -1;  // -1: none given
};

// Letter 0 in the result means custom, as for "0.00" or "E+00". A lone unknown letter still counts
// as standard and makes StandardFormat throw.
Standard ParseStandard(std::string_view f) {
  if (f.empty()) return {'G', -1};
  char c = f[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return {};
  if (f.size() == 1) return {c, -1};
  if (f.size() > 3) return {};
  int v = 0;
  for (std::size_t i = 1; i < f.size(); ++i) {
    if (f[i] < '0' || f[i] > '9') return {};
    v = v * 10 + (f[i] - '0');
  }
  return {c, v};
}

// minDigits pads but never cuts. A negative value shows its minus whatever positiveSign says.
void AppendExponent(std::string& out, int value, char expChar, int minDigits, bool positiveSign) {
  out += expChar;
  if (value < 0) {
    out += '-';
    value = -value;
  } else if (positiveSign) {
    out += '+';
  }
  std::string d = std::to_string(value);
  if (static_cast<int>(d.size()) < minDigits) out.append(static_cast<std::size_t>(minDigits) - d.size(), '0');
  out += d;
}

// Expects n already rounded to `decimals` places, since digits beyond them are simply not written.
void AppendFixed(std::string& out, const Number& n, int decimals, bool groups) {
  int digPos = n.scale;
  std::size_t idx = 0;
  // Supplies the zeros that trimming removed, before or after the point.
  auto next = [&]() { return idx < n.digits.size() ? n.digits[idx++] : '0'; };
  if (digPos > 0) {
    for (int left = digPos; left > 0; --left) {
      out += next();
      // A comma follows a digit when a multiple of three is still to come: with seven digits,
      // after the first and the fourth.
      if (groups && left > 1 && (left - 1) % 3 == 0) out += ',';
    }
  } else {
    out += '0';
  }
  if (decimals > 0) {
    out += '.';
    // A negative scale stands for zeros right after the point. 0.05 has scale -1, so one zero goes
    // before the 5 and uses up one of the decimals.
    while (digPos < 0 && decimals > 0) {
      out += '0';
      ++digPos;
      --decimals;
    }
    while (decimals-- > 0) out += next();
  }
}

void AppendScientific(std::string& out, const Number& n, int decimals, char expChar) {
  std::size_t idx = 0;
  auto next = [&]() { return idx < n.digits.size() ? n.digits[idx++] : '0'; };
  out += next();
  if (decimals > 0) {
    out += '.';
    while (decimals-- > 0) out += next();
  }
  // The exponent is one less than the scale: 1234.5 has scale 4 and ends in E+003. Zero has scale
  // 0 and would otherwise show an exponent of -1.
  AppendExponent(out, n.digits.empty() ? 0 : n.scale - 1, expChar, 3, true);
}

void AppendGeneral(std::string& out, const Number& n, int maxDigits, char expChar) {
  int digPos = n.scale;
  bool scientific = false;
  // Plain notation covers scales from -3 to maxDigits: 0.0001 stays as it is, 0.00001 becomes
  // 1E-05.
  if (digPos > maxDigits || digPos < -3) {
    digPos = 1;
    scientific = true;
  }
  std::size_t idx = 0;
  if (digPos > 0) {
    while (digPos > 0) {
      out += idx < n.digits.size() ? n.digits[idx++] : '0';
      --digPos;
    }
  } else {
    out += '0';
  }
  // Without further digits there is no point either, so 5 never reads "5.".
  if (idx < n.digits.size() || digPos < 0) {
    out += '.';
    while (digPos < 0) {
      out += '0';
      ++digPos;
    }
    while (idx < n.digits.size()) out += n.digits[idx++];
  }
  if (scientific) AppendExponent(out, n.scale - 1, expChar, 2, true);
}

// Works on its own copy of n, which it may rescale and round. As the sign follows the rounding,
// -0.001 under F2 gives 0.00 without a minus.
std::string StandardFormat(Number n, Standard s) {
  std::string out;
  int digits = s.digits;
  switch (s.letter) {
    case 'D':
    case 'd': {
      if (!n.integer) throw FormatException("Format specifier was invalid.");
      if (n.negative) out += '-';
      std::string body = n.digits;
      // Restores the trimmed zeros: "12" with scale 4 is 1200 again.
      if (static_cast<int>(body.size()) < n.scale) body.append(static_cast<std::size_t>(n.scale) - body.size(), '0');
      if (body.empty()) body = "0";
      // The precision is a minimum digit count that leaves out the sign: -5 under D3 gives -005.
      if (static_cast<int>(body.size()) < digits) out.append(static_cast<std::size_t>(digits) - body.size(), '0');
      out += body;
      return out;
    }
    case 'F':
    case 'f':
    case 'N':
    case 'n': {
      if (digits < 0) digits = 2;
      // Digits before the point plus decimals: 1234.567 has scale 4, so F2 keeps six digits and
      // gives 1234.57.
      RoundNumber(n, n.scale + digits);
      if (n.negative) out += '-';
      AppendFixed(out, n, digits, s.letter == 'N' || s.letter == 'n');
      return out;
    }
    case 'P':
    case 'p': {
      if (digits < 0) digits = 2;
      // Two more on the scale multiplies by 100. Zero must keep scale 0, or AppendFixed would
      // write "00".
      if (!n.digits.empty()) n.scale += 2;
      RoundNumber(n, n.scale + digits);
      if (n.negative) out += '-';
      AppendFixed(out, n, digits, true);
      out += " %";
      return out;
    }
    case 'E':
    case 'e': {
      if (digits < 0) digits = 6;
      RoundNumber(n, digits + 1);
      if (n.negative) out += '-';
      AppendScientific(out, n, digits, s.letter);
      return out;
    }
    case 'G':
    case 'g':
    case 'R':
    case 'r': {
      char expChar = (s.letter == 'g' || s.letter == 'r') ? 'e' : 'E';
      if (s.letter == 'R' || s.letter == 'r') {
        if (n.integer) throw FormatException("Format specifier was invalid.");
        // FormatFloating has set this wide enough for all the shortest digits, so the rounding
        // below drops none.
        digits = n.precision;
      } else if (digits < 1) {
        if (n.integer) {
          // Allows as many digits as the integer has, so a bare G never shows an exponent; an
          // explicit G2 on 1234 gives 1.2E+03.
          digits = std::max(n.scale, 1);
        } else {
          digits = n.precision;
        }
      }
      RoundNumber(n, digits);
      if (n.negative) out += '-';
      AppendGeneral(out, n, digits, expChar);
      return out;
    }
    default:
      throw FormatException("Format specifier was invalid.");
  }
}

// Start of section `section` (0 positive, 1 negative, 2 zero) of a custom format, or
// 0 when that section is missing or empty.
std::size_t FindSection(std::string_view f, int section) {
  if (section == 0) return 0;
  std::size_t src = 0;
  while (src < f.size()) {
    char ch = f[src++];
    switch (ch) {
      // Quoted and escaped text is stepped over, so a ';' inside it does not end a section.
      case '\'':
      case '"':
        while (src < f.size() && f[src] != ch) ++src;
        if (src < f.size()) ++src;
        break;
      case '\\':
        if (src < f.size()) ++src;
        break;
      case ';':
        if (--section != 0) break;
        // Falling back to 0 tells CustomFormat that the first section is in use, and that it must
        // write the minus itself.
        if (src < f.size() && f[src] != ';') return src;
        return 0;
      default:
        break;
    }
  }
  return 0;
}

// The constant is three bytes long, so after a match the callers step over two more.
bool IsPerMille(std::string_view f, std::size_t at) { return f.substr(at, 3) == kPerMille; }

// The first loop counts placeholders and rounds, the second writes. Both must agree on what is a
// placeholder, a literal or an exponent, or digits land in the wrong column.
std::string CustomFormat(Number n, std::string_view f) {
  int digitCount = 0, decimalPos = -1, firstDigit = 0x7FFFFFFF, lastDigit = 0;
  int thousandPos = -1, thousandCount = 0, scaleAdjust = 0;
  bool thousandSeps = false, scientific = false;
  std::size_t section = FindSection(f, n.digits.empty() ? 2 : (n.negative ? 1 : 0));
  std::size_t src = 0;
  // Goes round again when rounding leaves zero and another section exists for it: 0.001 under
  // "0.0;-0.0;nil" is measured afresh in "nil". The digits are empty by then, so the second round
  // ends the loop.
  for (;;) {
    digitCount = 0;
    decimalPos = -1;
    firstDigit = 0x7FFFFFFF;
    lastDigit = 0;
    scientific = false;
    thousandPos = -1;
    thousandCount = 0;
    thousandSeps = false;
    scaleAdjust = 0;
    src = section;
    while (src < f.size() && f[src] != ';') {
      char ch = f[src++];
      switch (ch) {
        case '#':
          ++digitCount;
          break;
        case '0':
          if (firstDigit == 0x7FFFFFFF) firstDigit = digitCount;
          ++digitCount;
          lastDigit = digitCount;
          break;
        case '.':
          if (decimalPos < 0) decimalPos = digitCount;
          break;
        case ',':
          // Commas ahead of the first placeholder or after the point have no effect.
          if (digitCount > 0 && decimalPos < 0) {
            if (thousandPos >= 0) {
              if (thousandPos == digitCount) {
                ++thousandCount;
                break;
              }
              thousandSeps = true;
            }
            thousandPos = digitCount;
            thousandCount = 1;
          }
          break;
        case '%':
          scaleAdjust += 2;
          break;
        case '\'':
        case '"':
          while (src < f.size() && f[src] != ch) ++src;
          if (src < f.size()) ++src;
          break;
        case '\\':
          if (src < f.size()) ++src;
          break;
        case 'E':
        case 'e': {
          std::size_t p = src;
          if (p < f.size() && (f[p] == '+' || f[p] == '-')) ++p;
          // Without a zero after the letter and its optional sign, the E is plain text.
          if (p < f.size() && f[p] == '0') {
            while (p < f.size() && f[p] == '0') ++p;
            src = p;
            scientific = true;
          }
          break;
        }
        default:
          if (IsPerMille(f, src - 1)) {
            scaleAdjust += 3;
            src += 2;
          }
          break;
      }
    }
    if (decimalPos < 0) decimalPos = digitCount;
    if (thousandPos >= 0) {
      // Commas directly before the point, or after the last placeholder when there is no point,
      // divide by 1000; others ask for grouping. 1234567 gives 1 under "0,," and 1,234,567 under
      // "#,0".
      if (thousandPos == decimalPos) {
        scaleAdjust -= thousandCount * 3;
      } else {
        thousandSeps = true;
      }
    }
    if (!n.digits.empty()) {
      n.scale += scaleAdjust;
      // Digits before the point plus placeholders after it: 3.14159 under "0.00" keeps 1 + 3 - 1 =
      // 3. Scientific formats keep one digit per placeholder.
      int pos = scientific ? digitCount : n.scale + digitCount - decimalPos;
      RoundNumber(n, pos);
      if (n.digits.empty()) {
        std::size_t zero = FindSection(f, 2);
        if (zero != section) {
          section = zero;
          continue;
        }
      }
    } else {
      n.negative = false;
      n.scale = 0;
    }
    break;
  }

  // Both change from a placeholder index to a distance from the point, the measure digPos uses.
  // "000.00#" gives 3 and -2, so zeros are forced from position 3 down to -1.
  firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
  lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
  int digPos, adjust;
  if (scientific) {
    digPos = decimalPos;
    adjust = 0;
  } else {
    digPos = std::max(n.scale, decimalPos);
    // Positive when the number has more digits before the point than placeholders, negative when
    // fewer: 12345 under "00" gives 3, 7 under "000" gives -2.
    adjust = n.scale - decimalPos;
  }
  std::vector<int> sepPos;
  if (thousandSeps) {
    int total = digPos + (adjust < 0 ? adjust : 0);
    // Forced zeros are grouped like digits, so 7 under "0,000" gives 0,007.
    int numDigits = firstDigit > total ? firstDigit : total;
    for (int g = 3; numDigits > g; g += 3) sepPos.push_back(g);
  }
  int sepIdx = static_cast<int>(sepPos.size()) - 1;
  auto maybeSeparator = [&](std::string& out) {
    // Has to run after a digit is written and before digPos drops: the digit at position 4 has
    // three more behind it.
    if (thousandSeps && digPos > 1 && sepIdx >= 0 && digPos == sepPos[static_cast<std::size_t>(sepIdx)] + 1) {
      out += ',';
      --sepIdx;
    }
  };

  std::string out;
  // A negative number with a section of its own takes its sign from that section's text.
  if (n.negative && section == 0) out += '-';
  bool decimalWritten = false;
  std::size_t idx = 0;
  src = section;
  while (src < f.size() && f[src] != ';') {
    char ch = f[src++];
    if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
      // Surplus leading digits go out ahead of the first placeholder, so 12345 under "00" is not
      // cut to 45.
      while (adjust > 0) {
        out += idx < n.digits.size() ? n.digits[idx++] : '0';
        maybeSeparator(out);
        --digPos;
        --adjust;
      }
    }
    switch (ch) {
      case '#':
      case '0': {
        char c;
        // This placeholder lies before the number's first digit: a zero inside the forced range,
        // nothing outside it.
        if (adjust < 0) {
          ++adjust;
          c = digPos <= firstDigit ? '0' : '\0';
        } else {
          c = idx < n.digits.size() ? n.digits[idx++] : (digPos > lastDigit ? '0' : '\0');
        }
        if (c) {
          out += c;
          maybeSeparator(out);
        }
        --digPos;
        break;
      }
      case '.':
        if (digPos != 0 || decimalWritten) break;
        // The point needs a forced zero or a remaining digit behind it: 5 under "0.##" stays "5".
        if (lastDigit < 0 || (decimalPos < digitCount && idx < n.digits.size())) {
          out += '.';
          decimalWritten = true;
        }
        break;
      case '%':
        out += '%';
        break;
      case ',':
        break;
      case '\'':
      case '"':
        while (src < f.size() && f[src] != ch) out += f[src++];
        if (src < f.size()) ++src;
        break;
      case '\\':
        if (src < f.size()) out += f[src++];
        break;
      case 'E':
      case 'e': {
        if (!scientific) {
          out += ch;
          if (src < f.size() && (f[src] == '+' || f[src] == '-')) out += f[src++];
          while (src < f.size() && f[src] == '0') out += f[src++];
          break;
        }
        bool positiveSign = false;
        int zeros = 0;
        if (src < f.size() && f[src] == '0') {
          ++zeros;
        } else if (src + 1 < f.size() && f[src] == '+' && f[src + 1] == '0') {
          positiveSign = true;
        } else if (!(src + 1 < f.size() && f[src] == '-' && f[src + 1] == '0')) {
          out += ch;
          break;
        }
        while (++src < f.size() && f[src] == '0') ++zeros;
        zeros = std::min(zeros, 10);
        AppendExponent(out, n.digits.empty() ? 0 : n.scale - decimalPos, ch, zeros, positiveSign);
        // A later E in the same section is then copied as text.
        scientific = false;
        break;
      }
      default:
        if (IsPerMille(f, src - 1)) {
          out += kPerMille;
          src += 2;
        } else {
          out += ch;
        }
        break;
    }
  }
  return out;
}

std::string FormatNumber(Number n, std::string_view format) {
  Standard s = ParseStandard(format);
  if (s.letter) return StandardFormat(std::move(n), s);
  return CustomFormat(std::move(n), format);
}

template <class F>
std::string FormatFloating(F v, std::string_view format, int basePrecision) {
  // NaN and infinity must leave first, because their to_chars text has no exponent for
  // FromScientific to find.
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  Standard s = ParseStandard(format);
  if (s.letter == 'R' || s.letter == 'r') {
    Number n = FromShortest(v, basePrecision);
    n.precision = static_cast<int>(n.digits.size()) <= basePrecision ? basePrecision : basePrecision + 2;
    return StandardFormat(std::move(n), s);
  }
  int precision = basePrecision;
  // More digits asked than the type carries: read with its full round-trip width.
  if (((s.letter == 'E' || s.letter == 'e') && s.digits > basePrecision - 1) ||
      ((s.letter == 'G' || s.letter == 'g') && s.digits > basePrecision)) {
    precision = basePrecision + 2;
  }
  // Widening a float is exact, and reading it to seven digits removes the binary tail, so 0.1f
  // gives 0.1. Later rounding sees these decimal digits: 2.675 is stored slightly low but reads as
  // "2675", and F2 gives 2.68.
  Number n = FromDouble(static_cast<double>(v), precision);
  return FormatNumber(std::move(n), format);
}

}  // namespace

std::string FormatInteger(int64_t value, std::string_view format) {
  // Negating as unsigned keeps the lowest int64_t valid, whose magnitude has no signed
  // counterpart.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return FormatNumber(FromUnsigned(magnitude, value < 0), format);
}

std::string FormatUnsigned(uint64_t value, std::string_view format) {
  return FormatNumber(FromUnsigned(value, false), format);
}

std::string FormatDouble(double value, std::string_view format) { return FormatFloating(value, format, kDoublePrecision); }

std::string FormatFloat(float value, std::string_view format) { return FormatFloating(value, format, kFloatPrecision); }

}  // namespace engine
