// The batch tool as a script calls it: one whole process per file, from start to exit.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_tool.h"
#include "support/coil_series.h"

namespace {

namespace fs = std::filesystem;

// Runs the tool with the arguments, its output thrown away; false when it did not exit with 0.
bool RunTool(const std::vector<std::string>& args) {
  return vorlane::bench::RunProgram(VORLANE_ANALYZE, args);
}

void BM_ToolVersion(benchmark::State& state) {
  for (auto _ : state) {
    if (!RunTool({"--version"})) state.SkipWithError("the tool failed");
  }
}
BENCHMARK(BM_ToolVersion)->Unit(benchmark::kMillisecond);

// A plain analysis of one 13-angle, 5-concentration file with dn/dc: no report, so no Qt.
void BM_ToolPlainAnalysis(benchmark::State& state) {
  const fs::path file = fs::temp_directory_path() / "vorlane-tool-start-bench.GAL";
  {
    std::ofstream out(file, std::ios::binary);
    out << vorlane::testing::CoilSeriesGal(vorlane::testing::PowerLawSeries(0.01)[3]);
  }
  for (auto _ : state) {
    if (!RunTool({"--dndc", "0.110", file.string()})) state.SkipWithError("the tool failed");
  }
  fs::remove(file);
}
BENCHMARK(BM_ToolPlainAnalysis)->Unit(benchmark::kMillisecond);

}  // namespace
