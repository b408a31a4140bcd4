// A correlator's measurement file (.ASC): one measurement of one sample at one angle, or at up to
// twelve angles on a multi-detector instrument.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane::io {

struct CorrelatorDetector {
  int number = 0;        // 0 on a single-detector instrument, else 1 to 12
  double angle = 0;      // degrees
  double countRate = 0;  // kHz: the mean of the detector's channels in use, as the file gives it
  std::optional<double> darkCount;  // kHz, where the file gives one
};

struct CorrelatorFile {
  std::string instrument;  // the first line
  std::string sample;      // Samplename
  std::optional<double> temperatureK;
  std::optional<double> refractiveIndex;
  std::optional<double> wavelengthNm;
  std::optional<double> durationS;
  std::optional<int> runs;
  std::string mode;
  std::vector<CorrelatorDetector> detectors;  // the ones in use (an angle of 0 is unused)
  std::optional<double> monitor;              // the monitor diode's reading (laser intensity)
};

// True when the text opens as a correlator file does: a "Name : value" header with a Samplename
// and count rates.
bool LooksLikeCorrelatorFile(std::string_view text);

// Reads the header, the monitor line wherever it stands, and nothing of the correlation data.
// A file without an angle or a count rate in use throws RawDataError naming the file.
CorrelatorFile ParseCorrelatorFile(std::string_view text, const std::string& label);

}  // namespace vorlane::io
