#include "fit/formalism_comparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/coil_series.h"

namespace vorlane::fit {
namespace {

// The state is kept beside the result so that a test can check afterwards that the comparison left
// it unchanged.
struct Compared {
  AppState state;
  Comparison comparison;
};

Compared Compare(const testing::CoilSeries& series) {
  Compared r;
  LoadDataSet(r.state, testing::ReadCoilSeries(series));
  CompareOptions options;
  options.dnDc = static_cast<float>(series.dnDc);
  r.comparison = CompareFormalisms(r.state, options);
  return r;
}

// A coil of the default series whose 2 A2 Mw c reaches virial at the highest concentration.
testing::CoilSeries Coil(double qRgMax, double virial) {
  testing::CoilSeries series;
  series.qRgMax = qRgMax;
  // Solves 2 A2 Mw c = virial for A2 at the last concentration, so concs must not be empty and its
  // last entry has to be the highest. With virial 3, a concentration half as large gives 1.5.
  series.a2 = virial / (2 * series.mw * series.concs.back());
  return series;
}

TEST(FormalismComparison, TheRecommendedResultOfANoiseFreeCoilIsWithinTwoPercentOfRgAndOneOfMw) {
  // Small and large coils, dilute and less dilute: the apparent radii curve in c as 2 A2 Mw c
  // grows, which the zero-concentration line does not see.
  for (double qRgMax : {0.3, 0.6, 1.0, 1.5, 2.0, 2.5, 3.0}) {
    for (double virial : {0.2, 1.0, 3.0}) {
      SCOPED_TRACE("q Rg max " + std::to_string(qRgMax) + ", 2 A2 Mw c " + std::to_string(virial));
      const testing::CoilSeries series = Coil(qRgMax, virial);
      const Compared r = Compare(series);
      ASSERT_EQ(r.comparison.rows.size(), 14u);
      ASSERT_GE(r.comparison.recommended, 0) << r.comparison.reason;
      const ComparisonRow& best = r.comparison.rows[static_cast<size_t>(r.comparison.recommended)];
      EXPECT_EQ(best.route.rgFrom, RgRoute::ZeroConc);
      EXPECT_EQ(best.route.method, AngularMethod::Berry);
      const double rg = testing::CoilRg(series);
      EXPECT_NEAR(best.rgZero, rg, 0.02 * rg) << RowName(best);
      EXPECT_NEAR(best.mw, series.mw, 0.01 * series.mw) << RowName(best);
      EXPECT_NE(r.comparison.reason.find("zero-concentration line"), std::string::npos);
    }
  }
}

TEST(FormalismComparison, StraightLinesThroughCurvedApparentRadiiReadRgLowAndSaySo) {
  const testing::CoilSeries series = Coil(1.0, 2.0);
  const Compared r = Compare(series);
  const double rg = testing::CoilRg(series);
  for (const ComparisonRow& row : r.comparison.rows) {
    if (row.route.method != AngularMethod::Berry || row.route.order != 1) continue;
    SCOPED_TRACE(RouteName(row.route.rgFrom));
    if (row.route.rgFrom == RgRoute::PerConc) {
      // Rg,app^2 = Rg^2 / (1 + 2 A2 Mw c): about 10 % low at 2 A2 Mw c = 2.
      EXPECT_LT(row.rgZero, 0.92 * rg);
    } else {
      EXPECT_NEAR(row.rgZero, rg, 0.005 * rg);
      ASSERT_TRUE(row.line.has_value());
      EXPECT_EQ(row.line->nPoints, 13);
      // The line's intercept is 1 / (K Mw) of the same polymer as the zero-angle line's.
      ASSERT_TRUE(row.interceptDiff.has_value());
      EXPECT_LT(std::fabs(*row.interceptDiff), 0.005);
    }
  }
  const RgAppCurvature& why = r.comparison.curvature;
  ASSERT_TRUE(why.virial && why.lineBias);
  EXPECT_NEAR(*why.virial, 2.0, 0.02);
  EXPECT_TRUE(why.biased);
  EXPECT_LT(*why.lineBias, -0.05);
  EXPECT_NE(why.sentence.find("low"), std::string::npos) << why.sentence;

  // Dilute enough, the straight line is fine and the sentence says so.
  const RgAppCurvature dilute = Compare(Coil(1.0, 0.05)).comparison.curvature;
  EXPECT_FALSE(dilute.biased);
  EXPECT_NE(dilute.sentence.find("less than 1 %"), std::string::npos) << dilute.sentence;
}

TEST(FormalismComparison, WithOnePercentNoiseTheTruthLiesWithinThreeErrorsInNineCasesOfTen) {
  // Seven sizes, three virial values and two seeds make 42 cases. The limit 0.9 * 42 = 37.8 means
  // at least 38 must lie within three errors, so four misses are tolerated for Rg and, separately,
  // four for Mw.
  int cases = 0, rgWithin = 0, mwWithin = 0;
  for (double qRgMax : {0.3, 0.6, 1.0, 1.5, 2.0, 2.5, 3.0}) {
    for (double virial : {0.2, 1.0, 3.0}) {
      for (uint32_t seed : {11u, 12u}) {
        SCOPED_TRACE("q Rg max " + std::to_string(qRgMax) + " seed " + std::to_string(seed));
        testing::CoilSeries series = Coil(qRgMax, virial);
        series.noise = 0.01;
        series.seed = seed;
        const Compared r = Compare(series);
        ++cases;
        ASSERT_GE(r.comparison.recommended, 0) << r.comparison.reason;
        const ComparisonRow& best =
            r.comparison.rows[static_cast<size_t>(r.comparison.recommended)];
        // A row without an error estimate counts as a miss, because cases has already been
        // incremented. Missing errors therefore cannot raise the success rate.
        if (best.rgZeroErr &&
            std::fabs(best.rgZero - testing::CoilRg(series)) <= 3 * *best.rgZeroErr) {
          ++rgWithin;
        }
        if (best.mwErr && std::fabs(best.mw - series.mw) <= 3 * *best.mwErr) ++mwWithin;
      }
    }
  }
  EXPECT_GE(rgWithin, 0.9 * cases) << rgWithin << " of " << cases;
  EXPECT_GE(mwWithin, 0.9 * cases) << mwWithin << " of " << cases;
}

TEST(FormalismComparison, RowsFollowTheirFormalismsBiasAndTheStateIsLeftAlone) {
  testing::CoilSeries series;
  series.qRgMax = 2.0;
  const Compared r = Compare(series);
  const auto row = [&r](const char* name) {
    for (const ComparisonRow& x : r.comparison.rows) {
      if (RowName(x) == name) return x;
    }
    ADD_FAILURE() << name;
    return ComparisonRow{};
  };
  // On a coil Guinier reads low and Zimm high; each row says how far out it fitted.
  const ComparisonRow guinier = row("Guinier 1"), zimm = row("Zimm 1"), berry = row("Berry 2");
  EXPECT_LT(guinier.rgZero, berry.rgZero);
  EXPECT_GT(zimm.rgZero, berry.rgZero);
  EXPECT_EQ(row("Debye").route.order, 0);
  for (const ComparisonRow& x : r.comparison.rows) {
    SCOPED_TRACE(RowName(x));
    EXPECT_GT(x.qRgMax, 0);
    EXPECT_GT(x.nPoints, 0);
    EXPECT_EQ(x.nConcs, 5);
    for (int c = 1; c <= 5; ++c) {
      EXPECT_GE(x.firstAngle[c], 1);
      EXPECT_GE(x.lastAngle[c], x.firstAngle[c]);
    }
  }
  // Rows of the automatic ranges keep q Rg within their limits unless the fewest points forbid.
  EXPECT_LE(row("Berry 1").qRgMax, 1.6);
  // The comparison works on a copy.
  EXPECT_EQ(r.state.rgApp, ConcFloats{});
  EXPECT_EQ(r.state.fitMethod, "");
  EXPECT_EQ(r.state.mw, 0);
}

TEST(FormalismComparison, WithoutDnDcTheRowsCarryRgButNoMw) {
  testing::CoilSeries series;
  AppState state;
  LoadDataSet(state, testing::ReadCoilSeries(series));
  const Comparison c = CompareFormalisms(state, {});
  ASSERT_GE(c.recommended, 0);
  for (const ComparisonRow& x : c.rows) {
    EXPECT_GT(x.rgZero, 0) << RowName(x);
    // Without dn/dc a missing Mw shows as 0, while its error is an empty optional. Rg must still
    // be found, since it does not depend on dn/dc.
    EXPECT_EQ(x.mw, 0);
    EXPECT_FALSE(x.mwErr.has_value());
  }
}

// The row the results of an analysis come from: the one of its formalism, order and route, run
// by the batch analysis as the windows run it; none for a route the table does not hold.
TEST(FormalismComparison, TheRowInUseIsTheOneOfTheAnalysisRouteNotTheRecommendedOne) {
  testing::CoilSeries series;
  series.qRgMax = 1.5;
  const Compared r = Compare(series);
  ASSERT_GE(r.comparison.recommended, 0);
  struct Case {
    AngularMethod method;
    int16_t order;
    RgRoute route;
    const char* row;  // nullptr: no row
  };
  const Case cases[] = {
      {AngularMethod::Guinier, 1, RgRoute::PerConc, "Guinier 1"},
      {AngularMethod::Zimm, 2, RgRoute::PerConc, "Zimm 2"},
      {AngularMethod::Berry, 1, RgRoute::ZeroConc, "Berry 1"},
      {AngularMethod::Debye, 0, RgRoute::PerConc, "Debye"},
      {AngularMethod::Debye, 0, RgRoute::ZeroConc, "Debye"},
      {AngularMethod::Guinier, 3, RgRoute::PerConc, nullptr},
      {AngularMethod::OneAngle, 1, RgRoute::PerConc, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(MethodName(c.method)) + " " + std::to_string(c.order) + ", " +
                 RouteName(c.route));
    AppState analysed = r.state;
    BatchOptions options;
    options.route.method = c.method;
    options.route.order = c.order;
    options.route.rgFrom = c.route;
    options.dnDc = static_cast<float>(series.dnDc);
    RunBatchAnalysis(analysed, options);
    const int used = RowInUse(r.comparison, analysed);
    if (c.row == nullptr) {
      EXPECT_EQ(used, -1);
      continue;
    }
    ASSERT_GE(used, 0);
    const ComparisonRow& row = r.comparison.rows[static_cast<size_t>(used)];
    EXPECT_EQ(RowName(row), c.row);
    EXPECT_EQ(row.route.rgFrom, c.route);
  }
  // Solutions fitted to different orders follow no one row.
  AppState mixed = r.state;
  BatchOptions options;
  options.route.method = AngularMethod::Guinier;
  RunBatchAnalysis(mixed, options);
  mixed.angularOrder[2] = 2;
  EXPECT_EQ(RowInUse(r.comparison, mixed), -1);
}

}  // namespace
}  // namespace vorlane::fit

