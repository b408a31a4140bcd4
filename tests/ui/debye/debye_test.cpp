/*
 * Drives the Debye window by pressing its real buttons and spins, then compares what it stores,
 * shows and draws with a direct call to the fitting core. The fixture owns one AppState that the
 * window and the tests share, so a test changes the grid simply by writing to state between
 * presses. A test first loads data, then opens the window, then presses Analyze once per
 * concentration. Small grids are finished when the press returns; long ones run in the background
 * and need WaitForFit before their results are read.
 */
#include "ui/debye/debye.h"

#include <gtest/gtest.h>

#include <QToolButton>

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fit/debye_grid_fit.h"
#include "io/raw_data_reader.h"
#include "plot/palette.h"
#include "plot/plot_surface.h"
#include "support/gal_builder.h"
#include "support/route_of.h"
#include "support/scripted_dialogs.h"
#include "support/widget_lookup.h"
#include "text/number_text.h"
#include "ui/common/window_registry.h"
#include "ui/rgvsc/rgvs_c.h"
#include "ui/widgets/spin_button.h"

namespace vorlane::testing {
namespace {

using plot::PaletteColour;
using plot::PlotOp;
using ui::WindowId;

// Messages are compared as whole strings, so the carriage returns and the doubled or trailing
// blanks count as much as the words.
const std::string kAllDone =
    "You have analyzed each concentration. \rTo do over, click 'Return to Main.'  \rTo go ahead, "
    "click 'Continue' which will appear.  ";
const char* const kLoadInfo =
    "Debye Analysis is appropriate for random coils.  Set the scales and click Analyze.  You may "
    "wish to right click now to adjust fit parameters.";
// The total follows from the default grid: (2000 - 50) / 5 = 390 steps of Rg, times 100 trial
// values, gives 39000.
const std::string kDefaultSearch =
    "Current Search:  50-2000@ 5 Angstrom resolution.  100 trial R(q=0) values centered on lowest "
    "angle reading +/-50%.  Total points:  39000.  Right Click to set a grid that might save more "
    "time.";
const std::string kZeroStep = "The Rg step of the Debye grid must not be 0.";

// Widgets released with deleteLater() go only when their DeferredDelete event is handled, and a
// plain processEvents() in a test body does not handle those. Asking for that event type by name,
// with nullptr for every receiver, destroys them at this point.
void RunDeferredDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string Fixture(const std::string& name) {
  return std::string(VORLANE_FIXTURES_DIR) + "/" + name;
}
std::string Sample(const std::string& name) {
  return std::string(VORLANE_SAMPLES_DIR) + "/" + name;
}

// The braces fill the grid by position, so the order smallest, largest, step, band has to match
// the order in which DebyeGrid takes them.
fit::DebyeGrid GridOf(const AppState& s) {
  return {s.smallRg, s.largeRg, s.rgStep, s.intBand};
}

// The core's answer for the same data and grid, with a workspace of its own.
fit::DebyeOutcome Direct(const AppState& s, int c) {
  FitPoints points{};
  // Grid and xMax are read from the state at the moment of the call. Call this before changing the
  // grid for the next concentration, or the answer belongs to a different search than the one the
  // window ran.
  return fit::DebyeGridFit(s.data, static_cast<int16_t>(c), GridOf(s), s.xMax, points);
}

class DebyeTest : public ::testing::Test {
 protected:
  DebyeTest() {
    mainWindow.setObjectName(QStringLiteral("SLSMain"));
    windows.SetMainWindow(&mainWindow);
    // The registry gets the flag to keep and a factory for the window. The widgets are built
    // without a parent, so no Qt parent deletes them and the fixture's destructor has to.
    windows.Register(WindowId::Debye, &state.debyeLoaded, [this]() -> QWidget* {
      return new ui::Debye({state, dialogs, windows});
    });
    windows.Register(WindowId::RgvsC, &state.rgvsCLoaded, [this]() -> QWidget* {
      return new ui::RgvsC({state, dialogs, windows});
    });
    // The grid setup is another window's business: a stand-in that counts its openings.
    windows.Register(WindowId::GridSetup, nullptr, [this]() -> QWidget* {
      auto* w = new QWidget;
      w->setObjectName(QStringLiteral("GridSetup"));
      // Counting in the factory tells a window shown again from one built anew: after hide and
      // show the count is still 1.
      ++gridSetupLoads;
      return w;
    });
  }

