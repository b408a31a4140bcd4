/*
 * Checks the window that fits c/R(q=0) against c, by driving its real widgets and reading back
 * shared state, dialogs and recorded plot operations. The fixture owns the state, scripted dialogs
 * and window registry. A test fills the solutions first, then loads the window, which fits at
 * once, and only then types, spins or clicks. Expected coefficients and curves come from running
 * the fit library on the same state, so most checks ask whether the window passes on that result
 * exactly. Plot operations accumulate in drawing order, so tests count and index them to prove
 * what was drawn and when.
 */
#include "ui/ivsc/ivs_c.h"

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
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "fit/concentration_fit.h"
#include "plot/palette.h"
#include "plot/plot_surface.h"
#include "support/route_of.h"
#include "support/scripted_dialogs.h"
#include "text/number_text.h"
#include "ui/common/window_registry.h"
#include "ui/widgets/spin_button.h"

namespace vorlane::testing {
namespace {

using plot::PaletteColour;
using plot::PlotOp;
using ui::WindowId;

constexpr const char* kHint = "Adjust polynomial order reasonably to make the best intercept.";

// The fixture plays the part of the application. Windows are built by the registry on demand, so a
// test can change the state between construction and Load().
class IvsCTest : public ::testing::Test {
 protected:
  // The registry is given pointers to the loaded flags inside state, and the IvsC factory uses
  // context when it is called, not here. A plain widget is enough for the summary, because the
  // tests only ask whether it exists and is visible. The Debye route set last is what the window's
  // method caption is checked against.
  IvsCTest() {
    windows.Register(WindowId::IvsC, &state.ivsCLoaded, [this] { return new ui::IvsC(context); });
    windows.Register(WindowId::Summary, &state.summaryLoaded, [] {
      auto* summary = new QWidget;
      summary->setObjectName(QStringLiteral("Summary"));
      return summary;
    });
    mainWindow.setObjectName(QStringLiteral("SLSMain"));
    windows.SetMainWindow(&mainWindow);
    testing::TakeRoute(state, AngularMethod::Debye);
  }

  // Windows must go before the members they refer to, and members are destroyed only after this
  // body. Find gives null for a window that was never shown or was unloaded, and deleting null
  // does nothing. An unloaded window may still await its deferred deletion, which no event loop
  // runs here, so those events are delivered by hand.
  ~IvsCTest() override {
    for (WindowId id : {WindowId::IvsC, WindowId::Summary}) delete windows.Find(id);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Solutions 1..n with their concentrations and zero-angle Rayleigh ratios.
  void SetSolutions(const std::vector<float>& conc, const std::vector<float>& rq0) {
    state.data.volumeCorrection = 1;  // the solvent is the standard
    // Solutions are stored from index 1, so the count is one more than their number: three
    // solutions give 4 and fill slots 1 to 3. An empty list gives 1 and leaves maxConc at 0.
    state.data.numConcs = static_cast<int16_t>(conc.size() + 1);
    state.data.maxConc = 0;
    for (size_t i = 0; i < conc.size(); ++i) {
      state.data.conc[i + 1] = conc[i];
      state.rq0[i + 1] = rq0[i];
      state.rgApp[i + 1] = 150;
      state.data.maxConc = std::max(state.data.maxConc, conc[i]);
    }
  }

  // c/R(q=0) = 4 + 1000 c at c = 1, 2, 3 mg/mL, so the line's intercept is 4 and slope 1000.
  void SetThreeOnALine() {
    const std::vector<float> conc = {0.001f, 0.002f, 0.003f};
    std::vector<float> rq0;
    // Solves the line for the ratio: c = 0.001 gives 0.001 / 5 = 0.0002, and the three values of
    // c/R come back as 5, 6 and 7.
    for (float c : conc) rq0.push_back(c / (4 + 1000 * c));
    SetSolutions(conc, rq0);
  }

  // Goes through the registry, as a menu would, so the loaded flag is set and a window that
  // already exists is returned again. ASSERT macros cannot be used in a function that returns a
  // value, so each test asserts on the pointer itself.
  ui::IvsC* Load() {
    auto* window = qobject_cast<ui::IvsC*>(windows.Show(WindowId::IvsC));
    EXPECT_NE(window, nullptr);
    return window;
  }

  // Finds a widget by object name and type together: the right name on another widget class also
  // counts as missing. The name is added to the failure text, since the null alone would not tell
  // which control was meant.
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
    return Child<plot::PlotSurface>(window, "picIvsC");
  }
  // Only the sign of step matters: each call is one click, whatever its size.
  void Spin(QWidget* window, int step) {
    auto* spin = Child<ui::SpinButton>(window, "Spin1");
    (step > 0 ? spin->UpButton() : spin->DownButton())->click();
  }

