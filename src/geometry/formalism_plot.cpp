#include "geometry/formalism_plot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "fit/batch_analysis.h"
#include "fit/debye_grid_fit.h"
#include "fit/formalism_fit.h"
#include "state/errors.h"

namespace vorlane::geometry {

namespace {

constexpr int kCurveSteps = 60;

// The Debye row is drawn as R itself, against the Debye function.
std::optional<double> Ordinate(const DataSet& d, fit::AngularMethod method, int c, int a) {
  if (method != fit::AngularMethod::Debye)
    return fit::FormalismY(d, fit::FormalismOf(method), c, a);
  if (!(d.rayleigh[c][a] > 0)) return std::nullopt;
  return double{d.rayleigh[c][a]};
}

// Beside the zero-concentration line, whose R is per unit concentration, the Guinier and Debye
// ordinates of the solutions are taken per unit concentration too (R / (c vc), as c/R is formed).
bool PerUnitConc(const fit::ComparisonRow& row) {
  return row.route.rgFrom == fit::RgRoute::ZeroConc &&
         (row.route.method == fit::AngularMethod::Guinier ||
          row.route.method == fit::AngularMethod::Debye);
}

double Scaled(const DataSet& d, const fit::ComparisonRow& row, int c, double y) {
  if (!PerUnitConc(row) || c == 0) return y;
  const double cv = double{d.conc[c]} * double{d.volumeCorrection};
  return row.route.method == fit::AngularMethod::Guinier ? y - std::log(cv) : y / cv;
}

const char* Caption(const fit::ComparisonRow& row) {
  if (PerUnitConc(row)) {
    return row.route.method == fit::AngularMethod::Guinier
               ? "ln(R/c / cm\u207b\u00b9 mL g\u207b\u00b9)"
               : "R/c / cm\u207b\u00b9 mL g\u207b\u00b9";
  }
  switch (row.route.method) {
    case fit::AngularMethod::Guinier:
      return "ln(R / cm\u207b\u00b9)";
    case fit::AngularMethod::Zimm:
      return "c/R / g mL\u207b\u00b9 cm";
    case fit::AngularMethod::Berry:
      return "\u221a(c/R)";
    case fit::AngularMethod::Debye:
    case fit::AngularMethod::OneAngle:  // not a row of the comparison
      break;
  }
  return "R / cm\u207b\u00b9";
}

// The row's curve value at x = q^2 (cm^-2) for solution c.
std::optional<double> CurveY(const fit::ComparisonRow& row, int c, const fit::FormalismFit& fit,
                             double x) {
  if (row.route.method == fit::AngularMethod::Debye) {
    const double u = x * double{row.rgApp[c]} * double{row.rgApp[c]} * 1e-16;
    if (u == 0) return double{row.rq0[c]};
    try {
      return double{row.rq0[c]} * fit::DebyeP(u);
    } catch (const ArithmeticError&) {
      return double{row.rq0[c]};
    }
  }
  if (!fit.fitted) return std::nullopt;
  return fit.coef[0] + fit.coef[1] * x + fit.coef[2] * x * x;
}

// The zero-concentration line as solution 0: its values at c = 0 in the row's ordinate, marked
// fitted within its range, and its fitted curve.
template <class Take>
void AddLine(const DataSet& d, const fit::ComparisonRow& row, const fit::ZeroConcLine& line,
             FormalismPlot& plot, const Take& take) {
  const auto ordinate = [&row](double cOverR) -> double {
    switch (row.route.method) {
      case fit::AngularMethod::Guinier:
        return -std::log(cOverR);
      case fit::AngularMethod::Zimm:
        return cOverR;
      case fit::AngularMethod::Berry:
        return std::sqrt(cOverR);
      case fit::AngularMethod::Debye:
      case fit::AngularMethod::OneAngle:
        break;
    }
    return 1 / cOverR;
  };
  double xLast = 0;
  for (const fit::ZeroConcPoint& p : line.points) {
    if (!p.cOverR || !(*p.cOverR > 0)) continue;
    const double x = double{static_cast<float>(d.q[p.angle] * d.q[p.angle])} / 1e10;
    const bool fitted = line.fitted && p.angle >= line.firstAngle && p.angle <= line.lastAngle;
    const double y = ordinate(*p.cOverR);
    plot.points.push_back({x, y, 0, fitted});
    if (fitted) xLast = std::max(xLast, x);
    take(y);
  }
  if (!line.fitted) return;
  FormalismPlot::Curve curve;
  for (int k = 0; k <= kCurveSteps; ++k) {
    const double x = xLast * k / kCurveSteps;
    double y = 0;
    if (row.route.method == fit::AngularMethod::Debye) {
      const double u = x * 1e10 * double{line.rg} * double{line.rg} * 1e-16;
      try {
        y = (1 / line.intercept) * (u == 0 ? 1.0 : fit::DebyeP(u));
      } catch (const ArithmeticError&) {
        y = 1 / line.intercept;
      }
    } else {
      const double q2 = x * 1e10;
      y = line.coef[0] + line.coef[1] * q2 + line.coef[2] * q2 * q2;
    }
    if (!std::isfinite(y)) continue;
    curve.points.push_back({x, y, 0, true});
    take(y);
  }
  plot.curves.push_back(std::move(curve));
}

}  // namespace

namespace {

FormalismPlot MakePlot(const DataSet& d, const fit::ComparisonRow& row, const ConcInts& orders) {
  FormalismPlot plot;
  plot.yCaption = Caption(row);
  const int lastSolution = LastSolution(d);
  const int lastAngle = LastAngle(d);
  double xTop = 0;
  double yLow = std::numeric_limits<double>::infinity();
  double yHigh = -yLow;
  const auto take = [&](double y) {
    yLow = std::min(yLow, y);
    yHigh = std::max(yHigh, y);
  };
  for (int c = 1; c <= lastSolution; ++c) {
    const int first = row.firstAngle[c], last = row.lastAngle[c];
    double xLast = 0;
    for (int a = 1; a <= lastAngle; ++a) {
      if (!(d.intensity[c][a] > 0) || d.excluded[c][a]) continue;
      std::optional<double> y = Ordinate(d, row.route.method, c, a);
      if (!y || !std::isfinite(*y)) continue;
      y = Scaled(d, row, c, *y);
      const double x = double{static_cast<float>(d.q[a] * d.q[a])} / 1e10;
      const bool fitted = first > 0 && a >= first && a <= last;
      plot.points.push_back({x, *y, c, fitted});
      xTop = std::max(xTop, x);
      if (fitted) xLast = std::max(xLast, x);
      take(*y);
    }
    if (first == 0 || !(row.rq0[c] != 0)) continue;
    fit::FormalismFit fit;
    if (row.route.method != fit::AngularMethod::Debye) {
      fit = fit::FitFormalism(d, c, fit::FormalismOf(row.route.method), orders[c], first, last);
      if (!fit.fitted) continue;
    }
    FormalismPlot::Curve curve;
    curve.conc = c;
    for (int k = 0; k <= kCurveSteps; ++k) {
      const double x = xLast * k / kCurveSteps;
      const std::optional<double> y = CurveY(row, c, fit, x * 1e10);
      if (!y || !std::isfinite(*y)) continue;
      const double shown = Scaled(d, row, c, *y);
      curve.points.push_back({x, shown, c, true});
      take(shown);
    }
    plot.curves.push_back(std::move(curve));
  }
  if (row.route.rgFrom == fit::RgRoute::ZeroConc && row.line)
    AddLine(d, row, *row.line, plot, take);
  if (xTop > 0) plot.xMax = 1.05 * xTop;
  if (yLow <= yHigh) {
    const double pad =
        yHigh > yLow ? 0.06 * (yHigh - yLow) : std::max(1e-12, 0.05 * std::fabs(yHigh));
    plot.yMin = yLow - pad;
    plot.yMax = yHigh + pad;
  }
  return plot;
}

}  // namespace

FormalismPlot MakeFormalismPlot(const DataSet& d, const fit::ComparisonRow& row) {
  ConcInts orders{};
  orders.fill(row.route.order.value_or(0));
  return MakePlot(d, row, orders);
}

std::optional<FormalismPlot> MakeRoutePlot(const AppState& s) {
  if (!s.route) return std::nullopt;
  const AngularMethod method = s.route->method;
  const DataSet& d = s.data;
  fit::ComparisonRow row;
  row.route.method = method;
  row.rgApp = s.rgApp;
  row.rq0 = s.rq0;
  const int lastSolution = LastSolution(d);
  for (int c = 1; c <= lastSolution; ++c) {
    if (!(s.rgApp[c] > 0)) continue;
    // The grid fit takes every live reading; the polynomial routes their chosen range.
    if (method == fit::AngularMethod::Debye) {
      row.firstAngle[c] = 1;
      row.lastAngle[c] = LastAngle(d);
    } else {
      row.firstAngle[c] = s.guinierLow[c];
      row.lastAngle[c] = s.guinierHigh[c];
    }
  }
  // On the zero-concentration route the line that gives Rg is drawn with the solutions.
  if (s.route->rgFrom == fit::RgRoute::ZeroConc) {
    row.route.rgFrom = fit::RgRoute::ZeroConc;
    row.line = fit::ZeroConcLineInUse(s);
  }
  return MakePlot(d, row, s.angularOrder);
}

}  // namespace vorlane::geometry