  ~DebyeTest() override {
    // Windows still open are destroyed here, while the state, dialogs and registry they were built
    // from still exist. The pointer is fetched before Unload, because it is needed afterwards for
    // the delete. The main window is a plain member and is not in the list.
    for (WindowId id : {WindowId::Debye, WindowId::RgvsC, WindowId::GridSetup}) {
      if (QWidget* w = windows.Find(id)) {
        windows.Unload(id);
        delete w;
      }
    }
    RunDeferredDeletes();
  }

  void UseFile(const std::string& path) {
    LoadDataSet(state, io::ReadRawDataFile(path, io::FixedRayleighAnswers(std::nullopt)));
  }
  void UseGal(const GalParams& gal) {
    // The generated text goes through the same reader as a file, so generated data is parsed and
    // indexed like any other without touching the disk.
    std::istringstream in(BuildGal(gal));
    LoadDataSet(state, io::ReadRawData(in, gal.fileName, io::FixedRayleighAnswers(std::nullopt)));
  }

  // What the main window's Debye command does.
  void OpenDebye() {
    testing::TakeRoute(state, AngularMethod::Debye);
    mainWindow.hide();
    window = qobject_cast<ui::Debye*>(windows.Show(WindowId::Debye));
    // A fatal assertion in a helper leaves only the helper, not the test that called it. The cast
    // yields null if the registry hands back another kind of window.
    ASSERT_NE(window, nullptr);
    window->resize(1280, 800);
    window->DrawDebyePreview();
    // The walk counts up from here: with 0 stored, the first press of Analyze takes concentration
    // 1, the second takes 2.
    state.curConc = 0;
  }

  template <class W = QWidget>
  W* Child(const char* name) const {
    // Qualified because the member template hides the helper of the same name. In this namespace a
    // bare testing means vorlane::testing, which is why the names of GoogleTest are written with a
    // leading ::.
    return testing::Child<W>(window, name);
  }
  QPushButton* Button(const char* name) const { return Child<QPushButton>(name); }
  QString Text(const char* name) const { return Child<QLineEdit>(name)->text(); }
  void SpinUp(const char* name) { Child<ui::SpinButton>(name)->UpButton()->click(); }
  void SpinDown(const char* name) { Child<ui::SpinButton>(name)->DownButton()->click(); }
  // The temporary string lives until the end of the full expression, so the pointer from c_str()
  // stays valid throughout the call.
  QString RgText(int c) const { return Text(("txtRgApp(" + std::to_string(c) + ")").c_str()); }
  std::string RgTip(int c) const {
    return Child<QLineEdit>(("txtRgApp(" + std::to_string(c) + ")").c_str())
        ->toolTip()
        .toStdString();
  }
  std::string Info() const { return Child<QLabel>("lblInfo")->text().toStdString(); }
  // isHidden() looks at the widget's own setting, not at whether its ancestors are on the screen,
  // so the answer does not depend on the window being exposed.
  bool Shown(const char* name) const { return !Child(name)->isHidden(); }
  plot::PlotSurface* Plot() const { return Child<plot::PlotSurface>("picDebye"); }

  void Press(const char* name) {
    QPushButton* b = Button(name);
    // click() does nothing on a disabled button, yet works on a hidden one. Checking both first
    // makes the helper fail wherever a user could not press.
    ASSERT_TRUE(b->isVisibleTo(window) && b->isEnabled()) << name << " cannot be pressed";
    b->click();
  }

