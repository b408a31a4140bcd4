#include "fit/zero_conc_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fit/concentration_fit.h"
#include "fit/least_squares_errors.h"
#include "fit/poly_fit.h"
#include "state/errors.h"
#include "state/screening.h"
#include "text/number_text.h"

namespace vorlane::fit {

namespace {

std::string Fixed(double v, int decimals) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}

ZeroConcPoint PointAt(const DataSet& d, int angle, int concOrder) {
  ZeroConcPoint p;
  p.angle = static_cast<int16_t>(angle);
  FitArray x{}, y{};
  int n = 0;
  for (int c = 1; c <= LastSolution(d); ++c) {
    if (!IsFittable(d, c, angle)) continue;
    const float r = d.rayleigh[c][angle];
    if (!(r > 0)) {
      p.leftOut = "the reading of concentration " + std::to_string(c) +
                  " is not above the solvent's, so it has no c/R";
      return p;
    }
    if (n == kMaxFitPoints) break;
    ++n;
    x[n] = d.conc[c];
    // The product first, as the reader forms cOverR.
    y[n] = double{d.conc[c]} * double{d.volumeCorrection} / double{r};
  }
  p.nConcs = static_cast<int16_t>(n);
  const int needed = concOrder + 2;
  if (n == 0) {
    p.leftOut = "no live reading";
    return p;
  }
  if (n < needed) {
    p.leftOut = std::to_string(n) + " live concentration" + (n == 1 ? "" : "s") +
                "; a fit of order " + std::to_string(concOrder) + " in c needs " +
                std::to_string(needed);
    return p;
  }
  const LinearFit fit =
      PolyFitErrors(x, y, static_cast<int16_t>(n), static_cast<int16_t>(concOrder + 1));
  if (!fit.solved) {
    p.leftOut = "its concentrations cannot be fitted (two of them are equal)";
    return p;
  }
  if (!(fit.coef[0] > 0) || !std::isfinite(fit.coef[0])) {
    p.leftOut = "c/R at c = 0 is not above 0";
    return p;
  }
  p.cOverR = fit.coef[0];
  if (fit.errorsEstimated) p.cOverRErr = fit.stdErr[0];
  return p;
}

// The line as a data set of one solution whose c/R at each angle is the value at c = 0, so that
// every formalism, its automatic range and the Debye grid fit take it as they take a solution.
DataSet LineAsSolution(const DataSet& d, const std::vector<ZeroConcPoint>& points) {
  DataSet z;
  z.numAngles = d.numAngles;
  z.numConcs = 2;
  z.conc[1] = 1;
  z.maxConc = 1;
  z.volumeCorrection = 1;
  z.wavelength = d.wavelength;
  z.solventRI = d.solventRI;
  z.angleDeg = d.angleDeg;
  z.angleRad = d.angleRad;
  z.sinSqHalf = d.sinSqHalf;
  z.q = d.q;
  for (const ZeroConcPoint& p : points) {
    if (!p.cOverR) continue;
    const std::optional<float> r = text::ToFloat(1 / *p.cOverR);
    if (!r || !(*r > 0)) continue;
    z.intensity[1][p.angle] = 1;
    z.rayleigh[1][p.angle] = *r;
    z.cOverR[1][p.angle] = static_cast<float>(*p.cOverR);
  }
  return z;
}

void FitPolynomialLine(const DataSet& z, const ZeroConcSettings& s, ZeroConcLine& out) {
  const FormalismFit f = s.autoRange ? FitFormalismAuto(z, 1, s.formalism, s.order)
                                     : FitFormalism(z, 1, s.formalism, s.order, s.firstAngle,
                                                    s.lastAngle > 0 ? s.lastAngle : LastAngle(z));
  out.firstAngle = f.firstAngle;
  out.lastAngle = f.lastAngle;
  out.nPoints = f.nPoints;
  if (!f.fitted) {
    out.message = "The zero-concentration line cannot be fitted: " + f.noRgReason + ".";
    out.noRgReason = f.noRgReason;
    return;
  }
  out.fitted = true;
  out.rg = f.rgApp;
  if (f.rgApp > 0 && f.rgAppErr > 0) out.rgErr = f.rgAppErr;
  out.intercept = f.cOverR0;
  if (f.cOverR0Err > 0) out.interceptErr = f.cOverR0Err;
  out.qRgMax = f.qRgMax;
  out.trendT = f.trendT;
  out.coef = f.coef;
  out.noRgReason = f.rgApp > 0 ? std::string() : f.noRgReason;
}

void FitDebyeLine(const DataSet& z, const ZeroConcSettings& s, ZeroConcLine& out) {
  const int last = LastAngle(z);
  for (int a = 1; a <= last; ++a) {
    if (!(z.intensity[1][a] > 0)) continue;
    if (out.firstAngle == 0) out.firstAngle = static_cast<int16_t>(a);
    out.lastAngle = static_cast<int16_t>(a);
    ++out.nPoints;
  }
  // One point fixes no shape: any radius of the grid fits it exactly.
  if (out.nPoints == 1) {
    out.noRgReason = "too few points (1) for a Debye fit";
    out.message = "The zero-concentration line cannot be fitted: " + out.noRgReason + ".";
    return;
  }
  const double qLast = z.q[std::clamp(last, 0, kAngleExtent - 1)];
  const auto xMax = static_cast<float>(1.1 * qLast * qLast / 1e10);
  FitPoints points;
  DebyeOutcome r;
  try {
    r = DebyeGridFitFrom(z, 1, s.grid, s.gridPart, xMax, points);
  } catch (const ArithmeticError& e) {
    out.message = std::string("The zero-concentration line cannot be fitted: ") + e.what();
    out.noRgReason = e.what();
    return;
  }
  if (r.status != DebyeOutcome::Status::Fitted || !(r.rq0 > 0)) {
    out.message = "The zero-concentration line cannot be fitted: " + r.message;
    out.noRgReason = r.message;
    return;
  }
  out.fitted = true;
  out.rg = r.rgApp;
  out.intercept = 1 / double{r.rq0};
  if (!(out.rg > 0)) out.noRgReason = "the best grid point has no radius";
  for (int a = 1; a <= last; ++a) {
    if (z.intensity[1][a] > 0) {
      out.qRgMax = std::max(out.qRgMax, double{z.q[a]} * double{out.rg} * 1e-8);
    }
  }
}

}  // namespace

