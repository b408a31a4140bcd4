#include "io/measurement_set.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <thread>

#include "io/csv_items.h"
#include "io/format_reads.h"
#include "io/sha256.h"
#include "optics/solvents.h"
#include "optics/toluene_rayleigh.h"
#include "state/app_state.h"
#include "state/errors.h"
#include "text/number_text.h"

namespace vorlane::io {

namespace {

using Kind = RawDataError::Kind;
namespace fs = std::filesystem;

using text::DisplayForm;

// The items of one CSV line; a quoted item may hold commas.
std::vector<std::string> Items(std::string_view line) {
  std::vector<std::string> items;
  size_t at = 0;
  while (true) {
    std::string_view rest = line.substr(at);
    size_t skip = 0;
    while (skip < rest.size() && (rest[skip] == ' ' || rest[skip] == '\t')) ++skip;
    if (skip < rest.size() && rest[skip] == '"') {
      const size_t close = rest.find('"', skip + 1);
      const size_t end = close == std::string_view::npos ? rest.size() : close;
      items.emplace_back(rest.substr(skip + 1, end - skip - 1));
      const size_t comma = rest.find(',', end);
      if (comma == std::string_view::npos) break;
      at += comma + 1;
    } else {
      const size_t comma = rest.find(',');
      items.emplace_back(TrimItem(rest.substr(0, comma)));
      if (comma == std::string_view::npos) break;
      at += comma + 1;
    }
  }
  return items;
}

std::string_view WithoutBom(std::string_view text) {
  if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
  return text;
}

[[noreturn]] void Refuse(Kind kind, const std::string& label, const std::string& problem,
                         int line = 0) {
  throw RawDataError(
      kind, label + (line > 0 ? ", line " + std::to_string(line) : std::string()) + ": " + problem,
      line);
}

// A file list as a message names it: the first few, then how many more.
std::string Named(const std::vector<std::string>& files) {
  std::string out;
  const size_t shown = std::min<size_t>(files.size(), 4);
  for (size_t i = 0; i < shown; ++i) out += (i == 0 ? "" : ", ") + files[i];
  if (files.size() > shown) out += " and " + std::to_string(files.size() - shown) + " more";
  return out;
}

// "*" stands for any run of characters (none included).
bool Matches(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// The files a row names, relative to the set's folder: itself, or a pattern's matches sorted.
std::vector<std::string> FilesOf(const SetRow& row, const FileSource& folder,
                                 const std::string& label) {
  const fs::path named(row.file);
  const std::string leaf = named.filename().string();
  if (leaf.find('*') == std::string::npos) {
    if (!folder.Exists(row.file)) {
      Refuse(Kind::CannotOpen, label, row.file + " does not exist (or is not a file).", row.line);
    }
    return {row.file};
  }
  std::vector<std::string> found;
  for (const SourceEntry& entry : folder.List(named.parent_path().generic_string())) {
    if (Matches(leaf, entry.name)) {
      found.push_back((named.parent_path() / entry.name).generic_string());
    }
  }
  if (found.empty()) {
    Refuse(Kind::CannotOpen, label, "the pattern " + row.file + " matches no file.", row.line);
  }
  std::sort(found.begin(), found.end());
  return found;
}

// One reading: a role, a concentration and an angle (to a thousandth of a degree).
struct Key {
  Role role = Role::Standard;
  double conc = 0;
  long long angle = 0;
  auto operator<=>(const Key&) const = default;
};

struct Readings {
  double angle = 0;
  std::vector<double> values;
  std::vector<std::string> files;
};

struct MeanSpread {
  double mean = 0;
  double spread = 0;
};

MeanSpread Average(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  const double mean = sum / static_cast<double>(v.size());
  if (v.size() < 2) return {mean, 0};
  double squares = 0;
  for (double x : v) squares += (x - mean) * (x - mean);
  return {mean, std::sqrt(squares / static_cast<double>(v.size() - 1))};
}

long long AngleKey(double angle) {
  return std::llround(angle * 1000);
}

// Toluene's refractive index at the wavelength (nm) and the standard's temperature, for sets
// whose standard files do not give it: the library's, with its temperature term, so that toluene
// measured as the solvent at that temperature has the very same index.
double TolueneIndex(double nm, double celsius) {
  const double n = optics::RefractiveIndex(optics::Solvent::Toluene, nm, celsius)->value;
  // A temperature no liquid has gives no index: the convention's 25 °C then.
  if (n > 1 && std::isfinite(n)) return n;
  return optics::RefractiveIndex(optics::Solvent::Toluene, nm, 25)->value;
}

// The angle's sine as the raw data reader forms it, so that a reading scaled by its inverse
// cancels there exactly in all but the last bits.
double ReaderSine(double angle) {
  const float deg = static_cast<float>(angle);
  const float rad = static_cast<float>(double{deg} * 0.017453277777777776);
  return std::sin(double{rad});
}

std::string DegreeList(const std::vector<double>& angles) {
  std::string out;
  for (double a : angles) out += (out.empty() ? "" : ", ") + DisplayForm(a);
  return out;
}

bool Close(double a, double b, double tolerance) {
  return std::fabs(a - b) <= tolerance;
}

}  // namespace

const char* RoleName(Role role) {
  constexpr const char* kNames[] = {"standard", "solvent", "solution"};
  return kNames[static_cast<int>(role)];
}

std::optional<Role> RoleNamed(std::string_view word) {
  std::string lower(word);
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (Role role : {Role::Standard, Role::Solvent, Role::Solution}) {
    if (lower == RoleName(role)) return role;
  }
  return std::nullopt;
}

bool LooksLikeMeasurementSet(std::string_view text) {
  text = WithoutBom(text);
  const size_t end = std::min(text.find('\n'), text.size());
  std::string first(TrimItem(text.substr(0, end)));
  for (char& ch : first) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return first.rfind("file,role", 0) == 0;
}

namespace {

// A "# key: value" line of a set file; a "#" line without a known key is a comment.
void SetKeyLine(std::string_view body, int line, const std::string& label, SetFile& out,
                std::set<std::string>& seen) {
  const size_t colon = body.find(':');
  if (colon == std::string_view::npos) return;
  const std::string key(TrimItem(body.substr(0, colon)));
  const std::string value(TrimItem(body.substr(colon + 1)));
  if (key != "standard_rayleigh" && key != "concentrations_confirmed" && key != "geometry" &&
      key != "incident") {
    return;
  }
  if (!seen.insert(key).second)
    Refuse(Kind::BadCount, label, "\"" + key + "\" is given twice.", line);
  if (key == "geometry") {
    const std::optional<optics::Geometry> g = optics::ParseGeometry(value);
    if (!g || *g == optics::Geometry::VH) {
      Refuse(Kind::BadNumber, label,
             "the geometry " + ShownItem(value) +
                 " is not VV (a vertical analyser before the detector) or VU (none).",
             line);
    }
    out.geometry = *g;
    return;
  }
  if (key == "incident") {
    const std::optional<optics::Incidence> i = optics::ParseIncidence(value);
    if (!i) {
      Refuse(Kind::BadNumber, label,
             "the incident light " + ShownItem(value) + " is not vertical or unpolarised.", line);
    }
    out.incidence = *i;
    return;
  }
  if (key == "standard_rayleigh") {
    const std::optional<double> v = text::StrictNumber(value);
    if (!v || !(*v > 0) || !std::isfinite(*v) || !text::ToFloat(*v)) {
      Refuse(Kind::BadNumber, label,
             "the standard's Rayleigh ratio " + ShownItem(value) +
                 " is not a positive number (cm^-1).",
             line);
    }
    out.standardRayleigh = *v;
    return;
  }
  std::string answer = value;
  for (char& ch : answer) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (answer != "yes" && answer != "no") {
    Refuse(Kind::BadNumber, label,
           "\"" + key + "\" is \"yes\" or \"no\", not " + ShownItem(value) + ".", line);
  }
  out.concentrationsConfirmed = answer == "yes";
}

}  // namespace

SetFile ParseSetFile(std::string_view text, const std::string& label) {
  text = WithoutBom(text);
  SetFile out;
  std::set<std::string> keys;
  // The solutions' concentrations as written, each once, for the check of the series.
  std::vector<ConcentrationEntry> solutions;
  int line = 0;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view raw = TrimItem(text.substr(at, end - at));
    at = end + 1;
    ++line;
    if (line == 1) {
      if (raw == kMeasurementSetColumns || raw == kMeasurementSetColumnsGrams) {
        out.unit = ConcentrationUnit::GramPerMl;
      } else if (raw == kMeasurementSetColumnsMilligrams) {
        out.unit = ConcentrationUnit::MilligramPerMl;
      } else {
        Refuse(Kind::BadCount, label,
               "a set file starts with the line \"" + std::string(kMeasurementSetColumns) +
                   "\" (concentrations in g/mL) or \"" +
                   std::string(kMeasurementSetColumnsMilligrams) + "\" (in mg/mL).",
               1);
      }
      continue;
    }
    if (raw.empty()) continue;
    if (raw.front() == '#') {
      SetKeyLine(raw.substr(1), line, label, out, keys);
      continue;
    }
    const std::vector<std::string> items = Items(raw);
    SetRow row;
    row.line = line;
    row.file = items[0];
    if (row.file.empty()) Refuse(Kind::BadCount, label, "the row names no file.", line);
    if (items.size() < 2 || items.size() > 3) {
      Refuse(Kind::BadCount, label,
             "a row holds a file, a role and (for a solution) a concentration, not " +
                 std::to_string(items.size()) + " items.",
             line);
    }
    const std::optional<Role> role = RoleNamed(items[1]);
    if (!role) {
      Refuse(Kind::BadCount, label,
             "the role " + ShownItem(items[1]) + " is none of standard, solvent and solution.",
             line);
    }
    row.role = *role;
    const std::string conc = items.size() == 3 ? items[2] : std::string();
    if (row.role == Role::Solution) {
      const std::optional<double> v = text::StrictNumber(conc);
      const double grams = out.unit == ConcentrationUnit::MilligramPerMl ? 1e-3 : 1;
      if (!v || !(*v > 0) || !std::isfinite(*v) || !text::ToFloat(*v * grams)) {
        Refuse(Kind::BadNumber, label,
               "the concentration " + ShownItem(conc) +
                   " of a solution is not a positive number (" + UnitText(out.unit) + ").",
               line);
      }
      row.concentration = *v * grams;
      if (std::none_of(solutions.begin(), solutions.end(),
                       [&](const ConcentrationEntry& e) { return e.value == *v; })) {
        solutions.push_back({row.file, *v, line, std::nullopt});
      }
    } else if (!conc.empty()) {
      const std::optional<double> v = text::StrictNumber(conc);
      if (!v || *v != 0) {
        Refuse(Kind::BadNumber, label,
               "the " + std::string(RoleName(row.role)) + " has no concentration; " +
                   ShownItem(conc) + " is given.",
               line);
      }
    }
    out.rows.push_back(row);
  }
  ConcentrationHints hints;
  if (out.unit == ConcentrationUnit::GramPerMl) {
    hints.milligrams = "A set file in mg/mL starts with the line \"" +
                       std::string(kMeasurementSetColumnsMilligrams) + "\".";
  }
  hints.confirm =
      "Concentrations far apart on purpose are read with the line \"# concentrations_confirmed: "
      "yes\".";
  RefuseDoubtfulConcentrations(solutions, out.unit, label, out.concentrationsConfirmed, hints);
  return out;
}

std::vector<SetRow> ParseSetRows(std::string_view text, const std::string& label) {
  return ParseSetFile(text, label).rows;
}

namespace {

// One file of the set to read: the row it is listed under.
struct MemberJob {
  std::string file;
  const SetRow* row = nullptr;
};

// One file read: its measurement, or the refusal it gives.
struct MemberRead {
  std::optional<CorrelatorFile> measurement;
  std::optional<RawDataError> refusal;
};

MemberRead ReadMember(const MemberJob& job, const std::string& label, const FileSource& folder) {
  try {
    const SourceFile source = folder.Open(job.file);
    if (source.status == SourceFile::Status::CannotOpen ||
        source.status == SourceFile::Status::Missing) {
      Refuse(Kind::CannotOpen, label, job.file + " cannot be opened.");
    }
    if (source.status == SourceFile::Status::ReadFailed) {
      Refuse(Kind::CannotOpen, label, job.file + " could not be read.");
    }
    if (!LooksLikeCorrelatorFile(source.bytes())) {
      Refuse(Kind::BadCount, label, job.file + " is not a correlator measurement file.",
             job.row->line);
    }
    try {
      return {ParseCorrelatorFile(source.bytes(), job.file), std::nullopt};
    } catch (const RawDataError& e) {
      Refuse(e.kind(), label, e.what(), job.row->line);
    }
  } catch (const RawDataError& e) {
    return {std::nullopt, e};
  }
}

// Reads the files, on several threads where there are many: a set may be hundreds of files.
std::vector<MemberRead> ReadEach(const std::vector<MemberJob>& jobs, const std::string& label,
                                 const FileSource& folder) {
  std::vector<MemberRead> out(jobs.size());
  constexpr size_t kPerThread = 16;
  const size_t threads =
      std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), jobs.size() / kPerThread);
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i = next++; i < jobs.size(); i = next++)
      out[i] = ReadMember(jobs[i], label, folder);
  };
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return out;
}

