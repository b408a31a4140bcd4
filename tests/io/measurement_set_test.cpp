/*
 * Writes small correlator files and a set file into a temporary folder, reads the set, and
 * compares the Rayleigh ratios with a calculation by hand. Text and MultiText turn plain numbers
 * into the two file layouts; the fixture owns the folder, and its Read stores the set beside the
 * files it names, so those must be written first. Where the standard was read at the same angle,
 * the expected value is (solution - solvent) / standard times toluene's ratio. Further tests cover
 * refusals, the grouping of a folder's files into samples with guessed roles, and the parsing of
 * set text and names without any files.
 */
#include "io/measurement_set.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "io/raw_data_reader.h"
#include "optics/toluene_rayleigh.h"
#include "state/errors.h"

namespace vorlane::io {
namespace {

namespace fs = std::filesystem;

// A set's standard, unless a ratio is given: the library's toluene at the set's wavelength and its
// standard files' temperature (25 °C here), with no analyser (VU) as the set states none.
const double kToluene633 =
    static_cast<float>(optics::TolueneRayleighRatio(632.8, 25, optics::Geometry::VU).value);

// A single-detector measurement in the real layout: Latin-1 degree sign, CRLF, four channels
// (the zero ones unused), the monitor line after the count-rate trace.
struct Single {
  // Arguments are positional, so a test that changes only the index or the wavelength has to pass
  // 0 and nullopt for the second channel and the monitor on the way.
  Single(std::string sampleName = "sample", double at = 90, double channel0 = 100,
         double channel1 = 0, std::optional<double> laser = std::nullopt, double n = 1.496,
         double lambda = 632.8)
      : sample(std::move(sampleName)),
        angle(at),
        cr0(channel0),
        cr1(channel1),
        monitor(laser),
        index(n),
        nm(lambda) {}
  std::string sample;
  double angle;
  double cr0, cr1;
  // Empty means that Text writes no monitor line at all, which is different from a monitor reading
  // of zero.
  std::optional<double> monitor;
  double index;
  double nm;
};

// Ten significant digits without trailing zeros: 45.0 gives "45", where std::to_string would give
// "45.000000". The result goes into file names as well as file contents, so tests that build a
// name with it rely on the short form.
std::string Num(double v) {
  std::ostringstream s;
  s.precision(10);
  s << v;
  return s.str();
}

std::string Text(const Single& m) {
  std::string t = "ALV-7004/USB\r\nDate :\t\"9/7/2022\"\r\n";
  t += "Samplename : \t\"" + m.sample + "\"\r\n";
  // 298.15 K is 25 °C, the temperature kToluene633 is worked out for; the two have to change
  // together.
  t += "Temperature [K] :\t     298.15000\r\n";
  t += "Refractive Index:\t       " + Num(m.index) + "\r\n";
  t += "Wavelength [nm] :\t     " + Num(m.nm) + "\r\n";
  t += "Angle [\xB0]       :\t      " + Num(m.angle) + "\r\n";
  t += "Duration [s]    :\t        10\r\nRuns            :\t         1\r\n";
  t += "Mode            :\t\"C-CH0/1+1/0\"\r\n";
  t += "MeanCR0 [kHz]   :\t     " + Num(m.cr0) + "\r\n";
  t += "MeanCR1 [kHz]   :\t     " + Num(m.cr1) + "\r\n";
  t += "MeanCR2 [kHz]   :\t       0.00000\r\nMeanCR3 [kHz]   :\t       0.00000\r\n\r\n";
  t += "\"Correlation\"\r\n  2.50000E-005\t  4.08594E-001\r\n";
  t += "\"Count Rate\"\r\n       0.15000\t     120.47000\r\n";
  if (m.monitor) t += "Monitor Diode\t" + Num(*m.monitor) + "\r\n";
  return t;
}

// A multi-detector measurement (UTF-8 degree sign, LF): one count rate and dark count per
// detector.
std::string MultiText(const std::string& sample, const std::vector<double>& angles,
                      const std::vector<double>& rates, const std::vector<double>& darks) {
  // Detector labels count from 1. The three lists are written independently of each other, so the
  // caller must give them in the same detector order. No temperature is written, and the detector
  // test below still expects toluene's ratio at 25 °C.
  std::string t = "ALV-CGS-8F Data, Single Run Data\nSamplename : \t\"" + sample + "\"\n";
  t += "Refractive Index:\t 1.496\nWavelength [nm] :\t 632.8\n";
  for (size_t i = 0; i < angles.size(); ++i) {
    t += "Angle(" + std::to_string(i + 1) + ")[\xC2\xB0] :\t" + Num(angles[i]) + "\n";
  }
  for (size_t i = 0; i < rates.size(); ++i) {
    t += "MeanCR" + std::to_string(i + 1) + " [kHz] :\t" + Num(rates[i]) + "\n";
  }
  for (size_t i = 0; i < darks.size(); ++i) {
    t += "DC[" + std::to_string(i + 1) + "][kHz] :\t" + Num(darks[i]) + "\n";
  }
  t += "\"Correlation\"\n  1.0\t 0.5\n";
  return t;
}

class MeasurementSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time in separate folders.
    // An interrupted run can leave a folder of the same name behind, and a pattern such as
    // sol_*.ASC would pick up its files, hence the removal before the folder is made.
    dir_ = fs::temp_directory_path() /
           ("vorlane-set-" + std::to_string(::getpid()) + "-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // Also runs after a failed ASSERT, which only returns from the test body.
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it. Binary mode keeps the line endings as given on every platform. A file of
    // the same name is replaced, which some tests use to change one measurement.
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  // Goes through a real file, because the names and patterns in a set are looked up in the set's
  // own folder. It also means that set.csv itself stands among the measurements, which one of the
  // refusal cases makes use of.
  DataSet Read(const std::string& set, const InputCallback& ask = FixedRayleighAnswers({})) {
    Write("set.csv", set);
    return ReadRawDataFile((dir_ / "set.csv").string(), ask);
  }

  // The angle's index in the data set.
  static int Index(const DataSet& d, double angle) {
    // Angles start at index 1 and are matched within 1e-4, since a value such as 89.85 need not
    // survive storage exactly. After a failure the function still returns 1, so the caller can
    // finish its checks with an index in range.
    for (int a = 1; a <= d.numAngles; ++a) {
      if (std::fabs(d.angleDeg[a] - angle) < 1e-4) return a;
    }
    ADD_FAILURE() << "no angle " << angle;
    return 1;
  }

  fs::path dir_;
};

TEST_F(MeasurementSetTest, ReferredPerAngleWithTheMonitorGivesTheHandCalculation) {
  const double angles[] = {45, 90, 135};
  // Per angle: standard, solvent and two solutions, each with its own laser intensity.
  const double standard[] = {60, 55, 62}, solvent[] = {20, 18, 21};
  const double sol1[] = {90, 70, 60}, sol2[] = {150, 110, 95};
  // Rows are the standard, the solvent and the two solutions; columns are the three angles. Each
  // count rate is written multiplied by its entry here, so the plain numbers come back only if
  // every file is divided by its own monitor value.
  const double monitor[4][3] = {
      {1.00, 1.02, 0.98}, {0.97, 1.01, 1.03}, {1.03, 0.99, 1.00}, {1.01, 0.96, 1.02}};
  for (int a = 0; a < 3; ++a) {
    const std::string at = std::to_string(static_cast<int>(angles[a]));
    Write("tol_" + at + ".ASC",
          Text({"toluene", angles[a], standard[a] * monitor[0][a], 0, monitor[0][a], 1.4941}));
    Write("solv_" + at + ".ASC",
          Text({"solvent", angles[a], solvent[a] * monitor[1][a], 0, monitor[1][a]}));
    // Two channels in use: the reading is their mean.
    Write("a_" + at + ".ASC", Text({"PS 1 mg/mL", angles[a], sol1[a] * monitor[2][a] + 4,
                                    sol1[a] * monitor[2][a] - 4, monitor[2][a]}));
    Write("b_" + at + ".ASC",
          Text({"PS 2 mg/mL", angles[a], sol2[a] * monitor[3][a], 0, monitor[3][a]}));
  }
  // Concentrations are in g/mL, in plain or exponent form. A standard or solvent has none, and its
  // row may end with a comma or without one; both forms appear here.
  const DataSet d = Read(
      "file,role,concentration\ntol_*.ASC,standard,\nsolv_*.ASC,solvent\n"
      "a_*.ASC,solution,0.001\nb_*.ASC,solution,2e-3\n");
  EXPECT_EQ(d.format, "set");
  EXPECT_EQ(d.numAngles, 3);
  // The solvent counts as concentration 0, so two solutions make three.
  EXPECT_EQ(d.numConcs, 3);
  EXPECT_FLOAT_EQ(d.conc[1], 0.001f);
  EXPECT_FLOAT_EQ(d.conc[2], 0.002f);
  EXPECT_FLOAT_EQ(d.wavelength, 6328);
  EXPECT_FLOAT_EQ(d.standardRayleigh, static_cast<float>(kToluene633));
  EXPECT_EQ(d.standard.origin, StandardOrigin::Library);
  EXPECT_FLOAT_EQ(d.solventRI, 1.496f);
  EXPECT_FLOAT_EQ(d.standardRI, 1.4941f);  // the standard files' own
  EXPECT_EQ(d.volumeExponent, 2);
  EXPECT_NE(d.headerLine2.find("referred to the standard measured at it"), std::string::npos);
  EXPECT_NE(d.headerLine2.find("monitor"), std::string::npos);
  for (int a = 0; a < 3; ++a) {
    const int i = Index(d, angles[a]);
    // At 45 degrees the channels of solution 1 hold 96.7 and 88.7 kHz; their mean 92.7 over the
    // monitor's 1.03 gives 90. The result is (90 - 20) / 60, or 1.167 times toluene's ratio. No
    // sine enters, because the standard was read at the same angle and the scattering volume
    // cancels.
    EXPECT_NEAR(d.rayleigh[1][i], (sol1[a] - solvent[a]) / standard[a] * kToluene633, 1e-5 * 2e-5)
        << angles[a];
    EXPECT_NEAR(d.rayleigh[2][i], (sol2[a] - solvent[a]) / standard[a] * kToluene633, 1e-5 * 2e-5)
        << angles[a];
  }
}

// A solution measured at an angle the solvent lacks cannot be corrected there: left out, and said.
TEST_F(MeasurementSetTest, SolutionAnglesWithoutTheSolventAreLeftOutAndSaid) {
  Write("tol.ASC", Text({"toluene", 90, 50}));
  Write("solv.ASC", Text({"solvent", 90, 20}));
  Write("sol_90.ASC", Text({"PS", 90, 70}));
  Write("sol_150.ASC", Text({"PS", 150, 90}));
  const DataSet d = Read(
      "file,role,concentration\ntol.ASC,standard\nsolv.ASC,solvent\nsol_*.ASC,solution,0.001\n");
  // Only 90 degrees is left. The reverse case, a solvent angle that a solution lacks, is not
  // trimmed in this way but refused, as the refusal cases below check.
  EXPECT_EQ(d.numAngles, 1);
  EXPECT_NE(d.headerLine2.find("solutions at 150 degrees, where the solvent was not measured, "
                               "left out"),
            std::string::npos)
      << d.headerLine2;
}

TEST_F(MeasurementSetTest, TheMonitorIsUsedOnlyWhenEveryFileGivesIt) {
  // The monitor values are chosen so that a partial correction shows: 50 / 2 = 25 for the standard
  // and 80 / 4 = 20 for the solution would leave nothing above the solvent's 20. Uncorrected, the
  // result is (80 - 20) / 50 = 1.2 times toluene's ratio.
  Write("tol.ASC", Text({"toluene", 90, 50, 0, 2.0}));
  Write("solv.ASC", Text({"solvent", 90, 20, 0, std::nullopt}));
  Write("sol.ASC", Text({"PS", 90, 80, 0, 4.0}));
  const DataSet d =
      Read("file,role,concentration\ntol.ASC,standard\nsolv.ASC,solvent\nsol.ASC,solution,0.001\n");
  // The count rates as they stand: one file's laser was not recorded.
  EXPECT_NEAR(d.rayleigh[1][1], (80.0 - 20) / 50 * kToluene633, 1e-10);
  EXPECT_EQ(d.headerLine2.find("monitor"), std::string::npos);
}

TEST_F(MeasurementSetTest, RepeatsAreAveragedAndTheirSpreadKept) {
  Write("tol.ASC", Text({"toluene", 90, 50}));
  Write("solv_1.ASC", Text({"solvent", 90, 19}));
  Write("solv_2.ASC", Text({"solvent", 90, 21}));
  Write("solv_3.ASC", Text({"solvent", 90, 23}));
  Write("sol.ASC", Text({"PS", 90, 81}));
  const DataSet d = Read(
      "file,role,concentration\ntol.ASC,standard\nsolv_*.ASC,solvent\nsol.ASC,solution,0.001\n");
  // Mean 21, sample standard deviation 2; a single file has none.
  EXPECT_NEAR(d.rayleigh[1][1], (81.0 - 21) / 50 * kToluene633, 1e-10);
  // The deviations -2, 0 and 2 give a variance of 8 / (3 - 1) = 4. Row 0 is the solvent. Comparing
  // the spread with the intensity, not with 2 itself, keeps the check independent of any scale the
  // two share.
  EXPECT_NEAR(d.intensityAux[0][1] / d.intensity[0][1], 2.0 / 21, 1e-6);
  EXPECT_EQ(d.intensityAux[1][1], 0);
}

// An instrument's "average" file that is a copy of one repeat is counted once, and said to be.
TEST_F(MeasurementSetTest, AFileWithAnothersVeryReadingsIsCountedOnce) {
  Write("tol.ASC", Text({"toluene", 90, 50, 0, 1.0}));
  Write("solv.ASC", Text({"solvent", 90, 20, 0, 1.0}));
  // The same reading as sol_rep2 below. Counted once, 84 and 80 have the mean 82 and the standard
  // deviation sqrt((4 + 4) / 1), about 2.83; counted twice, the mean would be 82.67.
  Write("sol_avg.ASC", Text({"PS", 90, 84, 0, 1.0}));
  Write("sol_rep1.ASC", Text({"PS", 90, 80, 0, 1.0}));
  Write("sol_rep2.ASC", Text({"PS", 90, 84, 0, 1.0}));
  const std::string text =
      "file,role,concentration\ntol.ASC,standard\nsolv.ASC,solvent\nsol_*.ASC,solution,0.001\n";
  const DataSet d = Read(text);
  EXPECT_NEAR(d.rayleigh[1][1], (82.0 - 20) / 50 * kToluene633, 1e-10);
  EXPECT_NEAR(d.intensityAux[1][1], std::sqrt(8.0), 1e-5);
  EXPECT_NE(d.headerLine2.find("1 file holds another's readings and is counted once"),
            std::string::npos)
      << d.headerLine2;
  // The copy stays in the list of members and is marked there, so the five files written give five
  // members. Of the three that the pattern matches, the later name points to the earlier one whose
  // readings it holds.
  const MeasurementSet set = ReadMeasurementSet(text, "set.csv", dir_);
  ASSERT_EQ(set.members.size(), 5u);
  EXPECT_EQ(set.members[4].file, "sol_rep2.ASC");
  EXPECT_EQ(set.members[4].sameAs, "sol_avg.ASC");
}

TEST_F(MeasurementSetTest, EachDetectorsSensitivityAndDarkCountCancel) {
  // The fifth entry stands for a detector not in use: its angle, its dark count and the solution's
  // rate are all 0.
  const std::vector<double> angles = {30, 60, 90, 120, 0};
  const std::vector<double> gain = {0.7, 1.3, 1.0, 0.9, 1.0};
  const std::vector<double> dark = {0.5, 1.5, 0.8, 2.0, 0};
  // True (sensitivity-free) intensities: standard 40, solvent 10, solution per angle.
  const std::vector<double> truth = {100, 80, 60, 50, 0};
  std::vector<double> tol, solv, sol;
  for (size_t i = 0; i < angles.size(); ++i) {
    // For the detector at 60 degrees this writes 53.5, 14.5 and 105.5 kHz with a dark count of
    // 1.5. Less the dark count that is 52, 13 and 104, and (104 - 13) / 52 = 1.75 = (80 - 10) /
    // 40, so the gain of 1.3 has dropped out. This works only if each detector is divided by its
    // own standard reading.
    tol.push_back(gain[i] * 40 + dark[i]);
    solv.push_back(gain[i] * 10 + dark[i]);
    sol.push_back(gain[i] * truth[i] + dark[i]);
  }
  Write("tol.ASC", MultiText("toluene", angles, tol, dark));
  Write("solv.ASC", MultiText("solvent", angles, solv, dark));
  Write("sol.ASC", MultiText("PS", angles, sol, dark));
  const DataSet d =
      Read("file,role,concentration\ntol.ASC,standard\nsolv.ASC,solvent\nsol.ASC,solution,0.001\n");
  ASSERT_EQ(d.numAngles, 4);  // the unused detector is left out
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(d.rayleigh[1][Index(d, angles[i])], (truth[i] - 10) / 40 * kToluene633,
                kToluene633 * 1e-5)
        << angles[i];
  }
}

// A count rate not above its dark count is no reading (a raw data file would take its negative
// for a deleted one): refused, naming the file and the angle.
TEST_F(MeasurementSetTest, ACountRateNotAboveItsDarkCountIsRefused) {
  Write("tol.ASC", MultiText("toluene", {30, 90}, {40, 40}, {0.5, 0.5}));
  // Only the solvent at 90 degrees is at fault, 0.4 kHz against a dark count of 0.5; all other
  // rates are well above theirs, so the message can name just this file and angle.
  Write("solv.ASC", MultiText("solvent", {30, 90}, {10, 0.4}, {0.5, 0.5}));
  Write("sol.ASC", MultiText("PS", {30, 90}, {60, 50}, {0.5, 0.5}));
  try {
    Read("file,role,concentration\ntol.ASC,standard\nsolv.ASC,solvent\nsol.ASC,solution,0.001\n");
    ADD_FAILURE() << "read";
  } catch (const RawDataError& e) {
    EXPECT_NE(std::string(e.what()).find(
                  "solv.ASC: the count rate at 90 degrees (0.4 kHz) is not above its dark count "
                  "(0.5 kHz)."),
              std::string::npos)
        << e.what();
  }
}

struct FallbackCase {
  std::vector<double> standardAngles;
  // The one of standardAngles that the reader has to pick as its reference.
  double expectedReference;
};

TEST_F(MeasurementSetTest, AnglesWithoutTheirOwnStandardAreReferredNearest90WithSine) {
  // A standard read away from 90 degrees stands for its reading times sin(theta) there, what it
  // reads at 90 (60 degrees: without the sine the calibration would be 13 % off).
  const FallbackCase cases[] = {{{90}, 90}, {{80, 95}, 95}, {{60}, 60}};
  for (const FallbackCase& k : cases) {
    // SetUp runs once for the whole test, so each case has to clear the files of the one before
    // it.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::string set = "file,role,concentration\n";
    for (double a : k.standardAngles) {
      const std::string name = "tol_" + Num(a) + ".ASC";
      // A standard that should not be used reads ten times as much, so picking it, or averaging it
      // in, puts the result far off.
      Write(name, Text({"toluene", a, a == k.expectedReference ? 50.0 : 500.0}));
      set += name + ",standard\n";
    }
    for (double a : {45.0, 135.0}) {
      Write("solv_" + Num(a) + ".ASC", Text({"solvent", a, 20}));
      Write("sol_" + Num(a) + ".ASC", Text({"PS", a, 70}));
    }
    const DataSet d = Read(set + "solv_*.ASC,solvent\nsol_*.ASC,solution,0.001\n");
    // Stays 90 even when the standard was read at 60 or 95 degrees, because its reading is first
    // converted to what it would be at 90.
    EXPECT_FLOAT_EQ(d.standardAngle, 90.0f);
    EXPECT_NE(d.headerLine2.find("with sin(theta)"), std::string::npos);
    // For a standard at 60 degrees this is 50 * 0.866 = 43.3. The solution at 45 degrees then
    // gives 50 * 0.7071 / 43.3, or 0.816 times toluene's ratio.
    const double atNinety = 50 * std::sin(k.expectedReference * M_PI / 180);
    for (double a : {45.0, 135.0}) {
      EXPECT_NEAR(d.rayleigh[1][Index(d, a)],
                  (70.0 - 20) * std::sin(a * M_PI / 180) / atNinety * kToluene633,
                  kToluene633 * 1e-5);
    }
  }
}

// A set at a wavelength the built-in table lacks takes the library's toluene there, without a
// question; a set that is not sound is refused before anything else.
TEST_F(MeasurementSetTest, ASetAtAnUntabledWavelengthTakesTheLibrarysToluene) {
  Write("tol.ASC", Text({"toluene", 90, 50, 0, std::nullopt, 1.494, 660}));
  Write("solv.ASC", Text({"solvent", 90, 20, 0, std::nullopt, 1.496, 660}));
  Write("sol.ASC", Text({"PS", 90, 70, 0, std::nullopt, 1.496, 660}));
  int asked = 0;
  // Counts the questions instead of failing at once; the count is checked after both reads, so it
  // covers the refused set as well as the sound one.
  const InputCallback ask = [&](const InputRequest&) -> std::optional<std::string> {
    ++asked;
    return std::nullopt;
  };
  // This set has no solvent row, so it must be refused although its wavelength and its standard
  // are usable.
  EXPECT_THROW(Read("file,role,concentration\ntol.ASC,standard\nsol.ASC,solution,0.001\n", ask),
               RawDataError);
  const DataSet d = Read(
      "file,role,concentration\ntol.ASC,standard\nsolv.ASC,solvent\nsol.ASC,solution,0.001\n", ask);
  EXPECT_EQ(asked, 0);
  const float library =
      static_cast<float>(optics::TolueneRayleighRatio(660, 25, optics::Geometry::VU).value);
  // Compared exactly: both sides are the same library value rounded to float.
  EXPECT_EQ(d.standardRayleigh, library);
  EXPECT_EQ(d.standard.origin, StandardOrigin::Library);
  EXPECT_NEAR(d.rayleigh[1][1], (70.0 - 20) / 50 * library, library * 1e-6);
}

// Pure toluene can be both the solvent and the standard: the same files named in both roles.
TEST_F(MeasurementSetTest, TheSolventsFilesCanAlsoBeTheStandard) {
  // Each angle gives twice toluene's ratio: (90 - 30) / 30 at 45 degrees and (60 - 20) / 20 at 90.
  // Naming a file twice is accepted for this pair of roles, whereas a file named as both solvent
  // and solution is refused further below.
  Write("tol_45.ASC", Text({"toluene", 45, 30}));
  Write("tol_90.ASC", Text({"toluene", 90, 20}));
  Write("sol_45.ASC", Text({"PS", 45, 90}));
  Write("sol_90.ASC", Text({"PS", 90, 60}));
  const DataSet d = Read(
      "file,role,concentration\ntol_*.ASC,standard\ntol_*.ASC,solvent\n"
      "sol_*.ASC,solution,0.001\n");
  EXPECT_NEAR(d.rayleigh[1][Index(d, 45)], (90.0 - 30) / 30 * kToluene633, kToluene633 * 1e-5);
  EXPECT_NEAR(d.rayleigh[1][Index(d, 90)], (60.0 - 20) / 20 * kToluene633, kToluene633 * 1e-5);
}

// A set named without a folder (as a user types it in the folder it stands in) finds its files
// by name and by pattern in the current folder.
TEST_F(MeasurementSetTest, ASetNamedWithoutAFolderLooksInTheCurrentOne) {
  Write("tol.ASC", Text({"toluene", 90, 50}));
  Write("solv.ASC", Text({"solvent", 90, 20}));
  Write("sol_1.ASC", Text({"PS", 90, 70}));
  // Written directly and not through the fixture's Read, which would pass the path with its folder
  // and so miss the case under test.
  Write("set.csv",
        "file,role,concentration\ntol.ASC,standard\nsolv.ASC,solvent\nsol_*.ASC,solution,0.001\n");
  const fs::path before = fs::current_path();
  // The current folder belongs to the whole process. It is set back before TearDown removes dir_
  // and before other tests run, which is why a RawDataError is caught here and the ASSERT waits
  // until after the folder is restored.
  fs::current_path(dir_);
  std::optional<DataSet> d;
  try {
    d = ReadRawDataFile("set.csv", FixedRayleighAnswers({}));
  } catch (const RawDataError& e) {
    ADD_FAILURE() << e.what();
  }
  fs::current_path(before);
  ASSERT_TRUE(d);
  EXPECT_NEAR(d->rayleigh[1][1], (70.0 - 20) / 50 * kToluene633, 1e-10);
}

struct Refusal {
  const char* what;
  std::vector<std::pair<std::string, Single>> files;
  std::string set;
  // A part of the expected message, not the whole of it.
  std::string says;
};

TEST_F(MeasurementSetTest, RefusesWhatIsNotOneStaticMeasurementNamingTheFiles) {
  const std::string head = "file,role,concentration\n";
  const std::string sound = "tol.ASC,standard\nsolv.ASC,solvent\n";
  const Single tol{"toluene", 90, 50}, solv{"solvent", 90, 20}, sol{"PS", 90, 70};
  const std::vector<std::pair<std::string, Single>> three = {
      {"tol.ASC", tol}, {"solv.ASC", solv}, {"sol.ASC", sol}};
  Single otherNm = sol, otherSolvent = sol, at45 = solv;
  otherNm.nm = 532;
  otherSolvent.index = 1.333;
  at45.angle = 45;
  // Works on a copy of the three sound files, so that one case's extra file does not reach the
  // others.
  auto plus = [&](std::pair<std::string, Single> f) {
    auto v = three;
    v.push_back(f);
    return v;
  };
  // Each set departs from a sound one in a single respect. Some refusals come from the set's text
  // alone: "1,5" with a decimal comma makes four fields in the row. Others need the files: a
  // second solution at 532 nm is reported next to the standard's 632.8 nm, both by name. The row
  // naming set.csv works because Read has just written that file into the folder.
  const Refusal cases[] = {
      {"no standard", three, head + "solv.ASC,solvent\nsol.ASC,solution,0.001\n", "no standard"},
      {"no solvent", three, head + "tol.ASC,standard\nsol.ASC,solution,0.001\n", "no solvent"},
      {"missing angle", plus({"solv45.ASC", at45}),
       head + sound + "solv45.ASC,solvent\nsol.ASC,solution,0.001\n",
       "(sol.ASC) has no measurement at 45 degrees"},
      {"wavelengths", plus({"nm.ASC", otherNm}),
       head + sound + "sol.ASC,solution,0.001\nnm.ASC,solution,0.002\n",
       "different wavelengths: tol.ASC at 632.8 nm, nm.ASC at 532 nm"},
      {"solvents", plus({"w.ASC", otherSolvent}),
       head + sound + "sol.ASC,solution,0.001\nw.ASC,solution,0.002\n",
       "different solvents: solv.ASC has refractive index 1.496, w.ASC 1.333"},
      {"not a correlator file", three, head + sound + "set.csv,solution,0.001\n",
       "line 4: set.csv is not a correlator measurement file"},
      {"missing file", three, head + sound + "gone.ASC,solution,0.001\n",
       "line 4: gone.ASC does not exist"},
      {"empty pattern", three, head + sound + "x_*.ASC,solution,0.001\n",
       "line 4: the pattern x_*.ASC matches no file"},
      {"bad role", three, head + sound + "sol.ASC,sample,0.001\n",
       "line 4: the role \"sample\" is none of"},
      {"bad concentration", three, head + sound + "sol.ASC,solution,1,5\n",
       "line 4: a row holds a file"},
      {"no concentration", three, head + sound + "sol.ASC,solution\n",
       "line 4: the concentration \"\" of a solution"},
      {"negative concentration", three, head + sound + "sol.ASC,solution,-0.001\n",
       "line 4: the concentration \"-0.001\""},
      {"angle", plus({"a.ASC", Single{"PS", 190, 70}}),
       head + sound + "sol.ASC,solution,0.001\na.ASC,solution,0.002\n",
       "a.ASC: the angle 190 is no scattering angle"},
      {"named twice", three, head + sound + "sol.ASC,solution,0.001\nsol.ASC,solution,0.002\n",
       "line 5: sol.ASC is named twice"},
      {"solvent and solution", three, head + sound + "solv.ASC,solution,0.001\n",
       "line 4: solv.ASC is named twice"},
  };
  for (const Refusal& k : cases) {
    // Without this, files added for an earlier case would still be there for a later one.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const auto& [name, m] : k.files) Write(name, Text(m));
    try {
      Read(k.set);
      // A set that reads without complaint is the failure here; the case's name tells which one it
      // was.
      ADD_FAILURE() << k.what << ": read";
    } catch (const RawDataError& e) {
      EXPECT_NE(std::string(e.what()).find(k.says), std::string::npos)
          << k.what << ": " << e.what();
    }
  }
}

TEST_F(MeasurementSetTest, RefusesMoreAnglesOrConcentrationsThanARawDataFileHolds) {
  std::string set = "file,role,concentration\n";
  Write("tol.ASC", Text({"toluene", 90, 50}));
  set += "tol.ASC,standard\n";
  // Angles run from 20 to 140 degrees in steps of 4, all distinct and all possible scattering
  // angles, so their number is the only thing to object to. 31 is one more than a raw data file's
  // 30.
  for (int a = 0; a < 31; ++a) {
    Write("solv_" + std::to_string(100 + a) + ".ASC", Text({"solvent", 20.0 + 4 * a, 20}));
  }
  set += "solv_*.ASC,solvent\n";
  Write("sol.ASC", Text({"PS", 90, 70}));
  try {
    Read(set + "sol.ASC,solution,0.001\n");
    ADD_FAILURE() << "31 angles read";
  } catch (const RawDataError& e) {
    EXPECT_NE(std::string(e.what()).find("31 angles"), std::string::npos) << e.what();
  }
  // The solvent counts as a concentration, so twenty solutions make 21.
  std::string many = "file,role,concentration\ntol.ASC,standard\nsolv_100.ASC,solvent\n";
  // Replaces the file that held 20 degrees in the first half, since the solutions here are all
  // measured at 90.
  Write("solv_100.ASC", Text({"solvent", 90, 20}));
  for (int c = 1; c <= 20; ++c) {
    // The rates run from 71 to 90, so no two files hold the same readings and none can pass for a
    // copy of another.
    Write("c" + std::to_string(c) + ".ASC", Text({"PS", 90, 70.0 + c}));
    many += "c" + std::to_string(c) + ".ASC,solution," + Num(c * 1e-4) + "\n";
  }
  try {
    Read(many);
    ADD_FAILURE() << "21 concentrations read";
  } catch (const RawDataError& e) {
    EXPECT_NE(std::string(e.what()).find("21 concentrations"), std::string::npos) << e.what();
  }
}

// A folder's correlator files by sample, with the angles of each and the role and concentration
// the names give (the file's name where the sample's says nothing); other files passed over.
TEST_F(MeasurementSetTest, AFoldersFilesAreGroupedBySampleWithTheirGuesses) {
  Write("b_tol_90.ASC", Text({"Toluene", 90, 50}));
  Write("a_run_1.5mgmL_30.ASC", Text({"PS run 7", 30, 70}));
  Write("a_run_1.5mgmL_90.ASC", Text({"PS run 7", 90, 60}));
  Write("a_run_1.5mgmL_90b.ASC", Text({"PS run 7", 90, 61}));
  // Starts like a set file but is no correlator file, so it must not form a group.
  Write("notes.txt", "file,role,concentration\n");
  const std::vector<MeasurementGroup> groups = GroupFolder(dir_);
  ASSERT_EQ(groups.size(), 2u);
  // The solution comes first although the toluene was written first: the groups follow the names
  // of their files.
  EXPECT_EQ(groups[0].sample, "PS run 7");
  EXPECT_EQ(groups[0].files.size(), 3u);
  // Three files but two angles, because the repeat at 90 degrees adds no angle of its own.
  EXPECT_EQ(groups[0].angles, (std::vector<double>{30, 90}));
  EXPECT_EQ(groups[0].role, "solution");
  ASSERT_TRUE(groups[0].concentration);
  // "PS run 7" states no concentration, so it is read from the file name: 1.5 mg/mL is 1.5e-3
  // g/mL.
  EXPECT_DOUBLE_EQ(*groups[0].concentration, 1.5e-3);
  // No solvent named, and the solution in toluene: the standard is the solvent too.
  EXPECT_EQ(groups[1].role, kStandardAndSolvent);
  EXPECT_FALSE(groups[1].concentration);
}

// Files whose Samplename is blank, as instruments often leave it, are grouped by their names less
// the angle and repeat, so that each sample can still be given its role.
TEST_F(MeasurementSetTest, FilesWithoutASampleNameAreGroupedByTheirNames) {
  for (const char* angle : {"030", "090"}) {
    for (const char* rep : {"rep1", "rep2", "avg"}) {
      // Both an empty sample name and one of a single space count as blank. Two angles times three
      // repeats make six files per sample. The header says 90 degrees in all of them, so the "030"
      // in a name has to be stripped as text and not by comparing it with the measured angle.
      Write(std::string("ps290k_1.5mgmL_") + angle + "_" + rep + ".ASC", Text({"", 90, 70}));
      Write(std::string("toluene_") + angle + "_" + rep + ".ASC", Text({" ", 90, 50}));
    }
  }
  const std::vector<MeasurementGroup> groups = GroupFolder(dir_);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].sample, "ps290k_1.5mgmL");
  EXPECT_EQ(groups[0].files.size(), 6u);
  EXPECT_EQ(groups[0].role, "solution");
  EXPECT_EQ(groups[1].sample, "toluene");
  EXPECT_NE(groups[1].role, "");
  // Repeat and angle are stripped from the end, one after the other: "sample_run3_045" loses both.
  // Something always has to remain, so "12_3" keeps its 12 and "only" stays whole.
  const std::pair<const char*, const char*> names[] = {
      {"THF_r2.ASC", "THF"},
      {"PS-2gL-90deg.asc", "PS-2gL"},
      {"sample_run3_045.ASC", "sample"},
      {"only.ASC", "only"},
      {"12_3.ASC", "12"},
  };
  for (const auto& [file, sample] : names) EXPECT_EQ(SampleFromFileName(file), sample) << file;
}

