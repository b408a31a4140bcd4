/*
 * Drives the dn/dc estimate window through its widgets, inside real windows, and checks what it
 * draws, shows and hands back to the summary. A fixture owns the shared state, the scripted
 * dialogs and a window registry, opens the summary, and reaches the window through the summary's
 * button. Tests then fill boxes, press buttons and read three places: the operations recorded by
 * the plot, the messages collected by the dialogs, and the fields of the shared state. That state
 * outlives the windows, so tests that loop over several cases reload the windows or reset fields
 * between passes. Expected positions on the plot are in 1/lambda^2, the variable in which the fit
 * is a straight line.
 */
#include "ui/cauchy/cauchy.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "fit/results.h"
#include "plot/palette.h"
#include "plot/plot_surface.h"
#include "support/plot_ops.h"
#include "support/route_of.h"
#include "support/scripted_dialogs.h"
#include "support/widget_lookup.h"
#include "text/number_text.h"
#include "ui/common/window_context.h"
#include "ui/common/window_registry.h"
#include "ui/summary/summary.h"
#include "ui/widgets/spin_button.h"

namespace vorlane::ui {
namespace {

using testing::OpsOf;

using plot::PaletteColour;
using plot::PlotOp;

constexpr const char* kNoPoints = "You have not entered any points yet.";
// Messages are compared as whole strings, so the trailing space here and in the next constant is
// part of the expected text.
constexpr const char* kNoPairs = "You have not typed in any pairs yet! ";
constexpr const char* kOnePair =
    "You must type at least two pair to estimate dn/dc at a new wavelength. ";
constexpr const char* kBadDesired =
    "The desired wavelength must be a number other than 0: nothing was computed.";

// The x axis is 1/lambda^2, so the longer wavelength is at the left edge: 7000 gives about
// 2.041e-8 and 3500 about 8.163e-8. A point at 6328 falls at about 2.497e-8, near the left.
constexpr double kLeft = 1.0 / (7000.0 * 7000.0);
constexpr double kRight = 1.0 / (3500.0 * 3500.0);

// A measurement at 6328 A in a solvent of index 1.5, with the c/R(q=0) vs c fit done: enough
// for the summary to compute Mw and A2 once it has a dn/dc.
AppState ExampleState() {
  AppState s;
  s.dataFilePath = "/data/run/PS200K.GAL";
  testing::TakeRoute(s, AngularMethod::Guinier);
  s.data.wavelength = 6328;
  s.data.solventRI = 1.5f;
  // Differs from the solvent's index. The expected results further down are computed with 1.5, so
  // using this index in its place would not go unnoticed.
  s.data.standardRI = 1.496f;
  s.data.numConcs = 2;
  s.data.conc[1] = 0.0005f;
  s.rgApp[1] = 150;
  s.rq0[1] = 5e-6f;
  s.rgZero = 123.4f;
  // The intercept and slope that the expected results take as their last two arguments, 100 and
  // 2000.
  s.cOverRZero = 100;
  s.cOverRSlope = 2000;
  return s;
}

// Keeps the order of drawing, so comparing the result with a list checks number, order and
// position together. After a successful compute the estimate's mark is a circle too and would be
// included.
std::vector<double> CircleXs(const plot::PlotSurface* plot) {
  std::vector<double> xs;
  for (const PlotOp& op : OpsOf(plot, PlotOp::Kind::Circle)) xs.push_back(op.x1);
  return xs;
}

// Some tests compare these values with the drawn ones by exact equality. Rewriting this as the
// square of 1/lambda could round differently in the last bit and break them.
double InvSq(double lambda) {
  return 1 / (lambda * lambda);
}

class CauchyTest : public ::testing::Test {
 protected:
  CauchyTest() : state(ExampleState()) {
    mainWindow.setObjectName(QStringLiteral("SLSMain"));
    windows.SetMainWindow(&mainWindow);
    windows.Register(WindowId::Summary, &state.summaryLoaded,
                     [this]() -> QWidget* { return new Summary(context); });
    // The counter goes up each time the registry has to build the window, which lets tests tell a
    // fresh load from the same window shown again.
    windows.Register(WindowId::Cauchy, nullptr, [this]() -> QWidget* {
      ++cauchyLoads;
      return new Cauchy(context);
    });
  }