// The set's files as read, each named by the row it was listed under. The refusal is the first a
// reading in file order meets, though the files are read at once.
std::vector<SetMember> ReadMembers(const std::vector<SetRow>& rows, const std::string& label,
                                   const FileSource& folder) {
  std::vector<MemberJob> jobs;
  std::optional<RawDataError> listing;  // what refuses the list, after the files before it
  // A file is named once, but for pure toluene that is both the solvent and the standard.
  std::map<std::string, std::pair<Role, bool>> listed;  // role, and whether it is both
  try {
    for (const SetRow& row : rows) {
      for (const std::string& file : FilesOf(row, folder, label)) {
        const auto [earlier, first] =
            listed.emplace(folder.Identity(file), std::pair{row.role, false});
        if (!first) {
          const Role before = earlier->second.first;
          const bool both =
              !earlier->second.second && ((before == Role::Standard && row.role == Role::Solvent) ||
                                          (before == Role::Solvent && row.role == Role::Standard));
          if (!both) {
            Refuse(Kind::BadCount, label,
                   file +
                       " is named twice; each file is one measurement (only the solvent can "
                       "also be the standard).",
                   row.line);
          }
          earlier->second.second = true;
        }
        jobs.push_back({file, &row});
      }
    }
  } catch (const RawDataError& e) {
    listing = e;
  }
  std::vector<MemberRead> read = ReadEach(jobs, label, folder);
  std::vector<SetMember> members;
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (read[i].refusal) throw *read[i].refusal;
    members.push_back(
        {jobs[i].file, jobs[i].row->role, jobs[i].row->concentration, *read[i].measurement, {}});
  }
  if (listing) throw *listing;
  return members;
}

