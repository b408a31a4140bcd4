#include "ui/guinier/guinier.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fit/guinier_fit.h"
#include "geometry/guinier_geometry.h"
#include "io/raw_data_reader.h"
#include "plot/palette.h"
#include "plot/plot_surface.h"
#include "state/errors.h"
#include "support/gal_builder.h"
#include "support/plot_ops.h"
#include "support/route_of.h"
#include "support/scripted_dialogs.h"
#include "support/widget_lookup.h"
#include "text/number_text.h"
#include "ui/common/window_registry.h"
#include "ui/rgvsc/rgvs_c.h"
#include "ui/widgets/spin_button.h"

namespace vorlane::testing {
namespace {

using plot::FillStyle;
using plot::PaletteColour;
using plot::PlotOp;
using ui::WindowId;

// Compared character for character with the recorded message, including the carriage returns and
// the trailing blanks.
const std::string kAllSet =
    "You have set all the concentrations. \rTo do over, click 'Return to Main.'  \rTo go ahead, "
    "click 'Continue' which will appear.  ";
// Shown when a range has too few live points for the order, for example two points for a straight
// line.
const std::string kOverdetermined = "Problem is Overdetermined; Decrease Polynomial Degree.";
const char* const kLoadInfo =
    "Guinier Analysis is Appropriate when you don't know the shape, or when you have data of "
    "suitable quality in the low qRg regime.  Be sure to set X-Axis Scale";

// Eight angles in the builder's list, which starts at index 0; in the loaded data the same angles
// are numbered 1 to 8.
const std::vector<double> kEightAngles = {30, 45, 60, 75, 90, 105, 120, 135};

// Readings whose ln R falls nearly on a straight line in q^2, a little differently for each
// solution, with a small fixed ripple so that fits of different orders differ.
GalParams LineGal(int solutions, const std::vector<double>& angles = kEightAngles) {
  GalParams g;
  g.angles = angles;
  // The leading 0 is the solvent, so a file of 3 solutions has 4 concentrations, and numConcs is
  // one more than the last solution's index.
  g.concs = {0};
  for (int c = 1; c <= solutions; ++c) g.concs.push_back(0.0005 * c);
  std::vector<double> solvent;
  // The solvent's reading goes as 1 / sin(angle): 1000 at 90 degrees and 2000 at 30 degrees.
  for (double angle : angles) solvent.push_back(1000 / std::sin(angle * std::numbers::pi / 180));
  g.readings.push_back(solvent);
  for (int c = 1; c <= solutions; ++c) {
    std::vector<double> row;
    for (size_t a = 0; a < angles.size(); ++a) {
      const double theta = angles[a] * std::numbers::pi / 180;
      const double half = std::sin(theta / 2);
      // The remainder runs from 0 to 4, so the factor stays between 0.98 and 1.02. For a = 0 and c
      // = 1 it is 3, which gives 1.01. A fixed pattern instead of random noise keeps the fits
      // repeatable.
      const double ripple = 1 + 0.01 * static_cast<double>((a * 7 + c * 3) % 5) - 0.02;
      // The solution's excess sits on top of the solvent's reading. Its exponent is linear in
      // sin^2(theta / 2), and so in q^2, with a slope of 0.95 for c = 1 and 1.0 for c = 2, so each
      // solution has its own radius.
      row.push_back(solvent[a] + 3000.0 * c * std::exp(-(0.9 + 0.05 * c) * half * half) * ripple /
                                     std::sin(theta));
    }
    g.readings.push_back(row);
  }
  return g;
}

// Builds the file's text in memory and passes it through the real reader, so the tests work on
// data of the same form as a sample file gives.
DataSet Read(const GalParams& gal) {
  std::istringstream in(BuildGal(gal));
  return io::ReadRawData(in, gal.fileName, io::FixedRayleighAnswers(std::nullopt));
}

// The core fit of the same data with a workspace of its own: the outcome, or the error text.
struct Direct {
  fit::GuinierOutcome out;
  std::optional<std::string> error;
};

// Takes the x limits from the state as they are at the time of the call, so call it after the
// window's step and not before. The local points, coefficients and matrix keep the window's stored
// results untouched.
Direct DirectFit(const AppState& s, int c, int first, int last, int order) {
  FitPoints points;
  FitCoefficients coef{};
  FitMatrix matrix{};
  Direct d;
  try {
    d.out = fit::GuinierFit(s.data, static_cast<int16_t>(c), static_cast<int16_t>(first),
                            static_cast<int16_t>(last), static_cast<int16_t>(order), s.xMin, s.xMax,
                            points, coef, matrix);
  } catch (const ArithmeticError& e) {
    // An arithmetic error is an expected outcome, kept as text to compare with the window's
    // message; any other exception goes on to fail the test.
    d.error = e.what();
  }
  return d;
}

double X(const DataSet& d, int a) {
  // Both factors are widened before the product, so the result has double precision and can be
  // compared for equality with the plotted x.
  return double{d.q[a]} * double{d.q[a]} / 1e10;
}
double Y(const DataSet& d, int c, int a) {
  // A reading at or below zero has no finite logarithm, so callers leave such points out of the
  // marks they expect.
  return std::log(double{d.rayleigh[c][a]});
}

// The marks of a point: where, circled in which colour, filled with what.
struct Mark {
  double x;
  double y;
  QColor outline;
  std::optional<QColor> fill;  // nothing for a hollow circle
  // Equality is exact in all four fields, and a coordinate that is not a number would never match.
  bool operator==(const Mark&) const = default;
};

// Lets a failed comparison print points and colours instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Mark& m) {
  os << "(" << m.x << ", " << m.y << ") outline " << m.outline.name().toStdString() << " fill "
     << (m.fill ? m.fill->name().toStdString() : "none");
  return os;
}

std::vector<Mark> Marks(const std::vector<PlotOp>& circles) {
  std::vector<Mark> out;
  for (const PlotOp& op : circles) {
    // The radius is not part of Mark, so it is checked here for each circle on the way.
    EXPECT_EQ(op.radius, 0.1);
    std::optional<QColor> fill;
    // The fill colour counts only for a solid circle; a hollow one gives an empty optional
    // whatever colour the operation carries.
    if (op.fillStyle == FillStyle::Solid) fill = op.fillColour;
    out.push_back({op.x1, op.y1, op.colour, fill});
  }
  return out;
}

// The outline and fill are palette numbers. In these tests 2 fills a point inside the fitted
// range, 4 a point outside it and 6 a picked point.
Mark MarkOf(const DataSet& d, int c, int a, int outline, std::optional<int> fill) {
  std::optional<QColor> f;
  if (fill) f = PaletteColour(*fill);
  return {X(d, a), Y(d, c, a), PaletteColour(outline), f};
}

void RunDeferredDeletes() {
  // Qt delivers queued deletions from an event loop, which a test does not run, so they are sent
  // by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class GuinierTest : public ::testing::Test {
 protected:
  GuinierTest() {
    mainWindow.setObjectName(QStringLiteral("SLSMain"));
    // The registry needs a main window to bring back when the user leaves; a plain widget is
    // enough to see whether it is shown or hidden.
    windows.SetMainWindow(&mainWindow);
    windows.Register(WindowId::Guinier, &state.guinierLoaded, [this]() -> QWidget* {
      // The memory belongs to the fixture and not to the window, so the y limits kept in it carry
      // over to the next window that is opened.
      return new ui::Guinier({state, dialogs, windows}, memory);
    });
    windows.Register(WindowId::RgvsC, &state.rgvsCLoaded, [this]() -> QWidget* {
      return new ui::RgvsC({state, dialogs, windows});
    });
  }

  ~GuinierTest() override {
    for (WindowId id : {WindowId::Guinier, WindowId::RgvsC}) {
      // The pointer is fetched before Unload, because the registry no longer finds the window
      // afterwards. Deleting it directly ends it while the state and dialogs it refers to still
      // exist.
      if (QWidget* w = windows.Find(id)) {
        windows.Unload(id);
        delete w;
      }
    }
    RunDeferredDeletes();
  }

  void Use(DataSet data) { LoadDataSet(state, std::move(data)); }
  void UseSample(const std::string& name) {
    Use(io::ReadRawDataFile(std::string(VORLANE_SAMPLES_DIR) + "/" + name,
                            io::FixedRayleighAnswers(std::nullopt)));
  }

  // What the main window's Guinier command does.
  void OpenGuinier() {
    testing::TakeRoute(state, AngularMethod::Guinier);
    mainWindow.hide();
    window = qobject_cast<ui::Guinier*>(windows.Show(WindowId::Guinier));
    ASSERT_NE(window, nullptr);
    window->resize(1280, 800);
    window->DrawGuinierPreview();
    state.curConc = 0;
  }

  template <class W = QWidget>
  W* Child(const char* name) const {
    auto* w = window->findChild<W*>(QLatin1String(name));
    // A missing child is reported by name, but the null pointer is still returned, so a wrong name
    // fails here before the caller uses it.
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QPushButton* Button(const char* name) const { return Child<QPushButton>(name); }
  QLineEdit* Box(const char* name) const { return Child<QLineEdit>(name); }
  QString Text(const char* name) const { return Box(name)->text(); }
  // For c = 3 the name is "txtRgApp(3)". The temporary string lives until the whole call is done,
  // so its c_str() stays valid inside Text.
  QString RgText(int c) const { return Text(("txtRgApp(" + std::to_string(c) + ")").c_str()); }
  std::string RgTip(int c) const {
    return Child<QLineEdit>(("txtRgApp(" + std::to_string(c) + ")").c_str())
        ->toolTip()
        .toStdString();
  }
  // Asks whether the child itself was hidden, which does not depend on whether its parent is on
  // the screen.
  bool Shown(const char* name) const { return !Child(name)->isHidden(); }
  plot::PlotSurface* Plot() const { return Child<plot::PlotSurface>("picGuinier"); }
  ui::SpinButton* Spin(const char* name) const { return Child<ui::SpinButton>(name); }

  // Clicks a button the user can reach: shown and enabled.
  void Press(const char* name) {
    QPushButton* b = Button(name);
    // click() on a disabled button does nothing and gives no sign of it, so a test could otherwise
    // pass a step that never happened.
    ASSERT_TRUE(b->isVisibleTo(window) && b->isEnabled()) << name << " cannot be pressed";
    b->click();
  }
  void SpinUp(const char* name) { Spin(name)->UpButton()->click(); }
  void SpinDown(const char* name) { Spin(name)->DownButton()->click(); }

  // Releases the mouse over the plot at the x of an angle (the y does not count).
  void PickAngle(int a) {
    plot::PlotSurface* plot = Plot();
    const plot::UserScale& s = plot->Scale();
    // Turns a plot x into a pixel: on a scale of 0 to 15, x = 3 lies at 0.2 of the width. It uses
    // the scale in force, so the pick works after a limit has changed too.
    const double px = (X(state.data, a) - s.left) / (s.right - s.left) * plot->width();
    QTest::mouseClick(plot, Qt::LeftButton, {}, QPoint(static_cast<int>(px), plot->height() - 5));
    // Cutting the pixel to a whole number could land nearer a neighbouring angle, so the recorded
    // angle is checked before the test goes on.
    ASSERT_EQ(state.guinierPoint, a) << "the pick missed";
  }

  // Focus into a box, optionally retype it, then move the focus on.
  void LeaveBox(const char* name, std::optional<QString> typed = std::nullopt) {
    // A box reports focus only inside the active window, so without this the ASSERT on hasFocus
    // would fail.
    QApplication::setActiveWindow(window);
    QLineEdit* box = Box(name);
    box->setFocus();
    ASSERT_TRUE(box->hasFocus()) << name;
    if (typed) {
      box->selectAll();
      QTest::keyClicks(box, *typed);
    }
    // Command1 merely receives the focus and is not clicked; losing the focus is what makes the
    // box act.
    Button("Command1")->setFocus();
    ASSERT_FALSE(box->hasFocus());
  }

  void TypeOrder(const QString& text) {
    QLineEdit* box = Box("txtFitOrder");
    // The first key replaces the selection. An empty text would send no key and leave the old
    // order in place, so a test that needs an empty box clears it itself.
    box->selectAll();
    QTest::keyClicks(box, text);
  }

  // The last 100 single points drawn: one curve.
  std::vector<PlotOp> LastCurve() const {
    const std::vector<PlotOp> points = OpsOf(Plot(), PlotOp::Kind::Point);
    EXPECT_GE(points.size(), 100u);
    // Going back 100 from the end of a shorter list would leave the vector, so an empty curve is
    // returned after the failure is recorded.
    if (points.size() < 100) return {};
    return {points.end() - 100, points.end()};
  }

  // The fit in force is black; a curve a later fit of the same concentration replaced, grey.
  enum class Curve { InForce, Replaced };
  void ExpectCurve(const std::vector<PlotOp>& curve, const fit::GuinierOutcome& out,
                   Curve kind = Curve::InForce) {
    // Equal sizes are required before the loop, which indexes both lists with the same j.
    ASSERT_EQ(curve.size(), out.curve.size());
    for (size_t j = 0; j < curve.size(); ++j) {
      EXPECT_EQ(curve[j].x1, out.curve[j].x) << j;
      EXPECT_EQ(curve[j].y1, out.curve[j].y) << j;
      // Palette colour 0 with width 2 marks the fit in force, colour 8 with width 1 a replaced
      // one.
      EXPECT_EQ(curve[j].colour, PaletteColour(kind == Curve::InForce ? 0 : 8));
      EXPECT_EQ(curve[j].drawWidth, kind == Curve::InForce ? 2 : 1);
    }
  }

  // The plot shows these limits with the room the core leaves its points at the edges.
  void ExpectLimitsShown(double left, double top, double right, double bottom) {
    const geometry::ScaleEdges room = geometry::RoomForMarkers(
        {left, top, right, bottom}, 0.1, Plot()->width(), Plot()->height(), Plot()->DrawWidth());
    const plot::UserScale& s = Plot()->Scale();
    EXPECT_EQ(s.left, room.left);
    EXPECT_EQ(s.top, room.top);
    EXPECT_EQ(s.right, room.right);
    EXPECT_EQ(s.bottom, room.bottom);
    // Room, and no more than a marker's: the limits stand just inside the edges.
    EXPECT_LT(s.left, left);
    EXPECT_GT(s.top, top);
    EXPECT_GT(s.right, right);
    EXPECT_LT(s.bottom, bottom);
    EXPECT_LT(right - left, (s.right - s.left) * 1.0 + 1e-12);
    EXPECT_GT(right - left, (s.right - s.left) * 0.95);
  }

  // The stored results of c are the core's, bit for bit, and its box shows the radius.
  void ExpectFitted(int c, int first, int last, int order) {
    // Repeats the fit with the given range and order. A passing check shows which limits and order
    // the window used, since a different choice would give different numbers on the rippled data.
    const Direct d = DirectFit(state, c, first, last, order);
    // The error text is read only when the check fails, and then it is sure to be there.
    ASSERT_FALSE(d.error) << *d.error;
    ASSERT_EQ(d.out.status, fit::GuinierOutcome::Status::Fitted);
    EXPECT_EQ(state.rgApp[c], d.out.rgApp) << "concentration " << c;
    EXPECT_EQ(state.rq0[c], d.out.rq0) << "concentration " << c;
    EXPECT_EQ(RgText(c).toStdString(), text::SignBlankForm(d.out.rgApp));
  }

  AppState state;
  ScriptedDialogs dialogs;
  ui::GuinierMemory memory;
  QWidget mainWindow;
  ui::WindowRegistry windows;
  // Not owned, and stale once the window is destroyed; each OpenGuinier sets it again.
  ui::Guinier* window = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Loading and the preview.

TEST_F(GuinierTest, LoadingStartsAfreshAndThePreviewShowsEveryLivePointHollow) {
  Use(Read(LineGal(3)));
  // Sevens, together with limits of 4 and 5 for the second solution, are values the load must
  // replace, so zeros and a range of 1 to 8 cannot be leftovers.
  state.rgApp.fill(7);
  state.rq0.fill(7);
  state.guinierLow[2] = 4;
  state.guinierHigh[2] = 5;
  // Deletion is stored in the sign: the reading keeps its size and a second change of sign would
  // bring it back.
  state.data.intensity[2][3] = -state.data.intensity[2][3];  // deleted
  OpenGuinier();

  EXPECT_TRUE(state.guinierLoaded);
  EXPECT_EQ(window->objectName(), "Guinier");
  EXPECT_EQ(window->windowTitle(), "Guinier Plot");
  EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(state.rgApp, ConcFloats{});
  EXPECT_EQ(state.rq0, ConcFloats{});
  for (int c = 1; c <= 3; ++c) {
    EXPECT_EQ(state.guinierLow[c], 1);
    EXPECT_EQ(state.guinierHigh[c], 8);
  }
  EXPECT_EQ(state.curConc, 0);
  EXPECT_EQ(Text("txtXmin"), "0");
  EXPECT_EQ(Text("txtXmax"), "15");
  EXPECT_EQ(Text("txtYmax"), "0");
  EXPECT_EQ(Text("txtYmin"), "-20");
  EXPECT_EQ(Text("txtFitOrder"), "1");
  EXPECT_EQ(Child<QLabel>("lblInfo")->text(), kLoadInfo);
  EXPECT_EQ(Button("cmdAnalyze")->text(), "&Analyze");
  for (const char* name : {"Spin1", "Spin2", "spnXmin", "spnXmax"}) {
    EXPECT_TRUE(Shown(name)) << name;
    EXPECT_TRUE(Child(name)->isEnabled()) << name;
  }
  for (const char* name :
       {"cmdLow", "cmdHi", "cmdSynchro", "cmdContinue", "lblFitOrder", "txtFitOrder", "spnFitOrder",
        "lblFitType", "lblRgApp", "lblApp", "lblNaught", "txtRgApp(1)", "txtRgApp(19)"}) {
    EXPECT_FALSE(Shown(name)) << name;
  }
  EXPECT_FALSE(Button("cmdContinue")->isEnabled());
  EXPECT_EQ(window->focusWidget(), Button("cmdAnalyze"));

  // Angles outside, concentrations inside; the deleted point is left out.
  const DataSet& d = state.data;
  // Three solutions at eight angles less the deleted one make 23 marks, listed in the order they
  // are drawn.
  std::vector<Mark> expected;
  for (int a = 1; a <= 8; ++a) {
    for (int c = 1; c <= 3; ++c) {
      if (!(c == 2 && a == 3)) expected.push_back(MarkOf(d, c, a, c, std::nullopt));
    }
  }
  const std::vector<PlotOp> circles = OpsOf(Plot(), PlotOp::Kind::Circle);
  EXPECT_EQ(Marks(circles), expected);
  for (const PlotOp& op : circles) {
    // The scale is read from each operation and not from the plot, so a change of scale halfway
    // through the drawing would show.
    EXPECT_EQ(op.scale.left, 0);
    EXPECT_EQ(op.scale.top, 0);
    EXPECT_EQ(op.scale.right, 15);
    EXPECT_EQ(op.scale.bottom, -20);
    EXPECT_EQ(op.drawWidth, 2);
  }
  EXPECT_TRUE(dialogs.shown.empty());
}

// ---------------------------------------------------------------------------------------------
// The walk.

TEST_F(GuinierTest, AWholeWalkStoresTheCoreFitOfEveryConcentration) {
  UseSample("PS200K.GAL");
  OpenGuinier();
  const DataSet& d = state.data;
  // Seven counts the solvent, which leaves the six solutions walked below.
  ASSERT_EQ(d.numConcs, 7);

  for (int c = 1; c <= 6; ++c) {
    Press("cmdAnalyze");
    ASSERT_EQ(state.curConc, c);
    EXPECT_EQ(Button("cmdAnalyze")->text(), "&Next Conc.");
    EXPECT_EQ(Text("txtConcNum"), QString::number(c));
    EXPECT_EQ(Text("txtFirstAng"), "1");
    EXPECT_EQ(Text("txtLastAng"), "13");
    EXPECT_TRUE(Shown(("txtRgApp(" + std::to_string(c) + ")").c_str()));
    // The boxes appear one by one as the walk reaches them; the next one stays hidden.
    EXPECT_FALSE(Shown(("txtRgApp(" + std::to_string(c + 1) + ")").c_str()));
    ExpectFitted(c, 1, 13, 1);
    ExpectCurve(LastCurve(), DirectFit(state, c, 1, 13, 1).out);
    EXPECT_GT(state.rgApp[c], 100);

    // Only this concentration's points, each a green dot circled in its colour.
    std::vector<Mark> expected;
    // The plot is cleared at each step, so 13 marks of this concentration are the complete list
    // and none of the previous one remain.
    for (int a = 1; a <= 13; ++a) expected.push_back(MarkOf(d, c, a, c, 2));
    EXPECT_EQ(Marks(OpsOf(Plot(), PlotOp::Kind::Circle)), expected);
    const std::string info =
        "Select low and high valid points and polynomial degree for this Guinier plot.  ";
    EXPECT_EQ(Child<QLabel>("lblInfo")->text().toStdString(),
              c > 1 ? info +
                          "Click 'Make All Same' to apply values selected for previous "
                          "concentration, if any."
                    : info);
  }
  EXPECT_TRUE(dialogs.shown.empty());
  for (const char* name : {"Spin1", "Spin2", "spnXmin", "spnXmax"}) {
    EXPECT_FALSE(Shown(name)) << name;
    EXPECT_FALSE(Child(name)->isEnabled()) << name;
  }
  EXPECT_FALSE(Shown("cmdContinue"));
  EXPECT_FALSE(Shown("cmdSynchro"));

  // Past the last concentration: the message, every time, and Continue.
  const size_t opsBefore = Plot()->Ops().size();
  for (int press = 1; press <= 2; ++press) {
    Press("cmdAnalyze");
    // Messages add up over the test, so after the second press the same text is expected twice.
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>(press, kAllSet));
    EXPECT_TRUE(Shown("cmdContinue"));
    EXPECT_TRUE(Button("cmdContinue")->isEnabled());
  }
  EXPECT_TRUE(window->AllSet());
  // Presses past the end bring only the message and draw nothing.
  EXPECT_EQ(Plot()->Ops().size(), opsBefore);

  // A copy, to show that unloading the window leaves the fitted radii in the state for the next
  // window.
  const ConcFloats rgApp = state.rgApp;
  Press("cmdContinue");
  EXPECT_FALSE(state.guinierLoaded);
  EXPECT_EQ(windows.Find(WindowId::Guinier), nullptr);
  // The registry has already dropped the window, but its deletion is still queued, so the pointer
  // can be read here.
  EXPECT_TRUE(window->isHidden());
  EXPECT_TRUE(mainWindow.isHidden());
  EXPECT_EQ(state.rgApp, rgApp);

  // The Rg vs c window is up with this route's radii circled in black.
  const auto* rgvsC = windows.Find<ui::RgvsC>(WindowId::RgvsC);
  ASSERT_NE(rgvsC, nullptr);
  EXPECT_TRUE(rgvsC->isVisible());
  const auto* picRgvsC = rgvsC->findChild<plot::PlotSurface*>(QStringLiteral("picRgvsC"));
  ASSERT_NE(picRgvsC, nullptr);
  std::vector<std::pair<double, double>> black;
  for (const PlotOp& op : OpsOf(picRgvsC, PlotOp::Kind::Circle)) {
    // Other colours on this plot are skipped; the black circles are the radii from this window.
    if (op.colour != PaletteColour(0)) continue;
    EXPECT_EQ(op.radius, static_cast<double>(state.xMax / 100));
    black.emplace_back(op.x1, op.y1);
  }
  std::vector<std::pair<double, double>> expected;
  // The solvent has no radius, so the list starts at 1 and pairs each concentration with its
  // fitted value.
  for (int c = 1; c <= 6; ++c) expected.emplace_back(d.conc[c], rgApp[c]);
  EXPECT_EQ(black, expected);
}

TEST_F(GuinierTest, ASolventOnlyFileIsAllSetAtTheFirstPress) {
  GalParams g = LineGal(1);
  g.concs = {0};
  // Just the solvent's row is kept, to match the single concentration of 0.
  g.readings.resize(1);
  Use(Read(g));
  ASSERT_EQ(state.data.numConcs, 1);
  OpenGuinier();
  EXPECT_TRUE(Plot()->Ops().empty());

  Press("cmdAnalyze");
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kAllSet});
  // With numConcs at 1, the first step already takes curConc to the end, so the message comes with
  // no fit, no box and no drawing.
  EXPECT_EQ(state.curConc, 1);
  EXPECT_TRUE(Shown("cmdContinue"));
  EXPECT_TRUE(Button("cmdContinue")->isEnabled());
  EXPECT_FALSE(Shown("txtRgApp(1)"));
  EXPECT_TRUE(Plot()->Ops().empty());
  EXPECT_EQ(Text("txtConcNum"), "");
}

