#include "ui/budget/uncertainty_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fit/batch_analysis.h"
#include "fit/monte_carlo.h"
#include "io/raw_data_reader.h"
#include "plot/plot_surface.h"
#include "report/analysis_report.h"
#include "support/route_of.h"
#include "support/scripted_dialogs.h"
#include "support/widget_lookup.h"
#include "text/number_text.h"
#include "text/significant_digits.h"
#include "text/value_with_error.h"
#include "ui/common/plot_export_menu.h"
#include "ui/common/window_context.h"
#include "ui/common/window_registry.h"
#include "ui/main/main_window_support.h"
#include "ui/summary/summary.h"

namespace vorlane::ui {
namespace {

using plot::PlotOp;

constexpr const char* kSection = "Monte Carlo uncertainty budget";

// PS200K.GAL through the Guinier route, first order everywhere, as the summary receives it.
AppState AnalysedSample() {
  AppState s;
  s.dataFilePath = std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL";
  LoadDataSet(s, io::ReadRawDataFile(s.dataFilePath, {}));
  fit::RunBatchAnalysis(s, fit::BatchOptions{});
  return s;
}

// The settings the window should hand on: the given draws and Rayleigh ratio uncertainty, seed 1,
// nothing else typed.
fit::McSettings Settings(int draws, double rayleighRel) {
  fit::McSettings settings;
  settings.draws = draws;
  settings.rayleighRel = rayleighRel;
  return settings;
}

// The bars of a histogram: outlined rectangles standing on 0, each four lines going round it.
std::vector<double> BarHeights(const plot::PlotSurface& p) {
  const std::vector<PlotOp>& ops = p.Ops();
  std::vector<double> heights;
  for (size_t i = 0; i + 3 < ops.size(); ++i) {
    const PlotOp& up = ops[i];
    const PlotOp& top = ops[i + 1];
    const PlotOp& down = ops[i + 2];
    const PlotOp& base = ops[i + 3];
    bool lines = true;
    for (const PlotOp* op : {&up, &top, &down, &base}) {
      lines = lines && op->kind == PlotOp::Kind::Line && op->drawStyle == Qt::SolidLine;
    }
    if (!lines) continue;
    const double h = up.y2;
    const bool rectangle = up.x1 == up.x2 && up.y1 == 0 && h > 0 && top.x1 == up.x1 &&
                           top.y1 == h && top.y2 == h && top.x2 > top.x1 && down.x1 == top.x2 &&
                           down.x2 == top.x2 && down.y1 == h && down.y2 == 0 &&
                           base.x1 == down.x1 && base.x2 == up.x1 && base.y1 == 0 && base.y2 == 0;
    if (!rectangle) continue;
    heights.push_back(h);
    i += 3;
  }
  return heights;
}

// Where the vertical lines of a pen style stand.
std::multiset<double> MarksDrawn(const plot::PlotSurface& p, Qt::PenStyle style) {
  std::multiset<double> at;
  for (const PlotOp& op : p.Ops()) {
    if (op.kind == PlotOp::Kind::Line && op.drawStyle == style && op.x1 == op.x2 && op.y1 == 0 &&
        op.drawWidth >= (style == Qt::SolidLine ? 2 : 1)) {
      at.insert(op.x1);
    }
  }
  return at;
}

class UncertaintyWindowTest : public ::testing::Test {
 protected:
  UncertaintyWindowTest() : state(AnalysedSample()) {
    mainWindow.setObjectName(QStringLiteral("SLSMain"));
    windows.SetMainWindow(&mainWindow);
    windows.Register(WindowId::Summary, &state.summaryLoaded, [this]() -> QWidget* {
      return new Summary(WindowContext{state, dialogs, windows});
    });
    // As the program registers it: a window of the summary's.
    windows.Register(WindowId::Budget, nullptr, [this]() -> QWidget* {
      return new UncertaintyWindow(WindowContext{state, dialogs, windows},
                                   windows.Find(WindowId::Summary));
    });
  }

