// One analysis as the Python module makes it, in C++: the tool's options read, the file read and
// analysed by the route recommended, and its JSON object formed. The file is VORLANE_BENCH_FILE
// (default the PS1200K sample); bench/python_bench.py times the module's call against it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "batch/file_run.h"
#include "cli/tool.h"

namespace {

using namespace vorlane;

std::string BenchFile() {
  const char* file = std::getenv("VORLANE_BENCH_FILE");
  return file != nullptr ? file : VORLANE_SOURCE_DIR "/samples/PS1200K.GAL";
}

void BM_AnalyseCall(benchmark::State& state) {
  const std::string path = BenchFile();
  for (auto _ : state) {
    cli::Arguments a;
    a.Parse({"vorlane-analyze", path, "--dndc=0.11"});
    int jobs = 1;
    batch::FileTask task = cli::BaseTask(a, jobs);
    cli::AddAnalysis(a, task);
    AppState read = batch::ReadDataFile(path, task.standardRayleigh, batch::kRayleighOptionHint,
                                        task.standards);
    read.dataFilePath = path;
    const batch::FileRun run = batch::RunRead(std::move(read), task);
    nlohmann::json object = cli::FileObject(run, a);
    benchmark::DoNotOptimize(object);
  }
}
BENCHMARK(BM_AnalyseCall)->Unit(benchmark::kMillisecond);

}  // namespace