TEST_F(GuinierTest, TheFirstStepShowsZeroToFifteenWhateverTheXBoxesSay) {
  Use(Read(LineGal(2)));
  OpenGuinier();
  LeaveBox("txtXmin", QStringLiteral("2"));
  LeaveBox("txtXmax", QStringLiteral("9"));
  // Proves that the boxes took effect before the step, so the 15 found afterwards is the step's
  // doing.
  ASSERT_EQ(state.xMin, 2.0f);
  ASSERT_EQ(state.xMax, 9.0f);
  // Deleted first and last points still set the y range.
  DataSet& d = state.data;
  // The two readings that set the y limits are deleted on purpose: they are left out of the
  // drawing but still count for the scale.
  d.intensity[1][1] = -d.intensity[1][1];
  d.intensity[1][8] = -d.intensity[1][8];

  Press("cmdAnalyze");
  EXPECT_EQ(Text("txtXmin"), "2");
  EXPECT_EQ(Text("txtXmax"), "9");
  // The step puts the upper x limit back to 15 in the state though the box still reads 9, and
  // leaves the lower limit at 2.
  EXPECT_EQ(state.xMax, 15.0f);
  EXPECT_EQ(state.xMin, 2.0f);
  // ln R is negative here, so 0.99 moves the top up and 1.01 moves the bottom down: a value of -10
  // would give -9.9 and -10.1, a small margin at both ends.
  const float top = static_cast<float>(0.99 * std::log(double{d.rayleigh[1][1]}));
  const float bottom = static_cast<float>(1.01 * std::log(double{d.rayleigh[1][8]}));
  EXPECT_EQ(window->Memory().yMaxGuinier, top);
  EXPECT_EQ(window->Memory().yMinGuinier, bottom);
  EXPECT_EQ(Text("txtYmax").toStdString(), text::SignBlankForm(top));
  EXPECT_EQ(Text("txtYmin").toStdString(), text::SignBlankForm(bottom));
  const plot::UserScale& s = Plot()->Scale();
  EXPECT_EQ(s.left, 0);
  EXPECT_EQ(s.right, 15);
  EXPECT_EQ(s.top, top);
  EXPECT_EQ(s.bottom, bottom);
  // Six live points drawn; the fit's curve spans the x boxes' width from q^2 = 0.
  EXPECT_EQ(OpsOf(Plot(), PlotOp::Kind::Circle).size(), 6u);
  const std::vector<PlotOp> curve = LastCurve();
  ASSERT_EQ(curve.size(), 100u);
  EXPECT_EQ(curve[0].x1, 0);
  // The width is 15 - 2 = 13, cut into 100 steps of 0.13. The points start at 0 and not at the
  // lower limit of 2, so the last lies at 99 * 0.13 = 12.87.
  EXPECT_FLOAT_EQ(static_cast<float>(curve[99].x1), 99 * 0.13f);
  ExpectFitted(1, 1, 8, 1);
}

