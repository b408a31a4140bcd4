/*
 * Checks SolveNnls in three ways: random problems must satisfy the optimality conditions, a
 * problem with a positive solution must agree with fit::FitLinear, and an identity matrix gives an
 * answer known by hand. Matrices are passed row by row, so element (i, j) sits at i * cols + j.
 */
#include "dls/nnls.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fit/least_squares_errors.h"
#include "support/random_draw.h"

namespace vorlane::dls {
namespace {

// The optimality conditions of non-negative least squares: x >= 0, the gradient A^T (b - A x) at
// most 0 where x is 0 and 0 where x is positive.
void ExpectOptimal(const std::vector<double>& a, size_t rows, size_t cols,
                   const std::vector<double>& b, const std::vector<double>& x) {
  double scale = 0;
  for (double v : b) scale = std::max(scale, std::fabs(v));
  for (size_t j = 0; j < cols; ++j) {
    ASSERT_GE(x[j], 0.0);
    double w = 0, norm = 0;
    for (size_t i = 0; i < rows; ++i) {
      double r = b[i];
      for (size_t k = 0; k < cols; ++k) r -= a[i * cols + k] * x[k];
      w += a[i * cols + j] * r;
      norm += a[i * cols + j] * a[i * cols + j];
    }
    // The gradient is a column times the residual, so its rounding error grows with the column's
    // length and the size of b; the tolerance follows both.
    const double tol = 1e-8 * std::sqrt(norm) * scale;
    if (x[j] > 0) {
      EXPECT_NEAR(w, 0.0, tol) << "column " << j;
    } else {
      EXPECT_LE(w, tol) << "column " << j;
    }
  }
}

TEST(Nnls, MeetsTheOptimalityConditionsOnRandomProblems) {
  struct Case {
    size_t rows, cols;
    bool dependent;  // two equal columns
  };
  // With 14 columns on 8 rows, or two equal columns, different x can fit equally well, so the
  // conditions are checked instead of coefficients.
  const Case cases[] = {
      {12, 4, false}, {30, 10, false}, {8, 14, false}, {40, 25, true}, {5, 1, false}};
  testing::Draw draw(20240611);
  for (const Case& c : cases) {
    for (int round = 0; round < 20; ++round) {
      std::vector<double> a(c.rows * c.cols), b(c.rows);
      for (double& v : a) v = draw.Uniform(-1, 1);
      if (c.dependent) {
        for (size_t i = 0; i < c.rows; ++i) a[i * c.cols + 1] = a[i * c.cols];
      }
      for (double& v : b) v = draw.Uniform(-2, 2);
      const NnlsResult r = SolveNnls(a, c.rows, c.cols, b);
      ASSERT_TRUE(r.converged) << c.rows << "x" << c.cols;
      ExpectOptimal(a, c.rows, c.cols, b, r.x);
    }
  }
}

TEST(Nnls, EqualsTheUnconstrainedFitWhenThatIsPositive) {
  // b made from positive coefficients with a little noise: the least-squares solution is
  // positive, so the constraint changes nothing.
  testing::Draw draw(7);
  const size_t rows = 25, cols = 5;
  std::vector<double> a(rows * cols), b(rows, 0.0);
  const double truth[cols] = {0.5, 2, 1, 3, 0.25};
  std::vector<std::vector<double>> columns(cols, std::vector<double>(rows));
  for (size_t i = 0; i < rows; ++i) {
    for (size_t j = 0; j < cols; ++j) {
      // One draw fills both layouts, so the two solvers see the same matrix.
      a[i * cols + j] = columns[j][i] = draw.Uniform(0, 1);
      b[i] += truth[j] * a[i * cols + j];
    }
    b[i] += draw.Uniform(-0.01, 0.01);
  }
  const fit::LinearFit ls = fit::FitLinear(columns, b);
  const NnlsResult r = SolveNnls(a, rows, cols, b);
  for (size_t j = 0; j < cols; ++j) EXPECT_NEAR(r.x[j], ls.coef[j], 1e-9);
}

TEST(Nnls, ClipsAnIdentityProblemAtZero) {
  const std::vector<double> a = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // The columns are orthogonal, so each coefficient is settled alone as max(b, 0): -1 becomes 0,
  // where the gradient is -1 and the condition holds.
  const NnlsResult r = SolveNnls(a, 3, 3, {2, -1, 0.5});
  EXPECT_DOUBLE_EQ(r.x[0], 2);
  EXPECT_EQ(r.x[1], 0);
  EXPECT_DOUBLE_EQ(r.x[2], 0.5);
}

}  // namespace
}  // namespace vorlane::dls
