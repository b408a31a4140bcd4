/*
 * Finds concentrations whose size suggests a wrong unit or a typing slip, and refuses a
 * measurement over the graver ones. ConcentrationDoubts compares each positive, finite value with
 * a fixed ceiling, with the median of the series and with what the entry's name says, then checks
 * that values rise with the names. RefuseDoubtfulConcentrations runs it, keeps only the doubts
 * that justify refusal and folds them into one exception message. The helpers above them phrase
 * values, factors and the unit probably meant. No state is kept between calls.
 */
#include "io/concentration_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "state/errors.h"
#include "text/number_text.h"

namespace vorlane::io {

namespace {

using Kind = ConcentrationDoubt::Kind;

// Factors of 1000 around g/mL, from the largest: the unit a value written 1000 times too large or
// too small was probably meant in.
constexpr const char* kUnits[] = {"g/mL", "mg/mL", "\u00b5g/mL", "ng/mL"};

// Position in kUnits, where each step up is a unit 1000 times smaller; the checks add 1 or -1 to
// it to name a neighbouring unit.
int UnitIndex(ConcentrationUnit unit) {
  return unit == ConcentrationUnit::GramPerMl ? 0 : 1;
}

// Multiplying a value by this gives g/mL; dividing a g/mL figure by it gives the unit checked.
double GramsPerUnit(ConcentrationUnit unit) {
  return unit == ConcentrationUnit::GramPerMl ? 1 : 1e-3;
}

// As the program shows a measured value: seven significant digits at most, so that a value
// read into a float shows as it was written.
std::string Number(double v) {
  return text::DisplayForm(static_cast<float>(v));
}

// A factor as a sentence gives it: whole below 100, else to two significant digits.
std::string Factor(double f) {
  char buffer[32];
  if (f < 100) {
    std::snprintf(buffer, sizeof buffer, "%.0f", f);
  } else {
    // Place value of the second significant digit: for 1234 the logarithm's floor is 3, so unit is
    // 100 and the result reads 1200.
    const double unit = std::pow(10.0, std::floor(std::log10(f)) - 1);
    std::snprintf(buffer, sizeof buffer, "%.0f", std::round(f / unit) * unit);
  }
  return buffer;
}

std::string WithUnit(double v, int unit) {
  return Number(v) + " " + kUnits[unit];
}

// "it was probably written in mg/mL (1.2 mg/mL = 0.0012 g/mL)": the value read in the unit
// `steps` factors of 1000 below the one checked (above it for a negative count).
std::string WrittenIn(double v, int unit, int steps) {
  // Nothing is checked here: callers must keep unit + steps within 0..3, the bounds of kUnits.
  const int meant = unit + steps;
  const double inUnit = v * std::pow(1000.0, -steps);
  return "it was probably written in " + std::string(kUnits[meant]) + " (" + WithUnit(v, meant) +
         " = " + WithUnit(inUnit, unit) + ")";
}

// Takes a copy because it sorts, leaving the caller's order alone. The list must not be empty, or
// the even branch would index before its start.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A factor that a unit of 1000 explains better than a slip of the decimal point.
bool ThousandFold(double f) {
  return f >= 200 && f <= 5000;
}

}  // namespace

const char* UnitText(ConcentrationUnit unit) {
  return kUnits[UnitIndex(unit)];
}

// The passes append in turn, so the result is ordered by kind and, within the first three kinds,
// by entry. One entry can appear under several kinds. RefuseDoubtfulConcentrations relies on this
// order.
std::vector<ConcentrationDoubt> ConcentrationDoubts(const std::vector<ConcentrationEntry>& entries,
                                                    ConcentrationUnit unit) {
  const int u = UnitIndex(unit);
  const double grams = GramsPerUnit(unit);
  std::vector<ConcentrationDoubt> out;
  std::vector<double> positive;
  for (const ConcentrationEntry& e : entries) {
    if (e.value > 0 && std::isfinite(e.value)) positive.push_back(e.value);
  }
  // The same test as the loop above, so every entry judged against the median is also counted in
  // it. NaN has to stay out because it would break the sort in Median.
  const auto live = [](const ConcentrationEntry& e) {
    return e.value > 0 && std::isfinite(e.value);
  };

  for (size_t i = 0; i < entries.size(); ++i) {
    const ConcentrationEntry& e = entries[i];
    if (!live(e) || !(e.value * grams > kMostDiluteGPerMl)) continue;
    std::string text = e.name + " is " + WithUnit(e.value, u) + ", above 0.1 g/mL" +
                       (u == 0 ? "" : " (100 mg/mL)") + ", which no dilute solution is: ";
    // The smallest unit of 1000 that brings it within a dilute solution, if one of two does.
    int steps = 1;
    while (steps <= 2 && e.value * grams * std::pow(1000.0, -steps) > kMostDiluteGPerMl) ++steps;
    // With g/mL checked, 1.2 stops at step 1 (1.2 mg/mL) and 250 at step 2 (250 µg/mL), since 0.25
    // g/mL is still above the limit. At 200000 even step 2 leaves 0.2, steps ends at 3 and no unit
    // is suggested.
    text += u + steps < 4 && steps <= 2
                ? WrittenIn(e.value, u, steps)
                : std::string("it is no concentration of a dilute solution");
    out.push_back({Kind::NotDilute, i, text + "."});
  }

  // A lone value has no series to stand out from. With two, the median is their mean, so the
  // larger is always less than twice it and only the smaller can be out of line.
  if (positive.size() >= 2) {
    const double median = Median(positive);
    const std::string ofMedian = " the median of the solutions (" + WithUnit(median, u) + ")";
    for (size_t i = 0; i < entries.size(); ++i) {
      const ConcentrationEntry& e = entries[i];
      if (!live(e)) continue;
      const double f = e.value / median;
      if (f > kMostFromMedian) {
        out.push_back({Kind::OutOfLine, i,
                       e.name + " is " + WithUnit(e.value, u) + ", " + Factor(f) + " times" +
                           ofMedian + ", more than a dilution series spans: " +
                           (ThousandFold(f) && u + 1 < 4 ? WrittenIn(e.value, u, 1)
                                                         : std::string("it is probably mistyped")) +
                           "."});
      } else if (f * kMostFromMedian < 1) {
        // g/mL is the largest unit in kUnits, so a value too small there has no larger unit to
        // suggest; the wording then allows that the other values are the mistaken ones.
        std::string why = "it is probably mistyped";
        if (ThousandFold(1 / f)) {
          why = u >= 1 ? WrittenIn(e.value, u, -1)
                       : "it, or the others, were probably written in another unit (a value in "
                         "mg/mL is 1000 times its value in g/mL)";
        }
        out.push_back({Kind::OutOfLine, i,
                       e.name + " is " + WithUnit(e.value, u) + ", 1/" + Factor(1 / f) + " of" +
                           ofMedian + ", more than a dilution series spans: " + why + "."});
      }
    }
  }

  for (size_t i = 0; i < entries.size(); ++i) {
    const ConcentrationEntry& e = entries[i];
    if (!live(e) || !e.fromName || !(*e.fromName > 0)) continue;
    const double named = *e.fromName / grams;  // in the unit checked
    const double f = e.value / named;
    // Exactly 20 times or a twentieth still passes.
    if (f <= kMostFromMedian && f * kMostFromMedian >= 1) continue;
    const bool high = f > 1;
    const double by = high ? f : 1 / f;
    std::string why = "it is probably mistyped";
    // A value of 0.3 checked as g/mL whose name says 0.0003 is 1000 times too high, so 0.3 mg/mL
    // is suggested. A low value in g/mL keeps the mistyped wording.
    if (ThousandFold(by) && u + (high ? 1 : -1) >= 0) why = WrittenIn(e.value, u, high ? 1 : -1);
    out.push_back({Kind::AgainstName, i,
                   e.name + " is " + WithUnit(e.value, u) + " where its name says " +
                       WithUnit(named, u) + ": " + why + "."});
  }

  // Sorted by the names' concentrations, the values should rise too.
  std::vector<size_t> named;
  for (size_t i = 0; i < entries.size(); ++i) {
    // Requiring more than 0 also drops NaN, which would leave the sort below without a valid
    // ordering.
    if (live(entries[i]) && entries[i].fromName && *entries[i].fromName > 0) named.push_back(i);
  }
  std::stable_sort(named.begin(), named.end(),
                   [&](size_t a, size_t b) { return *entries[a].fromName < *entries[b].fromName; });
  for (size_t k = 1; k < named.size(); ++k) {
    const ConcentrationEntry& lower = entries[named[k - 1]];
    const ConcentrationEntry& higher = entries[named[k]];
    // Only neighbours in name order are compared. Equal names impose no order, and equal values
    // pass.
    if (*lower.fromName < *higher.fromName && lower.value > higher.value) {
      out.push_back({Kind::NameOrder, named[k - 1],
                     "The concentrations do not rise as the names' do: " + lower.name + " is " +
                         WithUnit(lower.value, u) + " (its name says " +
                         WithUnit(*lower.fromName / grams, u) + "), but " + higher.name + " " +
                         WithUnit(higher.value, u) + " (its name says " +
                         WithUnit(*higher.fromName / grams, u) + ")."});
      // One pair is enough to report, so there is at most one NameOrder doubt.
      break;
    }
  }
  return out;
}

void RefuseDoubtfulConcentrations(const std::vector<ConcentrationEntry>& entries,
                                  ConcentrationUnit unit, const std::string& label,
                                  bool outOfLineConfirmed, const ConcentrationHints& hints) {
  const std::vector<ConcentrationDoubt> doubts = ConcentrationDoubts(entries, unit);
  // Points into doubts, which must not change while these pointers are in use.
  std::vector<const ConcentrationDoubt*> refused;
  bool notDilute = false, outOfLine = false;
  for (const ConcentrationDoubt& d : doubts) {
    const bool refuse =
        d.kind == Kind::NotDilute || (d.kind == Kind::OutOfLine && !outOfLineConfirmed);
    // An entry is named once, for the first doubt about it.
    if (!refuse || std::any_of(refused.begin(), refused.end(),
                               [&](const ConcentrationDoubt* r) { return r->index == d.index; })) {
      continue;
    }
    refused.push_back(&d);
    // Set only for doubts that are kept: an entry both too concentrated and out of line counts as
    // NotDilute, which comes first, and does not call for the confirm hint.
    notDilute = notDilute || d.kind == Kind::NotDilute;
    outOfLine = outOfLine || d.kind == Kind::OutOfLine;
  }
  if (refused.empty()) return;
  // The front is the first NotDilute doubt if there is one, so its line need not be the lowest at
  // fault.
  const int line = entries[refused.front()->index].line;
  std::string text = refused.front()->text;
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  text = label + (line > 0 ? ", line " + std::to_string(line) : std::string()) + ": " + text;
  // The first entry is told in full and up to three more by value. Four refused read "a, b and c"
  // after "Also"; six read "a, b, c and 2 more".
  constexpr size_t kNamed = 3;
  if (refused.size() > 1) {
    text += " Also ";
    for (size_t k = 1; k < refused.size() && k <= kNamed; ++k) {
      const ConcentrationEntry& e = entries[refused[k]->index];
      const bool last = k + 1 == refused.size() || k == kNamed;
      text += std::string(k == 1                                 ? ""
                          : last && refused.size() <= kNamed + 1 ? " and "
                                                                 : ", ") +
              e.name + " (" + WithUnit(e.value, UnitIndex(unit)) + ")";
    }
    if (refused.size() > kNamed + 1) {
      text += " and " + std::to_string(refused.size() - kNamed - 1) + " more";
    }
    text += ".";
  }
  if (notDilute && !hints.milligrams.empty()) text += " " + hints.milligrams;
  if (outOfLine && !hints.confirm.empty()) text += " " + hints.confirm;
  throw RawDataError(RawDataError::Kind::NotDilute, text + " The file was not read.", line);
}

}  // namespace vorlane::io
