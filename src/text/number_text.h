// Every conversion between numbers and text that the program shows, prints or reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlane::text {

// Display form: the general decimal form rounded to at most 7 (float) or 15 (double)
// significant digits, trailing zeros dropped, a zero before the decimal point, a minus sign
// for negative values, no blanks. Fixed notation for 1e-4 <= |x| < 1e7 (float) or < 1e15
// (double), otherwise exponent notation such as 3.208E-05 (mantissa trimmed, exponent sign,
// at least two exponent digits). 0 is "0". Non-finite values give "inf", "-inf" or "nan".
std::string DisplayForm(float value);
std::string DisplayForm(double value);
std::string DisplayForm(int16_t value);

// Display form with the sign blank: one blank in front of a value that is not negative, and no
// zero before the decimal point (" .25", "-.25", " 3", " 3.208E-05").
std::string SignBlankForm(float value);
std::string SignBlankForm(double value);
std::string SignBlankForm(int16_t value);

// Print form used in the output files: the sign-blank form followed by one blank
// (0.5f -> " .5 ", -0.25f -> "-.25 ", int16 7 -> " 7 ").
std::string PrintForm(float value);
std::string PrintForm(int16_t value);

// Pattern form of the Zimm window, for the patterns "#.###E+###", "#.##E+###" and "#.##E+##":
// one mantissa digit, at most as many decimals as the pattern has after the point (trailing
// zeros dropped, the point kept), "E", the exponent's sign ("+" or "-"), the exponent without
// leading zeros. 12345 with "#.###E+###" -> "1.235E+4". The result reads back by the
// leading-numeric-prefix rule to the value rounded to the pattern's digits.
// (Implementation notes: exact decimal ties round away from zero, as in the example above;
// 0 gives "0.E+0", a negative value a leading "-", non-finite values "inf", "-inf", "nan".)
std::string PatternForm(double value, std::string_view pattern);

// Leading-numeric-prefix rule: skip leading blanks (spaces and tabs), take an optional sign,
// digits with "." as the decimal point and an optional exponent as far as they go; a text
// without a leading number gives 0. "45 deg" -> 45, "abc" -> 0, " -1.5e3x" -> -1500,
// "1e" -> 1, "--5" -> 0, "." -> 0. A prefix beyond the double range gives +-infinity (the
// caller decides whether that is an error); see LeadingNumberChecked.
double LeadingNumber(std::string_view text);

// The same, but std::nullopt when the prefix lies beyond the double range ("1e400"). A prefix
// too small for the double range ("1e-400") is no error: it gives 0 (with its sign), here, in
// LeadingNumber and in StrictNumber.
std::optional<double> LeadingNumberChecked(std::string_view text);

// Whether the text (after blanks) starts with a number by the leading-numeric-prefix rule:
// "45 deg" and "-.5" do, "NaN", "--5", "." and "" do not.
bool HasLeadingNumber(std::string_view text);

// Strict conversion: the whole text, apart from leading and trailing blanks, must be one
// number in the form above (a sign, digits with an optional point, an optional exponent).
// Otherwise, or beyond the double range, std::nullopt. "" -> nullopt.
std::optional<double> StrictNumber(std::string_view text);

// A float in the fewest significant digits (6 to 9) that read back as the same float: 1.504,
// not 1.50399995.
std::string ShortestFloatText(float value);

// A number worked out in double, to nine significant digits ("%.9g"): enough that a float read
// from it is the value's float, and the form the raw data file writer's callers write.
std::string NineDigits(double value);

// The value as NineDigits writes it reads back (by the leading-numeric-prefix rule): the double
// rounded to nine significant digits exactly as its text is. A value that is not finite writes
// a text with no number in it and reads back as 0.
double NineDigitValue(double value);

// The polynomial order a fit-order box holds: its text must start (after blanks) with a whole
// number from 0 to kMaxTypedOrder by the leading-numeric-prefix rule ("2", " 3 ", "4th" are
// taken). A text without a leading number ("zz", ""), a fraction ("2.5") or a number outside the
// range gives std::nullopt, so that a typo is never read as order 0.
inline constexpr int kMaxTypedOrder = 5;
std::optional<int16_t> FitOrderFromText(std::string_view text);

// Rounds to the nearest float; std::nullopt when the double is finite but beyond the float
// range (or not finite). Values below the smallest float become 0 or a denormal as usual.
std::optional<float> ToFloat(double value);

// Rounds to a 16-bit integer with halves to the even neighbour (2.5 -> 2, 3.5 -> 4,
// -2.5 -> -2); std::nullopt when the rounded value lies outside -32768..32767 or is not finite.
std::optional<int16_t> RoundToInt16(double value);

}  // namespace vorlane::text