// What every file of the set must share, and the monitor's part in the readings.
struct Common {
  double wavelengthNm = 0;
  double solventIndex = 0;
  double standardIndex = 0;
  bool standardIndexGiven = false;       // else toluene's from its dispersion
  bool solventIndexFromLibrary = false;  // no file gives it: the library's for the solvent named
  std::string solventName;               // the solvent files' Samplename
  std::optional<double> solventTemperatureC;
  double meanMonitor = 0;
  int copies = 0;  // files counted once as another's copy
};

// One wavelength for all, one solvent (its refractive index) for the solvent and solutions, a
// monitor reading in every file or in none that counts; files that are another's copy marked.
Common CheckMembers(MeasurementSet& set, const std::string& label) {
  const auto has = [&](Role role) {
    return std::any_of(set.members.begin(), set.members.end(),
                       [&](const SetMember& m) { return m.role == role; });
  };
  if (!has(Role::Standard)) {
    Refuse(Kind::BadCount, label, "the set names no standard (toluene) file.");
  }
  if (!has(Role::Solvent)) Refuse(Kind::BadCount, label, "the set names no solvent file.");
  if (!has(Role::Solution)) Refuse(Kind::BadCount, label, "the set names no solution file.");

  Common common;
  std::string wavelengthFile;
  for (const SetMember& m : set.members) {
    if (!m.measurement.wavelengthNm || !(*m.measurement.wavelengthNm > 0)) {
      Refuse(Kind::BadCalibration, label, m.file + " gives no wavelength.");
    }
    if (wavelengthFile.empty()) {
      common.wavelengthNm = *m.measurement.wavelengthNm;
      wavelengthFile = m.file;
    } else if (!Close(*m.measurement.wavelengthNm, common.wavelengthNm, 0.05)) {
      Refuse(Kind::BadCalibration, label,
             "the files are of different wavelengths: " + wavelengthFile + " at " +
                 DisplayForm(common.wavelengthNm) + " nm, " + m.file + " at " +
                 DisplayForm(*m.measurement.wavelengthNm) + " nm.");
    }
  }
  // The solvent as its files name it, and their temperature.
  double solventKelvin = 0;
  int solventTemperatures = 0;
  for (const SetMember& m : set.members) {
    if (m.role != Role::Solvent) continue;
    if (common.solventName.empty()) common.solventName = m.measurement.sample;
    if (m.measurement.temperatureK) {
      solventKelvin += *m.measurement.temperatureK;
      ++solventTemperatures;
    }
  }
  if (solventTemperatures > 0)
    common.solventTemperatureC = solventKelvin / solventTemperatures - 273.15;
  // No file gives the solvent's index: the library's for the solvent the files name, where it
  // has one.
  const bool noIndex = std::none_of(set.members.begin(), set.members.end(), [](const SetMember& m) {
    return m.role != Role::Standard && m.measurement.refractiveIndex &&
           *m.measurement.refractiveIndex > 0;
  });
  if (noIndex) {
    const std::optional<optics::Solvent> solvent = LibrarySolvent(common.solventName);
    std::optional<optics::SourcedValue> n;
    if (solvent) {
      try {
        n = optics::RefractiveIndex(*solvent, common.wavelengthNm,
                                    common.solventTemperatureC.value_or(25));
      } catch (const std::invalid_argument&) {
        n.reset();
      }
    }
    if (n) {
      common.solventIndex = n->value;
      common.solventIndexFromLibrary = true;
    }
  }
  std::string indexFile;
  for (const SetMember& m : set.members) {
    if (m.role == Role::Standard || common.solventIndexFromLibrary) continue;
    if (!m.measurement.refractiveIndex || !(*m.measurement.refractiveIndex > 0)) {
      Refuse(Kind::BadCalibration, label,
             m.file + " gives no refractive index of its solvent" +
                 (noIndex ? ", nor does any other file, and the library has none for \"" +
                                common.solventName + "\"."
                          : "."));
    }
    if (indexFile.empty()) {
      common.solventIndex = *m.measurement.refractiveIndex;
      indexFile = m.file;
    } else if (!Close(*m.measurement.refractiveIndex, common.solventIndex, 5e-5)) {
      Refuse(Kind::BadCalibration, label,
             "the files are of different solvents: " + indexFile + " has refractive index " +
                 DisplayForm(common.solventIndex) + ", " + m.file + " " +
                 DisplayForm(*m.measurement.refractiveIndex) + ".");
    }
  }
  for (const SetMember& m : set.members) {
    // An index of 0 is one the instrument was not told: none given.
    if (m.role != Role::Standard || !m.measurement.refractiveIndex ||
        !(*m.measurement.refractiveIndex > 0)) {
      continue;
    }
    common.standardIndex = *m.measurement.refractiveIndex;
    common.standardIndexGiven = true;
    break;
  }
  if (!common.standardIndexGiven) {
    double kelvin = 0;
    int temperatures = 0;
    for (const SetMember& m : set.members) {
      if (m.role != Role::Standard || !m.measurement.temperatureK) continue;
      kelvin += *m.measurement.temperatureK;
      ++temperatures;
    }
    common.standardIndex =
        TolueneIndex(common.wavelengthNm, temperatures > 0 ? kelvin / temperatures - 273.15 : 25);
  }

  // The laser's drift cancels only when every file records it.
  set.monitorUsed = std::all_of(set.members.begin(), set.members.end(), [](const SetMember& m) {
    return m.measurement.monitor.has_value();
  });
  for (const SetMember& m : set.members) {
    if (set.monitorUsed && !(*m.measurement.monitor > 0)) {
      Refuse(Kind::BadCalibration, label,
             m.file + " gives a monitor diode reading of " + DisplayForm(*m.measurement.monitor) +
                 "; the readings cannot be divided by it.");
    }
  }
  // Readings over the monitor are put back on the count-rate scale of the set's mean laser
  // intensity, so that they read as count rates do.
  if (set.monitorUsed) {
    for (const SetMember& m : set.members) common.meanMonitor += *m.measurement.monitor;
    common.meanMonitor /= static_cast<double>(set.members.size());
  }

  // A file whose readings are another's to the last digit is the same measurement written
  // twice; counted twice it would weigh double and shrink the spread.
  const auto same = [](const CorrelatorFile& a, const CorrelatorFile& b) {
    if (a.monitor != b.monitor || a.detectors.size() != b.detectors.size()) return false;
    for (size_t i = 0; i < a.detectors.size(); ++i) {
      const CorrelatorDetector& x = a.detectors[i];
      const CorrelatorDetector& y = b.detectors[i];
      if (x.angle != y.angle || x.countRate != y.countRate || x.darkCount != y.darkCount) {
        return false;
      }
    }
    return true;
  };
  for (size_t i = 0; i < set.members.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      const SetMember& a = set.members[i];
      const SetMember& b = set.members[j];
      if (b.sameAs.empty() && a.role == b.role && a.concentration == b.concentration &&
          same(a.measurement, b.measurement)) {
        set.members[i].sameAs = set.members[j].file;
        ++common.copies;
        break;
      }
    }
  }
  return common;
}

