#include "ui/summary/summary.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <cmath>
#include <string>
#include <vector>

#include "fit/batch_analysis.h"
#include "fit/uncertainty.h"
#include "io/raw_data_reader.h"
#include "io/results_file.h"
#include "support/route_of.h"
#include "support/scripted_dialogs.h"
#include "support/widget_lookup.h"
#include "text/number_text.h"
#include "text/value_with_error.h"
#include "ui/common/window_context.h"
#include "ui/common/window_registry.h"

namespace vorlane::ui {
namespace {

constexpr const char* kMwNotComputed = "Mw cannot be computed: c/R(q=0) at c = 0 is 0.";
constexpr const char* kNoName = "You must enter a name to proceed.";
constexpr const char* kDashes = "-------------";

// A data set of three solutions: the second without a zero-angle result, the third with an
// apparent radius small enough for exponent notation. The c/R(q=0) vs c fit is the one of the
// worked example.
AppState ExampleState() {
  AppState s;
  s.dataFilePath = "/data/run/PS200K.GAL";
  testing::TakeRoute(s, AngularMethod::Guinier);
  DataSet& d = s.data;
  d.dataFileName = "PS200K.GAL";
  d.startTime = "10:15:00";
  d.startDate = "3/14/2026";
  d.endTime = "11:02:00";
  d.endDate = "3/14/2026";
  d.headerLine1 = "Polystyrene 200K in toluene";
  d.headerLine2 = "Filtered 0.2 um";
  d.operatorName = "JCS";
  d.wavelength = 6328;
  d.standardName = "TOLUENE";
  d.standardRI = 1.496f;
  d.solventRI = 1.5f;
  d.volumeExponent = 2;
  // As the reader derives them: the solvent's index is not the standard's.
  d.riRatio = d.standardRI / d.solventRI;
  d.volumeCorrection = static_cast<float>(std::pow(double{d.riRatio}, 2));
  d.numAngles = 2;
  d.numConcs = 4;
  d.angleDeg[1] = 45;
  d.angleDeg[2] = 90;
  d.q[1] = 1.1e5f;
  d.q[2] = 2.0e5f;
  d.conc[1] = 0.00025f;
  d.conc[2] = 0.0005f;
  d.conc[3] = 0.0015f;
  for (int c = 1; c <= 3; ++c) {
    for (int a = 1; a <= 2; ++a) d.rayleigh[c][a] = 1e-5f * static_cast<float>(c * a);
  }
  s.rgApp[1] = 150.5f;
  s.rgApp[2] = 148;
  s.rgApp[3] = 3.208e-5f;
  s.rq0[1] = 2.5e-6f;
  s.rq0[2] = 0;
  s.rq0[3] = 3e-6f;
  s.rgZero = 123.4f;
  s.cOverRZero = 100;
  s.cOverRSlope = 2000;
  return s;
}

class SummaryTest : public ::testing::Test {
 protected:
  SummaryTest() : state(ExampleState()) {
    mainWindow.setObjectName(QStringLiteral("SLSMain"));
    windows.SetMainWindow(&mainWindow);
    windows.Register(WindowId::Summary, &state.summaryLoaded, [this]() -> QWidget* {
      return new Summary(WindowContext{state, dialogs, windows});
    });
  }

  ~SummaryTest() override {
    delete summary.data();
    delete zimm.data();
    delete cauchy.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Loads the window as the c/R(q=0) vs c window does, and shows it as the active window so
  // that the focus moves as it does for the user.
  Summary* Open() {
    summary = qobject_cast<Summary*>(windows.Show(WindowId::Summary));
    EXPECT_NE(summary, nullptr);
    QApplication::setActiveWindow(summary);
    return summary;
  }

  // Stand-ins for the windows the summary hands over to.
  void RegisterStandIns() {
    windows.Register(WindowId::Zimm, &state.zimmLoaded, [this]() -> QWidget* {
      zimm = new QWidget;
      zimm->setObjectName(QStringLiteral("Zimm"));
      return zimm;
    });
    windows.Register(WindowId::Cauchy, nullptr, [this]() -> QWidget* {
      cauchy = new QWidget;
      cauchy->setObjectName(QStringLiteral("Cauchy"));
      ++cauchyLoads;
      return cauchy;
    });
  }

  template <class W = QLabel>
  W* Find(const QString& name) const {
    return testing::Child<W>(summary, name);
  }
  std::string Text(const char* name) const {
    return Find<QLabel>(QLatin1String(name))->text().toStdString();
  }
  QLineEdit* Box(const char* name) const { return Find<QLineEdit>(QLatin1String(name)); }
  QPushButton* Button(const char* name) const { return Find<QPushButton>(QLatin1String(name)); }

  enum class Leave { ByEnter, ByFocus };

  // Types into a box as the user does: focus, select all, type, then Enter or move on.
  void Type(const char* name, const QString& text, Leave how) {
    QLineEdit* box = Box(name);
    box->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(box->hasFocus()) << name;
    box->selectAll();
    QTest::keyClicks(box, text);
    if (how == Leave::ByEnter) {
      QTest::keyClick(box, Qt::Key_Return);
    } else {
      Button("cmdSave")->setFocus(Qt::MouseFocusReason);
    }
  }

  std::string TempPath(const char* name) const {
    return dir.filePath(QLatin1String(name)).toStdString();
  }

  // The date in the form vorlane-analyze --results-file writes it.
  static std::string Today() { return io::TodayShortDate(); }

  static std::string ReadAll(const std::string& path) {
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return file.readAll().toStdString();
  }

  static void WriteAll(const std::string& path, const std::string& bytes) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path;
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }

