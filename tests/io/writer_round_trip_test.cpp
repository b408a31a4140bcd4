// Every writer read back: the raw data file (--convert-to, Save as Raw Data File), the open table
// and the session give the data set or the decisions they were written from, deleted readings
// and readings set aside included.
#include <gtest/gtest.h>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "io/open_table.h"
#include "io/raw_data_reader.h"
#include "io/session.h"
#include "support/data_set_numbers.h"
#include "support/gal_builder.h"
#include "support/random_draw.h"
#include "support/set_builder.h"

namespace vorlane::io {
namespace {

namespace fs = std::filesystem;
using testing::Draw;
using testing::GalParams;
using testing::NumberDifferences;

constexpr double kPi = 3.14159265358979323846;

// An asymmetric measurement, concentrations and angles in ascending order: the solvent's index
// not the standard's, a volume exponent other than 2, the standard's reading with its
// uncertainty, readings deleted in the file and one equal to the solvent's (set aside).
GalParams Measurement(Draw& r) {
  GalParams g;
  const double lines[] = {6328, 5145, 5320, 4880};
  g.wavelength = lines[r.Int(0, 3)];
  g.standardRI = Draw::Round(r.Uniform(1.490, 1.500), 1e-4);
  g.solventRI = Draw::Round(r.Uniform(1.330, 1.470), 1e-4);
  g.volumeExponent = r.Int(0, 3);
  g.darkCount = Draw::Round(r.Uniform(0.5, 5), 0.01);
  g.standardIntensity = Draw::Round(r.LogUniform(300, 50000), 0.1);
  g.standardIntensityErr = Draw::Round(g.standardIntensity * r.Uniform(0.001, 0.02), 0.01);
  g.standardAngle = r.Chance(0.5) ? 90 : Draw::Round(r.Uniform(30, 150), 0.5);
  const int angles = r.Int(4, 9);
  double angle = r.Uniform(15, 30);
  for (int a = 0; a < angles; ++a) {
    g.angles.push_back(Draw::Round(angle, 0.01));
    angle += r.Uniform(5, 130.0 / angles);
  }
  g.concs = {0};
  double conc = r.LogUniform(1e-4, 2e-3);
  const int solutions = r.Int(2, 5);
  for (int c = 0; c < solutions; ++c) {
    g.concs.push_back(Draw::Round(conc, 1e-7));
    conc *= r.Uniform(1.2, 1.8);
  }
  g.readings.assign(g.concs.size(), {});
  for (size_t a = 0; a < g.angles.size(); ++a) {
    const double sine = std::sin(g.angles[a] * kPi / 180);
    const double solvent = Draw::Round(r.Uniform(50, 800) / sine, 0.01);
    g.readings[0].push_back(solvent);
    const double perConc = r.Uniform(2e5, 4e6) / (1 + g.angles[a] / 60);
    for (size_t c = 1; c < g.concs.size(); ++c) {
      double reading = Draw::Round(solvent + g.concs[c] * perConc * r.Uniform(0.9, 1.1), 0.01);
      if (r.Chance(0.12)) reading = -reading;
      g.readings[c].push_back(reading);
    }
  }
  const size_t aside = static_cast<size_t>(r.Int(0, angles - 1));
  g.readings[1][aside] = g.readings[0][aside];
  return g;
}

DataSet ReadText(const std::string& text, const std::string& label = "R.GAL") {
  std::istringstream in(text);
  return ReadRawData(in, label, FixedRayleighAnswers({}));
}

int Deleted(const DataSet& d) {
  int n = 0;
  for (int c = 1; c < d.numConcs; ++c) {
    for (int a = 1; a <= d.numAngles; ++a) n += d.intensity[c][a] < 0 && !d.excluded[c][a];
  }
  return n;
}

int SetAside(const DataSet& d) {
  int n = 0;
  for (int c = 1; c < d.numConcs; ++c) {
    for (int a = 1; a <= d.numAngles; ++a) n += d.excluded[c][a];
  }
  return n;
}

TEST(WriterRoundTrip, TheRawDataFileOfADataSetReadsBackAsTheSameDataSet) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Draw r(seed);
    const DataSet d = ReadText(testing::BuildGal(Measurement(r)));
    ASSERT_EQ(SetAside(d), 1);
    const DataSet again = ReadText(RawDataText(d));
    EXPECT_EQ(NumberDifferences(d, again), std::vector<std::string>{});
    EXPECT_EQ(Deleted(again), Deleted(d));
    EXPECT_EQ(again.headerLine1, d.headerLine1);
    EXPECT_EQ(again.standardName, d.standardName);
  }
}

