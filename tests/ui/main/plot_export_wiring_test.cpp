// Every plot of the program, the main window's and those of the windows it loads, has its
// export menu and its axis captions.
#include <gtest/gtest.h>

#include <QApplication>

#include "main_window_support.h"
#include "ui/common/plot_export_menu.h"

namespace vorlane::testing {
namespace {

TEST_F(MainWindowTest, EveryPlotOfTheMainWindowAndOfLoadedWindowsCanBeExported) {
  for (const char* name : {"picISin", "picAngDep", "picConcDep"}) {
    plot::PlotSurface* plot = Plot(name);
    ASSERT_NE(plot, nullptr) << name;
    EXPECT_NE(ui::PlotExportMenu(*plot), nullptr) << name;
    EXPECT_FALSE(plot->XCaption().isEmpty()) << name;
  }

  Open(WriteGal("EXPORT.GAL", SmallGal()));
  Button("cmdGuinier")->click();
  QWidget* guinier = window->Windows().Find(ui::WindowId::Guinier);
  ASSERT_NE(guinier, nullptr);
  auto* plot = guinier->findChild<plot::PlotSurface*>(QStringLiteral("picGuinier"));
  ASSERT_NE(plot, nullptr);
  EXPECT_NE(ui::PlotExportMenu(*plot), nullptr);
  EXPECT_TRUE(plot->XCaption().startsWith(QString::fromUtf8("q\u00b2")));
  EXPECT_EQ(plot->YCaption(), QString::fromUtf8("ln(R / cm\u207b\u00b9)"));
  EXPECT_EQ(plot->Caption(), "Guinier plot");
}

}  // namespace
}  // namespace vorlane::testing
