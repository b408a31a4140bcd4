// Both routes through the real windows, checked against the batch analysis.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "fit/batch_analysis.h"
#include "fit/concentration_fit.h"
#include "fit/formalism_comparison.h"
#include "io/raw_data_reader.h"
#include "io/results_file.h"
#include "io/session.h"
#include "plot/plot_surface.h"
#include "report/analysis_report.h"
#include "state/screening.h"
#include "state/screening_history.h"
#include "support/plot_ops.h"
#include "support/scripted_dialogs.h"
#include "support/widget_lookup.h"
#include "text/number_text.h"
#include "ui/compare/compare_window.h"
#include "ui/main/sls_main.h"
#include "ui/summary/summary.h"
#include "ui/widgets/spin_button.h"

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

// From Rg vs c on: Forward, Compute Mw, then dn/dc typed into the summary with Enter. Returns the
// summary.
QWidget* ForwardToSummary(const QString& dnDcText) {
  Press(Window("RgvsC"), "cmdGoAhead");
  QApplication::processEvents();
  Press(Window("IvsC"), "cmdMw");
  QApplication::processEvents();
  QWidget* summary = Window("Summary");
  auto* dnDc = summary ? summary->findChild<QLineEdit*>(QStringLiteral("txtDnDc")) : nullptr;
  EXPECT_NE(dnDc, nullptr);
  if (dnDc == nullptr) return nullptr;
  dnDc->setFocus();
  dnDc->setText(dnDcText);
  QTest::keyClick(dnDc, Qt::Key_Return);
  return summary;
}

// From the main window with a file open: the route's walk over every concentration, Continue,
// then on to the summary with dn/dc typed. Returns the summary.
QWidget* WalkToSummary(SLSMain& main, const AppState& state, const char* routeButton,
                       const char* routeWindow, const QString& dnDcText) {
  Press(&main, routeButton);
  QWidget* route = Window(routeWindow);
  EXPECT_NE(route, nullptr) << routeWindow;
  if (route == nullptr) return nullptr;
  for (int c = 1; c <= state.data.numConcs; ++c) Press(route, "cmdAnalyze");
  Press(route, "cmdContinue");
  QApplication::processEvents();
  return ForwardToSummary(dnDcText);
}

// The program with a sample open in its main window.
struct Program {
  explicit Program(const std::string& file) : main(state, dialogs) {
    main.show();
    dialogs.QueueFile(file);
    main.OpenGal();
  }
  AppState state;
  testing::ScriptedDialogs dialogs;
  SLSMain main;
};

// The batch analysis of the same file.
AppState Batch(const std::string& file, const fit::BatchOptions& options) {
  AppState batch;
  LoadDataSet(batch, io::ReadRawDataFile(file, {}));
  fit::RunBatchAnalysis(batch, options);
  return batch;
}

// Every result the windows stored equals the batch analysis of the same file, bit for bit.
void ExpectSameResults(const AppState& windows, const AppState& batch) {
  EXPECT_EQ(windows.rgApp, batch.rgApp);
  EXPECT_EQ(windows.rq0, batch.rq0);
  EXPECT_EQ(windows.rgZero, batch.rgZero);
  EXPECT_EQ(windows.cOverRZero, batch.cOverRZero);
  EXPECT_EQ(windows.cOverRSlope, batch.cOverRSlope);
  EXPECT_EQ(windows.opticalK, batch.opticalK);
  EXPECT_EQ(windows.mw, batch.mw);
  EXPECT_EQ(windows.a2, batch.a2);
}

TEST(GuinierRoute, WalkToTheSummaryMatchesTheBatchAnalysisBitForBit) {
  const std::string file = std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL";
  const fs::path results = fs::temp_directory_path() / "vorlane_route_results.txt";
  fs::remove(results);
  std::ofstream(results, std::ios::binary) << "earlier block\r\n";

  Program program(file);
  AppState& state = program.state;
  testing::ScriptedDialogs& dialogs = program.dialogs;
  SLSMain& main = program.main;
  ASSERT_EQ(state.data.numConcs, 7);

  QWidget* summary = WalkToSummary(main, state, "cmdGuinier", "Guinier", QStringLiteral("0.110"));
  ASSERT_NE(summary, nullptr);

  // The same analysis without the windows.
  fit::BatchOptions options;
  options.dnDc = 0.110f;
  const AppState batch = Batch(file, options);

  ExpectSameResults(state, batch);
  EXPECT_GT(state.mw, 1.8e5f);
  EXPECT_LT(state.mw, 2.2e5f);

  // Save: the block appended after the file's earlier contents.
  dialogs.QueueFile(results.string());
  Press(summary, "cmdSave");
  const std::string written = Slurp(results);
  ASSERT_EQ(written.rfind("earlier block\r\n", 0), 0u);
  const std::string block = written.substr(std::string("earlier block\r\n").size());
  const size_t dateStart = block.find("Analyzed on:  ") + 14;
  const std::string today = block.substr(dateStart, block.find("\r\n", dateStart) - dateStart);
  EXPECT_EQ(block, io::ResultsBlock(state, today));
  EXPECT_EQ(state.resultsFilePath, results.string());
  EXPECT_TRUE(dialogs.AllAnswered());
  fs::remove(results);
}

TEST(DebyeRoute, WalkToTheSummaryMatchesTheBatchAnalysisBitForBit) {
  const std::string file = std::string(VORLANE_SAMPLES_DIR) + "/PS50K.GAL";
  Program program(file);
  AppState& state = program.state;
  SLSMain& main = program.main;
  ASSERT_GT(state.data.numConcs, 2);

  ASSERT_NE(WalkToSummary(main, state, "cmdDebye", "Debye", QStringLiteral("0.111")), nullptr);

  fit::BatchOptions options;
  options.route.method = fit::AngularMethod::Debye;
  options.dnDc = 0.111f;
  const AppState batch = Batch(file, options);

  EXPECT_EQ(state.fitMethod, "Debye");
  ExpectSameResults(state, batch);
  EXPECT_GT(state.mw, 4.5e4f);
  EXPECT_LT(state.mw, 5.5e4f);
}

