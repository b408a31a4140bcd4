#include "geometry/dls_plots.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dls/words.h"

namespace vorlane::geometry {

namespace {

// Lowest and highest of the values seen, widened by a share of the span at both ends.
struct Range {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  void Take(double v) {
    if (!std::isfinite(v)) return;
    low = std::min(low, v);
    high = std::max(high, v);
  }
  bool Empty() const { return !(high >= low); }
  // The range with room around it; a range of one value gets a span of its own.
  std::pair<double, double> Padded(double share) const {
    if (Empty()) return {0, 1};
    double lo = low, hi = high;
    if (hi - lo <= 1e-12 * std::max(1.0, std::fabs(hi))) {
      const double half = lo != 0 ? std::fabs(lo) * 0.1 : 0.5;
      lo -= half;
      hi += half;
    }
    const double pad = (hi - lo) * share;
    return {lo - pad, hi + pad};
  }
};

constexpr double kPad = 0.06;
// The share of a plot's height its bottom tick numbers take.
constexpr double kTickRoom = 0.1;

// The radius of a mark in x units: about a 150th of the plot's width.
double MarkRadius(const PlotBox& box) {
  return std::fabs(box.right - box.left) / 150;
}

// Where each series' name goes: down the top-left corner, a line apart.
void PlaceLabels(LinePlot& plot) {
  const PlotBox& b = plot.box;
  const double line = (b.top - b.bottom) * 0.07;
  double y = b.top - line;
  for (SeriesPlot& s : plot.series) {
    if (s.label.empty()) continue;
    // Clear of the y axis's numbers.
    s.labelX = b.left + (b.right - b.left) * 0.2;
    s.labelY = y;
    y -= line;
  }
}

}  // namespace

CorrelogramPlot CorrelogramGeometry(const dls::DlsMeasurement& m) {
  CorrelogramPlot out;
  const dls::Correlogram& g = m.correlogram;
  const dls::CumulantFit& f = m.cumulants;
  Range x, y;
  for (size_t i = 0; i < g.size(); ++i) {
    if (!(g.lag[i] > 0) || !std::isfinite(g.g2m1[i])) continue;
    const double lx = std::log10(g.lag[i]);
    const bool inFit = f.fitted && i >= f.first && i <= f.last;
    out.channels.push_back({lx, g.g2m1[i], 0, !inFit});
    x.Take(lx);
    // The channels before the first sound one (afterpulsing) may stand far above the decay: the
    // scale follows the sound ones, and those others are drawn at the top edge.
    if (i >= g.first) y.Take(g.g2m1[i]);
  }
  if (f.fitted) {
    y.Take(f.beta);
    y.Take(0);
  }
  const auto [left, right] = x.Padded(0.02);
  // Named values, not a structured binding: the fit's lambda below takes top, and clang 14
  // does not let a lambda capture a binding.
  const std::pair<double, double> yEnds = y.Padded(kPad);
  const double low = yEnds.first, top = yEnds.second;
  // The tick numbers stand inside the bottom edge: the baseline keeps clear of them.
  const double bottom = low - kTickRoom * (top - low);
  out.box = {left, top, right, bottom};
  for (PlotPoint& p : out.channels) p.y = std::clamp(p.y, bottom, top);
  out.markRadius = MarkRadius(out.box);

  Range ry;
  if (f.fitted) {
    const auto curve = [&](size_t from, size_t to, std::vector<PlotLine>& into) {
      for (size_t i = from; i + 1 <= to && i + 1 < g.size(); ++i) {
        const double y1 = dls::CumulantCurve(f, g.lag[i]);
        const double y2 = dls::CumulantCurve(f, g.lag[i + 1]);
        if (!std::isfinite(y1) || !std::isfinite(y2)) continue;
        if (y1 < bottom || y1 > top || y2 < bottom || y2 > top) continue;
        into.push_back({std::log10(g.lag[i]), y1, std::log10(g.lag[i + 1]), y2});
      }
    };
    curve(f.first, f.last, out.fit);
    // Beyond the window an expansion in powers of the lag runs off; a few channels show how.
    const size_t beyond = std::min(g.size() - 1, f.last + (f.last - f.first + 1) / 2);
    curve(f.last, beyond, out.fitBeyond);
    for (size_t k = 0; k < f.residuals.size(); ++k) {
      const size_t i = f.first + k;
      if (i >= g.size() || !std::isfinite(f.residuals[k])) continue;
      out.residuals.push_back({std::log10(g.lag[i]), f.residuals[k], 0, false});
      ry.Take(f.residuals[k]);
    }
  }
  ry.Take(0);
  double reach = std::max(std::fabs(ry.low), std::fabs(ry.high));
  if (!(reach > 0)) reach = 0.01;
  // A short strip: its tick numbers need more of its height than the correlogram's do.
  out.residualBox = {left, reach * (1 + kPad), right, -reach * (1 + kPad + 12 * kTickRoom)};
  return out;
}

DistributionPlot DistributionGeometry(const dls::RateDistribution& d) {
  DistributionPlot out;
  if (!d.fitted || d.gamma.size() < 2 || d.weight.size() != d.gamma.size()) return out;
  out.drawn = true;
  double top = 0;
  for (double w : d.weight) top = std::max(top, w);
  if (!(top > 0)) top = 1;
  const double left = std::log10(d.gamma.front()), right = std::log10(d.gamma.back());
  const double span = right - left;
  out.box = {left - span * 0.02, top * (1 + kPad), right + span * 0.02, -top * (kPad + kTickRoom)};
  for (size_t i = 0; i + 1 < d.gamma.size(); ++i) {
    out.curve.push_back(
        {std::log10(d.gamma[i]), d.weight[i], std::log10(d.gamma[i + 1]), d.weight[i + 1]});
  }
  for (const dls::RatePeak& p : d.peaks) {
    if (!(p.gammaCentre > 0)) continue;
    // The peak's height: the grid's weight nearest its centre.
    size_t near = 0;
    for (size_t i = 1; i < d.gamma.size(); ++i) {
      if (std::fabs(std::log(d.gamma[i] / p.gammaCentre)) <
          std::fabs(std::log(d.gamma[near] / p.gammaCentre))) {
        near = i;
      }
    }
    out.peaks.push_back({std::log10(p.gammaCentre), d.weight[near], 0, p.atEdge});
  }
  out.markRadius = MarkRadius(out.box);
  return out;
}

LinePlot RateAgainstQ2Geometry(const dls::DlsAnalysis& a) {
  LinePlot out;
  Range x, y;
  x.Take(0);
  y.Take(0);
  for (const dls::DlsConcentration& c : a.concentrations) {
    SeriesPlot s;
    s.label = c.concGmL ? dls::Num(*c.concGmL * 1e3) + " mg/mL" : c.sample;
    for (const dls::RateAtAngle& r : c.rates) {
      const double q2 = r.q * r.q * 1e-12;
      s.points.push_back({q2, r.gamma, r.gammaErr, false});
      x.Take(q2);
      y.Take(r.gamma + r.gammaErr);
    }
    out.series.push_back(std::move(s));
  }
  // Runs not counted (set aside, flagged sums beside their repeats) stand apart, in the series
  // of their concentration where it has one.
  for (const dls::DlsMeasurement& m : a.measurements) {
    if (m.counted || !m.cumulants.fitted || !(m.q > 0)) continue;
    const double q2 = m.q * m.q * 1e-12;
    SeriesPlot* into = nullptr;
    for (size_t k = 0; k < a.concentrations.size(); ++k) {
      if (a.concentrations[k].sample == m.sample && a.concentrations[k].concGmL == m.concGmL) {
        into = &out.series[k];
      }
    }
    if (into == nullptr) {
      SeriesPlot apart;
      apart.label = m.sample;
      out.series.push_back(std::move(apart));
      into = &out.series.back();
    }
    into->points.push_back({q2, m.cumulants.gamma, 0, true});
    x.Take(q2);
    y.Take(m.cumulants.gamma);
  }
  const auto [xl, xh] = x.Padded(kPad);
  const auto [yl, yh] = y.Padded(kPad);
  out.box = {std::min(xl, 0.0), yh, xh, std::min(yl, 0.0) - kTickRoom * (yh - yl)};
  for (size_t k = 0; k < a.concentrations.size(); ++k) {
    const dls::RateLineFit& line = a.concentrations[k].line;
    if (!line.fitted) continue;
    const double q2 = xh;
    // D in m²/s times q² in µm⁻² (10¹² m⁻²) gives s⁻¹.
    const double g = line.diffusion * q2 * 1e12;
    out.series[k].line.push_back({0, 0, q2, g});
  }
  out.markRadius = MarkRadius(out.box);
  PlaceLabels(out);
  return out;
}

LinePlot DiffusionAgainstCGeometry(const dls::DlsAnalysis& a) {
  LinePlot out;
  Range x, y;
  x.Take(0);
  SeriesPlot s;
  for (const dls::DlsConcentration& c : a.concentrations) {
    if (!c.line.fitted) continue;
    const double cx = c.concGmL ? *c.concGmL * 1e3 : 0;
    const double d = c.line.diffusion * 1e12, e = c.line.diffusionErr * 1e12;
    s.points.push_back({cx, d, e, !c.concGmL});
    x.Take(cx);
    y.Take(d + e);
    y.Take(d - e);
  }
  const dls::ConcentrationFit& f = a.concFit;
  if (f.fitted) y.Take(f.d0 * 1e12);
  const auto [xl, xh] = x.Padded(kPad);
  const auto [yl, yh] = y.Padded(0.15);
  out.box = {std::min(xl, 0.0), yh, xh, yl - kTickRoom * (yh - yl)};
  if (f.fitted) {
    // c in mg/mL is c in g/mL times 1000; kD is in mL/g.
    const double k = f.hasKd ? f.kD * 1e-3 : 0;
    const double d0 = f.d0 * 1e12;
    s.line.push_back({0, d0, xh, d0 * (1 + k * xh)});
  }
  s.label = "D at q \u2192 0";
  out.series.push_back(std::move(s));
  out.markRadius = MarkRadius(out.box);
  return out;
}

}  // namespace vorlane::geometry
