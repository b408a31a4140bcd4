#include "plot/plot_surface.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>
#include <limits>
#include <vector>

namespace vorlane::plot {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

const QColor kBackground(255, 255, 255);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 255, 0);

QColor At(const QImage& image, int x, int y) {
  return image.pixelColor(x, y);
}

bool AllBackground(const QImage& image, const QColor& background) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y) != background) return false;
    }
  }
  return true;
}

// Pixels touched by a drawing along one row or one column.
int DrawnInRow(const QImage& image, int y) {
  int count = 0;
  for (int x = 0; x < image.width(); ++x) count += At(image, x, y) != kBackground;
  return count;
}

int DrawnInColumn(const QImage& image, int x) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) count += At(image, x, y) != kBackground;
  return count;
}

TEST(PlotSurfaceTest, EachOpKeepsThePenStateAndScaleItWasDrawnWith) {
  PlotSurface surface;
  surface.SetScale(-1, 5, 3, -5);
  surface.SetDrawWidth(3);
  surface.SetDrawStyle(Qt::DashLine);
  surface.SetForeColour(kRed);
  surface.SetFillColour(kGreen);
  surface.SetFillStyle(FillStyle::Solid);
  surface.Circle(1, 2, 0.5);
  surface.Line(0, 1, 2, 3, kBlue);

  surface.SetScale(0, 0, 10, 10);
  surface.SetDrawWidth(1);
  surface.SetDrawStyle(Qt::SolidLine);
  surface.SetForeColour(kBlue);
  surface.SetFillStyle(FillStyle::Transparent);
  surface.Point(4, 5);
  surface.Text(6, 7, "Rg");

  const std::vector<PlotOp>& ops = surface.Ops();
  ASSERT_EQ(ops.size(), 4u);

  const PlotOp& circle = ops[0];
  EXPECT_EQ(circle.kind, PlotOp::Kind::Circle);
  EXPECT_EQ(circle.x1, 1);
  EXPECT_EQ(circle.y1, 2);
  EXPECT_EQ(circle.radius, 0.5);
  EXPECT_EQ(circle.colour, kRed);
  EXPECT_EQ(circle.fillColour, kGreen);
  EXPECT_EQ(circle.fillStyle, FillStyle::Solid);
  EXPECT_EQ(circle.drawWidth, 3);
  EXPECT_EQ(circle.drawStyle, Qt::DashLine);
  // The later SetScale must not reach back into what was already drawn.
  EXPECT_EQ(circle.scale.left, -1);
  EXPECT_EQ(circle.scale.top, 5);
  EXPECT_EQ(circle.scale.right, 3);
  EXPECT_EQ(circle.scale.bottom, -5);

  const PlotOp& line = ops[1];
  EXPECT_EQ(line.kind, PlotOp::Kind::Line);
  EXPECT_EQ(line.x1, 0);
  EXPECT_EQ(line.y1, 1);
  EXPECT_EQ(line.x2, 2);
  EXPECT_EQ(line.y2, 3);
  EXPECT_EQ(line.colour, kBlue);  // the explicit colour, not the fore colour
  EXPECT_EQ(line.drawWidth, 3);
  EXPECT_EQ(line.scale.right, 3);

  const PlotOp& point = ops[2];
  EXPECT_EQ(point.kind, PlotOp::Kind::Point);
  EXPECT_EQ(point.x1, 4);
  EXPECT_EQ(point.y1, 5);
  EXPECT_EQ(point.colour, kBlue);
  EXPECT_EQ(point.drawWidth, 1);
  EXPECT_EQ(point.drawStyle, Qt::SolidLine);
  EXPECT_EQ(point.fillStyle, FillStyle::Transparent);
  EXPECT_EQ(point.scale.left, 0);
  EXPECT_EQ(point.scale.top, 0);
  EXPECT_EQ(point.scale.right, 10);
  EXPECT_EQ(point.scale.bottom, 10);

  const PlotOp& text = ops[3];
  EXPECT_EQ(text.kind, PlotOp::Kind::Text);
  EXPECT_EQ(text.text, "Rg");
  EXPECT_EQ(text.colour, kBlue);
}