  // Runs before the members are destroyed, so the windows go while the context, state and dialogs
  // they were given still exist. A test may already have removed a window; deleting a null pointer
  // does nothing.
  ~CauchyTest() override {
    for (WindowId id : {WindowId::Cauchy, WindowId::Summary}) delete windows.Find(id);
    // No event loop runs between tests, so objects waiting on deleteLater are destroyed here by
    // sending their pending delete events.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The summary comes up as the c/R(q=0) vs c window brings it; its Figure dn/dc opens this
  // window, which is made the active window so that the focus moves as it does for the user.
  Cauchy* Open() {
    summary = qobject_cast<Summary*>(windows.Show(WindowId::Summary));
    // Non-fatal checks are used because a fatal googletest assertion needs a function returning
    // void, and this one returns the window.
    EXPECT_NE(summary, nullptr);
    summary->findChild<QPushButton*>(QStringLiteral("cmdFigure"))->click();
    cauchy = windows.Find<Cauchy>(WindowId::Cauchy);
    EXPECT_NE(cauchy, nullptr);
    EXPECT_TRUE(cauchy->isVisible());
    EXPECT_FALSE(summary->isVisible());
    QApplication::setActiveWindow(cauchy);
    return cauchy;
  }

  template <class W>
  W* In(QWidget* window, const QString& name) const {
    return testing::Child<W>(window, name);
  }
  QLineEdit* Box(const QString& name) const { return In<QLineEdit>(cauchy, name); }
  QPushButton* Button(const char* name) const {
    return In<QPushButton>(cauchy, QLatin1String(name));
  }
  // Rows count from 1, matching the object names: row 2 is "txtlam(2)" beside "txtdndc(2)".
  QLineEdit* Lam(int row) const { return Box(QStringLiteral("txtlam(%1)").arg(row)); }
  QLineEdit* DnDc(int row) const { return Box(QStringLiteral("txtdndc(%1)").arg(row)); }
  plot::PlotSurface* Plot() const {
    return In<plot::PlotSurface>(cauchy, QStringLiteral("picDnDc"));
  }
  SpinButton* Spin() const { return In<SpinButton>(cauchy, QStringLiteral("spnDnDcYMax")); }
  std::string Answer() const { return Box(QStringLiteral("txtDesireddndc"))->text().toStdString(); }
  QLineEdit* SummaryDnDc() const { return In<QLineEdit>(summary, QStringLiteral("txtDnDc")); }
  QPushButton* SummaryZimm() const { return In<QPushButton>(summary, QStringLiteral("cmdZimm")); }

  // setText replaces the whole text without key presses or a change of focus, so nothing here
  // counts as the user finishing an entry. Tests about typing send keys instead.
  void Row(int row, const char* lambda, const char* dnDc) {
    Lam(row)->setText(QLatin1String(lambda));
    DnDc(row)->setText(QLatin1String(dnDc));
  }
  void Desired(const char* lambda) {
    Box(QStringLiteral("txtDesiredLam"))->setText(QLatin1String(lambda));
  }
  // Two points fix the line exactly. The slope is (0.110 - 0.105) / (4.19914e-8 - 2.49728e-8),
  // about 293796, and the intercept 0.105 - 293796 x 2.49728e-8, about 0.0976631. At 5145, where
  // 1/lambda^2 is 3.77772e-8, that gives 0.1087619, the answer expected throughout.
  void WorkedExamplePairs() {
    Row(1, "4880", ".110");
    Row(2, "6328", ".105");
    Desired("5145");
  }

  enum class Leave { ByEnter, ByFocus };
  // Types a new maximum into the y-axis box, then presses Enter or moves to another box.
  void TypeYMax(const QString& text, Leave how) {
    QLineEdit* box = Box(QStringLiteral("txtMaxDnDc"));
    box->setFocus(Qt::MouseFocusReason);
    // Without focus the later move to another box would not count as leaving this one. The fatal
    // check returns from this helper only; the calling test carries on.
    ASSERT_TRUE(box->hasFocus());
    box->selectAll();
    // Emptying the box with a key of its own makes the empty text a real case: typing "" sends no
    // keys, so the old maximum would otherwise stay.
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    if (how == Leave::ByEnter) {
      QTest::keyClick(box, Qt::Key_Return);
    } else {
      Lam(1)->setFocus(Qt::TabFocusReason);
    }
  }

  AppState state;
  testing::ScriptedDialogs dialogs;
  WindowRegistry windows;
  // Built from the three members above it, so it must be declared after them; members are
  // initialised in order of declaration.
  WindowContext context{state, dialogs, windows};
  QWidget mainWindow;
  // Both pointers turn null by themselves when their window is destroyed, which happens during
  // tests that clear or unload it. After such a step the window has to be looked up again.
  QPointer<Summary> summary;
  QPointer<Cauchy> cauchy;
  int cauchyLoads = 0;
};

TEST_F(CauchyTest, LoadShowsTheFileTheWavelengthAndAnEmptyPlot) {
  Open();
  EXPECT_EQ(cauchy->windowTitle().toStdString(),
            "Figure dn/dc values at other wavelengths for file:  /data/run/PS200K.GAL");
  EXPECT_TRUE(cauchy->windowState() & Qt::WindowMaximized);
  for (int i = 1; i <= Cauchy::kRows; ++i) {
    EXPECT_EQ(Lam(i)->text(), QString()) << i;
    EXPECT_EQ(DnDc(i)->text(), QString()) << i;
  }
  // The desired wavelength starts as the measurement's own, 6328 in the example state.
  EXPECT_EQ(Box(QStringLiteral("txtDesiredLam"))->text().toStdString(), "6328");
  EXPECT_EQ(Answer(), "Not Ready");
  EXPECT_EQ(Box(QStringLiteral("txtMaxDnDc"))->text().toStdString(), "0.25");

  const plot::PlotSurface* plot = Plot();
  // Scale and fill are already set at load, yet nothing is drawn until a button asks for it.
  EXPECT_TRUE(plot->Ops().empty());
  EXPECT_DOUBLE_EQ(plot->Scale().left, kLeft);
  EXPECT_DOUBLE_EQ(plot->Scale().right, kRight);
  EXPECT_DOUBLE_EQ(plot->Scale().top, 0.25);
  EXPECT_DOUBLE_EQ(plot->Scale().bottom, 0);
  EXPECT_EQ(plot->FillColour(), PaletteColour(9));
  EXPECT_EQ(plot->CurrentFillStyle(), plot::FillStyle::Solid);

  EXPECT_TRUE(Button("cmdPlot")->isEnabled());
  EXPECT_TRUE(Spin()->isEnabled());
  EXPECT_EQ(Button("cmdReturn")->text().toStdString(), "Return to &Summary");
  const QString info = In<QLabel>(cauchy, QStringLiteral("lblInfo"))->text();
  EXPECT_TRUE(info.contains(QStringLiteral(
      "For the same polymer/solvent pair you are now analyzing, enter up to 5 pairs of dn/dc "
      "(mL/g) and wavelength (Angstroms).")));
  EXPECT_TRUE(
      info.contains(QStringLiteral("Answer is shown and will appear in the Summary form "
                                   "also.")));
  EXPECT_TRUE(In<QLabel>(cauchy, QStringLiteral("lblLambda"))->text().contains(QChar(0x03bb)));
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(CauchyTest, WorkedExamplePlotsComputesAndFillsTheSummaryBox) {
  Open();
  WorkedExamplePairs();

  Button("cmdPlot")->click();
  const plot::PlotSurface* plot = Plot();
  const std::vector<PlotOp> points = OpsOf(plot, PlotOp::Kind::Circle);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_DOUBLE_EQ(points[0].x1, InvSq(4880));
  // Exact equality with a float literal: the typed ".110" is held in single precision, and a value
  // parsed as double would not match.
  EXPECT_EQ(points[0].y1, 0.110f);
  EXPECT_DOUBLE_EQ(points[1].x1, InvSq(6328));
  EXPECT_EQ(points[1].y1, 0.105f);
  for (const PlotOp& p : points) {
    // A point's radius is a hundredth of the axis width in x units, about 6.1e-10; the estimate's
    // mark below is twice that.
    EXPECT_DOUBLE_EQ(p.radius, (kRight - kLeft) / 100);
    EXPECT_EQ(p.colour, PaletteColour(1));
    EXPECT_EQ(p.fillColour, PaletteColour(9));
    EXPECT_EQ(p.fillStyle, plot::FillStyle::Solid);
  }
  // Drawing the points turns Plot off but leaves the spin button usable; it is the successful
  // compute further down that turns the spin button off.
  EXPECT_FALSE(Button("cmdPlot")->isEnabled());
  EXPECT_TRUE(Spin()->isEnabled());

  Button("cmdCompute")->click();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(Answer(), "0.1087619");
  EXPECT_EQ(text::DisplayForm(cauchy->DnDcEstimate()), "0.1087619");
  EXPECT_EQ(SummaryDnDc()->text().toStdString(), "0.1087619");
  EXPECT_EQ(state.dnDc, 0) << "the summary's box is filled, not taken";
  // The coefficients are stored from index 1: intercept first, then the slope against 1/lambda^2.
  const double a = state.fitCoef[1];
  const double b = state.fitCoef[2];
  EXPECT_NEAR(a, 0.0976631, 1e-7);
  EXPECT_NEAR(b, 293796, 1);

  const std::vector<PlotOp> lines = OpsOf(plot, PlotOp::Kind::Line);
  ASSERT_EQ(lines.size(), 1u);
  // The fitted line runs across the full axis, not just between the measured points, so both ends
  // are the fit evaluated at the axis limits.
  EXPECT_DOUBLE_EQ(lines[0].x1, kLeft);
  EXPECT_DOUBLE_EQ(lines[0].y1, a + b * kLeft);
  EXPECT_DOUBLE_EQ(lines[0].x2, kRight);
  EXPECT_DOUBLE_EQ(lines[0].y2, a + b * kRight);
  EXPECT_EQ(lines[0].colour, plot->ForeColour());
  const std::vector<PlotOp> circles = OpsOf(plot, PlotOp::Kind::Circle);
  ASSERT_EQ(circles.size(), 3u);
  // The estimate is drawn after the points, which makes it the last circle.
  const PlotOp& mark = circles.back();
  EXPECT_DOUBLE_EQ(mark.x1, InvSq(5145));
  EXPECT_EQ(mark.y1, cauchy->DnDcEstimate());
  EXPECT_DOUBLE_EQ(mark.radius, (kRight - kLeft) / 50);
  EXPECT_EQ(mark.colour, PaletteColour(4));
  EXPECT_EQ(mark.fillColour, PaletteColour(4));
  EXPECT_FALSE(Spin()->isEnabled());
}

TEST_F(CauchyTest, ComputeAfterASinglePairUsesThePairTypedSince) {
  Open();
  Row(1, "4880", ".110");
  Desired("5145");
  Button("cmdCompute")->click();
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kOnePair});
  EXPECT_EQ(Answer(), "Not Ready");
  EXPECT_TRUE(Spin()->isEnabled());
  EXPECT_TRUE(Plot()->Ops().empty());

