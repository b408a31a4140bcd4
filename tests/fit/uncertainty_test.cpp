#include "fit/uncertainty.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "fit/batch_analysis.h"
#include "fit/guinier_fit.h"
#include "fit/least_squares_errors.h"
#include "io/raw_data_reader.h"

namespace vorlane::fit {
namespace {

// Textbook standard errors of a straight line y = a + b x.
struct LineErrors {
  double a, b, seA, seB;
};

LineErrors Textbook(const std::vector<double>& x, const std::vector<double>& y) {
  const double n = static_cast<double>(x.size());
  double mx = 0, my = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    mx += x[i] / n;
    my += y[i] / n;
  }
  double sxx = 0, sxy = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    sxx += (x[i] - mx) * (x[i] - mx);
    sxy += (x[i] - mx) * (y[i] - my);
  }
  const double b = sxy / sxx;
  const double a = my - b * mx;
  double rss = 0;
  for (size_t i = 0; i < x.size(); ++i) rss += std::pow(y[i] - a - b * x[i], 2);
  const double s2 = rss / (n - 2);
  return {a, b, std::sqrt(s2 * (1 / n + mx * mx / sxx)), std::sqrt(s2 / sxx)};
}

LinearFit Line(const std::vector<double>& x, const std::vector<double>& y) {
  FitArray fx{}, fy{};
  for (size_t i = 0; i < x.size(); ++i) {
    fx[i + 1] = x[i];
    fy[i + 1] = y[i];
  }
  return PolyFitErrors(fx, fy, static_cast<int16_t>(x.size()), 2);
}

TEST(PolyFitErrors, StraightLineMatchesTheTextbookFormulasAtAnyScale) {
  // The same scattered line at the scale of concentrations, of plain numbers and of q^2.
  const std::vector<double> base{1, 2, 3, 4, 5, 6, 7};
  const std::vector<double> y{2.1, 3.9, 6.2, 7.8, 10.1, 12.2, 13.8};
  for (double scale : {1e-3, 1.0, 1e10}) {
    std::vector<double> x;
    for (double v : base) x.push_back(v * scale);
    const LineErrors want = Textbook(x, y);
    const LinearFit got = Line(x, y);
    ASSERT_TRUE(got.errorsEstimated) << scale;
    EXPECT_NEAR(got.coef[0], want.a, 1e-12 * std::fabs(want.a)) << scale;
    EXPECT_NEAR(got.coef[1], want.b, 1e-10 * std::fabs(want.b)) << scale;
    EXPECT_NEAR(got.stdErr[0], want.seA, 1e-9 * want.seA) << scale;
    EXPECT_NEAR(got.stdErr[1], want.seB, 1e-9 * want.seB) << scale;
    EXPECT_NEAR(got.covariance[0][0], want.seA * want.seA, 1e-8 * want.seA * want.seA);
  }
}

TEST(PolyFitErrors, NoEstimateWithoutSpareDegreesOfFreedomAndNoFitWhenSingular) {
  const LinearFit exact = Line({1, 3}, {2, 5});
  EXPECT_TRUE(exact.solved);
  EXPECT_FALSE(exact.errorsEstimated);
  EXPECT_NEAR(exact.coef[1], 1.5, 1e-14);

  EXPECT_FALSE(Line({2, 2, 2}, {1, 2, 3}).solved);  // one x value: the slope is undetermined
  EXPECT_FALSE(Line({}, {}).solved);
}

TEST(PolyFitErrors, QuadraticResidualVarianceIsTheMeanSquareOverFreeDegrees) {
  // y = 1 + x^2 with residuals +e, -e, +e, -e, +e: the fit cannot follow the alternation fully,
  // so compare with the residuals the fit itself leaves.
  const std::vector<double> x{0, 1, 2, 3, 4};
  std::vector<double> y;
  for (size_t i = 0; i < x.size(); ++i) y.push_back(1 + x[i] * x[i] + (i % 2 ? -0.1 : 0.1));
  FitArray fx{}, fy{};
  for (size_t i = 0; i < x.size(); ++i) {
    fx[i + 1] = x[i];
    fy[i + 1] = y[i];
  }
  const LinearFit fit = PolyFitErrors(fx, fy, 5, 3);
  ASSERT_TRUE(fit.errorsEstimated);
  double rss = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const double p = fit.coef[0] + fit.coef[1] * x[i] + fit.coef[2] * x[i] * x[i];
    rss += (y[i] - p) * (y[i] - p);
  }
  EXPECT_NEAR(fit.residualVariance, rss / 2, 1e-14);
  EXPECT_GT(fit.residualVariance, 0);
}