TEST(PlotSurfaceTest, ClearEmptiesTheListAndKeepsTheBackground) {
  PlotSurface surface;
  const QColor background(255, 255, 0);
  surface.SetBackground(background);
  surface.SetScale(0, 0, 1, 1);
  surface.SetDrawWidth(5);
  surface.Line(0, 0, 1, 1);
  surface.Circle(0.5, 0.5, 0.2);
  ASSERT_FALSE(AllBackground(surface.RenderImage({50, 50}), background));

  surface.Clear();
  EXPECT_TRUE(surface.Ops().empty());
  EXPECT_EQ(surface.Background(), background);
  EXPECT_TRUE(AllBackground(surface.RenderImage({50, 50}), background));
}

TEST(PlotSurfaceTest, RestylingAGroupChangesItsOpsOnly) {
  PlotSurface surface;
  surface.SetDrawWidth(2);
  surface.Point(0, 0, Qt::black);  // no group
  surface.SetGroup(1);
  surface.Point(1, 1, Qt::black);
  surface.SetGroup(2);
  surface.Point(2, 2, Qt::black);
  surface.SetGroup(0);
  surface.Point(3, 3, Qt::black);

  surface.RestyleGroup(1, Qt::gray, 1);
  surface.RestyleGroup(0, Qt::red, 5);  // ops without a group are no group
  std::vector<std::pair<QColor, int>> styles;
  for (const PlotOp& op : surface.Ops()) styles.emplace_back(op.colour, op.drawWidth);
  EXPECT_EQ(styles, (std::vector<std::pair<QColor, int>>{
                        {Qt::black, 2}, {Qt::gray, 1}, {Qt::black, 2}, {Qt::black, 2}}));
}

TEST(PlotSurfaceTest, LineLandsOnThePixelsItsUserCoordinatesMapTo) {
  PlotSurface surface;
  surface.SetScale(0, 0, 10, 10);
  surface.SetForeColour(kBlue);
  surface.Line(2, 3, 8, 3);  // row 30, columns 20 to 80
  surface.Line(5, 6, 5, 9);  // column 50, rows 60 to 90
  const QImage image = surface.RenderImage({100, 100});

  for (int x = 21; x < 80; ++x) EXPECT_EQ(At(image, x, 30), kBlue) << "x " << x;
  EXPECT_EQ(DrawnInRow(image, 30), 61);
  EXPECT_EQ(DrawnInRow(image, 29), 0);
  EXPECT_EQ(DrawnInRow(image, 31), 0);
  for (int y = 61; y < 90; ++y) EXPECT_EQ(At(image, 50, y), kBlue) << "y " << y;
  EXPECT_EQ(DrawnInColumn(image, 50), 31 + 1);  // rows 60 to 90 and the first line
  for (int y = 40; y < 100; ++y) {
    EXPECT_EQ(At(image, 49, y), kBackground) << "y " << y;
    EXPECT_EQ(At(image, 51, y), kBackground) << "y " << y;
  }
}

TEST(PlotSurfaceTest, YUpScalePutsLargerYHigher) {
  PlotSurface surface;
  surface.SetScale(0, 10, 10, 0);
  surface.Point(5, 8, kRed);
  surface.Point(5, 2, kBlue);
  const QImage image = surface.RenderImage({100, 100});
  EXPECT_EQ(At(image, 50, 20), kRed);
  EXPECT_EQ(At(image, 50, 80), kBlue);
  EXPECT_EQ(DrawnInColumn(image, 50), 2);
}

