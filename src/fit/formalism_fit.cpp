/*
 * Fits one concentration's readings to a polynomial in q^2 and turns intercept and slope into
 * R(q=0), c/R(q=0) and an apparent radius. FitFormalism and FitFormalismAuto both go through
 * FitWith, which checks the request, clamps the range and hands it to FitGuinier or FitPolynomial.
 * The automatic range repeats reduced fits, each radius setting the next range, and ends with one
 * full fit. Failures come back as text with fitted false, while a fit without a usable radius
 * still counts as fitted and keeps its R(q=0).
 */
#include "fit/formalism_fit.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "fit/guinier_fit.h"
#include "fit/least_squares_errors.h"
#include "state/errors.h"
#include "state/screening.h"
#include "text/number_text.h"

namespace vorlane::fit {

namespace {

// Rg^2 = kRgFactor * b / a for a fit y = a + b q^2 + ...
double RgFactor(Formalism f) {
  return f == Formalism::Berry ? 6.0 : 3.0;
}

// q is in cm^-1 and Rg in Angstrom, so 1e-8 makes the product a pure number: q = 3e5 and Rg = 200
// give 0.6.
double QRg(const DataSet& d, int angle, float rgApp) {
  return double{d.q[angle]} * double{rgApp} * 1e-8;
}

// The t value of the highest term of a fit of nTerms terms to the points, if it can be told.
std::optional<double> TopTermT(const FitArray& x, const FitArray& y, int n, int nTerms) {
  // As many points as terms leave no residual to estimate an error from, so there is no t value.
  if (nTerms > kMaxFitTerms || n <= nTerms) return std::nullopt;
  const LinearFit f = PolyFitErrors(x, y, static_cast<int16_t>(n), static_cast<int16_t>(nTerms));
  if (!f.solved || !f.errorsEstimated) return std::nullopt;
  const double se = f.stdErr[static_cast<size_t>(nTerms - 1)];
  if (!(se > 0)) return std::nullopt;
  return f.coef[static_cast<size_t>(nTerms - 1)] / se;
}

// c/R at q = 0 from R(q=0), formed as the c/R(q=0) vs c fit forms it.
std::optional<double> COverRFromRq0(const DataSet& d, int conc, float rq0) {
  if (rq0 == 0) return std::nullopt;
  return double{d.conc[conc]} * double{d.volumeCorrection} / double{rq0};
}

void FinishQRg(const DataSet& d, int conc, FormalismFit& out) {
  out.qRgMax = 0;
  if (!(out.rgApp > 0)) return;
  for (int a = out.firstAngle; a <= out.lastAngle; ++a) {
    if (IsFittable(d, conc, a)) out.qRgMax = std::max(out.qRgMax, QRg(d, a, out.rgApp));
  }
}

// details: the error of c/R(q=0) and the trend, which the passes of the automatic range skip.
FormalismFit FitGuinier(const DataSet& d, int conc, int order, int first, int last, bool details) {
  FormalismFit out;
  out.firstAngle = static_cast<int16_t>(first);
  out.lastAngle = static_cast<int16_t>(last);
  FitPoints points;
  FitCoefficients coef{};
  FitMatrix matrix{};
  GuinierOutcome g;
  try {
    g = GuinierFit(d, static_cast<int16_t>(conc), static_cast<int16_t>(first),
                   static_cast<int16_t>(last), static_cast<int16_t>(order), 0, 0, points, coef,
                   matrix, false, details);
  } catch (const ArithmeticError& e) {
    // An unusable reading becomes a result without a fit instead of an exception, so both fitters
    // report failure alike and the automatic range stops on rgApp = 0.
    out.message = e.what();
    out.noRgReason = e.what();
    return out;
  }
  out.nPoints = g.nPoints;
  using S = GuinierOutcome::Status;
  if (g.status == S::NoPoints || g.status == S::Overdetermined || g.rq0 == 0) {
    out.message = g.message;
    out.noRgReason = g.noRgReason;
    return out;
  }
  out.fitted = true;
  out.rgApp = g.rgApp;
  out.rgAppErr = g.rgAppErr;
  out.rq0 = g.rq0;
  out.noRgReason = g.noRgReason;
  // GuinierFit counts coefficients from 1, the result from 0: for order 1, coef[1] and coef[2]
  // move to 0 and 1, and the last stays 0.
  for (int k = 0; k < 3 && k <= order; ++k) out.coef[static_cast<size_t>(k)] = coef[k + 1];
  const std::optional<double> c0 = COverRFromRq0(d, conc, out.rq0);
  out.cOverR0 = c0.value_or(0);
  if (!details) {
    FinishQRg(d, conc, out);
    return out;
  }
  // c/R(q=0) = c vc exp(-a): its relative error is that of a.
  const LinearFit f = PolyFitErrors(points.x, points.y, g.nPoints, static_cast<int16_t>(order + 1));
  if (f.solved && f.errorsEstimated) out.cOverR0Err = out.cOverR0 * f.stdErr[0];
  // One term more than the fit has: order 1 is tested with three terms, which takes at least four
  // points.
  out.trendT = TopTermT(points.x, points.y, g.nPoints, order + 2);
  FinishQRg(d, conc, out);
  return out;
}

FormalismFit FitPolynomial(const DataSet& d, int conc, Formalism f, int order, int first, int last,
                           bool details) {
  FormalismFit out;
  out.firstAngle = static_cast<int16_t>(first);
  out.lastAngle = static_cast<int16_t>(last);
  FitArray x{}, y{};
  int n = 0;
  for (int a = first; a <= last; ++a) {
    if (!IsFittable(d, conc, a)) continue;
    const std::optional<double> v = FormalismY(d, f, conc, a);
    if (!v) {
      out.message = "The Rayleigh ratio of concentration " + std::to_string(conc) + " at angle " +
                    std::to_string(a) +
                    " is not above 0, so it has no c/R: delete the point or leave it out of "
                    "the range.";
      out.noRgReason = "a reading in the range is not above the solvent's";
      return out;
    }
    if (n == kMaxFitPoints) break;
    ++n;
    x[n] = static_cast<float>(d.q[a] * d.q[a]);  // q^2 in float, as the Guinier fit forms it
    y[n] = *v;
  }
  out.nPoints = static_cast<int16_t>(n);
  // The same minimum as the Guinier fit's: three points for order 1, which leaves one degree of
  // freedom.
  if (n < order + 2) {
    out.message = "Too few points (" + std::to_string(n) + ") for a " + FormalismName(f) +
                  " fit of order " + std::to_string(order) + ".";
    out.noRgReason =
        "too few points (" + std::to_string(n) + ") for a fit of order " + std::to_string(order);
    return out;
  }
  const LinearFit fit =
      PolyFitErrors(x, y, static_cast<int16_t>(n), static_cast<int16_t>(order + 1));
  if (!fit.solved) {
    out.message = "The points of concentration " + std::to_string(conc) + " cannot be fitted.";
    out.noRgReason = "the fit has no solution";
    return out;
  }
  const double a = fit.coef[0];
  const double b = fit.coef[1];
  // Tested before the Berry intercept is squared, since -0.001 would otherwise become a plausible
  // c/R of 1e-6. The negated test also catches a NaN.
  if (!(a > 0)) {
    out.message = std::string("The ") + FormalismName(f) + " intercept of concentration " +
                  std::to_string(conc) + " is not above 0: c/R(q=0) cannot be formed.";
    out.noRgReason = "the intercept is not above 0";
    return out;
  }
  const double cOverR0 = f == Formalism::Berry ? a * a : a;
  const double conc0 = double{d.conc[conc]} * double{d.volumeCorrection};
  const std::optional<float> rq0 = text::ToFloat(conc0 / cOverR0);
  if (!rq0 || *rq0 == 0) {
    out.message =
        "R(q=0) of concentration " + std::to_string(conc) + " is beyond the range of numbers.";
    out.noRgReason = "R(q=0) is beyond the range of numbers";
    return out;
  }
  out.fitted = true;
  out.rq0 = *rq0;
  out.cOverR0 = cOverR0;
  for (int k = 0; k <= order && k < 3; ++k)
    out.coef[static_cast<size_t>(k)] = fit.coef[static_cast<size_t>(k)];
  if (fit.errorsEstimated) {
    out.cOverR0Err = (f == Formalism::Berry ? 2 * a : 1.0) * fit.stdErr[0];
  }

  // Zimm with a = 2e-6 and b = 6e-18 gives 3 b / a = 9e-12 cm^2, whose root is 3e-6 cm, so Rg =
  // 300 Angstrom. Without a positive slope only the radius is missing.
  const double ratio = RgFactor(f) * b / a;
  if (!(ratio > 0)) {
    out.noRgReason = std::string(f == Formalism::Berry ? "sqrt(c/R)" : "c/R") +
                     " does not rise with q^2 (the slope is not positive)";
  } else {
    const std::optional<float> rg = text::ToFloat(1e8 * std::sqrt(ratio));
    out.rgApp = rg.value_or(0);
    if (!(out.rgApp > 0)) {
      out.noRgReason = "the radius is beyond the range of numbers";
    } else if (fit.errorsEstimated) {
      // Delta method: Rg = 1e8 sqrt(k b / a).
      const double va = fit.covariance[0][0];
      const double vb = fit.covariance[1][1];
      const double cab = fit.covariance[0][1];
      // Rg goes as the square root of b / a, so its relative variance is a quarter of the ratio's.
      // Intercept and slope come from the same points, hence the covariance term; the clamp below
      // keeps a sum rounded under 0 out of the square root.
      const double rel2 = 0.25 * (vb / (b * b) + va / (a * a) - 2 * cab / (a * b));
      out.rgAppErr = text::ToFloat(double{out.rgApp} * std::sqrt(std::max(rel2, 0.0))).value_or(0);
    }
  }
  if (details) out.trendT = TopTermT(x, y, n, order + 2);
  FinishQRg(d, conc, out);
  return out;
}

}  // namespace

// The limit is compared with q Rg as QRg forms it: a first-order Guinier fit with Rg = 300
// Angstrom keeps q up to 0.45 / 3e-6 = 1.5e5 cm^-1.
double QRgLimit(Formalism formalism, int order) {
  const bool second = order >= 2;
  switch (formalism) {
    // From formalism_bias --limits: the largest q Rg max (steps of 0.05) with a bias of 1 % or
    // less over 13 angles from 30 to 150 degrees.
    case Formalism::Guinier:
      return second ? 1.60 : 0.45;
    case Formalism::Zimm:
      return second ? 1.40 : 0.45;
    case Formalism::Berry:
      return second ? 1.65 : 1.40;
    case Formalism::Debye:
      break;
  }
  return 1e9;  // the Debye function is the coil's own form: no limit
}

std::optional<double> FormalismY(const DataSet& d, Formalism f, int conc, int angle) {
  const float r = d.rayleigh[conc][angle];
  if (!(r > 0)) return std::nullopt;
  if (f == Formalism::Guinier || f == Formalism::Debye) return std::log(double{r});
  // The product first, as the reader forms cOverR.
  const double cOverR = double{d.conc[conc]} * double{d.volumeCorrection} / double{r};
  return f == Formalism::Berry ? std::sqrt(cOverR) : cOverR;
}

namespace {

// The gate before either fitter: FitPolynomial indexes the data without checks of its own, and
// Debye has no polynomial to fit. Clamping here makes the result report the clamped range; one
// that ends before it starts gives no fit.
FormalismFit FitWith(const DataSet& d, int conc, Formalism f, int order, int first, int last,
                     bool details) {
  FormalismFit out;
  if (conc < 1 || conc > LastSolution(d) || order < 1 || order > kMaxFormalismOrder ||
      f == Formalism::Debye) {
    out.message = "No such fit.";
    out.noRgReason = "no fit";
    return out;
  }
  first = std::max(first, 1);
  last = std::min(last, LastAngle(d));
  if (f == Formalism::Guinier) return FitGuinier(d, conc, order, first, last, details);
  return FitPolynomial(d, conc, f, order, first, last, details);
}

}  // namespace

FormalismFit FitFormalism(const DataSet& d, int conc, Formalism f, int order, int first, int last) {
  return FitWith(d, conc, f, order, first, last, true);
}

// Radius and range depend on each other, so the search starts from every live angle and refits
// until the upper end settles, the ranges go round in a circle, the radius is lost or 20 passes
// are used. The lower end never moves.
FormalismFit FitFormalismAuto(const DataSet& d, int conc, Formalism f, int order) {
  std::vector<int> live;
  if (conc >= 1 && conc <= LastSolution(d)) {
    for (int a = 1; a <= LastAngle(d); ++a) {
      if (IsFittable(d, conc, a)) live.push_back(a);
    }
  }
  if (live.empty()) return FitFormalism(d, conc, f, order, 1, LastAngle(d));
  // Capped by the live count so that live[keep - 1] stays inside the list.
  const int fewest = std::min<int>(order + 3, static_cast<int>(live.size()));
  int last = live.back();
  FormalismFit fit = FitWith(d, conc, f, order, live.front(), last, false);
  int passes = 1;
  std::vector<int> tried{last};
  const double limit = QRgLimit(f, order);
  while (fit.rgApp > 0 && passes < 20) {
    // The live angles from the lowest up while q Rg stays within the limit.
    int keep = 0;
    // Counting stops at the first angle over the limit, which relies on q rising with the angle
    // index.
    while (keep < static_cast<int>(live.size()) &&
           QRg(d, live[static_cast<size_t>(keep)], fit.rgApp) <= limit) {
      ++keep;
    }
    // With order 1 and 13 live angles, a count of 2 is raised to 4, so the range ends at the
    // fourth live angle even where q Rg exceeds the limit.
    keep = std::max(keep, fewest);
    const int next = live[static_cast<size_t>(keep - 1)];
    if (next == last) break;
    // A range met before means the passes go round in a circle: keep the narrower of the two.
    if (std::find(tried.begin(), tried.end(), next) != tried.end()) {
      // If the range ends at angle 9 and the next end, met before, is 7, then 7 is fitted; if it
      // ends at 7 and the next is 9, the fit at hand stays.
      if (next < last) {
        last = next;
        fit = FitWith(d, conc, f, order, live.front(), last, false);
        ++passes;
      }
      break;
    }
    tried.push_back(next);
    last = next;
    fit = FitWith(d, conc, f, order, live.front(), last, false);
    ++passes;
  }
  // The range found, fitted once more with the error of c/R(q=0) and the trend.
  if (fit.fitted) fit = FitFormalism(d, conc, f, order, live.front(), last);
  // Set last because FitFormalism returns a new result with passes 0; the closing fit is not
  // counted.
  fit.passes = passes;
  return fit;
}

}  // namespace vorlane::fit
