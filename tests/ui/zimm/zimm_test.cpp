#include "ui/zimm/zimm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "geometry/zimm_geometry.h"
#include "plot/palette.h"
#include "plot/plot_surface.h"
#include "support/plot_ops.h"
#include "support/route_of.h"
#include "support/scripted_dialogs.h"
#include "support/widget_lookup.h"
#include "ui/common/plot_export_menu.h"
#include "ui/common/window_context.h"
#include "ui/common/window_registry.h"
#include "ui/widgets/spin_button.h"
#include "ui/zimm/see_zimm.h"

namespace vorlane::testing {
namespace {

using plot::FillStyle;
using plot::PaletteColour;
using plot::PlotOp;
using ui::WindowId;

constexpr const char* kMantissa = "You probably entered just the mantissa.  Do over";
constexpr const char* kLoadInfo =
    "Model based on Guinier.  Adjust scale constant for appearance, then click Next Conc & Next "
    "Angle Buttons.";
constexpr const char* kRescaledInfo =
    "Adjust scale constant for appearance, then click Fitted Lines button.";

// q^2 of the last angle, cm^-2.
constexpr double kQ2Max = 4e10;
// The points of one model line: its extrapolated point and 100 steps.
constexpr size_t kLineOps = 101;

// Three solutions (1, 2 and 4 mg/mL) at four angles, q = 0.5, 1, 1.5 and 2 x 1e5 cm^-1, every
// reading live; c/R from 150 to 220. K = 1e-7, Mw = 1e5 (so 1/Mw = 1e-5), A2 = 5e-4 and
// Rg = 300 A, which makes the angular term 1 + 0.12 at the last angle.
AppState ZimmState() {
  AppState s;
  s.dataFilePath = "/data/run/PS200K.GAL";
  testing::TakeRoute(s, AngularMethod::Guinier);
  DataSet& d = s.data;
  d.numConcs = 4;
  d.numAngles = 4;
  const float q[] = {0.5e5f, 1e5f, 1.5e5f, 2e5f};
  const float conc[] = {0.001f, 0.002f, 0.004f};
  for (int a = 1; a <= 4; ++a) d.q[a] = q[a - 1];
  for (int c = 1; c <= 3; ++c) {
    d.conc[c] = conc[c - 1];
    for (int a = 1; a <= 4; ++a) {
      d.intensity[c][a] = 100;
      d.cOverR[c][a] = static_cast<float>(150 + 20 * (c - 1) + 10 * (a - 1));
    }
  }
  d.cOverRMin = 150;
  d.cOverRMax = 220;
  s.opticalK = 1e-7f;
  s.mw = 1e5f;
  s.a2 = 5e-4f;
  s.rgZero = 300;
  return s;
}

// Nothing in the display list may lie at infinity or be not a number.
void ExpectAllFinite(const plot::PlotSurface* plot) {
  for (size_t i = 0; i < plot->Ops().size(); ++i) {
    const PlotOp& op = plot->Ops()[i];
    for (double v : {op.x1, op.y1, op.x2, op.y2, op.radius}) {
      EXPECT_TRUE(std::isfinite(v)) << "op " << i;
    }
  }
}

// Relative closeness for values worked out by hand.
void ExpectClose(double actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, std::fabs(expected) * 1e-6) << what;
}

class ZimmTest : public ::testing::Test {
 protected:
  ZimmTest() : state(ZimmState()) {
    windows.Register(WindowId::Zimm, &state.zimmLoaded, [this] { return new ui::Zimm(context); });
    windows.Register(WindowId::Summary, &state.summaryLoaded, [] {
      auto* summary = new QWidget;
      summary->setObjectName(QStringLiteral("Summary"));
      return summary;
    });
    mainWindow.setObjectName(QStringLiteral("SLSMain"));
    windows.SetMainWindow(&mainWindow);
  }

