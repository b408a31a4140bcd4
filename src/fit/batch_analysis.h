// The whole analysis of a read data set in one call, as the windows would run it step by step.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fit/debye_grid_fit.h"
#include "fit/dust_screen.h"
#include "fit/formalism_fit.h"
#include "fit/zero_conc_line.h"
#include "state/app_state.h"

namespace vorlane::fit {

// OneAngle is the Debye plot at a single angle: c/R there taken as c/R(q=0), no Rg measured.
enum class AngularMethod { Guinier, Debye, Zimm, Berry, OneAngle };

// Where Rg(c=0) comes from: the apparent radii of the concentrations against c, or the
// zero-concentration line (c/R to c = 0 at each angle first, then against q^2).
enum class RgRoute { PerConc, ZeroConc };

// One reading to delete: a solution (1 .. numConcs - 1) at an angle (1 .. numAngles).
struct PointIndex {
  int conc = 0;
  int angle = 0;
};

// One solution's own angle range and polynomial order.
struct ConcRange {
  int first = 1;
  int last = 1;
  int16_t order = 1;
};

struct BatchOptions {
  AngularMethod method = AngularMethod::Guinier;
  // Guinier, Zimm, Berry: the angle range of every concentration; std::nullopt = all angles.
  std::optional<int> firstAngle;
  std::optional<int> lastAngle;
  // The order of the Guinier, Zimm or Berry polynomial (Zimm, Berry and an automatic range
  // take 1 or 2).
  int16_t guinierOrder = 1;
  // Guinier, Zimm, Berry: each concentration's range chosen from the data (FitFormalismAuto)
  // instead of firstAngle..lastAngle.
  bool autoRange = false;
  // A session's own choices per solution: with perConc, a solution is fitted only when it has an
  // entry, over that entry's range and order (the Debye grid fit uses the entry's presence only).
  bool perConc = false;
  std::array<std::optional<ConcRange>, kConcExtent> concRange{};
  DebyeGrid grid;  // Debye only
  // Debye only, a shortcut that leaves the results as they are: where set, a solution's scan
  // first runs over this part of the grid (from DebyeSubGrid) and over the whole grid only when
  // its best point lies on the part's border.
  std::array<std::optional<DebyeGrid>, kConcExtent> gridPart{};
  int16_t rgOrder = 1;
  int16_t cOverROrder = 1;
  // With ZeroConc, rgZero is the zero-concentration line's Rg: the method's formalism over
  // firstAngle..lastAngle (or the range from the data with autoRange), of the method's order,
  // with c/R against c of zeroConcOrder at each angle. Rg vs c is then not fitted.
  RgRoute rgFrom = RgRoute::PerConc;
  int16_t zeroConcOrder = 1;
  // A session's: the line's own range and angular order, instead of the method's.
  std::optional<ConcRange> zeroConcRange;
  // Debye only, as gridPart for the line: the same result, sooner.
  std::optional<DebyeGrid> zeroConcGridPart;
  // OneAngle only: the angle (1 .. numAngles; std::nullopt = the one nearest 90 degrees, see
  // DefaultOneAngle; with perConc, each entry's first angle) and the radius in Angstrom assumed
  // to correct c/R to q = 0 (std::nullopt = no correction).
  std::optional<int> oneAngle;
  std::optional<float> assumedRg;
  std::optional<float> dnDc;  // without it Mw and A2 are left alone
  float dnDcErr = 0;          // the uncertainty of dn/dc, given to the state for the errors
  // Deletions made before anything is fitted.
  std::vector<int> killConcs;
  std::vector<int> killAngles;
  std::vector<PointIndex> killPoints;
  // The readings that look like dust on the data so screened (FindDust, the route's formalism and
  // order), reported and with DustMode::Delete deleted as well, before anything is fitted.
  DustMode dust = DustMode::Off;
  double dustSigmas = kDefaultDustSigmas;
};

// An option that does not fit the data set (or makes no sense at all). what() names the value.
class BatchOptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The formalism a method fits with (the Debye grid fit is the Debye formalism).
Formalism FormalismOf(AngularMethod method);

// The method of a formalism (the Debye formalism is the Debye grid fit).
AngularMethod MethodOf(Formalism formalism);

// The method's name as the summary and the results file show it ("Berry", "Debye plot (one
// angle)"), and its key as sessions and the batch tool write it ("berry", "one-angle").
const char* MethodName(AngularMethod method);
const char* MethodKey(AngularMethod method);
// The method of a name or key in any case; std::nullopt for any other text (no route chosen).
std::optional<AngularMethod> MethodNamed(std::string_view name);

// The highest polynomial order accepted for each of the three fits; the lowest is 1.
inline constexpr int16_t kMaxBatchOrder = 5;

inline constexpr const char* kZeroRgStep = "The Rg step of the Debye grid must not be 0.";

struct BatchMessage {
  // The zero-concentration line's messages are those of RgVsC, the step it takes the place of.
  enum class Step { Angular, RgVsC, COverRVsC, Results };
  Step step = Step::Angular;
  int16_t conc = 0;  // the concentration of an angular fit's message; 0 for the other steps
  std::string text;  // as the window would show it
};

struct BatchOutcome {
  std::vector<BatchMessage> messages;  // in the order the steps produced them
  // Debye only: where each concentration's best grid point lies on the grid's border.
  std::array<DebyeGridEdge, kConcExtent> gridEdge{};
  // Zimm, Berry and automatic ranges: per solution, the readings fitted, the largest q Rg among
  // them and the t value of a term of one order more (see FormalismFit).
  ConcInts fitPoints{};
  std::array<double, kConcExtent> qRgMax{};
  std::array<std::optional<double>, kConcExtent> trendT{};
  // With RgRoute::ZeroConc: the line whose Rg is rgZero.
  std::optional<ZeroConcLine> zeroConcLine;
  bool rgFitted = false;         // rgZero comes from a fit
  bool cOverRFitted = false;     // cOverRZero and cOverRSlope come from a fit
  bool resultsComputed = false;  // dn/dc was given and Mw could be formed
  std::vector<DustSuggestion> dust;  // the readings that looked like dust (BatchOptions::dust)
};

// The zero-concentration line the options ask for on this data set.
ZeroConcSettings ZeroConcSettingsOf(const BatchOptions& options, const DataSet& data);

// The readings the options' dust screen finds on the data as screened: FindDust with the route's
// formalism and its highest angular order.
std::vector<DustSuggestion> DustOf(const DataSet& data, const BatchOptions& options);

// Throws BatchOptionError for the first option that the data set cannot take: an index out of
// range, an angle range that is empty, an order outside 1..kMaxBatchOrder, a Debye grid whose
// step is 0 or too small to advance, a dn/dc of 0 or not finite.
void CheckBatchOptions(const DataSet& data, const BatchOptions& options);

// Checks the options (throwing before anything changes), then applies the deletions and runs
// the angular extrapolation of every solution, Rg vs c, c/R(q=0) vs c and, with dn/dc, the
// final results, storing each outcome in state as the windows do.
BatchOutcome RunBatchAnalysis(AppState& state, const BatchOptions& options);

// The message texts alone, in order.
std::vector<std::string> MessageTexts(const BatchOutcome& outcome);

}  // namespace vorlane::fit