  // Waits for a background fit to be applied; the timer only keeps a broken fit from hanging
  // the suite, the checks come afterwards.
  void WaitForFit() {
    // Without this return, a fit that has already ended would leave the loop waiting for a signal
    // that is not coming, until the timer ends it after 120 seconds.
    if (!window->FitRunning()) return;
    QEventLoop loop;
    QObject::connect(window, &ui::Debye::FitFinished, &loop, &QEventLoop::quit);
    // The loop is also the timer's receiver, so when the fit ends first and the loop goes out of
    // scope, the pending shot is dropped.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    // The loop ends in the same way for a finished fit and for a timeout; this check tells them
    // apart.
    ASSERT_FALSE(window->FitRunning());
  }

  std::vector<PlotOp> Ops(PlotOp::Kind kind) const {
    std::vector<PlotOp> out;
    for (const PlotOp& op : Plot()->Ops()) {
      if (op.kind == kind) out.push_back(op);
    }
    return out;
  }

  // The stored results of c are the core's, bit for bit, its box shows the radius and the plot
  // ends with the core's curve.
  void ExpectFitted(int c) {
    // The expected values are computed afresh from the current state, so the grid must still be
    // the one used for c, and c must be the concentration fitted last, since the number box and
    // the plot show only that one.
    const fit::DebyeOutcome d = Direct(state, c);
    ASSERT_EQ(d.status, fit::DebyeOutcome::Status::Fitted);
    // Keeps the equality below from passing on two zeros, which is what an unfitted concentration
    // holds.
    EXPECT_GT(d.rgApp, 0);
    EXPECT_EQ(state.rgApp[c], d.rgApp) << "concentration " << c;
    EXPECT_EQ(state.rq0[c], d.rq0) << "concentration " << c;
    // SignBlankForm puts a blank where a minus sign would stand, so zero reads " 0"; the
    // concentration number uses DisplayForm, which has no such blank.
    EXPECT_EQ(RgText(c).toStdString(), text::SignBlankForm(d.rgApp));
    EXPECT_EQ(Text("txtConcNum").toStdString(), text::DisplayForm(static_cast<int16_t>(c)));
    const std::vector<PlotOp> points = Ops(PlotOp::Kind::Point);
    // Fatal, because the loop below uses the same index into the core's curve.
    ASSERT_EQ(points.size(), 100u);
    for (size_t k = 0; k < points.size(); ++k) {
      EXPECT_EQ(points[k].x1, d.curve[k].x) << k;
      EXPECT_EQ(points[k].y1, d.curve[k].y) << k;
      EXPECT_EQ(points[k].colour, PaletteColour(0));
    }
  }

