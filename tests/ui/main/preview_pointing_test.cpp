// Pointing at a point of the main window's preview plots: the tooltip names the point a click
// there would pick.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHelpEvent>
#include <QStringList>
#include <QTest>
#include <QToolTip>
#include <ostream>
#include <string>

#include "text/number_text.h"
#include "ui/main/main_window_support.h"

namespace vorlane::testing {
namespace {

using Kind = ScriptedDialogs::Shown::Kind;

// One point to aim at. The two indexes count from 1, as the DataSet arrays do, because row 0 holds
// the solvent; the expected lines are UTF-8.
struct PointCase {
  const char* label;
  const char* plot;
  int conc;
  int angle;
  const char* concLine;   // what the tooltip says about the concentration
  const char* angleLine;  // and about the angle
};

// GoogleTest finds this by argument type and prints the label in place of the struct's raw bytes.
void PrintTo(const PointCase& c, std::ostream* os) {
  *os << c.label;
}

class PreviewPointingTest : public MainWindowTest {
 protected:
  // Three solutions (0.001, 0.002, 0.003 g/mL) at 30, 60, 90 and 120 degrees, shown so that the
  // plots have their size.
  void OpenSmall() {
    Open(WriteGal("SMALL.GAL", SmallGal()));
    // Drops the dialogs recorded while the file was read, so that a later count of one means the
    // click's own question.
    dialogs.shown.clear();
    ShowActive();
  }

  // The pixel a point is drawn at on a plot, as the pointer reaches it.
  QPoint PixelOf(const char* name, int c, int a) const {
    // Both plots share y = c/R and differ in x: sinSqHalf on picAngDep, the concentration on the
    // other. The result is rounded to whole pixels, as a mouse position is, and depends on the
    // plot's current size, so call it after ShowActive.
    const DataSet& d = state.data;
    const double x = std::string(name) == "picAngDep" ? d.sinSqHalf[a] : d.conc[c];
    return Plot(name)->ToPixel(QPointF(x, d.cOverR[c][a])).toPoint();
  }

  QStringList TipLines(const char* name, const QPoint& pixel) const {
    // An empty tooltip still splits into one empty line, so a check for five lines fails cleanly
    // instead of indexing past the end.
    return Plot(name)->ToolTipAt(pixel).split(QLatin1Char('\n'));
  }