TEST(PlotSurfaceTest, PointIsASquareOfTheDrawWidth) {
  PlotSurface surface;
  surface.SetScale(0, 0, 100, 100);
  surface.SetDrawWidth(3);
  surface.Point(40, 60, kRed);
  const QImage image = surface.RenderImage({100, 100});
  for (int y = 59; y <= 61; ++y) {
    for (int x = 39; x <= 41; ++x) EXPECT_EQ(At(image, x, y), kRed) << x << "," << y;
  }
  EXPECT_EQ(DrawnInRow(image, 60), 3);
  EXPECT_EQ(DrawnInColumn(image, 40), 3);
}

TEST(PlotSurfaceTest, EarlierDrawingsKeepTheirScaleAndFollowTheTargetSize) {
  PlotSurface surface;
  surface.SetScale(0, 0, 1, 1);
  surface.Point(0.5, 0.25, kRed);
  surface.SetScale(0, 0, 10, 10);
  surface.Point(0.5, 0.25, kBlue);

  const QImage small = surface.RenderImage({100, 100});
  EXPECT_EQ(At(small, 50, 25), kRed);
  EXPECT_EQ(At(small, 5, 2), kBlue);

  // A bigger widget spreads everything out in proportion.
  const QImage large = surface.RenderImage({200, 400});
  EXPECT_EQ(At(large, 100, 100), kRed);
  EXPECT_EQ(At(large, 10, 10), kBlue);
}

TEST(PlotSurfaceTest, CircleIsRoundWhateverTheYScale) {
  PlotSurface surface;
  // 10 pixels per x unit, 2.5 pixels per y unit, y upwards.
  surface.SetScale(0, 40, 20, 0);
  surface.SetForeColour(kRed);
  surface.SetFillColour(kRed);
  surface.SetFillStyle(FillStyle::Solid);
  surface.Circle(10, 20, 3);  // 30 pixels in radius, centred on pixel (100, 50)
  const QImage image = surface.RenderImage({200, 100});

  const int across = DrawnInRow(image, 50);
  const int down = DrawnInColumn(image, 100);
  EXPECT_GE(across, 60);
  EXPECT_LE(across, 63);
  EXPECT_EQ(across, down);
}

TEST(PlotSurfaceTest, FillStyleDecidesWhetherACircleIsFilled) {
  struct Case {
    FillStyle style;
    QColor centre;
  };
  for (const Case& c :
       {Case{FillStyle::Solid, kGreen}, Case{FillStyle::Transparent, kBackground}}) {
    PlotSurface surface;
    surface.SetScale(0, 0, 100, 100);
    surface.SetForeColour(kRed);
    surface.SetFillColour(kGreen);
    surface.SetFillStyle(c.style);
    surface.Circle(50, 50, 20);
    const QImage image = surface.RenderImage({100, 100});
    EXPECT_EQ(At(image, 50, 50), c.centre);
    // The outline is drawn either way; smoothing blends it with what lies on each side.
    for (const QColor outline : {At(image, 50, 30), At(image, 70, 50)}) {
      EXPECT_GT(outline.red() - outline.green(), 100);
      EXPECT_GT(outline.red() - outline.blue(), 100);
    }
  }
}

TEST(PlotSurfaceTest, TextStartsAtItsPositionInTheForeColour) {
  PlotSurface surface;
  surface.SetScale(0, 0, 100, 100);
  surface.SetForeColour(kRed);
  surface.Text(20, 30, "Wg");
  const QImage image = surface.RenderImage({100, 100});

  int left = image.width(), top = image.height(), bottom = -1;
  int reddest = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = At(image, x, y);
      if (c == kBackground) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      reddest = std::max(reddest, c.red() - c.green());
    }
  }
  ASSERT_GE(bottom, 0) << "no text drawn";
  EXPECT_GE(left, 20);
  EXPECT_LE(left, 23);
  EXPECT_GE(top, 30);
  EXPECT_LE(bottom, 30 + surface.fontMetrics().height());
  EXPECT_GT(reddest, 150);
}

