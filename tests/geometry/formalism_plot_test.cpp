#include "geometry/formalism_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "fit/batch_analysis.h"
#include "io/raw_data_reader.h"
#include "support/route_of.h"

namespace vorlane::geometry {
namespace {

AppState Analysed(const fit::BatchOptions& options) {
  AppState s;
  LoadDataSet(s, io::ReadRawDataFile(std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL", {}));
  fit::RunBatchAnalysis(s, options);
  return s;
}

// The route's plot marks as fitted exactly each solution's own range, and draws each curve from
// q = 0 to the last angle fitted, whatever the ranges and orders of the solutions.
TEST(RoutePlot, FollowsEachSolutionsOwnRangeAndOrder) {
  fit::BatchOptions options;
  options.perConc = true;
  options.concRange[1] = fit::ConcRange{1, 13, 2};
  options.concRange[2] = fit::ConcRange{3, 9, 1};
  options.concRange[4] = fit::ConcRange{2, 11, 1};
  const AppState s = Analysed(options);
  const std::optional<FormalismPlot> plot = MakeRoutePlot(s);
  ASSERT_TRUE(plot.has_value());
  const DataSet& d = s.data;
  for (const FormalismPlot::Point& p : plot->points) {
    const auto& range = options.concRange[p.conc];
    const auto angle =
        std::find_if(d.q.begin() + 1, d.q.begin() + d.numAngles + 1,
                     [&](float q) { return double{static_cast<float>(q * q)} / 1e10 == p.x; }) -
        d.q.begin();
    ASSERT_LE(angle, d.numAngles);
    const bool inRange = range && angle >= range->first && angle <= range->last;
    EXPECT_EQ(p.fitted, inRange) << "solution " << p.conc << " angle " << angle;
  }
  ASSERT_EQ(plot->curves.size(), 3u);
  for (const FormalismPlot::Curve& curve : plot->curves) {
    const int last = options.concRange[curve.conc]->last;
    EXPECT_DOUBLE_EQ(curve.points.front().x, 0);
    EXPECT_NEAR(curve.points.back().x, double{static_cast<float>(d.q[last] * d.q[last])} / 1e10,
                1e-9);
  }
  // A second-order curve bends; the straight lines do not.
  const auto bend = [&](int c) {
    const auto& pts = std::find_if(plot->curves.begin(), plot->curves.end(), [&](auto& k) {
                        return k.conc == c;
                      })->points;
    const auto& a = pts.front();
    const auto& m = pts[pts.size() / 2];
    const auto& b = pts.back();
    return std::fabs(m.y - (a.y + (b.y - a.y) * (m.x - a.x) / (b.x - a.x)));
  };
  EXPECT_GT(bend(1), 1e-6);
  EXPECT_LT(bend(2), 1e-9);
}

TEST(RoutePlot, NeedsARoute) {
  AppState s;
  LoadDataSet(s, io::ReadRawDataFile(std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL", {}));
  EXPECT_FALSE(MakeRoutePlot(s).has_value());
  testing::TakeRoute(s, AngularMethod::Debye);
  s.rgApp[1] = 180;
  s.rq0[1] = 2e-5f;
  const std::optional<FormalismPlot> plot = MakeRoutePlot(s);
  ASSERT_TRUE(plot.has_value());
  // The grid fit takes every live reading of the solution it fitted.
  for (const FormalismPlot::Point& p : plot->points) EXPECT_EQ(p.fitted, p.conc == 1);
  ASSERT_EQ(plot->curves.size(), 1u);
}

}  // namespace
}  // namespace vorlane::geometry
