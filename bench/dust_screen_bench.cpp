// The dust screen on one file, as Find Dust runs it in the window's own thread: a coil series of
// 13 angles and 5 solutions, and the largest file the reader takes (30 angles, 19 solutions),
// with 1 % noise and a raised reading.
#include <benchmark/benchmark.h>

#include <vector>

#include "fit/dust_screen.h"
#include "support/coil_series.h"

namespace {

using namespace vorlane;

DataSet Series(int angles, int solutions) {
  testing::CoilSeries s;
  s.qRgMax = 2.0;
  s.noise = 0.01;
  s.seed = 3;
  s.angles.clear();
  for (int a = 0; a < angles; ++a) s.angles.push_back(30 + 120.0 * a / (angles - 1));
  s.concs.clear();
  for (int c = 1; c <= solutions; ++c) s.concs.push_back(0.0002 * c);
  s.raises = {{2, 1, 1.0}};
  return testing::ReadCoilSeries(s);
}

void BM_FindDust(benchmark::State& state) {
  const DataSet d = Series(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(fit::FindDust(d, {}));
}
BENCHMARK(BM_FindDust)->Args({13, 5})->Args({30, 19})->Unit(benchmark::kMillisecond);

}  // namespace
