/*
 * Turns correlator files into dls::DlsInput records, one per detector, and gives a short summary
 * of each correlation. Repeat number, summing and solvent come from the words of file and sample
 * names, while lags, columns and conditions come from the parsed file. A single measurement, a
 * measurement set and a folder all end in the same per-file DlsInputsOf, so the detector rules
 * hold for each. Folder reading and summarising share their work among threads through an atomic
 * index, each result going to a slot of its own, so the order never depends on timing.
 */
#include "batch/dls_inputs.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <stdexcept>
#include <thread>

#include "io/measurement_set.h"

namespace vorlane::batch {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values, and a plain char above 127 may be negative,
  // hence the cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The words of a name: runs of letters and digits.
std::vector<std::string> Words(std::string_view name) {
  std::vector<std::string> words;
  std::string w;
  for (char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!w.empty()) {
      words.push_back(w);
      w.clear();
    }
  }
  // A word is stored when a separator ends it, so one that runs to the end of the name is still
  // pending here.
  if (!w.empty()) words.push_back(w);
  return words;
}

// The directory goes first, so that a dot in a folder name is not taken for the extension:
// "C:\data.v2\Run3" gives "run3".
std::string Stem(std::string_view fileName) {
  const size_t slash = fileName.find_last_of("/\\");
  if (slash != std::string_view::npos) fileName = fileName.substr(slash + 1);
  const size_t dot = fileName.rfind('.');
  return Lower(dot == std::string_view::npos ? fileName : fileName.substr(0, dot));
}

}  // namespace

