#include "geometry/guinier_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "text/number_text.h"

namespace vorlane::geometry {

namespace {

bool InArrays(int c, int a) {
  return c >= 0 && c < kConcExtent && a >= 0 && a < kAngleExtent;
}

}  // namespace

double GuinierX(const DataSet& data, int a) {
  if (a < 0 || a >= kAngleExtent) return 0;
  const double q = data.q[a];
  return q * q / 1e10;
}

std::optional<double> GuinierY(const DataSet& data, int c, int a) {
  if (!InArrays(c, a)) return std::nullopt;
  const float r = data.rayleigh[c][a];
  if (!(r > 0)) return std::nullopt;
  return std::log(double{r});
}

YRange AnalyzeYRange(const DataSet& data, int c) {
  std::optional<double> highest;
  std::optional<double> lowest;
  for (int a = 1; a <= data.numAngles && a < kAngleExtent; ++a) {
    if (!InArrays(c, a) || data.intensity[c][a] < 0) continue;
    const std::optional<double> y = GuinierY(data, c, a);
    if (!y) continue;
    highest = std::max(highest.value_or(*y), *y);
    lowest = std::min(lowest.value_or(*y), *y);
  }
  const std::optional<double> first = GuinierY(data, c, 1);
  const std::optional<double> last = GuinierY(data, c, data.numAngles);
  YRange range;
  range.top = first ? ToSingle(0.99 * *first) : highest ? ToSingle(0.99 * *highest) : 0.0f;
  range.bottom = last ? ToSingle(1.01 * *last) : lowest ? ToSingle(1.01 * *lowest) : -20.0f;
  return range;
}

int16_t NearestGuinierAngle(const DataSet& data, double x, int16_t current) {
  double best = 1e12;
  int16_t nearest = current;
  for (int a = 1; a <= data.numAngles && a < kAngleExtent; ++a) {
    const double distance = std::abs(GuinierX(data, a) - x);
    if (distance < best) {
      best = distance;
      nearest = static_cast<int16_t>(a);
    }
  }
  return nearest;
}

ScaleEdges RoomForMarkers(const ScaleEdges& limits, double radius, double widthPixels,
                          double heightPixels, double penPixels) {
  const double xSpan = std::abs(limits.right - limits.left);
  const double ySpan = std::abs(limits.top - limits.bottom);
  // What a marker adds to its radius on screen: half its outline and a pixel to spare.
  const double spare = penPixels / 2 + 1;
  if (!(xSpan > 0) || !(ySpan > 0) || !std::isfinite(xSpan) || !std::isfinite(ySpan) ||
      !(radius >= 0) || !std::isfinite(radius) || !(widthPixels > 2 * spare + 1) ||
      !(heightPixels > 2 * spare + 1)) {
    return limits;
  }
  // Across, the room is the radius plus the spare pixels in x units of the widened axis:
  // X = S + 2 (r + spare X / W), so X = (S + 2 r) / (1 - 2 spare / W).
  const double xTotal = (xSpan + 2 * radius) / (1 - 2 * spare / widthPixels);
  // Up and down, the marker's radius on screen and the spare pixels, in y units of the widened
  // axis: Y = T + 2 room Y / H.
  const double roomPixels = std::min(radius * widthPixels / xTotal + spare, heightPixels / 4);
  const double yTotal = ySpan / (1 - 2 * roomPixels / heightPixels);
  const double xRoom = (xTotal - xSpan) / 2;
  const double yRoom = (yTotal - ySpan) / 2;
  const double xSign = limits.right > limits.left ? 1 : -1;
  const double ySign = limits.top > limits.bottom ? 1 : -1;
  const ScaleEdges out{limits.left - xSign * xRoom, limits.top + ySign * yRoom,
                       limits.right + xSign * xRoom, limits.bottom - ySign * yRoom};
  for (double edge : {out.left, out.top, out.right, out.bottom}) {
    if (!std::isfinite(edge)) return limits;
  }
  return out;
}

bool WithinLimits(const ScaleEdges& limits, double x, double y) {
  return x >= std::min(limits.left, limits.right) && x <= std::max(limits.left, limits.right) &&
         y >= std::min(limits.top, limits.bottom) && y <= std::max(limits.top, limits.bottom);
}

float ToSingle(double value) {
  if (const std::optional<float> f = text::ToFloat(value)) return *f;
  if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
  return value < 0 ? -std::numeric_limits<float>::infinity()
                   : std::numeric_limits<float>::infinity();
}

}  // namespace vorlane::geometry