  ~UncertaintyWindowTest() override {
    delete summary.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The summary of the sample, with dn/dc typed unless it is empty, and its budget window.
  UncertaintyWindow* Open(const QString& dnDc = QStringLiteral("0.110")) {
    summary = qobject_cast<Summary*>(windows.Show(WindowId::Summary));
    EXPECT_NE(summary, nullptr);
    if (!dnDc.isEmpty()) EnterDnDc(dnDc);
    QPushButton* open = summary->findChild<QPushButton*>(QStringLiteral("cmdBudget"));
    EXPECT_NE(open, nullptr);
    EXPECT_TRUE(open->isEnabled());
    open->click();
    window = windows.Find<UncertaintyWindow>(WindowId::Budget);
    EXPECT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    return window;
  }

  QLineEdit* SummaryBox(const char* name) const {
    auto* box = summary->findChild<QLineEdit*>(QLatin1String(name));
    EXPECT_NE(box, nullptr) << name;
    return box;
  }

  template <class W>
  W* Find(const char* name) const {
    return testing::Child<W>(window, name);
  }
  QLineEdit* Box(const char* name) const { return Find<QLineEdit>(name); }
  QPushButton* Button(const char* name) const { return Find<QPushButton>(name); }
  QString Text(const char* name) const { return Find<QLabel>(name)->text(); }
  plot::PlotSurface* Histogram() const { return Find<plot::PlotSurface>("picMcHistogram"); }

  // Types a new text into a box as the user does and presses Enter.
  static void Type(QLineEdit* box, const QString& text) { testing::TypeAndEnter(box, text); }

  // A dn/dc in the summary's box, taken with Enter.
  void EnterDnDc(const QString& text) {
    SummaryBox("txtDnDc")->setText(text);
    QTest::keyClick(SummaryBox("txtDnDc"), Qt::Key_Return);
    EXPECT_FLOAT_EQ(state.dnDc, text.toFloat());
  }

  // Lets the run's thread report until it has finished.
  void WaitForTheRun() {
    for (int i = 0; i < 600000 && window->Running(); ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_FALSE(window->Running());
  }

  void Run(int draws, const QString& rayleighPercent) {
    Type(Box("txtDraws"), QString::number(draws));
    Type(Box("txtRayleighErr"), rayleighPercent);
    Button("cmdRun")->click();
    EXPECT_TRUE(window->Running());
    WaitForTheRun();
  }

  // The table's text at the row whose first cell names the quantity.
  QString ResultCell(const QString& heading, int column) const {
    const QTableWidget* table = Find<QTableWidget>("tblResults");
    for (int r = 0; r < table->rowCount(); ++r) {
      if (table->item(r, 0)->text() == heading) return table->item(r, column)->text();
    }
    ADD_FAILURE() << "no row " << heading.toStdString();
    return {};
  }

  AppState state;
  testing::ScriptedDialogs dialogs;
  WindowRegistry windows;
  QWidget mainWindow;
  QPointer<Summary> summary;
  QPointer<UncertaintyWindow> window;
};

// A run of 200 draws with 3 % on the Rayleigh ratio: the table, the budget and the histogram
// show what fit::RunMonteCarlo gives on the same analysis with the same seed.
TEST_F(UncertaintyWindowTest, ShowsWhatTheDrawsGiveForTheSameSeed) {
  Open();
  EXPECT_EQ(window->windowTitle().toStdString(), "Uncertainty Budget: " + state.dataFilePath);
  EXPECT_EQ(Text("lblStatus"), QString());
  Run(200, QStringLiteral("3"));
  EXPECT_TRUE(Text("lblStatus").startsWith(QStringLiteral("Done in")))
      << Text("lblStatus").toStdString();

  const fit::McResult direct = fit::RunMonteCarlo(state, Settings(200, 0.03));
  ASSERT_TRUE(direct.mw.summary && direct.rgZero.summary && direct.a2.summary);
  ASSERT_TRUE(window->ShownRun().has_value());
  EXPECT_EQ(window->ShownRun()->result.mw.summary->median, direct.mw.summary->median);
  EXPECT_EQ(window->ShownRun()->result.rgZero.summary->sd, direct.rgZero.summary->sd);

  const struct {
    const char* heading;
    const fit::McQuantity* quantity;
    float summaryValue;
  } rows[] = {{"Mw (g/mol)", &direct.mw, state.mw},
              {"Rg at c = 0 (\u00c5)", &direct.rgZero, state.rgZero},
              {"A2 (mL mol g\u207b\u00b2)", &direct.a2, state.a2}};
  EXPECT_EQ(Find<QTableWidget>("tblResults")->rowCount(), 3);
  for (const auto& row : rows) {
    const QString heading = QString::fromUtf8(row.heading);
    const fit::McSummary& m = *row.quantity->summary;
    EXPECT_EQ(ResultCell(heading, 1).toStdString(), text::DisplayForm(row.summaryValue));
    EXPECT_EQ(ResultCell(heading, 2).toStdString(), text::ValueWithError(m.median, m.sd));
    EXPECT_EQ(ResultCell(heading, 3).toStdString(),
              text::IntervalWithError(m.p16, m.p84, m.median, m.sd));
    EXPECT_EQ(ResultCell(heading, 4).toStdString(),
              text::IntervalWithError(m.p2_5, m.p97_5, m.median, m.sd));
  }
  EXPECT_TRUE(Text("lblDrawCount").startsWith(QStringLiteral("200 draws, ")));

  // The budget of Mw: every source drawn with its share, the rest not included.
  const QTableWidget* budget = Find<QTableWidget>("tblBudget");
  ASSERT_EQ(budget->rowCount(), fit::kMcSources);
  EXPECT_EQ(Find<QGroupBox>("fraBudget")->title(), QStringLiteral("Budget of Mw"));
  double sum = 0;
  std::set<std::string> shared, notIncluded;
  for (int r = 0; r < budget->rowCount(); ++r) {
    const std::string source = budget->item(r, 0)->text().toStdString();
    const QString share = budget->item(r, 2)->text();
    if (share == QStringLiteral("not included")) {
      notIncluded.insert(source);
      continue;
    }
    ASSERT_TRUE(share.endsWith(QStringLiteral(" %"))) << share.toStdString();
    sum += share.startsWith(QLatin1Char('<')) ? 0 : share.chopped(2).toDouble();
    shared.insert(source);
  }
  EXPECT_TRUE(shared.count("Readings") == 1 && shared.count("Rayleigh ratio of the standard") == 1);
  EXPECT_EQ(notIncluded.count("Concentrations (common)"), 1u);
  EXPECT_EQ(notIncluded.count("dn/dc"), 1u);
  EXPECT_EQ(shared.size(), direct.mw.budget.size());
  EXPECT_NEAR(sum, 100, 0.05 * static_cast<double>(shared.size()));
  // Largest first, as the core ranks them.
  EXPECT_EQ(budget->item(0, 0)->text().toLower().toStdString(),
            QString::fromUtf8(fit::McSourceName(direct.mw.budget.front().source))
                .toLower()
                .toStdString());

  // The histogram of Mw: its bars hold every successful draw, the lines stand at the intervals.
  const auto histogramHolds = [&](const fit::McQuantity& q, float marked) {
    const plot::PlotSurface* p = Histogram();
    double drawn = 0;
    for (double h : BarHeights(*p)) drawn += h;
    EXPECT_EQ(drawn, static_cast<double>(q.values.size()));
    const fit::McSummary& m = *q.summary;
    EXPECT_EQ(MarksDrawn(*p, Qt::DashLine), (std::multiset<double>{m.p16, m.p84}));
    EXPECT_EQ(MarksDrawn(*p, Qt::DotLine), (std::multiset<double>{m.p2_5, m.p97_5}));
    EXPECT_EQ(MarksDrawn(*p, Qt::SolidLine), (std::multiset<double>{m.median}));
    EXPECT_EQ(MarksDrawn(*p, Qt::DashDotLine), (std::multiset<double>{double{marked}}));
  };
  EXPECT_EQ(Histogram()->Caption(), QStringLiteral("Monte Carlo draws of Mw"));
  EXPECT_EQ(Histogram()->YCaption(), QStringLiteral("draws"));
  histogramHolds(direct.mw, state.mw);
  EXPECT_LE(BarHeights(*Histogram()).size(), static_cast<size_t>(UncertaintyWindow::kBins));

  Find<QRadioButton>("optQuantity(1)")->click();
  EXPECT_EQ(Histogram()->Caption(), QStringLiteral("Monte Carlo draws of Rg"));
  EXPECT_EQ(Find<QGroupBox>("fraBudget")->title(), QStringLiteral("Budget of Rg"));
  histogramHolds(direct.rgZero, state.rgZero);
}

// The intervals read as the batch tool prints them for the same draws: "(4.48 to 4.80)×10⁻⁴"
// beside "(4.64 ± 0.16)×10⁻⁴", not four digits of each end.
TEST_F(UncertaintyWindowTest, TheIntervalsAreQuotedAsTheBatchToolQuotesThem) {
  Open();
  Run(200, QStringLiteral("3"));
  const std::string out =
      (QDir::tempPath() + QStringLiteral("/vorlane_budget_tool.txt")).toStdString();
  const std::string command =
      std::string("'") + VORLANE_ANALYZE +
      "' --method guinier --monte-carlo 200 --rayleigh-rel 0.03 --dndc 0.110 '" +
      state.dataFilePath + "' > '" + out + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  QFile file(QString::fromStdString(out));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString printed = QString::fromUtf8(file.readAll());
  file.close();
  QFile::remove(QString::fromStdString(out));
  for (const char* heading : {"Mw (g/mol)", "Rg at c = 0 (\u00c5)", "A2 (mL mol g\u207b\u00b2)"}) {
    const QString name = QString::fromUtf8(heading);
    const QString median = ResultCell(name, 2);
    EXPECT_TRUE(printed.contains(QStringLiteral(" = ") + median)) << median.toStdString();
    for (const auto& [column, share] : {std::pair{3, "68 %: "}, std::pair{4, "95 %: "}}) {
      const QString interval = QLatin1String(share) + ResultCell(name, column);
      EXPECT_TRUE(printed.contains(interval)) << interval.toStdString() << " is not in\n"
                                              << printed.toStdString();
    }
  }
}

// Each box reaches the draws with its own value, and dn/dc's uncertainty comes from the summary:
// every number different, so that a box read in place of another shows.
TEST_F(UncertaintyWindowTest, EachBoxReachesTheDrawsWithItsOwnValue) {
  Open();
  SummaryBox("txtDnDcErr")->setText(QStringLiteral("0.004"));
  Type(Box("txtRayleighErr"), QStringLiteral("3"));
  Type(Box("txtConcErr"), QStringLiteral("2"));
  Type(Box("txtConcEachErr"), QStringLiteral("0.5"));
  Type(Box("txtSeed"), QStringLiteral("17"));
  Type(Box("txtDraws"), QStringLiteral("40"));
  Button("cmdRun")->click();
  WaitForTheRun();
  ASSERT_TRUE(window->ShownRun().has_value());
  fit::McSettings expected;
  expected.rayleighRel = 0.03;
  expected.concRel = 0.02;
  expected.concRelEach = 0.005;
  expected.seed = 17;
  expected.draws = 40;
  expected.dnDcErr = double{0.004f};
  const fit::McSettings& used = window->ShownRun()->settings;
  EXPECT_EQ(used.rayleighRel, expected.rayleighRel);
  EXPECT_EQ(used.concRel, expected.concRel);
  EXPECT_EQ(used.concRelEach, expected.concRelEach);
  EXPECT_EQ(used.seed, expected.seed);
  EXPECT_EQ(used.draws, expected.draws);
  EXPECT_EQ(used.dnDcErr, expected.dnDcErr);
  // The draws shown are the core's with these settings.
  const fit::McResult direct = fit::RunMonteCarlo(state, expected);
  ASSERT_TRUE(direct.mw.summary && window->ShownRun()->result.mw.summary);
  EXPECT_EQ(window->ShownRun()->result.mw.summary->median, direct.mw.summary->median);
  EXPECT_EQ(window->ShownRun()->result.a2.summary->sd, direct.a2.summary->sd);
}

// Without dn/dc there is Rg alone: one row, Mw and A2 cannot be chosen.
TEST_F(UncertaintyWindowTest, WithoutDnDcOnlyRgIsDrawn) {
  Open(QString());
  EXPECT_TRUE(Text("lblDnDcNote").contains(QStringLiteral("Rg alone")));
  Run(30, QStringLiteral("0"));
  const QTableWidget* table = Find<QTableWidget>("tblResults");
  ASSERT_EQ(table->rowCount(), 1);
  EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("Rg at c = 0 (\u00c5)"));
  EXPECT_FALSE(Find<QRadioButton>("optQuantity(0)")->isEnabled());
  EXPECT_TRUE(Find<QRadioButton>("optQuantity(1)")->isChecked());
  const fit::McResult direct = fit::RunMonteCarlo(state, Settings(30, 0));
  double drawn = 0;
  for (double h : BarHeights(*Histogram())) drawn += h;
  EXPECT_EQ(drawn, static_cast<double>(direct.rgZero.values.size()));
}

// The boxes that are not the window's own follow the file and the summary; a percentage of 0 is
// said to leave its source out. The standard's uncertainty starts as its record gives it (the
// table's toluene: the library's 4 %) until the user types one.
TEST_F(UncertaintyWindowTest, ReadOnlyInputsFollowTheFileAndTheSummary) {
  state.data.standardIntensityErr = 0;
  ASSERT_EQ(state.data.standard.origin, StandardOrigin::Table);
  Open();
  EXPECT_TRUE(Box("txtStdReadingErr")->isReadOnly());
  EXPECT_TRUE(Box("txtDnDcErr")->isReadOnly());
  EXPECT_TRUE(Text("lblStdReadingNote").contains(QStringLiteral("not in the file")));
  EXPECT_EQ(Box("txtDnDcErr")->text(), QStringLiteral("0"));
  EXPECT_EQ(Box("txtRayleighErr")->text(), QStringLiteral("4"));
  EXPECT_EQ(Text("lblRayleighNote"), QStringLiteral("the library's, for toluene"));
  EXPECT_TRUE(Find<QLabel>("lblRayleighNote")->toolTip().contains(QStringLiteral("12.6 %")));
  Type(Box("txtRayleighErr"), QStringLiteral("0"));
  EXPECT_EQ(Text("lblRayleighNote"), QStringLiteral("not included"));
  Type(Box("txtRayleighErr"), QStringLiteral("2.5"));
  EXPECT_EQ(Text("lblRayleighNote"), QString());

  // Typed on the summary, Enter or not.
  SummaryBox("txtDnDcErr")->setText(QStringLiteral("0.002"));
  EXPECT_EQ(Box("txtDnDcErr")->text(), QStringLiteral("0.002"));
  EXPECT_EQ(Text("lblDnDcNote"), QStringLiteral("1.8 %"));  // of dn/dc 0.110

  // Drawn with the run: the budget names dn/dc with its uncertainty.
  Run(20, QStringLiteral("0"));
  EXPECT_EQ(window->ShownRun()->settings.dnDcErr, double{0.002f});
  EXPECT_TRUE(window->ShownRun()->result.included[static_cast<int>(fit::McSource::DnDc)]);
  EXPECT_FALSE(
      window->ShownRun()->result.included[static_cast<int>(fit::McSource::StandardReading)]);
}

// Text that is no number and negative values are refused: the box is marked and says why, and
// Run runs nothing until it is corrected.
TEST_F(UncertaintyWindowTest, RefusesBoxesThatAreNoNumberOrNegative) {
  Open();
  const struct {
    const char* box;
    const char* typed;
    const char* fine;
  } cases[] = {
      {"txtRayleighErr", "abc", "3"},    {"txtRayleighErr", "-1", "0"}, {"txtConcErr", "1 %", "1"},
      {"txtConcEachErr", "-0.5", "0.5"}, {"txtDraws", "1.5", "200"},    {"txtDraws", "-10", "10"},
      {"txtDraws", "", "2000"},          {"txtSeed", "-1", "7"},        {"txtSeed", "x", "1"},
  };
  for (const auto& c : cases) {
    QLineEdit* box = Box(c.box);
    const QColor normal = box->palette().color(QPalette::Text);
    Type(box, QLatin1String(c.typed));
    EXPECT_NE(box->palette().color(QPalette::Text), normal) << c.box << " " << c.typed;
    EXPECT_FALSE(box->toolTip().isEmpty()) << c.box << " " << c.typed;
    const size_t beeps = dialogs.shown.size();
    Button("cmdRun")->click();
    EXPECT_FALSE(window->Running()) << c.box << " " << c.typed;
    EXPECT_TRUE(Text("lblStatus").contains(QStringLiteral("marked in red")));
    EXPECT_EQ(dialogs.shown.size(), beeps + 1);
    EXPECT_EQ(Find<QTableWidget>("tblResults")->rowCount(), 0);

    Type(box, QLatin1String(c.fine));
    EXPECT_EQ(box->palette().color(QPalette::Text), normal) << c.box << " " << c.fine;
    EXPECT_TRUE(box->toolTip().isEmpty()) << c.box << " " << c.fine;
  }
}

// Cancel stops a long run: the window says so and shows no numbers.
TEST_F(UncertaintyWindowTest, CancelStopsTheRunAndLeavesNoNumbers) {
  Open();
  Run(20, QStringLiteral("3"));
  ASSERT_EQ(Find<QTableWidget>("tblResults")->rowCount(), 3);

  Type(Box("txtDraws"), QStringLiteral("1000000"));
  Button("cmdRun")->click();
  ASSERT_TRUE(window->Running());
  EXPECT_TRUE(Button("cmdCancel")->isVisible());
  EXPECT_FALSE(Button("cmdRun")->isEnabled());
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  Button("cmdCancel")->click();
  WaitForTheRun();
  EXPECT_EQ(Text("lblStatus"), QStringLiteral("Cancelled."));
  EXPECT_FALSE(window->ShownRun().has_value());
  EXPECT_EQ(Find<QTableWidget>("tblResults")->rowCount(), 0);
  EXPECT_EQ(Find<QTableWidget>("tblBudget")->rowCount(), 0);
  EXPECT_EQ(Text("lblDrawCount"), QString());
  EXPECT_TRUE(BarHeights(*Histogram()).empty());
  EXPECT_TRUE(Histogram()->Ops().empty());
  EXPECT_FALSE(Button("cmdCancel")->isVisible());
  EXPECT_TRUE(Button("cmdRun")->isEnabled());
}

// Closing the window stops its run; the summary going away with a run under way waits for the
// thread.
TEST_F(UncertaintyWindowTest, ClosingDuringARunIsSafe) {
  Open();
  Type(Box("txtDraws"), QStringLiteral("1000000"));
  Button("cmdRun")->click();
  ASSERT_TRUE(window->Running());
  window->close();
  EXPECT_FALSE(window->isVisible());
  WaitForTheRun();
  EXPECT_EQ(Text("lblStatus"), QStringLiteral("Cancelled."));

  window->show();
  Button("cmdRun")->click();
  ASSERT_TRUE(window->Running());
  delete summary.data();
  EXPECT_TRUE(window.isNull());
  QCoreApplication::processEvents();  // whatever the thread posted dies with the window
}

// The report carries the last completed run while the analysis is the one it was made from.
TEST_F(UncertaintyWindowTest, TheReportCarriesTheRunOfTheAnalysisAsItStands) {
  Open();
  const report::ReportInput before = summary->ReportInputNow();
  EXPECT_FALSE(before.monteCarlo.has_value());
  EXPECT_FALSE(report::ReportHtml(before).contains(QLatin1String(kSection)));

  Run(100, QStringLiteral("3"));
  const report::ReportInput input = summary->ReportInputNow();
  ASSERT_TRUE(input.monteCarlo.has_value());
  EXPECT_EQ(input.monteCarlo->settings.rayleighRel, 0.03);
  EXPECT_EQ(input.monteCarlo->result.mw.summary->median,
            window->ShownRun()->result.mw.summary->median);
  const QString html = report::ReportHtml(input);
  EXPECT_TRUE(html.contains(QLatin1String(kSection)));
  const fit::McSummary& mw = *input.monteCarlo->result.mw.summary;
  EXPECT_TRUE(html.contains(QString::fromStdString(text::ValueWithError(mw.median, mw.sd))));
  EXPECT_TRUE(html.contains(QStringLiteral("Rayleigh ratio of the standard")));

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("PS200K-report.pdf"));
  dialogs.QueueFile(path.toStdString());
  summary->findChild<QPushButton*>(QStringLiteral("cmdReport"))->click();
  QFile pdf(path);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_EQ(pdf.read(5), QByteArray("%PDF-"));
  EXPECT_TRUE(dialogs.Messages().empty());

