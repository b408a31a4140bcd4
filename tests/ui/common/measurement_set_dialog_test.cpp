// The measurement set dialog asks about concentrations that cannot be one dilution series in the
// unit it shows, and writes the standard's Rayleigh ratio the user types, the geometry and the
// incident light into the set file.
#include "ui/common/measurement_set_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "io/measurement_set.h"
#include "optics/toluene_rayleigh.h"
#include "support/scripted_dialogs.h"
#include "support/widget_lookup.h"
#include "ui/main/sls_main.h"

namespace vorlane::ui {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void Type(QLineEdit* box, const QString& text) {
  ASSERT_NE(box, nullptr);
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  QTest::keyClicks(box, text);
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The PS400K-set sample's measurement files without their set file, and the dialog on them: five
// solutions (0.3 to 1.5 mg/mL by their names), THF and toluene.
class MeasurementSetDialogTest : public ::testing::Test {
 protected:
  MeasurementSetDialogTest() : main(state, dialogs) {
    const fs::path sample = fs::path(VORLANE_SAMPLES_DIR) / "PS400K-set";
    for (const auto& entry : fs::directory_iterator(sample)) {
      if (entry.path().extension() == ".ASC") {
        fs::copy_file(entry.path(), folder() / entry.path().filename());
      }
    }
    main.show();
    dialogs.QueueFile(folder().string());
    main.findChild<QAction*>(QStringLiteral("actOpenMeasurementSet"))->trigger();
    dialog = main.findChild<MeasurementSetDialog*>(QStringLiteral("MeasurementSet"));
  }

  fs::path folder() const { return dir.path().toStdString(); }
  fs::path set() const { return folder() / "set.csv"; }
  QLineEdit* Conc(int i) const {
    return testing::Child<QLineEdit>(dialog, QStringLiteral("txtConc(%1)").arg(i));
  }
  void Write() { testing::Click(dialog, "cmdWriteSet"); }