// The readings of each role, concentration and angle, over the files counted, and what went
// into them.
struct Grouped {
  std::map<Key, Readings> groups;
  bool darkSubtracted = false;
  double lowT = 1e300, highT = -1e300;  // K, over the files counted
  double standardKelvin = 0;            // the standard files' temperatures, summed
  int standardTemperatures = 0;
  std::vector<double> unmatched;  // solution angles without the solvent's, left out

  const Readings* At(Role role, double conc, double angle) const {
    const auto found = groups.find(Key{role, conc, AngleKey(angle)});
    return found == groups.end() ? nullptr : &found->second;
  }
};

// Each file's count rates, less their dark counts and over the monitor, gathered by role,
// concentration and angle; the set's angles (the solvent's) and concentrations; and the checks
// that every solution is measured where the solvent is, within the raw data file's limits.
Grouped GroupReadings(MeasurementSet& set, const Common& common, const std::string& label) {
  Grouped g;
  for (const SetMember& m : set.members) {
    if (!m.sameAs.empty()) continue;
    if (m.measurement.temperatureK) {
      g.lowT = std::min(g.lowT, *m.measurement.temperatureK);
      g.highT = std::max(g.highT, *m.measurement.temperatureK);
      if (m.role == Role::Standard) {
        g.standardKelvin += *m.measurement.temperatureK;
        ++g.standardTemperatures;
      }
    }
    for (const CorrelatorDetector& d : m.measurement.detectors) {
      if (!(d.angle > 0 && d.angle < 180)) {
        Refuse(Kind::BadNumber, label,
               m.file + ": the angle " + DisplayForm(d.angle) +
                   " is no scattering angle (0 to 180 degrees).");
      }
      double reading = d.countRate;
      if (d.darkCount) {
        reading -= *d.darkCount;
        g.darkSubtracted = true;
      }
      // A raw data file takes a negative reading for a deleted one; none is measured so.
      if (!(reading > 0)) {
        Refuse(Kind::BadNumber, label,
               m.file + ": the count rate at " + DisplayForm(d.angle) + " degrees (" +
                   DisplayForm(d.countRate) + " kHz) is not above " +
                   (d.darkCount ? "its dark count (" + DisplayForm(*d.darkCount) + " kHz)."
                                : std::string("0.")));
      }
      if (set.monitorUsed) reading *= common.meanMonitor / *m.measurement.monitor;
      Readings& r = g.groups[Key{m.role, m.concentration, AngleKey(d.angle)}];
      r.angle = d.angle;
      r.values.push_back(reading);
      r.files.push_back(m.file);
    }
  }

  for (const auto& [key, r] : g.groups) {
    if (key.role == Role::Solvent) set.angles.push_back(r.angle);
    if (key.role == Role::Solution &&
        std::find(set.concentrations.begin(), set.concentrations.end(), key.conc) ==
            set.concentrations.end()) {
      set.concentrations.push_back(key.conc);
    }
  }
  std::sort(set.concentrations.begin(), set.concentrations.end());
  // A solution's reading at an angle without the solvent's has nothing to be taken from; it is
  // left out, and the free text says so.
  for (const auto& [key, r] : g.groups) {
    if (key.role != Role::Solution || g.At(Role::Solvent, 0, r.angle) != nullptr) continue;
    if (std::find(g.unmatched.begin(), g.unmatched.end(), r.angle) == g.unmatched.end()) {
      g.unmatched.push_back(r.angle);
    }
  }
  std::sort(g.unmatched.begin(), g.unmatched.end());
  if (set.angles.size() > static_cast<size_t>(kMaxAngles)) {
    Refuse(Kind::TooMany, label,
           "the solvent is measured at " + std::to_string(set.angles.size()) +
               " angles; a raw data file holds at most " + std::to_string(kMaxAngles) + ".");
  }
  if (set.concentrations.size() + 1 > static_cast<size_t>(kMaxConcs)) {
    Refuse(Kind::TooMany, label,
           "the set has " + std::to_string(set.concentrations.size() + 1) +
               " concentrations with the solvent; a raw data file holds at most " +
               std::to_string(kMaxConcs) + ".");
  }
  for (double c : set.concentrations) {
    for (double angle : set.angles) {
      if (g.At(Role::Solution, c, angle) != nullptr) continue;
      std::vector<std::string> files;
      for (const SetMember& m : set.members) {
        if (m.role == Role::Solution && m.concentration == c) files.push_back(m.file);
      }
      Refuse(Kind::BadCount, label,
             "the solution at " + DisplayForm(c) + " g/mL (" + Named(files) +
                 ") has no measurement at " + DisplayForm(angle) +
                 " degrees, where the solvent has.");
    }
  }
  return g;
}

