// vorlane-analyze on many files: 200 coil series with 1 % reading noise, each read and analysed
// (Berry of second order over automatic ranges, with dn/dc) through the tool's per-file run and
// its pool, on one job and on two, wall clock.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "batch/file_run.h"
#include "support/coil_series.h"

namespace {

using namespace vorlane;
namespace fs = std::filesystem;

constexpr int kFiles = 200;

// The files, written once to a folder of their own that goes when the benchmark ends.
struct Folder {
  fs::path dir;
  std::vector<std::string> files;

  Folder() : dir(fs::temp_directory_path() / ("vorlane_series_bench_" + std::to_string(getpid()))) {
    fs::create_directories(dir);
    for (int i = 0; i < kFiles; ++i) {
      testing::CoilSeries series;
      series.mw = 2e5 + 1e4 * (i % 10);
      series.qRgMax = 0.8;
      series.noise = 0.01;
      series.seed = static_cast<uint32_t>(i + 1);
      files.push_back((dir / ("COIL" + std::to_string(i) + ".GAL")).string());
      std::ofstream(files.back(), std::ios::binary) << testing::CoilSeriesGal(series);
    }
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

const Folder& Files() {
  static const Folder folder;
  return folder;
}

void BM_SeriesOfFiles(benchmark::State& state) {
  const Folder& folder = Files();
  batch::FileTask task;
  task.options.route.method = fit::AngularMethod::Berry;
  task.options.route.order = 2;
  task.options.autoRange = true;
  task.options.dnDc = 0.110f;
  const int jobs = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const std::vector<batch::FileRun> runs = batch::RunFiles(folder.files, task, jobs);
    if (!std::all_of(runs.begin(), runs.end(), [](const auto& run) { return run.status == 0; })) {
      state.SkipWithError("a file was not analysed");
      break;
    }
    benchmark::DoNotOptimize(runs.data());
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_SeriesOfFiles)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
