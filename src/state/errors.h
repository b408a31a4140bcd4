// Error types raised by the core: arithmetic faults, unreadable raw data files, failed writes.
#pragma once

#include <stdexcept>
#include <string>

namespace vorlane {

// An arithmetic fault (division by zero, logarithm of a non-positive number, a result beyond
// the double or float range, an index past the fit's working arrays). what() is the text the
// user is shown.
class ArithmeticError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A raw data file that cannot be read. what() names the file, the line and what was expected.
class RawDataError : public std::runtime_error {
 public:
  enum class Kind {
    CannotOpen,        // missing, unreadable, a directory
    CutShort,          // end of file before the last item
    BadNumber,         // a number beyond the range of a 32-bit float or 16-bit integer
    BadCount,          // fewer than one angle or concentration
    TooMany,           // more than 30 angles or 20 concentrations
    BadCalibration,    // zero refractive index, standard reading, wavelength or Rayleigh factor
    ZeroRayleigh,      // a solution reading equal to the solvent reading: c/R has no value
    NoRayleighFactor,  // the manual Rayleigh factor was not a number or not given
    RayleighFixed,     // a Rayleigh ratio was given for a file whose standard's ratio is fixed
    NotDilute          // a concentration that cannot be a dilute solution's
  };

  RawDataError(Kind kind, std::string message, int line = 0)
      : std::runtime_error(std::move(message)), kind_(kind), line_(line) {}

  Kind kind() const { return kind_; }
  // 1-based line of the file where the problem was found; 0 when no line applies.
  int line() const { return line_; }

 private:
  Kind kind_;
  int line_;
};

// A results file or worksheet that could not be written. what() names the path and the reason.
class FileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vorlane
