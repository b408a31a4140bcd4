// The standard error of Rg on the Debye grid route claims no more than the grid can tell.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fit/batch_analysis.h"
#include "fit/formalism_comparison.h"
#include "fit/uncertainty.h"
#include "io/raw_data_reader.h"
#include "support/route_of.h"

namespace vorlane::fit {
namespace {

// Five solutions whose apparent radii lie exactly on a line, as grid values of a 5 Angstrom step
// do: c = 0.3 to 1.5 mg/mL, Rg,app = 250 down to 230 Angstrom.
AppState RadiiOnALine(const char* method) {
  AppState s;
  testing::TakeRoute(s, *MethodNamed(method));
  s.data.numConcs = 6;
  s.data.numAngles = 1;
  for (int c = 1; c <= 5; ++c) {
    s.data.conc[c] = static_cast<float>(0.0003 * c);
    s.rgApp[c] = static_cast<float>(255 - 5 * c);
  }
  s.rgStep = 5;
  s.smallRg = 50;
  s.largeRg = 2000;
  s.rgvsCOrder = 1;
  return s;
}

// Radii on a line give a residual error of nothing; rounded to a 5 Angstrom grid each carries
// 5/sqrt(12) Angstrom, which the straight line carries to its intercept as
// sigma sqrt(1/n + cbar^2/Sxx) = 1.443 * sqrt(0.2 + 0.81/0.9) = 1.514 Angstrom.
TEST(DebyeRgError, AQuantisedDebyeRadiusClaimsNoFinerError) {
  const TwoStepUncertainties u = ComputeUncertainties(RadiiOnALine("Debye"), 1, 0);
  ASSERT_TRUE(u.rgZeroErr);
  EXPECT_NEAR(*u.rgZeroErr, 5 / std::sqrt(12.0) * std::sqrt(1.1), 1e-6);
  EXPECT_TRUE(u.rgZeroErrIsGridFloor);
  ASSERT_TRUE(u.rgGridStep);
  EXPECT_EQ(*u.rgGridStep, 5);
  EXPECT_EQ(GridFloorNote(u),
            "the apparent radii lie closer to their line than the Debye grid's 5 Angstrom steps "
            "can tell: the error is the rounding of each radius to the grid (5/sqrt(12) = 1.44 "
            "Angstrom) carried through the Rg vs c fit");
  // A downward scan has the same step.
  AppState down = RadiiOnALine("Debye");
  down.rgStep = -5;
  EXPECT_NEAR(*ComputeUncertainties(down, 1, 0).rgZeroErr, *u.rgZeroErr, 1e-12);
}

// Radii that scatter more than the grid's rounding keep their own error, the note saying the
// floor was looked at; the same radii from a Guinier fit keep their error of nothing.
TEST(DebyeRgError, ScatterBeyondTheGridAndOtherRoutesKeepTheirErrors) {
  AppState scattered = RadiiOnALine("Debye");
  scattered.rgApp[2] += 20;
  scattered.rgApp[4] -= 20;
  AppState guinierScattered = scattered;
  testing::TakeRoute(guinierScattered, AngularMethod::Guinier);
  const TwoStepUncertainties d = ComputeUncertainties(scattered, 1, 0);
  const TwoStepUncertainties g = ComputeUncertainties(guinierScattered, 1, 0);
  ASSERT_TRUE(d.rgZeroErr && g.rgZeroErr);
  EXPECT_EQ(*d.rgZeroErr, *g.rgZeroErr);
  EXPECT_GT(*d.rgZeroErr, 5.0);
  EXPECT_FALSE(d.rgZeroErrIsGridFloor);
  EXPECT_NE(GridFloorNote(d).find("the scatter of the apparent radii, no less than the rounding"),
            std::string::npos);

  const TwoStepUncertainties onLine = ComputeUncertainties(RadiiOnALine("Guinier"), 1, 0);
  ASSERT_TRUE(onLine.rgZeroErr);
  EXPECT_LT(*onLine.rgZeroErr, 1e-5);  // the float rounding of the concentrations alone
  EXPECT_FALSE(onLine.rgGridStep);
  EXPECT_EQ(GridFloorNote(onLine), "");
}

// On the set sample the Debye grid's radii lie on a line (250, 245, ... 230 Angstrom): the batch
// analysis and the comparison both quote Rg 255.0 +/- 1.5 Angstrom, not +/- 0.00000053.
TEST(DebyeRgError, TheSetSampleQuotesTheGridsRoundingInTheAnalysisAndTheComparison) {
  AppState s;
  LoadDataSet(s, io::ReadRawDataFile(std::string(VORLANE_SAMPLES_DIR) + "/PS400K-set/set.csv", {}));
  AppState debye = s;
  BatchOptions options;
  options.route.method = AngularMethod::Debye;
  RunBatchAnalysis(debye, options);
  ASSERT_EQ(debye.rgZero, 255);
  const TwoStepUncertainties u = ComputeUncertainties(debye, debye.rgvsCOrder, debye.ivsCOrder);
  ASSERT_TRUE(u.rgZeroErr);
  EXPECT_NEAR(*u.rgZeroErr, 1.5138, 1e-4);

  const Comparison c = CompareFormalisms(s, CompareOptions{});
  bool seen = false;
  for (const ComparisonRow& row : c.rows) {
    if (row.route.method != AngularMethod::Debye || row.route.rgFrom != RgRoute::PerConc) continue;
    seen = true;
    ASSERT_TRUE(row.rgZeroErr);
    EXPECT_EQ(*row.rgZeroErr, *u.rgZeroErr);
    EXPECT_EQ(row.rgZeroErrNote, GridFloorNote(u));
  }
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace vorlane::fit
