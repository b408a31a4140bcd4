#include "geometry/preview_math.h"

#include <cmath>
#include <limits>
#include <optional>

#include "text/number_text.h"

namespace vorlane::geometry {

namespace {

// Rounds to a float the way the hardware does, without the undefined conversion of a double
// beyond the float range.
double AsFloat(double value) {
  if (std::abs(value) > std::numeric_limits<float>::max()) {
    return std::isnan(value) ? value : std::copysign(HUGE_VAL, value);
  }
  return static_cast<float>(value);
}

// One term of the distance: the squared difference, rounded to a float, over the square of the
// plot's extent in that direction. A plot of zero extent cannot weigh a difference, so that
// direction does not count.
double Term(double difference, double extentSquared) {
  if (extentSquared == 0) return 0;
  return AsFloat(difference * difference) / extentSquared;
}

template <class Distance>
PickedPoint Nearest(const DataSet& d, const Distance& distance) {
  PickedPoint best;
  double bestDistance = 1e20;
  for (int a = 1; a <= d.numAngles && a < kAngleExtent; ++a) {
    for (int c = 1; c < d.numConcs && c < kConcExtent; ++c) {
      const double dist = distance(c, a);
      // Strictly nearer only, so a tie keeps the point met first.
      if (dist < bestDistance) {
        bestDistance = dist;
        best = {static_cast<int16_t>(c), static_cast<int16_t>(a)};
      }
    }
  }
  return best;
}

}  // namespace

IsinRatios ComputeIsinRatios(const DataSet& d) {
  IsinRatios result;
  if (d.idx90 < 1 || d.idx90 > d.numAngles || d.idx90 >= kAngleExtent) return result;
  const double at90 = d.solventIntensity[d.idx90];
  if (at90 == 0) {
    result.status = IsinRatios::Status::ZeroAt90;
    return result;
  }
  for (int a = 1; a <= d.numAngles && a < kAngleExtent; ++a) {
    result.ratios[a] = static_cast<float>(
        AsFloat(double{d.solventIntensity[a]} * std::sin(double{d.angleRad[a]}) / at90));
  }
  result.status = IsinRatios::Status::Computed;
  return result;
}

PickedPoint NearestAngDepPoint(const DataSet& d, double x, double y, double yTop, double yBottom) {
  const double height = (yTop - yBottom) * (yTop - yBottom);
  return Nearest(d, [&](int c, int a) {
    return Term(x - d.sinSqHalf[a], 1.0) + Term(y - d.cOverR[c][a], height);
  });
}

PickedPoint NearestConcDepPoint(const DataSet& d, double x, double y, double yTop, double yBottom) {
  const double height = (yTop - yBottom) * (yTop - yBottom);
  double width = 0;
  if (d.numConcs >= 1 && d.numConcs <= kConcExtent) {
    const double span = 1.2 * double{d.conc[d.numConcs - 1]};
    width = span * span;
  }
  return Nearest(d, [&](int c, int a) {
    return Term(x - d.conc[c], width) + Term(y - d.cOverR[c][a], height);
  });
}

PickedPoint PreviewPointAt(const DataSet& d, PreviewPlot plot, double x, double y, double yTop,
                           double yBottom) {
  switch (plot) {
    case PreviewPlot::AngDep:
      return NearestAngDepPoint(d, x, y, yTop, yBottom);
    case PreviewPlot::ConcDep:
      return NearestConcDepPoint(d, x, y, yTop, yBottom);
  }
  return {};
}

namespace {

bool IsSolutionPoint(const DataSet& d, PickedPoint p) {
  return p.conc >= 1 && p.conc < d.numConcs && p.conc < kConcExtent && p.angle >= 1 &&
         p.angle <= d.numAngles && p.angle < kAngleExtent;
}

}  // namespace

PreviewPosition PreviewPointPosition(const DataSet& d, PreviewPlot plot, PickedPoint p) {
  if (!IsSolutionPoint(d, p)) return {};
  const double x = plot == PreviewPlot::AngDep ? d.sinSqHalf[p.angle] : d.conc[p.conc];
  return {x, d.cOverR[p.conc][p.angle]};
}

std::string PreviewPointText(const DataSet& d, PreviewPlot plot, PickedPoint p) {
  using text::DisplayForm;
  if (!IsSolutionPoint(d, p)) return {};
  const float conc = d.conc[p.conc];
  std::string out = "Concentration " + std::to_string(p.conc) + ": " + DisplayForm(conc) +
                    " g/mL\n" + "Angle " + std::to_string(p.angle) + ": " +
                    DisplayForm(d.angleDeg[p.angle]) + "\xC2\xB0\n";
  if (plot == PreviewPlot::AngDep) {
    out += "sin\xC2\xB2(\xCE\xB8/2) = " + DisplayForm(d.sinSqHalf[p.angle]) + "\n";
  } else {
    out += "c = " + DisplayForm(conc) + " g/mL\n";
  }
  out += "c/R = " + DisplayForm(d.cOverR[p.conc][p.angle]) + "\n";
  // A reading set aside is deleted as well; it is told apart because nothing brings it back.
  if (d.excluded[p.conc][p.angle]) {
    out += "Set aside (equal to the solvent's reading)";
  } else if (d.intensity[p.conc][p.angle] < 0) {
    out += "Deleted";
  } else {
    out += "Live";
  }
  return out;
}

PreviewYLimits RoomForRings(const PreviewYLimits& limits, const std::vector<double>& ys,
                            double radius, double xSpan, double widthPixels, double heightPixels,
                            double penPixels) {
  if (!(limits.top > limits.bottom) || !std::isfinite(limits.top - limits.bottom) || !(xSpan > 0) ||
      !(widthPixels > 0) || !(radius > 0)) {
    return limits;
  }
  // The ring's reach in pixels from its centre: its radius, half its line and a pixel to spare.
  const double reach = radius * widthPixels / xSpan + penPixels / 2 + 1;
  if (!(2 * reach < heightPixels)) return limits;
  std::optional<double> lowest, highest;
  for (double y : ys) {
    if (!(y >= limits.bottom && y <= limits.top)) continue;
    lowest = std::min(lowest.value_or(y), y);
    highest = std::max(highest.value_or(y), y);
  }
  if (!lowest) return limits;
  // A ring needs reach / H of the axis on its side: y - bottom >= reach (top - bottom) / H.
  // Moving one end widens the axis and so the room the other end needs: a few rounds settle.
  PreviewYLimits out = limits;
  const double share = reach / heightPixels;
  for (int round = 0; round < 50; ++round) {
    const double room = share * (out.top - out.bottom);
    const bool lowShort = *lowest - out.bottom < room * (1 - 1e-9);
    const bool highShort = out.top - *highest < room * (1 - 1e-9);
    if (!lowShort && !highShort) break;
    if (lowShort) out.bottom = (*lowest - share * out.top) / (1 - share);
    if (highShort) out.top = (*highest - share * out.bottom) / (1 - share);
  }
  return out;
}

}  // namespace vorlane::geometry
