// The light scattering analyses on synthetic correlograms: the time of one correlogram's
// cumulant fit and decay-rate distribution, and, over many draws of the test sets, how close the
// results come to the truth and how often three reported errors cover it (as counters).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dls/cumulants.h"
#include "dls/rate_distribution.h"
#include "support/dls_synth.h"

namespace {

using namespace vorlane;

testing::SynthEntry Run(bool twoModes) {
  const testing::SynthSet set = twoModes ? testing::TwoModes(1) : testing::NarrowSample(1);
  for (const auto& e : set.entries) {
    if (e.angleDeg == 90) return e;
  }
  return set.entries.front();
}

void BM_Cumulants(benchmark::State& state) {
  const testing::SynthEntry e = Run(false);
  const dls::Correlogram c = dls::MakeCorrelogram(e.data.lagS, e.data.columns);
  for (auto _ : state) benchmark::DoNotOptimize(dls::FitCumulants(c));
}
BENCHMARK(BM_Cumulants)->Unit(benchmark::kMicrosecond);

// Arg 0: the narrow sample at 90°, arg 1: two modes a factor 10 apart.
void BM_RateDistribution(benchmark::State& state) {
  const testing::SynthEntry e = Run(state.range(0) == 1);
  const dls::Correlogram c = dls::MakeCorrelogram(e.data.lagS, e.data.columns);
  for (auto _ : state) benchmark::DoNotOptimize(dls::FitRateDistribution(c, {}, e.conditions));
}
BENCHMARK(BM_RateDistribution)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Draws of every set, each with its own seed. The counters are shares of the draws (or of the
// runs, for the distribution's two modes) and the largest misses.
void BM_Accuracy(benchmark::State& state) {
  const int draws = static_cast<int>(state.range(0));
  for (auto _ : state) {
    double narrowRh = 0, narrowPdi = 0, narrowCover = 0, narrowPdiCover = 0, narrowWorst = 0;
    double schulzRh = 0, schulzPdi = 0, schulzCover = 0, schulzWorst = 0, schulzPdiWorst = 0;
    double kd10 = 0, kdCover = 0, rhCover = 0, kdWorst = 0;
    double twoWithin = 0, twoRuns = 0, twoWorst = 0, twoFlagged = 0;
    for (int d = 0; d < draws; ++d) {
      const uint32_t seed = 5000 + static_cast<uint32_t>(d);
      {
        const auto set = testing::NarrowSample(seed);
        const auto a = testing::AnalyseSet(set);
        const double miss = std::fabs(a.rh0.metres / set.rh0 - 1);
        narrowWorst = std::max(narrowWorst, miss);
        narrowRh += miss < 0.01;
        narrowPdi += std::fabs(a.meanPdi - set.pdi) < 0.02;
        narrowCover += std::fabs(a.rh0.metres - set.rh0) < 3 * a.rh0.error;
        narrowPdiCover += std::fabs(a.meanPdi - set.pdi) < 3 * a.meanPdiErr;
      }
      {
        const auto set = testing::SchulzSample(seed);
        const auto a = testing::AnalyseSet(set);
        const double miss = std::fabs(a.rh0.metres / set.rh0 - 1);
        schulzWorst = std::max(schulzWorst, miss);
        schulzPdiWorst = std::max(schulzPdiWorst, std::fabs(a.meanPdi - set.pdi));
        schulzRh += miss < 0.01;
        schulzPdi += std::fabs(a.meanPdi - set.pdi) < 0.02;
        schulzCover += std::fabs(a.rh0.metres - set.rh0) < 3 * a.rh0.error;
      }
      {
        const auto set = testing::ConcentrationSeries(seed);
        const auto a = testing::AnalyseSet(set);
        kdWorst = std::max(kdWorst, std::fabs(a.concFit.kD / set.kD - 1));
        kd10 += std::fabs(a.concFit.kD / set.kD - 1) < 0.1;
        kdCover += std::fabs(a.concFit.kD - set.kD) < 3 * a.concFit.kDErr;
        rhCover += std::fabs(a.rh0.metres - set.rh0) < 3 * a.rh0.error;
      }
      {
        const auto set = testing::TwoModes(seed);
        for (const auto& e : set.entries) {
          const dls::Correlogram c = dls::MakeCorrelogram(e.data.lagS, e.data.columns);
          const dls::RateDistribution dist = dls::FitRateDistribution(c, {}, e.conditions);
          std::vector<const dls::RatePeak*> peaks;
          for (const auto& p : dist.peaks) {
            if (p.fraction >= 0.05 && !p.atEdge) peaks.push_back(&p);
          }
          twoRuns += 1;
          twoFlagged += !dls::FitCumulants(c).meaningful;
          if (peaks.size() != 2) continue;
          const double slow = std::fabs(*peaks[0]->rh / set.modeRh[1] - 1);
          const double fast = std::fabs(*peaks[1]->rh / set.modeRh[0] - 1);
          twoWorst = std::max({twoWorst, slow, fast});
          twoWithin += slow < 0.05 && fast < 0.05;
        }
      }
    }
    const double n = draws;
    state.counters["narrow_rh_1pct"] = narrowRh / n;
    state.counters["narrow_rh_worst"] = narrowWorst;
    state.counters["narrow_pdi_0.02"] = narrowPdi / n;
    state.counters["narrow_rh_cover3"] = narrowCover / n;
    state.counters["narrow_pdi_cover3"] = narrowPdiCover / n;
    state.counters["schulz_rh_1pct"] = schulzRh / n;
    state.counters["schulz_rh_worst"] = schulzWorst;
    state.counters["schulz_pdi_0.02"] = schulzPdi / n;
    state.counters["schulz_pdi_worst"] = schulzPdiWorst;
    state.counters["schulz_rh_cover3"] = schulzCover / n;
    state.counters["series_kd_10pct"] = kd10 / n;
    state.counters["series_kd_worst"] = kdWorst;
    state.counters["series_kd_cover3"] = kdCover / n;
    state.counters["series_rh_cover3"] = rhCover / n;
    state.counters["two_modes_5pct"] = twoWithin / twoRuns;
    state.counters["two_modes_worst"] = twoWorst;
    state.counters["two_modes_flagged"] = twoFlagged / twoRuns;
  }
}
BENCHMARK(BM_Accuracy)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
