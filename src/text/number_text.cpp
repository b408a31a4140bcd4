// Every conversion between numbers and text that the program shows, prints or reads.
//
// Formatting rounds with std::to_chars (exact decimal rounding of the binary value, ties to
// even, like printf), reading uses std::from_chars on the extracted prefix; neither depends on
// the locale, so the decimal separator is always ".".
#include "text/number_text.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

namespace vorlane::text {
namespace {

// A finite, non-zero value rounded to a number of significant digits:
// (negative ? -1 : 1) * d1.d2d3... * 10^exponent, trailing zeros removed from digits.
struct Rounded {
  bool negative = false;
  std::string digits;  // at least one digit, the first one non-zero, no trailing zeros
  int exponent = 0;
};

Rounded RoundToSignificant(double value, int significant) {
  // Longest output: "-d." + 39 decimals + "e-308" stays well inside the buffer.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::scientific, significant - 1);
  const char* p = buffer;
  const char* const end = result.ptr;
  Rounded rounded;
  if (*p == '-') {
    rounded.negative = true;
    ++p;
  }
  for (; p != end && *p != 'e'; ++p) {
    if (*p != '.') rounded.digits.push_back(*p);
  }
  // p points to 'e', followed by the exponent's sign and at least two digits.
  ++p;
  const bool negativeExponent = *p == '-';
  ++p;
  int exponent = 0;
  std::from_chars(p, end, exponent);
  rounded.exponent = negativeExponent ? -exponent : exponent;
  while (rounded.digits.size() > 1 && rounded.digits.back() == '0') rounded.digits.pop_back();
  return rounded;
}

// The same with halves rounded away from zero (12345 to 4 digits -> 1.235E+4), as the format
// patterns of the Zimm window do. Works from the exact decimal expansion of the double (at
// most 767 significant digits), so a tie is a true tie.
Rounded RoundToSignificantHalfAway(double value, int significant) {
  char buffer[800];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 780);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  Rounded rounded;
  std::size_t p = 0;
  if (text[p] == '-') {
    rounded.negative = true;
    ++p;
  }
  std::string all;
  for (; text[p] != 'e'; ++p) {
    if (text[p] != '.') all.push_back(text[p]);
  }
  ++p;
  const bool negativeExponent = text[p] == '-';
  int exponent = 0;
  std::from_chars(text.data() + p + 1, text.data() + text.size(), exponent);
  rounded.exponent = negativeExponent ? -exponent : exponent;
  const auto keep = static_cast<std::size_t>(significant);
  rounded.digits = all.substr(0, keep);
  if (all.size() > keep && all[keep] >= '5') {
    std::size_t i = keep;
    while (i > 0 && rounded.digits[i - 1] == '9') rounded.digits[--i] = '0';
    if (i == 0) {
      rounded.digits.insert(rounded.digits.begin(), '1');
      rounded.digits.pop_back();
      ++rounded.exponent;
    } else {
      ++rounded.digits[i - 1];
    }
  }
  while (rounded.digits.size() > 1 && rounded.digits.back() == '0') rounded.digits.pop_back();
  return rounded;
}

std::string NonFinite(double value) {
  if (std::isnan(value)) return "nan";
  return value < 0 ? "-inf" : "inf";
}

// The display form of a value with the given significant digits; fixed notation for
// 1e-4 <= |rounded value| < 10^fixedLimitExponent.
std::string GeneralForm(double value, int significant, int fixedLimitExponent) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (value == 0) return "0";  // also -0.0
  const Rounded r = RoundToSignificant(value, significant);
  const int count = static_cast<int>(r.digits.size());
  std::string text = r.negative ? "-" : "";
  if (r.exponent >= -4 && r.exponent < fixedLimitExponent) {
    if (r.exponent < 0) {
      text += "0.";
      text.append(static_cast<std::size_t>(-r.exponent - 1), '0');
      text += r.digits;
    } else if (count <= r.exponent + 1) {
      text += r.digits;
      text.append(static_cast<std::size_t>(r.exponent + 1 - count), '0');
    } else {
      text.append(r.digits, 0, static_cast<std::size_t>(r.exponent + 1));
      text += '.';
      text.append(r.digits, static_cast<std::size_t>(r.exponent + 1));
    }
    return text;
  }
  text += r.digits[0];
  if (count > 1) {
    text += '.';
    text.append(r.digits, 1);
  }
  text += r.exponent < 0 ? "E-" : "E+";
  const int magnitude = r.exponent < 0 ? -r.exponent : r.exponent;
  if (magnitude < 10) text += '0';
  text += std::to_string(magnitude);
  return text;
}