  // Declared before the registry, which is given pointers to its loaded flags and to mainWindow.
  // Members are destroyed in reverse order, so the registry goes first.
  AppState state;
  ScriptedDialogs dialogs;
  QWidget mainWindow;
  ui::WindowRegistry windows;
  // Not an owner. A test that makes the window go away sets this to null; the destructor asks the
  // registry instead of relying on it.
  ui::Debye* window = nullptr;
  int gridSetupLoads = 0;
};

// A solvent and one solution at four angles.
GalParams OneSolution() {
  GalParams g;
  g.angles = {30, 60, 90, 120};
  g.concs = {0, 0.001};
  // One row per concentration, the solvent first, and one column per angle. In the loaded data
  // angles count from 1, so the 9000 of the second row becomes intensity[1][1].
  g.readings = {{2000, 1200, 1000, 1150}, {9000, 5200, 4100, 4300}};
  return g;
}

// ---------------------------------------------------------------------------------------------
// Loading.

TEST_F(DebyeTest, LoadingPutsTheGridDefaultsInPlaceAndPreviewsEveryLivePointHollow) {
  UseFile(Fixture("ZIMM.GAL"));
  // Values other than zero, so that the checks for cleared results below prove that opening the
  // window cleared them.
  state.rgApp.fill(7);
  state.rq0.fill(7);
  state.largeRg = 1000;  // set by the user before: kept
  // A negative intensity marks a reading as deleted. This one is the reading missing from the
  // circle count further down.
  state.data.intensity[2][3] = -state.data.intensity[2][3];
  OpenDebye();

  EXPECT_TRUE(state.debyeLoaded);
  EXPECT_EQ(window->objectName(), "Debye");
  EXPECT_EQ(window->windowTitle().toStdString(), "Debye Coil Fit:  " + state.dataFilePath);
  EXPECT_EQ(state.rgApp, ConcFloats{});
  EXPECT_EQ(state.rq0, ConcFloats{});
  EXPECT_EQ(state.smallRg, 50);
  EXPECT_EQ(state.largeRg, 1000);
  EXPECT_EQ(state.rgStep, 5);
  EXPECT_EQ(state.intBand, 50);
  // With the kept limit of 1000 the total is (1000 - 50) / 5 = 190 steps times 100 trials, so
  // 19000 and not the 39000 of the full default grid.
  EXPECT_EQ(state.gridTotal, 19000);
  EXPECT_EQ(state.curConc, 0);
  EXPECT_EQ(Text("txtXmin"), "0");
  EXPECT_EQ(Text("txtXmax"), "15");
  EXPECT_EQ(Text("txtYmin"), "0");
  EXPECT_EQ(Text("txtYmax").toStdString(), text::DisplayForm(0.0005));
  EXPECT_EQ(Info(), kLoadInfo);
  EXPECT_EQ(Button("cmdAnalyze")->text(), "&Analyze");
  for (const char* name : {"Spin1", "Spin2", "spnXmin", "spnXmax"}) EXPECT_TRUE(Shown(name));
  for (const char* name : {"cmdContinue", "picClock", "prgFit", "cmdCancel", "lblRgApp",
                           "txtRgApp(1)", "txtRgApp(19)"}) {
    EXPECT_FALSE(Shown(name)) << name;
  }

  const std::vector<PlotOp> circles = Ops(PlotOp::Kind::Circle);
  // Concentration 0 is the solvent and is not drawn; the last 1 is the reading deleted above.
  const int live = state.data.numAngles * (state.data.numConcs - 1) - 1;
  ASSERT_EQ(circles.size(), static_cast<size_t>(live));
  for (const PlotOp& op : circles) {
    EXPECT_EQ(op.radius, 0.1);
    EXPECT_EQ(op.fillStyle, plot::FillStyle::Transparent);
  }
  // Angles outside, concentrations inside: the first circle is concentration 1 at angle 1.
  const double q = state.data.q[1];
  EXPECT_EQ(circles[0].x1, q * q / 1e10);
  EXPECT_EQ(circles[0].y1, state.data.rayleigh[1][1]);
  EXPECT_EQ(circles[0].colour, PaletteColour(1));
}

// ---------------------------------------------------------------------------------------------
// The walk.

class DebyeWalkTest : public DebyeTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(DebyeWalkTest, EachConcentrationGetsTheCoresResultAndContinueLeadsToRgVsC) {
  UseFile(GetParam());
  OpenDebye();
  const int solutions = state.data.numConcs - 1;
  ASSERT_GE(solutions, 1);
  for (int c = 1; c <= solutions; ++c) {
    Press("cmdAnalyze");
    // The default grid is small enough to be fitted within the press, so the results can be read
    // without waiting.
    EXPECT_FALSE(window->FitRunning());
    EXPECT_EQ(Button("cmdAnalyze")->text(), "&Next Conc.");
    EXPECT_TRUE(Button("cmdAnalyze")->isEnabled());
    EXPECT_EQ(Info(), kDefaultSearch);
    EXPECT_TRUE(Shown(("txtRgApp(" + std::to_string(c) + ")").c_str()));
    EXPECT_FALSE(Shown("picClock"));
    EXPECT_EQ(state.xMax, 15);
    ExpectFitted(c);
    // The concentration's live points in green under the curve.
    for (const PlotOp& op : Ops(PlotOp::Kind::Circle)) {
      EXPECT_EQ(op.fillStyle, plot::FillStyle::Solid);
      EXPECT_EQ(op.fillColour, PaletteColour(2));
    }
  }
  for (const char* name : {"Spin1", "Spin2", "spnXmin", "spnXmax"}) EXPECT_FALSE(Shown(name));
  EXPECT_TRUE(dialogs.Messages().empty());
  EXPECT_GE(dialogs.eventsRun, solutions);  // the clock got painted before each fit

