#include "ui/common/analysis_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include "support/scripted_dialogs.h"

namespace vorlane::ui {
namespace {

// A window whose Return unloads it through the registry, as the angular windows' does.
class CountingWindow : public AnalysisWindow {
 public:
  explicit CountingWindow(WindowContext context) : AnalysisWindow(context, nullptr) {}
  int returns = 0;

 protected:
  void Return() override {
    ++returns;
    UnloadSelf(WindowId::Guinier);
  }
};

TEST(AnalysisWindow, ClosingFromTheFrameIsReturnAndUnloadsOnlyTheRegistrysOwnWindow) {
  AppState state;
  testing::ScriptedDialogs dialogs;
  WindowRegistry windows;
  const WindowContext context{state, dialogs, windows};
  CountingWindow* built = nullptr;
  windows.Register(WindowId::Guinier, &state.guinierLoaded, [&]() -> QWidget* {
    built = new CountingWindow(context);
    return built;
  });
  QPointer<QWidget> window = windows.Show(WindowId::Guinier);
  ASSERT_EQ(window, built);
  ASSERT_TRUE(state.guinierLoaded);

  window->close();
  EXPECT_EQ(built->returns, 1);
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(state.guinierLoaded);
  EXPECT_EQ(windows.Find(WindowId::Guinier), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull()) << "deleted once the handler had returned";

  // A window built outside the registry is only hidden: it belongs to whoever built it.
  CountingWindow own(context);
  own.show();
  own.close();
  EXPECT_EQ(own.returns, 1);
  EXPECT_FALSE(own.isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace vorlane::ui
