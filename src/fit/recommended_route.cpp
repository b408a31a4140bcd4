#include "fit/recommended_route.h"

#include <utility>
#include <vector>

namespace vorlane::fit {

namespace {

// The options of a route with the asked-for settings that go with any route: dn/dc, the c/R(q=0)
// vs c order and the screening (described, not taken again).
BatchOptions WithAsked(BatchOptions route, const BatchOptions& asked) {
  route.dnDc = asked.dnDc;
  route.dnDcErr = asked.dnDcErr;
  route.cOverROrder = asked.cOverROrder;
  route.grid = asked.grid;
  route.killConcs = asked.killConcs;
  route.killAngles = asked.killAngles;
  route.killPoints = asked.killPoints;
  route.dust = asked.dust;
  route.dustSigmas = asked.dustSigmas;
  return route;
}

BatchOptions OnRoute(const Route& route, const BatchOptions& asked) {
  BatchOptions o;
  o.route = route;
  return WithAsked(std::move(o), asked);
}

// The screening alone: the deletions, or the dust screen on a route.
BatchOptions Deletions(const BatchOptions& asked) {
  BatchOptions o;
  o.killConcs = asked.killConcs;
  o.killAngles = asked.killAngles;
  o.killPoints = asked.killPoints;
  return o;
}

BatchOptions DustScreenOn(const Route& route, const BatchOptions& asked) {
  BatchOptions o;
  o.route = route;
  // A range chosen from the data is not known before the screen; a route's order is.
  o.autoRange = FitsPolynomial(route.method);
  o.dust = asked.dust;
  o.dustSigmas = asked.dustSigmas;
  return o;
}

CompareOptions ComparedWith(const BatchOptions& asked) {
  return {asked.dnDc, asked.dnDcErr, asked.grid};
}

const ComparisonRow* Recommended(const Comparison& c) {
  return c.recommended >= 0 ? &c.rows[static_cast<size_t>(c.recommended)] : nullptr;
}

}  // namespace

const char* RouteChoiceKey(RouteChoice choice) {
  switch (choice) {
    case RouteChoice::Given:
      return "given";
    case RouteChoice::Recommended:
      return "recommended";
    case RouteChoice::Fallback:
      return "fallback";
  }
  return "given";
}

Route FallbackRoute() {
  Route route;
  route.method = AngularMethod::Guinier;
  route.order = 1;
  route.rgFrom = RgRoute::PerConc;
  return route;
}

RecommendedAnalysis RunRecommendedAnalysis(AppState& state, const BatchOptions& asked) {
  RecommendedAnalysis r;
  if (state.data.numAngles == 1) {
    Route oneAngle;
    oneAngle.method = AngularMethod::OneAngle;
    r.options = OnRoute(oneAngle, asked);
    r.outcome = RunBatchAnalysis(state, r.options);
    r.reason = kOneAngleRecommendation;
    return r;
  }
  // Every option is checked on a route any file with angles takes, before the screening starts.
  CheckBatchOptions(state.data, OnRoute(FallbackRoute(), asked));
  TakeScreening(state, Deletions(asked));
  const CompareOptions compared = ComparedWith(asked);
  Comparison comparison = CompareFormalisms(state, compared);
  std::vector<DustSuggestion> dust;
  if (asked.dust != DustMode::Off) {
    // The readings are judged by the route recommended for the data before the screen, as the
    // main window's Find Dust judges them; the route is recommended again on what is left.
    const ComparisonRow* before = Recommended(comparison);
    dust = TakeScreening(state, DustScreenOn(before ? before->route : FallbackRoute(), asked));
    if (asked.dust == DustMode::Delete && !dust.empty()) {
      comparison = CompareFormalisms(state, compared);
    }
  }
  if (const ComparisonRow* row = Recommended(comparison)) {
    r.options = WithAsked(RowOptions(*row, compared), asked);
    r.choice = RouteChoice::Recommended;
    r.reason = comparison.reason;
  } else {
    r.options = OnRoute(FallbackRoute(), asked);
    r.choice = RouteChoice::Fallback;
    r.reason =
        "The comparison of formalisms recommends no route for this file: " + comparison.reason +
        " So the route is the plain one: Guinier, first order, over every angle, with Rg from "
        "the apparent radii; its messages say what the file lacks.";
  }
  r.outcome = RunScreenedAnalysis(state, r.options);
  r.outcome.dust = std::move(dust);
  r.comparison = std::move(comparison);
  return r;
}

}  // namespace vorlane::fit