  ~ZimmTest() override {
    for (WindowId id : {WindowId::Zimm, WindowId::Summary, WindowId::SeeZimm}) {
      delete windows.Find(id);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Loads the window as the summary's Zimm Plot does and makes it the active window, so that
  // the focus and the Escape key work as they do for the user.
  ui::Zimm* Open() {
    auto* window = qobject_cast<ui::Zimm*>(windows.Show(WindowId::Zimm));
    EXPECT_NE(window, nullptr);
    if (window != nullptr) QApplication::setActiveWindow(window);
    return window;
  }

  template <class T>
  T* Child(QWidget* window, const char* name) const {
    return testing::Child<T>(window, name);
  }
  QString Text(QWidget* window, const char* name) const {
    return Child<QLineEdit>(window, name)->text();
  }
  QString Info(QWidget* window) const {
    return Child<QPlainTextEdit>(window, "txtInfo")->toPlainText();
  }
  plot::PlotSurface* Plot(QWidget* window) const {
    return Child<plot::PlotSurface>(window, "picZimm");
  }
  QPushButton* Button(QWidget* window, const char* name) const {
    return Child<QPushButton>(window, name);
  }
  void Press(QWidget* window, const char* name) { Button(window, name)->click(); }
  void Spin(QWidget* window, bool up) {
    auto* spin = Child<ui::SpinButton>(window, "Spin1");
    (up ? spin->UpButton() : spin->DownButton())->click();
  }
  void Choose(QWidget* window, int option) {
    Child<QRadioButton>(window, option == 0 ? "optExtrap(0)" : "optExtrap(1)")->click();
  }

  enum class Leave { ByEnter, ByFocus };

  // Types into a limit box as the user does: focus, select all, type, then Enter or move on.
  void Type(QWidget* window, const char* name, const QString& text, Leave how) {
    auto* box = Child<QLineEdit>(window, name);
    box->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(box->hasFocus()) << name;
    box->selectAll();
    QTest::keyClicks(box, text);
    if (how == Leave::ByEnter) {
      QTest::keyClick(box, Qt::Key_Return);
    } else {
      Button(window, "cmdNextConc")->setFocus(Qt::MouseFocusReason);
    }
  }

  AppState state;
  ScriptedDialogs dialogs;
  ui::WindowRegistry windows;
  ui::WindowContext context{state, dialogs, windows};
  QWidget mainWindow;
};

TEST_F(ZimmTest, LoadMatchesTheHighestConcentrationToTheLastAngleAndDrawsTheLivePoints) {
  ui::Zimm* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(state.zimmLoaded);
  EXPECT_EQ(w->windowTitle(), "Zimm Plot /data/run/PS200K.GAL");
  EXPECT_EQ(Info(w), kLoadInfo);
  EXPECT_TRUE(dialogs.Messages().empty());

  // k = q^2max / cmax = 4e10 / 0.004, and x reaches 1.1 (q^2max + k cmax) = 2.2 q^2max.
  ExpectClose(state.scaleConst, 1e13, "scaleConst");
  EXPECT_EQ(Text(w, "txtScaleConst"), "1.E+13");
  EXPECT_EQ(state.xMin, 0);
  ExpectClose(state.xMax, 2.2 * kQ2Max, "xMax");
  ExpectClose(w->YMax(), 1.1 * 1e-7 * 220, "yMax");
  ExpectClose(w->YMin(), 0.7 * 1e-7 * 150, "yMin");
  EXPECT_EQ(Text(w, "txtXmax"), "8.8E+10");
  EXPECT_EQ(Text(w, "txtXmin"), "0.E+0");
  EXPECT_EQ(Text(w, "txtYmax"), "2.42E-5");
  EXPECT_EQ(Text(w, "txtYmin"), "1.05E-5");
  EXPECT_TRUE(Button(w, "cmdNextConc")->isEnabled());
  EXPECT_TRUE(Button(w, "cmdNextAng")->isEnabled());
  EXPECT_FALSE(Child<QRadioButton>(w, "optExtrap(0)")->isEnabled());
  EXPECT_FALSE(Child<QRadioButton>(w, "optExtrap(1)")->isEnabled());

  const plot::PlotSurface* plot = Plot(w);
  EXPECT_EQ(plot->Scale().left, 0);
  ExpectClose(plot->Scale().right, 8.8, "scale right");
  EXPECT_EQ(plot->Scale().top, w->YMax());
  EXPECT_EQ(plot->Scale().bottom, w->YMin());

  // Twelve hollow circles, angle by angle, coloured by concentration (c + 1).
  const std::vector<PlotOp>& ops = plot->Ops();
  ASSERT_EQ(ops.size(), 12u);
  for (const PlotOp& op : ops) {
    EXPECT_EQ(op.kind, PlotOp::Kind::Circle);
    EXPECT_EQ(op.fillStyle, FillStyle::Transparent);
    EXPECT_EQ(op.drawWidth, 2);
    ExpectClose(op.radius, 0.005 * 8.8, "radius");
  }
  // Angle 1, concentration 1: q^2 = 0.25e10 plus k c = 1e10; K c/R = 1e-7 x 150.
  ExpectClose(ops[0].x1, 1.25, "x");
  ExpectClose(ops[0].y1, 1.5e-5, "y");
  EXPECT_EQ(ops[0].colour, PaletteColour(2));
  EXPECT_EQ(ops[2].colour, PaletteColour(4));
  // Angle 4, concentration 3: 4 + 4; 1e-7 x 220.
  ExpectClose(ops[11].x1, 8, "x");
  ExpectClose(ops[11].y1, 2.2e-5, "y");
}

// The x axis runs in 10^10 cm^-2 while the limit boxes and the caption under the plot speak in
// cm^-2: its numbers carry the power, so that 0 to 8 reads as 0 to 8.8E+10, as the boxes say.
// Loaded as the main window loads it, with every plot's standard words.
TEST_F(ZimmTest, ZimmXNumbersCarryThePowerOfTenOfTheLimitBoxes) {
  windows.SetLoadHook([this](QWidget* w) { ui::ConnectPlotExport(w, dialogs, {}); });
  ui::Zimm* w = Open();
  ASSERT_NE(w, nullptr);
  w->resize(1280, 800);
  QApplication::processEvents();
  const plot::PlotSurface* plot = Plot(w);
  ASSERT_TRUE(plot->ShowsTicks());
  const geometry::TickLayout ticks = plot->TicksOnScreen();
  ASSERT_TRUE(ticks.xExponent.has_value());
  EXPECT_EQ(ticks.xExponent->text, "\u00d710\u00b9\u2070");
  // Each number times the power lies where its mark stands between the boxes' limits.
  const double xMax = std::strtod(Text(w, "txtXmax").toStdString().c_str(), nullptr);
  ASSERT_EQ(xMax, 8.8e10);
  ASSERT_GE(ticks.x.size(), 2u);
  for (const geometry::PlacedTick& tick : ticks.x) {
    ASSERT_TRUE(tick.label) << tick.value;
    const double shown = std::strtod(tick.label->text.c_str(), nullptr) * 1e10;
    EXPECT_NEAR(shown, tick.pixel / plot->width() * xMax, xMax * 1e-3) << tick.label->text;
  }
  // An exported drawing names the axis in the same unit, without a second power.
  EXPECT_EQ(plot->XCaption(), QString::fromUtf8("(q\u00b2 + k c) / cm\u207b\u00b2"));
  // Kc/R keeps the power its own tiny values call for.
  ASSERT_TRUE(ticks.yExponent.has_value());
  EXPECT_EQ(ticks.yExponent->text, "\u00d710\u207b\u2076");
}

struct SpinCase {
  const char* name;
  bool up;
  double factor;     // of the scale constant
  double reach;      // xMax in units of q^2max
  const char* text;  // of the scale constant
  const char* xMaxText;
};

void PrintTo(const SpinCase& c, std::ostream* os) {
  *os << c.name;
}

TEST_F(ZimmTest, TextTypedIntoTheScaleConstantBoxGivesWayToTheConstantInUse) {
  ui::Zimm* w = Open();
  ASSERT_NE(w, nullptr);
  auto* box = w->findChild<QLineEdit*>(QStringLiteral("txtScaleConst"));
  ASSERT_NE(box, nullptr);
  const QString shown = box->text();
  const float loaded = state.scaleConst;
  // Leaving the box untouched says nothing.
  emit box->editingFinished();
  EXPECT_TRUE(dialogs.shown.empty());

  for (const char* typed : {"abc", "-2E+13", "5"}) {
    SCOPED_TRACE(typed);
    dialogs.shown.clear();
    box->setText(QLatin1String(typed));
    emit box->editingFinished();
    EXPECT_EQ(state.scaleConst, loaded);
    EXPECT_EQ(box->text(), shown) << "no text that disagrees with the plot";
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, ScriptedDialogs::Shown::Kind::Beep);
  }
}

class ZimmSpin : public ZimmTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(ZimmSpin, ChangesTheScaleConstantAndStretchesOnlyItsTermByOnePointOne) {
  const SpinCase& c = GetParam();
  ui::Zimm* w = Open();
  ASSERT_NE(w, nullptr);
  const float loaded = state.scaleConst;
  Press(w, "cmdNextConc");  // a line that the rescale erases
  ASSERT_GT(Plot(w)->Ops().size(), 12u);