// How the angles are referred to the standard: the standard's reading as the raw data file
// takes it, and each angle's scale.
struct Referral {
  double referenceAngle = 0;  // of the standard nearest 90 degrees
  MeanSpread standard;        // its reading, as at 90 degrees
  std::vector<double> scale;  // per angle of the set
};

// The polarisation the readings are referred to the standard with.
struct Polarisation {
  optics::Geometry analyser = optics::Geometry::VU;
  optics::Incidence incidence = optics::Incidence::Vertical;
  double standardC = 25;

  // R_std(θ)/R_std(90°): 1 but with unpolarised light and no analyser.
  double StandardShape(double angle) const {
    return optics::TolueneStandardAngularFactor(standardC, analyser, incidence, angle);
  }
};

Referral ReferToStandard(MeasurementSet& set, const Grouped& g, const Polarisation& p) {
  Referral out;
  // The standard nearest 90 degrees refers the angles it was not measured at.
  const Readings* reference = nullptr;
  for (const auto& [key, r] : g.groups) {
    if (key.role != Role::Standard) continue;
    if (reference == nullptr || std::fabs(r.angle - 90) < std::fabs(reference->angle - 90)) {
      reference = &r;
    }
  }
  out.referenceAngle = reference->angle;
  // Every reading is positive (checked), so every mean is. The raw data file's calibration takes
  // the standard's reading as one at 90 degrees: a standard read at another angle stands there as
  // its reading times sin(theta), what it would read at 90 (its scattering is the same at every
  // angle; only the scattering volume changes).
  out.standard = Average(reference->values);
  if (reference->angle != 90) {
    // Unpolarised light without an analyser scatters from the standard by the angle too: the
    // reading is put back to what it would be at 90.
    const double sine = ReaderSine(reference->angle) / p.StandardShape(reference->angle);
    out.standard.mean *= sine;
    out.standard.spread *= sine;
  }

  // Each angle's readings scaled so that the raw data file's (I - I0) sin(theta) R / I_ref
  // gives (I - I0) / I_std(theta) R at an angle with its own standard.
  std::vector<std::string> own, fallback;
  for (double angle : set.angles) {
    if (const Readings* s = g.At(Role::Standard, 0, angle)) {
      // The standard at this angle stands for R_std(θ), which is R_std(90°) times its shape.
      const double standard = Average(s->values).mean;
      out.scale.push_back(out.standard.mean * p.StandardShape(angle) /
                          (standard * ReaderSine(angle)));
      own.push_back(DisplayForm(angle));
    } else {
      out.scale.push_back(1);
      fallback.push_back(DisplayForm(angle));
    }
  }
  if (fallback.empty()) {
    set.referral = "each angle referred to the standard measured at it";
  } else if (own.empty()) {
    set.referral = "every angle referred to the standard at " + DisplayForm(reference->angle) +
                   " degrees with sin(theta)";
  } else {
    std::string list;
    for (const std::string& a : fallback) list += (list.empty() ? "" : " ") + a;
    set.referral = "each angle referred to the standard measured at it, but " + list +
                   " degrees to the standard at " + DisplayForm(reference->angle) +
                   " degrees with sin(theta)";
  }
  const bool shaped = p.incidence == optics::Incidence::Unpolarised &&
                      p.analyser == optics::Geometry::VU &&
                      (!own.empty() || reference->angle != 90);
  if (shaped) {
    set.referral +=
        ", with the standard's own angular dependence under unpolarised light, R_std(theta)/"
        "R_std(90)";
  }
  return out;
}

