// A value and its standard error written as a scientist writes them: both rounded to the
// error's two significant digits, in one form ("878,700 ± 4,800", "(3.827 ± 0.034)×10⁻⁴").
#pragma once

#include <optional>
#include <string>

namespace vorlane::text {

// UTF-8 text. Without an error the value keeps 7 significant digits and "± n/a" follows; an
// error of 0 leaves the value as it is with "± 0". Values from 1e-3 to below 1e6 are written
// plainly (thousands separated by commas), others with one power of ten for both.
std::string ValueWithError(double value, std::optional<double> error);

// An interval about a value with its error, its ends rounded where ValueWithError rounds the value
// and in the same form: "194,900 to 208,000", "(4.48 to 4.80)×10⁻⁴". Without an error (none or
// 0) the ends keep the value's four significant digits.
std::string IntervalWithError(double low, double high, double value, std::optional<double> error);

// The error alone, rounded to two significant digits in the form it would take by itself
// ("4,800", "3.4×10⁻⁶"); "n/a" without one and "0" for 0.
std::string RoundedError(std::optional<double> error);

// The pieces of those forms: a power of ten's exponent in superscript ("⁻⁴"), and fixed notation
// with the given decimals, the whole part grouped in thousands and no "-0".
std::string Superscript(int n);
std::string GroupedFixed(double value, int decimals);

}  // namespace vorlane::text
