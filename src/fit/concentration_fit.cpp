#include "fit/concentration_fit.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "fit/guinier_fit.h"
#include "fit/poly_fit.h"
#include "state/errors.h"
#include "text/number_text.h"

namespace vorlane::fit {

namespace {

// Shared by both extrapolations: the points are already gathered into points[1..n].
ConcFitOutcome FitGathered(int n, int16_t order, float xMin, float xMax, FitPoints& points,
                           FitCoefficients& coef, FitMatrix& matrix) {
  ConcFitOutcome out;
  out.nPoints = static_cast<int16_t>(n);
  if (n == 0) {
    out.status = ConcFitOutcome::Status::NoPoints;
    out.message = kSelectMore;
    return out;
  }
  if (!(order < n - 1)) {
    out.status = ConcFitOutcome::Status::Overdetermined;
    out.message = kOverdetermined;
    return out;
  }
  double chi = 0;
  PolyFit(points.x, points.y, points.sigma, static_cast<int16_t>(n),
          static_cast<int16_t>(order + 1), 0, coef, chi, matrix);

  const float step = static_cast<float>((double{xMax} - double{xMin}) / 100);
  for (int j = 0; j < 100; ++j) {
    const double x = j * double{step};
    double y = 0;
    for (int k = 1; k <= order + 1; ++k) y += coef[k] * std::pow(x, k - 1);
    const std::optional<float> px = text::ToFloat(x);
    const std::optional<float> py = text::ToFloat(y);
    if (!px || !py) break;  // a curve that leaves the number range is drawn up to there
    out.curve.push_back({*px, *py});
  }
  return out;
}

void AddPoint(FitPoints& points, int& n, double x, double y) {
  ++n;
  points.x[n] = x;
  points.y[n] = y;
  points.sigma[n] = 1;
}

}  // namespace

std::optional<double> COverRAtZeroAngle(const DataSet& d, const ConcFloats& rq0, int c) {
  if (c < 0 || c >= kConcExtent || rq0[c] == 0) return std::nullopt;
  // A solution at no concentration has no c/R: taken as 0 it would pin the fit at the origin.
  if (!(d.conc[c] > 0)) return std::nullopt;
  return double{d.conc[c]} * double{d.volumeCorrection} / double{rq0[c]};
}

ConcFitOutcome RgVsCFit(const DataSet& d, const ConcFloats& rgApp, int16_t order, float xMin,
                        float xMax, FitPoints& points, FitCoefficients& coef, FitMatrix& matrix) {
  coef = {};
  int n = 0;
  for (int c = 1; c <= LastSolution(d); ++c) {
    if (rgApp[c] > 0) AddPoint(points, n, d.conc[c], rgApp[c]);
  }
  return FitGathered(n, order, xMin, xMax, points, coef, matrix);
}

ConcFitOutcome COverRVsCFit(const DataSet& d, const ConcFloats& rq0, int16_t order, float xMin,
                            float xMax, FitPoints& points, FitCoefficients& coef,
                            FitMatrix& matrix) {
  coef = {};
  int n = 0;
  for (int c = 1; c <= LastSolution(d); ++c) {
    if (const std::optional<double> y = COverRAtZeroAngle(d, rq0, c))
      AddPoint(points, n, d.conc[c], *y);
  }
  return FitGathered(n, order, xMin, xMax, points, coef, matrix);
}

AxisLimits RgVsCLimits(const DataSet& d, const ConcFloats& rgApp,
                       std::optional<double> markAtZero) {
  AxisLimits lim;
  lim.yMax = 0;
  lim.yMin = 100000;
  lim.xMax = static_cast<float>(1.3 * double{d.maxConc});
  lim.xMin = 0;
  std::optional<double> lowest, highest;  // of the radii drawn
  for (int c = 1; c <= LastSolution(d); ++c) {
    if (rgApp[c] > lim.yMax) lim.yMax = static_cast<float>(1.5 * double{rgApp[c]});
    if (lim.yMin > rgApp[c]) lim.yMin = static_cast<float>(0.9 * double{rgApp[c]});
    if (rgApp[c] > 0) {
      lowest = std::min(lowest.value_or(rgApp[c]), double{rgApp[c]});
      highest = std::max(highest.value_or(rgApp[c]), double{rgApp[c]});
    }
  }
  if (markAtZero && *markAtZero > 0) {
    lim.xMin = static_cast<float>(-2 * kZeroConcMarkRadius * double{lim.xMax});
    lowest = std::min(lowest.value_or(*markAtZero), *markAtZero);
    highest = std::max(highest.value_or(*markAtZero), *markAtZero);
  }
  if (!lowest || !(lim.yMax > lim.yMin)) return lim;
  // The running rule can leave a radius on the edge (one just above a minimum set by an earlier,
  // larger radius, or just under the running maximum), where its marker would be cut in half.
  // Such a limit moves out just far enough to leave the room; the others stay as the rule set
  // them. Moving one end widens the axis and so the room the other end needs: a few rounds settle.
  double top = lim.yMax, bottom = lim.yMin;
  const auto room = [&] { return kRgVsCMarkerRoom * (top - bottom); };
  for (int round = 0; round < 50; ++round) {
    const bool lowShort = *lowest - bottom < room() * (1 - 1e-9);
    const bool highShort = top - *highest < room() * (1 - 1e-9);
    if (!lowShort && !highShort) break;
    if (lowShort) bottom = (*lowest - kRgVsCMarkerRoom * top) / (1 - kRgVsCMarkerRoom);
    if (highShort) top = (*highest - kRgVsCMarkerRoom * bottom) / (1 - kRgVsCMarkerRoom);
  }
  lim.yMin = std::min(lim.yMin, static_cast<float>(bottom));
  lim.yMax = std::max(lim.yMax, static_cast<float>(top));
  return lim;
}

AxisLimits COverRVsCLimits(const DataSet& d, const ConcFloats& rq0) {
  AxisLimits lim;
  lim.yMax = 0;
  lim.yMin = 100000000;
  lim.xMax = static_cast<float>(1.3 * double{d.maxConc});
  lim.xMin = 0;
  for (int c = 1; c <= LastSolution(d); ++c) {
    const std::optional<double> cOverR = COverRAtZeroAngle(d, rq0, c);
    if (!cOverR) continue;
    const std::optional<float> v = text::ToFloat(*cOverR);
    if (!v) continue;
    if (*v > lim.yMax) lim.yMax = *v;
    if (lim.yMin > *v) lim.yMin = *v;
  }
  lim.yMax = text::ToFloat(2.0 * double{lim.yMax}).value_or(lim.yMax);
  lim.yMin = static_cast<float>(0.1 * double{lim.yMin});
  return lim;
}

namespace {

float StoredFloat(double value, const std::string& what) {
  const std::optional<float> f = text::ToFloat(value);
  if (!f) {
    throw ArithmeticError(what + " = " + text::DisplayForm(value) +
                          " is beyond the range of numbers; the fit does not describe the data.");
  }
  return *f;
}

}  // namespace

void StoreRgVsCFit(AppState& state) {
  state.rgZero = StoredFloat(state.fitCoef[1], "Rg(c=0)");
}

void StoreCOverRVsCFit(AppState& state) {
  const float zero = StoredFloat(state.fitCoef[1], "c/R(q=0, c=0)");
  const float slope = StoredFloat(state.fitCoef[2], "The slope of c/R(q=0) against c");
  state.cOverRZero = zero;
  state.cOverRSlope = slope;
}

std::string OrderName(double order) {
  static const char* const kNames[] = {"Linear", "Quadratic", "Cubic", "Quartic", "Pentaic"};
  for (int i = 1; i <= 5; ++i) {
    if (order == i) return kNames[i - 1];
  }
  return {};
}

}  // namespace vorlane::fit