// The raw data file the set stands for: its texts say how the readings were formed.
StandInValues StandInOf(const MeasurementSet& set, const Common& common, const Grouped& g,
                        const Referral& referral, const std::string& label) {
  StandInValues v;
  v.format = "set";
  v.stated.geometry = set.geometry;
  v.stated.incidence = set.incidence;
  if (g.standardTemperatures > 0) {
    v.stated.temperatureC = g.standardKelvin / g.standardTemperatures - 273.15;
    v.stated.temperatureFrom = "the standard files' Temperature [K]";
  }
  v.stated.solventName = common.solventName;
  v.stated.solventTemperatureC = common.solventTemperatureC;
  v.stated.solventTemperatureFrom = "the solvent files' Temperature [K]";
  v.stated.solventIndexFromLibrary = common.solventIndexFromLibrary;
  v.dataFileName = label.substr(label.find_last_of("/\\") + 1);
  std::string samples;
  for (const SetMember& m : set.members) {
    if (m.role != Role::Solution || m.measurement.sample.empty()) continue;
    if (samples.find(m.measurement.sample) != std::string::npos) continue;
    if (samples.size() > 120) break;
    samples += (samples.empty() ? "" : ", ") + m.measurement.sample;
  }
  v.headerLine1 = samples;
  const int copies = common.copies;
  v.headerLine2 =
      "Read from a measurement set of " + std::to_string(set.members.size()) +
      " correlator files: mean count rates" + (g.darkSubtracted ? " less dark counts" : "") +
      (set.monitorUsed ? " scaled by the monitor diode to the set's mean" : "") +
      ", repeats averaged; " + set.referral +
      (referral.referenceAngle != 90
           ? "; the standard's reading is its reading at " + DisplayForm(referral.referenceAngle) +
                 " degrees times sin(theta), as at 90"
           : std::string()) +
      (common.standardIndexGiven ? ""
                                 : "; toluene's n from the library at the standard's temperature") +
      (common.solventIndexFromLibrary ? "; the solvent's n from the library" : "") +
      (copies == 0
           ? std::string()
           : "; " + std::to_string(copies) + (copies == 1 ? " file holds" : " files hold") +
                 " another's readings and " + (copies == 1 ? "is" : "are") + " counted once") +
      (g.unmatched.empty() ? std::string()
                           : "; solutions at " + DegreeList(g.unmatched) +
                                 " degrees, where the solvent was not measured, left out");
  v.standardName = "TOLUENE";
  v.wavelength = ItemValue::Nine(common.wavelengthNm * 10);
  v.standardRI = ItemValue::Nine(common.standardIndex);
  v.solventRI = ItemValue::Nine(common.solventIndex);
  if (g.highT >= g.lowT) {
    v.lowTemp = ItemValue::Nine(g.lowT - 273.15);
    v.highTemp = ItemValue::Nine(g.highT - 273.15);
  }
  v.standardReading = ItemValue::Nine(referral.standard.mean);
  v.standardReadingErr = ItemValue::Nine(referral.standard.spread);
  v.standardAngle = ItemValue::Nine(90);
  v.conc.push_back(ItemValue::Nine(0));
  for (double c : set.concentrations) v.conc.push_back(ItemValue::Nine(c));
  for (size_t a = 0; a < set.angles.size(); ++a) {
    const double angle = set.angles[a];
    const double scale = referral.scale[a];
    std::vector<MeanSpread> values{Average(g.At(Role::Solvent, 0, angle)->values)};
    for (double c : set.concentrations)
      values.push_back(Average(g.At(Role::Solution, c, angle)->values));
    v.angles.push_back(ItemValue::Nine(angle));
    std::vector<ItemValue>& row = v.readings.emplace_back();
    std::vector<ItemValue>& second = v.aux.emplace_back();
    for (const MeanSpread& m : values) {
      row.push_back(ItemValue::Nine(m.mean * scale));
      second.push_back(ItemValue::Nine(m.spread * scale));
    }
  }
  return v;
}