// The whole program once: the Guinier route, dn/dc from other wavelengths, and the Zimm plot with
// every model line, both sets of guides and the grid. The model points of the plot come from the
// results the summary shows.
TEST(WholeProgram, GuinierRouteThenDnDcFromTheCauchyWindowThenTheFullZimmPlot) {
  const std::string file = std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL";
  Program program(file);
  AppState& state = program.state;
  SLSMain& main = program.main;
  ASSERT_EQ(state.data.numConcs, 7);

  // To the summary without a dn/dc: the box keeps its 0.
  QWidget* summary = WalkToSummary(main, state, "cmdGuinier", "Guinier", QStringLiteral("0"));
  ASSERT_NE(summary, nullptr);
  EXPECT_FALSE(summary->findChild<QPushButton*>(QStringLiteral("cmdZimm"))->isEnabled());

  // dn/dc at the measurement wavelength from two literature values.
  Press(summary, "cmdFigure");
  QWidget* cauchy = Window("Cauchy");
  ASSERT_NE(cauchy, nullptr);
  const auto type = [cauchy](const QString& name, const QString& text) {
    auto* box = cauchy->findChild<QLineEdit*>(name);
    ASSERT_NE(box, nullptr) << name.toStdString();
    box->setText(text);
  };
  type(QStringLiteral("txtlam(1)"), QStringLiteral("4880"));
  type(QStringLiteral("txtdndc(1)"), QStringLiteral(".110"));
  type(QStringLiteral("txtlam(2)"), QStringLiteral("6328"));
  type(QStringLiteral("txtdndc(2)"), QStringLiteral(".105"));
  type(QStringLiteral("txtDesiredLam"), QStringLiteral("5145"));
  Press(cauchy, "cmdPlot");
  Press(cauchy, "cmdCompute");
  EXPECT_EQ(cauchy->findChild<QLineEdit*>(QStringLiteral("txtDesireddndc"))->text(),
            QStringLiteral("0.1087619"));
  Press(cauchy, "cmdReturn");
  QApplication::processEvents();
  ASSERT_EQ(Window("Summary"), summary);
  EXPECT_EQ(state.dnDc, 0.1087619f);
  ASSERT_GT(state.mw, 0.0f);

  // The same results as the batch analysis with that dn/dc.
  fit::BatchOptions options;
  options.dnDc = 0.1087619f;
  const AppState batch = Batch(file, options);
  ExpectSameResults(state, batch);

  // The Zimm plot with everything on it.
  Press(summary, "cmdZimm");
  QApplication::processEvents();
  QWidget* zimm = Window("Zimm");
  ASSERT_NE(zimm, nullptr);
  auto* plot = zimm->findChild<plot::PlotSurface*>(QStringLiteral("picZimm"));
  ASSERT_NE(plot, nullptr);
  const size_t pointsOnly = plot->Ops().size();
  EXPECT_EQ(pointsOnly, 6u * static_cast<size_t>(state.data.numAngles));  // every reading live
  for (int c = 1; c <= state.data.numConcs; ++c) Press(zimm, "cmdNextConc");
  EXPECT_FALSE(zimm->findChild<QPushButton*>(QStringLiteral("cmdNextConc"))->isEnabled());
  for (int a = 0; a <= state.data.numAngles; ++a) Press(zimm, "cmdNextAng");
  EXPECT_FALSE(zimm->findChild<QPushButton*>(QStringLiteral("cmdNextAng"))->isEnabled());
  Press(zimm, "cmdGuidelineEnable");
  zimm->findChild<QRadioButton*>(QStringLiteral("optExtrap(0)"))->click();
  zimm->findChild<QRadioButton*>(QStringLiteral("optExtrap(1)"))->click();
  Press(zimm, "cmdGrid");

  // Each concentration's q = 0 point: a filled circle at (k c / 1e10, 1/Mw + 2 A2 c).
  const std::vector<plot::PlotOp>& ops = plot->Ops();
  int modelPoints = 0;
  for (int c = 1; c < state.data.numConcs; ++c) {
    const double x = static_cast<float>(state.scaleConst * state.data.conc[c]) / 1e10;
    const double y = 1.0 / state.mw + 2.0 * state.a2 * state.data.conc[c];
    const bool found = std::any_of(ops.begin(), ops.end(), [&](const plot::PlotOp& op) {
      return op.kind == plot::PlotOp::Kind::Circle && op.fillStyle == plot::FillStyle::Solid &&
             std::fabs(op.x1 - x) <= 1e-12 * std::fabs(x) && std::fabs(op.y1 - y) <= 1e-9 * y;
    });
    EXPECT_TRUE(found) << "q = 0 point of concentration " << c;
    modelPoints += found;
  }
  EXPECT_EQ(modelPoints, state.data.numConcs - 1);
  // 100 dots per model line; the q = 0 guides drawn black, then again in grey when the c = 0
  // guides are chosen; 18 grid lines.
  const auto count = [&ops](plot::PlotOp::Kind kind) {
    return std::count_if(ops.begin(), ops.end(),
                         [kind](const plot::PlotOp& op) { return op.kind == kind; });
  };
  EXPECT_EQ(count(plot::PlotOp::Kind::Point),
            100 * (state.data.numConcs - 1 + state.data.numAngles));
  EXPECT_EQ(count(plot::PlotOp::Kind::Line),
            2 * (state.data.numConcs - 1) + state.data.numAngles + 18);
  for (const plot::PlotOp& op : ops) {
    ASSERT_TRUE(std::isfinite(op.x1) && std::isfinite(op.y1) && std::isfinite(op.x2) &&
                std::isfinite(op.y2));
  }

  // Back to the main window: the Zimm window and the summary are gone.
  Press(zimm, "Command1");
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(main.isVisible());
  EXPECT_FALSE(state.zimmLoaded);
  EXPECT_FALSE(state.summaryLoaded);
  EXPECT_TRUE(state.fitMethod.empty());
}

// A solvent that is not the standard (2-butanone against toluene): c/R at zero angle carries the
// refractive-index correction all the way to Mw, the file and the Zimm plot.
TEST(GuinierRoute, ASolventOtherThanTheStandardGivesTheMwTheSampleWasMadeWith) {
  const std::string file = std::string(VORLANE_SAMPLES_DIR) + "/PMMA500K.GAL";
  const fs::path results = fs::temp_directory_path() / "vorlane_route_pmma.txt";
  fs::remove(results);
  Program program(file);
  AppState& state = program.state;
  testing::ScriptedDialogs& dialogs = program.dialogs;
  SLSMain& main = program.main;
  ASSERT_EQ(state.data.numConcs, 9);
  ASSERT_GT(state.data.volumeCorrection, 1.17f);

  QWidget* summary = WalkToSummary(main, state, "cmdGuinier", "Guinier", QStringLiteral("0.114"));
  ASSERT_NE(summary, nullptr);
  fit::BatchOptions options;
  options.dnDc = 0.114f;
  const AppState batch = Batch(file, options);
  ExpectSameResults(state, batch);
  // Made with Mw 5.0e5 and A2 3.0e-4.
  EXPECT_NEAR(state.mw, 5.0e5f, 0.02 * 5.0e5);
  EXPECT_NEAR(state.a2, 3.0e-4f, 0.05 * 3.0e-4);

  // The summary's table and the file's concentration lines show the corrected c/R(q=0).
  const std::optional<double> first = fit::COverRAtZeroAngle(state.data, state.rq0, 1);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(summary->findChild<QLabel*>(QStringLiteral("lblCovR0C(1)"))->text().toStdString(),
            text::DisplayForm(static_cast<float>(*first)));
  dialogs.QueueFile(results.string());
  Press(summary, "cmdSave");
  const std::string written = Slurp(results);
  EXPECT_NE(
      written.find(text::PrintForm(state.rq0[1]) + text::PrintForm(static_cast<float>(*first))),
      std::string::npos);
  fs::remove(results);

  // In the Zimm plot each concentration's model point at q = 0 lies on its extrapolated data,
  // K c / R(q=0), to within the scatter about the c/R(q=0) vs c line.
  Press(summary, "cmdZimm");
  QApplication::processEvents();
  QWidget* zimm = Window("Zimm");
  ASSERT_NE(zimm, nullptr);
  for (int c = 1; c < state.data.numConcs; ++c) Press(zimm, "cmdNextConc");
  const std::vector<plot::PlotOp>& ops =
      zimm->findChild<plot::PlotSurface*>(QStringLiteral("picZimm"))->Ops();
  for (int c = 1; c < state.data.numConcs; ++c) {
    const double model = 1.0 / state.mw + 2.0 * state.a2 * state.data.conc[c];
    const double measured =
        double{state.opticalK} * *fit::COverRAtZeroAngle(state.data, state.rq0, c);
    EXPECT_NEAR(model, measured, 0.01 * measured) << "concentration " << c;
    const bool drawn = std::any_of(ops.begin(), ops.end(), [&](const plot::PlotOp& op) {
      return op.kind == plot::PlotOp::Kind::Circle && op.fillStyle == plot::FillStyle::Solid &&
             std::fabs(op.y1 - model) <= 1e-9 * model;
    });
    EXPECT_TRUE(drawn) << "q = 0 point of concentration " << c;
  }
}

