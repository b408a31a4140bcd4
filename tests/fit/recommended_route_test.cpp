#include "fit/recommended_route.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "support/coil_series.h"
#include "support/gal_builder.h"

namespace vorlane::fit {
namespace {

// A coil with the character of the real PS900K series: its apparent radii fall by about a fifth
// over the concentrations (2 A2 Mw c reaches 0.94), so a straight line through them reads Rg low,
// with a little noise on every reading.
testing::CoilSeries FallingRadii() {
  testing::CoilSeries s;
  s.mw = 9e5;
  s.qRgMax = 1.2;
  s.concs = {0.00036, 0.00045, 0.00073, 0.00091, 0.00114, 0.00136};
  s.a2 = 0.94 / (2 * s.mw * s.concs.back());
  s.noise = 0.003;
  s.seed = 11;
  return s;
}

AppState Read(const testing::CoilSeries& s) {
  AppState state;
  LoadDataSet(state, testing::ReadCoilSeries(s));
  return state;
}

uint32_t Bits(float v) {
  return std::bit_cast<uint32_t>(v);
}

// The results bit for bit: the apparent radii, the zero-angle ratios and what follows from them.
void ExpectSameResults(const AppState& a, const AppState& b) {
  for (int c = 0; c < kConcExtent; ++c) {
    EXPECT_EQ(Bits(a.rgApp[c]), Bits(b.rgApp[c])) << c;
    EXPECT_EQ(Bits(a.rq0[c]), Bits(b.rq0[c])) << c;
  }
  EXPECT_EQ(Bits(a.rgZero), Bits(b.rgZero));
  EXPECT_EQ(Bits(a.cOverRZero), Bits(b.cOverRZero));
  EXPECT_EQ(Bits(a.mw), Bits(b.mw));
  EXPECT_EQ(Bits(a.a2), Bits(b.a2));
}

// The route taken is the row the comparison recommends on the same data, to the bit: Rg from the
// zero-concentration line, Mw and A2 from the same formalism's zero-angle line.
TEST(RecommendedRoute, IsTheComparisonsRecommendedRowAndReadsRgFromTheLine) {
  const testing::CoilSeries series = FallingRadii();
  BatchOptions asked;
  asked.dnDc = static_cast<float>(series.dnDc);
  AppState state = Read(series);
  const RecommendedAnalysis r = RunRecommendedAnalysis(state, asked);
  EXPECT_EQ(r.choice, RouteChoice::Recommended);
  ASSERT_TRUE(r.comparison.has_value());
  const Comparison& c = *r.comparison;
  ASSERT_GE(c.recommended, 0);
  const ComparisonRow& row = c.rows[static_cast<size_t>(c.recommended)];
  EXPECT_EQ(r.reason, c.reason);
  EXPECT_EQ(r.options.route, row.route);
  EXPECT_TRUE(r.options.autoRange);
  ASSERT_TRUE(state.route.has_value());
  EXPECT_EQ(state.route->method, AngularMethod::Berry);
  EXPECT_EQ(state.route->rgFrom, RgRoute::ZeroConc);
  EXPECT_EQ(Bits(state.rgZero), Bits(row.rgZero));
  EXPECT_EQ(Bits(state.mw), Bits(row.mw));
  EXPECT_EQ(Bits(state.a2), Bits(row.a2));
  ASSERT_TRUE(r.outcome.zeroConcLine.has_value());
  EXPECT_EQ(Bits(r.outcome.zeroConcLine->rg), Bits(state.rgZero));

  // Near the truth, where the per-concentration Guinier route reads Rg low.
  const double rg = testing::CoilRg(series);
  EXPECT_NEAR(state.rgZero, rg, 0.02 * rg);
  AppState guinier = Read(series);
  RunBatchAnalysis(guinier, asked);
  EXPECT_LT(guinier.rgZero, 0.96 * rg);
}

// The screening asked for is taken before the comparison: the deletions, then the dust screen on
// the route recommended so far; the route is recommended on what is left, as for the same
// readings deleted by hand.
TEST(RecommendedRoute, IsRecommendedOnTheDataAsScreened) {
  testing::CoilSeries series = FallingRadii();
  series.raises = {{2, 1, 0.8}, {5, 3, 0.5}};
  BatchOptions asked;
  asked.dnDc = static_cast<float>(series.dnDc);
  asked.killPoints = {{4, 6}};
  asked.dust = DustMode::Delete;
  AppState screened = Read(series);
  const RecommendedAnalysis r = RunRecommendedAnalysis(screened, asked);
  ASSERT_EQ(r.choice, RouteChoice::Recommended);
  std::vector<PointIndex> found;
  for (const DustSuggestion& d : r.outcome.dust) found.push_back({d.conc, d.angle});
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].conc, 2);
  EXPECT_EQ(found[0].angle, 1);
  EXPECT_EQ(found[1].conc, 5);
  EXPECT_EQ(found[1].angle, 3);
  // Described with the screening asked for, though taken already.
  EXPECT_EQ(r.options.dust, DustMode::Delete);
  EXPECT_EQ(r.options.killPoints.size(), 1u);

