// libFuzzer target for the readers: any byte string must either read into a complete, consistent
// data set (or, for one correlator file, a measurement without one) or be refused with
// RawDataError. Anything else escaping a reader, a crash, a hang or a sanitizer report is a
// finding. The input is the file read and, after a line "@@ NAME", each file beside it (a set's
// members), held in memory; every format's read is also tried on the file, and the session
// reader on its text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

#include "io/file_source.h"
#include "io/measurement.h"
#include "io/measurement_set.h"
#include "io/raw_data_reader.h"
#include "io/session.h"
#include "io/standard_choice.h"
#include "state/app_state.h"
#include "state/errors.h"

namespace {

using vorlane::DataSet;

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "raw data reader: %s\n", what);
  std::abort();
}

bool Finite(float v) {
  return std::isfinite(v);
}

// What a data set the reader returns must hold: counts within the arrays, every derived value
// a finite float, and no solution point with a Rayleigh ratio of 0 (c/R would have no value)
// unless the reader set it aside: then it is deleted for good and has no c/R.
void CheckComplete(const DataSet& d) {
  if (d.numAngles < 1 || d.numAngles > vorlane::kMaxAngles) Broken("number of angles");
  if (d.numConcs < 1 || d.numConcs > vorlane::kMaxConcs) Broken("number of concentrations");
  if (d.calibration == 0 && d.numConcs > 1) Broken("zero calibration accepted");
  for (int a = 1; a <= d.numAngles; ++a) {
    if (!Finite(d.angleRad[a]) || !Finite(d.sinSqHalf[a]) || !Finite(d.q[a])) {
      Broken("angle values not finite");
    }
    for (int c = 1; c < d.numConcs; ++c) {
      if (!Finite(d.rayleigh[c][a]) || !Finite(d.cOverR[c][a])) Broken("point not finite");
      if (d.excluded[c][a]) {
        if (!(d.intensity[c][a] < 0) || d.rayleigh[c][a] != 0 || d.cOverR[c][a] != 0) {
          Broken("a reading set aside is not deleted");
        }
        continue;
      }
      if (d.rayleigh[c][a] == 0) Broken("zero Rayleigh ratio accepted");
      if (d.cOverR[c][a] < d.cOverRMin || d.cOverR[c][a] > d.cOverRMax) Broken("c/R limits");
    }
  }
  for (int c = 0; c < d.numConcs; ++c) {
    if (d.conc[c] > d.maxConc) Broken("maxConc");
  }
}

// A set file's rows, parsed on the text alone: each names a file and a known role, and only a
// solution has a concentration, a positive one.
void CheckSetRows(const std::string& text) {
  try {
    for (const vorlane::io::SetRow& row : vorlane::io::ParseSetRows(text, "FUZZ.csv")) {
      if (row.file.empty() || row.line < 2) Broken("set row without a file or line");
      const bool solution = row.role == vorlane::io::Role::Solution;
      if (solution ? !(row.concentration > 0) : row.concentration != 0) {
        Broken("set row concentration");
      }
      if (vorlane::io::RoleNamed(vorlane::io::RoleName(row.role)) != row.role) {
        Broken("set row role");
      }
    }
  } catch (const vorlane::RawDataError& e) {
    if (e.what()[0] == '\0') Broken("set refusal without a message");
  }
  if (const std::optional<double> c = vorlane::io::ConcentrationFromName(text)) {
    if (!(*c >= 0) || !std::isfinite(*c)) Broken("concentration from a name");
  }
}

// The file read, and the files after each "@@ NAME" line put beside it.
std::string SplitMembers(std::string_view input, vorlane::io::MemorySource& members) {
  constexpr std::string_view kMark = "\n@@ ";
  size_t cut = input.find(kMark);
  const std::string main(input.substr(0, cut));
  while (cut != std::string_view::npos) {
    const size_t nameStart = cut + kMark.size();
    const size_t nameEnd = std::min(input.find('\n', nameStart), input.size());
    const size_t next = input.find(kMark, nameEnd);
    const size_t bodyStart = std::min(nameEnd + 1, input.size());
    const size_t bodyEnd = next == std::string_view::npos ? input.size() : next;
    members.Add(
        std::string(input.substr(nameStart, nameEnd - nameStart)),
        std::string(input.substr(bodyStart, bodyEnd > bodyStart ? bodyEnd - bodyStart : 0)));
    cut = next;
  }
  return main;
}

void CheckMeasurement(const vorlane::io::Measurement& m) {
  if (m.sha256.size() != 64) Broken("hash of the source bytes");
  if (!m.data) {
    if (!std::holds_alternative<vorlane::io::CorrelatorFile>(m.carried)) Broken("no data set");
    return;
  }
  CheckComplete(*m.data);
  if (m.data->format != m.format) Broken("format");
  // The summary shown after a successful read must be formed for any counts.
  if (vorlane::io::OpenSummaryText("FUZZ.GAL", *m.data).empty()) Broken("empty summary");
  // Whatever was read can be written as a raw data file.
  if (vorlane::io::RawDataText(*m.data).empty()) Broken("empty raw data text");
}

void CheckRefusal(const vorlane::RawDataError& e) {
  // A refusal must say what is wrong.
  if (e.what()[0] == '\0') Broken("refusal without a message");
  if (e.line() < 0) Broken("negative line number");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const vorlane::io::InputCallback answers = vorlane::io::FixedRayleighAnswers(3.208e-5f);
  static const std::optional<vorlane::io::GivenStandard> none;
  const std::string label = "/fuzz/FUZZ.GAL";
  vorlane::io::MemorySource members;
  const std::string text =
      SplitMembers(std::string_view(reinterpret_cast<const char*>(data), size), members);
  CheckSetRows(text);
  std::istringstream in(text);
  try {
    CheckMeasurement(vorlane::io::ReadMeasurement(in, label, answers, none, &members));
  } catch (const vorlane::RawDataError& e) {
    CheckRefusal(e);
  }
  // Each format's read on whatever text: a read refuses what it does not recognise.
  static const vorlane::io::StandardSettings defaults;
  const vorlane::io::ReadRequest request{label, answers, none, members, defaults};
  for (const vorlane::io::FormatReader& reader : vorlane::io::FormatReaders()) {
    try {
      vorlane::io::Measurement m = reader.read(text, request);
      m.sha256.assign(64, '0');
      if (m.data) CheckComplete(*m.data);
    } catch (const vorlane::RawDataError& e) {
      CheckRefusal(e);
    }
  }
  if (vorlane::io::DataFileSha256(text, label, members).size() != 64) Broken("set hash");
  for (const vorlane::io::MeasurementGroup& g : vorlane::io::GroupFolder(members)) {
    if (g.files.empty()) Broken("a group without files");
  }
  try {
    vorlane::io::ParseSession(text);
  } catch (const vorlane::io::SessionError&) {
    // A session file that is not one is refused with the reason.
  }
  return 0;
}