// Rg vs c, hidden by its Return and shown again by a later Continue, refits the radii of now
// with the order the user chose; c/R(q=0) vs c likewise on Forward. Both then equal the batch
// analysis of the same decisions.
TEST(GuinierRoute, ContinueAfterAChangeRefitsTheKeptConcentrationWindows) {
  const std::string file = std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL";
  Program program(file);
  AppState& state = program.state;
  SLSMain& main = program.main;

  const auto walkGuinier = [&] {
    Press(&main, "cmdGuinier");
    QWidget* guinier = Window("Guinier");
    ASSERT_NE(guinier, nullptr);
    for (int c = 1; c <= state.data.numConcs; ++c) Press(guinier, "cmdAnalyze");
    Press(guinier, "cmdContinue");
    QApplication::processEvents();
  };
  walkGuinier();
  QWidget* rgvsC = Window("RgvsC");
  ASSERT_NE(rgvsC, nullptr);
  auto* order = rgvsC->findChild<QLineEdit*>(QStringLiteral("txtPolyOrder"));
  order->setText(QStringLiteral("2"));  // a quadratic, taken at once
  ASSERT_EQ(state.rgvsCOrder, 2);
  const float rgZeroBefore = state.rgZero;
  Press(rgvsC, "Command1");  // hidden, kept

  // The user deletes the first angle and walks the Guinier window again.
  DeleteAngle(state.data, 1);
  walkGuinier();
  ASSERT_EQ(Window("RgvsC"), rgvsC);
  EXPECT_EQ(order->text(), "2");
  EXPECT_NE(state.rgZero, rgZeroBefore);

  fit::BatchOptions options;
  options.killAngles = {1};
  options.rgOrder = 2;
  const AppState batch = Batch(file, options);
  EXPECT_EQ(state.rgApp, batch.rgApp);
  EXPECT_EQ(state.rgZero, batch.rgZero);
  EXPECT_EQ(rgvsC->findChild<QLineEdit*>(QStringLiteral("txtRgTrue"))->text().toStdString(),
            "Rg(c=0) = " + text::DisplayForm(batch.rgZero) + " Ang.");

  Press(rgvsC, "cmdGoAhead");
  QApplication::processEvents();
  EXPECT_EQ(state.cOverRZero, batch.cOverRZero);
  EXPECT_EQ(state.cOverRSlope, batch.cOverRSlope);
}

// Special, each formalism in turn chosen, Use this, Forward, Compute Mw: the summary holds what the
// batch analysis gives for that formalism, bit for bit, and names the method.
TEST(CompareRoute, EachChosenFormalismWalksToTheSummaryAsTheBatchAnalysisComputesIt) {
  const std::string file = std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL";
  for (const char* pick : {"recommended", "Zimm 2", "Guinier 1", "Debye"}) {
    SCOPED_TRACE(pick);
    Program program(file);
    AppState& state = program.state;
    SLSMain& main = program.main;
    Press(&main, "cmdSpecial");
    auto* compare = qobject_cast<CompareWindow*>(Window("Compare"));
    ASSERT_NE(compare, nullptr);
    EXPECT_FALSE(main.isVisible());
    const fit::Comparison& shown = compare->Shown();
    ASSERT_GE(shown.recommended, 0);
    int row = shown.recommended;
    if (std::string(pick) != "recommended") {
      for (size_t i = 0; i < shown.rows.size(); ++i) {
        if (fit::RowName(shown.rows[i]) == pick) row = static_cast<int>(i);
      }
      compare->ChooseRow(row);
    }
    ASSERT_EQ(compare->ChosenRow(), row);
    const fit::ComparisonRow chosen = shown.rows[static_cast<size_t>(row)];
    Press(compare, "cmdUse");
    QApplication::processEvents();
    // Rg vs c draws every mark whole, the line's Rg at c = 0 on its route included.
    const auto* rgPlot = Window("RgvsC")->findChild<plot::PlotSurface*>(QStringLiteral("picRgvsC"));
    ASSERT_NE(rgPlot, nullptr);
    const std::vector<plot::PlotOp> marks = testing::OpsOf(rgPlot, plot::PlotOp::Kind::Circle);
    EXPECT_EQ(std::count_if(marks.begin(), marks.end(),
                            [](const plot::PlotOp& op) { return op.x1 == 0; }),
              shown.rows[static_cast<size_t>(row)].route.rgFrom == fit::RgRoute::ZeroConc ? 1 : 0);
    for (const plot::PlotOp& op : marks) EXPECT_TRUE(testing::DrawnWhole(rgPlot, op)) << op.x1;
    QWidget* summary = ForwardToSummary(QStringLiteral("0.110"));
    ASSERT_NE(summary, nullptr);

    fit::CompareOptions options;
    options.dnDc = 0.110f;
    const AppState batch = Batch(file, fit::RowOptions(chosen, options));
    ExpectSameResults(state, batch);
    EXPECT_EQ(state.rgZero, chosen.rgZero);
    EXPECT_EQ(state.fitMethod, fit::MethodName(chosen.route.method));
    EXPECT_EQ(summary->findChild<QLabel*>(QStringLiteral("lblFitMethod"))->text().toStdString(),
              std::string(fit::MethodName(chosen.route.method)) + " Method");
    // The summary names the route of its Rg; the line is beside it as a cross-check otherwise.
    const QString route = summary->findChild<QLabel*>(QStringLiteral("lblRgRoute"))->text();
    const QString line = summary->findChild<QLabel*>(QStringLiteral("lblLineRg"))->text();
    if (chosen.route.rgFrom == fit::RgRoute::ZeroConc) {
      EXPECT_TRUE(
          route.startsWith(QStringLiteral("Rg from the zero-concentration line: c/R "
                                          "straight in c at each angle, then ")))
          << route.toStdString();
      EXPECT_TRUE(line.endsWith(QStringLiteral("(the Rg above)"))) << line.toStdString();
    } else {
      EXPECT_TRUE(route.startsWith(QStringLiteral("Rg from the apparent radii against c")))
          << route.toStdString();
      EXPECT_TRUE(line.endsWith(QStringLiteral("(cross-check)"))) << line.toStdString();
    }
  }
}