// ---------------------------------------------------------------------------------------------
// Picking and the limits.

TEST_F(GuinierTest, APickMarksTheNearestAngleOnly) {
  Use(Read(LineGal(2)));
  OpenGuinier();
  Press("cmdAnalyze");
  const size_t before = Plot()->Ops().size();
  const ConcFloats rgApp = state.rgApp;

  PickAngle(5);
  EXPECT_EQ(state.guinierPoint, 5);
  // The third argument skips the operations already recorded, leaving those the pick added.
  const std::vector<PlotOp> added = OpsOf(Plot(), PlotOp::Kind::Circle, before);
  EXPECT_EQ(Marks(added), (std::vector<Mark>{MarkOf(state.data, 1, 5, 5, 6)}));
  // The pick puts the plot's fill colour back, so points drawn later do not come out in the pick's
  // colour.
  EXPECT_EQ(Plot()->FillColour(), PaletteColour(2));
  EXPECT_EQ(Plot()->Ops().size(), before + 1);
  EXPECT_EQ(state.rgApp, rgApp);
  // A pick by itself is no limit: the range changes when the Low or High button is pressed.
  EXPECT_EQ(state.guinierLow[1], 1);
  EXPECT_EQ(state.guinierHigh[1], 8);
}

TEST_F(GuinierTest, LimitsRedrawTheirSideRedAndRefitWithTheBoxOrder) {
  Use(Read(LineGal(2)));
  OpenGuinier();
  const DataSet& d = state.data;
  Press("cmdAnalyze");
  // An order other than the loaded 1 shows that the refits below read the box.
  TypeOrder(QStringLiteral("2"));

  PickAngle(3);
  // Counted after the pick, whose own mark would otherwise be among the new circles.
  size_t before = Plot()->Ops().size();
  Press("cmdLow");
  EXPECT_EQ(state.guinierLow[1], 3);
  EXPECT_TRUE(window->LowSet());
  EXPECT_EQ(window->Memory().lowPoint, 3);
  // Angles 1 and 2 fall below the limit and turn red, then the limit itself is drawn green because
  // it belongs to the range.
  EXPECT_EQ(
      Marks(OpsOf(Plot(), PlotOp::Kind::Circle, before)),
      (std::vector<Mark>{MarkOf(d, 1, 1, 1, 4), MarkOf(d, 1, 2, 1, 4), MarkOf(d, 1, 3, 1, 2)}));
  ExpectFitted(1, 3, 8, 2);
  ExpectCurve(LastCurve(), DirectFit(state, 1, 3, 8, 2).out);
  EXPECT_EQ(Text("txtFirstAng"), "3");

  PickAngle(6);
  before = Plot()->Ops().size();
  Press("cmdHi");
  EXPECT_EQ(state.guinierHigh[1], 6);
  EXPECT_TRUE(window->HighSet());
  EXPECT_EQ(window->Memory().highPoint, 6);
  // On the upper side the limit is first drawn red with the angles above it and then green on top,
  // so angle 6 appears twice.
  EXPECT_EQ(Marks(OpsOf(Plot(), PlotOp::Kind::Circle, before)),
            (std::vector<Mark>{MarkOf(d, 1, 6, 1, 4), MarkOf(d, 1, 7, 1, 4), MarkOf(d, 1, 8, 1, 4),
                               MarkOf(d, 1, 6, 1, 2)}));
  ExpectFitted(1, 3, 6, 2);
  EXPECT_EQ(Text("txtLastAng"), "6");
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(GuinierTest, LowerLimitOnTheFirstAngleRedrawsNothingButRefits) {
  Use(Read(LineGal(2)));
  OpenGuinier();
  Press("cmdAnalyze");
  // Moving the limit to 4 first makes the return to 1 a real change of range.
  PickAngle(4);
  Press("cmdLow");
  ASSERT_EQ(state.guinierLow[1], 4);

  PickAngle(1);
  const size_t before = Plot()->Ops().size();
  Press("cmdLow");
  EXPECT_EQ(state.guinierLow[1], 1);
  EXPECT_EQ(window->Memory().lowPoint, 1);
  // No angle lies below 1, so there is no point to redraw; the 100 points of the new curve show
  // that the refit still took place.
  EXPECT_TRUE(OpsOf(Plot(), PlotOp::Kind::Circle, before).empty());
  EXPECT_EQ(OpsOf(Plot(), PlotOp::Kind::Point, before).size(), 100u);
  ExpectFitted(1, 1, 8, 1);
}

TEST_F(GuinierTest, AnUpperLimitBelowTheLowerLeavesNothingToFitAndTheBoxShowsTheStoredZero) {
  Use(Read(LineGal(2)));
  OpenGuinier();
  Press("cmdAnalyze");
  Press("cmdAnalyze");
  ASSERT_EQ(state.curConc, 2);
  // A lower limit of 5 followed by an upper limit of 3 gives a range that holds no angle at all.
  PickAngle(5);
  Press("cmdLow");
  ASSERT_GT(state.rgApp[2], 0);
  // Kept to show that the box really changes and does not go on showing the radius of the earlier
  // range.
  const QString shown = RgText(2);

  PickAngle(3);
  const size_t before = Plot()->Ops().size();
  Press("cmdHi");
  EXPECT_EQ(dialogs.Messages(),
            std::vector<std::string>{"Concentration #2 apparently skipped earlier."});
  EXPECT_EQ(state.rgApp[2], 0);
  EXPECT_EQ(state.rq0[2], 0);
  // The radius of the earlier range is gone from the state, so it is gone from the box too.
  EXPECT_NE(RgText(2), shown);
  EXPECT_EQ(RgText(2), " 0");
  EXPECT_NE(RgTip(2).find("no live reading in the angle range"), std::string::npos);
  EXPECT_EQ(Text("txtFirstAng"), "5");
  EXPECT_EQ(Text("txtLastAng"), "3");
  EXPECT_TRUE(OpsOf(Plot(), PlotOp::Kind::Point, before).empty());
}

TEST_F(GuinierTest, TwoLivePointsAreRefusedForAStraightLineAndTheBoxSaysWhy) {
  Use(Read(LineGal(2)));
  OpenGuinier();
  // With angle 4 deleted, the range 3 to 5 spans three angles but has just two live points.
  state.data.intensity[1][4] = -state.data.intensity[1][4];
  Press("cmdAnalyze");
  PickAngle(3);
  Press("cmdLow");
  ASSERT_GT(state.rgApp[1], 0);
  const QString shown = RgText(1);

  PickAngle(5);
  const size_t before = Plot()->Ops().size();
  Press("cmdHi");
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kOverdetermined});
  EXPECT_EQ(state.rgApp[1], 0);
  EXPECT_EQ(state.rq0[1], 0);
  EXPECT_NE(RgText(1), shown);
  EXPECT_EQ(RgText(1), " 0");
  // A straight line needs at least three points. The refusal also leaves its reason in the tip and
  // in the state, next to the stored zero.
  EXPECT_NE(RgTip(1).find("too few points (2) for a fit of order 1"), std::string::npos);
  EXPECT_EQ(state.rgAppReason[1], "too few points (2) for a fit of order 1");
  EXPECT_TRUE(OpsOf(Plot(), PlotOp::Kind::Point, before).empty());
}

