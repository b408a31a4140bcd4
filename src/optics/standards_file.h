// A laboratory's own Rayleigh ratio standards, read from a small CSV file, and the look-up that
// prefers them to the library's toluene.
#pragma once

#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "optics/sourced_value.h"
#include "optics/toluene_rayleigh.h"

namespace vorlane::optics {

// A standards file that cannot be read. what() names the file, the line and the item at fault.
class StandardsFileError : public std::runtime_error {
 public:
  enum class Kind {
    CannotOpen,   // missing, unreadable, a folder
    BadHeader,    // no header line, or a column missing, unknown or repeated
    ItemCount,    // a row with more or fewer items than the header
    BadQuote,     // a quoted item without its closing quote
    Missing,      // an empty name, number, geometry or source
    BadNumber,    // an item that is not a number
    OutOfRange,   // a number no standard can have (wavelength, temperature, ratio, uncertainty)
    BadGeometry,  // not VV, VU or VH
    Repeated      // the same standard at the same wavelength, temperature and geometry twice
  };

  StandardsFileError(Kind kind, std::string message, int line = 0, std::string item = {})
      : std::runtime_error(std::move(message)), kind_(kind), line_(line), item_(std::move(item)) {}

  Kind kind() const { return kind_; }
  int line() const { return line_; }                 // 1-based; 0 when no line applies
  const std::string& item() const { return item_; }  // the column's name; empty for a whole line

 private:
  Kind kind_;
  int line_;
  std::string item_;
};

// One row: a standard's Rayleigh ratio as the laboratory measured or adopted it.
struct LabStandard {
  std::string name;  // as written
  double wavelengthNm = 0;
  double temperatureC = 0;
  Geometry geometry = Geometry::VV;
  double ratio = 0;  // cm⁻¹
  std::string source;
  std::optional<double> relativeUncertainty;  // relative standard uncertainty, where given
  int line = 0;
};

struct StandardsTable {
  std::string label;  // the file, as messages name it
  std::vector<LabStandard> rows;
};

// The file: "#" lines and blank lines are skipped anywhere; the first other line is the header
// naming the columns, in any order and any case:
//   name,wavelength_nm,temperature_c,geometry,ratio_cm-1,source[,relative_uncertainty]
// then one standard per line. Items may be quoted ("Sivokhin & Kazantsev, 2021", with "" for a
// quote inside); blanks around items, CRLF and a UTF-8 byte-order mark are taken. Refused with
// StandardsFileError: a wavelength outside 200–2000 nm (one in Å?), a temperature outside
// −50–150 °C (one in K?), a ratio not above 0 or not below 0.01 cm⁻¹, an uncertainty not
// between 0 and 1 (a fraction: 0.02 for 2 %), a geometry other than VV, VU or VH, an empty
// source, and a repeated row.
StandardsTable ReadStandards(std::istream& in, const std::string& label);
StandardsTable ReadStandardsFile(const std::string& path);

// A laboratory row matches a request when its name is the same standard (solvent names by
// FindSolvent, others ignoring case, blanks and punctuation), its geometry is the one asked for,
// and it lies within these of the wavelength and temperature asked for (0.7 % and 0.4 % in a
// toluene ratio, well inside its uncertainty); of several, the nearest.
inline constexpr double kStandardMatchNm = 1.0;
inline constexpr double kStandardMatchC = 1.0;

struct RatioLookup {
  std::optional<SourcedValue> ratio;  // empty: neither the laboratory nor the library has one
  std::string account;                // one sentence: whose value, and why
};

// The laboratory's value where a row matches; otherwise the library's for toluene; otherwise
// none. The account says which, and for a miss the laboratory's nearest row of that standard.
// A wavelength that is not positive or a temperature that is not finite throws
// std::invalid_argument, as TolueneRayleighRatio does.
RatioLookup LookupStandardRatio(const StandardsTable& laboratory, std::string_view name,
                                double wavelengthNm, double temperatureC, Geometry geometry);

}  // namespace vorlane::optics
