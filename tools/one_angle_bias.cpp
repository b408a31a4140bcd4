// Prints how far the Debye plot at one angle lands from the truth: on one-angle files of coils
// written with the Zimm equation and the Debye function, in water and THF against the toluene
// standard, over q Rg at the angle, the coil's size and 2 A2 Mw c; without a correction (against
// the bound the output gives) and with the true radius assumed; with noise, how often the truth
// lies within three reported standard errors; and, given a multi-angle file, each of its angles
// against the angular route.
//
//   one_angle_bias                       noise-free tables
//   one_angle_bias --noise 0.005 [--seeds N]
//                                        noisy replicas at 90 degrees
//   one_angle_bias --file samples/PS50K.GAL --dndc 0.111
//                                        every angle of a file against its Berry route
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fit/batch_analysis.h"
#include "fit/debye_grid_fit.h"
#include "fit/one_angle.h"
#include "fit/uncertainty.h"
#include "io/raw_data_reader.h"
#include "state/app_state.h"
#include "support/coil_series.h"

namespace {

using namespace vorlane;

struct Solvent {
  const char* name;
  double n;
};
constexpr Solvent kSolvents[] = {{"water", 1.333}, {"THF", 1.405}};

// One angle, 90 degrees; q Rg there is qRg; 2 A2 Mw c reaches virial at the highest of five
// concentrations.
testing::CoilSeries Coil(double mw, double n, double qRg, double virial, double noise = 0,
                         uint32_t seed = 1) {
  testing::CoilSeries s;
  s.mw = mw;
  s.solventRI = n;
  s.angles = {90};
  s.qRgMax = qRg;
  s.concs = {0.001, 0.002, 0.003, 0.004, 0.005};
  s.a2 = virial / (2 * mw * s.concs.back());
  s.noise = noise;
  s.seed = seed;
  return s;
}

struct Outcome {
  bool ok = false;
  double mw = 0, a2 = 0, mwErr = 0, a2Err = 0;
};

Outcome Run(AppState& state, std::optional<float> assumedRg, float dnDc,
            std::optional<int> angle = std::nullopt) {
  fit::BatchOptions o;
  o.route.method = fit::AngularMethod::OneAngle;
  o.dnDc = dnDc;
  o.route.assumedRg = assumedRg.value_or(0);
  o.route.oneAngle = angle;
  const fit::BatchOutcome out = fit::RunBatchAnalysis(state, o);
  Outcome r;
  r.ok = out.resultsComputed;
  r.mw = state.mw;
  r.a2 = state.a2;
  const fit::TwoStepUncertainties u = fit::ComputeUncertainties(state, 0, state.ivsCOrder);
  r.mwErr = u.mwErr.value_or(0);
  r.a2Err = u.a2Err.value_or(0);
  return r;
}

Outcome Run(const testing::CoilSeries& s, std::optional<float> assumedRg) {
  AppState state;
  state.data = testing::ReadCoilSeries(s);
  return Run(state, assumedRg, static_cast<float>(s.dnDc));
}

double Pct(double v, double truth) {
  return 100 * (v / truth - 1);
}

int NoiseFree() {
  std::printf("Without a correction: Mw and A2 against the truth (%%), and q^2 Rg^2/3 (%%)\n\n");
  std::printf("| solvent | Mw (g/mol) | q Rg at 90 | 2 A2 Mw c max | Mw | q^2 Rg^2/3 | A2 |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  double worstMw = 0, worstA2 = 0;
  for (const Solvent& sv : kSolvents) {
    for (double mw : {1e4, 2e5}) {
      for (double qRg : {0.05, 0.10, 0.15, 0.20, 0.30}) {
        for (double v : {0.2, 1.0}) {
          const Outcome r = Run(Coil(mw, sv.n, qRg, v), std::nullopt);
          const testing::CoilSeries s = Coil(mw, sv.n, qRg, v);
          std::printf("| %s | %.0e | %.2f | %.1f | %+.3f | %.3f | %+.3f |\n", sv.name, mw, qRg, v,
                      Pct(r.mw, s.mw), 100 * qRg * qRg / 3, Pct(r.a2, s.a2));
          if (qRg <= 0.15 + 1e-9) {
            worstMw = std::max(worstMw, std::fabs(Pct(r.mw, s.mw)));
            worstA2 = std::max(worstA2, std::fabs(Pct(r.a2, s.a2)));
          }
        }
      }
    }
  }
  std::printf("\nWorst where q Rg <= 0.15: Mw %.3f %%, A2 %.3f %%\n\n", worstMw, worstA2);

  // The bound the output gives against the radius where Mw is found 1 % low, by bisection.
  std::printf("The bound: Rg below which Mw is less than 1 %% low\n\n");
  std::printf("| solvent | angle | q (cm^-1) | bound sqrt(0.03)/q (A) | measured (A) |\n");
  std::printf("|---|---|---|---|---|\n");
  for (const Solvent& sv : kSolvents) {
    for (double angle : {45.0, 90.0, 135.0}) {
      testing::CoilSeries s = Coil(4e4, sv.n, 0.1, 0.2);
      s.angles = {angle};
      const double q = testing::CoilQ(s, angle);
      double lo = 0.01, hi = 0.5;  // q Rg
      for (int i = 0; i < 50; ++i) {
        const double mid = (lo + hi) / 2;
        s.qRgMax = mid;
        (1 - Run(s, std::nullopt).mw / s.mw < 0.01 ? lo : hi) = mid;
      }
      std::printf("| %s | %.0f | %.4g | %.2f | %.2f |\n", sv.name, angle, q, fit::BiasBoundRg(q),
                  lo / q * 1e8);
    }
  }

  std::printf("\nWith the true Rg assumed: Mw and A2 against the truth (%%)\n\n");
  std::printf("| solvent | Mw (g/mol) | q Rg at 90 | 2 A2 Mw c max | Mw | A2 | 1 - P(q) |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  double worstCorrected = 0;
  for (const Solvent& sv : kSolvents) {
    for (double mw : {4e4, 1e6}) {
      for (double qRg : {0.2, 0.35, 0.5, 0.7, 1.0}) {
        const double v = 0.5;
        const testing::CoilSeries s = Coil(mw, sv.n, qRg, v);
        const auto rg = static_cast<float>(testing::CoilRg(s));
        const Outcome r = Run(s, rg);
        std::printf("| %s | %.0e | %.2f | %.1f | %+.3f | %+.3f | %.3f |\n", sv.name, mw, qRg, v,
                    Pct(r.mw, s.mw), Pct(r.a2, s.a2), 100 * (1 - std::exp(-qRg * qRg / 3)));
        if (qRg <= 0.5 + 1e-9)
          worstCorrected = std::max(worstCorrected, std::fabs(Pct(r.mw, s.mw)));
      }
    }
  }
  std::printf("\nWorst Mw with the true Rg where q Rg <= 0.5: %.3f %%\n", worstCorrected);
  return 0;
}

int Noisy(double noise, int seeds) {
  std::printf("Noise %.2f %% on every reading, %d seeds, water, 90 degrees, no correction\n\n",
              100 * noise, seeds);
  std::printf(
      "| Mw (g/mol) | q Rg | 2 A2 Mw c max | mean Mw | sd Mw | Mw within 3 SE | mean A2 | sd A2 | "
      "A2 within 3 SE |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  // The relative errors do not depend on Mw (the noise is relative): one size stands for all.
  for (double mw : {4e4}) {
    for (double qRg : {0.05, 0.15}) {
      for (double v : {0.2, 1.0}) {
        double sm = 0, smm = 0, sa = 0, saa = 0;
        int inMw = 0, inA2 = 0, n = 0;
        for (int k = 0; k < seeds; ++k) {
          const testing::CoilSeries s = Coil(mw, 1.333, qRg, v, noise, 1000 + k);
          const Outcome r = Run(s, std::nullopt);
          if (!r.ok) continue;
          ++n;
          const double em = Pct(r.mw, s.mw), ea = Pct(r.a2, s.a2);
          sm += em;
          smm += em * em;
          sa += ea;
          saa += ea * ea;
          // Against the truth the route aims at: Mw P(q), and A2 itself.
          const double aim = s.mw * fit::DebyeP(qRg * qRg);
          if (std::fabs(r.mw - aim) <= 3 * r.mwErr) ++inMw;
          if (std::fabs(r.a2 - s.a2) <= 3 * r.a2Err) ++inA2;
        }
        const double mm = sm / n, ma = sa / n;
        std::printf(
            "| %.0e | %.2f | %.1f | %+.2f %% | %.2f %% | %.1f %% | %+.2f %% | %.2f %% | "
            "%.1f %% |\n",
            mw, qRg, v, mm, std::sqrt(std::max(0.0, smm / n - mm * mm)), 100.0 * inMw / n, ma,
            std::sqrt(std::max(0.0, saa / n - ma * ma)), 100.0 * inA2 / n);
      }
    }
  }
  return 0;
}

int File(const std::string& path, float dnDc) {
  AppState angular;
  angular.data = io::ReadRawDataFile(path, io::FixedRayleighAnswers(std::nullopt));
  const DataSet data = angular.data;
  fit::BatchOptions o;
  o.route.method = fit::AngularMethod::Berry;
  o.dnDc = dnDc;
  fit::RunBatchAnalysis(angular, o);
  const double rg = angular.rgZero;
  std::printf("%s: Berry 1 over every angle: Rg %.2f A, Mw %.0f g/mol, A2 %.3e\n\n", path.c_str(),
              rg, angular.mw, angular.a2);
  std::printf(
      "| angle | q Rg | Mw bare | vs Berry | Mw with Rg %.1f | vs Berry | SE | A2 with Rg |\n", rg);
  std::printf("|---|---|---|---|---|---|---|---|\n");
  double sum = 0, sumSq = 0;
  int n = 0;
  for (int a = 1; a <= data.numAngles; ++a) {
    AppState bare, corrected;
    bare.data = data;
    corrected.data = data;
    const Outcome b = Run(bare, std::nullopt, dnDc, a);
    const Outcome c = Run(corrected, static_cast<float>(rg), dnDc, a);
    const double off = Pct(c.mw, angular.mw);
    sum += off;
    sumSq += off * off;
    ++n;
    std::printf("| %.1f | %.3f | %.0f | %+.2f %% | %.0f | %+.2f %% | %.2f %% | %.3e |\n",
                data.angleDeg[a], data.q[a] * rg * 1e-8, b.mw, Pct(b.mw, angular.mw), c.mw, off,
                100 * c.mwErr / c.mw, c.a2);
  }
  const double mean = sum / n;
  std::printf("\nWith the radius assumed, over the %d angles: mean %+.2f %%, sd %.2f %%\n", n, mean,
              std::sqrt(std::max(0.0, sumSq / n - mean * mean)));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  double noise = 0;
  int seeds = 200;
  std::string file;
  float dnDc = 0.11f;
  for (int i = 1; i < argc; ++i) {
    const bool more = i + 1 < argc;
    if (std::strcmp(argv[i], "--noise") == 0 && more) {
      noise = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--seeds") == 0 && more) {
      seeds = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--file") == 0 && more) {
      file = argv[++i];
    } else if (std::strcmp(argv[i], "--dndc") == 0 && more) {
      dnDc = static_cast<float>(std::atof(argv[++i]));
    } else {
      std::fprintf(stderr,
                   "usage: one_angle_bias [--noise X [--seeds N]] [--file F.GAL [--dndc X]]\n");
      return 2;
    }
  }
  if (!file.empty()) return File(file, dnDc);
  if (noise > 0) return Noisy(noise, std::max(seeds, 1));
  return NoiseFree();
}
