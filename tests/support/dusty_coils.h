// Noisy Debye-coil series with a few readings raised as dust raises them, each beside its twin
// without dust, drawn from a fixed seed: what the dust screen is measured on.
#pragma once

#include <cstdint>
#include <vector>

#include "support/coil_series.h"

namespace vorlane::testing {

// The raises drawn, as fractions of the reading's excess.
inline constexpr double kDustRaises[] = {0.1, 0.2, 0.3, 0.5, 1.0, 3.0, 10.0};

struct DustyCoil {
  CoilSeries clean;      // without dust
  CoilSeries dusty;      // the same noise, 1 to 3 readings raised (clean.raises is empty)
  double virialMax = 0;  // 2 A2 Mw c at the highest concentration
};

// Coils of q Rg max 0.5 to 3, 2 A2 Mw c max 0.1 to 2 and Mw 3e4 to 3e6 g/mol (13 angles, 5
// concentrations, noise as given); each dusty twin has 1 to 3 readings raised by one of
// kDustRaises, three in four at the four lowest angles.
std::vector<DustyCoil> DustyCoils(int files, uint32_t seed, double noise = 0.01);

}  // namespace vorlane::testing
