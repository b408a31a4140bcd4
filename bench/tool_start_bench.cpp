// The batch tool as a script calls it: one whole process per file, from start to exit.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/coil_series.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the tool with the arguments, its output thrown away; false when it did not exit with 0.
bool RunTool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string tool = VORLANE_ANALYZE;
  argv.push_back(tool.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
