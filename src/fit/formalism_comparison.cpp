#include "fit/formalism_comparison.h"

#include <algorithm>
#include <cmath>

#include "fit/uncertainty.h"
#include "text/number_text.h"

namespace vorlane::fit {

namespace {

// The range, points, q Rg and trend of each concentration's fit, as the batch run made them.
void DescribeConcs(const AppState& run, const BatchOutcome& outcome, ComparisonRow& row) {
  const DataSet& d = run.data;
  for (int c = 1; c <= LastSolution(d); ++c) {
    if (row.route.method == AngularMethod::Debye) {
      if (!(run.rgApp[c] > 0)) continue;
      int first = 0, last = 0;
      for (int a = 1; a <= LastAngle(d); ++a) {
        if (!(d.intensity[c][a] > 0)) continue;
        if (first == 0) first = a;
        last = a;
        ++row.nPoints;
        row.qRgMax = std::max(row.qRgMax, double{d.q[a]} * double{run.rgApp[c]} * 1e-8);
      }
      row.firstAngle[c] = static_cast<int16_t>(first);
      row.lastAngle[c] = static_cast<int16_t>(last);
      ++row.nConcs;
      continue;
    }
    if (outcome.fitPoints[c] == 0) continue;
    row.firstAngle[c] = run.guinierLow[c];
    row.lastAngle[c] = run.guinierHigh[c];
    row.nPoints += outcome.fitPoints[c];
    row.qRgMax = std::max(row.qRgMax, outcome.qRgMax[c]);
    if (run.rgApp[c] > 0) ++row.nConcs;
    if (outcome.trendT[c]) {
      ++row.testedConcs;
      if (std::fabs(*outcome.trendT[c]) > kTrendT) ++row.trendConcs;
    }
  }
}

// As DescribeConcs; on the zero-concentration route the points, q Rg and trend are the line's.
// A row's numbers from its run: the radii, zero-angle ratios, fits and results, with their
// standard errors where the fit they come from was made (rgOrder 0: no Rg vs c).
void TakeRun(const AppState& run, const BatchOutcome& outcome, int16_t rgOrder,
             ComparisonRow& row) {
  row.messages = outcome.messages;
  row.rgApp = run.rgApp;
  row.rgAppErr = run.rgAppErr;
  row.rq0 = run.rq0;
  row.rgAppReason = run.rgAppReason;
  row.rgFitted = outcome.rgFitted;
  row.cOverRFitted = outcome.cOverRFitted;
  row.resultsComputed = outcome.resultsComputed;
  row.rgZero = run.rgZero;
  row.cOverRZero = run.cOverRZero;
  row.cOverRSlope = run.cOverRSlope;
  row.mw = run.mw;
  row.a2 = run.a2;
  const TwoStepUncertainties u = ComputeUncertainties(run, rgOrder, 1);
  if (row.rgFitted) {
    row.rgZeroErr = u.rgZeroErr;
    row.rgZeroErrNote = GridFloorNote(u);
    row.rgZeroErrIsGridFloor = u.rgZeroErrIsGridFloor;
  }
  if (row.cOverRFitted) row.cOverRZeroErr = u.cOverRZeroErr;
  if (row.resultsComputed) {
    row.mwErr = u.mwErr;
    row.a2Err = u.a2Err;
  }
}

void Describe(const AppState& run, const BatchOutcome& outcome, ComparisonRow& row) {
  DescribeConcs(run, outcome, row);
  if (row.route.rgFrom != RgRoute::ZeroConc || !outcome.zeroConcLine) return;
  const ZeroConcLine& line = *outcome.zeroConcLine;
  row.qRgMax = line.rg > 0 ? line.qRgMax : 0;
  row.nPoints = line.nPoints;
  row.testedConcs = line.trendT ? 1 : 0;
  row.trendConcs = ShowsTrend(line) ? 1 : 0;
  row.line = line;
  row.interceptDiff = InterceptDifference(line, run.cOverRZero);
}

// A row can be recommended only if both extrapolations to c = 0 were fitted and both gave a
// positive value. A NaN fails the comparisons and so rules the row out too.
bool HasResults(const ComparisonRow& row) {
  return row.rgFitted && row.cOverRFitted && row.rgZero > 0 && row.cOverRZero > 0;
}

// Text longer than 31 characters is cut to fit the buffer.
std::string Fixed(double v, int decimals) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}

int Find(const Comparison& c, AngularMethod method, int order, RgRoute route = RgRoute::PerConc) {
  for (size_t i = 0; i < c.rows.size(); ++i) {
    const ComparisonRow& r = c.rows[i];
    if (r.route.method == method && r.route.order == order && r.route.rgFrom == route) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

const char* OrderWord(int order) {
  return order == 1 ? "first" : "second";
}

// Berry's sqrt(c/R) is the most nearly linear in q^2 for random coils, the usual polymer in
// solution: its first order while its residuals show no trend, else its second order. Rg comes
// from the zero-concentration line, where c/R is straight in c at each angle; the apparent radii
// curve in c as 2 A2 Mw c grows. Where the line gives nothing, the per-concentration route.
bool RecommendZeroConc(Comparison& c) {
  const int z1 = Find(c, AngularMethod::Berry, 1, RgRoute::ZeroConc);
  const int z2 = Find(c, AngularMethod::Berry, 2, RgRoute::ZeroConc);
  // Returning here leaves the comparison untouched, so the caller can still try the other route.
  if (z1 < 0 || !HasResults(c.rows[static_cast<size_t>(z1)])) return false;
  const ComparisonRow& first = c.rows[static_cast<size_t>(z1)];
  const bool trend = first.line && ShowsTrend(*first.line);
  // The second order must be both needed and usable. If the trend is there but the second order
  // has no result, the first order stays recommended and the reason says so.
  const bool second = trend && z2 >= 0 && HasResults(c.rows[static_cast<size_t>(z2)]);
  const int order = second ? 2 : 1;
  c.recommended = second ? z2 : z1;
  const std::string t =
      first.line && first.line->trendT ? "t = " + Fixed(std::fabs(*first.line->trendT), 1) : "";
  std::string why;
  if (!trend) {
    why = t.empty() ? "its residuals are too few to show a trend"
                    : "its first-order residuals show no trend (an added q^4 term is at " + t +
                          ", within " + Fixed(kTrendT, 0) + " standard errors)";
  } else if (second) {
    why = "its first-order residuals show a trend (an added q^4 term is at " + t + ", beyond " +
          Fixed(kTrendT, 0) + " standard errors)";
  } else {
    why = "its first-order residuals show a trend (an added q^4 term is at " + t +
          "), but the second order gives no result";
  }
  c.reason = std::string("Rg from the zero-concentration line, Berry ") + OrderWord(order) +
             " order: at each angle c/R is taken to c = 0 first (K c/R is a straight line in c "
             "at a fixed angle), then sqrt(c/R) at c = 0 against q^2 gives Rg; " +
             why + ", and its range keeps q Rg within " +
             Fixed(QRgLimit(Formalism::Berry, order), 2) +
             ", where its bias on a coil is below 1 %. Mw and A2 come from the zero-angle line of "
             "the same formalism: each concentration's Berry fit to q = 0, then c/R(q=0) "
             "against c.";
  return true;
}

// Where the zero-concentration line gives no result: Berry per concentration, its first order
// while its residuals show no trend on most concentrations, else its second order; the other
// formalisms only where Berry gives no result.
void RecommendPerConc(Comparison& c, const std::string& lead) {
  const int berry1 = Find(c, AngularMethod::Berry, 1);
  const int berry2 = Find(c, AngularMethod::Berry, 2);
  const ComparisonRow* b1 = berry1 >= 0 ? &c.rows[static_cast<size_t>(berry1)] : nullptr;
  const std::string coil =
      " Berry's sqrt(c/R) is the most nearly linear in q^2 for a random coil; its range keeps "
      "q Rg within ";
  if (b1 != nullptr && HasResults(*b1)) {
    // A strict majority is needed: 2 of 4 is no trend (4 > 4 fails), 3 of 5 is one (6 > 5). With
    // nothing tested the first order stands.
    const bool trend = b1->testedConcs > 0 && 2 * b1->trendConcs > b1->testedConcs;
    const std::string counted = std::to_string(b1->trendConcs) + " of " +
                                std::to_string(b1->testedConcs) + " concentrations";
    if (!trend) {
      c.recommended = berry1;
      c.reason =
          lead + "Berry, first order: its residuals show no trend (an added q^4 term exceeds " +
          Fixed(kTrendT, 0) + " standard errors on " + counted + ")." + coil +
          Fixed(QRgLimit(Formalism::Berry, 1), 2) + ", where its bias on a coil is below 1 %.";
      return;
    }
    if (berry2 >= 0 && HasResults(c.rows[static_cast<size_t>(berry2)])) {
      c.recommended = berry2;
      c.reason = lead +
                 "Berry, second order: the first-order residuals show a trend (an added q^4 "
                 "term exceeds " +
                 Fixed(kTrendT, 0) + " standard errors on " + counted + ")." + coil +
                 Fixed(QRgLimit(Formalism::Berry, 2), 2) +
                 ", where its bias on a coil is below 1 %.";
      return;
    }
  }
  // The first entry with results wins. Berry's second order can win here only if its first order
  // had no results, since a trend with a usable second order has already returned above. Debye is
  // listed with order 0 because Find compares the order as well.
  const struct {
    AngularMethod method;
    int order;
  } fallbacks[] = {{AngularMethod::Berry, 2},
                   {AngularMethod::Guinier, 1},
                   {AngularMethod::Zimm, 1},
                   {AngularMethod::Debye, 0}};
  for (const auto& f : fallbacks) {
    const int i = Find(c, f.method, f.order);
    if (i >= 0 && HasResults(c.rows[static_cast<size_t>(i)])) {
      c.recommended = i;
      c.reason = lead + RowName(c.rows[static_cast<size_t>(i)]) +
                 ": the first Berry fit that could be carried to Rg and c/R(q=0) at c = 0 did "
                 "not exist, and this is the next formalism in the order Berry, Guinier, Zimm, "
                 "Debye that could.";
      return;
    }
  }
  // An index of -1 marks that nothing is recommended; CurvatureOf tests for it before indexing
  // rows.
  c.recommended = -1;
  c.reason = lead + "No formalism could be carried to Rg and c/R(q=0) at c = 0.";
}

void Recommend(Comparison& c) {
  // A file of one angle has one route that gives anything: the Debye plot at that angle.
  const int oneAngle = Find(c, AngularMethod::OneAngle, 0);
  if (oneAngle >= 0) {
    const ComparisonRow& row = c.rows[static_cast<size_t>(oneAngle)];
    const bool carried = row.cOverRFitted && row.cOverRZero > 0;
    c.recommended = carried ? oneAngle : -1;
    c.reason = carried ? kOneAngleRecommendation
                       : "The file has one angle, and the Debye plot at that angle could not be "
                         "carried to c/R(q=0) at c = 0.";
    return;
  }
  if (RecommendZeroConc(c)) return;
  const int z1 = Find(c, AngularMethod::Berry, 1, RgRoute::ZeroConc);
  std::string lead;
  if (z1 >= 0) {
    const ComparisonRow& row = c.rows[static_cast<size_t>(z1)];
    std::string why =
        row.line ? (row.line->fitted ? row.line->noRgReason : row.line->message) : std::string();
    if (why.empty() && !row.messages.empty()) why = row.messages.back().text;
    lead = "The zero-concentration line gives no result";
    if (!why.empty()) lead += " (" + why + ")";
    lead += ", so Rg comes from the apparent radii: ";
  }
  RecommendPerConc(c, lead);
}

// The curvature of the apparent radii of the recommended formalism (Berry 1 without one).
RgAppCurvature CurvatureOf(const Comparison& c, const DataSet& d) {
  int i = Find(c, AngularMethod::Berry, 1);
  if (c.recommended >= 0) {
    const ComparisonRow& best = c.rows[static_cast<size_t>(c.recommended)];
    i = Find(c, best.route.method, best.route.order.value_or(0));
  }
  if (i < 0) return {};
  const ComparisonRow& row = c.rows[static_cast<size_t>(i)];
  return DescribeRgAppCurvature(d, row.rgApp, row.cOverRZero, row.cOverRSlope, 1);
}

}  // namespace

std::string RowName(const ComparisonRow& row) {
  std::string name = MethodName(row.route.method);
  if (FitsPolynomial(row.route.method)) name += " " + std::to_string(row.route.order.value_or(0));
  return name;
}

const char* RouteName(RgRoute route) {
  return route == RgRoute::ZeroConc ? "zero-concentration line" : "per concentration";
}

int RowInUse(const Comparison& comparison, const AppState& state) {
  if (!state.route || state.route->method == AngularMethod::OneAngle) return -1;
  const AngularMethod method = state.route->method;
  const RgRoute route = state.route->rgFrom;
  int order = 0;
  if (method != AngularMethod::Debye) {
    // The solutions that reach c/R(q=0) against c, all fitted to the same order.
    order = -1;
    for (int c = 1; c < state.data.numConcs && c < kConcExtent; ++c) {
      if (state.rq0[c] == 0) continue;
      if (order >= 0 && state.angularOrder[c] != order) return -1;
      order = state.angularOrder[c];
    }
    if (order < 1) return -1;
    const std::optional<ConcRange>& line = state.route->zeroConc.range;
    if (route == RgRoute::ZeroConc && (!line || line->order != order)) return -1;
  }
  for (size_t i = 0; i < comparison.rows.size(); ++i) {
    const Route& row = comparison.rows[i].route;
    if (row.method == method && row.rgFrom == route && row.order == order) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

BatchOptions RowOptions(const ComparisonRow& row, const CompareOptions& options) {
  BatchOptions o;
  o.route = row.route;
  o.autoRange = FitsPolynomial(row.route.method);
  o.grid = options.grid;
  o.rgOrder = 1;
  o.cOverROrder = 1;
  o.dnDc = options.dnDc;
  o.dnDcErr = options.dnDcErr;
  return o;
}

Comparison CompareFormalisms(const AppState& state, const CompareOptions& options) {
  Comparison out;
  const struct {
    AngularMethod method;
    int16_t order;
  } kinds[] = {{AngularMethod::Guinier, 1}, {AngularMethod::Guinier, 2}, {AngularMethod::Zimm, 1},
               {AngularMethod::Zimm, 2},    {AngularMethod::Berry, 1},   {AngularMethod::Berry, 2},
               {AngularMethod::Debye, 0}};
  // The Debye plot at one angle is a row only where the file has nothing else: one angle.
  const bool oneAngle = state.data.numAngles == 1;
  for (const RgRoute route : {RgRoute::PerConc, RgRoute::ZeroConc}) {
    for (const auto& kind : kinds) {
      ComparisonRow row;
      row.route.method = kind.method;
      row.route.order = kind.order;
      row.route.rgFrom = route;
      AppState run;
      run.data = state.data;
      BatchOptions o = RowOptions(row, options);
      if (row.route.method == AngularMethod::Debye) {
        // The grid within about a tenth of each solution's Berry radius holds the Debye best
        // point of a coil (the two agree within a few per cent); the scan goes over the whole
        // grid where the best point lies on that part's border. The line's likewise.
        const int berry = Find(out, AngularMethod::Berry, 1);
        for (int c = 1; berry >= 0 && c < kConcExtent; ++c) {
          const float rg = out.rows[static_cast<size_t>(berry)].rgApp[c];
          if (rg > 0) o.gridPart[c] = DebyeSubGrid(options.grid, 0.9f * rg, 1.12f * rg);
        }
        const int line = Find(out, AngularMethod::Berry, 1, RgRoute::ZeroConc);
        if (line >= 0 && out.rows[static_cast<size_t>(line)].rgZero > 0) {
          const float rg = out.rows[static_cast<size_t>(line)].rgZero;
          o.zeroConcGridPart = DebyeSubGrid(options.grid, 0.9f * rg, 1.12f * rg);
        }
      }
      BatchOutcome outcome;
      try {
        outcome = RunBatchAnalysis(run, o);
      } catch (const BatchOptionError& e) {
        row.messages.push_back({BatchMessage::Step::Angular, 0, e.what()});
        out.rows.push_back(std::move(row));
        continue;
      }
      TakeRun(run, outcome, 1, row);
      Describe(run, outcome, row);
      out.rows.push_back(std::move(row));
    }
    if (oneAngle && route == RgRoute::PerConc) {
      ComparisonRow row;
      row.route.method = AngularMethod::OneAngle;
      row.route.order = 0;
      row.route.rgFrom = route;
      AppState run;
      run.data = state.data;
      const BatchOutcome outcome = RunBatchAnalysis(run, RowOptions(row, options));
      TakeRun(run, outcome, 0, row);
      for (int c = 1; c <= LastSolution(run.data); ++c) {
        if (run.rq0[c] == 0) continue;
        row.firstAngle[c] = run.guinierLow[c];
        row.lastAngle[c] = run.guinierHigh[c];
        ++row.nPoints;
      }
      out.rows.push_back(std::move(row));
    }
  }
  Recommend(out);
  out.curvature = CurvatureOf(out, state.data);
  return out;
}

}  // namespace vorlane::fit