  // Takes the concentration first, although the text names the angle first: Question(1, 4) reads
  // "Angle Selected:   4" and then "Conc. Selected:   1".
  static std::string Question(int c, int a) {
    return "Angle Selected:   " + std::to_string(a) + "\rConc. Selected:   " + std::to_string(c) +
           "\r\rDo you really want to kill it?";
  }
};

class PointedAtTest : public PreviewPointingTest,
                      public ::testing::WithParamInterface<PointCase> {};

TEST_P(PointedAtTest, TheTooltipNamesThePointTheClickThenAsksAbout) {
  OpenSmall();
  const PointCase& p = GetParam();
  plot::PlotSurface* plot = Plot(p.plot);
  // On a plot that was not laid out, the points would crowd into a few pixels and neighbours could
  // not be told apart.
  ASSERT_GT(plot->width(), 200);
  ASSERT_GT(plot->height(), 100);
  const QPoint at = PixelOf(p.plot, p.conc, p.angle);
  ASSERT_TRUE(plot->rect().contains(at));

  const QStringList lines = TipLines(p.plot, at);
  // The lines are concentration, angle, the plot's own x value, c/R, and whether the point is
  // live.
  ASSERT_EQ(lines.size(), 5) << plot->ToolTipAt(at).toStdString();
  EXPECT_EQ(lines[0], QString::fromUtf8(p.concLine));
  EXPECT_EQ(lines[1], QString::fromUtf8(p.angleLine));
  EXPECT_EQ(lines[4], QStringLiteral("Live"));
  // A few pixels off still names it.
  EXPECT_EQ(TipLines(p.plot, at + QPoint(5, 0)), lines);

  // The answer has to be queued before the click, because the question comes up while the click is
  // being handled.
  dialogs.QueueAnswer(ui::Answer::No);
  QTest::mouseClick(plot, Qt::LeftButton, {}, at);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, Kind::Ask);
  EXPECT_EQ(dialogs.shown[0].text, Question(p.conc, p.angle));
}

// The cases take both end angles on both plots. \xC2\xB0 is the degree sign in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Points, PointedAtTest,
    ::testing::Values(PointCase{"AngDepHighestAtTheFirstAngle", "picAngDep", 3, 1,
                                "Concentration 3: 0.003 g/mL", "Angle 1: 30\xC2\xB0"},
                      PointCase{"AngDepMiddleAtTheLastAngle", "picAngDep", 2, 4,
                                "Concentration 2: 0.002 g/mL", "Angle 4: 120\xC2\xB0"},
                      PointCase{"ConcDepLowestAtTheLastAngle", "picConcDep", 1, 4,
                                "Concentration 1: 0.001 g/mL", "Angle 4: 120\xC2\xB0"},
                      PointCase{"ConcDepMiddleAtTheFirstAngle", "picConcDep", 2, 1,
                                "Concentration 2: 0.002 g/mL", "Angle 1: 30\xC2\xB0"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(PreviewPointingTest, ThePlotsNameTheirOwnAxes) {
  OpenSmall();
  const DataSet& d = state.data;
  const QStringList ang = TipLines("picAngDep", PixelOf("picAngDep", 3, 1));
  const QStringList conc = TipLines("picConcDep", PixelOf("picConcDep", 3, 1));
  ASSERT_EQ(ang.size(), 5);
  ASSERT_EQ(conc.size(), 5);
  // Built through text::DisplayForm, so the test follows the program's number format instead of
  // fixing the digits itself.
  const QString cOverR = QString::fromStdString("c/R = " + text::DisplayForm(d.cOverR[3][1]));
  EXPECT_EQ(ang[2], QString::fromStdString("sin\xC2\xB2(\xCE\xB8/2) = " +
                                           text::DisplayForm(d.sinSqHalf[1])));
  EXPECT_EQ(ang[3], cOverR);
  EXPECT_EQ(conc[2], QStringLiteral("c = 0.003 g/mL"));
  EXPECT_EQ(conc[3], cOverR);
}

TEST_F(PreviewPointingTest, AwayFromEveryPointThereIsNoTooltipButAClickStillPicks) {
  OpenSmall();
  for (const char* name : {"picAngDep", "picConcDep"}) {
    // The top left corner: x = 0 and y twice the largest c/R.
    EXPECT_TRUE(Plot(name)->ToolTipAt(QPointF(1, 1)).isEmpty()) << name;
  }
  // Beside a point, beyond reach: the point is still the nearest, so a click asks about it.
  const QPoint beside = PixelOf("picConcDep", 1, 4) + QPoint(12, 0);
  // 12 pixels to the side is out of the tooltip's reach, while the 5 pixels used in the test above
  // are within it. The click has no such limit.
  EXPECT_TRUE(Plot("picConcDep")->ToolTipAt(beside).isEmpty());
  dialogs.QueueAnswer(ui::Answer::No);
  QTest::mouseClick(Plot("picConcDep"), Qt::LeftButton, {}, beside);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, Question(1, 4));
}

TEST_F(PreviewPointingTest, WithoutDataThereIsNoTooltip) {
  // No file is opened here; showing the window merely gives the plots a size, so that their middle
  // is a real position.
  ShowActive();
  for (const char* name : {"picAngDep", "picConcDep"}) {
    plot::PlotSurface* plot = Plot(name);
    EXPECT_TRUE(plot->ToolTipAt(QPointF(plot->width() / 2.0, plot->height() / 2.0)).isEmpty());
  }
}

TEST_F(PreviewPointingTest, APointKilledByItsClickIsThenNamedDeletedOnBothPlots) {
  OpenSmall();
  // This pixel is taken before the kill and used again after it, so the redraw must leave the
  // point where it was.
  const QPoint ang = PixelOf("picAngDep", 3, 1);
  dialogs.QueueAnswer(ui::Answer::Yes);
  QTest::mouseClick(Plot("picAngDep"), Qt::LeftButton, {}, ang);
  // A deleted reading is kept with a negative sign. Both plots read that sign, which is why a kill
  // on one shows in the tooltip of the other.
  ASSERT_LT(state.data.intensity[3][1], 0);

  for (const QStringList& lines :
       {TipLines("picAngDep", ang), TipLines("picConcDep", PixelOf("picConcDep", 3, 1))}) {
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Concentration 3: 0.003 g/mL"));
    EXPECT_EQ(lines[4], QStringLiteral("Deleted"));
  }
  // Its neighbours stay live.
  EXPECT_EQ(TipLines("picAngDep", PixelOf("picAngDep", 2, 1)).value(4), QStringLiteral("Live"));
}

TEST_F(PreviewPointingTest, TheHelpEventShowsTheTextAsATooltip) {
  OpenSmall();
  plot::PlotSurface* plot = Plot("picConcDep");
  const QPoint at = PixelOf("picConcDep", 2, 1);
  // The event carries the position twice, in the plot's coordinates and on the screen. Sending it
  // directly avoids waiting for the hover delay, and the outcome can be read as soon as sendEvent
  // returns.
  QHelpEvent near(QEvent::ToolTip, at, plot->mapToGlobal(at));
  QCoreApplication::sendEvent(plot, &near);
  EXPECT_TRUE(near.isAccepted());
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), plot->ToolTipAt(at));
  EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("Concentration 2: 0.002 g/mL\n")));

  QHelpEvent far(QEvent::ToolTip, QPoint(1, 1), plot->mapToGlobal(QPoint(1, 1)));
  QCoreApplication::sendEvent(plot, &far);
  EXPECT_FALSE(far.isAccepted()) << "nothing to show there";
  // The tooltip belongs to the whole application, so one left open would still be there for the
  // next test.
  QToolTip::hideText();
}

}  // namespace
}  // namespace vorlane::testing
