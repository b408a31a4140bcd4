// Writes a measurement set of correlator files (and its set file) from a few numbers.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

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

}  // namespace vorlane::testing