  AppState state;
  testing::ScriptedDialogs dialogs;
  WindowRegistry windows;
  QWidget mainWindow;
  QTemporaryDir dir;
  QPointer<Summary> summary;
  QPointer<QWidget> zimm;
  QPointer<QWidget> cauchy;
  int cauchyLoads = 0;
};

TEST_F(SummaryTest, LoadFillsTheLabelsFromTheState) {
  state.curConc = 0;
  const int eventsBefore = dialogs.eventsRun;
  Open();
  EXPECT_TRUE(state.summaryLoaded);
  EXPECT_EQ(state.curConc, 4);  // one past the last solution
  EXPECT_GT(dialogs.eventsRun, eventsBefore);
  EXPECT_EQ(summary->windowTitle().toStdString(), "Summary and Results");

  // c/R at zero angle carries the refractive-index correction, as every c/R does.
  const float vc = state.data.volumeCorrection;
  ASSERT_LT(vc, 0.999f);
  const std::string cOverR1 =
      text::DisplayForm(static_cast<float>(double{0.00025f} * double{vc} / double{2.5e-6f}));
  const std::string cOverR3 =
      text::DisplayForm(static_cast<float>(double{0.0015f} * double{vc} / double{3e-6f}));
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"lblConc(1)", "0.00025"},
      {"lblRgapp(1)", "150.5"},
      {"lblCovR0C(1)", cOverR1.c_str()},
      {"lblConc(2)", "0.0005"},
      {"lblRgapp(2)", "148"},
      {"lblCovR0C(2)", kDashes},  // rq0 of 0: no c/R
      {"lblConc(3)", "0.0015"},
      {"lblRgapp(3)", "3.208E-05"},
      {"lblCovR0C(3)", cOverR3.c_str()},
      {"lblConc(4)", kDashes},
      {"lblRgapp(4)", kDashes},
      {"lblCovR0C(4)", kDashes},
      {"lblConc(20)", kDashes},
      {"lblCovR0C(20)", kDashes},
      {"lblCzeroIndicator", "c=0"},
      {"lblRgTrue(0)", "123.4"},
      {"lblCovR00(0)", "100"},
      {"lblPlusMinus", "+/-"},
      {"lblRgTrueErr(1)", ""},
      {"lblR00(1)", ""},
      {"lblFileInfo", "Data File:  /data/run/PS200K.GAL"},
      {"lblRayStd", "TOLUENE"},
      {"lblRIExp", "Volume Exponent:  2"},
      {"lblLam", "6328 A"},
      {"lblDate", "3/14/2026"},
      {"lblOper", "Operator:  JCS"},
      {"lblStdRI", "Standard RI:  1.496"},
      {"lblSolvRI", "Solvent RI:  1.5"},
      {"lblFitMethod", "Guinier Method"},
      {"lblRg", "123.4"},
      {"lblMw", "0"},
      {"lblA2", "0"},
      {"lblMwErr", "0"},
      {"lblA2Err", "0"},
      {"lblRgErr", "0"},
      {"Label1", "c(g/mL)"},
      {"Label2", "Rg,app(A)"},
      {"lblCovR", "c/R(q=0)"},
      {"lblDnDcLabel", "dn/dc (mL/g)"},
      {"lblMwLabel", "Mw (g/mol)"},
      {"lblA2Label", "A2(mL-mol/g2)"},
      {"lblRgLabel", "Rg(A)"},
      {"lblPlusMinus2", "+/-"},
      {"Label5", "+/-"},
  };
  for (const auto& [name, text] : expected) {
    EXPECT_EQ(Text(name), text) << name;
  }
  // Only the rows of the data set's solutions take room.
  EXPECT_TRUE(Find(QStringLiteral("lblConc(3)"))->isVisible());
  EXPECT_FALSE(Find(QStringLiteral("lblConc(4)"))->isVisible());
  EXPECT_FALSE(Find(QStringLiteral("lblCovR0C(20)"))->isVisible());

  // The two free lines of the raw file, one below the other.
  const auto* txtLabel = Find<QPlainTextEdit>(QStringLiteral("txtLabel"));
  EXPECT_EQ(txtLabel->toPlainText().toStdString(), "Polystyrene 200K in toluene\nFiltered 0.2 um");
  EXPECT_EQ(txtLabel->document()->blockCount(), 2);

  EXPECT_EQ(Box("txtDnDc")->text().toStdString(), "0");
  EXPECT_EQ(Box("txtDnDcErr")->text().toStdString(), "0");
  EXPECT_FALSE(Button("cmdZimm")->isEnabled());
  EXPECT_EQ(Button("cmdSave")->text().toStdString(), "&Save to Disk");
  EXPECT_EQ(Button("cmdZimm")->text().toStdString(), "&Zimm Plot");
  EXPECT_EQ(Button("cmdReturn")->text().toStdString(), "&Return to Main");
  EXPECT_EQ(Button("cmdFigure")->text().toStdString(), "&Figure dn/dc");
  EXPECT_EQ(Find<QGroupBox>(QStringLiteral("fraGenInfo"))->title().toStdString(),
            "General Information");
  EXPECT_EQ(Find<QGroupBox>(QStringLiteral("fraFinalResults"))->title().toStdString(),
            "Final Results");
  EXPECT_EQ(Find<QGroupBox>(QStringLiteral("fraResByCon"))->title().toStdString(),
            "Results by Concentration");
  EXPECT_TRUE(dialogs.shown.empty());
}

