/*
 * These tests drive the real Rg vs C window through its child widgets and compare what it shows,
 * stores and draws with a direct call of the core fit. A test fills the shared state with
 * solutions and opens the window through the registry. It then clicks or types, and reads back the
 * text boxes, the scripted dialogs and the plot's list of drawing operations. Loading sets the
 * axes, fits and draws the curve, while the circles come from a separate DrawPoints call, so the
 * order of operations in that list matters. Later tests follow the window being hidden, unloaded,
 * or shown again with changed data.
 */
#include "ui/rgvsc/rgvs_c.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "fit/concentration_fit.h"
#include "plot/palette.h"
#include "plot/plot_surface.h"
#include "state/errors.h"
#include "support/plot_ops.h"
#include "support/route_of.h"
#include "support/scripted_dialogs.h"
#include "text/number_text.h"
#include "ui/common/window_registry.h"
#include "ui/ivsc/ivs_c.h"
#include "ui/widgets/spin_button.h"

namespace vorlane::testing {
namespace {

using plot::PaletteColour;
using plot::PlotOp;
using ui::WindowId;

// The load test compares the whole information box with this text, which holds when no radius is
// left out with a reason. A left-out solution adds a note, so other tests search the box for a
// fragment instead.
constexpr const char* kHint = "Adjust polynomial order reasonably to make the best intercept.";

// GoogleTest builds a new fixture object for each test, so solutions, dialogs and windows start
// afresh every time. Tests reach the window by object name and the results through `state`, which
// the window and the test share.
class RgvsCTest : public ::testing::Test {
 protected:
  // The registry receives the address of a loaded flag in `state` and a factory that runs when the
  // window is first shown. Nothing is created here, so a test can still fill `state` before the
  // load steps read it.
  RgvsCTest() {
    windows.Register(WindowId::RgvsC, &state.rgvsCLoaded,
                     [this] { return new ui::RgvsC(context); });
    windows.Register(WindowId::IvsC, &state.ivsCLoaded, [this] { return new ui::IvsC(context); });
    mainWindow.setObjectName(QStringLiteral("SLSMain"));
    // Return to Main Menu brings this window back, so the registry has to know it before a test
    // clicks that button.
    windows.SetMainWindow(&mainWindow);
    // The route decides the method caption: with Guinier taken here, the load test expects
    // "Guinier Method".
    testing::TakeRoute(state, AngularMethod::Guinier);
  }

