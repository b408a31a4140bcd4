// The point a pointer picks on a preview plot, where that point is drawn and what its tooltip
// says.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "geometry/preview_math.h"

namespace vorlane::geometry {
namespace {

// Two solutions, 0.001 and 0.003 g/mL, at 60 and 120 degrees (sin^2(theta/2) 0.25 and 0.75).
// c/R: 100 and 20 at the first angle, 30 and 90 at the second. Solution 2 at the first angle is
// deleted; solution 1 at the second was set aside by the reader (deleted too, c/R 0).
DataSet Sample() {
  DataSet d;
  d.numAngles = 2;
  d.numConcs = 3;
  d.conc[1] = 0.001f;
  d.conc[2] = 0.003f;
  d.angleDeg[1] = 60;
  d.angleDeg[2] = 120;
  d.sinSqHalf[1] = 0.25f;
  d.sinSqHalf[2] = 0.75f;
  for (int c = 1; c <= 2; ++c) {
    for (int a = 1; a <= 2; ++a) d.intensity[c][a] = 500;
  }
  d.cOverR[1][1] = 100;
  d.cOverR[2][1] = 20;
  d.cOverR[1][2] = 0;
  d.cOverR[2][2] = 90;
  d.intensity[2][1] = -500;
  d.intensity[1][2] = -500;
  d.excluded[1][2] = true;
  return d;
}

struct TextCase {
  const char* label;
  PreviewPlot plot;
  int conc;
  int angle;
  const char* text;
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.label;
}

class PreviewPointTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(PreviewPointTextTest, NamesThePointThePlotsAxesAndItsState) {
  const TextCase& p = GetParam();
  const PickedPoint point{static_cast<int16_t>(p.conc), static_cast<int16_t>(p.angle)};
  EXPECT_EQ(PreviewPointText(Sample(), p.plot, point), p.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewPointTextTest,
    ::testing::Values(
        TextCase{"LiveOnTheAngularPlot", PreviewPlot::AngDep, 1, 1,
                 "Concentration 1: 0.001 g/mL\nAngle 1: 60\xC2\xB0\n"
                 "sin\xC2\xB2(\xCE\xB8/2) = 0.25\nc/R = 100\nLive"},
        TextCase{
            "LiveOnTheConcentrationPlot", PreviewPlot::ConcDep, 2, 2,
            "Concentration 2: 0.003 g/mL\nAngle 2: 120\xC2\xB0\nc = 0.003 g/mL\nc/R = 90\nLive"},
        TextCase{"Deleted", PreviewPlot::ConcDep, 2, 1,
                 "Concentration 2: 0.003 g/mL\nAngle 1: 60\xC2\xB0\nc = 0.003 g/mL\nc/R = 20\n"
                 "Deleted"},
        TextCase{"SetAsideIsNotJustDeleted", PreviewPlot::AngDep, 1, 2,
                 "Concentration 1: 0.001 g/mL\nAngle 2: 120\xC2\xB0\n"
                 "sin\xC2\xB2(\xCE\xB8/2) = 0.75\nc/R = 0\n"
                 "Set aside (equal to the solvent's reading)"},
        TextCase{"NoPoint", PreviewPlot::AngDep, 0, 0, ""},
        TextCase{"TheSolvent", PreviewPlot::AngDep, 0, 1, ""},
        TextCase{"BeyondTheLastSolution", PreviewPlot::ConcDep, 3, 1, ""},
        TextCase{"BeyondTheLastAngle", PreviewPlot::AngDep, 1, 3, ""}),
    [](const auto& info) { return std::string(info.param.label); });

// A pointer right on a point picks that point, on either plot: the position and the lookup agree.
TEST(PreviewPointAt, APointerOnWhereAPointIsDrawnPicksThatPoint) {
  const DataSet d = Sample();
  for (const PreviewPlot plot : {PreviewPlot::AngDep, PreviewPlot::ConcDep}) {
    for (int16_t c = 1; c <= 2; ++c) {
      for (int16_t a = 1; a <= 2; ++a) {
        const PreviewPosition at = PreviewPointPosition(d, plot, {c, a});
        const PickedPoint picked = PreviewPointAt(d, plot, at.x, at.y, 200, 0);
        EXPECT_EQ(picked.conc, c) << "plot " << static_cast<int>(plot) << ", angle " << a;
        EXPECT_EQ(picked.angle, a) << "plot " << static_cast<int>(plot) << ", conc " << c;
      }
    }
  }
}

TEST(PreviewPointPosition, IsTheDrawnPositionOnEachPlot) {
  const DataSet d = Sample();
  const PreviewPosition ang = PreviewPointPosition(d, PreviewPlot::AngDep, {2, 2});
  EXPECT_EQ(ang.x, 0.75);
  EXPECT_EQ(ang.y, 90);
  const PreviewPosition conc = PreviewPointPosition(d, PreviewPlot::ConcDep, {2, 2});
  EXPECT_EQ(conc.x, double{0.003f});
  EXPECT_EQ(conc.y, 90);
}

}  // namespace
}  // namespace vorlane::geometry
