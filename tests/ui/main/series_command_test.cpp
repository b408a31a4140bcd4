// The main window's way into the series window, and back from a row of it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTableWidget>

#include "ui/common/window_registry.h"
#include "ui/main/main_window_support.h"
#include "ui/series/series_window.h"

namespace vorlane::testing {
namespace {

TEST_F(MainWindowTest, SeriesOpensItsWindowWhoseRowsOpenInTheMainWindow) {
  window->show();
  auto* command = window->findChild<QAction*>(QStringLiteral("actSeries"));
  ASSERT_NE(command, nullptr);
  EXPECT_TRUE(command->isEnabled());  // before any file is read
  command->trigger();
  auto* series = qobject_cast<ui::SeriesWindow*>(window->Windows().Find(ui::WindowId::Series));
  ASSERT_NE(series, nullptr);
  EXPECT_TRUE(series->isVisible());

  const std::string first = Fixture("ZIMM.GAL");
  const std::string second = std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL";
  series->AddFiles({first, second});
  auto* table = series->findChild<QTableWidget*>(QStringLiteral("tblSeries"));
  ASSERT_EQ(table->rowCount(), 2);
  emit table->cellDoubleClicked(0, 0);
  QApplication::processEvents();
  EXPECT_EQ(state.dataFilePath, first);
  EXPECT_TRUE(window->isVisible());

  // Another file read in the main window (its reset included) leaves the series as it was.
  emit table->cellDoubleClicked(1, 0);
  QApplication::processEvents();
  EXPECT_EQ(state.dataFilePath, second);
  EXPECT_EQ(window->Windows().Find(ui::WindowId::Series), series);
  EXPECT_EQ(series->Files(), (std::vector<std::string>{first, second}));
  // Chosen again, it is the same window.
  command->trigger();
  EXPECT_EQ(window->Windows().Find(ui::WindowId::Series), series);
}

}  // namespace
}  // namespace vorlane::testing
