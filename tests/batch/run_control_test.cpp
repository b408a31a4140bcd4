// Watching and stopping a run of many files, as the series window does.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "batch/file_run.h"

namespace vorlane::batch {
namespace {

std::vector<std::string> Samples() {
  const std::string dir = VORLANE_SAMPLES_DIR;
  return {dir + "/PS200K.GAL", dir + "/PS50K.GAL", dir + "/PMMA500K.GAL", dir + "/PS1200K.GAL",
          dir + "/PS200K.GAL"};
}

FileTask Task() {
  FileTask task;
  task.options.dnDc = 0.110f;
  return task;
}

// A stop asked for after the second file leaves the others unbegun, each marked so.
TEST(RunControl, StopLeavesTheFilesNotBegunMarked) {
  const std::vector<std::string> paths = Samples();
  std::atomic<bool> stop{false};
  std::vector<size_t> reported;
  RunControl control;
  control.stop = &stop;
  control.fileDone = [&](size_t index, const FileRun& run) {
    EXPECT_TRUE(run.analysed) << run.message;
    reported.push_back(index);
    if (reported.size() == 2) stop = true;
  };
  const std::vector<FileRun> runs = RunFiles(paths, Task(), 1, control);
  ASSERT_EQ(runs.size(), paths.size());
  EXPECT_EQ(reported, (std::vector<size_t>{0, 1}));
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].path, paths[i]);
    if (i < 2) {
      EXPECT_TRUE(runs[i].analysed) << i;
      EXPECT_EQ(runs[i].status, 0) << i;
    } else {
      EXPECT_FALSE(runs[i].analysed) << i;
      EXPECT_EQ(runs[i].status, kNotRun) << i;
      EXPECT_EQ(runs[i].message, "Not analysed: the run was stopped before this file.");
    }
  }
  // Only a stopped run marks anything: the table says so.
  EXPECT_NE(TableCsv(runs).find(",Not analysed: the run was stopped before this file.\n"),
            std::string::npos)
      << TableCsv(runs);
}

// Watched on three threads, every file is reported once, and the runs are those of a run
// nobody watched.
TEST(RunControl, EveryFileReportedOnceAndTheNumbersUnchanged) {
  const std::vector<std::string> paths = Samples();
  std::mutex lock;
  std::vector<int> times(paths.size(), 0);
  RunControl control;
  control.fileDone = [&](size_t index, const FileRun& run) {
    const std::lock_guard<std::mutex> hold(lock);
    EXPECT_EQ(run.path, paths.at(index));
    ++times.at(index);
  };
  const std::vector<FileRun> watched = RunFiles(paths, Task(), 3, control);
  const std::vector<FileRun> plain = RunFiles(paths, Task(), 1);
  EXPECT_EQ(times, std::vector<int>(paths.size(), 1));
  ASSERT_EQ(watched.size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    // The whole analysis, bit for bit: the data set as screened and every result.
    const AppState& a = watched[i].state;
    const AppState& b = plain[i].state;
    EXPECT_EQ(a.data, b.data) << i;
    EXPECT_EQ(a.rgApp, b.rgApp) << i;
    EXPECT_EQ(a.rq0, b.rq0) << i;
    EXPECT_EQ(a.rgZero, b.rgZero) << i;
    EXPECT_EQ(a.cOverRZero, b.cOverRZero) << i;
    EXPECT_EQ(a.cOverRSlope, b.cOverRSlope) << i;
    EXPECT_EQ(a.mw, b.mw) << i;
    EXPECT_EQ(a.a2, b.a2) << i;
    EXPECT_EQ(watched[i].outcome.messages.size(), plain[i].outcome.messages.size()) << i;
    EXPECT_EQ(watched[i].status, plain[i].status) << i;
  }
  EXPECT_EQ(TableCsv(watched), TableCsv(plain));
}

}  // namespace
}  // namespace vorlane::batch
