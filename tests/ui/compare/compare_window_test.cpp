#include "ui/compare/compare_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "fit/formalism_comparison.h"
#include "plot/palette.h"
#include "plot/plot_surface.h"
#include "support/coil_series.h"
#include "support/plot_ops.h"
#include "support/scripted_dialogs.h"
#include "text/value_with_error.h"
#include "ui/common/window_registry.h"
#include "ui/widgets/entry_box.h"

namespace vorlane::testing {
namespace {

using plot::FillStyle;
using plot::PlotOp;
using ui::WindowId;

// Joins the real compare window to a real registry, with a plain widget in place of the Rg vs c
// window and scripted dialogs that record what would have been shown.
class CompareWindowTest : public ::testing::Test {
 protected:
  CompareWindowTest() {
    // The factory reads the context only when the window is loaded, by which time all the members
    // are constructed, although this one is declared after the registry.
    windows.Register(WindowId::Compare, &state.compareLoaded,
                     [this] { return new ui::CompareWindow(context); });
    windows.Register(WindowId::RgvsC, &state.rgvsCLoaded, [] {
      auto* w = new QWidget;
      w->setObjectName(QStringLiteral("RgvsC"));
      return w;
    });
    mainWindow.setObjectName(QStringLiteral("SLSMain"));
    windows.SetMainWindow(&mainWindow);
    CoilSeries series;
    series.qRgMax = 2.0;
    LoadDataSet(state, ReadCoilSeries(series));
    // The load test expects this path back in the stored recommendation.
    state.dataFilePath = "/data/COIL.GAL";
  }

