// What a data file holds as read, and the table of the formats that read one: each format is
// recognised by its content and read into a Measurement, the data set the analysis uses with
// what the format carries beyond it.
#pragma once

#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "io/correlator_file.h"
#include "io/file_source.h"
#include "io/goniometer_export.h"
#include "io/measurement_set.h"
#include "io/open_table.h"
#include "io/raw_data_reader.h"
#include "state/app_state.h"

namespace vorlane::io {

struct Measurement {
  std::string format;  // the name of the format that read it ("gal", "set", "correlator", ...)
  std::string label;   // the file as messages name it
  // The data set the analysis uses; none for one correlator measurement, which is only a part
  // of one.
  std::optional<DataSet> data;
  // SHA-256 (hex) of the file's bytes and, for a measurement set, of every file it names, as
  // DataFileSha256 forms it: what a session keeps to tell a changed measurement.
  std::string sha256;
  // What the format carries beyond the data set (nothing for a raw data file).
  std::variant<std::monostate, GoniometerExport, OpenTable, MeasurementSet, CorrelatorFile> carried;
};

// What a format's read is given besides the text.
struct ReadRequest {
  const std::string& label;
  const InputCallback& ask;
  const std::optional<GivenStandard>& given;
  const FileSource& folder;  // the files beside it (a set's members)
  const StandardSettings& settings;
};

// One format: its name (a data set's format), what the program's texts call it, the test that
// recognises its text, and its read. Any fault throws RawDataError naming the file.
struct FormatReader {
  const char* name;
  const char* description;
  bool (*recognises)(std::string_view text);
  Measurement (*read)(std::string_view text, const ReadRequest& request);
};

// The formats in the order they are tried: the raw data file, which takes whatever no other
// claims, comes last.
std::span<const FormatReader> FormatReaders();

// The format that reads the text.
const FormatReader& FormatOf(std::string_view text);

// Reads the whole stream as the format it is in. A set's files are read from folder, or where
// none is given from the folder of its label; the standard is settled with settings (none:
// what the file states). Never returns a partly read measurement.
Measurement ReadMeasurement(std::istream& in, const std::string& label, const InputCallback& ask,
                            const std::optional<GivenStandard>& given = std::nullopt,
                            const FileSource* folder = nullptr,
                            const StandardSettings* settings = nullptr);

// The same for a file on disk; a missing, unreadable or directory path throws RawDataError.
Measurement ReadMeasurementFile(const std::string& path, const InputCallback& ask,
                                const std::optional<GivenStandard>& given = std::nullopt,
                                const StandardSettings* settings = nullptr);

// The measurement's data set; for one that has none (a correlator measurement), RawDataError
// saying what the file is instead.
DataSet TakeDataSet(Measurement&& measurement);

}  // namespace vorlane::io
