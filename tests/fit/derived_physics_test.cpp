// The derived results on randomised asymmetric coils (a solvent other than the standard, angles
// off 90 degrees, readings deleted in the file, uneven concentrations): each fit worked out here
// by plain least squares from the readings, and the results unchanged when every reading is
// scaled alike.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "fit/batch_analysis.h"
#include "fit/debye_grid_fit.h"
#include "fit/zero_conc_line.h"
#include "io/raw_data_reader.h"
#include "support/gal_builder.h"
#include "support/random_draw.h"

namespace vorlane::fit {
namespace {

using testing::Draw;
using testing::GalParams;

constexpr double kPi = 3.14159265358979323846;
constexpr double kAvogadro = 6.023e23;  // the program's

double TolueneRayleighAt(double angstrom) {
  if (angstrom == 6328) return 1.402e-5;
  if (angstrom == 5145) return 3.208e-5;
  if (angstrom == 5320) return 2.807e-5;
  return 3.964e-5;
}

double DebyeFunction(double u) {
  return 2 * (std::exp(-u) + u - 1) / (u * u);
}

struct Coil {
  GalParams gal;
  double mw = 0, rg = 0, a2 = 0, dnDc = 0;  // g/mol, cm, mL mol g^-2, mL/g
};

double Q(const GalParams& g, double angle) {
  return 4 * kPi * g.solventRI * std::sin(angle * kPi / 360) / (g.wavelength * 1e-8);
}

double OpticalK(const GalParams& g, double dnDc) {
  return 4 * kPi * kPi * g.solventRI * g.solventRI * dnDc * dnDc /
         (kAvogadro * std::pow(g.wavelength * 1e-8, 4));
}

// A coil in a solvent other than toluene, read against toluene: the readings' excess is the
// solution's Rayleigh ratio by the Zimm equation with the Debye function, times
// (n_standard / n_solvent)^2, over sin(theta) R_standard / I_standard.
Coil RandomCoil(Draw& r) {
  Coil k;
  GalParams& g = k.gal;
  const double lines[] = {6328, 5145, 5320, 4880};
  g.wavelength = lines[r.Int(0, 3)];
  g.standardRI = 1.496;
  g.solventRI = Draw::Round(r.Uniform(1.33, 1.47), 1e-4);
  g.volumeExponent = 2;
  g.standardIntensity = Draw::Round(r.LogUniform(300, 50000), 0.1);
  const int angles = r.Int(6, 12);
  double angle = r.Uniform(20, 35);
  for (int a = 0; a < angles; ++a) {
    g.angles.push_back(Draw::Round(angle, 0.01));
    angle += r.Uniform(5, 115.0 / angles);
  }
  k.mw = r.LogUniform(1e5, 3e6);
  k.rg = r.Uniform(0.3, 1.2) / Q(g, g.angles.back());
  k.a2 = r.LogUniform(1e-4, 6e-4);
  k.dnDc = r.Uniform(0.05, 0.2);
  g.concs = {0};
  double conc = r.LogUniform(1e-4, 1e-3);
  const int solutions = r.Int(3, 5);
  for (int c = 0; c < solutions; ++c) {
    g.concs.push_back(Draw::Round(conc, 1e-7));
    conc *= r.Uniform(1.2, 1.7);
  }
  const double kOpt = OpticalK(g, k.dnDc);
  const double referred = std::pow(g.standardRI / g.solventRI, 2);
  const double calibration = TolueneRayleighAt(g.wavelength) / g.standardIntensity;
  g.readings.assign(g.concs.size(), {});
  for (size_t a = 0; a < g.angles.size(); ++a) {
    const double sine = std::sin(g.angles[a] * kPi / 180);
    const double solvent = Draw::Round(r.Uniform(50, 800) / sine, 0.001);
    g.readings[0].push_back(solvent);
    const double u = std::pow(Q(g, g.angles[a]) * k.rg, 2);
    for (size_t c = 1; c < g.concs.size(); ++c) {
      const double ratio =
          kOpt * g.concs[c] / (1 / (k.mw * DebyeFunction(u)) + 2 * k.a2 * g.concs[c]);
      double reading = Draw::Round(solvent + ratio * referred / (sine * calibration), 0.001);
      // A few readings deleted in the file; the first three of each solution stay.
      if (a >= 3 && r.Chance(0.1)) reading = -reading;
      g.readings[c].push_back(reading);
    }
  }
  return k;
}

DataSet Read(const GalParams& g) {
  std::istringstream in(testing::BuildGal(g));
  return io::ReadRawData(in, "COIL.GAL", io::FixedRayleighAnswers({}));
}

struct Line {
  double intercept = 0, slope = 0;
};

// The least-squares straight line through the points, from the normal equations.
Line StraightLine(const std::vector<double>& x, const std::vector<double>& y) {
  const double n = static_cast<double>(x.size());
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    sx += x[i];
    sy += y[i];
    sxx += x[i] * x[i];
    sxy += x[i] * y[i];
  }
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  return {(sy - slope * sx) / n, slope};
}

void ExpectRel(double actual, double expected, double rel, const std::string& what) {
  EXPECT_NEAR(actual, expected, rel * std::fabs(expected)) << what;
}

// Guinier over every live angle, Rg,app and c/R(q=0) against c with straight lines, then Mw and
// A2: each step by hand from the readings as the file gives them.
TEST(DerivedPhysics, GuinierRgAppRq0RgMwAndA2AreTheLeastSquaresOfTheReadings) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Draw r(seed);
    const Coil k = RandomCoil(r);
    const GalParams& g = k.gal;
    AppState state;
    LoadDataSet(state, Read(g));
    BatchOptions o;
    o.dnDc = static_cast<float>(k.dnDc);
    RunBatchAnalysis(state, o);

