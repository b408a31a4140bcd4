#include "fit/debye_grid_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "state/errors.h"
#include "support/debye_reference.h"
#include "text/number_text.h"

namespace vorlane::fit {
namespace {

using Status = DebyeOutcome::Status;

uint32_t Bits(float value) {
  return std::bit_cast<uint32_t>(value);
}

double ModelP(double q, float rg) {
  const double t = q * rg * 1e-8;
  return DebyeP(t * t);
}

// Trial R(q=0) number j (1..100) around the reference reading r1, rounded as the fit rounds it.
float TrialValue(float r1, float intBand, int j) {
  const float delta = static_cast<float>(0.0002 * intBand * r1);
  return static_cast<float>((1.0 - intBand / 100.0) * r1 + static_cast<double>(j) * delta);
}

// Concentration 1 of thirty angles with R = 1e-4 P(q, 300 A) and 1% noise.
DataSet Realistic() {
  DataSet d;
  d.numAngles = 30;
  d.numConcs = 2;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> noise(-0.01, 0.01);
  for (int a = 1; a <= 30; ++a) {
    d.q[a] = static_cast<float>(5e4 + (2.6e5 - 5e4) * (a - 1) / 29.0);
    d.intensity[1][a] = 800;
    d.rayleigh[1][a] = static_cast<float>(1e-4 * ModelP(d.q[a], 300) * (1 + noise(rng)));
  }
  return d;
}

// Twelve angles of concentration 1 lying exactly (to float rounding) on R0 P(q, rg), where R0 is
// trial `row` of the band around the lowest-angle reading, R1 = 1e-4. The lowest q is chosen so
// that its reading rounds to exactly R1 = R0 P(q1, rg).
struct Synthetic {
  DataSet data;
  float r0 = 0;
};

Synthetic OnGrid(float rg, float intBand, int row) {
  const float r1 = 1e-4f;
  Synthetic s;
  s.r0 = TrialValue(r1, intBand, row);
  EXPECT_GT(s.r0, r1) << "the reference reading must lie below R0";
  // P falls with q: bisect for R0 P(q) = R1, then look for a float q that rounds onto R1.
  double low = 1e2;
  double high = 1e9;
  for (int i = 0; i < 200; ++i) {
    const double mid = std::sqrt(low * high);
    (s.r0 * ModelP(mid, rg) > r1 ? low : high) = mid;
  }
  float q1 = static_cast<float>(low);
  float down = q1;
  for (int i = 0; i < 400 && static_cast<float>(s.r0 * ModelP(q1, rg)) != r1; ++i) {
    q1 = std::nextafter(q1, 2 * q1);
    down = std::nextafter(down, 0.0f);
    if (static_cast<float>(s.r0 * ModelP(down, rg)) == r1) q1 = down;
  }
  EXPECT_EQ(static_cast<float>(s.r0 * ModelP(q1, rg)), r1) << "no float q gives R1 exactly";

  DataSet& d = s.data;
  d.numAngles = 12;
  d.numConcs = 2;
  for (int a = 1; a <= 12; ++a) {
    d.q[a] = static_cast<float>(q1 * (1 + 0.25 * (a - 1)));
    d.intensity[1][a] = 500;
    d.rayleigh[1][a] = static_cast<float>(s.r0 * ModelP(d.q[a], rg));
  }
  d.q[1] = q1;
  d.rayleigh[1][1] = r1;
  return s;
}

DebyeOutcome Fit(const DataSet& d, const DebyeGrid& grid, int conc = 1, float xMax = 8,
                 const DebyeProgress& progress = {}) {
  FitPoints points;
  return DebyeGridFit(d, static_cast<int16_t>(conc), grid, xMax, points, progress);
}

TEST(DebyeP, MatchesTheClosedFormAndItsLimits) {
  EXPECT_NEAR(DebyeP(1), 0.7357588823428847, 1e-15);  // 2/e
  EXPECT_NEAR(DebyeP(100), 0.0198, 1e-15);            // 2 (u - 1) / u^2 once e^-u is gone
  // Near 0 the series 1 - u/3 + u^2/12.
  EXPECT_NEAR(DebyeP(1e-3), 1 - 1e-3 / 3 + 1e-6 / 12, 1e-8);
  EXPECT_THROW(DebyeP(0), ArithmeticError);
}

TEST(DebyeRgCount, FollowsTheFloatCounterToTheLastValueNotBeyondTheLimit) {
  struct Case {
    DebyeGrid grid;
    std::optional<int64_t> count;
  };
  const Case cases[] = {
      {{50, 2000, 5, 50}, 391},
      {{2000, 50, -5, 50}, 391},
      {{400, 300, -25, 50}, 5},  // downwards, both ends included
      {{50, 50, 5, 50}, 1},
      {{50, 50, -5, 50}, 1},
      {{3000, 2000, 5, 50}, 0},  // nothing to visit
      {{-20, 20, 5, 50}, 9},
      // 0.8 is not exact in binary: the sums drift. 50 + 50 steps would be 90, but the counter
      // reaches 90.00008 and stops after 89.20008; from 10 it reaches 49.99997 and keeps it.
      {{50, 90, 0.8f, 50}, 50},
      {{10, 50, 0.8f, 50}, 51},
      {{0.8f, 8, 0.8f, 50}, 9},
      {{50, 2000, 0, 50}, std::nullopt},
      {{50, 2000, 1e-6f, 50}, std::nullopt},  // 50 + 1e-6 rounds back to 50
      // From 16777216 = 2^24 on, adding 1 no longer changes a float.
      {{16777000, 2e7f, 1, 50}, std::nullopt},
      {{-16777000, -2e7f, -1, 50}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.grid.smallRg << " to " << c.grid.largeRg << " step " << c.grid.rgStep);
    EXPECT_EQ(DebyeRgCount(c.grid), c.count);
  }
}

TEST(DebyeGridFit, DataOnTheGridGiveBackTheirRgAndR0) {
  struct Case {
    DebyeGrid grid;
    float rg;
    int row;
    int64_t rgValues;
  };
  const Case cases[] = {
      {{50, 2000, 5, 50}, 300, 60, 391},
      {{50, 2000, 5, 20}, 1000, 80, 391},
      {{400, 300, -25, 50}, 400, 55, 5},  // first value of a downward scan
      {{400, 300, -25, 50}, 300, 55, 5},  // last value, the limit itself
      // The last values the float counter reaches, not the decimal ones (89.2, 50).
      {{50, 90, 0.8f, 50}, 89.20008087158203f, 70, 50},
      {{10, 50, 0.8f, 50}, 49.999969482421875f, 70, 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Rg " << c.rg << " on " << c.grid.smallRg << ".."
                                      << c.grid.largeRg << " step " << c.grid.rgStep);
    const Synthetic s = OnGrid(c.rg, c.grid.intBand, c.row);
    const DebyeOutcome out = Fit(s.data, c.grid);
    ASSERT_EQ(out.status, Status::Fitted) << out.message;
    EXPECT_EQ(Bits(out.rgApp), Bits(c.rg)) << out.rgApp;
    EXPECT_EQ(Bits(out.rq0), Bits(s.r0)) << out.rq0 << " vs " << s.r0;
    EXPECT_EQ(out.evaluated, 100 * c.rgValues);
    EXPECT_TRUE(out.rgShown);
  }
}

TEST(DebyeGridFit, TheGridTotalAndTheLivePointsAreWhatTheSetupAndTheWindowShow) {
  EXPECT_EQ(DebyeGridTotal(50, 2000, 5), 39000.0f);
  EXPECT_EQ(DebyeGridTotal(2000, 50, -5), -39000.0f);  // downwards: the sign of the step
  EXPECT_EQ(DebyeGridTotal(50, 50, 5), 0.0f);
  Synthetic s = OnGrid(300, 50, 60);
  EXPECT_EQ(DebyeLivePoints(s.data, 1), 12);
  s.data.intensity[1][3] = -s.data.intensity[1][3];  // deleted
  s.data.intensity[1][4] = 0;                        // no reading above 0
  EXPECT_EQ(DebyeLivePoints(s.data, 1), 10);
  EXPECT_EQ(DebyeLivePoints(s.data, kConcExtent), 0);
}

TEST(DebyeGridFit, ABestPointOnTheBorderOfTheGridIsFlagged) {
  struct Case {
    const char* name;
    DebyeGrid grid;
    float rg;            // the data's radius
    float r1Factor;      // the lowest-angle reading scaled by this (an outlier above 1)
    DebyeGridEdge edge;  // expected
  };
  const Case cases[] = {
      {"inside", {50, 2000, 5, 50}, 300, 1, {}},
      {"radius above the grid", {50, 200, 5, 50}, 300, 1, {false, true, false, false}},
      {"radius below the grid", {400, 1000, 5, 50}, 300, 1, {true, false, false, false}},
      // Downward scans: the first value tried is the largest.
      {"largest of a downward scan", {400, 300, -25, 50}, 400, 1, {false, true, false, false}},
      {"smallest of a downward scan", {400, 300, -25, 50}, 300, 1, {true, false, false, false}},
      // The last value the float counter reaches, not the decimal limit.
      {"float counter's last value",
       {50, 90, 0.8f, 50},
       89.20008087158203f,
       1,
       {false, true, false, false}},
      // R(q=0) lies above a narrow band round the lowest reading.
      {"band too narrow", {50, 2000, 5, 1}, 300, 1, {false, false, false, true}},
      // An outlier at the lowest angle centres the band above R(q=0); with the radius held to
      // the grid, the lowest trial is the best.
      {"band above R(q=0)", {50, 300, 5, 5}, 300, 3, {false, true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Synthetic s = OnGrid(c.rg, 50, 60);
    s.data.rayleigh[1][1] *= c.r1Factor;
    const DebyeOutcome out = Fit(s.data, c.grid);
    ASSERT_EQ(out.status, Status::Fitted) << out.message;
    EXPECT_EQ(out.edge.rgLow, c.edge.rgLow);
    EXPECT_EQ(out.edge.rgHigh, c.edge.rgHigh);
    EXPECT_EQ(out.edge.bandLow, c.edge.bandLow);
    EXPECT_EQ(out.edge.bandHigh, c.edge.bandHigh);
    EXPECT_EQ(GridEdgeAdvice(out.edge, out.rgApp, c.grid).empty(), !c.edge.Any());
  }

  // The words name what to widen.
  const Synthetic s = OnGrid(300, 50, 60);
  const DebyeGrid narrow{50, 200, 5, 1};
  const DebyeOutcome out = Fit(s.data, narrow);
  EXPECT_EQ(GridEdgeAdvice(out.edge, out.rgApp, narrow),
            "At the edge of the grid: widen the Rg range above 200 A and the R(q=0) band beyond "
            "+/-1%; the best fit may lie outside it.");
}

TEST(DebyeGridFit, DeletedConcentrationIsReportedAsSkipped) {
  struct Case {
    float intensity;  // every reading of concentration 3
    DebyeGrid grid;
  };
  // A reading of exactly 0 is no fit point either; no points wins over a bad grid.
  for (const Case& c : {Case{-1, {}}, Case{0, {}}, Case{-1, {50, 2000, 0, 50}}}) {
    DataSet d = Realistic();
    d.numConcs = 4;
    for (int a = 1; a <= d.numAngles; ++a) {
      d.intensity[3][a] = c.intensity;
      d.rayleigh[3][a] = 1e-4f;
    }
    const DebyeOutcome out = Fit(d, c.grid, 3);
    EXPECT_EQ(out.status, Status::NoPoints);
    EXPECT_EQ(out.message, "Concentration #3 apparently skipped earlier.");
    EXPECT_EQ(out.rgApp, 0);
    EXPECT_EQ(out.rq0, 0);
    EXPECT_FALSE(out.rgShown);
    EXPECT_TRUE(out.curve.empty());
  }
}

TEST(DebyeGridFit, ZeroReadingIsTheReferenceButNoFitPoint) {
  // Angle 1 (intensity exactly 0) holds R1 = 1e-4; the others follow R1 P(q, 300) exactly, so
  // with no band the fit must return R0 = R1 and Rg = 300. Were R1 taken from angle 2, R0
  // would be the lower reading there. A deleted angle before it changes nothing.
  for (bool deletedFirst : {false, true}) {
    SCOPED_TRACE(deletedFirst ? "after a deleted angle" : "at angle 1");
    const int zeroAngle = deletedFirst ? 2 : 1;
    DataSet d;
    d.numAngles = 14;
    for (int a = 1; a <= d.numAngles; ++a) {
      d.q[a] = static_cast<float>(6e4 + 1.5e4 * a);
      d.intensity[1][a] = a < zeroAngle ? -5 : 300;
      d.rayleigh[1][a] = static_cast<float>(1e-4f * ModelP(d.q[a], 300));
    }
    d.intensity[1][zeroAngle] = 0;
    d.rayleigh[1][zeroAngle] = 1e-4f;

    FitPoints points;
    const DebyeOutcome out = DebyeGridFit(d, 1, {50, 2000, 5, 0}, 8, points);
    ASSERT_EQ(out.status, Status::Fitted) << out.message;
    EXPECT_EQ(out.rq0, 1e-4f);
    EXPECT_EQ(out.rgApp, 300);
    // Fit points from index 1: only the angles after the zero reading.
    EXPECT_EQ(points.x[1], static_cast<double>(d.q[zeroAngle + 1]));
    EXPECT_EQ(points.y[1], static_cast<double>(d.rayleigh[1][zeroAngle + 1]));
    EXPECT_EQ(points.sigma[1], 1.0);
    EXPECT_EQ(points.x[14 - zeroAngle], static_cast<double>(d.q[14]));
  }
}

TEST(DebyeGridFit, TiesKeepTheFirstGridPointScanned) {
  // A reference reading of 0 makes every trial R0 0, so every grid point has the same merit,
  // the sum of R^2: the first point scanned wins, whichever way Rg runs.
  DataSet d;
  d.numAngles = 6;
  for (int a = 1; a <= 6; ++a) {
    d.q[a] = static_cast<float>(5e4 * a);
    d.intensity[1][a] = 100;
    d.rayleigh[1][a] = 2e-5f * static_cast<float>(a);
  }
  d.intensity[1][1] = 0;
  d.rayleigh[1][1] = 0;
  for (const DebyeGrid& grid : {DebyeGrid{50, 2000, 5, 50}, DebyeGrid{700, 100, -2.5f, 30}}) {
    const DebyeOutcome out = Fit(d, grid);
    ASSERT_EQ(out.status, Status::Fitted) << out.message;
    EXPECT_EQ(out.rgApp, grid.smallRg);
    EXPECT_EQ(Bits(out.rq0), Bits(0.0f));
  }
  // Also when the scan then fails at Rg = 0: what was stored by then is the first point.
  const DebyeOutcome failed = Fit(d, {-20, 100, 5, 50});
  EXPECT_EQ(failed.status, Status::Failed);
  EXPECT_EQ(failed.evaluated, 4);
  EXPECT_EQ(failed.rgApp, -20);
  EXPECT_EQ(Bits(failed.rq0), Bits(0.0f));
}

TEST(DebyeGridFit, EmptyGridStoresNoFitAndTheCurveFails) {
  const DebyeOutcome out = Fit(Realistic(), {3000, 2000, 5, 50});
  EXPECT_EQ(out.status, Status::Failed);
  EXPECT_EQ(out.evaluated, 0);
  EXPECT_EQ(out.rgApp, 0);
  EXPECT_EQ(out.rq0, 1);
  EXPECT_TRUE(out.rgShown);  // the Rg box shows the 0
  EXPECT_TRUE(out.curve.empty());
  EXPECT_NE(out.message.find("Division by zero"), std::string::npos) << out.message;
}

TEST(DebyeGridFit, GridReachingRgZeroFailsThere) {
  // From 0 the very first merit fails.
  const DebyeOutcome first = Fit(Realistic(), {0, 2000, 5, 50});
  EXPECT_EQ(first.status, Status::Failed);
  EXPECT_EQ(first.evaluated, 0);
  EXPECT_EQ(first.rgApp, 0);
  EXPECT_EQ(first.rq0, 1);
  EXPECT_FALSE(first.rgShown);
  EXPECT_NE(first.message.find("Division by zero"), std::string::npos) << first.message;
  EXPECT_NE(first.message.find("Rg = 0"), std::string::npos) << first.message;

  // From -20: four grid points (-20, -15, -10, -5) of the first trial, then 0. What was stored
  // by then stays.
  const DebyeOutcome later = Fit(Realistic(), {-20, 2000, 5, 50});
  EXPECT_EQ(later.status, Status::Failed);
  EXPECT_EQ(later.evaluated, 4);
  EXPECT_LT(later.rgApp, 0);
  EXPECT_EQ(later.rq0, TrialValue(Realistic().rayleigh[1][1], 50, 1));
  EXPECT_EQ(later.message, first.message);
}

TEST(DebyeGridFit, ZeroOrStallingStepIsRefusedBeforeStarting) {
  struct Case {
    DebyeGrid grid;
    std::string message;
  };
  const Case cases[] = {
      {{50, 2000, 0, 50}, "The Rg step of the Debye grid must not be 0."},
      {{50, 2000, 1e-6f, 50},
       "The Rg step of the Debye grid is too small to change Rg at Rg = 50; use a larger step."},
      {{16777000, 2e7f, 1, 50},
       "The Rg step of the Debye grid is too small to change Rg at Rg = " +
           text::DisplayForm(16777216.0f) + "; use a larger step."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    int calls = 0;
    const DebyeOutcome out = Fit(Realistic(), c.grid, 1, 8, [&](double) {
      ++calls;
      return true;
    });
    EXPECT_EQ(out.status, Status::ZeroStep);
    EXPECT_EQ(out.message, c.message);
    EXPECT_EQ(out.evaluated, 0);
    EXPECT_EQ(out.rgApp, 0);
    EXPECT_EQ(out.rq0, 0);
    EXPECT_EQ(calls, 0);
  }
}

TEST(DebyeGridFit, OverflowStopsTheScanWhereThePlainScanStops) {
  // One point, R = 1.87e19, P almost 1, band 100: trial j is 0.02 j R, so (R - R0 P)^2 stays
  // within the float range up to trial 99 and overflows at trial 100. The scan gets through
  // 99 rows of 3 Rg values.
  DataSet d;
  d.numAngles = 1;
  d.q[1] = 3e4;
  d.intensity[1][1] = 10;
  d.rayleigh[1][1] = 1.87e19f;
  const DebyeGrid grid{10, 12, 1, 100};
  const DebyeOutcome out = Fit(d, grid);
  EXPECT_EQ(out.status, Status::Failed);
  EXPECT_EQ(out.evaluated, 99 * 3);
  EXPECT_FALSE(out.rgShown);
  EXPECT_NE(out.message.find("Overflow"), std::string::npos) << out.message;
  // Every merit met was above the 1e15 start, so nothing was stored.
  EXPECT_EQ(out.rgApp, 0);
  EXPECT_EQ(out.rq0, 1);

  // Readings that large overflow at the first grid point.
  d.rayleigh[1][1] = 3e19f;
  const DebyeOutcome first = Fit(d, grid);
  EXPECT_EQ(first.status, Status::Failed);
  EXPECT_EQ(first.evaluated, 0);
  EXPECT_EQ(first.message, out.message);
}

TEST(DebyeGridFit, CurveHasHundredPointsEvenlySpacedInQSquared) {
  const float xMax = 6.5f;
  const DebyeOutcome out = Fit(Realistic(), {}, 1, xMax);
  ASSERT_EQ(out.status, Status::Fitted) << out.message;
  ASSERT_EQ(out.curve.size(), 100u);
  EXPECT_GT(out.rgApp, 250);
  EXPECT_LT(out.rgApp, 350);
  const double rgCm = out.rgApp * 1e-8;
  for (int k = 1; k <= 100; ++k) {
    SCOPED_TRACE(k);
    const PlotPoint& pt = out.curve[k - 1];
    EXPECT_FLOAT_EQ(pt.x, k * xMax / 100);
    const double u = pt.x * 1e10 * rgCm * rgCm;
    EXPECT_NEAR(pt.y, out.rq0 * 2 * (std::exp(-u) + u - 1) / (u * u), 1e-6 * out.rq0);
    if (k > 1) {
      EXPECT_LT(pt.y, out.curve[k - 2].y);
    }
  }
  EXPECT_FLOAT_EQ(out.curve.back().x, xMax);
}

TEST(DebyeGridFit, ProgressIsReportedNowAndThenAndCanCancel) {
  const DataSet d = Realistic();
  const DebyeGrid grid;  // 391 Rg values
  std::vector<double> seen;
  const DebyeOutcome watched = Fit(d, grid, 1, 8, [&](double f) {
    seen.push_back(f);
    return true;
  });
  const DebyeOutcome plain = Fit(d, grid);
  ASSERT_EQ(watched.status, Status::Fitted);
  EXPECT_EQ(Bits(watched.rgApp), Bits(plain.rgApp));
  EXPECT_EQ(Bits(watched.rq0), Bits(plain.rq0));
  EXPECT_GE(seen.size(), 2u);
  EXPECT_LT(seen.size(), 391u);  // not once per grid point, nor per Rg
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_GE(seen[i], 0);
    EXPECT_LT(seen[i], 1);
    if (i > 0) {
      EXPECT_GE(seen[i], seen[i - 1]);
    }
  }

  for (int stopAt : {1, 3}) {
    SCOPED_TRACE(stopAt);
    int calls = 0;
    const DebyeOutcome out = Fit(d, grid, 1, 8, [&](double) { return ++calls < stopAt; });
    EXPECT_EQ(out.status, Status::Cancelled);
    EXPECT_EQ(calls, stopAt);
    EXPECT_EQ(out.rgApp, 0);
    EXPECT_EQ(out.rq0, 0);
    EXPECT_FALSE(out.rgShown);
    EXPECT_TRUE(out.curve.empty());
  }
}

TEST(DebyeGridFit, ConcurrentFitsDoNotInterfere) {
  DataSet d = Realistic();
  d.numConcs = 5;
  for (int c = 2; c <= 4; ++c) {
    for (int a = 1; a <= d.numAngles; ++a) {
      d.intensity[c][a] = 800;
      d.rayleigh[c][a] = static_cast<float>(c * 1e-4 * ModelP(d.q[a], 150.0f * c));
    }
  }
  std::vector<DebyeOutcome> alone;
  for (int c = 1; c <= 4; ++c) alone.push_back(Fit(d, {}, c));
  std::vector<DebyeOutcome> together(4);
  std::vector<std::thread> threads;
  for (int c = 1; c <= 4; ++c) {
    threads.emplace_back([&, c] { together[c - 1] = Fit(d, {}, c); });
  }
  for (std::thread& t : threads) t.join();
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(Bits(together[c].rgApp), Bits(alone[c].rgApp));
    EXPECT_EQ(Bits(together[c].rq0), Bits(alone[c].rq0));
  }
}

// Randomised comparison with the plain scan kept in test support.

struct RandomCase {
  DataSet data;
  int conc = 1;
  DebyeGrid grid;
  float xMax = 8;
  bool tieProne = false;  // built so that many grid points share a merit
};

class CaseMaker {
 public:
  explicit CaseMaker(uint64_t seed) : rng_(seed) {}

  RandomCase Make(bool defaultSize) {
    RandomCase c;
    c.conc = 1 + Pick(kMaxConcs);
    DataSet& d = c.data;
    d.numAngles = static_cast<int16_t>(defaultSize ? 30 : 1 + Pick(Pick(3) == 0 ? 30 : 10));

    const int qMode = defaultSize ? 2 : Pick(20);
    // With q this small P hardly moves with Rg, so merits tie across Rg.
    const double qLow = qMode == 0 ? 50 : 5e4;
    const double qHigh = qMode == 0 ? 500 : 2.6e5;
    c.tieProne = qMode == 0;
    for (int a = 1; a <= d.numAngles; ++a) {
      d.q[a] = static_cast<float>(qLow + (qHigh - qLow) * (a - 1 + Uniform(0, 1)) / d.numAngles);
    }
    if (qMode == 1) d.q[1 + Pick(d.numAngles)] = 0;

    for (int a = 1; a <= d.numAngles; ++a) {
      const int kind = Pick(10);
      d.intensity[c.conc][a] = kind == 7 ? 0.0f : kind == 8 ? -1.0f : Float(Uniform(1, 1e5));
    }

    // A band so fine that neighbouring trials lie a few float steps apart: many grid points
    // then come within rounding of the best, where only a rigorous bound keeps the right one.
    const int bandMode = Pick(12);
    c.grid.intBand = bandMode < 2    ? 0
                     : bandMode < 5  ? 50
                     : bandMode < 7  ? Float(Uniform(0, 200))
                     : bandMode == 7 ? Float(Uniform(-100, 0))
                     : bandMode == 8 ? 100
                     : bandMode == 9 ? Float(Uniform(0, 5))
                                     : Float(Uniform(0, 0.01));
    c.tieProne = c.tieProne || c.grid.intBand == 0;
    if (defaultSize) {
      c.grid.smallRg = 50;
      c.grid.largeRg = 2000;
      c.grid.rgStep = 5;
    } else {
      MakeGrid(c.grid);
    }

    const int rMode = Pick(defaultSize ? 5 : 10);
    double r0 = rMode == 5 ? LogUniform(1e17, 1e20) : LogUniform(1e-6, 1e-2);
    float rgTrue = Float(Uniform(20, 1500));
    const double noise = std::array{0.0, 1e-3, 1e-2, 0.1}[Pick(4)];
    c.tieProne = c.tieProne || rMode == 3 || rMode == 4;
    float r1 = 0;
    if (rMode == 9) {
      // Exactly on a grid point: R1 from a zero reading at angle 1, R0 one of its trials, Rg
      // one of the grid's values. The best merits are then down at the rounding of R.
      r1 = Float(r0);
      d.intensity[c.conc][1] = 0;
      r0 = TrialValue(r1, c.grid.intBand, 1 + Pick(100));
      const std::optional<int64_t> count = DebyeRgCount(c.grid);
      if (count && *count > 0) {
        rgTrue = c.grid.smallRg;
        for (int64_t k = Pick(static_cast<int>(std::min<int64_t>(*count, 1000))); k > 0; --k) {
          rgTrue = rgTrue + c.grid.rgStep;
        }
      }
    }
    for (int a = 1; a <= d.numAngles; ++a) {
      double r = r0 * (1 + noise * Uniform(-1, 1));
      const double t = d.q[a] * rgTrue * 1e-8;
      const double p = t == 0 ? 1 : DebyeP(t * t);
      switch (rMode) {
        case 3:  // one value throughout
          r = r0;
          break;
        case 4:  // few distinct values, zeros among them
          r = r0 * Pick(3);
          break;
        case 6:
          r = Uniform(-r0, r0);
          break;
        case 7:
          r = -r * p;
          break;
        case 9:
          r = r0 * p;
          break;
        default:
          r *= p;
      }
      d.rayleigh[c.conc][a] = Float(r);
    }
    if (rMode == 9) d.rayleigh[c.conc][1] = r1;

    const int xMode = Pick(25);
    c.xMax = xMode == 0 ? 0.0f : xMode == 1 ? -1.0f : Float(Uniform(0.5, 10));
    return c;
  }

 private:
  void MakeGrid(DebyeGrid& g) {
    const float steps[] = {5, 0.8f, 0.3f, 1, 25, 7.3f, 50, 2.5f};
    float step = steps[Pick(8)];
    if (Pick(10) < 3) step = -step;
    const int values = 1 + Pick(20);
    const int mode = Pick(25);
    float start = Float(Uniform(10, 600));
    if (mode == 0) start = 0;
    if (mode == 1) start = -std::fabs(step) * static_cast<float>(Pick(values));  // meets 0
    if (mode == 2) start = -Float(Uniform(0, 50));
    g.smallRg = start;
    // The limit just past the last wanted value, or exactly on it.
    float last = start;
    for (int i = 1; i < values; ++i) last = last + step;
    g.largeRg = Pick(3) == 0 ? last : Float(last + step * Uniform(0, 0.999));
    g.rgStep = step;
    if (mode == 3) g.largeRg = start - step;  // nothing to visit
    if (mode == 4) g.rgStep = 0;
    if (mode == 5) g.rgStep = std::copysign(start * 1e-8f, step);  // cannot move the counter
  }

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  double Uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(rng_);
  }
  double LogUniform(double low, double high) {
    return std::exp(Uniform(std::log(low), std::log(high)));
  }
  static float Float(double v) { return static_cast<float>(v); }

  std::mt19937_64 rng_;
};

// Whole outcome, bit for bit; the fit points written too.
void ExpectSameOutcome(const RandomCase& c, FitPoints& fastPoints, FitPoints& refPoints) {
  const auto conc = static_cast<int16_t>(c.conc);
  const DebyeOutcome fast = DebyeGridFit(c.data, conc, c.grid, c.xMax, fastPoints);
  const DebyeOutcome ref =
      vorlane::testing::DebyeGridFitReference(c.data, conc, c.grid, c.xMax, refPoints);
  EXPECT_EQ(static_cast<int>(fast.status), static_cast<int>(ref.status)) << ref.message;
  EXPECT_EQ(Bits(fast.rgApp), Bits(ref.rgApp)) << fast.rgApp << " vs " << ref.rgApp;
  EXPECT_EQ(Bits(fast.rq0), Bits(ref.rq0)) << fast.rq0 << " vs " << ref.rq0;
  EXPECT_EQ(Bits(fast.bestMerit), Bits(ref.bestMerit)) << fast.bestMerit << " vs " << ref.bestMerit;
  EXPECT_EQ(fast.evaluated, ref.evaluated);
  EXPECT_EQ(fast.rgShown, ref.rgShown);
  EXPECT_EQ(fast.message, ref.message);
  ASSERT_EQ(fast.curve.size(), ref.curve.size());
  for (size_t k = 0; k < fast.curve.size(); ++k) {
    EXPECT_EQ(Bits(fast.curve[k].x), Bits(ref.curve[k].x));
    EXPECT_EQ(Bits(fast.curve[k].y), Bits(ref.curve[k].y));
  }
  EXPECT_EQ(fastPoints.x, refPoints.x);
  EXPECT_EQ(fastPoints.y, refPoints.y);
  EXPECT_EQ(fastPoints.sigma, refPoints.sigma);
}

TEST(DebyeGridFit, MatchesThePlainScanBitForBit) {
  CaseMaker maker(0x5eedDebe);
  // Tallies that show the cases reach every way the scan can end.
  int fitted = 0, tiedFits = 0, failedAtOnce = 0, failedLater = 0, failedInCurve = 0,
      overflowed = 0, refused = 0, noPoints = 0;
  for (int i = 0; i < 20010; ++i) {
    const bool defaultSize = i % 1000 == 0;
    const RandomCase c = maker.Make(defaultSize);
    SCOPED_TRACE(::testing::Message()
                 << "case " << i << ": grid " << c.grid.smallRg << ".." << c.grid.largeRg
                 << " step " << c.grid.rgStep << " band " << c.grid.intBand << ", "
                 << c.data.numAngles << " angles, xMax " << c.xMax);
    FitPoints fastPoints;
    FitPoints refPoints;
    ExpectSameOutcome(c, fastPoints, refPoints);
    if (HasFailure()) break;

    FitPoints scratch;
    const DebyeOutcome out =
        DebyeGridFit(c.data, static_cast<int16_t>(c.conc), c.grid, c.xMax, scratch);
    switch (out.status) {
      case Status::Fitted:
        ++fitted;
        tiedFits += c.tieProne;
        break;
      case Status::Failed:
        if (out.rgShown) {
          ++failedInCurve;
        } else {
          ++(out.evaluated > 0 ? failedLater : failedAtOnce);
        }
        overflowed += out.message.find("Overflow") != std::string::npos;
        break;
      case Status::ZeroStep:
        ++refused;
        break;
      case Status::NoPoints:
        ++noPoints;
        break;
      case Status::Cancelled:
        break;
    }
  }
  EXPECT_GT(fitted, 5000);
  EXPECT_GT(tiedFits, 1000);
  EXPECT_GT(failedAtOnce, 100);
  EXPECT_GT(failedLater, 100);
  EXPECT_GT(failedInCurve, 100);
  EXPECT_GT(overflowed, 100);
  EXPECT_GT(refused, 100);
  EXPECT_GT(noPoints, 50);
}

}  // namespace
}  // namespace vorlane::fit