  // The windows work on `state`, `dialogs` and `windows`, so they have to go before those members
  // are destroyed. Find gives null for a window that isn't loaded, and deleting null does nothing.
  ~RgvsCTest() override {
    for (WindowId id : {WindowId::RgvsC, WindowId::IvsC}) delete windows.Find(id);
    // A window that unloaded itself is no longer found by the registry but still waits for its
    // deferred deletion. No event loop runs here to carry that out, so the posted event is sent by
    // hand while the members still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Solutions 1..n with their concentrations and apparent radii; the solvent is index 0.
  void SetSolutions(const std::vector<float>& conc, const std::vector<float>& rgApp) {
    state.data.volumeCorrection = 1;  // the solvent is the standard
    // The count includes the solvent at index 0, so three solutions give 4 and the valid solution
    // indices are 1 to 3.
    state.data.numConcs = static_cast<int16_t>(conc.size() + 1);
    // The maximum starts again from 0, so a second call with smaller concentrations doesn't
    // inherit the old one. With no solutions it stays 0, and the x axis gets no width.
    state.data.maxConc = 0;
    for (size_t i = 0; i < conc.size(); ++i) {
      state.data.conc[i + 1] = conc[i];
      state.rgApp[i + 1] = rgApp[i];
      // `i` counts from 0 but the solution index from 1, so solution 1 gets 1e-4 and solution 3
      // gets 3e-4. Concentrations of 0.001, 0.002 and 0.003 then give c/R = 10 throughout.
      state.rq0[i + 1] = 1e-4f * static_cast<float>(i + 1);
      state.data.maxConc = std::max(state.data.maxConc, conc[i]);
    }
  }

  // Seven solutions, enough for every order up to 5.
  void SetSevenSolutions() {
    SetSolutions({0.0005f, 0.001f, 0.0015f, 0.002f, 0.0025f, 0.003f, 0.0035f},
                 {180, 176, 171, 169, 163, 161, 152});
  }

  // Shows the window as the angular windows' Continue does: load, then the black points.
  ui::RgvsC* Open() {
    // Show returns the window already held by the registry if there is one, and that window runs
    // no load steps. A fresh load therefore needs the previous window to be unloaded or deleted
    // first.
    auto* window = qobject_cast<ui::RgvsC*>(windows.Show(WindowId::RgvsC));
    EXPECT_NE(window, nullptr);
    // The argument picks the outline colour from the palette: 0 here, while a click on the plot
    // draws with 3.
    if (window != nullptr) window->DrawPoints(0);
    return window;
  }

  // The ASSERT macros return without a value and can't be used in a function that returns a
  // pointer, so a failed lookup is recorded with EXPECT and the child's name.
  template <class T>
  T* Child(QWidget* window, const char* name) const {
    T* child = window->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  QString Text(QWidget* window, const char* name) const {
    return Child<QLineEdit>(window, name)->text();
  }
  QString Caption(QWidget* window, const char* name) const {
    return Child<QLabel>(window, name)->text();
  }
  plot::PlotSurface* Plot(QWidget* window) const {
    return Child<plot::PlotSurface>(window, "picRgvsC");
  }
  // Only the sign of `step` counts: one call is one click, whatever the size. Clicking the real
  // button runs the same signal path as a user's click.
  void Spin(QWidget* window, int step) {
    auto* spin = Child<ui::SpinButton>(window, "Spin1");
    (step > 0 ? spin->UpButton() : spin->DownButton())->click();
  }

  // What the core fit makes of the current state with the given order.
  fit::ConcFitOutcome CoreFit(int16_t order, FitCoefficients& coef) const {
    FitPoints points;
    FitMatrix matrix;
    return fit::RgVsCFit(state.data, state.rgApp, order, state.xMin, state.xMax, points, coef,
                         matrix);
  }

  // The points drawn since the op at index `from`, which must be one curve of grey points.
  void ExpectCurve(const plot::PlotSurface* plot, size_t from,
                   const std::vector<fit::PlotPoint>& curve) const {
    ASSERT_EQ(plot->Ops().size() - from, curve.size());
    for (size_t i = 0; i < curve.size(); ++i) {
      const PlotOp& op = plot->Ops()[from + i];
      EXPECT_EQ(op.kind, PlotOp::Kind::Point) << i;
      EXPECT_EQ(op.colour, PaletteColour(8)) << i;
      EXPECT_EQ(op.x1, curve[i].x) << i;
      EXPECT_EQ(op.y1, curve[i].y) << i;
    }
  }

  // Members are built in this order and destroyed in reverse. `context` is initialised from the
  // three before it, so it has to stay below them.
  AppState state;
  ScriptedDialogs dialogs;
  ui::WindowRegistry windows;
  ui::WindowContext context{state, dialogs, windows};
  QWidget mainWindow;
};

TEST_F(RgvsCTest, LoadSetsUpThePlotAndFitsAStraightLineThroughThreeSolutions) {
  SetSolutions({0.001f, 0.002f, 0.003f}, {150, 160, 172});
  // A known start value shows that the load itself moves the counter. It ends one past the last
  // solution, which is 4 for three solutions.
  state.curConc = 0;
  // The test calls Show directly instead of Open, so that no circles are drawn and the operation
  // list holds the curve alone.
  auto* window = qobject_cast<ui::RgvsC*>(windows.Show(WindowId::RgvsC));
  ASSERT_NE(window, nullptr);

  EXPECT_TRUE(state.rgvsCLoaded);
  EXPECT_EQ(window->objectName(), "RgvsC");
  EXPECT_EQ(window->windowTitle(), "Rg vs C");
  EXPECT_TRUE(dialogs.Messages().empty());
  EXPECT_EQ(Caption(window, "lblFitMethod"), "Guinier Method");
  EXPECT_EQ(Child<QPlainTextEdit>(window, "txtInfo")->toPlainText(), kHint);
  EXPECT_EQ(Text(window, "txtPolyOrder"), "1");
  EXPECT_EQ(Caption(window, "lblFitType"), "Linear");
  EXPECT_EQ(state.curConc, 4);

  // x from 0 to 1.3 maxConc; y by the running rule (150 sets 225 and 135, the rest stay inside).
  EXPECT_EQ(state.xMin, 0);
  // The product is formed in double and rounded to float once. Multiplying in float could differ
  // in the last bit and fail this exact comparison.
  EXPECT_EQ(state.xMax, static_cast<float>(1.3 * double{0.003f}));
  EXPECT_EQ(Text(window, "txtXmin"), "0");
  EXPECT_EQ(Text(window, "txtXmax"), "0.0039");
  EXPECT_EQ(Text(window, "txtYmax"), "225");
  EXPECT_EQ(Text(window, "txtYmin"), "135");
  EXPECT_FALSE(Child<QLineEdit>(window, "txtYmax")->isEnabled());
  EXPECT_FALSE(Child<QLineEdit>(window, "txtYmin")->isEnabled());

  // The least-squares line through (1, 150), (2, 160), (3, 172) mL/mg has intercept 138 2/3.
  FitCoefficients coef{};
  // By hand: the mean concentration is 2, the mean radius 160.667 and the slope (172 - 150) / 2 =
  // 11, so the intercept is 160.667 - 2 x 11 = 138.667.
  const fit::ConcFitOutcome core = CoreFit(1, coef);
  ASSERT_EQ(core.status, fit::ConcFitOutcome::Status::Fitted);
  // Coefficients count from 1: `coef[1]` is the intercept, and a fit of order n fills up to
  // `coef[n + 1]`.
  EXPECT_EQ(state.rgZero, static_cast<float>(coef[1]));
  EXPECT_NEAR(state.rgZero, 138.6667, 1e-3);
  EXPECT_EQ(state.fitCoef, coef);
  EXPECT_EQ(state.fitData.rgPoints.y[3], 172.0);
  EXPECT_EQ(Text(window, "txtRgTrue").toStdString(),
            "Rg(c=0) = " + text::DisplayForm(state.rgZero) + " Ang.");

  // Load draws only the curve, on the scale it set up; the points come from the caller.
  const plot::PlotSurface* plot = Plot(window);
  ExpectCurve(plot, 0, core.curve);
  ASSERT_FALSE(plot->Ops().empty());
  const PlotOp& first = plot->Ops().front();
  EXPECT_EQ(first.x1, 0);
  EXPECT_EQ(first.drawWidth, 2);
  EXPECT_EQ(first.scale.left, 0);
  EXPECT_EQ(first.scale.right, state.xMax);
  // The larger value is at the top, so y grows upwards in user units, unlike pixel rows.
  EXPECT_EQ(first.scale.top, 225);
  EXPECT_EQ(first.scale.bottom, 135);
}

TEST_F(RgvsCTest, UsableRadiiAreDrawnAsCyanCirclesAndTheRestStayOffThePlot) {
  // A radius of 0 or below counts as unusable. Solutions 2 and 3 must be skipped without shifting
  // the concentrations of the others, so the second circle sits at 0.004 and not at 0.002.
  SetSolutions({0.001f, 0.002f, 0.003f, 0.004f}, {150, 0, -20, 170});
  ui::RgvsC* window = Open();
  ASSERT_NE(window, nullptr);

  const std::vector<PlotOp> circles = OpsOf(Plot(window), PlotOp::Kind::Circle);
  ASSERT_EQ(circles.size(), 2u);
  // The circle's radius is in x units, a hundredth of the axis: 1.3 x 0.004 / 100 = 5.2e-5 here.
  const float radius = state.xMax / 100;
  const float expected[][2] = {{0.001f, 150}, {0.004f, 170}};
  for (size_t i = 0; i < circles.size(); ++i) {
    EXPECT_EQ(circles[i].x1, expected[i][0]);
    EXPECT_EQ(circles[i].y1, expected[i][1]);
    EXPECT_EQ(circles[i].radius, radius);
    EXPECT_EQ(circles[i].colour, PaletteColour(0));
    EXPECT_EQ(circles[i].fillColour, PaletteColour(11));
    EXPECT_EQ(circles[i].fillStyle, plot::FillStyle::Solid);
  }
  EXPECT_EQ(state.curConc, 5);
  // Two usable radii are too few for a line: nothing else was drawn.
  EXPECT_EQ(Plot(window)->Ops().size(), 2u);
}

// The limits are kept as text because the test checks them twice: as the content of the boxes and,
// parsed, as the plot's scale.
struct LimitCase {
  const char* name;
  std::vector<float> rgApp;
  const char* yMax;
  const char* yMin;
};

// GoogleTest finds this overload by the argument's namespace, so it must stay beside the struct.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << c.name;
}

class RgvsCLimits : public RgvsCTest, public ::testing::WithParamInterface<LimitCase> {};

// Solutions are taken in order. A radius above the maximum so far sets it to 1.5 times itself, and
// one below the minimum so far sets that to 0.9 times itself. For 12, 10, 11 the first gives 18
// and 10.8; 10 is below 10.8 and lowers the minimum to 9; 11 changes nothing.
TEST_P(RgvsCLimits, FollowTheRunningRuleOverEverySolution) {
  const LimitCase& c = GetParam();
  std::vector<float> conc;
  for (size_t i = 0; i < c.rgApp.size(); ++i) conc.push_back(0.001f * static_cast<float>(i + 1));
  SetSolutions(conc, c.rgApp);
  ui::RgvsC* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Text(window, "txtYmax"), c.yMax);
  EXPECT_EQ(Text(window, "txtYmin"), c.yMin);
  // Text that doesn't parse becomes -1, which is none of the limits in the table, so the
  // comparison fails instead of passing by chance.
  EXPECT_EQ(Plot(window)->Scale().top, text::StrictNumber(c.yMax).value_or(-1));
  EXPECT_EQ(Plot(window)->Scale().bottom, text::StrictNumber(c.yMin).value_or(-1));
}

INSTANTIATE_TEST_SUITE_P(
    RgvsC, RgvsCLimits,
    ::testing::Values(
        // 12 does not pass the running maximum of 15, so the maximum is not 1.5 x 12.
        LimitCase{"RisingValues", {10, 12, 11}, "15", "9"},
        LimitCase{"FallingValues", {12, 10, 11}, "18", "9"},
        // An unusable 0 still pulls the minimum down to 0.
        LimitCase{"ZeroRadius", {10, 0, 12}, "15", "0"},
        LimitCase{"NegativeRadius", {-5, 10, 12}, "15", "-4.5"}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

// Radii the running rule leaves on the edge of the plot: PS900K's apparent radii with reading
// 6:1 deleted (the last one just above the minimum set by the fourth), and one just under the
// running maximum.
struct FrameCase {
  const char* name;
  std::vector<float> conc;
  std::vector<float> rgApp;
};

void PrintTo(const FrameCase& c, std::ostream* os) {
  *os << c.name;
}

class RgvsCFrame : public RgvsCTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(RgvsCFrame, EveryPointIsDrawnWholeInsideThePlot) {
  const FrameCase& c = GetParam();
  SetSolutions(c.conc, c.rgApp);
  ui::RgvsC* window = Open();
  ASSERT_NE(window, nullptr);
  // A maximised window would not take the size given by resize, so it is put back to the normal
  // state first.
  window->setWindowState(Qt::WindowNoState);
  for (const QSize size : {QSize(1280, 800), QSize(1920, 1080)}) {
    SCOPED_TRACE(size.width());
    window->resize(size);
    window->show();
    // Layout and resize events must be delivered before the plot's pixel size is read, because
    // whether a circle is cut off depends on that size.
    QCoreApplication::processEvents();
    const plot::PlotSurface* plot = Plot(window);
    const std::vector<PlotOp> circles = OpsOf(plot, PlotOp::Kind::Circle);
    // Resizing must neither add nor drop circles, so both rounds find one for each radius.
    ASSERT_EQ(circles.size(), c.rgApp.size());
    for (const PlotOp& op : circles) EXPECT_TRUE(DrawnWhole(plot, op)) << op.y1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    RgvsC, RgvsCFrame,
    ::testing::Values(
        FrameCase{"PS900KWithoutReading6_1",
                  {0.0003638f, 0.0004548f, 0.0007277f, 0.0009096f, 0.001137f, 0.001364f},
                  {330.935f, 322.538f, 303.458f, 289.163f, 280.553f, 260.344f}},
        FrameCase{"JustUnderTheRunningMaximum", {0.001f, 0.002f, 0.003f}, {10, 14.9f, 12}}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

// A fit is accepted when the usable radii outnumber its coefficients. A line has two, so two radii
// are refused and three are enough.
TEST_F(RgvsCTest, TwoUsableRadiiAreOverdeterminedForALineAndClearRgZero) {
  SetSolutions({0.001f, 0.002f, 0.003f}, {150, 160, 0});
  // The odd start value makes a stale intercept visible: 0 afterwards can only come from the
  // refused fit clearing it.
  state.rgZero = 99;
  ui::RgvsC* window = Open();
  ASSERT_NE(window, nullptr);

  EXPECT_EQ(dialogs.Messages(),
            std::vector<std::string>{"Problem is Overdetermined; Decrease Polynomial Degree."});
  EXPECT_EQ(dialogs.shown.at(0).title, "Vorlane");
  EXPECT_EQ(state.rgZero, 0);
  EXPECT_EQ(Text(window, "txtRgTrue"), "Rg(c=0) = 0 Ang.");
  EXPECT_EQ(Child<QLineEdit>(window, "txtRgTrue")->toolTip().toStdString(),
            "Problem is Overdetermined; Decrease Polynomial Degree.");
  EXPECT_TRUE(OpsOf(Plot(window), PlotOp::Kind::Point).empty());
}

TEST_F(RgvsCTest, OrderFiveNeedsSevenUsableRadii) {
  SetSevenSolutions();
  ui::RgvsC* window = Open();
  ASSERT_NE(window, nullptr);
  // Setting the text from code doesn't emit the textEdited signal that typing does. The next click
  // on the spin button reads the 4 and steps from it.
  Child<QLineEdit>(window, "txtPolyOrder")->setText(QStringLiteral("4"));
  ASSERT_TRUE(dialogs.Messages().empty());

  const size_t before = Plot(window)->Ops().size();
  Spin(window, 1);
  EXPECT_EQ(Text(window, "txtPolyOrder"), "5");
  EXPECT_EQ(Caption(window, "lblFitType"), "Pentaic");
  EXPECT_TRUE(dialogs.Messages().empty());
  FitCoefficients coef{};
  // Order 5 has six coefficients, so the seven solutions are just enough, and taking away one
  // radius below makes the same order fail.
  const fit::ConcFitOutcome core = CoreFit(5, coef);
  EXPECT_EQ(state.rgZero, static_cast<float>(coef[1]));
  EXPECT_NE(coef[6], 0) << "a fifth-order fit has six coefficients";
  ExpectCurve(Plot(window), before, core.curve);

  // With one radius fewer the same order is refused and the intercept goes, from the state and
  // from the box.
  state.rgApp[4] = 0;
  const QString shown = Text(window, "txtRgTrue");
  // The order is already at its upper limit of 5, so this click changes no number but still
  // refits, which is how the test gets a second fit of the same order.
  Spin(window, 1);
  EXPECT_EQ(Text(window, "txtPolyOrder"), "5");
  EXPECT_EQ(dialogs.Messages(),
            std::vector<std::string>{"Problem is Overdetermined; Decrease Polynomial Degree."});
  EXPECT_EQ(state.rgZero, 0);
  EXPECT_NE(Text(window, "txtRgTrue"), shown);
  EXPECT_EQ(Text(window, "txtRgTrue"), "Rg(c=0) = 0 Ang.");
  // The refused fit adds no operations, so the count is still that of the accepted curve.
  EXPECT_EQ(Plot(window)->Ops().size(), before + core.curve.size());
}

// `typed` is put into the order box before the click, and `order` is what must be in force after
// it. The name becomes part of the test's name, so it has to be unique and made of letters, digits
// and underscores.
struct SpinCase {
  const char* name;
  const char* typed;
  int step;
  const char* fitType;  // the label afterwards
  int16_t order;        // the order fitted
};

void PrintTo(const SpinCase& c, std::ostream* os) {
  *os << c.name;
}

class RgvsCSpin : public RgvsCTest, public ::testing::WithParamInterface<SpinCase> {};

// A refused order is said in the information box until an order is taken; then the box says
// again what it said before, its note included.
TEST_F(RgvsCTest, AnOrderTakenAfterARefusalTakesTheRefusalDown) {
  SetSevenSolutions();
  state.rgApp[3] = 0;
  // The zero radius together with its reason is what puts the "Left out" note in the box. Six
  // radii remain, enough for the quadratic typed at the end.
  state.rgAppReason[3] = "a fit of order 0 has no slope";
  ui::RgvsC* window = Open();
  ASSERT_NE(window, nullptr);
  auto* info = Child<QPlainTextEdit>(window, "txtInfo");
  const QString before = info->toPlainText();
  ASSERT_TRUE(before.contains(QStringLiteral("Left out")));
  auto* box = Child<QLineEdit>(window, "txtPolyOrder");
  box->setFocus();
  // The typed characters replace the selected text; without the selection they would be added to
  // the order already there.
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("zz"));
  QTest::keyClick(box, Qt::Key_Return);
  ASSERT_TRUE(info->toPlainText().contains(QStringLiteral("is not a fit order")))
      << info->toPlainText().toStdString();
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("2"));
  // The order takes effect as it is typed: no Return is sent after the 2.
  EXPECT_EQ(state.rgvsCOrder, 2);
  EXPECT_EQ(info->toPlainText(), before);
}

TEST_P(RgvsCSpin, StepsFromTheOrderInForceAndRefitsOverTheEarlierCurves) {
  const SpinCase& c = GetParam();
  SetSevenSolutions();
  ui::RgvsC* window = Open();
  ASSERT_NE(window, nullptr);
  // Starting from order 2 instead of the initial 1 separates the two sources of a step. A typed 4
  // going down gives 3, while "abc" going up is no order and gives 2 + 1 = 3 from the order in
  // force.
  Spin(window, 1);  // order 2 in force
  ASSERT_EQ(Caption(window, "lblFitType"), "Quadratic");
  auto* box = Child<QLineEdit>(window, "txtPolyOrder");
  box->setText(QLatin1String(c.typed));

  const size_t before = Plot(window)->Ops().size();
  Spin(window, c.step);

  EXPECT_EQ(Text(window, "txtPolyOrder"), QString::number(c.order));
  EXPECT_EQ(Caption(window, "lblFitType"), c.fitType);
  EXPECT_EQ(state.rgvsCOrder, c.order);
  EXPECT_TRUE(dialogs.Messages().empty());
  FitCoefficients coef{};
  const fit::ConcFitOutcome core = CoreFit(c.order, coef);
  EXPECT_EQ(state.rgZero, static_cast<float>(coef[1]));
  EXPECT_EQ(state.fitCoef, coef);
  // The plot is not cleared: the new curve follows everything drawn before.
  ExpectCurve(Plot(window), before, core.curve);
}

INSTANTIATE_TEST_SUITE_P(
    RgvsC, RgvsCSpin,
    ::testing::Values(SpinCase{"UpFromOne", "1", 1, "Quadratic", 2},
                      SpinCase{"DownFromFour", "4", -1, "Cubic", 3},
                      SpinCase{"UpAtFive", "5", 1, "Pentaic", 5},
                      SpinCase{"DownAtOne", "1", -1, "Linear", 1},
                      // Text that is no order steps from the order in force, 2.
                      SpinCase{"UpFromTyped2_5", "2.5", 1, "Cubic", 3},
                      SpinCase{"DownFromTyped1_5", "1.5", -1, "Linear", 1},
                      SpinCase{"UpFromWord", "abc", 1, "Cubic", 3},
                      SpinCase{"DownFromEmpty", "", -1, "Linear", 1},
                      SpinCase{"UpFromNumberAndWord", "2x", 1, "Cubic", 3}),
    [](const ::testing::TestParamInfo<SpinCase>& info) { return info.param.name; });

// The curves of earlier orders stay in view, light grey and thin; only the fit in force is drawn
// in the curve's grey, and a refit that is refused leaves none.
TEST_F(RgvsCTest, OnlyTheFitInForceIsDrawnAsTheCurve) {
  // The steps run in sequence on one window, each starting from what the last one left. The
  // refused "zz" keeps the curve of order 2. Order 5 then fails on six radii and leaves no curve,
  // and stepping down from it gives order 4, whose five coefficients six radii can carry.
  SetSevenSolutions();
  ui::RgvsC* window = Open();
  ASSERT_NE(window, nullptr);
  auto* box = Child<QLineEdit>(window, "txtPolyOrder");
  struct Step {
    const char* what;
    std::function<void()> act;
    // For 0 the expected list stays empty, so the test fails if a curve is still drawn in the
    // colour of the fit in force.
    int16_t inForce;  // 0: none
  };
  const Step steps[] = {
      {"load", [] {}, 1},
      {"spin up", [&] { Spin(window, 1); }, 2},
      {"zz refused",
       [&] {
         box->selectAll();
         QTest::keyClicks(box, QStringLiteral("zz"));
         QTest::keyClick(box, Qt::Key_Return);
       },
       2},
      {"order 3 typed",
       [&] {
         box->selectAll();
         QTest::keyClicks(box, QStringLiteral("3"));
       },
       3},
      {"order 5 on six radii",
       [&] {
         state.rgApp[4] = 0;
         box->selectAll();
         QTest::keyClicks(box, QStringLiteral("5"));
       },
       0},
      {"spin down", [&] { Spin(window, -1); }, 4},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    std::vector<std::pair<double, double>> curve, expected;
    for (const PlotOp& op : OpsOf(Plot(window), PlotOp::Kind::Point)) {
      // Colour alone tells the curves apart: 8 with width 2 is the fit in force, 7 with width 1 is
      // an earlier one. A refit must therefore repaint the operations already in the list.
      if (op.colour == PaletteColour(8)) {
        curve.emplace_back(op.x1, op.y1);
        EXPECT_EQ(op.drawWidth, 2);
      } else {
        EXPECT_EQ(op.colour, PaletteColour(7));
        EXPECT_EQ(op.drawWidth, 1);
      }
    }
    if (step.inForce > 0) {
      FitCoefficients coef{};
      // The loop binds to a data member of the returned outcome, which keeps the whole temporary
      // alive until the loop ends. `coef` is filled by the same call and used just after it.
      for (const fit::PlotPoint& p : CoreFit(step.inForce, coef).curve)
        expected.emplace_back(p.x, p.y);
      EXPECT_EQ(state.rgZero, static_cast<float>(coef[1]));
    }
    EXPECT_EQ(curve, expected);
  }
}

TEST_F(RgvsCTest, WithoutAUsableRadiusThePlotGetsADefaultScaleAndTheFitSaysSo) {
  struct Case {
    const char* name;
    std::vector<float> conc;
    std::vector<float> rgApp;
  };
  const Case cases[] = {
      {"AllZero", {0.001f, 0.002f, 0.003f}, {0, 0, 0}},
      {"NoSolution", {}, {}},
      {"ZeroConcentrations", {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigning over the object keeps its address, so the pointers to the loaded flags given to
    // the registry stay valid.
    state = AppState{};
    // The message of the previous case would otherwise still be in the list, which must hold
    // exactly one entry.
    dialogs.shown.clear();
    SetSolutions(c.conc, c.rgApp);
    state.rgZero = 42;
    ui::RgvsC* window = Open();
    ASSERT_NE(window, nullptr);

    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{fit::kSelectMore});
    EXPECT_EQ(state.rgZero, 0) << "nothing was fitted: no intercept of an earlier fit stays";
    EXPECT_EQ(Text(window, "txtRgTrue"), "Rg(c=0) = 0 Ang.");
    EXPECT_EQ(Text(window, "txtYmax"), "1");
    EXPECT_EQ(Text(window, "txtYmin"), "0");
    const plot::UserScale& scale = Plot(window)->Scale();
    EXPECT_EQ(scale.top, 1);
    EXPECT_EQ(scale.bottom, 0);
    EXPECT_EQ(scale.left, 0);
    // In the two cases whose largest concentration is 0, the right edge is 0 as well, so the scale
    // has a height but no width.
    EXPECT_EQ(scale.right, state.xMax);
    EXPECT_TRUE(Plot(window)->Ops().empty());
    // Painting and clicking on whatever scale there is must not fail.
    EXPECT_FALSE(window->grab().isNull());
    window->DrawPoints(3);
    EXPECT_TRUE(Plot(window)->Ops().empty());

    // A kept window would skip its load steps, so the next case needs this one gone.
    delete window;
  }
}

TEST_F(RgvsCTest, SolutionsAllAtZeroConcentrationGiveAZeroWideSingularFit) {
  // Three usable radii pass the count check, so no message appears. The failure lies in the x
  // values: with no spread between them, a slope can't be determined.
  SetSolutions({0, 0, 0}, {100, 110, 120});
  ui::RgvsC* window = Open();
  ASSERT_NE(window, nullptr);

  // All x equal: the fit is singular and gives zero coefficients, and the x range is empty.
  EXPECT_TRUE(dialogs.Messages().empty());
  EXPECT_EQ(state.xMax, 0);
  EXPECT_EQ(state.rgZero, 0);
  EXPECT_EQ(Text(window, "txtRgTrue"), "Rg(c=0) = 0 Ang.");
  EXPECT_EQ(OpsOf(Plot(window), PlotOp::Kind::Circle).size(), 3u);
  EXPECT_FALSE(window->grab().isNull());
}

// An order 5 fit sums tenth powers. 7 to the tenth is about 2.8e8, so the last concentration gives
// about 2.8e308, past the double limit of about 1.8e308. The straight line needs just squares, so
// the load succeeds and leaves an intercept to be cleared.
TEST_F(RgvsCTest, AnArithmeticFaultInTheFitIsShownAndLeavesNoIntercept) {
  // x^10 of these concentrations lies beyond the double range.
  SetSolutions({1e30f, 2e30f, 3e30f, 4e30f, 5e30f, 6e30f, 7e30f},
               {180, 176, 171, 169, 163, 161, 152});
  ui::RgvsC* window = Open();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(dialogs.Messages().empty());
  ASSERT_NE(state.rgZero, 0);

  // The expected message is taken from the exception of the core fit itself, so the test doesn't
  // repeat its wording and checks that the dialog passes it on unchanged.
  std::string reason;
  try {
    FitCoefficients coef{};
    CoreFit(5, coef);
  } catch (const ArithmeticError& e) {
    reason = e.what();
  }
  ASSERT_FALSE(reason.empty()) << "the data must make the core fit fail";

  Child<QLineEdit>(window, "txtPolyOrder")->setText(QStringLiteral("4"));
  dialogs.shown.clear();
  const size_t before = Plot(window)->Ops().size();
  Spin(window, 1);
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{reason});
  EXPECT_EQ(state.rgZero, 0);
  EXPECT_EQ(Text(window, "txtRgTrue"), "Rg(c=0) = 0 Ang.");
  EXPECT_EQ(Plot(window)->Ops().size(), before);
}

TEST_F(RgvsCTest, ClickingThePlotRedrawsTheUsablePointsInCyan) {
  SetSolutions({0.001f, 0.002f, 0.003f, 0.004f}, {150, 160, 0, 172});
  ui::RgvsC* window = Open();
  ASSERT_NE(window, nullptr);
  // The click position is worked out from the plot's size, so the size has to be settled first.
  window->resize(1000, 700);
  plot::PlotSurface* plot = Plot(window);
  const float rgZero = state.rgZero;
  const size_t before = plot->Ops().size();

  // Away from the commands in the top right corner.
  const QPoint inside(plot->width() / 3, plot->height() * 2 / 3);
  QTest::mouseClick(plot, Qt::RightButton, {}, inside);
  EXPECT_EQ(plot->Ops().size(), before) << "only the left button clicks";

  QTest::mouseClick(plot, Qt::LeftButton, {}, inside);
  // A click adds circles on top of the old ones instead of replacing them. Solution 3 has radius 0
  // and is skipped, which leaves three new operations.
  ASSERT_EQ(plot->Ops().size(), before + 3);
  const float expected[][2] = {{0.001f, 150}, {0.002f, 160}, {0.004f, 172}};
  for (size_t i = 0; i < 3; ++i) {
    const PlotOp& op = plot->Ops()[before + i];
    EXPECT_EQ(op.kind, PlotOp::Kind::Circle);
    EXPECT_EQ(op.x1, expected[i][0]);
    EXPECT_EQ(op.y1, expected[i][1]);
    EXPECT_EQ(op.colour, PaletteColour(3));
    EXPECT_EQ(op.fillColour, PaletteColour(11));
  }
  EXPECT_EQ(state.rgZero, rgZero);
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(RgvsCTest, ForwardUnloadsThisWindowAndShowsIvsCWithItsPoints) {
  SetSolutions({0.001f, 0.002f, 0.003f}, {150, 160, 172});
  state.rq0[2] = -2e-4f;  // fitted there, but not drawn
  // QPointer turns null when the window is destroyed, so the test can tell an unloaded window that
  // still exists from a deleted one.
  QPointer<ui::RgvsC> window = Open();
  ASSERT_FALSE(window.isNull());
  const float rgZero = state.rgZero;

  Child<QPushButton>(window, "cmdGoAhead")->click();
  EXPECT_FALSE(state.rgvsCLoaded);
  EXPECT_FALSE(window->isVisible());
  // The registry lets go of the window at once, while the object itself lives on until its
  // deferred deletion. That is why its visibility can still be asked just above.
  EXPECT_EQ(windows.Find(WindowId::RgvsC), nullptr);
  EXPECT_EQ(state.rgZero, rgZero);

  auto* next = windows.Find<ui::IvsC>(WindowId::IvsC);
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(state.ivsCLoaded);
  EXPECT_TRUE(next->isVisible());
  const auto* picIvsC = next->findChild<plot::PlotSurface*>(QStringLiteral("picIvsC"));
  ASSERT_NE(picIvsC, nullptr);
  // Its load drew the fitted curve; then come the black points of the solutions with rq0 > 0.
  const std::vector<PlotOp>& ops = picIvsC->Ops();
  // 100 curve points come first, then two circles for solutions 1 and 3, since the ratio of
  // solution 2 is negative.
  ASSERT_EQ(ops.size(), 102u);
  EXPECT_EQ(ops[99].kind, PlotOp::Kind::Point);
  for (size_t i = 100; i < 102; ++i) {
    EXPECT_EQ(ops[i].kind, PlotOp::Kind::Circle);
    EXPECT_EQ(ops[i].colour, PaletteColour(0));
    EXPECT_EQ(ops[i].radius, state.xMax / 100);
  }
  EXPECT_EQ(ops[100].x1, 0.001f);
  // The plotted value is concentration over ratio, here 0.001 / 1e-4 = 10, formed in double from
  // the stored floats.
  EXPECT_EQ(ops[100].y1, double{0.001f} / double{state.rq0[1]});
  EXPECT_EQ(ops[101].x1, 0.003f);

  // The deletion waits for the event loop, after the handler that asked for it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());

  // The next Show loads a fresh window.
  auto* again = qobject_cast<ui::RgvsC*>(windows.Show(WindowId::RgvsC));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(state.rgvsCLoaded);
  EXPECT_EQ(Text(again, "txtPolyOrder"), "1");
}

TEST_F(RgvsCTest, ReturnOnlyHidesTheWindowAndShowingItAgainKeepsWhatItShowed) {
  SetSolutions({0.001f, 0.002f, 0.003f}, {150, 160, 172});
  ui::RgvsC* window = Open();
  ASSERT_NE(window, nullptr);
  Spin(window, 1);  // two usable radii short of a quadratic: message, rgZero 0
  dialogs.shown.clear();
  const QString yMax = Text(window, "txtYmax");
  const QString result = Text(window, "txtRgTrue");
  const size_t drawn = Plot(window)->Ops().size();

  Child<QPushButton>(window, "Command1")->click();
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(mainWindow.isVisible());
  EXPECT_TRUE(state.rgvsCLoaded);
  EXPECT_EQ(windows.Find(WindowId::RgvsC), window);
  EXPECT_EQ(windows.Find(WindowId::IvsC), nullptr);

  // Shown again (a later Continue) it runs no load steps and no fit.
  state.rgApp[1] = 400;
  EXPECT_EQ(windows.Show(WindowId::RgvsC), window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(Text(window, "txtYmax"), yMax);
  EXPECT_EQ(Text(window, "txtRgTrue"), result);
  EXPECT_EQ(Text(window, "txtPolyOrder"), "2");
  EXPECT_EQ(Plot(window)->Ops().size(), drawn);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(RgvsCTest, ContinueAfterTheRadiiChangedRefitsAKeptWindowWithItsOrder) {
  SetSevenSolutions();
  ui::RgvsC* window = Open();
  ASSERT_NE(window, nullptr);
  Spin(window, 1);  // the user's pick: a quadratic
  Child<QPushButton>(window, "Command1")->click();
  ASSERT_EQ(windows.Find(WindowId::RgvsC), window);

  // Another range in the Guinier window gives other radii; one concentration has none.
  for (int c = 1; c <= 7; ++c) state.rgApp[c] = 300 - 10.0f * static_cast<float>(c);
  state.rgApp[3] = 0;
  state.rgAppReason[3] = "a fit of order 0 has no slope";
  // Unlike a plain Show, this call refits a window that was kept. It must use the new radii but
  // hold on to the order the user picked.
  ui::ShowConcExtrapolation(windows, WindowId::RgvsC);

  EXPECT_EQ(windows.Find(WindowId::RgvsC), window);
  EXPECT_TRUE(window->isVisible());
  FitCoefficients coef{};
  const fit::ConcFitOutcome core = CoreFit(2, coef);
  ASSERT_EQ(core.status, fit::ConcFitOutcome::Status::Fitted);
  EXPECT_EQ(state.rgvsCOrder, 2);
  EXPECT_EQ(state.rgZero, static_cast<float>(coef[1]));
  EXPECT_EQ(Text(window, "txtPolyOrder"), "2");
  EXPECT_EQ(Text(window, "txtRgTrue").toStdString(),
            "Rg(c=0) = " + text::DisplayForm(state.rgZero) + " Ang.");
  // The plot shows the points of now, on axes made for them: six black circles.
  EXPECT_EQ(OpsOf(Plot(window), PlotOp::Kind::Circle).size(), 6u);
  // The first radius, 290, sets the maximum to 435, and the smaller ones after it don't raise it.
  EXPECT_EQ(Text(window, "txtYmax").toStdString(), text::DisplayForm(1.5f * 290.0f));
  EXPECT_NE(Child<QPlainTextEdit>(window, "txtInfo")
                ->toPlainText()
                .toStdString()
                .find("Left out (no Rg,app): #3 (a fit of order 0 has no slope)."),
            std::string::npos);
}

TEST_F(RgvsCTest, ForwardToAKeptIvsCWindowRefitsItForTheRatiosOfNow) {
  SetSolutions({0.001f, 0.002f, 0.003f, 0.004f}, {150, 160, 172, 180});
  // Forward unloads the Rg window, so the second Open further down loads a new one, while the c/R
  // window is the same object both times.
  Child<QPushButton>(Open(), "cmdGoAhead")->click();
  auto* ivsC = windows.Find<ui::IvsC>(WindowId::IvsC);
  ASSERT_NE(ivsC, nullptr);
  ivsC->findChild<ui::SpinButton*>(QStringLiteral("Spin1"))->UpButton()->click();
  ASSERT_EQ(state.ivsCOrder, 2);
  ivsC->findChild<QPushButton*>(QStringLiteral("Command1"))->click();  // hidden, kept
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // New zero-angle ratios, as another route would give: the kept window must not show the old
  // intercept.
  for (int c = 1; c <= 4; ++c) state.rq0[c] = 2e-4f * static_cast<float>(c);
  const float before = state.cOverRZero;
  Child<QPushButton>(Open(), "cmdGoAhead")->click();
  ASSERT_EQ(windows.Find<ui::IvsC>(WindowId::IvsC), ivsC);

  FitPoints points;
  FitCoefficients coef{};
  FitMatrix matrix;
  // The expected value uses order 2, picked in the kept window before it was hidden, so a window
  // that fell back to a straight line would be noticed through its order.
  fit::COverRVsCFit(state.data, state.rq0, 2, state.xMin, state.xMax, points, coef, matrix);
  EXPECT_EQ(state.ivsCOrder, 2);
  EXPECT_EQ(state.cOverRZero, static_cast<float>(coef[1]));
  EXPECT_NE(state.cOverRZero, before);
  EXPECT_EQ(ivsC->findChild<QLineEdit*>(QStringLiteral("txtCovRzeroAandC"))->text().toStdString(),
            "c/R(q=0,c=0) = " + text::DisplayForm(state.cOverRZero) + " cgs units");
}

TEST_F(RgvsCTest, ControlsCarryTheirNamesAndCaptions) {
  SetSolutions({0.001f, 0.002f, 0.003f}, {150, 160, 172});
  ui::RgvsC* window = Open();
  ASSERT_NE(window, nullptr);
  // The ampersand marks the keyboard shortcut and is part of what text() returns, so it belongs in
  // the expected caption.
  EXPECT_EQ(Child<QPushButton>(window, "cmdGoAhead")->text(), "&Forward to c/R vs c Plot");
  EXPECT_EQ(Child<QPushButton>(window, "Command1")->text(), "&Return to Main Menu");
  EXPECT_EQ(Caption(window, "Label1"), "polynomial order");
  EXPECT_EQ(Caption(window, "lblRg"), "Rg  /  A");
  EXPECT_EQ(Caption(window, "lblApp"), "app");
  EXPECT_EQ(Caption(window, "lblAngstromNot"), "o");
  EXPECT_EQ(Caption(window, "lblconc"), "c/g-mL");
  EXPECT_EQ(Caption(window, "lblMinusOne"), "-1");

  // The commands sit inside the plot, in its top right corner.
  window->setWindowState(Qt::WindowNoState);
  window->resize(1280, 800);
  QCoreApplication::processEvents();
  const plot::PlotSurface* plot = Plot(window);
  for (const char* name : {"cmdGoAhead", "Command1"}) {
    const QPushButton* button = Child<QPushButton>(window, name);
    // The geometry of a child widget is relative to its parent. This check is what makes the
    // comparisons with the plot's width and height below meaningful.
    EXPECT_EQ(button->parentWidget(), plot) << name;
    EXPECT_GT(button->geometry().left(), plot->width() / 2) << name;
    EXPECT_LT(button->geometry().bottom(), plot->height() / 4) << name;
  }
}

}  // namespace
}  // namespace vorlane::testing