// ---------------------------------------------------------------------------------------------
// Make All Same and the redraw of all.

TEST_F(GuinierTest, MakeAllSameAppliesTheLastLimitsToAllAndRefitsStraight) {
  Use(Read(LineGal(3)));
  OpenGuinier();
  Press("cmdAnalyze");
  EXPECT_FALSE(Shown("cmdSynchro"));
  PickAngle(2);
  Press("cmdLow");
  Press("cmdAnalyze");
  EXPECT_FALSE(Shown("cmdSynchro"));  // the upper limit is still to come
  PickAngle(7);
  Press("cmdHi");
  Press("cmdAnalyze");
  ASSERT_EQ(state.curConc, 3);
  EXPECT_TRUE(Shown("cmdSynchro"));
  TypeOrder(QStringLiteral("3"));
  const float yMinBefore = window->Memory().yMinGuinier;

  Press("cmdSynchro");
  EXPECT_TRUE(window->AllSet());
  EXPECT_EQ(state.curConc, 4);
  // The hint to press it goes; the line says what it did and what comes next.
  const std::string info = Child<QLabel>("lblInfo")->text().toStdString();
  EXPECT_EQ(info.find("Click 'Make All Same'"), std::string::npos) << info;
  EXPECT_EQ(info,
            "Angles 2 to 7 are the range of every concentration, each refitted with a straight "
            "line.  Click 'Continue' to go ahead.");
  for (int c = 1; c <= 3; ++c) {
    EXPECT_EQ(state.guinierLow[c], 2);
    EXPECT_EQ(state.guinierHigh[c], 7);
    ExpectFitted(c, 2, 7, 1);
    EXPECT_TRUE(Shown(("txtRgApp(" + std::to_string(c) + ")").c_str()));
  }
  EXPECT_EQ(Text("txtXmin"), "0");
  EXPECT_EQ(Text("txtXmax"), "15");
  EXPECT_EQ(Text("txtYmax"), "0");
  EXPECT_EQ(Text("txtYmin"), "-20");
  EXPECT_EQ(window->Memory().yMinGuinier, yMinBefore);
  // Every concentration was refitted with a straight line, and the order box says so.
  EXPECT_EQ(Text("txtFitOrder"), "1");
  EXPECT_EQ(Child<QLabel>("lblFitType")->text(), "Linear");
  for (const char* name : {"Spin1", "Spin2"}) {
    EXPECT_TRUE(Shown(name)) << name;
    EXPECT_TRUE(Child(name)->isEnabled()) << name;
  }
  EXPECT_FALSE(Shown("spnXmin"));
  EXPECT_TRUE(Shown("cmdContinue"));
  EXPECT_TRUE(Button("cmdContinue")->isEnabled());
  EXPECT_TRUE(dialogs.shown.empty());

  // Only the redraw is on the plot, on the load scale: three curves, one per concentration.
  const std::vector<PlotOp> points = OpsOf(Plot(), PlotOp::Kind::Point);
  ASSERT_EQ(points.size(), 300u);
  for (int c = 1; c <= 3; ++c) {
    const std::vector<PlotOp> curve(points.begin() + (c - 1) * 100, points.begin() + c * 100);
    ExpectCurve(curve, DirectFit(state, c, 2, 7, 1).out);
  }
  for (const PlotOp& op : Plot()->Ops()) {
    EXPECT_EQ(op.scale.top, 0);
    EXPECT_EQ(op.scale.bottom, -20);
  }

  // Later presses of Next Conc. only repeat the message.
  Press("cmdAnalyze");
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kAllSet});
}

TEST_F(GuinierTest, RedrawOfAllMarksRangesAndOutlinesByConcentration) {
  // Nineteen solutions, so that the outlines run past 15 and every Rg box is used.
  Use(Read(LineGal(19, {30, 60, 90, 120, 150})));
  OpenGuinier();
  DataSet& d = state.data;
  // One deleted point outside the common range, so the redraw must leave a gap in the sixteenth
  // solution's marks.
  d.intensity[16][5] = -d.intensity[16][5];
  Press("cmdAnalyze");
  PickAngle(2);
  Press("cmdLow");
  PickAngle(4);
  Press("cmdHi");
  Press("cmdAnalyze");
  Press("cmdSynchro");

  const std::vector<PlotOp>& ops = Plot()->Ops();
  std::vector<Mark> expected;
  for (int c = 1; c <= 19; ++c) {
    // The palette numbers used for outlines end at 15, so solutions 16 to 19 share the last one.
    const int outline = c > 15 ? 15 : c;
    // The lower limit is drawn red with the angles before it and again green with the range, so
    // five angles give six marks.
    for (int a : {1, 2}) expected.push_back(MarkOf(d, c, a, outline, 4));
    for (int a : {2, 3, 4}) expected.push_back(MarkOf(d, c, a, outline, 2));
    if (c != 16) expected.push_back(MarkOf(d, c, 5, outline, 4));
  }
  EXPECT_EQ(Marks(OpsOf(Plot(), PlotOp::Kind::Circle)), expected);
  EXPECT_EQ(PaletteColour(15), QColor(255, 255, 255));

  // Each concentration's curve follows its points and comes before the next one's points.
  int concOfCurve = 0;
  size_t i = 0;
  while (i < ops.size()) {
    if (ops[i].kind == PlotOp::Kind::Point) {
      ++concOfCurve;
      // The run must be unbroken, because the jump below skips 100 operations at once.
      for (size_t j = 0; j < 100; ++j) ASSERT_EQ(ops[i + j].kind, PlotOp::Kind::Point);
      if (i + 100 < ops.size()) {
        const QColor next = ops[i + 100].colour;
        // After the curve of solution 3 the next operation must be a point of solution 4, outlined
        // in colour 4; from solution 15 on the colour stays 15.
        EXPECT_EQ(next, PaletteColour(std::min(concOfCurve + 1, 15)));
      }
      i += 100;
    } else {
      ++i;
    }
  }
  EXPECT_EQ(concOfCurve, 19);

  for (int c = 1; c <= 19; ++c) {
    const std::string name = "txtRgApp(" + std::to_string(c) + ")";
    EXPECT_TRUE(Shown(name.c_str())) << name;
    ExpectFitted(c, 2, 4, 1);
  }
}