// The header of a file holds whatever its instrument or its user wrote: long names and paths wrap
// within the window, which keeps the size of each screen with the results by concentration in
// view.
TEST_F(SummaryTest, TheFilesLongTextsWrapWithinTheScreen) {
  state.dataFilePath =
      "/home/lab/measurements/2026/light-scattering/polystyrene-series-in-toluene/"
      "second-campaign-after-the-new-filter/PS200K-filtered-three-times-and-left-overnight.GAL";
  DataSet& d = state.data;
  d.operatorName =
      "J. C. Sanderson-Whitfield for the polymer characterisation group of the "
      "third floor laboratory";
  d.standardName = "TOLUENE-HPLC-GRADE-FILTERED-0.1-MICRON-LOT-2026-03-A";
  d.startDate = "Monday, the second of March, two thousand and twenty-six";
  d.headerLine1 = std::string(300, 'x');
  Open();
  for (const QSize screen : {QSize(1280, 800), QSize(1920, 1080)}) {
    summary->setWindowState(Qt::WindowNoState);
    summary->resize(screen);
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    EXPECT_LE(summary->minimumSizeHint().width(), screen.width()) << "on " << screen.width();
    EXPECT_EQ(summary->width(), screen.width());
    auto* table = Find<QGroupBox>(QStringLiteral("fraResByCon"));
    const QRect at(table->mapTo(summary, QPoint(0, 0)), table->size());
    EXPECT_LE(at.right(), summary->width()) << "on " << screen.width();
  }
  EXPECT_EQ(Text("lblOper"), "Operator:  " + d.operatorName);
}

TEST_F(SummaryTest, ANewLoadStartsFromZeroAndKeepsNothingOfAnEarlierAnalysis) {
  // What an earlier analysis left behind.
  state.dnDc = 0.2f;
  state.opticalK = 3e-7f;
  state.mw = 5000;
  state.a2 = 1e-4f;
  Open();
  EXPECT_EQ(Box("txtDnDc")->text().toStdString(), "0");
  EXPECT_EQ(Text("lblMw"), "0");
  EXPECT_EQ(Text("lblA2"), "0");
  EXPECT_FALSE(Button("cmdZimm")->isEnabled());
  // The values behind the boxes are those the boxes show.
  EXPECT_EQ(state.dnDc, 0);
  EXPECT_EQ(state.opticalK, 0);
  EXPECT_EQ(state.mw, 0);
  EXPECT_EQ(state.a2, 0);
}

