// The standard a data set takes and records: the table for a raw data file at its wavelengths,
// the library's toluene (offered by the question elsewhere, taken by sets and open tables), a
// laboratory's standards, the file's own; the polarisation, and the solvent's index check.
#include "io/standard_choice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "io/measurement.h"
#include "io/raw_data_reader.h"
#include "io/standard_text.h"
#include "optics/toluene_rayleigh.h"
#include "state/errors.h"
#include "support/gal_builder.h"
#include "support/set_builder.h"
#include "text/number_text.h"

namespace vorlane::io {
namespace {

namespace fs = std::filesystem;
using optics::Geometry;
using optics::Incidence;
using testing::GalParams;

constexpr double kPi = 3.14159265358979323846;

DataSet ReadGal(const GalParams& g, const InputCallback& ask = FixedRayleighAnswers({}),
                const StandardSettings& settings = {},
                const std::optional<GivenStandard>& given = std::nullopt) {
  std::istringstream in(testing::BuildGal(g));
  return TakeDataSet(ReadMeasurement(in, "T.GAL", ask, given, nullptr, &settings));
}

DataSet ReadText(const std::string& text, const std::string& label,
                 const StandardSettings& settings = {}) {
  std::istringstream in(text);
  return TakeDataSet(
      ReadMeasurement(in, label, FixedRayleighAnswers({}), std::nullopt, nullptr, &settings));
}

float Library(double nm, double c, Geometry g, Incidence i = Incidence::Vertical, double at = 90) {
  return static_cast<float>(optics::TolueneStandardRatio(nm, c, g, i, at).value);
}

// The question's offer is the library's value as its box shows it, seven digits.
float Offered(float value) {
  return static_cast<float>(*text::StrictNumber(text::DisplayForm(value)));
}

// A raw data file at a tabled wavelength keeps the table's ratio, bit for bit, and now says so:
// the table, the library's uncertainty for it, VU by the table's convention, and what Mw would
// be under VV.
TEST(StandardChoice, TheTableHoldsForARawDataFileAtItsWavelengthsAndIsRecorded) {
  GalParams g = testing::SmallGal();
  g.lowTemp = 20;
  g.highTemp = 30;
  const DataSet d = ReadGal(g);
  EXPECT_EQ(d.standardRayleigh, 1.402e-5f);
  const StandardRecord& r = d.standard;
  EXPECT_EQ(r.origin, StandardOrigin::Table);
  EXPECT_EQ(r.source, "the built-in table of raw data files");
  EXPECT_EQ(r.ratio, 1.402e-5f);
  EXPECT_EQ(r.wavelengthNm, 632.8);
  EXPECT_EQ(r.temperatureC, 25);  // the mean of the file's low and high temperature
  EXPECT_EQ(r.geometry, Geometry::VU);
  EXPECT_EQ(r.geometryBy, StatedBy::Default);
  EXPECT_EQ(r.incidence, Incidence::Vertical);
  EXPECT_EQ(r.relativeUncertainty, 0.04);
  ASSERT_TRUE(r.otherGeometry);
  EXPECT_EQ(r.otherGeometry->geometry, Geometry::VV);
  // Mw follows the ratio: VV over VU is 1/(1 + ρv) at 25 °C.
  EXPECT_NEAR(r.otherGeometry->mwFactor, 1 / 1.346, 1e-9);
  EXPECT_NE(StandardLine(r).find("TOLUENE, 1.402E-05 cm^-1, from the built-in table"),
            std::string::npos)
      << StandardLine(r);
}

// Elsewhere the question offers the library's toluene at the file's wavelength and mean
// temperature, saying what it is; taken, the data set records the library's value, otherwise the
// ratio given.
TEST(StandardChoice, TolueneAtAnotherWavelengthIsOfferedTheLibrarysValue) {
  GalParams g = testing::SmallGal();
  g.wavelength = 6600;
  g.lowTemp = 18;
  g.highTemp = 22;
  std::vector<InputRequest> asked;
  const auto answer = [&asked](std::optional<std::string> factor) {
    return [&asked, factor](const InputRequest& r) -> std::optional<std::string> {
      asked.push_back(r);
      if (r.what == InputRequest::What::StandardName) return r.fileValue;
      return factor ? factor : r.defaultText;
    };
  };
  const DataSet taken = ReadGal(g, answer(std::nullopt));
  ASSERT_EQ(asked.size(), 2u);
  const float library = Library(660, 20, Geometry::VU);
  EXPECT_EQ(asked[1].title, "Manual Rayleigh Parameter Entry");
  EXPECT_EQ(asked[1].defaultText, text::DisplayForm(library));
  EXPECT_EQ(asked[1].offered, Offered(library));
  EXPECT_EQ(asked[1].prompt.rfind(
                "Enter Rayleigh Factor for TOLUENE @ 90 degrees angle\rWavelength = 6600 "
                "Angstroms\rThe default is the library's value for toluene at 660 nm, 20 \u00b0C, "
                "VU (library: Sivokhin",
                0),
            0u)
      << asked[1].prompt;
  EXPECT_EQ(taken.standardRayleigh, Offered(library));
  EXPECT_EQ(taken.standard.origin, StandardOrigin::Library);
  EXPECT_EQ(taken.standard.temperatureFrom, "the mean of the file's low and high temperature");

  const DataSet typed = ReadGal(g, answer("1.2e-5"));
  EXPECT_EQ(typed.standardRayleigh, 1.2e-5f);
  EXPECT_EQ(typed.standard.origin, StandardOrigin::Given);
  EXPECT_EQ(typed.standard.source, "given");
  EXPECT_FALSE(typed.standard.relativeUncertainty);

  // The batch tool asks nothing: it takes the offer.
  EXPECT_EQ(ReadGal(g).standard.origin, StandardOrigin::Library);
}

// At a tabled wavelength the table fixes the ratio: a geometry, incident light or temperature
// given is refused, saying why, as a different ratio is. Elsewhere they choose the library's value.
TEST(StandardChoice, PolarisationAndTemperatureSettingsPickTheLibrarysValue) {
  const GalParams tabled = testing::SmallGal();
  for (StandardSettings s :
       {StandardSettings{Geometry::VV, std::nullopt, std::nullopt, {}, {}},
        StandardSettings{std::nullopt, Incidence::Unpolarised, std::nullopt, {}, {}},
        StandardSettings{std::nullopt, std::nullopt, 40.0, {}, {}}}) {
    try {
      ReadGal(tabled, FixedRayleighAnswers({}), s);
      ADD_FAILURE() << "read";
    } catch (const RawDataError& e) {
      EXPECT_EQ(e.kind(), RawDataError::Kind::RayleighFixed);
      EXPECT_NE(std::string(e.what()).find("takes the built-in table's Rayleigh ratio, 1.402E-05 "
                                           "cm^-1, which stands for vertically polarised incident "
                                           "light with no analyser (VU)"),
                std::string::npos)
          << e.what();
    }
  }
  GalParams g = testing::SmallGal();
  g.wavelength = 6600;
  const DataSet vv =
      ReadGal(g, FixedRayleighAnswers({}), {Geometry::VV, std::nullopt, 40.0, {}, {}});
  EXPECT_EQ(vv.standardRayleigh, Offered(Library(660, 40, Geometry::VV)));
  EXPECT_EQ(vv.standard.geometryBy, StatedBy::User);
  EXPECT_EQ(vv.standard.temperatureFrom, "given");
  // A geometry given is no guess: nothing is said of the other one.
  EXPECT_FALSE(vv.standard.otherGeometry);
}

// Unpolarised incident light: the standard takes its unpolarised ratio, and every excess ratio
// is divided by (1 + cos²θ)/2 without an analyser, by ½ behind a vertical one, once in the
// derivation, so that c/R follows.
TEST(StandardChoice, UnpolarisedLightDividesEachExcessRatioByItsFactor) {
  GalParams g = testing::SmallGal();
  g.wavelength = 6600;
  const GivenStandard given{std::nullopt, 1.1e-5f};
  const DataSet vertical = ReadGal(g, {}, {}, given);
  for (Geometry analyser : {Geometry::VU, Geometry::VV}) {
    SCOPED_TRACE(std::string(optics::GeometryName(analyser)));
    const DataSet u =
        ReadGal(g, {}, {analyser, Incidence::Unpolarised, std::nullopt, {}, {}}, given);
    EXPECT_EQ(u.standard.incidence, Incidence::Unpolarised);
    for (int a = 1; a <= u.numAngles; ++a) {
      const double c2 = std::pow(std::cos(g.angles[a - 1] * kPi / 180), 2);
      const double f = analyser == Geometry::VU ? (1 + c2) / 2 : 0.5;
      for (int c = 1; c < u.numConcs; ++c) {
        EXPECT_NEAR(u.rayleigh[c][a] / vertical.rayleigh[c][a], 1 / f, 1e-6) << c << " " << a;
        EXPECT_NEAR(u.cOverR[c][a] / vertical.cOverR[c][a], f, 1e-6) << c << " " << a;
      }
    }
  }
  // Without a ratio given the standard's is toluene's under unpolarised light at its angle.
  const DataSet library = ReadGal(g, FixedRayleighAnswers({}),
                                  {std::nullopt, Incidence::Unpolarised, std::nullopt, {}, {}});
  EXPECT_EQ(library.standardRayleigh,
            Offered(Library(660, 25, Geometry::VU, Incidence::Unpolarised, 90)));
  EXPECT_NE(library.standard.source.find("unpolarised light"), std::string::npos);
}

// A laboratory's standards file is preferred where a row matches the standard, wavelength,
// temperature and geometry; the record names the file.
TEST(StandardChoice, ALaboratorysStandardIsPreferredWhereOneMatches) {
  std::istringstream csv(
      "name,wavelength_nm,temperature_c,geometry,ratio_cm-1,source,relative_uncertainty\n"
      "toluene,660,25,VU,1.25e-5,our calibration 2025,0.015\n"
      "benzene,660,25,VU,1.5e-5,our benzene,\n");
  StandardSettings lab;
  lab.laboratory = std::make_shared<const optics::StandardsTable>(
      optics::ReadStandards(csv, "/lab/standards.csv"));
  GalParams g = testing::SmallGal();
  g.wavelength = 6600;
  const DataSet d = ReadGal(g, FixedRayleighAnswers({}), lab);
  EXPECT_EQ(d.standardRayleigh, 1.25e-5f);
  EXPECT_EQ(d.standard.origin, StandardOrigin::Laboratory);
  EXPECT_EQ(d.standard.relativeUncertainty, 0.015);
  EXPECT_EQ(d.standard.source.rfind(
                "laboratory standards file /lab/standards.csv: our calibration 2025", 0),
            0u)
      << d.standard.source;
  EXPECT_EQ(d.standard.laboratoryFile, "/lab/standards.csv");
  // Another standard of the file is offered too; a standard the user names instead is not.
  g.standardName = "BENZENE";
  EXPECT_EQ(ReadGal(g, FixedRayleighAnswers({}), lab).standardRayleigh, 1.5e-5f);
  // At 27 °C, more than 1 °C from the row, the library's value is taken, saying why.
  g.standardName = "TOLUENE";
  g.lowTemp = g.highTemp = 27;
  const DataSet miss = ReadGal(g, FixedRayleighAnswers({}), lab);
  EXPECT_EQ(miss.standard.origin, StandardOrigin::Library);
  EXPECT_NE(miss.standard.note.find("nearest: line 2"), std::string::npos) << miss.standard.note;
}

// An export keeps its own ratio; the library's VU and VV are shown beside it, with how far the
// export's lies from each, and its "Polarization Analyzer" line states the geometry.
TEST(StandardChoice, AnExportKeepsItsOwnRatioWithTheLibrarysBesideIt) {
  GalParams g = testing::SmallGal();
  g.wavelength = 5320;
  std::string text = testing::BuildGoniometerExport(g, 2.803e-5);
  text += "Polarization Analyzer,No\r\nSample Liquid,Toluene\r\n";
  const DataSet d = ReadText(text, "export.csv");
  EXPECT_EQ(d.standardRayleigh, 2.803e-5f);
  const StandardRecord& r = d.standard;
  EXPECT_EQ(r.origin, StandardOrigin::File);
  EXPECT_EQ(r.source, "the file's own");
  EXPECT_EQ(r.geometryBy, StatedBy::File);
  EXPECT_FALSE(r.relativeUncertainty);
  ASSERT_TRUE(r.crossCheck);
  const double vu = optics::TolueneRayleighRatio(532, 25, Geometry::VU).value;
  const double vv = optics::TolueneRayleighRatio(532, 25, Geometry::VV).value;
  EXPECT_EQ(r.crossCheck->vu, vu);
  EXPECT_EQ(r.crossCheck->vv, vv);
  EXPECT_NEAR(r.crossCheck->fromVu, (2.803e-5 - vu) / vu, 1e-7);
  EXPECT_NEAR(r.crossCheck->fromVv, (2.803e-5 - vv) / vv, 1e-7);
  EXPECT_NE(r.crossCheck->temperatureFrom.find("assumed"), std::string::npos);
  // The export's n of toluene, 1.496, against the library's 1.4996 at 532 nm and 25 °C
  // (assumed): more than 0.002 apart, and what that does to q² and Rg.
  EXPECT_EQ(d.solvent.name, "Toluene");
  EXPECT_EQ(d.solvent.libraryName, "toluene");
  EXPECT_TRUE(d.solvent.differs);
  ASSERT_TRUE(d.solvent.libraryIndex);
  EXPECT_NEAR(*d.solvent.libraryIndex, 1.4996, 5e-5);
  EXPECT_NEAR(d.solvent.q2Relative, 2 * (1.496 - *d.solvent.libraryIndex) / *d.solvent.libraryIndex,
              1e-7);
  EXPECT_NE(d.solvent.sentence.find("below the library's 1.4996"), std::string::npos)
      << d.solvent.sentence;
}

class SetStandard : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vorlane-set-standard-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The set of the raw data file's readings, each angle with its own standard, the set file's
  // lines put in after its header.
  DataSet Read(const GalParams& g, const std::string& lines, const StandardSettings& settings = {},
               const std::optional<GivenStandard>& given = std::nullopt) {
    const fs::path set = testing::WriteMeasurementSet(dir_, g);
    std::ifstream in(set, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    text.insert(text.find('\n') + 1, lines);
    std::istringstream from(text);
    return TakeDataSet(
        ReadMeasurement(from, set.string(), FixedRayleighAnswers({}), given, nullptr, &settings));
  }

  fs::path dir_;
};

// The set file states its geometry and incident light; what it states is taken, the options
// override it, and the library's ratio follows.
TEST_F(SetStandard, TheGeometryAndIncidentLightOfTheSetFileAreTaken) {
  const GalParams g = testing::SmallGal();
  const DataSet vv = Read(g, "# geometry: VV\n");
  EXPECT_EQ(vv.standardRayleigh, Library(632.8, 25, Geometry::VV));
  EXPECT_EQ(vv.standard.geometryBy, StatedBy::File);
  ASSERT_TRUE(vv.standard.otherGeometry);  // the file's, not the user's: the other is shown
  EXPECT_EQ(vv.standard.otherGeometry->geometry, Geometry::VU);
  const DataSet given =
      Read(g, "# geometry: VV\n", {Geometry::VU, std::nullopt, std::nullopt, {}, {}});
  EXPECT_EQ(given.standardRayleigh, Library(632.8, 25, Geometry::VU));
  EXPECT_EQ(given.standard.geometryBy, StatedBy::User);
  const DataSet unpolarised = Read(g, "# incident: unpolarised\n");
  EXPECT_EQ(unpolarised.standard.incidence, Incidence::Unpolarised);
  EXPECT_EQ(unpolarised.standard.incidenceBy, StatedBy::File);
  for (const char* bad : {"# geometry: VH\n", "# incident: sideways\n"}) {
    EXPECT_THROW(Read(g, bad), RawDataError) << bad;
  }
  SetFile file;
  file.rows = {{0, "a.ASC", Role::Standard, 0}};
  file.geometry = Geometry::VV;
  file.incidence = Incidence::Unpolarised;
  const std::string written = MeasurementSetText(file);
  EXPECT_NE(written.find("# geometry: VV\n# incident: unpolarised\n"), std::string::npos)
      << written;
  const SetFile back = ParseSetFile(written, "set.csv");
  EXPECT_EQ(back.geometry, Geometry::VV);
  EXPECT_EQ(back.incidence, Incidence::Unpolarised);
}

// With unpolarised light and no analyser, toluene scatters by the angle too: an angle referred to
// the standard measured at it takes R_std(θ)/R_std(90°) into account, besides each excess ratio's
// (1 + cos²θ)/2. With the same ratio given, the unpolarised set's ratios are the vertical one's
// times the standard's shape over the solute's factor.
TEST_F(SetStandard, UnpolarisedLightTakesTheStandardsOwnAngularDependence) {
  const GalParams g = testing::SmallGal();
  const GivenStandard ratio{std::nullopt, 1.3e-5f};
  const DataSet vertical = Read(g, "", {}, ratio);
  const DataSet u = Read(g, "# incident: unpolarised\n", {}, ratio);
  EXPECT_NE(u.headerLine2.find("the standard's own angular dependence under unpolarised light"),
            std::string::npos)
      << u.headerLine2;
  for (int a = 1; a <= u.numAngles; ++a) {
    const double deg = g.angles[a - 1];
    const double c2 = std::pow(std::cos(deg * kPi / 180), 2);
    const double rho = optics::TolueneDepolarisationRatio(25).value;
    const double shape = ((1 + c2) + rho * (2 + (1 - c2))) / (1 + 3 * rho);
    const double f = (1 + c2) / 2;
    for (int c = 1; c < u.numConcs; ++c) {
      EXPECT_NEAR(u.rayleigh[c][a] / vertical.rayleigh[c][a], shape / f, 1e-5) << deg;
    }
  }
  // Behind a vertical analyser the standard has no shape: ½ is the solute's factor alone.
  const DataSet vv = Read(g, "# incident: unpolarised\n# geometry: VV\n", {}, ratio);
  for (int c = 1; c < vv.numConcs; ++c) {
    EXPECT_NEAR(vv.rayleigh[c][1] / vertical.rayleigh[c][1], 2, 1e-5);
  }
}

// A set whose files give no refractive index of the solvent takes the library's for the solvent
// its Samplename names, and says so; one whose files give it has it checked.
TEST_F(SetStandard, TheSolventsIndexIsTheLibrarysWhereNoFileGivesIt) {
  GalParams g = testing::SmallGal();
  g.solventRI = 1.41;  // THF at 632.8 nm is 1.4047
  const fs::path set = testing::WriteMeasurementSet(dir_, g);
  for (const auto& entry : fs::directory_iterator(dir_)) {
    if (entry.path().extension() != ".ASC") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string t{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    const size_t s = t.find("\"solvent\"");
    if (s != std::string::npos) t.replace(s, 9, "\"THF solvent\"");
    std::ofstream(entry.path(), std::ios::binary) << t;
  }
  const DataSet checked = ReadText(
      [&] {
        std::ifstream in(set, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      }(),
      set.string());
  EXPECT_EQ(checked.solvent.name, "THF solvent");
  EXPECT_EQ(checked.solvent.libraryName, "THF");
  EXPECT_TRUE(checked.solvent.differs);
  EXPECT_NEAR(checked.solvent.rgRelative, -(1.41 - 1.4047) / 1.4047, 2e-5);

  // Without an index in any file but the standard's:
  for (const auto& entry : fs::directory_iterator(dir_)) {
    if (entry.path().extension() != ".ASC" || entry.path().filename().string().rfind("tol", 0) == 0)
      continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string t{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    const size_t at = t.find("Refractive Index:");
    t.erase(at, t.find('\n', at) + 1 - at);
    std::ofstream(entry.path(), std::ios::binary) << t;
  }
  std::ifstream in(set, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const DataSet library = ReadText(text, set.string());
  const double n = optics::RefractiveIndex(optics::Solvent::Thf, 632.8, 25)->value;
  EXPECT_EQ(library.solventRI, static_cast<float>(text::NineDigitValue(n)));
  EXPECT_TRUE(library.solvent.indexFromLibrary);
  EXPECT_NE(library.solvent.sentence.find("the library's n = 1.4047"), std::string::npos)
      << library.solvent.sentence;
  EXPECT_NE(library.headerLine2.find("the solvent's n from the library"), std::string::npos);
}

}  // namespace
}  // namespace vorlane::io