TEST_F(GuinierTest, EveryConcentrationUpToNineteenHasItsOwnRgBox) {
  Use(Read(LineGal(19, {30, 60, 90, 120, 150})));
  OpenGuinier();
  for (int c = 1; c <= 19; ++c) {
    Press("cmdAnalyze");
    const std::string name = "txtRgApp(" + std::to_string(c) + ")";
    EXPECT_TRUE(Shown(name.c_str())) << name;
    // Each new step gets the full range of 1 to 5, since no limit was set on the way.
    ExpectFitted(c, 1, 5, 1);
  }
  // Every box keeps its own concentration's radius.
  for (int c = 1; c <= 19; ++c) {
    // Checked again after the walk, because a later step writing into an earlier box would not
    // show while stepping.
    EXPECT_EQ(RgText(c).toStdString(), text::SignBlankForm(state.rgApp[c])) << c;
  }
  // Different radii make the loop above meaningful: two solutions sharing a box could not both
  // match.
  EXPECT_NE(state.rgApp[17], state.rgApp[19]);
  EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("txtRgApp(20)")), nullptr);
  EXPECT_TRUE(dialogs.shown.empty());
}

// ---------------------------------------------------------------------------------------------
// Plot limits.

TEST_F(GuinierTest, EnterAppliesALimitAndTextThatIsNoNumberIsRefused) {
  Use(Read(LineGal(2)));
  OpenGuinier();
  QLineEdit* top = Box("txtYmax");
  top->setFocus();
  top->selectAll();
  QTest::keyClicks(top, QStringLiteral("-3"));
  QTest::keyClick(top, Qt::Key_Return);
  EXPECT_EQ(window->Memory().yMaxGuinier, -3.0f);
  ExpectLimitsShown(0, -3, 15, -20);
  ASSERT_TRUE(dialogs.shown.empty());

  top->selectAll();
  QTest::keyClicks(top, QStringLiteral("abc"));
  QTest::keyClick(top, Qt::Key_Return);
  EXPECT_EQ(Text("txtYmax"), "-3") << "the limit in force, not the room around it";
  EXPECT_EQ(window->Memory().yMaxGuinier, -3.0f) << "not a limit of 0";
  ExpectLimitsShown(0, -3, 15, -20);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, ScriptedDialogs::Shown::Kind::Beep);
  EXPECT_FALSE(top->toolTip().isEmpty());
}

// Each of the four limit boxes, given text that is no number, shows its own limit again, the
// limits all differing so that one put back in another's place shows.
TEST_F(GuinierTest, EveryLimitBoxPutsBackItsOwnLimitForTextThatIsNoNumber) {
  Use(Read(LineGal(2)));
  OpenGuinier();
  const auto type = [this](const char* name, const QString& text) {
    QLineEdit* box = Box(name);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
  };
  // Typed, and as the box shows a limit: with the sign blank.
  const struct {
    const char* name;
    const char* typed;
    const char* shown;
  } limits[] = {{"txtXmin", "1.5", " 1.5"},
                {"txtXmax", "12", " 12"},
                {"txtYmin", "-17", "-17"},
                {"txtYmax", "-4", "-4"}};
  for (const auto& l : limits) type(l.name, QString::fromLatin1(l.typed));
  ExpectLimitsShown(1.5, -4, 12, -17);
  for (const auto& l : limits) {
    type(l.name, QStringLiteral("abc"));
    EXPECT_EQ(Text(l.name).toStdString(), l.shown) << l.name;
  }
  ExpectLimitsShown(1.5, -4, 12, -17);
}

// A limit box left during the walk redraws the plot on the limits: the walk stays at its
// concentration, whose marks and fit stay in view.
TEST_F(GuinierTest, LeavingALimitBoxRedrawsOnTheLimitsAndKeepsTheWalk) {
  Use(Read(LineGal(3)));
  OpenGuinier();
  Press("cmdAnalyze");
  Press("cmdAnalyze");
  ASSERT_EQ(state.curConc, 2);
  const QString rg1 = RgText(1);
  const QString rg2 = RgText(2);

  LeaveBox("txtYmax", QStringLiteral("-3.5abc"));
  EXPECT_EQ(state.curConc, 2);
  EXPECT_EQ(window->Memory().yMaxGuinier, -3.5f);
  ExpectLimitsShown(0, -3.5, 15, std::strtod(Text("txtYmin").toStdString().c_str(), nullptr));
  // Concentrations 1 and 3 hollow, 2 green inside its range, and its fit in force.
  const double bottom = std::strtod(Text("txtYmin").toStdString().c_str(), nullptr);
  size_t inside = 0;
  for (int c = 1; c <= 3; ++c) {
    for (int a = 1; a <= 8; ++a) {
      inside += Y(state.data, c, a) >= bottom && Y(state.data, c, a) <= -3.5;
    }
  }
  const std::vector<PlotOp> circles = OpsOf(Plot(), PlotOp::Kind::Circle);
  EXPECT_EQ(circles.size(), inside);
  EXPECT_GE(inside, 12u);
  for (const PlotOp& op : circles) {
    const bool current = op.colour == PaletteColour(2);
    EXPECT_EQ(op.fillStyle, current ? FillStyle::Solid : FillStyle::Transparent);
    if (current) {
      EXPECT_EQ(op.fillColour, PaletteColour(2));
    }
  }
  ExpectCurve(LastCurve(), DirectFit(state, 2, 1, 8, 1).out);
  EXPECT_EQ(RgText(2), rg2);

  Press("cmdAnalyze");
  EXPECT_EQ(state.curConc, 3);
  EXPECT_EQ(Text("txtConcNum"), "3");
  EXPECT_EQ(RgText(1), rg1);

  // Leaving the box without an edit counts as well.
  LeaveBox("txtXmin");
  EXPECT_EQ(state.curConc, 3);
  EXPECT_EQ(state.xMin, 0.0f);
  EXPECT_TRUE(dialogs.shown.empty());
}

// Typed limits zoom in on the concentration under analysis: every other concentration keeps its
// own colour, hollow as in the preview (not the fill of the step, which hid the green one's
// outline), the fit line stays, drawn anew over the new x range, and every point drawn is whole
// inside the frame; points beyond the limits are left out rather than cut by it.
TEST_F(GuinierTest, TypedGuinierLimitsKeepEveryConcentrationsColourAndTheFitLine) {
  Use(Read(LineGal(3)));
  OpenGuinier();
  Press("cmdAnalyze");
  ASSERT_EQ(state.curConc, 1);
  const QString rg1 = RgText(1);
  const DataSet& d = state.data;
  // The top just above concentration 3's first point, the bottom between concentration 1's
  // sixth and seventh.
  const std::string topText = text::DisplayForm(Y(d, 3, 1) + 0.05);
  const std::string bottomText = text::DisplayForm((Y(d, 1, 6) + Y(d, 1, 7)) / 2);
  const double top = std::strtod(topText.c_str(), nullptr);
  const double bottom = std::strtod(bottomText.c_str(), nullptr);
  QApplication::setActiveWindow(window);
  TypeAndEnter(Box("txtXmax"), QStringLiteral("12"));
  TypeAndEnter(Box("txtYmax"), QString::fromStdString(topText));
  TypeAndEnter(Box("txtYmin"), QString::fromStdString(bottomText));

  EXPECT_EQ(state.curConc, 1);
  EXPECT_EQ(Text("txtConcNum"), "1");
  EXPECT_EQ(RgText(1), rg1);
  EXPECT_EQ(state.xMax, 12.0f);
  EXPECT_EQ(window->Memory().yMaxGuinier, static_cast<float>(top));
  EXPECT_EQ(window->Memory().yMinGuinier, static_cast<float>(bottom));
  ExpectLimitsShown(0, window->Memory().yMaxGuinier, 12, bottom);

  std::vector<Mark> expected;
  const auto inside = [&](int c, int a) {
    return X(d, a) <= 12 && Y(d, c, a) <= top && Y(d, c, a) >= bottom;
  };
  for (int a = 1; a <= 8; ++a) {
    for (int c : {2, 3}) {
      if (inside(c, a)) expected.push_back(MarkOf(d, c, a, c, std::nullopt));
    }
  }
  for (int a = 1; a <= 6; ++a) expected.push_back(MarkOf(d, 1, a, 1, 2));
  const std::vector<PlotOp> circles = OpsOf(Plot(), PlotOp::Kind::Circle);
  EXPECT_EQ(Marks(circles), expected);
  EXPECT_GE(expected.size(), 6u + 8u);
  for (const PlotOp& op : circles) EXPECT_TRUE(DrawnWhole(Plot(), op)) << op.x1 << ", " << op.y1;

  // The fit in force, black, across the new x range.
  const fit::GuinierOutcome fitted = DirectFit(state, 1, 1, 8, 1).out;
  ExpectCurve(LastCurve(), fitted);
  EXPECT_FLOAT_EQ(static_cast<float>(fitted.curve.back().x), 12.0f * 99 / 100);
  EXPECT_EQ(OpsOf(Plot(), PlotOp::Kind::Point).size(), 100u);
  EXPECT_TRUE(dialogs.shown.empty());

  // A pick still marks a point of the concentration, and a limit refits it on the new view.
  PickAngle(2);
  Press("cmdLow");
  ExpectFitted(1, 2, 8, 1);
  ExpectCurve(LastCurve(), DirectFit(state, 1, 2, 8, 1).out);
}