  Spin(w, c.up);
  EXPECT_EQ(state.scaleConst, static_cast<float>(loaded * c.factor));
  EXPECT_EQ(Text(w, "txtScaleConst"), c.text);
  ExpectClose(state.xMax, c.reach * kQ2Max, "xMax");
  EXPECT_EQ(state.xMin, 0);
  EXPECT_EQ(Text(w, "txtXmax"), c.xMaxText);
  EXPECT_EQ(Text(w, "txtYmax"), "2.42E-5");
  EXPECT_EQ(Info(w), kRescaledInfo);
  ExpectClose(Plot(w)->Scale().right, c.reach * kQ2Max / 1e10, "scale right");

  // Only the points again, moved by the new k: angle 1, concentration 1 at 0.25 + k 0.001.
  const std::vector<PlotOp>& ops = Plot(w)->Ops();
  ASSERT_EQ(ops.size(), 12u);
  ExpectClose(ops[0].x1, 0.25 + c.factor, "x");
  ExpectClose(ops[0].radius, 0.005 * c.reach * kQ2Max / 1e10, "radius");
  // The Next counter goes on where it was: the next press draws concentration 2.
  Press(w, "cmdNextConc");
  ASSERT_EQ(Plot(w)->Ops().size(), 12 + kLineOps);
  ExpectClose(Plot(w)->Ops()[12].x1, 2 * c.factor, "q = 0 point of concentration 2");
}

INSTANTIATE_TEST_SUITE_P(Zimm, ZimmSpin,
                         ::testing::Values(SpinCase{"Up", true, 2, 3.1, "2.E+13", "1.24E+11"},
                                           SpinCase{"Down", false, 0.5, 1.6, "5.E+12", "6.4E+10"}),
                         [](const ::testing::TestParamInfo<SpinCase>& info) {
                           return info.param.name;
                         });

struct NextCase {
  const char* name;
  const char* command;
  int lines;  // the number of solutions or angles
};

void PrintTo(const NextCase& c, std::ostream* os) {
  *os << c.name;
}

class ZimmNext : public ZimmTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(ZimmNext, DrawsOneLinePerPressAndThePressAfterTheLastDisablesTheCommand) {
  const NextCase& c = GetParam();
  ui::Zimm* w = Open();
  ASSERT_NE(w, nullptr);
  for (int press = 1; press <= c.lines; ++press) {
    Press(w, c.command);
    EXPECT_EQ(Plot(w)->Ops().size(), 12 + press * kLineOps) << press;
    EXPECT_TRUE(Button(w, c.command)->isEnabled()) << press;
  }
  Press(w, c.command);
  EXPECT_EQ(Plot(w)->Ops().size(), 12 + c.lines * kLineOps);
  EXPECT_FALSE(Button(w, c.command)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Zimm, ZimmNext,
                         ::testing::Values(NextCase{"Concentration", "cmdNextConc", 3},
                                           NextCase{"Angle", "cmdNextAng", 4}),
                         [](const ::testing::TestParamInfo<NextCase>& info) {
                           return info.param.name;
                         });

TEST_F(ZimmTest, ModelLinesRunFromTheirExtrapolatedPointsAlongZimmsEquation) {
  ui::Zimm* w = Open();
  ASSERT_NE(w, nullptr);
  Press(w, "cmdNextConc");
  Press(w, "cmdNextConc");  // concentration 2
  const std::vector<PlotOp>& ops = Plot(w)->Ops();
  ASSERT_EQ(ops.size(), 12 + 2 * kLineOps);

  // The q = 0 point of c = 2 mg/mL: x = k c = 2, y = 1/Mw + 2 A2 c = 1e-5 + 2e-6; a filled
  // circle outlined blue with a hundredth of the x range as radius.
  const PlotOp& q0 = ops[12 + kLineOps];
  EXPECT_EQ(q0.kind, PlotOp::Kind::Circle);
  ExpectClose(q0.x1, 2, "x");
  ExpectClose(q0.y1, 1.2e-5, "y");
  ExpectClose(q0.radius, 0.01 * 8.8, "radius");
  EXPECT_EQ(q0.colour, PaletteColour(1));
  EXPECT_EQ(q0.fillStyle, FillStyle::Solid);
  EXPECT_EQ(q0.fillColour, PaletteColour(11));
  // Then 100 grey points from q^2max/100 to q^2max; at the end the angular term is 1.12.
  const PlotOp& firstStep = ops[12 + kLineOps + 1];
  const PlotOp& lastStep = ops.back();
  for (const PlotOp* step : {&firstStep, &lastStep}) {
    EXPECT_EQ(step->kind, PlotOp::Kind::Point);
    EXPECT_EQ(step->colour, PaletteColour(8));
    EXPECT_EQ(step->fillStyle, FillStyle::Transparent);
  }
  ExpectClose(firstStep.x1, 2.04, "x");
  ExpectClose(firstStep.y1, 1.0012e-5 + 2e-6, "y");
  ExpectClose(lastStep.x1, 6, "x");
  ExpectClose(lastStep.y1, 1.12e-5 + 2e-6, "y");

  // The c = 0 point of angle 1 (q^2 = 0.25e10) and of angle 4, whose line ends at cmax.
  Press(w, "cmdNextAng");
  const PlotOp& c0Angle1 = Plot(w)->Ops()[12 + 2 * kLineOps];
  ExpectClose(c0Angle1.x1, 0.25, "x");
  ExpectClose(c0Angle1.y1, 1.0075e-5, "y");
  for (int press = 2; press <= 4; ++press) Press(w, "cmdNextAng");
  const std::vector<PlotOp>& all = Plot(w)->Ops();
  ASSERT_EQ(all.size(), 12 + 6 * kLineOps);
  const PlotOp& c0Angle4 = all[12 + 5 * kLineOps];
  EXPECT_EQ(c0Angle4.kind, PlotOp::Kind::Circle);
  ExpectClose(c0Angle4.x1, 4, "x");
  ExpectClose(c0Angle4.y1, 1.12e-5, "y");
  ExpectClose(all[12 + 5 * kLineOps + 1].x1, 4.04, "x");
  ExpectClose(all[12 + 5 * kLineOps + 1].y1, 1.12e-5 + 4e-8, "y");
  ExpectClose(all.back().x1, 8, "x");
  ExpectClose(all.back().y1, 1.12e-5 + 4e-6, "y");
}

TEST_F(ZimmTest, TheChosenGuidesAreBlackAndTheOtherSetTurnsGrey) {
  ui::Zimm* w = Open();
  ASSERT_NE(w, nullptr);
  Press(w, "cmdGuidelineEnable");
  EXPECT_EQ(Plot(w)->Ops().size(), 12u);  // enabling draws nothing
  EXPECT_TRUE(Child<QRadioButton>(w, "optExtrap(0)")->isEnabled());
  EXPECT_TRUE(Child<QRadioButton>(w, "optExtrap(1)")->isEnabled());

  // First choice: only the q = 0 guides, through k c = 1, 2, 4.
  Choose(w, 0);
  std::vector<PlotOp> lines = OpsOf(Plot(w), PlotOp::Kind::Line);
  ASSERT_EQ(lines.size(), 3u);
  const double q0Guides[] = {1, 2, 4};
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].colour, PaletteColour(0));
    EXPECT_EQ(lines[i].drawWidth, 1);
    ExpectClose(lines[i].x1, q0Guides[i], "x");
    EXPECT_EQ(lines[i].x2, lines[i].x1);
    EXPECT_EQ(lines[i].y1, w->YMin());
    EXPECT_EQ(lines[i].y2, w->YMax());
  }

