// A folder of correlator files made into a measurement set through the import dialog, opened and
// walked to the summary, checked against the batch analysis of the set file written.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fit/batch_analysis.h"
#include "io/measurement_set.h"
#include "io/raw_data_reader.h"
#include "support/gal_builder.h"
#include "support/scripted_dialogs.h"
#include "support/set_builder.h"
#include "support/widget_lookup.h"
#include "ui/common/measurement_set_dialog.h"
#include "ui/main/sls_main.h"

namespace vorlane::ui {
namespace {

namespace fs = std::filesystem;

QWidget* Window(const char* name) {
  return testing::ShownWindow(name);
}

void Press(QWidget* window, const char* button) {
  ASSERT_NE(window, nullptr) << button;
  testing::Click(window, button);
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Types into a box as the user does, without Enter (which would press the dialog's default).
void Type(QLineEdit* box, const QString& text) {
  ASSERT_NE(box, nullptr);
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  QTest::keyClicks(box, text);
}

class MeasurementSetRoute : public ::testing::Test {
 protected:
  MeasurementSetRoute() : main(state, dialogs) {
    // The sample's measurement files without its set file, and a file that is none of them.
    const fs::path sample = fs::path(VORLANE_SAMPLES_DIR) / "PS400K-set";
    for (const auto& entry : fs::directory_iterator(sample)) {
      if (entry.path().extension() == ".ASC") {
        fs::copy_file(entry.path(), fs::path(folder()) / entry.path().filename());
      }
    }
    std::ofstream(fs::path(folder()) / "notes.txt") << "measured on Monday\n";
    main.show();
  }

  std::string folder() const { return dir.path().toStdString(); }

  // File > Open Measurement Set on the folder; the dialog it opens.
  MeasurementSetDialog* OpenDialog() {
    dialogs.QueueFile(folder());
    main.findChild<QAction*>(QStringLiteral("actOpenMeasurementSet"))->trigger();
    return main.findChild<MeasurementSetDialog*>(QStringLiteral("MeasurementSet"));
  }

  QTemporaryDir dir;
  AppState state;
  testing::ScriptedDialogs dialogs;
  SLSMain main;
};

TEST_F(MeasurementSetRoute, TheDialogWritesTheSetWhichOpensAndWalksToTheBatchNumbers) {
  MeasurementSetDialog* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->isVisible());
  // One row per sample, in the order of their first files: the five solutions, THF, toluene.
  auto* grid = testing::Child<QTableWidget>(dialog, "grdGroups");
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->rowCount(), 7);
  EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("PS400K in THF 0.3 mg/mL"));
  EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("3"));
  EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("30 to 140 (12)"));
  EXPECT_EQ(grid->item(5, 0)->text(), QStringLiteral("THF solvent"));
  EXPECT_EQ(grid->item(6, 0)->text(), QStringLiteral("toluene"));
  const auto role = [&](int i) {
    return testing::Child<QComboBox>(dialog, QStringLiteral("cboRole(%1)").arg(i));
  };
  const auto conc = [&](int i) {
    return testing::Child<QLineEdit>(dialog, QStringLiteral("txtConc(%1)").arg(i));
  };
  // Prefilled from the names.
  EXPECT_EQ(role(0)->currentText(), QStringLiteral("solution"));
  EXPECT_EQ(conc(0)->text(), QStringLiteral("0.3"));
  EXPECT_EQ(conc(4)->text(), QStringLiteral("1.5"));
  EXPECT_EQ(role(5)->currentText(), QStringLiteral("solvent"));
  EXPECT_FALSE(conc(5)->isEnabled());
  EXPECT_EQ(role(6)->currentText(), QStringLiteral("standard"));

  // Without a standard the set is not written, and the dialog stays for the user to mend it.
  role(6)->setCurrentText(QLatin1String(MeasurementSetDialog::kLeaveOut));
  Press(dialog, "cmdWriteSet");
  ASSERT_FALSE(dialogs.Messages().empty());
  EXPECT_NE(dialogs.Messages().back().find("no sample is the standard"), std::string::npos);
  EXPECT_FALSE(fs::exists(fs::path(folder()) / "set.csv"));
  EXPECT_TRUE(dialog->isVisible());
  // A concentration typed that is not one is refused the same way.
  role(6)->setCurrentText(QStringLiteral("standard"));
  Type(conc(2), QStringLiteral("0,9x"));
  Press(dialog, "cmdWriteSet");
  EXPECT_NE(dialogs.Messages().back().find("\"0,9x\"; a solution needs a positive concentration"),
            std::string::npos)
      << dialogs.Messages().back();
  // A decimal comma is read as a point.
  Type(conc(2), QStringLiteral("0,9"));

  Press(dialog, "cmdWriteSet");
  const fs::path set = fs::path(folder()) / "set.csv";
  ASSERT_TRUE(fs::exists(set));
  const std::vector<io::SetRow> rows = io::ParseSetRows(Slurp(set), "set.csv");
  ASSERT_EQ(rows.size(), 21u);
  EXPECT_EQ(rows[0].file, "PS400K_0.3mgmL_1.ASC");
  EXPECT_DOUBLE_EQ(rows[0].concentration, 0.0003);
  EXPECT_EQ(rows[6].file, "PS400K_0.9mgmL_1.ASC");
  EXPECT_DOUBLE_EQ(rows[6].concentration, 0.0009);
  EXPECT_EQ(rows.back().role, io::Role::Standard);
  ASSERT_EQ(state.data.format, "set");
  EXPECT_EQ(state.data.numAngles, 12);
  EXPECT_EQ(state.data.numConcs, 6);
  EXPECT_EQ(state.dataFilePath, set.string());
  EXPECT_NE(dialogs.Messages().back().find("It is a measurement set of correlator files"),
            std::string::npos)
      << dialogs.Messages().back();

  // The Guinier route to the summary gives the batch analysis of the set file, bit for bit.
  Press(&main, "cmdGuinier");
  QWidget* route = Window("Guinier");
  ASSERT_NE(route, nullptr);
  for (int c = 1; c <= state.data.numConcs; ++c) Press(route, "cmdAnalyze");
  Press(route, "cmdContinue");
  QApplication::processEvents();
  Press(Window("RgvsC"), "cmdGoAhead");
  QApplication::processEvents();
  Press(Window("IvsC"), "cmdMw");
  QApplication::processEvents();
  QWidget* summary = Window("Summary");
  ASSERT_NE(summary, nullptr);
  auto* dnDc = testing::Child<QLineEdit>(summary, "txtDnDc");
  ASSERT_NE(dnDc, nullptr);
  dnDc->setFocus();
  dnDc->setText(QStringLiteral("0.185"));
  QTest::keyClick(dnDc, Qt::Key_Return);
  AppState batch;
  LoadDataSet(batch, io::ReadRawDataFile(set.string(), {}));
  fit::BatchOptions options;
  options.dnDc = 0.185f;
  fit::RunBatchAnalysis(batch, options);
  EXPECT_EQ(state.rgZero, batch.rgZero);
  EXPECT_EQ(state.mw, batch.mw);
  EXPECT_EQ(state.a2, batch.a2);
  EXPECT_NEAR(state.mw / 4.0e5, 1, 0.02);
}

