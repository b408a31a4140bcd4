// What the summary and its uncertainty budget window know of each other: the analysis a run of
// draws answers for, the run, and the two faces each shows the other through the registry.
#pragma once

#include <array>
#include <string>

#include "fit/monte_carlo.h"
#include "state/app_state.h"

namespace vorlane::ui {

// What a run of draws answers for: the summary's results and everything they were formed from,
// the route that is repeated, dn/dc and its uncertainty. A run stands for the analysis only while
// this is unchanged.
struct McAnalysisKey {
  ResultInputs inputs;
  std::string fitMethod;
  ConcInts low{};
  ConcInts high{};
  ConcInts order{};
  std::array<float, 4> grid{};  // the Debye grid: smallest and largest Rg, step, band
  float dnDc = 0;
  float mw = 0;
  float a2 = 0;
  float dnDcErr = 0;  // 0 without an Mw: there is no dn/dc to draw it about

  bool operator==(const McAnalysisKey&) const = default;
};

// The key of the analysis in the state, with its dn/dc uncertainty.
McAnalysisKey McAnalysisKeyOf(const AppState& state);

// A completed run: what it was made from, how, and what it gave.
struct McRun {
  McAnalysisKey key;
  fit::McSettings settings;
  fit::McResult result;
};

// The summary, as the budget window sees it.
class BudgetHost {
 public:
  virtual ~BudgetHost() = default;
  // A run completed for the analysis as it stands.
  virtual void KeepRun(const McRun& run) = 0;
};

// The budget window, as the summary sees it.
class BudgetView {
 public:
  virtual ~BudgetView() = default;
  // The results, dn/dc or its uncertainty changed: results of an analysis that no longer
  // stands leave the screen.
  virtual void AnalysisChanged() = 0;
};

}  // namespace vorlane::ui