TEST(PlotSurfaceTest, DegenerateScaleDrawsNothing) {
  struct Case {
    const char* name;
    double left, top, right, bottom;
  };
  const Case cases[] = {
      {"empty x range", 1, 0, 1, 1},
      {"empty y range", 0, 2, 1, 2},
      {"everything zero", 0, 0, 0, 0},
      {"NaN edge", kNaN, 0, 1, 1},
      {"infinite edge", 0, 0, 1, kInf},
      {"range overflows", -1e308, 0, 1e308, 1},
      {"range so small the pixels overflow", 0, 0, 1e-310, 1},
  };
  for (const Case& c : cases) {
    PlotSurface surface;
    surface.SetScale(c.left, c.top, c.right, c.bottom);
    surface.SetDrawWidth(4);
    surface.SetFillStyle(FillStyle::Solid);
    surface.Line(0, 0, 1, 1);
    surface.Line(0.2, 0.5, 0.8, 0.5);
    surface.Circle(0.5, 0.5, 0.3);
    surface.Point(0.5, 0.5);
    surface.Point(0, 0);
    surface.Text(0.5, 0.5, "x");
    EXPECT_TRUE(AllBackground(surface.RenderImage({60, 40}), kBackground)) << c.name;
  }
}

TEST(PlotSurfaceTest, OpsFarOutsideTheAreaAreSkippedOrCut) {
  PlotSurface surface;
  surface.SetScale(0, 0, 1, 1);
  surface.SetDrawWidth(3);
  surface.Point(1e300, 0.5);
  surface.Point(kNaN, 0.5);
  surface.Circle(0.5, 0.5, 1e300);
  surface.Circle(0.5, 0.5, kInf);
  surface.Circle(1e12, 0.5, 0.1);
  surface.Text(-1e12, 0.5, "far");
  surface.Line(0.1, 0.1, kNaN, 0.1);
  surface.Line(-1e307, 0.2, 1e307, 0.2);  // both ends overflow once mapped to pixels
  surface.Line(2e9, -1e9, 3e9, 1e9);      // far to the right all the way
  EXPECT_TRUE(AllBackground(surface.RenderImage({100, 100}), kBackground));

  // Lines reaching far out still show the part that crosses the area.
  surface.Clear();
  surface.SetDrawWidth(1);
  surface.Line(0.5, 0.5, 1e9, 0.5, kBlue);
  surface.Line(-1e300, 0.2, 1e300, 0.2, kRed);
  surface.Line(0.3, -1e12, 0.3, 1e12, kGreen);
  const QImage image = surface.RenderImage({100, 100});
  EXPECT_EQ(At(image, 40, 50), kBackground);
  for (int x = 51; x < 100; ++x) EXPECT_EQ(At(image, x, 50), kBlue) << "x " << x;
  EXPECT_EQ(DrawnInRow(image, 20), 100);
  EXPECT_EQ(At(image, 60, 20), kRed);
  EXPECT_EQ(DrawnInColumn(image, 30), 100);
  EXPECT_EQ(At(image, 30, 90), kGreen);
}

TEST(PlotSurfaceTest, RenderReplaysIntoATargetRectangleOfAnotherPainter) {
  PlotSurface surface;
  surface.SetScale(0, 0, 1, 1);
  surface.SetBackground(kGreen);
  surface.Point(0.5, 0.5, kRed);
  surface.Line(-5, 0.9, 5, 0.9, kBlue);  // wider than the area: must not spill out of it

  QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
  image.fill(kBackground);
  {
    QPainter painter(&image);
    surface.Render(painter, QRect(100, 50, 100, 100));
  }
  EXPECT_EQ(At(image, 150, 100), kRed);
  EXPECT_EQ(At(image, 120, 140), kBlue);
  EXPECT_EQ(At(image, 101, 60), kGreen);
  EXPECT_EQ(At(image, 99, 140), kBackground);
  EXPECT_EQ(At(image, 150, 40), kBackground);
}

