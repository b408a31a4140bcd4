// The analysis windows the main window opens: where each goes on the screen, and how each lays
// itself out on a larger one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <ostream>
#include <string>

#include "support/route_of.h"
#include "ui/common/window_registry.h"
#include "ui/main/main_window_support.h"

namespace vorlane::testing {
namespace {

using ui::Placement;
using ui::WindowId;

// Runs the same checks over a table of analysis windows, each built through the main window's
// registry with a data file already open. One parameterised suite compares a freshly loaded
// window's state, size and position with the placement rule named in its table row. The other
// shows the window at two sizes and checks that its plot takes at least half of the added room and
// that no visible child sticks out. Both rely on the shared fixture to open the file and take a
// route before a window is loaded.
struct PlacedCase {
  const char* label;
  WindowId id;
  Placement placement;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type; without it a failing case would be printed as raw bytes.
void PrintTo(const PlacedCase& c, std::ostream* os) {
  *os << c.label;
}

class ProgramWindowTest : public MainWindowTest {
 protected:
  // A file open, so that every window has data to load.
  void SetUp() override {
    Open(Fixture("ZIMM.GAL"));
    // A fatal failure here keeps the test body from running, so no window is loaded on an empty
    // data set.
    ASSERT_GT(state.data.numConcs, 1);
    testing::TakeRoute(state, AngularMethod::Guinier);
  }

  // Uses EXPECT because ASSERT can't be used in a function that returns a value; a null pointer
  // therefore still reaches the caller, which has to assert again before using it.
  QWidget* Load(WindowId id) {
    QWidget* w = window->Windows().Load(id);
    EXPECT_NE(w, nullptr);
    return w;
  }
};

class ProgramWindowPlacementTest : public ProgramWindowTest,
                                   public ::testing::WithParamInterface<PlacedCase> {};

TEST_P(ProgramWindowPlacementTest, EachWindowIsBuiltWhereItsRuleSays) {
  const QRect area = window->screen()->availableGeometry();
  QWidget* w = Load(GetParam().id);
  ASSERT_NE(w, nullptr);
  const QRect frame(w->pos(), w->size());
  if (GetParam().placement == Placement::Maximised) {
    // The state bit and the size are checked separately, since the bit alone doesn't prove that
    // the window has been given the screen's size.
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w->width(), area.width());
    EXPECT_EQ(w->height(), area.height());
  } else {
    EXPECT_FALSE(w->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(area.contains(frame)) << frame.width() << "x" << frame.height();
    // On an area 1920 wide this accepts widths from 1344 to 1919.
    EXPECT_GE(w->width(), 0.7 * area.width());
    EXPECT_GE(w->height(), 0.7 * area.height());
    EXPECT_LT(w->width(), area.width());
    EXPECT_LT(w->height(), area.height());
    // Centred: as much room on either side.
    EXPECT_LE(std::abs((frame.left() - area.left()) - (area.right() - frame.right())), 1);
    // One pixel of slack covers an odd remainder: 273 spare pixels split into 136 and 137.
    EXPECT_LE(std::abs((frame.top() - area.top()) - (area.bottom() - frame.bottom())), 1);
  }
}

// The labels become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Windows, ProgramWindowPlacementTest,
    ::testing::Values(PlacedCase{"VuData", WindowId::VuData, Placement::Maximised},
                      PlacedCase{"Guinier", WindowId::Guinier, Placement::Maximised},
                      PlacedCase{"Debye", WindowId::Debye, Placement::Maximised},
                      PlacedCase{"RgvsC", WindowId::RgvsC, Placement::Maximised},
                      PlacedCase{"IvsC", WindowId::IvsC, Placement::Maximised},
                      PlacedCase{"Summary", WindowId::Summary, Placement::Maximised},
                      PlacedCase{"Zimm", WindowId::Zimm, Placement::Maximised},
                      PlacedCase{"Cauchy", WindowId::Cauchy, Placement::Maximised},
                      PlacedCase{"Compare", WindowId::Compare, Placement::Fraction},
                      PlacedCase{"Series", WindowId::Series, Placement::Maximised}),
    [](const auto& info) { return std::string(info.param.label); });

struct PlotCase {
  const char* label;
  WindowId id;
  const char* plot;
};

void PrintTo(const PlotCase& c, std::ostream* os) {
  *os << c.label;
}

class ProgramWindowLayoutTest : public ProgramWindowTest,
                                public ::testing::WithParamInterface<PlotCase> {
 protected:
  // Resizes the window as a window manager would and lets it lay itself out.
  static void ResizeShown(QWidget* w, QSize size) {
    // QWidget::resize clamps to the minimum and maximum size, so the asserts below catch a window
    // that can't become as small as asked. A failure there leaves only this helper, not the
    // calling test.
    w->resize(size);
    // Layout requests are posted events; delivering them now lets the children's geometry be read
    // straight afterwards.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(w->width(), size.width());
    ASSERT_EQ(w->height(), size.height());
  }

  // Every widget shown lies inside the window.
  static void ExpectAllInside(QWidget* w) {
    for (const QWidget* child : w->findChildren<QWidget*>()) {
      // Skips children hidden within the window, and those that are windows themselves and so
      // aren't confined to it.
      if (!child->isVisibleTo(w) || child->isWindow()) continue;
      // A child's position is relative to its own parent, so nested children are mapped to the
      // window first. A visible child of size 0x0 fails, because QRect never counts a null
      // rectangle as contained.
      const QRect at(child->mapTo(w, QPoint(0, 0)), child->size());
      EXPECT_TRUE(w->rect().contains(at))
          << child->metaObject()->className() << " " << child->objectName().toStdString() << " at "
          << at.x() << "," << at.y() << " " << at.width() << "x" << at.height() << " in "
          << w->width() << "x" << w->height();
    }
  }
};

TEST_P(ProgramWindowLayoutTest, ThePlotTakesTheRoomOfALargerScreen) {
  QWidget* w = Load(GetParam().id);
  ASSERT_NE(w, nullptr);
  auto* plot = w->findChild<plot::PlotSurface*>(QLatin1String(GetParam().plot));
  ASSERT_NE(plot, nullptr);
  // Normal windows, so that the sizes are the test's and not the screen's.
  w->setWindowState(Qt::WindowNoState);
  w->show();
  ResizeShown(w, QSize(1280, 800));
  const QSize small = plot->size();
  ExpectAllInside(w);

  ResizeShown(w, QSize(1920, 1080));
  const QSize large = plot->size();
  // The window grows by 640 by 280, so the plot must gain more than half of that in each
  // direction.
  EXPECT_GT(large.width(), small.width() + 320) << small.width() << " -> " << large.width();
  EXPECT_GT(large.height(), small.height() + 140) << small.height() << " -> " << large.height();
  ExpectAllInside(w);
  w->hide();
}

// The third value is the plot's object name, which can't be derived from the label: Cauchy's plot
// is picDnDc.
INSTANTIATE_TEST_SUITE_P(Windows, ProgramWindowLayoutTest,
                         ::testing::Values(PlotCase{"Guinier", WindowId::Guinier, "picGuinier"},
                                           PlotCase{"Debye", WindowId::Debye, "picDebye"},
                                           PlotCase{"RgvsC", WindowId::RgvsC, "picRgvsC"},
                                           PlotCase{"IvsC", WindowId::IvsC, "picIvsC"},
                                           PlotCase{"Zimm", WindowId::Zimm, "picZimm"},
                                           PlotCase{"Cauchy", WindowId::Cauchy, "picDnDc"},
                                           PlotCase{"Compare", WindowId::Compare, "picCompare"}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace vorlane::testing
