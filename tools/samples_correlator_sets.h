// The samples tool's correlator sets: measurement sets of single-detector correlator files with
// known dynamic and static truth, written under samples/dls/.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iostream>

// Writes every set into dir/dls/<name>/ (set.csv and its files); false, said on stderr, when a
// file cannot be written. They are made with the program's own core, so a tool compiled from
// make_samples.cpp alone writes the other samples and says it leaves these out.
#ifdef VORLANE_CORRELATOR_SETS
bool WriteCorrelatorSets(const std::filesystem::path& dir, bool withNoise,
                         std::uint32_t seedOffset);
#else
inline bool WriteCorrelatorSets(const std::filesystem::path&, bool, std::uint32_t) {
  std::cerr << "dls/: the correlator sets are written only by the CMake target make_samples\n";
  return true;
}
#endif