TEST(PlotSurfaceTest, WidgetPaintsWhatRenderImageShowsAtItsOwnSize) {
  PlotSurface surface;
  surface.resize(130, 95);
  surface.SetBackground(kGreen);
  surface.SetScale(0, 1, 1, 0);
  surface.SetDrawWidth(2);
  surface.Line(0, 0, 1, 1, kRed);
  surface.Point(0.25, 0.75, kBlue);
  const QImage rendered = surface.RenderImage();
  ASSERT_EQ(rendered.size(), QSize(130, 95));
  EXPECT_EQ(At(rendered, 0, 0), kGreen);
  const QImage painted = surface.grab().toImage().convertToFormat(rendered.format());
  EXPECT_EQ(painted, rendered);
}

struct MouseRecord {
  const char* signal;
  double x;
  double y;
  Qt::MouseButton button;
};

class PlotSurfaceMouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface.resize(200, 100);
    surface.SetScale(0, 10, 20, 0);  // 10 pixels per x unit, y upwards
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    Record(&PlotSurface::MouseDown, "down");
    Record(&PlotSurface::MouseUp, "up");
    Record(&PlotSurface::Clicked, "click");
  }

  template <typename Signal>
  void Record(Signal signal, const char* name) {
    QObject::connect(&surface, signal, [this, name](double x, double y, Qt::MouseButton button) {
      records.push_back({name, x, y, button});
    });
  }

  void ExpectRecord(std::size_t i, const char* signal, double x, double y, Qt::MouseButton button) {
    ASSERT_LT(i, records.size());
    EXPECT_STREQ(records[i].signal, signal) << "record " << i;
    EXPECT_DOUBLE_EQ(records[i].x, x) << "record " << i;
    EXPECT_DOUBLE_EQ(records[i].y, y) << "record " << i;
    EXPECT_EQ(records[i].button, button) << "record " << i;
  }

  PlotSurface surface;
  std::vector<MouseRecord> records;
};

TEST_F(PlotSurfaceMouseTest, PressAndReleaseReportUserCoordinatesAndTheButton) {
  QTest::mousePress(&surface, Qt::RightButton, {}, QPoint(50, 25));
  QTest::mouseRelease(&surface, Qt::RightButton, {}, QPoint(150, 75));
  ASSERT_EQ(records.size(), 3u);
  ExpectRecord(0, "down", 5, 7.5, Qt::RightButton);
  ExpectRecord(1, "up", 15, 2.5, Qt::RightButton);
  ExpectRecord(2, "click", 15, 2.5, Qt::RightButton);

  // The press is reported on the scale current at the time, not the one drawn with.
  records.clear();
  surface.SetScale(100, 0, 300, 1);
  QTest::mouseClick(&surface, Qt::LeftButton, {}, QPoint(100, 50));
  ASSERT_EQ(records.size(), 3u);
  ExpectRecord(0, "down", 200, 0.5, Qt::LeftButton);
  ExpectRecord(2, "click", 200, 0.5, Qt::LeftButton);
}

TEST_F(PlotSurfaceMouseTest, ReleaseWithoutAPressOrOffTheSurfaceIsNoClick) {
  QTest::mouseRelease(&surface, Qt::LeftButton, {}, QPoint(20, 10));
  ASSERT_EQ(records.size(), 1u);
  ExpectRecord(0, "up", 2, 9, Qt::LeftButton);

  records.clear();
  QTest::mousePress(&surface, Qt::LeftButton, {}, QPoint(20, 10));
  QTest::mouseRelease(&surface, Qt::LeftButton, {}, QPoint(250, 10));
  ASSERT_EQ(records.size(), 2u);
  ExpectRecord(0, "down", 2, 9, Qt::LeftButton);
  ExpectRecord(1, "up", 25, 9, Qt::LeftButton);
}

}  // namespace
}  // namespace vorlane::plot
