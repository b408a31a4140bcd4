// The whole formalism comparison of the largest data set a file may hold (30 angles, 19
// solutions) against the single Guinier analysis of the same data set that it replaces.
#include <benchmark/benchmark.h>

#include "fit/batch_analysis.h"
#include "fit/formalism_comparison.h"
#include "support/coil_series.h"

namespace {

vorlane::AppState Largest() {
  vorlane::testing::CoilSeries series;
  series.qRgMax = 2.0;
  series.noise = 0.01;
  series.angles.clear();
  for (int a = 0; a < 30; ++a) series.angles.push_back(20 + 130.0 * a / 29);
  series.concs.clear();
  for (int c = 1; c <= 19; ++c) series.concs.push_back(0.0001 * c);
  vorlane::AppState state;
  vorlane::LoadDataSet(state, vorlane::testing::ReadCoilSeries(series));
  return state;
}

void BM_GuinierAnalysis(benchmark::State& bench) {
  const vorlane::AppState start = Largest();
  vorlane::fit::BatchOptions options;
  options.dnDc = 0.110f;
  for (auto _ : bench) {
    vorlane::AppState state;
    state.data = start.data;
    const auto outcome = vorlane::fit::RunBatchAnalysis(state, options);
    benchmark::DoNotOptimize(state.mw);
    benchmark::DoNotOptimize(outcome.rgFitted);
  }
}
BENCHMARK(BM_GuinierAnalysis)->Unit(benchmark::kMicrosecond);

void BM_CompareFormalisms(benchmark::State& bench) {
  const vorlane::AppState state = Largest();
  vorlane::fit::CompareOptions options;
  options.dnDc = 0.110f;
  for (auto _ : bench) {
    const vorlane::fit::Comparison c = vorlane::fit::CompareFormalisms(state, options);
    benchmark::DoNotOptimize(c.recommended);
  }
}
BENCHMARK(BM_CompareFormalisms)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {
void BM_DebyeAnalysis(benchmark::State& bench) {
  const vorlane::AppState start = Largest();
  vorlane::fit::BatchOptions options;
  options.route.method = vorlane::fit::AngularMethod::Debye;
  options.dnDc = 0.110f;
  for (auto _ : bench) {
    vorlane::AppState state;
    state.data = start.data;
    const auto outcome = vorlane::fit::RunBatchAnalysis(state, options);
    benchmark::DoNotOptimize(state.mw);
  }
}
BENCHMARK(BM_DebyeAnalysis)->Unit(benchmark::kMicrosecond);
}  // namespace
