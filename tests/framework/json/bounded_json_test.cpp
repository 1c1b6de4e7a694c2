/*
 * Checks the nesting limit that is applied to JSON text before it is parsed, first the depth scan
 * alone and then the two parse functions that rely on it. One of them reports a refusal as a
 * discarded value, the other by throwing.
 */
#include "framework/json/bounded_json.h"

#include <gtest/gtest.h>

namespace {

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Objects and arrays count alike: the third text opens a brace, a bracket, a brace and a bracket,
// so it fits a bound of 4 but not 3.
TEST(BoundedJson, CountsNestingOutsideStringsOnly) {
  struct Case {
    std::string text;
    int bound;
    bool within;
  };
  const Case cases[] = {
      {Nested(3), 3, true},
      {Nested(4), 3, false},
      {R"({"a":[{"b":[]}]})", 4, true},
      {R"({"a":[{"b":[]}]})", 3, false},
      {R"(["[[[[", "{{{{"])", 1, true},     // brackets in strings
      {R"(["\"[[[[", "\\"])", 1, true},     // escaped quotes do not end a string
      {R"(["\\", [[]]])", 2, false},        // an escaped backslash does
      {"[]]]]][[", 2, true},                // malformed: left to the parser
      {"", 0, true},
  };
  for (const Case& c : cases) EXPECT_EQ(framework::JsonDepthWithin(c.text, c.bound), c.within) << c.text;
}

TEST(BoundedJson, ParseRefusesDeepTextsBeforeBuildingATree) {
  const std::string deep = Nested(1000000);
  auto j = framework::ParseBoundedJson<nlohmann::json>(deep);
  EXPECT_TRUE(j.is_discarded());
  EXPECT_THROW(framework::ParseBoundedJsonOrThrow<nlohmann::ordered_json>(deep), std::runtime_error);

  // Exactly the limit is still accepted. Its compact dump has one opening and one closing bracket
  // per level, hence twice the depth.
  auto ok = framework::ParseBoundedJson<nlohmann::json>(Nested(framework::kMaxJsonDepth));
  ASSERT_FALSE(ok.is_discarded());
  EXPECT_EQ(ok.dump().size(), 2u * framework::kMaxJsonDepth);
  EXPECT_TRUE(framework::ParseBoundedJson<nlohmann::json>("{").is_discarded());
}

}  // namespace