  // Another dn/dc: the draws describe results no longer on the summary.
  EnterDnDc(QStringLiteral("0.12"));
  EXPECT_FALSE(summary->ReportInputNow().monteCarlo.has_value());
  EXPECT_FALSE(window->ShownRun().has_value());
  EXPECT_EQ(Find<QTableWidget>("tblResults")->rowCount(), 0);
  EXPECT_TRUE(Text("lblStatus").contains(QStringLiteral("changed")));
}

// The command needs results to repeat; the window hides with the summary and goes with it.
TEST_F(UncertaintyWindowTest, TheCommandNeedsResultsAndTheWindowGoesWithTheSummary) {
  AppState empty;
  testing::TakeRoute(empty, AngularMethod::Guinier);
  std::swap(state, empty);
  summary = qobject_cast<Summary*>(windows.Show(WindowId::Summary));
  EXPECT_FALSE(summary->findChild<QPushButton*>(QStringLiteral("cmdBudget"))->isEnabled());
  delete summary.data();
  std::swap(state, empty);

  Open(QString());  // an Rg at c = 0 is enough
  summary->findChild<QPushButton*>(QStringLiteral("cmdReturn"))->click();
  EXPECT_FALSE(window->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  mainWindow.hide();
}

// In the program: the main window's registry builds the window as the summary's own, maximised,
// with the export menu on its histogram, and a new file takes it away with the summary.
class UncertaintyWindowInTheProgramTest : public testing::MainWindowTest {};

TEST_F(UncertaintyWindowInTheProgramTest, IsTheSummarysWindowAndGoesWithANewFile) {
  const std::string sample = std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL";
  Open(sample);
  fit::RunBatchAnalysis(state, fit::BatchOptions{});
  WindowRegistry& windows = window->Windows();
  QWidget* summary = windows.Show(WindowId::Summary);
  ASSERT_NE(summary, nullptr);
  summary->findChild<QPushButton*>(QStringLiteral("cmdBudget"))->click();
  const QPointer<UncertaintyWindow> budget = windows.Find<UncertaintyWindow>(WindowId::Budget);
  ASSERT_FALSE(budget.isNull());
  EXPECT_EQ(budget->objectName(), QStringLiteral("UncertaintyBudget"));
  EXPECT_EQ(budget->parentWidget(), summary);
  EXPECT_TRUE(budget->isWindow() && budget->isVisible());
  EXPECT_TRUE(budget->windowState() & Qt::WindowMaximized);
  const auto* histogram = budget->findChild<plot::PlotSurface*>(QStringLiteral("picMcHistogram"));
  ASSERT_NE(histogram, nullptr);
  EXPECT_NE(PlotExportMenu(*histogram), nullptr);

  Open(sample);
  EXPECT_TRUE(budget.isNull() || !budget->isVisible());
  testing::RunDeferredDeletes();
  EXPECT_TRUE(budget.isNull());
}

}  // namespace
}  // namespace vorlane::ui
