// What a file's run says when the analysis stops on something it does not foresee.
#include "batch/file_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "io/session.h"

namespace vorlane::batch {
namespace {

namespace fs = std::filesystem;

// An unforeseen failure (here thrown by the caller's check of the data file, which may refuse
// only with an OptionError) keeps the exit status of a failure, and its message says what
// happened instead of passing the exception's text off as the reason the file was refused.
TEST(FileRun, AnUnforeseenFailureSaysSo) {
  const std::string data = std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL";
  const fs::path dir = fs::temp_directory_path() / "vorlane_file_run_unforeseen";
  fs::create_directories(dir);
  const std::string sessionPath = (dir / "PS200K.vsession").string();
  FileTask task;
  task.options.dnDc = 0.110f;
  const FileRun analysed = RunFile(data, task);
  ASSERT_TRUE(analysed.analysed) << analysed.message;
  std::string why;
  const std::optional<std::string> bytes = FileBytes(data, why);
  ASSERT_TRUE(bytes) << why;
  io::WriteSessionFile(sessionPath, io::SessionOf(analysed.state, *bytes, sessionPath));

  const struct {
    std::function<void(const std::string&)> check;
    std::string what;
  } cases[] = {
      {[](const std::string&) { throw std::logic_error("index 31 out of range"); },
       "(index 31 out of range)"},
      {[](const std::string&) { throw 42; }, "(of an unknown kind)"},
  };
  for (const auto& c : cases) {
    const FileRun run = RunSession(sessionPath, data, task, c.check);
    EXPECT_FALSE(run.analysed);
    EXPECT_EQ(run.status, kUnforeseenFailure);
    EXPECT_EQ(run.message, data + ": the analysis stopped on an unforeseen failure " + c.what +
                               "; no result was formed.");
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vorlane::batch
