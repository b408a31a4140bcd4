// Compares two data sets number by number, naming what differs, for tests that expect the same
// measurement by two routes (another writer, another order of the files or rows).
#pragma once

#include <string>
#include <vector>

#include "state/app_state.h"

namespace vorlane::testing {

// The numbers the analysis uses, each with its place ("rayleigh[2][3]: 1.2e-05 vs 1.3e-05"),
// where a and b differ by more than relTol of the larger magnitude (0: bit for bit). Header texts
// and the format are left out; the deleted and set-aside marks are compared exactly.
std::vector<std::string> NumberDifferences(const DataSet& a, const DataSet& b, double relTol = 0);

}  // namespace vorlane::testing