  // One press more than there are solutions: it fits nothing, reports the end and makes Continue
  // available.
  Press("cmdAnalyze");
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kAllDone});
  EXPECT_TRUE(window->AllAnalyzed());
  // Copied before Continue, to show that neither closing this window nor opening the next one
  // alters the radii.
  const ConcFloats results = state.rgApp;
  Press("cmdContinue");
  RunDeferredDeletes();
  EXPECT_FALSE(state.debyeLoaded);
  EXPECT_EQ(windows.Find(WindowId::Debye), nullptr);
  window = nullptr;
  ASSERT_NE(windows.Find(WindowId::RgvsC), nullptr);
  EXPECT_EQ(state.rgApp, results);
}

INSTANTIATE_TEST_SUITE_P(DebyeFiles, DebyeWalkTest,
                         ::testing::Values(Fixture("ZIMM.GAL"), Sample("PS200K.GAL")));

TEST_F(DebyeTest, ASolventOnlyFileIsDoneAtTheFirstPress) {
  GalParams g = OneSolution();
  g.concs = {0};
  // Keeps only the solvent's row. With no solution to fit, the first press is already the one past
  // the last concentration.
  g.readings.resize(1);
  UseGal(g);
  OpenDebye();
  Press("cmdAnalyze");
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kAllDone});
  EXPECT_TRUE(Shown("cmdContinue"));
  EXPECT_TRUE(Button("cmdContinue")->isEnabled());
  Press("cmdAnalyze");  // every later press says the same
  // The outer parentheses keep the preprocessor from splitting the braced list at its comma into
  // two macro arguments.
  EXPECT_EQ(dialogs.Messages(), (std::vector<std::string>{kAllDone, kAllDone}));
}

// Upper limit from the first angle, lower from the last, deleted or not.
class DebyeYRangeTest : public DebyeTest, public ::testing::WithParamInterface<int> {};

TEST_P(DebyeYRangeTest, ADeletedEndReadingStillSetsTheYRange) {
  UseGal(OneSolution());
  const int deleted = GetParam();
  state.data.intensity[1][deleted] = -state.data.intensity[1][deleted];
  OpenDebye();
  Press("cmdAnalyze");
  // Formed in double and then narrowed to float, because the limits are compared exactly.
  const float top = static_cast<float>(1.5 * state.data.rayleigh[1][1]);
  const float bottom = static_cast<float>(0.5 * state.data.rayleigh[1][4]);
  EXPECT_EQ(window->YMax(), top);
  EXPECT_EQ(window->YMin(), bottom);
  EXPECT_EQ(Text("txtYmax").toStdString(), text::SignBlankForm(top));
  EXPECT_EQ(Text("txtYmin").toStdString(), text::SignBlankForm(bottom));
  EXPECT_EQ(Plot()->Scale().top, top);
  EXPECT_EQ(Plot()->Scale().bottom, bottom);
  // Four angles less the deleted one: the reading sets a limit but is not drawn.
  EXPECT_EQ(Ops(PlotOp::Kind::Circle).size(), 3u);
  ExpectFitted(1);
}

INSTANTIATE_TEST_SUITE_P(DebyeEnds, DebyeYRangeTest, ::testing::Values(1, 4));

TEST_F(DebyeTest, RightClickOpensTheGridSetupAndAChangedGridAppliesFromTheNextConcentration) {
  UseFile(Fixture("ZIMM.GAL"));
  OpenDebye();
  // A spot near the lower left corner sends the click to the window itself; the plot gets its own
  // clicks below.
  QTest::mouseClick(window, Qt::RightButton, {}, QPoint(3, window->height() - 3));
  EXPECT_EQ(gridSetupLoads, 1);
  QWidget* setup = windows.Find(WindowId::GridSetup);
  ASSERT_NE(setup, nullptr);
  EXPECT_TRUE(setup->isVisible());
  setup->hide();
  QTest::mouseClick(Plot(), Qt::LeftButton);
  EXPECT_FALSE(setup->isVisible());

  Press("cmdAnalyze");
  ExpectFitted(1);
  const float firstRg = state.rgApp[1];
  QTest::mouseClick(Plot(), Qt::RightButton);
  EXPECT_TRUE(setup->isVisible());
  EXPECT_EQ(gridSetupLoads, 1);

  // What the grid setup would store: a finer grid around the coil.
  state.smallRg = 100;
  state.largeRg = 200;
  state.rgStep = 0.5f;
  state.intBand = 10;
  state.gridTotal = 20000;
  Press("cmdAnalyze");
  EXPECT_EQ(state.rgApp[1], firstRg);
  // The core is asked with the new grid, so a window still using the old one would fail here.
  ExpectFitted(2);
  EXPECT_EQ(Info(),
            "Current Search:  100-200@ 0.5 Angstrom resolution.  100 trial R(q=0) values centered "
            "on lowest angle reading +/-10%.  Total points:  20000.  Right Click to set a grid "
            "that might save more time.");
}