namespace vorlane::fit {
namespace {

TEST(DebyeSubGrid, HoldsExactlyTheFullScansValuesBetweenItsLimits) {
  const DebyeGrid grid{50, 2000, 0.7f, 50};
  const std::optional<DebyeGrid> part = DebyeSubGrid(grid, 333, 444);
  ASSERT_TRUE(part.has_value());
  std::vector<float> full;
  // Repeats the scan's own float addition instead of computing 50 + k * 0.7. 0.7 is not exact in
  // binary, so the running sum drifts and the two would differ in their last bits. The part must
  // start on a value this sum reaches, nominally 50 + 405 * 0.7 = 333.5, and not on the requested
  // 333.
  for (float rg = grid.smallRg; rg <= grid.largeRg; rg = rg + grid.rgStep) {
    if (rg >= 333 && rg <= 444) full.push_back(rg);
  }
  std::vector<float> cut;
  for (float rg = part->smallRg; rg <= part->largeRg; rg = rg + part->rgStep) cut.push_back(rg);
  EXPECT_EQ(cut, full);
  EXPECT_EQ(DebyeSubGrid(grid, 3000, 4000), std::nullopt);
  // Stepping down from 50 moves away from 100 to 200, so there is no part to return.
  EXPECT_EQ(DebyeSubGrid({50, 2000, -5, 50}, 100, 200), std::nullopt);
}

TEST(DebyeSubGrid, AScanOverAPartGivesTheWholeGridsResultOrFallsBackToIt) {
  testing::CoilSeries series;
  series.qRgMax = 1.5;
  series.noise = 0.01;
  AppState whole;
  LoadDataSet(whole, testing::ReadCoilSeries(series));
  AppState parted = whole;
  BatchOptions options;
  options.route.method = AngularMethod::Debye;
  RunBatchAnalysis(whole, options);
  const double rg = testing::CoilRg(series);
  // Parts around the radius, and parts that cut the best point off on either side.
  const std::pair<double, double> parts[] = {{0.8, 1.25}, {0.95, 1.05}, {1.3, 2.0}, {0.2, 0.6}};
  for (const auto& [low, high] : parts) {
    SCOPED_TRACE(low);
    BatchOptions cut = options;
    for (int c = 1; c <= 5; ++c) {
      cut.gridPart[c] =
          DebyeSubGrid(options.grid, static_cast<float>(low * rg), static_cast<float>(high * rg));
      ASSERT_TRUE(cut.gridPart[c].has_value());
    }
    AppState run = parted;
    RunBatchAnalysis(run, cut);
    EXPECT_EQ(run.rgApp, whole.rgApp);
    EXPECT_EQ(run.rq0, whole.rq0);
  }
}

}  // namespace
}  // namespace vorlane::fit
