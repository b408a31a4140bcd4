// A Rayleigh ratio of the standard that the user gives is the one every format is read with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "io/open_table.h"
#include "io/raw_data_reader.h"
#include "state/errors.h"
#include "support/gal_builder.h"
#include "support/set_builder.h"

namespace vorlane::io {
namespace {

using testing::GalParams;
using testing::SmallGal;
namespace fs = std::filesystem;

constexpr float kVertical = 1.008e-5f;  // toluene at 632.8 nm behind a vertical analyser

InputCallback NoQuestions() {
  return [](const InputRequest& r) -> std::optional<std::string> {
    ADD_FAILURE() << "unexpected question: " << r.prompt;
    return std::nullopt;
  };
}

DataSet Read(const std::string& text, const std::string& label,
             const std::optional<GivenStandard>& given) {
  std::istringstream in(text);
  return ReadRawData(in, label, NoQuestions(), given);
}

class GivenRayleigh : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vorlane_given_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// At 632.8 nm toluene is in the built-in table, and every format but the raw data file itself
// takes the ratio given instead of the table's (or the file's own), the calibration following.
TEST_F(GivenRayleigh, AnExplicitStandardRayleighIsUsedInEveryFormat) {
  GalParams gal = SmallGal();  // toluene at 6328 Angstrom
  const std::string set = testing::WriteMeasurementSet(dir_, gal).string();
  const DataSet fromGal = Read(testing::BuildGal(gal), "T.GAL", std::nullopt);
  std::string table = OpenTableText(fromGal);
  std::string tableWithoutRatio;
  {
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("# standard_rayleigh:", 0) != 0) tableWithoutRatio += line + "\n";
    }
  }
  std::ifstream setIn(set, std::ios::binary);
  const std::string setText{std::istreambuf_iterator<char>(setIn), {}};
  const struct {
    const char* what;
    std::string text;
    std::string label;
  } formats[] = {
      {"measurement set", setText, set},
      {"open table with its own ratio", table, "T.csv"},
      {"open table without one", tableWithoutRatio, "T.csv"},
      {"goniometer export (its own ratio 2.8e-5)", testing::BuildGoniometerExport(gal, 2.8e-5),
       "E.csv"},
  };
  for (const auto& f : formats) {
    const DataSet plain = Read(f.text, f.label, std::nullopt);
    ASSERT_NE(plain.standardRayleigh, kVertical) << f.what;
    const DataSet given = Read(f.text, f.label, GivenStandard{std::nullopt, kVertical});
    EXPECT_EQ(given.standardRayleigh, kVertical) << f.what;
    EXPECT_EQ(given.standardName, plain.standardName) << f.what;
    EXPECT_FLOAT_EQ(given.calibration, kVertical / plain.standardIntensity) << f.what;
    // Every excess Rayleigh ratio scales with the standard's.
    EXPECT_NEAR(given.rayleigh[2][3] / plain.rayleigh[2][3], kVertical / plain.standardRayleigh,
                1e-6)
        << f.what;
  }
}

// The table fixes toluene's ratio at its four wavelengths for a raw data file: a different one
// given is not passed over but refuses the file, saying why; the table's own value, and a ratio
// for a standard the table lacks, are taken.
TEST_F(GivenRayleigh, AGivenRatioForARawDataFileWhoseTolueneTheTableFixesIsRefusedSayingSo) {
  const std::string text = testing::BuildGal(SmallGal());
  try {
    Read(text, "T.GAL", GivenStandard{std::nullopt, kVertical});
    ADD_FAILURE() << "read";
  } catch (const RawDataError& e) {
    EXPECT_EQ(e.kind(), RawDataError::Kind::RayleighFixed);
    EXPECT_STREQ(e.what(),
                 "T.GAL: a raw data file that names TOLUENE at 6328 Angstrom takes the built-in "
                 "table's Rayleigh ratio, 1.402E-05 cm^-1, so the ratio given (1.008E-05 cm^-1) "
                 "cannot be used; the file was not read. Written as an open table, whose "
                 "standard_rayleigh line gives the ratio, the same data can take it.");
  }
  EXPECT_EQ(Read(text, "T.GAL", GivenStandard{std::nullopt, 1.402e-5f}).standardRayleigh,
            1.402e-5f);
  GalParams other = SmallGal();
  other.wavelength = 6600;  // toluene, but not in the table
  EXPECT_EQ(Read(testing::BuildGal(other), "T.GAL", GivenStandard{std::nullopt, kVertical})
                .standardRayleigh,
            kVertical);
}

// A set file may give its standard's ratio itself (the window's dialog writes it so), and an
// explicit one given still comes first.
TEST_F(GivenRayleigh, ASetFilesOwnStandardRayleighLineIsUsed) {
  const fs::path set = testing::WriteMeasurementSet(dir_, SmallGal());
  std::ifstream in(set, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), {}};
  text.insert(text.find('\n') + 1, "# standard_rayleigh: 1.008e-5\n");
  EXPECT_EQ(Read(text, set.string(), std::nullopt).standardRayleigh, kVertical);
  EXPECT_EQ(Read(text, set.string(), GivenStandard{std::nullopt, 2e-5f}).standardRayleigh, 2e-5f);
  std::string twice = text;
  twice.insert(twice.find('\n') + 1, "# standard_rayleigh: 1.1e-5\n");
  EXPECT_THROW(Read(twice, set.string(), std::nullopt), RawDataError);
  std::string bad = text;
  bad.replace(bad.find("1.008e-5"), 8, "-1");
  EXPECT_THROW(Read(bad, set.string(), std::nullopt), RawDataError);
}

}  // namespace
}  // namespace vorlane::io