// ---------------------------------------------------------------------------------------------
// Grids that cannot give a fit.

TEST_F(DebyeTest, AGridWithNoPointShowsRgZeroAndTheDivisionMessage) {
  UseGal(OneSolution());
  OpenDebye();
  state.smallRg = 300;
  // The upper limit lies below the lower one, so a scan upwards from 300 has no value to try.
  state.largeRg = 200;
  Press("cmdAnalyze");
  const fit::DebyeOutcome d = Direct(state, 1);
  ASSERT_EQ(d.status, fit::DebyeOutcome::Status::Failed);
  EXPECT_EQ(state.rgApp[1], 0);
  // A failed fit leaves 1 here, whereas a cancelled or skipped concentration leaves 0.
  EXPECT_EQ(state.rq0[1], 1);
  EXPECT_EQ(RgText(1), " 0");
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{d.message});
  EXPECT_NE(d.message.find("Division by zero"), std::string::npos);
  EXPECT_TRUE(Ops(PlotOp::Kind::Point).empty());
  EXPECT_TRUE(Button("cmdAnalyze")->isEnabled());
  EXPECT_FALSE(Shown("picClock"));
}

TEST_F(DebyeTest, AGridStartingAtRgZeroStopsAtTheFirstEvaluation) {
  UseGal(OneSolution());
  OpenDebye();
  // The Debye function has the square of its argument, which is proportional to Rg squared, as
  // divisor, so Rg = 0 gives a zero divisor at the first grid value.
  state.smallRg = 0;
  Press("cmdAnalyze");
  const fit::DebyeOutcome d = Direct(state, 1);
  EXPECT_EQ(state.rgApp[1], 0);
  EXPECT_EQ(state.rq0[1], 1);
  // The scan never finished: the box shows the 0 that is stored, and why.
  EXPECT_EQ(RgText(1), " 0");
  EXPECT_NE(RgTip(1).find("Division by zero"), std::string::npos);
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{d.message});
  EXPECT_NE(d.message.find("Division by zero"), std::string::npos);
}

TEST_F(DebyeTest, ABestPointOnTheEdgeOfTheGridIsNamedInTheInformationLine) {
  UseFile(Fixture("ZIMM.GAL"));  // radii near 150 A
  OpenDebye();
  state.smallRg = 50;
  // Below the true radius of about 150, so the best value the scan can find is its last one; 70
  // steps of 1 from 50 land exactly on 120.
  state.largeRg = 120;
  state.rgStep = 1;
  state.intBand = 20;
  Press("cmdAnalyze");
  EXPECT_EQ(state.rgApp[1], 120);
  EXPECT_EQ(Info(),
            "Concentration #1:  Rg,app 120 A.  At the edge of the grid: widen the Rg range above "
            "120 A; the best fit may lie outside it.");
  // The edge is reported in the information line alone, without a dialog that would interrupt the
  // walk.
  EXPECT_TRUE(dialogs.shown.empty());

  // Inside the grid the line keeps describing the search.
  state.largeRg = 400;
  Press("cmdAnalyze");
  EXPECT_GT(state.rgApp[2], 120);
  EXPECT_LT(state.rgApp[2], 400);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(Info().rfind("Current Search:", 0), 0u) << Info();
}