  BatchOptions byHand;
  byHand.dnDc = asked.dnDc;
  byHand.killPoints = {{4, 6}, {2, 1}, {5, 3}};
  AppState deleted = Read(series);
  const RecommendedAnalysis same = RunRecommendedAnalysis(deleted, byHand);
  EXPECT_EQ(same.options.route, r.options.route);
  ExpectSameResults(screened, deleted);
  EXPECT_EQ(screened.data.intensity, deleted.data.intensity);
}

// Where the comparison recommends nothing (one solution: nothing can be carried to c = 0), the
// route is Guinier over every angle, the reason says why, and the numbers are that route's.
TEST(RecommendedRoute, FallsBackToAStatedRouteWhereNoneIsRecommended) {
  testing::CoilSeries series = FallingRadii();
  series.concs = {0.001};
  BatchOptions asked;
  asked.dnDc = static_cast<float>(series.dnDc);
  AppState state = Read(series);
  const RecommendedAnalysis r = RunRecommendedAnalysis(state, asked);
  EXPECT_EQ(r.choice, RouteChoice::Fallback);
  ASSERT_TRUE(r.comparison.has_value());
  EXPECT_EQ(r.comparison->recommended, -1);
  EXPECT_EQ(r.options.route, FallbackRoute());
  EXPECT_EQ(r.reason.rfind("The comparison of formalisms recommends no route for this file: ", 0),
            0u)
      << r.reason;
  EXPECT_NE(r.reason.find("Guinier, first order, over every angle"), std::string::npos);
  EXPECT_GT(state.rgApp[1], 0);

  AppState guinier = Read(series);
  BatchOptions fallback = asked;
  fallback.route = FallbackRoute();
  RunBatchAnalysis(guinier, fallback);
  ExpectSameResults(state, guinier);
}

// A file of one angle takes the Debye plot there, the only route that gives it anything.
TEST(RecommendedRoute, AFileOfOneAngleTakesTheDebyePlot) {
  testing::CoilSeries series = FallingRadii();
  series.angles = {90};
  BatchOptions asked;
  asked.dnDc = static_cast<float>(series.dnDc);
  asked.cOverROrder = 2;
  AppState state = Read(series);
  const RecommendedAnalysis r = RunRecommendedAnalysis(state, asked);
  EXPECT_EQ(r.choice, RouteChoice::Recommended);
  EXPECT_EQ(r.reason, kOneAngleRecommendation);
  EXPECT_FALSE(r.comparison.has_value());
  EXPECT_EQ(r.options.route.method, AngularMethod::OneAngle);
  EXPECT_EQ(state.ivsCOrder, 2);
  EXPECT_GT(state.mw, 0);
}

}  // namespace
}  // namespace vorlane::fit