TEST(WriterRoundTrip, TheOpenTableOfADataSetReadsBackAsTheSameDataSet) {
  for (uint32_t seed = 21; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Draw r(seed);
    const DataSet d = ReadText(testing::BuildGal(Measurement(r)));
    ASSERT_EQ(SetAside(d), 1);
    const DataSet again = ReadText(OpenTableText(d), "table.csv");
    EXPECT_EQ(again.format, "open-table");
    EXPECT_EQ(NumberDifferences(d, again), std::vector<std::string>{});
    EXPECT_EQ(Deleted(again), Deleted(d));
    // And on to a raw data file, which holds the standard's own Rayleigh ratio as a reading.
    const DataSet gal = ReadText(RawDataText(again));
    EXPECT_EQ(NumberDifferences(d, gal), std::vector<std::string>{});
  }
}

// A standard's ratio other than the table's (an export's, an open table's own) goes into the raw
// data file as the reading that gives the same calibration; its uncertainty goes with it.
TEST(WriterRoundTrip, AStandardsOwnRatioIsWrittenAsTheReadingThatGivesItsCalibration) {
  for (uint32_t seed = 41; seed <= 50; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Draw r(seed);
    const DataSet d = ReadText(testing::BuildGal(Measurement(r)));
    std::string table = OpenTableText(d);
    const std::string ratio = "# standard_rayleigh: ";
    const size_t at = table.find(ratio);
    ASSERT_NE(at, std::string::npos);
    const double own = d.standardRayleigh * r.Uniform(0.8, 1.2);
    char own_[32];
    std::snprintf(own_, sizeof own_, "%.7g", own);
    table.replace(at, table.find('\n', at) - at, ratio + own_);
    const DataSet read = ReadText(table, "table.csv");
    ASSERT_NE(read.standardRayleigh, d.standardRayleigh);
    const DataSet gal = ReadText(RawDataText(read));
    // The nearest float reading may miss the calibration in its last bit.
    EXPECT_FLOAT_EQ(gal.calibration, read.calibration);
    EXPECT_FLOAT_EQ(gal.standardIntensityErr / gal.standardIntensity,
                    read.standardIntensityErr / read.standardIntensity);
    for (int c = 1; c < read.numConcs; ++c) {
      for (int a = 1; a <= read.numAngles; ++a) {
        EXPECT_FLOAT_EQ(gal.rayleigh[c][a], read.rayleigh[c][a]) << c << ":" << a;
        EXPECT_FLOAT_EQ(gal.cOverR[c][a], read.cOverR[c][a]) << c << ":" << a;
      }
    }
  }
}

