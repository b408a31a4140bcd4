#include "io/correlator_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "io/raw_data_reader.h"
#include "state/errors.h"

namespace vorlane::io {
namespace {

// One detector, the degree sign in Latin-1, CRLF, two channels in use and the monitor line after
// the count-rate trace.
const std::string kSingle =
    "ALV-7004/USB\r\n"
    "Date :\t\"9/7/2022\"\r\n"
    "Time :\t\"5:42:59 PM\"\r\n"
    "Samplename : \t\"PEO_2g_L_water\"\r\n"
    "SampMemo(0) : \t\"\"\r\n"
    "Temperature [K] :\t     298.15000\r\n"
    "Refractive Index:\t       1.33200\r\n"
    "Wavelength [nm] :\t     632.80000\r\n"
    "Angle [\xB0]       :\t      45.00000\r\n"
    "Duration [s]    :\t        30\r\n"
    "Runs            :\t         3\r\n"
    "Mode            :\t\"C-CH0/1+1/0\"\r\n"
    "MeanCR0 [kHz]   :\t     120.50000\r\n"
    "MeanCR1 [kHz]   :\t     100.50000\r\n"
    "MeanCR2 [kHz]   :\t       0.00000\r\n"
    "MeanCR3 [kHz]   :\t       0.00000\r\n"
    "\r\n"
    "\"Correlation\"\r\n"
    "  2.50000E-005\t  4.08594E-001\t  3.96514E-001\r\n"
    "\"Count Rate\"\r\n"
    "       0.15000\t     120.47000\t     100.41000\r\n"
    "Monitor Diode\t1614849.31\r\n"
    "\"Cumulant 1.Order\"\r\n"
    "FluctuationFreq. [1/ms]\t       2.63\r\n";

// Twelve detectors, the degree sign in UTF-8, three unused (angle 0), dark counts, no monitor.
std::string Multi() {
  std::string t = "ALV-CGS-8F Data, Single Run Data\n";
  t += "Samplename : \t\"toluene\"\n";
  t += "Wavelength [nm] :\t 532.0\n";
  const double angles[12] = {20, 30, 40, 0, 60, 70, 80, 90, 0, 110, 0, 130};
  for (int i = 1; i <= 12; ++i) {
    t += "Angle(" + std::to_string(i) + ")[\xC2\xB0] :\t" + std::to_string(angles[i - 1]) + "\n";
  }
  for (int i = 1; i <= 12; ++i) {
    t += "MeanCR" + std::to_string(i) + " [kHz] :\t" + std::to_string(10.0 * i) + "\n";
  }
  for (int i = 1; i <= 12; ++i)
    t += "DC[" + std::to_string(i) + "][kHz] :\t0." + std::to_string(i) + "\n";
  t += "\"Correlation\"\n  1.0\t 0.5\n";
  return t;
}

TEST(CorrelatorFile, ReadsTheHeaderTheCountRateOfTheChannelsInUseAndTheMonitor) {
  ASSERT_TRUE(LooksLikeCorrelatorFile(kSingle));
  const CorrelatorFile f = ParseCorrelatorFile(kSingle, "x.ASC");
  EXPECT_EQ(f.instrument, "ALV-7004/USB");
  EXPECT_EQ(f.sample, "PEO_2g_L_water");
  EXPECT_EQ(f.temperatureK, 298.15);
  EXPECT_EQ(f.refractiveIndex, 1.332);
  EXPECT_EQ(f.wavelengthNm, 632.8);
  EXPECT_EQ(f.durationS, 30);
  EXPECT_EQ(f.runs, 3);
  EXPECT_EQ(f.mode, "C-CH0/1+1/0");
  EXPECT_EQ(f.monitor, 1614849.31);
  ASSERT_EQ(f.detectors.size(), 1u);
  EXPECT_EQ(f.detectors[0].angle, 45);
  EXPECT_DOUBLE_EQ(f.detectors[0].countRate, (120.5 + 100.5) / 2);  // the two channels in use
  EXPECT_FALSE(f.detectors[0].darkCount);

  // Without the monitor line there is no monitor reading.
  std::string noMonitor = kSingle;
  noMonitor.erase(noMonitor.find("Monitor Diode"),
                  std::string("Monitor Diode\t1614849.31\r\n").size());
  EXPECT_FALSE(ParseCorrelatorFile(noMonitor, "x.ASC").monitor);
}

TEST(CorrelatorFile, AMultiDetectorFileGivesEachDetectorInUseItsAngleRateAndDarkCount) {
  const std::string text = Multi();
  ASSERT_TRUE(LooksLikeCorrelatorFile(text));
  const CorrelatorFile f = ParseCorrelatorFile(text, "m.ASC");
  EXPECT_EQ(f.sample, "toluene");
  EXPECT_FALSE(f.monitor);
  ASSERT_EQ(f.detectors.size(), 9u);  // detectors 4, 9 and 11 are not in use
  const int numbers[9] = {1, 2, 3, 5, 6, 7, 8, 10, 12};
  for (size_t k = 0; k < 9; ++k) {
    const int i = numbers[k];
    EXPECT_EQ(f.detectors[k].number, i);
    EXPECT_DOUBLE_EQ(f.detectors[k].countRate, 10.0 * i);
    ASSERT_TRUE(f.detectors[k].darkCount);
    EXPECT_DOUBLE_EQ(*f.detectors[k].darkCount, std::stod("0." + std::to_string(i)));
  }
  EXPECT_EQ(f.detectors[3].angle, 60);
  EXPECT_EQ(f.detectors[8].angle, 130);
}

// A single measurement is no data set: the reader says what it is instead of failing on it as
// a raw data file; other texts are not taken for one.
TEST(CorrelatorFile, IsRefusedAsADataSetSayingWhatItIs) {
  std::istringstream in(kSingle);
  try {
    ReadRawData(in, "x.ASC", {});
    ADD_FAILURE() << "read as a data set";
  } catch (const RawDataError& e) {
    EXPECT_NE(std::string(e.what()).find("x.ASC: this is one correlator measurement "
                                         "(\"PEO_2g_L_water\" at 45 degrees)"),
              std::string::npos)
        << e.what();
  }
  EXPECT_FALSE(LooksLikeCorrelatorFile("\"X.GAL\",\"\",\"\",\"\",\"\"\nSamplename\n"));
  EXPECT_FALSE(LooksLikeCorrelatorFile("Samplename : \"x\"\n\"Correlation\"\nMeanCR0 : 1\n"));
  std::string noAngle = kSingle;
  noAngle.erase(noAngle.find("Angle ["), noAngle.find("Duration") - noAngle.find("Angle ["));
  EXPECT_THROW(ParseCorrelatorFile(noAngle, "x.ASC"), RawDataError);
}

}  // namespace
}  // namespace vorlane::io