TEST_F(SummaryTest, AReloadShowsNoUncertaintyOrGlobalMwOfAnEarlierAnalysis) {
  AppState analysed;
  LoadDataSet(analysed, io::ReadRawDataFile(std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL", {}));
  fit::RunBatchAnalysis(analysed, fit::BatchOptions{});
  state = analysed;
  Open();
  Type("txtDnDc", QStringLiteral("0.110"), Leave::ByEnter);
  ASSERT_NE(Text("lblMwErr"), "0");
  ASSERT_NE(Text("lblGlobalMw"), "-");

  // Back to the main window and on through the windows again: a new load of the summary.
  Button("cmdReturn")->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Open();
  EXPECT_EQ(Text("lblMw"), "0");
  EXPECT_EQ(Text("lblMwErr"), "0");
  EXPECT_EQ(Text("lblA2Err"), "0");
  EXPECT_EQ(Text("lblGlobalMw"), "-");
  EXPECT_EQ(Text("lblGlobalA2"), "-");
  EXPECT_NE(Text("lblGlobalRg"), "-");  // Rg needs no dn/dc: it belongs to the data shown

  // Save to Disk writes no Mw or A2 of the earlier analysis beside this one's Rg, and no 0 in
  // their place: they were not computed.
  const std::string path = TempPath("reloaded.txt");
  dialogs.QueueFile(path);
  Button("cmdSave")->click();
  const std::string block = ReadAll(path);
  EXPECT_NE(block.find("Molecular Wt:  \r\n"), std::string::npos) << block;
  EXPECT_NE(block.find("Virial Coefficient/mL-mol-g^-2:  \r\n"), std::string::npos);
  EXPECT_NE(block.find("(dn/dc)/mL-g^-1:  0\r"), std::string::npos);
}

TEST_F(SummaryTest, WorkedExampleByEnterOrByLeavingTheBox) {
  for (const Leave how : {Leave::ByEnter, Leave::ByFocus}) {
    SCOPED_TRACE(how == Leave::ByEnter ? "Enter" : "focus");
    state = ExampleState();
    Open();
    Type("txtDnDc", QStringLiteral("0.1"), how);
    EXPECT_EQ(state.dnDc, 0.1f);
    EXPECT_EQ(text::DisplayForm(state.opticalK), "9.197353E-08");
    EXPECT_EQ(text::DisplayForm(state.mw), "108726.9");
    EXPECT_EQ(text::DisplayForm(state.a2), "9.197352E-05");
    EXPECT_EQ(Text("lblMw"), "108726.9");
    EXPECT_EQ(Text("lblA2"), "9.197352E-05");
    EXPECT_EQ(Text("lblRg"), "123.4");  // needs no dn/dc
    EXPECT_TRUE(Button("cmdZimm")->isEnabled());
    EXPECT_TRUE(dialogs.Messages().empty());
    windows.Unload(WindowId::Summary);
  }
}

TEST_F(SummaryTest, EnterThenLeavingTheBoxComputesTwiceWithTheSameValue) {
  Open();
  Type("txtDnDc", QStringLiteral("0.1"), Leave::ByEnter);
  EXPECT_EQ(Text("lblMw"), "108726.9");
  // A second run shows itself through a changed intercept.
  state.cOverRZero = 200;
  Button("cmdSave")->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(state.dnDc, 0.1f);
  EXPECT_EQ(Text("lblMw"), text::DisplayForm(state.mw));
  EXPECT_EQ(Text("lblMw"), "54363.47");
}

TEST_F(SummaryTest, LosingTheFocusToAnotherWindowTakesNothing) {
  Open();
  QLineEdit* box = Box("txtDnDc");
  box->setFocus(Qt::MouseFocusReason);
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("0.1"));
  // What a message box or another program taking the focus looks like to the box.
  QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QCoreApplication::sendEvent(box, &out);
  EXPECT_EQ(state.dnDc, 0.0f);
  EXPECT_EQ(Text("lblMw"), "0");
}

TEST_F(SummaryTest, EnterInTheUncertaintyBoxRecomputesOnlyWithADnDc) {
  Open();
  Type("txtDnDcErr", QStringLiteral("0.002"), Leave::ByEnter);
  EXPECT_EQ(Text("lblMw"), "0");  // no dn/dc yet
  EXPECT_EQ(state.opticalK, 0.0f);

  Type("txtDnDc", QStringLiteral("0.1"), Leave::ByEnter);
  Box("txtDnDcErr")->setFocus(Qt::MouseFocusReason);
  state.cOverRZero = 200;
  Type("txtDnDcErr", QStringLiteral("0.003"), Leave::ByFocus);
  EXPECT_EQ(Text("lblMw"), "108726.9");  // leaving this box computes nothing
  Type("txtDnDcErr", QStringLiteral("0.004"), Leave::ByEnter);
  EXPECT_EQ(Text("lblMw"), "54363.47");
  EXPECT_EQ(state.dnDc, 0.1f);  // the uncertainty is not a dn/dc
}

TEST_F(SummaryTest, TextThatIsNoNumberIsRefusedAndTheDnDcInUseComesBack) {
  Open();
  Type("txtDnDc", QStringLiteral("0.1"), Leave::ByEnter);
  ASSERT_EQ(Text("lblMw"), "108726.9");
  for (const QString& typed :
       {QStringLiteral("abc"), QStringLiteral(" ."), QStringLiteral("x0.2")}) {
    SCOPED_TRACE(typed.toStdString());
    dialogs.shown.clear();
    state.cOverRZero = 200;  // would change Mw if anything were computed
    Type("txtDnDc", typed, Leave::ByEnter);
    EXPECT_EQ(state.dnDc, 0.1f) << "not taken as 0";
    EXPECT_EQ(Box("txtDnDc")->text(), "0.1");
    EXPECT_FALSE(Box("txtDnDc")->toolTip().isEmpty());
    EXPECT_EQ(Text("lblMw"), "108726.9");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, testing::ScriptedDialogs::Shown::Kind::Beep);
    state.cOverRZero = 100;
  }
}

TEST_F(SummaryTest, ADnDcOfZeroComputesNothingAndTakesAwayAnEarlierMw) {
  const QString zeros[] = {QStringLiteral("0"), QStringLiteral("  -0"), QStringLiteral(".0e5x")};
  // In a fresh window Zimm stays disabled.
  Open();
  for (const QString& zero : zeros) {
    Type("txtDnDc", zero, Leave::ByEnter);
    EXPECT_EQ(state.dnDc, 0.0f) << zero.toStdString();
    EXPECT_FALSE(std::signbit(state.dnDc)) << zero.toStdString();
    EXPECT_EQ(state.opticalK, 0.0f);
    EXPECT_EQ(Text("lblMw"), "0");
    EXPECT_FALSE(Button("cmdZimm")->isEnabled());
  }
  // After a real dn/dc, a 0 takes its Mw away: no Mw of another dn/dc stands beside the 0.
  for (const QString& zero : zeros) {
    Type("txtDnDc", QStringLiteral("0.1"), Leave::ByEnter);
    ASSERT_EQ(text::DisplayForm(state.mw), "108726.9");
    ASSERT_TRUE(Button("cmdZimm")->isEnabled());
    ASSERT_TRUE(state.keptResults.present);
    Type("txtDnDc", zero, Leave::ByFocus);
    EXPECT_EQ(state.dnDc, 0.0f) << zero.toStdString();
    EXPECT_EQ(state.mw, 0.0f);
    EXPECT_EQ(state.a2, 0.0f);
    EXPECT_EQ(state.opticalK, 0.0f);
    EXPECT_EQ(Text("lblMw"), "0");
    EXPECT_EQ(Text("lblA2"), "0");
    EXPECT_FALSE(Button("cmdZimm")->isEnabled());
    EXPECT_FALSE(state.keptResults.present);
  }
  EXPECT_TRUE(dialogs.shown.empty());
}