// Display form -> sign-blank form: a blank before a value that is not negative, and no zero
// before the decimal point.
std::string WithSignBlank(std::string display) {
  if (display.front() != '-') display.insert(display.begin(), ' ');
  // Now the sign or the blank is at 0; "0." may follow.
  if (display.size() > 2 && display[1] == '0' && display[2] == '.') display.erase(1, 1);
  return display;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The longest number at the start of text (no blanks skipped): an optional sign, a mantissa
// with at least one digit and an optional "." and an optional exponent ("e" or "E", an
// optional sign, at least one digit). Tells how many characters it takes (0: no number) and
// converts it; overflow gives +-infinity with overflow set, underflow gives +-0.
struct Prefix {
  std::size_t length = 0;
  double value = 0;
  bool overflow = false;
};

Prefix ScanNumber(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t mantissaStart = i;
  // Only to tell overflow from underflow: the decimal exponent of the leading non-zero digit
  // (its value lies below 10^(exponent + 1)).
  long long integerDigits = 0;
  long long fractionDigits = 0;
  long long leadIntegerIndex = -1;     // index from the left among the integer digits
  long long leadFractionExponent = 0;  // -k for the k-th fraction digit, 0: none
  bool inFraction = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      if (inFraction) {
        ++fractionDigits;
        if (c != '0' && leadIntegerIndex < 0 && leadFractionExponent == 0) {
          leadFractionExponent = -fractionDigits;
        }
      } else {
        if (c != '0' && leadIntegerIndex < 0) leadIntegerIndex = integerDigits;
        ++integerDigits;
      }
    } else if (c == '.' && !inFraction) {
      inFraction = true;
    } else {
      break;
    }
  }
  if (integerDigits + fractionDigits == 0) return {};
  long long exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool negativeExponent = false;
    if (j < n && (text[j] == '+' || text[j] == '-')) {
      negativeExponent = text[j] == '-';
      ++j;
    }
    if (j < n && IsDigit(text[j])) {
      for (; j < n && IsDigit(text[j]); ++j) {
        if (exponent < 1'000'000'000'000LL) exponent = exponent * 10 + (text[j] - '0');
      }
      if (negativeExponent) exponent = -exponent;
      i = j;
    }
  }
  Prefix prefix;
  prefix.length = i;
  double magnitude = 0;
  const auto result = std::from_chars(text.data() + mantissaStart, text.data() + i, magnitude);
  if (result.ec == std::errc::result_out_of_range) {
    // Beyond the double range in one direction or the other: the decimal exponent of the
    // leading non-zero digit decides (out of range means it is far above or far below 0).
    const long long lead =
        leadIntegerIndex >= 0 ? integerDigits - 1 - leadIntegerIndex : leadFractionExponent;
    if (lead + exponent > 0) {
      magnitude = std::numeric_limits<double>::infinity();
      prefix.overflow = true;
    } else {
      magnitude = 0;
    }
  }
  prefix.value = negative ? -magnitude : magnitude;
  return prefix;
}

std::size_t SkipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}

}  // namespace

std::string DisplayForm(float value) {
  return GeneralForm(static_cast<double>(value), 7, 7);
}
std::string DisplayForm(double value) {
  return GeneralForm(value, 15, 15);
}
std::string DisplayForm(int16_t value) {
  return std::to_string(value);
}

