// Measures the dynamic light scattering analysis on many draws of the synthetic correlator sets:
// how far Rh, the PDI, kD and the two modes' radii lie from the truth, how often the truth lies
// within three reported errors, and how often the spoilt repeat (and nothing else) is flagged.
//
// Usage: dls_coverage [--weights squared|noise|uniform] [DRAWS] [FIRST_SEED]
//   500 draws from seed 1 by default; one draw also prints its values with their errors
//   (`dls_coverage 1 1` gives those of samples/dls/). --weights sets the cumulant fits' weights
//   (the analysis' default: squared).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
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
  double target;  // the accuracy asked of one draw (relative or absolute, as the deviations)
  // Deviations are kept as fractions or absolute values, and Print does the scaling to percent.
  // The default here and on the two fields below lets main build a tally from its first three
  // fields alone.
  std::vector<double> deviations = {};
  int covered = 0;
  bool verbose = false;

  // A relative tally divides by the truth, which therefore must not be zero. A value of 10.2 with
  // error 0.1 against a truth of 10 stores 0.02 and counts as covered, since 0.2 is below 0.3. The
  // comparison is strict, so a result with an error of zero is not counted, and neither is a NaN.
  void Add(double value, double error, double truth) {
    if (verbose) std::printf("%-28s %.6g \u00b1 %.2g (truth %.6g)\n", what, value, error, truth);
    deviations.push_back(relative ? value / truth - 1 : value - truth);
    if (std::fabs(value - truth) < 3 * error) ++covered;
  }

  // Divides by the number of deviations, so at least one Add has to come first. main keeps to this
  // by refusing fewer than one draw and by adding once per draw to each tally.
  void Print() const {
    const double n = static_cast<double>(deviations.size());
    double mean = 0, worst = 0;
    for (double d : deviations) {
      mean += d / n;
      worst = std::max(worst, std::fabs(d));
    }
    double ss = 0;
    for (double d : deviations) ss += (d - mean) * (d - mean);
    // This is the sample deviation with divisor n - 1; a single draw gives 0 instead of zero
    // divided by zero.
    const double sd = deviations.size() > 1 ? std::sqrt(ss / (n - 1)) : 0;
    // Relative tallies print in percent, so a target of 0.01 reads "within 1 %". Absolute ones
    // print unscaled, with two spaces in place of the sign to keep the columns aligned.
    const double scale = relative ? 100 : 1;
    const long onTarget = std::count_if(deviations.begin(), deviations.end(),
                                        [this](double d) { return std::fabs(d) <= target; });
    std::printf(
        "%-26s mean %+8.4f%s  sd %7.4f%s  worst %7.4f%s  within %g%s %5.1f %%  within 3 errors "
        "%5.1f %%\n",
        what, mean * scale, relative ? " %" : "  ", sd * scale, relative ? " %" : "  ",
        worst * scale, relative ? " %" : "  ", target * scale, relative ? " %" : "",
        100.0 * static_cast<double>(onTarget) / n, 100.0 * covered / n);
  }
};

}  // namespace

