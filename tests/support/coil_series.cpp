#include "support/coil_series.h"

#include <cmath>
#include <random>
#include <sstream>

#include "fit/debye_grid_fit.h"
#include "fit/results.h"
#include "io/raw_data_reader.h"
#include "support/gal_builder.h"

namespace vorlane::testing {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLambda = 6328;  // Angstrom
constexpr double kN = 1.496;

double Q(double angleDeg, double n = kN) {
  return 4 * kPi * n / (kLambda * 1e-8) * std::sin(angleDeg * kPi / 360);
}

}  // namespace

double CoilQ(const CoilSeries& s, double angleDeg) {
  return Q(angleDeg, s.solventRI);
}

double CoilRg(const CoilSeries& s) {
  return s.qRgMax / Q(s.angles.back(), s.solventRI) * 1e8;
}

std::vector<CoilSeries> PowerLawSeries(double noise, uint32_t seed) {
  const double k = 60 / std::pow(5e4, kSeriesNu);
  std::vector<CoilSeries> series;
  for (int i = 0; i < 8; ++i) {
    CoilSeries s;
    s.mw = 5e4 * std::pow(60.0, i / 7.0);
    s.qRgMax = k * std::pow(s.mw, kSeriesNu) * Q(s.angles.back()) * 1e-8;
    s.a2 = 5e-4 * std::pow(s.mw / 5e4, -kSeriesGamma);
    s.dnDc = 0.110;
    s.noise = noise;
    s.seed = seed + static_cast<uint32_t>(i);
    series.push_back(s);
  }
  return series;
}

std::string CoilSeriesGal(const CoilSeries& s) {
  return BuildGal(CoilSeriesParams(s));
}

GalParams CoilSeriesParams(const CoilSeries& s) {
  GalParams g;
  g.fileName = "COIL.GAL";
  g.wavelength = kLambda;
  g.standardRI = kN;
  g.solventRI = s.solventRI;
  g.standardIntensity = 1000;
  g.standardAngle = 90;
  g.angles = s.angles;
  g.concs = {0};
  for (double c : s.concs) g.concs.push_back(c);
  // The optical constant as the program forms it, so that its Mw is the true one.
  const double k = fit::ComputeResults(static_cast<float>(s.solventRI), static_cast<float>(s.dnDc),
                                       static_cast<float>(kLambda), 1, 0)
                       .opticalK;
  const double calibration = double{*io::TolueneRayleigh(static_cast<float>(kLambda))} / 1000;
  // R referred to the standard is the solution's times (n_standard / n_solvent)^2, as the reader
  // takes it back off; 1 in toluene.
  const double referred = s.solventRI == kN ? 1 : std::pow(kN / s.solventRI, 2);
  const double rg = CoilRg(s) * 1e-8;
  std::mt19937 rng(s.seed);
  std::normal_distribution<double> gauss(0, 1);
  g.readings.assign(g.concs.size(), {});
  for (size_t ai = 0; ai < s.angles.size(); ++ai) {
    const double angle = s.angles[ai];
    const double sine = std::sin(angle * kPi / 180);
    const double solvent = 500 / sine;
    g.readings[0].push_back(solvent);
    const double u = Q(angle, s.solventRI) * rg;
    const double p = fit::DebyeP(u * u);
    for (size_t c = 1; c < g.concs.size(); ++c) {
      const double conc = g.concs[c];
      const double r = k * conc / (1 / (s.mw * p) + 2 * s.a2 * conc);
      double excess = r * referred / (sine * calibration) * (1 + s.noise * gauss(rng));
      for (const CoilSeries::Raise& raise : s.raises) {
        if (raise.conc == static_cast<int>(c) && raise.angle == static_cast<int>(ai) + 1) {
          excess *= 1 + raise.by;
        }
      }
      g.readings[c].push_back(solvent + excess);
    }
  }
  return g;
}

DataSet ReadCoilSeries(const CoilSeries& s) {
  std::istringstream in(CoilSeriesGal(s));
  return io::ReadRawData(in, "COIL.GAL", io::FixedRayleighAnswers(std::nullopt));
}

}  // namespace vorlane::testing
