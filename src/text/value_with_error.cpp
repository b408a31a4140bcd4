#include "text/value_with_error.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vorlane::text {

std::string Superscript(int n) {
  static const char* const kDigits[] = {"\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
                                        "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
  std::string out = n < 0 ? "\u207b" : "";
  for (char d : std::to_string(std::abs(n))) out += kDigits[d - '0'];
  return out;
}

std::string GroupedFixed(double v, int decimals) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", std::max(decimals, 0), v);
  std::string text = buffer;
  if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-') text.erase(0, 1);
  const size_t sign = text[0] == '-' ? 1 : 0;
  size_t end = text.find('.');
  if (end == std::string::npos) end = text.size();
  for (size_t at = end; at > sign + 3;) {
    at -= 3;
    text.insert(at, ",");
  }
  return text;
}

namespace {

// Where the error's second significant digit lies, and whether the pair is written plainly.
struct Rounding {
  int place = 0;  // the decimal place of the error's second significant digit
  bool plain = true;
  int exponent = 0;  // the common power of ten when not plain
};

// Without an error (err 0), at the value's fourth significant digit.
Rounding RoundingFor(double value, double err) {
  Rounding r;
  if (err > 0) {
    r.place = static_cast<int>(std::floor(std::log10(err))) - 1;
    // An error that rounds up to the next power of ten (99.7 to 100) keeps two digits of that.
    if (std::round(err / std::pow(10.0, r.place)) >= 100) ++r.place;
  } else if (value != 0) {
    r.place = static_cast<int>(std::floor(std::log10(std::fabs(value)))) - 3;
  }
  const double size = std::max(std::fabs(value), err);
  r.plain = size == 0 || (size >= 1e-3 && size < 1e6);
  if (!r.plain) r.exponent = static_cast<int>(std::floor(std::log10(size)));
  return r;
}

// The number rounded to the place and written in the pair's form, without the power of ten.
std::string Rounded(double number, const Rounding& r) {
  const double unit = std::pow(10.0, r.place);
  const double rounded = std::round(number / unit) * unit;
  if (r.plain) return GroupedFixed(rounded, -r.place);
  return GroupedFixed(rounded / std::pow(10.0, r.exponent), r.exponent - r.place);
}

std::string Seven(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.7g", value);
  return buffer;
}

}  // namespace

std::string ValueWithError(double value, std::optional<double> error) {
  if (!std::isfinite(value)) return "-";
  const std::string pm = " \u00b1 ";
  if (!error || !std::isfinite(*error)) return Seven(value) + pm + "n/a";
  const double err = std::fabs(*error);
  if (err == 0) return Seven(value) + pm + "0";
  const Rounding r = RoundingFor(value, err);
  const std::string pair = Rounded(value, r) + pm + Rounded(err, r);
  if (r.plain) return pair;
  return "(" + pair + ")\u00d710" + Superscript(r.exponent);
}

std::string IntervalWithError(double low, double high, double value, std::optional<double> error) {
  if (!std::isfinite(low) || !std::isfinite(high) || !std::isfinite(value)) return "-";
  const double err = error && std::isfinite(*error) ? std::fabs(*error) : 0;
  const Rounding r = RoundingFor(value, err);
  const std::string pair = Rounded(low, r) + " to " + Rounded(high, r);
  if (r.plain) return pair;
  return "(" + pair + ")\u00d710" + Superscript(r.exponent);
}

std::string RoundedError(std::optional<double> error) {
  if (!error || !std::isfinite(*error)) return "n/a";
  const double err = std::fabs(*error);
  if (err == 0) return "0";
  // Alone, the error sets its own form.
  const Rounding r = RoundingFor(err, err);
  if (r.plain) return Rounded(err, r);
  return Rounded(err, r) + "\u00d710" + Superscript(r.exponent);
}

}  // namespace vorlane::text
