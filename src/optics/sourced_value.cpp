/*
 * Turns numbers into the short texts shared by the optics code, and a sourced value into a
 * paragraph or JSON. The number helpers build on the text library's formatting and then tidy its
 * result.
 */
#include "optics/sourced_value.h"

#include <cmath>

#include "text/significant_digits.h"
#include "text/value_with_error.h"

namespace vorlane::optics {

std::string_view OriginName(Origin origin) {
  return origin == Origin::Laboratory ? "laboratory" : "library";
}

std::string Short(double v, int maxDecimals) {
  std::string t = text::GroupedFixed(v, maxDecimals);
  // Zeros are dropped only after a decimal point; without this test "20" would become "2".
  if (t.find('.') != std::string::npos) {
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
  }
  // Stripping "-0.00" leaves "-0", which is shown as plain zero.
  if (t == "-0") t = "0";
  return t;
}

std::string Digits(double v, int digits) {
  return text::SignificantDigits(v, digits);
}

std::string PercentText(double relative) {
  std::string t = Digits(relative * 100, 2);
  // With a power of ten the text ends in the exponent, not in decimals, so it is left alone.
  if (t.find('.') != std::string::npos && t.find("\u00d7") == std::string::npos) {
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
  }
  return t + " %";
}

std::string BoundText(double bound) {
  if (!(bound > 0) || !std::isfinite(bound)) return Digits(bound, 2);
  const double unit = std::pow(10.0, std::floor(std::log10(bound)) - 1);
  // For 2.45e-5 the unit is 1e-6, and 24.5 units round up to 25. The factor just below one keeps a
  // bound that is already exact, such as 25 units, from being lifted to 26 by rounding error.
  return Digits(std::ceil(bound / unit * (1 - 1e-12)) * unit, 2);
}

std::string OutsideRange(double x, double lo, double hi, const std::string& unit,
                         const std::string& over) {
  if (x >= lo && x <= hi) return {};
  const bool below = x < lo;
  const double distance = below ? lo - x : x - hi;
  return Short(distance, 2) + " " + unit + (below ? " below" : " above") + " the " + Short(lo, 2) +
         "\u2013" + Short(hi, 2) + " " + unit + " " + over;
}

std::string SourcedValue::Text() const {
  std::string t = quantity + ": " + Digits(value, digits);
  if (!unit.empty()) t += " " + unit;
  t += " (" + std::string(OriginName(origin)) + "; " + source;
  if (!validity.empty()) t += "; valid " + validity;
  if (relativeUncertainty) {
    t += "; relative standard uncertainty " + PercentText(*relativeUncertainty);
  } else {
    t += "; no uncertainty given";
  }
  if (!uncertaintyBasis.empty()) t += ": " + uncertaintyBasis;
  t += ")";
  // The full stop is added here, so a warning must be stored without one.
  for (const std::string& w : warnings) t += "\nWarning: " + w + ".";
  return t;
}

nlohmann::json ToJson(const SourcedValue& v) {
  nlohmann::json j = {{"quantity", v.quantity},
                      {"value", v.value},
                      {"unit", v.unit},
                      {"origin", std::string(OriginName(v.origin))},
                      {"source", v.source},
                      {"validity", v.validity},
                      {"uncertaintyBasis", v.uncertaintyBasis},
                      {"warnings", v.warnings}};
  // The key is present either way, with null where no uncertainty can be given, so readers can
  // tell that from zero.
  j["relativeUncertainty"] =
      v.relativeUncertainty ? nlohmann::json(*v.relativeUncertainty) : nlohmann::json(nullptr);
  return j;
}

}  // namespace vorlane::optics
