#include "geometry/zimm_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorlane::geometry {

namespace {

// Zimm's equation takes Rg in cm: Rg^2 / 3 with Rg in Angstrom, times 1e-16.
constexpr double kRgTermDivisor = 3e16;
constexpr int kSteps = 100;

// A double stored as a 32-bit float; beyond the float range it becomes an infinity of its sign
// (a plain cast would be undefined there), and the callers treat infinities as nothing to draw.
float Single(double value) {
  if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
  if (std::fabs(value) > std::numeric_limits<float>::max()) {
    return std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(value));
  }
  return static_cast<float>(value);
}

// The last solution and angle indices the arrays can hold.

bool IsSolution(const DataSet& data, int c) {
  return c >= 1 && c <= LastSolution(data);
}
bool IsAngle(const DataSet& data, int a) {
  return a >= 1 && a <= LastAngle(data);
}

// A solution with a reading above 0 at some angle: only those get a concentration line.
bool HasPositiveReading(const DataSet& data, int c) {
  for (int a = 1; a <= LastAngle(data); ++a) {
    if (data.intensity[c][a] > 0) return true;
  }
  return false;
}

// A solution that was not deleted at every angle (a reading of 0 counts as live).
bool HasLiveReading(const DataSet& data, int c) {
  for (int a = 1; a <= LastAngle(data); ++a) {
    if (data.intensity[c][a] >= 0) return true;
  }
  return false;
}

// An angle that some solution has a live reading at.
bool AngleHasLiveReading(const DataSet& data, int a) {
  for (int c = 1; c <= LastSolution(data); ++c) {
    if (data.intensity[c][a] >= 0) return true;
  }
  return false;
}

double Squared(float value) {
  return static_cast<double>(value) * value;
}

// The model without its concentration term: (1/Mw)(1 + q^2 Rg^2 / 3e16).
double AngularTerm(const AppState& s, double qSquared) {
  return (1.0 / s.mw) * (1.0 + qSquared * Squared(s.rgZero) / kRgTermDivisor);
}

}  // namespace

double ZimmQSquaredMax(const DataSet& data) {
  return IsAngle(data, data.numAngles) ? Squared(data.q[data.numAngles]) : 0;
}

float ZimmLastConc(const DataSet& data) {
  return IsSolution(data, data.numConcs - 1) ? data.conc[data.numConcs - 1] : 0;
}

float ZimmScaleConst(const DataSet& data) {
  const float scale = Single(ZimmQSquaredMax(data) / ZimmLastConc(data));
  // With a last concentration of 0 (or none) there is nothing to match: 1 leaves c's term as
  // typed, and the spin button can still stretch it.
  if (!std::isfinite(scale) || !(scale > 0)) return 1;
  return scale;
}

ZimmLimits ZimmPlotLimits(const DataSet& data, float opticalK, float scaleConst, ZimmXReach reach) {
  ZimmLimits limits;
  limits.yMax = Single(1.1 * opticalK * data.cOverRMax);
  limits.yMin = Single(0.7 * opticalK * data.cOverRMin);
  if (!std::isfinite(limits.yMax) || !std::isfinite(limits.yMin) || limits.yMax == limits.yMin) {
    limits.yMax = 1;
    limits.yMin = 0;
  }
  const double q2 = ZimmQSquaredMax(data);
  const double kc = static_cast<double>(scaleConst) * ZimmLastConc(data);
  limits.xMin = 0;
  limits.xMax = Single(reach == ZimmXReach::Load ? 1.1 * (q2 + kc) : 1.1 * q2 + kc);
  if (!std::isfinite(limits.xMax) || limits.xMax == limits.xMin) {
    limits.xMax = static_cast<float>(kZimmXUnit);
  }
  return limits;
}

std::vector<ZimmDataPoint> ZimmDataPoints(const DataSet& data, float opticalK, float scaleConst) {
  std::vector<ZimmDataPoint> points;
  for (int a = 1; a <= LastAngle(data); ++a) {
    for (int c = 1; c <= LastSolution(data); ++c) {
      if (!(data.intensity[c][a] >= 0)) continue;
      const double x =
          (Squared(data.q[a]) + static_cast<double>(scaleConst) * data.conc[c]) / kZimmXUnit;
      const double y = static_cast<double>(opticalK) * data.cOverR[c][a];
      points.push_back({{x, y}, c + 1});
    }
  }
  return points;
}

