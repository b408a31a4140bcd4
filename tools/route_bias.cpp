// Prints how far Rg and Mw land from the truth on synthetic Debye coils written with the Zimm
// equation, by both routes to c = 0 (the apparent radii against c, and the zero-concentration
// line) and by the comparison's recommendation, over q Rg max and 2 A2 Mw c max: the figures
// behind the recommendation.
//
//   route_bias                         noise-free coils: the bias of each route in per cent
//   route_bias --noise 0.01 [--seeds N] [--first-seed S]
//                                      noisy replicas: how often the truth lies within three
//                                      reported standard errors of the recommended result
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fit/formalism_comparison.h"
#include "state/app_state.h"
#include "support/coil_series.h"

namespace {

using namespace vorlane;

constexpr double kQRgMax[] = {0.3, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0};
constexpr double kVirialMax[] = {0.2, 0.5, 1.0, 2.0, 3.0};

testing::CoilSeries Coil(double qRgMax, double virialMax, double noise, uint32_t seed) {
  testing::CoilSeries s;
  s.mw = 5e5;
  s.qRgMax = qRgMax;
  // 2 A2 Mw c at the highest concentration.
  s.a2 = virialMax / (2 * s.mw * s.concs.back());
  s.noise = noise;
  s.seed = seed;
  return s;
}

fit::Comparison Compare(const testing::CoilSeries& s) {
  AppState state;
  state.data = testing::ReadCoilSeries(s);
  fit::CompareOptions o;
  o.dnDc = static_cast<float>(s.dnDc);
  return fit::CompareFormalisms(state, o);
}

const fit::ComparisonRow* Row(const fit::Comparison& c, fit::AngularMethod m, int order,
                              fit::RgRoute route) {
  for (const fit::ComparisonRow& r : c.rows) {
    if (r.route.method == m && r.route.order == order && r.route.rgFrom == route) return &r;
  }
  return nullptr;
}

std::string Percent(const fit::ComparisonRow* r, double truth, bool rg) {
  if (r == nullptr) return "-";
  const double v = rg ? r->rgZero : r->mw;
  if (!(v > 0)) return "-";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%+.2f", 100 * (v / truth - 1));
  return buf;
}

int NoiseFree() {
  using fit::AngularMethod;
  using fit::RgRoute;
  std::printf(
      "| q Rg max | 2 A2 Mw c max | Berry 1 per conc. | Berry 2 per conc. | Berry 1 line | "
      "Berry 2 line | Guinier 2 line | Recommended Rg | Recommended Mw | Recommended |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
  double worstRg = 0, worstMw = 0;
  for (double qRg : kQRgMax) {
    for (double v : kVirialMax) {
      const testing::CoilSeries s = Coil(qRg, v, 0, 1);
      const double rg = testing::CoilRg(s);
      const fit::Comparison c = Compare(s);
      const fit::ComparisonRow* best =
          c.recommended >= 0 ? &c.rows[static_cast<size_t>(c.recommended)] : nullptr;
      std::printf("| %.1f | %.1f | %s | %s | %s | %s | %s | %s | %s | %s |\n", qRg, v,
                  Percent(Row(c, AngularMethod::Berry, 1, RgRoute::PerConc), rg, true).c_str(),
                  Percent(Row(c, AngularMethod::Berry, 2, RgRoute::PerConc), rg, true).c_str(),
                  Percent(Row(c, AngularMethod::Berry, 1, RgRoute::ZeroConc), rg, true).c_str(),
                  Percent(Row(c, AngularMethod::Berry, 2, RgRoute::ZeroConc), rg, true).c_str(),
                  Percent(Row(c, AngularMethod::Guinier, 2, RgRoute::ZeroConc), rg, true).c_str(),
                  Percent(best, rg, true).c_str(), Percent(best, s.mw, false).c_str(),
                  best != nullptr
                      ? (fit::RowName(*best) + ", " + fit::RouteName(best->route.rgFrom)).c_str()
                      : "-");
      if (best != nullptr && best->rgZero > 0 && best->mw > 0) {
        worstRg = std::max(worstRg, std::fabs(best->rgZero / rg - 1));
        worstMw = std::max(worstMw, std::fabs(best->mw / s.mw - 1));
      } else {
        worstRg = worstMw = INFINITY;
      }
    }
  }
  std::printf("\nWorst recommended: Rg %.2f %%, Mw %.2f %%\n", 100 * worstRg, 100 * worstMw);
  return 0;
}

int Noisy(double noise, int seeds, uint32_t firstSeed) {
  int cases = 0, rgIn = 0, mwIn = 0, a2In = 0;
  std::printf("| q Rg max | 2 A2 Mw c max | Rg within 3 SE | Mw within 3 SE | A2 within 3 SE |\n");
  std::printf("|---|---|---|---|---|\n");
  for (double qRg : kQRgMax) {
    for (double v : kVirialMax) {
      int rgHere = 0, mwHere = 0, a2Here = 0;
      for (int k = 0; k < seeds; ++k) {
        const testing::CoilSeries s = Coil(qRg, v, noise, firstSeed + static_cast<uint32_t>(k));
        const fit::Comparison c = Compare(s);
        ++cases;
        if (c.recommended < 0) continue;
        const fit::ComparisonRow& best = c.rows[static_cast<size_t>(c.recommended)];
        const auto within = [](double value, const std::optional<double>& err, double truth) {
          return value > 0 && err && std::fabs(value - truth) <= 3 * *err;
        };
        rgHere += within(best.rgZero, best.rgZeroErr, testing::CoilRg(s));
        mwHere += within(best.mw, best.mwErr, s.mw);
        a2Here += within(best.a2, best.a2Err, s.a2) ? 1 : 0;
      }
      rgIn += rgHere;
      mwIn += mwHere;
      a2In += a2Here;
      std::printf("| %.1f | %.1f | %d of %d | %d of %d | %d of %d |\n", qRg, v, rgHere, seeds,
                  mwHere, seeds, a2Here, seeds);
    }
  }
  std::printf("\nAll %d cases: Rg %.1f %%, Mw %.1f %%, A2 %.1f %% within three standard errors\n",
              cases, 100.0 * rgIn / cases, 100.0 * mwIn / cases, 100.0 * a2In / cases);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  double noise = 0;
  int seeds = 10;
  uint32_t firstSeed = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--noise") == 0 && i + 1 < argc) {
      noise = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--seeds") == 0 && i + 1 < argc) {
      seeds = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--first-seed") == 0 && i + 1 < argc) {
      firstSeed = static_cast<uint32_t>(std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: route_bias [--noise X [--seeds N] [--first-seed S]]\n");
      return 2;
    }
  }
  return noise > 0 ? Noisy(noise, seeds, firstSeed) : NoiseFree();
}