std::string SignBlankForm(float value) {
  return WithSignBlank(DisplayForm(value));
}
std::string SignBlankForm(double value) {
  return WithSignBlank(DisplayForm(value));
}
std::string SignBlankForm(int16_t value) {
  return WithSignBlank(DisplayForm(value));
}

std::string PrintForm(float value) {
  return SignBlankForm(value) + ' ';
}
std::string PrintForm(int16_t value) {
  return SignBlankForm(value) + ' ';
}

std::string PatternForm(double value, std::string_view pattern) {
  // Decimals: the digit placeholders between the point and the "E" of the pattern.
  int decimals = 0;
  const std::size_t point = pattern.find('.');
  if (point != std::string_view::npos) {
    for (std::size_t i = point + 1; i < pattern.size() && (pattern[i] == '#' || pattern[i] == '0');
         ++i) {
      ++decimals;
    }
  }
  if (decimals > 30) decimals = 30;
  if (!std::isfinite(value)) return NonFinite(value);
  if (value == 0) return "0.E+0";
  const Rounded r = RoundToSignificantHalfAway(value, decimals + 1);
  std::string text = r.negative ? "-" : "";
  text += r.digits[0];
  text += '.';
  text.append(r.digits, 1);
  text += r.exponent < 0 ? "E-" : "E+";
  text += std::to_string(r.exponent < 0 ? -r.exponent : r.exponent);
  return text;
}

double LeadingNumber(std::string_view text) {
  const std::size_t start = SkipBlanks(text);
  return ScanNumber(text.substr(start)).value;
}

std::optional<double> LeadingNumberChecked(std::string_view text) {
  const std::size_t start = SkipBlanks(text);
  const Prefix prefix = ScanNumber(text.substr(start));
  if (prefix.overflow) return std::nullopt;
  return prefix.value;
}

bool HasLeadingNumber(std::string_view text) {
  return ScanNumber(text.substr(SkipBlanks(text))).length > 0;
}

std::optional<double> StrictNumber(std::string_view text) {
  const std::size_t start = SkipBlanks(text);
  std::size_t end = text.size();
  while (end > start && IsBlank(text[end - 1])) --end;
  const std::string_view body = text.substr(start, end - start);
  const Prefix prefix = ScanNumber(body);
  if (prefix.length == 0 || prefix.length != body.size() || prefix.overflow) return std::nullopt;
  return prefix.value;
}

std::optional<int16_t> FitOrderFromText(std::string_view text) {
  const std::size_t start = SkipBlanks(text);
  const Prefix prefix = ScanNumber(text.substr(start));
  if (prefix.length == 0 || prefix.overflow) return std::nullopt;
  const double value = prefix.value;
  if (!(value >= 0 && value <= kMaxTypedOrder) || value != std::floor(value)) return std::nullopt;
  return static_cast<int16_t>(value);
}

std::optional<float> ToFloat(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // Halfway between FLT_MAX and the next power of two, 2^128 - 2^103: from there on rounding
  // to nearest (ties to even; FLT_MAX is odd) gives infinity.
  constexpr double kOverflow = 0x1.ffffffp127;
  if (std::fabs(value) >= kOverflow) return std::nullopt;
  return static_cast<float>(value);
}

std::optional<int16_t> RoundToInt16(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // Explicit halves-to-even, independent of the floating-point rounding mode. value - floor
  // is exact for every double.
  double rounded = std::floor(value);
  const double fraction = value - rounded;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0)) rounded += 1;
  if (rounded < -32768.0 || rounded > 32767.0) return std::nullopt;
  return static_cast<int16_t>(rounded);
}

std::string ShortestFloatText(float value) {
  char buffer[40];
  for (int digits = 6; digits < 9; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, double{value});
    if (std::strtof(buffer, nullptr) == value) return buffer;
  }
  return NineDigits(double{value});
}

std::string NineDigits(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.9g", value);
  return buffer;
}

double NineDigitValue(double value) {
  return LeadingNumber(NineDigits(value));
}

}  // namespace vorlane::text
