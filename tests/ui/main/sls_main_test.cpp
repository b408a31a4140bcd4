/*
 * Drives the whole main window through its buttons, menu actions and plots, and checks what the
 * user would see against the shared application state. Scripted dialogs stand in for the real
 * ones: answers are queued before the click that needs them, used up in the order queued, and each
 * dialog shown is logged with its text and the hourglass state at that moment. Tests that open
 * more than one file clear this log in between, so that positions count from the latest command.
 * The cases run from start-up through reading, refusing and cancelling files to screening, the
 * plots, the analysis windows and the end of the program.
 */
#include "ui/main/sls_main.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "io/raw_data_reader.h"
#include "optics/toluene_rayleigh.h"
#include "plot/palette.h"
#include "state/errors.h"
#include "text/number_text.h"
#include "ui/main/main_window_support.h"
#include "ui/vudata/vu_data.h"
#include "ui/widgets/spin_button.h"

namespace vorlane::testing {
namespace {

using plot::PaletteColour;
using Kind = ScriptedDialogs::Shown::Kind;

// Compared character for character with the window's info text, so the blank before the line break
// counts. After a note about the Isin plot the same text is expected as the ending, behind a line
// feed.
const char* const kReadingHint =
    "You can click on individual points to eliminate them, \n"
    "but it is better to elim. whole concentrations or angles first.";

// Enabled by reading a file, disabled before the first and after a file that failed.
const char* const kDataControls[] = {"cmd3DKillAngle", "Cmd3DKillConc", "cmd3DViewData",
                                     "cmd3DSurvivors", "cmdGuinier",    "cmdDebye",
                                     "cmdOrigin",      "cmdSpecial"};
const char* const kPlots[] = {"picISin", "picAngDep", "picConcDep"};

// The reader's own reason for refusing a file.
std::string ReaderReason(const std::string& path, const io::InputCallback& ask = {}) {
  // Asking the reader directly lets a test look for the exact reason in the window's report,
  // without a second copy of the wording that could drift from it.
  try {
    io::ReadRawDataFile(path, ask);
  } catch (const RawDataError& e) {
    return e.what();
  }
  // A file that reads without complaint is recorded as a failure here, and the empty reason
  // returned then fails the caller's search for the expected words. ASSERT macros cannot be used
  // in a function that returns a value.
  ADD_FAILURE() << path << " was read";
  return {};
}

TEST_F(MainWindowTest, StartsWithTheStartUpValuesAndOnlyTheReferenceLine) {
  EXPECT_EQ(window->windowTitle(), "SLS Data Interpretation");
  EXPECT_EQ(state.appPath, QCoreApplication::applicationDirPath().toStdString());
  // Until a file is read the path holds a search pattern, and the first Open dialog offers it as
  // its preset name. A cancelled first Open has to leave it so.
  EXPECT_EQ(state.dataFilePath, "*.GAL");
  EXPECT_EQ(state.originPattern, "*.DAT");
  EXPECT_EQ(Box("ISinYmin")->Value(), "0.95");
  EXPECT_EQ(Box("ISinYmax")->Value(), "1.05");
  EXPECT_EQ(state.iSinYMin, 0.95);
  EXPECT_EQ(state.iSinYMax, 1.05);

  const plot::PlotSurface* isin = Plot("picISin");
  // Exactly one drawing operation: the reference line at y = 1 across 0 to 180 degrees. It stays
  // in the list when the first file is read, so later counts include it.
  ASSERT_EQ(isin->Ops().size(), 1u);
  const plot::PlotOp& line = isin->Ops()[0];
  EXPECT_EQ(line.kind, plot::PlotOp::Kind::Line);
  EXPECT_EQ(line.x1, 0);
  EXPECT_EQ(line.y1, 1);
  EXPECT_EQ(line.x2, 180);
  EXPECT_EQ(line.y2, 1);
  EXPECT_EQ(line.colour, PaletteColour(8));
  // An operation keeps the scale it was drawn with, so the limits are checked on the line itself
  // and not just on the plot.
  EXPECT_EQ(line.scale.left, 0);
  EXPECT_EQ(line.scale.right, 180);
  EXPECT_EQ(line.scale.bottom, 0.95);
  EXPECT_EQ(line.scale.top, 1.05);
  EXPECT_EQ(isin->Background(), PaletteColour(0));
  EXPECT_TRUE(dialogs.shown.empty());
}

// The dependence plots have no scale of their own before a file, but number their axes: y must
// run upwards there as on every plot, 0 at the bottom.
TEST_F(MainWindowTest, BeforeAFileEveryPlotRunsItsYAxisUpwards) {
  for (const char* name : {"picISin", "picAngDep", "picConcDep"}) {
    const plot::PlotSurface* plot = Plot(name);
    EXPECT_TRUE(plot->ShowsTicks()) << name;
    EXPECT_GT(plot->Scale().top, plot->Scale().bottom) << name;
  }
}

TEST_F(MainWindowTest, OnlyOpenExitAndTheIsinLimitsRespondBeforeAFile) {
  for (const char* name : {"cmdOpenGal", "cmd3DExit"}) {
    EXPECT_TRUE(Button(name)->isEnabled()) << name;
  }
  for (const char* name : kDataControls) EXPECT_FALSE(Button(name)->isEnabled()) << name;
  for (const char* name : kPlots) EXPECT_FALSE(Plot(name)->isEnabled()) << name;
  for (const char* name : {"cmd3DYes", "cmd3DNo"}) {
    EXPECT_FALSE(Button(name)->isEnabled()) << name;
    EXPECT_FALSE(Button(name)->isHidden()) << name;
  }
  EXPECT_TRUE(Box("ISinYmin")->isEnabled());
  EXPECT_TRUE(Box("ISinYmax")->isEnabled());
  for (const char* name : {"AngDepYmin", "AngDepYmax", "ConcDepYmin", "ConcDepYmax"}) {
    EXPECT_FALSE(Box(name)->isEnabled()) << name;
  }

  // A disabled plot gets no mouse events, so no question comes up; the comparison waits for
  // data.
  ShowActive();
  // The clicks are sent on purpose to disabled plots; the empty dialog log below proves that
  // neither of them led to a question.
  QTest::mouseClick(Plot("picAngDep"), Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseClick(Plot("picConcDep"), Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_FALSE(Button("cmdSpecial")->isEnabled());
  EXPECT_FALSE(Button("cmdSpecial")->toolTip().isEmpty());
  EXPECT_TRUE(dialogs.shown.empty());

  Open(WriteGal("SMALL.GAL", SmallGal()));
  for (const char* name : kDataControls) EXPECT_TRUE(Button(name)->isEnabled()) << name;
  for (const char* name : kPlots) EXPECT_TRUE(Plot(name)->isEnabled()) << name;
  for (const char* name : {"AngDepYmin", "AngDepYmax", "ConcDepYmin", "ConcDepYmax"}) {
    EXPECT_TRUE(Box(name)->isEnabled()) << name;
  }
  // Yes and No wait for a screening mode.
  EXPECT_FALSE(Button("cmd3DYes")->isEnabled());
  EXPECT_FALSE(Button("cmd3DNo")->isEnabled());
  // Reading a file moves the focus to the first screening step, killing whole concentrations, in
  // line with the advice in the hint.
  EXPECT_EQ(window->focusWidget(), Button("Cmd3DKillConc"));

  // Now a click on a plot asks about the point under it.
  dialogs.QueueAnswer(ui::Answer::No);
  // The question is asked and answered inside this click, so the answer has to be queued
  // beforehand. The log still holds the file dialog and the summary from Open, hence the look at
  // its last entry.
  QTest::mouseClick(Plot("picAngDep"), Qt::LeftButton, {}, QPoint(20, 20));
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.back().kind, Kind::Ask);
}

TEST_F(MainWindowTest, FirstOpenReadsAtOnceAndEveryLaterOpenResetsBeforeTheDialog) {
  const std::string first = WriteGal("FIRST.GAL", SmallGal());
  Open(first);
  // Two entries only, the file dialog and the summary: with nothing open before, there is no
  // analysis to reset and no message about it.
  ASSERT_EQ(dialogs.shown.size(), 2u);
  const ui::FileDialogSpec& request = dialogs.shown[0].file;
  EXPECT_EQ(dialogs.shown[0].kind, Kind::FileDialog);
  EXPECT_EQ(request.presetName, "*.GAL");
  EXPECT_EQ(request.title, "");
  EXPECT_EQ(request.filters, (std::vector<std::string>{
                                 "Raw data file (*.GAL)", "Origin data file (*.DAT)",
                                 "Goniometer export, open table or measurement set (*.csv *.CSV)",
                                 "All files (*)"}));
  EXPECT_EQ(dialogs.shown[1].kind, Kind::Message);
  // The expected text is built from the data set now in the state, so the check also ties the
  // message to the data the program goes on to use.
  EXPECT_EQ(dialogs.shown[1].text, io::OpenSummaryText(first, state.data));
  EXPECT_EQ(dialogs.shown[1].text.rfind(first + "\r", 0), 0u) << "line 1 is the file's path";

  EXPECT_EQ(state.openCount, 1);
  EXPECT_EQ(state.dataFilePath, first);
  EXPECT_EQ(state.data.numAngles, 4);
  EXPECT_EQ(window->windowTitle().toStdString(), "Vorlane:  " + first);
  EXPECT_EQ(Info(), kReadingHint);
  EXPECT_FALSE(dialogs.busy);

  // The second file is smaller in both directions, 3 angles and 1 solution against 4 and 3. Points
  // left over from the first would show: 3 circles are expected, where the first file alone drew
  // 12.
  GalParams other = SmallGal();
  other.angles = {40, 90, 140};
  other.concs = {0, 0.004};
  other.readings = {{150, 100, 80}, {900, 700, 600}};
  const std::string second = WriteGal("SECOND.GAL", other);
  dialogs.shown.clear();
  // Values planted to be cleared. Without them the checks for 0 and an empty path further down
  // would hold even if nothing were reset.
  state.selConc = 2;
  state.resultsFilePath = "/tmp/results.txt";
  Open(second);
  // The file is chosen (offered beside the one open) and read first; only then does the analysis
  // of the first file go.
  ASSERT_EQ(dialogs.shown.size(), 3u);
  EXPECT_EQ(dialogs.shown[0].kind, Kind::FileDialog);
  EXPECT_EQ(dialogs.shown[0].file.presetName, first);
  EXPECT_EQ(dialogs.shown[1].kind, Kind::Message);
  EXPECT_EQ(dialogs.shown[1].text, "Resetting the Program");
  EXPECT_EQ(dialogs.shown[2].text, io::OpenSummaryText(second, state.data));
  EXPECT_EQ(state.openCount, 2);
  EXPECT_EQ(state.selConc, 0);
  EXPECT_EQ(state.resultsFilePath, "");
  EXPECT_EQ(state.data.numAngles, 3);
  EXPECT_EQ(Circles(Plot("picAngDep")).size(), 3u) << "nothing of the first file is drawn";
  EXPECT_EQ(window->windowTitle().toStdString(), "Vorlane:  " + second);
  EXPECT_FALSE(dialogs.busy);
}

// A cancelled Open changes nothing: the analysis, its windows, the plots and the commands stay.
TEST_F(MainWindowTest, ACancelledOpenKeepsTheAnalysis) {
  const std::string first = WriteGal("FIRST.GAL", SmallGal());
  Open(first);
  window->show();
  Button("cmdGuinier")->click();
  // A QPointer turns null when its widget is deleted, so it can tell later whether the analysis
  // window survived, where a plain pointer would dangle.
  QPointer<QWidget> guinier = window->Windows().Find(ui::WindowId::Guinier);
  ASSERT_NE(guinier, nullptr);
  // Hiding leaves the Guinier window loaded, while closing it would unload it and spoil the check.
  // The main window has to be shown again by hand because the way back was not taken.
  guinier->hide();
  window->show();
  const DataSet before = state.data;
  const size_t drawn = Plot("picAngDep")->Ops().size();

  dialogs.shown.clear();
  // An empty optional is the user pressing Cancel. The button is clicked directly because Open
  // would supply a path.
  dialogs.QueueFile(std::nullopt);
  Button("cmdOpenGal")->click();
  // Windows that unload themselves are deleted later, from the event loop. Running those deletions
  // now makes sure that a window wrongly unloaded is really gone before the pointer is checked.
  RunDeferredDeletes();
  EXPECT_TRUE(dialogs.Messages().empty()) << "no reset, no question";
  EXPECT_EQ(state.data, before);
  EXPECT_EQ(state.dataFilePath, first);
  EXPECT_EQ(state.fitMethod, "Guinier");
  EXPECT_EQ(state.openCount, 1);
  EXPECT_TRUE(state.guinierLoaded);
  EXPECT_NE(guinier, nullptr) << "the analysis window stays loaded";
  EXPECT_EQ(Plot("picAngDep")->Ops().size(), drawn);
  EXPECT_EQ(window->windowTitle().toStdString(), "Vorlane:  " + first);
  for (const char* name : kDataControls) EXPECT_TRUE(Button(name)->isEnabled()) << name;
  EXPECT_FALSE(dialogs.busy);
}

TEST_F(MainWindowTest, TheHourglassIsOnForTheReadOnlyAndOffForTheDialogBeforeAndTheFailureAfter) {
  // The reader asks for the standard's name first and its Rayleigh factor second, so the answers
  // are queued in that order.
  dialogs.QueueInput("benzene");
  dialogs.QueueInput("2.5E-05");
  Open(Fixture("BENZENE.GAL"));
  ASSERT_GE(dialogs.shown.size(), 3u);
  EXPECT_EQ(dialogs.shown[0].kind, Kind::FileDialog);
  EXPECT_FALSE(dialogs.shown[0].busy);
  // The questions about the standard come during the read.
  EXPECT_EQ(dialogs.shown[1].kind, Kind::Input);
  EXPECT_TRUE(dialogs.shown[1].busy);
  EXPECT_TRUE(dialogs.shown[2].busy);
  // Counts switches in both directions, so 2 means a single on and off around the whole read;
  // switching off and on again for each question would give more.
  EXPECT_EQ(dialogs.busyChanges, 2);  // on once, off once
  EXPECT_FALSE(dialogs.busy);

  // A refused file: the hourglass is off again before the reason is shown.
  dialogs.shown.clear();
  dialogs.busyChanges = 0;
  // Written and then removed, which leaves a well-formed path in an existing folder with no file
  // behind it.
  const std::string missing = WriteGal("GONE.GAL", SmallGal());
  std::filesystem::remove(missing);
  Open(missing);
  ASSERT_FALSE(dialogs.Messages().empty());
  EXPECT_FALSE(dialogs.shown.back().busy);
  // The failed read also switches the hourglass on and off exactly once; a failure that skipped
  // the second switch would leave 1 here and the program looking busy.
  EXPECT_EQ(dialogs.busyChanges, 2);
  EXPECT_FALSE(dialogs.busy);
}

TEST_F(MainWindowTest, ACancelledFirstOpenCountsForNothingAndTheNextOpenReads) {
  dialogs.QueueFile(std::nullopt);
  Button("cmdOpenGal")->click();
  EXPECT_EQ(state.openCount, 0);
  // The hourglass is not touched at all, since the read starts only once a file has been chosen.
  EXPECT_EQ(dialogs.busyChanges, 0);
  EXPECT_FALSE(Button("Cmd3DKillConc")->isEnabled());
  EXPECT_EQ(state.dataFilePath, "*.GAL");

  const std::string file = WriteGal("AFTER.GAL", SmallGal());
  dialogs.shown.clear();
  Open(file);
  EXPECT_EQ(state.openCount, 1);
  ASSERT_FALSE(dialogs.Messages().empty());
  EXPECT_NE(dialogs.Messages().front(), "Resetting the Program") << "nothing was read before";
  EXPECT_EQ(state.dataFilePath, file);
  EXPECT_EQ(state.data.numAngles, 4);
  EXPECT_TRUE(Button("Cmd3DKillConc")->isEnabled());
  EXPECT_EQ(Circles(Plot("picAngDep")).size(), 12u);  // 3 solutions at 4 angles
  EXPECT_TRUE(dialogs.AllAnswered());
}

// One refused file and a part of the reason the reader gives for it. The label becomes part of the
// test's name, so it may hold only letters, digits and underscores.
struct FailedFile {
  const char* label;
  std::string path;  // empty: a file of the test's folder that does not exist
  const char* reasonPart;
};

// GoogleTest finds this overload through the argument's namespace and prints the label for a
// parameter instead of its raw bytes.
void PrintTo(const FailedFile& c, std::ostream* os) {
  *os << c.label;
}

// MainWindowTest already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in that base class a second time.
class FailedReadTest : public MainWindowTest, public ::testing::WithParamInterface<FailedFile> {};

// A file that cannot be read is reported, and the file open before stays as it was: its data, its
// plots, its commands and the screening begun on it.
TEST_P(FailedReadTest, IsReportedAndKeepsTheFileOpenBefore) {
  const std::string good = WriteGal("GOOD.GAL", SmallGal());
  Open(good);
  // Starts a screening step, so that there is a chosen mode for the failed read to lose;
  // killConcMode is checked after it.
  Button("Cmd3DKillConc")->click();
  const DataSet before = state.data;
  // An unchanged count shows that the failed read neither emptied the plot nor drew over what was
  // there.
  const size_t drawn = Plot("picAngDep")->Ops().size();
  const std::string path =
      GetParam().path.empty() ? dir.filePath("MISSING.GAL").toStdString() : GetParam().path;
  const std::string reason = ReaderReason(path);
  // Makes sure the file is refused for the reason this case is about before the window's report is
  // judged by that reason.
  ASSERT_NE(reason.find(GetParam().reasonPart), std::string::npos) << reason;

  dialogs.shown.clear();
  Open(path);
  const std::vector<std::string> messages = dialogs.Messages();
  ASSERT_EQ(messages.size(), 1u);  // the report alone: nothing was reset
  EXPECT_NE(messages[0].find(path), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find(reason), std::string::npos) << messages[0];

  EXPECT_EQ(state.data, before);
  EXPECT_EQ(state.dataFilePath, good);
  // Only files that were read are counted: the refused one leaves 1, and the good one opened at
  // the end makes it 2.
  EXPECT_EQ(state.openCount, 1);
  EXPECT_TRUE(state.killConcMode);
  EXPECT_EQ(window->windowTitle().toStdString(), "Vorlane:  " + good);
  for (const char* name : kDataControls) EXPECT_TRUE(Button(name)->isEnabled()) << name;
  EXPECT_EQ(Plot("picAngDep")->Ops().size(), drawn);
  EXPECT_FALSE(dialogs.busy);

  // The next file reads as usual, replacing the first.
  Open(WriteGal("AGAIN.GAL", SmallGal()));
  EXPECT_EQ(state.openCount, 2);
  EXPECT_EQ(state.data.numAngles, 4);
  EXPECT_TRUE(Button("Cmd3DKillConc")->isEnabled());
}

// The parameters are built before any fixture exists, so the path inside a test's own folder is
// not known yet. The Missing case therefore leaves it empty and the test fills it in.
INSTANTIATE_TEST_SUITE_P(
    Files, FailedReadTest,
    ::testing::Values(FailedFile{"TooManyAngles", Fixture("TOOMANY.GAL"),
                                 "Input File Has Too Many Angles or Concentrations!!"},
                      FailedFile{"CutShort", Fixture("CUTSHORT.GAL"), "cut short"},
                      FailedFile{"Missing", "", "cannot be opened"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(MainWindowTest, AStandardOutsideTheTableIsEnteredThroughTwoInputBoxes) {
  dialogs.QueueInput("Benzene");
  dialogs.QueueInput("2.5E-05");
  Open(Fixture("BENZENE.GAL"));
  // In order: the file dialog, the name box, the factor box and the summary. The indices below
  // rely on this.
  ASSERT_EQ(dialogs.shown.size(), 4u);
  const auto& name = dialogs.shown[1];
  const auto& factor = dialogs.shown[2];
  EXPECT_EQ(name.kind, Kind::Input);
  EXPECT_EQ(name.text, "Enter Name of Rayleigh Standard Manually");
  EXPECT_EQ(name.title, "Manual Rayleigh Parameter Entry");
  EXPECT_EQ(name.defaultText, "TOLUENE");
  EXPECT_EQ(factor.kind, Kind::Input);
  // The second box takes the name as just typed, capitals included, and the wavelength from the
  // file, so it can be worded only after the first answer.
  EXPECT_EQ(factor.text,
            "Enter Rayleigh Factor for Benzene @ 90 degrees angle\rWavelength = 6328 Angstroms");
  EXPECT_EQ(factor.title, "Manual Rayleigh Parameter Entry");
  EXPECT_EQ(factor.defaultText, "3.208E-05");
  EXPECT_EQ(dialogs.shown[3].kind, Kind::Message);
  EXPECT_EQ(state.data.standardName, "Benzene");
  // The factor is stored as a float, so it is compared with a float literal; the double 2.5e-5 is
  // a slightly different number and would not be equal.
  EXPECT_EQ(state.data.standardRayleigh, 2.5e-5f);
  EXPECT_EQ(state.data.numAngles, 2);
  EXPECT_TRUE(Button("cmdGuinier")->isEnabled());
}

// Toluene at a wavelength the table lacks: the factor's box offers the library's value at the
// file's wavelength and mean temperature and says what it is; accepted, the data set records it.
// A laboratory's standards.csv in the user's configuration folder is preferred where a row
// matches; one that cannot be read is said and passed over.
TEST_F(MainWindowTest, TolueneOutsideTheTableIsOfferedTheLibrarysOrTheLaboratorysValue) {
  GalParams gal = SmallGal();
  // The file gives its wavelength in Angstroms and the library takes nanometres, so 6600 here is
  // the 660 passed to TolueneRayleighRatio below.
  gal.wavelength = 6600;
  const std::string path = WriteGal("T660.GAL", gal);
  // Goes through float before it is turned into text, because the box offers the value in float
  // digits. Formatting the double directly could give more digits and a default that does not
  // match.
  const std::string library = text::DisplayForm(
      static_cast<float>(optics::TolueneRayleighRatio(660, 25, optics::Geometry::VU).value));
  dialogs.QueueInput("TOLUENE");
  dialogs.QueueInput(library);
  Open(path);
  ASSERT_GE(dialogs.shown.size(), 3u);
  const auto& factor = dialogs.shown[2];
  EXPECT_EQ(factor.defaultText, library);
  // rfind with position 0 tests for a beginning only, so whatever the box says after the geometry
  // is left open.
  EXPECT_EQ(factor.text.rfind("Enter Rayleigh Factor for TOLUENE @ 90 degrees angle\rWavelength = "
                              "6600 Angstroms\rThe default is the library's value for toluene at "
                              "660 nm, 25 \u00b0C, VU",
                              0),
            0u)
      << factor.text;
  EXPECT_EQ(state.data.standard.origin, StandardOrigin::Library);

  // Test mode sends Qt's standard locations to a separate folder, so the user's own standards.csv
  // is neither read nor overwritten. It must be on before the folder is asked for.
  QStandardPaths::setTestModeEnabled(true);
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  ASSERT_TRUE(QDir().mkpath(folder));
  const std::string standards =
      QDir(folder).filePath(QStringLiteral("standards.csv")).toStdString();
  {
    // The inner block closes the stream, and so writes the file out in full, before Open makes the
    // program read it.
    std::ofstream out(standards, std::ios::binary);
    out << "name,wavelength_nm,temperature_c,geometry,ratio_cm-1,source\n"
           "toluene,660,25,VU,1.25e-5,our own calibration\n";
  }
  dialogs.shown.clear();
  dialogs.QueueInput("TOLUENE");
  dialogs.QueueInput("1.25E-05");
  Open(path);
  // Looked up by its wording and not by position, because this open follows another and its log
  // holds the reset message as well.
  const auto it = std::find_if(dialogs.shown.begin(), dialogs.shown.end(), [](const auto& d) {
    return d.kind == Kind::Input && d.text.rfind("Enter Rayleigh Factor", 0) == 0;
  });
  // Stops the test here when the box never appeared; going on would dereference the end iterator.
  ASSERT_NE(it, dialogs.shown.end());
  EXPECT_EQ(it->defaultText, "1.25E-05");
  EXPECT_NE(it->text.find("the laboratory's value for TOLUENE at 660 nm"), std::string::npos)
      << it->text;
  EXPECT_EQ(state.data.standard.origin, StandardOrigin::Laboratory);
  EXPECT_EQ(state.data.standard.laboratoryFile, standards);

  {
    // Opening the stream again empties the file. The new table has no column for the ratio, so it
    // is refused as a whole, and the factor box goes back to the library's value.
    std::ofstream out(standards, std::ios::binary);
    out << "name,wavelength_nm\ntoluene,660\n";
  }
  dialogs.shown.clear();
  dialogs.QueueInput("TOLUENE");
  dialogs.QueueInput(library);
  Open(path);
  const std::vector<std::string> messages = dialogs.Messages();
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const std::string& m) {
    return m.rfind("The laboratory's standards file cannot be read:", 0) == 0;
  }));
  EXPECT_EQ(state.data.standard.origin, StandardOrigin::Library);
  // The file and test mode outlive the fixture, and a later test in the same process would
  // otherwise read under this one's settings.
  std::filesystem::remove(standards);
  QStandardPaths::setTestModeEnabled(false);
}

TEST_F(MainWindowTest, CancellingAManualEntryBoxReadsNothing) {
  const std::string path = Fixture("BENZENE.GAL");
  // The first round cancels the name box; the second answers it and cancels the factor box. Both
  // run on the same window, so the second also starts from what the first left behind.
  for (int answered = 0; answered < 2; ++answered) {
    SCOPED_TRACE(answered);
    dialogs.shown.clear();
    if (answered == 1) dialogs.QueueInput("Benzene");
    dialogs.QueueInput(std::nullopt);
    Open(path);
    ASSERT_FALSE(dialogs.Messages().empty());
    const std::string report = dialogs.Messages().back();
    EXPECT_NE(report.find(path), std::string::npos) << report;
    EXPECT_NE(report.find("was not read"), std::string::npos) << report;
    EXPECT_EQ(state.data.numAngles, 0);
    EXPECT_FALSE(Button("cmdGuinier")->isEnabled());
    EXPECT_EQ(window->windowTitle(), "SLS Data Interpretation");
    // Catches a box that was never shown: its queued answer, a cancel included, would be left
    // over.
    EXPECT_TRUE(dialogs.AllAnswered());
  }
}

TEST_F(MainWindowTest, EveryCommandCarriesItsCaptionAndAccessKey) {
  struct Command {
    const char* name;
    const char* caption;
    const char* key;  // the access key: Alt and this
  };
  // Qt makes the shortcut of a push button from the letter after the ampersand: "E&xit SLS" gives
  // Alt+X. Caption and key must therefore change together. "Special" has no ampersand, so its
  // shortcut is the empty key sequence.
  const Command commands[] = {
      {"cmdOpenGal", "&Open .GAL", "Alt+O"},
      {"cmd3DExit", "E&xit SLS", "Alt+X"},
      {"Cmd3DKillConc", "Kill a &Conc", "Alt+C"},
      {"cmd3DKillAngle", "Kill an &Angle", "Alt+A"},
      {"cmd3DYes", "&Yes (Kill!)", "Alt+Y"},
      {"cmd3DNo", "&No (Revert!)", "Alt+N"},
      {"cmd3DSurvivors", "&See Survivors", "Alt+S"},
      {"cmd3DViewData", "&View Data Set", "Alt+V"},
      {"cmdOrigin", "Make Origin &Worksheet", "Alt+W"},
      {"cmdSpecial", "Special", ""},
      {"cmdResults", "&Results", "Alt+R"},
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    QPushButton* b = Button(c.name);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text().toStdString(), c.caption);
    EXPECT_EQ(b->shortcut(), QKeySequence(QString::fromLatin1(c.key)));
  }
  // The two route commands stack their captions; their keys are those of Guinier and Debye.
  for (const auto& [name, key] :
       {std::pair{"cmdGuinier", "Alt+G"}, std::pair{"cmdDebye", "Alt+D"}}) {
    SCOPED_TRACE(name);
    auto* b = window->findChild<QAbstractButton*>(QLatin1String(name));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->shortcut(), QKeySequence(QString::fromLatin1(key)));
  }
}

TEST_F(MainWindowTest, AFileThatIsNoRawDataFileIsRefusedWithoutAnyInputBox) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "vorlane_notes.GAL";
  {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 12; ++i) out << "note " << i << ": nothing here is a reading\n";
  }
  // No input is queued: a name or factor box would fail the test as unexpected.
  Open(path.string());
  // A single message, the refusal: no summary follows, and no reset comes before it because
  // nothing was open.
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  const std::string report = dialogs.Messages().back();
  EXPECT_NE(report.find("does not look like a raw data file"), std::string::npos) << report;
  for (const auto& shown : dialogs.shown) {
    EXPECT_NE(shown.kind, testing::ScriptedDialogs::Shown::Kind::Input) << shown.text;
  }
  EXPECT_EQ(state.data.numAngles, 0);
  EXPECT_FALSE(Button("cmdGuinier")->isEnabled());
  std::filesystem::remove(path);
}

