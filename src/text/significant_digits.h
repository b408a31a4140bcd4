// A number to a few significant digits in the form the results are quoted in: plainly with the
// thousands separated by commas from 1e-3 to below 1e6 ("201,500", "0.01234"), with a power of
// ten elsewhere ("4.512×10⁻⁴").
#pragma once

#include <string>

namespace vorlane::text {

// UTF-8 text. digits is at least 1; 0 is "0" and a value that is not finite "n/a".
std::string SignificantDigits(double value, int digits);

// An interval, each end to the digits: "194,900 to 208,000", or with one power of ten for both
// when the larger end needs one ("(4.485 to 4.801)×10⁻⁴").
std::string IntervalText(double low, double high, int digits);

}  // namespace vorlane::text