std::vector<ZeroConcPoint> ZeroConcPoints(const DataSet& d, int concOrder) {
  std::vector<ZeroConcPoint> points;
  for (int a = 1; a <= LastAngle(d); ++a) points.push_back(PointAt(d, a, concOrder));
  return points;
}

ZeroConcLine FitZeroConcLine(const DataSet& d, const ZeroConcSettings& s) {
  ZeroConcLine out;
  out.settings = s;
  if (s.concOrder < 1 || s.concOrder > kMaxZeroConcOrder) {
    out.message = "The order of c/R against c at each angle must be 1 or 2.";
    out.noRgReason = "no such fit";
    return out;
  }
  out.points = ZeroConcPoints(d, s.concOrder);
  const DataSet z = LineAsSolution(d, out.points);
  if (s.formalism == Formalism::Debye) {
    FitDebyeLine(z, s, out);
  } else {
    FitPolynomialLine(z, s, out);
  }
  return out;
}

ZeroConcSettings ZeroConcSettingsFor(const Route& route, const DebyeGrid& grid, bool autoRange,
                                     int16_t firstAngle, int16_t lastAngle) {
  ZeroConcSettings s;
  s.formalism = FormalismOf(route);
  s.concOrder = route.zeroConc.concOrder;
  s.grid = grid;
  if (const std::optional<ConcRange>& range = route.zeroConc.range) {
    s.autoRange = false;
    s.order = range->order;
    s.firstAngle = static_cast<int16_t>(range->first);
    s.lastAngle = static_cast<int16_t>(range->last);
    return s;
  }
  s.order = route.order.value_or(1);
  s.autoRange = autoRange;
  s.firstAngle = firstAngle;
  s.lastAngle = lastAngle;
  return s;
}