// dn/dc typed in the comparison is the summary's dn/dc after Use, Forward and Compute Mw: the
// same quantity, with the results it gives, as the batch analysis computes them.
TEST(CompareRoute, TheDnDcTypedInTheComparisonIsTheSummarysAfterUse) {
  const std::string file = std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL";
  Program program(file);
  AppState& state = program.state;
  Press(&program.main, "cmdSpecial");
  auto* compare = qobject_cast<CompareWindow*>(Window("Compare"));
  ASSERT_NE(compare, nullptr);
  auto* box = compare->findChild<QLineEdit*>(QStringLiteral("txtDnDc"));
  box->setText(QStringLiteral("0.105"));
  QTest::keyClick(box, Qt::Key_Return);
  const fit::ComparisonRow chosen =
      compare->Shown().rows[static_cast<size_t>(compare->Shown().recommended)];
  Press(compare, "cmdUse");
  QApplication::processEvents();
  Press(Window("RgvsC"), "cmdGoAhead");
  QApplication::processEvents();
  Press(Window("IvsC"), "cmdMw");
  QApplication::processEvents();
  QWidget* summary = Window("Summary");
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->findChild<QLineEdit*>(QStringLiteral("txtDnDc"))->text(),
            QStringLiteral("0.105"));
  fit::CompareOptions options;
  options.dnDc = 0.105f;
  const AppState batch = Batch(file, fit::RowOptions(chosen, options));
  EXPECT_EQ(state.dnDc, 0.105f);
  EXPECT_EQ(state.mw, batch.mw);
  EXPECT_EQ(state.a2, batch.a2);
  EXPECT_EQ(state.mw, chosen.mw);
  // Taken once: the next summary made afresh starts from nothing, as the route windows' do.
  EXPECT_EQ(state.dnDcFromComparison, 0);
}

// The comparison was looked at, then left by Use or by Return: the report saved from the summary
// holds it either way, formed with the summary's dn/dc; a new file forgets it.
TEST(CompareRoute, AReportSavedAfterTheComparisonWasOpenedHoldsIt) {
  const std::string file = std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL";
  for (const char* leave : {"cmdUse", "cmdReturn"}) {
    SCOPED_TRACE(leave);
    Program program(file);
    Press(&program.main, "cmdSpecial");
    Press(Window("Compare"), leave);
    QApplication::processEvents();
    QWidget* summary = std::string(leave) == "cmdUse"
                           ? ForwardToSummary(QStringLiteral("0.110"))
                           : WalkToSummary(program.main, program.state, "cmdGuinier", "Guinier",
                                           QStringLiteral("0.110"));
    auto* window = qobject_cast<Summary*>(summary);
    ASSERT_NE(window, nullptr);
    const report::ReportInput input = window->ReportInputNow();
    ASSERT_TRUE(input.comparison.has_value());
    EXPECT_EQ(input.comparison->rows.size(), 14u);
    EXPECT_TRUE(input.comparison->rows[0].resultsComputed) << "with the summary's dn/dc";
    // Another file read: the comparison belonged to the first.
    Press(summary, "cmdReturn");
    QApplication::processEvents();
    program.dialogs.QueueFile(file);
    program.dialogs.QueueAnswer(Answer::Yes);  // the unsaved results may go
    program.main.OpenGal();
    EXPECT_FALSE(program.state.comparisonOpened);
    EXPECT_TRUE(program.dialogs.AllAnswered());
  }
}

// A walk with a deleted angle, a second-order c/R(q=0) vs c fit and dn/dc, saved as a session;
// another file read; the session opened: every result and the summary come back as they were,
// and the batch tool's replay of the same session gives the same numbers.
TEST(SessionRoute, ASavedWalkOpensAgainToTheSameResultsAndSummary) {
  const std::string file = std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL";
  const fs::path session = fs::temp_directory_path() / "vorlane_route.vsession";
  fs::remove(session);
  Program program(file);
  AppState& state = program.state;
  testing::ScriptedDialogs& dialogs = program.dialogs;
  SLSMain& main = program.main;
  const auto action = [&main](const char* name) {
    return main.findChild<QAction*>(QLatin1String(name));
  };
  // The last angle deleted on the main window.
  Press(&main, "cmd3DKillAngle");
  auto* spin = main.findChild<ui::SpinButton*>(QStringLiteral("spnSelect"));
  for (int i = 0; i < 13; ++i) spin->UpButton()->click();
  Press(&main, "cmd3DYes");
  ASSERT_EQ(state.screening.Steps().size(), 1u);

  Press(&main, "cmdGuinier");
  QWidget* route = Window("Guinier");
  ASSERT_NE(route, nullptr);
  for (int c = 1; c <= state.data.numConcs; ++c) Press(route, "cmdAnalyze");
  Press(route, "cmdContinue");
  QApplication::processEvents();
  Press(Window("RgvsC"), "cmdGoAhead");
  QApplication::processEvents();
  auto* order = Window("IvsC")->findChild<QLineEdit*>(QStringLiteral("txtPolyOrder"));
  ASSERT_NE(order, nullptr);
  order->setText(QStringLiteral("2"));
  ASSERT_EQ(state.ivsCOrder, 2);
  Press(Window("IvsC"), "cmdMw");
  QApplication::processEvents();
  QWidget* summary = Window("Summary");
  ASSERT_NE(summary, nullptr);
  auto* dnDc = summary->findChild<QLineEdit*>(QStringLiteral("txtDnDc"));
  dnDc->setFocus();
  dnDc->setText(QStringLiteral("0.110"));
  QTest::keyClick(dnDc, Qt::Key_Return);
  const AppState first = state;
  const QString mwShown = summary->findChild<QLabel*>(QStringLiteral("lblMw"))->text();
  ASSERT_GT(first.mw, 0);
  Press(summary, "cmdReturn");
  QApplication::processEvents();
  // Pairs typed into the dn/dc window are kept too.
  QWidget* cauchy = main.Windows().Load(ui::WindowId::Cauchy);
  ASSERT_NE(cauchy, nullptr);
  const std::pair<const char*, const char*> typed[] = {{"txtlam(1)", "4880"},
                                                       {"txtdndc(1)", ".110"},
                                                       {"txtlam(2)", "6328"},
                                                       {"txtdndc(2)", ".105"},
                                                       {"txtDesiredLam", "5145"}};
  for (const auto& [name, text] : typed) {
    cauchy->findChild<QLineEdit*>(QLatin1String(name))->setText(QLatin1String(text));
  }

  dialogs.QueueFile(session.string());
  action("actSaveSession")->trigger();
  ASSERT_TRUE(fs::exists(session));
  // The batch tool's replay of the window's session (what --session runs) gives the same numbers.
  {
    const io::Session saved = io::ReadSessionFile(session.string());
    const AppState replayed = io::ReplaySession(saved, io::ReadRawDataFile(file, {}));
    EXPECT_TRUE(io::ResultDifferences(saved.results, replayed).empty());
    ExpectSameResults(replayed, first);
  }
  for (const auto& [name, text] : typed)
    cauchy->findChild<QLineEdit*>(QLatin1String(name))->clear();
  // Saved in the session, the results are not asked about when another file is read.
  dialogs.QueueFile(std::string(VORLANE_SAMPLES_DIR) + "/PS50K.GAL");
  Press(&main, "cmdOpenGal");
  ASSERT_NE(state.data.numAngles, first.data.numAngles == 0 ? -1 : 0);
  ASSERT_EQ(state.mw, 0);

  dialogs.QueueFile(session.string());
  action("actOpenSession")->trigger();
  QApplication::processEvents();
  ExpectSameResults(state, first);
  EXPECT_EQ(state.data.intensity, first.data.intensity);
  EXPECT_EQ(state.dataFilePath, file);
  EXPECT_EQ(state.ivsCOrder, 2);
  EXPECT_EQ(state.screening.Steps(), first.screening.Steps());
  QWidget* again = Window("Summary");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->findChild<QLabel*>(QStringLiteral("lblMw"))->text(), mwShown);
  EXPECT_EQ(again->findChild<QLabel*>(QStringLiteral("lblFitMethod"))->text(), "Guinier Method");
  QWidget* cauchyAgain = main.Windows().Find(ui::WindowId::Cauchy);
  ASSERT_NE(cauchyAgain, nullptr);
  for (const auto& [name, text] : typed) {
    EXPECT_EQ(cauchyAgain->findChild<QLineEdit*>(QLatin1String(name))->text(), text) << name;
  }
  EXPECT_TRUE(dialogs.Messages().empty() ||
              dialogs.Messages().back().find("differ") == std::string::npos);
  // The summary says how its results are kept: replayed from the session, and whether the replay
  // gave the recorded results; nothing was appended anywhere.
  const QString kept = again->findChild<QLabel*>(QStringLiteral("lblSaved"))->text();
  EXPECT_TRUE(
      kept.startsWith(QString::fromStdString("Session " + session.string() + " replayed: ")))
      << kept.toStdString();
  EXPECT_TRUE(kept.endsWith(QStringLiteral("the results equal the recorded ones bit for bit.")))
      << kept.toStdString();
  EXPECT_FALSE(kept.contains(QStringLiteral("appended")));
  EXPECT_TRUE(dialogs.AllAnswered());
  fs::remove(session);
}

