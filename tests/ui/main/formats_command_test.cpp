// Files of other formats in the main window: opened like a raw data file, saved as one.
#include <gtest/gtest.h>

#include <filesystem>

#include <QAction>
#include <cmath>
#include <sstream>

#include "io/raw_data_reader.h"
#include "state/screening_history.h"
#include "support/gal_builder.h"
#include "support/set_builder.h"
#include "ui/main/main_window_support.h"

namespace vorlane::testing {
namespace {

// An export opens as a raw data file does and says what it is; Save as Raw Data File writes
// the measurement as read (readings deleted while screening included) so that reading the file
// gives every derived number of the export bit for bit.
TEST_F(MainWindowTest, AnExportOpensAndSavesAsARawDataFileWithTheSameNumbers) {
  GalParams gal = SmallGal();
  gal.solventRI = 1.333;
  gal.angles = {30, 60, 89.85, 120};
  const std::string exported =
      WriteFile("PEO-intensities.csv", BuildGoniometerExport(gal, 1.3e-5, 0.135));
  auto* save = window->findChild<QAction*>(QStringLiteral("actSaveRawData"));
  ASSERT_NE(save, nullptr);
  EXPECT_FALSE(save->isEnabled());
  Open(exported);
  ASSERT_EQ(state.data.numAngles, 4);
  EXPECT_EQ(state.data.format, "goniometer-export");
  const std::vector<std::string> messages = dialogs.Messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages.back().find("It is a goniometer intensity export"), std::string::npos)
      << messages.back();
  EXPECT_NE(messages.back().find("its dn/dc, 0.135 mL/g, is offered"), std::string::npos);
  const DataSet read = state.data;

  // A reading deleted while screening is still the file's.
  TakeStep(state, {ScreeningStep::Kind::Point, 2, 3});
  ASSERT_TRUE(save->isEnabled());
  const std::string written = (std::string(dir.path().toStdString()) + "/PEO.GAL");
  dialogs.QueueFile(written);
  save->trigger();
  EXPECT_EQ(dialogs.shown.back().file.presetName,
            dir.path().toStdString() + "/PEO-intensities.GAL");
  EXPECT_NE(Info().toStdString().find("written to " + written), std::string::npos);

  const DataSet again = io::ReadRawDataFile(written, {});
  EXPECT_EQ(again.format, "gal");
  EXPECT_EQ(again.calibration, read.calibration);
  for (int c = 1; c < read.numConcs; ++c) {
    for (int a = 1; a <= read.numAngles; ++a) {
      EXPECT_EQ(again.intensity[c][a], read.intensity[c][a]) << c << " " << a;
      EXPECT_EQ(again.rayleigh[c][a], read.rayleigh[c][a]) << c << " " << a;
      EXPECT_EQ(again.cOverR[c][a], read.cOverR[c][a]) << c << " " << a;
      EXPECT_EQ(again.q[a], read.q[a]);
    }
  }
  EXPECT_TRUE(dialogs.AllAnswered());
}

// Saving gives back the file as read: a reading the file itself deleted stays deleted, while one
// deleted by screening (and a concentration killed) is written live, the screening being the
// session's.
TEST_F(MainWindowTest, SavedAsARawDataFileTheFilesOwnDeletionsStayAndTheScreeningsGo) {
  GalParams gal = SmallGal();
  gal.solventRI = 1.333;
  gal.readings[2][0] = -gal.readings[2][0];  // deleted in the file: solution 2 at angle 1
  const std::string path = WriteFile("OWN.GAL", BuildGal(gal));
  Open(path);
  ASSERT_LT(state.data.intensity[2][1], 0);
  TakeStep(state, {ScreeningStep::Kind::Point, 1, 3});
  TakeStep(state, {ScreeningStep::Kind::Conc, 3, 0});
  const DataSet read = io::ReadRawDataFile(path, {});

  const std::string written = dir.path().toStdString() + "/OWN-again.GAL";
  dialogs.QueueFile(written);
  window->findChild<QAction*>(QStringLiteral("actSaveRawData"))->trigger();
  const DataSet again = io::ReadRawDataFile(written, {});
  for (int c = 0; c < read.numConcs; ++c) {
    for (int a = 1; a <= read.numAngles; ++a) {
      EXPECT_EQ(again.intensity[c][a], read.intensity[c][a]) << c << " " << a;
    }
  }
  EXPECT_LT(again.intensity[2][1], 0);
  EXPECT_GT(again.intensity[1][3], 0);
  EXPECT_GT(again.intensity[3][2], 0);
  EXPECT_TRUE(dialogs.AllAnswered());
}

// One correlator measurement opened on its own is no data set; the window says how to make one of
// its folder here, not which option of the batch tool shows the file.
TEST_F(MainWindowTest, ALoneCorrelatorFileIsPointedAtOpenMeasurementSet) {
  const std::filesystem::path folder = dir.path().toStdString();
  std::filesystem::create_directories(folder / "set");
  WriteMeasurementSet(folder / "set", SmallGal());
  const std::string one = (folder / "set" / "c1_2.ASC").string();
  ASSERT_TRUE(std::filesystem::exists(one));
  Open(one);
  EXPECT_EQ(state.data.numAngles, 0);
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  const std::string said = dialogs.Messages().back();
  EXPECT_NE(said.find("this is one correlator measurement"), std::string::npos) << said;
  EXPECT_NE(
      said.find("File > Open Measurement Set on its folder (" + (folder / "set").string() + ")"),
      std::string::npos)
      << said;
  EXPECT_EQ(said.find("vorlane-analyze"), std::string::npos) << said;
}

}  // namespace
}  // namespace vorlane::testing
