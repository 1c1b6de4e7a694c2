/*
 * Checks that amounts in cents are written with a decimal point even under a German locale, where
 * the C library would use a comma.
 */
#include "lobby/common/real_money.h"

#include <gtest/gtest.h>

#include <tuple>

#include "support/locale_guard.h"
#include "support/temp_dir.h"

namespace lobbymoney {

using lobby::RealMoney;

TEST(RealMoney, PricesReadTheSameUnderAnyLocale) {
  vesk_test::TempDir dir;
  vesk_test::GermanLocale german(dir.path());
  if (!german.active()) GTEST_SKIP() << "no German C locale can be made here";
  // Trailing zeros are dropped, so 450 gives 4.5 and 500 gives 5 without a point.
  const std::tuple<int64_t, const char*, const char*> cases[] = {
      {499, "$4.99", "4.99"}, {500, "$5", "5"},       {450, "$4.5", "4.5"},
      {1, "$0.01", "0.01"},   {199999, "$1999.99", "1999.99"}, {0, "$0", "0"}};
  for (const auto& [cents, text, argument] : cases) {
    EXPECT_EQ(RealMoney::PriceText(cents), text) << cents;
    EXPECT_EQ(RealMoney::PriceArgument(cents), argument) << cents;
  }
}

}  // namespace lobbymoney
