// The check every reader and the measurement set dialog make of a measurement's concentrations:
// a unit mistaken (mg/mL written where g/mL is meant, or the reverse) shows as a value no dilute
// solution has, or as one far out of line with the rest of the dilution series.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vorlane::io {

enum class ConcentrationUnit { GramPerMl, MilligramPerMl };

// "g/mL", "mg/mL".
const char* UnitText(ConcentrationUnit unit);

// No dilute polymer solution holds more than this, in g/mL (100 mg/mL).
inline constexpr double kMostDiluteGPerMl = 0.1;
// A dilution series keeps every solution within this factor of the series' median.
inline constexpr double kMostFromMedian = 20;

// One solution's concentration as a file or the dialog writes it.
struct ConcentrationEntry {
  std::string name;                // how a message names it: "concentration 3", "\"PS_0.3\""
  double value = 0;                // as written, in the unit checked
  int line = 0;                    // where a file gives it; 0 where no line applies
  std::optional<double> fromName;  // g/mL, what the solution's name says, where it says any
};

struct ConcentrationDoubt {
  enum class Kind {
    NotDilute,    // above kMostDiluteGPerMl
    OutOfLine,    // more than kMostFromMedian times above or below the median of the solutions
    AgainstName,  // more than kMostFromMedian times above or below what its name says
    NameOrder     // the values do not rise as the names' concentrations do
  };
  Kind kind = Kind::NotDilute;
  size_t index = 0;  // of the entry named first
  std::string text;  // a sentence: the solution, its value, why, and the unit probably meant
};

// The doubts about the entries (positive values only; the solvent is no entry), NotDilute first,
// then OutOfLine, AgainstName and NameOrder. The median is that of every positive entry (the mean
// of the two middle ones for an even count), so that an ordinary series (0.1 to 2 mg/mL) passes
// and a few values in another unit stand out against the rest.
std::vector<ConcentrationDoubt> ConcentrationDoubts(const std::vector<ConcentrationEntry>& entries,
                                                    ConcentrationUnit unit);

// What a format can tell the user to write where its concentrations are refused: how it says
// they are in mg/mL, and how it confirms a series far apart on purpose (empty: it cannot).
struct ConcentrationHints {
  std::string milligrams;
  std::string confirm;
};

// What a reader refuses a file for: every NotDilute and OutOfLine doubt (OutOfLine not where
// the file says its concentrations are confirmed as they stand). Throws RawDataError (kind
// NotDilute) naming label and the line of the first entry at fault, the doubt about it in full,
// the other entries at fault and the format's hint; returns when there is none.
void RefuseDoubtfulConcentrations(const std::vector<ConcentrationEntry>& entries,
                                  ConcentrationUnit unit, const std::string& label,
                                  bool outOfLineConfirmed = false,
                                  const ConcentrationHints& hints = {});

}  // namespace vorlane::io
