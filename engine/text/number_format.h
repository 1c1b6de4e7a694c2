#pragma once
// Numbers as text, the way the game's format strings mean them, whatever the
// machine's locale: standard formats (F, N, D, P, G, E, R and their lower-case forms, with an optional precision) and custom formats ("0.##",
// "00", "#,0", "0.0%", sections split by ';', quoted literals). Doubles carry 15
// significant digits and floats 7 before any rounding, so the default text of a
// float is its shortest form with at most seven significant digits ("0.3333333").
// Rounding is half away from zero on those digits. A malformed standard format
// throws FormatException.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

std::string FormatInteger(int64_t value, std::string_view format);
std::string FormatUnsigned(uint64_t value, std::string_view format);
std::string FormatDouble(double value, std::string_view format);
std::string FormatFloat(float value, std::string_view format);

// The value's text under `format` (empty: its default text).
template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>)
std::string ToString(T value, std::string_view format = {}) {
  if constexpr (std::is_signed_v<T>) {
    return FormatInteger(static_cast<int64_t>(value), format);
  } else {
    return FormatUnsigned(static_cast<uint64_t>(value), format);
  }
}
inline std::string ToString(double value, std::string_view format = {}) { return FormatDouble(value, format); }
inline std::string ToString(float value, std::string_view format = {}) { return FormatFloat(value, format); }
inline std::string ToString(bool value) { return value ? "True" : "False"; }

}  // namespace engine
