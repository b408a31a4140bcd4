#include "state/app_state.h"

#include <utility>

namespace vorlane {

void SetRoute(AppState& state, std::optional<Route> route) {
  state.fitMethod = route ? MethodName(route->method) : "";
  state.route = std::move(route);
}

void LoadDataSet(AppState& state, DataSet data) {
  state.data = std::move(data);
  state.guinierLow = {};
  state.guinierHigh = {};
  state.angularOrder = {};
  state.screening = {};
}

void ClearForReset(AppState& state) {
  state.curAngle = 0;
  state.curConc = 0;
  state.selAngle = 0;
  state.selConc = 0;
  state.guinierPoint = 0;
  state.xMin = 0;
  state.xMax = 0;
  state.killAngleMode = false;
  state.killConcMode = false;
  state.appPath.clear();
  state.dataFilePath.clear();
  state.originPattern.clear();
  state.resultsFilePath.clear();
  state.dnDc = 0;
  state.opticalK = 0;
  state.scaleConst = 0;
  state.mw = 0;
  state.a2 = 0;
  state.iSinXMin = 0;
  state.iSinXMax = 0;
  state.iSinYMin = 0;
  state.iSinYMax = 0;
  state.rgZero = 0;
  state.cOverRZero = 0;
  state.cOverRSlope = 0;
  state.dlsInputs.clear();
  state.dlsChoices = {};
  state.dlsHistory = {};
  state.ivsCOrder = 0;
  state.rgvsCOrder = 0;
  state.dnDcFromComparison = 0;
  state.dnDcErr = 0;
  state.comparisonOpened = false;
  state.smallRg = 0;
  state.largeRg = 0;
  state.rgStep = 0;
  state.intBand = 0;
  state.fitChi = 0;
  SetRoute(state, std::nullopt);
  state.keptResults = {};
  state.screening = {};

  // The data set's scalars and texts; its arrays keep their contents until the next file.
  DataSet& d = state.data;
  DataSet cleared;
  std::swap(cleared.conc, d.conc);
  std::swap(cleared.angleDeg, d.angleDeg);
  std::swap(cleared.angleRad, d.angleRad);
  std::swap(cleared.sinSqHalf, d.sinSqHalf);
  std::swap(cleared.q, d.q);
  std::swap(cleared.intensity, d.intensity);
  std::swap(cleared.solventIntensity, d.solventIntensity);
  std::swap(cleared.intensityAux, d.intensityAux);
  std::swap(cleared.rayleigh, d.rayleigh);
  std::swap(cleared.cOverR, d.cOverR);
  std::swap(cleared.excluded, d.excluded);
  d = std::move(cleared);
}

ResultInputs ResultInputsOf(const AppState& state) {
  ResultInputs in;
  in.openCount = state.openCount;
  in.dataFilePath = state.dataFilePath;
  in.data = state.data;
  in.rgApp = state.rgApp;
  in.rq0 = state.rq0;
  in.rgAppErr = state.rgAppErr;
  in.rgZero = state.rgZero;
  in.cOverRZero = state.cOverRZero;
  in.cOverRSlope = state.cOverRSlope;
  in.rgvsCOrder = state.rgvsCOrder;
  in.ivsCOrder = state.ivsCOrder;
  return in;
}

void AdoptAnalysis(AppState& s, const AppState& a) {
  s.data = a.data;
  // The route the fits were made on: a session saved again keeps it, with or without results.
  SetRoute(s, a.route);
  s.screening = a.screening;
  s.guinierLow = a.guinierLow;
  s.guinierHigh = a.guinierHigh;
  s.angularOrder = a.angularOrder;
  s.rgApp = a.rgApp;
  s.rgAppErr = a.rgAppErr;
  s.rgAppReason = a.rgAppReason;
  s.rq0 = a.rq0;
  s.smallRg = a.smallRg;
  s.largeRg = a.largeRg;
  s.rgStep = a.rgStep;
  s.intBand = a.intBand;
  s.gridTotal = a.gridTotal;
  s.rgZero = a.rgZero;
  s.cOverRZero = a.cOverRZero;
  s.cOverRSlope = a.cOverRSlope;
  s.rgvsCOrder = a.rgvsCOrder;
  s.ivsCOrder = a.ivsCOrder;
  s.dnDcErr = a.dnDcErr;
  s.cauchyRows = a.cauchyRows;
  s.cauchyWavelength = a.cauchyWavelength;
  s.dlsInputs = a.dlsInputs;
  s.dlsChoices = a.dlsChoices;
  s.dlsHistory = {};
}

bool KeptResultsCurrent(const AppState& state) {
  return state.keptResults.present && state.keptResults.inputs == ResultInputsOf(state);
}

bool KeptResultsUnsaved(const AppState& state) {
  return state.keptResults.present && !state.keptResults.saved;
}

}  // namespace vorlane