std::optional<ZeroConcSettings> ZeroConcSettingsInUse(const AppState& state) {
  const std::optional<Route>& route = state.route;
  // A line taken keeps its range; the Debye plot at one angle has none.
  if (!route || route->rgFrom != RgRoute::ZeroConc || !route->zeroConc.range ||
      route->method == AngularMethod::OneAngle) {
    return std::nullopt;
  }
  return ZeroConcSettingsFor(*route, GridInUse(state), false, 1, 0);
}

std::optional<ZeroConcLine> ZeroConcLineInUse(const AppState& state) {
  const std::optional<ZeroConcSettings> s = ZeroConcSettingsInUse(state);
  if (!s) return std::nullopt;
  return FitZeroConcLine(state.data, *s);
}

std::string FitMethodText(const AppState& state) {
  const std::optional<Route>& route = state.route;
  if (!route) return "";
  const std::string method = MethodName(route->method);
  if (route->rgFrom != RgRoute::ZeroConc || !route->zeroConc.range) return method;
  const ConcRange& range = *route->zeroConc.range;
  const int16_t concOrder = route->zeroConc.concOrder;
  std::string line = method;
  if (route->method != AngularMethod::Debye) line += " " + std::to_string(range.order);
  line += ", angles " + std::to_string(range.first) + " to " + std::to_string(range.last) +
          (concOrder == 1 ? ", c/R straight in c at each angle"
                          : ", c/R of order " + std::to_string(concOrder) + " in c at each angle");
  return method + "; Rg from the zero-concentration line (" + line + ")";
}

bool ShowsTrend(const ZeroConcLine& line) {
  return line.trendT && std::fabs(*line.trendT) > kTrendT;
}

ZeroConcLine RecommendedZeroConcLine(const DataSet& d, int concOrder, const DebyeGrid& grid) {
  ZeroConcSettings s;
  s.formalism = Formalism::Berry;
  s.order = 1;
  s.concOrder = static_cast<int16_t>(concOrder);
  s.grid = grid;
  ZeroConcLine first = FitZeroConcLine(d, s);
  if (!(first.rg > 0) || !ShowsTrend(first)) return first;
  s.order = 2;
  ZeroConcLine second = FitZeroConcLine(d, s);
  return second.rg > 0 ? second : first;
}

std::string LineName(const ZeroConcLine& line) {
  std::string name = FormalismName(line.settings.formalism);
  if (line.settings.formalism != Formalism::Debye)
    name += " " + std::to_string(line.settings.order);
  if (line.firstAngle > 0) {
    name += ", angles " + std::to_string(line.firstAngle) + " to " + std::to_string(line.lastAngle);
  }
  return name;
}

std::string LineDescription(const ZeroConcLine& line) {
  const int order = line.settings.concOrder;
  std::string text = order == 1 ? "c/R straight in c at each angle"
                                : "c/R of order " + std::to_string(order) + " in c at each angle";
  return text + ", then " + LineName(line);
}

std::string InterceptText(const std::optional<double>& difference) {
  if (!difference) return {};
  return "its intercept gives an Mw " + Fixed(100 * std::fabs(*difference), 2) + " % " +
         (*difference < 0 ? "below" : "above") + " the zero-angle line's";
}

std::string RgDisagreement(double rgInUse, const std::optional<double>& errInUse,
                           const ZeroConcLine& line) {
  if (!(rgInUse > 0) || !(line.rg > 0)) return {};
  const double difference = rgInUse - double{line.rg};
  const bool errors = errInUse && line.rgErr;
  const double allowed = errors ? *errInUse + *line.rgErr : 0.02 * double{line.rg};
  if (std::fabs(difference) <= allowed) return {};
  return "The two radii differ by " + Fixed(std::fabs(difference), 1) + " Angstrom (" +
         Fixed(100 * std::fabs(difference) / double{line.rg}, 1) + " %), more than " +
         (errors ? "their standard errors together (" + Fixed(allowed, 1) + " Angstrom)"
                 : std::string("2 % (a standard error is missing)")) +
         ": the route in use reads Rg " + (difference < 0 ? "lower" : "higher") +
         " than the zero-concentration line.";
}

std::optional<double> InterceptDifference(const ZeroConcLine& line, float cOverRZero) {
  if (!line.fitted || !(line.intercept > 0) || !(cOverRZero > 0)) return std::nullopt;
  // Mw goes with the inverse of the intercept.
  return double{cOverRZero} / line.intercept - 1;
}

