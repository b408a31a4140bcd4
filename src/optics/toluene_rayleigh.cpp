#include "optics/toluene_rayleigh.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace vorlane::optics {

namespace {

using Law = TolueneRayleighLaw;

const char* const kRatioSource =
    "Sivokhin & Kazantsev, ChemistrySelect 6 (2021) 9499, Table 2 and Eq. 9 (quoted); "
    "λ^−4.17: Wu, Chem. Phys. 367 (2010) 44, Eq. 4 (quoted)";
const char* const kRhoSource =
    "Sivokhin & Kazantsev, ChemistrySelect 6 (2021) 9499, Table 1 (quoted)";

const char* const kUncertaintyBasis =
    "Takahashi et al. 2019 lie 12.6 % above the 660 nm anchor scaled to 532 nm; that spread as a "
    "rectangular distribution gives 3.6 % (the λ law's scatter of up to 6 % is inside it), the "
    "temperature law's 1 % as a bound 0.6 % in quadrature, rounded up";

std::string Conditions(double wavelengthNm, double temperatureC) {
  return Short(wavelengthNm, 2) + " nm, " + Short(temperatureC, 2) + " \u00b0C";
}

std::string TemperatureWarning(double temperatureC, const std::string& what) {
  return OutsideRange(temperatureC, Law::kMinC, Law::kMaxC, "\u00b0C",
                      what + " (Sivokhin & Kazantsev 2021)");
}

double Rho(double t) {
  const double* x = Law::kRhoT;
  const double* y = Law::kRho;
  // Lagrange form of the parabola through the three points.
  return y[0] * (t - x[1]) * (t - x[2]) / ((x[0] - x[1]) * (x[0] - x[2])) +
         y[1] * (t - x[0]) * (t - x[2]) / ((x[1] - x[0]) * (x[1] - x[2])) +
         y[2] * (t - x[0]) * (t - x[1]) / ((x[2] - x[0]) * (x[2] - x[1]));
}

}  // namespace

SourcedValue TolueneDepolarisationRatio(double temperatureC) {
  if (!std::isfinite(temperatureC)) {
    throw std::invalid_argument("the temperature for toluene's depolarisation ratio is no number");
  }
  SourcedValue v;
  v.value = Rho(temperatureC);
  v.quantity = "\u03c1v of toluene at " + Short(temperatureC, 2) + " \u00b0C";
  v.source = kRhoSource;
  v.validity =
      "10\u201350 \u00b0C, the parabola through 0.364 (10 \u00b0C), 0.346 (25 \u00b0C), "
      "0.310 (50 \u00b0C)";
  v.uncertaintyBasis = "the source states none";
  v.digits = 3;
  const std::string w = TemperatureWarning(temperatureC, "\u03c1v was tabulated over");
  if (!w.empty()) v.warnings.push_back(w);
  return v;
}

