// Whether a file's refractive index agrees with the library's, and what the difference does to
// q², Rg and a hydrodynamic radius.
#pragma once

#include <string>

#include "optics/sourced_value.h"

namespace vorlane::optics {

// Two indices further apart than this are worth a word to the user.
inline constexpr double kIndexTolerance = 0.002;

struct IndexCheck {
  double fileIndex = 0;
  double libraryIndex = 0;
  double difference = 0;  // file − library
  bool differs = false;   // |difference| > kIndexTolerance
  // Relative changes of what the file's n gives against what the library's gives, to first
  // order: q ∝ n, so q² by 2Δn/n; Rg from the slope against q² by −Δn/n; Rh = kT q²/(6πηΓ) by
  // 2Δn/n.
  double q2Relative = 0;
  double rgRelative = 0;
  double rhRelative = 0;
  std::string sentence;
};

// libraryIndex is the library's n at the file's wavelength and temperature (RefractiveIndex).
IndexCheck CheckFileIndex(double fileIndex, const SourcedValue& libraryIndex);

}  // namespace vorlane::optics
