/*
 * Drives the window registry with small probe windows instead of the real ones. Each probe is
 * registered with a factory and, for most windows, a pointer to a bool in AppState; the factory
 * counts its runs and sets the flag, and the probe logs its name when hidden. From these the tests
 * read how often a window was built, whether it counts as loaded and in which order windows were
 * closed. Unloading leaves the object alive until its deferred delete is delivered, so the tests
 * deliver those events by hand before they expect a window to be gone. A second fixture builds the
 * same probes under each placement and compares their geometry with the primary screen's available
 * area.
 */
#include "ui/common/window_registry.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace vorlane::ui {
namespace {

// A window that writes its name to a log when it is hidden, to see the order of unloading.
class Probe : public QWidget {
  Q_OBJECT

 public:
  // The log is borrowed and has to outlive the probe; a null log means that hiding is not
  // recorded.
  Probe(std::string name, std::vector<std::string>* hideLog)
      : name_(std::move(name)), log_(hideLog) {}

 protected:
  // Qt sends this event when a shown widget becomes hidden, so a probe that was loaded but not
  // shown leaves no entry in the log.
  void hideEvent(QHideEvent* event) override {
    if (log_ != nullptr) log_->push_back(name_);
    QWidget::hideEvent(event);
  }

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

// deleteLater only posts an event, and no event loop runs between the steps of a test. This
// delivers the pending deletes at once, for every object, since the receiver is null.
void RunDeferredDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The members are destroyed in reverse order, the hide log first and the state last. Probes write
// to the log when hidden, so TearDown gets rid of them while all the members still exist.
class WindowRegistryTest : public ::testing::Test {
 protected:
  // One window as the tests register it; the flag points into the fixture's state, or is null for
  // a window that has none.
  struct Slot {
    WindowId id;
    const char* name;
    bool* flag;
  };

  // Every window, flagged ones pointing into the state, Cauchy and SeeZimm without a flag.
  std::vector<Slot> AllSlots() {
    // The first seven entries stand in the order in which UnloadFlagged is expected to close them,
    // so changing the order here does not change that expectation but can blur the reversed
    // loading that goes with it.
    return {{WindowId::Debye, "Debye", &state.debyeLoaded},
            {WindowId::GridSetup, "GridSetup", &state.gridSetupLoaded},
            {WindowId::Guinier, "Guinier", &state.guinierLoaded},
            {WindowId::RgvsC, "RgvsC", &state.rgvsCLoaded},
            {WindowId::Summary, "Summary", &state.summaryLoaded},
            {WindowId::VuData, "VuData", &state.vuDataLoaded},
            {WindowId::Zimm, "Zimm", &state.zimmLoaded},
            {WindowId::IvsC, "IvsC", &state.ivsCLoaded},
            {WindowId::Cauchy, "Cauchy", nullptr},
            {WindowId::SeeZimm, "SeeZimm", nullptr}};
  }

  // Registers a probe window; its "constructor" sets the flag as a real window's load does.
  void RegisterProbe(WindowId id, const std::string& name, bool* flag) {
    // The factory runs later, inside Load or Show, so it copies the name and the flag pointer and
    // reaches the counters through the fixture.
    registry.Register(id, flag, [this, id, name, flag]() -> QWidget* {
      ++built[id];
      // Set by the factory, before the registry gets the window back; a test that expects true
      // afterwards also shows that the registry leaves it standing.
      if (flag != nullptr) *flag = true;
      // Built without a parent, so no other widget deletes it; its end comes from the registry or
      // from the test.
      auto* w = new Probe(name, &hideLog);
      w->setObjectName(QString::fromStdString(name));
      return w;
    });
  }

  void TearDown() override {
    // Goes through every id, registered or not, loaded or not, so Unload has to accept a window
    // that it does not hold.
    for (const Slot& s : AllSlots()) registry.Unload(s.id);
    RunDeferredDeletes();
  }

