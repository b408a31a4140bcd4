// Data sets that break plots: every window opens on them, draws what it can, and nothing is
// drawn at infinity.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <string>

#include "plot/plot_surface.h"
#include "support/scripted_dialogs.h"
#include "support/widget_lookup.h"
#include "ui/main/sls_main.h"

namespace vorlane::ui {
namespace {

// Every op of every plot of every window, visible or not, has finite coordinates.
void ExpectEveryPlotFinite(const std::string& step) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    for (const plot::PlotSurface* plot : top->findChildren<plot::PlotSurface*>()) {
      for (const plot::PlotOp& op : plot->Ops()) {
        const bool finite = std::isfinite(op.x1) && std::isfinite(op.y1) && std::isfinite(op.x2) &&
                            std::isfinite(op.y2) && std::isfinite(op.radius);
        ASSERT_TRUE(finite) << step << ": " << plot->objectName().toStdString() << " of "
                            << top->objectName().toStdString();
      }
      // What is painted goes through the same list: rendering must not fail either.
      ASSERT_FALSE(plot->RenderImage(QSize(200, 150)).isNull()) << step;
    }
  }
}

QWidget* Visible(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
  }
  return nullptr;
}

// Presses a button when it is there and usable; returns whether it was pressed.
bool Press(QWidget* window, const char* name) {
  auto* b = window ? window->findChild<QPushButton*>(QLatin1String(name)) : nullptr;
  if (b == nullptr || !b->isEnabled() || !b->isVisible()) return false;
  b->click();
  QApplication::processEvents();
  return true;
}

void TypeEnter(QWidget* window, const char* box, const char* text) {
  auto* edit = testing::Child<QLineEdit>(window, box);
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  edit->setText(QLatin1String(text));
  QTest::keyClick(edit, Qt::Key_Return);
  QApplication::processEvents();
}

class HostileData : public ::testing::TestWithParam<const char*> {
 protected:
  HostileData() {
    // Whatever the windows ask on such data is answered by its default.
    dialogs.onUnexpected = [](const std::string&) {};
  }
  ~HostileData() override {
    main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void OpenFixture() {
    main = std::make_unique<SLSMain>(state, dialogs);
    main->show();
    dialogs.QueueFile(std::string(VORLANE_FIXTURES_DIR) + "/" + GetParam());
    main->OpenGal();
    ASSERT_GT(state.data.numConcs, 1) << "the fixture was not read";
    ExpectEveryPlotFinite("open");
  }

  // One route from the main window as far as the data allow, then the summary's windows.
  void WalkRoute(const char* routeButton, const char* routeWindow) {
    ASSERT_TRUE(Press(main.get(), routeButton)) << routeButton;
    QWidget* route = Visible(routeWindow);
    ASSERT_NE(route, nullptr) << routeWindow;
    for (int c = 1; c <= state.data.numConcs; ++c) Press(route, "cmdAnalyze");
    ExpectEveryPlotFinite(routeWindow);
    reached = routeWindow;
    if (!Press(route, "cmdContinue")) return;
    reached = "RgvsC";
    ExpectEveryPlotFinite("Rg vs c");
    if (!Press(Visible("RgvsC"), "cmdGoAhead")) return;
    reached = "IvsC";
    ExpectEveryPlotFinite("c/R vs c");
    if (!Press(Visible("IvsC"), "cmdMw")) return;
    reached = "Summary";
    QWidget* summary = Visible("Summary");
    ASSERT_NE(summary, nullptr);
    TypeEnter(summary, "txtDnDc", "0.110");
    TypeEnter(summary, "txtDnDcErr", "0.002");

    ASSERT_TRUE(Press(summary, "cmdFigure"));
    QWidget* cauchy = Visible("Cauchy");
    ASSERT_NE(cauchy, nullptr);
    Press(cauchy, "cmdPlot");
    Press(cauchy, "cmdCompute");
    ExpectEveryPlotFinite("dn/dc");
    Press(cauchy, "cmdReturn");

    if (!Press(summary, "cmdZimm")) {
      // Without an Mw of these fits there is no model to draw: back to the main window.
      EXPECT_EQ(state.mw, 0);
      ASSERT_TRUE(Press(summary, "cmdReturn"));
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return;
    }
    reached = "Zimm";
    QWidget* zimm = Visible("Zimm");
    ASSERT_NE(zimm, nullptr);
    for (int c = 0; c < state.data.numConcs; ++c) Press(zimm, "cmdNextConc");
    for (int a = 0; a <= state.data.numAngles; ++a) Press(zimm, "cmdNextAng");
    Press(zimm, "cmdGuidelineEnable");
    for (const char* option : {"optExtrap(0)", "optExtrap(1)"}) {
      if (auto* b = zimm->findChild<QRadioButton*>(QLatin1String(option))) b->click();
    }
    Press(zimm, "cmdGrid");
    ExpectEveryPlotFinite("Zimm");
    ASSERT_TRUE(Press(zimm, "Command1"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  AppState state;
  testing::ScriptedDialogs dialogs;
  std::unique_ptr<SLSMain> main;
  std::string reached;  // the last window of the route that opened
};

TEST_P(HostileData, EveryWindowOpensAndDrawsNothingAtInfinity) {
  OpenFixture();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Press(main.get(), "cmd3DViewData"));
  ExpectEveryPlotFinite("view data");
  if (QWidget* viewer = Visible("VuData")) viewer->close();
  QApplication::processEvents();

  // Where Mw cannot be formed (every solution at one concentration, or none left) the route
  // ends at the summary: the Zimm plot needs an Mw of the fits on screen.
  const std::string last = std::string(GetParam()) == "DECADES.GAL" ? "Zimm" : "Summary";
  WalkRoute("cmdGuinier", "Guinier");
  if (HasFatalFailure()) return;
  EXPECT_EQ(reached, last) << "the Guinier route stopped early";
  ASSERT_TRUE(main->isVisible());
  WalkRoute("cmdDebye", "Debye");
  EXPECT_EQ(reached, last) << "the Debye route stopped early";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HostileData,
                         ::testing::Values("DECADES.GAL", "ALLEQUAL.GAL", "DELETED.GAL"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace vorlane::ui
