// Standard errors of unweighted linear least-squares fits, and the fit itself for models that
// are not a single polynomial (the global Zimm fit).
#pragma once

#include <cstdint>
#include <vector>

#include "fit/poly_fit.h"

namespace vorlane::fit {

// An unweighted linear least-squares fit y = sum_j coef[j] * column_j.
struct LinearFit {
  bool solved = false;       // false for a rank-deficient design or no points
  std::vector<double> coef;  // one per column
  // Standard errors from the residual variance and the inverse normal matrix; only when there
  // are more points than coefficients (errorsEstimated).
  bool errorsEstimated = false;
  double residualVariance = 0;  // sum of squared residuals / (n - p)
  std::vector<double> stdErr;
  std::vector<std::vector<double>> covariance;  // residualVariance * (X^T X)^-1
  // (X^T X)^-1 itself: what an error of known size in each y carries to the coefficients.
  std::vector<std::vector<double>> inverseNormal;
};

// Solves the fit by Householder QR on column-scaled data, so columns of very different size
// (q^2 near 1e10 beside 1) lose no accuracy. columns[j][i] is the j-th regressor at point i;
// every column must have y.size() entries.
LinearFit FitLinear(const std::vector<std::vector<double>>& columns, const std::vector<double>& y);

// The standard errors of the coefficients of a polynomial fit such as PolyFit's unweighted one:
// points 1..nPoints of x and y, nTerms coefficients (1 + x + ... + x^(nTerms-1)). The returned
// fit has its own coefficients, equal to PolyFit's up to rounding.
LinearFit PolyFitErrors(const FitArray& x, const FitArray& y, int16_t nPoints, int16_t nTerms);

}  // namespace vorlane::fit