  // Windows that are still loaded are deleted directly; Find gives null for the others, and
  // deleting null does nothing. Those already unloaded may still wait for their deferred delete,
  // which has to run before the state and the dialogs they use are destroyed.
  ~CompareWindowTest() override {
    for (WindowId id : {WindowId::Compare, WindowId::RgvsC}) delete windows.Find(id);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Shows the window through the registry. The check does not stop the test, because a fatal
  // assertion cannot be used in a function that returns a value; a caller can get null.
  ui::CompareWindow* Load() {
    auto* w = qobject_cast<ui::CompareWindow*>(windows.Show(WindowId::Compare));
    EXPECT_NE(w, nullptr);
    return w;
  }

  // Looks through all the descendants by object name, and gives null if no child has both that
  // name and that type.
  template <class T>
  T* In(QWidget* w, const char* name) {
    return w->findChild<T*>(QLatin1String(name));
  }

  AppState state;
  ScriptedDialogs dialogs;
  ui::WindowRegistry windows;
  // Built from the three members above it, so it must stay declared after them.
  ui::WindowContext context{state, dialogs, windows};
  QWidget mainWindow;
};

TEST_F(CompareWindowTest, LoadShowsEveryFormalismAndChoosesTheRecommendedOne) {
  ui::CompareWindow* w = Load();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(state.compareLoaded);
  const fit::Comparison& c = w->Shown();
  // Each formalism by both routes; the table shows a line per formalism with both radii.
  ASSERT_EQ(c.rows.size(), 14u);
  ASSERT_GE(c.recommended, 0);
  EXPECT_EQ(w->ChosenRow(), c.recommended);
  const fit::ComparisonRow& best = c.rows[static_cast<size_t>(c.recommended)];
  EXPECT_EQ(best.route.rgFrom, fit::RgRoute::ZeroConc);
  auto* table = In<QTableWidget>(w, "tblCompare");
  ASSERT_EQ(table->rowCount(), 7);
  const int line = c.recommended % 7;
  EXPECT_TRUE(table->item(line, 0)->text().endsWith("(recommended)"));
  EXPECT_TRUE(table->item(line, 0)->font().bold());
  // The radius recommended is the one selected, underlined, with its line's account as tooltip.
  EXPECT_EQ(table->currentRow(), line);
  EXPECT_EQ(table->currentColumn(), 6);
  EXPECT_TRUE(table->item(line, 6)->font().underline());
  EXPECT_FALSE(table->item(line, 5)->font().underline());
  EXPECT_EQ(table->item(line, 6)->text().toStdString(),
            text::ValueWithError(best.rgZero, best.rgZeroErr));
  EXPECT_TRUE(table->item(line, 6)->toolTip().contains(QStringLiteral("c/R straight in c")));
  EXPECT_EQ(In<QLabel>(w, "lblReason")->text().toStdString(), "Recommended: " + c.reason);
  EXPECT_EQ(In<QLabel>(w, "lblCurvature")->text().toStdString(), c.curvature.sentence);
  // Without dn/dc there is no Mw to show.
  for (int r = 0; r < 7; ++r) EXPECT_EQ(table->item(r, 7)->text(), "-") << r;
  EXPECT_EQ(In<QPushButton>(w, "cmdUse")->text().toStdString(),
            "&Use " + fit::RowName(best) + ", zero-conc. line");
  EXPECT_TRUE(dialogs.shown.empty());
  // The recommendation is kept for the series window's default.
  const RecommendedRoute& kept = state.recommendedRoute;
  EXPECT_TRUE(kept.present);
  EXPECT_TRUE(kept.route.method == best.route.method);
  EXPECT_EQ(kept.route.order, best.route.order);
  EXPECT_EQ(kept.autoRange, best.route.method != fit::AngularMethod::Debye);
  EXPECT_TRUE(kept.route.rgFrom == fit::RgRoute::ZeroConc);
  EXPECT_EQ(kept.file, state.dataFilePath);
}

TEST_F(CompareWindowTest, AClickOnARadiusChoosesItsRouteAndElsewhereKeepsTheRoute) {
  ui::CompareWindow* w = Load();
  auto* table = In<QTableWidget>(w, "tblCompare");
  const fit::Comparison& c = w->Shown();
  table->setCurrentCell(2, 5);  // Zimm 1, Rg from Rg,app vs c
  ASSERT_EQ(w->ChosenRow(), 2);
  EXPECT_EQ(c.rows[2].route.rgFrom, fit::RgRoute::PerConc);
  EXPECT_EQ(In<QPushButton>(w, "cmdUse")->text(), QStringLiteral("&Use Zimm 1"));
  table->setCurrentCell(3, 0);  // the next formalism, by the same route
  EXPECT_EQ(w->ChosenRow(), 3);
  table->setCurrentCell(3, 6);  // its zero-concentration line
  EXPECT_EQ(w->ChosenRow(), 3 + 7);
  table->setCurrentCell(5, 1);
  EXPECT_EQ(w->ChosenRow(), 5 + 7);
  EXPECT_EQ(c.rows[12].route.rgFrom, fit::RgRoute::ZeroConc);
  EXPECT_EQ(fit::RowName(c.rows[12]), "Berry 2");
}

TEST_F(CompareWindowTest, DnDcTypedGivesEachRowItsMwAndLettersAreRefused) {
  ui::CompareWindow* w = Load();
  auto* box = In<ui::EntryBox>(w, "txtDnDc");
  box->setText(QStringLiteral("0.11x"));
  // The Return key is what commits the text; setting it alone does not stand for a finished entry.
  QTest::keyClick(box, Qt::Key_Return);  // a leading number is taken, as in the summary
  auto* table = In<QTableWidget>(w, "tblCompare");
  const fit::Comparison& c = w->Shown();
  for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_TRUE(c.rows[r].resultsComputed) << r;
  // A plus-minus sign shows that the cell now holds a value with its error in place of the dash.
  for (int r = 0; r < 7; ++r) {
    EXPECT_TRUE(table->item(r, 7)->text().contains(QStringLiteral("\u00b1"))) << r;
  }
  // No leading number can be read from this, so the entry is refused with a tooltip and a beep,
  // and the earlier results stay.
  box->setText(QStringLiteral("abc"));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_FALSE(box->toolTip().isEmpty());
  EXPECT_TRUE(w->Shown().rows[0].resultsComputed);  // nothing was run again
  // One dialog entry over the whole test also shows that the first input was accepted without a
  // sound.
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, ScriptedDialogs::Shown::Kind::Beep);
}

// An instrument's export gives dn/dc; the summary is prefilled with it, and the comparison of the
// same file takes it as well, so that every row has its Mw and A2 without dn/dc typed twice.
TEST_F(CompareWindowTest, AnExportsDnDcGivesEveryRowItsMwAndA2) {
  state.data.fileDnDc = 0.135f;
  ui::CompareWindow* w = Load();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(In<ui::EntryBox>(w, "txtDnDc")->text(), QStringLiteral("0.135"));
  auto* table = In<QTableWidget>(w, "tblCompare");
  const fit::Comparison& c = w->Shown();
  for (int r = 0; r < 7; ++r) {
    EXPECT_NE(table->item(r, 7)->text(), "-") << r;
    EXPECT_NE(table->item(r, 8)->text(), "-") << r;
    EXPECT_TRUE(c.rows[static_cast<size_t>(r)].resultsComputed) << r;
  }
  // Results kept of a file read before are not this file's.
  delete w;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  state.openCount = 2;
  state.keptResults.present = true;
  state.keptResults.inputs.openCount = 1;
  state.keptResults.inputs.dataFilePath = "/data/OTHER.GAL";
  state.keptResults.dnDcText = "0.11";
  w = Load();
  EXPECT_EQ(In<ui::EntryBox>(w, "txtDnDc")->text(), QStringLiteral("0.135"));
  // The dn/dc of the analysis on screen goes before the file's.
  delete w;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  state.dnDc = 0.14f;
  w = Load();
  EXPECT_EQ(In<ui::EntryBox>(w, "txtDnDc")->text(), QStringLiteral("0.14"));
}

TEST_F(CompareWindowTest, TheChosenRowIsDrawnWithItsFittedPointsFilledAndACurvePerSolution) {
  ui::CompareWindow* w = Load();
  auto* plot = In<plot::PlotSurface>(w, "picCompare");
  const fit::Comparison& c = w->Shown();
  for (int r = 0; r < 14; ++r) {
    w->ChooseRow(r);
    ASSERT_EQ(w->ChosenRow(), r);
    const fit::ComparisonRow& row = c.rows[static_cast<size_t>(r)];
    const bool line = row.route.rgFrom == fit::RgRoute::ZeroConc;
    SCOPED_TRACE(fit::RowName(row) + (line ? ", line" : ""));
    int filled = 0, open = 0, black = 0;
    for (const PlotOp& op : OpsOf(plot, PlotOp::Kind::Circle)) {
      (op.fillStyle == FillStyle::Solid ? filled : open) += 1;
      black += op.colour == plot::PaletteColour(0);
    }
    if (!line) {
      EXPECT_EQ(filled, row.nPoints);
      EXPECT_EQ(filled + open, 5 * 13);  // every live reading
      // 60 segments of curve for each of the five solutions.
      EXPECT_EQ(OpsOf(plot, PlotOp::Kind::Line).size(), 5u * 60u);
    } else {
      // The solutions as on the other route, and the line in black: its 13 values, those it
      // fitted filled, and its curve.
      const fit::ComparisonRow& perConc = c.rows[static_cast<size_t>(r - 7)];
      EXPECT_EQ(filled, perConc.nPoints + row.nPoints);
      EXPECT_EQ(filled + open, 5 * 13 + 13);
      EXPECT_EQ(black, 13);
      EXPECT_EQ(OpsOf(plot, PlotOp::Kind::Line).size(), 6u * 60u);
    }
  }
}

TEST_F(CompareWindowTest, UseThisStoresTheRowsRadiiAndGoesOnToRgVsC) {
  ui::CompareWindow* w = Load();
  const fit::ComparisonRow row = w->Shown().rows[static_cast<size_t>(w->ChosenRow())];
  ASSERT_EQ(row.route.rgFrom, fit::RgRoute::ZeroConc);
  In<QPushButton>(w, "cmdUse")->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(state.compareLoaded);
  EXPECT_EQ(state.rgApp, row.rgApp);
  EXPECT_EQ(state.rq0, row.rq0);
  EXPECT_EQ(state.fitMethod, fit::MethodName(row.route.method));
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(state.guinierHigh[c], row.lastAngle[c]) << c;
  // The line's route is kept for Rg vs c, the summary, the session and the budget.
  ASSERT_TRUE(row.line.has_value());
  ASSERT_TRUE(state.route && state.route->zeroConc.range);
  EXPECT_TRUE(state.route->rgFrom == fit::RgRoute::ZeroConc);
  EXPECT_EQ(state.route->zeroConc.range->first, row.line->firstAngle);
  EXPECT_EQ(state.route->zeroConc.range->last, row.line->lastAngle);
  EXPECT_EQ(state.route->zeroConc.range->order, row.route.order);
  ASSERT_NE(windows.Find(WindowId::RgvsC), nullptr);
  EXPECT_TRUE(windows.Find(WindowId::RgvsC)->isVisible());
}

TEST_F(CompareWindowTest, UsingARadiusOfTheApparentRadiiLeavesTheLineOut) {
  ui::CompareWindow* w = Load();
  w->ChooseRow(4);  // Berry 1, Rg from Rg,app vs c
  const fit::ComparisonRow row = w->Shown().rows[4];
  ASSERT_EQ(row.route.rgFrom, fit::RgRoute::PerConc);
  Route earlier;  // from an earlier Use
  earlier.rgFrom = fit::RgRoute::ZeroConc;
  SetRoute(state, earlier);
  In<QPushButton>(w, "cmdUse")->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(state.route->rgFrom == fit::RgRoute::ZeroConc);
  EXPECT_EQ(state.rgApp, row.rgApp);
}

// Loading has already stored the recommended route, so what must stay untouched is the fit result:
// the apparent radii are still all zero and no method is named.
TEST_F(CompareWindowTest, ReturnLeavesTheStateAloneAndShowsTheMainWindow) {
  Load();
  QWidget* w = windows.Find(WindowId::Compare);
  In<QPushButton>(w, "cmdReturn")->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(state.compareLoaded);
  EXPECT_TRUE(mainWindow.isVisible());
  EXPECT_EQ(state.rgApp, ConcFloats{});
  EXPECT_EQ(state.fitMethod, "");
}

}  // namespace
}  // namespace vorlane::testing