SourcedValue TolueneRayleighRatio(double wavelengthNm, double temperatureC, Geometry geometry) {
  if (!std::isfinite(wavelengthNm) || wavelengthNm <= 0 || !std::isfinite(temperatureC)) {
    throw std::invalid_argument(
        "toluene's Rayleigh ratio needs a positive wavelength and a "
        "temperature (given " +
        Short(wavelengthNm, 3) + " nm, " + Short(temperatureC, 3) + " \u00b0C)");
  }
  const double vv = Law::kAnchorRatio *
                    std::pow(Law::kAnchorWavelengthNm / wavelengthNm, Law::kWavelengthExponent) *
                    (1 + Law::kTemperatureCoefficient * (temperatureC - Law::kAnchorTemperatureC));
  const double rho = Rho(temperatureC);

  SourcedValue v;
  switch (geometry) {
    case Geometry::VV:
      v.value = vv;
      break;
    case Geometry::VU:
      v.value = vv * (1 + rho);
      break;
    case Geometry::VH:
      v.value = vv * rho;
      break;
  }
  v.unit = "cm\u207b\u00b9";
  v.quantity = "R_" + std::string(GeometryName(geometry)) + " of toluene at " +
               Conditions(wavelengthNm, temperatureC);
  v.source = kRatioSource;
  if (geometry != Geometry::VV) v.source += "; \u03c1v: " + std::string(kRhoSource);
  v.validity = "420\u2013700 nm, 10\u201350 \u00b0C";
  v.relativeUncertainty = Law::kRelativeUncertainty;
  v.uncertaintyBasis = kUncertaintyBasis;
  if (geometry == Geometry::VH) v.uncertaintyBasis += "; \u03c1v's own uncertainty not stated";

  const std::string w = OutsideRange(wavelengthNm, Law::kLawMinNm, Law::kLawMaxNm, "nm",
                                     "the \u03bb^\u22124.17 law was fitted over (Wu 2010)");
  if (!w.empty()) v.warnings.push_back(w);
  const std::string t = TemperatureWarning(temperatureC, "the temperature law holds over");
  if (!t.empty()) v.warnings.push_back(t);
  return v;
}

double UnpolarisedIncidenceFactor(double angleDeg) {
  const double c = std::cos(angleDeg * std::numbers::pi / 180);
  return (1 + c * c) / 2;
}

namespace {

double Cos2(double angleDeg) {
  const double c = std::cos(angleDeg * std::numbers::pi / 180);
  return c * c;
}

void RequireAnalyser(Geometry analyser) {
  if (analyser == Geometry::VH) {
    throw std::invalid_argument(
        "a standard is measured behind a vertical analyser (VV) or none (VU), not a crossed one");
  }
}

}  // namespace

SourcedValue TolueneStandardRatio(double wavelengthNm, double temperatureC, Geometry analyser,
                                  Incidence incidence, double angleDeg) {
  RequireAnalyser(analyser);
  if (!std::isfinite(angleDeg)) {
    throw std::invalid_argument("the standard's angle is no number");
  }
  if (incidence == Incidence::Vertical) {
    return TolueneRayleighRatio(wavelengthNm, temperatureC, analyser);
  }
  const double vv = TolueneRayleighRatio(wavelengthNm, temperatureC, Geometry::VV).value;
  const double vh = TolueneRayleighRatio(wavelengthNm, temperatureC, Geometry::VH).value;
  const double c2 = Cos2(angleDeg);
  SourcedValue v = TolueneRayleighRatio(wavelengthNm, temperatureC, analyser);
  v.value = analyser == Geometry::VV ? (vv + vh) / 2 : (vv * (1 + c2) + vh * (2 + (1 - c2))) / 2;
  v.quantity = "R of toluene at " + Conditions(wavelengthNm, temperatureC) +
               ", unpolarised incident light, " +
               (analyser == Geometry::VV ? std::string("vertical analyser")
                                         : "no analyser, at " + Short(angleDeg, 2) + "°");
  v.source = TolueneRayleighRatio(wavelengthNm, temperatureC, Geometry::VU).source +
             "; unpolarised light: half vertical, half horizontal incidence, with the Cabannes "
             "relations";
  return v;
}

double TolueneStandardAngularFactor(double temperatureC, Geometry analyser, Incidence incidence,
                                    double angleDeg) {
  RequireAnalyser(analyser);
  if (incidence == Incidence::Vertical || analyser == Geometry::VV) return 1;
  const double rho = Rho(temperatureC);
  const double c2 = Cos2(angleDeg);
  return ((1 + c2) + rho * (2 + (1 - c2))) / (1 + 3 * rho);
}

double IncidenceFactor(Geometry analyser, Incidence incidence, double angleDeg) {
  RequireAnalyser(analyser);
  if (incidence == Incidence::Vertical) return 1;
  return analyser == Geometry::VV ? 0.5 : UnpolarisedIncidenceFactor(angleDeg);
}

}  // namespace vorlane::optics
