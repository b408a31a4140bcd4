// libFuzzer target for the raw data reader: any byte string must either read into a complete,
// consistent data set or be refused with RawDataError. Anything else escaping the reader, a
// crash, a hang or a sanitizer report is a finding.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "io/measurement_set.h"
#include "io/raw_data_reader.h"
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
      if (row.role == "solution" ? !(row.concentration > 0) : row.concentration != 0) {
        Broken("set row concentration");
      }
      if (row.role != "solution" && row.role != "standard" && row.role != "solvent") {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const vorlane::io::InputCallback answers = vorlane::io::FixedRayleighAnswers(3.208e-5f);
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckSetRows(text);
  std::istringstream in(text);
  try {
    // A folder that does not exist: a set's files are never looked for where the fuzzer runs.
    const DataSet d = vorlane::io::ReadRawData(in, "/nonexistent-vorlane-fuzz/FUZZ.GAL", answers);
    CheckComplete(d);
    // The summary shown after a successful read must be formed for any counts.
    if (vorlane::io::OpenSummaryText("FUZZ.GAL", d).empty()) Broken("empty summary");
    // Whatever was read can be written as a raw data file.
    if (vorlane::io::RawDataText(d).empty()) Broken("empty raw data text");
  } catch (const vorlane::RawDataError& e) {
    // A refusal must say what is wrong.
    if (e.what()[0] == '\0') Broken("refusal without a message");
    if (e.line() < 0) Broken("negative line number");
  }
  return 0;
}