  // Then c = 0: the q = 0 guides again in light grey, and the c = 0 guides at q^2 in black.
  Choose(w, 1);
  lines = OpsOf(Plot(w), PlotOp::Kind::Line);
  ASSERT_EQ(lines.size(), 3u + 3u + 4u);
  const double c0Guides[] = {0.25, 1, 2.25, 4};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[3 + i].colour, PaletteColour(7));
    EXPECT_EQ(lines[3 + i].x1, lines[i].x1);
  }
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[6 + i].colour, PaletteColour(0));
    ExpectClose(lines[6 + i].x1, c0Guides[i], "x");
  }

  // The extrapolated points lie exactly on their guides, and the lines after the guides are
  // drawn at the plot's width of 2 again.
  Press(w, "cmdNextConc");
  Press(w, "cmdNextAng");
  const std::vector<PlotOp> circles = OpsOf(Plot(w), PlotOp::Kind::Circle);
  ASSERT_EQ(circles.size(), 14u);
  EXPECT_EQ(circles[12].x1, lines[0].x1);
  EXPECT_EQ(circles[12].drawWidth, 2);
  EXPECT_EQ(circles[13].x1, lines[6].x1);
}

TEST_F(ZimmTest, DeletedConcentrationsAndAnglesGetNoGuidesAndZeroReadingsNoConcentrationLine) {
  DataSet& d = state.data;
  for (int a = 1; a <= 4; ++a) d.intensity[2][a] = -100;  // concentration 2 deleted
  for (int c = 1; c <= 3; ++c) d.intensity[c][3] = -100;  // angle 3 deleted
  for (int a = 1; a <= 4; ++a) {
    if (a != 3) d.intensity[3][a] = 0;  // concentration 3 reads 0 where it is live
  }
  ui::Zimm* w = Open();
  ASSERT_NE(w, nullptr);
  // Live points: concentrations 1 and 3 at angles 1, 2 and 4.
  EXPECT_EQ(Plot(w)->Ops().size(), 6u);

  Press(w, "cmdGuidelineEnable");
  Choose(w, 0);
  std::vector<PlotOp> lines = OpsOf(Plot(w), PlotOp::Kind::Line);
  ASSERT_EQ(lines.size(), 2u);
  ExpectClose(lines[0].x1, 1, "concentration 1");
  ExpectClose(lines[1].x1, 4, "concentration 3, live at 0");
  Choose(w, 1);
  lines = OpsOf(Plot(w), PlotOp::Kind::Line);
  ASSERT_EQ(lines.size(), 2u + 2u + 3u);
  ExpectClose(lines[4].x1, 0.25, "angle 1");
  ExpectClose(lines[5].x1, 1, "angle 2");
  ExpectClose(lines[6].x1, 4, "angle 4");

  // Concentration 1 gets its line; 2 (deleted) and 3 (no reading above 0) draw nothing, yet
  // each press counts. Angle 3 draws nothing; angle 4 is live through concentration 3's zero.
  const size_t before = Plot(w)->Ops().size();
  for (int press = 1; press <= 3; ++press) Press(w, "cmdNextConc");
  EXPECT_EQ(Plot(w)->Ops().size(), before + kLineOps);
  for (int press = 1; press <= 4; ++press) Press(w, "cmdNextAng");
  EXPECT_EQ(Plot(w)->Ops().size(), before + 4 * kLineOps);
  Press(w, "cmdNextConc");
  EXPECT_FALSE(Button(w, "cmdNextConc")->isEnabled());
}