// Once every concentration is set, typed limits draw what Make All Same drew, on the new limits:
// every concentration marked by its range and with its fit in force, the order box's included.
TEST_F(GuinierTest, TypedLimitsOnceAllAreSetShowEveryConcentrationsFitInForce) {
  Use(Read(LineGal(2)));
  OpenGuinier();
  Press("cmdAnalyze");
  PickAngle(2);
  Press("cmdLow");
  PickAngle(7);
  Press("cmdHi");
  Press("cmdAnalyze");
  Press("cmdSynchro");
  TypeOrder(QStringLiteral("2"));
  ASSERT_EQ(dialogs.Messages().size(), 2u);
  ASSERT_EQ(state.angularOrder[1], 2);
  const ConcFloats rgApp = state.rgApp;
  const size_t shown = dialogs.shown.size();

  QApplication::setActiveWindow(window);
  TypeAndEnter(Box("txtXmax"), QStringLiteral("12"));
  EXPECT_EQ(state.rgApp, rgApp);
  EXPECT_EQ(dialogs.shown.size(), shown) << "a redraw asks nothing";
  // The top is the last step's, which Make All Same left in force.
  ExpectLimitsShown(0, window->Memory().yMaxGuinier, 12, -20);
  const DataSet& d = state.data;
  std::vector<Mark> expected;
  for (int c = 1; c <= 2; ++c) {
    for (int a = 1; a <= 8; ++a) {
      if (X(d, a) <= 12) expected.push_back(MarkOf(d, c, a, c, a >= 2 && a <= 7 ? 2 : 4));
    }
  }
  EXPECT_EQ(Marks(OpsOf(Plot(), PlotOp::Kind::Circle)), expected);
  const std::vector<PlotOp> points = OpsOf(Plot(), PlotOp::Kind::Point);
  ASSERT_EQ(points.size(), 200u);
  for (int c = 1; c <= 2; ++c) {
    ExpectCurve({points.begin() + (c - 1) * 100, points.begin() + c * 100},
                DirectFit(state, c, 2, 7, 2).out);
  }
}

TEST_F(GuinierTest, LimitSpinsStepATenthOfTheRange) {
  struct Case {
    const char* spin;
    bool up;
    const char* box;
    const char* shown;
  };
  // A tenth of the load range is 2 in y (0 to -20) and 1.5 in x (0 to 15), added to or taken from
  // the limit whose spin is pressed.
  const Case cases[] = {
      {"Spin2", true, "txtYmax", " 2"},      {"Spin2", false, "txtYmax", "-2"},
      {"Spin1", true, "txtYmin", "-18"},     {"Spin1", false, "txtYmin", "-22"},
      {"spnXmax", true, "txtXmax", " 16.5"}, {"spnXmax", false, "txtXmax", " 13.5"},
      {"spnXmin", true, "txtXmin", " 1.5"},  {"spnXmin", false, "txtXmin", "-1.5"}};
  Use(Read(LineGal(2)));
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.spin) + (k.up ? " up" : " down"));
    OpenGuinier();
    // A position other than 0 makes the reset checked at the end of the case visible.
    state.curConc = 5;
    k.up ? SpinUp(k.spin) : SpinDown(k.spin);
    EXPECT_EQ(Text(k.box), k.shown);
    const double value = std::strtod(k.shown, nullptr);
    const plot::UserScale& s = Plot()->Scale();
    const std::string box = k.box;
    EXPECT_EQ(s.left, box == "txtXmin" ? value : 0);
    EXPECT_EQ(s.right, box == "txtXmax" ? value : 15);
    EXPECT_EQ(s.top, box == "txtYmax" ? value : 0);
    EXPECT_EQ(s.bottom, box == "txtYmin" ? value : -20);
    // The y limits are kept in the window's memory and the x limits in the state, so the stored
    // value is looked up by box.
    const float stored = box == "txtYmax"   ? window->Memory().yMaxGuinier
                         : box == "txtYmin" ? window->Memory().yMinGuinier
                         : box == "txtXmax" ? state.xMax
                                            : state.xMin;
    EXPECT_EQ(stored, static_cast<float>(value));
    EXPECT_EQ(OpsOf(Plot(), PlotOp::Kind::Circle).size(), 16u);
    EXPECT_EQ(state.curConc, 0);
    Press("Command1");
    // The old window is destroyed before the next case opens its own, which starts again from the
    // load limits.
    RunDeferredDeletes();
  }
}

TEST_F(GuinierTest, YSpinsAfterMakeAllSameRedrawAllOnTheStoredLowerLimit) {
  Use(Read(LineGal(2)));
  OpenGuinier();
  Press("cmdAnalyze");
  PickAngle(2);
  Press("cmdLow");
  PickAngle(7);
  Press("cmdHi");
  Press("cmdAnalyze");
  Press("cmdSynchro");
  const float storedMin = window->Memory().yMinGuinier;
  // The stored limit must differ from the -20 in the box, or the check on the scale could not tell
  // which was used.
  ASSERT_NE(storedMin, -20.0f);

  SpinUp("Spin2");
  EXPECT_EQ(Text("txtYmax"), " 2");
  EXPECT_EQ(Text("txtYmin"), "-20");
  const plot::UserScale& s = Plot()->Scale();
  EXPECT_EQ(s.top, 2);
  // Moving the top takes the other end from the stored limit and not from the lower box, which
  // reads -20.
  EXPECT_EQ(s.bottom, storedMin);
  EXPECT_EQ(state.curConc, 0);
  // Cleared and redrawn: each concentration's eight points plus its lower limit again.
  EXPECT_EQ(OpsOf(Plot(), PlotOp::Kind::Circle).size(), 2u * 9u);
  EXPECT_EQ(OpsOf(Plot(), PlotOp::Kind::Point).size(), 200u);
  for (int c = 1; c <= 2; ++c) ExpectFitted(c, 2, 7, 1);

  SpinDown("Spin1");
  // The range is now 2 - (-20) = 22, so the step is 2.2 and -20 becomes -22.2.
  EXPECT_EQ(Text("txtYmin"), "-22.2");
  EXPECT_EQ(window->Memory().yMinGuinier, -22.2f);
  EXPECT_EQ(Plot()->Scale().bottom, -22.2f);
  EXPECT_EQ(Plot()->Scale().top, 2);
  EXPECT_TRUE(dialogs.shown.empty());
}

// ---------------------------------------------------------------------------------------------
// The fit order.

TEST_F(GuinierTest, TypedOrdersRefitAtOnceAndTheLabelNamesThem) {
  Use(Read(LineGal(2)));
  OpenGuinier();
  Press("cmdAnalyze");
  const size_t before = OpsOf(Plot(), PlotOp::Kind::Point).size();
  TypeOrder(QStringLiteral("2"));
  // The plot is not cleared by a new order, so the curve is added to the earlier ones.
  EXPECT_EQ(OpsOf(Plot(), PlotOp::Kind::Point).size(), before + 100);
  ExpectFitted(1, 1, 8, 2);
  EXPECT_EQ(Child<QLabel>("lblFitType")->text(), "Quadratic");
  // An order 0 typed on purpose is taken: a level line, no radius, and the label says so.
  TypeOrder(QStringLiteral("0"));
  // The radius comes from the slope of the fit, and a level line has none.
  EXPECT_EQ(state.rgApp[1], 0);
  EXPECT_EQ(Child<QLabel>("lblFitType")->text(), "Constant");
  EXPECT_NE(RgTip(1).find("order 0"), std::string::npos);

  // The next step goes back to a straight line, refitting once more on the way.
  Press("cmdAnalyze");
  EXPECT_EQ(Text("txtFitOrder"), "1");
  // The step clears the plot, then writing "1" into the order box fits once and the step itself
  // fits again: 2 * 100 points.
  EXPECT_EQ(OpsOf(Plot(), PlotOp::Kind::Point).size(), 200u);
  ExpectFitted(2, 1, 8, 1);
}

TEST_F(GuinierTest, TextThatIsNoOrderLeavesTheOrderInForceAndIsPutBackOnLeavingTheBox) {
  Use(Read(LineGal(2)));
  OpenGuinier();
  Press("cmdAnalyze");
  TypeOrder(QStringLiteral("2"));
  ExpectFitted(1, 1, 8, 2);
  // "zz" once turned into order 0: a level line, Rg,app 0 and an outlier in c/R vs c. Each text
  // is typed key by key, so an order on the way ("1" of "1e9") is taken as typing goes.
  struct Case {
    const char* typed;
    int inForce;
  };
  // Orders run from 0 to 5. "6" and "-1" lie outside, and "2.5" leaves the 2 taken at its first
  // key. In "1e9" the first key sets order 1, and the longer texts after it are no orders, so 1
  // stays.
  for (const Case& k : {Case{"zz", 2}, Case{"", 2}, Case{"2.5", 2}, Case{"6", 2}, Case{"-1", 2},
                        Case{"1e9", 1}, Case{"-1e9", 2}, Case{"two", 2}}) {
    SCOPED_TRACE(k.typed);
    TypeOrder(QStringLiteral("2"));
    dialogs.shown.clear();
    QLineEdit* box = Box("txtFitOrder");
    // Clearing is needed for the empty text, which has no keys to replace the selection.
    box->clear();
    QTest::keyClicks(box, QString::fromLatin1(k.typed));
    ExpectFitted(1, 1, 8, k.inForce);
    // Return ends the entry: the box gets the order in force back and the information line names
    // the refusal.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(Text("txtFitOrder"), QString::number(k.inForce));
    EXPECT_EQ(Child<QLabel>("lblFitType")->text(), k.inForce == 2 ? "Quadratic" : "Linear");
    ExpectFitted(1, 1, 8, k.inForce);
    // One beep for the whole entry: the keys typed on the way to a bad text are not refused one by
    // one.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, ScriptedDialogs::Shown::Kind::Beep);
    EXPECT_NE(Child<QLabel>("lblInfo")->text().toStdString().find("is not a fit order"),
              std::string::npos);
  }
  // A spin from a box that holds no order steps from the order in force.
  TypeOrder(QStringLiteral("2"));
  TypeOrder(QStringLiteral("zz"));
  SpinUp("spnFitOrder");
  // The spin counts from the 2 in force, not from 0 as a text without a number might suggest.
  EXPECT_EQ(Text("txtFitOrder"), "3");
  ExpectFitted(1, 1, 8, 3);
}