  // Runs the library fit for comparison and leaves the window alone. It reads xMin and xMax from
  // state, which SetSolutions does not fill, so call it after Load(). Coefficients count from 1:
  // coef[1] is the intercept and coef[2] the slope.
  fit::ConcFitOutcome CoreFit(int16_t order, FitCoefficients& coef) const {
    FitPoints points;
    FitMatrix matrix;
    return fit::COverRVsCFit(state.data, state.rq0, order, state.xMin, state.xMax, points, coef,
                             matrix);
  }

  AppState state;
  ScriptedDialogs dialogs;
  ui::WindowRegistry windows;
  // Declared after the three objects it is built from, since members are initialised in
  // declaration order.
  ui::WindowContext context{state, dialogs, windows};
  QWidget mainWindow;
};

TEST_F(IvsCTest, LoadTakesTheOrderFromItsBoxAndFitsAStraightLine) {
  SetThreeOnALine();
  state.ivsCOrder = 3;  // left from an earlier visit; the fresh box says 1
  ui::IvsC* window = Load();
  ASSERT_NE(window, nullptr);

  EXPECT_TRUE(state.ivsCLoaded);
  EXPECT_EQ(state.ivsCOrder, 1);
  EXPECT_TRUE(dialogs.Messages().empty());
  EXPECT_EQ(window->objectName(), "IvsC");
  EXPECT_EQ(window->windowTitle(), "c/R(q=0) vs. c");
  EXPECT_EQ(Caption(window, "lblFitMethod"), "Debye Method");
  EXPECT_EQ(Child<QPlainTextEdit>(window, "txtInfo")->toPlainText(), kHint);

  FitCoefficients coef{};
  const fit::ConcFitOutcome core = CoreFit(1, coef);
  ASSERT_EQ(core.status, fit::ConcFitOutcome::Status::Fitted);
  // The state holds floats, so the coefficient is cast the same way before an exact comparison.
  // The looser checks below then tie both to the known line.
  EXPECT_EQ(state.cOverRZero, static_cast<float>(coef[1]));
  EXPECT_EQ(state.cOverRSlope, static_cast<float>(coef[2]));
  EXPECT_NEAR(state.cOverRZero, 4, 1e-4);
  EXPECT_NEAR(state.cOverRSlope, 1000, 0.1);
  EXPECT_EQ(Text(window, "txtCovRzeroAandC").toStdString(),
            "c/R(q=0,c=0) = " + text::DisplayForm(state.cOverRZero) + " cgs units");

  // y from 0.1 times the smallest to twice the largest c/rq0.
  const fit::AxisLimits limits = fit::COverRVsCLimits(state.data, state.rq0);
  // The ratios are 5, 6 and 7, so the top is 2 x 7 = 14 and the bottom 0.1 x 5 = 0.5.
  EXPECT_NEAR(limits.yMax, 14, 1e-4);
  EXPECT_EQ(Text(window, "txtYmax").toStdString(), text::DisplayForm(limits.yMax));
  EXPECT_EQ(Text(window, "txtYmin").toStdString(), text::DisplayForm(limits.yMin));
  // Works out at 1.3 times the largest concentration, 0.003.
  EXPECT_EQ(Text(window, "txtXmax"), "0.0039");
  EXPECT_EQ(Text(window, "txtXmin"), "0");
  EXPECT_FALSE(Child<QLineEdit>(window, "txtYmax")->isEnabled());
  EXPECT_TRUE(Child<QLineEdit>(window, "txtYmin")->isEnabled());

  // Only the curve: the window that shows it draws the points.
  const std::vector<PlotOp>& ops = Plot(window)->Ops();
  ASSERT_EQ(ops.size(), core.curve.size());
  for (size_t i = 0; i < ops.size(); ++i) {
    EXPECT_EQ(ops[i].kind, PlotOp::Kind::Point) << i;
    EXPECT_EQ(ops[i].colour, PaletteColour(8)) << i;
    EXPECT_EQ(ops[i].x1, core.curve[i].x) << i;
    EXPECT_EQ(ops[i].y1, core.curve[i].y) << i;
  }
  EXPECT_EQ(ops.front().scale.top, limits.yMax);
  EXPECT_EQ(ops.front().scale.bottom, limits.yMin);
  EXPECT_EQ(ops.front().scale.right, state.xMax);
}

// Fitting and drawing choose solutions by different rules. Of five, the zero ratio is left out of
// both, since c/R would divide by it. The negative one counts in the fit and the limits but gets
// no circle, which leaves four to fit and three to draw.
TEST_F(IvsCTest, ANegativeRq0IsFittedButNotDrawnAndAZeroOneIsNeither) {
  SetSolutions({0.001f, 0.002f, 0.003f, 0.004f, 0.005f}, {2e-4f, -3e-4f, 0, 4e-4f, 5e-4f});
  ui::IvsC* window = Load();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(dialogs.Messages().empty());
  // The negative c/rq0 sets the minimum: 0.1 x (0.002 / -3e-4).
  EXPECT_EQ(Text(window, "txtYmin"), "-0.6666666");

  // Four solutions take part: enough for a quadratic, one short of a cubic.
  Spin(window, 1);
  EXPECT_TRUE(dialogs.Messages().empty());
  FitCoefficients coef{};
  CoreFit(2, coef);
  EXPECT_EQ(state.cOverRZero, static_cast<float>(coef[1]));
  EXPECT_EQ(state.cOverRSlope, static_cast<float>(coef[2]));
  Spin(window, 1);
  EXPECT_EQ(dialogs.Messages(),
            std::vector<std::string>{"Problem is Overdetermined; Decrease Polynomial Degree."});

  window->DrawPoints();
  std::vector<PlotOp> circles;
  for (const PlotOp& op : Plot(window)->Ops()) {
    if (op.kind == PlotOp::Kind::Circle) circles.push_back(op);
  }
  // The three positive ones each time: by both spin presses, fitted or not, and once here.
  ASSERT_EQ(circles.size(), 9u);
  const float drawn[] = {0.001f, 0.004f, 0.005f};
  for (size_t i = 0; i < 3; ++i) {
    // Skips the six circles of the two spins. Circles 0, 1 and 2 belong to solutions 1, 4 and 5,
    // hence the index i + 3 after the first.
    const PlotOp& op = circles[6 + i];
    EXPECT_EQ(op.x1, drawn[i]);
    EXPECT_EQ(op.y1, double{drawn[i]} / double{state.rq0[i == 0 ? 1 : i + 3]});
    EXPECT_EQ(op.radius, state.xMax / 100);
    EXPECT_EQ(op.colour, PaletteColour(0));
    EXPECT_EQ(op.fillColour, PaletteColour(11));
    EXPECT_EQ(op.fillStyle, plot::FillStyle::Solid);
  }
  // Drawing leaves the running index one past the last of the five solutions.
  EXPECT_EQ(state.curConc, 6);
}

// Two points would define a line, yet the fit refuses them: a linear fit needs three here. The
// values planted beforehand show that a refused fit clears intercept and slope to 0, so no later
// step can pick up results of other data.
TEST_F(IvsCTest, TwoConcentrationsAreOverdeterminedAndLeaveNoEarlierInterceptOrSlope) {
  SetSolutions({0.001f, 0.002f}, {2e-4f, 3e-4f});
  state.cOverRZero = 0.5f;  // from an earlier analysis
  state.cOverRSlope = 7;
  ui::IvsC* window = Load();
  ASSERT_NE(window, nullptr);

  EXPECT_EQ(dialogs.Messages(),
            std::vector<std::string>{"Problem is Overdetermined; Decrease Polynomial Degree."});
  EXPECT_EQ(dialogs.shown.at(0).title, "Vorlane");
  EXPECT_EQ(state.cOverRZero, 0);
  EXPECT_EQ(state.cOverRSlope, 0);
  EXPECT_EQ(Text(window, "txtCovRzeroAandC"), "c/R(q=0,c=0) = 0 cgs units");
  EXPECT_EQ(Child<QLineEdit>(window, "txtCovRzeroAandC")->toolTip().toStdString(),
            "Problem is Overdetermined; Decrease Polynomial Degree.");
  EXPECT_TRUE(Plot(window)->Ops().empty());
}

TEST_F(IvsCTest, TheRefractiveIndexCorrectionIsPartOfEveryCOverRAtZeroAngle) {
  SetThreeOnALine();
  state.data.volumeCorrection = 1.25f;  // a solvent of lower index than the standard
  ui::IvsC* window = Load();
  ASSERT_NE(window, nullptr);
  // The line 4 + 1000 c scales with the correction: intercept 5, slope 1250.
  EXPECT_NEAR(state.cOverRZero, 5, 1e-4);
  EXPECT_NEAR(state.cOverRSlope, 1250, 0.1);
  window->DrawPoints();
  std::vector<PlotOp> circles;
  for (const PlotOp& op : Plot(window)->Ops()) {
    if (op.kind == PlotOp::Kind::Circle) circles.push_back(op);
  }
  ASSERT_EQ(circles.size(), 3u);
  for (int c = 1; c <= 3; ++c) {
    // The correction multiplies c/R point by point, in double as the window does: for solution 1
    // it is 1.25 x 5 = 6.25.
    EXPECT_EQ(circles[c - 1].y1, double{state.data.conc[c]} * double{1.25f} / double{state.rq0[c]});
  }
  EXPECT_NEAR(Plot(window)->Scale().top, 2 * 1.25 * 7, 1e-4);
}

// Covers solutions whose ratios are all zero, and no solutions at all. Neither yields a c/R, so
// the limits end as 0 at the top and 1E+07 at the bottom. Drawing and painting on that inverted
// scale must still work.
TEST_F(IvsCTest, WithoutAConcentrationTheYAxisRunsDownwards) {
  for (const std::vector<float>& rq0 : {std::vector<float>{0, 0, 0}, std::vector<float>{}}) {
    SCOPED_TRACE(rq0.size());
    // Assigned in place, so the addresses the registry and context hold stay valid.
    state = AppState{};
    dialogs.shown.clear();
    SetSolutions(std::vector<float>(rq0.size(), 0.001f), rq0);
    ui::IvsC* window = Load();
    ASSERT_NE(window, nullptr);

    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{fit::kSelectMore});
    EXPECT_EQ(Text(window, "txtYmax"), "0");
    EXPECT_EQ(Text(window, "txtYmin"), "1E+07");
    const plot::UserScale& scale = Plot(window)->Scale();
    EXPECT_EQ(scale.top, 0);
    EXPECT_EQ(scale.bottom, 1e7);
    window->DrawPoints();
    EXPECT_TRUE(Plot(window)->Ops().empty());
    EXPECT_FALSE(window->grab().isNull());
    // Show returns an existing window, so without this the second round would test the first
    // round's window again.
    delete window;
  }
}

// Pins the drawing order. The load leaves 100 curve points, the spin adds 7 circles and then the
// new curve, and nothing earlier is removed.
TEST_F(IvsCTest, SpinRedrawsThePointsThenFitsOverTheEarlierCurve) {
  SetSolutions({0.001f, 0.002f, 0.003f, 0.004f, 0.005f, 0.006f, 0.007f},
               {2.0e-4f, 3.1e-4f, 3.9e-4f, 4.3e-4f, 4.9e-4f, 5.2e-4f, 5.4e-4f});
  ui::IvsC* window = Load();
  ASSERT_NE(window, nullptr);
  const size_t loaded = Plot(window)->Ops().size();
  ASSERT_EQ(loaded, 100u);

  Spin(window, 1);
  EXPECT_EQ(Text(window, "txtPolyOrder"), "2");
  EXPECT_EQ(Caption(window, "lblFitType"), "Quadratic");
  EXPECT_EQ(state.ivsCOrder, 2);
  FitCoefficients coef{};
  const fit::ConcFitOutcome core = CoreFit(2, coef);
  EXPECT_EQ(state.cOverRZero, static_cast<float>(coef[1]));
  EXPECT_EQ(state.cOverRSlope, static_cast<float>(coef[2]));

  const std::vector<PlotOp>& ops = Plot(window)->Ops();
  ASSERT_EQ(ops.size(), loaded + 7 + core.curve.size());
  for (size_t i = loaded; i < loaded + 7; ++i) {
    EXPECT_EQ(ops[i].kind, PlotOp::Kind::Circle) << i;
    EXPECT_EQ(ops[i].colour, PaletteColour(0)) << i;
  }
  for (size_t i = 0; i < core.curve.size(); ++i) {
    const PlotOp& op = ops[loaded + 7 + i];
    EXPECT_EQ(op.kind, PlotOp::Kind::Point) << i;
    EXPECT_EQ(op.x1, core.curve[i].x) << i;
    EXPECT_EQ(op.y1, core.curve[i].y) << i;
    EXPECT_EQ(op.colour, PaletteColour(8)) << i;
  }
  // The straight line of the load stays in view, set back: light grey and thin.
  for (size_t i = 0; i < loaded; ++i) {
    EXPECT_EQ(ops[i].colour, PaletteColour(7)) << i;
    EXPECT_EQ(ops[i].drawWidth, 1) << i;
  }
  // Seven solutions, so the index ends at 8.
  EXPECT_EQ(state.curConc, 8);
}

// One row of the order test: the text put into the box, then one spin. Typed text that is not an
// order leaves typedOrder at 1, the order set on load.
struct OrderCase {
  const char* name;
  const char* typed;
  int step;
  int16_t typedOrder;  // the order in force once the text is in the box
  int16_t spunOrder;   // and after the spin
  const char* fitType;
};

// GoogleTest finds this by argument type and prints the row's name in failures instead of its raw
// bytes.
void PrintTo(const OrderCase& c, std::ostream* os) {
  *os << c.name;
}

class IvsCOrder : public IvsCTest, public ::testing::WithParamInterface<OrderCase> {};

// Checks the fit twice, after typing and after the spin. Seven solutions are enough even for order
// 5, so no row may raise a message.
TEST_P(IvsCOrder, ATypedOrderRefitsAtOnceAndTextThatIsNoOrderChangesNothing) {
  const OrderCase& c = GetParam();
  SetSolutions({0.001f, 0.002f, 0.003f, 0.004f, 0.005f, 0.006f, 0.007f},
               {2.0e-4f, 3.1e-4f, 3.9e-4f, 4.3e-4f, 4.9e-4f, 5.2e-4f, 5.4e-4f});
  ui::IvsC* window = Load();
  ASSERT_NE(window, nullptr);
  auto* box = Child<QLineEdit>(window, "txtPolyOrder");
  const auto expectFit = [&](int16_t order) {
    FitCoefficients coef{};
    CoreFit(order, coef);
    EXPECT_EQ(state.ivsCOrder, order);
    EXPECT_EQ(state.cOverRZero, static_cast<float>(coef[1]));
    EXPECT_EQ(state.cOverRSlope, static_cast<float>(coef[2]));
  };

  const size_t drawn = Plot(window)->Ops().size();
  box->setText(QLatin1String(c.typed));
  expectFit(c.typedOrder);
  // A new order redraws the points and its curve; anything else draws nothing.
  EXPECT_EQ(Plot(window)->Ops().size(), drawn + (c.typedOrder != 1 ? 7 + 100 : 0));

  // The spin counts from the order in force, not from the text: with "6" in the box it goes from 1
  // to 2. It stops at 1 and 5.
  Spin(window, c.step);
  expectFit(c.spunOrder);
  EXPECT_EQ(Text(window, "txtPolyOrder"), QString::number(c.spunOrder));
  EXPECT_EQ(Caption(window, "lblFitType"), c.fitType);
  EXPECT_TRUE(dialogs.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(IvsC, IvsCOrder,
                         ::testing::Values(OrderCase{"UpAtFive", "5", 1, 5, 5, "Pentaic"},
                                           OrderCase{"DownAtOne", "1", -1, 1, 1, "Linear"},
                                           OrderCase{"DownFromThree", "3", -1, 3, 2, "Quadratic"},
                                           OrderCase{"UpFromTyped2_5", "2.5", 1, 1, 2, "Quadratic"},
                                           OrderCase{"UpFromWord", "two", 1, 1, 2, "Quadratic"},
                                           OrderCase{"UpFromSix", "6", 1, 1, 2, "Quadratic"}),
                         [](const ::testing::TestParamInfo<OrderCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and they must be unique, hence "2_5" for 2.5.
                           return info.param.name;
                         });

// While typing, bad text is tolerated and the last fit stands. Only finishing the entry restores
// "1", with a single beep and an explanation in the information box rather than a message to
// dismiss.
TEST_F(IvsCTest, TextThatIsNoOrderIsPutBackToTheOrderInForceWhenTheBoxIsLeft) {
  SetThreeOnALine();
  ui::IvsC* window = Load();
  ASSERT_NE(window, nullptr);
  auto* box = Child<QLineEdit>(window, "txtPolyOrder");
  box->clear();
  QTest::keyClicks(box, QStringLiteral("zz"));
  EXPECT_EQ(state.ivsCOrder, 1);
  // QLineEdit reports the end of editing on Return as well as on loss of focus, so no second
  // widget has to take the focus.
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(Text(window, "txtPolyOrder"), "1");
  EXPECT_EQ(state.ivsCOrder, 1);
  EXPECT_NEAR(state.cOverRZero, 4, 1e-4);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, ScriptedDialogs::Shown::Kind::Beep);
  EXPECT_NE(Child<QPlainTextEdit>(window, "txtInfo")
                ->toPlainText()
                .toStdString()
                .find("\"zz\" is not a fit order"),
            std::string::npos);
}

// The button lives in the window it unloads, so the window is only scheduled for deletion during
// the click. The registry forgets it at once, while the object lasts until deferred deletions are
// delivered. QPointer turns null at that moment, which makes the deletion visible.
TEST_F(IvsCTest, ComputeMwUnloadsThisWindowAndShowsTheSummary) {
  SetThreeOnALine();
  QPointer<ui::IvsC> window = Load();
  ASSERT_FALSE(window.isNull());

  Child<QPushButton>(window, "cmdMw")->click();
  EXPECT_FALSE(state.ivsCLoaded);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(windows.Find(WindowId::IvsC), nullptr);
  QWidget* summary = windows.Find(WindowId::Summary);
  ASSERT_NE(summary, nullptr);
  EXPECT_TRUE(summary->isVisible());
  EXPECT_TRUE(state.summaryLoaded);
  EXPECT_FALSE(mainWindow.isVisible());

  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

// Unlike Compute Mw, this keeps the window, its loaded flag and its picture. Showing it again
// draws nothing by itself: the three added operations are the circles from DrawPoints.
TEST_F(IvsCTest, ReturnOnlyHidesTheWindow) {
  SetThreeOnALine();
  ui::IvsC* window = Load();
  ASSERT_NE(window, nullptr);
  const size_t drawn = Plot(window)->Ops().size();

  Child<QPushButton>(window, "Command1")->click();
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(mainWindow.isVisible());
  EXPECT_TRUE(state.ivsCLoaded);
  EXPECT_EQ(windows.Find(WindowId::IvsC), window);
  EXPECT_EQ(windows.Find(WindowId::Summary), nullptr);

  // A later Forward shows it as it was and draws its points over the old picture.
  EXPECT_EQ(windows.Show(WindowId::IvsC), window);
  window->DrawPoints();
  EXPECT_EQ(Plot(window)->Ops().size(), drawn + 3);
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(IvsCTest, ControlsCarryTheirNamesAndCaptions) {
  SetThreeOnALine();
  ui::IvsC* window = Load();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Child<QPushButton>(window, "cmdMw")->text(), "Compute &Mw");
  EXPECT_EQ(Child<QPushButton>(window, "Command1")->text(), "&Return to Main Menu");
  EXPECT_EQ(Caption(window, "lblIzero"), "c/R(q=0)");
  EXPECT_EQ(Caption(window, "lblconc"), "c/g-mL");
  EXPECT_EQ(Caption(window, "lblMinusOne"), "-1");
  EXPECT_EQ(Caption(window, "Label1"), "polynomial order");
  // The button is a child of the plot, so it is placed in the plot's coordinates and moves with
  // it.
  EXPECT_EQ(Child<QPushButton>(window, "cmdMw")->parentWidget(), Plot(window));
}

}  // namespace
}  // namespace vorlane::testing