// A measurement set read through its raw data file.
TEST(WriterRoundTrip, TheRawDataFileOfAMeasurementSetReadsBackAsTheSameDataSet) {
  const fs::path dir =
      fs::temp_directory_path() / ("vorlane-round-trip-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  Draw r(51);
  GalParams g = Measurement(r);
  for (std::vector<double>& row : g.readings) {
    for (double& v : row) v = std::fabs(v);
  }
  g.readings[1][0] *= 1.01;  // nothing equal to the solvent's
  const DataSet d = ReadRawDataFile(testing::WriteMeasurementSet(dir, g, 1.2e6).string(),
                                    FixedRayleighAnswers({}));
  fs::remove_all(dir);
  const DataSet again = ReadText(RawDataText(d));
  // The set's standard is the library's toluene, the raw data file's at a tabled wavelength the
  // table's: the file is written with the standard's reading scaled to the same calibration, and
  // every other number is the set's.
  ASSERT_EQ(d.standard.origin, StandardOrigin::Library);
  const std::vector<std::string> differ = NumberDifferences(d, again);
  ASSERT_EQ(differ.size(), 2u) << ::testing::PrintToString(differ);
  EXPECT_EQ(differ[0].rfind("standardIntensity:", 0), 0u);
  EXPECT_EQ(differ[1].rfind("standardRayleigh:", 0), 0u);
  EXPECT_EQ(again.calibration, d.calibration);
}

// A session holds the decisions, and reading it gives each of them back.
TEST(WriterRoundTrip, ASessionReadsBackWithEveryDecisionItHolds) {
  Session s;
  s.dataPath = "/lab/2026/PS 290k, toluene.GAL";
  s.dataRelativePath = "../2026/PS 290k, toluene.GAL";
  s.dataSha256 = std::string(64, 'a');
  s.standardName = "benzene \"dried\"";
  s.standardRayleigh = 3.3e-5f;
  s.steps = {{ScreeningStep::Kind::Conc, 3, 0},
             {ScreeningStep::Kind::Angle, 0, 11},
             {ScreeningStep::Kind::Point, 2, 7},
             {ScreeningStep::Kind::RestoreAll, 0, 0},
             {ScreeningStep::Kind::Point, 4, 1}};
  for (const fit::AngularMethod method :
       {fit::AngularMethod::Guinier, fit::AngularMethod::Debye, fit::AngularMethod::Zimm,
        fit::AngularMethod::Berry, fit::AngularMethod::OneAngle}) {
    SCOPED_TRACE(fit::MethodKey(method));
    s.route = Route{};
    s.route->method = method;
    s.ranges = {};
    s.ranges[1] = fit::ConcRange{2, 12, 2};
    s.ranges[2] = fit::ConcRange{1, 13, 1};
    s.ranges[4] = fit::ConcRange{3, 9, 3};
    s.grid = {80, 1200.5f, -2.5f, 35};
    s.route->assumedRg = 212.5f;
    s.rgOrder = 2;
    s.route->rgFrom = fit::RgRoute::ZeroConc;
    s.route->zeroConc = {2, fit::ConcRange{1, 10, 2}};
    s.cOverROrder = 3;
    s.dnDc = 0.1085f;
    s.dnDcErr = 0.0021f;
    s.cauchyRows = {{"4880", "0.115"}, {"5145", "0.1125"}, {"6328", ""}};
    s.cauchyWavelength = "6328";
    for (int c = 1; c <= 4; ++c) {
      s.results.rgApp[c] = 100.25f + c;
      s.results.rq0[c] = 1.5e-5f * c;
    }
    s.results.rgZero = 98.5f;
    s.results.cOverRZero = 2.5e2f;
    s.results.cOverRSlope = 1.25e5f;
    s.results.mw = 3.25e5f;
    s.results.a2 = 2.5e-4f;

    const Session back = ParseSession(SessionJson(s));
    EXPECT_EQ(back.dataPath, s.dataPath);
    EXPECT_EQ(back.dataRelativePath, s.dataRelativePath);
    EXPECT_EQ(back.dataSha256, s.dataSha256);
    EXPECT_EQ(back.standardName, s.standardName);
    EXPECT_EQ(back.standardRayleigh, s.standardRayleigh);
    EXPECT_EQ(back.steps, s.steps);
    EXPECT_TRUE(back.route->method == s.route->method);
    for (int c = 0; c < kConcExtent; ++c) {
      ASSERT_EQ(back.ranges[c].has_value(), s.ranges[c].has_value()) << c;
      if (!s.ranges[c]) continue;
      EXPECT_EQ(back.ranges[c]->first, s.ranges[c]->first) << c;
      EXPECT_EQ(back.ranges[c]->last, s.ranges[c]->last) << c;
      EXPECT_EQ(back.ranges[c]->order, s.ranges[c]->order) << c;
    }
    if (method == fit::AngularMethod::Debye) {
      EXPECT_EQ(back.grid.smallRg, s.grid.smallRg);
      EXPECT_EQ(back.grid.largeRg, s.grid.largeRg);
      EXPECT_EQ(back.grid.rgStep, s.grid.rgStep);
      EXPECT_EQ(back.grid.intBand, s.grid.intBand);
    }
    if (method == fit::AngularMethod::OneAngle) {
      EXPECT_TRUE(back.route->assumedRg == s.route->assumedRg);
    }
    EXPECT_EQ(back.rgOrder, s.rgOrder);
    ASSERT_TRUE(back.route->zeroConc.range);
    EXPECT_EQ(back.route->zeroConc.range->first, s.route->zeroConc.range->first);
    EXPECT_EQ(back.route->zeroConc.range->last, s.route->zeroConc.range->last);
    EXPECT_EQ(back.route->zeroConc.range->order, s.route->zeroConc.range->order);
    EXPECT_EQ(back.route->zeroConc.concOrder, s.route->zeroConc.concOrder);
    EXPECT_EQ(back.cOverROrder, s.cOverROrder);
    EXPECT_TRUE(back.dnDc == s.dnDc);
    EXPECT_EQ(back.dnDcErr, s.dnDcErr);
    EXPECT_EQ(back.cauchyRows, s.cauchyRows);
    EXPECT_EQ(back.cauchyWavelength, s.cauchyWavelength);
    EXPECT_EQ(back.results.rgApp, s.results.rgApp);
    EXPECT_EQ(back.results.rq0, s.results.rq0);
    EXPECT_EQ(back.results.rgZero, s.results.rgZero);
    EXPECT_EQ(back.results.cOverRZero, s.results.cOverRZero);
    EXPECT_EQ(back.results.cOverRSlope, s.results.cOverRSlope);
    EXPECT_EQ(back.results.mw, s.results.mw);
    EXPECT_EQ(back.results.a2, s.results.a2);
  }
}

// A measurement at a wavelength the table lacks, with unpolarised light behind a vertical
// analyser, written as an open table keeps its polarisation and gives the same ratios bit for
// bit; written as a raw data file (which knows vertical incidence only) its readings are divided
// by the light's factor and its standard's reading scaled to the library's value the file is
// offered, so that it gives the same ratios to the last bits.
TEST(WriterRoundTrip, UnpolarisedLightAndTheLibrarysRatioSurviveBothWriters) {
  const std::string table =
      "# wavelength_nm: 660\n# solvent_ri: 1.496\n# standard: toluene\n# standard_ri: 1.496\n"
      "# standard_reading: 2500\n# geometry: VV\n# incident: unpolarised\n"
      "# standard_temperature_c: 21\n# solvent: toluene\n"
      "angle_deg,conc_g_per_ml,intensity\n"
      "45,0,330\n90,0,300\n135,0,310\n45,0.001,610\n90,0.001,500\n135,0.001,480\n"
      "45,0.002,900\n90,0.002,700\n135,0.002,650\n";
  const DataSet d = ReadText(table, "t.csv");
  ASSERT_EQ(d.standard.origin, StandardOrigin::Library);
  ASSERT_EQ(d.standard.incidence, optics::Incidence::Unpolarised);
  EXPECT_EQ(d.solvent.libraryName, "toluene");

  const DataSet tableBack = ReadText(OpenTableText(d), "back.csv");
  EXPECT_EQ(tableBack.standard.incidence, optics::Incidence::Unpolarised);
  EXPECT_EQ(tableBack.standard.geometry, optics::Geometry::VV);
  EXPECT_EQ(tableBack.solvent.name, "toluene");
  const DataSet galBack = ReadText(RawDataText(d));
  EXPECT_EQ(galBack.standard.incidence, optics::Incidence::Vertical);
  EXPECT_EQ(galBack.standard.origin, StandardOrigin::Library);
  for (int c = 1; c < d.numConcs; ++c) {
    for (int a = 1; a <= d.numAngles; ++a) {
      EXPECT_EQ(tableBack.rayleigh[c][a], d.rayleigh[c][a]) << c << " " << a;
      EXPECT_EQ(tableBack.cOverR[c][a], d.cOverR[c][a]) << c << " " << a;
      EXPECT_NEAR(galBack.rayleigh[c][a] / d.rayleigh[c][a], 1, 1e-6) << c << " " << a;
    }
  }
}

// A session keeps the whole record of its standard in its standard object; one saved before the
// record was kept has the name and ratio alone, and reads so.
TEST(WriterRoundTrip, ASessionKeepsTheStandardsRecordAndAnOlderOneReadsWithoutIt) {
  Session s;
  s.dataPath = "/lab/set.csv";
  s.dataRelativePath = "set.csv";
  s.dataSha256 = std::string(64, 'b');
  s.standardName = "TOLUENE";
  s.standardRayleigh = 1.0078e-5f;
  StandardRecord r;
  r.origin = StandardOrigin::Library;
  r.name = "TOLUENE";
  r.ratio = s.standardRayleigh;
  r.source = "library: Sivokhin & Kazantsev";
  r.wavelengthNm = 632.8;
  r.temperatureC = 21.5;
  r.temperatureFrom = "the standard files' Temperature [K]";
  r.geometry = optics::Geometry::VV;
  r.geometryBy = StatedBy::User;
  r.incidence = optics::Incidence::Unpolarised;
  r.incidenceBy = StatedBy::File;
  r.relativeUncertainty = 0.04;
  r.uncertaintyBasis = "a basis";
  r.warnings = {"10 \u00b0C below"};
  r.laboratoryFile = "/lab/standards.csv";
  r.note = "No row matches.";
  r.otherGeometry = StandardRecord::OtherGeometry{optics::Geometry::VU, 1.35e-5, 1.3461};
  r.crossCheck = StandardRecord::LibraryCheck{25, "assumed", 2.8e-5, 2.08e-5, 0.001, 0.35, "lib"};
  s.standard = r;
  const Session back = ParseSession(SessionJson(s));
  ASSERT_TRUE(back.standard);
  EXPECT_EQ(*back.standard, r);

  nlohmann::json old = nlohmann::json::parse(SessionJson(s));
  old["standard"] = {{"name", "TOLUENE"}, {"rayleigh", 1.402e-5}};
  const Session older = ParseSession(old.dump());
  EXPECT_FALSE(older.standard);
  EXPECT_EQ(older.standardRayleigh, 1.402e-5f);
  // A record cut short is refused rather than half taken.
  nlohmann::json broken = nlohmann::json::parse(SessionJson(s));
  broken["standard"].erase("geometry");
  EXPECT_THROW(ParseSession(broken.dump()), SessionError);
}

}  // namespace
}  // namespace vorlane::io
