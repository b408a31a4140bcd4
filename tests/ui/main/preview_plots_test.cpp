// The three preview plots of the main window, drawn from files read through the Open command.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QTest>
#include <string>
#include <vector>

#include "plot/palette.h"
#include "text/number_text.h"
#include "ui/common/window_registry.h"
#include "ui/main/main_window_support.h"

namespace vorlane::testing {
namespace {

using plot::FillStyle;
using plot::PaletteColour;

// The display list index of point (c, a) in either dependence plot: angles outside,
// concentrations inside.
size_t PointIndex(const DataSet& d, int c, int a) {
  return static_cast<size_t>((a - 1) * (d.numConcs - 1) + (c - 1));
}

TEST_F(MainWindowTest, ADeletedPointKeepsItsPlaceAndIsFilledYellow) {
  GalParams gal = SmallGal();
  gal.readings[2][1] = -640;  // solution 2 at the second angle, deleted in the file
  Open(WriteGal("DELETED.GAL", gal));
  const DataSet& d = state.data;
  const auto ang = Circles(Plot("picAngDep"));
  const auto conc = Circles(Plot("picConcDep"));
  ASSERT_EQ(ang.size(), 12u);
  ASSERT_EQ(conc.size(), 12u);
  for (int a = 1; a <= 4; ++a) {
    for (int c = 1; c <= 3; ++c) {
      SCOPED_TRACE(::testing::Message() << "conc " << c << ", angle " << a);
      const size_t i = PointIndex(d, c, a);
      const bool deleted = c == 2 && a == 2;
      EXPECT_EQ(ang[i].x1, d.sinSqHalf[a]);
      EXPECT_EQ(ang[i].y1, d.cOverR[c][a]);
      EXPECT_EQ(conc[i].x1, d.conc[c]);
      EXPECT_EQ(conc[i].y1, d.cOverR[c][a]);
      for (const plot::PlotOp* op : {&ang[i], &conc[i]}) {
        EXPECT_EQ(op->fillStyle, deleted ? FillStyle::Solid : FillStyle::Transparent);
        EXPECT_EQ(op->drawWidth, deleted ? 1 : 2);
        if (deleted) {
          EXPECT_EQ(op->fillColour, PaletteColour(14));
        }
      }
      EXPECT_EQ(ang[i].colour, PaletteColour(c + 1));
      EXPECT_EQ(conc[i].colour, PaletteColour(a + 1));
    }
  }
}

TEST_F(MainWindowTest, ConcentrationsAndAnglesFromFourteenOnAreDrawnWhite) {
  // Sixteen solutions at sixteen angles.
  GalParams gal = SmallGal();
  gal.angles.clear();
  gal.concs = {0};
  for (int a = 0; a < 16; ++a) gal.angles.push_back(30 + 6 * a);
  for (int c = 1; c <= 16; ++c) gal.concs.push_back(0.0005 * c);
  gal.readings.assign(17, std::vector<double>(16, 0));
  for (int c = 0; c <= 16; ++c) {
    for (int a = 0; a < 16; ++a) gal.readings[c][a] = 100 + 40 * c + a;
  }
  Open(WriteGal("SIXTEEN.GAL", gal));
  const DataSet& d = state.data;
  ASSERT_EQ(d.numConcs, 17);
  ASSERT_EQ(d.numAngles, 16);
  const auto ang = Circles(Plot("picAngDep"));
  const auto conc = Circles(Plot("picConcDep"));
  ASSERT_EQ(ang.size(), 256u);
  ASSERT_EQ(conc.size(), 256u);
  const QColor yellow = PaletteColour(14);
  const QColor white = PaletteColour(15);
  for (int a = 1; a <= 16; ++a) {
    // Solution 13 is the last in a colour of its own.
    EXPECT_EQ(ang[PointIndex(d, 13, a)].colour, yellow);
    for (int c = 14; c <= 16; ++c) EXPECT_EQ(ang[PointIndex(d, c, a)].colour, white);
  }
  for (int c = 1; c <= 16; ++c) {
    EXPECT_EQ(conc[PointIndex(d, c, 13)].colour, yellow);
    for (int a = 14; a <= 16; ++a) EXPECT_EQ(conc[PointIndex(d, c, a)].colour, white);
  }
}

TEST_F(MainWindowTest, DependenceLimitsComeFromTheCOverRRange) {
  Open(WriteGal("SMALL.GAL", SmallGal()));
  const DataSet& d = state.data;
  const double bottom = 0.5 * double{d.cOverRMin};
  const float top = 2 * d.cOverRMax;
  for (const char* name : {"AngDepYmin", "ConcDepYmin"}) {
    EXPECT_EQ(Box(name)->Value().toStdString(), text::DisplayForm(bottom)) << name;
  }
  for (const char* name : {"AngDepYmax", "ConcDepYmax"}) {
    EXPECT_EQ(Box(name)->Value().toStdString(), text::DisplayForm(top)) << name;
  }
  // While they are not being edited, both plots show the same limits alike: in the digits of a
  // 32-bit float, as the limits of every other plot are shown.
  for (const char* name : {"AngDepYmin", "ConcDepYmin"}) {
    EXPECT_EQ(Box(name)->text().toStdString(), text::DisplayForm(static_cast<float>(bottom)))
        << name;
  }
  for (const char* name : {"AngDepYmax", "ConcDepYmax"}) {
    EXPECT_EQ(Box(name)->text().toStdString(), text::DisplayForm(top)) << name;
  }

  const plot::UserScale& ang = Plot("picAngDep")->Scale();
  EXPECT_EQ(ang.left, 0);
  EXPECT_EQ(ang.right, 1);
  EXPECT_EQ(ang.top, top);
  EXPECT_EQ(ang.bottom, bottom);
  const plot::UserScale& conc = Plot("picConcDep")->Scale();
  EXPECT_EQ(conc.right, 1.2 * double{d.maxConc});
  EXPECT_EQ(conc.top, top);
  EXPECT_EQ(conc.bottom, bottom);
}

TEST_F(MainWindowTest, WithOnlyTheSolventTheLimitsAreTheEmptyRangesExtremes) {
  GalParams gal = SmallGal();
  gal.concs = {0};
  gal.readings = {gal.readings[0]};
  Open(WriteGal("SOLVENT.GAL", gal));
  EXPECT_EQ(Box("AngDepYmax")->Value(), "-2E+30");
  // Half of the float 1e30, taken to a double: 5e29 to float precision, in 15 digits.
  EXPECT_EQ(Box("AngDepYmin")->Value(), "5.00000007523733E+29");
  EXPECT_EQ(Plot("picConcDep")->Scale().top, -2e30f);
  EXPECT_FLOAT_EQ(static_cast<float>(Plot("picConcDep")->Scale().bottom), 5e29f);
  EXPECT_TRUE(Circles(Plot("picAngDep")).empty());
}

TEST_F(MainWindowTest, ATypedDependenceLimitTakesEffectOnEnterOrWhenTheBoxIsLeft) {
  Open(WriteGal("SMALL.GAL", SmallGal()));
  ShowActive();
  const plot::UserScale before = Plot("picAngDep")->Scale();

  // Typing alone changes nothing.
  ui::EntryBox* top = Box("AngDepYmax");
  top->setFocus();
  top->selectAll();
  QTest::keyClicks(top, QStringLiteral("0.5x"));
  EXPECT_EQ(top->text(), "0.5x");
  EXPECT_EQ(Plot("picAngDep")->Scale().top, before.top);

  // Leaving the box applies it (by its leading number) and redraws every point.
  Button("cmdOpenGal")->setFocus();
  EXPECT_EQ(top->Value(), "0.5x");
  EXPECT_EQ(top->text(), "0.5");  // the limit in force, in the digits of every limit
  EXPECT_EQ(Plot("picAngDep")->Scale().top, 0.5);
  EXPECT_EQ(Plot("picAngDep")->Scale().bottom, Box("AngDepYmin")->Number());
  EXPECT_EQ(Circles(Plot("picAngDep")).size(), 12u);
  EXPECT_EQ(Circles(Plot("picAngDep"))[0].scale.top, 0.5);

  // Enter applies it while the box keeps the focus; a text without a number gives 0.
  TypeLimit("ConcDepYmin", QStringLiteral("abc"), true);
  EXPECT_TRUE(Box("ConcDepYmin")->hasFocus());
  EXPECT_EQ(Plot("picConcDep")->Scale().bottom, 0);
  EXPECT_EQ(Plot("picConcDep")->Scale().right, 1.2 * double{state.data.maxConc});
  EXPECT_EQ(Circles(Plot("picConcDep")).size(), 12u);
}

TEST_F(MainWindowTest, AnIsinLimitIsStoredAtOnceAndDrawnOnEnter) {
  Open(WriteGal("SMALL.GAL", SmallGal()));
  ShowActive();
  // Start-up line, then four circles, three joining lines and the line again from the reading.
  ASSERT_EQ(Plot("picISin")->Ops().size(), 9u);

  ui::EntryBox* bottom = Box("ISinYmin");
  bottom->setFocus();
  bottom->selectAll();
  QTest::keyClicks(bottom, QStringLiteral("0.9"));
  EXPECT_EQ(state.iSinYMin, 0.9);
  EXPECT_EQ(Plot("picISin")->Scale().bottom, 0.95);

  QTest::keyClick(bottom, Qt::Key_Return);
  const plot::PlotSurface* isin = Plot("picISin");
  EXPECT_EQ(isin->Scale().bottom, 0.9);
  EXPECT_EQ(isin->Ops().size(), 8u) << "cleared before drawing again";
  EXPECT_EQ(Circles(isin).size(), 4u);

  // A click on the plot draws again over what is there.
  QTest::mouseClick(Plot("picISin"), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(isin->Ops().size(), 16u);
}

TEST_F(MainWindowTest, EqualLimitsGiveAPlotOfZeroHeightThatStillRenders) {
  Open(WriteGal("SMALL.GAL", SmallGal()));
  TypeLimit("AngDepYmax", QStringLiteral("2"), true);
  TypeLimit("AngDepYmin", QStringLiteral("2"), true);
  const plot::PlotSurface* ang = Plot("picAngDep");
  EXPECT_EQ(ang->Scale().top, ang->Scale().bottom);
  EXPECT_EQ(Circles(ang).size(), 12u);
  const QImage image = ang->RenderImage(QSize(200, 100));
  EXPECT_EQ(image.size(), QSize(200, 100));
}

// A tick mark right beside its number reads as a minus sign ("-450", "- -3.4"): on every plot,
// the main window's and an analysis window's alike, the numbers stand clear of their marks by
// most of a digit's width.
TEST_F(MainWindowTest, TickNumbersStandClearOfTheirMarksOnEveryPlot) {
  window->resize(1280, 800);
  Open(std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL");
  std::vector<const plot::PlotSurface*> plots;
  for (const char* name : {"picISin", "picAngDep", "picConcDep"}) plots.push_back(Plot(name));
  Button("cmdGuinier")->click();
  QWidget* guinier = window->Windows().Find(ui::WindowId::Guinier);
  ASSERT_NE(guinier, nullptr);
  guinier->resize(1280, 800);
  QApplication::processEvents();
  plots.push_back(guinier->findChild<plot::PlotSurface*>(QStringLiteral("picGuinier")));
  for (const plot::PlotSurface* plot : plots) {
    ASSERT_NE(plot, nullptr);
    SCOPED_TRACE(plot->objectName().toStdString());
    ASSERT_TRUE(plot->ShowsTicks());
    QFont tickFont = plot->font();
    tickFont.setPointSizeF(tickFont.pointSizeF() * 0.85);
    const double clear = 0.75 * QFontMetricsF(tickFont, plot).horizontalAdvance(QLatin1Char('0'));
    const geometry::TickLayout ticks = plot->TicksOnScreen();
    int numbers = 0;
    for (const geometry::PlacedTick& tick : ticks.y) {
      if (!tick.label) continue;
      ++numbers;
      EXPECT_GE(tick.label->box.left - ticks.markLength, clear) << tick.label->text;
    }
    for (const geometry::PlacedTick& tick : ticks.x) {
      if (!tick.label) continue;
      ++numbers;
      EXPECT_GE(plot->height() - ticks.markLength - tick.label->box.bottom, clear)
          << tick.label->text;
    }
    EXPECT_GE(numbers, 4);
  }
}

}  // namespace
}  // namespace vorlane::testing
