/*
 * Converts EntryType values to and from their "entryN" names by arithmetic instead of a member
 * list. N is one above the stored value, and kEntryTypeCount bounds both directions.
 */
#include "data/tables/enums.h"

#include <charconv>
#include <string>
#include <vector>

namespace data::Table {

namespace {
const std::vector<std::string>& EntryTypeNames() {
  // Built once and kept for the whole run, because EnumName returns views into these strings.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    v.reserve(kEntryTypeCount);
    for (int32_t i = 1; i <= kEntryTypeCount; ++i) v.push_back("entry" + std::to_string(i));
    return v;
  }();
  return names;
}
}  // namespace

std::string_view EnumName(EntryType value) {
  const auto v = static_cast<int32_t>(value);
  if (v < 0 || v >= kEntryTypeCount) return {};
  return EntryTypeNames()[static_cast<size_t>(v)];
}

template <>
std::optional<EntryType> EnumFromName<EntryType>(std::string_view name) {
  constexpr std::string_view prefix = "entry";
  if (!name.starts_with(prefix)) return std::nullopt;
  const std::string_view digits = name.substr(prefix.size());
  // Refusing a leading zero leaves one spelling per member: "entry7" gives value 6, "entry07"
  // gives nothing.
  if (digits.empty() || digits.front() == '0') return std::nullopt;
  int32_t n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  if (n < 1 || n > kEntryTypeCount) return std::nullopt;
  return static_cast<EntryType>(n - 1);
}

}  // namespace data::Table