    const double referred = std::pow(g.standardRI / g.solventRI, 2);
    const double calibration = TolueneRayleighAt(g.wavelength) / g.standardIntensity;
    std::vector<double> concs, rgApps, cOverR0;
    for (size_t c = 1; c < g.concs.size(); ++c) {
      std::vector<double> q2, lnR;
      for (size_t a = 0; a < g.angles.size(); ++a) {
        if (g.readings[c][a] < 0) continue;  // deleted
        const double excess = g.readings[c][a] - g.readings[0][a];
        q2.push_back(std::pow(Q(g, g.angles[a]), 2));
        lnR.push_back(std::log(excess * std::sin(g.angles[a] * kPi / 180) * calibration));
      }
      const Line guinier = StraightLine(q2, lnR);
      const double rgApp = std::sqrt(-3 * guinier.slope) * 1e8;
      const double rq0 = std::exp(guinier.intercept);
      const std::string which = "concentration " + std::to_string(c);
      ExpectRel(state.rgApp[c], rgApp, 1e-4, "Rg,app of " + which);
      ExpectRel(state.rq0[c], rq0, 1e-5, "R(q=0) of " + which);
      concs.push_back(g.concs[c]);
      rgApps.push_back(rgApp);
      cOverR0.push_back(g.concs[c] * referred / rq0);
    }
    const Line rgLine = StraightLine(concs, rgApps);
    const Line zimm = StraightLine(concs, cOverR0);
    ExpectRel(state.rgZero, rgLine.intercept, 1e-4, "Rg");
    ExpectRel(state.cOverRZero, zimm.intercept, 1e-5, "c/R(q=0, c=0)");
    ExpectRel(state.cOverRSlope, zimm.slope, 1e-3, "its slope");
    const double kOpt = OpticalK(g, k.dnDc);
    ExpectRel(state.mw, 1 / (kOpt * zimm.intercept), 1e-5, "Mw");
    ExpectRel(state.a2, kOpt * zimm.slope / 2, 1e-3, "A2");
    // And the coil's Mw, within the bias of first-order Guinier lines (their Rg is biased by up
    // to 15 % at the q Rg of these coils).
    ExpectRel(state.mw, k.mw, 0.03, "Mw against the coil's");
  }
}

