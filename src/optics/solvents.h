// Solvents of light scattering: refractive index n(λ, T) and viscosity η(T), looked up by the
// names files use, each value with its source and range.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "optics/sourced_value.h"

namespace vorlane::optics {

enum class Solvent { Toluene, Water, Thf, Benzene, Cyclohexane, Chloroform, Dmf };

const std::vector<Solvent>& AllSolvents();
std::string_view SolventName(Solvent s);  // "toluene", "water", "THF", ..., "DMF"
// The names the look-up takes, in the form compared (lower case, letters and digits only).
const std::vector<std::string>& SolventAliases(Solvent s);
// "Toluene", "TOLUENE", "water", "H2O", "THF", "tetrahydrofuran", "N,N-dimethylformamide", ...:
// case, blanks and punctuation do not count. std::nullopt for a name the library does not know
// (heavy water "D2O" is not water).
std::optional<Solvent> FindSolvent(std::string_view name);
// A name in the form names are compared in: lower case, letters and digits only.
std::string ComparedName(std::string_view name);

// n of the solvent at the wavelength (nm, in vacuum as the sources give it) and temperature
// (°C); std::nullopt where the library has no index for it (chloroform, DMF). Toluene follows
// Samoc's formula, with its temperature term; the others a Cauchy form fitted to their 25 °C
// table, and their 25 °C value at any temperature with a warning. Outside a source's range the
// same formula gives the value and a warning says how far out it lies. The wavelength must be
// positive and both finite (std::invalid_argument otherwise).
std::optional<SourcedValue> RefractiveIndex(Solvent s, double wavelengthNm, double temperatureC);

// η of the solvent in mPa·s at the temperature (°C); std::nullopt where the library has no
// viscosity for it (benzene, cyclohexane). Between tabulated points ln η is interpolated
// linearly in 1/T (T in K), Andrade's form over each interval, so every tabulated value is
// returned as it stands; beyond the points the last interval is carried on, with a warning.
std::optional<SourcedValue> Viscosity(Solvent s, double temperatureC);

// What the library's figures are, for the listing.
struct TabulatedPoint {
  double at = 0;                    // nm for an index, °C for a viscosity
  double value = 0;                 // n, or η in mPa·s
  bool outsideSourceRange = false;  // given in parentheses by the reference
};

struct IndexModel {
  std::string source;
  std::string shortSource;     // "Samoc 2003"
  std::string form;            // how n(λ) is obtained
  double a = 0, b = 0, c = 0;  // n = a + b/λ² + c/λ⁴, λ in µm, at referenceC
  double referenceC = 25;
  std::optional<double> perDegree;                  // dn/dT per °C, where the source gives one
  double minNm = 0, maxNm = 0;                      // the source's wavelength range
  std::optional<std::pair<double, double>> rangeC;  // its temperature range, with perDegree
  std::optional<double> accuracy;                   // the source's ± on n, where stated
  std::vector<TabulatedPoint> points;               // n at 25 °C by wavelength
  double largestResidual = 0;                       // largest |form − point| over the points
};
std::optional<IndexModel> IndexModelOf(Solvent s);

struct ViscosityModel {
  std::string source;
  std::string shortSource;
  std::vector<TabulatedPoint> points;      // η in mPa·s by temperature
  double minC = 0, maxC = 0;               // the source's range
  std::optional<double> relativeAccuracy;  // the source's bound on η, where stated
};
std::optional<ViscosityModel> ViscosityModelOf(Solvent s);

}  // namespace vorlane::optics
