/*
 * Builds a goniometer export as CSV text in memory, passes it through ReadRawData and checks the
 * data set or the refusal that comes back. One fixture holds a sound export, and each refusal case
 * is a copy of it with one thing altered. The reader gets a callback that fails the test, so every
 * read here also checks that nothing is asked. Expected Rayleigh values are worked out from the
 * fixture's readings, but its header values are repeated in the expectations and must be changed
 * in both places.
 */
#include "io/goniometer_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "io/raw_data_reader.h"
#include "state/errors.h"

namespace vorlane::io {
namespace {

using Kind = RawDataError::Kind;

// A small export of three solutions in water against toluene, as instruments write them: a
// byte-order mark, CRLF, keys out of order, numbers in exponent form, a non-round angle.
// Concentration 1 is the solvent.
struct Export {
  // The order of these 21 lines matters: refusals are matched on the line they name, such as 5 for
  // the wavelength and 18 for concentration 1. A line added or moved here shifts those numbers.
  std::vector<std::string> lines = {
      "\xEF\xBB\xBF"
      "Date/Time,3/2/2026 9:05:11 AM",
      "Sample ID,PEO 40k, in water",
      "Operator ID,R. \"Bob\" K",
      "Sample Liquid,Water",
      "Wavelength (nm),658",
      "Refractive Index of Sample Liquid,1.331",
      "Refractive Index Inc. (dn/dc) (mL/g),1.35E-1",
      "Calibration Liquid,Toluene",
      "Refractive Index of Calibration Liquid,1.494",
      "Rayleigh Ratio of Calibration Liquid,1.36E-05",
      "Calibration Constant,8.5e-11",
      "'A' Dark Count Rate,1200",
      "Number of Concentrations Measured,4",
      "Number of Angles Measured,3",
      "Angle 2 (degrees),89.85",
      "Angle 1 (degrees),45",
      "Angle 3 (degrees),130",
      "Concentration 1 (mg/mL),0",
      "Concentration 2 (mg/mL),1.5",
      "Concentration 4 (mg/mL),6.25",
      "Concentration 3 (mg/mL),3.0",
  };
  // Readings per concentration (solvent first), per angle.
  std::vector<std::vector<double>> readings = {{52000, 48000, 50500},
                                               {81000, 70500, 69000},
                                               {104000, 88000, 83000},
                                               {150000, 125000, 113000}};

