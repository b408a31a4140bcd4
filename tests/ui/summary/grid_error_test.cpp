// The summary quotes the Debye grid route's Rg error as the batch tool does, and says why.
#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>
#include <string>

#include "fit/batch_analysis.h"
#include "io/raw_data_reader.h"
#include "support/scripted_dialogs.h"
#include "support/widget_lookup.h"
#include "ui/common/window_context.h"
#include "ui/common/window_registry.h"
#include "ui/summary/summary.h"

namespace vorlane::ui {
namespace {

// The set sample's Debye grid radii lie on a line; the summary showed their fit's rounding
// noise (0.00000053 Angstrom) as the standard error of Rg.
TEST(SummaryGridError, AQuantisedDebyeRadiusClaimsNoFinerError) {
  AppState state;
  LoadDataSet(state,
              io::ReadRawDataFile(std::string(VORLANE_SAMPLES_DIR) + "/PS400K-set/set.csv", {}));
  fit::BatchOptions options;
  options.route.method = fit::AngularMethod::Debye;
  options.dnDc = 0.185f;
  fit::RunBatchAnalysis(state, options);
  testing::ScriptedDialogs dialogs;
  WindowRegistry windows;
  QWidget mainWindow;
  mainWindow.setObjectName(QStringLiteral("SLSMain"));
  windows.SetMainWindow(&mainWindow);
  windows.Register(WindowId::Summary, &state.summaryLoaded, [&]() -> QWidget* {
    return new Summary(WindowContext{state, dialogs, windows});
  });
  QWidget* summary = windows.Show(WindowId::Summary);
  ASSERT_NE(summary, nullptr);
  const QLabel* err = testing::Child<QLabel>(summary, "lblRgErr");
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->text(), QStringLiteral("1.5"));
  EXPECT_EQ(testing::Child<QLabel>(summary, "lblRgQuoted")->text(),
            QStringLiteral("255.0 \u00b1 1.5"));
  EXPECT_TRUE(err->toolTip().contains(
      QStringLiteral("closer to their line than the Debye grid's 5 Angstrom steps can tell")))
      << err->toolTip().toStdString();
  delete summary;
}

}  // namespace
}  // namespace vorlane::ui
