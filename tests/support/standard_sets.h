// Measurement sets of a polymer in toluene calibrated with toluene, written from a known truth with
// the count rates an instrument would record for the wavelength, temperature and polarisation.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "optics/polarisation.h"

namespace vorlane::testing {

// What a set is written from. The solvent is toluene, and so is the standard.
struct StandardSetTruth {
  double wavelengthNm = 632.8;
  double temperatureC = 25;  // of every file
  optics::Geometry analyser = optics::Geometry::VU;
  optics::Incidence incidence = optics::Incidence::Vertical;
  bool statesGeometry = true;   // the set file says "# geometry:"
  bool statesIncidence = true;  // and "# incident:"
  bool writesIndex = true;      // the files give the solvent's refractive index
  double mw = 3.5e5;            // g/mol
  double rgA = 230;             // Å
  double a2 = 4.6e-4;           // mL mol g⁻²
  double dndc = 0.110;          // mL/g
  std::vector<double> concentrations{4e-4, 8e-4, 1.2e-3, 1.6e-3, 2.0e-3};  // g/mL
  // One detector each (at most 12); none at 90°, so the standard's reference is off 90 too.
  std::vector<double> angles{32.5, 42.5,  52.5,  62.5,  72.5,  82.5,
                             92.5, 102.5, 112.5, 122.5, 132.5, 142.5};
  double noise = 0;  // relative standard deviation of each count rate
  uint32_t seed = 1;
};

// "632.8nm-25C-VV-vertical": the name a set of the grid goes by.
std::string StandardSetName(const StandardSetTruth& t);

// Toluene's n at the set's wavelength and temperature, from the optics library.
double StandardSetSolventIndex(const StandardSetTruth& t);

// The Rayleigh ratio (cm⁻¹) the detector at angleDeg sees from toluene: the library's R_VV and
// R_VH combined for the incident light and analyser (with unpolarised light half vertical, half
// horizontal incidence).
double ToluenePerceivedRatio(const StandardSetTruth& t, double angleDeg);

// The excess ratio the detector sees from the solution at c (g/mL): the Zimm equation with the
// Debye coil for vertical incidence, times (1 + cos²θ)/2 for unpolarised light without an
// analyser or ½ behind a vertical one (the polymer does not depolarise).
double ExcessPerceivedRatio(const StandardSetTruth& t, double c, double angleDeg);

// Writes the set into folder (made where missing): set.csv and one twelve-detector correlator file
// for the standard, the solvent and each solution. Each count rate is a detector's sensitivity
// times the laser (which drifts, its monitor recording it) times the scattering volume, which
// departs from 1/sin θ by a few per cent, times R/n², plus the detector's dark count. Returns
// set.csv's path; throws std::runtime_error when a file cannot be written.
std::filesystem::path WriteStandardSet(const std::filesystem::path& folder,
                                       const StandardSetTruth& t);

// 632.8 and 660 nm × 15, 25 and 40 °C × vertical incidence behind VV and VU, and unpolarised
// incidence with (VV) and without (VU) an analyser: 24 noise-free sets, the coil at 15 °C
// smaller (2.0e5 g/mol, 165 Å) and at 40 °C larger (7.5e5, 350 Å) than the default one.
std::vector<StandardSetTruth> StandardSetGrid();

// The dozen sets kept in samples/standards/ (each under its StandardSetName): each wavelength and
// temperature, each polarisation, the default coil, 0.3 % noise on every count rate (none without
// noise), the seeds moved by seedOffset.
std::vector<StandardSetTruth> StandardSetSamples(bool withNoise = true, uint32_t seedOffset = 0);

}  // namespace vorlane::testing
