// Writes a measurement set of correlator files (and its set file) from a few numbers.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "dls/stokes_einstein.h"
#include "support/dls_synth.h"

#include "support/gal_builder.h"

namespace vorlane::testing {

// One single-detector file per reading of the raw data file the parameters describe, plus a
// toluene standard at every angle whose reading is the raw data file's standard reading over
// sin(theta): the set then gives the raw data file's Rayleigh ratios. Every file gives the
// monitor reading `monitor`. Returns the set file's path (set.csv in the folder).
//
// With correlations, every file's header gets its header lines and each solution's file the
// correlation section its block gives (for solution conc from 1 at an angle in degrees: the lines
// under "Correlation", lag times in ms), in place of the placeholder one.
struct SetCorrelations {
  std::string header;
  std::function<std::string(size_t conc, double angleDeg)> block;
};
std::filesystem::path WriteMeasurementSet(const std::filesystem::path& folder, const GalParams& gal,
                                          double monitor = 1.0,
                                          const SetCorrelations* correlations = nullptr);

// The correlation functions of the solutions' files: a solution (1 on) at an angle (degrees),
// measured in the conditions given (the file's index, wavelength, temperature and viscosity).
struct SetCorrelation {
  double temperatureK = 298.15;
  double viscosityCp = 0.554;  // toluene at 25 °C
  std::function<SynthCorrelogram(size_t conc, double angleDeg, const dls::Conditions&)> make;
};

// The same set with the solutions' correlation functions (lags written in ms, the two cross
// channels as two columns) and the viscosity in every header.
std::filesystem::path WriteMeasurementSet(const std::filesystem::path& folder, const GalParams& gal,
                                          const SetCorrelation& correlation, double monitor = 1.0);

}  // namespace vorlane::testing
