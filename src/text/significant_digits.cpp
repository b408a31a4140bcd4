/*
 * Rounds to significant digits and picks plain or power-of-ten form by the rounded size: 999,960
 * to four digits becomes 1,000,000 and so takes a power of ten.
 */
#include "text/significant_digits.h"

#include "text/value_with_error.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vorlane::text {

std::string SignificantDigits(double value, int digits) {
  if (!std::isfinite(value)) return "n/a";
  if (value == 0) return "0";
  digits = std::max(digits, 1);
  int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  double unit = std::pow(10.0, exponent - digits + 1);
  double rounded = std::round(value / unit) * unit;
  // 9,999.6 to four digits is 10,000: one digit more in front, one fewer behind.
  if (std::fabs(rounded) >= std::pow(10.0, exponent + 1)) {
    ++exponent;
    unit *= 10;
    rounded = std::round(value / unit) * unit;
  }
  const double size = std::fabs(rounded);
  // With 4 digits, 0.01234 has exponent -2 and gets 4 - 1 + 2 = 5 decimals; 201,500 gives -2,
  // which GroupedFixed takes as 0.
  if (size >= 1e-3 && size < 1e6) return GroupedFixed(rounded, digits - 1 - exponent);
  return GroupedFixed(rounded / std::pow(10.0, exponent), digits - 1) + "\u00d710" +
         Superscript(exponent);
}

std::string IntervalText(double low, double high, int digits) {
  const double size = std::max(std::fabs(low), std::fabs(high));
  // The larger end's own text decides the form, so its rounding counts too.
  if (!std::isfinite(low) || !std::isfinite(high) || size == 0 ||
      (SignificantDigits(size, digits).find("\u00d7") == std::string::npos)) {
    return SignificantDigits(low, digits) + " to " + SignificantDigits(high, digits);
  }
  // Both ends share the larger end's exponent: 0.0004485 and 0.0004801 become 4.485 and 4.801.
  const int exponent = static_cast<int>(std::floor(std::log10(size)));
  const double unit = std::pow(10.0, exponent);
  return "(" + SignificantDigits(low / unit, digits) + " to " +
         SignificantDigits(high / unit, digits) + ")\u00d710" + Superscript(exponent);
}

}  // namespace vorlane::text