namespace vorlane::io {
namespace {

// Channel and detector numbers too long to be any instrument's are not numbers at all.
TEST(CorrelatorFile, AnOverlongDetectorNumberIsNoDetector) {
  const std::string text = std::string("X\nSamplename : \"s\"\nAngle [\xB0] :\t 90\n") +
                           "MeanCR5555555555555 [kHz] :\t 7\nMeanCR0 [kHz] :\t 100\n"
                           "Angle(99999999999)[\xB0] :\t 30\n\"Correlation\"\n";
  ASSERT_TRUE(LooksLikeCorrelatorFile(text));
  const CorrelatorFile f = ParseCorrelatorFile(text, "x.ASC");
  ASSERT_EQ(f.detectors.size(), 1u);
  EXPECT_EQ(f.detectors[0].angle, 90);
  EXPECT_EQ(f.detectors[0].countRate, 100);
}

// A count of runs that no instrument writes is no count, not a value out of an int's range.
TEST(CorrelatorFile, ACountOfRunsNoInstrumentGivesIsNone) {
  for (const char* runs : {"1.11111e71", "-3", "2.5", "nan"}) {
    const std::string text = std::string("X\nSamplename : \"s\"\nAngle [\xB0] :\t 90\n") +
                             "Runs : " + runs + "\nMeanCR0 [kHz] :\t 100\n\"Correlation\"\n";
    const CorrelatorFile f = ParseCorrelatorFile(text, "x.ASC");
    EXPECT_FALSE(f.runs.has_value()) << runs;
    EXPECT_EQ(f.detectors.at(0).countRate, 100) << runs;
  }
}

}  // namespace
}  // namespace vorlane::io
