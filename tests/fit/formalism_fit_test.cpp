#include "fit/formalism_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fit/concentration_fit.h"
#include "fit/guinier_fit.h"
#include "support/coil_series.h"

namespace vorlane::fit {
namespace {

// One solution whose ordinate is an exact straight line y = a + b q^2 in the formalism asked
// for, at q from 1e5 to 2.5e5 cm^-1; vc 1.2 so the refractive-index correction shows.
DataSet Line(Formalism f, double a, double b, int n = 8, std::vector<double> noise = {}) {
  DataSet d;
  d.numAngles = static_cast<int16_t>(n);
  d.numConcs = 2;
  d.conc[1] = 0.002f;
  d.volumeCorrection = 1.2f;
  for (int i = 1; i <= n; ++i) {
    d.q[i] = static_cast<float>(1e5 + 1.5e5 * (i - 1) / (n - 1));
    const double x = static_cast<float>(d.q[i] * d.q[i]);
    double y = a + b * x;
    if (!noise.empty()) y *= 1 + noise[static_cast<size_t>(i - 1)];
    const double cOverR = f == Formalism::Berry ? y * y : y;
    d.intensity[1][i] = 1000;
    d.rayleigh[1][i] = static_cast<float>(double{d.conc[1]} * double{d.volumeCorrection} / cOverR);
  }
  return d;
}

TEST(FormalismFit, ZimmAndBerryTakeRgFromTheirOwnFactorAndRq0FromTheIntercept) {
  // Rg^2 = 3 b / a for c/R, 6 b / a for sqrt(c/R); c/R(q=0) = a or a^2.
  const struct {
    Formalism f;
    double a, b;
    double rg;  // Angstrom, worked by hand: 1e8 sqrt(k b / a)
    double cOverR0;
  } cases[] = {
      {Formalism::Zimm, 2.0, 3e-11, 1e8 * std::sqrt(3 * 3e-11 / 2.0), 2.0},
      {Formalism::Berry, 1.5, 2e-11, 1e8 * std::sqrt(6 * 2e-11 / 1.5), 2.25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(FormalismName(c.f));
    const DataSet d = Line(c.f, c.a, c.b);
    for (int order : {1, 2}) {
      const FormalismFit fit = FitFormalism(d, 1, c.f, order, 1, 8);
      ASSERT_TRUE(fit.fitted) << fit.message;
      EXPECT_NEAR(fit.rgApp, c.rg, c.rg * 2e-6) << order;
      EXPECT_NEAR(fit.cOverR0, c.cOverR0, c.cOverR0 * 1e-6);
      // R(q=0) such that c/R(q=0) formed as the concentration fit forms it is the intercept.
      ConcFloats rq0{};
      rq0[1] = fit.rq0;
      EXPECT_NEAR(*COverRAtZeroAngle(d, rq0, 1), fit.cOverR0, fit.cOverR0 * 1e-7);
      EXPECT_EQ(fit.nPoints, 8);
      EXPECT_EQ(fit.firstAngle, 1);
      EXPECT_EQ(fit.lastAngle, 8);
      EXPECT_NEAR(fit.qRgMax, 2.5e5 * c.rg * 1e-8, 1e-4);
    }
  }
}

TEST(FormalismFit, AFallingOrdinateGivesNoRadiusWithTheReason) {
  const DataSet d = Line(Formalism::Zimm, 2.0, -3e-11);
  const FormalismFit fit = FitFormalism(d, 1, Formalism::Zimm, 1, 1, 8);
  EXPECT_TRUE(fit.fitted);
  EXPECT_EQ(fit.rgApp, 0);
  EXPECT_GT(fit.rq0, 0);
  EXPECT_NE(fit.noRgReason.find("does not rise"), std::string::npos) << fit.noRgReason;
  // Too few points for the order: nothing fitted.
  const FormalismFit few = FitFormalism(d, 1, Formalism::Berry, 2, 1, 3);
  EXPECT_FALSE(few.fitted);
  EXPECT_NE(few.message.find("Too few points (3)"), std::string::npos) << few.message;
}

// A fit takes one point more than its polynomial has coefficients, order + 2; the automatic
// range, which keeps order + 3 where it can, takes every live angle when there are fewer.
TEST(FormalismFit, AFitTakesOrderPlusTwoPointsAndNoFewer) {
  for (Formalism f : {Formalism::Guinier, Formalism::Zimm, Formalism::Berry}) {
    for (int order : {1, 2}) {
      SCOPED_TRACE(std::string(FormalismName(f)) + " of order " + std::to_string(order));
      const DataSet d = Line(f, 2.0, 3e-11);
      const FormalismFit enough = FitFormalism(d, 1, f, order, 1, order + 2);
      EXPECT_TRUE(enough.fitted) << enough.message;
      EXPECT_EQ(enough.nPoints, order + 2);
      const FormalismFit tooFew = FitFormalism(d, 1, f, order, 1, order + 1);
      EXPECT_FALSE(tooFew.fitted);
      EXPECT_EQ(tooFew.nPoints, order + 1);
      const FormalismFit automatic = FitFormalismAuto(Line(f, 2.0, 3e-11, order + 2), 1, f, order);
      EXPECT_TRUE(automatic.fitted) << automatic.message;
      EXPECT_EQ(automatic.nPoints, order + 2);
      EXPECT_EQ(automatic.lastAngle, order + 2);
    }
  }
}

TEST(FormalismFit, TheRgErrorIsTheDeltaMethodOfTheStraightLinesErrors) {
  const std::vector<double> noise = {0.004, -0.006, 0.002, 0.007, -0.003, -0.005, 0.006, -0.001};
  const DataSet d = Line(Formalism::Zimm, 2.0, 3e-11, 8, noise);
  const FormalismFit fit = FitFormalism(d, 1, Formalism::Zimm, 1, 1, 8);
  ASSERT_TRUE(fit.fitted);
  // Textbook least squares of a straight line, worked independently of the fit.
  double sx = 0, sy = 0;
  std::vector<double> x, y;
  for (int i = 1; i <= 8; ++i) {
    x.push_back(static_cast<float>(d.q[i] * d.q[i]));
    y.push_back(double{d.conc[1]} * double{d.volumeCorrection} / double{d.rayleigh[1][i]});
    sx += x.back();
    sy += y.back();
  }
  const double mx = sx / 8, my = sy / 8;
  double sxx = 0, sxy = 0;
  for (int i = 0; i < 8; ++i) {
    sxx += (x[i] - mx) * (x[i] - mx);
    sxy += (x[i] - mx) * (y[i] - my);
  }
  const double b = sxy / sxx, a = my - b * mx;
  double ss = 0;
  for (int i = 0; i < 8; ++i) ss += std::pow(y[i] - a - b * x[i], 2);
  const double s2 = ss / 6;
  const double va = s2 * (1.0 / 8 + mx * mx / sxx), vb = s2 / sxx, cab = -mx * s2 / sxx;
  const double rg = 1e8 * std::sqrt(3 * b / a);
  const double rgErr = rg / 2 * std::sqrt(vb / (b * b) + va / (a * a) - 2 * cab / (a * b));
  EXPECT_NEAR(fit.rgApp, rg, rg * 1e-6);
  EXPECT_NEAR(fit.rgAppErr, rgErr, rgErr * 1e-4);
  EXPECT_NEAR(fit.cOverR0Err, std::sqrt(va), std::sqrt(va) * 1e-4);
  // Noise without curvature: the residuals show no trend.
  ASSERT_TRUE(fit.trendT.has_value());
  EXPECT_LT(std::fabs(*fit.trendT), 3);
}

TEST(FormalismFit, TheGuinierFormalismIsTheGuinierFitItself) {
  testing::CoilSeries series;
  series.qRgMax = 1.2;
  const DataSet d = testing::ReadCoilSeries(series);
  FitPoints points;
  FitCoefficients coef{};
  FitMatrix matrix{};
  for (int order : {1, 2}) {
    const GuinierOutcome g =
        GuinierFit(d, 2, 2, 9, static_cast<int16_t>(order), 0, 1, points, coef, matrix);
    const FormalismFit f = FitFormalism(d, 2, Formalism::Guinier, order, 2, 9);
    EXPECT_EQ(f.rgApp, g.rgApp);
    EXPECT_EQ(f.rq0, g.rq0);
    EXPECT_EQ(f.rgAppErr, g.rgAppErr);
    EXPECT_EQ(f.nPoints, 8);
  }
}

TEST(FormalismFit, TheAutomaticRangeKeepsQRgWithinTheLimitAndAtLeastOrderPlusThreePoints) {
  // A large coil: q Rg = 3 at 150 degrees, so the low angles alone are within any limit.
  testing::CoilSeries series;
  series.qRgMax = 3.0;
  const DataSet d = testing::ReadCoilSeries(series);
  const double rg = testing::CoilRg(series);
  for (Formalism f : {Formalism::Guinier, Formalism::Zimm, Formalism::Berry}) {
    for (int order : {1, 2}) {
      SCOPED_TRACE(std::string(FormalismName(f)) + " " + std::to_string(order));
      const FormalismFit fit = FitFormalismAuto(d, 1, f, order);
      ASSERT_TRUE(fit.fitted);
      EXPECT_EQ(fit.firstAngle, 1);
      EXPECT_GE(fit.nPoints, order + 3);
      // Within the limit, or the fewest points allowed.
      if (fit.nPoints > order + 3) {
        EXPECT_LE(fit.qRgMax, QRgLimit(f, order));
      }
      EXPECT_GT(fit.passes, 1);
      // The same range fitted directly gives the same result: the passes end on a fixed range.
      const FormalismFit again = FitFormalism(d, 1, f, order, fit.firstAngle, fit.lastAngle);
      EXPECT_EQ(again.rgApp, fit.rgApp);
      EXPECT_EQ(again.rq0, fit.rq0);
    }
  }
  // Without the virial term the apparent radius is the coil's: Berry keeps it within 2 % at
  // either order, where Guinier and Zimm of the first order are 12 % out.
  series.a2 = 0;
  const DataSet ideal = testing::ReadCoilSeries(series);
  for (int order : {1, 2}) {
    EXPECT_NEAR(FitFormalismAuto(ideal, 1, Formalism::Berry, order).rgApp, rg, 0.02 * rg) << order;
  }
  EXPECT_LT(FitFormalismAuto(ideal, 1, Formalism::Guinier, 1).rgApp, 0.9 * rg);
  EXPECT_GT(FitFormalismAuto(ideal, 1, Formalism::Zimm, 1).rgApp, 1.1 * rg);
}

TEST(FormalismFit, DeletedAndSetAsideReadingsAreNotFitted) {
  testing::CoilSeries series;
  const DataSet whole = testing::ReadCoilSeries(series);
  DataSet screened = whole;
  screened.intensity[1][3] = -screened.intensity[1][3];
  const FormalismFit fit = FitFormalism(screened, 1, Formalism::Berry, 1, 1, 13);
  EXPECT_EQ(fit.nPoints, 12);
  EXPECT_NE(fit.rgApp, FitFormalism(whole, 1, Formalism::Berry, 1, 1, 13).rgApp);
  DataSet aside = whole;
  aside.excluded[1][3] = true;
  EXPECT_EQ(FitFormalism(aside, 1, Formalism::Berry, 1, 1, 13).nPoints, 12);
}

TEST(FormalismName, RoundTripsAndRefusesOtherWords) {
  for (Formalism f : {Formalism::Guinier, Formalism::Zimm, Formalism::Berry, Formalism::Debye}) {
    EXPECT_EQ(FormalismFromName(FormalismName(f)), f);
  }
  EXPECT_EQ(FormalismFromName("berry"), Formalism::Berry);
  EXPECT_EQ(FormalismFromName("bery"), std::nullopt);
  EXPECT_EQ(FormalismFromName(""), std::nullopt);
}

}  // namespace
}  // namespace vorlane::fit