  // The first attempt leaves nothing behind that blocks a second: the rows are read again at each
  // press, and Plot need not be pressed before Compute.
  Row(2, "6328", ".105");
  Button("cmdCompute")->click();
  EXPECT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_EQ(Answer(), "0.1087619");
  EXPECT_NEAR(state.fitCoef[2], 293796, 1);
}

TEST_F(CauchyTest, NoPairsAtAllAreReported) {
  Open();
  Button("cmdPlot")->click();
  Button("cmdCompute")->click();
  // Each button has its own wording for the same empty table, in the order pressed.
  EXPECT_EQ(dialogs.Messages(), (std::vector<std::string>{kNoPoints, kNoPairs}));
  EXPECT_TRUE(Button("cmdPlot")->isEnabled());
  EXPECT_TRUE(Plot()->Ops().empty());
  EXPECT_EQ(dialogs.shown[0].title, "Vorlane");
}

// Rows with something typed in but not usable are named, and the complete rows are used
// wherever they stand.
struct RowCase {
  // Becomes the last part of the generated test's name, so it must be unique in the suite and made
  // of letters, digits or underscores.
  const char* name;
  std::vector<std::pair<const char*, const char*>> rows;  // rows 1.. in order
  std::vector<double> drawnLambdas;
  std::string skipped;  // the one message naming the skipped rows; empty for none
};

// googletest finds this by argument type and prints the case's name in failures instead of the raw
// bytes of the struct.
void PrintTo(const RowCase& c, std::ostream* os) {
  *os << c.name;
}

class CauchyRowsTest : public CauchyTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(CauchyRowsTest, PlotDrawsOnlyCompleteRowsAndNamesTheOthers) {
  const RowCase& c = GetParam();
  Open();
  for (size_t i = 0; i < c.rows.size(); ++i) {
    Row(static_cast<int>(i + 1), c.rows[i].first, c.rows[i].second);
  }
  Button("cmdPlot")->click();

