#pragma once
// Composite formatting as the game's format strings mean it:
// "{index[,alignment][:format]}" with "{{" and "}}" for braces, whatever the
// machine's locale. Numbers take the number formats, spans and dates theirs, texts
// ignore the format part. A malformed composite or a missing argument throws
// FormatException; FormatOrKeep is the form for composites that come from data.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/text/date_time.h"
#include "engine/text/format_exception.h"
#include "engine/text/number_format.h"
#include "engine/text/time_span.h"

namespace engine {

// One argument of a composite format; an empty one writes nothing.
class FormatArg {
 public:
  FormatArg() = default;
  FormatArg(std::nullptr_t) {}  // NOLINT
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  FormatArg(T v) {  // NOLINT
    if constexpr (std::is_signed_v<T>) {
      value_ = static_cast<int64_t>(v);
    } else {
      value_ = static_cast<uint64_t>(v);
    }
  }
  FormatArg(bool v) : value_(v) {}                                 // NOLINT
  FormatArg(char v) : value_(std::string(1, v)) {}                 // NOLINT
  FormatArg(float v) : value_(v) {}                                // NOLINT
  FormatArg(double v) : value_(v) {}                               // NOLINT
  FormatArg(const char* v) : value_(std::string(v ? v : "")) {}    // NOLINT
  FormatArg(std::string v) : value_(std::move(v)) {}               // NOLINT
  FormatArg(std::string_view v) : value_(std::string(v)) {}        // NOLINT
  FormatArg(TimeSpan v) : value_(v) {}                             // NOLINT
  FormatArg(DateTime v) : value_(v) {}                             // NOLINT

  // The argument's text under `format` (empty: its default text).
  std::string ToText(std::string_view format) const;

 private:
  std::variant<std::monostate, bool, int64_t, uint64_t, float, double, std::string, TimeSpan, DateTime> value_;
};

std::string FormatWith(std::string_view composite, const std::vector<FormatArg>& args);
// FormatWith for a composite read from data (a text table's template): a malformed
// one, or one naming an argument it is not given, is logged and returned unformatted.
std::string FormatOrKeep(std::string_view composite, const std::vector<FormatArg>& args);

// string.Format(composite, args...).
template <class... Args>
std::string Format(std::string_view composite, const Args&... args) {
  return FormatWith(composite, std::vector<FormatArg>{FormatArg(args)...});
}

}  // namespace engine