// Polymer in toluene with toluene measured once: with no solvent named, the standard is taken
// for the solvent too when the solutions' refractive index is its own, and only then.
TEST_F(MeasurementSetTest, TheStandardIsGuessedTheSolventTooWhenTheSolutionsAreInIt) {
  Write("a_tol.ASC", Text({"Toluene", 90, 50, 0, std::nullopt, 1.496}));
  Write("b_ps.ASC", Text({"PS 1 mg/mL", 90, 70, 0, std::nullopt, 1.496}));
  // Group 0 is the toluene, since a_tol.ASC comes before b_ps.ASC, even though the sample name
  // "PS" would sort first.
  EXPECT_EQ(GroupFolder(dir_)[0].role, kStandardAndSolvent);
  // The same file again, now with index 1.405 against toluene's 1.496: the polymer is in some
  // other solvent, so the toluene is a standard and nothing more.
  Write("b_ps.ASC", Text({"PS 1 mg/mL", 90, 70, 0, std::nullopt, 1.405}));
  EXPECT_EQ(GroupFolder(dir_)[0].role, "standard");
}

TEST(MeasurementSetText, IsRecognisedByItsFirstLineAndParsedOnTheTextAlone) {
  EXPECT_TRUE(
      LooksLikeMeasurementSet("\xEF\xBB\xBF"
                              "file,role,concentration\r\nx,standard\r\n"));
  EXPECT_FALSE(LooksLikeMeasurementSet("file;role;concentration\nx,standard\n"));
  // A near miss is taken for a set file and refused as one, saying what its first line must be.
  ASSERT_TRUE(LooksLikeMeasurementSet("File,Role\nx,standard\n"));
  std::istringstream nearMiss("File,Role\nx,standard\n");
  try {
    // An empty callback is passed: the refusal has to come before there is anything to ask.
    ReadRawData(nearMiss, "s.csv", {});
    ADD_FAILURE() << "read";
  } catch (const RawDataError& e) {
    EXPECT_STREQ(e.what(),
                 "s.csv, line 1: a set file starts with the line \"file,role,concentration\" "
                 "(concentrations in g/mL) or \"file,role,concentration_mg_per_ml\" (in mg/mL).");
  }
  // Covers a quoted name with a comma in it, a capitalised role, a blank line and a pattern. None
  // of the files exist, and the pattern stays one row, since nothing is looked up on disk at this
  // stage.
  const std::vector<SetRow> rows = ParseSetRows(
      "file,role,concentration\r\n\"a,b.ASC\",Standard,\r\n\r\nc*.ASC,solution,1.5e-3\r\n", "s");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].file, "a,b.ASC");
  EXPECT_EQ(rows[0].role, Role::Standard);
  // The blank third line gives no row but is still counted, so that messages point to the line the
  // user sees in an editor.
  EXPECT_EQ(rows[1].line, 4);
  EXPECT_DOUBLE_EQ(rows[1].concentration, 1.5e-3);
  // What the window writes reads back as the same rows.
  const std::vector<SetRow> again = ParseSetRows(MeasurementSetText(rows), "s");
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[0].file, "a,b.ASC");
  EXPECT_DOUBLE_EQ(again[1].concentration, 1.5e-3);
}

