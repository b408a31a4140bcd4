// Measures the dust screen on synthetic Debye-coil series with 1 % noise: how many raised readings
// it finds, how many it suggests on the same files without dust, and how close Mw and Rg come
// after deleting what it suggests to the analysis of the file without dust.
//
//   dust_check [--files N] [--seed S] [--sigmas K] [--share F] [--method berry|zimm|guinier]
//              [--order O] [--noise X] [--list]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "batch/option_values.h"
#include "fit/batch_analysis.h"
#include "fit/dust_screen.h"
#include "state/app_state.h"
#include "support/coil_series.h"
#include "support/dusty_coils.h"

namespace {

using namespace vorlane;

// Not every use fills all fields: the screen of a dust-free file sets just dust and leaves mw and
// rg at 0. A zero in either also marks a result that main leaves out of the comparison.
struct Analysis {
  double mw = 0;
  double rg = 0;
  std::vector<fit::DustSuggestion> dust;
};

// Runs one series through the batch route. The options come by value because dn/dc is overwritten
// with that of the series, and the state is fresh on each call so that nothing carries over
// between files. Mw and Rg are read from the state, so the run has to come before the return.
Analysis Analyse(const testing::CoilSeries& s, fit::BatchOptions o) {
  AppState state;
  state.data = testing::ReadCoilSeries(s);
  o.dnDc = static_cast<float>(s.dnDc);
  const fit::BatchOutcome out = fit::RunBatchAnalysis(state, o);
  return {state.mw, state.rgZero, out.dust};
}

// Takes a copy because it sorts. The result is an element of the list, without interpolation: with
// four values, p = 0.5 picks index 2, and p = 1 would give index 4, which is capped at 3, the
// maximum. An empty list gives NaN, as happens when no file could be compared.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(std::min<double>(v.size() - 1, std::floor(p * v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  int files = 400;
  uint32_t seed = 1;
  double share = fit::kDustSignShare;
  double noise = 0.01;
  bool list = false;  // print every suggestion
  fit::BatchOptions base;
  base.route.method = AngularMethod::Berry;
  base.route.order = 1;
  for (int i = 1; i < argc; ++i) {
    // Moves i on to the value, so that the loop does not read it as the next option.
    const auto next = [&] { return i + 1 < argc ? argv[++i] : ""; };
    if (std::strcmp(argv[i], "--files") == 0) {
      files = std::atoi(next());
    } else if (std::strcmp(argv[i], "--seed") == 0) {
      seed = static_cast<uint32_t>(std::atoi(next()));
    } else if (std::strcmp(argv[i], "--sigmas") == 0) {
      base.dustSigmas = std::atof(next());
    } else if (std::strcmp(argv[i], "--list") == 0) {
      list = true;
    } else if (std::strcmp(argv[i], "--noise") == 0) {
      noise = std::atof(next());
    } else if (std::strcmp(argv[i], "--share") == 0) {
      share = std::atof(next());
    } else if (std::strcmp(argv[i], "--order") == 0) {
      base.route.order = static_cast<int16_t>(std::atoi(next()));
    } else if (std::strcmp(argv[i], "--method") == 0) {
      // An unknown method name arrives as an exception; it ends the program with the same code 2
      // as a usage error.
      try {
        base.route.method = batch::MethodValue(next(), "--method");
      } catch (const batch::OptionError& e) {
        std::fprintf(stderr, "dust_check: %s\n", e.what());
        return 2;
      }
    } else {
      std::fprintf(stderr,
                   "usage: dust_check [--files N] [--seed S] [--sigmas K] [--share F] [--method M] "
                   "[--order O] [--noise X] [--list]\n");
      return 2;
    }
  }
  // Keyed by the exact raise, so readings share a row only when their raises are equal as doubles.
  // The map's order makes the table run from the smallest raise to the largest.
  std::map<double, std::pair<int, int>> foundByRaise;  // raise: found, drawn
  std::map<int, std::pair<int, int>> foundByAngle;
  int cleanSuggestions = 0, cleanFilesWithAny = 0, falseOnDusty = 0;
  std::vector<double> mwDev, rgDev, mwDevRaw, rgDevRaw;
  int mwWithin = 0, rgWithin = 0, compared = 0;
  // The same comparison for a perfect screen: the raised readings deleted, and no other.
  int mwWithinIdeal = 0, rgWithinIdeal = 0;
  for (const testing::DustyCoil& coil : testing::DustyCoils(files, seed, noise)) {
    const testing::CoilSeries& s = coil.clean;
    const testing::CoilSeries& dusty = coil.dusty;
    const double virialMax = coil.virialMax;
    fit::DustSettings settings = fit::DustSettingsOf(base);
    // The share is not part of base, so it has to be set here for each file. It reaches the two
    // FindDust calls but not the Analyse runs, which receive batch options.
    settings.signShare = share;
    Analysis clean;
    // Whatever the screen suggests here is a false alarm, since no reading of this series was
    // raised.
    clean.dust = fit::FindDust(testing::ReadCoilSeries(s), settings);
    cleanSuggestions += static_cast<int>(clean.dust.size());
    cleanFilesWithAny += clean.dust.empty() ? 0 : 1;
    if (list) {
      for (const auto& d : clean.dust) {
        std::printf("clean qRg %.2f virial %.2f: %s %s\n", s.qRgMax, virialMax,
                    fit::DustViewKey(d.view), fit::DustReason(d).c_str());
      }
    }
    // What --find-dust does: the suggestions deleted before the route.
    const std::vector<fit::DustSuggestion> suggested =
        fit::FindDust(testing::ReadCoilSeries(dusty), settings);
    // A copy for each file, as deletions left in base would carry over to the files that follow.
    fit::BatchOptions remove = base;
    for (const auto& d : suggested) remove.killPoints.push_back({d.conc, d.angle});
    Analysis found = Analyse(dusty, remove);
    // Replaces the list from the run after deletion: hits and false alarms are judged on what was
    // suggested while the raised readings were still present.
    found.dust = suggested;
    const Analysis raw = Analyse(dusty, base);
    for (const auto& r : dusty.raises) {
      bool hit = false;
      // A hit needs both the concentration and the angle to match; a suggestion at the right angle
      // of another concentration does not count.
      for (const auto& d : found.dust) hit = hit || (d.conc == r.conc && d.angle == r.angle);
      auto& byRaise = foundByRaise[r.by];
      byRaise.first += hit;
      ++byRaise.second;
      // The breakdown by angle leaves out smaller raises. The same limit of 0.3 selects the rows
      // for the total further down, and the printed texts say 30 %, so all of these have to change
      // together.
      if (r.by >= 0.3) {
        auto& byAngle = foundByAngle[r.angle];
        byAngle.first += hit;
        ++byAngle.second;
      }
    }
    if (list) {
      std::printf("dusty qRg %.2f virial %.2f raised:", s.qRgMax, virialMax);
      for (const auto& r : dusty.raises) std::printf(" %d:%d by %g", r.conc, r.angle, r.by);
      std::printf("\n");
      for (const auto& d : found.dust) {
        std::printf("   %s %s\n", fit::DustViewKey(d.view), fit::DustReason(d).c_str());
      }
    }
    // The reverse of the search above: each suggestion without a matching raise is a false alarm,
    // counted per suggestion.
    for (const auto& d : found.dust) {
      bool raised = false;
      for (const auto& r : dusty.raises)
        raised = raised || (d.conc == r.conc && d.angle == r.angle);
      falseOnDusty += raised ? 0 : 1;
    }
    // The reference is the dust-free file analysed with the same options, not the values the coil
    // was made from. Errors of the noise or of the method itself are therefore not charged to the
    // screen.
    const Analysis truth = Analyse(s, base);
    // Files where either analysis gave no positive Mw and Rg are left out, and the percentages
    // below are shares of compared, not of files. The raw and ideal results are not part of this
    // condition: an Mw of 0 there counts as 100 % off.
    if (truth.mw > 0 && truth.rg > 0 && found.mw > 0 && found.rg > 0) {
      ++compared;
      // In percent, so a found Mw of 100.5 against 100 gives 0.5 and passes the limit of 1.
      const double dm = 100 * std::fabs(found.mw / truth.mw - 1);
      const double dr = 100 * std::fabs(found.rg / truth.rg - 1);
      mwDev.push_back(dm);
      rgDev.push_back(dr);
      mwWithin += dm <= 1 ? 1 : 0;
      rgWithin += dr <= 2 ? 1 : 0;
      fit::BatchOptions ideal = base;
      for (const auto& r : dusty.raises) ideal.killPoints.push_back({r.conc, r.angle});
      const Analysis perfect = Analyse(dusty, ideal);
      // The same limits as for the screen, written as fractions: 0.01 for Mw and 0.02 for Rg. The
      // gap between the two pairs of counts shows what is lost through missed readings and false
      // alarms.
      mwWithinIdeal += std::fabs(perfect.mw / truth.mw - 1) <= 0.01 ? 1 : 0;
      rgWithinIdeal += std::fabs(perfect.rg / truth.rg - 1) <= 0.02 ? 1 : 0;
      mwDevRaw.push_back(100 * std::fabs(raw.mw / truth.mw - 1));
      rgDevRaw.push_back(100 * std::fabs(raw.rg / truth.rg - 1));
    }
  }
  std::printf("%d files (seed %u, noise %g %%), %s order %d, k = %g, share %g\n\n", files, seed,
              100 * noise, MethodName(base.route.method), *base.route.order, base.dustSigmas,
              share);
  std::printf("| raise of the excess | found |\n|---|---|\n");
  int bigFound = 0, bigAll = 0;
  for (const auto& [by, fa] : foundByRaise) {
    // The raise is stored as a fraction, so 0.3 is printed as 30 %.
    std::printf("| %g %% | %d of %d (%.1f %%) |\n", 100 * by, fa.first, fa.second,
                100.0 * fa.first / std::max(fa.second, 1));
    if (by >= 0.3) {
      bigFound += fa.first;
      bigAll += fa.second;
    }
  }
  std::printf("\nRaised by 30 %% or more: %d of %d found (%.1f %%)\n", bigFound, bigAll,
              100.0 * bigFound / std::max(bigAll, 1));
  std::printf("By angle (30 %% or more):");
  for (const auto& [a, fa] : foundByAngle) std::printf(" %d: %d/%d", a, fa.first, fa.second);
  std::printf("\nFiles without dust: %d suggestions in %d files (%d files with any)\n",
              cleanSuggestions, files, cleanFilesWithAny);
  std::printf("Files with dust: %d suggestions of readings not raised\n", falseOnDusty);
  // The divisor of at least 1 makes the shares 0 % when no file could be compared.
  std::printf(
      "Against the dust-free file (%d files): Mw within 1 %% in %d (%.1f %%), Rg within 2 %% in "
      "%d (%.1f %%)\n",
      compared, mwWithin, 100.0 * mwWithin / std::max(compared, 1), rgWithin,
      100.0 * rgWithin / std::max(compared, 1));
  std::printf(
      "  a perfect screen (the raised readings deleted): Mw within 1 %% in %.1f %%, Rg "
      "within 2 %% in %.1f %%\n",
      100.0 * mwWithinIdeal / std::max(compared, 1), 100.0 * rgWithinIdeal / std::max(compared, 1));
  // The raw deviations are collected in the same branch as the screened ones, so both medians
  // cover the same files.
  std::printf(
      "  |dMw| median %.3f %%, 95th %.3f %%, max %.3f %%; without the screen median %.2f %%\n",
      Percentile(mwDev, 0.5), Percentile(mwDev, 0.95), Percentile(mwDev, 1.0),
      Percentile(mwDevRaw, 0.5));
  std::printf(
      "  |dRg| median %.3f %%, 95th %.3f %%, max %.3f %%; without the screen median %.2f %%\n",
      Percentile(rgDev, 0.5), Percentile(rgDev, 0.95), Percentile(rgDev, 1.0),
      Percentile(rgDevRaw, 0.5));
  return 0;
}