// Resizes a shown window as a window manager gives it a screen, and lets it lay itself out; the
// window's size afterwards is what the screen shows of it.
QSize LaidOutAt(QWidget* window, const QSize& screen) {
  window->setWindowState(Qt::WindowNoState);
  window->resize(screen);
  QCoreApplication::sendPostedEvents();
  QApplication::processEvents();
  window->resize(screen);
  QCoreApplication::sendPostedEvents();
  return window->size();
}

// The measurement set of samples/ opened from a folder with a long path, walked to the summary,
// saved as a session and opened again: the summary says where its results came from in a sentence
// that names the session, and still fits each screen with the results by concentration in view.
TEST(SessionRoute, ASetSessionsSummaryFitsTheScreen) {
  QTemporaryDir dir;
  const fs::path folder = fs::path(dir.path().toStdString()) /
                          "measurements-of-the-polystyrene-series" /
                          "2026-03-02 PS400K in THF, five concentrations" / "PS400K-set";
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(fs::path(VORLANE_SAMPLES_DIR) / "PS400K-set")) {
    fs::copy_file(entry.path(), folder / entry.path().filename());
  }
  Program program((folder / "set.csv").string());
  ASSERT_EQ(program.state.data.format, "set");
  QWidget* summary =
      WalkToSummary(program.main, program.state, "cmdGuinier", "Guinier", QStringLiteral("0.185"));
  ASSERT_NE(summary, nullptr);
  Press(summary, "cmdReturn");
  QApplication::processEvents();
  const std::string session = (folder / "PS400K set, Guinier route.vsession").string();
  program.dialogs.QueueFile(session);
  program.main.findChild<QAction*>(QStringLiteral("actSaveSession"))->trigger();
  ASSERT_TRUE(fs::exists(session));
  program.dialogs.QueueFile(session);
  program.main.findChild<QAction*>(QStringLiteral("actOpenSession"))->trigger();
  QApplication::processEvents();
  summary = Window("Summary");
  ASSERT_NE(summary, nullptr);
  ASSERT_TRUE(summary->findChild<QLabel*>(QStringLiteral("lblSaved"))
                  ->text()
                  .startsWith(QStringLiteral("Session ")));

  for (const QSize screen : {QSize(1280, 800), QSize(1920, 1080)}) {
    const QSize shown = LaidOutAt(summary, screen);
    EXPECT_EQ(shown.width(), screen.width()) << "on " << screen.width() << "x" << screen.height();
    EXPECT_LE(summary->minimumSizeHint().width(), screen.width());
    auto* table = summary->findChild<QWidget*>(QStringLiteral("fraResByCon"));
    ASSERT_NE(table, nullptr);
    const QRect at(table->mapTo(summary, QPoint(0, 0)), table->size());
    EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(at))
        << "the results by concentration at " << at.x() << ".." << at.right() << " on "
        << screen.width();
  }
}

// "Session saved to ..." speaks of the analysis saved: once the analysis moves on (a route begun
// afresh), the main window no longer says it.
TEST(SessionRoute, TheSessionSavedLineGoesOnceTheAnalysisMovesOn) {
  const std::string file = std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL";
  const fs::path session = fs::temp_directory_path() / "vorlane_saved_line.vsession";
  Program program(file);
  SLSMain& main = program.main;
  QWidget* summary =
      WalkToSummary(main, program.state, "cmdGuinier", "Guinier", QStringLiteral("0.110"));
  ASSERT_NE(summary, nullptr);
  Press(summary, "cmdReturn");
  QApplication::processEvents();
  const auto info = [&main] {
    return main.findChild<QPlainTextEdit*>(QStringLiteral("txtInfo"))->toPlainText();
  };
  program.dialogs.QueueFile(session.string());
  main.findChild<QAction*>(QStringLiteral("actSaveSession"))->trigger();
  ASSERT_TRUE(info().startsWith(QStringLiteral("Session saved to "))) << info().toStdString();
  // Shown again with nothing changed: still true, still said.
  main.hide();
  main.show();
  EXPECT_TRUE(info().startsWith(QStringLiteral("Session saved to ")));

  Press(&main, "cmdGuinier");
  Press(Window("Guinier"), "cmdAnalyze");
  Press(Window("Guinier"), "Command1");  // Return to Main
  QApplication::processEvents();
  ASSERT_TRUE(main.isVisible());
  EXPECT_FALSE(info().contains(QStringLiteral("Session saved"))) << info().toStdString();
  fs::remove(session);
}

