// Writes a synthetic series of random coils for trying the series analysis: eight raw data files
// from 5e4 to 3e6 g/mol whose Rg and A2 follow power laws of Mw (nu 0.588, gamma 0.236, a polymer
// in a good solvent), made from the Debye function and the virial expansion.
//
// Usage: make_series [--noise X] [--seed N] OUTPUT_DIR
//   --noise  relative standard deviation of each solution's excess reading (default 0)
//   --seed   the first file's seed; file i takes seed + i (default 100)

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "support/coil_series.h"

namespace {

int Usage() {
  std::cerr << "usage: make_series [--noise X] [--seed N] OUTPUT_DIR\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  double noise = 0;
  unsigned long seed = 100;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    char* end = nullptr;
    if (arg == "--noise" && i + 1 < argc) {
      noise = std::strtod(argv[++i], &end);
      if (*end != '\0' || !(noise >= 0)) return Usage();
    } else if (arg == "--seed" && i + 1 < argc) {
      seed = std::strtoul(argv[++i], &end, 10);
      if (*end != '\0') return Usage();
    } else if (dir.empty() && !arg.empty() && arg[0] != '-') {
      dir = arg;
    } else {
      return Usage();
    }
  }
  if (dir.empty()) return Usage();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);

  for (const vorlane::testing::CoilSeries& s :
       vorlane::testing::PowerLawSeries(noise, static_cast<uint32_t>(seed))) {
    char name[32];
    std::snprintf(name, sizeof name, "COIL%04.0fK.GAL", s.mw / 1000);
    const std::filesystem::path path = std::filesystem::path(dir) / name;
    std::ofstream out(path, std::ios::binary);
    out << vorlane::testing::CoilSeriesGal(s);
    if (!out.flush()) {
      std::cerr << "make_series: cannot write " << path.string() << "\n";
      return 1;
    }
    std::cout << path.string() << "  Mw " << s.mw << " g/mol, Rg " << vorlane::testing::CoilRg(s)
              << " A, A2 " << s.a2 << "\n";
  }
  return 0;
}