// The number must be joined to its prefix: "lys_rep03.asc" splits into "lys" and "rep03" and gives
// 3, while "rep 3" gives 0, the value for no repeat found. The first word that fits wins.
int RepeatFromName(std::string_view fileName) {
  for (const std::string& w : Words(Stem(fileName))) {
    for (const char* prefix : {"rep", "run", "repeat"}) {
      const std::string p = prefix;
      // The word has to be longer than the prefix: a bare "run" would pass all_of on an empty
      // range, and std::stoi throws on an empty string. "repeat2" fails for "rep", since "eat2" is
      // not all digits, and matches at "repeat".
      if (w.size() > p.size() && w.compare(0, p.size(), p) == 0 &&
          std::all_of(w.begin() + static_cast<long>(p.size()), w.end(),
                      [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        return std::stoi(w.substr(p.size()));
      }
    }
  }
  return 0;
}

// Compares whole words, so "summary" does not count as a sum.
bool SumFromName(std::string_view fileName) {
  for (const std::string& w : Words(Stem(fileName))) {
    if (w == "avg" || w == "average" || w == "sum") return true;
  }
  return false;
}

// Exact matches are tried on every word before any prefix, so an exact name late in the text beats
// an abbreviation early in it.
std::optional<optics::Solvent> SolventFromName(std::string_view name) {
  for (const std::string& w : Words(name)) {
    if (const auto s = optics::FindSolvent(w)) return s;
  }
  for (const std::string& w : Words(name)) {
    // Very short words, and those starting with a digit such as "10mm", are too weak to be tried
    // as abbreviations.
    if (w.size() < 3 || std::isdigit(static_cast<unsigned char>(w[0]))) continue;
    std::optional<optics::Solvent> found;
    int matches = 0;
    for (optics::Solvent s : optics::AllSolvents()) {
      for (const std::string& alias : optics::SolventAliases(s)) {
        if (alias.compare(0, w.size(), w) == 0) {
          // The break below leaves a solvent after its first fitting alias, so several aliases of
          // one solvent count as one match.
          if (found != s) ++matches;
          found = s;
          break;
        }
      }
    }
    // A word that begins aliases of two solvents decides nothing, and the next word is tried.
    if (matches == 1) return found;
  }
  return std::nullopt;
}

std::vector<dls::DlsInput> DlsInputsOf(const io::CorrelatorFile& file, const std::string& name,
                                       std::optional<double> concGmL) {
  std::vector<dls::DlsInput> inputs;
  const auto& columns = file.correlation.channels;
  // Without lags or columns there is nothing to fit, so the result is empty, as it is for a file
  // that lists no detectors.
  if (file.correlation.lagS.empty() || columns.empty()) return inputs;
  dls::DlsInput base;
  base.file = name;
  base.sample = file.sample.empty() ? io::SampleFromFileName(name) : file.sample;
  base.concGmL = concGmL;
  base.repeat = RepeatFromName(name);
  base.sumOfRepeats = SumFromName(name);
  base.lagS = file.correlation.lagS;
  base.temperatureK = file.temperatureK;
  base.viscosityMPaS = file.viscosityCp;  // cP = mPa·s
  base.refractiveIndex = file.refractiveIndex;
  base.wavelengthNm = file.wavelengthNm;
  base.solvent = SolventFromName(base.sample);
  const bool multi = file.detectors.size() > 1 ||
                     (file.detectors.size() == 1 && file.detectors.front().number > 0);
  size_t highest = 0;
  for (const io::CorrelatorDetector& d : file.detectors) {
    // Negative numbers are raised to 0 before the cast, which would otherwise turn them into huge
    // sizes.
    highest = std::max(highest, static_cast<size_t>(std::max(d.number, 0)));
  }
  // d has to stay a reference into file.detectors, because its position is worked out from its
  // address below.
  for (const io::CorrelatorDetector& d : file.detectors) {
    dls::DlsInput in = base;
    in.detector = d.number;
    in.angleDeg = d.angle;
    if (!multi) {
      in.columns = columns;  // the channels of one detector, averaged where two cross
    } else {
      // One column per detector: by its number where there are columns for every number up
      // to the highest in use (the unused ones' too), else one per detector in use, in order.
      size_t k = static_cast<size_t>(&d - file.detectors.data());
      // With detectors 1 and 3 in use and four columns, highest is 3 and detector 3 takes column
      // index 2. With only two columns, it keeps its position in the list, index 1.
      if (columns.size() >= highest && d.number >= 1) k = static_cast<size_t>(d.number - 1);
      if (k >= columns.size()) continue;
      in.columns = {columns[k]};
    }
    inputs.push_back(std::move(in));
  }
  return inputs;
}

std::vector<dls::DlsInput> DlsInputsOf(const io::Measurement& measurement) {
  if (const auto* f = std::get_if<io::CorrelatorFile>(&measurement.carried)) {
    return DlsInputsOf(*f, measurement.label, io::ConcentrationFromName(f->sample));
  }
  std::vector<dls::DlsInput> inputs;
  if (const auto* set = std::get_if<io::MeasurementSet>(&measurement.carried)) {
    std::optional<optics::Solvent> solvent;
    // The solvent is settled before any solution is handled, since its member may come later in
    // the set. The first solvent member with a recognised name decides, and it replaces whatever a
    // solution's own name suggested.
    for (const io::SetMember& m : set->members) {
      if (m.role == io::Role::Solvent && !solvent) solvent = SolventFromName(m.measurement.sample);
    }
    for (const io::SetMember& m : set->members) {
      if (m.role != io::Role::Solution || !m.sameAs.empty()) continue;
      for (dls::DlsInput& in : DlsInputsOf(m.measurement, m.file, m.concentration)) {
        if (solvent) in.solvent = solvent;
        inputs.push_back(std::move(in));
      }
    }
  }
  return inputs;
}

std::vector<dls::DlsInput> DlsInputsOfFolder(const io::FileSource& folder,
                                             std::vector<std::string>* refused) {
  std::vector<io::SourceEntry> entries = folder.List("");
  std::sort(entries.begin(), entries.end(),
            [](const io::SourceEntry& a, const io::SourceEntry& b) { return a.name < b.name; });
  // Each file is read on its own (on a few threads: a folder may hold hundreds), then taken in
  // the order of the names.
  std::vector<std::vector<dls::DlsInput>> each(entries.size());
  std::vector<std::string> why(entries.size());
  std::atomic<size_t> next{0};
  // Runs on several threads at once, so folder.Open must allow concurrent calls. Each index is
  // handed out once, and a thread writes only to each[i] and why[i]; neither vector may be resized
  // meanwhile.
  const auto read = [&] {
    for (size_t i = next++; i < entries.size(); i = next++) {
      const io::SourceEntry& e = entries[i];
      const io::SourceFile source = folder.Open(e.name);
      if (source.status != io::SourceFile::Status::Read) continue;
      if (!io::LooksLikeCorrelatorFile(source.bytes())) continue;
      io::CorrelatorFile file;
      try {
        file = io::ParseCorrelatorFile(source.bytes(), e.name);
      } catch (const std::exception& error) {
        // An exception leaving a thread's function would end the program, so a parse error is kept
        // as text. Files skipped by the checks above leave no reason.
        why[i] = error.what();
        continue;
      }
      const std::string sample = file.sample.empty() ? io::SampleFromFileName(e.name) : file.sample;
      const std::string role = io::RoleFromName(sample);
      if (role == "standard" || role == "solvent") continue;
      std::optional<double> conc = io::ConcentrationFromName(sample);
      if (!conc) conc = io::ConcentrationFromName(io::SampleFromFileName(e.name));
      each[i] = DlsInputsOf(file, e.name, conc);
    }
  };
  // hardware_concurrency may return 0, hence the floor of 1. Three files on 16 cores give 3: two
  // pool threads plus the caller, which runs read itself.
  const size_t threads =
      std::min<size_t>({entries.size(), std::max(1u, std::thread::hardware_concurrency()), 8});
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(read);
  read();
  for (std::thread& thread : pool) thread.join();
  std::vector<dls::DlsInput> inputs;
  // Reached only after all joins, so the slots are complete. Reasons are appended to refused in
  // name order, without clearing it, and it may be null.
  for (size_t i = 0; i < entries.size(); ++i) {
    for (dls::DlsInput& in : each[i]) inputs.push_back(std::move(in));
    if (refused != nullptr && !why[i].empty()) refused->push_back(why[i]);
  }
  return inputs;
}

std::vector<dls::DlsInput> DlsInputsOfFolder(const std::filesystem::path& folder,
                                             std::vector<std::string>* refused) {
  // The temporary FolderSource lives until the call returns, by which time the threads using it
  // have been joined.
  return DlsInputsOfFolder(io::FolderSource(folder), refused);
}

// out[i] belongs to inputs[i], and an input without lags keeps a default summary so that the
// positions still agree.
std::vector<CorrelationSummary> SummariseCorrelations(const std::vector<dls::DlsInput>& inputs) {
  std::vector<CorrelationSummary> out(inputs.size());
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i = next++; i < inputs.size(); i = next++) {
      const dls::DlsInput& in = inputs[i];
      CorrelationSummary& s = out[i];
      if (in.lagS.empty()) continue;
      s.lagFirstS = in.lagS.front();
      s.lagLastS = in.lagS.back();
      // Counts lag points, not the entries of in.columns.
      s.channels = in.lagS.size();
      // The lag fields are already set, so a failed fit leaves only the intercept at its default.
      try {
        const dls::CumulantFit f = dls::FitCumulants(dls::MakeCorrelogram(in.lagS, in.columns));
        if (f.fitted) s.intercept = f.beta;
      } catch (const std::invalid_argument&) {
        // Columns of another length than the lags: there is no intercept to show.
      }
    }
  };
  const size_t threads =
      std::min<size_t>({inputs.size(), std::max(1u, std::thread::hardware_concurrency()), 8});
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& thread : pool) thread.join();
  return out;
}

// One input with both lags and columns is enough; an empty list gives false.
bool HasCorrelation(const std::vector<dls::DlsInput>& inputs) {
  for (const dls::DlsInput& in : inputs) {
    if (!in.lagS.empty() && !in.columns.empty()) return true;
  }
  return false;
}

}  // namespace vorlane::batch
