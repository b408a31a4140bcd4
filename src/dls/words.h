// How the light scattering analyses write their numbers in sentences: lag times with their unit,
// plain values to a few digits, shares in percent.
#pragma once

#include <string>

namespace vorlane::dls {

// "25 ns", "1.03 µs", "98.3 µs", "3.15 s": three significant digits and the unit that keeps the
// number between 1 and 1000.
std::string LagText(double seconds);

// The value to the given significant digits, as the results are quoted.
std::string Num(double value, int digits = 3);

// 0.041 -> "4.1 %" (two significant digits).
std::string Percent(double share);

}  // namespace vorlane::dls