// A refused order is said on the information line until an order is taken; then the line says
// again what to do with the concentration in hand.
TEST_F(GuinierTest, AnOrderTakenAfterARefusalTakesTheRefusalDown) {
  // Angles closer together than the usual eight; the second solution is used so that the line
  // restored at the end is the one for later steps.
  Use(Read(LineGal(3, {20, 25, 30, 35, 40, 45, 50, 55})));
  OpenGuinier();
  Press("cmdAnalyze");
  Press("cmdAnalyze");  // the second concentration
  const QString step = Child<QLabel>("lblInfo")->text();
  QLineEdit* box = Box("txtFitOrder");
  box->clear();
  QTest::keyClicks(box, QStringLiteral("zz"));
  QTest::keyClick(box, Qt::Key_Return);
  ASSERT_TRUE(Child<QLabel>("lblInfo")->text().contains(QStringLiteral("is not a fit order")));
  TypeOrder(QStringLiteral("2"));
  // Compared with the line saved before the refusal, so the text must come back complete.
  EXPECT_EQ(Child<QLabel>("lblInfo")->text(), step);
}

// Refits over other orders and ranges keep the earlier curves in view, but only the fit in force
// is black: the rest are grey and thin, and a refit that is refused leaves no black curve.
TEST_F(GuinierTest, OnlyTheFitInForceIsDrawnBlack) {
  Use(Read(LineGal(2)));
  OpenGuinier();
  struct Fit {
    int c, first, last, order;
  };
  const auto expectInForce = [this](const std::vector<Fit>& inForce) {
    // Black points are gathered over the whole plot, so a curve left black by mistake makes the
    // list too long.
    std::vector<std::pair<double, double>> black, expected;
    for (const PlotOp& op : OpsOf(Plot(), PlotOp::Kind::Point)) {
      if (op.colour == PaletteColour(0)) {
        black.emplace_back(op.x1, op.y1);
        EXPECT_EQ(op.drawWidth, 2);
      } else {
        EXPECT_EQ(op.colour, PaletteColour(8));
        EXPECT_EQ(op.drawWidth, 1);
      }
    }
    // The expected curves are joined in the order given, which must be the order in which the
    // window draws the concentrations.
    for (const Fit& f : inForce) {
      ExpectFitted(f.c, f.first, f.last, f.order);
      for (const fit::PlotPoint& p : DirectFit(state, f.c, f.first, f.last, f.order).out.curve)
        expected.emplace_back(p.x, p.y);
    }
    EXPECT_EQ(black, expected);
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<Fit> inForce;
  };
  QLineEdit* order = Box("txtFitOrder");
  // Each step builds on the one before, so their order matters. Order 5 over the range 3 to 7 has
  // five points, too few, and leaves no fit in force; order 2 then fits the same range again.
  const Step steps[] = {
      {"Analyze", [this] { Press("cmdAnalyze"); }, {{1, 1, 8, 1}}},
      {"zz refused",
       [this, order] {
         TypeOrder(QStringLiteral("zz"));
         QTest::keyClick(order, Qt::Key_Return);
       },
       {{1, 1, 8, 1}}},
      {"order 2", [this] { TypeOrder(QStringLiteral("2")); }, {{1, 1, 8, 2}}},
      {"lower limit",
       [this] {
         PickAngle(3);
         Press("cmdLow");
       },
       {{1, 3, 8, 2}}},
      {"upper limit",
       [this] {
         PickAngle(7);
         Press("cmdHi");
       },
       {{1, 3, 7, 2}}},
      {"order 5 on five points", [this] { TypeOrder(QStringLiteral("5")); }, {}},
      {"order 2 again", [this] { TypeOrder(QStringLiteral("2")); }, {{1, 3, 7, 2}}},
      {"next concentration", [this] { Press("cmdAnalyze"); }, {{2, 1, 8, 1}}},
      {"make all same", [this] { Press("cmdSynchro"); }, {{1, 3, 7, 1}, {2, 3, 7, 1}}},
      {"order 2 for all", [this] { TypeOrder(QStringLiteral("2")); }, {{1, 3, 7, 2}, {2, 3, 7, 2}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    // Run after each action, so a failure is reported under the name of the step that caused it.
    expectInForce(step.inForce);
  }
}

TEST_F(GuinierTest, OrderSpinAtFiveStaysAtFiveWithoutTryingSix) {
  Use(Read(LineGal(2, {20, 25, 30, 35, 40, 45, 50, 55})));
  OpenGuinier();
  Press("cmdAnalyze");
  // Leaving out the first angle gives seven points, just enough for order 5.
  PickAngle(2);
  Press("cmdLow");  // seven points: order 6 would be one too many
  // The load order is 1, so four presses reach 5.
  for (int press = 1; press <= 4; ++press) SpinUp("spnFitOrder");
  ASSERT_EQ(Text("txtFitOrder"), "5");
  ASSERT_TRUE(dialogs.shown.empty());
  // The core fit is tried on its own first, so that a failure below points to the spin and not to
  // the data.
  const Direct five = DirectFit(state, 1, 2, 8, 5);
  ASSERT_FALSE(five.error) << *five.error;
  ASSERT_EQ(five.out.status, fit::GuinierOutcome::Status::Fitted);
  const size_t before = OpsOf(Plot(), PlotOp::Kind::Point).size();

  SpinUp("spnFitOrder");
  EXPECT_EQ(Text("txtFitOrder"), "5");
  EXPECT_EQ(Child<QLabel>("lblFitType")->text(), "Pentaic");
  // The passing "6" is no order: nothing is refused, and order 5 is fitted twice.
  EXPECT_TRUE(dialogs.shown.empty());
  const std::vector<PlotOp> points = OpsOf(Plot(), PlotOp::Kind::Point);
  ASSERT_EQ(points.size(), before + 200);
  // The first of the two equal curves was replaced by the second, so it is grey even though the
  // numbers are the same.
  ExpectCurve({points.end() - 200, points.end() - 100}, five.out, Curve::Replaced);
  ExpectCurve({points.end() - 100, points.end()}, five.out);
  ExpectFitted(1, 2, 8, 5);
}

TEST_F(GuinierTest, OrderSpinAtOnePassesThroughZero) {
  Use(Read(LineGal(2)));
  OpenGuinier();
  Press("cmdAnalyze");
  const size_t before = OpsOf(Plot(), PlotOp::Kind::Point).size();

  SpinDown("spnFitOrder");
  EXPECT_EQ(Text("txtFitOrder"), "1");
  EXPECT_EQ(Child<QLabel>("lblFitType")->text(), "Linear");
  const std::vector<PlotOp> points = OpsOf(Plot(), PlotOp::Kind::Point);
  // Three fits of 100 points each are added for one press, although the box ends where it began.
  ASSERT_EQ(points.size(), before + 300);
  // A level line first, then the straight line twice.
  const std::vector<PlotOp> level(points.end() - 300, points.end() - 200);
  ExpectCurve(level, DirectFit(state, 1, 1, 8, 0).out, Curve::Replaced);
  // Equal y values along the curve confirm that order 0 was really fitted on the way.
  for (const PlotOp& op : level) EXPECT_EQ(op.y1, level[0].y1);
  ExpectCurve({points.end() - 200, points.end() - 100}, DirectFit(state, 1, 1, 8, 1).out,
              Curve::Replaced);
  ExpectCurve({points.end() - 100, points.end()}, DirectFit(state, 1, 1, 8, 1).out);
  ExpectFitted(1, 1, 8, 1);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(GuinierTest, OrderSpinNamesTheOrder) {
  Use(Read(LineGal(1)));
  OpenGuinier();
  Press("cmdAnalyze");
  // Indexed by order - 1, since the spin does not come to rest on order 0.
  const char* names[] = {"Linear", "Quadratic", "Cubic", "Quartic", "Pentaic"};
  for (int order = 2; order <= 5; ++order) {
    SpinUp("spnFitOrder");
    EXPECT_EQ(Text("txtFitOrder"), QString::number(order));
    EXPECT_EQ(Child<QLabel>("lblFitType")->text(), names[order - 1]);
  }
  for (int order = 4; order >= 1; --order) {
    SpinDown("spnFitOrder");
    EXPECT_EQ(Text("txtFitOrder"), QString::number(order));
    EXPECT_EQ(Child<QLabel>("lblFitType")->text(), names[order - 1]);
  }
}

TEST_F(GuinierTest, OnceAllAreSetAnOrderChangeRefitsEveryConcentrationAfterItsMessage) {
  Use(Read(LineGal(2)));
  OpenGuinier();
  Press("cmdAnalyze");
  PickAngle(2);
  Press("cmdLow");
  PickAngle(7);
  Press("cmdHi");
  Press("cmdAnalyze");
  Press("cmdSynchro");
  // Past the last of two solutions; from here on an order change applies to both of them and no
  // longer to one.
  ASSERT_EQ(state.curConc, 3);

  TypeOrder(QStringLiteral("2"));
  // One message for each concentration, showing the limits it is refitted with.
  const std::vector<std::string> plain = {"GuinierLow: 2 GuinierHigh:  7",
                                          "GuinierLow: 2 GuinierHigh:  7"};
  EXPECT_EQ(dialogs.Messages(), plain);
  for (int c = 1; c <= 2; ++c) ExpectFitted(c, 2, 7, 2);
  // The refit loops over the concentrations but puts the position back, so the window still counts
  // as all set.
  EXPECT_EQ(state.curConc, 3);

  // Up from 2: the write of "3" walks the plain loop, then the spin its own.
  dialogs.shown.clear();
  SpinUp("spnFitOrder");
  // Two concentrations in two loops make four messages, and the prefix tells the spin's own loop
  // from the first.
  EXPECT_EQ(dialogs.Messages(),
            (std::vector<std::string>{
                "GuinierLow: 2 GuinierHigh:  7", "GuinierLow: 2 GuinierHigh:  7",
                "ic% 1GuinierLow: 2 GuinierHigh:  7", "ic% 2GuinierLow: 2 GuinierHigh:  7"}));
  for (int c = 1; c <= 2; ++c) ExpectFitted(c, 2, 7, 3);

  // Down: the spin's loop uses the plain texts.
  dialogs.shown.clear();
  SpinDown("spnFitOrder");
  // The same four messages as for up, but without the prefix, so the two loops cannot be told
  // apart here.
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>(4, "GuinierLow: 2 GuinierHigh:  7"));
  for (int c = 1; c <= 2; ++c) ExpectFitted(c, 2, 7, 2);
}

// ---------------------------------------------------------------------------------------------
// Readings without a logarithm, picks without a concentration, trapped errors.

TEST_F(GuinierTest, PointsWithoutALogarithmAreLeftOutOfEveryDrawing) {
  GalParams g = LineGal(3);
  // Solution 1 below the solvent at its first angle; solution 2 at every angle; solution 3 at
  // its last angle, which is deleted.
  g.readings[1][0] = g.readings[0][0] - 5;
  for (size_t a = 0; a < 8; ++a) g.readings[2][a] = g.readings[0][a] - 5;
  g.readings[3][7] = g.readings[0][7] - 5;
  Use(Read(g));
  DataSet& d = state.data;
  // Makes sure that the reader kept the negative value, since the rest of the test depends on it.
  ASSERT_LT(d.rayleigh[1][1], 0);
  d.intensity[3][8] = -d.intensity[3][8];
  OpenGuinier();
  // The preview: 7 + 0 + 7 points.
  EXPECT_EQ(OpsOf(Plot(), PlotOp::Kind::Circle).size(), 14u);

  // Solution 1: the top falls back to the highest live ln R, the bottom is the last angle's.
  Press("cmdAnalyze");
  // Starts below any possible ln R, so the first point always replaces it. Angle 1 is left out
  // because it has no logarithm.
  double highest = -1e300;
  for (int a = 2; a <= 8; ++a) highest = std::max(highest, Y(d, 1, a));
  EXPECT_EQ(window->Memory().yMaxGuinier, static_cast<float>(0.99 * highest));
  EXPECT_EQ(window->Memory().yMinGuinier, static_cast<float>(1.01 * Y(d, 1, 8)));
  EXPECT_EQ(OpsOf(Plot(), PlotOp::Kind::Circle).size(), 7u);
  // The live reading below the solvent is in the range: the fit's error is shown.
  const Direct direct = DirectFit(state, 1, 1, 8, 1);
  ASSERT_TRUE(direct.error);
  // Leaving a point out of the drawing does not take it out of the fit, so the fit fails and its
  // text is shown.
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{*direct.error});
  EXPECT_EQ(state.rgApp[1], 0);
  PickAngle(3);
  Press("cmdLow");  // redraws angles 1 and 2: only angle 2 has a logarithm
  // The new lower limit of 3 puts the bad first angle outside the range, and the fit succeeds.
  EXPECT_GT(state.rgApp[1], 0);

  // Solution 2 has nothing to draw: the load limits.
  dialogs.shown.clear();
  Press("cmdAnalyze");
  // With no ln R at any angle there is nothing to derive limits from, so 0 and -20 are used as at
  // load.
  EXPECT_EQ(window->Memory().yMaxGuinier, 0.0f);
  EXPECT_EQ(window->Memory().yMinGuinier, -20.0f);
  EXPECT_EQ(Text("txtYmax"), " 0");
  EXPECT_EQ(Text("txtYmin"), "-20");
  EXPECT_TRUE(OpsOf(Plot(), PlotOp::Kind::Circle).empty());
  ASSERT_EQ(dialogs.Messages().size(), 1u);

  // Solution 3: its deleted last angle has no logarithm; the bottom comes from the lowest live.
  Press("cmdAnalyze");
  // The deleted angle 8 is skipped in the search, and the limit is again 1.01 times the value
  // found.
  double lowest = 1e300;
  for (int a = 1; a <= 7; ++a) lowest = std::min(lowest, Y(d, 3, a));
  EXPECT_EQ(window->Memory().yMinGuinier, static_cast<float>(1.01 * lowest));
  PickAngle(6);
  Press("cmdHi");  // red from 6 to 8, of which 8 has no logarithm
  ExpectFitted(3, 1, 6, 1);

  // And the redraw of all skips them too: range 3..6 for all.
  Press("cmdAnalyze");
  Press("cmdSynchro");
  for (const PlotOp& op : OpsOf(Plot(), PlotOp::Kind::Circle)) EXPECT_TRUE(std::isfinite(op.y1));
  // Range 3 to 6. Solution 1 gives 2 and 3 in red, 3 to 6 in green, 7 and 8 in red; solution 2
  // nothing; solution 3 gives 1 to 3 in red, 3 to 6 in green and 7 in red. That makes 16.
  EXPECT_EQ(OpsOf(Plot(), PlotOp::Kind::Circle).size(), (2u + 4u + 2u) + 0u + (3u + 4u + 1u));
}

TEST_F(GuinierTest, PicksAndLimitsWithoutAConcentrationAreRecordedOnly) {
  Use(Read(LineGal(2)));
  OpenGuinier();
  // Before the first step.
  PickAngle(3);
  EXPECT_EQ(state.guinierPoint, 3);
  EXPECT_EQ(OpsOf(Plot(), PlotOp::Kind::Circle).size(), 16u);

  // Past the last concentration.
  Press("cmdAnalyze");
  Press("cmdAnalyze");
  Press("cmdAnalyze");
  ASSERT_EQ(state.curConc, 3);
  ASSERT_EQ(dialogs.Messages(), std::vector<std::string>{kAllSet});
  const size_t before = Plot()->Ops().size();
  const ConcFloats rgApp = state.rgApp;
  PickAngle(2);
  Press("cmdLow");
  PickAngle(6);
  Press("cmdHi");
  EXPECT_EQ(Plot()->Ops().size(), before);
  EXPECT_EQ(state.rgApp, rgApp);
  EXPECT_TRUE(window->LowSet());
  EXPECT_TRUE(window->HighSet());
  EXPECT_EQ(window->Memory().lowPoint, 2);
  EXPECT_EQ(window->Memory().highPoint, 6);
  EXPECT_EQ(state.guinierLow[1], 1);
  EXPECT_EQ(state.guinierHigh[1], 8);
  EXPECT_EQ(dialogs.shown.size(), 1u);

  // The limits recorded are what Make All Same applies.
  PickAngle(5);
  Press("cmdHi");
  EXPECT_EQ(window->Memory().highPoint, 5);
  Press("cmdAnalyze");
  Press("cmdSynchro");
  for (int c = 1; c <= 2; ++c) {
    EXPECT_EQ(state.guinierLow[c], 2);
    EXPECT_EQ(state.guinierHigh[c], 5);
  }
}

TEST_F(GuinierTest, AnOverflowingFitIsReportedAndLeavesNoRadiusOfTheEarlierOrder) {
  UseSample("PS200K.GAL");
  OpenGuinier();
  Press("cmdAnalyze");
  ASSERT_GT(state.rgApp[1], 0);
  // Fitted directly before the order is typed, to get the exact error text and to confirm that the
  // sample still triggers it.
  const Direct direct = DirectFit(state, 1, 1, 13, 5);
  ASSERT_TRUE(direct.error) << "order 5 over all angles was expected to overflow";
  const size_t before = Plot()->Ops().size();

  TypeOrder(QStringLiteral("5"));
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{*direct.error});
  // The straight line's radius belongs to another order: the box and the state show none.
  EXPECT_EQ(state.rgApp[1], 0);
  EXPECT_EQ(state.rq0[1], 0);
  EXPECT_EQ(RgText(1), " 0");
  EXPECT_EQ(state.rgAppReason[1], *direct.error);
  // A failed fit adds no curve, so the list of operations keeps its length.
  EXPECT_EQ(Plot()->Ops().size(), before);
}