RgAppCurvature DescribeRgAppCurvature(const DataSet& d, const ConcFloats& rgApp, float cOverRZero,
                                      float cOverRSlope, int rgOrder) {
  RgAppCurvature out;
  FitArray x{}, rg{};
  int n = 0;
  int low = 0, high = 0;
  for (int c = 1; c <= LastSolution(d); ++c) {
    if (!(rgApp[c] > 0) || n == kMaxFitPoints) continue;
    ++n;
    x[n] = d.conc[c];
    rg[n] = rgApp[c];
    if (low == 0 || d.conc[c] < d.conc[low]) low = c;
    if (high == 0 || d.conc[c] > d.conc[high]) high = c;
  }
  out.nConcs = n;
  if (n < 2 || d.conc[high] == d.conc[low]) return out;
  out.fall = 1 - double{rgApp[high]} / double{rgApp[low]};
  if (!(cOverRZero > 0)) return out;
  const double k = double{cOverRSlope} / double{cOverRZero};  // 2 A2 Mw
  out.virial = k * double{d.conc[high]};
  const int order = std::max(rgOrder, 1);
  if (n >= order + 1 && 1 + k * double{d.conc[low]} > 0) {
    FitArray model{};
    for (int i = 1; i <= n; ++i) model[i] = 1 / std::sqrt(1 + k * x[i]);
    const LinearFit f =
        PolyFitErrors(x, model, static_cast<int16_t>(n), static_cast<int16_t>(order + 1));
    if (f.solved && std::isfinite(f.coef[0])) out.lineBias = f.coef[0] - 1;
  }
  out.biased = out.lineBias && std::fabs(*out.lineBias) > 0.01;

  const std::string line =
      order == 1 ? "a straight line" : "a polynomial of order " + std::to_string(order);
  const std::string virial = "2 A2 Mw c = " + Fixed(*out.virial, 2);
  const double fall = *out.fall;
  if (out.biased) {
    out.sentence = "Rg,app " + std::string(fall >= 0 ? "falls" : "rises") + " by " +
                   Fixed(100 * std::fabs(fall), 0) +
                   " % from the lowest concentration to the highest, where " + virial +
                   ". By the Zimm equation Rg,app^2 = Rg^2 / (1 + 2 A2 Mw c): " + line +
                   " through the apparent radii reads Rg about " +
                   Fixed(100 * std::fabs(*out.lineBias), 1) + " % " +
                   (*out.lineBias < 0 ? "low" : "high") +
                   ". The zero-concentration line takes c to 0 at each angle first and is free "
                   "of this.";
  } else if (out.lineBias) {
    out.sentence = "Rg,app changes by " + Fixed(100 * std::fabs(fall), 0) +
                   " % over the concentrations, and " + virial +
                   " at the highest: by the Zimm equation " + line +
                   " through the apparent radii is biased by less than 1 % here.";
  }
  return out;
}

RgAppCurvature RgAppCurvatureOf(const AppState& s) {
  const int rgOrder = std::max<int>(s.rgvsCOrder, 1);
  if (s.ivsCOrder >= 1) {
    return DescribeRgAppCurvature(s.data, s.rgApp, s.cOverRZero, s.cOverRSlope, rgOrder);
  }
  FitArray x{}, y{};
  int n = 0;
  for (int c = 1; c <= LastSolution(s.data) && n < kMaxFitPoints; ++c) {
    if (const std::optional<double> v = COverRAtZeroAngle(s.data, s.rq0, c)) {
      ++n;
      x[n] = s.data.conc[c];
      y[n] = *v;
    }
  }
  const LinearFit f = PolyFitErrors(x, y, static_cast<int16_t>(n), 2);
  if (n < 3 || !f.solved) return DescribeRgAppCurvature(s.data, s.rgApp, 0, 0, rgOrder);
  return DescribeRgAppCurvature(s.data, s.rgApp, static_cast<float>(f.coef[0]),
                                static_cast<float>(f.coef[1]), rgOrder);
}

}  // namespace vorlane::fit
