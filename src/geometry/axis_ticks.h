// Tick marks of a plot axis: round values (1, 2 or 5 times a power of ten) between its limits,
// and the labels that name them.
#pragma once

#include <string>
#include <vector>

namespace vorlane::geometry {

struct AxisTicks {
  std::vector<double> values;       // ascending, within the limits
  std::vector<std::string> labels;  // one per value, in units of 10^exponent
  double step = 0;
  int exponent = 0;  // labels are value / 10^exponent; 0 unless the values are tiny or huge
};

// About `wanted` ticks (at least two where the range allows) between a and b, in either order.
// A range that is empty or not finite gets none.
AxisTicks NiceTicks(double a, double b, int wanted = 5);

// The ticks of a logarithmic axis whose user coordinate is log10 of the value, from a to b (either
// order): powers of ten named "10⁻⁶", every second or fifth one where more than `wanted` would
// crowd; within less than two decades 1, 2 and 5 times the powers, named in full ("2×10⁻⁶").
AxisTicks DecadeTicks(double a, double b, int wanted = 6);

// "×10⁻⁴" for an exponent, empty for 0.
std::string ExponentText(int exponent);

}  // namespace vorlane::geometry
