// Which Rayleigh ratio a data set's standard takes: the built-in table's, a laboratory's
// standards file's, the library's toluene at the measurement's wavelength, temperature and
// polarisation, the file's own or the user's; and the solvent's index checked against the
// library's.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "optics/polarisation.h"
#include "optics/solvents.h"
#include "optics/standards_file.h"
#include "state/app_state.h"
#include "state/standard_record.h"

namespace vorlane::io {

// The standard's Rayleigh ratio (cm^-1) as the user or the file gives it, and its name when that
// is given too (std::nullopt keeps the file's). It is the ratio the data set is read with, in
// place of the built-in table's, the laboratory's, the library's or a question. A raw data file
// that names toluene at a tabled wavelength is the exception: the table fixes its ratio, and a
// different one given refuses the file (RawDataError of kind RayleighFixed) rather than being
// passed over.
struct GivenStandard {
  std::optional<std::string> name;
  float rayleigh = 0;
  // Given: the user's. File: the file's own (an export's, a set file's, an open table's).
  StandardOrigin origin = StandardOrigin::Given;
};

// What the reading of a file is told about its standard besides the file: settings given by an
// option or a dialog (they override what the file states), a laboratory's standards, and a
// session's record to be taken as it stands.
struct StandardSettings {
  std::optional<optics::Geometry> geometry;  // the analyser: VV or VU
  std::optional<optics::Incidence> incidence;
  std::optional<double> temperatureC;  // the standard's
  // Preferred where one of its rows matches the standard, wavelength, temperature and geometry.
  std::shared_ptr<const optics::StandardsTable> laboratory;
  // A session's record: its ratio, polarisation and account, whatever the file would give now.
  std::optional<StandardRecord> recorded;

  bool AnyMeasurementSetting() const { return geometry || incidence || temperatureC; }
};

// What a format states of its standard and solvent beyond the raw data file's items.
struct StatedStandard {
  std::optional<optics::Geometry> geometry;
  std::optional<optics::Incidence> incidence;
  std::optional<double> temperatureC;  // the standard's
  std::string temperatureFrom;         // what gives it: "the standard files' Temperature [K]"
  std::string solventName;             // the solvent as the file names it; empty: none
  std::optional<double> solventTemperatureC;
  std::string solventTemperatureFrom;
  // The file gives no refractive index of its solvent: solventRI is the library's.
  bool solventIndexFromLibrary = false;

  bool operator==(const StatedStandard&) const = default;
};

// How the standard's Rayleigh ratio is settled.
enum class StandardRule {
  // A raw data file read as itself: its concentrations are checked, and toluene at a tabled
  // wavelength takes the table's ratio (a different one given, or a polarisation or temperature
  // setting, refuses the file). Any other standard or wavelength is asked for, the laboratory's
  // or the library's value offered.
  OwnFile,
  // The file another format stands for: the ratio given (or the file's own), else the
  // laboratory's, else the library's toluene, else the user's.
  StandsFor,
  // The ratio given is used as it is, without a question (an export's own).
  Given
};

// The settings in force: given, else stated by the file, else the convention's (VU, vertical
// incidence).
optics::Geometry AnalyserOf(const StatedStandard& stated, const StandardSettings& settings);
optics::Incidence IncidenceOf(const StatedStandard& stated, const StandardSettings& settings);

// What the question for the ratio offers as its default: the laboratory's or the library's value
// for the standard named, and the sentence saying what it is.
struct StandardOffer {
  float value = 0;
  std::string text;     // as the box shows it
  std::string account;  // "the library's R_VU of toluene at 660 nm, 25 °C"
  StandardRecord record;
};

struct StandardChoice {
  StandardRecord record;  // the ratio in record.ratio, unless ask
  bool ask = false;       // the user gives the ratio
};

// The standard of the values read (their header items: name, wavelength, temperatures, the
// standard's angle), as the rule settles it without a question. Throws RawDataError
// (RayleighFixed) for a raw data file at a tabled wavelength given a different ratio or a
// polarisation or temperature setting.
StandardChoice ChooseStandard(const DataSet& values, const StatedStandard& stated,
                              const StandardSettings& settings,
                              const std::optional<GivenStandard>& given, StandardRule rule,
                              const std::string& label);

// The offer for the standard named name in this measurement, where the laboratory or the library
// has one.
std::optional<StandardOffer> OfferFor(const std::string& name, const DataSet& values,
                                      const StatedStandard& stated,
                                      const StandardSettings& settings, StandardRule rule);

// Whether two names stand for the same standard: the same solvent, or the same name whatever the
// case, blanks and punctuation.
bool SameStandard(std::string_view a, std::string_view b);

// The record of a ratio the user answered: the offer's own when the answer is the offer, else a
// given ratio.
StandardRecord AnsweredRecord(const std::string& name, float answer,
                              const std::optional<StandardOffer>& offer, const DataSet& values,
                              const StatedStandard& stated, const StandardSettings& settings,
                              StandardRule rule);

// The solvent's index as the values give it (solventRI at their wavelength) against the
// library's for the solvent the format names; an empty record where it names none.
SolventRecord CheckSolvent(const DataSet& values, const StatedStandard& stated);

// The same for a solvent named name whose file gives fileIndex (none: the library's is used) at
// the wavelength (nm) and temperature (none: 25 °C, said so).
SolventRecord CheckSolventIndex(const std::string& name, std::optional<double> fileIndex,
                                double wavelengthNm, std::optional<double> temperatureC,
                                const std::string& temperatureFrom);

// The library's solvent a file's name stands for: the whole name, else the first of its words
// the library knows ("THF solvent", "PS in Toluene").
std::optional<optics::Solvent> LibrarySolvent(std::string_view name);

}  // namespace vorlane::io
