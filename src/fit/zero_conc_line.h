// Rg from the zero-concentration line: at each angle c/R is taken to c = 0 along a polynomial in
// c, and the angular dependence of those values gives Rg and, from its intercept, 1/(K Mw).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fit/debye_grid_fit.h"
#include "fit/formalism_fit.h"
#include "state/app_state.h"

namespace vorlane::fit {

// The highest order of c/R against c at each angle.
inline constexpr int kMaxZeroConcOrder = 2;

// One angle of the line: c/R at c = 0 from the live concentrations at that angle.
struct ZeroConcPoint {
  int16_t angle = 0;
  int16_t nConcs = 0;            // live concentrations fitted at this angle
  std::optional<double> cOverR;  // c/R at c = 0 (g mL^-1 cm); none where the angle is left out
  std::optional<double> cOverRErr;
  std::string leftOut;  // why the angle has no value
};

// c/R against c (c/R refractive-index corrected, as the data set's) at every angle of the file,
// by a polynomial of concOrder over the live readings; an angle needs concOrder + 2 of them.
std::vector<ZeroConcPoint> ZeroConcPoints(const DataSet& data, int concOrder);

// How the line is fitted against q^2.
struct ZeroConcSettings {
  Formalism formalism = Formalism::Berry;
  int16_t order = 1;      // of the Guinier, Zimm or Berry polynomial (1 or 2)
  int16_t concOrder = 1;  // of c/R against c at each angle
  // The range from the data (FitFormalismAuto) or the angles first..last (0: the file's last).
  bool autoRange = true;
  int16_t firstAngle = 1;
  int16_t lastAngle = 0;
  DebyeGrid grid;  // Debye only
  // Debye only: a part of the grid scanned first, the whole grid only when the best point lies
  // on the part's border (the result is the same).
  std::optional<DebyeGrid> gridPart;
};

struct ZeroConcLine {
  ZeroConcSettings settings;
  std::vector<ZeroConcPoint> points;  // every angle, used or not
  bool fitted = false;                // the angular fit was made: intercept is set
  float rg = 0;                       // Rg(c=0), Angstrom; 0 without (noRgReason says why)
  std::optional<double> rgErr;        // standard error, by the delta method; none for Debye
  double intercept = 0;               // c/R at q = 0 and c = 0
  std::optional<double> interceptErr;
  int16_t firstAngle = 0;  // the range of the angular fit (Debye: every angle with a value)
  int16_t lastAngle = 0;
  int16_t nPoints = 0;           // angles fitted
  double qRgMax = 0;             // the largest q Rg among them
  std::optional<double> trendT;  // as FormalismFit::trendT
  std::array<double, 3> coef{};  // the formalism's ordinate against q^2 in cm^-2
  std::string message;           // why nothing was fitted
  std::string noRgReason;
};

// Extrapolates every angle to c = 0 and fits the values against q^2 by the settings. The Rg
// error comes from the scatter of the values about the fit (unweighted least squares, its
// covariance carried to Rg by the delta method), as each concentration's fit gives its own.
ZeroConcLine FitZeroConcLine(const DataSet& data, const ZeroConcSettings& settings);

// The line a route asks for: its formalism, c/R against c of its order in c, and the line's own
// range and order where the route fixes them; else the route's order over the angles first..last
// (last 0: the file's last) or, with autoRange, over the range chosen from the data. The grid is
// the Debye grid fit's.
ZeroConcSettings ZeroConcSettingsFor(const Route& route, const DebyeGrid& grid, bool autoRange,
                                     int16_t firstAngle, int16_t lastAngle);

// The line of the route in state (its formalism, range and orders), when Rg comes from one.
std::optional<ZeroConcSettings> ZeroConcSettingsInUse(const AppState& state);
std::optional<ZeroConcLine> ZeroConcLineInUse(const AppState& state);

// The method as the summary, the results file and the report name it: "Berry", or on the
// zero-concentration route "Berry; Rg from the zero-concentration line (Berry 1, angles 1 to
// 13, c/R straight in c at each angle)".
std::string FitMethodText(const AppState& state);

// The line the program trusts most: Berry over the automatic range, of first order unless its
// residuals show a trend (an added q^4 term beyond kTrendT standard errors), then of second.
ZeroConcLine RecommendedZeroConcLine(const DataSet& data, int concOrder,
                                     const DebyeGrid& grid = {});

// Whether a first-order line's residuals show a trend.
bool ShowsTrend(const ZeroConcLine& line);

// "Berry 2, angles 1 to 11" (the Debye line has no order).
std::string LineName(const ZeroConcLine& line);

// "c/R straight in c at each angle, then Berry 2 over angles 1 to 11".
std::string LineDescription(const ZeroConcLine& line);

// "its intercept gives an Mw 0.31 % above the zero-angle line's"; empty without a difference.
std::string InterceptText(const std::optional<double>& difference);

// A plain sentence when the Rg in use and the line's differ by more than their standard errors
// together (or, where either has none, by more than 2 %); empty when they agree or either is
// missing.
std::string RgDisagreement(double rgInUse, const std::optional<double>& errInUse,
                           const ZeroConcLine& line);

// How far 1/(K Mw) from the line's intercept lies from the zero-angle line's (relative, line
// over zero-angle minus 1); none without both.
std::optional<double> InterceptDifference(const ZeroConcLine& line, float cOverRZero);

// Why a straight line through the apparent radii misses Rg: by the Zimm equation
// Rg,app^2 = Rg^2 / (1 + 2 A2 Mw c), and 2 A2 Mw = slope / intercept of c/R(q=0) against c.
struct RgAppCurvature {
  int nConcs = 0;                  // concentrations with an Rg,app
  std::optional<double> fall;      // 1 - Rg,app(highest c) / Rg,app(lowest c)
  std::optional<double> virial;    // 2 A2 Mw c at the highest of them
  std::optional<double> lineBias;  // relative error of a polynomial of rgOrder through them
  bool biased = false;             // lineBias beyond 1 %
  std::string sentence;            // empty when nothing can be said
};
RgAppCurvature DescribeRgAppCurvature(const DataSet& data, const ConcFloats& rgApp,
                                      float cOverRZero, float cOverRSlope, int rgOrder);

// The same for the analysis in state: with c/R(q=0) vs c as fitted, or before it is, a straight
// line through the zero-angle ratios there are.
RgAppCurvature RgAppCurvatureOf(const AppState& state);

}  // namespace vorlane::fit