// A file that gives its dn/dc (an instrument's export) has it in the box and in every result
// on opening, as if typed: the same Mw as the value typed by hand.
TEST_F(SummaryTest, TheFilesDnDcIsInTheBoxAndTheResultsOnOpening) {
  state.data.fileDnDc = 0.1f;
  Open();
  EXPECT_EQ(Box("txtDnDc")->text().toStdString(), "0.1");
  EXPECT_EQ(state.dnDc, 0.1f);
  EXPECT_EQ(text::DisplayForm(state.mw), "108726.9");  // as typed in the test above
  EXPECT_TRUE(Button("cmdZimm")->isEnabled());
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SummaryTest, ADnDcBeyondTheFloatRangeIsNotTaken) {
  Open();
  Type("txtDnDc", QStringLiteral("0.1"), Leave::ByEnter);
  Type("txtDnDc", QStringLiteral("1e39"), Leave::ByEnter);
  EXPECT_EQ(state.dnDc, 0.1f);
  EXPECT_EQ(Text("lblMw"), "108726.9");
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SummaryTest, ZimmPlotNeedsADnDcAndOpensNothingUntilTheZimmWindowExists) {
  Open();
  Type("txtDnDc", QStringLiteral("0.1"), Leave::ByEnter);
  Button("cmdZimm")->click();
  EXPECT_TRUE(summary->isVisible());
  EXPECT_TRUE(dialogs.shown.empty());

  RegisterStandIns();
  Type("txtDnDc", QStringLiteral("0"), Leave::ByEnter);
  Button("cmdZimm")->click();  // enabled, but dnDc is 0
  EXPECT_TRUE(summary->isVisible());
  EXPECT_TRUE(zimm.isNull());

  Type("txtDnDc", QStringLiteral("0.1"), Leave::ByEnter);
  Button("cmdZimm")->click();
  ASSERT_FALSE(zimm.isNull());
  EXPECT_TRUE(zimm->isVisible());
  EXPECT_FALSE(summary->isVisible());
  EXPECT_TRUE(state.summaryLoaded);  // kept behind the Zimm display
  EXPECT_EQ(windows.Find(WindowId::Summary), summary.data());
}

TEST_F(SummaryTest, FigureDnDcShowsTheDnDcWindowKeptFromAnEarlierVisit) {
  Open();
  Button("cmdFigure")->click();
  EXPECT_TRUE(summary->isVisible());  // nothing to open yet

  RegisterStandIns();
  Button("cmdFigure")->click();
  ASSERT_FALSE(cauchy.isNull());
  EXPECT_TRUE(cauchy->isVisible());
  EXPECT_FALSE(summary->isVisible());
  QWidget* first = cauchy;
  cauchy->hide();
  summary->show();
  Button("cmdFigure")->click();
  EXPECT_EQ(cauchy.data(), first);
  EXPECT_EQ(cauchyLoads, 1);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SummaryTest, TheDnDcWindowCanFillTheBoxWithoutTakingIt) {
  Open();
  summary->SetDnDcTextQuietly(QStringLiteral("0.1"));
  EXPECT_EQ(Box("txtDnDc")->text().toStdString(), "0.1");
  EXPECT_EQ(state.dnDc, 0.0f);
  EXPECT_EQ(Text("lblMw"), "0");
  // What its Return to Summary then does.
  state.dnDc = 0.1f;
  summary->ComputeResults();
  EXPECT_EQ(Text("lblMw"), "108726.9");
}

TEST_F(SummaryTest, MwThatCannotBeFormedIsReportedAndNoEarlierResultStays) {
  RegisterStandIns();
  Open();
  Type("txtDnDc", QStringLiteral("0.1"), Leave::ByEnter);
  ASSERT_TRUE(Button("cmdZimm")->isEnabled());

  state.cOverRZero = 0;  // no c/R(q=0) vs c fit
  Type("txtDnDc", QStringLiteral("0.2"), Leave::ByEnter);
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kMwNotComputed});
  EXPECT_EQ(state.dnDc, 0.2f);
  // The Mw of dn/dc 0.1 belongs to no dn/dc now on screen: nothing of it stays.
  EXPECT_EQ(state.mw, 0);
  EXPECT_EQ(state.a2, 0);
  EXPECT_EQ(state.opticalK, 0);
  // dn/dc is there and no Mw could be formed: the labels say so, with why, instead of a 0.
  EXPECT_EQ(Text("lblMw"), "not computed");
  EXPECT_EQ(Text("lblA2"), "not computed");
  EXPECT_EQ(summary->findChild<QLabel*>("lblMw")->toolTip().toStdString(), kMwNotComputed);
  EXPECT_EQ(Text("lblMwErr"), "0");
  // The Zimm plot draws the model of Mw: without one it cannot be opened.
  EXPECT_FALSE(Button("cmdZimm")->isEnabled());
  summary->EnableZimmPlot();
  EXPECT_FALSE(Button("cmdZimm")->isEnabled());
  dialogs.shown.clear();

  // The same in a fresh window: nothing infinite, and no 0 shown as a result.
  windows.Unload(WindowId::Summary);
  state = ExampleState();
  state.cOverRZero = 0;
  Open();
  Type("txtDnDc", QStringLiteral("0.1"), Leave::ByEnter);
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kMwNotComputed});
  EXPECT_EQ(state.mw, 0.0f);
  EXPECT_EQ(state.a2, 0.0f);
  EXPECT_EQ(Text("lblMw"), "not computed");
  EXPECT_EQ(Text("lblA2"), "not computed");
  EXPECT_FALSE(Button("cmdZimm")->isEnabled());
  EXPECT_EQ(windows.Find(WindowId::Zimm), nullptr);
}

