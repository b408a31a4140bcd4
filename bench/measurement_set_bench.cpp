// Reading a large measurement set: 315 correlator files (15 angles, the standard, the solvent and
// 5 solutions, 3 repeats each) in a single-detector instrument's full layout, written by
// make_samples --large-set to a temporary folder. Timed in the process, and as the batch tool
// runs on it from start to exit (--inspect, and a plain analysis).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "io/raw_data_reader.h"
#include "run_tool.h"

namespace {

namespace fs = std::filesystem;

// The set file, written once per run of the benchmark.
const std::string& LargeSet() {
  static const std::string set = [] {
    const fs::path dir =
        fs::temp_directory_path() / ("vorlane-large-set-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    if (!vorlane::bench::RunProgram(VORLANE_MAKE_SAMPLES, {"--large-set", dir.string()})) {
      return std::string();
    }
    return (dir / "PS290K-large-set" / "set.csv").string();
  }();
  return set;
}

// Removes the folder when the benchmark ends.
struct Cleanup {
  ~Cleanup() {
    if (!LargeSet().empty()) fs::remove_all(fs::path(LargeSet()).parent_path().parent_path());
  }
} cleanup;

void BM_ReadLargeSet(benchmark::State& state) {
  if (LargeSet().empty()) state.SkipWithError("make_samples failed");
  for (auto _ : state) {
    const vorlane::DataSet d = vorlane::io::ReadRawDataFile(LargeSet(), {});
    benchmark::DoNotOptimize(d.cOverRMax);
  }
}
BENCHMARK(BM_ReadLargeSet)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly();

void BM_ToolInspectLargeSet(benchmark::State& state) {
  if (LargeSet().empty()) state.SkipWithError("make_samples failed");
  for (auto _ : state) {
    if (!vorlane::bench::RunProgram(VORLANE_ANALYZE, {"--inspect", LargeSet()})) {
      state.SkipWithError("the tool failed");
    }
  }
}
BENCHMARK(BM_ToolInspectLargeSet)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly();

// A plain analysis: the file and no options (a run that computes no Mw may end with status 3).
void BM_ToolAnalyseLargeSet(benchmark::State& state) {
  if (LargeSet().empty()) state.SkipWithError("make_samples failed");
  for (auto _ : state) {
    if (!vorlane::bench::RunProgram(VORLANE_ANALYZE, {LargeSet()}, {0, 3})) {
      state.SkipWithError("the tool failed");
    }
  }
}
BENCHMARK(BM_ToolAnalyseLargeSet)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly();

}  // namespace
