// Find Dust and Delete Suggested on the main window: the suspects ringed on both dependence
// plots with their reason in the tooltip, counted on the information line, deleted as one step
// that Undo takes back, and forgotten once the screening changes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

#include "plot/palette.h"
#include "support/coil_series.h"
#include "support/plot_ops.h"
#include "ui/main/main_window_support.h"
#include "ui/widgets/spin_button.h"

namespace vorlane::testing {
namespace {

class DustCommandsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    CoilSeries s;
    s.mw = 6e5;
    s.qRgMax = 2.0;
    s.a2 = 3e-4;
    s.noise = 0.01;
    s.seed = 21;
    s.raises = {{2, 1, 2.0}, {4, 3, 0.4}};
    Open(WriteFile("DUSTY.GAL", CoilSeriesGal(s)));
    dialogs.shown.clear();
    ShowActive();
  }

  // The red rings of a plot, wider than its points, in drawing order.
  std::vector<plot::PlotOp> Rings(const char* name) const {
    const double point = std::string(name) == "picAngDep" ? 0.01 : double{state.data.maxConc} / 100;
    std::vector<plot::PlotOp> rings;
    for (const plot::PlotOp& op : Circles(Plot(name))) {
      if (op.colour == plot::PaletteColour(12) && op.radius > 1.5 * point) rings.push_back(op);
    }
    return rings;
  }

  QAction* Undo() const { return window->findChild<QAction*>(QStringLiteral("actUndo")); }
};

TEST_F(DustCommandsTest, SuspectsAreRingedOnBothPlotsAndCounted) {
  ASSERT_TRUE(Button("cmdFindDust")->isEnabled());
  EXPECT_FALSE(Button("cmdDeleteSuggested")->isEnabled());
  EXPECT_TRUE(Rings("picAngDep").empty());
  Button("cmdFindDust")->click();

  EXPECT_EQ(Info().toStdString(),
            "2 readings look like dust: #2 at 30\u00b0, #4 at 50\u00b0\n"
            "Delete Suggested deletes them as one step; Undo takes them back.");
  EXPECT_TRUE(Button("cmdDeleteSuggested")->isEnabled());
  const DataSet& d = state.data;
  const std::vector<std::pair<int, int>> places = {{2, 1}, {4, 3}};
  const std::vector<plot::PlotOp> angDep = Rings("picAngDep");
  const std::vector<plot::PlotOp> concDep = Rings("picConcDep");
  ASSERT_EQ(angDep.size(), 2u);
  ASSERT_EQ(concDep.size(), 2u);
  for (size_t i = 0; i < places.size(); ++i) {
    const auto [c, a] = places[i];
    EXPECT_FLOAT_EQ(angDep[i].x1, d.sinSqHalf[a]);
    EXPECT_FLOAT_EQ(angDep[i].y1, d.cOverR[c][a]);
    EXPECT_FLOAT_EQ(concDep[i].x1, d.conc[c]);
    EXPECT_FLOAT_EQ(concDep[i].y1, d.cOverR[c][a]);
  }

  // The tooltip of a ringed point ends with the reason; of another point, without one.
  const QPoint ringed = Plot("picConcDep")->ToPixel(QPointF(d.conc[2], d.cOverR[2][1])).toPoint();
  const QStringList lines = Plot("picConcDep")->ToolTipAt(ringed).split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 6) << lines.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(
      lines.back().startsWith(QString::fromUtf8("Reading 2:1 (#2 at 30\u00b0): its c/R lies ")));
  EXPECT_TRUE(lines.back().endsWith(QStringLiteral("it looks like dust.")));
  const QPoint other =
      Plot("picAngDep")->ToPixel(QPointF(d.sinSqHalf[7], d.cOverR[3][7])).toPoint();
  EXPECT_EQ(Plot("picAngDep")->ToolTipAt(other).split(QLatin1Char('\n')).size(), 5);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DustCommandsTest, DeleteSuggestedIsOneStepThatUndoTakesBack) {
  const PointFloats fresh = state.data.intensity;
  Button("cmdFindDust")->click();
  Button("cmdDeleteSuggested")->click();

  EXPECT_LT(state.data.intensity[2][1], 0);
  EXPECT_LT(state.data.intensity[4][3], 0);
  PointFloats expected = fresh;
  expected[2][1] = -expected[2][1];
  expected[4][3] = -expected[4][3];
  EXPECT_EQ(state.data.intensity, expected);
  EXPECT_EQ(Info().toStdString(),
            "Deleted 2 readings that looked like dust: #2 at 30\u00b0, #4 at 50\u00b0. Undo takes "
            "them back.");
  // The rings go with the screening they were found on.
  EXPECT_TRUE(Rings("picAngDep").empty());
  EXPECT_TRUE(Rings("picConcDep").empty());
  EXPECT_FALSE(Button("cmdDeleteSuggested")->isEnabled());
  // A session records them as the reading kills they are.
  EXPECT_EQ(state.screening.Steps(),
            (std::vector<ScreeningStep>{{ScreeningStep::Kind::Point, 2, 1},
                                        {ScreeningStep::Kind::Point, 4, 3}}));

  ASSERT_TRUE(Undo()->isEnabled());
  EXPECT_EQ(Undo()->text(), QStringLiteral("&Undo Kill readings 2:1, 4:3"));
  Undo()->trigger();
  EXPECT_EQ(state.data.intensity, fresh);
  EXPECT_FALSE(Undo()->isEnabled());
  EXPECT_EQ(Info(), QStringLiteral("Undone: Kill readings 2:1, 4:3."));
  EXPECT_TRUE(dialogs.shown.empty());
}

