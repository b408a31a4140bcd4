/*
 * Drives the grid setup window with clicks and typed keys, then compares the text in its boxes
 * with the values that land in the shared AppState. The fixture registers a factory with a
 * WindowRegistry, so a test must call Open before it can use a box or a button. The radius and
 * step boxes reach the state on each edit, while the band box waits for OK. Later tests separate
 * hiding, which keeps the window and its texts, from closing and unloading, which destroy it so
 * that the next display loads first texts again.
 */
#include "ui/gridsetup/grid_setup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

#include "support/scripted_dialogs.h"
#include "support/widget_lookup.h"
#include "ui/common/window_context.h"
#include "ui/common/window_registry.h"
#include "ui/widgets/spin_button.h"

namespace vorlane::ui {
namespace {

// Expected in the total box when the step reads as 0, where the division behind the total has no
// result.
constexpr const char* kNoTotal = "no total: step is 0";

// Owns the state, the dialogs and the registry that the window works on, so each test starts from
// the same four numbers with no window built yet.
class GridSetupTest : public ::testing::Test {
 protected:
  GridSetupTest() {
    state.dataFilePath = "/data/run/PS200K.GAL";
    // The values the Debye window leaves behind, with a band the load must not touch.
    state.smallRg = 50;
    // 2000, 50 and 5 equal the texts the window loads with, so a test that must prove the load
    // wrote them sets other values first.
    state.largeRg = 2000;
    state.rgStep = 5;
    state.intBand = 35;
    // The factory runs when the window is shown and no instance exists, not here. It captures the
    // fixture, so the window must be gone before the fixture's members are.
    windows.Register(WindowId::GridSetup, &state.gridSetupLoaded, [this]() -> QWidget* {
      return new GridSetup(WindowContext{state, dialogs, windows});
    });
  }

