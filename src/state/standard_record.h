// What a data set records of the constants its numbers rest on: the standard's Rayleigh ratio
// with where it came from and how the measurement was polarised, and the solvent's refractive
// index checked against the library's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "optics/polarisation.h"

namespace vorlane {

// Whose Rayleigh ratio the standard's is.
enum class StandardOrigin {
  None,        // nothing recorded (a data set made in code)
  Table,       // the built-in table of raw data files
  Library,     // the optics library's toluene
  Laboratory,  // the laboratory's standards file
  File,        // the file's own (an export's, a set file's, an open table's)
  Given        // given by the user: an option, a dialog's box, the question
};
// "table", "library", "laboratory", "file", "given"; "none".
std::string_view StandardOriginKey(StandardOrigin origin);
std::optional<StandardOrigin> StandardOriginNamed(std::string_view key);

// How a setting of the measurement was come by.
enum class StatedBy {
  Default,  // nothing said it: the convention (VU, vertical incidence, 25 °C)
  File,     // the file states it
  User      // an option or a dialog gives it
};
std::string_view StatedByKey(StatedBy by);  // "default", "file", "user"
std::optional<StatedBy> StatedByNamed(std::string_view key);

struct StandardRecord {
  StandardOrigin origin = StandardOrigin::None;
  std::string name;  // as the data set names it
  float ratio = 0;   // cm^-1: the data set's standardRayleigh
  // "library: <citation>", "laboratory standards file <path>: <source>", "the file's own",
  // "given", "the built-in table of raw data files".
  std::string source;
  double wavelengthNm = 0;
  std::optional<double> temperatureC;  // none where nothing gives one and none is needed
  std::string temperatureFrom;         // "the file's mean temperature (lowTemp to highTemp)"
  optics::Geometry geometry = optics::Geometry::VU;  // the analyser: VV or VU
  StatedBy geometryBy = StatedBy::Default;
  optics::Incidence incidence = optics::Incidence::Vertical;
  StatedBy incidenceBy = StatedBy::Default;
  std::optional<double> relativeUncertainty;
  std::string uncertaintyBasis;
  std::vector<std::string> warnings;
  std::string laboratoryFile;  // the laboratory's standards file consulted; empty: none
  std::string note;            // one more sentence where the choice needs it (a miss, a default)

  // Where the geometry was the convention's or the file's and the ratio follows it: the other
  // geometry's ratio, and what Mw would be multiplied by under it (A2 by its inverse).
  struct OtherGeometry {
    optics::Geometry geometry = optics::Geometry::VV;
    double ratio = 0;
    double mwFactor = 1;
    bool operator==(const OtherGeometry&) const = default;
  };
  std::optional<OtherGeometry> otherGeometry;

  // An export's own ratio beside the library's for its calibration liquid and wavelength.
  struct LibraryCheck {
    double temperatureC = 25;
    std::string temperatureFrom;
    double vu = 0, vv = 0;          // cm^-1
    double fromVu = 0, fromVv = 0;  // (own - library) / library
    std::string source;
    bool operator==(const LibraryCheck&) const = default;
  };
  std::optional<LibraryCheck> crossCheck;

  bool operator==(const StandardRecord&) const = default;
};

// The solvent's refractive index as the file gives it, against the library's.
struct SolventRecord {
  std::string name;         // as the file names it; empty where it names none
  std::string libraryName;  // the library's solvent it is; empty: one the library does not know
  double wavelengthNm = 0;
  double temperatureC = 0;
  std::string temperatureFrom;
  std::optional<double> fileIndex;     // none: the file gives none
  std::optional<double> libraryIndex;  // none: the library has no index for it
  std::string libraryQuantity;         // "n of THF at 632.8 nm, 25 °C"
  std::string librarySource;
  bool indexFromLibrary = false;  // the file gives none, so the data set uses the library's
  bool differs = false;           // by more than the tolerance
  double q2Relative = 0;          // of q² with the file's n against the library's
  double rgRelative = 0;
  std::string sentence;  // what the check found; empty: no check was made

  bool operator==(const SolventRecord&) const = default;
};

}  // namespace vorlane