// Pressed with the mouse, Delete Suggested has the focus and is disabled by its own deletion. The
// focus goes to Find Dust, not to the next box in the chain with its text selected, where the next
// key typed would replace a plot limit.
TEST_F(DustCommandsTest, AfterDeleteSuggestedTheFocusIsOnNoBoxToTypeInto) {
  Button("cmdFindDust")->click();
  ASSERT_TRUE(Button("cmdDeleteSuggested")->isEnabled());
  QTest::mouseClick(Button("cmdDeleteSuggested"), Qt::LeftButton);
  ASSERT_LT(state.data.intensity[2][1], 0) << "the suggestions were deleted";
  EXPECT_FALSE(Button("cmdDeleteSuggested")->isEnabled());
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(qobject_cast<QLineEdit*>(focus), nullptr) << focus->objectName().toStdString();
  EXPECT_EQ(focus, Button("cmdFindDust"));
}

// One suspect is spoken of in the singular, in the count and in what Delete Suggested will do.
TEST_F(MainWindowTest, OneDustSuspectIsSpokenOfInTheSingular) {
  CoilSeries s;
  s.mw = 6e5;
  s.qRgMax = 2.0;
  s.a2 = 3e-4;
  s.noise = 0.01;
  s.seed = 21;
  s.raises = {{2, 1, 2.0}};
  Open(WriteFile("DUSTY.GAL", CoilSeriesGal(s)));
  Button("cmdFindDust")->click();
  EXPECT_EQ(Info().toStdString(),
            "1 reading looks like dust: #2 at 30\u00b0\n"
            "Delete Suggested deletes it as one step; Undo takes it back.");
}

TEST_F(DustCommandsTest, SuggestionsClearWhenTheScreeningChanges) {
  Button("cmdFindDust")->click();
  ASSERT_EQ(Rings("picAngDep").size(), 2u);
  Button("Cmd3DKillConc")->click();
  window->findChild<ui::SpinButton*>(QStringLiteral("spnSelect"))->UpButton()->click();
  Button("cmd3DYes")->click();
  EXPECT_TRUE(Rings("picAngDep").empty());
  EXPECT_TRUE(Rings("picConcDep").empty());
  EXPECT_FALSE(Button("cmdDeleteSuggested")->isEnabled());
  // Nothing left to delete: the click does nothing.
  const PointFloats now = state.data.intensity;
  Button("cmdDeleteSuggested")->click();
  EXPECT_EQ(state.data.intensity, now);
}

