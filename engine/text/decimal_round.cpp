#include "engine/text/decimal_round.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace engine {
namespace {

// |value| read with `precision` significant digits, rounded away from zero at
// `digits` decimals, as the text "<digits>e<exponent>" of its magnitude.
template <class F>
F RoundUp(F value, int digits, int precision) {
  if (!std::isfinite(value) || value == 0) return value;
  digits = std::max(digits, 0);
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, precision - 1);
  std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
  std::size_t e = text.find('e');
  std::string mantissa;
  for (char c : text.substr(0, e)) {
    if (c != '.') mantissa += c;
  }
  int exponent = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
  // The value is 0.mantissa x 10^(exponent + 1); keep the digits down to 10^-digits.
  int keep = exponent + 1 + digits;
  std::string kept;
  bool dropped = false;
  if (keep <= 0) {
    dropped = mantissa.find_first_not_of('0') != std::string::npos;
  } else {
    std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(keep), mantissa.size());
    kept = mantissa.substr(0, k);
    dropped = mantissa.find_first_not_of('0', k) != std::string::npos;
    kept.append(static_cast<std::size_t>(keep) - k, '0');
  }
  if (dropped) {
    // Add one unit at the last kept place.
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      kept.insert(kept.begin(), '1');
    } else {
      ++kept[static_cast<std::size_t>(i)];
    }
  }
  if (kept.empty()) kept = "0";
  std::string out = kept + "e" + std::to_string(-digits);
  F result = 0;
  std::from_chars(out.data(), out.data() + out.size(), result);
  return std::signbit(value) ? -result : result;
}

}  // namespace

float RoundUpDecimal(float value, int digits) { return RoundUp(value, digits, 7); }

double RoundUpDecimal(double value, int digits) { return RoundUp(value, digits, 15); }

}  // namespace engine