TEST_F(DebyeTest, TheClockIsUpAndAnalyzeDisabledBeforeTheEventsRunForTheFit) {
  UseFile(Fixture("ZIMM.GAL"));
  OpenDebye();
  bool looked = false;
  dialogs.onEventsRun = [&] {
    looked = true;
    EXPECT_FALSE(Button("cmdAnalyze")->isEnabled());
    EXPECT_TRUE(Shown("picClock"));
  };
  Press("cmdAnalyze");
  // The checks in the callback count only if it ran; without this flag the test would pass when no
  // events were run at all.
  EXPECT_TRUE(looked);
  // The callback refers to a local variable, while dialogs outlives the test body, so it is
  // removed before the variable goes.
  dialogs.onEventsRun = nullptr;
  EXPECT_TRUE(Button("cmdAnalyze")->isEnabled());
  EXPECT_FALSE(Shown("picClock"));
}

TEST_F(DebyeTest, LimitSpinsStepByATenthRedrawThePreviewAndRestartTheWalk) {
  UseFile(Fixture("ZIMM.GAL"));
  OpenDebye();
  const double top = std::stod(Text("txtYmax").toStdString());
  const double bottom = std::stod(Text("txtYmin").toStdString());
  const double right = std::stod(Text("txtXmax").toStdString());
  // Pretends that two concentrations are done, so that the return to 0 after a spin can be seen.
  state.curConc = 2;
  const size_t preview = Ops(PlotOp::Kind::Circle).size();
  SpinUp("Spin2");
  // The step is a tenth of the span shown: limits of 0 and 0.0005 give a new top of 0.00055.
  EXPECT_FLOAT_EQ(window->YMax(), static_cast<float>(top + (top - bottom) / 10));
  EXPECT_EQ(state.curConc, 0);
  EXPECT_EQ(Ops(PlotOp::Kind::Circle).size(), preview) << "cleared and drawn again";
  state.curConc = 2;
  SpinDown("spnXmax");
  // The lower x limit is 0, so a tenth of the span is a tenth of the upper limit: 15 becomes 13.5.
  EXPECT_FLOAT_EQ(state.xMax, static_cast<float>(right - right / 10));
  EXPECT_EQ(state.curConc, 0);
  EXPECT_EQ(Ops(PlotOp::Kind::Circle).size(), preview);

  // Analyze hides the four spins and takes them out of use.
  Press("cmdAnalyze");
  for (const char* name : {"Spin1", "Spin2", "spnXmin", "spnXmax"}) {
    EXPECT_FALSE(Shown(name)) << name;
    EXPECT_FALSE(Child(name)->isEnabled()) << name;
  }
}

TEST_F(DebyeTest, AZeroStepRefusesToStart) {
  UseGal(OneSolution());
  OpenDebye();
  state.rgStep = 0;
  // A marker: its survival shows that the refusal comes before any stored result is touched.
  state.rgApp[1] = 123;
  Press("cmdAnalyze");
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kZeroStep});
  EXPECT_EQ(state.rgApp[1], 123);
  EXPECT_TRUE(Ops(PlotOp::Kind::Point).empty());
  EXPECT_TRUE(Button("cmdAnalyze")->isEnabled());
}

TEST_F(DebyeTest, AConcentrationWithEveryReadingDeletedIsSkipped) {
  UseGal(OneSolution());
  for (int a = 1; a <= 4; ++a) state.data.intensity[1][a] = -state.data.intensity[1][a];
  OpenDebye();
  // Set after opening, since opening clears the results; the 0 expected below must therefore come
  // from the skip itself.
  state.rq0[1] = 5;
  Press("cmdAnalyze");
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"Concentration #1 apparently skipped "
                                                         "earlier."});
  EXPECT_EQ(state.rgApp[1], 0);
  EXPECT_EQ(state.rq0[1], 0);
  EXPECT_EQ(RgText(1), " 0");
  EXPECT_NE(RgTip(1).find("apparently skipped"), std::string::npos);
  EXPECT_EQ(state.rgAppReason[1], "Concentration #1 apparently skipped earlier.");
  EXPECT_TRUE(Ops(PlotOp::Kind::Point).empty());
}