// A data set whose c/R lies exactly on the Zimm equation for the given results.
DataSet ExactZimmData(double mw, double rgAngstrom, double a2, double k) {
  DataSet d;
  d.numAngles = 8;
  d.numConcs = 5;
  for (int a = 1; a <= d.numAngles; ++a) d.q[a] = static_cast<float>(4e4 + 2.5e4 * a);
  for (int c = 1; c < d.numConcs; ++c) d.conc[c] = static_cast<float>(5e-4 * c);
  const double alpha = 1 / (k * mw);
  const double beta = alpha * std::pow(rgAngstrom * 1e-8, 2) / 3;
  const double gamma = 2 * a2 / k;
  for (int c = 1; c < d.numConcs; ++c) {
    for (int a = 1; a <= d.numAngles; ++a) {
      d.intensity[c][a] = 100;
      const double q2 = double(d.q[a]) * d.q[a];
      d.cOverR[c][a] = static_cast<float>(alpha + beta * q2 + gamma * d.conc[c]);
    }
  }
  return d;
}

TEST(GlobalZimm, RecoversMwRgAndA2FromExactData) {
  const double k = 1.5e-7;
  DataSet d = ExactZimmData(3e5, 150, 3e-4, k);
  d.intensity[2][3] = -100;  // a deleted reading is left out...
  d.cOverR[2][3] = 1e30f;    // ...so its value cannot pull the fit
  const GlobalZimmFit fit = FitGlobalZimm(d, k, 0.11f, 0);
  ASSERT_TRUE(fit.fitted);
  EXPECT_EQ(fit.nPoints, 8 * 4 - 1);
  ASSERT_TRUE(fit.mw && fit.rg && fit.a2);
  EXPECT_NEAR(*fit.mw, 3e5, 3e5 * 1e-5);
  EXPECT_NEAR(*fit.rg, 150, 150 * 1e-4);
  EXPECT_NEAR(*fit.a2, 3e-4, 3e-4 * 1e-4);
  EXPECT_TRUE(fit.message.empty()) << fit.message;
  ASSERT_TRUE(fit.mwErr && fit.rgErr && fit.a2Err);
  EXPECT_LT(*fit.mwErr, 3e5 * 1e-5);  // only float rounding is left in the residuals
}

TEST(GlobalZimm, SaysWhyValuesAreMissing) {
  const double k = 1.5e-7;
  // No optical constant yet: Rg only.
  GlobalZimmFit fit = FitGlobalZimm(ExactZimmData(3e5, 150, 3e-4, k), 0, 0, 0);
  EXPECT_TRUE(fit.rg);
  EXPECT_FALSE(fit.mw);
  EXPECT_FALSE(fit.a2);
  EXPECT_TRUE(fit.message.empty()) << fit.message;

  // c/R falling with q^2: no Rg, the rest given.
  DataSet falling = ExactZimmData(3e5, 150, 3e-4, k);
  for (int c = 1; c < falling.numConcs; ++c) {
    for (int a = 1; a <= falling.numAngles; ++a) {
      falling.cOverR[c][a] =
          static_cast<float>(2e-2 - 1e-13 * falling.q[a] * falling.q[a] + 0.5 * falling.conc[c]);
    }
  }
  fit = FitGlobalZimm(falling, k, 0.11f, 0);
  EXPECT_FALSE(fit.rg);
  EXPECT_TRUE(fit.mw);
  EXPECT_NE(fit.message.find("no Rg"), std::string::npos) << fit.message;

  // A negative intercept: neither Mw nor Rg.
  DataSet negative = ExactZimmData(3e5, 150, 3e-4, k);
  for (int c = 1; c < negative.numConcs; ++c) {
    for (int a = 1; a <= negative.numAngles; ++a)
      negative.cOverR[c][a] -= 30.0f;  // alpha is 1 / (K Mw) = 22.2
  }
  fit = FitGlobalZimm(negative, k, 0.11f, 0);
  EXPECT_FALSE(fit.mw);
  EXPECT_FALSE(fit.rg);
  EXPECT_TRUE(fit.a2);
  EXPECT_NE(fit.message.find("not positive"), std::string::npos) << fit.message;

  // One concentration: the c term is undetermined.
  DataSet single = ExactZimmData(3e5, 150, 3e-4, k);
  single.numConcs = 2;
  fit = FitGlobalZimm(single, k, 0.11f, 0);
  EXPECT_FALSE(fit.fitted);
  EXPECT_FALSE(fit.message.empty());
}

AppState AnalysedSample(const char* name, float dnDc) {
  AppState s;
  LoadDataSet(s, io::ReadRawDataFile(std::string(VORLANE_SAMPLES_DIR) + "/" + name, {}));
  BatchOptions options;
  options.dnDc = dnDc;
  RunBatchAnalysis(s, options);
  return s;
}

