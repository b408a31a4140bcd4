#include "fit/one_angle.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "fit/concentration_fit.h"
#include "state/errors.h"
#include "state/screening.h"
#include "text/number_text.h"

namespace vorlane::fit {

namespace {

std::string Degrees(float deg) {
  return text::DisplayForm(deg);
}

std::string Fixed(double v, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

bool AnyLive(const DataSet& d, int a) {
  for (int c = 1; c <= LastSolution(d); ++c) {
    if (IsFittable(d, c, a)) return true;
  }
  return false;
}

}  // namespace

int DefaultOneAngle(const DataSet& d) {
  int best = 0;
  for (bool liveOnly : {true, false}) {
    for (int a = 1; a <= LastAngle(d); ++a) {
      if (liveOnly && !AnyLive(d, a)) continue;
      if (best == 0 || std::fabs(d.angleDeg[a] - 90.0) < std::fabs(d.angleDeg[best] - 90.0)) {
        best = a;
      }
    }
    if (best > 0) return best;
  }
  return best;
}

bool AnyAngleWithReadings(const DataSet& d) {
  for (int a = 1; a <= LastAngle(d); ++a) {
    if (AnyLive(d, a)) return true;
  }
  return false;
}

std::optional<int> AngleAtDegrees(const DataSet& d, double deg) {
  for (int a = 1; a <= LastAngle(d); ++a) {
    if (std::fabs(d.angleDeg[a] - deg) <= 0.05) return a;
  }
  return std::nullopt;
}

std::string NearestAnglesText(const DataSet& d, double deg) {
  int below = 0, above = 0;
  for (int a = 1; a <= LastAngle(d); ++a) {
    if (d.angleDeg[a] <= deg && (below == 0 || d.angleDeg[a] > d.angleDeg[below])) below = a;
    if (d.angleDeg[a] >= deg && (above == 0 || d.angleDeg[a] < d.angleDeg[above])) above = a;
  }
  const auto one = [&d](int a) {
    return Degrees(d.angleDeg[a]) + " (angle " + std::to_string(a) + ")";
  };
  if (below > 0 && above > 0 && below != above) return one(below) + " and " + one(above);
  if (below > 0) return one(below);
  if (above > 0) return one(above);
  return "none: the file has no angle";
}

double GuinierFactor(const DataSet& d, int angle, double rg) {
  const double qRg = double{d.q[angle]} * rg * 1e-8;
  return std::exp(-qRg * qRg / 3);
}

double BiasBoundRg(double q) {
  if (!(q > 0)) return 0;
  return std::sqrt(3 * kOneAngleBiasLimit) / q * 1e8;
}

OneAngleValue OneAngleRq0(const DataSet& d, int conc, int angle, double assumedRg) {
  OneAngleValue v;
  if (angle < 1 || angle > LastAngle(d)) {
    v.reason = "the file has no angle " + std::to_string(angle);
    return v;
  }
  if (!(d.conc[conc] > 0)) {
    v.reason = "its concentration is " + text::DisplayForm(d.conc[conc]) + " g/mL (no c/R)";
    return v;
  }
  if (d.excluded[conc][angle]) {
    v.reason =
        "its reading at " + Degrees(d.angleDeg[angle]) + " degrees equals the solvent's (no c/R)";
    return v;
  }
  if (!IsFittable(d, conc, angle)) {
    v.reason = "its reading at " + Degrees(d.angleDeg[angle]) + " degrees is deleted";
    return v;
  }
  (void)assumedRg;  // the correction needs every solution: CorrectToZeroAngle
  const double r = d.rayleigh[conc][angle];
  if (!(std::fabs(r) > 0) || !std::isfinite(r)) {
    v.reason = "its excess Rayleigh ratio at " + Degrees(d.angleDeg[angle]) + " degrees is 0";
    return v;
  }
  v.rq0 = static_cast<float>(r);
  return v;
}

void CorrectToZeroAngle(const DataSet& d, ConcFloats& rq0, const ConcInts& angleOf,
                        double assumedRg, int16_t order) {
  if (!(assumedRg > 0)) return;
  // The intercept of c/R against c as measured: 1/(K Mw P(q)) in c/R's units.
  FitPoints points;
  FitCoefficients coef{};
  FitMatrix matrix{};
  std::optional<double> intercept;
  try {
    const ConcFitOutcome first =
        COverRVsCFit(d, rq0, order > 0 ? order : int16_t{1}, 0, 1, points, coef, matrix);
    if (first.status == ConcFitOutcome::Status::Fitted && std::isfinite(coef[1])) {
      intercept = coef[1];
    }
  } catch (const ArithmeticError&) {
    // No first fit: each solution is corrected on its own below.
  }
  for (int c = 1; c <= LastSolution(d); ++c) {
    if (rq0[c] == 0) continue;
    const std::optional<double> cr = COverRAtZeroAngle(d, rq0, c);
    if (!cr) continue;
    const double p = GuinierFactor(d, angleOf[c], assumedRg);
    // Only the particle's term of c/R carries P(q); the virial term 2 A2 c does not, so c/R is
    // lowered by (1 - P) times the intercept and the slope stays as measured. Without a
    // first fit (one solution), the solution's own c/R stands for the intercept.
    const double corrected = *cr - (1 - p) * intercept.value_or(*cr);
    const double r = double{rq0[c]} * *cr / corrected;
    rq0[c] = std::isfinite(r) && corrected > 0 ? static_cast<float>(r) : 0.0f;
  }
}

std::vector<std::pair<int, std::string>> ApplyOneAngle(AppState& s, int angle, double assumedRg) {
  std::vector<std::pair<int, std::string>> leftOut;
  Route route;
  route.method = AngularMethod::OneAngle;
  route.order = 0;
  route.assumedRg = static_cast<float>(assumedRg);
  if (LastSolution(s.data) >= 1) route.oneAngle = angle;
  SetRoute(s, route);
  s.rgApp = {};
  s.rgAppErr = {};
  s.rq0 = {};
  s.rgAppReason = {};
  s.rgZero = 0;
  s.rgvsCOrder = 0;
  for (int c = 1; c <= LastSolution(s.data); ++c) {
    s.guinierLow[c] = static_cast<int16_t>(angle);
    s.guinierHigh[c] = static_cast<int16_t>(angle);
    s.angularOrder[c] = 1;
    const OneAngleValue v = OneAngleRq0(s.data, c, angle, assumedRg);
    s.rq0[c] = v.rq0;
    s.rgAppReason[c] = v.reason.empty() ? std::string(kRgNotMeasured) : v.reason;
    if (!v.reason.empty()) leftOut.emplace_back(c, v.reason);
  }
  CorrectToZeroAngle(s.data, s.rq0, s.guinierLow, assumedRg, s.ivsCOrder);
  return leftOut;
}

int OneAngleInForce(const AppState& s) {
  if (!s.route || s.route->method != AngularMethod::OneAngle) return 0;
  return s.route->oneAngle.value_or(0);
}

std::string OneAngleRouteText(const DataSet& d, int angle, double assumedRg) {
  if (angle < 1 || angle > LastAngle(d)) return "no angle";
  const double q = d.q[angle];
  std::string out = "c/R at " + Degrees(d.angleDeg[angle]) + " degrees (angle " +
                    std::to_string(angle) + "), q = " + text::DisplayForm(static_cast<float>(q)) +
                    " cm^-1; ";
  if (assumedRg > 0) {
    const double p = GuinierFactor(d, angle, assumedRg);
    out += "corrected to q = 0 assuming Rg = " + text::DisplayForm(static_cast<float>(assumedRg)) +
           " Angstrom (q Rg " + Fixed(q * assumedRg * 1e-8, 3) +
           ", P(q) = exp(-q^2 Rg^2/3) = " + Fixed(p, 4) + "): the results assume that radius";
  } else {
    const double bound = BiasBoundRg(q);
    out += "not corrected to q = 0: Mw is low by less than 1 % for Rg below " + Fixed(bound, 1) +
           " Angstrom (q Rg below " + Fixed(std::sqrt(3 * kOneAngleBiasLimit), 3) +
           "), by q^2 Rg^2/3 above it";
  }
  return out;
}

OneAngleAxisWords OneAngleYAxisWords(const DataSet& d, int angle, double assumedRg) {
  if (assumedRg > 0) {
    return {"c/R(q=0)",
            "corrected with Rg = " + text::DisplayForm(static_cast<float>(assumedRg)) + " \u00c5"};
  }
  const std::string at = angle >= 1 && angle <= LastAngle(d)
                             ? " at " + Degrees(d.angleDeg[angle]) + "\u00b0"
                             : std::string(" at one angle");
  return {"c/R" + at, "not corrected to q = 0"};
}

}  // namespace vorlane::fit
