// The scattering geometry and the Stokes-Einstein relation: q from the angle, the solvent's index
// and the wavelength; the hydrodynamic radius from a diffusion coefficient or a decay rate.
#pragma once

#include <string>

namespace vorlane::dls {

// Boltzmann's constant, J/K: exact since the SI of 2019.
inline constexpr double kBoltzmann = 1.380649e-23;

// What a measurement's radius depends on, in the units the instruments write.
struct Conditions {
  double angleDeg = 0;         // scattering angle
  double refractiveIndex = 0;  // of the solvent at the wavelength and temperature
  double wavelengthNm = 0;     // in vacuum
  double temperatureK = 0;
  double viscosityMPaS = 0;  // of the solvent, mPa·s (= cP)
};

// q = 4π n sin(θ/2) / λ0, m^-1.
double ScatteringVector(double refractiveIndex, double angleDeg, double wavelengthNm);
double ScatteringVector(const Conditions& conditions);

// Rh = kB T / (6π η D), m, for D in m²/s and η in mPa·s.
double StokesEinsteinRadius(double diffusion, double temperatureK, double viscosityMPaS);

// The radius of a decay rate Γ (s^-1) at the measurement's q: D = Γ/q².
double RadiusFromRate(double gamma, const Conditions& conditions);

struct Radius {
  double metres = 0;
  double error = 0;  // one standard error, m
  double Nanometres() const { return metres * 1e9; }
  double Angstroms() const { return metres * 1e10; }
};

// The radius of D ± its error: Rh's relative error is D's (T and η taken as exact).
Radius RadiusFromDiffusion(double diffusion, double diffusionErr, double temperatureK,
                           double viscosityMPaS);

// "Rh = 12.9 ± 0.2 nm (129 ± 2 Å)".
std::string RadiusText(const Radius& radius);

}  // namespace vorlane::dls