  // Declared before the registry, which keeps pointers to the flags in here.
  AppState state;
  WindowRegistry registry;
  // How often each factory has run; an id that was not built yet reads as 0.
  std::map<WindowId, int> built;
  std::vector<std::string> hideLog;
};

// Debye is left unregistered on purpose: asking for it must give null, not a failure. Guinier is
// looked up before its first Load to show that Find does not build anything.
TEST_F(WindowRegistryTest, LoadBuildsOnceAndFindOnlyReturnsALoadedWindow) {
  RegisterProbe(WindowId::Guinier, "Guinier", &state.guinierLoaded);
  EXPECT_TRUE(registry.IsRegistered(WindowId::Guinier));
  EXPECT_FALSE(registry.IsRegistered(WindowId::Debye));
  EXPECT_EQ(registry.Find(WindowId::Guinier), nullptr);
  EXPECT_EQ(registry.Load(WindowId::Debye), nullptr);

  QWidget* first = registry.Load(WindowId::Guinier);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(registry.Load(WindowId::Guinier), first);
  EXPECT_EQ(registry.Find(WindowId::Guinier), first);
  // The typed lookup has to give the very same object as the plain one.
  EXPECT_EQ(registry.Find<Probe>(WindowId::Guinier), first);
  EXPECT_EQ(built[WindowId::Guinier], 1);
  EXPECT_TRUE(state.guinierLoaded);
  // Load only builds; making the window visible is left to Show.
  EXPECT_FALSE(first->isVisible());
}

// Hiding is not unloading: the object, its flag and its place in the registry stay, so the second
// Show reuses the window and the build count remains 1.
TEST_F(WindowRegistryTest, ShowAndHideKeepTheSameWindow) {
  RegisterProbe(WindowId::Summary, "Summary", &state.summaryLoaded);
  QWidget* shown = registry.Show(WindowId::Summary);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_TRUE(state.summaryLoaded);

  registry.Hide(WindowId::Summary);
  EXPECT_FALSE(shown->isVisible());
  EXPECT_EQ(registry.Find(WindowId::Summary), shown);
  EXPECT_TRUE(state.summaryLoaded);

  EXPECT_EQ(registry.Show(WindowId::Summary), shown);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_EQ(built[WindowId::Summary], 1);
}

TEST_F(WindowRegistryTest, UnloadHidesClearsTheFlagAndDeletesLater) {
  RegisterProbe(WindowId::Zimm, "Zimm", &state.zimmLoaded);
  // A QPointer turns null when its object is destroyed, which lets the test tell a window that is
  // hidden but alive from one that is gone.
  QPointer<QWidget> window = registry.Show(WindowId::Zimm);
  ASSERT_TRUE(window);

  registry.Unload(WindowId::Zimm);
  EXPECT_FALSE(state.zimmLoaded);
  // The registry lets go of the window at once, although the object itself still exists at this
  // point.
  EXPECT_EQ(registry.Find(WindowId::Zimm), nullptr);
  ASSERT_TRUE(window);  // still there until the event loop deletes it
  EXPECT_FALSE(window->isVisible());
  RunDeferredDeletes();
  EXPECT_FALSE(window);

  // After an unload the factory has to run again, hence the build count of 2 and the flag set
  // anew.
  QWidget* fresh = registry.Load(WindowId::Zimm);
  EXPECT_NE(fresh, nullptr);
  EXPECT_EQ(built[WindowId::Zimm], 2);
  EXPECT_TRUE(state.zimmLoaded);
}

// A plain delete bypasses Unload, and the probe's destructor does not clear the flag. The flag is
// still true when Find is called, so Find has to notice the destroyed object itself.
TEST_F(WindowRegistryTest, AWindowDeletedElsewhereCountsAsNotLoaded) {
  RegisterProbe(WindowId::RgvsC, "RgvsC", &state.rgvsCLoaded);
  delete registry.Load(WindowId::RgvsC);
  EXPECT_EQ(registry.Find(WindowId::RgvsC), nullptr);
  EXPECT_NE(registry.Load(WindowId::RgvsC), nullptr);
  EXPECT_EQ(built[WindowId::RgvsC], 2);
}

// Checks both which windows UnloadFlagged closes and in what order. Windows with a null flag must
// survive it, and one whose flag is false must not be built just to be closed.
TEST_F(WindowRegistryTest, UnloadFlaggedUnloadsLoadedWindowsInResetOrderOnly) {
  const std::vector<Slot> windows = AllSlots();
  for (const Slot& s : windows) RegisterProbe(s.id, s.name, s.flag);
  // Loaded in reverse, so the unloading order cannot come from the loading order. IvsC stays
  // unloaded; Cauchy and SeeZimm have no flag.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    // Show rather than Load, because only a visible window gets the hide event that fills the log.
    if (it->id != WindowId::IvsC) registry.Show(it->id);
  }
  QPointer<QWidget> cauchy = registry.Find(WindowId::Cauchy);
  QPointer<QWidget> seeZimm = registry.Find(WindowId::SeeZimm);
  QPointer<QWidget> debye = registry.Find(WindowId::Debye);
  hideLog.clear();

