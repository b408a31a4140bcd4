// A route of one method with everything else as a route starts, for tests that set the state up.
#pragma once

#include "state/app_state.h"
#include "state/route.h"

namespace vorlane::testing {

inline Route RouteOf(AngularMethod method) {
  Route route;
  route.method = method;
  return route;
}

// The state on that route, as the window of the method takes it.
inline void TakeRoute(AppState& state, AngularMethod method) {
  SetRoute(state, RouteOf(method));
}

}  // namespace vorlane::testing
