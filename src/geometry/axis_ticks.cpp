#include "geometry/axis_ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vorlane::geometry {

namespace {

// The smallest of 1, 2, 5 times a power of ten that is at least raw.
double NiceStep(double raw) {
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * power >= raw * (1 - 1e-12)) return m * power;
  }
  return 10 * power;
}

}  // namespace

AxisTicks NiceTicks(double a, double b, int wanted) {
  AxisTicks out;
  const double low = std::min(a, b);
  const double high = std::max(a, b);
  if (!std::isfinite(low) || !std::isfinite(high) || !(high > low) || wanted < 1) return out;
  const double span = high - low;
  // A range lost in the rounding of its own values has no distinct ticks.
  if (span < std::max(std::fabs(low), std::fabs(high)) * 1e-12) return out;
  out.step = NiceStep(span / wanted);
  const double first = std::ceil(low / out.step - 1e-9);
  const double last = std::floor(high / out.step + 1e-9);
  for (double k = first; k <= last && out.values.size() < 100; k += 1) {
    const double v = k * out.step;
    out.values.push_back(v == 0 ? 0.0 : v);  // no negative zero
  }
  // Tiny or huge values share one power of ten, in steps of three.
  const double largest = std::max(std::fabs(low), std::fabs(high));
  if (largest >= 1e5 || largest < 1e-3) {
    out.exponent = static_cast<int>(std::floor(std::log10(largest) / 3) * 3);
  }
  const double unit = std::pow(10.0, out.exponent);
  const int decimals =
      std::max(0, -static_cast<int>(std::floor(std::log10(out.step / unit) + 1e-9)));
  for (double v : out.values) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v / unit);
    std::string text = buffer;
    if (text.find_first_not_of("-0.") == std::string::npos) text = "0";  // "-0.00" is 0
    out.labels.push_back(text);
  }
  return out;
}

namespace {

// "10⁻⁶", "1" for 10⁰, "10" for 10¹.
std::string PowerText(int exponent) {
  if (exponent == 0) return "1";
  if (exponent == 1) return "10";
  return ExponentText(exponent).substr(2);  // without the leading "×"
}

}  // namespace

AxisTicks DecadeTicks(double a, double b, int wanted) {
  AxisTicks out;
  const double low = std::min(a, b);
  const double high = std::max(a, b);
  if (!std::isfinite(low) || !std::isfinite(high) || !(high > low) || wanted < 1) return out;
  const int first = static_cast<int>(std::ceil(low - 1e-9));
  const int last = static_cast<int>(std::floor(high + 1e-9));
  if (last - first >= 1) {
    int every = 1;
    for (int e : {1, 2, 3, 5, 10, 20, 50}) {
      every = e;
      if ((last - first) / e + 1 <= std::max(wanted, 2)) break;
    }
    out.step = every;
    // The powers named are multiples of the step, so that a panned axis keeps its ticks.
    for (int k = first; k <= last && out.values.size() < 100; ++k) {
      if (k % every != 0) continue;
      out.values.push_back(k);
      out.labels.push_back(PowerText(k));
    }
    if (out.values.size() >= 2) return out;
    out.values.clear();
    out.labels.clear();
  }
  for (int k = static_cast<int>(std::floor(low)); k <= static_cast<int>(std::ceil(high)); ++k) {
    for (int m : {1, 2, 5}) {
      const double v = k + std::log10(static_cast<double>(m));
      if (v < low - 1e-9 || v > high + 1e-9) continue;
      out.values.push_back(v);
      out.labels.push_back(m == 1 ? PowerText(k) : std::to_string(m) + ExponentText(k));
    }
  }
  out.step = 0;
  return out;
}

std::string ExponentText(int exponent) {
  if (exponent == 0) return {};
  static const char* const kDigits[] = {"\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
                                        "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
  std::string text = "\u00d710";
  if (exponent < 0) text += "\u207b";
  const std::string digits = std::to_string(std::abs(exponent));
  for (char d : digits) text += kDigits[d - '0'];
  return text;
}

}  // namespace vorlane::geometry
