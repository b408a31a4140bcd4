#include "text/value_with_error.h"

#include <gtest/gtest.h>

namespace vorlane::text {
namespace {

TEST(ValueWithError, RoundsBothToTheErrorsTwoSignificantDigits) {
  const struct {
    double value;
    std::optional<double> error;
    const char* shown;
  } cases[] = {
      {878655.6, 4778.071, "878,700 \u00b1 4,800"},
      {353.87, 2.8312, "353.9 \u00b1 2.8"},
      {0.0003827477, 3.442055e-06, "(3.827 \u00b1 0.034)\u00d710\u207b\u2074"},
      {201476.6, 671.1214, "201,480 \u00b1 670"},
      {2.5e7, 3.1e5, "(2.500 \u00b1 0.031)\u00d710\u2077"},
      {-0.0123, 0.00047, "-0.01230 \u00b1 0.00047"},
      {0.5, 3.24, "0.5 \u00b1 3.2"},  // an error larger than the value
      {12.0, 0.0, "12 \u00b1 0"},     // an error of 0
      {188.1293, std::nullopt, "188.1293 \u00b1 n/a"},
      {1234.5, 99.7, "1,230 \u00b1 100"},  // the error rounds up a digit
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValueWithError(c.value, c.error), c.shown) << c.value;
  }
}

TEST(RoundedError, KeepsTwoSignificantDigitsInItsOwnForm) {
  const struct {
    std::optional<double> error;
    const char* shown;
  } cases[] = {
      {4778.071, "4,800"},
      {2.8312, "2.8"},
      {-0.0047, "0.0047"},  // an error is a size
      {0.00047, "4.7\u00d710\u207b\u2074"},
      {3.442055e-06, "3.4\u00d710\u207b\u2076"},
      {3.1e7, "3.1\u00d710\u2077"},
      {99.7, "100"},
      {0.0, "0"},
      {std::nullopt, "n/a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundedError(c.error), c.shown) << c.error.value_or(-1);
  }
}

// The ends of an interval go where the value they surround is rounded with its error, in the same
// form, so that "(4.64 ± 0.16)×10⁻⁴" comes with "(4.48 to 4.80)×10⁻⁴" and not with four digits of
// each end.
TEST(IntervalWithError, RoundsTheEndsWhereTheValueIsRoundedWithItsError) {
  const struct {
    double low, high, value;
    std::optional<double> error;
    const char* shown;
  } cases[] = {
      {194912.3, 208011.7, 201300.2, 6812.4, "194,900 to 208,000"},
      {4.4832e-4, 4.8012e-4, 4.6391e-4, 1.6e-5, "(4.48 to 4.80)\u00d710\u207b\u2074"},
      {179.41, 196.24, 187.83, 8.21, "179.4 to 196.2"},
      {2.41e7, 2.59e7, 2.5e7, 3.1e5, "(2.410 to 2.590)\u00d710\u2077"},
      {1180.2, 1290.7, 1234.5, 99.7, "1,180 to 1,290"},  // the error rounds up a digit
      {0.01183, 0.01279, 0.0123, 0.00047, "0.01183 to 0.01279"},
      {187.8129, 188.4471, 188.1293, std::nullopt, "187.8 to 188.4"},  // four digits of the value
      {187.8129, 188.4471, 188.1293, 0.0, "187.8 to 188.4"},
      // An end beyond a power of ten the value stays below: the form is the value's, as its
      // value with error shows it ("980,000 \u00b1 30,000", "(9.70 \u00b1 0.40)\u00d710\u207b\u2075").
      {9.2e5, 1.04e6, 9.8e5, 3e4, "920,000 to 1,040,000"},
      {995000, 1012000, 999000, 4000, "995,000 to 1,012,000"},
      {8.9e-5, 1.07e-4, 9.7e-5, 4e-6, "(8.90 to 10.70)\u00d710\u207b\u2075"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IntervalWithError(c.low, c.high, c.value, c.error), c.shown) << c.value;
  }
}

}  // namespace
}  // namespace vorlane::text