TEST_F(MeasurementSetRoute, ASetFileThereIsReplacedOnlyWhenTheUserSaysSo) {
  const fs::path set = fs::path(folder()) / "set.csv";
  std::ofstream(set) << "file,role,concentration\n";
  MeasurementSetDialog* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  dialogs.QueueAnswer(Answer::No);
  Press(dialog, "cmdWriteSet");
  EXPECT_EQ(Slurp(set), "file,role,concentration\n");
  EXPECT_EQ(state.data.numAngles, 0);
  EXPECT_TRUE(dialog->isVisible());
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.back().text, set.string() + " already exists.\rReplace it?");
  dialogs.QueueAnswer(Answer::Yes);
  Press(dialog, "cmdWriteSet");
  EXPECT_EQ(io::ParseSetRows(Slurp(set), "set.csv").size(), 21u);
  EXPECT_EQ(state.data.format, "set");
  EXPECT_TRUE(dialogs.AllAnswered());
}

// Cancel, in the folder picker or in the dialog, leaves the analysis open and writes nothing.
TEST_F(MeasurementSetRoute, ACancelLeavesTheAnalysisAsItWas) {
  dialogs.QueueFile(std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL");
  main.OpenGal();
  ASSERT_EQ(state.data.numAngles, 13);
  const DataSet before = state.data;
  dialogs.QueueFile(std::nullopt);  // the folder picker cancelled
  main.findChild<QAction*>(QStringLiteral("actOpenMeasurementSet"))->trigger();
  EXPECT_EQ(main.findChild<MeasurementSetDialog*>(QStringLiteral("MeasurementSet")), nullptr);
  MeasurementSetDialog* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  Press(dialog, "cmdCancel");
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_FALSE(fs::exists(fs::path(folder()) / "set.csv"));
  EXPECT_EQ(state.dataFilePath, std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL");
  EXPECT_EQ(state.data.intensity, before.intensity);
  EXPECT_EQ(state.data.format, "gal");
  EXPECT_TRUE(dialogs.AllAnswered());
}

// Polymer in toluene with pure toluene measured once: the user gives the toluene both roles and
// types the concentrations the names do not give; the set opens with the numbers of the raw data
// file the measurements mirror, but for the standard: the library's toluene, where the raw data
// file takes the table's.
TEST(MeasurementSetFolder, TolueneCanBeTheStandardAndTheSolventAtOnce) {
  QTemporaryDir dir;
  const fs::path folder = dir.path().toStdString();
  testing::GalParams gal = testing::SmallGal();
  gal.readings[0] = {1000 / 0.5, 1000 / std::sin(60 * M_PI / 180), 1000,
                     1000 / std::sin(120 * M_PI / 180)};
  testing::WriteMeasurementSet(folder, gal);
  for (int a = 1; a <= 4; ++a) fs::remove(folder / ("c0_" + std::to_string(a) + ".ASC"));
  fs::remove(folder / "set.csv");
  AppState state;
  testing::ScriptedDialogs dialogs;
  SLSMain main(state, dialogs);
  main.show();
  dialogs.QueueFile(folder.string());
  main.findChild<QAction*>(QStringLiteral("actOpenMeasurementSet"))->trigger();
  auto* dialog = main.findChild<MeasurementSetDialog*>(QStringLiteral("MeasurementSet"));
  ASSERT_NE(dialog, nullptr);
  auto* grid = testing::Child<QTableWidget>(dialog, "grdGroups");
  ASSERT_EQ(grid->rowCount(), 4);
  EXPECT_EQ(grid->item(3, 0)->text(), QStringLiteral("toluene"));
  for (int i = 0; i < 3; ++i) {
    testing::Child<QComboBox>(dialog, QStringLiteral("cboRole(%1)").arg(i))
        ->setCurrentText(QStringLiteral("solution"));
    Type(testing::Child<QLineEdit>(dialog, QStringLiteral("txtConc(%1)").arg(i)),
         QString::number(i + 1));
  }
  testing::Child<QComboBox>(dialog, "cboRole(3)")
      ->setCurrentText(QLatin1String(io::kStandardAndSolvent));
  Press(dialog, "cmdWriteSet");
  const std::vector<io::SetRow> rows = io::ParseSetRows(Slurp(folder / "set.csv"), "set.csv");
  ASSERT_EQ(rows.size(), 20u);  // 12 solution files, and the 4 toluene files twice
  EXPECT_EQ(rows[12].file, "tol_1.ASC");
  EXPECT_EQ(rows[12].role, io::Role::Standard);
  EXPECT_EQ(rows[13].file, "tol_1.ASC");
  EXPECT_EQ(rows[13].role, io::Role::Solvent);
  ASSERT_EQ(state.data.format, "set");
  ASSERT_EQ(state.data.numConcs, 4);
  std::istringstream in(testing::BuildGal(gal));
  const DataSet mirrored = io::ReadRawData(in, "T.GAL", {});
  EXPECT_EQ(state.data.standard.origin, StandardOrigin::Library);
  const double standard = double{state.data.standardRayleigh} / mirrored.standardRayleigh;
  for (int c = 1; c < 4; ++c) {
    for (int a = 1; a <= 4; ++a) {
      EXPECT_NEAR(state.data.rayleigh[c][a] / mirrored.rayleigh[c][a], standard, 1e-5)
          << c << " " << a;
    }
  }
}

// A folder without a correlator file says so, and nothing opens.
TEST(MeasurementSetFolder, AFolderWithoutMeasurementsSaysSo) {
  QTemporaryDir dir;
  std::ofstream(fs::path(dir.path().toStdString()) / "notes.txt") << "nothing\n";
  AppState state;
  testing::ScriptedDialogs dialogs;
  SLSMain main(state, dialogs);
  main.OpenFile(dir.path());  // as a folder dropped on the window
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_EQ(dialogs.Messages()[0],
            "There are no correlator measurement files in " + dir.path().toStdString() + ".");
  EXPECT_EQ(main.findChild<MeasurementSetDialog*>(), nullptr);
}

}  // namespace
}  // namespace vorlane::ui