TEST_F(ZimmTest, GridLinesDivideBothRangesIntoTenthsInLightGreen) {
  ui::Zimm* w = Open();
  ASSERT_NE(w, nullptr);
  Press(w, "cmdGrid");
  const std::vector<PlotOp> lines = OpsOf(Plot(w), PlotOp::Kind::Line);
  ASSERT_EQ(lines.size(), 18u);
  for (const PlotOp& line : lines) {
    EXPECT_EQ(line.colour, PaletteColour(10));
    EXPECT_EQ(line.drawWidth, 1);
  }
  // The first level line a tenth of the way up, across the plot; then the first upright one.
  const double tenth = (w->YMax() - w->YMin()) / 10;
  ExpectClose(lines[0].y1, w->YMin() + tenth, "y");
  EXPECT_EQ(lines[0].y2, lines[0].y1);
  EXPECT_EQ(lines[0].x1, 0);
  ExpectClose(lines[0].x2, 8.8, "x");
  ExpectClose(lines[1].x1, 0.88, "x");
  EXPECT_EQ(lines[1].y1, w->YMin());
  EXPECT_EQ(lines[1].y2, w->YMax());
  ExpectClose(lines[17].x1, 8.8 * 0.9, "x");
  EXPECT_EQ(dialogs.eventsRun, 1);
  // What follows is drawn at width 2 again.
  Press(w, "cmdNextConc");
  EXPECT_EQ(Plot(w)->Ops().back().drawWidth, 2);
}

