#include "text/value_with_error.h"

#include <cmath>
#include <cstdio>

namespace vorlane::text {

namespace {

std::string Superscript(int n) {
  static const char* const kDigits[] = {"\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
                                        "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
  std::string out = n < 0 ? "\u207b" : "";
  for (char d : std::to_string(std::abs(n))) out += kDigits[d - '0'];
  return out;
}

// Fixed notation with the given decimals, the whole part grouped in thousands.
std::string Fixed(double v, int decimals) {
  char buffer[64];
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

}  // namespace

std::string ValueWithError(double value, std::optional<double> error) {
  if (!std::isfinite(value)) return "-";
  const std::string pm = " \u00b1 ";
  if (!error || !std::isfinite(*error)) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.7g", value);
    return buffer + pm + "n/a";
  }
  const double err = std::fabs(*error);
  if (err == 0) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.7g", value);
    return buffer + pm + "0";
  }
  // The decimal place of the error's second significant digit.
  int place = static_cast<int>(std::floor(std::log10(err))) - 1;
  // An error that rounds up to the next power of ten (99.7 to 100) keeps two digits of that.
  if (std::round(err / std::pow(10.0, place)) >= 100) ++place;
  const double size = std::max(std::fabs(value), err);
  const bool plain = size >= 1e-3 && size < 1e6;
  if (plain) {
    const double unit = std::pow(10.0, place);
    const double v = std::round(value / unit) * unit;
    const double e = std::round(err / unit) * unit;
    return Fixed(v, -place) + pm + Fixed(e, -place);
  }
  const int exponent = static_cast<int>(std::floor(std::log10(size)));
  const double scale = std::pow(10.0, exponent);
  const int decimals = exponent - place;
  const double unit = std::pow(10.0, place);
  const double v = std::round(value / unit) * unit / scale;
  const double e = std::round(err / unit) * unit / scale;
  return "(" + Fixed(v, decimals) + pm + Fixed(e, decimals) + ")\u00d710" + Superscript(exponent);
}

}  // namespace vorlane::text