// The set read through to the values of the raw data file it stands for.
MeasurementSet ReadSet(const SetFile& file, const std::string& label, const FileSource& folder,
                       const StandardSettings& settings, StandInValues* values) {
  MeasurementSet set;
  set.standardRayleigh = file.standardRayleigh;
  set.geometry = file.geometry;
  set.incidence = file.incidence;
  set.members = ReadMembers(file.rows, label, folder);
  const Common common = CheckMembers(set, label);
  const Grouped grouped = GroupReadings(set, common, label);
  StatedStandard stated;
  stated.geometry = file.geometry;
  stated.incidence = file.incidence;
  Polarisation p;
  p.analyser = AnalyserOf(stated, settings);
  p.incidence = IncidenceOf(stated, settings);
  p.standardC = settings.temperatureC ? *settings.temperatureC
                : grouped.standardTemperatures > 0
                    ? grouped.standardKelvin / grouped.standardTemperatures - 273.15
                    : 25;
  const Referral referral = ReferToStandard(set, grouped, p);
  if (values != nullptr) *values = StandInOf(set, common, grouped, referral, label);
  return set;
}

}  // namespace

MeasurementSet ReadMeasurementSet(std::string_view text, const std::string& label,
                                  const FileSource& folder) {
  const CachedSource once(folder);
  return ReadSet(ParseSetFile(text, label), label, once, {}, nullptr);
}

MeasurementSet ReadMeasurementSet(std::string_view text, const std::string& label,
                                  const fs::path& folder) {
  return ReadMeasurementSet(text, label, FolderSource(folder));
}

Measurement ReadMeasurementSetFormat(std::string_view text, const ReadRequest& request) {
  // Each file is opened once, though a pattern may name it twice and its hash reads it again.
  const CachedSource once(request.folder);
  const SetFile file = ParseSetFile(text, request.label);
  StandInValues values;
  MeasurementSet set = ReadSet(file, request.label, once, request.settings, &values);
  // The set file's own ratio, where it gives one, stands in for the library's.
  std::optional<GivenStandard> use = request.given;
  if (!use && set.standardRayleigh) {
    use = GivenStandard{std::nullopt, static_cast<float>(*set.standardRayleigh),
                        StandardOrigin::File};
  }
  Measurement m{"set", request.label, std::nullopt, {}, {}};
  m.data = DeriveDataSet(ReadingsOf(values, request.label), request.label, request.ask, use,
                         StandardRule::StandsFor, request.settings);
  m.sha256 = DataFileSha256(text, request.label, once);
  m.carried = std::move(set);
  return m;
}

std::string SampleFromFileName(std::string_view fileName) {
  std::string stem(fileName.substr(0, fileName.find_last_of('.')));
  // Words after the sample's: an angle or a number ("090"), a repeat or run ("rep1", "r2",
  // "run3"), the instrument's average ("avg", "average") or an angle in degrees ("90deg").
  const auto isSuffix = [](std::string word) {
    for (char& ch : word) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const auto digitsFrom = [&word](size_t from) {
      return from < word.size() && word.find_first_not_of("0123456789", from) == std::string::npos;
    };
    if (word.empty() || digitsFrom(0)) return true;
    if (word == "avg" || word == "average" || word == "mean") return true;
    for (const char* prefix : {"rep", "run", "r"}) {
      const size_t n = std::strlen(prefix);
      if (word.rfind(prefix, 0) == 0 && digitsFrom(n)) return true;
    }
    const size_t deg = word.find("deg");
    return deg != std::string::npos && deg + 3 == word.size() && deg > 0 &&
           word.find_first_not_of("0123456789.") == deg;
  };
  while (true) {
    const size_t cut = stem.find_last_of("_- ");
    if (cut == std::string::npos || !isSuffix(stem.substr(cut + 1))) break;
    stem.erase(cut);
  }
  return stem;
}

std::vector<MeasurementGroup> GroupFolder(const FileSource& folder) {
  std::vector<std::string> names;
  for (const SourceEntry& entry : folder.List("")) {
    // A measurement file is small; anything large is no correlator file and is not read.
    if (entry.size > (16u << 20)) continue;
    names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end());
  std::vector<MeasurementGroup> groups;
  for (const std::string& name : names) {
    const SourceFile file = folder.Open(name);
    if (file.status != SourceFile::Status::Read) continue;
    const std::string_view text = file.bytes();
    if (!LooksLikeCorrelatorFile(text)) continue;
    CorrelatorFile f;
    try {
      f = ParseCorrelatorFile(text, name);
    } catch (const RawDataError&) {
      continue;
    }
    // Files without a sample name are grouped by their names, less the angle and repeat.
    const bool named = f.sample.find_first_not_of(" \t") != std::string::npos;
    const std::string sample = named ? f.sample : SampleFromFileName(name);
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const MeasurementGroup& g) { return g.sample == sample; });
    if (group == groups.end()) {
      MeasurementGroup g;
      g.sample = sample;
      g.role = RoleFromName(f.sample);
      if (g.role.empty()) g.role = RoleFromName(name);
      g.concentration = ConcentrationFromName(f.sample);
      if (!g.concentration) g.concentration = ConcentrationFromName(name);
      if (g.role == "solution" && !g.concentration) g.role.clear();
      groups.push_back(g);
      group = groups.end() - 1;
    }
    if (!group->refractiveIndex) group->refractiveIndex = f.refractiveIndex;
    if (!group->wavelengthNm) group->wavelengthNm = f.wavelengthNm;
    if (!group->temperatureK) group->temperatureK = f.temperatureK;
    group->files.push_back(name);
    for (const CorrelatorDetector& d : f.detectors) {
      if (std::find(group->angles.begin(), group->angles.end(), d.angle) == group->angles.end()) {
        group->angles.push_back(d.angle);
      }
    }
    std::sort(group->angles.begin(), group->angles.end());
  }
  const auto count = [&](const char* role) {
    return std::count_if(groups.begin(), groups.end(),
                         [&](const MeasurementGroup& g) { return g.role == role; });
  };
  if (count("solvent") == 0 && count("standard") == 1 && count("solution") > 0) {
    MeasurementGroup& standard =
        *std::find_if(groups.begin(), groups.end(),
                      [](const MeasurementGroup& g) { return g.role == "standard"; });
    const bool inIt = std::all_of(groups.begin(), groups.end(), [&](const MeasurementGroup& g) {
      return g.role != "solution" || (g.refractiveIndex && standard.refractiveIndex &&
                                      Close(*g.refractiveIndex, *standard.refractiveIndex, 5e-5));
    });
    if (inIt) standard.role = kStandardAndSolvent;
  }
  return groups;
}

