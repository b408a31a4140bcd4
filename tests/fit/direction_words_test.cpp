// The sentences that say which way something lies ("above" or "below", "higher" or "lower",
// "falls" or "rises", "low" or "high"), each tried both ways.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fit/debye_grid_fit.h"
#include "fit/dust_screen.h"
#include "fit/zero_conc_line.h"

namespace vorlane::fit {
namespace {

bool Says(const std::string& text, const std::string& words) {
  return text.find(words) != std::string::npos;
}

TEST(DirectionWords, ADustReadingLiesAboveOrBelowItsFit) {
  const DustSuggestion high{2, 1, DustView::Angular, 12.34, true, 30};
  const DustSuggestion low{3, 4, DustView::Concentration, 6.06, false, 75};
  // The plots draw c/R: a lowered intensity lies above its trend there, a raised one below.
  EXPECT_EQ(DustReason(low),
            "Reading 3:4 (#3 at 75\u00b0): its c/R lies 6.1 robust SDs above the trend of the "
            "75\u00b0 readings in Concentration Dependence, as a lowered intensity puts it: it "
            "looks out of place.");
  EXPECT_TRUE(Says(DustReason(high),
                   "12.3 robust SDs below the trend of concentration #2 in Angular Dependence, as a "
                   "raised intensity puts it: it looks like dust."))
      << DustReason(high);
}

TEST(DirectionWords, TheGridIsToBeWidenedOnTheSideItsBestPointLies) {
  const DebyeGrid grid{50, 200, 5, 20};
  struct Case {
    DebyeGridEdge edge;
    const char* says;
  };
  const Case cases[] = {
      {{true, false, false, false}, "widen the Rg range below 50 A;"},
      {{false, true, false, false}, "widen the Rg range above 200 A;"},
      {{true, true, false, false}, "widen the Rg range on both sides of 120 A;"},
  };
  for (const Case& c : cases) {
    const float rg = c.edge.rgLow && c.edge.rgHigh ? 120.0f : c.edge.rgLow ? 50.0f : 200.0f;
    EXPECT_TRUE(Says(GridEdgeAdvice(c.edge, rg, grid), c.says)) << GridEdgeAdvice(c.edge, rg, grid);
  }
}

// Mw goes with 1 / intercept: a line whose intercept lies above the zero-angle line's gives the
// lower Mw.
TEST(DirectionWords, TheLinesMwLiesAboveOrBelowTheZeroAngleLines) {
  ZeroConcLine line;
  line.fitted = true;
  line.intercept = 2.0e-6;
  const std::optional<double> lower = InterceptDifference(line, 1.9e-6f);
  ASSERT_TRUE(lower);
  EXPECT_LT(*lower, 0);
  EXPECT_EQ(InterceptText(lower), "its intercept gives an Mw 5.00 % below the zero-angle line's");
  const std::optional<double> higher = InterceptDifference(line, 2.1e-6f);
  EXPECT_EQ(InterceptText(higher), "its intercept gives an Mw 5.00 % above the zero-angle line's");
}

TEST(DirectionWords, TheRouteInUseReadsRgHigherOrLowerThanTheLine) {
  ZeroConcLine line;
  line.rg = 400;
  line.rgErr = 4;
  EXPECT_TRUE(Says(RgDisagreement(420, 3.0, line),
                   "(5.0 %), more than their standard errors "
                   "together (7.0 Angstrom): the route in use "
                   "reads Rg higher than the zero-concentration "
                   "line."))
      << RgDisagreement(420, 3.0, line);
  EXPECT_TRUE(Says(RgDisagreement(380, 3.0, line), "reads Rg lower than"));
}

// The apparent radii of a coil by the Zimm equation, Rg,app = Rg / sqrt(1 + 2 A2 Mw c), over
// concentrations up to 2 A2 Mw c = virial: a straight line through them reads Rg low, as the
// sentence says, and the radii fall with c for a positive A2 and rise for a negative one.
TEST(DirectionWords, RgAppFallsOrRisesAndTheStraightLineReadsRgLowOrHigh) {
  struct Case {
    double virial;  // 2 A2 Mw c at the highest concentration
    int rgOrder;
    const char* trend;
    const char* reads;
  };
  const Case cases[] = {
      {1.5, 1, "Rg,app falls by ", " % low."},
      {-0.6, 1, "Rg,app rises by ", " % low."},
      {-0.85, 2, "Rg,app rises by ", " % high."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.virial);
    DataSet d;
    d.numConcs = 6;
    ConcFloats rgApp{};
    const double top = 5e-3;
    const double slope = k.virial / top;  // 2 A2 Mw in mL/g, with c/R(q=0, c=0) = 1
    for (int c = 1; c <= 5; ++c) {
      d.conc[c] = static_cast<float>(top * c / 5);
      rgApp[c] = static_cast<float>(300 / std::sqrt(1 + slope * d.conc[c]));
    }
    const RgAppCurvature said =
        DescribeRgAppCurvature(d, rgApp, 1.0f, static_cast<float>(slope), k.rgOrder);
    ASSERT_TRUE(said.lineBias);
    EXPECT_TRUE(said.biased) << *said.lineBias;
    EXPECT_EQ(*said.lineBias > 0, std::string(k.reads) == " % high.");
    EXPECT_EQ(said.sentence.rfind(k.trend, 0), 0u) << said.sentence;
    EXPECT_TRUE(Says(said.sentence, k.reads)) << said.sentence;
  }
}

}  // namespace
}  // namespace vorlane::fit
