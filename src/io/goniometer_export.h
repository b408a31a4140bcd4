// The intensity export of a goniometer's software: "key,value" lines, then one
// "Intensity - Concentration i - Angle j,value" line per reading.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlane::io {

// What the export holds, turned into the raw data file it stands for: the same numbers as text,
// so that reading the file and reading the export give the same data set.
struct GoniometerExport {
  std::string galText;            // the raw data file, with the standard named as in the export
  std::string calibrationLiquid;  // the standard, as the export names it
  float rayleighRatio = 0;        // the calibration liquid's Rayleigh ratio, cm^-1
  float calibrationConstant = 0;  // that ratio over the liquid's reading at 90 degrees
  std::optional<float> dnDc;      // mL/g, when the export gives a positive one
  std::string sampleId;
};

// True when the text starts as an export does (after a byte-order mark): a "key,value" line
// whose key is one the exports write, or a reading line.
bool LooksLikeGoniometerExport(std::string_view text);

// Reads the export. Keys may come in any order, with CRLF or LF, a UTF-8 byte-order mark and
// numbers in exponent form. A missing key, a number that is not one, a count beyond the raw data
// file's limits or a missing reading throws RawDataError naming the line (or the key) at fault.
GoniometerExport ParseGoniometerExport(std::string_view text, const std::string& label);

}  // namespace vorlane::io