// A refused file leaves the screening begun on the file open before as it was: Kill a Conc
// still chosen, Yes and No still there to finish it.
TEST_F(MainWindowTest, AfterARefusedFileTheScreeningBegunGoesOn) {
  Open(Fixture("ZIMM.GAL"));
  Button("Cmd3DKillConc")->click();
  ASSERT_TRUE(Button("cmd3DYes")->isEnabled());
  ASSERT_TRUE(Button("cmd3DNo")->isEnabled());
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "vorlane_cut.GAL";
  // The unnamed stream is destroyed at the end of this statement, so the file is complete when
  // Open reads it. It holds one line and no readings.
  std::ofstream(path, std::ios::binary) << "\"CUT.GAL\",\"10:00\"\r\n";
  Open(path.string());
  // The 13 angles are those of ZIMM.GAL, still in place after the refusal.
  EXPECT_EQ(state.data.numAngles, 13);
  EXPECT_TRUE(state.killConcMode);
  for (const char* name : {"cmd3DYes", "cmd3DNo", "Cmd3DKillConc", "cmdGuinier"}) {
    EXPECT_TRUE(Button(name)->isEnabled()) << name;
  }
  std::filesystem::remove(path);
}

// Yes and No confirm Kill a Conc or Kill an Angle. Once another file is read or a session
// opened, no mode is chosen any more: they are disabled, as before the first file, until Kill a
// Conc or Kill an Angle is pressed again.
TEST_F(MainWindowTest, YesAndNoAreDisabledWhileThereIsNothingForThemToConfirm) {
  const std::string first = WriteGal("FIRST.GAL", SmallGal());
  const std::string session = dir.filePath(QStringLiteral("FIRST.vsession")).toStdString();
  // Returns both states together, so one comparison covers the pair and a failure prints the two
  // of them.
  const auto yesAndNo = [this] {
    return std::pair{Button("cmd3DYes")->isEnabled(), Button("cmd3DNo")->isEnabled()};
  };
  const std::pair<const char*, std::function<void()>> opens[] = {
      {"another file read", [&] { Open(Fixture("ZIMM.GAL")); }},
      {"a session opened",
       [&] {
         // Each opening uses up one queued path, so it is queued inside the function and not once
         // before the loop.
         dialogs.QueueFile(session);
         window->findChild<QAction*>(QStringLiteral("actOpenSession"))->trigger();
       }},
  };
  Open(first);
  // Saved before a mode is chosen, so the session opened later holds the analysis alone and has no
  // mode to bring back.
  dialogs.QueueFile(session);
  window->findChild<QAction*>(QStringLiteral("actSaveSession"))->trigger();
  ASSERT_TRUE(std::filesystem::exists(session));
  for (const auto& [what, open] : opens) {
    // Both modes are tried against both ways of opening, four runs in all. Each begins by choosing
    // the mode again, since the run before has ended it.
    for (const char* mode : {"Cmd3DKillConc", "cmd3DKillAngle"}) {
      Button(mode)->click();
      // Without this check, buttons that never came on would satisfy the test for disabled ones
      // below.
      ASSERT_EQ(yesAndNo(), std::pair(true, true)) << mode;
      open();
      ASSERT_GT(state.data.numAngles, 0) << what;
      EXPECT_FALSE(state.killConcMode || state.killAngleMode) << what;
      EXPECT_EQ(yesAndNo(), std::pair(false, false)) << what << " after " << mode;
    }
  }
  // Chosen again, the mode brings them back.
  Button("Cmd3DKillConc")->click();
  EXPECT_EQ(yesAndNo(), std::pair(true, true));
}

