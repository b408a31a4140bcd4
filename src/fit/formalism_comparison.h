// Every formalism of the angular extrapolation carried to Rg, Mw and A2 on the same screening,
// side by side, with the one whose result is least biased for the data picked out.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fit/batch_analysis.h"
#include "fit/debye_grid_fit.h"
#include "fit/formalism_fit.h"
#include "state/app_state.h"

namespace vorlane::fit {

struct ComparisonRow {
  // The method, its order (0 for the Debye grid fit and the Debye plot at one angle) and where
  // Rg(c=0) comes from, the zero-concentration line over the range chosen from the data with c/R
  // straight in c. Both routes of Rg take Mw and A2 from the zero-angle line (each
  // concentration's fit to q = 0, then c/R(q=0) against c).
  Route route;
  // Per solution: the range fitted (first and last angle index; 0 without a fit).
  ConcInts firstAngle{};
  ConcInts lastAngle{};
  ConcFloats rgApp{};
  ConcFloats rgAppErr{};
  ConcFloats rq0{};
  std::array<std::string, kConcExtent> rgAppReason{};
  double qRgMax = 0;  // over every fitted point of every concentration
  int nPoints = 0;    // readings fitted, all concentrations together
  int nConcs = 0;     // concentrations with an apparent Rg
  // Concentrations whose residuals show a trend (an added term of t above kTrendT), out of those
  // where it could be told.
  int trendConcs = 0;
  int testedConcs = 0;
  // Rg vs c and c/R(q=0) vs c, first order, and the results when dn/dc is known.
  bool rgFitted = false;
  bool cOverRFitted = false;
  bool resultsComputed = false;
  float rgZero = 0;
  float cOverRZero = 0;
  float cOverRSlope = 0;
  float mw = 0;
  float a2 = 0;
  std::optional<double> rgZeroErr, cOverRZeroErr, mwErr, a2Err;
  // Where the Debye grid's step bounds rgZeroErr: how, and whether rgZeroErr is that floor.
  std::string rgZeroErrNote;
  bool rgZeroErrIsGridFloor = false;
  // The zero-concentration route: the line whose Rg is rgZero, and how far its intercept lies
  // from the zero-angle line's (InterceptDifference).
  std::optional<ZeroConcLine> line;
  std::optional<double> interceptDiff;
  std::vector<BatchMessage> messages;
};

struct Comparison {
  // Guinier 1, 2, Zimm 1, 2, Berry 1, 2, Debye per concentration, then the same seven on the
  // zero-concentration line.
  std::vector<ComparisonRow> rows;
  int recommended = -1;  // index into rows; -1 when no row has results
  std::string reason;
  // Why the routes differ: how the apparent radii of the recommended formalism curve in c.
  RgAppCurvature curvature;
};

struct CompareOptions {
  std::optional<float> dnDc;  // without it the rows carry no Mw and A2
  float dnDcErr = 0;
  DebyeGrid grid;
};

// Why a file of one angle takes the Debye plot at that angle, as the recommendation says it.
inline constexpr const char* kOneAngleRecommendation =
    "The file has one angle: no formalism can be fitted against q^2, and the Debye plot at that "
    "angle gives Mw and A2 (Rg is not measured at one angle).";

// Each formalism's name with its order as the table shows it ("Berry 2", "Debye").
std::string RowName(const ComparisonRow& row);
// "per concentration", "zero-concentration line".
const char* RouteName(RgRoute route);

// Runs every formalism on the data set as it is screened (state.data): the polynomial ones over
// their automatic ranges, the Debye grid fit over every live angle, each through Rg vs c (or the
// zero-concentration line, c/R straight in c at each angle) and c/R(q=0) vs c of first order.
// The state is left as it was.
Comparison CompareFormalisms(const AppState& state, const CompareOptions& options);

// The row of the formalism, order and route of Rg that gave the state's results: its route,
// the one order of every solution's fit to q = 0 (and of the zero-concentration line when that
// gives Rg). -1 when no row is that route: the Debye plot at one angle, solutions fitted to
// different orders, or an order the comparison does not run.
int RowInUse(const Comparison& comparison, const AppState& state);

// The options of the batch analysis that give one row's results.
BatchOptions RowOptions(const ComparisonRow& row, const CompareOptions& options);

}  // namespace vorlane::fit