bool ZimmHasModel(float mw) {
  return std::isfinite(mw) && mw != 0;
}

std::optional<ZimmModelLine> ZimmConcLine(const AppState& s, int c) {
  const DataSet& d = s.data;
  if (!IsSolution(d, c) || !HasPositiveReading(d, c) || !ZimmHasModel(s.mw)) return std::nullopt;
  const double conc = d.conc[c];
  const double concTerm = 2.0 * s.a2 * conc;
  const float kc = Single(static_cast<double>(s.scaleConst) * conc);

  ZimmModelLine line;
  line.extrapolated = {kc / kZimmXUnit, 1.0 / s.mw + concTerm};
  const float step = Single(ZimmQSquaredMax(d) / kSteps);
  line.steps.reserve(kSteps);
  for (int k = 1; k <= kSteps; ++k) {
    const float h = Single(static_cast<double>(k) * step);
    const float y = Single(AngularTerm(s, h) + concTerm);
    line.steps.push_back({(static_cast<double>(s.scaleConst) * conc + h) / kZimmXUnit, y});
  }
  return line;
}

std::optional<ZimmModelLine> ZimmAngleLine(const AppState& s, int angle) {
  const DataSet& d = s.data;
  if (!IsAngle(d, angle) || !AngleHasLiveReading(d, angle) || !ZimmHasModel(s.mw)) {
    return std::nullopt;
  }
  const float qSquared = Single(Squared(d.q[angle]));
  const double angular = AngularTerm(s, qSquared);

  ZimmModelLine line;
  line.extrapolated = {qSquared / kZimmXUnit, angular};
  const float step = Single(static_cast<double>(ZimmLastConc(d)) / kSteps);
  line.steps.reserve(kSteps);
  for (int k = 1; k <= kSteps; ++k) {
    const float e = Single(static_cast<double>(k) * step);
    const float y = Single(angular + 2.0 * s.a2 * e);
    line.steps.push_back({(qSquared + static_cast<double>(s.scaleConst) * e) / kZimmXUnit, y});
  }
  return line;
}

double ZimmMarkerRadius(float xMin, float xMax) {
  return 0.01 * std::fabs(static_cast<double>(xMax) - xMin) / kZimmXUnit;
}

double ZimmDataRadius(float xMax) {
  return 0.005 * xMax / kZimmXUnit;
}

std::vector<double> ZimmGuides(const AppState& s, int kind) {
  const DataSet& d = s.data;
  std::vector<double> xs;
  if (kind == 0) {
    for (int c = 1; c <= LastSolution(d); ++c) {
      // At the same x as the concentration's q = 0 point.
      if (HasLiveReading(d, c)) {
        xs.push_back(Single(static_cast<double>(s.scaleConst) * d.conc[c]) / kZimmXUnit);
      }
    }
  } else {
    for (int a = 1; a <= LastAngle(d); ++a) {
      // At the same x as the angle's c = 0 point.
      if (AngleHasLiveReading(d, a)) xs.push_back(Single(Squared(d.q[a])) / kZimmXUnit);
    }
  }
  return xs;
}

std::vector<ZimmSegment> ZimmGridLines(const ZimmLimits& limits) {
  const double left = limits.xMin / kZimmXUnit;
  const double right = limits.xMax / kZimmXUnit;
  const float yTenth = Single((static_cast<double>(limits.yMax) - limits.yMin) / 10);
  const float xTenth = Single((static_cast<double>(limits.xMax) - limits.xMin) / 10);
  std::vector<ZimmSegment> lines;
  for (int i = 1; i <= 9; ++i) {
    const double y = limits.yMin + static_cast<double>(i) * yTenth;
    lines.push_back({{left, y}, {right, y}});
    const double x = (limits.xMin + static_cast<double>(i) * xTenth) / kZimmXUnit;
    lines.push_back({{x, limits.yMin}, {x, limits.yMax}});
  }
  return lines;
}

float ZimmSteppedScale(float scaleConst, bool up) {
  const float stepped = up ? scaleConst * 2 : scaleConst / 2;
  return std::isfinite(stepped) && stepped != 0 ? stepped : scaleConst;
}

}  // namespace vorlane::geometry