  // The skipped rows are reported first, the lack of points second. "NothingComplete" gets both
  // messages, "EmptyDnDc" just the first, since row 1 is still drawn.
  std::vector<std::string> expected;
  if (!c.skipped.empty()) expected.push_back(c.skipped);
  if (c.drawnLambdas.empty()) expected.push_back(kNoPoints);
  EXPECT_EQ(dialogs.Messages(), expected);
  std::vector<double> xs;
  for (double lambda : c.drawnLambdas) xs.push_back(InvSq(lambda));
  EXPECT_EQ(CircleXs(Plot()), xs);
  // Plot stays enabled when nothing could be drawn, so the user can correct the rows and press it
  // again.
  EXPECT_EQ(Button("cmdPlot")->isEnabled(), c.drawnLambdas.empty());
}

// A row whose boxes are empty or hold only a blank, like rows 2 and 4 of the first case, is passed
// over silently. Trailing text spoils a number: "4880 A" is refused, not read as 4880. Several
// skipped rows share one message, joined by carriage returns in row order.
INSTANTIATE_TEST_SUITE_P(
    Cauchy, CauchyRowsTest,
    ::testing::Values(
        RowCase{"GapsBetweenRows",
                {{"4880", ".110"}, {"", ""}, {"6328", ".105"}, {" ", ""}, {"5145", ".108"}},
                {4880, 6328, 5145},
                ""},
        RowCase{"EmptyDnDc",
                {{"4880", ".110"}, {"6328", ""}},
                {4880},
                "Row 2 was skipped: its dn/dc is empty."},
        RowCase{"NonNumericDnDc",
                {{"4880", "0.11 mL/g"}, {"6328", ".105"}},
                {6328},
                "Row 1 was skipped: its dn/dc is not a number."},
        RowCase{"WavelengthProblems",
                {{"0", ".110"}, {"", ".105"}, {"4880 A", ".11"}, {"6328", ".105"}},
                {6328},
                "Row 1 was skipped: its wavelength is 0.\r"
                "Row 2 was skipped: it has no wavelength.\r"
                "Row 3 was skipped: its wavelength is not a number."},
        RowCase{"NothingComplete",
                {{"4880", "abc"}},
                {},
                "Row 1 was skipped: its dn/dc is not a number."}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

TEST_F(CauchyTest, ComputeFitsOnlyTheCompleteRows) {
  Open();
  Row(1, "4880", ".110");
  Row(2, "5000", "");
  Row(4, "6328", ".105");
  Desired("5145");
  Button("cmdCompute")->click();
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"Row 2 was skipped: its dn/dc is empty."});
  // The same answer as with rows 1 and 2 filled: row 4 enters the fit although it follows a
  // skipped row and an empty one.
  EXPECT_EQ(Answer(), "0.1087619");
}

TEST_F(CauchyTest, ASingleCompleteRowAmongIncompleteOnesIsOnePair) {
  Open();
  Row(1, "4880", ".110");
  Row(2, "6328", "n/a");
  Desired("5145");
  Button("cmdCompute")->click();
  // The count of pairs is taken after unusable rows are dropped, so two filled rows can still be
  // one pair.
  EXPECT_EQ(dialogs.Messages(),
            (std::vector<std::string>{"Row 2 was skipped: its dn/dc is not a number.", kOnePair}));
  EXPECT_EQ(Answer(), "Not Ready");
  EXPECT_EQ(state.fitCoef[1], 0);
}

TEST_F(CauchyTest, ADesiredWavelengthOfZeroOrNotANumberIsRefused) {
  for (const char* desired : {"0", "abc", "", "5145 A"}) {
    SCOPED_TRACE(desired);
    Open();
    WorkedExamplePairs();
    Desired(desired);
    // A refused compute must not leave old coefficients behind, so 7 has to become 0 even though
    // both pairs are good.
    state.fitCoef[1] = 7;  // left from an earlier fit
    Button("cmdCompute")->click();
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kBadDesired});
    EXPECT_EQ(Answer(), "Not Ready");
    EXPECT_EQ(SummaryDnDc()->text().toStdString(), "0");
    EXPECT_EQ(state.fitCoef[1], 0);
    EXPECT_TRUE(OpsOf(Plot(), PlotOp::Kind::Line).empty());
    EXPECT_TRUE(Spin()->isEnabled());
    // Messages accumulate in the shared dialogs, and each pass expects exactly one.
    dialogs.shown.clear();
    Button("cmdClear")->click();
  }
}