TEST_F(SummaryTest, AnOpticalConstantThatCannotBeFormedIsReported) {
  state.data.wavelength = 0;
  Open();
  Type("txtDnDc", QStringLiteral("0.1"), Leave::ByEnter);
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_NE(dialogs.Messages()[0], kMwNotComputed);  // the intercept is there
  EXPECT_EQ(state.opticalK, 0.0f);
  EXPECT_EQ(state.mw, 0.0f);
  EXPECT_EQ(Text("lblMw"), "not computed");
  EXPECT_EQ(Text("lblA2"), "not computed");
  EXPECT_EQ(summary->findChild<QLabel*>("lblMw")->toolTip().toStdString(), dialogs.Messages()[0]);
}

TEST_F(SummaryTest, SavePresetsTheDataFileNameWithTxt) {
  struct Case {
    const char* dataFilePath;
    const char* preset;
  };
  const Case cases[] = {
      {"/data/run/PS200K.GAL", "/data/run/PS200K.txt"},
      {"ab.GAL", "ab.txt"},
      {"*.GAL", ""},  // the start-up pattern: 5 characters
      {"a.GAL", ""},
      {"", ""},
      {"\xC3\xA9.GAL", ""},  // 5 characters in 6 bytes
      {"/d\xC3\xA9j\xC3\xA0/x.GAL", "/d\xC3\xA9j\xC3\xA0/x.txt"},
  };
  Open();
  for (const Case& c : cases) {
    state.dataFilePath = c.dataFilePath;
    dialogs.shown.clear();
    dialogs.QueueFile(std::nullopt);
    Button("cmdSave")->click();
    ASSERT_EQ(dialogs.shown.size(), 1u) << c.dataFilePath;
    const FileDialogSpec& request = dialogs.shown[0].file;
    EXPECT_EQ(request.presetName, c.preset) << c.dataFilePath;
    EXPECT_EQ(request.title, "Save Data to Disk");
    EXPECT_EQ(request.filters, std::vector<std::string>{"Text (*.txt)"});
    EXPECT_EQ(request.defaultExtension, "TXT");
    // The block is appended: choosing an existing file is no reason to ask.
    EXPECT_EQ(request.purpose, FilePurpose::Append);
  }
}

TEST_F(SummaryTest, WithoutADataFileNameSavePresetsTheNameLastChosenHere) {
  state.dataFilePath = "*.GAL";
  Open();
  const std::string first = TempPath("first.txt");
  dialogs.QueueFile(first);
  Button("cmdSave")->click();
  dialogs.QueueFile(std::nullopt);
  Button("cmdSave")->click();
  dialogs.QueueFile(std::string{});  // the name box emptied
  Button("cmdSave")->click();
  dialogs.QueueFile(std::nullopt);
  Button("cmdSave")->click();

  std::vector<std::string> presets;
  for (const auto& shown : dialogs.shown) {
    if (shown.kind == testing::ScriptedDialogs::Shown::Kind::FileDialog)
      presets.push_back(shown.file.presetName);
  }
  EXPECT_EQ(presets, (std::vector<std::string>{"", first, first, ""}));

  // A window loaded afresh has no name of its own yet.
  windows.Unload(WindowId::Summary);
  Open();
  dialogs.shown.clear();
  dialogs.QueueFile(std::nullopt);
  Button("cmdSave")->click();
  EXPECT_EQ(dialogs.shown.at(0).file.presetName, "");
}

TEST_F(SummaryTest, AnEmptyNameIsRefusedAndACancelIsQuiet) {
  Open();
  state.resultsFilePath = "/earlier/results.txt";
  dialogs.QueueFile(std::nullopt);
  Button("cmdSave")->click();
  EXPECT_TRUE(dialogs.Messages().empty());
  EXPECT_EQ(state.resultsFilePath, "/earlier/results.txt");

  dialogs.QueueFile(std::string{});
  Button("cmdSave")->click();
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kNoName});
  EXPECT_EQ(state.resultsFilePath, "");
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(SummaryTest, SaveAppendsOneBlockAfterTheEarlierContents) {
  Open();
  Type("txtDnDc", QStringLiteral("0.1"), Leave::ByEnter);
  const std::string path = TempPath("results.txt");
  const std::string earlier = "An earlier block\r\nwithout a final line end";
  WriteAll(path, earlier);

  dialogs.QueueFile(path);
  Button("cmdSave")->click();
  EXPECT_EQ(state.resultsFilePath, path);
  const std::string block = io::ResultsBlock(state, Today());
  EXPECT_NE(block.find("108726.9"), std::string::npos);
  EXPECT_NE(block.find("Name of this File:  " + path), std::string::npos);
  EXPECT_EQ(ReadAll(path), earlier + block);

  // A second save adds a second block right after the first.
  dialogs.QueueFile(path);
  Button("cmdSave")->click();
  EXPECT_EQ(ReadAll(path), earlier + block + block);
  EXPECT_TRUE(dialogs.Messages().empty());
  EXPECT_EQ(dialogs.shown.size(), 2u);
}

