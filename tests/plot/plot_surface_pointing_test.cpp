// Pointing at a plot surface: from user coordinates to the pixel a drawing lands on, and the
// tooltip its owner supplies for a position.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHelpEvent>
#include <QImage>
#include <QToolTip>
#include <cmath>
#include <ostream>
#include <vector>

#include "plot/plot_surface.h"

namespace vorlane::plot {
namespace {

const QColor kBackground(255, 255, 255);
const QColor kRed(255, 0, 0);

struct ScaleCase {
  const char* label;
  UserScale scale;
  QSize size;
  std::vector<QPointF> points;  // user coordinates, inside the scale
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
  *os << c.label;
}

class ToPixelTest : public ::testing::TestWithParam<ScaleCase> {};

// ToPixel is ToUser turned round, and a point drawn at a user position lights the pixel cell
// ToPixel names.
TEST_P(ToPixelTest, NamesThePixelAPointIsDrawnOnAndUndoesToUser) {
  const ScaleCase& p = GetParam();
  PlotSurface surface;
  surface.resize(p.size);
  surface.SetBackground(kBackground);
  surface.SetScale(p.scale.left, p.scale.top, p.scale.right, p.scale.bottom);
  for (const QPointF& user : p.points) {
    surface.Clear();
    surface.Point(user.x(), user.y(), kRed);
    const QImage image = surface.RenderImage();
    const QPointF pixel = surface.ToPixel(user);
    const int x = static_cast<int>(std::floor(pixel.x()));
    const int y = static_cast<int>(std::floor(pixel.y()));
    ASSERT_TRUE(image.rect().contains(x, y)) << pixel.x() << ", " << pixel.y();
    EXPECT_EQ(image.pixelColor(x, y), kRed) << user.x() << ", " << user.y();

    const QPointF back = surface.ToUser(pixel);
    EXPECT_NEAR(back.x(), user.x(), 1e-9 * std::abs(p.scale.right - p.scale.left));
    EXPECT_NEAR(back.y(), user.y(), 1e-9 * std::abs(p.scale.top - p.scale.bottom));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scales, ToPixelTest,
    ::testing::Values(
        ScaleCase{
            "YUpwards", {0, 10, 20, 0}, {200, 100}, {{0.55, 9.45}, {13.37, 2.5}, {19.9, 0.1}}},
        ScaleCase{"BothReversedAndOffset", {-1, -5, -3, 5}, {130, 95}, {{-1.2, -4}, {-2.9, 4.7}}},
        ScaleCase{
            "TinyUnits", {0, 2e-5, 3.6e-3, 4e-6}, {310, 170}, {{1e-3, 5.3e-6}, {3e-3, 1.9e-5}}}),
    [](const auto& info) { return std::string(info.param.label); });

class ToolTipSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface.resize(200, 100);
    surface.show();
    // Text on the left half, none on the right.
    surface.SetToolTipSource([this](QPointF pixel) {
      asked.push_back(pixel);
      return pixel.x() < 100 ? QStringLiteral("left\nhalf") : QString();
    });
  }
  void TearDown() override { QToolTip::hideText(); }

  bool SendHelp(const QPoint& at) {
    QHelpEvent help(QEvent::ToolTip, at, surface.mapToGlobal(at));
    QCoreApplication::sendEvent(&surface, &help);
    return help.isAccepted();
  }

  PlotSurface surface;
  std::vector<QPointF> asked;
};

TEST_F(ToolTipSourceTest, AHelpEventShowsTheSourcesTextForItsPosition) {
  EXPECT_TRUE(SendHelp(QPoint(30, 40)));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], QPointF(30, 40));
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), QStringLiteral("left\nhalf"));
  EXPECT_EQ(surface.ToolTipAt(QPointF(99, 0)), QStringLiteral("left\nhalf"));
}

TEST_F(ToolTipSourceTest, AnEmptyTextIsNoTooltipAndLeavesTheEventToOthers) {
  EXPECT_FALSE(SendHelp(QPoint(150, 40)));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], QPointF(150, 40));
  EXPECT_TRUE(surface.ToolTipAt(QPointF(100, 0)).isEmpty());
}

TEST(PlotSurfaceToolTip, WithoutASourceTheWidgetsOwnTooltipApplies) {
  PlotSurface surface;
  surface.resize(200, 100);
  surface.show();
  surface.setToolTip(QStringLiteral("own"));
  EXPECT_TRUE(surface.ToolTipAt(QPointF(10, 10)).isEmpty());
  QHelpEvent help(QEvent::ToolTip, QPoint(10, 10), surface.mapToGlobal(QPoint(10, 10)));
  QCoreApplication::sendEvent(&surface, &help);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("own"));
  QToolTip::hideText();
}

}  // namespace
}  // namespace vorlane::plot
