// The intensity export of a goniometer's software: "key,value" lines, then one
// "Intensity - Concentration i - Angle j,value" line per reading.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane::io {

// A "key,value" line of the export's header.
struct ExportKey {
  std::string key;
  std::string value;
  int line = 0;
};

// What the export's header says; its readings are read as the raw data file it stands for.
struct GoniometerExport {
  std::vector<ExportKey> keys;    // every header line, in file order
  std::string calibrationLiquid;  // the standard, as the export names it
  float rayleighRatio = 0;        // the calibration liquid's Rayleigh ratio, cm^-1
  float calibrationConstant = 0;  // that ratio over the liquid's reading at 90 degrees
  std::optional<float> dnDc;      // mL/g, when the export gives a positive one
  std::string sampleId;
};

// True when the text starts as an export does (after a byte-order mark): a "key,value" line
// whose key is one the exports write, or a reading line.
bool LooksLikeGoniometerExport(std::string_view text);

// The export is read by the reader table (io/measurement.h). Keys may come in any order, with
// CRLF or LF, a UTF-8 byte-order mark and numbers in exponent form. A missing key, a number that
// is not one, a count beyond the raw data file's limits or a missing reading throws RawDataError
// naming the line (or the key) at fault.

}  // namespace vorlane::io