  registry.UnloadFlagged();
  RunDeferredDeletes();

  // Seven names: the ten windows less IvsC, which was not loaded, and less Cauchy and SeeZimm,
  // which have no flag.
  EXPECT_EQ(hideLog, (std::vector<std::string>{"Debye", "GridSetup", "Guinier", "RgvsC", "Summary",
                                               "VuData", "Zimm"}));
  for (const Slot& s : windows) {
    if (s.flag != nullptr) {
      EXPECT_FALSE(*s.flag) << s.name;
    }
  }
  EXPECT_EQ(built[WindowId::IvsC], 0);
  EXPECT_FALSE(debye);
  ASSERT_TRUE(cauchy);
  ASSERT_TRUE(seeZimm);
  EXPECT_TRUE(cauchy->isVisible());
  EXPECT_TRUE(seeZimm->isVisible());
  // With no flag to consult, the registry must still count this window as loaded.
  EXPECT_EQ(registry.Find(WindowId::Cauchy), cauchy);
}

// The button's own click handler unloads the window that holds the button. An immediate delete
// would destroy both while the handler is still running, which is why Unload has to defer it.
TEST_F(WindowRegistryTest, AWindowMayUnloadItselfFromItsOwnButton) {
  registry.Register(WindowId::VuData, &state.vuDataLoaded, [this]() -> QWidget* {
    state.vuDataLoaded = true;
    auto* w = new QWidget;
    auto* button = new QPushButton("Return", w);
    button->setObjectName("cmdReturn");
    new QVBoxLayout(w);
    w->layout()->addWidget(button);
    // The window is the connection's context object, so the connection ends with it.
    QObject::connect(button, &QPushButton::clicked, w, [this, w, button] {
      registry.Unload(WindowId::VuData);
      // Still inside the handler: the window and its button must be alive.
      button->setText("Returned");
      w->setWindowTitle("after unload");
    });
    return w;
  });
  QPointer<QWidget> window = registry.Show(WindowId::VuData);
  ASSERT_TRUE(window);
  auto* button = window->findChild<QPushButton*>("cmdReturn");
  ASSERT_NE(button, nullptr);
  // click() runs the handler before it returns, so the checks below see the state after the unload
  // but before the deferred delete.
  button->click();

  EXPECT_FALSE(state.vuDataLoaded);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->windowTitle(), "after unload");
  EXPECT_FALSE(window->isVisible());
  RunDeferredDeletes();
  EXPECT_FALSE(window);
}

// The old object is still alive when Find is called, so here the cleared flag alone must make it
// count as not loaded. For a moment two windows exist for one id.
TEST_F(WindowRegistryTest, AWindowThatClearedItsOwnFlagIsBuiltAfreshOnTheNextLoad) {
  RegisterProbe(WindowId::VuData, "VuData", &state.vuDataLoaded);
  QPointer<QWidget> old = registry.Show(WindowId::VuData);
  ASSERT_TRUE(old);
  // What a window does when it unloads itself without the registry.
  old->hide();
  old->deleteLater();
  state.vuDataLoaded = false;

  EXPECT_EQ(registry.Find(WindowId::VuData), nullptr);
  QWidget* fresh = registry.Show(WindowId::VuData);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, old.data());
  EXPECT_TRUE(state.vuDataLoaded);
  RunDeferredDeletes();
  EXPECT_FALSE(old);
  // The late deletion of the old window must not take the new one out of the registry.
  EXPECT_EQ(registry.Find(WindowId::VuData), fresh);
}

