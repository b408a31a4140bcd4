#include "io/measurement.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "io/format_reads.h"
#include "io/sha256.h"
#include "state/errors.h"
#include "text/number_text.h"

namespace vorlane::io {

namespace {

using Kind = RawDataError::Kind;

bool Anything(std::string_view) {
  return true;
}

// The order is the order of recognition: a set file's first line, an export's keys and a
// correlator file's header are each unlike the others; an open table is known by its column
// line after any "#" lines; the raw data file takes the rest.
constexpr std::array<FormatReader, 5> kReaders{{
    {"set", "a measurement set of correlator files", LooksLikeMeasurementSet,
     ReadMeasurementSetFormat},
    {"goniometer-export", "a goniometer intensity export", LooksLikeGoniometerExport,
     ReadGoniometerExport},
    {"correlator", "one correlator measurement", LooksLikeCorrelatorFile, ReadCorrelatorFormat},
    {"open-table", "an open table", LooksLikeOpenTable, ReadOpenTable},
    {"gal", "a raw data file", Anything, ReadRawDataFormat},
}};

}  // namespace

std::span<const FormatReader> FormatReaders() {
  return kReaders;
}

const FormatReader& FormatOf(std::string_view text) {
  for (const FormatReader& reader : kReaders) {
    if (reader.recognises(text)) return reader;
  }
  return kReaders.back();
}

Measurement ReadMeasurement(std::istream& in, const std::string& label, const InputCallback& ask,
                            const std::optional<GivenStandard>& given, const FileSource* folder,
                            const StandardSettings* settings) {
  std::string text;
  errno = 0;
  try {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure& e) {
    // A file stream reports a failed read (an I/O error) by throwing; the system's reason is
    // left in errno.
    const int err = errno;
    throw RawDataError(Kind::CannotOpen, label + ": the file could not be read (" +
                                             (err != 0 ? std::strerror(err) : e.what()) + ").");
  }
  if (in.bad()) throw RawDataError(Kind::CannotOpen, label + ": the file could not be read.");
  // The files a set names stand beside it; a set read from a stream looks beside its label.
  const FolderSource beside(std::filesystem::path(label).parent_path());
  const StandardSettings none;
  const ReadRequest request{label, ask, given, folder != nullptr ? *folder : beside,
                            settings != nullptr ? *settings : none};
  Measurement m = FormatOf(text).read(text, request);
  if (m.sha256.empty()) m.sha256 = Sha256Hex(text);
  return m;
}

Measurement ReadMeasurementFile(const std::string& path, const InputCallback& ask,
                                const std::optional<GivenStandard>& given,
                                const StandardSettings* settings) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    throw RawDataError(Kind::CannotOpen, path + ": this is a folder, not a raw data file.");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int err = errno;
    throw RawDataError(Kind::CannotOpen,
                       path + ": the file cannot be opened (" + std::strerror(err) + ").");
  }
  return ReadMeasurement(in, path, ask, given, nullptr, settings);
}

DataSet TakeDataSet(Measurement&& m) {
  if (m.data) return std::move(*m.data);
  const CorrelatorFile* f = std::get_if<CorrelatorFile>(&m.carried);
  const std::string what =
      f == nullptr ? std::string("a measurement")
                   : "one correlator measurement (" +
                         (f->sample.empty() ? std::string("a sample") : "\"" + f->sample + "\"") +
                         " at " + text::DisplayForm(f->detectors.front().angle) + " degrees)";
  throw RawDataError(Kind::BadCount,
                     m.label + ": this is " + what +
                         ", not a data set: a static analysis needs the standard, the solvent and "
                         "every solution at every angle. vorlane-analyze --inspect shows what "
                         "the file holds.");
}

}  // namespace vorlane::io