TEST(GlobalZimm, AgreesWithTheTwoStepResultsOnASample) {
  const AppState s = AnalysedSample("PS200K.GAL", 0.110f);
  const GlobalZimmFit fit = FitGlobalZimm(s.data, s.opticalK, s.dnDc, 0);
  ASSERT_TRUE(fit.mw && fit.rg && fit.a2) << fit.message;
  EXPECT_NEAR(*fit.mw / s.mw, 1, 0.05);
  EXPECT_NEAR(*fit.rg / s.rgZero, 1, 0.10);
  EXPECT_NEAR(*fit.a2 / s.a2, 1, 0.15);
}

TEST(TwoStepUncertainties, ComeFromTheStraightLinesOfBothExtrapolations) {
  const AppState s = AnalysedSample("PS200K.GAL", 0.110f);
  std::vector<double> c, rg, cr;
  for (int i = 1; i < s.data.numConcs; ++i) {
    if (s.rgApp[i] > 0) {
      c.push_back(s.data.conc[i]);
      rg.push_back(s.rgApp[i]);
    }
  }
  const LineErrors rgLine = Textbook(c, rg);
  c.clear();
  for (int i = 1; i < s.data.numConcs; ++i) {
    if (s.rq0[i] != 0) {
      c.push_back(s.data.conc[i]);
      cr.push_back(double(s.data.conc[i]) / s.rq0[i]);
    }
  }
  const LineErrors crLine = Textbook(c, cr);

  const TwoStepUncertainties u = ComputeUncertainties(s, 1, 1);
  ASSERT_TRUE(u.rgZeroErr && u.cOverRZeroErr && u.cOverRSlopeErr && u.mwErr && u.a2Err);
  EXPECT_NEAR(*u.rgZeroErr, rgLine.seA, 1e-6 * rgLine.seA);
  EXPECT_NEAR(*u.cOverRZeroErr, crLine.seA, 1e-4 * crLine.seA);
  EXPECT_NEAR(*u.cOverRSlopeErr, crLine.seB, 1e-4 * crLine.seB);
  EXPECT_NEAR(*u.mwErr, s.mw * crLine.seA / s.cOverRZero, 1e-4 * *u.mwErr);
  EXPECT_NEAR(*u.a2Err, s.opticalK * crLine.seB / 2, 1e-4 * *u.a2Err);
  EXPECT_FALSE(u.dnDcIncluded);

  // A dn/dc error of 1 % adds 2 % to Mw and A2, in quadrature.
  AppState withErr = s;
  withErr.dnDcErr = 0.0011f;
  const TwoStepUncertainties withDnDc = ComputeUncertainties(withErr, 1, 1);
  EXPECT_TRUE(withDnDc.dnDcIncluded);
  EXPECT_NEAR(*withDnDc.mwErr, std::hypot(*u.mwErr, 0.02 * s.mw), 1e-4 * *withDnDc.mwErr);
  EXPECT_NEAR(*withDnDc.a2Err, std::hypot(*u.a2Err, 0.02 * std::fabs(s.a2)),
              1e-4 * *withDnDc.a2Err);
  EXPECT_EQ(*withDnDc.rgZeroErr, *u.rgZeroErr);

  // Orders that use every point leave nothing to estimate from.
  const int usable = static_cast<int>(rg.size());
  const TwoStepUncertainties full = ComputeUncertainties(s, static_cast<int16_t>(usable - 1), 1);
  EXPECT_FALSE(full.rgZeroErr);
}

// The standard error of a Guinier Rg by the delta method, worked out from the textbook straight
// line: Rg = 1e8 sqrt(-3 b), so sigma(Rg) = 1e8 * 3 / (2 sqrt(-3 b)) * sigma(b).
TEST(GuinierRgError, IsTheDeltaMethodOnTheSlopesError) {
  const std::vector<double> x = {1e10, 2e10, 3e10, 4e10, 5e10, 6e10, 7e10};
  // ln R of Rg 200 A with a few per cent of scatter.
  const double wobble[] = {0.012, -0.008, 0.015, -0.02, 0.004, 0.01, -0.013};
  std::vector<double> y;
  FitPoints points;
  for (size_t i = 0; i < x.size(); ++i) {
    y.push_back(std::log(1e-5) - x[i] * 200e-8 * 200e-8 / 3 + wobble[i]);
    points.x[i + 1] = x[i];
    points.y[i + 1] = y.back();
    points.sigma[i + 1] = 1;
  }
  const LineErrors hand = Textbook(x, y);
  const double expected = 1e8 * 3 / (2 * std::sqrt(-3 * hand.b)) * hand.seB;
  const std::optional<double> got = GuinierRgError(points, static_cast<int16_t>(x.size()), 1);
  ASSERT_TRUE(got.has_value());
  EXPECT_NEAR(*got, expected, 1e-9 * expected);
  EXPECT_GT(*got, 1);   // a few angstrom for a few per cent of scatter...
  EXPECT_LT(*got, 20);  // ...not the 1e11 of the intercept's error
}

