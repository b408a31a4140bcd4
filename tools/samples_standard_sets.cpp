// The measurement sets in samples/standards/: polystyrene in toluene calibrated with toluene at
// 632.8 and 660 nm, 15 to 40 °C, VV and VU, with vertical and unpolarised incident light.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "support/standard_sets.h"

namespace {

using vorlane::optics::Geometry;
using vorlane::optics::Incidence;
using vorlane::testing::StandardSetTruth;

struct Pick {
  double nm, celsius;
  Geometry analyser;
  Incidence incidence;
};

// A dozen of the test grid's conditions: each wavelength and temperature, each polarisation.
constexpr Pick kPicks[] = {
    {632.8, 25, Geometry::VU, Incidence::Vertical},
    {632.8, 25, Geometry::VV, Incidence::Vertical},
    {632.8, 15, Geometry::VV, Incidence::Vertical},
    {632.8, 40, Geometry::VU, Incidence::Vertical},
    {660, 25, Geometry::VV, Incidence::Vertical},
    {660, 25, Geometry::VU, Incidence::Vertical},
    {660, 15, Geometry::VU, Incidence::Vertical},
    {660, 40, Geometry::VV, Incidence::Vertical},
    {632.8, 25, Geometry::VU, Incidence::Unpolarised},
    {632.8, 25, Geometry::VV, Incidence::Unpolarised},
    {660, 40, Geometry::VU, Incidence::Unpolarised},
    {660, 15, Geometry::VV, Incidence::Unpolarised},
};

}  // namespace

bool WriteStandardSetSamples(const std::filesystem::path& out, bool withNoise,
                             uint32_t seedOffset) {
  uint32_t seed = 20250602u + seedOffset;
  for (const Pick& p : kPicks) {
    StandardSetTruth t;
    t.wavelengthNm = p.nm;
    t.temperatureC = p.celsius;
    t.analyser = p.analyser;
    t.incidence = p.incidence;
    t.dndc = p.nm < 650 ? 0.110 : 0.109;
    t.noise = withNoise ? 0.003 : 0;
    t.seed = seed;
    seed += 10;
    const std::filesystem::path dir = out / "standards" / vorlane::testing::StandardSetName(t);
    try {
      std::cout << vorlane::testing::WriteStandardSet(dir, t).string() << "\n";
    } catch (const std::runtime_error& e) {
      std::cerr << e.what() << "\n";
      return false;
    }
  }
  return true;
}
