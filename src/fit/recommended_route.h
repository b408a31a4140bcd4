// The analysis of a data set whose route is not given: the route the comparison of formalisms
// recommends for the data as screened, or a stated route where it recommends none.
#pragma once

#include <optional>
#include <string>

#include "fit/batch_analysis.h"
#include "fit/formalism_comparison.h"
#include "state/app_state.h"

namespace vorlane::fit {

// How the route of an analysis came about: given (a method chosen, a session replayed), the one
// the comparison of formalisms recommends for the data, or a stated route where it recommends
// none.
enum class RouteChoice { Given, Recommended, Fallback };

// "given", "recommended", "fallback": as the batch tool's JSON names them.
const char* RouteChoiceKey(RouteChoice choice);

struct RecommendedAnalysis {
  BatchOutcome outcome;
  // The options of the route taken, with the screening that was asked for (taken already).
  BatchOptions options;
  RouteChoice choice = RouteChoice::Recommended;
  std::string reason;  // why this route, for the user
  // The comparison the route was chosen from, on the data as screened; none for a file of one
  // angle, which has the Debye plot at that angle alone.
  std::optional<Comparison> comparison;
};

// The route where the comparison recommends none: Guinier, first order, every angle, Rg from the
// apparent radii, the plainest route (and the batch tool's own before it recommended one); its
// messages say what the file lacks.
Route FallbackRoute();

// Checks the options (throwing BatchOptionError before anything changes) and takes their
// screening: the deletions, then, with a dust screen, the readings that look like dust judged on
// the route recommended for the data so far. Then compares the formalisms on the data as screened
// and runs the route recommended (RowOptions, Rg from the zero-concentration line where it gives
// one) or, where none is, FallbackRoute(). A file of one angle takes the Debye plot at the angle
// nearest 90 degrees, as the comparison recommends for it. Of the options, the route, its angle
// ranges and orders and the Rg vs c order are not read; the deletions, the dust screen, dn/dc and
// its uncertainty, the c/R(q=0) vs c order (the comparison itself fits straight lines) and the
// Debye grid (the comparison's Debye rows) are.
RecommendedAnalysis RunRecommendedAnalysis(AppState& state, const BatchOptions& options);

}  // namespace vorlane::fit
