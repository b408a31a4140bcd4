#include "ui/common/uncertainty_budget.h"

namespace vorlane::ui {

McAnalysisKey McAnalysisKeyOf(const AppState& s) {
  McAnalysisKey key;
  key.inputs = ResultInputsOf(s);
  key.fitMethod = s.fitMethod;
  key.low = s.guinierLow;
  key.high = s.guinierHigh;
  key.order = s.angularOrder;
  key.grid = {s.smallRg, s.largeRg, s.rgStep, s.intBand};
  key.dnDc = s.dnDc;
  key.mw = s.mw;
  key.a2 = s.a2;
  key.dnDcErr = s.mw != 0 ? s.dnDcErr : 0;
  return key;
}

}  // namespace vorlane::ui