  ~GridSetupTest() override {
    // The window goes before the members it was built on. If a test already closed it, the
    // QPointer is null and the delete does nothing.
    delete window.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Shows the window as the Debye window's right click does.
  GridSetup* Open() {
    // A window of another type would make the cast null. The check is an EXPECT because ASSERT
    // macros cannot be used in a function that returns a value.
    window = qobject_cast<GridSetup*>(windows.Show(WindowId::GridSetup));
    EXPECT_NE(window, nullptr);
    return window;
  }

  QLineEdit* Box(const char* name) const { return testing::Child<QLineEdit>(window, name); }
  std::string Text(const char* name) const { return Box(name)->text().toStdString(); }

  // A failed ASSERT here leaves this helper but not the calling test, which carries on with its
  // own checks.
  void Press(const char* spin, bool up) const {
    auto* button = testing::Child<SpinButton>(window, spin);
    ASSERT_NE(button, nullptr);
    (up ? button->UpButton() : button->DownButton())->click();
  }

  void Click(const char* name) const {
    auto* button = testing::Child<QPushButton>(window, name);
    ASSERT_NE(button, nullptr);
    button->click();
  }

  // Replaces a box's text the way the user does it: select all and type.
  void Type(const char* name, const char* text) const {
    QLineEdit* box = Box(name);
    box->selectAll();
    // An empty text has no keys to send, so the selection is removed with Delete; otherwise the
    // old text would stay.
    if (text[0] == '\0') {
      QTest::keyClick(box, Qt::Key_Delete);
    } else {
      // Keys arrive one at a time, so typing "100" also passes through "1" and "10", and the
      // window reacts to each of them.
      QTest::keyClicks(box, QLatin1String(text));
    }
  }

  AppState state;
  testing::ScriptedDialogs dialogs;
  WindowRegistry windows;
  // Becomes null by itself once Qt destroys the window, which is how the closing tests see that it
  // is really gone.
  QPointer<GridSetup> window;
};

TEST_F(GridSetupTest, LoadTakesTheFirstTextsAndShowsTheirTotal) {
  // Zeros here mean that the 50, 2000 and 5 found afterwards must come from the load: (2000 - 50)
  // / 5 * 100 = 39000.
  state.smallRg = 0;
  state.largeRg = 0;
  state.rgStep = 0;
  Open();
  EXPECT_TRUE(state.gridSetupLoaded);
  EXPECT_EQ(window->objectName(), QStringLiteral("GridSetup"));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Debye Grid Fit Setup"));
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isModal());
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblGalFile"))->text(),
            QStringLiteral("/data/run/PS200K.GAL"));
  EXPECT_EQ(Text("txtTotal"), "39000");
  EXPECT_EQ(state.gridTotal, 39000.0f);
  EXPECT_EQ(state.smallRg, 50.0f);
  EXPECT_EQ(state.largeRg, 2000.0f);
  EXPECT_EQ(state.rgStep, 5.0f);
  EXPECT_EQ(state.intBand, 35.0f);
  // The box loads with 50 while the state keeps 35, so the band shown and the band in force differ
  // until OK.
  EXPECT_EQ(Text("txtIntRange"), "50");
  EXPECT_TRUE(dialogs.shown.empty());
}

// One spin press with its outcome. Both texts are compared exactly, including the blank that
// stands in the sign's place of a positive number written by a spin.
struct SpinCase {
  const char* spin;
  bool up;
  const char* box;
  const char* text;   // the box after one press
  const char* total;  // the total box after it
};

class GridSetupSpinTest : public GridSetupTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(GridSetupSpinTest, OnePressStepsTheBoxAndTheRgBoxesRecompute) {
  const SpinCase& c = GetParam();
  Open();
  Press(c.spin, c.up);
  EXPECT_EQ(Text(c.box), c.text);
  EXPECT_EQ(Text("txtTotal"), c.total);
  EXPECT_EQ(state.gridTotal, std::stof(c.total));
  // The band box never reaches the state without OK.
  EXPECT_EQ(state.intBand, 35.0f);
}

// The steps are 10 and 400 for the radii, 1 for the step and 5 for the band. With the smallest
// radius at 60 the total is (2000 - 60) / 5 * 100 = 38800; the band does not enter it, so its rows
// keep 39000.
INSTANTIATE_TEST_SUITE_P(
    GridSetupButtons, GridSetupSpinTest,
    ::testing::Values(SpinCase{"spnRgSmall", true, "txtSmallRg", " 60", "38800"},
                      SpinCase{"spnRgSmall", false, "txtSmallRg", " 40", "39200"},
                      SpinCase{"spnRgLarge", true, "txtLargeRg", " 2400", "47000"},
                      SpinCase{"spnRgLarge", false, "txtLargeRg", " 1600", "31000"},
                      SpinCase{"spnStepSize", true, "txtStepSize", " 6", "32500"},
                      SpinCase{"spnStepSize", false, "txtStepSize", " 4", "48750"},
                      SpinCase{"spnIntRange", true, "txtIntRange", " 55", "39000"},
                      SpinCase{"spnIntRange", false, "txtIntRange", " 45", "39000"}));

TEST_F(GridSetupTest, SmallestRgUpGivesSixtyAndItsTotalInTheState) {
  Open();
  Press("spnRgSmall", true);
  EXPECT_EQ(state.smallRg, 60.0f);
  EXPECT_EQ(state.largeRg, 2000.0f);
  EXPECT_EQ(state.gridTotal, 38800.0f);
}

TEST_F(GridSetupTest, FiveStepsDownReachAZeroStepWithoutATotal) {
  Open();
  // The spin has no floor at 1: each press takes off 1, from 5 down to 0, where the total gives
  // way to its text.
  const std::vector<std::string> expected = {" 4", " 3", " 2", " 1", " 0"};
  for (const std::string& text : expected) {
    Press("spnStepSize", false);
    EXPECT_EQ(Text("txtStepSize"), text);
  }
  EXPECT_EQ(state.rgStep, 0.0f);
  EXPECT_EQ(Text("txtTotal"), kNoTotal);
  // One more press goes below zero, where the total is negative and shown like any other.
  Press("spnStepSize", false);
  // The minus sign takes the place of the leading blank, and 1950 / -1 * 100 gives -195000.
  EXPECT_EQ(Text("txtStepSize"), "-1");
  EXPECT_EQ(Text("txtTotal"), "-195000");
}

struct TypedCase {
  const char* small;
  const char* large;
  const char* step;
  const char* total;
};

class GridSetupTypedTest : public GridSetupTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(GridSetupTypedTest, TypingTheRgBoxesRecomputesAtOnce) {
  const TypedCase& c = GetParam();
  Open();
  // The total is recomputed during each of these three calls; the comparison below sees just the
  // one left after the last key.
  Type("txtSmallRg", c.small);
  Type("txtLargeRg", c.large);
  Type("txtStepSize", c.step);
  EXPECT_EQ(Text("txtTotal"), c.total);
  // The three kinds of text without a number end as a stored step of 0, the same as a typed 0.
  if (std::string(c.total) == kNoTotal) {
    EXPECT_EQ(state.rgStep, 0.0f);
  }
}

// The number at the start of a text counts and the rest is ignored, so "5.0 step" is 5, while
// "abc" and an empty box are 0. First row: (400 - 100) / 3 * 100 = 10000.
INSTANTIATE_TEST_SUITE_P(GridSetupTexts, GridSetupTypedTest,
                         ::testing::Values(TypedCase{"100", "400", "3", "10000"},
                                           // The span is taken without its sign.
                                           TypedCase{"2000", "50", "5", "39000"},
                                           TypedCase{"50", "2000", "-5", "-39000"},
                                           TypedCase{"50 A", "2000x", "5.0 step", "39000"},
                                           TypedCase{"50", "2000", "0", kNoTotal},
                                           TypedCase{"50", "2000", "", kNoTotal},
                                           TypedCase{"50", "2000", "abc", kNoTotal},
                                           TypedCase{"50", "2000", "0.0e5 A", kNoTotal}));

TEST_F(GridSetupTest, TypingTheBandWithoutOkLeavesItUnchanged) {
  Open();
  Type("txtIntRange", "80");
  // An edit in a radius box after the band edit shows that the recompute stores the radius without
  // taking the band along.
  Type("txtSmallRg", "70");
  EXPECT_EQ(state.intBand, 35.0f);
  EXPECT_EQ(state.smallRg, 70.0f);
  // Leaving by the Debye window without OK and coming back keeps the texts.
  window->hide();
  // Hiding leaves the instance registered, so Show returns the same pointer and no load overwrites
  // the texts.
  EXPECT_EQ(windows.Show(WindowId::GridSetup), window.data());
  EXPECT_EQ(Text("txtIntRange"), "80");
  EXPECT_EQ(state.intBand, 35.0f);
}

TEST_F(GridSetupTest, OkStoresTheFourBoxesAndOnlyHides) {
  Open();
  Type("txtSmallRg", "75");
  Type("txtLargeRg", "1500.5");
  Type("txtStepSize", "2.5");
  // OK stores the leading 20, but the box keeps its text as typed, as the check after the next
  // display confirms.
  Type("txtIntRange", "20 %");
  Click("cmdOK");
  EXPECT_EQ(state.smallRg, 75.0f);
  EXPECT_EQ(state.largeRg, 1500.5f);
  EXPECT_EQ(state.rgStep, 2.5f);
  EXPECT_EQ(state.intBand, 20.0f);
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(state.gridSetupLoaded);
  // Still loaded: the next display is the same window with the same texts.
  EXPECT_EQ(windows.Show(WindowId::GridSetup), window.data());
  EXPECT_EQ(Text("txtIntRange"), "20 %");
  EXPECT_EQ(Text("txtLargeRg"), "1500.5");
}

TEST_F(GridSetupTest, OkStoresAZeroStepAsTyped) {
  Open();
  Type("txtStepSize", "none");
  Click("cmdOK");
  EXPECT_EQ(state.rgStep, 0.0f);
  EXPECT_EQ(state.smallRg, 50.0f);
  EXPECT_EQ(state.largeRg, 2000.0f);
  // The untouched band box still holds its loaded 50, and OK writes that over the 35 in the state.
  EXPECT_EQ(state.intBand, 50.0f);
}

TEST_F(GridSetupTest, DefaultsPutTheFirstTextsBackAndTheBandWaitsForOk) {
  Open();
  Type("txtSmallRg", "10");
  Type("txtLargeRg", "90");
  Type("txtStepSize", "0");
  // All four boxes are moved off their first texts, so each value below must come from the
  // Defaults button. The band alone stays at 35 in the state.
  Type("txtIntRange", "5");
  Click("cmdDefaults");
  EXPECT_EQ(Text("txtSmallRg"), "50");
  EXPECT_EQ(Text("txtLargeRg"), "2000");
  EXPECT_EQ(Text("txtStepSize"), "5");
  EXPECT_EQ(Text("txtIntRange"), "50");
  EXPECT_EQ(Text("txtTotal"), "39000");
  EXPECT_EQ(state.smallRg, 50.0f);
  EXPECT_EQ(state.largeRg, 2000.0f);
  EXPECT_EQ(state.rgStep, 5.0f);
  EXPECT_EQ(state.gridTotal, 39000.0f);
  EXPECT_EQ(state.intBand, 35.0f);
}

TEST_F(GridSetupTest, HelpShowsItsEightLines) {
  Open();
  Click("cmdHelp");
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  const std::string text = dialogs.Messages()[0];
  // Lines in this message are parted by a lone carriage return, so a line feed anywhere would be a
  // mistake.
  EXPECT_EQ(text.find('\n'), std::string::npos);
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  // Each search starts just past the previous return, so two returns in a row give an empty line,
  // which the seventh expected line needs.
  for (auto cr = text.find('\r'); cr != std::string::npos; cr = text.find('\r', start)) {
    lines.push_back(text.substr(start, cr - start));
    start = cr + 1;
  }
  // The last line has no return after it and would be lost without this push.
  lines.push_back(text.substr(start));
  const std::vector<std::string> expected = {
      "The Debye fit involves a slow, inefficient grid search ",
      "over a parameter space of particle radius and Rayleigh factor",
      "at zero scattering vector.  Specify the smallest & largest radiuis of gyration",
      "trial values directly.  Your choice of these parameters affects the time to fit.",
      "Specify the Rayleigh factor range as percent below and above",
      "the Rayleigh factor at the first angle.  This choice does not affect time to fit.",
      "",
      "The default values require about 30 s on a slow Pentium."};
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(window->isVisible());
}

TEST_F(GridSetupTest, FrameCloseUnloadsAndTheNextDisplayStartsAfresh) {
  Open();
  Type("txtSmallRg", "80");
  Type("txtIntRange", "30");
  Click("cmdOK");
  EXPECT_EQ(state.intBand, 30.0f);
  // OK only hid the window, so this brings back the same one and the edit below acts on it.
  windows.Show(WindowId::GridSetup);
  Type("txtLargeRg", "900");
  EXPECT_EQ(state.largeRg, 900.0f);

  window->close();
  // Destruction is queued by the close and happens when the event is delivered; without this the
  // pointer would not be null yet.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  // A frame close leaves the loaded flag set, unlike the reset tested below, so the flag alone
  // does not tell whether a window exists.
  EXPECT_TRUE(state.gridSetupLoaded);

  Open();
  EXPECT_EQ(Text("txtSmallRg"), "50");
  EXPECT_EQ(Text("txtLargeRg"), "2000");
  EXPECT_EQ(Text("txtIntRange"), "50");
  // The new load replaces the stored 80 and 900 with 50 and 2000, while the band of 30 accepted by
  // OK survives it.
  EXPECT_EQ(state.smallRg, 50.0f);
  EXPECT_EQ(state.largeRg, 2000.0f);
  EXPECT_EQ(state.rgStep, 5.0f);
  EXPECT_EQ(state.intBand, 30.0f);
}

TEST_F(GridSetupTest, ResetUnloadsItAndClearsTheFlag) {
  Open();
  windows.UnloadFlagged();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  EXPECT_FALSE(state.gridSetupLoaded);
}

}  // namespace
}  // namespace vorlane::ui
