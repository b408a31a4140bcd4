/*
 * Works out q and the hydrodynamic radius in SI units. Degrees, nanometres and millipascal seconds
 * are converted inside the formulas, so callers must pass them as they are.
 */
#include "dls/stokes_einstein.h"

#include <cmath>
#include <numbers>

#include "text/value_with_error.h"

namespace vorlane::dls {

double ScatteringVector(double refractiveIndex, double angleDeg, double wavelengthNm) {
  // Half the angle in radians, in one step: 90 degrees becomes 0.785. With n = 1.332 and 632.8 nm,
  // q is then 1.87e7 m^-1.
  const double halfAngle = angleDeg * std::numbers::pi / 360;
  return 4 * std::numbers::pi * refractiveIndex * std::sin(halfAngle) / (wavelengthNm * 1e-9);
}

double ScatteringVector(const Conditions& c) {
  return ScatteringVector(c.refractiveIndex, c.angleDeg, c.wavelengthNm);
}

double StokesEinsteinRadius(double diffusion, double temperatureK, double viscosityMPaS) {
  // At 298.15 K and 0.89 mPa·s, a D of 4e-11 m²/s gives 6.13 nm.
  return kBoltzmann * temperatureK / (6 * std::numbers::pi * viscosityMPaS * 1e-3 * diffusion);
}

double RadiusFromRate(double gamma, const Conditions& c) {
  const double q = ScatteringVector(c);
  return StokesEinsteinRadius(gamma / (q * q), c.temperatureK, c.viscosityMPaS);
}

Radius RadiusFromDiffusion(double diffusion, double diffusionErr, double temperatureK,
                           double viscosityMPaS) {
  Radius r;
  r.metres = StokesEinsteinRadius(diffusion, temperatureK, viscosityMPaS);
  r.error = std::fabs(r.metres * diffusionErr / diffusion);
  return r;
}

std::string RadiusText(const Radius& r) {
  return "Rh = " + text::ValueWithError(r.Nanometres(), r.error * 1e9) + " nm (" +
         text::ValueWithError(r.Angstroms(), r.error * 1e10) + " \u00c5)";
}

}  // namespace vorlane::dls