// The global fit's Rg error by the delta method with the full covariance of the plane, worked
// out here from the normal equations: Rg = 1e8 sqrt(3 beta / alpha), so
// var(Rg) = (Rg/2)^2 (var a / a^2 + var b / b^2 - 2 cov(a, b) / (a b)).
TEST(GlobalZimm, TheRgErrorCarriesTheCovarianceOfInterceptAndSlope) {
  const DataSet d = io::ReadRawDataFile(std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL", {});
  std::vector<std::array<double, 3>> rows;
  std::vector<double> y;
  for (int c = 1; c < d.numConcs; ++c) {
    for (int a = 1; a <= d.numAngles; ++a) {
      rows.push_back({1.0, double(d.q[a]) * d.q[a], double(d.conc[c])});
      y.push_back(d.cOverR[c][a]);
    }
  }
  // Normal equations, scaled so that the three columns are of one size.
  const double scale[3] = {1, 1e-10, 1e3};
  double m[3][3] = {}, v[3] = {};
  for (size_t i = 0; i < rows.size(); ++i) {
    for (int j = 0; j < 3; ++j) {
      v[j] += rows[i][j] * scale[j] * y[i];
      for (int k = 0; k < 3; ++k) m[j][k] += rows[i][j] * scale[j] * rows[i][k] * scale[k];
    }
  }
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  double inv[3][3];
  for (int j = 0; j < 3; ++j) {
    for (int k = 0; k < 3; ++k) {
      const int j1 = (k + 1) % 3, j2 = (k + 2) % 3, k1 = (j + 1) % 3, k2 = (j + 2) % 3;
      inv[j][k] = (m[j1][k1] * m[j2][k2] - m[j1][k2] * m[j2][k1]) / det;
    }
  }
  double coef[3] = {};
  for (int j = 0; j < 3; ++j) {
    for (int k = 0; k < 3; ++k) coef[j] += inv[j][k] * v[k];
  }
  double rss = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    double fit = 0;
    for (int j = 0; j < 3; ++j) fit += coef[j] * scale[j] * rows[i][j];
    rss += (y[i] - fit) * (y[i] - fit);
  }
  const double s2 = rss / (static_cast<double>(rows.size()) - 3);
  const double alpha = coef[0] * scale[0];
  const double beta = coef[1] * scale[1];
  const double varA = s2 * inv[0][0] * scale[0] * scale[0];
  const double varB = s2 * inv[1][1] * scale[1] * scale[1];
  const double covAB = s2 * inv[0][1] * scale[0] * scale[1];
  const double rg = 1e8 * std::sqrt(3 * beta / alpha);
  const double expected =
      rg / 2 *
      std::sqrt(varA / (alpha * alpha) + varB / (beta * beta) - 2 * covAB / (alpha * beta));
  const double withPlus =
      rg / 2 *
      std::sqrt(varA / (alpha * alpha) + varB / (beta * beta) + 2 * covAB / (alpha * beta));
  ASSERT_GT(std::fabs(expected - withPlus), 0.05 * expected) << "the covariance must matter here";

  const GlobalZimmFit g = FitGlobalZimm(d, 0, 0, 0);
  ASSERT_TRUE(g.rg && g.rgErr);
  EXPECT_NEAR(*g.rg, rg, 1e-6 * rg);
  EXPECT_NEAR(*g.rgErr, expected, 1e-4 * expected);
}

// The batch analysis stores each concentration's Guinier error as the fit gives it.
TEST(TwoStepUncertainties, TheBatchKeepsEachConcentrationsGuinierError) {
  AppState s;
  LoadDataSet(s, io::ReadRawDataFile(std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL", {}));
  RunBatchAnalysis(s, BatchOptions{});
  for (int c = 1; c < s.data.numConcs; ++c) {
    FitPoints points;
    FitCoefficients coef{};
    FitMatrix matrix{};
    const GuinierOutcome g = GuinierFit(s.data, static_cast<int16_t>(c), 1, s.data.numAngles, 1, 0,
                                        1, points, coef, matrix);
    EXPECT_EQ(s.rgAppErr[c], g.rgAppErr) << c;
    EXPECT_GT(s.rgAppErr[c], 0) << c;
    EXPECT_LT(s.rgAppErr[c], 0.1f * s.rgApp[c]) << c;
  }
}

}  // namespace
}  // namespace vorlane::fit
