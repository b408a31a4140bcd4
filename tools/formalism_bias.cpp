// Prints how far each formalism's apparent Rg of a noise-free random coil lies from the true
// one, against the largest q Rg fitted: the figures behind the automatic angle ranges.
//
//   formalism_bias          the table over all 13 angles (30 to 150 degrees)
//   formalism_bias --auto   the same with each formalism's automatic range
#include <cmath>
#include <cstdio>
#include <cstring>

#include "fit/debye_grid_fit.h"
#include "fit/formalism_fit.h"
#include "state/app_state.h"

namespace {

using vorlane::DataSet;
using vorlane::fit::Formalism;

constexpr double kPi = 3.14159265358979323846;

// One solution of a Debye coil of radius rg (Angstrom) at 13 angles from 30 to 150 degrees.
DataSet Coil(double rg) {
  DataSet d;
  d.numAngles = 13;
  d.numConcs = 2;
  d.conc[1] = 0.001f;
  d.volumeCorrection = 1;
  const double lambda = 6328e-8, n = 1.496;
  for (int a = 1; a <= 13; ++a) {
    const double theta = (30.0 + 10.0 * (a - 1)) * kPi / 180;
    d.angleDeg[a] = static_cast<float>(30 + 10 * (a - 1));
    d.q[a] = static_cast<float>(4 * kPi * n / lambda * std::sin(theta / 2));
    const double u = double{d.q[a]} * rg * 1e-8;
    d.intensity[1][a] = 1000;
    d.rayleigh[1][a] = static_cast<float>(1e-4 * vorlane::fit::DebyeP(u * u));
    d.cOverR[1][a] = static_cast<float>(double{d.conc[1]} / double{d.rayleigh[1][a]});
  }
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  const bool automatic = argc > 1 && std::strcmp(argv[1], "--auto") == 0;
  const bool limits = argc > 1 && std::strcmp(argv[1], "--limits") == 0;
  struct Column {
    Formalism f;
    int order;
  };
  const Column columns[] = {{Formalism::Guinier, 1}, {Formalism::Guinier, 2},
                            {Formalism::Zimm, 1},    {Formalism::Zimm, 2},
                            {Formalism::Berry, 1},   {Formalism::Berry, 2}};
  const double q150 = 4 * kPi * 1.496 / 6328e-8 * std::sin(75 * kPi / 180);
  if (limits) {
    // The largest q Rg max, in steps of 0.05, up to which the bias over all 13 angles stays
    // within 1 %.
    for (const Column& c : columns) {
      double last = 0;
      for (int k = 1; k <= 80; ++k) {
        const double qRgMax = 0.05 * k;
        const vorlane::fit::FormalismFit fit =
            vorlane::fit::FitFormalism(Coil(qRgMax / q150 * 1e8), 1, c.f, c.order, 1, 13);
        if (!(std::fabs(fit.rgApp / (qRgMax / q150 * 1e8) - 1) <= 0.01)) break;
        last = qRgMax;
      }
      std::printf("%s %d: %.2f\n", vorlane::fit::FormalismName(c.f), c.order, last);
    }
    return 0;
  }
  std::printf("| q Rg max |");
  for (const Column& c : columns)
    std::printf(" %s %d |", vorlane::fit::FormalismName(c.f), c.order);
  std::printf("\n|---|");
  for (std::size_t i = 0; i < std::size(columns); ++i) std::printf("---|");
  std::printf("\n");
  for (double qRgMax = 0.25; qRgMax <= 3.0001; qRgMax += 0.25) {
    const double rg = qRgMax / q150 * 1e8;
    const DataSet d = Coil(rg);
    std::printf("| %.2f |", qRgMax);
    for (const Column& c : columns) {
      const vorlane::fit::FormalismFit fit =
          automatic ? vorlane::fit::FitFormalismAuto(d, 1, c.f, c.order)
                    : vorlane::fit::FitFormalism(d, 1, c.f, c.order, 1, 13);
      if (!(fit.rgApp > 0)) {
        std::printf(" - |");
        continue;
      }
      const double bias = 100 * (fit.rgApp / rg - 1);
      if (automatic) {
        std::printf(" %+.2f (%d) |", bias, fit.nPoints);
      } else {
        std::printf(" %+.2f |", bias);
      }
    }
    std::printf("\n");
  }
  return 0;
}
