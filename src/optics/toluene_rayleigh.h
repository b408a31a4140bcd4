// The Rayleigh ratio of toluene by wavelength, temperature and polarisation geometry, with its
// depolarisation ratio and the factor of unpolarised incident light.
#pragma once

#include <optional>
#include <string_view>

#include "optics/polarisation.h"
#include "optics/sourced_value.h"

namespace vorlane::optics {

// The figures the toluene functions are built from (Sivokhin & Kazantsev 2021 as quoted, and
// Wu 2010 as quoted, for the wavelength law).
struct TolueneRayleighLaw {
  static constexpr double kAnchorRatio = 8.456e-6;  // R_VV, cm⁻¹, at 660 nm and 25 °C
  static constexpr double kAnchorWavelengthNm = 660;
  static constexpr double kAnchorTemperatureC = 25;
  static constexpr double kWavelengthExponent = 4.17;  // R ∝ λ^−4.17
  static constexpr double kLawMinNm = 420;             // the range that law was fitted over
  static constexpr double kLawMaxNm = 700;
  static constexpr double kTemperatureCoefficient = 0.00421;  // per °C, relative to 25 °C
  static constexpr double kMinC = 10;  // the temperature law's and ρv's range
  static constexpr double kMaxC = 50;
  // ρv at 10, 25 and 50 °C.
  static constexpr double kRhoT[3] = {10, 25, 50};
  static constexpr double kRho[3] = {0.364, 0.346, 0.310};
  // Relative standard uncertainty of every toluene ratio the library gives. The absolute
  // ratio is the weak link: at 532 nm Takahashi et al. 2019 measured 12.6 % above the 660 nm
  // anchor scaled by λ^−4.17, with nothing to prefer one over the other. Taking the true value
  // anywhere between them (a rectangular distribution 12.6 % wide) gives 12.6 %/√12 = 3.6 %;
  // that spread already holds the wavelength law's own scatter (up to 6 % at 532 nm), so it is
  // not added again. The temperature law's 1 %, as a bound (1 %/√3 = 0.6 %), adds in
  // quadrature to 3.7 %, rounded up to 4 %.
  static constexpr double kRelativeUncertainty = 0.04;
};

// R(λ, T) of toluene in cm⁻¹ for the geometry: R_VV = 8.456e-6 · (660 nm/λ)^4.17 ·
// [1 + 0.00421 (T − 25 °C)], R_VU = R_VV (1 + ρv), R_VH = R_VV ρv. The temperature law, found
// at 660 nm, is taken to hold at every wavelength; ρv is taken as the same at every
// wavelength. Valid 420–700 nm and 10–50 °C: outside, the same formulas give the value and a
// warning says how far out it lies. wavelengthNm must be positive and both finite
// (std::invalid_argument otherwise).
SourcedValue TolueneRayleighRatio(double wavelengthNm, double temperatureC, Geometry geometry);

// ρv = I_VH / I_VV of toluene for vertical incidence: the parabola through the three tabulated
// points (exact there, smooth between, unlike straight pieces with a kink at 25 °C; it departs
// from them by less than 0.001 inside 10–50 °C). Outside 10–50 °C the same parabola with a
// warning.
SourcedValue TolueneDepolarisationRatio(double temperatureC);

// With unpolarised incident light (older photometers) and the detector in the horizontal
// plane, the two crossed polarisations together scatter (1 + cos²θ)/2 times what vertical
// incidence does. Divide a ratio R(θ) measured so by this factor to compare it with a vertical
// incidence ratio (then K takes 4π²), or keep the factor and use 2π² in K. 1 at 0° and 180°,
// 1/2 at 90°.
double UnpolarisedIncidenceFactor(double angleDeg);

// Unpolarised incident light is half vertical, half horizontal. For a scatterer small against
// the wavelength, with the detector in the horizontal plane, the Cabannes relations give for
// horizontal incidence I_HH(θ) = I_VH sin²θ + I_VV cos²θ and I_HV = I_VH; vertical incidence
// gives I_VV and I_VH at every angle. Half of each:
//   no analyser (VU):        R(θ) = ½ [R_VV (1 + cos²θ) + R_VH (2 + sin²θ)], ½ R_VV (1 + 3ρv)
//                            at 90°;
//   vertical analyser (VV):  R = ½ (R_VV + R_VH) at every angle.
// For an isotropic solute (R_VH = 0) the same gives (1 + cos²θ)/2 and ½ of what vertical
// incidence gives (IncidenceFactor).

// Toluene as the standard of a measurement with this analyser (VV or VU) and incident light,
// measured at angleDeg: with vertical incidence TolueneRayleighRatio, with unpolarised light the
// sums above. Ranges and warnings as TolueneRayleighRatio's; a VH analyser, a wavelength that is
// not positive or a value that is not finite throws std::invalid_argument.
SourcedValue TolueneStandardRatio(double wavelengthNm, double temperatureC, Geometry analyser,
                                  Incidence incidence, double angleDeg);

// The standard's own angular dependence, R_std(θ)/R_std(90°): with unpolarised light and no
// analyser [(1 + cos²θ) + ρv (2 + sin²θ)] / (1 + 3ρv); 1 otherwise. A reading referred to the
// standard measured at the same angle takes it into account by this factor.
double TolueneStandardAngularFactor(double temperatureC, Geometry analyser, Incidence incidence,
                                    double angleDeg);

// What an isotropic solute's excess scattering carries against vertical incidence: with
// unpolarised light (1 + cos²θ)/2 without an analyser (VU), ½ with a vertical one (VV); 1 with
// vertical incidence. Dividing R(θ) by it gives the ratio K = 4π²n²(dn/dc)²/(N_A λ⁴) applies to.
double IncidenceFactor(Geometry analyser, Incidence incidence, double angleDeg);

}  // namespace vorlane::optics
