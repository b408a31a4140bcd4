// Measures the dynamic light scattering analysis on many draws of the synthetic correlator sets:
// how far Rh, the PDI, kD and the two modes' radii lie from the truth, how often the truth lies
// within three reported errors, and how often the spoilt repeat (and nothing else) is flagged.
//
// Usage: dls_coverage [DRAWS] [FIRST_SEED]   (500 draws from seed 1 by default; one draw also
// prints its values with their errors: `dls_coverage 1 1` gives those of samples/dls/)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dls/cumulants.h"
#include "dls/rate_distribution.h"
#include "support/correlator_sets.h"

namespace {

using vorlane::testing::CorrelatorSet;
using vorlane::testing::CorrelatorSetAnalysis;
using vorlane::testing::CorrelatorSetOptions;

// Deviations from the truth (relative or absolute) and whether each lay within three errors.
struct Tally {
  const char* what;
  bool relative;
  std::vector<double> deviations;
  int covered = 0;
  bool verbose = false;

  void Add(double value, double error, double truth) {
    if (verbose) std::printf("%-28s %.6g \u00b1 %.2g (truth %.6g)\n", what, value, error, truth);
    deviations.push_back(relative ? value / truth - 1 : value - truth);
    if (std::fabs(value - truth) < 3 * error) ++covered;
  }

