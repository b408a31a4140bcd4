// The batch tool's dynamic light scattering as a script runs it, a whole process per call, on a
// synthetic measurement of 315 correlator files (15 angles, 7 concentrations, 3 repeats each)
// written to a temporary folder: reading every file, the cumulant fits, the flags, Γ against q²,
// D against c and the radius.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "run_tool.h"
#include "support/dls_synth.h"

namespace {

using namespace vorlane;
namespace fs = std::filesystem;

// Written once per process and removed at its end.
class Folder {
 public:
  Folder() {
    path_ = fs::temp_directory_path() / ("vorlane_dls_bench_" + std::to_string(getpid()));
    fs::create_directories(path_);
    constexpr double kRh0 = 13e-9, kKd = 40;  // m, mL/g
    for (int k = 1; k <= 7; ++k) {
      const double conc = k * 1e-3;
      char sample[32];
      std::snprintf(sample, sizeof sample, "PS_%dg_L_tol", k);
      for (int step = 0; step < 15; ++step) {
        const double angle = 30 + 8 * step;
        for (int r = 1; r <= 3; ++r) {
          testing::SynthMeasurement m;
          m.conditions = testing::TolueneAt(angle);
          m.modes = {{1, kRh0 / (1 + kKd * conc), 0, 0}};
          m.durationS = 30;
          m.seed = static_cast<uint32_t>(1000 * k + 10 * step + r);
          const testing::SynthCorrelogram g = testing::MakeSynthCorrelogram(m);
          std::ofstream(path_ / testing::SynthFileName("ps", conc, angle, r), std::ios::binary)
              << testing::CorrelatorFileText(g, m.conditions, sample);
        }
      }
    }
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string Path() const { return path_.string(); }

 private:
  fs::path path_;
};

const Folder& TheFolder() {
  static const Folder folder;
  return folder;
}

// Arg 0: the readable output; 1: --json.
void BM_DlsOf315Files(benchmark::State& state) {
  const std::string folder = TheFolder().Path();
  std::vector<std::string> args = {"--dls", folder};
  if (state.range(0) == 1) args.push_back("--json");
  for (auto _ : state) {
    if (!bench::RunProgram(VORLANE_ANALYZE, args)) {
      state.SkipWithError("vorlane-analyze --dls failed");
      return;
    }
  }
}
BENCHMARK(BM_DlsOf315Files)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