  // Concentrations and angles are numbered from 1, so the first reading becomes "Intensity -
  // Concentration 1 - Angle 1,5.200000E+04". Each row is written to its own length, which lets a
  // test drop a single reading.
  std::string Text() const {
    std::string t;
    for (const std::string& l : lines) t += l + "\r\n";
    for (size_t c = 0; c < readings.size(); ++c) {
      for (size_t a = 0; a < readings[c].size(); ++a) {
        char value[32];
        std::snprintf(value, sizeof value, "%.6E", readings[c][a]);
        t += "Intensity - Concentration " + std::to_string(c + 1) + " - Angle " +
             std::to_string(a + 1) + "," + value + "\r\n";
      }
    }
    return t;
  }
};

DataSet Read(const std::string& text) {
  std::istringstream in(text);
  // The path serves only as a name, since the text comes from the stream.
  return ReadRawData(in, "/data/PEO40K-intensities.csv",
                     [](const InputRequest& r) -> std::optional<std::string> {
                       ADD_FAILURE() << "unexpected question: " << r.prompt;
                       return std::nullopt;
                     });
}

// The numbers reach the data set in the raw data file's units, with the export's own
// calibration: R = (I - I_solvent) sin(theta) * Rayleigh ratio / (Rayleigh ratio / constant).
TEST(GoniometerExport, ReadsAsTheRawDataFileItStandsFor) {
  const Export e;
  const DataSet d = Read(e.Text());
  EXPECT_EQ(d.format, "goniometer-export");
  EXPECT_FLOAT_EQ(d.fileDnDc, 0.135f);
  EXPECT_EQ(d.dataFileName, "PEO40K-intensities.csv");
  EXPECT_EQ(d.startDate, "3/2/2026");
  EXPECT_EQ(d.startTime, "9:05:11 AM");
  EXPECT_EQ(d.headerLine1, "PEO 40k, in water");
  EXPECT_EQ(d.operatorName, "R. 'Bob' K");
  EXPECT_EQ(d.standardName, "TOLUENE");
  // Nanometres in the export, ångströms in the data set.
  EXPECT_FLOAT_EQ(d.wavelength, 6580);
  EXPECT_FLOAT_EQ(d.standardRI, 1.494f);
  EXPECT_FLOAT_EQ(d.solventRI, 1.331f);
  EXPECT_EQ(d.volumeExponent, 2);
  EXPECT_FLOAT_EQ(d.darkCount, 1200);
  EXPECT_FLOAT_EQ(d.standardRayleigh, 1.36e-5f);  // the file's, not the table's
  // This is 160000, the intensity at which Rayleigh ratio over intensity equals the export's
  // calibration constant.
  EXPECT_NEAR(d.standardIntensity, 1.36e-5 / 8.5e-11, 0.01);
  EXPECT_FLOAT_EQ(d.standardAngle, 90);
  ASSERT_EQ(d.numAngles, 3);
  ASSERT_EQ(d.numConcs, 4);
  // Angles count from 1, as in the raw data file.
  EXPECT_FLOAT_EQ(d.angleDeg[1], 45);
  EXPECT_FLOAT_EQ(d.angleDeg[2], 89.85f);
  EXPECT_FLOAT_EQ(d.angleDeg[3], 130);
  // Converted from mg/mL to g/mL and placed by the number in the key: concentration 4 stands
  // before 3 in the export, yet its 6.25 mg/mL lands last.
  const double conc[] = {0, 0.0015, 0.003, 0.00625};
  for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(d.conc[c], static_cast<float>(conc[c])) << c;
  const double pi = std::acos(-1.0);
  const double deg[] = {45, 89.85, 130};
  for (int c = 1; c < 4; ++c) {
    for (int a = 0; a < 3; ++a) {
      EXPECT_FLOAT_EQ(d.intensity[c][a + 1], static_cast<float>(e.readings[c][a]));
      // The Rayleigh ratio cancels, which leaves the calibration constant. For the first solution
      // at 45 degrees: (81000 - 52000) * 0.7071 * 8.5e-11, about 1.743e-6.
      const double r =
          (e.readings[c][a] - e.readings[0][a]) * std::sin(deg[a] * pi / 180) * 8.5e-11;
      EXPECT_NEAR(d.rayleigh[c][a + 1] / r, 1, 2e-6) << c << " " << a;
      // Squared, in step with the volume exponent of 2 checked above: about 1.26. The first
      // solution at 45 degrees then has c/R = 0.0015 * 1.26 / 1.743e-6, about 1084.
      const double vc = (1.494 / 1.331) * (1.494 / 1.331);
      EXPECT_NEAR(d.cOverR[c][a + 1] / (conc[c] * vc / r), 1, 4e-6) << c << " " << a;
    }
  }
}

// Each fault is refused naming the line (or the key) at fault; nothing is asked first.
TEST(GoniometerExport, RefusesWhatItCannotReadNamingWhere) {
  const auto without = [](const std::string& prefix) {
    Export e;
    std::erase_if(e.lines, [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    return e.Text();
  };
  // Swaps the line in place, so the lines after it keep their numbers. Every line with the prefix
  // is swapped, so the prefix has to fit one line only.
  const auto replaced = [](const std::string& prefix, const std::string& line) {
    Export e;
    for (std::string& l : e.lines) {
      if (l.rfind(prefix, 0) == 0) l = line;
    }
    return e.Text();
  };
  Export missingReading;
  missingReading.readings[2].pop_back();
  Export extraReading;
  std::string extra = extraReading.Text() + "Intensity - Concentration 5 - Angle 1,1000\r\n";
  std::string many = replaced("Number of Angles Measured", "Number of Angles Measured,31");
  // More than 64 bits hold; the message must still show the digits as written.
  std::string vast =
      replaced("Number of Angles Measured", "Number of Angles Measured,277777777777777777777777");
  // More than 32 bits hold; the key must be refused, not cut down to some smaller concentration
  // number.
  std::string huge = Export().Text() + "Intensity - Concentration 99999999999 - Angle 1,5\r\n";
  const struct {
    std::string text;
    Kind kind;
    std::string says;
  } cases[] = {
      {without("Calibration Constant"), Kind::CutShort, "no \"Calibration Constant\""},
      {replaced("Wavelength", "Wavelength (nm),six58"), Kind::BadNumber,
       "line 5: \"Wavelength (nm)\" is \"six58\", not a number"},
      {replaced("Concentration 1 ", "Concentration 1 (mg/mL),0.2"), Kind::BadNumber,
       "line 18: concentration 1 is the solvent's"},
      {replaced("Rayleigh Ratio", "Rayleigh Ratio of Calibration Liquid,0"), Kind::BadNumber,
       "line 10: \"Rayleigh Ratio of Calibration Liquid\" must be positive"},
      {missingReading.Text(), Kind::BadNumber, "no reading of concentration 3 at angle 3"},
      {extra, Kind::BadNumber, "line 34: a reading of concentration 5 at angle 1"},
      {many, Kind::TooMany, "the export has 31 angles; a raw data file holds at most 30"},
      {vast, Kind::TooMany, "the export has 277777777777777777777777 angles"},
      {huge, Kind::BadNumber,
       "line 34: \"Intensity - Concentration 99999999999 - Angle 1\" does not name"},
      {replaced("Angle 3", "Angle 1 (degrees),130"), Kind::BadNumber,
       "\"Angle 1 (degrees)\" is given twice"},
  };
  for (const auto& c : cases) {
    try {
      Read(c.text);
      // Reached only when nothing was thrown; without it a case that reads would pass unnoticed.
      ADD_FAILURE() << "read: " << c.says;
    } catch (const RawDataError& e) {
      EXPECT_EQ(e.kind(), c.kind) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("/data/PEO40K-intensities.csv", 0), 0u) << e.what();
    }
  }
}

TEST(GoniometerExport, IsRecognisedByItsContentNotItsName) {
  // A known key needs its comma: "Date/Time" alone is not enough. The byte-order mark and the kind
  // of line ending make no difference.
  const std::pair<const char*, bool> cases[] = {
      {"Date/Time,1/1/2026 1:00:00 PM\r\n", true},
      {"\xEF\xBB\xBFSample ID,x\n", true},
      {"Intensity - Concentration 1 - Angle 1,5\n", true},
      {"Wavelength (nm),532\n", true},
      {"\"PS.GAL\",\"10:00\",\"1/1/2026\",\"10:00\",\"1/1/2026\"\n", false},
      {"hello,world\n", false},
      {"Date/Time\n", false},
      {"", false},
  };
  for (const auto& [text, looks] : cases) EXPECT_EQ(LooksLikeGoniometerExport(text), looks) << text;
}

}  // namespace
}  // namespace vorlane::io