// A session made without the windows (as vorlane-analyze --save-session makes it) opens in the
// window to the same results.
TEST(SessionRoute, ASessionOfTheBatchAnalysisOpensInTheWindowToItsResults) {
  const std::string file = std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL";
  const fs::path session = fs::temp_directory_path() / "vorlane_batch.vsession";
  AppState batch;
  LoadDataSet(batch, io::ReadRawDataFile(file, {}));
  batch.dataFilePath = file;
  TakeStep(batch, {ScreeningStep::Kind::Conc, 3, 0});
  fit::BatchOptions options;
  options.route.method = fit::AngularMethod::Berry;
  options.route.order = 2;
  options.autoRange = true;
  options.dnDc = 0.110f;
  fit::RunBatchAnalysis(batch, options);
  io::WriteSessionFile(session.string(), io::SessionOf(batch, Slurp(file), session.string()));

  Program program(std::string(VORLANE_SAMPLES_DIR) + "/PS50K.GAL");
  program.main.OpenFile(QString::fromStdString(session.string()));
  QApplication::processEvents();
  ExpectSameResults(program.state, batch);
  EXPECT_EQ(program.state.data.intensity, batch.data.intensity);
  QWidget* summary = Window("Summary");
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->findChild<QLabel*>(QStringLiteral("lblFitMethod"))->text(), "Berry Method");
  // One step, said in the singular.
  EXPECT_TRUE(summary->findChild<QLabel*>(QStringLiteral("lblSaved"))
                  ->text()
                  .contains(QStringLiteral(" replayed: 1 screening step, the Berry route")))
      << summary->findChild<QLabel*>(QStringLiteral("lblSaved"))->text().toStdString();
  EXPECT_TRUE(program.dialogs.AllAnswered());
  fs::remove(session);
}

// Saved results formed again with another input are new results: a new dn/dc or a new
// uncertainty of it (Enter in its box) takes down the saved note, and leaving would ask again.
TEST(KeptResults, ANewDnDcOrUncertaintyAfterSavingIsUnsavedAgain) {
  const std::string file = std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL";
  for (const char* box : {"txtDnDc", "txtDnDcErr"}) {
    SCOPED_TRACE(box);
    const fs::path results = fs::temp_directory_path() / "vorlane_kept_again.txt";
    fs::remove(results);
    Program program(file);
    QWidget* summary =
        WalkToSummary(program.main, program.state, "cmdGuinier", "Guinier", QStringLiteral("0.110"));
    ASSERT_NE(summary, nullptr);
    program.dialogs.QueueFile(results.string());
    Press(summary, "cmdSave");
    auto* saved = summary->findChild<QLabel*>(QStringLiteral("lblSaved"));
    ASSERT_FALSE(saved->text().isEmpty());
    ASSERT_FALSE(KeptResultsUnsaved(program.state));

    auto* edit = summary->findChild<QLineEdit*>(QString::fromLatin1(box));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, std::string(box) == "txtDnDc" ? QStringLiteral("0.112")
                                                         : QStringLiteral("0.003"));
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(saved->text().isEmpty()) << saved->text().toStdString();
    EXPECT_TRUE(KeptResultsUnsaved(program.state));
    fs::remove(results);
  }
}

// A session opened in the window and saved again from it is the same file, byte for byte, on
// every kind of route: nothing of the analysis is lost on the way through the window.
TEST(SessionRoute, ASessionOpenedAndSavedAgainInTheWindowIsTheSameFile) {
  const std::string file = std::string(VORLANE_SAMPLES_DIR) + "/PMMA500K.GAL";
  fit::BatchOptions oneAngle;
  oneAngle.route.method = fit::AngularMethod::OneAngle;
  oneAngle.route.oneAngle = 4;
  oneAngle.route.assumedRg = 250.0f;
  oneAngle.cOverROrder = 2;
  fit::BatchOptions line;
  line.route.method = fit::AngularMethod::Berry;
  line.route.order = 2;
  line.autoRange = true;
  line.route.rgFrom = fit::RgRoute::ZeroConc;
  line.route.zeroConc.concOrder = 2;
  fit::BatchOptions debye;
  debye.route.method = fit::AngularMethod::Debye;
  debye.grid = fit::DebyeGrid{100, 600, 2, 30};
  debye.rgOrder = 2;
  fit::BatchOptions guinier;
  guinier.route.method = fit::AngularMethod::Guinier;
  guinier.firstAngle = 2;
  guinier.lastAngle = 10;
  guinier.route.order = 2;
  const std::pair<const char*, fit::BatchOptions> routes[] = {
      {"one angle", oneAngle}, {"zero-concentration line", line}, {"Debye", debye},
      {"Guinier", guinier}};
  for (auto [name, options] : routes) {
    SCOPED_TRACE(name);
    options.dnDc = 0.084f;
    options.dnDcErr = 0.002f;
    AppState batch;
    LoadDataSet(batch, io::ReadRawDataFile(file, {}));
    batch.dataFilePath = file;
    // Deletions as screening steps, which the session records.
    TakeStep(batch, {ScreeningStep::Kind::Point, 3, 5});
    TakeStep(batch, {ScreeningStep::Kind::Angle, 0, 11});
    fit::RunBatchAnalysis(batch, options);
    const fs::path first = fs::temp_directory_path() / "vorlane_again_1.vsession";
    const fs::path again = fs::temp_directory_path() / "vorlane_again_2.vsession";
    io::WriteSessionFile(first.string(), io::SessionOf(batch, Slurp(file), first.string()));

    Program program(std::string(VORLANE_SAMPLES_DIR) + "/PS50K.GAL");
    program.main.OpenFile(QString::fromStdString(first.string()));
    QApplication::processEvents();
    program.dialogs.QueueFile(again.string());
    program.main.findChild<QAction*>(QStringLiteral("actSaveSession"))->trigger();
    EXPECT_EQ(Slurp(again), Slurp(first));
    fs::remove(first);
    fs::remove(again);
  }
}