TEST_F(SummaryTest, SaveCreatesAMissingFile) {
  Open();
  const std::string path = TempPath("new results.txt");
  dialogs.QueueFile(path);
  Button("cmdSave")->click();
  EXPECT_EQ(ReadAll(path), io::ResultsBlock(state, Today()));
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(SummaryTest, AFailedWriteIsReportedWithThePathAndTheReason) {
  const std::string existing = TempPath("kept.txt");
  const std::string earlier = "Earlier results\r\n";
  WriteAll(existing, earlier);
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {dir.path().toStdString(), "folder"},
      {TempPath("missing") + "/results.txt", "does not exist"},
      {existing + "/results.txt", "does not exist"},  // a file where a folder should be
  };
  Open();
  for (const Case& c : cases) {
    dialogs.shown.clear();
    dialogs.QueueFile(c.path);
    Button("cmdSave")->click();
    const std::vector<std::string> messages = dialogs.Messages();
    ASSERT_EQ(messages.size(), 1u) << c.path;
    EXPECT_NE(messages[0].find(c.path), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(c.reason), std::string::npos) << messages[0];
  }
  EXPECT_EQ(ReadAll(existing), earlier);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(TempPath("missing"))));
}

TEST_F(SummaryTest, ReturnToMainUnloadsAndClearsTheFitMethod) {
  Open();
  const int eventsBefore = dialogs.eventsRun;
  Button("cmdReturn")->click();
  EXPECT_FALSE(summary.isNull());  // deleted later, not under its own handler
  EXPECT_FALSE(summary->isVisible());
  EXPECT_FALSE(state.summaryLoaded);
  EXPECT_EQ(state.fitMethod, "");
  EXPECT_GT(dialogs.eventsRun, eventsBefore);
  EXPECT_TRUE(mainWindow.isVisible());
  EXPECT_EQ(windows.Find(WindowId::Summary), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(summary.isNull());

  // The next Compute Mw loads it afresh.
  testing::TakeRoute(state, AngularMethod::Debye);
  Open();
  EXPECT_EQ(Text("lblFitMethod"), "Debye Method");
  EXPECT_TRUE(state.summaryLoaded);
  mainWindow.hide();
}

TEST_F(SummaryTest, ClosingTheWindowReturnsLikeTheButton) {
  Open();
  summary->close();
  EXPECT_FALSE(state.summaryLoaded);
  EXPECT_EQ(state.fitMethod, "");
  EXPECT_TRUE(mainWindow.isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(summary.isNull());
  mainWindow.hide();
}

// The standard errors and the global Zimm fit shown beside the two-step results of a sample.
TEST_F(SummaryTest, ShowsTheStandardErrorsAndTheGlobalZimmFit) {
  AppState analysed;
  LoadDataSet(analysed, io::ReadRawDataFile(std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL", {}));
  fit::RunBatchAnalysis(analysed, fit::BatchOptions{});
  state = analysed;
  Open();
  const auto shown = [](const std::optional<double>& v) {
    EXPECT_TRUE(v.has_value());
    return text::RoundedError(v);
  };
  const fit::TwoStepUncertainties before = fit::ComputeUncertainties(state, 1, 1);
  EXPECT_EQ(Text("lblRgErr"), shown(before.rgZeroErr));
  EXPECT_EQ(Text("lblRgTrueErr(1)"), shown(before.rgZeroErr));
  EXPECT_EQ(Text("lblMwErr"), "0");  // no Mw yet
  EXPECT_EQ(Text("lblMwQuoted"), "");
  EXPECT_EQ(Text("lblGlobalMw"), "-");
  EXPECT_NE(Text("lblGlobalRg"), "-");
  EXPECT_NE(Text("lblGlobalNote").find("once dn/dc is entered"), std::string::npos);

  Type("txtDnDc", QStringLiteral("0.110"), Leave::ByEnter);
  const fit::TwoStepUncertainties plain = fit::ComputeUncertainties(state, 1, 1);
  EXPECT_EQ(Text("lblMwErr"), shown(plain.mwErr));
  EXPECT_EQ(Text("lblA2Err"), shown(plain.a2Err));
  // Beside each result, the value and its error rounded together as it is quoted.
  EXPECT_EQ(Text("lblMwQuoted"), text::ValueWithError(state.mw, plain.mwErr));
  EXPECT_EQ(Text("lblA2Quoted"), text::ValueWithError(state.a2, plain.a2Err));
  EXPECT_EQ(Text("lblRgQuoted"), text::ValueWithError(state.rgZero, before.rgZeroErr));
  const QLabel* mwErr = Find(QStringLiteral("lblMwErr"));
  EXPECT_TRUE(
      mwErr->toolTip().contains(QStringLiteral("Does not include the uncertainty of dn/dc")));

  // A dn/dc uncertainty, entered with Enter, widens Mw and A2 but not Rg.
  Type("txtDnDcErr", QStringLiteral("0.0022"), Leave::ByEnter);
  // The box's uncertainty is the state's own.
  EXPECT_EQ(state.dnDcErr, 0.0022f);
  const fit::TwoStepUncertainties withDnDc = fit::ComputeUncertainties(state, 1, 1);
  EXPECT_EQ(Text("lblMwErr"), shown(withDnDc.mwErr));
  EXPECT_GT(*withDnDc.mwErr, *plain.mwErr);
  EXPECT_EQ(Text("lblRgErr"), shown(before.rgZeroErr));
  EXPECT_TRUE(mwErr->toolTip().contains(QStringLiteral("Includes the dn/dc uncertainty")));

  const fit::GlobalZimmFit global =
      fit::FitGlobalZimm(state.data, state.opticalK, state.dnDc, 0.0022f);
  EXPECT_EQ(Text("lblGlobalMw"), text::ValueWithError(*global.mw, global.mwErr));
  EXPECT_EQ(Text("lblGlobalNote"), std::to_string(global.nPoints) + " points.");
}

TEST_F(SummaryTest, WithoutSparePointsTheErrorsReadNotAvailable) {
  // Two usable radii and two c/R values: straight lines through them leave nothing to estimate.
  state.rgvsCOrder = 1;
  state.ivsCOrder = 1;
  state.rgApp[3] = 0;
  Open();
  EXPECT_EQ(Text("lblRgErr"), "n/a");
  EXPECT_EQ(Text("lblR00(1)"), "n/a");
  Type("txtDnDc", QStringLiteral("0.1"), Leave::ByEnter);
  EXPECT_EQ(Text("lblMwErr"), "n/a");
  EXPECT_EQ(Text("lblA2Err"), "n/a");
  // The example's c/R table is all zeros: the global fit says why it gives no Mw.
  EXPECT_NE(Text("lblGlobalNote").find("not positive (no Mw, no Rg)"), std::string::npos)
      << Text("lblGlobalNote");
  EXPECT_EQ(Text("lblGlobalMw"), "-");
}

// Save Report offers "<data file>-report.pdf" beside the data file, asks before replacing, writes
// a PDF and says where; a report that cannot be written names the path and leaves no file.
TEST_F(SummaryTest, SaveReportWritesAPdfOfTheAnalysis) {
  AppState analysed;
  analysed.dataFilePath = std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL";
  LoadDataSet(analysed, io::ReadRawDataFile(analysed.dataFilePath, {}));
  fit::RunBatchAnalysis(analysed, fit::BatchOptions{});
  state = analysed;
  Open();
  Type("txtDnDc", QStringLiteral("0.110"), Leave::ByEnter);
  EXPECT_EQ(Button("cmdReport")->text().toStdString(), "Save Re&port...");

  const std::string path = TempPath("PS200K-report.pdf");
  dialogs.shown.clear();
  dialogs.QueueFile(path);
  Button("cmdReport")->click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  const FileDialogSpec& request = dialogs.shown[0].file;
  EXPECT_EQ(request.presetName, std::string(VORLANE_SAMPLES_DIR) + "/PS200K-report.pdf");
  EXPECT_EQ(request.purpose, FilePurpose::Replace);
  EXPECT_EQ(request.filters, std::vector<std::string>{"PDF document (*.pdf)"});
  const std::string pdf = ReadAll(path);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_GT(pdf.size(), 10000u);
  EXPECT_EQ(Text("lblSaved"), "Report written to " + path);
  EXPECT_TRUE(dialogs.Messages().empty());

  const std::string unwritable = TempPath("no-such-folder") + "/report.pdf";
  dialogs.QueueFile(unwritable);
  Button("cmdReport")->click();
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_NE(dialogs.Messages()[0].find(unwritable), std::string::npos);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(unwritable)));
  // Cancelling writes nothing and says nothing.
  dialogs.QueueFile(std::nullopt);
  Button("cmdReport")->click();
  EXPECT_EQ(dialogs.Messages().size(), 1u);
}

// The summary names the standard in use: its ratio and source, the wavelength, temperature,
// geometry and incident light, what Mw would be under the other geometry, the laboratory's file
// consulted, and the solvent's index against the library's.
TEST_F(SummaryTest, TheStandardInUseIsShownWithWhereItCameFrom) {
  StandardRecord& r = state.data.standard;
  r.origin = StandardOrigin::Library;
  r.name = "TOLUENE";
  r.ratio = 1.356523e-5f;
  r.source = "library: Sivokhin & Kazantsev 2021";
  r.wavelengthNm = 632.8;
  r.temperatureC = 25;
  r.temperatureFrom = "the standard files' Temperature [K]";
  r.geometryBy = StatedBy::File;
  r.relativeUncertainty = 0.04;
  r.laboratoryFile = "/home/lab/.config/Vorlane/standards.csv";
  r.note = "No row of /home/lab/.config/Vorlane/standards.csv has toluene VU at 632.8 nm.";
  r.otherGeometry = StandardRecord::OtherGeometry{optics::Geometry::VV, 1.0078e-5, 0.7429};
  state.data.solvent.sentence = "The file's n = 1.405 agrees with the library's 1.4047.";
  Open();
  const std::string shown = Text("lblStandardInUse");
  EXPECT_EQ(shown.rfind("Standard in use: TOLUENE, 1.356523E-05 cm^-1, from the library: "
                        "Sivokhin & Kazantsev 2021; 632.8 nm, 25 \u00b0C (the standard files' "
                        "Temperature [K]), VU (as the file states), incident light vertical "
                        "(assumed); relative uncertainty 4 %.",
                        0),
            0u)
      << shown;
  EXPECT_NE(shown.find("No row of /home/lab/.config/Vorlane/standards.csv"), std::string::npos);
  EXPECT_NE(shown.find("Under VV the ratio would be 1.0078E-05 cm^-1: Mw \u00d7 0.743"),
            std::string::npos);
  EXPECT_NE(shown.find("\nSolvent: The file's n = 1.405 agrees"), std::string::npos) << shown;
}

}  // namespace
}  // namespace vorlane::ui
