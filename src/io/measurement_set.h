// Measurement sets: a CSV naming the correlator files of one static measurement (standard,
// solvent, solutions), read into the raw data file they stand for.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/concentration_check.h"
#include "io/correlator_file.h"
#include "io/file_source.h"
#include "io/standard_choice.h"
#include "optics/polarisation.h"

namespace vorlane::io {

// The first line of a set file: its concentrations in g/mL; the same with the unit named; or in
// mg/mL, as the measurement set dialog asks for them.
inline constexpr std::string_view kMeasurementSetColumns = "file,role,concentration";
inline constexpr std::string_view kMeasurementSetColumnsGrams = "file,role,concentration_g_per_ml";
inline constexpr std::string_view kMeasurementSetColumnsMilligrams =
    "file,role,concentration_mg_per_ml";

// What a file of a set is: the standard (toluene), the solvent, or a solution.
enum class Role { Standard, Solvent, Solution };

// "standard", "solvent", "solution", as a set file writes them.
const char* RoleName(Role role);
// The role a set file's word names, in any case; std::nullopt for any other word.
std::optional<Role> RoleNamed(std::string_view word);

// One row of a set file as written: a file name or a "*" pattern, relative to the set file's
// folder, its role and, for a solution, its concentration (g/mL, whatever unit the file writes;
// 0 for the others).
struct SetRow {
  int line = 0;
  std::string file;
  Role role = Role::Standard;
  double concentration = 0;
};

// A set file: its rows, the unit of its concentration column, and what its "# key: value" lines
// say ("# standard_rayleigh: 1.008e-5", "# concentrations_confirmed: yes"); other "#" lines are
// comments.
struct SetFile {
  std::vector<SetRow> rows;
  ConcentrationUnit unit = ConcentrationUnit::GramPerMl;
  std::optional<double> standardRayleigh;  // cm^-1: read with it in place of the library's
  // The solutions' concentrations are as meant, however far out of line with each other.
  bool concentrationsConfirmed = false;
  // How the measurement was polarised ("# geometry: VV", "# incident: unpolarised"); none: not
  // stated (VU and vertical incidence are then taken, and said to be).
  std::optional<optics::Geometry> geometry;
  std::optional<optics::Incidence> incidence;
};

// A correlator file the set names, with what it was read as.
struct SetMember {
  std::string file;  // relative to the set file's folder, as matched
  Role role = Role::Standard;
  double concentration = 0;
  CorrelatorFile measurement;
  // Another file of the set with the very same readings (an instrument's "average" file that is
  // a copy of one repeat): counted once, under that file's name.
  std::string sameAs;
};

struct MeasurementSet {
  std::vector<SetMember> members;            // in the set file's order, a pattern's matches sorted
  std::vector<double> angles;                // degrees, the solvent's, ascending
  std::vector<double> concentrations;        // g/mL, the solutions', ascending
  bool monitorUsed = false;                  // every file gives a monitor diode reading
  std::string referral;                      // how the angles were referred to the standard
  std::optional<double> standardRayleigh;    // cm^-1, where the set file gives it
  std::optional<optics::Geometry> geometry;  // as the set file states them
  std::optional<optics::Incidence> incidence;
};

// True when the first line (after a byte-order mark) is the set file's column header, or starts
// as it does ("file,role"): a near miss is then refused as a set file, saying what the first line
// must be.
bool LooksLikeMeasurementSet(std::string_view text);

// The set file, checked on the text alone (no file is looked at). A bad role, key line or
// concentration (one no dilute solution has, or one far out of line with the others unless
// confirmed: see RefuseDoubtfulConcentrations) throws RawDataError naming the line and the item.
SetFile ParseSetFile(std::string_view text, const std::string& label);

// Its rows alone.
std::vector<SetRow> ParseSetRows(std::string_view text, const std::string& label);

// Reads the set's files, each named relative to the set file's folder, as far as the readings the
// data set is made of (the reader table reads the data set too: io/measurement.h; its standard is
// the library's toluene at the set's wavelength, the standard files' temperature and the
// geometry the set states, unless a ratio is given). With unpolarised incident light an angle
// referred to the standard measured at it takes the standard's own angular dependence into
// account (optics::TolueneStandardAngularFactor). A set whose files give no refractive index of
// the solvent takes the library's for the solvent its Samplename names; standard files that give
// none (or 0) take toluene's from the library at their temperature. The reading of a
// measurement is the mean count rate of the channels in use, less the file's dark count, over the
// monitor diode reading (times the set's mean one, to keep the count-rate scale) when every file
// gives one; repeats are averaged (their sample standard deviation is the reading's second value);
// each angle is referred to the standard measured at that angle, or else to the standard nearest 90
// degrees with sin(theta). Anything that keeps the set from being one static measurement throws
// RawDataError naming the files.
MeasurementSet ReadMeasurementSet(std::string_view text, const std::string& label,
                                  const FileSource& folder);
MeasurementSet ReadMeasurementSet(std::string_view text, const std::string& label,
                                  const std::filesystem::path& folder);

// The correlator files of one sample in a folder: what the window lists for the user to give a
// role and a concentration.
inline constexpr const char* kStandardAndSolvent = "standard and solvent";

struct MeasurementGroup {
  std::string sample;              // Samplename
  std::vector<std::string> files;  // names in the folder, sorted
  std::vector<double> angles;      // degrees, ascending, each once
  // Guessed from the names: "standard", "solvent", "solution", kStandardAndSolvent, or empty
  // when they do not say.
  std::string role;
  std::optional<double> concentration;    // g/mL, guessed from the names
  std::optional<double> refractiveIndex;  // the first file's
  std::optional<double> wavelengthNm;     // the first file's
  std::optional<double> temperatureK;     // the first file's
};

// The correlator files directly in the folder, grouped by Samplename (by SampleFromFileName
// where it is blank) in the order of their first file; other files are passed over. With no
// sample named as the solvent, the one standard is taken for the solvent too when the solutions'
// refractive index is its own (pure toluene for polymers in toluene).
std::vector<MeasurementGroup> GroupFolder(const FileSource& folder);
std::vector<MeasurementGroup> GroupFolder(const std::filesystem::path& folder);

// A sample's name from a file name, for files whose Samplename is blank: the name without its
// extension and without trailing words that give an angle, a repeat or an average
// ("ps290k_1.5mgmL_090_rep1.ASC" gives "ps290k_1.5mgmL").
std::string SampleFromFileName(std::string_view fileName);

// The hash a session keeps of the data file it was saved on (SHA-256, hex): of the bytes, and for
// a measurement set also of every file it names, so that a changed measurement is seen. Never
// throws: a set whose files cannot all be found is hashed as far as they can. A set's files are
// read from folder, or beside path.
std::string DataFileSha256(std::string_view bytes, const std::string& label,
                           const FileSource& folder);
std::string DataFileSha256(std::string_view bytes, const std::string& path);

// A set file's text for the given rows, in g/mL.
std::string MeasurementSetText(const std::vector<SetRow>& rows);

// A set file's text in the file's unit, with its key lines (the window writes it for a folder of
// measurements).
std::string MeasurementSetText(const SetFile& file);

// The concentration a sample name gives, in g/mL: "1.5 mg per mL", "1.5 g/L", "1.5mgmL",
// "PS_2g_L_tol" (mg/mL and g/L are both 1e-3 g/mL per unit; also "g/mL"). std::nullopt when
// the name gives none.
std::optional<double> ConcentrationFromName(std::string_view name);

// The role a sample name plainly gives: "standard" for toluene or a standard, "solvent" for a
// solvent or blank; empty when it does not say.
std::string RoleFromName(std::string_view name);

}  // namespace vorlane::io
