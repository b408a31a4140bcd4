// The results file and the worksheets when writing fails: each failure is reported with the path
// and the reason, and the file is left exactly as it was (or not created).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "io/failing_stream.h"
#include "io/origin_worksheet.h"
#include "io/results_file.h"
#include "io/writers_fixture.h"
#include "state/errors.h"

namespace vorlane::io {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR LF, zero and 0x1A bytes as they are, which the byte-for-byte comparisons
// need.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Collects paths at any depth, so a leftover temporary file shows as well as a missing target. It
// does not look at contents; those are compared separately.
std::set<fs::path> Listing(const fs::path& dir) {
  std::set<fs::path> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) names.insert(entry.path());
  return names;
}

struct Writer {
  const char* name;
  // Gives the writers one call shape. An empty opener leaves the writing to the real file system.
  std::function<void(const std::string& path, const StreamOpener&)> write;
};

std::vector<Writer> Writers() {
  return {
      {"ResultsFile",
       [](const std::string& path, const StreamOpener& open) {
         // This writer takes its target from the state instead of an argument, so the path is set
         // on a fresh state.
         AppState s = testing::WriterState();
         s.resultsFilePath = path;
         WriteResultsFile(s, "12/13/2026", open);
       }},
      {"AngleWorksheet",
       [](const std::string& path, const StreamOpener& open) {
         WriteOriginWorksheet(path, testing::WriterState().data, WorksheetLayout::ByAngle, open);
       }},
      {"ConcWorksheet",
       [](const std::string& path, const StreamOpener& open) {
         WriteOriginWorksheet(path, testing::WriterState().data, WorksheetLayout::ByConc, open);
       }},
  };
}

class WriterFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vorlane_writer_failure_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // Permissions are not restored here, so a test that changes them must put them back itself.
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// Earlier contents with bytes that a text-mode round trip would change.
const std::string kEarlier =
    std::string("an earlier block\r\n\xE9\x00\x1A lone LF\n no line end", 42);

TEST_F(WriterFailureTest, EveryFailureNamesThePathAndTheReasonAndChangesNothing) {
  struct Failure {
    const char* name;
    std::string file;  // within dir_
    // The first two failures below leave this empty because the path alone causes them. The others
    // inject an error, which also works for root and needs no full disk or read-only mount.
    StreamOpener open;
    const char* reason;
  };
  const std::vector<Failure> failures = {
      {"MissingFolder", "gone/out.txt", {}, "does not exist"},
      {"TargetIsAFolder", "folder.txt", {}, "it is a folder"},
      {"FolderNotWritable", "out.txt", testing::RefuseToOpen(EACCES), "Permission denied"},
      {"ReadOnlyFileSystem", "out.txt", testing::RefuseToOpen(EROFS), "Read-only file system"},
      {"DiskFullMidway", "out.txt", testing::FailAfter(100, ENOSPC), "No space left on device"},
      {"WriteFailsWithoutAReason", "out.txt", testing::FailAfter(100),
       "the write did not complete"},
  };
  // Per writer, the four failures on out.txt run with and without an existing file and the two
  // path failures run once: 4 x 2 + 2 = 10 cases, or 30 for the three writers.
  for (const Writer& w : Writers()) {
    for (const Failure& f : failures) {
      // The other two targets cannot hold earlier contents: one lies in a missing folder and the
      // other is a folder.
      const bool canExist = f.file == "out.txt";
      for (bool existing : canExist ? std::vector<bool>{false, true} : std::vector<bool>{false}) {
        SCOPED_TRACE(std::string(w.name) + " " + f.name + (existing ? " over a file" : ""));
        // Starting from an empty folder keeps what one case leaves behind from affecting the next.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::create_directory(dir_ / "folder.txt");
        const fs::path path = dir_ / f.file;
        if (existing) std::ofstream(path, std::ios::binary) << kEarlier;
        // Taken after the setup, so folder.txt and any existing target belong to the expected
        // listing.
        const std::set<fs::path> before = Listing(dir_);
        try {
          w.write(path.string(), f.open);
          ADD_FAILURE() << "the failed write was reported as success";
        } catch (const FileWriteError& e) {
          const std::string message = e.what();
          // Searching backwards from position 0 can match only at the start, so this checks that
          // the message begins with the path.
          EXPECT_EQ(message.rfind("Could not write " + path.string() + ": ", 0), 0u) << message;
          EXPECT_NE(message.find(f.reason), std::string::npos) << message;
        }
        EXPECT_EQ(Listing(dir_), before) << "a file was left behind or removed";
        if (existing) {
          EXPECT_EQ(Slurp(path), kEarlier);
        }
      }
    }
  }
}

TEST_F(WriterFailureTest, ResultsAreAppendedAfterTheEarlierContentsByteForByte) {
  const fs::path path = dir_ / "results.txt";
  std::ofstream(path, std::ios::binary) << kEarlier;
  AppState s = testing::WriterState();
  s.resultsFilePath = path.string();
  WriteResultsFile(s, "12/13/2026");
  // The earlier contents end without a line end, and the block must still follow directly, with no
  // separator added.
  EXPECT_EQ(Slurp(path), kEarlier + ResultsBlock(s, "12/13/2026"));
}

// The real thing, where the permission bits hold (not for root).
TEST_F(WriterFailureTest, AFolderWithoutWritePermissionIsReportedByEveryWriter) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    const fs::path path = dir_ / "out.txt";
    try {
      // No opener is passed, so the refusal comes from the folder's own permission bits.
      w.write(path.string(), {});
      ADD_FAILURE() << "wrote into a read-only folder";
    } catch (const FileWriteError& e) {
      EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("Permission denied"), std::string::npos) << e.what();
    }
  }
  // Write permission must be back before TearDown, which could not delete entries from a read-only
  // folder.
  fs::permissions(dir_, fs::perms::owner_all);
}

}  // namespace
}  // namespace vorlane::io
