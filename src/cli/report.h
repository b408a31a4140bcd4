// The two forms of vorlane-analyze's output: a readable summary and one JSON object.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fit/batch_analysis.h"
#include "fit/formalism_comparison.h"
#include "fit/monte_carlo.h"
#include "state/app_state.h"

namespace vorlane::cli {

// A session replayed: its file and the recorded results the replay did not give bit for bit.
struct ReplayCheck {
  std::string sessionPath;
  std::vector<std::string> differences;  // as io::ResultDifferences names them
};

// The analysis repeated on drawn inputs (--monte-carlo): the settings of the draws and what
// they gave.
struct MonteCarloRun {
  fit::McSettings settings;
  fit::McResult result;
};

// What the analysis was asked to do, for the summary's heading. A comparison takes dn/dc, its
// uncertainty and the Debye grid from the options. A replayed session's options choose each
// solution's range and order (perConc).
struct RunDescription {
  std::string filePath;
  fit::BatchOptions options;
  std::optional<ReplayCheck> replay;
  std::optional<MonteCarloRun> monteCarlo;
};

// A short table per concentration (c, Rg,app, c/R(q=0) and, for ranges chosen from the data or
// a session, the angles fitted), the extrapolations to c = 0, Rg, Mw and A2 (these two only when
// dn/dc was given), the messages, one per line, for a replay whether it gave the recorded
// results, and with a Monte Carlo run its block: each result's median with its sd, its 68 % and
// 95 % intervals, the failed draws, the sources drawn and each one's share of the variance.
std::string ReadableReport(const AppState& state, const fit::BatchOutcome& outcome,
                           const RunDescription& run);

// One JSON object (no line end) with the data set, the method, the per-concentration results
// (with the angle range of each), the extrapolations, the results (null without dn/dc), the
// message texts and, for a replay, a "session" object (path, dataFile, matchesRecorded,
// differences). "order" is null when a session's solutions were fitted at different orders.
// With a Monte Carlo run, a "monteCarlo" object: draws, failed, seed, failures ({reason,
// count}, most first), settings, and per result (mw, rgZero, a2) its median, p16, p84, p2_5,
// p97_5, sd and budget ({source, share}, largest first), or null where no draw gave it.
std::string JsonReport(const AppState& state, const fit::BatchOutcome& outcome,
                       const RunDescription& run);

// A line per method of the comparison (Rg, Mw and A2 with their standard errors, the largest
// q Rg fitted, the number of points), the recommended one marked and named with the reason,
// the global Zimm fit and the messages of each method.
std::string ReadableComparison(const AppState& state, const fit::Comparison& comparison,
                               const RunDescription& run);

// One JSON object (no line end) with the file, the data set, the global Zimm fit, a "compare"
// list with an object per method and the "recommendation" (null when there is none).
std::string JsonComparison(const AppState& state, const fit::Comparison& comparison,
                           const RunDescription& run);

}  // namespace vorlane::cli