int main(int argc, char** argv) {
  vorlane::dls::CumulantSettings settings;
  std::vector<std::string_view> numbers;
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // The option is taken only when a value follows it. Other words land in numbers; text such as
    // "--help" in first place becomes 0 through atoi and is then refused by the check on draws.
    if (arg == "--weights" && i + 1 < argc) {
      const std::string_view w = argv[++i];
      if (w == "squared") {
        settings.weights = vorlane::dls::CumulantWeights::Squared;
      } else if (w == "noise") {
        settings.weights = vorlane::dls::CumulantWeights::Noise;
      } else if (w == "uniform") {
        settings.weights = vorlane::dls::CumulantWeights::Uniform;
      } else {
        ok = false;
      }
    } else {
      numbers.push_back(arg);
    }
  }
  // Passing data() to atoi works because each view spans a whole argv string, which ends in a null
  // character.
  const int draws = numbers.size() > 0 ? std::atoi(numbers[0].data()) : 500;
  const uint32_t first =
      numbers.size() > 1 ? static_cast<uint32_t>(std::atoi(numbers[1].data())) : 1u;
  if (!ok || draws <= 0 || numbers.size() > 2) {
    std::fprintf(stderr,
                 "usage: dls_coverage [--weights squared|noise|uniform] [DRAWS] [FIRST_SEED]\n");
    return 2;
  }
  Tally narrowRh{"narrow Rh", true, 0.01}, narrowPdi{"narrow PDI", false, 0.02};
  Tally schulzRh{"Schulz Rh", true, 0.01}, schulzPdi{"Schulz PDI", false, 0.02};
  Tally seriesRh{"concentrations Rh0", true, 0.01}, seriesKd{"concentrations kD", true, 0.1};
  Tally badRh{"bad repeat Rh, set aside", true, 0.01};
  if (draws == 1) {
    // The loop goes over pointers so that the flag is set on the tallies themselves and not on
    // copies.
    for (Tally* t : {&narrowRh, &narrowPdi, &schulzRh, &schulzPdi, &seriesRh, &seriesKd, &badRh}) {
      t->verbose = true;
    }
  }
  std::vector<double> fastDev, slowDev;
  int twoResolved = 0, twoRuns = 0, twoCumulantsRefused = 0;
  int badFound = 0, badOnly = 0, soundFlagged = 0;

  for (int d = 0; d < draws; ++d) {
    CorrelatorSetOptions options;
    // Seeds are consecutive: 3 draws from seed 5 use 5, 6 and 7. A draw that stands out in a long
    // run can be repeated alone, with its printed values, by giving its seed and one draw.
    options.seed = first + static_cast<uint32_t>(d);

    const CorrelatorSet narrow = vorlane::testing::NarrowCorrelatorSet(options);
    const CorrelatorSetAnalysis n = vorlane::testing::AnalyseCorrelatorSet(narrow, false, settings);
    narrowRh.Add(n.rh0.metres, n.rh0.error, narrow.rh0);
    narrowPdi.Add(n.meanPdi, n.meanPdiErr, narrow.pdi);
    // Each flagged run adds 1. The narrow, Schulz and concentration sets feed this count; the
    // two-mode runs do not, and wrong flags in the spoilt set go into others below.
    for (const auto& run : n.runs) soundFlagged += run.flagged;

    const CorrelatorSet schulz = vorlane::testing::SchulzCorrelatorSet(options);
    const CorrelatorSetAnalysis s = vorlane::testing::AnalyseCorrelatorSet(schulz, false, settings);
    schulzRh.Add(s.rh0.metres, s.rh0.error, schulz.rh0);
    schulzPdi.Add(s.meanPdi, s.meanPdiErr, schulz.pdi);
    for (const auto& run : s.runs) soundFlagged += run.flagged;

    const CorrelatorSet series = vorlane::testing::ConcentrationCorrelatorSet(options);
    const CorrelatorSetAnalysis c = vorlane::testing::AnalyseCorrelatorSet(series, false, settings);
    seriesRh.Add(c.rh0.metres, c.rh0.error, series.rh0);
    seriesKd.Add(c.concFit.kD, c.concFit.kDErr, series.kD);
    for (const auto& run : c.runs) soundFlagged += run.flagged;

    const CorrelatorSet two = vorlane::testing::TwoModeCorrelatorSet(options);
    const CorrelatorSetAnalysis t = vorlane::testing::AnalyseCorrelatorSet(two, false, settings);
    for (const auto& run : t.runs) {
      ++twoRuns;
      // Counted before the peaks are judged, so runs that fail to resolve are included here too.
      twoCumulantsRefused += !run.cumulants.meaningful;
      const vorlane::dls::RateDistribution dist =
          vorlane::dls::FitRateDistribution(run.correlogram, {}, run.conditions);
      // The pointers refer into dist.peaks and hold only while dist lives, that is for this pass
      // of the loop. Filtering keeps the order of the peaks, on which the comparison with the true
      // radii depends.
      std::vector<const vorlane::dls::RatePeak*> peaks;
      for (const auto& p : dist.peaks) {
        if (p.fraction >= 0.05 && !p.atEdge) peaks.push_back(&p);
      }
      // An unresolved run prints all its peaks, including those the filter dropped, to show why it
      // failed. It adds no deviation, so the spread of the radii describes resolved runs alone.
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
      // The first peak is held against the 60 nm mode and the second against the 6 nm one, so the
      // peaks must come with the larger radius first. In the opposite order the deviations would
      // be about -0.9 and 9 even for a perfect fit.
      slowDev.push_back(*peaks[0]->rh / two.modeRh[1] - 1);
      fastDev.push_back(*peaks[1]->rh / two.modeRh[0] - 1);
    }

    const CorrelatorSet bad = vorlane::testing::BadRepeatCorrelatorSet(options);
    // This set alone is analysed with true as the second argument; its Rh goes into the tally
    // labelled "set aside".
    const CorrelatorSetAnalysis b = vorlane::testing::AnalyseCorrelatorSet(bad, true, settings);
    bool found = false, others = false;
    for (const auto& run : b.runs) {
      if (run.source->bad) found = run.flagged;
      if (!run.source->bad && run.flagged) others = true;
    }
    if (!found) {
      std::printf("seed %u: the spoilt repeat is not flagged:", options.seed);
      for (const auto& run : b.runs) {
        std::printf(" %s%s D %.4g misfit %.2f beta %.3f;", run.source->bad ? "*" : "",
                    run.facts.label.c_str(), run.facts.dApp, run.facts.misfit, run.facts.beta);
      }
      std::printf("\n");
    }
    badFound += found;
    // Counts draws where the spoilt repeat was flagged and no sound run of the same set was, so it
    // cannot exceed badFound.
    badOnly += found && !others;
    badRh.Add(b.rh0.metres, b.rh0.error, bad.rh0);
  }

  std::printf("%d draws from seed %u, cumulant %s\n", draws, first,
              vorlane::dls::FitCumulants({}, settings).weightsText.c_str());
  for (const Tally* t :
       {&narrowRh, &narrowPdi, &schulzRh, &schulzPdi, &seriesRh, &seriesKd, &badRh}) {
    t->Print();
  }
  // Takes relative deviations as fractions and prints percent. For 0.02 and -0.04 the mean is -1
  // %, the sd 4.24 % and the worst 4 %, with 2 of 2 within 5 %. If no run was resolved, the vector
  // is empty, the loops do nothing and zeros are printed.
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
