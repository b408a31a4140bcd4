// The measurement sets in samples/standards/: polystyrene in toluene calibrated with toluene at
// 632.8 and 660 nm, 15 to 40 °C, VV and VU, with vertical and unpolarised incident light.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "support/standard_sets.h"

bool WriteStandardSetSamples(const std::filesystem::path& out, bool withNoise,
                             uint32_t seedOffset) {
  using namespace vorlane::testing;
  for (const StandardSetTruth& t : StandardSetSamples(withNoise, seedOffset)) {
    try {
      std::cout << WriteStandardSet(out / "standards" / StandardSetName(t), t).string() << "\n";
    } catch (const std::runtime_error& e) {
      std::cerr << e.what() << "\n";
      return false;
    }
  }
  return true;
}
