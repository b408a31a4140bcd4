/*
 * Formats numbers for sentences, all through Num, which leaves the rounding to
 * text::SignificantDigits.
 */
#include "dls/words.h"

#include <cmath>

#include "text/significant_digits.h"

namespace vorlane::dls {

std::string LagText(double seconds) {
  const double magnitude = std::fabs(seconds);
  struct Unit {
    double scale;
    const char* name;
  };
  static constexpr Unit kUnits[] = {{1, " s"}, {1e-3, " ms"}, {1e-6, " \u00b5s"}, {1e-9, " ns"}};
  // From the largest unit down, the first that fits wins: 0.0983 s is too small for seconds and
  // becomes 98.3 ms.
  for (const Unit& unit : kUnits) {
    // 999.6 ms would round to "1,000 ms": it is 1 s.
    if (magnitude >= unit.scale * 0.9995) return Num(seconds / unit.scale) + unit.name;
  }
  return Num(seconds / 1e-9) + " ns";
}

std::string Num(double value, int digits) {
  return text::SignificantDigits(value, digits);
}

std::string Percent(double share) {
  return Num(share * 100, 2) + " %";
}

}  // namespace vorlane::dls