  void Print() const {
    const double n = static_cast<double>(deviations.size());
    double mean = 0, worst = 0;
    for (double d : deviations) {
      mean += d / n;
      worst = std::max(worst, std::fabs(d));
    }
    double ss = 0;
    for (double d : deviations) ss += (d - mean) * (d - mean);
    const double sd = deviations.size() > 1 ? std::sqrt(ss / (n - 1)) : 0;
    const double scale = relative ? 100 : 1;
    std::printf("%-28s mean %+9.4f%s  sd %8.4f%s  worst %8.4f%s  within 3 errors %5.1f %%\n", what,
                mean * scale, relative ? " %" : "  ", sd * scale, relative ? " %" : "  ",
                worst * scale, relative ? " %" : "  ", 100.0 * covered / n);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int draws = argc > 1 ? std::atoi(argv[1]) : 500;
  const uint32_t first = argc > 2 ? static_cast<uint32_t>(std::atoi(argv[2])) : 1u;
  if (draws <= 0) {
    std::fprintf(stderr, "usage: dls_coverage [DRAWS] [FIRST_SEED]\n");
    return 2;
  }
  Tally narrowRh{"narrow Rh", true, {}}, narrowPdi{"narrow PDI", false, {}};
  Tally schulzRh{"Schulz Rh", true, {}}, schulzPdi{"Schulz PDI", false, {}};
  Tally seriesRh{"concentrations Rh0", true, {}}, seriesKd{"concentrations kD", true, {}};
  Tally badRh{"bad repeat Rh (set aside)", true, {}};
  if (draws == 1) {
    for (Tally* t : {&narrowRh, &narrowPdi, &schulzRh, &schulzPdi, &seriesRh, &seriesKd, &badRh}) {
      t->verbose = true;
    }
  }
  std::vector<double> fastDev, slowDev;
  int twoResolved = 0, twoRuns = 0, twoCumulantsRefused = 0;
  int badFound = 0, badOnly = 0, soundFlagged = 0;

  for (int d = 0; d < draws; ++d) {
    CorrelatorSetOptions options;
    options.seed = first + static_cast<uint32_t>(d);

    const CorrelatorSet narrow = vorlane::testing::NarrowCorrelatorSet(options);
    const CorrelatorSetAnalysis n = vorlane::testing::AnalyseCorrelatorSet(narrow);
    narrowRh.Add(n.rh0.metres, n.rh0.error, narrow.rh0);
    narrowPdi.Add(n.meanPdi, n.meanPdiErr, narrow.pdi);
    for (const auto& run : n.runs) soundFlagged += run.flagged;

    const CorrelatorSet schulz = vorlane::testing::SchulzCorrelatorSet(options);
    const CorrelatorSetAnalysis s = vorlane::testing::AnalyseCorrelatorSet(schulz);
    schulzRh.Add(s.rh0.metres, s.rh0.error, schulz.rh0);
    schulzPdi.Add(s.meanPdi, s.meanPdiErr, schulz.pdi);
    for (const auto& run : s.runs) soundFlagged += run.flagged;

    const CorrelatorSet series = vorlane::testing::ConcentrationCorrelatorSet(options);
    const CorrelatorSetAnalysis c = vorlane::testing::AnalyseCorrelatorSet(series);
    seriesRh.Add(c.rh0.metres, c.rh0.error, series.rh0);
    seriesKd.Add(c.concFit.kD, c.concFit.kDErr, series.kD);
    for (const auto& run : c.runs) soundFlagged += run.flagged;

    const CorrelatorSet two = vorlane::testing::TwoModeCorrelatorSet(options);
    const CorrelatorSetAnalysis t = vorlane::testing::AnalyseCorrelatorSet(two);
    for (const auto& run : t.runs) {
      ++twoRuns;
      twoCumulantsRefused += !run.cumulants.meaningful;
      const vorlane::dls::RateDistribution dist =
          vorlane::dls::FitRateDistribution(run.correlogram, {}, run.conditions);
      std::vector<const vorlane::dls::RatePeak*> peaks;
      for (const auto& p : dist.peaks) {
        if (p.fraction >= 0.05 && !p.atEdge) peaks.push_back(&p);
      }
      if (peaks.size() != 2) {
        std::printf("seed %u, %s: %zu peaks:", options.seed, run.source->name.c_str(),
                    peaks.size());
        for (const auto& p : dist.peaks) {
          std::printf(" [Rh %.2f nm, %.3f%s]", *p.rh * 1e9, p.fraction, p.atEdge ? ", edge" : "");
        }
        std::printf("\n");
        continue;
      }
      ++twoResolved;
      if (draws == 1) {
        std::printf("%s: peaks Rh %.3f nm (%.3f of the light), %.3f nm (%.3f); cumulant PDI %.3f\n",
                    run.source->name.c_str(), *peaks[0]->rh * 1e9, peaks[0]->fraction,
                    *peaks[1]->rh * 1e9, peaks[1]->fraction, run.cumulants.pdi);
      }
      slowDev.push_back(*peaks[0]->rh / two.modeRh[1] - 1);
      fastDev.push_back(*peaks[1]->rh / two.modeRh[0] - 1);
    }

    const CorrelatorSet bad = vorlane::testing::BadRepeatCorrelatorSet(options);
    const CorrelatorSetAnalysis b = vorlane::testing::AnalyseCorrelatorSet(bad, true);
    bool found = false, others = false;
    for (const auto& run : b.runs) {
      if (run.source->bad) found = run.flagged;
      if (!run.source->bad && run.flagged) others = true;
    }
    badFound += found;
    badOnly += found && !others;
    badRh.Add(b.rh0.metres, b.rh0.error, bad.rh0);
  }

  std::printf("%d draws from seed %u\n", draws, first);
  for (const Tally* t :
       {&narrowRh, &narrowPdi, &schulzRh, &schulzPdi, &seriesRh, &seriesKd, &badRh}) {
    t->Print();
  }
  const auto spread = [](const char* what, const std::vector<double>& v) {
    const double n = static_cast<double>(v.size());
    double mean = 0, worst = 0;
    for (double x : v) {
      mean += x / n;
      worst = std::max(worst, std::fabs(x));
    }
    double ss = 0;
    for (double x : v) ss += (x - mean) * (x - mean);
    const long within =
        std::count_if(v.begin(), v.end(), [](double x) { return std::fabs(x) <= 0.05; });
    std::printf("%-28s mean %+9.4f %%  sd %8.4f %%  worst %8.4f %%  within 5 %% in %ld of %zu\n",
                what, 100 * mean, v.size() > 1 ? 100 * std::sqrt(ss / (n - 1)) : 0.0, 100 * worst,
                within, v.size());
  };
  std::printf(
      "two modes: %d of %d runs resolved into two peaks; the cumulants not meaningful in "
      "%d\n",
      twoResolved, twoRuns, twoCumulantsRefused);
  spread("two modes, Rh 6 nm", fastDev);
  spread("two modes, Rh 60 nm", slowDev);
  std::printf(
      "bad repeat flagged in %d of %d draws (alone in %d); sound runs flagged elsewhere: "
      "%d\n",
      badFound, draws, badOnly, soundFlagged);
  return 0;
}
