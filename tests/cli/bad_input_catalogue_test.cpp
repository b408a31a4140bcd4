// vorlane-analyze against the catalogue of bad inputs: status 2, one line on stderr naming the
// problem (and the line of the file), nothing on stdout and no file written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "cli/tool_run.h"
#include "io/bad_inputs.h"
#include "support/gal_builder.h"

namespace vorlane {
namespace {

namespace fs = std::filesystem;
using testing::ToolRun;

std::set<fs::path> Listing(const fs::path& dir) {
  std::set<fs::path> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

class BadInputCatalogue : public testing::ToolTest {
 protected:
  // Runs the tool on path with every output asked for; it must refuse with status 2 and write
  // nothing. Returns the message.
  std::string Refusal(const std::string& path) {
    const std::set<fs::path> before = Listing(dir_);
    const ToolRun r =
        Analyze({"--standard-rayleigh", "1e-5", "--dndc", "0.11", "--results-file",
                 Temp("results.txt").string(), "--origin-angle", Temp("angle.DAT").string(),
                 "--origin-conc", Temp("conc.DAT").string(), path});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Listing(dir_), before) << "the tool wrote a file";
    // One line, starting with the tool's name.
    EXPECT_EQ(r.err.rfind("vorlane-analyze: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
    return r.err;
  }
};

TEST_F(BadInputCatalogue, EveryBadFileIsRefusedWithStatusTwoAndNothingWritten) {
  const fs::path file = Temp("BAD.GAL");
  for (const testing::BadInput& bad : testing::BadInputCatalogue()) {
    SCOPED_TRACE(bad.name);
    testing::WriteAll(file, bad.text);
    const std::string err = Refusal(file.string());
    if (bad.line > 0 && bad.kind != RawDataError::Kind::TooMany) {
      EXPECT_NE(err.find(file.string() + ", line " + std::to_string(bad.line) + ": "),
                std::string::npos)
          << err;
    }
    for (const std::string& words : bad.says) {
      EXPECT_NE(err.find(words), std::string::npos) << "\"" << words << "\" in: " << err;
    }
    fs::remove(file);
  }
}

TEST_F(BadInputCatalogue, AFolderOrAMissingFileIsRefused) {
  fs::create_directory(Temp("DIR.GAL"));
  EXPECT_NE(Refusal(Temp("DIR.GAL").string()).find("DIR.GAL: this is a folder"), std::string::npos);
  EXPECT_NE(Refusal(Temp("MISSING.GAL").string()).find("No such file or directory"),
            std::string::npos);
}

// Reading /proc/self/mem from its start fails with an I/O error once the file is open.
TEST_F(BadInputCatalogue, AReadErrorIsRefused) {
  if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem on this system";
  const std::string err = Refusal("/proc/self/mem");
  EXPECT_NE(err.find("/proc/self/mem: the file could not be read (Input/output error)."),
            std::string::npos)
      << err;
}

TEST_F(BadInputCatalogue, AFileWithoutReadPermissionIsRefused) {
  const fs::path file = Temp("LOCKED.GAL");
  testing::WriteAll(file, testing::BuildGal(testing::SmallGal()));
  fs::permissions(file, fs::perms::none);
  if (std::ifstream(file).is_open()) {
    GTEST_SKIP() << "permission bits do not keep this user from reading (running as root)";
  }
  const std::string err = Refusal(file.string());
  EXPECT_NE(err.find(file.string()), std::string::npos) << err;
  EXPECT_NE(err.find("Permission denied"), std::string::npos) << err;
}

// The one odd input in the catalogue that is fine: a file that starts with a byte-order mark
// gives the same analysis as without it.
TEST_F(BadInputCatalogue, AByteOrderMarkChangesNothing) {
  const std::string text = testing::BuildGal(testing::SmallGal());
  testing::WriteAll(Temp("PLAIN.GAL"), text);
  testing::WriteAll(Temp("BOM.GAL"), "\xEF\xBB\xBF" + text);
  const ToolRun plain = Analyze({"--json", Temp("PLAIN.GAL").string()});
  const ToolRun bom = Analyze({"--json", Temp("BOM.GAL").string()});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(bom.status, 0) << bom.err;
  EXPECT_EQ(bom.err, "");
  EXPECT_EQ(bom.out, plain.out);
}

}  // namespace
}  // namespace vorlane
