// From the correlator files the readers keep to the inputs of the dynamic light scattering
// analysis: one file, a measurement set's solutions, or the correlator files of a folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dls/set_analysis.h"
#include "io/correlator_file.h"
#include "io/file_source.h"
#include "io/measurement.h"

namespace vorlane::batch {

// The repeat a file's name gives ("..._090_rep2.ASC", "run3"): 0 when it gives none.
int RepeatFromName(std::string_view fileName);
// Whether a file's name says it holds the sum of its repeats ("..._avg.ASC", "average").
bool SumFromName(std::string_view fileName);

// The solvent a sample name or Samplename gives: a word of it that the library knows, or the
// start of one ("tol" for toluene).
std::optional<optics::Solvent> SolventFromName(std::string_view name);

// One input per detector with a correlation function: a cross mode's columns averaged, one
// column per detector on a multi-detector instrument.
std::vector<dls::DlsInput> DlsInputsOf(const io::CorrelatorFile& file, const std::string& name,
                                       std::optional<double> concGmL);

// A measurement's inputs: a correlator file's own, or a set's solutions (a member that is a copy
// of another is left out: it is counted under the other's name). Empty for formats without
// correlation functions.
std::vector<dls::DlsInput> DlsInputsOf(const io::Measurement& measurement);

// The correlator files directly in a folder, but for the standard and the solvent, their
// concentration from the sample's name (or the file's). Files that are no correlator files are
// passed over; a correlator file that cannot be read is too, with the reason added to refused
// (when given), by name.
std::vector<dls::DlsInput> DlsInputsOfFolder(const io::FileSource& folder,
                                             std::vector<std::string>* refused = nullptr);
std::vector<dls::DlsInput> DlsInputsOfFolder(const std::filesystem::path& folder,
                                             std::vector<std::string>* refused = nullptr);

// What --inspect shows of a correlation function: its lag range and channels, and the intercept
// of the default cumulant fit (none where it cannot be fitted).
struct CorrelationSummary {
  double lagFirstS = 0, lagLastS = 0;
  size_t channels = 0;
  std::optional<double> intercept;
};

// One per input, in their order (fitted on a few threads).
std::vector<CorrelationSummary> SummariseCorrelations(const std::vector<dls::DlsInput>& inputs);

// Whether any input carries a correlation function with channels.
bool HasCorrelation(const std::vector<dls::DlsInput>& inputs);

}  // namespace vorlane::batch
