/*
 * Checks that RoundUpDecimal moves a float or double away from zero to a given number of decimals,
 * judging by its decimal digits rather than its exact binary value.
 */
#include "engine/text/decimal_round.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(DecimalRound, RoundsAwayFromZeroOnTheDecimalDigits) {
  struct Case {
    float value;
    int digits;
    float expected;
  } cases[] = {
      {0.3f, 1, 0.3f},      // its binary value 0.300000012 would give 0.4
      {1.21f, 1, 1.3f},     {-1.21f, 1, -1.3f}, {2.0f, 0, 2.0f},   {2.0001f, 0, 3.0f},
      {-0.5f, 0, -1.0f},    {99.99f, 1, 100.0f}, {0.001f, 2, 0.01f}, {0.0f, 3, 0.0f},
      {1234567.0f, 2, 1234567.0f}, {0.15f, 2, 0.15f}, {7.05f, 1, 7.1f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::RoundUpDecimal(c.value, c.digits), c.expected) << c.value << " @" << c.digits;
  }
  EXPECT_EQ(std::ceil(double(0.3f) * 10) / 10, 0.4);  // the trap the decimal digits avoid
}

TEST(DecimalRound, DoublesKeepFifteenDigits) {
  EXPECT_EQ(engine::RoundUpDecimal(0.1 + 0.2, 1), 0.3);  // 0.30000000000000004
  EXPECT_EQ(engine::RoundUpDecimal(1.0000000000000002, 0), 1.0);
  EXPECT_EQ(engine::RoundUpDecimal(-2.25, 1), -2.3);
  // Fifteen digits limit the precision, not the smallest size: 5e-20 is not zero, so at two
  // decimals it still goes up to 0.01.
  EXPECT_EQ(engine::RoundUpDecimal(5e-20, 2), 0.01);
  EXPECT_TRUE(std::isnan(engine::RoundUpDecimal(std::nan(""), 1)));
}

}  // namespace