// ---------------------------------------------------------------------------------------------
// Long grids run in the background.

TEST_F(DebyeTest, ALongFitRunsInTheBackgroundAndGivesTheBlockingResult) {
  UseFile(Fixture("ZIMM.GAL"));
  OpenDebye();
  state.rgStep = 0.05f;  // 39001 Rg values x 100 trials x 13 points
  Press("cmdAnalyze");
  ASSERT_TRUE(window->FitRunning());
  EXPECT_FALSE(Button("cmdAnalyze")->isEnabled());
  EXPECT_TRUE(Shown("picClock"));
  EXPECT_TRUE(Shown("prgFit"));
  EXPECT_TRUE(Shown("cmdCancel"));
  WaitForFit();
  EXPECT_TRUE(Button("cmdAnalyze")->isEnabled());
  EXPECT_FALSE(Shown("picClock"));
  EXPECT_FALSE(Shown("prgFit"));
  EXPECT_FALSE(Shown("cmdCancel"));
  // The core runs the same long grid again, this time on the test's own thread, and the two
  // results must agree exactly.
  ExpectFitted(1);
  EXPECT_TRUE(dialogs.Messages().empty());

  // The next concentration runs in the background as well.
  Press("cmdAnalyze");
  WaitForFit();
  ExpectFitted(2);
}

TEST_F(DebyeTest, ACancelledFitLeavesNoResultAndTheWalkGoesOn) {
  UseFile(Fixture("ZIMM.GAL"));
  OpenDebye();
  state.rgStep = 0.001f;  // about two million Rg values
  // A leftover value that cancelling has to replace by 0, so that an old radius cannot pass for a
  // result.
  state.rgApp[1] = 9;
  Press("cmdAnalyze");
  ASSERT_TRUE(window->FitRunning());
  Press("cmdCancel");
  // A cancelled fit may still be running when the press returns; the checks wait until its end has
  // been applied.
  WaitForFit();
  EXPECT_EQ(state.rgApp[1], 0);
  EXPECT_EQ(state.rq0[1], 0);
  EXPECT_EQ(Info(),
            "The fit of concentration #1 was cancelled; it has no result.  Click Next Conc. to "
            "go on.");
  EXPECT_TRUE(Button("cmdAnalyze")->isEnabled());
  EXPECT_FALSE(Shown("cmdCancel"));
  EXPECT_TRUE(dialogs.Messages().empty());

  // The coarse step brings the next fit back within the press. The walk moves on to concentration
  // 2 and does not repeat the cancelled one.
  state.rgStep = 5;
  Press("cmdAnalyze");
  EXPECT_FALSE(window->FitRunning());
  ExpectFitted(2);
}

TEST_F(DebyeTest, LeavingOrDestroyingTheWindowDuringALongFitIsSafe) {
  UseFile(Fixture("ZIMM.GAL"));
  OpenDebye();
  state.rgStep = 0.001f;
  Press("cmdAnalyze");
  ASSERT_TRUE(window->FitRunning());
  Press("Command1");
  EXPECT_FALSE(state.debyeLoaded);
  EXPECT_TRUE(mainWindow.isVisible());
  // Gives anything the thread has queued a chance to arrive before the window is destroyed; the
  // radius checked below must still be 0.
  QCoreApplication::processEvents();
  RunDeferredDeletes();
  EXPECT_EQ(windows.Find(WindowId::Debye), nullptr);
  window = nullptr;
  EXPECT_EQ(state.rgApp[1], 0);

  // Destroyed outright while the thread runs.
  OpenDebye();
  // The step is still 0.001, because opening the window keeps grid values that are already set, so
  // this fit is a long one too.
  Press("cmdAnalyze");
  ASSERT_TRUE(window->FitRunning());
  windows.Unload(WindowId::Debye);
  delete window;
  window = nullptr;
  // Runs the events left after the deletion, so that a late delivery to the destroyed window would
  // show up within this test.
  QCoreApplication::processEvents();
  EXPECT_FALSE(state.debyeLoaded);
}

}  // namespace
}  // namespace vorlane::testing
