#include "ui/vudata/vu_data.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <string>

#include "support/scripted_dialogs.h"
#include "ui/common/window_registry.h"
#include "ui/vudata/vu_data_text.h"

namespace vorlane::ui {
namespace {

// The viewer needs no dialogs or registry of its own; these stand in for the program's.
WindowContext Context(AppState& state) {
  static testing::ScriptedDialogs dialogs;
  static WindowRegistry windows;
  return {state, dialogs, windows};
}

void RunDeferredDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The solvent at 0 g/mL and two solutions at two angles; one point deleted.
AppState SmallState() {
  AppState state;
  state.dataFilePath = "/data/run/PS200K.GAL";
  DataSet& d = state.data;
  d.numAngles = 2;
  d.numConcs = 3;
  d.conc[0] = 0;
  d.conc[1] = 0.00025f;
  d.conc[2] = 0.0015f;
  d.angleDeg[1] = 45;
  d.angleDeg[2] = 90.5f;
  d.intensity[0][1] = 1000;
  d.intensity[0][2] = 812.5f;
  d.intensity[1][1] = 2000;
  d.intensity[1][2] = -123;
  d.intensity[2][1] = 3.208e-5f;
  d.intensity[2][2] = 0;
  return state;
}

// Twelve angles and ten concentrations: a listing longer than the box holds.
AppState LargeState() {
  AppState state;
  state.dataFilePath = "/data/run/LARGE.GAL";
  DataSet& d = state.data;
  d.numAngles = 12;
  d.numConcs = 10;
  for (int a = 1; a <= 12; ++a) d.angleDeg[a] = 20.0f + 10.0f * static_cast<float>(a);
  for (int c = 0; c < 10; ++c) {
    d.conc[c] = 0.0002f * static_cast<float>(c);
    for (int a = 1; a <= 12; ++a) d.intensity[c][a] = 1000.0f + 137.25f * static_cast<float>(c * a);
  }
  return state;
}

TEST(VuDataText, ListsHeaderAndEveryReadingWithSignBlanks) {
  const std::string expected =
      "/data/run/PS200K.GAL\r\n"
      "Number of angles:   2\r\n"
      "Number of concentrations, including solvent:   3\r\n"
      "A negative intensity indicates you 'deleted' that point.\r\n"
      "\r\n"
      " 0 g/mL\r\n"
      "Angle:  45 Intensity:   1000\r\n"
      "Angle:  90.5 Intensity:   812.5\r\n"
      " .00025 g/mL\r\n"
      "Angle:  45 Intensity:   2000\r\n"
      "Angle:  90.5 Intensity:  -123\r\n"
      " .0015 g/mL\r\n"
      "Angle:  45 Intensity:   3.208E-05\r\n"
      "Angle:  90.5 Intensity:   0\r\n";
  EXPECT_EQ(VuDataText(SmallState()), expected);
}

TEST(VuDataText, NoDataGivesTheHeaderOnly) {
  AppState state;
  state.dataFilePath = "*.GAL";
  EXPECT_EQ(VuDataText(state),
            "*.GAL\r\nNumber of angles:   0\r\nNumber of concentrations, including solvent:   0\r\n"
            "A negative intensity indicates you 'deleted' that point.\r\n\r\n");
}

TEST(VuDataText, CountsBeyondTheArraysAreNotFollowed) {
  AppState state = SmallState();
  state.data.numAngles = 400;
  state.data.numConcs = 400;
  const std::string listing = VuDataText(state);
  size_t headers = 0;
  for (size_t at = listing.find(" g/mL\r\n"); at != std::string::npos;
       at = listing.find(" g/mL\r\n", at + 1)) {
    ++headers;
  }
  EXPECT_EQ(headers, static_cast<size_t>(kConcExtent));
}

TEST(VuData, LoadSetsTheFlagTheBoxAndTheCaption) {
  AppState state = SmallState();
  VuData window(Context(state));
  EXPECT_TRUE(state.vuDataLoaded);
  EXPECT_EQ(window.objectName(), "VuData");
  EXPECT_EQ(window.windowTitle(),
            "/data/run/PS200K.GAL:  A negative value indicates 'deleted' point.");
  EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);

  auto* box = window.findChild<QPlainTextEdit*>("txtVuData");
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isReadOnly());
  EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  // One line of the box per listed line, with no CR left over.
  const QString shown = box->toPlainText();
  EXPECT_FALSE(shown.contains(QLatin1Char('\r')));
  EXPECT_EQ(shown.split(QLatin1Char('\n')).value(10), "Angle:  90.5 Intensity:  -123");
  EXPECT_EQ(window.BoxText(), VuDataText(state));

  auto* cmdReturn = window.findChild<QPushButton*>("cmdReturn");
  ASSERT_NE(cmdReturn, nullptr);
  EXPECT_EQ(cmdReturn->text(), "&Return to Main Menu");
}