TEST_F(ZimmTest, EnterInXmaxWithJustAMantissaSetsTheScaleButDoesNotRedraw) {
  ui::Zimm* w = Open();
  ASSERT_NE(w, nullptr);
  Press(w, "cmdNextConc");
  const std::vector<PlotOp> before = Plot(w)->Ops();
  ASSERT_EQ(before.size(), 12 + kLineOps);

  Type(w, "txtXmax", QStringLiteral("2.5"), Leave::ByEnter);
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kMantissa});
  EXPECT_EQ(dialogs.shown.at(0).title, "Vorlane");
  EXPECT_EQ(state.xMax, 2.5f);
  EXPECT_EQ(Plot(w)->Scale().right, 2.5f / 1e10);
  ASSERT_EQ(Plot(w)->Ops().size(), before.size());
  EXPECT_EQ(Plot(w)->Ops().back().x1, before.back().x1);
  EXPECT_EQ(Plot(w)->Ops().back().scale.right, before.back().scale.right);

  // With its exponent the limit is taken and the points are drawn afresh, lines erased.
  Type(w, "txtXmax", QStringLiteral("2.5E+11"), Leave::ByEnter);
  EXPECT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_EQ(state.xMax, 2.5e11f);
  ASSERT_EQ(Plot(w)->Ops().size(), 12u);
  ExpectClose(Plot(w)->Ops()[0].scale.right, 25, "scale right");
  ExpectClose(Plot(w)->Ops()[0].radius, 0.005 * 25, "radius");
}

TEST_F(ZimmTest, LeavingALimitBoxRedrawsWithoutTheMantissaCheck) {
  ui::Zimm* w = Open();
  ASSERT_NE(w, nullptr);
  Press(w, "cmdNextAng");
  Type(w, "txtXmax", QStringLiteral("2.5"), Leave::ByFocus);
  EXPECT_TRUE(dialogs.Messages().empty());
  EXPECT_EQ(state.xMax, 2.5f);
  EXPECT_EQ(Plot(w)->Ops().size(), 12u);

  // The other boxes set their own limit; a small number is no mantissa there.
  Type(w, "txtYmin", QStringLiteral("1e-6 "), Leave::ByEnter);
  Type(w, "txtYmax", QStringLiteral("3E-5"), Leave::ByFocus);
  Type(w, "txtXmin", QStringLiteral("-5e9"), Leave::ByEnter);
  EXPECT_TRUE(dialogs.Messages().empty());
  EXPECT_EQ(w->YMin(), 1e-6f);
  EXPECT_EQ(w->YMax(), 3e-5f);
  EXPECT_EQ(state.xMin, -5e9f);
  const plot::UserScale& scale = Plot(w)->Ops().at(0).scale;
  EXPECT_EQ(scale.left, -5e9f / 1e10);
  EXPECT_EQ(scale.top, 3e-5f);
  EXPECT_EQ(scale.bottom, 1e-6f);
  // A number beyond the float range is not taken; the box shows the limit that stays.
  Type(w, "txtYmax", QStringLiteral("1e39"), Leave::ByEnter);
  EXPECT_EQ(w->YMax(), 3e-5f);
  EXPECT_EQ(Text(w, "txtYmax"), "3.E-5");
  ExpectAllFinite(Plot(w));
}

struct DegenerateCase {
  const char* name;
  void (*change)(AppState&);
};

void PrintTo(const DegenerateCase& c, std::ostream* os) {
  *os << c.name;
}

class ZimmDegenerate : public ZimmTest, public ::testing::WithParamInterface<DegenerateCase> {};

