// What the summary and its uncertainty budget window know of each other: the analysis a run of
// draws answers for, the run, and the two faces each shows the other through the registry.
#pragma once

#include <array>
#include <string>

#include "fit/monte_carlo.h"
#include "state/app_state.h"

namespace vorlane::ui {

// What a run of draws answers for (the core's key of the analysis).
using fit::McAnalysisKey;
using fit::McAnalysisKeyOf;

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
