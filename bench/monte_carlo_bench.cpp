// The Monte Carlo budget against a plain analysis of the same data set: a Guinier route on 13
// angles and 6 concentrations with 1 % reading noise.
#include <benchmark/benchmark.h>

#include "fit/batch_analysis.h"
#include "fit/monte_carlo.h"
#include "support/coil_series.h"

namespace {

using namespace vorlane;

const AppState& Analysed() {
  static const AppState state = [] {
    testing::CoilSeries series;
    series.qRgMax = 0.8;
    series.noise = 0.01;
    series.concs = {0.0004, 0.0008, 0.0012, 0.0016, 0.002, 0.0024};
    AppState s;
    LoadDataSet(s, testing::ReadCoilSeries(series));
    fit::BatchOptions options;
    options.dnDc = 0.110f;
    fit::RunBatchAnalysis(s, options);
    return s;
  }();
  return state;
}

// What one draw repeats: the analysis from a fresh copy of the data set.
void BM_PlainAnalysis(benchmark::State& state) {
  const AppState& analysed = Analysed();
  const fit::BatchOptions options = fit::RouteOptions(analysed);
  for (auto _ : state) {
    AppState s;
    s.data = analysed.data;
    SetRoute(s, analysed.route);
    benchmark::DoNotOptimize(fit::RunBatchAnalysis(s, options));
  }
}
BENCHMARK(BM_PlainAnalysis);

// Draws of every source on one thread, without the budget's extra runs: the time per draw is the
// time per item.
void BM_DrawsOneThread(benchmark::State& state) {
  fit::McSettings settings;
  settings.draws = static_cast<int>(state.range(0));
  settings.threads = 1;
  settings.budget = false;
  settings.rayleighRel = 0.03;
  settings.concRel = 0.01;
  settings.concRelEach = 0.005;
  for (auto _ : state) benchmark::DoNotOptimize(fit::RunMonteCarlo(Analysed(), settings));
  state.SetItemsProcessed(state.iterations() * settings.draws);
}
BENCHMARK(BM_DrawsOneThread)->Arg(1000)->Unit(benchmark::kMillisecond);

// 10,000 draws on every core, as the window runs them, wall clock.
void BM_TenThousandDraws(benchmark::State& state) {
  fit::McSettings settings;
  settings.draws = 10000;
  settings.threads = static_cast<int>(state.range(0));
  settings.budget = false;
  settings.rayleighRel = 0.03;
  settings.concRel = 0.01;
  for (auto _ : state) benchmark::DoNotOptimize(fit::RunMonteCarlo(Analysed(), settings));
}
BENCHMARK(BM_TenThousandDraws)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
