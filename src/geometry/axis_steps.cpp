#include "geometry/axis_steps.h"

#include <algorithm>
#include <cmath>

#include "geometry/guinier_geometry.h"

namespace vorlane::geometry {

float SpunLimit(double limit, double otherEnd, int direction) {
  const double range = std::abs(limit - otherEnd);
  return ToSingle(limit + direction * range / 10);
}

int16_t SteppedOrder(int from, int step) {
  return static_cast<int16_t>(std::clamp(from + step, 1, 5));
}

}  // namespace vorlane::geometry
