#include "fit/uncertainty.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "fit/concentration_fit.h"
#include "fit/formalism_fit.h"
#include "fit/least_squares_errors.h"
#include "fit/zero_conc_line.h"
#include "state/errors.h"
#include "text/number_text.h"

namespace vorlane::fit {

namespace {

// The relative error that dn/dc adds to a quantity going with (dn/dc)^2 or its inverse.
double DnDcRelative(float dnDc, float dnDcErr) {
  if (dnDcErr == 0 || dnDc == 0) return 0;
  return 2.0 * std::fabs(double(dnDcErr) / dnDc);
}

std::optional<double> Finite(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// The errors of a concentration fit's coefficients, from the points the fit itself chose.
template <class Fit>
LinearFit ConcFitErrors(Fit fit, const DataSet& data, const ConcFloats& values, int16_t order) {
  FitPoints points;
  FitCoefficients coef{};
  FitMatrix matrix{};
  ConcFitOutcome outcome;
  try {
    outcome = fit(data, values, order, 0.0f, 1.0f, points, coef, matrix);
  } catch (const ArithmeticError&) {
    return {};
  }
  if (outcome.status != ConcFitOutcome::Status::Fitted) return {};
  return PolyFitErrors(points.x, points.y, outcome.nPoints, static_cast<int16_t>(order + 1));
}

}  // namespace

TwoStepUncertainties ComputeUncertainties(const AppState& s, int16_t rgOrder, int16_t cOverROrder) {
  const float dnDcErr = s.dnDcErr;
  TwoStepUncertainties out;
  const bool debye = s.route && s.route->method == AngularMethod::Debye;
  if (s.route && s.route->rgFrom == RgRoute::ZeroConc) {
    // Rg is the zero-concentration line's, with the error of its own fit (the Debye grid fit
    // gives none).
    const std::optional<ZeroConcSettings> z = ZeroConcSettingsInUse(s);
    if (z && z->formalism != Formalism::Debye && s.rgZero > 0) {
      out.rgZeroErr = FitZeroConcLine(s.data, *z).rgErr;
    }
  } else if (rgOrder >= 1) {
    const LinearFit rg = ConcFitErrors(RgVsCFit, s.data, s.rgApp, rgOrder);
    if (rg.errorsEstimated) out.rgZeroErr = Finite(rg.stdErr[0]);
    // The grid's radii are rounded to its step: radii that happen to lie on a line tell no more
    // than that rounding, so their scatter alone would claim an error of nothing.
    if (out.rgZeroErr && debye && s.rgStep != 0) {
      const double step = std::fabs(double{s.rgStep});
      const std::optional<double> floor =
          Finite(step / std::sqrt(12.0) * std::sqrt(rg.inverseNormal[0][0]));
      out.rgGridStep = step;
      if (floor && *floor > *out.rgZeroErr) {
        out.rgZeroErr = floor;
        out.rgZeroErrIsGridFloor = true;
      }
    }
  }
  if (cOverROrder < 1) return out;
  const LinearFit cr = ConcFitErrors(COverRVsCFit, s.data, s.rq0, cOverROrder);
  if (!cr.errorsEstimated) return out;
  out.cOverRZeroErr = Finite(cr.stdErr[0]);
  out.cOverRSlopeErr = Finite(cr.stdErr[1]);

  const double dnDcRel = DnDcRelative(s.dnDc, dnDcErr);
  out.dnDcIncluded = dnDcRel != 0;
  if (s.mw != 0 && s.cOverRZero != 0 && out.cOverRZeroErr) {
    const double rel = *out.cOverRZeroErr / std::fabs(double(s.cOverRZero));
    out.mwErr = Finite(std::fabs(double(s.mw)) * std::hypot(rel, dnDcRel));
  }
  if (s.opticalK != 0 && out.cOverRSlopeErr) {
    const double fromFit = double(s.opticalK) * *out.cOverRSlopeErr / 2;
    out.a2Err = Finite(std::hypot(fromFit, std::fabs(double(s.a2)) * dnDcRel));
  }
  return out;
}

std::string GridFloorNote(const TwoStepUncertainties& u) {
  if (!u.rgGridStep) return {};
  const std::string step = text::DisplayForm(static_cast<float>(*u.rgGridStep));
  char each[32];
  std::snprintf(each, sizeof each, "%.3g", *u.rgGridStep / std::sqrt(12.0));
  const std::string rounding = "the rounding of each radius to the grid (" + step +
                               "/sqrt(12) = " + each + " Angstrom) carried through the Rg vs c fit";
  return u.rgZeroErrIsGridFloor
             ? "the apparent radii lie closer to their line than the Debye grid's " + step +
                   " Angstrom steps can tell: the error is " + rounding
             : "the scatter of the apparent radii, no less than " + rounding;
}

GlobalZimmFit FitGlobalZimm(const DataSet& data, double opticalK, float dnDc, float dnDcErr) {
  GlobalZimmFit out;
  std::vector<std::vector<double>> columns(3);
  std::vector<double> y;
  for (int c = 1; c < data.numConcs; ++c) {
    for (int a = 1; a <= data.numAngles; ++a) {
      if (data.intensity[c][a] < 0) continue;
      const double value = data.cOverR[c][a];
      if (!std::isfinite(value)) continue;
      const double q2 = double(data.q[a]) * data.q[a];
      columns[0].push_back(1.0);
      columns[1].push_back(q2);
      columns[2].push_back(data.conc[c]);
      y.push_back(value);
    }
  }
  out.nPoints = static_cast<int>(y.size());
  const LinearFit fit = FitLinear(columns, y);
  if (!fit.solved) {
    out.message = "No fit: the live points need at least two angles and two concentrations.";
    return out;
  }
  out.fitted = true;
  out.alpha = fit.coef[0];
  out.beta = fit.coef[1];
  out.gamma = fit.coef[2];
  out.errorsEstimated = fit.errorsEstimated;
  if (fit.errorsEstimated) {
    out.alphaErr = fit.stdErr[0];
    out.betaErr = fit.stdErr[1];
    out.gammaErr = fit.stdErr[2];
  }
  const double dnDcRel = DnDcRelative(dnDc, dnDcErr);

  std::vector<std::string> why;
  if (out.alpha <= 0) {
    why.push_back("the intercept c/R at q = 0, c = 0 is not positive (no Mw, no Rg)");
  } else {
    if (out.beta < 0) {
      why.push_back("c/R falls with q\u00b2 (no Rg)");
    } else {
      out.rg = Finite(1e8 * std::sqrt(3 * out.beta / out.alpha));
      if (fit.errorsEstimated && out.rg && out.beta > 0) {
        // Rg goes with sqrt(beta / alpha): relative errors halve, their covariance counts.
        const double ra = out.alphaErr / out.alpha;
        const double rb = out.betaErr / out.beta;
        const double rab = fit.covariance[0][1] / (out.alpha * out.beta);
        const double var = ra * ra + rb * rb - 2 * rab;
        out.rgErr = Finite(*out.rg / 2 * std::sqrt(std::max(var, 0.0)));
      }
    }
    if (opticalK > 0) {
      out.mw = Finite(1 / (opticalK * out.alpha));
      if (fit.errorsEstimated && out.mw) {
        out.mwErr = Finite(*out.mw * std::hypot(out.alphaErr / out.alpha, dnDcRel));
      }
    }
  }
  if (opticalK > 0) {
    out.a2 = Finite(opticalK * out.gamma / 2);
    if (fit.errorsEstimated && out.a2) {
      out.a2Err = Finite(std::hypot(opticalK * out.gammaErr / 2, std::fabs(*out.a2) * dnDcRel));
    }
  }
  for (size_t i = 0; i < why.size(); ++i) {
    out.message += (i == 0 ? "" : "; ") + why[i];
  }
  if (!out.message.empty()) {
    out.message[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out.message[0])));
    out.message += ".";
  }
  return out;
}

}  // namespace vorlane::fit
