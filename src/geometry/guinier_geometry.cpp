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

float ToSingle(double value) {
  if (const std::optional<float> f = text::ToFloat(value)) return *f;
  if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
  return value < 0 ? -std::numeric_limits<float>::infinity()
                   : std::numeric_limits<float>::infinity();
}

}  // namespace vorlane::geometry
