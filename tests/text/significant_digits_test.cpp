#include "text/significant_digits.h"

#include <gtest/gtest.h>

#include <limits>

namespace vorlane::text {
namespace {

TEST(SignificantDigits, RoundsAndWritesAsTheResultsAreQuoted) {
  const struct {
    double value;
    int digits;
    const char* shown;
  } cases[] = {
      {201543.7, 4, "201,500"},
      {201543.7, 6, "201,544"},
      {353.8749, 4, "353.9"},
      {-12.34567, 3, "-12.3"},
      {0.0123456, 4, "0.01235"},
      {9999.6, 4, "10,000"},  // rounding up adds a digit in front
      {0.00045123, 4, "4.512\u00d710\u207b\u2074"},
      {2.5e7, 3, "2.50\u00d710\u2077"},
      {999999.7, 4, "1.000\u00d710\u2076"},  // rounded past the plain range
      {1.5, 1, "2"},
      {0.0, 4, "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SignificantDigits(c.value, c.digits), c.shown) << c.value << " " << c.digits;
  }
  EXPECT_EQ(SignificantDigits(std::numeric_limits<double>::quiet_NaN(), 4), "n/a");
  EXPECT_EQ(SignificantDigits(std::numeric_limits<double>::infinity(), 4), "n/a");
}

TEST(IntervalText, SharesOnePowerOfTenWhenTheEndsNeedOne) {
  const struct {
    double low, high;
    int digits;
    const char* shown;
  } cases[] = {
      {194912, 208021, 4, "194,900 to 208,000"},
      {171.23, 204.77, 4, "171.2 to 204.8"},
      {4.4851e-4, 4.8012e-4, 4, "(4.485 to 4.801)\u00d710\u207b\u2074"},
      {-3.21e7, 2.54e7, 2, "(-3.2 to 2.5)\u00d710\u2077"},
      {0.0, 0.0, 4, "0 to 0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IntervalText(c.low, c.high, c.digits), c.shown) << c.low << " " << c.high;
  }
}

}  // namespace
}  // namespace vorlane::text