// A session without dn/dc has no results to show, but its route is the analysis's: saved again from
// the window, the session keeps the route and each solution's range, and replays the same numbers.
TEST(SessionRoute, ASessionWithoutDnDcSavedAgainKeepsItsRoute) {
  const std::string file = std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL";
  const fs::path first = fs::temp_directory_path() / "vorlane_no_dndc.vsession";
  const fs::path again = fs::temp_directory_path() / "vorlane_no_dndc_again.vsession";
  AppState batch;
  LoadDataSet(batch, io::ReadRawDataFile(file, {}));
  batch.dataFilePath = file;
  fit::BatchOptions options;
  options.route.method = fit::AngularMethod::Zimm;
  options.route.order = 2;
  options.autoRange = true;
  options.route.rgFrom = fit::RgRoute::ZeroConc;
  fit::RunBatchAnalysis(batch, options);
  const io::Session written = io::SessionOf(batch, Slurp(file), first.string());
  io::WriteSessionFile(first.string(), written);

  Program program(file);
  program.main.OpenFile(QString::fromStdString(first.string()));
  QApplication::processEvents();
  ExpectSameResults(program.state, batch);
  program.dialogs.QueueFile(again.string());
  program.main.findChild<QAction*>(QStringLiteral("actSaveSession"))->trigger();
  const io::Session saved = io::ReadSessionFile(again.string());
  ASSERT_TRUE(saved.route.has_value());
  EXPECT_EQ(*saved.route, *written.route);
  for (int c = 0; c < kConcExtent; ++c) EXPECT_EQ(saved.ranges[c], written.ranges[c]) << c;
  const AppState replayed = io::ReplaySession(saved, io::ReadRawDataFile(file, {}));
  EXPECT_TRUE(io::ResultDifferences(written.results, replayed).empty());
  EXPECT_TRUE(program.dialogs.AllAnswered());
  fs::remove(first);
  fs::remove(again);
}

// Results are not lost by one click: Return keeps them reachable from the main window while
// nothing they depend on changes, Exit asks while they are unsaved, and Save to Disk says where
// they went.
TEST(KeptResults, ReturnKeepsThemReachableAndExitAsksUntilTheyAreSaved) {
  const std::string file = std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL";
  const fs::path results = fs::temp_directory_path() / "vorlane_kept_results.txt";
  fs::remove(results);
  Program program(file);
  AppState& state = program.state;
  testing::ScriptedDialogs& dialogs = program.dialogs;
  SLSMain& main = program.main;
  auto* cmdResults = main.findChild<QPushButton*>(QStringLiteral("cmdResults"));
  ASSERT_NE(cmdResults, nullptr);
  EXPECT_FALSE(cmdResults->isEnabled());

  QWidget* summary = WalkToSummary(main, state, "cmdGuinier", "Guinier", QStringLiteral("0.110"));
  ASSERT_NE(summary, nullptr);
  const AppState formed = state;
  const QString mwShown = summary->findChild<QLabel*>(QStringLiteral("lblMw"))->text();

  const auto asked = [&dialogs] {
    int n = 0;
    for (const auto& s : dialogs.shown) n += s.kind == testing::ScriptedDialogs::Shown::Kind::Ask;
    return n;
  };
  const auto showAgain = [&] {
    Press(&main, "cmdResults");
    QApplication::processEvents();
    QWidget* again = Window("Summary");
    EXPECT_NE(again, nullptr);
    EXPECT_FALSE(main.isVisible());
    return again;
  };

  // Back from the summary, and back from the Zimm plot.
  for (const char* way : {"summary", "zimm"}) {
    SCOPED_TRACE(way);
    if (std::string(way) == "zimm") {
      Press(summary, "cmdZimm");
      QApplication::processEvents();
      Press(Window("Zimm"), "Command1");
    } else {
      Press(summary, "cmdReturn");
    }
    QApplication::processEvents();
    ASSERT_TRUE(main.isVisible());
    EXPECT_TRUE(cmdResults->isEnabled());

    // Exit asks; No stays.
    const int before = asked();
    dialogs.QueueAnswer(Answer::No);
    Press(&main, "cmd3DExit");
    ASSERT_EQ(asked(), before + 1);
    EXPECT_NE(dialogs.shown.back().text.find("have not been saved"), std::string::npos)
        << dialogs.shown.back().text;
    // Both ways of keeping them are named.
    EXPECT_NE(dialogs.shown.back().text.find("Save to Disk"), std::string::npos);
    EXPECT_NE(dialogs.shown.back().text.find("Save Session As"), std::string::npos);
    EXPECT_TRUE(main.isVisible());

    summary = showAgain();
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->findChild<QLabel*>(QStringLiteral("lblMw"))->text(), mwShown);
    EXPECT_EQ(summary->findChild<QLineEdit*>(QStringLiteral("txtDnDc"))->text(), "0.110");
    ExpectSameResults(state, formed);
    EXPECT_EQ(state.fitMethod, "Guinier");
  }

  // Saved: the summary says where, and Exit no longer asks.
  dialogs.QueueFile(results.string());
  Press(summary, "cmdSave");
  EXPECT_EQ(summary->findChild<QLabel*>(QStringLiteral("lblSaved"))->text().toStdString(),
            "Results appended to " + results.string());
  // Dated as vorlane-analyze --results-file dates its block.
  EXPECT_NE(Slurp(results).find("      Analyzed on:  " + io::TodayShortDate() + "\r\n"),
            std::string::npos)
      << Slurp(results);
  Press(summary, "cmdReturn");
  QApplication::processEvents();
  const int before = asked();
  EXPECT_TRUE(KeptResultsCurrent(state));
  EXPECT_FALSE(KeptResultsUnsaved(state));
  summary = showAgain();  // shown again, still saved
  ASSERT_NE(summary, nullptr);
  EXPECT_FALSE(summary->findChild<QLabel*>(QStringLiteral("lblSaved"))->text().isEmpty());
  Press(summary, "cmdReturn");
  QApplication::processEvents();
  EXPECT_EQ(asked(), before);
  EXPECT_FALSE(KeptResultsUnsaved(state));

  // One more point deleted: the results no longer belong to the data.
  main.hide();
  DeletePoint(state.data, 1, 1);
  main.show();
  EXPECT_FALSE(cmdResults->isEnabled());
  EXPECT_TRUE(dialogs.AllAnswered());
  fs::remove(results);
}

// The question about unsaved results comes once a file is chosen and read: a cancelled dialog
// asks nothing and keeps them, No keeps them, Yes reads the new file.
TEST(KeptResults, ReadingAnotherFileAsksOnceItIsChosenAndNoKeepsEverything) {
  const std::string file = std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL";
  const std::string other = std::string(VORLANE_SAMPLES_DIR) + "/PS50K.GAL";
  Program program(file);
  AppState& state = program.state;
  testing::ScriptedDialogs& dialogs = program.dialogs;
  SLSMain& main = program.main;
  QWidget* summary = WalkToSummary(main, state, "cmdGuinier", "Guinier", QStringLiteral("0.110"));
  ASSERT_NE(summary, nullptr);
  Press(summary, "cmdReturn");
  QApplication::processEvents();
  const int16_t opens = state.openCount;
  const auto asked = [&dialogs] {
    int n = 0;
    for (const auto& s : dialogs.shown) n += s.kind == testing::ScriptedDialogs::Shown::Kind::Ask;
    return n;
  };

  const int before = asked();
  dialogs.QueueFile(std::nullopt);
  Press(&main, "cmdOpenGal");
  EXPECT_EQ(asked(), before);
  EXPECT_EQ(state.openCount, opens);
  EXPECT_TRUE(KeptResultsCurrent(state));

  dialogs.QueueFile(other);
  dialogs.QueueAnswer(Answer::No);
  Press(&main, "cmdOpenGal");
  ASSERT_EQ(asked(), before + 1);
  EXPECT_NE(dialogs.shown.back().text.find("Read PS50K.GAL without saving them?"),
            std::string::npos)
      << dialogs.shown.back().text;
  EXPECT_EQ(state.openCount, opens);
  EXPECT_EQ(state.dataFilePath, file);
  EXPECT_TRUE(KeptResultsCurrent(state));
  EXPECT_TRUE(main.findChild<QPushButton*>(QStringLiteral("cmdResults"))->isEnabled());

  dialogs.QueueFile(other);
  dialogs.QueueAnswer(Answer::Yes);
  Press(&main, "cmdOpenGal");
  EXPECT_EQ(state.dataFilePath, other);
  EXPECT_FALSE(state.keptResults.present);
  EXPECT_FALSE(main.findChild<QPushButton*>(QStringLiteral("cmdResults"))->isEnabled());
  EXPECT_TRUE(dialogs.AllAnswered());
}