TEST_F(CauchyTest, TextThatIsNoNumberIsMarkedInItsBoxUntilANumberReplacesIt) {
  Open();
  const QColor normal = QApplication::palette(Lam(1)).color(QPalette::Text);
  // Compares the box's own text colour with the one the application gives that kind of widget, so
  // the check does not depend on the colour scheme or on a particular warning colour.
  const auto marked = [](QLineEdit* box) {
    return box->palette().color(QPalette::Text) != QApplication::palette(box).color(QPalette::Text);
  };
  const struct {
    QLineEdit* box;
    const char* typed;
    const char* says;
    const char* mended;
  } cases[] = {
      {Lam(1), "488o", "\"488o\" is not a number: this row is left out of the fit.", "4880"},
      {DnDc(2), ".1O5", "\".1O5\" is not a number: this row is left out of the fit.", ".105"},
      {Box(QStringLiteral("txtDesiredLam")), "5145 A",
       "\"5145 A\" is not a number: dn/dc cannot be computed for it.", "5145"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    c.box->setFocus(Qt::MouseFocusReason);
    c.box->selectAll();
    QTest::keyClick(c.box, Qt::Key_Delete);
    QTest::keyClicks(c.box, QLatin1String(c.typed));
    EXPECT_FALSE(marked(c.box));  // not while typing
    // Return finishes the entry, and that is when the text is judged; the keys before it leave the
    // box unmarked.
    QTest::keyClick(c.box, Qt::Key_Return);
    EXPECT_TRUE(marked(c.box));
    EXPECT_EQ(c.box->toolTip().toStdString(), c.says);
    EXPECT_EQ(c.box->text().toStdString(), c.typed);  // kept to be mended
    // Mended: the mark goes as soon as the box holds a number, before it is left.
    c.box->selectAll();
    // Typing over the selection replaces the bad text, and no Return follows, so the mark must go
    // through the change of text alone.
    QTest::keyClicks(c.box, QLatin1String(c.mended));
    EXPECT_FALSE(marked(c.box)) << c.box->text().toStdString();
    EXPECT_TRUE(c.box->toolTip().isEmpty());
  }
  EXPECT_EQ(normal, QApplication::palette(Lam(1)).color(QPalette::Text));
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(CauchyTest, AFitBeyondTheNumberRangeIsReportedAndShowsNothing) {
  Open();
  // 1 / lambda^2 is still a number, its square in the fit's sums is not.
  Row(1, "1e-150", ".110");
  // For 1e-150, 1/lambda^2 is 1e300, which a double holds; its square would be 1e600, far above
  // the limit of about 1.8e308.
  Row(2, "2e-150", ".105");
  Desired("5145");
  Button("cmdCompute")->click();
  // Fatal because the next line indexes the first message. The wording is left open; it just may
  // not be empty.
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_FALSE(dialogs.Messages()[0].empty());
  EXPECT_EQ(Answer(), "Not Ready");
  EXPECT_EQ(state.fitCoef[1], 0);
  EXPECT_TRUE(Plot()->Ops().empty());
  EXPECT_TRUE(Spin()->isEnabled());
}

TEST_F(CauchyTest, TwoPairsAtOneWavelengthGiveAnEstimateOfZero) {
  Open();
  Row(1, "5145", ".110");
  Row(2, "5145", ".120");
  Desired("6328");
  Button("cmdCompute")->click();
  EXPECT_TRUE(dialogs.shown.empty());
  // With both points at one x there is no slope to find. The fit gives zero for both coefficients
  // and the answer reads "0", not "Not Ready", without a message.
  EXPECT_EQ(Answer(), "0");
  EXPECT_EQ(state.fitCoef[1], 0);
  EXPECT_EQ(state.fitCoef[2], 0);
}

TEST_F(CauchyTest, SpinScalesTheMaximumAndRedrawsThePoints) {
  Open();
  WorkedExamplePairs();
  Button("cmdPlot")->click();
  QLineEdit* box = Box(QStringLiteral("txtMaxDnDc"));

  Spin()->UpButton()->click();
  EXPECT_DOUBLE_EQ(cauchy->YMax(), 0.25 * 1.05);
  EXPECT_EQ(box->text().toStdString(), "0.2625");
  EXPECT_DOUBLE_EQ(Plot()->Scale().top, 0.25 * 1.05);
  // Exactly two circles means the old drawing was wiped before the points were drawn again;
  // otherwise there would be four.
  EXPECT_EQ(CircleXs(Plot()), (std::vector<double>{InvSq(4880), InvSq(6328)}));
  // Each recorded operation carries the scale in force when it was drawn, so this shows that the
  // scale changed before the points were redrawn.
  EXPECT_EQ(OpsOf(Plot(), PlotOp::Kind::Circle)[0].scale.top, 0.25 * 1.05);

  Spin()->DownButton()->click();
  // Up and down are not inverses: 0.25 x 1.05 is 0.2625, and 0.2625 x 0.95 is 0.249375, slightly
  // below the start.
  EXPECT_DOUBLE_EQ(cauchy->YMax(), 0.25 * 1.05 * 0.95);
  EXPECT_EQ(box->text().toStdString(), text::DisplayForm(0.25 * 1.05 * 0.95));
  EXPECT_DOUBLE_EQ(Plot()->Scale().top, 0.25 * 1.05 * 0.95);
  EXPECT_EQ(CircleXs(Plot()).size(), 2u);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(CauchyTest, TheMaximumBoxRescalesAndClearsTheFittedLine) {
  for (Leave how : {Leave::ByEnter, Leave::ByFocus}) {
    Open();
    WorkedExamplePairs();
    Button("cmdPlot")->click();
    Button("cmdCompute")->click();
    ASSERT_EQ(OpsOf(Plot(), PlotOp::Kind::Line).size(), 1u);

    TypeYMax(QStringLiteral("0.4"), how);
    EXPECT_DOUBLE_EQ(cauchy->YMax(), 0.4);
    EXPECT_DOUBLE_EQ(Plot()->Scale().top, 0.4);
    // The points again, without the line and the estimate's mark.
    EXPECT_TRUE(OpsOf(Plot(), PlotOp::Kind::Line).empty());
    EXPECT_EQ(CircleXs(Plot()), (std::vector<double>{InvSq(4880), InvSq(6328)}));
    EXPECT_FALSE(Spin()->isEnabled()) << "only a new load enables the spin button again";
    // Loads a new window, so the second pass starts with the default maximum and a working spin
    // button.
    Button("cmdClear")->click();
  }
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(CauchyTest, AMaximumThatIsNotAPositiveNumberIsRefused) {
  for (const char* typed : {"0", "-0.3", "abc", "", "0.3x"}) {
    SCOPED_TRACE(typed);
    Open();
    WorkedExamplePairs();
    Button("cmdPlot")->click();
    Button("cmdCompute")->click();
    // The count is taken with the line and mark present. A refused maximum must leave them on the
    // plot, unlike an accepted one, which clears them.
    const size_t opsBefore = Plot()->Ops().size();

    TypeYMax(QLatin1String(typed), Leave::ByEnter);
    EXPECT_DOUBLE_EQ(cauchy->YMax(), 0.25);
    EXPECT_EQ(Box(QStringLiteral("txtMaxDnDc"))->text().toStdString(), "0.25");
    EXPECT_DOUBLE_EQ(Plot()->Scale().top, 0.25);
    EXPECT_EQ(Plot()->Ops().size(), opsBefore);
    Button("cmdClear")->click();
  }
}

TEST_F(CauchyTest, ClearLoadsTheWindowAfresh) {
  Open();
  WorkedExamplePairs();
  Row(3, "5000", "x");
  // Has to come before the compute, which disables the spin button.
  Spin()->UpButton()->click();
  Button("cmdPlot")->click();
  Button("cmdCompute")->click();
  QPointer<Cauchy> old = cauchy;

  Button("cmdClear")->click();
  // The old window is only scheduled for deletion during the click, as its own button is still
  // being handled; the pending delete is carried out here so that the pointer can be checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(old.isNull());
  cauchy = windows.Find<Cauchy>(WindowId::Cauchy);
  ASSERT_NE(cauchy, nullptr);
  // One load from opening and one from Clear.
  EXPECT_EQ(cauchyLoads, 2);
  EXPECT_TRUE(cauchy->isVisible());
  for (int i = 1; i <= Cauchy::kRows; ++i) {
    EXPECT_TRUE(Lam(i)->text().isEmpty()) << i;
    EXPECT_TRUE(DnDc(i)->text().isEmpty()) << i;
  }
  EXPECT_EQ(Box(QStringLiteral("txtDesiredLam"))->text().toStdString(), "6328");
  EXPECT_EQ(Answer(), "Not Ready");
  EXPECT_EQ(Box(QStringLiteral("txtMaxDnDc"))->text().toStdString(), "0.25");
  EXPECT_DOUBLE_EQ(Plot()->Scale().top, 0.25);
  EXPECT_TRUE(Plot()->Ops().empty());
  EXPECT_EQ(Plot()->FillColour(), PaletteColour(9));
  EXPECT_TRUE(Button("cmdPlot")->isEnabled());
  EXPECT_TRUE(Spin()->isEnabled());

  // The pair count starts again from nothing: a new maximum draws no old points.
  Spin()->UpButton()->click();
  EXPECT_TRUE(Plot()->Ops().empty());
}

TEST_F(CauchyTest, ReturnToSummaryTakesTheEstimateAndComputesTheResults) {
  Open();
  WorkedExamplePairs();
  Button("cmdCompute")->click();
  const int eventsBefore = dialogs.eventsRun;
  ASSERT_FALSE(SummaryZimm()->isEnabled());

  Button("cmdReturn")->click();
  EXPECT_FALSE(cauchy->isVisible());
  EXPECT_TRUE(summary->isVisible());
  // The box's text is what is taken: the estimate as shown.
  EXPECT_EQ(state.dnDc, 0.1087619f);
  const fit::Results expected = fit::ComputeResults(1.5f, 0.1087619f, 6328, 100, 2000);
  EXPECT_EQ(state.opticalK, expected.opticalK);
  EXPECT_EQ(state.mw, expected.mw);
  EXPECT_EQ(state.a2, expected.a2);
  EXPECT_EQ(In<QLabel>(summary, QStringLiteral("lblMw"))->text().toStdString(),
            text::DisplayForm(expected.mw));
  EXPECT_TRUE(SummaryZimm()->isEnabled());
  EXPECT_EQ(summary->focusWidget(), SummaryDnDc());
  EXPECT_GT(dialogs.eventsRun, eventsBefore);
  EXPECT_TRUE(dialogs.shown.empty());

  // Kept as it was left for the next Figure dn/dc.
  summary->findChild<QPushButton*>(QStringLiteral("cmdFigure"))->click();
  // Returning hides the window without destroying it: the same object is shown again with its
  // answer, and the load count stays at 1.
  EXPECT_EQ(windows.Find<Cauchy>(WindowId::Cauchy), cauchy.data());
  EXPECT_EQ(cauchyLoads, 1);
  EXPECT_EQ(Answer(), "0.1087619");
}

// dn/dc typed and taken first, then an estimate from other wavelengths: the estimate is the one
// dn/dc the box shows and every result uses, and leaving the box does not bring the old one back.
TEST_F(CauchyTest, AnEstimateFromTheDnDcWindowIsTheDnDcEveryResultUses) {
  summary = qobject_cast<Summary*>(windows.Show(WindowId::Summary));
  QApplication::setActiveWindow(summary);
  SummaryDnDc()->setFocus(Qt::MouseFocusReason);
  SummaryDnDc()->setText(QStringLiteral("0.110"));
  QTest::keyClick(SummaryDnDc(), Qt::Key_Return);
  // Confirms that the typed value really was taken; without it the later checks could not show
  // that the estimate replaced an older one.
  ASSERT_EQ(state.dnDc, 0.110f);
  Open();
  WorkedExamplePairs();
  Button("cmdCompute")->click();
  Button("cmdReturn")->click();
  QApplication::setActiveWindow(summary);
  EXPECT_EQ(SummaryDnDc()->text(), QStringLiteral("0.1087619"));
  const fit::Results expected = fit::ComputeResults(1.5f, 0.1087619f, 6328, 100, 2000);
  // Called twice, right after the return and again after focus has moved through the dn/dc box,
  // since leaving that box is where an old value could come back.
  const auto showsTheEstimate = [&] {
    EXPECT_EQ(state.dnDc, 0.1087619f);
    EXPECT_EQ(state.mw, expected.mw);
    EXPECT_EQ(state.a2, expected.a2);
    EXPECT_EQ(state.opticalK, expected.opticalK);
    EXPECT_EQ(In<QLabel>(summary, QStringLiteral("lblMw"))->text().toStdString(),
              text::DisplayForm(expected.mw));
    EXPECT_EQ(SummaryDnDc()->text(), QStringLiteral("0.1087619"));
  };
  showsTheEstimate();
  // The user clicks into the uncertainty box beside it: nothing changes.
  auto* err = In<QLineEdit>(summary, QStringLiteral("txtDnDcErr"));
  SummaryDnDc()->setFocus(Qt::MouseFocusReason);
  err->setFocus(Qt::MouseFocusReason);
  // Lets work queued by the focus changes run before the values are checked again.
  QApplication::processEvents();
  showsTheEstimate();
  // What is kept for the results file, the report and the Results command is the same dn/dc.
  EXPECT_EQ(state.keptResults.dnDcText, "0.1087619");
  EXPECT_EQ(state.keptResults.mw, expected.mw);
}

TEST_F(CauchyTest, ClosingTheWindowGoesBackLikeReturnToSummary) {
  Open();
  WorkedExamplePairs();
  Button("cmdCompute")->click();
  cauchy->close();
  EXPECT_FALSE(cauchy->isVisible());
  EXPECT_TRUE(summary->isVisible());
  EXPECT_EQ(state.dnDc, 0.1087619f);
  // The example state sets no mw, so a nonzero value shows that closing ran the computation; the
  // exact figures are checked in the test for the Return button.
  EXPECT_NE(state.mw, 0);
  EXPECT_TRUE(SummaryZimm()->isEnabled());
}

TEST_F(CauchyTest, ReturnWithoutADnDcComputesNothingAndLeavesZimmPlotAlone) {
  struct Case {
    const char* text;
    float dnDc;  // what dnDc holds afterwards
  };
  // "1e40" is beyond the float range and is not taken at all.
  const Case cases[] = {{"0", 0}, {"", 0}, {"none", 0}, {"1e40", 0.2f}};
  for (bool zimmBefore : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.text) + (zimmBefore ? " with Zimm Plot enabled" : ""));
      Open();
      if (zimmBefore) {
        // A dn/dc typed into the summary earlier has computed results and enabled Zimm Plot.
        QApplication::setActiveWindow(summary);
        SummaryDnDc()->setText(QStringLiteral("0.2"));
        QTest::keyClick(SummaryDnDc(), Qt::Key_Return);
        QApplication::setActiveWindow(cauchy);
      } else {
        // Puts the same 0.2 in the state without going through the summary, so no results exist
        // and Zimm Plot stays disabled.
        state.dnDc = 0.2f;
      }
      ASSERT_EQ(SummaryZimm()->isEnabled(), zimmBefore);
      // Nonzero when the typed 0.2 has already produced results, 0 otherwise; in both situations
      // the return must leave it as it is.
      const float mwBefore = state.mw;
      summary->SetDnDcTextQuietly(QLatin1String(c.text));

      Button("cmdReturn")->click();
      EXPECT_TRUE(summary->isVisible());
      EXPECT_EQ(state.dnDc, c.dnDc);
      EXPECT_EQ(state.mw, mwBefore);
      EXPECT_EQ(SummaryZimm()->isEnabled(), zimmBefore);
      EXPECT_TRUE(dialogs.shown.empty());

      // Both windows are rebuilt for each case, because a summary kept from an earlier pass would
      // still have Zimm Plot enabled.
      delete windows.Find(WindowId::Cauchy);
      windows.Unload(WindowId::Summary);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      // The state survives the windows, so the values from this pass are cleared by hand before
      // the next.
      state.mw = 0;
      state.dnDc = 0;
    }
  }
}

}  // namespace
}  // namespace vorlane::ui
