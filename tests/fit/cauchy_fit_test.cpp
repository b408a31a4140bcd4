/*
 * Checks the two-parameter fit dn/dc = a + b / wavelength^2 and its estimate at a new wavelength,
 * along with the messages for refused input and the result for a singular system.
 */
#include "fit/cauchy_fit.h"

#include <gtest/gtest.h>

#include "text/number_text.h"

namespace vorlane::fit {
namespace {

struct Workspace {
  FitPoints points;
  FitCoefficients coef;
  FitMatrix matrix{};
};

// Two pairs fix the curve exactly: 1/4880^2 - 1/6328^2 is about 1.70187e-8, so b = 0.005 /
// 1.70187e-8, about 293796, and a = 0.105 - b / 6328^2. At 5145 the term b / 5145^2 adds about
// 0.0110989 to a.
TEST(CauchyFit, WorkedExample) {
  Workspace w;
  const CauchyOutcome out =
      CauchyFit({{4880, 0.110}, {6328, 0.105}}, 5145, w.points, w.coef, w.matrix);
  ASSERT_TRUE(out.fitted) << out.message;
  EXPECT_NEAR(out.a, 0.0976631, 1e-7);
  EXPECT_NEAR(out.b, 293796, 1);
  EXPECT_EQ(text::DisplayForm(out.estimate), "0.1087619");
}

TEST(CauchyFit, RefusesTooFewPairsAndAZeroWavelength) {
  Workspace w;
  EXPECT_EQ(CauchyFit({}, 5145, w.points, w.coef, w.matrix).message,
            "You have not typed in any pairs yet! ");
  EXPECT_EQ(CauchyFit({{4880, 0.11}}, 5145, w.points, w.coef, w.matrix).message,
            "You must type at least two pair to estimate dn/dc at a new wavelength. ");
  const CauchyOutcome zero =
      CauchyFit({{4880, 0.11}, {6328, 0.105}}, 0, w.points, w.coef, w.matrix);
  EXPECT_FALSE(zero.fitted);
  EXPECT_EQ(zero.message, "The desired wavelength must not be 0.");
  EXPECT_EQ(zero.estimate, 0);
  const CauchyOutcome zeroPair =
      CauchyFit({{0, 0.11}, {6328, 0.105}}, 5145, w.points, w.coef, w.matrix);
  EXPECT_FALSE(zeroPair.fitted);
  EXPECT_EQ(zeroPair.message, "A wavelength of 0 cannot be fitted.");
}

// Equal wavelengths give both pairs the same 1 / wavelength^2, so no slope can be determined; the
// estimate is then 0, not the mean 0.115.
TEST(CauchyFit, EqualWavelengthsGiveTheSingularZero) {
  Workspace w;
  const CauchyOutcome out =
      CauchyFit({{5145, 0.11}, {5145, 0.12}}, 6328, w.points, w.coef, w.matrix);
  EXPECT_EQ(out.a, 0);
  EXPECT_EQ(out.b, 0);
  EXPECT_EQ(out.estimate, 0);
}

}  // namespace
}  // namespace vorlane::fit
