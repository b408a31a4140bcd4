// What an analysis of one file was asked to do beyond what the state shows (its options, a
// replayed session's check, a Monte Carlo run), and the results its summary, a table and the
// scaling laws take from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fit/batch_analysis.h"
#include "fit/formalism_comparison.h"
#include "fit/monte_carlo.h"
#include "fit/recommended_route.h"
#include "state/app_state.h"

namespace vorlane::batch {

// A session replayed: its file and the recorded results the replay did not give bit for bit.
struct ReplayCheck {
  std::string sessionPath;
  std::vector<std::string> differences;  // as io::ResultDifferences names them
};

// The analysis repeated on drawn inputs: the settings of the draws and what they gave.
struct MonteCarloRun {
  fit::McSettings settings;
  fit::McResult result;
};

// What the analysis was asked to do. A comparison takes dn/dc, its uncertainty and the Debye
// grid from the options. A replayed session's options choose each solution's range and order
// (perConc).
struct RunDescription {
  std::string filePath;
  fit::BatchOptions options;
  std::optional<ReplayCheck> replay;
  std::optional<MonteCarloRun> monteCarlo;
  // dn/dc was not given and the file's own was used.
  bool dnDcFromFile = false;
  // How the route came about; with a route not given, why it was taken and the comparison of
  // formalisms it was recommended from (none for a file of one angle).
  fit::RouteChoice routeChoice = fit::RouteChoice::Given;
  std::string routeReason{};
  std::optional<fit::Comparison> comparison{};
};

// Rg, Mw and A2 with their standard errors: Mw, A2 and their errors only with dn/dc, an error
// only where its fit has spare points.
struct ResultNumbers {
  double rgZero = 0;
  std::optional<double> rgZeroErr;
  std::optional<double> mw, mwErr;
  std::optional<double> a2, a2Err;
};
// Mw, A2 and their errors are none where Mw could not be formed.
ResultNumbers Results(const AppState& state, const RunDescription& run);

// What a run that went through was asked for and could not give: Mw when dn/dc was given, Rg(c=0)
// on a route that measures it (not the Debye plot at one angle, not a session that fits no
// concentration or never fitted Rg against c), each with the reason for the user.
struct NotComputed {
  bool mw = false;
  bool rg = false;
  std::string mwReason;
  std::string rgReason;
  bool Any() const { return mw || rg; }
  // "ok", "mw-not-computed", "rg-not-computed" or "rg-and-mw-not-computed".
  std::string Status() const;
  // "Mw: not computed: the reason" (and the same for Rg), on one line; empty when nothing failed.
  std::string Text() const;
};
NotComputed NotComputedOf(const AppState& state, const fit::BatchOutcome& outcome,
                          const RunDescription& run);

// The route measures no radius: the Debye plot at one angle.
bool MeasuresNoRg(const fit::BatchOptions& options);

// A session saved before any concentration was extrapolated: there is no route.
bool FitsNothing(const fit::BatchOptions& options);

// The order of every solution's angular polynomial; std::nullopt when a session fitted its
// solutions at different orders.
std::optional<int16_t> CommonOrder(const fit::BatchOptions& options);

// The route asked for; std::nullopt for a session that extrapolates no concentration.
std::optional<Route> RouteOf(const fit::BatchOptions& options);

}  // namespace vorlane::batch
