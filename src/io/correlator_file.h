// A correlator's measurement file (.ASC): one measurement of one sample at one angle, or at up to
// twelve angles on a multi-detector instrument, with its correlation function, its count-rate
// trace and, where the instrument wrote them, its own cumulant results.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlane::io {

struct CorrelatorDetector {
  int number = 0;        // 0 on a single-detector instrument, else 1 to 12
  double angle = 0;      // degrees
  double countRate = 0;  // kHz: the mean of the detector's channels in use, as the file gives it
  std::optional<double> darkCount;  // kHz, where the file gives one
};

// A section of columns under a lag time or a time: every column after the first, as written.
struct CorrelationFunction {
  std::vector<double> lagS;                   // lag times in seconds (the file writes ms)
  std::vector<std::vector<double>> channels;  // g2 - 1, one column per channel or detector
};

struct CountRateTrace {
  std::vector<double> timeS;                  // seconds
  std::vector<std::vector<double>> channels;  // kHz, one column per channel
};

// The instrument's own cumulant fit ("Cumulant 2.Order [Det 3]").
struct CumulantResult {
  int order = 0;                    // 1, 2, 3
  int detector = 0;                 // the detector its heading names; 0 where it names none
  std::optional<double> gammaPerS;  // the mean decay rate, 1/s (the file writes 1/ms)
  // The expansion parameters, in 1/s^2 and 1/s^3 (the file writes them in its Gamma's 1/ms).
  std::optional<double> mu2PerS2;
  std::optional<double> mu3PerS3;
  // Every line of the section as written: its name and its value in the file's units.
  std::vector<std::pair<std::string, double>> values;
};

struct CorrelatorFile {
  std::string instrument;  // the first line
  std::string sample;      // Samplename
  std::string date, time;  // as written
  std::optional<double> temperatureK;
  std::optional<double> viscosityCp;
  std::optional<double> refractiveIndex;
  std::optional<double> wavelengthNm;
  std::optional<double> durationS;
  std::optional<int> runs;
  std::string mode;
  std::vector<CorrelatorDetector> detectors;  // the ones in use (an angle of 0 is unused)
  std::optional<double> monitor;              // the monitor diode's reading (laser intensity)
  // Every MeanCRn and DC[n] the header gives (kHz), unused channels included, by n.
  std::map<int, double> meanCountRates;
  std::map<int, double> darkCounts;
  CorrelationFunction correlation;
  CountRateTrace countRate;
  std::vector<CumulantResult> cumulants;  // in file order
};

// True when the text opens as a correlator file does: a "Name : value" header with a Samplename
// and count rates.
bool LooksLikeCorrelatorFile(std::string_view text);

// Reads the header, the monitor line wherever it stands and the sections after the header. A
// row of a section that is not numbers throughout, or holds another count of them than the
// section's first row, is passed over. A file without an angle or a count rate in use throws
// RawDataError naming the file.
CorrelatorFile ParseCorrelatorFile(std::string_view text, const std::string& label);

}  // namespace vorlane::io