// The zero-concentration line by Zimm: c/R at each angle taken to c = 0 along a straight line,
// those values against q^2 along another; Rg^2 = 3 slope / intercept.
TEST(DerivedPhysics, TheZimmZeroConcentrationLineIsTheLeastSquaresOfTheReadings) {
  for (uint32_t seed = 21; seed <= 35; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Draw r(seed);
    const Coil k = RandomCoil(r);
    const GalParams& g = k.gal;
    const DataSet d = Read(g);
    ZeroConcSettings s;
    s.formalism = Formalism::Zimm;
    s.autoRange = false;
    const ZeroConcLine line = FitZeroConcLine(d, s);
    ASSERT_TRUE(line.fitted) << line.message;

    const double referred = std::pow(g.standardRI / g.solventRI, 2);
    const double calibration = TolueneRayleighAt(g.wavelength) / g.standardIntensity;
    std::vector<double> q2, atZero;
    for (size_t a = 0; a < g.angles.size(); ++a) {
      std::vector<double> c, cOverR;
      for (size_t i = 1; i < g.concs.size(); ++i) {
        if (g.readings[i][a] < 0) continue;
        const double ratio =
            (g.readings[i][a] - g.readings[0][a]) * std::sin(g.angles[a] * kPi / 180) * calibration;
        c.push_back(g.concs[i]);
        cOverR.push_back(g.concs[i] * referred / ratio);
      }
      if (c.size() < 3) continue;  // a straight line needs three to be judged
      q2.push_back(std::pow(Q(g, g.angles[a]), 2));
      atZero.push_back(StraightLine(c, cOverR).intercept);
    }
    ASSERT_EQ(line.nPoints, static_cast<int>(q2.size()));
    const Line zimm = StraightLine(q2, atZero);
    ExpectRel(line.intercept, zimm.intercept, 1e-5, "intercept");
    ExpectRel(line.rg, std::sqrt(3 * zimm.slope / zimm.intercept) * 1e8, 1e-4, "Rg");
    ExpectRel(1 / (OpticalK(g, k.dnDc) * line.intercept), k.mw, 0.02, "Mw against the coil's");
  }
}

// The Debye grid fit of noise-free Debye scattering: R(q=0) within about a step of the band (1 %
// of the reference), and the radius that goes with it.
TEST(DerivedPhysics, TheDebyeGridFitFindsTheCoilsRadiusAndZeroAngleRatio) {
  for (uint32_t seed = 41; seed <= 50; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Draw r(seed);
    const Coil k = RandomCoil(r);
    DataSet d = Read(k.gal);
    // Coils large enough for the curvature to pin the radius: q Rg from 1.5 to 3 at the last
    // angle.
    const double rg = r.Uniform(1.5, 3) / (d.q[d.numAngles] * 1e-8);
    const double r0 = r.LogUniform(1e-6, 1e-3);
    for (int a = 1; a <= d.numAngles; ++a) {
      d.intensity[1][a] = std::fabs(d.intensity[1][a]);
      const double u = std::pow(d.q[a] * rg * 1e-8, 2);
      d.rayleigh[1][a] = static_cast<float>(r0 * DebyeFunction(u));
    }
    FitPoints points;
    const DebyeGrid grid{50, 2000, 2, 50};
    const DebyeOutcome out = DebyeGridFit(d, 1, grid, 10, points);
    ASSERT_EQ(out.status, DebyeOutcome::Status::Fitted) << out.message;
    EXPECT_NEAR(out.rgApp, rg, 0.02 * rg);
    EXPECT_NEAR(out.rq0, r0, 0.015 * r0);
  }
}

// Mw, A2 and Rg stand on ratios of readings: the solvent, the solutions and the standard read
// k times higher (a stronger laser, another detector gain) give the same results, by every
// route.
TEST(DerivedPhysics, ScalingEveryReadingAlikeLeavesMwA2AndRgAsTheyWere) {
  struct Route {
    const char* name;
    BatchOptions options;
  };
  std::vector<Route> routes(4);
  routes[0].name = "guinier";
  routes[1].name = "berry, zero-conc";
  routes[1].options.route.method = AngularMethod::Berry;
  routes[1].options.route.rgFrom = RgRoute::ZeroConc;
  routes[2].name = "zimm, auto range";
  routes[2].options.route.method = AngularMethod::Zimm;
  routes[2].options.autoRange = true;
  routes[3].name = "debye";
  routes[3].options.route.method = AngularMethod::Debye;
  routes[3].options.grid = {20, 1200, 5, 50};
  for (uint32_t seed = 61; seed <= 68; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Draw r(seed);
    const Coil k = RandomCoil(r);
    GalParams scaled = k.gal;
    const double by = r.LogUniform(0.1, 10);
    scaled.standardIntensity *= by;
    for (std::vector<double>& row : scaled.readings) {
      for (double& v : row) v *= by;
    }
    for (Route& route : routes) {
      SCOPED_TRACE(route.name);
      route.options.dnDc = static_cast<float>(k.dnDc);
      AppState a, b;
      LoadDataSet(a, Read(k.gal));
      LoadDataSet(b, Read(scaled));
      RunBatchAnalysis(a, route.options);
      RunBatchAnalysis(b, route.options);
      ASSERT_GT(a.mw, 0);
      ExpectRel(b.mw, a.mw, 1e-5, "Mw");
      ExpectRel(b.a2, a.a2, 1e-3, "A2");
      ExpectRel(b.rgZero, a.rgZero, 1e-5, "Rg");
    }
  }
}

}  // namespace
}  // namespace vorlane::fit
