/*
 * Each coil's parameters, its count of raises and the raises themselves come from one generator in
 * a fixed sequence, so a draw added or removed shifts every later coil.
 */
#include "support/dusty_coils.h"

#include <cmath>
#include <iterator>
#include <random>

namespace vorlane::testing {

std::vector<DustyCoil> DustyCoils(int files, uint32_t seed, double noise) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  const auto below = [&](int n) { return std::min(n - 1, static_cast<int>(unit(rng) * n)); };
  std::vector<DustyCoil> out;
  for (int f = 0; f < files; ++f) {
    DustyCoil coil;
    CoilSeries& s = coil.clean;
    s.mw = std::exp(std::log(3e4) + unit(rng) * (std::log(3e6) - std::log(3e4)));
    s.qRgMax = 0.5 + 2.5 * unit(rng);
    coil.virialMax = 0.1 + 1.9 * unit(rng);
    // Inverts 2 A2 Mw c, so concs must end with the highest concentration.
    s.a2 = coil.virialMax / (2 * s.mw * s.concs.back());
    s.noise = noise;
    s.seed = seed * 100003u + static_cast<uint32_t>(f);
    const int n = 1 + below(3);
    // Copied once the noise and seed are set, so both twins carry the same noise.
    coil.dusty = s;
    while (static_cast<int>(coil.dusty.raises.size()) < n) {
      const int conc = 1 + below(5);
      // The other quarter draws from all 13 angles, so about 0.75 + 0.25 * 4/13 = 83 % fall on the
      // lowest four.
      const int angle = unit(rng) < 0.75 ? 1 + below(4) : 1 + below(13);
      const double by = kDustRaises[static_cast<size_t>(below(std::size(kDustRaises)))];
      bool taken = false;
      for (const auto& r : coil.dusty.raises) taken = taken || (r.conc == conc && r.angle == angle);
      if (!taken) coil.dusty.raises.push_back({conc, angle, by});
    }
    out.push_back(coil);
  }
  return out;
}

}  // namespace vorlane::testing
