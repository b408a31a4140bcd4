// Checks the Monte Carlo intervals against the truth on noisy replicas of a known polymer (the
// figures in docs/uncertainties.md): how often the 68 % and 95 % intervals of Mw, A2 and Rg hold
// the true value, and how the draws' spread compares with the replicas' own spread and with the
// fits' standard errors. With --calibration X each replica's Rayleigh ratios are also off by a
// common relative error drawn with standard deviation X, and the Monte Carlo is told that
// uncertainty.
//   mc_coverage [--replicas 200] [--draws 2000] [--noise 0.01] [--calibration 0] [--threads 0]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "fit/monte_carlo.h"
#include "fit/uncertainty.h"
#include "support/coil_series.h"

namespace {

using vorlane::AppState;
using namespace vorlane::fit;

struct Tally {
  int in68 = 0, in95 = 0, n = 0;
  std::vector<double> estimates;
  double mcVar = 0, fitVar = 0;
  int fitN = 0;
  double medianBias = 0;  // mean (median / truth - 1)
};

void Count(Tally& t, const McSummary& s, double truth, double estimate, std::optional<double> se) {
  ++t.n;
  t.in68 += s.p16 <= truth && truth <= s.p84;
  t.in95 += s.p2_5 <= truth && truth <= s.p97_5;
  t.estimates.push_back(estimate);
  t.mcVar += s.sd * s.sd;
  t.medianBias += s.median / truth - 1;
  if (se) {
    t.fitVar += *se * *se;
    ++t.fitN;
  }
}

double Sd(const std::vector<double>& v) {
  const double mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
  double ss = 0;
  for (double x : v) ss += (x - mean) * (x - mean);
  return std::sqrt(ss / static_cast<double>(v.size() - 1));
}

void Print(const char* name, const Tally& t, double truth) {
  const double mean =
      std::accumulate(t.estimates.begin(), t.estimates.end(), 0.0) / static_cast<double>(t.n);
  const double spread = Sd(t.estimates);
  std::printf(
      "%-4s 68%%: %5.1f %%   95%%: %5.1f %%   estimate bias %+6.2f %%   "
      "MC sd / replica sd %.3f   fit SE / replica sd %s\n",
      name, 100.0 * t.in68 / t.n, 100.0 * t.in95 / t.n, 100 * (mean / truth - 1),
      std::sqrt(t.mcVar / t.n) / spread,
      t.fitN > 0 ? std::to_string(std::sqrt(t.fitVar / t.fitN) / spread).c_str() : "-");
}

}  // namespace

int main(int argc, char** argv) {
  int replicas = 200, draws = 2000, threads = 0;
  double noise = 0.01, calibration = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--replicas"))
      replicas = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--draws"))
      draws = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--noise"))
      noise = std::atof(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--calibration"))
      calibration = std::atof(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--threads"))
      threads = std::atoi(argv[i + 1]);
    else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return 2;
    }
  }
  vorlane::testing::CoilSeries truth;
  truth.qRgMax = 0.5;  // a small coil: the Guinier line's own bias stays far below the noise
  truth.noise = noise;
  truth.concs = {0.0004, 0.0008, 0.0012, 0.0016, 0.002, 0.0024};
  const double trueRg = vorlane::testing::CoilRg(truth);
  std::printf(
      "%d replicas of Mw %.4g, Rg %.4g A, A2 %.4g; %d angles x %zu concentrations; "
      "%.3g reading noise; calibration error %.3g; %d draws each\n",
      replicas, truth.mw, trueRg, truth.a2, static_cast<int>(truth.angles.size()),
      truth.concs.size(), noise, calibration, draws);

  Tally mw, a2, rg;
  vorlane::fit::NormalStream calibrationErrors(99, 0);
  for (int k = 0; k < replicas; ++k) {
    vorlane::testing::CoilSeries series = truth;
    series.seed = static_cast<uint32_t>(1 + k);
    AppState s;
    vorlane::LoadDataSet(s, vorlane::testing::ReadCoilSeries(series));
    if (calibration > 0) {
      // The standard's Rayleigh ratio as used is off by one relative error for the whole file.
      const double factor = 1 + calibration * calibrationErrors.Next();
      vorlane::DataSet& d = s.data;
      for (int c = 1; c < d.numConcs; ++c) {
        for (int a = 1; a <= d.numAngles; ++a) {
          d.rayleigh[c][a] = static_cast<float>(d.rayleigh[c][a] * factor);
          d.cOverR[c][a] = static_cast<float>(d.cOverR[c][a] / factor);
        }
      }
    }
    BatchOptions options;
    options.dnDc = static_cast<float>(truth.dnDc);
    RunBatchAnalysis(s, options);
    McSettings settings;
    settings.draws = draws;
    settings.seed = 1000 + static_cast<uint64_t>(k);
    settings.rayleighRel = calibration;
    settings.threads = threads;
    settings.budget = false;
    const McResult r = RunMonteCarlo(s, settings);
    if (!r.mw.summary || !r.a2.summary || !r.rgZero.summary) {
      std::fprintf(stderr, "replica %d: no result\n", k);
      continue;
    }
    const TwoStepUncertainties u = ComputeUncertainties(s, s.rgvsCOrder, s.ivsCOrder);
    // The fits' errors leave out the calibration: compare them only without it.
    Count(mw, *r.mw.summary, truth.mw, s.mw, calibration > 0 ? std::nullopt : u.mwErr);
    Count(a2, *r.a2.summary, truth.a2, s.a2, calibration > 0 ? std::nullopt : u.a2Err);
    Count(rg, *r.rgZero.summary, trueRg, s.rgZero, u.rgZeroErr);
  }
  Print("Mw", mw, truth.mw);
  Print("A2", a2, truth.a2);
  Print("Rg", rg, trueRg);
  return 0;
}