std::vector<MeasurementGroup> GroupFolder(const fs::path& folder) {
  return GroupFolder(FolderSource(folder));
}

std::string DataFileSha256(std::string_view bytes, const std::string& label,
                           const FileSource& folder) {
  if (!LooksLikeMeasurementSet(bytes)) return Sha256Hex(bytes);
  Sha256 all;
  all.Add(bytes);
  try {
    for (const SetRow& row : ParseSetRows(bytes, label)) {
      std::vector<std::string> files;
      try {
        files = FilesOf(row, folder, label);
      } catch (const RawDataError&) {
        continue;
      }
      for (const std::string& file : files) {
        // A file that cannot be read is hashed as empty.
        const SourceFile source = folder.Open(file);
        const std::string_view text = source.bytes();
        // Each file's name and length go in before it, so no two sets hash alike by accident.
        all.Add('\0' + file + '\0' + std::to_string(text.size()) + '\0');
        all.Add(text);
      }
    }
  } catch (const RawDataError&) {
    // Rows that do not parse: the set file's own bytes are all there is.
  }
  return all.Hex();
}

std::string DataFileSha256(std::string_view bytes, const std::string& path) {
  const FolderSource disk(fs::path(path).parent_path());
  return DataFileSha256(bytes, path, CachedSource(disk));
}

std::string MeasurementSetText(const std::vector<SetRow>& rows) {
  return MeasurementSetText(
      SetFile{rows, ConcentrationUnit::GramPerMl, std::nullopt, false, std::nullopt, std::nullopt});
}

std::string MeasurementSetText(const SetFile& set) {
  const bool milligrams = set.unit == ConcentrationUnit::MilligramPerMl;
  std::string out =
      std::string(milligrams ? kMeasurementSetColumnsMilligrams : kMeasurementSetColumns) + "\n";
  if (set.standardRayleigh)
    out += "# standard_rayleigh: " + text::NineDigits(*set.standardRayleigh) + "\n";
  if (set.concentrationsConfirmed) out += "# concentrations_confirmed: yes\n";
  if (set.geometry) out += "# geometry: " + std::string(optics::GeometryName(*set.geometry)) + "\n";
  if (set.incidence) {
    out += "# incident: " + std::string(optics::IncidenceName(*set.incidence)) + "\n";
  }
  for (const SetRow& row : set.rows) {
    const bool quote = row.file.find_first_of(",\"") != std::string::npos;
    std::string file = row.file;
    std::replace(file.begin(), file.end(), '"', '\'');
    const double written = milligrams ? row.concentration * 1e3 : row.concentration;
    out += (quote ? "\"" + file + "\"" : file) + "," + RoleName(row.role) + "," +
           (row.role == Role::Solution ? text::NineDigits(written) : std::string()) + "\n";
  }
  return out;
}

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

}  // namespace

std::optional<double> ConcentrationFromName(std::string_view name) {
  const std::string s = Lower(name);
  // A number, then blanks, "_" or "-", then the unit: mg per mL, mg/mL, mgmL, g/L, g_L, gL, g/mL.
  for (size_t i = 0; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) continue;
    if (i > 0 && (std::isdigit(static_cast<unsigned char>(s[i - 1])) || s[i - 1] == '.')) continue;
    size_t j = i;
    while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.' ||
                            (s[j] == ',' && j + 1 < s.size() &&
                             std::isdigit(static_cast<unsigned char>(s[j + 1]))))) {
      ++j;
    }
    std::string number = s.substr(i, j - i);
    std::replace(number.begin(), number.end(), ',', '.');
    const std::optional<double> value = text::StrictNumber(number);
    if (!value) continue;
    // The unit's words, however they are joined: "mg per mL", "mg/mL", "mgmL", "g_L".
    std::vector<std::string> words;
    size_t k = j;
    while (words.size() < 3 && k < s.size()) {
      while (k < s.size() && (s[k] == ' ' || s[k] == '_' || s[k] == '/' || s[k] == '-')) ++k;
      std::string word;
      while (k < s.size() && std::isalpha(static_cast<unsigned char>(s[k]))) word += s[k++];
      if (word.empty()) break;
      words.push_back(word);
    }
    std::string unit;
    for (const std::string& word : words) {
      unit += word;
      if (unit == "mgperml" || unit == "mgml") return *value * 1e-3;
      if (unit == "gperml" || unit == "gml") return *value;
      if (unit == "gperl" || unit == "gl") return *value * 1e-3;
    }
  }
  return std::nullopt;
}

std::string RoleFromName(std::string_view name) {
  const std::string s = Lower(name);
  if (ConcentrationFromName(name)) return "solution";
  if (s.find("standard") != std::string::npos || s.find("toluene") != std::string::npos ||
      s.find("std") != std::string::npos) {
    return "standard";
  }
  if (s.find("solvent") != std::string::npos || s.find("blank") != std::string::npos) {
    return "solvent";
  }
  return {};
}

}  // namespace vorlane::io
