#include "fit/monte_carlo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "fit/uncertainty.h"
#include "io/raw_data_reader.h"
#include "support/coil_series.h"

namespace vorlane::fit {
namespace {

using testing::CoilSeries;

constexpr float kDnDc = 0.110f;

// The Guinier route of a coil series, first order everywhere, with dn/dc.
AppState Analysed(const CoilSeries& series, const BatchOptions& extra = {}) {
  AppState s;
  LoadDataSet(s, testing::ReadCoilSeries(series));
  BatchOptions o = extra;
  o.dnDc = kDnDc;
  RunBatchAnalysis(s, o);
  return s;
}

CoilSeries Noisy(uint32_t seed, double noise = 0.01) {
  CoilSeries series;
  series.qRgMax = 0.5;
  series.noise = noise;
  series.seed = seed;
  series.dnDc = kDnDc;
  return series;
}

bool SameSummary(const McSummary& a, const McSummary& b) {
  return a.n == b.n && a.median == b.median && a.p16 == b.p16 && a.p84 == b.p84 &&
         a.p2_5 == b.p2_5 && a.p97_5 == b.p97_5 && a.sd == b.sd;
}

TEST(Quantile, InterpolatesBetweenOrderStatistics) {
  const std::vector<double> v = {1, 2, 4, 8};
  const struct {
    double p;
    double expected;
  } cases[] = {{0, 1}, {1, 8}, {0.5, 3}, {1.0 / 3, 2}, {0.25, 1.75}, {0.9, 6.8}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Quantile(v, c.p), c.expected) << c.p;
  EXPECT_DOUBLE_EQ(Quantile({5}, 0.3), 5);
  EXPECT_TRUE(std::isnan(Quantile({}, 0.5)));
}

// The stream is standard normal: mean, variance and the two tail fractions of 200,000 numbers.
TEST(NormalStream, GivesStandardNormalNumbers) {
  NormalStream z(7, 3);
  const int n = 200000;
  double sum = 0, squares = 0;
  int beyond1 = 0, beyond2 = 0;
  for (int i = 0; i < n; ++i) {
    const double x = z.Next();
    sum += x;
    squares += x * x;
    beyond1 += std::fabs(x) > 1;
    beyond2 += std::fabs(x) > 1.959964;
  }
  EXPECT_NEAR(sum / n, 0, 0.01);
  EXPECT_NEAR(squares / n, 1, 0.01);
  EXPECT_NEAR(static_cast<double>(beyond1) / n, 0.3173, 0.004);
  EXPECT_NEAR(static_cast<double>(beyond2) / n, 0.05, 0.002);
  // A stream is a function of its seed and number alone.
  NormalStream again(7, 3), other(7, 4);
  NormalStream fresh(7, 3);
  EXPECT_EQ(again.Next(), fresh.Next());
  EXPECT_NE(NormalStream(7, 3).Next(), other.Next());
}

TEST(MonteCarlo, TheSameSeedGivesTheSameNumbersOnAnyNumberOfThreads) {
  const AppState s = Analysed(Noisy(11));
  McSettings settings;
  settings.draws = 300;
  settings.seed = 42;
  settings.rayleighRel = 0.03;
  settings.concRel = 0.01;
  settings.threads = 1;
  const McResult one = RunMonteCarlo(s, settings);
  settings.threads = 3;
  const McResult three = RunMonteCarlo(s, settings);
  ASSERT_TRUE(one.mw.summary && three.mw.summary);
  EXPECT_EQ(one.mw.values, three.mw.values);
  EXPECT_EQ(one.rgZero.values, three.rgZero.values);
  EXPECT_EQ(one.a2.values, three.a2.values);
  EXPECT_TRUE(SameSummary(*one.mw.summary, *three.mw.summary));
  ASSERT_EQ(one.mw.budget.size(), three.mw.budget.size());
  for (size_t i = 0; i < one.mw.budget.size(); ++i) {
    EXPECT_EQ(one.mw.budget[i].source, three.mw.budget[i].source);
    EXPECT_EQ(one.mw.budget[i].share, three.mw.budget[i].share);
  }
  settings.seed = 43;
  const McResult other = RunMonteCarlo(s, settings);
  EXPECT_NE(other.mw.values, one.mw.values);
}

// A common scale of every Rayleigh ratio moves Mw in proportion and leaves Rg alone; so does a
// common error of the concentrations for Rg. Each source's share is its variance alone over the
// sum of them all.
TEST(MonteCarlo, TheBudgetFollowsHowEachSourceEntersTheResults) {
  const AppState s = Analysed(Noisy(5));
  McSettings settings;
  settings.draws = 400;
  settings.rayleighRel = 0.03;
  settings.concRel = 0.01;
  settings.dnDcErr = 0.001;
  const McResult r = RunMonteCarlo(s, settings);
  ASSERT_EQ(r.failed, 0);
  ASSERT_TRUE(r.mw.summary && r.rgZero.summary && r.a2.summary);
  const auto share = [](const McQuantity& q, McSource source) {
    for (const McShare& s : q.budget) {
      if (s.source == source) {
        return s;
      }
    }
    ADD_FAILURE() << McSourceName(source) << " missing";
    return McShare{};
  };
  for (const McQuantity* q : {&r.mw, &r.rgZero, &r.a2}) {
    ASSERT_EQ(q->budget.size(), 4u);  // readings, Rayleigh ratio, common concentration, dn/dc
    double total = 0;
    for (size_t i = 0; i < q->budget.size(); ++i) {
      total += q->budget[i].share;
      if (i > 0) {
        EXPECT_GE(q->budget[i - 1].share, q->budget[i].share);
      }
    }
    EXPECT_NEAR(total, 1, 1e-12);
  }
  // Mw ∝ the Rayleigh ratio of the standard: 3 % of it alone gives 3 % of Mw.
  const double mwRayleighSd = std::sqrt(share(r.mw, McSource::RayleighRatio).variance);
  EXPECT_NEAR(mwRayleighSd / s.mw, 0.03, 0.03 * 0.15);
  EXPECT_EQ(r.mw.budget.front().source, McSource::RayleighRatio);
  // Mw ∝ (dn/dc)^-2: 0.001 in 0.110 gives 1.8 %.
  EXPECT_NEAR(std::sqrt(share(r.mw, McSource::DnDc).variance) / s.mw, 2 * 0.001 / 0.110, 0.003);
  // Rg takes nothing from a common scale of R or of c.
  EXPECT_LT(share(r.rgZero, McSource::RayleighRatio).share, 1e-6);
  EXPECT_LT(share(r.rgZero, McSource::ConcCommon).share, 1e-6);
  EXPECT_LT(share(r.rgZero, McSource::DnDc).share, 1e-6);
  EXPECT_GT(share(r.rgZero, McSource::Readings).share, 0.999);
  EXPECT_FALSE(r.included[static_cast<int>(McSource::ConcEach)]);
}

// With the readings alone and straight lines, the draws' spread of Mw, A2 and Rg matches the
// spread of the estimates over noisy replicas of the same polymer, and so do the standard
// errors of the fits: a check of both. The full check (more replicas, 15 %) is the coverage
// tool's; this small one allows 30 %.
TEST(MonteCarlo, ItsSpreadMatchesTheReplicasAndTheFitErrors) {
  const int replicas = 40;
  std::vector<double> mw, a2, rg;
  double mcMw = 0, mcA2 = 0, mcRg = 0, seMw = 0, seA2 = 0, seRg = 0;
  for (int k = 0; k < replicas; ++k) {
    const AppState s = Analysed(Noisy(100 + k));
    mw.push_back(s.mw);
    a2.push_back(s.a2);
    rg.push_back(s.rgZero);
    McSettings settings;
    settings.draws = 200;
    settings.seed = 1000 + k;
    const McResult r = RunMonteCarlo(s, settings);
    ASSERT_TRUE(r.mw.summary && r.a2.summary && r.rgZero.summary);
    mcMw += r.mw.summary->sd * r.mw.summary->sd;
    mcA2 += r.a2.summary->sd * r.a2.summary->sd;
    mcRg += r.rgZero.summary->sd * r.rgZero.summary->sd;
    const TwoStepUncertainties u = ComputeUncertainties(s, s.rgvsCOrder, s.ivsCOrder);
    ASSERT_TRUE(u.mwErr && u.a2Err && u.rgZeroErr);
    seMw += *u.mwErr * *u.mwErr;
    seA2 += *u.a2Err * *u.a2Err;
    seRg += *u.rgZeroErr * *u.rgZeroErr;
  }
  const auto sd = [](const std::vector<double>& v) {
    const double mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    double ss = 0;
    for (double x : v) ss += (x - mean) * (x - mean);
    return std::sqrt(ss / static_cast<double>(v.size() - 1));
  };
  const auto rms = [&](double sumOfSquares) { return std::sqrt(sumOfSquares / replicas); };
  const struct {
    const char* name;
    double replicasSd, mc, fit;
  } rows[] = {{"Mw", sd(mw), rms(mcMw), rms(seMw)},
              {"A2", sd(a2), rms(mcA2), rms(seA2)},
              {"Rg", sd(rg), rms(mcRg), rms(seRg)}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_NEAR(row.mc / row.replicasSd, 1, 0.3);
    EXPECT_NEAR(row.fit / row.replicasSd, 1, 0.3);
    EXPECT_NEAR(row.mc / row.fit, 1, 0.3);
  }
}

// The intervals hold the truth about as often as they should (fixed seeds, small numbers, wide
// bounds; the coverage tool runs the full check).
TEST(MonteCarlo, ItsIntervalsCoverTheTruth) {
  const int replicas = 60;
  const CoilSeries truth = Noisy(0);
  int mw68 = 0, mw95 = 0, a268 = 0, a295 = 0;
  for (int k = 0; k < replicas; ++k) {
    const AppState s = Analysed(Noisy(500 + k));
    McSettings settings;
    settings.draws = 200;
    settings.seed = 2000 + k;
    const McResult r = RunMonteCarlo(s, settings);
    ASSERT_TRUE(r.mw.summary && r.a2.summary);
    const McSummary& m = *r.mw.summary;
    const McSummary& a = *r.a2.summary;
    mw68 += m.p16 <= truth.mw && truth.mw <= m.p84;
    mw95 += m.p2_5 <= truth.mw && truth.mw <= m.p97_5;
    a268 += a.p16 <= truth.a2 && truth.a2 <= a.p84;
    a295 += a.p2_5 <= truth.a2 && truth.a2 <= a.p97_5;
  }
  for (const int covered68 : {mw68, a268}) {
    EXPECT_GE(covered68, replicas * 0.50);
    EXPECT_LE(covered68, replicas * 0.86);
  }
  for (const int covered95 : {mw95, a295}) EXPECT_GE(covered95, replicas * 0.85);
}

// A draw whose input falls at or below 0 fails with that reason, one reason for all such draws,
// about as often as the normal tail says.
TEST(MonteCarlo, CountsTheDrawsThatFailAndWhy) {
  const AppState s = Analysed(Noisy(3));
  const int solutions = s.data.numConcs - 1;
  const struct {
    double dnDcErr, rayleighRel, concRelEach;
    double tail;  // the chance of a draw at or below 0
    const char* why;
  } cases[] = {
      {0.11, 0, 0, 0.1587, "dn/dc drawn at or below 0"},                         // z < -1
      {0, 0.6, 0, 0.0478, "the standard's Rayleigh ratio drawn at or below 0"},  // z < -1.67
      // Any of the concentrations, each below 0 with chance 0.0478.
      {0, 0, 0.6, 1 - std::pow(1 - 0.0478, solutions), "a concentration drawn at or below 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    McSettings settings;
    settings.draws = 400;
    settings.readings = false;
    settings.budget = false;
    settings.dnDcErr = c.dnDcErr;
    settings.rayleighRel = c.rayleighRel;
    settings.concRelEach = c.concRelEach;
    const McResult r = RunMonteCarlo(s, settings);
    const double expected = c.tail * settings.draws;
    EXPECT_NEAR(r.failed, expected, 4 * std::sqrt(expected)) << r.failed;
    std::string reasons;
    for (const auto& [reason, count] : r.failures) {
      reasons += "\n  " + reason + " (" + std::to_string(count) + ")";
    }
    ASSERT_EQ(r.failures.size(), 1u) << "reasons:" << (reasons.empty() ? " none" : reasons);
    EXPECT_EQ(r.failures.begin()->first, c.why);
    EXPECT_EQ(r.failures.begin()->second, r.failed);
    EXPECT_EQ(static_cast<int>(r.mw.values.size()), r.draws - r.failed);
  }
}

TEST(MonteCarlo, CanBeCancelledAndNeedsAnAnalysis) {
  const AppState s = Analysed(Noisy(3));
  McSettings settings;
  settings.draws = 200000;
  int calls = 0;
  const McResult r = RunMonteCarlo(s, settings, [&](int, int) { return ++calls < 2; });
  EXPECT_TRUE(r.cancelled);
  EXPECT_FALSE(r.mw.summary.has_value());
  EXPECT_TRUE(r.mw.values.empty());

  AppState unanalysed;
  LoadDataSet(unanalysed, testing::ReadCoilSeries(Noisy(3)));
  EXPECT_THROW(RunMonteCarlo(unanalysed, settings), BatchOptionError);
}

// The options repeat the analysis as it stands, bit for bit, whatever its ranges and orders.
TEST(RouteOptions, RepeatTheAnalysisInTheState) {
  BatchOptions mixed;
  mixed.perConc = true;
  mixed.concRange[1] = ConcRange{2, 13, 2};
  mixed.concRange[2] = ConcRange{1, 10, 1};
  mixed.concRange[3] = ConcRange{1, 13, 1};
  mixed.concRange[5] = ConcRange{3, 12, 1};
  mixed.rgOrder = 1;
  mixed.cOverROrder = 2;
  const AppState s = Analysed(Noisy(9), mixed);
  AppState again;
  LoadDataSet(again, s.data);
  RunBatchAnalysis(again, RouteOptions(s));
  EXPECT_EQ(again.rgApp, s.rgApp);
  EXPECT_EQ(again.rq0, s.rq0);
  EXPECT_EQ(again.rgZero, s.rgZero);
  EXPECT_EQ(again.mw, s.mw);
  EXPECT_EQ(again.a2, s.a2);
}

// Rg from the zero-concentration line: each draw takes its Rg from the line over the same range,
// so the draws centre on the coil's radius where the apparent radii's straight line reads low.
TEST(MonteCarlo, OnTheZeroConcentrationRouteEachDrawTakesRgFromTheLine) {
  CoilSeries series = Noisy(21, 0.003);
  series.qRgMax = 1.0;
  series.a2 = 2.0 / (2 * series.mw * series.concs.back());  // 2 A2 Mw c = 2 at the highest c
  BatchOptions route;
  route.route.method = AngularMethod::Berry;
  route.autoRange = true;
  route.route.rgFrom = RgRoute::ZeroConc;
  const AppState line = Analysed(series, route);
  ASSERT_TRUE(line.route && line.route->rgFrom == RgRoute::ZeroConc);
  const BatchOptions again = RouteOptions(line);
  EXPECT_EQ(again.route.rgFrom, RgRoute::ZeroConc);
  ASSERT_TRUE(again.route.zeroConc.range.has_value());
  EXPECT_EQ(again.route.zeroConc.range->first, line.route->zeroConc.range->first);
  EXPECT_EQ(again.route.zeroConc.range->last, line.route->zeroConc.range->last);
  AppState repeated;
  LoadDataSet(repeated, line.data);
  RunBatchAnalysis(repeated, again);
  EXPECT_EQ(repeated.rgZero, line.rgZero);

  route.route.rgFrom = RgRoute::PerConc;
  const AppState perConc = Analysed(series, route);
  McSettings settings;
  settings.draws = 200;
  settings.budget = false;
  const double rg = testing::CoilRg(series);
  const McResult fromLine = RunMonteCarlo(line, settings);
  const McResult fromRadii = RunMonteCarlo(perConc, settings);
  ASSERT_TRUE(fromLine.rgZero.summary && fromRadii.rgZero.summary);
  EXPECT_EQ(fromLine.failed, 0);
  EXPECT_NEAR(fromLine.rgZero.summary->median, rg, 0.02 * rg);
  EXPECT_LT(fromRadii.rgZero.summary->median, 0.93 * rg);
  // Mw and A2 come from the zero-angle line either way.
  EXPECT_EQ(fromLine.mw.summary->median, fromRadii.mw.summary->median);
}

}  // namespace
}  // namespace vorlane::fit

namespace vorlane::fit {
namespace {

// The words of the budget, the same in the window, the report and the batch tool.
TEST(McWords, SharesToATenthOfAPerCentAndSourcesWithACapital) {
  const std::pair<double, const char*> shares[] = {
      {0, "0 %"},         {0.0004, "<0.1 %"}, {0.0005, "0.1 %"},
      {0.1234, "12.3 %"}, {0.87, "87.0 %"},   {1, "100.0 %"},
  };
  for (const auto& [share, text] : shares) EXPECT_EQ(McShareText(share), text) << share;
  EXPECT_EQ(McSourceLabel(McSource::Readings), "Readings");
  EXPECT_EQ(McSourceLabel(McSource::RayleighRatio), "Rayleigh ratio of the standard");
  EXPECT_EQ(McSourceLabel(McSource::DnDc), "dn/dc");
}

}  // namespace
}  // namespace vorlane::fit
