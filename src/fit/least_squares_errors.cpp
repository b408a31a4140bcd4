#include "fit/least_squares_errors.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vorlane::fit {

LinearFit FitLinear(const std::vector<std::vector<double>>& columns, const std::vector<double>& y) {
  LinearFit fit;
  const size_t n = y.size();
  const size_t p = columns.size();
  if (n == 0 || p == 0 || n < p) return fit;
  for (const auto& column : columns) {
    if (column.size() != n) return fit;
  }
  for (double v : y) {
    if (!std::isfinite(v)) return fit;
  }

  // Scale each column by its largest magnitude; a zero column makes the design rank-deficient.
  std::vector<double> scale(p, 0.0);
  std::vector<double> storage(n * p);  // a(i, j), row-major, in one block
  const auto a = [&storage, p](size_t i, size_t j) -> double& { return storage[i * p + j]; };
  for (size_t j = 0; j < p; ++j) {
    for (size_t i = 0; i < n; ++i) {
      if (!std::isfinite(columns[j][i])) return fit;
      scale[j] = std::max(scale[j], std::fabs(columns[j][i]));
    }
    if (scale[j] == 0) return fit;
    for (size_t i = 0; i < n; ++i) a(i, j) = columns[j][i] / scale[j];
  }
  std::vector<double> b = y;

  // Householder QR: a becomes R in its upper triangle, b becomes Q^T y.
  std::vector<double> v(n, 0.0);
  for (size_t k = 0; k < p; ++k) {
    // The columns are scaled to at most 1 in size, so the sum of squares cannot overflow.
    double sumSquares = 0;
    for (size_t i = k; i < n; ++i) sumSquares += a(i, k) * a(i, k);
    const double norm = std::sqrt(sumSquares);
    if (norm == 0) return fit;
    const double alpha = a(k, k) > 0 ? -norm : norm;
    v[k] = a(k, k) - alpha;
    for (size_t i = k + 1; i < n; ++i) v[i] = a(i, k);
    double vv = 0;
    for (size_t i = k; i < n; ++i) vv += v[i] * v[i];
    if (vv == 0) continue;
    for (size_t j = k; j < p; ++j) {
      double s = 0;
      for (size_t i = k; i < n; ++i) s += v[i] * a(i, j);
      s = 2 * s / vv;
      for (size_t i = k; i < n; ++i) a(i, j) -= s * v[i];
    }
    double s = 0;
    for (size_t i = k; i < n; ++i) s += v[i] * b[i];
    s = 2 * s / vv;
    for (size_t i = k; i < n; ++i) b[i] -= s * v[i];
  }

  // A diagonal element that is tiny beside the largest one means the columns are dependent.
  double largest = 0;
  for (size_t k = 0; k < p; ++k) largest = std::max(largest, std::fabs(a(k, k)));
  for (size_t k = 0; k < p; ++k) {
    if (std::fabs(a(k, k)) <= largest * 1e-12) return fit;
  }

  // Back substitution for the scaled coefficients.
  std::vector<double> z(p);
  for (size_t k = p; k-- > 0;) {
    double s = b[k];
    for (size_t j = k + 1; j < p; ++j) s -= a(k, j) * z[j];
    z[k] = s / a(k, k);
  }
  fit.coef.resize(p);
  for (size_t j = 0; j < p; ++j) fit.coef[j] = z[j] / scale[j];
  fit.solved = true;
  if (n == p) return fit;

  double rss = 0;
  for (size_t i = 0; i < n; ++i) {
    double predicted = 0;
    for (size_t j = 0; j < p; ++j) predicted += fit.coef[j] * columns[j][i];
    rss += (y[i] - predicted) * (y[i] - predicted);
  }
  fit.residualVariance = rss / static_cast<double>(n - p);

  // (X^T X)^-1 = R^-1 R^-T in scaled units; Rinv is upper triangular.
  std::vector<std::vector<double>> rinv(p, std::vector<double>(p, 0.0));
  for (size_t k = p; k-- > 0;) {
    rinv[k][k] = 1 / a(k, k);
    for (size_t j = k + 1; j < p; ++j) {
      double s = 0;
      for (size_t m = k + 1; m <= j; ++m) s += a(k, m) * rinv[m][j];
      rinv[k][j] = -s / a(k, k);
    }
  }
  fit.covariance.assign(p, std::vector<double>(p, 0.0));
  fit.inverseNormal.assign(p, std::vector<double>(p, 0.0));
  fit.stdErr.assign(p, 0.0);
  for (size_t r = 0; r < p; ++r) {
    for (size_t c = 0; c < p; ++c) {
      double s = 0;
      for (size_t m = std::max(r, c); m < p; ++m) s += rinv[r][m] * rinv[c][m];
      fit.covariance[r][c] = fit.residualVariance * s / (scale[r] * scale[c]);
      fit.inverseNormal[r][c] = s / (scale[r] * scale[c]);
    }
    fit.stdErr[r] = std::sqrt(fit.covariance[r][r]);
  }
  fit.errorsEstimated = true;
  return fit;
}

LinearFit PolyFitErrors(const FitArray& x, const FitArray& y, int16_t nPoints, int16_t nTerms) {
  if (nPoints < 1 || nTerms < 1 || nPoints > kMaxFitPoints || nTerms > kMaxFitTerms) return {};
  std::vector<std::vector<double>> columns(static_cast<size_t>(nTerms),
                                           std::vector<double>(static_cast<size_t>(nPoints)));
  std::vector<double> values(static_cast<size_t>(nPoints));
  for (int i = 1; i <= nPoints; ++i) {
    values[i - 1] = y[i];
    double power = 1;
    for (int j = 0; j < nTerms; ++j) {
      columns[j][i - 1] = power;
      power *= x[i];
    }
  }
  return FitLinear(columns, values);
}

}  // namespace vorlane::fit
