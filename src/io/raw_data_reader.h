// Reads a raw data file (.GAL) into a DataSet and derives q, R and c/R for every point.
#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "io/standard_choice.h"
#include "state/app_state.h"

namespace vorlane::io {

// A question the reader must put to the user: the name and the Rayleigh ratio of a standard
// that the built-in table does not cover.
struct InputRequest {
  enum class What { StandardName, RayleighFactor };
  What what;
  std::string prompt;
  std::string title;
  std::string defaultText;
  std::string fileValue;  // for StandardName: the name as the file gives it
  // For RayleighFactor: the default is the laboratory's or the library's value (the one the
  // text shows), not a mere placeholder; an unattended reading takes it.
  std::optional<float> offered;
};

// Returns the user's answer, or std::nullopt when the question was cancelled.
using InputCallback = std::function<std::optional<std::string>(const InputRequest&)>;

inline constexpr const char* kManualEntryTitle = "Manual Rayleigh Parameter Entry";

// Rayleigh ratio of toluene (cm^-1) at the tabled wavelengths (Angstrom), matched exactly.
std::optional<float> TolueneRayleigh(float wavelength);

// What a refusal of a file in no known format adds: the formats that can be read.
inline constexpr const char* kFormatsRead =
    "Vorlane reads raw data files (.GAL), goniometer intensity exports, open tables "
    "(angle_deg,conc_g_per_ml,intensity) and measurement sets (file,role,concentration).";

// Reads the whole file text. fileLabel names the file in error messages. Never returns a
// partly read data set: any problem throws RawDataError naming the line and what was expected.
DataSet ReadRawData(std::istream& in, const std::string& fileLabel, const InputCallback& ask,
                    const std::optional<GivenStandard>& given = std::nullopt);

// The same for a file on disk; a missing, unreadable or directory path throws RawDataError.
DataSet ReadRawDataFile(const std::string& path, const InputCallback& ask,
                        const std::optional<GivenStandard>& given = std::nullopt);

// An answer source for unattended use: keeps the file's standard name and answers the factor
// question with the given value, or else with the laboratory's or library's value it offers
// (cancels when it offers none).
InputCallback FixedRayleighAnswers(std::optional<float> rayleighFactor);

// The readings the reader set aside (equal to the solvent's), as (concentration, angle) pairs
// in file order, and a sentence naming them (empty when there are none).
std::vector<std::pair<int, int>> ExcludedReadings(const DataSet& data);
std::string ExcludedReadingsText(const DataSet& data);

// The raw data file (.GAL) of a data set, read from any format: reading it back gives the same
// data set in every number the analysis uses. Readings the reader set aside are written as read,
// so that they are set aside again. A standard's Rayleigh ratio other than the table's for its
// name and wavelength (an export's own) has no place in the file: the standard's reading is
// written scaled so that the table's ratio over it gives the same calibration.
std::string RawDataText(const DataSet& data);

// What a data set's format is called in the program's texts: "a raw data file", "a goniometer
// intensity export".
std::string FormatName(const std::string& format);

// The message shown after a file has been read (lines separated by CR): the file, the counts and
// any reading set aside.
std::string OpenSummaryText(const std::string& fileText, const DataSet& data);

}  // namespace vorlane::io
