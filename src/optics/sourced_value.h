// A constant of the optics library: its value with where it comes from, the range its source
// covers, its uncertainty and a warning for every range a request left.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vorlane::optics {

// Who gave a value: the library's literature figures or the laboratory's own standards file.
enum class Origin { Library, Laboratory };
std::string_view OriginName(Origin origin);  // "library", "laboratory"

struct SourcedValue {
  double value = 0;
  std::string unit;      // UTF-8 ("cm⁻¹", "mPa·s"); empty for a pure number
  std::string quantity;  // what was asked for: "R_VU of toluene at 532 nm, 25 °C"
  std::string source;    // short citations ("Sivokhin & Kazantsev 2021 (quoted)")
  std::string validity;  // the range the source covers: "420–700 nm, 10–50 °C"
  // Relative standard uncertainty where one can be given, and why that figure (or why none).
  std::optional<double> relativeUncertainty;
  std::string uncertaintyBasis;
  Origin origin = Origin::Library;
  // One per range the request left, each saying by how far ("15 nm below the 420–700 nm ...").
  std::vector<std::string> warnings;
  int digits = 4;  // significant digits worth showing

  bool InRange() const { return warnings.empty(); }
  // One paragraph for a result file or a report: the quantity and value, then who gave it, the
  // source, the range, the uncertainty and the warnings.
  std::string Text() const;
};

nlohmann::json ToJson(const SourcedValue& v);

// Pieces of the texts the optics files share.

// A number in fixed notation with at most maxDecimals decimals, trailing zeros dropped:
// Short(15.0, 2) -> "15", Short(514.5, 2) -> "514.5", Short(-0.25, 3) -> "-0.25".
std::string Short(double v, int maxDecimals);

// A ratio or other small number to its significant digits in the program's form
// ("8.456×10⁻⁶").
std::string Digits(double v, int digits);

// A percentage to two significant digits, trailing zeros dropped: "4", "2.9", "0.023".
std::string PercentText(double relative);

// A bound rounded up to two significant digits, so that "within" stays true: 2.45e-5 ->
// "2.5×10⁻⁵".
std::string BoundText(double bound);

// Empty when lo <= x <= hi; otherwise "<distance> <unit> below|above the <lo>–<hi> <unit>
// <over>", e.g. ("15 nm below the 420–700 nm " + "the λ^−4.17 law was fitted over").
std::string OutsideRange(double x, double lo, double hi, const std::string& unit,
                         const std::string& over);

}  // namespace vorlane::optics