TEST(MeasurementSetNames, GiveTheConcentrationAndPlainRoles) {
  // Results are in g/mL, so 1.5 mg/mL and 1.5 g/L both give 1.5e-3. A decimal comma is accepted,
  // and so are an underscore or nothing at all in place of the slash. A number counts only with a
  // complete unit after it: the "gl" of "glucose" is none.
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"PS 1.5 mg per mL", 1.5e-3},
      {"PS_1.5 g/L", 1.5e-3},
      {"ps290k_1.5mgmL_090_avg", 1.5e-3},
      {"PS_1.5g_L_tol", 1.5e-3},
      {"PS 0,75 mg/mL", 0.75e-3},
      {"dextran 0.002 g/mL", 2e-3},
      {"2mg/ml", 2e-3},
      {"toluene", std::nullopt},
      {"PS 1.5 glucose", std::nullopt},
      {"run 3 at 90", std::nullopt},
  };
  for (const auto& [name, conc] : cases) {
    const std::optional<double> got = ConcentrationFromName(name);
    // An ASSERT, because the optional is dereferenced below and must not be empty there.
    ASSERT_EQ(got.has_value(), conc.has_value()) << name;
    if (conc) {
      EXPECT_NEAR(*got, *conc, 1e-15) << name;
    }
  }
  EXPECT_EQ(RoleFromName("Toluene"), "standard");
  EXPECT_EQ(RoleFromName("solvent THF"), "solvent");
  // A concentration outweighs the "tol" at the end, which here names what the polymer is dissolved
  // in.
  EXPECT_EQ(RoleFromName("PS_1.5g_L_tol"), "solution");
  // An empty string means that the name gives no hint; it is not an error.
  EXPECT_EQ(RoleFromName("run 3"), "");
}

}  // namespace
}  // namespace vorlane::io