// Where a window goes when it is built: probes built at 333 x 222, some holding a block whose
// minimum is a share of the screen's available area.
class PlacementTest : public WindowRegistryTest {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test computes with an empty
  // area.
  void SetUp() override {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    area = screen->availableGeometry();
    ASSERT_FALSE(area.isEmpty());
  }

  // Registers a probe as Guinier and loads it.
  QWidget* Build(Placement placement, double minimumShare = 0) {
    // A test may call this twice. The second registration has to replace the first, since each
    // factory captures its own share.
    registry.Register(
        WindowId::Guinier, &state.guinierLoaded,
        [this, minimumShare]() -> QWidget* {
          auto* w = new Probe("Guinier", nullptr);
          if (minimumShare > 0) {
            auto* block = new QWidget(w);
            // On an area of 1000 x 800 a share of 0.9 asks for 900 x 720; fractions of a pixel are
            // cut off.
            block->setMinimumSize(static_cast<int>(area.width() * minimumShare),
                                  static_cast<int>(area.height() * minimumShare));
            auto* layout = new QVBoxLayout(w);
            // Without margins the window's minimum is exactly the block's, which the size
            // comparison relies on.
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(block);
          }
          w->resize(333, 222);
          return w;
        },
        placement);
    return registry.Load(WindowId::Guinier);
  }

  QRect area;
};

// The window is loaded but not shown, so its size must come from the placement itself and not from
// the window system maximising it.
TEST_F(PlacementTest, AMaximisedWindowTakesTheAvailableAreaAndTheMaximisedState) {
  QWidget* w = Build(Placement::Maximised);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(w->width(), area.width());
  EXPECT_EQ(w->height(), area.height());
}

TEST_F(PlacementTest, AFractionWindowTakesMostOfTheAreaCentredInsideIt) {
  QWidget* w = Build(Placement::Fraction);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->windowState() & Qt::WindowMaximized);
  EXPECT_GE(w->width(), 0.7 * area.width());
  EXPECT_GE(w->height(), 0.7 * area.height());
  EXPECT_LT(w->width(), area.width());
  EXPECT_LT(w->height(), area.height());
  const QRect frame(w->pos(), w->size());
  EXPECT_TRUE(area.contains(frame));
  // An odd remainder cannot be split evenly: a 799 pixel window in a 1000 pixel area leaves 201,
  // which makes gaps of 100 and 101. Hence the tolerance of 1.
  EXPECT_LE(std::abs((frame.left() - area.left()) - (area.right() - frame.right())), 1);
  EXPECT_LE(std::abs((frame.top() - area.top()) - (area.bottom() - frame.bottom())), 1);
}

// The contents' minimum overrides the fraction, and the area overrides the contents' minimum. A
// share of 0.9 shows the first rule, a share of 1.5 the second.
TEST_F(PlacementTest, AFractionWindowIsNeverSmallerThanItsContentsNorLargerThanTheArea) {
  QWidget* roomy = Build(Placement::Fraction, 0.9);
  ASSERT_NE(roomy, nullptr);
  EXPECT_EQ(roomy->size(), roomy->minimumSizeHint());
  EXPECT_GT(roomy->width(), 0.85 * area.width());
  EXPECT_TRUE(area.contains(QRect(roomy->pos(), roomy->size())));
  // The first window has to go before the next Build, or Load could hand back the old one instead
  // of running the new factory.
  registry.Unload(WindowId::Guinier);
  RunDeferredDeletes();

  QWidget* huge = Build(Placement::Fraction, 1.5);
  ASSERT_NE(huge, nullptr);
  EXPECT_EQ(huge->width(), area.width());
  EXPECT_EQ(huge->height(), area.height());
  EXPECT_EQ(huge->pos(), area.topLeft());
}

// The odd size of 333 x 222 comes from the factory, so finding it again shows that the placement
// did not touch the window.
TEST_F(PlacementTest, AnAsBuiltWindowKeepsItsConstructedSizeAndState) {
  QWidget* w = Build(Placement::AsBuilt);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->width(), 333);
  EXPECT_EQ(w->height(), 222);
  EXPECT_EQ(w->windowState(), Qt::WindowNoState);
}

}  // namespace
}  // namespace vorlane::ui

#include "window_registry_test.moc"
