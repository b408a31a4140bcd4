/*
 * Runs AppendTextFile and ReplaceTextFile against real files and compares what is on disk
 * afterwards, byte for byte, with what was there before. Each test gets its own scratch folder
 * from the fixture, seeds it with Spit and reads it back with Slurp. A FailAfter argument makes a
 * write break partway; the call must then throw FileWriteError and leave the earlier state,
 * whether old contents or no file.
 */
#include "io/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "io/failing_stream.h"
#include "state/errors.h"

namespace vorlane::io {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR LF pairs and the zero byte as they are. A missing file yields an empty
// string, just as an empty one does, so existence is tested separately where it matters.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void Spit(const fs::path& path, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the next call opens it.
  std::ofstream(path, std::ios::binary) << text;
}

using testing::FailAfter;

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vorlane_text_file_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids get reused, so a folder left by an earlier run could bear this name; its
    // contents would upset the count of directory entries.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // One test takes write permission from the folder, and remove_all could not delete entries
    // inside it without this.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

// The length is explicit because construction from a plain literal would stop at the zero byte,
// keeping 14 of the 29 bytes.
const std::string kOld("first block\r\n\xE9\x00 binary tail\r\n", 29);

TEST_F(TextFileTest, AppendKeepsEarlierContents) {
  const fs::path file = dir_ / "results.txt";
  Spit(file, kOld);
  AppendTextFile(file.string(), "second\r\n");
  AppendTextFile(file.string(), "third\r\n");
  EXPECT_EQ(Slurp(file), kOld + "second\r\nthird\r\n");
}

TEST_F(TextFileTest, FailedAppendLeavesTheFileByteForByte) {
  const fs::path file = dir_ / "results.txt";
  Spit(file, kOld);
  try {
    AppendTextFile(file.string(), std::string(5000, 'x'), FailAfter(100));
    // ADD_FAILURE does not end the test, so the contents are still compared below.
    ADD_FAILURE() << "the failed write was reported as success";
  } catch (const FileWriteError& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
  EXPECT_EQ(Slurp(file), kOld);
}

TEST_F(TextFileTest, FailedAppendToANewFileLeavesNoFile) {
  const fs::path file = dir_ / "new.txt";
  EXPECT_THROW(AppendTextFile(file.string(), "abc", FailAfter(1)), FileWriteError);
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(TextFileTest, ReplaceOverwritesAndAFailedReplaceKeepsTheOldFile) {
  const fs::path file = dir_ / "OrgAng.DAT";
  Spit(file, kOld);
  EXPECT_THROW(ReplaceTextFile(file.string(), std::string(5000, 'y'), FailAfter(10)),
               FileWriteError);
  EXPECT_EQ(Slurp(file), kOld);
  ReplaceTextFile(file.string(), "new\r\n");
  EXPECT_EQ(Slurp(file), "new\r\n");
  // No temporary file is left behind, either way.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A file replaced keeps its mode and its owner, and one whose replacement fails stays as it was,
// mode and owner included; a new file gets the mode any new file gets.
TEST_F(TextFileTest, AReplacedFileKeepsItsModeAndOwner) {
  const fs::path file = dir_ / "OrgConc.DAT";
  Spit(file, kOld);
  // This is 0640. Under the common umask of 022 a new file gets 0644, so a replacement that lost
  // the old mode would show.
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(file, mode);
  // Another user's file in a folder the writer may write: only root can make one.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  }
  struct stat before {};
  // Taken after the chown, so that the ids to be kept are 65534 when run as root and the file's
  // original ones otherwise.
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  const auto expectKept = [&](const std::string& text) {
    EXPECT_EQ(Slurp(file), text);
    EXPECT_EQ(fs::status(file).permissions(), mode);
    struct stat after {};
    // A failed ASSERT leaves only the lambda, not the test around it.
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
  };
  EXPECT_THROW(ReplaceTextFile(file.string(), "half", FailAfter(2)), FileWriteError);
  expectKept(kOld);
  ReplaceTextFile(file.string(), "new\r\n");
  expectKept("new\r\n");

  const fs::path fresh = dir_ / "fresh.DAT";
  const fs::path plain = dir_ / "plain.DAT";
  ReplaceTextFile(fresh.string(), "x");
  Spit(plain, "x");
  // Comparing with a file from a plain ofstream keeps the expectation independent of the umask in
  // force.
  EXPECT_EQ(fs::status(fresh).permissions(), fs::status(plain).permissions());
}

TEST_F(TextFileTest, UnusableTargetsAreRefusedWithTheirReason) {
  const struct {
    fs::path path;
    const char* reason;
  } cases[] = {
      {dir_, "it is a folder"},
      {dir_ / "no such folder" / "out.txt", "does not exist"},
  };
  for (const auto& c : cases) {
    // Pass 0 appends and pass 1 replaces, so both functions must name the path and give the same
    // reason.
    for (int replace = 0; replace < 2; ++replace) {
      try {
        if (replace) {
          ReplaceTextFile(c.path.string(), "x");
        } else {
          AppendTextFile(c.path.string(), "x");
        }
        ADD_FAILURE() << c.path;
      } catch (const FileWriteError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(c.path.string()), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
      }
    }
  }
}

TEST_F(TextFileTest, FolderWithoutWritePermissionIsReported) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  // The default option replaces the mode, leaving 0500. The execute bit stays so that paths inside
  // the folder still resolve and creating the file is what fails.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  const fs::path file = dir_ / "out.txt";
  try {
    AppendTextFile(file.string(), "x");
    ADD_FAILURE() << "wrote into a read-only folder";
  } catch (const FileWriteError& e) {
    EXPECT_NE(std::string(e.what()).find("Permission denied"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace vorlane::io