TEST_P(ZimmDegenerate, DrawsWhatCanBeDrawnAndNothingInfinite) {
  GetParam().change(state);
  ui::Zimm* w = Open();
  ASSERT_NE(w, nullptr);
  for (int press = 1; press <= 4; ++press) Press(w, "cmdNextConc");
  for (int press = 1; press <= 5; ++press) Press(w, "cmdNextAng");
  Press(w, "cmdGuidelineEnable");
  Choose(w, 0);
  Choose(w, 1);
  Press(w, "cmdGrid");
  ExpectAllFinite(Plot(w));
  EXPECT_TRUE(Plot(w)->Scale().IsValid());
  EXPECT_TRUE(std::isfinite(state.scaleConst) && state.scaleConst > 0);
  EXPECT_FALSE(Button(w, "cmdNextConc")->isEnabled());
  EXPECT_TRUE(dialogs.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Zimm, ZimmDegenerate,
    ::testing::Values(DegenerateCase{"NoMw", [](AppState& s) { s.mw = 0; }},
                      DegenerateCase{"LastConcentrationZero",
                                     [](AppState& s) { s.data.conc[3] = 0; }},
                      DegenerateCase{"NoOpticalConstant", [](AppState& s) { s.opticalK = 0; }},
                      DegenerateCase{"NoSolutions", [](AppState& s) { s.data.numConcs = 1; }},
                      DegenerateCase{"HugeAngularTerm", [](AppState& s) { s.rgZero = 3e38f; }}),
    [](const ::testing::TestParamInfo<DegenerateCase>& info) { return info.param.name; });

TEST_F(ZimmTest, WithoutMwOnlyTheMeasuredPointsAreDrawn) {
  state.mw = 0;
  ui::Zimm* w = Open();
  ASSERT_NE(w, nullptr);
  for (int press = 1; press <= 3; ++press) Press(w, "cmdNextConc");
  for (int press = 1; press <= 4; ++press) Press(w, "cmdNextAng");
  EXPECT_EQ(Plot(w)->Ops().size(), 12u);
  EXPECT_TRUE(OpsOf(Plot(w), PlotOp::Kind::Point).empty());
  // The guides need no model.
  Press(w, "cmdGuidelineEnable");
  Choose(w, 1);
  EXPECT_EQ(OpsOf(Plot(w), PlotOp::Kind::Line).size(), 4u);
}

TEST(ZimmGeometry, AnMwWithoutAFiniteInverseGivesNoModelLines) {
  AppState s = ZimmState();
  ASSERT_TRUE(geometry::ZimmConcLine(s, 1).has_value());
  ASSERT_TRUE(geometry::ZimmAngleLine(s, 1).has_value());
  for (float mw : {0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(),
                   std::numeric_limits<float>::infinity()}) {
    s.mw = mw;
    EXPECT_FALSE(geometry::ZimmConcLine(s, 1).has_value()) << mw;
    EXPECT_FALSE(geometry::ZimmAngleLine(s, 1).has_value()) << mw;
  }
}

TEST_F(ZimmTest, FallbacksForAZeroLastConcentrationAndAZeroOpticalConstant) {
  state.data.conc[3] = 0;
  state.opticalK = 0;
  ui::Zimm* w = Open();
  ASSERT_NE(w, nullptr);
  // k falls back to 1 (c's term then adds next to nothing), the y axis to 0..1.
  EXPECT_EQ(state.scaleConst, 1);
  EXPECT_EQ(Text(w, "txtScaleConst"), "1.E+0");
  ExpectClose(state.xMax, 1.1 * kQ2Max, "xMax");
  EXPECT_EQ(w->YMin(), 0);
  EXPECT_EQ(w->YMax(), 1);
  EXPECT_EQ(Text(w, "txtYmax"), "1.E+0");
}

TEST_F(ZimmTest, WipeCleanLoadsTheWindowAfresh) {
  QPointer<ui::Zimm> w = Open();
  ASSERT_FALSE(w.isNull());
  for (int press = 1; press <= 4; ++press) Press(w, "cmdNextConc");
  Press(w, "cmdNextAng");
  Spin(w, true);
  Press(w, "cmdGuidelineEnable");
  ASSERT_FALSE(Button(w, "cmdNextConc")->isEnabled());
  const int eventsBefore = dialogs.eventsRun;

  Press(w, "cmdWipeClean");
  EXPECT_EQ(dialogs.eventsRun, eventsBefore + 1);
  auto* fresh = windows.Find<ui::Zimm>(WindowId::Zimm);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, w.data());
  EXPECT_TRUE(state.zimmLoaded);
  EXPECT_TRUE(fresh->isVisible());
  EXPECT_FALSE(w->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());

  EXPECT_EQ(Info(fresh), kLoadInfo);
  ExpectClose(state.scaleConst, 1e13, "scaleConst");
  ExpectClose(state.xMax, 2.2 * kQ2Max, "xMax");
  EXPECT_EQ(Plot(fresh)->Ops().size(), 12u);
  EXPECT_TRUE(Button(fresh, "cmdNextConc")->isEnabled());
  EXPECT_TRUE(Button(fresh, "cmdNextAng")->isEnabled());
  EXPECT_FALSE(Child<QRadioButton>(fresh, "optExtrap(0)")->isEnabled());
  // The counters start again: the first press draws concentration 1 at k c = 1.
  Press(fresh, "cmdNextConc");
  ASSERT_EQ(Plot(fresh)->Ops().size(), 12 + kLineOps);
  ExpectClose(Plot(fresh)->Ops()[12].x1, 1, "q = 0 point of concentration 1");
}