TEST(VuData, ALongListingIsCutAt2500CharactersInTheMiddleOfALine) {
  AppState state = LargeState();
  const std::string full = VuDataText(state);
  ASSERT_GT(full.size(), kVuDataMaxLength);

  VuData window(Context(state));
  const std::string boxText = window.BoxText();
  EXPECT_EQ(boxText, full.substr(0, kVuDataMaxLength));

  // The cut falls inside an angle line of a solution, not at a line end.
  const size_t lineStart = full.rfind("\r\n", kVuDataMaxLength - 1) + 2;
  const size_t lineEnd = full.find("\r\n", lineStart);
  EXPECT_LT(lineStart, kVuDataMaxLength);
  EXPECT_GT(lineEnd, kVuDataMaxLength);
  EXPECT_EQ(full.compare(lineStart, 7, "Angle: "), 0);
  EXPECT_NE(full.rfind(" .0002 g/mL", lineStart), std::string::npos);
}

TEST(VuData, TypingAndPastingStopAtTheMaximumLength) {
  AppState state = SmallState();
  const std::string listing = VuDataText(state);
  VuData window(Context(state));
  window.show();
  auto* box = window.findChild<QPlainTextEdit*>("txtVuData");
  ASSERT_NE(box, nullptr);
  box->setFocus();
  box->moveCursor(QTextCursor::End);

  QTest::keyClicks(box, QString(3000, QLatin1Char('x')));
  std::string typed = window.BoxText();
  EXPECT_EQ(typed.size(), kVuDataMaxLength);
  EXPECT_EQ(typed.substr(0, listing.size()), listing);
  EXPECT_EQ(typed.back(), 'x');

  // A full box takes nothing more, neither a key nor a line break nor a paste...
  QTest::keyClick(box, Qt::Key_Y);
  QTest::keyClick(box, Qt::Key_Return);
  QApplication::clipboard()->setText("pasted");
  box->paste();
  EXPECT_EQ(window.BoxText(), typed);

  // ...but what is removed can be typed again; a line break counts as CR LF.
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClick(box, Qt::Key_Backspace);
  QApplication::clipboard()->setText("a\nb\nc");
  box->paste();
  typed = window.BoxText();
  EXPECT_EQ(typed.size(), kVuDataMaxLength);
  EXPECT_EQ(typed.substr(typed.size() - 3), "a\r\n");
}

TEST(VuData, ReturnShowsTheMainWindowAndUnloadsTheViewer) {
  AppState state = SmallState();
  QWidget mainWindow;
  auto* window = new VuData(Context(state));
  QPointer<VuData> guard = window;
  QObject::connect(window, &VuData::Returned, &mainWindow, &QWidget::show);
  QSignalSpy returned(window, &VuData::Returned);
  window->show();
  ASSERT_TRUE(window->isVisible());

  QTest::mouseClick(window->findChild<QPushButton*>("cmdReturn"), Qt::LeftButton);
  EXPECT_EQ(returned.count(), 1);
  EXPECT_TRUE(mainWindow.isVisible());
  EXPECT_FALSE(state.vuDataLoaded);
  ASSERT_TRUE(guard);
  EXPECT_FALSE(guard->isVisible());
  RunDeferredDeletes();
  EXPECT_FALSE(guard);
}

TEST(VuData, ClosingTheWindowReturnsLikeTheButton) {
  AppState state = SmallState();
  QPointer<VuData> window = new VuData(Context(state));
  QSignalSpy returned(window.data(), &VuData::Returned);
  window->show();
  window->close();
  EXPECT_EQ(returned.count(), 1);
  EXPECT_FALSE(state.vuDataLoaded);
  RunDeferredDeletes();
  EXPECT_FALSE(window);
}

TEST(VuData, EachOpeningThroughTheRegistryListsTheCurrentData) {
  AppState state = SmallState();
  QWidget mainWindow;
  WindowRegistry registry;
  registry.Register(WindowId::VuData, &state.vuDataLoaded, [&]() -> QWidget* {
    auto* w = new VuData(Context(state));
    QObject::connect(w, &VuData::Returned, &mainWindow, [&] {
      mainWindow.show();
      registry.Unload(WindowId::VuData);
    });
    return w;
  });

  auto* first = registry.Show(WindowId::VuData)->findChild<QPushButton*>("cmdReturn");
  EXPECT_TRUE(state.vuDataLoaded);
  first->click();
  EXPECT_FALSE(state.vuDataLoaded);
  EXPECT_EQ(registry.Find(WindowId::VuData), nullptr);
  RunDeferredDeletes();

  state.data.intensity[2][1] = -state.data.intensity[2][1];  // deleted on the main window
  auto* second = registry.Find<VuData>(WindowId::VuData);
  EXPECT_EQ(second, nullptr);
  second = qobject_cast<VuData*>(registry.Show(WindowId::VuData));
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->BoxText().find("Angle:  45 Intensity:  -3.208E-05"), std::string::npos);
  registry.Unload(WindowId::VuData);
  RunDeferredDeletes();
}

}  // namespace
}  // namespace vorlane::ui
