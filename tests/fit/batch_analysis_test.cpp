#include "fit/batch_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "fit/concentration_fit.h"
#include "fit/guinier_fit.h"
#include "fit/uncertainty.h"
#include "io/raw_data_reader.h"
#include "support/gal_builder.h"

namespace vorlane::fit {
namespace {

using Step = BatchMessage::Step;

// A polymer in toluene at 6328 A; toluene is also the standard (reading 1000 at 90 degrees), so
// the volume correction is 1 and c/R is exactly c/R of the model.
struct Polymer {
  double mw = 3.0e5;   // g/mol
  double rg = 150;     // Angstrom
  double a2 = 3.0e-4;  // mL mol g^-2
  double dnDc = 0.110;
};

constexpr double kPi = 3.14159;  // the program's pi, so that K and q are the program's own
constexpr double kN = 1.496;
constexpr double kLambdaCm = 6328e-8;

double OpticalK(const Polymer& p) {
  return 4 * kPi * kPi * kN * kN * p.dnDc * p.dnDc / (6.023e23 * std::pow(kLambdaCm, 4));
}

double DebyeCoil(double u) {
  return 2 * (std::exp(-u) + u - 1) / (u * u);
}

// Readings that follow the Zimm equation K c / R = 1 / (Mw P(q)) + 2 A2 c with the Debye coil,
// through the reader's relation R = (I - I_solvent) sin(theta) R_std / I_std.
testing::GalParams ZimmGal(const Polymer& p) {
  testing::GalParams g;
  g.concs = {0, 0.0002, 0.0004, 0.0006, 0.0008, 0.001};
  for (int a = 30; a <= 150; a += 10) g.angles.push_back(a);
  const double calibration = 1.402e-5 / g.standardIntensity;
  g.readings.assign(g.concs.size(), {});
  for (double angle : g.angles) {
    const double theta = angle * kPi / 180;
    const double q = 4 * kPi * kN * std::sin(theta / 2) / kLambdaCm;
    const double pq = DebyeCoil(std::pow(q * p.rg * 1e-8, 2));
    const double solvent = 100 / std::sin(theta);
    g.readings[0].push_back(solvent);
    for (size_t c = 1; c < g.concs.size(); ++c) {
      const double conc = g.concs[c];
      const double r = OpticalK(p) * conc / (1 / (p.mw * pq) + 2 * p.a2 * conc);
      g.readings[c].push_back(solvent + r / (std::sin(theta) * calibration));
    }
  }
  return g;
}

AppState Loaded(const testing::GalParams& g) {
  std::istringstream in(testing::BuildGal(g));
  AppState s;
  LoadDataSet(s, io::ReadRawData(in, g.fileName, io::FixedRayleighAnswers(std::nullopt)));
  return s;
}

BatchOptions WithDnDc(const Polymer& p) {
  BatchOptions o;
  o.dnDc = static_cast<float>(p.dnDc);
  return o;
}

// A fine grid: Rg in 0.5 A steps and trial R(q=0) in steps of 0.04 % of the first reading.
DebyeGrid FineGrid() {
  return {100, 200, 0.5f, 2};
}

double RelativeError(double value, double truth) {
  return std::fabs(value / truth - 1);
}

// Tolerances for the model's data without noise (q Rg reaches 0.43 at 150 degrees):
// - Guinier: ln P(u) = -u/3 + u^2/36 - ..., so a straight line in q^2 over u up to 0.19 gives
//   Rg,app about 0.8 % low; Rg,app also falls with c as about Rg / sqrt(1 + 2 A2 Mw c), and the
//   straight line in c through that curve ends about 0.3 % lower still. 2 % for Rg. R(q=0) is
//   barely touched by the curvature (the line's intercept misses ln R0 by about
//   u_min u_max / 36), so c/R(q=0) is linear in c to within 1e-4: 0.5 % for Mw and 1 % for A2
//   (a slope whose rise over the range is a sixth of the intercept).
// - Debye on the fine grid: the grid steps (0.25 A in Rg, 0.02 % in R(q=0)) and the fact that
//   a solution's curve is P / (1 + 2 A2 Mw c P) rather than a pure Debye coil: 1 % for Rg,
//   0.5 % for Mw and 1 % for A2.
TEST(BatchAnalysis, RecoversMwRgAndA2FromZimmData) {
  struct Case {
    AngularMethod method;
    double rgTolerance;
  };
  const Polymer p;
  for (const Case& k : {Case{AngularMethod::Guinier, 0.02}, Case{AngularMethod::Debye, 0.01}}) {
    SCOPED_TRACE(k.method == AngularMethod::Guinier ? "Guinier" : "Debye");
    AppState s = Loaded(ZimmGal(p));
    BatchOptions o = WithDnDc(p);
    o.route.method = k.method;
    o.grid = FineGrid();
    const BatchOutcome out = RunBatchAnalysis(s, o);

    EXPECT_TRUE(out.messages.empty()) << out.messages.front().text;
    EXPECT_TRUE(out.rgFitted);
    EXPECT_TRUE(out.cOverRFitted);
    EXPECT_TRUE(out.resultsComputed);
    EXPECT_LT(RelativeError(s.rgZero, p.rg), k.rgTolerance) << s.rgZero;
    EXPECT_LT(RelativeError(s.mw, p.mw), 0.005) << s.mw;
    EXPECT_LT(RelativeError(s.a2, p.a2), 0.01) << s.a2;
    EXPECT_LT(RelativeError(s.opticalK, OpticalK(p)), 1e-6);
    EXPECT_EQ(s.dnDc, 0.110f);
    EXPECT_EQ(s.fitMethod, k.method == AngularMethod::Guinier ? "Guinier" : "Debye");
    // Each solution has its own result; Rg,app falls as the concentration rises.
    for (int c = 1; c <= 5; ++c) {
      EXPECT_GT(s.rgApp[c], 0.8 * p.rg) << c;
      EXPECT_LT(s.rgApp[c], p.rg) << c;
      if (c > 1) {
        EXPECT_LT(s.rgApp[c], s.rgApp[c - 1]) << c;
      }
      const double r0 = OpticalK(p) * s.data.conc[c] / (1 / p.mw + 2 * p.a2 * s.data.conc[c]);
      EXPECT_LT(RelativeError(s.rq0[c], r0), 0.005) << c;
    }
    EXPECT_EQ(s.rgApp[0], 0);
    EXPECT_EQ(s.rgApp[6], 0);
  }
}

// The samples, made with known Mw and A2; PMMA500K and PS1200K in solvents that are not the
// standard. The two-step Mw and the global Zimm fit are independent routes to the same number
// as long as q Rg stays within the straight-line range (PS1200K reaches 1.6 and is left out).
TEST(BatchAnalysis, SamplesInAnySolventGiveTheirMwByBothRoutes) {
  struct Case {
    const char* file;
    float dnDc;
    double mw;
    double a2;
  };
  const Case cases[] = {
      {"PS200K.GAL", 0.110f, 2.0e5, 4.5e-4},
      {"PMMA500K.GAL", 0.114f, 5.0e5, 3.0e-4},
      {"PS50K.GAL", 0.111f, 5.0e4, 5.5e-4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    AppState s;
    LoadDataSet(s, io::ReadRawDataFile(std::string(VORLANE_SAMPLES_DIR) + "/" + c.file, {}));
    BatchOptions o;
    o.dnDc = c.dnDc;
    ASSERT_TRUE(RunBatchAnalysis(s, o).resultsComputed);
    const GlobalZimmFit g = FitGlobalZimm(s.data, s.opticalK, s.dnDc, 0);
    ASSERT_TRUE(g.mw.has_value());
    EXPECT_LT(RelativeError(s.mw, *g.mw), 0.02) << s.mw << " vs " << *g.mw;
    EXPECT_LT(RelativeError(s.mw, c.mw), 0.03) << s.mw;
    EXPECT_LT(RelativeError(s.a2, c.a2), 0.05) << s.a2;
  }
}

TEST(BatchAnalysis, DebyeGridEdgesAreReportedPerConcentration) {
  const Polymer p;
  AppState s = Loaded(ZimmGal(p));
  BatchOptions o;
  o.route.method = AngularMethod::Debye;
  o.grid = {50, 120, 1, 20};  // every radius lies above 120 A
  const BatchOutcome out = RunBatchAnalysis(s, o);
  for (int c = 1; c <= 5; ++c) {
    EXPECT_EQ(s.rgApp[c], 120) << c;
    EXPECT_TRUE(out.gridEdge[c].rgHigh) << c;
    EXPECT_FALSE(out.gridEdge[c].rgLow) << c;
  }
  o.grid = FineGrid();
  const BatchOutcome inside = RunBatchAnalysis(s, o);
  for (int c = 1; c <= 5; ++c) EXPECT_FALSE(inside.gridEdge[c].Any()) << c;
}

TEST(BatchAnalysis, StoresTheSettingsTheWindowsWouldStore) {
  const Polymer p;
  AppState s = Loaded(ZimmGal(p));
  BatchOptions o;
  o.firstAngle = 2;
  o.lastAngle = 9;
  o.cOverROrder = 2;
  RunBatchAnalysis(s, o);
  for (int c = 1; c <= 5; ++c) {
    EXPECT_EQ(s.guinierLow[c], 2);
    EXPECT_EQ(s.guinierHigh[c], 9);
  }
  EXPECT_EQ(s.guinierLow[6], 0);
  EXPECT_EQ(s.ivsCOrder, 2);

  AppState d = Loaded(ZimmGal(p));
  o = {};
  o.route.method = AngularMethod::Debye;
  o.grid = {60, 400, 4, 25};
  RunBatchAnalysis(d, o);
  EXPECT_EQ(d.fitMethod, "Debye");
  EXPECT_EQ(d.smallRg, 60);
  EXPECT_EQ(d.largeRg, 400);
  EXPECT_EQ(d.rgStep, 4);
  EXPECT_EQ(d.intBand, 25);
  EXPECT_EQ(d.gridTotal, 8500);
}

// The range and the order reach the Guinier fit. Without A2 every solution scatters as a pure
// Debye coil, so the straight line's error is the coil's curvature alone: fewer, lower angles
// see less of it, and a quadratic in q^2 takes most of it up.
TEST(BatchAnalysis, GuinierRangeAndOrderChangeTheResult) {
  Polymer p;
  p.a2 = 0;
  AppState all = Loaded(ZimmGal(p));
  RunBatchAnalysis(all, {});
  AppState low = Loaded(ZimmGal(p));
  BatchOptions o;
  o.firstAngle = 1;
  o.lastAngle = 5;
  RunBatchAnalysis(low, o);
  AppState quadratic = Loaded(ZimmGal(p));
  o = {};
  o.route.order = 2;
  RunBatchAnalysis(quadratic, o);

  const double allError = RelativeError(all.rgZero, p.rg);
  EXPECT_GT(allError, 0.005);
  EXPECT_LT(all.rgZero, p.rg);
  EXPECT_LT(RelativeError(low.rgZero, p.rg), allError / 2);
  EXPECT_LT(RelativeError(quadratic.rgZero, p.rg), allError / 2);
  EXPECT_EQ(all.mw, 0);  // no dn/dc: the results are left alone
  EXPECT_EQ(all.a2, 0);
  EXPECT_EQ(all.opticalK, 0);
}

TEST(BatchAnalysis, DeletionsAreAppliedBeforeTheFits) {
  const Polymer p;
  AppState s = Loaded(ZimmGal(p));
  const DataSet before = s.data;
  BatchOptions o = WithDnDc(p);
  o.killConcs = {3};
  o.killAngles = {13};
  o.killPoints = {{1, 2}, {5, 7}};
  const BatchOutcome out = RunBatchAnalysis(s, o);

  for (int a = 1; a <= 13; ++a) EXPECT_EQ(s.data.intensity[3][a], -before.intensity[3][a]) << a;
  for (int c = 1; c <= 5; ++c) EXPECT_LT(s.data.intensity[c][13], 0) << c;
  EXPECT_GT(s.data.intensity[0][13], 0);  // the solvent is never deleted
  EXPECT_LT(s.data.intensity[1][2], 0);
  EXPECT_LT(s.data.intensity[5][7], 0);
  EXPECT_GT(s.data.intensity[1][3], 0);
  EXPECT_GT(s.data.intensity[2][2], 0);

  // The deleted solution is skipped with its message; the other four still give the polymer.
  ASSERT_EQ(out.messages.size(), 1u);
  EXPECT_EQ(out.messages[0].step, Step::Angular);
  EXPECT_EQ(out.messages[0].conc, 3);
  EXPECT_EQ(out.messages[0].text, "Concentration #3 apparently skipped earlier.");
  EXPECT_EQ(s.rgApp[3], 0);
  EXPECT_EQ(s.rq0[3], 0);
  EXPECT_LT(RelativeError(s.mw, p.mw), 0.005);
  EXPECT_LT(RelativeError(s.rgZero, p.rg), 0.02);

  // A deleted point leaves the fit: the same data without it give another Rg,app.
  AppState kept = Loaded(ZimmGal(p));
  o.killPoints = {{5, 2}};
  RunBatchAnalysis(kept, o);
  EXPECT_NE(kept.rgApp[1], s.rgApp[1]);
  EXPECT_NE(kept.rgApp[5], s.rgApp[5]);
  EXPECT_EQ(kept.rgApp[2], s.rgApp[2]);
}

TEST(BatchAnalysis, RefusesIndicesOutsideTheDataSetBeforeChangingAnything) {
  struct Case {
    const char* name;
    BatchOptions options;
    const char* named;  // the value the message must name
  };
  const auto with = [](auto change) {
    BatchOptions o;
    change(o);
    return o;
  };
  const std::vector<Case> cases = {
      {"solution past the last", with([](BatchOptions& o) {
         o.killConcs = {2, 6};
       }),
       "6"},
      {"the solvent", with([](BatchOptions& o) { o.killConcs = {0}; }), "0"},
      {"negative solution", with([](BatchOptions& o) { o.killConcs = {-1}; }), "-1"},
      {"angle past the last", with([](BatchOptions& o) { o.killAngles = {14}; }), "14"},
      {"angle 0", with([](BatchOptions& o) { o.killAngles = {0}; }), "0"},
      {"point's solution", with([](BatchOptions& o) {
         o.killPoints = {{7, 2}};
       }),
       "7:2"},
      {"point's angle", with([](BatchOptions& o) {
         o.killPoints = {{2, 31}};
       }),
       "2:31"},
      {"solvent point", with([](BatchOptions& o) {
         o.killPoints = {{0, 1}};
       }),
       "0:1"},
      {"range past the last", with([](BatchOptions& o) {
         o.firstAngle = 3;
         o.lastAngle = 20;
       }),
       "20"},
      {"empty range", with([](BatchOptions& o) {
         o.firstAngle = 9;
         o.lastAngle = 4;
       }),
       "9:4"},
      {"Guinier order 0", with([](BatchOptions& o) { o.route.order = 0; }), "0"},
      {"Rg order 6", with([](BatchOptions& o) { o.rgOrder = 6; }), "6"},
      {"c/R order -1", with([](BatchOptions& o) { o.cOverROrder = -1; }), "-1"},
      {"dn/dc 0", with([](BatchOptions& o) { o.dnDc = 0.0f; }), "0"},
      {"range with Debye", with([](BatchOptions& o) {
         o.route.method = AngularMethod::Debye;
         o.firstAngle = 1;
       }),
       "Guinier"},
      {"zero step", with([](BatchOptions& o) {
         o.route.method = AngularMethod::Debye;
         o.grid.rgStep = 0;
       }),
       kZeroRgStep},
      {"step too small to move", with([](BatchOptions& o) {
         o.route.method = AngularMethod::Debye;
         o.grid = {1000, 2000, 1e-5f, 50};
       }),
       "1E-05"},
  };
  const Polymer p;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    AppState s = Loaded(ZimmGal(p));
    s.rgZero = 42;  // a value the analysis would overwrite
    try {
      RunBatchAnalysis(s, k.options);
      ADD_FAILURE() << "no error";
    } catch (const BatchOptionError& e) {
      EXPECT_NE(std::string(e.what()).find(k.named), std::string::npos) << e.what();
    }
    EXPECT_EQ(s.rgZero, 42);
    EXPECT_GT(s.data.intensity[2][1], 0);
    EXPECT_EQ(s.fitMethod, "");
  }
}

// With only two usable solutions no straight line can be fitted in c: every later step says
// why, in order, and the values each step leaves are those the windows leave.
TEST(BatchAnalysis, CollectsTheMessagesOfEveryStepInOrder) {
  const Polymer p;
  AppState s = Loaded(ZimmGal(p));
  s.rgZero = 7;
  BatchOptions o = WithDnDc(p);
  o.killConcs = {2, 4, 5};
  const BatchOutcome out = RunBatchAnalysis(s, o);

  const std::vector<std::pair<Step, std::string>> expected = {
      {Step::Angular, "Concentration #2 apparently skipped earlier."},
      {Step::Angular, "Concentration #4 apparently skipped earlier."},
      {Step::Angular, "Concentration #5 apparently skipped earlier."},
      {Step::RgVsC, kOverdetermined},
      {Step::COverRVsC, kOverdetermined},
      {Step::Results, ""},
  };
  ASSERT_EQ(out.messages.size(), expected.size());
  for (size_t i = 0; i + 1 < expected.size(); ++i) {
    EXPECT_EQ(out.messages[i].step, expected[i].first) << i;
    EXPECT_EQ(out.messages[i].text, expected[i].second) << i;
  }
  EXPECT_EQ(out.messages.back().step, Step::Results);
  EXPECT_NE(out.messages.back().text.find("molecular weight cannot be computed"),
            std::string::npos);
  EXPECT_EQ(MessageTexts(out).size(), expected.size());
  EXPECT_EQ(MessageTexts(out)[3], kOverdetermined);

  EXPECT_EQ(s.rgZero, 0);  // an overdetermined Rg vs c fit stores 0
  EXPECT_EQ(s.cOverRZero, 0);
  EXPECT_EQ(s.mw, 0);
  EXPECT_FALSE(out.rgFitted);
  EXPECT_FALSE(out.cOverRFitted);
  EXPECT_FALSE(out.resultsComputed);
  EXPECT_GT(s.rgApp[1], 0);
  EXPECT_GT(s.rgApp[3], 0);
}

TEST(BatchAnalysis, EverySolutionSkippedLeavesNoEarlierRgOrCOverRBehind) {
  const Polymer p;
  AppState s = Loaded(ZimmGal(p));
  s.rgZero = 7;
  s.cOverRZero = 8;
  s.cOverRSlope = 9;
  BatchOptions o;
  o.killAngles = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  const BatchOutcome out = RunBatchAnalysis(s, o);
  ASSERT_EQ(out.messages.size(), 7u);
  EXPECT_EQ(out.messages[5].text, kSelectMore);
  EXPECT_EQ(out.messages[6].text, kSelectMore);
  // Values from before the run belong to no fit of these points.
  EXPECT_EQ(s.rgZero, 0);
  EXPECT_EQ(s.cOverRZero, 0);
  EXPECT_EQ(s.cOverRSlope, 0);
  for (int c = 1; c <= 5; ++c) {
    EXPECT_EQ(s.rgAppReason[c], "no live reading in the angle range") << c;
  }
}

TEST(BatchAnalysis, AngularFailuresBecomeMessagesOfTheirConcentration) {
  const Polymer p;
  testing::GalParams g = ZimmGal(p);
  // A reading below the solvent's: a live point whose R has no logarithm for the Guinier fit.
  g.readings[2][4] = g.readings[0][4] - 10;
  AppState s = Loaded(g);
  BatchOptions o;
  o.firstAngle = 4;
  o.lastAngle = 6;
  o.killPoints = {{4, 5}};  // leaves two points: too few for a straight line
  const BatchOutcome out = RunBatchAnalysis(s, o);

  ASSERT_EQ(out.messages.size(), 2u);
  EXPECT_EQ(out.messages[0].conc, 2);
  EXPECT_NE(out.messages[0].text.find("no logarithm"), std::string::npos) << out.messages[0].text;
  EXPECT_EQ(out.messages[1].conc, 4);
  EXPECT_EQ(out.messages[1].text, kOverdetermined);
  EXPECT_EQ(s.rgApp[2], 0);
  EXPECT_EQ(s.rq0[2], 0);
  EXPECT_EQ(s.rgApp[4], 0);
  EXPECT_EQ(s.rq0[4], 0);
  EXPECT_GT(s.rgApp[3], 0);
  EXPECT_TRUE(out.rgFitted);  // three solutions are left for the straight lines in c
  EXPECT_TRUE(out.cOverRFitted);
}

TEST(BatchAnalysis, DebyeSkipsADeletedSolutionWithItsMessage) {
  const Polymer p;
  AppState s = Loaded(ZimmGal(p));
  BatchOptions o = WithDnDc(p);
  o.route.method = AngularMethod::Debye;
  o.grid = FineGrid();
  o.killConcs = {1};
  const BatchOutcome out = RunBatchAnalysis(s, o);
  ASSERT_EQ(out.messages.size(), 1u);
  EXPECT_EQ(out.messages[0].conc, 1);
  EXPECT_EQ(out.messages[0].text, "Concentration #1 apparently skipped earlier.");
  EXPECT_EQ(s.rgApp[1], 0);
  EXPECT_EQ(s.rq0[1], 0);
  EXPECT_LT(RelativeError(s.mw, p.mw), 0.005);
}

// A grid that starts at Rg = 0 fails at its first point; what the scan had stored by then
// (Rg,app 0 and R(q=0) 1) is kept for every solution, as the window keeps it.
TEST(BatchAnalysis, DebyeFailureKeepsWhatTheScanStored) {
  const Polymer p;
  AppState s = Loaded(ZimmGal(p));
  BatchOptions o;
  o.route.method = AngularMethod::Debye;
  o.grid = {0, 200, 5, 50};
  const BatchOutcome out = RunBatchAnalysis(s, o);
  ASSERT_EQ(out.messages.size(), 6u);
  for (int c = 1; c <= 5; ++c) {
    EXPECT_EQ(out.messages[c - 1].step, Step::Angular);
    EXPECT_EQ(out.messages[c - 1].conc, c);
    EXPECT_FALSE(out.messages[c - 1].text.empty());
    EXPECT_EQ(s.rgApp[c], 0) << c;
    EXPECT_EQ(s.rq0[c], 1) << c;
  }
  EXPECT_EQ(out.messages[5].step, Step::RgVsC);
  EXPECT_EQ(out.messages[5].text, kSelectMore);
  // c/R(q=0) is then c itself: the straight line through it has intercept 0 and slope 1.
  EXPECT_TRUE(out.cOverRFitted);
  EXPECT_NEAR(s.cOverRZero, 0, 1e-9);
  EXPECT_NEAR(s.cOverRSlope, 1, 1e-5);
}

}  // namespace
}  // namespace vorlane::fit