// The reason in the tooltip speaks of what the user sees: the plot by its title, and the side
// of the others the reading is drawn on. Both plots draw c/R, so a raised reading (dust) lies
// below, and a reading too low lies above.
TEST_F(MainWindowTest, DustTooltipNamesThePlotAndTheSideAReadingIsDrawnOn) {
  CoilSeries s;
  s.mw = 6e5;
  s.qRgMax = 2.0;
  s.a2 = 3e-4;
  s.noise = 0.01;
  s.seed = 21;
  s.raises = {{2, 1, 2.0}, {3, 6, -0.6}};
  Open(WriteFile("DUSTY.GAL", CoilSeriesGal(s)));
  ShowActive();
  Button("cmdFindDust")->click();
  const DataSet& d = state.data;
  const struct {
    int conc, angle;
    const char* side;
    const char* other;
    const char* verdict;
  } cases[] = {{2, 1, "below", "above", "it looks like dust."},
               {3, 6, "above", "below", "it looks out of place."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.conc) + ":" + std::to_string(c.angle));
    for (const char* name : {"picAngDep", "picConcDep"}) {
      const plot::PlotSurface* plot = Plot(name);
      const double x = std::string(name) == "picAngDep" ? d.sinSqHalf[c.angle] : d.conc[c.conc];
      const QPoint at = plot->ToPixel(QPointF(x, d.cOverR[c.conc][c.angle])).toPoint();
      const std::string reason = plot->ToolTipAt(at).split(QLatin1Char('\n')).back().toStdString();
      EXPECT_NE(reason.find(std::string(" robust SDs ") + c.side + " the trend"), std::string::npos)
          << reason;
      EXPECT_EQ(reason.find(c.other), std::string::npos) << reason;
      EXPECT_NE(reason.find(c.verdict), std::string::npos) << reason;
      const bool angular = reason.find("in Angular Dependence") != std::string::npos;
      const bool byConc = reason.find("in Concentration Dependence") != std::string::npos;
      EXPECT_NE(angular, byConc) << reason;
      EXPECT_EQ(reason.find(" fit"), std::string::npos) << reason;
    }
  }
}

// A dust reading is often the lowest c/R of the file, where the axis ends: its ring has room
// inside the frame on both plots, the limit moved out just enough and shown in its box.
TEST_F(MainWindowTest, DustRingsOnTheLowestReadingStayWholeInsideTheFrame) {
  CoilSeries s;
  s.mw = 6e5;
  s.qRgMax = 2.0;
  s.a2 = 3e-4;
  s.noise = 0.01;
  s.seed = 21;
  s.raises = {{1, 2, 10.0}};
  window->resize(1280, 800);
  Open(WriteFile("D01.GAL", CoilSeriesGal(s)));
  ShowActive();
  ASSERT_EQ(state.data.cOverRMin, state.data.cOverR[1][2]);
  const double bottomBefore = Box("AngDepYmin")->Number();
  Button("cmdFindDust")->click();
  int rings = 0;
  for (const char* name : {"picAngDep", "picConcDep"}) {
    SCOPED_TRACE(name);
    const plot::PlotSurface* plot = Plot(name);
    for (const plot::PlotOp& op : Circles(plot)) {
      if (op.colour != plot::PaletteColour(12) || op.drawWidth != 3) continue;
      ++rings;
      EXPECT_TRUE(DrawnWhole(plot, op)) << op.x1 << ", " << op.y1;
    }
  }
  EXPECT_EQ(rings, 2);
  for (const auto& [name, box] :
       {std::pair{"picAngDep", "AngDepYmin"}, {"picConcDep", "ConcDepYmin"}}) {
    EXPECT_DOUBLE_EQ(Plot(name)->Scale().bottom, Box(box)->Number()) << box;
  }
  EXPECT_LT(Box("AngDepYmin")->Number(), bottomBefore);
  EXPECT_GT(Box("AngDepYmin")->Number(),
            bottomBefore - 0.25 * (Box("AngDepYmax")->Number() - bottomBefore));
}

}  // namespace
}  // namespace vorlane::testing