TEST_F(MainWindowTest, AReadingEqualToTheSolventsOpensSetAsideAndRevertLeavesItDeleted) {
  testing::GalParams gal = testing::SmallGal();
  // The builder counts angles from 0 and the data set from 1, so readings[3][1] comes back as
  // intensity[3][2]. Row 0 is the solvent in both. With equal readings the solution scatters
  // nothing beyond the solvent, which leaves c/R without a usable value.
  gal.readings[3][1] = gal.readings[0][1];  // concentration 3 at angle 2
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "vorlane_equal.GAL";
  std::ofstream(path, std::ios::binary) << testing::BuildGal(gal);
  Open(path.string());
  ASSERT_EQ(state.data.numConcs, 4) << "the file is read";
  EXPECT_TRUE(state.data.excluded[3][2]);
  // The message after the read names it.
  ASSERT_FALSE(dialogs.Messages().empty());
  const std::string said = dialogs.Messages().back();
  EXPECT_NE(said.find("set aside"), std::string::npos) << said;
  EXPECT_NE(said.find("concentration 3 at angle 2"), std::string::npos) << said;

  // No is enabled only while a mode is chosen, so Kill a Conc has to be pressed first even though
  // no concentration is to be killed.
  Button("Cmd3DKillConc")->click();
  Button("cmd3DNo")->click();  // No (Revert!) restores every deleted reading...
  // A deleted reading is kept with a negative sign, so the sign alone tells whether it is live.
  // The neighbouring angle checked next shows that the rest of the concentration still counts.
  EXPECT_LT(state.data.intensity[3][2], 0) << "...but not the one set aside";
  EXPECT_GT(state.data.intensity[3][1], 0);
  std::filesystem::remove(path);
}

