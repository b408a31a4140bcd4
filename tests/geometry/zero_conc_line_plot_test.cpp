// What each formalism's comparison plot draws, worked out from the readings: every solution's
// c/R (with the refractive-index correction of a solvent that is not the standard) and, at every
// angle, the straight line of c/R against c taken to c = 0, each in that formalism's ordinate.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "fit/formalism_comparison.h"
#include "geometry/formalism_plot.h"
#include "io/raw_data_reader.h"
#include "state/screening_history.h"

namespace vorlane::geometry {
namespace {

// c/R of a live reading from its intensities: R = (I - I_solvent) sin(theta) R_std / I_std, and
// c/R = c (n_std / n_solvent)^exponent / R.
double COverR(const DataSet& d, int c, int a) {
  const double r = (double{d.intensity[c][a]} - d.solventIntensity[a]) * std::sin(d.angleRad[a]) *
                   d.standardRayleigh / d.standardIntensity;
  return d.conc[c] * std::pow(double{d.standardRI} / d.solventRI, d.volumeExponent) / r;
}

// c/R at c = 0 of one angle: the least-squares straight line through the live solutions.
std::optional<double> InterceptAt(const DataSet& d, int a) {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int c = 1; c < d.numConcs; ++c) {
    if (!(d.intensity[c][a] > 0) || d.excluded[c][a]) continue;
    const double x = d.conc[c], y = COverR(d, c, a);
    n += 1;
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  if (n < 2) return std::nullopt;
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  return (sy - slope * sx) / n;
}

double Ordinate(fit::AngularMethod method, double cOverR) {
  switch (method) {
    case fit::AngularMethod::Guinier:
      return std::log(1 / cOverR);  // ln(R/c)
    case fit::AngularMethod::Zimm:
      return cOverR;
    case fit::AngularMethod::Berry:
      return std::sqrt(cOverR);
    default:
      return 1 / cOverR;  // R/c, as the Debye view draws the readings
  }
}

TEST(ZeroConcLinePlot, EachFormalismDrawsTheSolutionsAndTheLineInItsOwnOrdinate) {
  AppState s;
  // THF against toluene: the solutions' values carry the index correction.
  LoadDataSet(s, io::ReadRawDataFile(std::string(VORLANE_SAMPLES_DIR) + "/PMMA500K.GAL", {}));
  ASSERT_NE(s.data.standardRI, s.data.solventRI);
  // A reading and a whole angle gone, so that the angles do not all take the same solutions.
  TakeStep(s, {ScreeningStep::Kind::Point, 2, 5});
  TakeStep(s, {ScreeningStep::Kind::Angle, 0, 9});
  const fit::Comparison comparison = fit::CompareFormalisms(s, {});
  int checked = 0;
  for (const fit::ComparisonRow& row : comparison.rows) {
    if (row.route.rgFrom != fit::RgRoute::ZeroConc || !row.line) continue;
    SCOPED_TRACE(fit::RowName(row));
    const FormalismPlot plot = MakeFormalismPlot(s.data, row);
    std::map<int, double> expected;  // angle: ordinate
    for (int a = 1; a <= s.data.numAngles; ++a) {
      if (const std::optional<double> i = InterceptAt(s.data, a); i && *i > 0) {
        expected[a] = Ordinate(row.route.method, *i);
      }
    }
    int drawn = 0;
    for (const FormalismPlot::Point& p : plot.points) {
      int angle = 0;
      for (int a = 1; a <= s.data.numAngles; ++a) {
        const float q = s.data.q[a];
        if (double{static_cast<float>(q * q)} / 1e10 == p.x) angle = a;
      }
      ASSERT_GT(angle, 0) << "a point at q^2 " << p.x;
      if (p.conc != 0) {
        const double want = Ordinate(row.route.method, COverR(s.data, p.conc, angle));
        EXPECT_NEAR(p.y, want, 1e-5 * std::fabs(want)) << "solution " << p.conc << " angle " << angle;
        continue;
      }
      ++drawn;
      ASSERT_TRUE(expected.count(angle)) << "a point of the line at q^2 " << p.x;
      EXPECT_NEAR(p.y, expected[angle], 1e-5 * std::fabs(expected[angle])) << "angle " << angle;
    }
    EXPECT_EQ(drawn, static_cast<int>(expected.size()));
    ++checked;
  }
  EXPECT_GE(checked, 4);
}

}  // namespace
}  // namespace vorlane::geometry
