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

// One reading to delete: a solution (1 .. numConcs - 1) at an angle (1 .. numAngles).
struct PointIndex {
  int conc = 0;
  int angle = 0;
};

struct BatchOptions {
  // The method, its order (Zimm, Berry and an automatic range take 1 or 2; a session's solutions
  // keep their own), where Rg comes from and the zero-concentration line, the one angle and the
  // radius assumed there. With RgRoute::ZeroConc, rgZero is the zero-concentration line's Rg: the
  // method's formalism over firstAngle..lastAngle (or the range from the data with autoRange), of
  // the method's order, unless the line's own range is given, with c/R against c of its concOrder
  // at each angle. Rg vs c is then not fitted.
  Route route;
  // Guinier, Zimm, Berry: the angle range of every concentration; std::nullopt = all angles.
  std::optional<int> firstAngle;
  std::optional<int> lastAngle;
  // Guinier, Zimm, Berry: each concentration's range chosen from the data (FitFormalismAuto)
  // instead of firstAngle..lastAngle.
  bool autoRange = false;
  // A session's own choices per solution: with perConc, a solution is fitted only when it has an
  // entry, over that entry's range and order (the Debye grid fit uses the entry's presence only,
  // the Debye plot at one angle the entry's first angle).
  bool perConc = false;
  std::array<std::optional<ConcRange>, kConcExtent> concRange{};
  DebyeGrid grid;  // Debye only
  // Debye only, a shortcut that leaves the results as they are: where set, a solution's scan
  // first runs over this part of the grid (from DebyeSubGrid) and over the whole grid only when
  // its best point lies on the part's border.
  std::array<std::optional<DebyeGrid>, kConcExtent> gridPart{};
  int16_t rgOrder = 1;
  int16_t cOverROrder = 1;
  // Debye only, as gridPart for the zero-concentration line: the same result, sooner.
  std::optional<DebyeGrid> zeroConcGridPart;
  std::optional<float> dnDc;  // without it Mw and A2 are left alone
  float dnDcErr = 0;          // the uncertainty of dn/dc, given to the state for the errors
  // The screening taken before anything is fitted (TakeScreening): the deletions, then the
  // readings that look like dust on the data so screened (DustSettingsOf), reported and with
  // DustMode::Delete deleted as well.
  std::vector<int> killConcs;
  std::vector<int> killAngles;
  std::vector<PointIndex> killPoints;
  DustMode dust = DustMode::Off;
  double dustSigmas = kDefaultDustSigmas;
};

// An option that does not fit the data set (or makes no sense at all). what() names the value.
class BatchOptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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
  bool rgFitted = false;             // rgZero comes from a fit
  bool cOverRFitted = false;         // cOverRZero and cOverRSlope come from a fit
  bool resultsComputed = false;      // dn/dc was given and Mw could be formed
  std::vector<DustSuggestion> dust;  // the readings that looked like dust (BatchOptions::dust)
};

// The zero-concentration line the options ask for on this data set.
ZeroConcSettings ZeroConcSettingsOf(const BatchOptions& options, const DataSet& data);

// The options that repeat the analysis in state on the route given: each solution that reached
// q = 0 over its own range and order (perConc), the Debye grid as set, the Rg vs c and c/R(q=0)
// vs c orders (1 where a fit was not made yet), and dn/dc where an Mw was formed.
BatchOptions OptionsOf(const AppState& state, const Route& route);

// The dust screen the options ask for: the route's formalism's ordinate and its highest angular
// order, and where they are known the angles each solution's fit takes (a session's own ranges or
// the range given for all; none for the Debye grid, the one-angle plot or ranges chosen from the
// data).
DustSettings DustSettingsOf(const BatchOptions& options);

// The screening the options ask for, taken on the state as screening steps, which a saved
// session records: the deletions in order (concentrations, angles, readings), then the dust
// screen on the data so screened, whose readings DustMode::Delete deletes as one step. Returns
// the readings that looked like dust (none with DustMode::Off). The one place every deletion and
// dust screen of an analysis is taken: the batch analysis, the series, the main window's Find
// Dust and Delete Suggested. The options must have been checked.
std::vector<DustSuggestion> TakeScreening(AppState& state, const BatchOptions& options);

// Throws BatchOptionError for the first option that the data set cannot take: an index out of
// range, an angle range that is empty, an order outside 1..kMaxBatchOrder, a Debye grid whose
// step is 0 or too small to advance, a dn/dc of 0 or not finite.
void CheckBatchOptions(const DataSet& data, const BatchOptions& options);

// Checks the options (throwing before anything changes), then takes their screening
// (TakeScreening) and runs the angular extrapolation of every solution, Rg vs c, c/R(q=0) vs c
// and, with dn/dc, the final results, storing each outcome and the route taken in state as the
// windows do.
BatchOutcome RunBatchAnalysis(AppState& state, const BatchOptions& options);

// The same on data screened already (by TakeScreening): the options' screening is not taken again,
// for a caller that screens once and analyses the data so screened several ways.
BatchOutcome RunScreenedAnalysis(AppState& state, const BatchOptions& options);

// The message texts alone, in order.
std::vector<std::string> MessageTexts(const BatchOutcome& outcome);

}  // namespace vorlane::fit