// A file whose Isin curve cannot be normalised, with the part of the note that tells the user
// which of the two causes applies.
struct Unnormalised {
  const char* label;
  bool zeroReading;  // false: the file has no 90 degree angle at all
  const char* notePart;
};

void PrintTo(const Unnormalised& c, std::ostream* os) {
  *os << c.label;
}

class UnnormalisedIsinTest : public MainWindowTest,
                             public ::testing::WithParamInterface<Unnormalised> {};

TEST_P(UnnormalisedIsinTest, DrawsOnlyTheReferenceLineAndSaysWhy) {
  std::string path;
  int points = 0;
  if (GetParam().zeroReading) {
    GalParams gal = SmallGal();
    gal.readings[0][2] = 0;  // the solvent at 90 degrees
    path = WriteGal("ZERO90.GAL", gal);
    // 3 solutions at 4 angles. The zero is in the solvent's row and takes no solution point out of
    // the dependence plots.
    points = 12;
  } else {
    path = Fixture("NO90.GAL");
    points = 6;
  }
  Open(path);
  ASSERT_EQ(state.data.numAngles > 0, true);
  const plot::PlotSurface* isin = Plot("picISin");
  EXPECT_TRUE(Circles(isin).empty());
  // The start-up line and the one drawn by the read may both be there, so the number is left open.
  // What matters is that each lies flat at 1 in the reference colour and that no joining line is
  // among them.
  for (const plot::PlotOp& line : Lines(isin)) {
    EXPECT_EQ(line.y1, 1);
    EXPECT_EQ(line.y2, 1);
    EXPECT_EQ(line.colour, PaletteColour(8));
  }
  // The whole array must be zero, so no ratio from a half-finished normalisation is left for other
  // code to use.
  EXPECT_EQ(state.iSinRatio, AngleFloats{});

  // The rest of the reading goes on: both dependence plots and the hint after the note.
  EXPECT_EQ(Circles(Plot("picAngDep")).size(), static_cast<size_t>(points));
  EXPECT_EQ(Circles(Plot("picConcDep")).size(), static_cast<size_t>(points));
  const QString info = Info();
  EXPECT_TRUE(info.contains(QLatin1String(GetParam().notePart))) << info.toStdString();
  // The note comes first and the usual hint ends the text; replacing one with the other would lose
  // either the reason or the next step.
  EXPECT_TRUE(info.endsWith(QLatin1String("\n") + kReadingHint)) << info.toStdString();
  EXPECT_TRUE(Button("Cmd3DKillConc")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnnormalisedIsinTest,
    ::testing::Values(Unnormalised{"NoAngle90", false, "no reading at 90 degrees"},
                      Unnormalised{"ZeroReading90", true, "reading at 90 degrees is 0"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(MainWindowTest, TheSampleDrawsOneCircleForEverySolutionPointInItsColours) {
  const std::string path = std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL";
  Open(path);
  const DataSet& d = state.data;
  ASSERT_EQ(d.numAngles, 13);
  // Seven concentrations including the solvent at index 0, which is not plotted; that leaves 6
  // solutions and 13 * 6 = 78 circles in each plot.
  ASSERT_EQ(d.numConcs, 7);

  const std::vector<plot::PlotOp> ang = Circles(Plot("picAngDep"));
  const std::vector<plot::PlotOp> conc = Circles(Plot("picConcDep"));
  ASSERT_EQ(ang.size(), 13u * 6u);
  ASSERT_EQ(conc.size(), 13u * 6u);
  // Runs along with the drawing order, angles outside and solutions inside: angle 3 with solution
  // 2 is circle 2 * 6 + 1 = 13.
  size_t i = 0;
  for (int a = 1; a <= 13; ++a) {
    for (int c = 1; c <= 6; ++c, ++i) {
      SCOPED_TRACE(::testing::Message() << "angle " << a << ", conc " << c);
      // Colours start at palette entry 2, by solution in this plot and by angle in the other.
      // Solution 1 gets entry 2, and angle 13 gets entry 14 in the concentration plot.
      EXPECT_EQ(ang[i].colour, PaletteColour(c + 1));
      EXPECT_EQ(ang[i].x1, d.sinSqHalf[a]);
      EXPECT_EQ(ang[i].y1, d.cOverR[c][a]);
      EXPECT_EQ(ang[i].radius, 0.01);
      EXPECT_EQ(conc[i].colour, PaletteColour(a + 1));
      EXPECT_EQ(conc[i].x1, d.conc[c]);
      EXPECT_EQ(conc[i].y1, d.cOverR[c][a]);
      // The circle's size goes with the concentrations of the file, while the angle plot, whose x
      // is a squared sine, uses a fixed 0.01. The division is done in double to match the stored
      // radius exactly.
      EXPECT_EQ(conc[i].radius, double{d.maxConc} / 100);
      EXPECT_EQ(ang[i].fillStyle, plot::FillStyle::Transparent);
      EXPECT_EQ(ang[i].drawWidth, 2);
    }
  }
  // The Isin plot: a red circle per angle, the joining lines and the reference lines (one from
  // start-up, one from the reading).
  const plot::PlotSurface* isin = Plot("picISin");
  const std::vector<plot::PlotOp> isinCircles = Circles(isin);
  ASSERT_EQ(isinCircles.size(), 13u);
  // Index 6 is the seventh of the 13 angles, the one at 90 degrees, by which the curve is
  // normalised.
  EXPECT_EQ(isinCircles[6].x1, 90);
  EXPECT_EQ(isinCircles[6].y1, 1) << "the 90 degree reading normalises itself to 1";
  EXPECT_EQ(isinCircles[6].fillColour, QColor(255, 0, 0));
  EXPECT_EQ(isinCircles[6].colour, PaletteColour(1));
  EXPECT_EQ(isinCircles[6].radius, 5);
  // 13 points need 12 joining lines; the other 2 are the reference lines.
  EXPECT_EQ(Lines(isin).size(), 12u + 2u);
}

TEST_F(MainWindowTest, GuinierAndDebyeHandOverToTheirWindowAndComeBack) {
  struct Route {
    const char* button;
    ui::WindowId id;
    const char* name;
    // A pointer to a member lets one loop read the flag that belongs to each route.
    bool AppState::*loaded;
    bool leaveByFrame;  // close the window instead of pressing Return to Main
  };
  Open(WriteGal("SMALL.GAL", SmallGal()));
  window->show();
  EXPECT_EQ(window->Windows().MainWindow(), window.get());
  for (const Route& route :
       {Route{"cmdGuinier", ui::WindowId::Guinier, "Guinier", &AppState::guinierLoaded, false},
        Route{"cmdDebye", ui::WindowId::Debye, "Debye", &AppState::debyeLoaded, true}}) {
    SCOPED_TRACE(route.name);
    // Any value but 0 would do: it shows that the button resets the current concentration before
    // the analysis window opens.
    state.curConc = 4;
    Button(route.button)->click();
    EXPECT_EQ(state.fitMethod, route.name);
    EXPECT_EQ(state.curConc, 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(state.*route.loaded);
    QPointer<QWidget> shown = window->Windows().Find(route.id);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->objectName(), route.name);
    EXPECT_TRUE(shown->isVisible());

    if (route.leaveByFrame) {
      shown->close();
    } else {
      shown->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    }
    // The window only asks to be deleted when it is left. The pointer can turn null, as checked
    // below, once that request has been carried out.
    RunDeferredDeletes();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(state.*route.loaded);
    EXPECT_EQ(shown, nullptr);
  }
}

TEST_F(MainWindowTest, ViewDataShowsTheViewerAndItsReturnShowsTheMainWindow) {
  Open(WriteGal("SMALL.GAL", SmallGal()));
  window->show();
  Button("cmd3DViewData")->click();
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(state.vuDataLoaded);
  QPointer<ui::VuData> viewer = window->Windows().Find<ui::VuData>(ui::WindowId::VuData);
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isVisible());

  // Return both closes the viewer and brings the main window back, so the two are checked together
  // once the deferred deletion has run.
  viewer->findChild<QPushButton*>(QStringLiteral("cmdReturn"))->click();
  RunDeferredDeletes();
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(state.vuDataLoaded);
  EXPECT_EQ(viewer, nullptr);
}

TEST_F(MainWindowTest, ExitAndClosingTheWindowEndTheProgram) {
  for (const bool fromFrame : {false, true}) {
    SCOPED_TRACE(fromFrame ? "frame" : "Exit");
    window->show();
    // A timer of 0 ms fires once the event loop is running. Asking the program to end before exec
    // has started would have no effect, and the loop would then run on until the guard.
    QTimer::singleShot(0, window.get(), [this, fromFrame] {
      if (fromFrame) {
        window->close();
      } else {
        Button("cmd3DExit")->click();
      }
    });
    // A guard against a hang only: the program ends on the first pass of the event loop.
    QTimer guard;
    guard.setSingleShot(true);
    // Exit code 7 differs from the 0 of a normal end, so a hang shows up as a failed comparison.
    // The guard is local to each round and stops when it is destroyed.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(60000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
  }
}

}  // namespace
}  // namespace vorlane::testing