struct ReturnCase {
  const char* name;
  bool byFrame;
};

void PrintTo(const ReturnCase& c, std::ostream* os) {
  *os << c.name;
}

class ZimmReturn : public ZimmTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ZimmReturn, UnloadsTheZimmAndSummaryWindowsAndShowsTheMainWindow) {
  QPointer<QWidget> summary = windows.Load(WindowId::Summary);  // hidden behind the Zimm display
  ASSERT_FALSE(summary.isNull());
  ASSERT_TRUE(state.summaryLoaded);
  QPointer<ui::Zimm> w = Open();
  ASSERT_FALSE(w.isNull());

  if (GetParam().byFrame) {
    w->close();
  } else {
    Press(w, "Command1");
  }
  EXPECT_FALSE(state.zimmLoaded);
  EXPECT_FALSE(state.summaryLoaded);
  EXPECT_TRUE(state.fitMethod.empty());
  EXPECT_EQ(dialogs.eventsRun, 1);
  EXPECT_TRUE(mainWindow.isVisible());
  EXPECT_EQ(windows.Find(WindowId::Zimm), nullptr);
  EXPECT_EQ(windows.Find(WindowId::Summary), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
  EXPECT_TRUE(summary.isNull());
}

INSTANTIATE_TEST_SUITE_P(Zimm, ZimmReturn,
                         ::testing::Values(ReturnCase{"ReturnToMainMenu", false},
                                           ReturnCase{"ClosedByItsFrame", true}),
                         [](const ::testing::TestParamInfo<ReturnCase>& info) {
                           return info.param.name;
                         });

TEST_F(ZimmTest, AClickOnThePictureShowsThePortraitWindow) {
  ui::Zimm* w = Open();
  ASSERT_NE(w, nullptr);
  QWidget* picture = Child<QWidget>(w, "Picture1");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->size(), QSize(62, 49));

  // Before the portrait window is registered the click does nothing.
  QTest::mouseClick(picture, Qt::LeftButton);
  EXPECT_TRUE(w->isVisible());

  windows.Register(WindowId::SeeZimm, nullptr, [] { return new ui::SeeZimm; });
  QTest::mouseClick(picture, Qt::LeftButton);
  QWidget* portrait = windows.Find(WindowId::SeeZimm);
  ASSERT_NE(portrait, nullptr);
  EXPECT_TRUE(portrait->isVisible());
  EXPECT_TRUE(state.zimmLoaded);
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(ZimmTest, EscapePressesHelp) {
  ui::Zimm* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(QApplication::activeWindow(), w);
  QTest::keyClick(w, Qt::Key_Escape);
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  const std::string help = dialogs.Messages()[0];
  EXPECT_EQ(dialogs.shown[0].title, "Vorlane");
  // Six lines, the last made of three texts run together.
  EXPECT_EQ(std::count(help.begin(), help.end(), '\r'), 5);
  EXPECT_EQ(help.rfind("First of all, remember that you are NOT now fitting lines.  You are \r", 0),
            0u);
  EXPECT_NE(help.find("suitability of \rof such a simple model"), std::string::npos);
  EXPECT_NE(help.find("from the Main Menu.Then use Origin"), std::string::npos);
  EXPECT_NE(help.find("Zimm approach---for example"), std::string::npos);
  EXPECT_EQ(help.substr(help.size() - 14), "polynomials.  ");
  // The command itself says the same, and Escape in a limit box presses it too.
  Press(w, "cmdDoAll");
  auto* box = Child<QLineEdit>(w, "txtXmin");
  box->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(box->hasFocus());
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_EQ(dialogs.Messages(), (std::vector<std::string>{help, help, help}));
}

TEST_F(ZimmTest, TypingIntoTheScaleConstantBoxChangesNothing) {
  ui::Zimm* w = Open();
  ASSERT_NE(w, nullptr);
  const float loaded = state.scaleConst;
  auto* box = Child<QLineEdit>(w, "txtScaleConst");
  box->setFocus(Qt::MouseFocusReason);
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("5"));
  QTest::keyClick(box, Qt::Key_Return);
  Button(w, "cmdNextConc")->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(state.scaleConst, loaded);
  EXPECT_EQ(Plot(w)->Ops().size(), 12u);
  // The spin starts from the constant, not from the box.
  Spin(w, true);
  EXPECT_EQ(state.scaleConst, loaded * 2);
}

}  // namespace
}  // namespace vorlane::testing
