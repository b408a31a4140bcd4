// The Origin worksheet command of the main window: file dialog, layout question and writing.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "io/origin_worksheet.h"
#include "state/errors.h"
#include "ui/main/main_window_support.h"

namespace vorlane::testing {
namespace {

using Kind = ScriptedDialogs::Shown::Kind;

const char* const kLayoutTitle = "Select Origin File Independent Variable--A or C";

std::string ReadWhole(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll().toStdString();
}

bool Exists(const std::string& path) {
  return QFileInfo::exists(QString::fromStdString(path));
}

class OriginExportTest : public MainWindowTest {
 protected:
  // A standard typed in lower case, so the upper-casing after the export shows.
  void OpenBenzene() {
    dialogs.QueueInput("benzene");
    dialogs.QueueInput("2.5E-05");
    Open(Fixture("BENZENE.GAL"));
    ASSERT_EQ(state.data.standardName, "benzene");
    dialogs.shown.clear();
  }

  // Runs the command choosing path and giving the answers in turn.
  void Export(const std::optional<std::string>& path,
              const std::vector<std::optional<std::string>>& answers) {
    dialogs.QueueFile(path);
    for (const auto& a : answers) dialogs.QueueInput(a);
    Button("cmdOrigin")->click();
  }

  std::vector<ScriptedDialogs::Shown> Inputs() const {
    std::vector<ScriptedDialogs::Shown> out;
    for (const auto& s : dialogs.shown) {
      if (s.kind == Kind::Input) out.push_back(s);
    }
    return out;
  }
};

struct LayoutCase {
  const char* label;
  std::vector<std::optional<std::string>> answers;
  io::WorksheetLayout layout;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.label;
}

class OriginLayoutTest : public OriginExportTest,
                         public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(OriginLayoutTest, WritesTheWorksheetOfTheChosenLayout) {
  OpenBenzene();
  const std::string path = dir.filePath("Org.DAT").toStdString();
  const std::string expected = io::OriginWorksheet(state.data, GetParam().layout);
  Export(path, GetParam().answers);

  EXPECT_EQ(Info().toStdString(),
            "Make up names for Origin worksheet files, like 'OrgAng.DAT' and 'OrgConc.DAT' for "
            "angle or conc. dependence, respectively");
  ASSERT_FALSE(dialogs.shown.empty());
  const ui::FileDialogSpec& request = dialogs.shown[0].file;
  EXPECT_EQ(dialogs.shown[0].kind, Kind::FileDialog);
  EXPECT_EQ(request.presetName, Fixture("BENZENE.DAT"));
  EXPECT_EQ(request.purpose, ui::FilePurpose::Replace);

  const auto inputs = Inputs();
  ASSERT_EQ(inputs.size(), GetParam().answers.size()) << "asked again until A or C";
  for (const auto& input : inputs) {
    EXPECT_EQ(input.text, "File=" + path +
                              ".  Enter A if you want Rayleigh vs. Angle or C for Rayleigh vs. "
                              "Conc  ");
    EXPECT_EQ(input.title, kLayoutTitle);
    EXPECT_EQ(input.defaultText, "A");
  }
  EXPECT_EQ(ReadWhole(path), expected);
  EXPECT_NE(expected.find("benzene"), std::string::npos);
  EXPECT_EQ(state.originPattern, path);
  EXPECT_EQ(state.data.standardName, "BENZENE");
  EXPECT_TRUE(dialogs.Messages().empty()) << "no message reports success";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OriginLayoutTest,
    ::testing::Values(LayoutCase{"A", {"A"}, io::WorksheetLayout::ByAngle},
                      LayoutCase{"LowerA", {"a"}, io::WorksheetLayout::ByAngle},
                      LayoutCase{"LowerC", {"c"}, io::WorksheetLayout::ByConc},
                      LayoutCase{
                          "RepeatedUntilC", {"A ", "", "x", "C"}, io::WorksheetLayout::ByConc}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(OriginExportTest, CancellingTheDialogOrTheLayoutBoxWritesNothing) {
  OpenBenzene();
  Export(std::nullopt, {});
  EXPECT_TRUE(Inputs().empty());
  EXPECT_EQ(state.originPattern, "*.DAT");

  const std::string path = dir.filePath("Cancelled.DAT").toStdString();
  for (const auto& answers :
       std::vector<std::vector<std::optional<std::string>>>{{std::nullopt}, {"A ", std::nullopt}}) {
    dialogs.shown.clear();
    Export(path, answers);
    EXPECT_EQ(Inputs().size(), answers.size());
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(state.data.standardName, "benzene");
  }
  EXPECT_TRUE(dialogs.AllAnswered());
}

TEST_F(OriginExportTest, AFailedWriteIsReportedWithThePathAndLeavesNoFile) {
  OpenBenzene();
  const std::string path = dir.filePath("no-such-folder/Org.DAT").toStdString();
  std::string reason;
  try {
    io::WriteOriginWorksheet(path, state.data, io::WorksheetLayout::ByConc);
  } catch (const FileWriteError& e) {
    reason = e.what();
  }
  ASSERT_FALSE(reason.empty());

  Export(path, {"C"});
  const auto messages = dialogs.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(path), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find(reason), std::string::npos) << messages[0];
  EXPECT_FALSE(Exists(path));
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
  EXPECT_EQ(state.data.standardName, "benzene");
}

TEST_F(OriginExportTest, TheChosenNameIsOfferedAgainAndOverwrittenUntilTheNextFile) {
  OpenBenzene();
  const std::string path = WriteFile("Org.DAT", "an older worksheet");
  Export(path, {"A"});
  Export(path, {"C"});
  EXPECT_EQ(dialogs.shown.back().kind, Kind::Input);
  const auto requests = [this] {
    std::vector<std::string> presets;
    for (const auto& s : dialogs.shown) {
      if (s.kind == Kind::FileDialog) presets.push_back(s.file.presetName);
    }
    return presets;
  };
  // First the data file's own name with .DAT, then the name chosen.
  EXPECT_EQ(requests(), (std::vector<std::string>{Fixture("BENZENE.DAT"), path}));
  EXPECT_EQ(ReadWhole(path), io::OriginWorksheet(state.data, io::WorksheetLayout::ByConc));
  for (const auto& s : dialogs.shown) {
    if (s.kind != Kind::FileDialog) continue;
    // A save dialog that asks before replacing, never titled Open, offering no raw data files.
    EXPECT_EQ(s.file.purpose, ui::FilePurpose::Replace);
    EXPECT_EQ(s.file.title, "Make Origin Worksheet");
    EXPECT_EQ(s.file.filters, std::vector<std::string>{"Origin data file (*.DAT)"});
    EXPECT_EQ(s.file.defaultExtension, "DAT");
  }

  // A second data file starts over from its own name.
  const std::string small = WriteGal("SMALL.GAL", SmallGal());
  Open(small);
  dialogs.shown.clear();
  Export(std::nullopt, {});
  EXPECT_EQ(requests(), std::vector<std::string>{small.substr(0, small.size() - 4) + ".DAT"});
}

TEST(WorksheetName, TheLastChoiceOrElseTheDataFileWithDat) {
  const struct {
    const char* last;
    const char* dataFile;
    const char* offered;
  } cases[] = {
      {"*.DAT", "/d/PS900K.GAL", "/d/PS900K.DAT"},
      {"", "/d/PS900K.GAL", "/d/PS900K.DAT"},
      {"/e/mine.DAT", "/d/PS900K.GAL", "/e/mine.DAT"},
      {"*.DAT", "/d.x/SAMPLE", "/d.x/SAMPLE.DAT"},
      {"*.DAT", "*.GAL", "*.DAT"},  // no file read yet
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::WorksheetNameFor(c.last, c.dataFile), c.offered) << c.last << " " << c.dataFile;
  }
}

}  // namespace
}  // namespace vorlane::testing