// The names of the files in a folder and what each holds.
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::directory_iterator(folder)) {
    contents[entry.path().filename().string()] = Slurp(entry.path());
  }
  return contents;
}

// Open .GAL, Open Session and Open Measurement Set put the question about unsaved results at the
// same moment: once the file is chosen and read, before anything is written or replaced. A file
// that cannot be read asks nothing; "No" leaves the analysis and the disk as they were.
TEST(KeptResults, EveryOpenAsksOnceTheFileIsReadAndNoLeavesTheAnalysisAndTheDiskAsTheyWere) {
  using Kind = testing::ScriptedDialogs::Shown::Kind;
  QTemporaryDir dir;
  const fs::path folder = dir.path().toStdString();
  // A session of another analysis, as the batch tool saves one.
  const std::string other = std::string(VORLANE_SAMPLES_DIR) + "/PS50K.GAL";
  const fs::path session = folder / "PS50K.vsession";
  {
    AppState batch;
    LoadDataSet(batch, io::ReadRawDataFile(other, {}));
    batch.dataFilePath = other;
    fit::BatchOptions options;
    options.dnDc = 0.111f;
    fit::RunBatchAnalysis(batch, options);
    io::WriteSessionFile(session.string(), io::SessionOf(batch, Slurp(other), session.string()));
  }
  const fs::path damaged = folder / "damaged.vsession";
  std::ofstream(damaged) << "{ not a session";
  // The correlator files of the sample set, without its set file.
  const fs::path measurements = folder / "PS400K";
  fs::create_directories(measurements);
  for (const auto& entry : fs::directory_iterator(fs::path(VORLANE_SAMPLES_DIR) / "PS400K-set")) {
    if (entry.path().extension() == ".ASC") {
      fs::copy_file(entry.path(), measurements / entry.path().filename());
    }
  }

  const std::string file = std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL";
  Program program(file);
  AppState& state = program.state;
  testing::ScriptedDialogs& dialogs = program.dialogs;
  SLSMain& main = program.main;
  QWidget* summary = WalkToSummary(main, state, "cmdGuinier", "Guinier", QStringLiteral("0.110"));
  ASSERT_NE(summary, nullptr);
  Press(summary, "cmdReturn");
  QApplication::processEvents();
  ASSERT_TRUE(KeptResultsUnsaved(state));
  const AppState before = state;
  const auto disk = FolderContents(folder);
  const auto diskOfSet = FolderContents(measurements);
  const auto action = [&main](const char* name) {
    return main.findChild<QAction*>(QLatin1String(name));
  };
  const auto unchanged = [&](const char* what) {
    EXPECT_EQ(state.dataFilePath, before.dataFilePath) << what;
    EXPECT_EQ(state.openCount, before.openCount) << what;
    EXPECT_EQ(state.data.intensity, before.data.intensity) << what;
    EXPECT_EQ(state.mw, before.mw) << what;
    EXPECT_TRUE(KeptResultsCurrent(state)) << what;
    EXPECT_TRUE(KeptResultsUnsaved(state)) << what;
    EXPECT_EQ(FolderContents(folder), disk) << what;
    EXPECT_EQ(FolderContents(measurements), diskOfSet) << what;
  };
  // What was shown from the command on: the question (if any) and what came before it.
  const auto question = [&dialogs](size_t from) -> std::optional<size_t> {
    for (size_t i = from; i < dialogs.shown.size(); ++i) {
      if (dialogs.shown[i].kind == Kind::Ask &&
          dialogs.shown[i].text.find("have not been saved") != std::string::npos) {
        return i;
      }
    }
    return std::nullopt;
  };
  const auto chosenBefore = [&dialogs](size_t from, size_t asked) {
    for (size_t i = from; i < asked; ++i) {
      if (dialogs.shown[i].kind == Kind::FileDialog) return true;
    }
    return false;
  };

  // Open .GAL.
  size_t from = dialogs.shown.size();
  dialogs.QueueFile(other);
  dialogs.QueueAnswer(Answer::No);
  Press(&main, "cmdOpenGal");
  std::optional<size_t> asked = question(from);
  ASSERT_TRUE(asked.has_value());
  EXPECT_TRUE(chosenBefore(from, *asked));
  unchanged("Open .GAL");

  // Open Session: a session that cannot be read asks nothing; one that can, once replayed.
  from = dialogs.shown.size();
  dialogs.QueueFile(damaged.string());
  action("actOpenSession")->trigger();
  EXPECT_FALSE(question(from).has_value()) << "a damaged session";
  unchanged("a damaged session");
  from = dialogs.shown.size();
  dialogs.QueueFile(session.string());
  dialogs.QueueAnswer(Answer::No);
  action("actOpenSession")->trigger();
  QApplication::processEvents();
  asked = question(from);
  ASSERT_TRUE(asked.has_value());
  EXPECT_TRUE(chosenBefore(from, *asked)) << "asked before the session was chosen";
  EXPECT_EQ(Window("Summary"), nullptr);
  unchanged("Open Session");

  // Open Measurement Set: the set is read from the roles given before set.csv is written.
  from = dialogs.shown.size();
  dialogs.QueueFile(measurements.string());
  action("actOpenMeasurementSet")->trigger();
  auto* dialog = main.findChild<QWidget*>(QStringLiteral("MeasurementSet"));
  ASSERT_NE(dialog, nullptr);
  dialogs.QueueAnswer(Answer::No);
  Press(dialog, "cmdWriteSet");
  asked = question(from);
  ASSERT_TRUE(asked.has_value());
  EXPECT_TRUE(chosenBefore(from, *asked));
  EXPECT_FALSE(fs::exists(measurements / "set.csv")) << "written before the question";
  EXPECT_FALSE(dialog->isVisible());
  unchanged("Open Measurement Set");
  EXPECT_TRUE(dialogs.AllAnswered());
}

}  // namespace
}  // namespace vorlane::ui
