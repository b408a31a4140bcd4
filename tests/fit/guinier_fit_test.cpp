/*
 * Checks the Guinier fit, a polynomial in q^2 through ln R, on data whose radius and R(q=0) are
 * known beforehand. GuinierData builds the readings, a test may then spoil some of them, and Fit
 * passes them to GuinierFit with a Workspace that receives the points, coefficients and matrix.
 * Tests compare the returned outcome with the known values, and some also read the Workspace,
 * which describes the latest fit run with it. Unusable ranges and orders come back as a status
 * with a reason, whereas arithmetic faults are thrown as ArithmeticError.
 */
#include "fit/guinier_fit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "state/errors.h"

namespace vorlane::fit {
namespace {

// One solution (index 1) plus two more, eight angles, R following the Guinier law exactly.
DataSet GuinierData(double r0, double rgAngstrom, double slopeSign = -1) {
  DataSet d;
  d.numAngles = 8;
  // Solutions count from 1, so numConcs is one more than their number: 4 here means solutions 1 to
  // 3.
  d.numConcs = 4;
  for (int a = 1; a <= 8; ++a) {
    // q runs from 4e4 to 3.2e5 cm^-1, so a radius of 200 Angstrom (2e-6 cm) gives q Rg from 0.08
    // to 0.64.
    d.q[a] = static_cast<float>(4e4 * a);  // cm^-1
    for (int c = 1; c < 4; ++c) {
      const double rgCm = rgAngstrom * 1e-8;
      const double q = d.q[a];
      d.intensity[c][a] = 100;
      // ln R = ln r0 - q^2 Rg^2 / 3, so 200 Angstrom means a slope of -4e-12 / 3 = -1.33e-12 cm^2.
      // A slopeSign of +1 makes the line rise with the same steepness.
      d.rayleigh[c][a] = static_cast<float>(r0 * std::exp(slopeSign * q * q * rgCm * rgCm / 3));
    }
  }
  return d;
}

struct Workspace {
  FitPoints points;
  FitCoefficients coef;
  FitMatrix matrix{};
};

// xMin and xMax bound the plot window in units of 1e10 cm^-2; they set the spacing of the curve's
// dots, not which angles are fitted.
GuinierOutcome Fit(const DataSet& d, int conc, int first, int last, int order, Workspace& w,
                   float xMin = 0, float xMax = 15) {
  return GuinierFit(d, static_cast<int16_t>(conc), static_cast<int16_t>(first),
                    static_cast<int16_t>(last), static_cast<int16_t>(order), xMin, xMax, w.points,
                    w.coef, w.matrix);
}

TEST(GuinierFit, ExactGuinierDataGiveBackRgAndR0) {
  const DataSet d = GuinierData(1e-5, 200);
  Workspace w;
  // The range 1 to 3 holds the fewest points a straight line accepts, order + 2.
  for (const auto& [first, last] : {std::pair{1, 3}, std::pair{2, 8}, std::pair{1, 8}}) {
    const GuinierOutcome out = Fit(d, 1, first, last, 1, w);
    ASSERT_EQ(out.status, GuinierOutcome::Status::Fitted);
    EXPECT_NEAR(out.rgApp, 200.0, 1e-3);
    EXPECT_NEAR(out.rq0, 1e-5, 1e-11);
    EXPECT_EQ(out.nPoints, last - first + 1);
  }
}

TEST(GuinierFit, FitPointsAreQSquaredInFloatAndLnR) {
  const DataSet d = GuinierData(1e-5, 200);
  Workspace w;
  Fit(d, 2, 3, 5, 1, w);
  // Points are packed from index 1 whatever the first angle is, so in the range 3 to 5 angle 4
  // becomes point 2.
  const float q = d.q[4];
  EXPECT_EQ(w.points.x[2], static_cast<double>(q * q));
  EXPECT_EQ(w.points.y[2], std::log(double{d.rayleigh[2][4]}));
  EXPECT_EQ(w.points.sigma[2], 1.0);
}

TEST(GuinierFit, DeletedRangeIsSkippedWithItsMessage) {
  DataSet d = GuinierData(1e-5, 200);
  // A negative intensity marks a reading as deleted. The Rayleigh ratios stay valid, so the sign
  // alone must keep these readings out.
  for (int a = 1; a <= 8; ++a) d.intensity[3][a] = -100;
  Workspace w;
  const GuinierOutcome out = Fit(d, 3, 1, 8, 1, w);
  EXPECT_EQ(out.status, GuinierOutcome::Status::NoPoints);
  EXPECT_EQ(out.message, "Concentration #3 apparently skipped earlier.");
  EXPECT_EQ(out.rgApp, 0);
  EXPECT_EQ(out.rq0, 0);
  // An empty range (upper limit below the lower one) says the same.
  EXPECT_EQ(Fit(d, 1, 5, 4, 1, w).status, GuinierOutcome::Status::NoPoints);
}

TEST(GuinierFit, TooFewPointsForTheOrderAreRefused) {
  const DataSet d = GuinierData(1e-5, 200);
  Workspace w;
  const GuinierOutcome two = Fit(d, 1, 1, 2, 1, w);
  EXPECT_EQ(two.status, GuinierOutcome::Status::Overdetermined);
  EXPECT_EQ(two.message, "Problem is Overdetermined; Decrease Polynomial Degree.");
  EXPECT_EQ(Fit(d, 1, 1, 3, 1, w).status, GuinierOutcome::Status::Fitted);
  EXPECT_EQ(Fit(d, 1, 1, 4, 3, w).status, GuinierOutcome::Status::Overdetermined);
}

TEST(GuinierFit, ZeroReadingIsNotAFitPoint) {
  DataSet d = GuinierData(1e-5, 200);
  d.intensity[1][2] = 0;
  d.rayleigh[1][2] = -1e-6f;  // a zero reading sits below the solvent: no logarithm
  Workspace w;
  // Four angles less the zero reading leave three points, just enough for order 1.
  const GuinierOutcome out = Fit(d, 1, 1, 4, 1, w);
  EXPECT_EQ(out.status, GuinierOutcome::Status::Fitted);
  EXPECT_EQ(out.nPoints, 3);
}

TEST(GuinierFit, RisingOrLevelDataGiveNoRadius) {
  const DataSet rising = GuinierData(1e-5, 200, +1);
  Workspace w;
  const GuinierOutcome out = Fit(rising, 1, 1, 8, 1, w);
  EXPECT_EQ(out.rgApp, 0);
  // The intercept is still reported without a radius: coef[1] is ln R at q = 0 and coef[2] the
  // slope in q^2.
  EXPECT_EQ(out.rq0, static_cast<float>(std::exp(w.coef[1])));
  EXPECT_GT(w.coef[2], 0);
}

TEST(GuinierFit, OrderZeroAndBelow) {
  const DataSet d = GuinierData(1e-5, 200);
  Workspace w;
  const GuinierOutcome constant = Fit(d, 1, 1, 4, 0, w);
  double meanLn = 0;
  // The least-squares constant is the mean of ln R, so R(q=0) is the geometric mean of the four
  // ratios.
  for (int a = 1; a <= 4; ++a) meanLn += std::log(double{d.rayleigh[1][a]}) / 4;
  EXPECT_EQ(constant.rgApp, 0);
  EXPECT_FLOAT_EQ(constant.rq0, static_cast<float>(std::exp(meanLn)));

  const GuinierOutcome negative = Fit(d, 1, 1, 4, -1, w);
  EXPECT_EQ(negative.rgApp, 0);
  // With no coefficients the polynomial is 0 everywhere, hence R(q=0) = e^0 = 1 and a flat curve.
  EXPECT_EQ(negative.rq0, 1.0f);
  for (const PlotPoint& p : negative.curve) EXPECT_EQ(p.y, 0.0f);
}

TEST(GuinierFit, EveryFitWithoutARadiusSaysWhy) {
  const DataSet falling = GuinierData(1e-5, 200);
  const DataSet rising = GuinierData(1e-5, 200, +1);
  DataSet deleted = GuinierData(1e-5, 200);
  for (int a = 1; a <= 8; ++a) deleted.intensity[2][a] = -100;
  struct Case {
    const char* name;
    const DataSet* data;
    int conc, first, last, order;
    std::string reason;
  };
  const Case cases[] = {
      {"fitted", &falling, 1, 1, 8, 1, ""},
      {"order 0", &falling, 1, 1, 8, 0, "a fit of order 0 has no slope"},
      {"negative order", &falling, 1, 1, 8, -1, "a fit of order 0 has no slope"},
      {"rising", &rising, 1, 1, 8, 1, "ln R does not fall with q^2 (the slope is not negative)"},
      {"too few points", &falling, 1, 1, 2, 1, "too few points (2) for a fit of order 1"},
      {"deleted", &deleted, 2, 1, 8, 1, "no live reading in the angle range"},
      {"empty range", &falling, 1, 5, 4, 1, "no live reading in the angle range"},
      {"no such solution", &falling, 7, 1, 8, 1, "no reading to fit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace w;
    const GuinierOutcome out = Fit(*c.data, c.conc, c.first, c.last, c.order, w);
    EXPECT_EQ(out.noRgReason, c.reason);
    // A reason is present exactly when there is no radius, so callers can rely on either one.
    EXPECT_EQ(out.rgApp > 0, c.reason.empty());
  }
}

TEST(GuinierFit, QSquaredIsFormedInFloatAsThePlotShowsIt) {
  DataSet d = GuinierData(1e-5, 200);
  // 123450^2 = 15239902500, but floats of that size are 1024 apart, so the float square is
  // 15239902208.
  d.q[2] = 1.2345e5f;  // its square is not exact in float
  Workspace w;
  Fit(d, 1, 1, 4, 1, w);
  const float q = d.q[2];
  const float squared = q * q;
  EXPECT_EQ(w.points.x[2], double{squared});
  EXPECT_NE(w.points.x[2], double{q} * double{q}) << "the double square would differ";
}

TEST(GuinierFit, AnInterceptBeyondTheFloatRangeStoresNothingMadeUp) {
  // ln R falls from 85 to 80 over q^2 = 1e10..2e10: the line meets q = 0 at ln R = 90, and
  // e^90 lies beyond the float range.
  DataSet d;
  d.numAngles = 6;
  d.numConcs = 2;
  for (int a = 1; a <= 6; ++a) {
    const double q2 = 1e10 + 2e9 * (a - 1);
    d.q[a] = static_cast<float>(std::sqrt(q2));
    d.intensity[1][a] = 100;
    // The readings themselves fit in a float, whose range ends near e^88.7; only the extrapolated
    // e^90 does not.
    d.rayleigh[1][a] = static_cast<float>(std::exp(90 - 5e-10 * double{d.q[a]} * d.q[a]));
  }
  Workspace w;
  const GuinierOutcome out = Fit(d, 1, 1, 6, 1, w);
  EXPECT_EQ(out.status, GuinierOutcome::Status::CurveFailed);
  EXPECT_EQ(out.rq0, 0.0f);
  EXPECT_EQ(out.rgApp, 0.0f);
  EXPECT_NE(out.message.find("R(q=0) = e^"), std::string::npos) << out.message;
  EXPECT_NE(out.noRgReason.find("R(q=0)"), std::string::npos);
}

TEST(GuinierFit, SingularFitStoresROfOneAndNoRadius) {
  DataSet d = GuinierData(1e-5, 200);
  // With no spread in x the slope is undetermined and the normal equations are singular. The
  // status still says Fitted, so the missing radius is what tells this case apart.
  for (int a = 1; a <= 8; ++a) d.q[a] = 1e5f;  // every x equal
  Workspace w;
  const GuinierOutcome out = Fit(d, 1, 1, 8, 1, w);
  EXPECT_EQ(out.status, GuinierOutcome::Status::Fitted);
  EXPECT_EQ(out.rq0, 1.0f);
  EXPECT_EQ(out.rgApp, 0);
}

TEST(GuinierFit, ArithmeticFaultsAreRaised) {
  Workspace w;
  DataSet belowSolvent = GuinierData(1e-5, 200);
  // The intensity stays positive, so the reading counts as live and its missing logarithm throws,
  // unlike the zero reading above, which is dropped.
  belowSolvent.rayleigh[1][3] = -2e-6f;  // a live reading below the solvent's
  EXPECT_THROW(Fit(belowSolvent, 1, 1, 8, 1, w), ArithmeticError);

  // A fifth-order fit over the usual angular range overflows the normal equations.
  DataSet wide = GuinierData(1e-5, 200);
  // Twelve points are exactly order + 2 for the tenth-order fit below, so that one gets past the
  // check on the number of points.
  wide.numAngles = 12;
  for (int a = 1; a <= 12; ++a) {
    wide.q[a] = static_cast<float>(std::sqrt(4.7e9 + (6.2e10 - 4.7e9) * (a - 1) / 11));
    wide.intensity[1][a] = 100;
    // A level R puts the strain on the powers of x alone: order 5 sums terms up to x^10, about
    // 8e107 at the last angle.
    wide.rayleigh[1][a] = 1e-5f;
  }
  try {
    Fit(wide, 1, 1, 12, 5, w);
    ADD_FAILURE() << "the fifth-order fit did not overflow";
  } catch (const ArithmeticError& e) {
    EXPECT_NE(std::string(e.what()).find("range"), std::string::npos) << e.what();
  }
  // With enough points for it, an order above 9 is beyond the fit's ten coefficients.
  EXPECT_THROW(Fit(wide, 1, 1, 12, 10, w), ArithmeticError);
  // With too few points the order is refused before anything is fitted.
  EXPECT_EQ(Fit(wide, 1, 1, 8, 10, w).status, GuinierOutcome::Status::Overdetermined);
}

TEST(GuinierFit, CurveHasHundredDotsFromZeroInStepsOfTheWidth) {
  const DataSet d = GuinierData(1e-5, 200);
  Workspace w;
  const GuinierOutcome out = Fit(d, 1, 1, 8, 1, w, 0, 15);
  ASSERT_EQ(out.curve.size(), 100u);
  EXPECT_EQ(out.curve[0].x, 0.0f);
  EXPECT_EQ(out.curve[0].y, static_cast<float>(w.coef[1]));
  EXPECT_FLOAT_EQ(out.curve[99].x, 14.85f);
  // Dot 99 lies at 99 * 15 / 100 = 14.85 on the plot, but the polynomial takes q^2 in cm^-2, hence
  // the 1e10. The step is the window's width over 100, so the window 5 to 15 below gives 0.1.
  const double x99 = 99 * 15 * 1e10 / 100;
  EXPECT_EQ(out.curve[99].y, static_cast<float>(w.coef[1] + w.coef[2] * x99));
  // A shifted window still starts the curve at q^2 = 0.
  EXPECT_EQ(Fit(d, 1, 1, 8, 1, w, 5, 15).curve[1].x, 0.1f);
}

}  // namespace
}  // namespace vorlane::fit