// ---------------------------------------------------------------------------------------------
// Leaving the window.

TEST_F(GuinierTest, ReturnToMainUnloadsAndTheNextOpeningLoadsAfresh) {
  Use(Read(LineGal(2)));
  OpenGuinier();
  Press("cmdAnalyze");
  Press("cmdAnalyze");
  const float yMax = window->Memory().yMaxGuinier;
  ASSERT_NE(yMax, 0.0f);
  QPointer<ui::Guinier> first = window;

  Press("Command1");
  EXPECT_FALSE(state.guinierLoaded);
  EXPECT_EQ(windows.Find(WindowId::Guinier), nullptr);
  EXPECT_TRUE(first->isHidden());
  EXPECT_TRUE(mainWindow.isVisible());
  RunDeferredDeletes();
  EXPECT_TRUE(first.isNull());

  OpenGuinier();
  EXPECT_NE(window, nullptr);
  EXPECT_TRUE(state.guinierLoaded);
  EXPECT_EQ(state.rgApp, ConcFloats{});
  EXPECT_EQ(Text("txtYmax"), "0");
  EXPECT_FALSE(Shown("txtRgApp(1)"));
  EXPECT_EQ(Button("cmdAnalyze")->text(), "&Analyze");
  // The y limits outlive the window: leaving an x box puts the last step's top on the plot.
  EXPECT_EQ(window->Memory().yMaxGuinier, yMax);
  LeaveBox("txtXmin");
  EXPECT_EQ(state.curConc, 0);
  ExpectLimitsShown(0, yMax, 15, -20);
}

TEST_F(GuinierTest, ClosingTheWindowGoesBackToMain) {
  Use(Read(LineGal(1)));
  OpenGuinier();
  // Closing by the frame must end like the return button: flag cleared, window dropped from the
  // registry and the main window shown.
  window->close();
  EXPECT_FALSE(state.guinierLoaded);
  EXPECT_EQ(windows.Find(WindowId::Guinier), nullptr);
  EXPECT_TRUE(mainWindow.isVisible());
}

}  // namespace
}  // namespace vorlane::testing