  QTemporaryDir dir;
  AppState state;
  testing::ScriptedDialogs dialogs;
  SLSMain main;
  MeasurementSetDialog* dialog = nullptr;
};

// The g/mL values of two solutions typed in the mg/mL column beside mg/mL values of the others
// (a set that would give Mw 5.7e7 for 1.2e6): asked about, naming them and the unit meant; No
// writes nothing and leaves the dialog to correct them, Yes writes them as typed, marked as
// confirmed so that the set is read.
TEST_F(MeasurementSetDialogTest, ValuesThousandsApartInTheConcentrationColumnAreAskedAbout) {
  ASSERT_NE(dialog, nullptr);
  Type(Conc(0), QStringLiteral("0.0003"));
  Type(Conc(1), QStringLiteral("0.0006"));
  dialogs.QueueAnswer(Answer::No);
  Write();
  ASSERT_FALSE(dialogs.shown.empty());
  const std::string asked = dialogs.shown.back().text;
  EXPECT_EQ(dialogs.shown.back().kind, testing::ScriptedDialogs::Shown::Kind::Ask);
  EXPECT_TRUE(Has(asked,
                  "\"PS400K in THF 0.3 mg/mL\" is 0.0003 mg/mL, 1/3000 of the median of "
                  "the solutions (0.9 mg/mL), more than a dilution series spans: it was "
                  "probably written in g/mL (0.0003 g/mL = 0.3 mg/mL)."))
      << asked;
  EXPECT_TRUE(Has(asked, "\"PS400K in THF 0.6 mg/mL\" is 0.0006 mg/mL")) << asked;
  EXPECT_TRUE(Has(asked, "Write the set with the concentrations as they are?")) << asked;
  EXPECT_FALSE(fs::exists(set()));
  EXPECT_TRUE(dialog->isVisible());

  dialogs.QueueAnswer(Answer::Yes);
  Write();
  ASSERT_TRUE(fs::exists(set()));
  const std::string written = Slurp(set());
  EXPECT_EQ(
      written.rfind("file,role,concentration_mg_per_ml\n# concentrations_confirmed: yes\n", 0), 0u)
      << written;
  EXPECT_EQ(state.data.format, "set");
  EXPECT_FLOAT_EQ(state.data.conc[1], 3e-7f);
  EXPECT_TRUE(dialogs.AllAnswered());
}

// Values that do not rise as the names' concentrations do are asked about too.
TEST_F(MeasurementSetDialogTest, ConcentrationsThatDoNotRiseWithTheNamesAreAskedAbout) {
  ASSERT_NE(dialog, nullptr);
  Type(Conc(0), QStringLiteral("0.6"));
  Type(Conc(1), QStringLiteral("0.3"));
  dialogs.QueueAnswer(Answer::No);
  Write();
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_TRUE(Has(dialogs.shown.back().text,
                  "The concentrations do not rise as the names' do: \"PS400K in THF 0.3 mg/mL\" "
                  "is 0.6 mg/mL (its name says 0.3 mg/mL), but \"PS400K in THF 0.6 mg/mL\" 0.3 "
                  "mg/mL (its name says 0.6 mg/mL)."))
      << dialogs.shown.back().text;
  EXPECT_FALSE(fs::exists(set()));
  EXPECT_TRUE(dialogs.AllAnswered());
}

// A concentration above 0.1 g/mL cannot be written at all: the set's reader would refuse it.
TEST_F(MeasurementSetDialogTest, AConcentrationNoDiluteSolutionHasIsRefusedBeforeWriting) {
  ASSERT_NE(dialog, nullptr);
  Type(Conc(4), QStringLiteral("1500"));
  Write();
  ASSERT_FALSE(dialogs.Messages().empty());
  EXPECT_EQ(dialogs.Messages().back(),
            "\"PS400K in THF 1.5 mg/mL\" is 1500 mg/mL, above 0.1 g/mL (100 mg/mL), which no "
            "dilute solution is: it was probably written in \u00b5g/mL (1500 \u00b5g/mL = 1.5 "
            "mg/mL).\rCorrect the concentration (in mg/mL) and write again.");
  EXPECT_FALSE(fs::exists(set()));
  EXPECT_TRUE(dialog->isVisible());
}

// The set is written in the unit the dialog shows; a ratio typed for the standard goes into the
// set file, and the set is read with it though toluene at 632.8 nm is in the table.
TEST_F(MeasurementSetDialogTest, AStandardRayleighTypedInTheDialogIsTheOneTheSetIsReadWith) {
  ASSERT_NE(dialog, nullptr);
  QLineEdit* ratio = testing::Child<QLineEdit>(dialog, "txtStandardRayleigh");
  ASSERT_NE(ratio, nullptr);
  Type(ratio, QStringLiteral("abc"));
  Write();
  ASSERT_FALSE(dialogs.Messages().empty());
  EXPECT_TRUE(Has(dialogs.Messages().back(), "\"abc\" is not a positive number (cm^-1)"));
  EXPECT_FALSE(fs::exists(set()));

  Type(ratio, QStringLiteral("1,008e-5"));
  Write();
  ASSERT_TRUE(fs::exists(set()));
  const io::SetFile file = io::ParseSetFile(Slurp(set()), "set.csv");
  EXPECT_EQ(file.unit, io::ConcentrationUnit::MilligramPerMl);
  ASSERT_TRUE(file.standardRayleigh);
  EXPECT_DOUBLE_EQ(*file.standardRayleigh, 1.008e-5);
  EXPECT_FALSE(file.concentrationsConfirmed);
  EXPECT_NE(Slurp(set()).find("PS400K_0.3mgmL_1.ASC,solution,0.3\n"), std::string::npos);
  EXPECT_EQ(state.data.standardRayleigh, 1.008e-5f);
  EXPECT_FLOAT_EQ(state.data.conc[1], 0.0003f);
}

// The dialog asks for the geometry and the incident light, VU and vertical by default and saying
// so, and writes both into set.csv; the set is read with the library's ratio for them. The
// solvent's index is shown against the library's as soon as a sample is the solvent.
TEST_F(MeasurementSetDialogTest, TheGeometryAndIncidentLightChosenGoIntoTheSetFile) {
  ASSERT_NE(dialog, nullptr);
  auto* geometry = testing::Child<QComboBox>(dialog, "cboGeometry");
  auto* incident = testing::Child<QComboBox>(dialog, "cboIncident");
  ASSERT_NE(geometry, nullptr);
  ASSERT_NE(incident, nullptr);
  EXPECT_EQ(geometry->currentData().toString(), QStringLiteral("VU"));
  EXPECT_TRUE(geometry->currentText().contains(QStringLiteral("the default")));
  EXPECT_EQ(incident->currentData().toString(), QStringLiteral("vertical"));
  EXPECT_TRUE(testing::Child<QLabel>(dialog, "lblGeometryNote")
                  ->text()
                  .contains(QStringLiteral("the built-in table's convention and the default")));
  // THF solvent at 632.8 nm and 298.15 K: its files' n 1.405 against the library's 1.4047.
  const QString index = testing::Child<QLabel>(dialog, "lblSolventIndex")->text();
  EXPECT_TRUE(
      index.contains(QStringLiteral("The file's n = 1.405 agrees with the library's 1.4047")))
      << index.toStdString();

  geometry->setCurrentIndex(geometry->findData(QStringLiteral("VV")));
  Write();
  ASSERT_TRUE(fs::exists(set()));
  const std::string text = Slurp(set());
  EXPECT_TRUE(Has(text, "# geometry: VV\n# incident: vertical\n")) << text;
  EXPECT_EQ(state.data.standard.geometry, optics::Geometry::VV);
  EXPECT_EQ(state.data.standard.geometryBy, StatedBy::File);
  EXPECT_EQ(
      state.data.standardRayleigh,
      static_cast<float>(optics::TolueneRayleighRatio(632.8, 25, optics::Geometry::VV).value));
}

}  // namespace
}  // namespace vorlane::ui
