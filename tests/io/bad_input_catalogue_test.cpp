// The reader against the catalogue of bad inputs: each is refused with a message that names the
// problem and its line, or, where the format allows it, read completely.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "io/bad_inputs.h"
#include "io/raw_data_reader.h"
#include "state/errors.h"
#include "support/gal_builder.h"

namespace vorlane::io {
namespace {

namespace fs = std::filesystem;
using Kind = RawDataError::Kind;
using testing::BuildGal;
using testing::ReplaceOnce;
using testing::SmallGal;

DataSet Read(const std::string& text) {
  std::istringstream in(text);
  return ReadRawData(in, "T.GAL", FixedRayleighAnswers(1e-5f));
}

TEST(BadInputCatalogue, EveryBadInputIsRefusedNamingTheProblemAndTheLine) {
  for (const testing::BadInput& bad : testing::BadInputCatalogue()) {
    SCOPED_TRACE(bad.name);
    try {
      Read(bad.text);
      ADD_FAILURE() << "read without complaint";
      continue;
    } catch (const RawDataError& e) {
      const std::string message = e.what();
      EXPECT_EQ(e.kind(), bad.kind) << message;
      EXPECT_EQ(e.line(), bad.line) << message;
      for (const std::string& words : bad.says) {
        EXPECT_NE(message.find(words), std::string::npos) << "\"" << words << "\" in: " << message;
      }
      // Every message but the fixed one for too large a file starts with the file and line.
      if (bad.kind != Kind::TooMany) {
        EXPECT_EQ(message.rfind("T.GAL, line " + std::to_string(bad.line) + ": ", 0), 0u)
            << message;
      } else {
        EXPECT_EQ(message,
                  "Input File Has Too Many Angles or Concentrations!!\rThe file was not read: at "
                  "most 30 angles and 20 concentrations.");
      }
      // A message is for people: short, and without control characters other than its CR.
      EXPECT_LT(message.size(), 300u) << message;
      for (char ch : message) {
        EXPECT_TRUE(ch == '\r' || static_cast<unsigned char>(ch) >= 0x20) << message;
      }
    }
  }
}

// Inputs that look odd but that the format allows: each is read completely.
TEST(BadInputCatalogue, OddButValidInputsAreReadCompletely) {
  const std::string good = BuildGal(SmallGal());
  const DataSet reference = Read(good);
  std::string crOnly = good;
  std::erase(crOnly, '\n');
  const std::string longLine(10'000'000, 'x');
  struct Case {
    std::string name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"ByteOrderMark", "\xEF\xBB\xBF" + good},
      {"LoneCRLineEnds", crOnly},
      {"TenMegabyteFreeTextLine", ReplaceOnce(good, "Test sample", longLine)},
      {"ReadingNaN", ReplaceOnce(good, ",640,", ",NaN,")},
      {"ReadingInf", ReplaceOnce(good, ",640,", ",Inf,")},
      {"ReadingDoubleMinus", ReplaceOnce(good, ",640,", ",--5,")},
      {"ReadingPoint", ReplaceOnce(good, ",640,", ",.,")},
      {"ReadingPlus", ReplaceOnce(good, ",640,", ",+,")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    DataSet d;
    ASSERT_NO_THROW(d = Read(k.text));
    // Complete: every count, the last reading and the last second value are there.
    EXPECT_EQ(d.dataFileName, "TEST.GAL");
    EXPECT_EQ(d.operatorName, "TEST");
    EXPECT_EQ(d.standardName, "TOLUENE");
    EXPECT_EQ(d.numAngles, 4);
    EXPECT_EQ(d.numConcs, 4);
    EXPECT_EQ(d.intensity[3][4], 610.0f);
    EXPECT_EQ(d.q, reference.q);
    EXPECT_EQ(d.headerLine2, reference.headerLine2);
  }
  // The texts that are no number are read as 0, as any item without a leading number is.
  const DataSet nan = Read(cases[3].text);
  EXPECT_EQ(nan.intensity[2][2], 0.0f);
  EXPECT_LT(nan.rayleigh[2][2], 0.0f);  // below the solvent: a point deleted from the start
  EXPECT_EQ(Read(cases[2].text).headerLine1, longLine);
}

// Hands out the start of a file, then fails the way a file stream does on a read error: errno
// set by the failed read, and an exception.
class FailingReadBuf : public std::streambuf {
 public:
  explicit FailingReadBuf(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  int_type underflow() override {
    errno = EIO;
    throw std::ios_base::failure("basic_filebuf::underflow error reading the file");
  }

 private:
  std::string text_;
};

TEST(BadInputCatalogue, AReadErrorPartWayIsRefusedAsAFileThatCannotBeRead) {
  FailingReadBuf buf(BuildGal(SmallGal()).substr(0, 100));
  std::istream in(&buf);
  try {
    ReadRawData(in, "T.GAL", FixedRayleighAnswers(1e-5f));
    ADD_FAILURE() << "read without complaint";
  } catch (const RawDataError& e) {
    EXPECT_EQ(e.kind(), Kind::CannotOpen);
    EXPECT_STREQ(e.what(), "T.GAL: the file could not be read (Input/output error).");
  }
}

class BadFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vorlane_bad_file_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static RawDataError ReadFileError(const std::string& path) {
    try {
      ReadRawDataFile(path, FixedRayleighAnswers(1e-5f));
    } catch (const RawDataError& e) {
      return e;
    }
    ADD_FAILURE() << path << " was read";
    return RawDataError(Kind::BadNumber, "");
  }

  fs::path dir_;
};

TEST_F(BadFileTest, AFolderOrAMissingFileIsRefusedNamingThePath) {
  const struct {
    fs::path path;
    const char* reason;
  } cases[] = {
      {dir_, "is a folder"},
      {dir_ / "MISSING.GAL", "No such file or directory"},
  };
  for (const auto& c : cases) {
    const RawDataError e = ReadFileError(c.path.string());
    EXPECT_EQ(e.kind(), Kind::CannotOpen);
    EXPECT_EQ(e.line(), 0);
    const std::string message = e.what();
    EXPECT_EQ(message.rfind(c.path.string() + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
}

TEST_F(BadFileTest, AFileWithoutReadPermissionIsRefused) {
  const fs::path file = dir_ / "LOCKED.GAL";
  std::ofstream(file, std::ios::binary) << BuildGal(SmallGal());
  fs::permissions(file, fs::perms::none);
  if (std::ifstream(file).is_open()) {
    GTEST_SKIP() << "permission bits do not keep this user from reading (running as root)";
  }
  const RawDataError e = ReadFileError(file.string());
  EXPECT_EQ(e.kind(), Kind::CannotOpen);
  EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  EXPECT_NE(std::string(e.what()).find("Permission denied"), std::string::npos) << e.what();
}

}  // namespace
}  // namespace vorlane::io
