// A measurement set whose correlator files carry correlation functions, through the windows: the
// main window offers the dynamic light scattering window, which lists and draws every
// measurement and sets one aside with undo; the summary shows Rh and Rg/Rh as the batch
// analysis gives them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "batch/dls_inputs.h"
#include "batch/dls_state.h"
#include "fit/batch_analysis.h"
#include "io/measurement.h"
#include "plot/plot_surface.h"
#include "report/analysis_report.h"
#include "state/dls_history.h"
#include "support/coil_series.h"
#include "support/dls_synth.h"
#include "support/plot_ops.h"
#include "support/scripted_dialogs.h"
#include "support/set_builder.h"
#include "support/widget_lookup.h"
#include "text/value_with_error.h"
#include "ui/dls/dls_window.h"
#include "ui/main/sls_main.h"

namespace vorlane::ui {
namespace {

namespace fs = std::filesystem;

constexpr double kRh0 = 15e-9;  // m, at c -> 0
constexpr double kKd = 30;      // mL/g

QWidget* Window(const char* name) {
  return testing::ShownWindow(name);
}

void Press(QWidget* window, const char* button) {
  ASSERT_NE(window, nullptr) << button;
  testing::Click(window, button);
}

// The lines under "Correlation" of a file: lag times in ms and the two cross channels.
std::string CorrelationBlock(const testing::SynthCorrelogram& g) {
  std::string block;
  char line[120];
  for (size_t i = 0; i < g.lagS.size(); ++i) {
    std::snprintf(line, sizeof line, " %.12g\t%.12g\t%.12g\r\n", g.lagS[i] * 1e3, g.columns[0][i],
                  g.columns[1][i]);
    block += line;
  }
  return block;
}

// A coil of 5e5 g/mol at six angles off the round ones and three concentrations in toluene at
// 25 °C, each solution's file with the correlation function of a narrow sample whose D falls
// with c as D0 (1 + kD c).
// With dust, the second solution's run at 95° also carries a slow mode of 400 nm with a quarter
// of the intensity, as a dust particle in the beam gives it.
fs::path WriteSet(const fs::path& folder, bool dust = false) {
  testing::CoilSeries coil;
  coil.angles = {35, 55, 75, 95, 115, 133};
  coil.concs = {0.001, 0.002, 0.003};
  coil.noise = 0.002;
  const testing::GalParams gal = testing::CoilSeriesParams(coil);
  constexpr double kViscosity = 0.554;  // mPa·s
  testing::SetCorrelations correlations;
  correlations.header = "Viscosity [cp]  :\t 0.554\r\n";
  correlations.block = [&gal, dust](size_t conc, double angleDeg) {
    testing::SynthMeasurement m;
    m.conditions = {angleDeg, gal.solventRI, gal.wavelength / 10, 298.15, kViscosity};
    const double c = 0.001 * static_cast<double>(conc);
    m.modes = {{1, kRh0 / (1 + kKd * c), 0, 0}};
    if (dust && conc == 2 && angleDeg == 95)
      m.modes = {{0.75, m.modes[0].rh, 0, 0}, {0.25, 400e-9, 0, 0}};
    m.countRateKHz = 150;
    m.durationS = 60;
    m.seed = static_cast<uint32_t>(conc * 1000 + static_cast<size_t>(angleDeg));
    return CorrelationBlock(testing::MakeSynthCorrelogram(m));
  };
  return testing::WriteMeasurementSet(folder, gal, 1.0, &correlations);
}

// The batch analysis of the same set file: the static route to Rg and the correlation
// functions' analysis with the default choices and that Rg.
dls::DlsAnalysis BatchDls(const fs::path& set) {
  io::Measurement read = io::ReadMeasurementFile(set.string(), {});
  AppState batch;
  batch.dlsInputs = batch::DlsInputsOf(read);
  LoadDataSet(batch, io::TakeDataSet(std::move(read)));
  fit::BatchOptions options;
  options.dnDc = 0.110f;
  fit::RunBatchAnalysis(batch, options);
  return batch::DlsAnalysisOf(batch);
}

// The batch tool run on the set as a user runs it, Guinier's route as the window walk takes it.
nlohmann::json ToolJson(const fs::path& set) {
  const fs::path out = set.parent_path() / "tool.json";
  const std::string command = std::string(VORLANE_ANALYZE) +
                              " --method guinier --dndc 0.110 --dls --json " + set.string() + " >" +
                              out.string() + " 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(out);
  return nlohmann::json::parse(in, nullptr, false);
}

class DlsWindowTest : public ::testing::Test {
 protected:
  DlsWindowTest() : main(state, dialogs) {
    set = WriteSet(dir.path().toStdString());
    main.show();
    main.OpenFile(QString::fromStdString(set.string()));
  }

  // The Guinier route from the main window to the summary, every concentration analysed.
  QWidget* WalkToSummary() {
    Press(&main, "cmdGuinier");
    QWidget* route = Window("Guinier");
    EXPECT_NE(route, nullptr);
    if (route == nullptr) return nullptr;
    for (int c = 1; c <= state.data.numConcs; ++c) Press(route, "cmdAnalyze");
    Press(route, "cmdContinue");
    QApplication::processEvents();
    Press(Window("RgvsC"), "cmdGoAhead");
    QApplication::processEvents();
    Press(Window("IvsC"), "cmdMw");
    QApplication::processEvents();
    return Window("Summary");
  }

  DynamicLightScattering* OpenDls() {
    Press(&main, "cmdDls");
    QApplication::processEvents();
    return qobject_cast<DynamicLightScattering*>(Window("DLS"));
  }

  QTemporaryDir dir;
  fs::path set;
  AppState state;
  testing::ScriptedDialogs dialogs;
  SLSMain main;
};

TEST_F(DlsWindowTest, TheSetWalksToRhAndRhoOnTheSummaryWithTheBatchNumbers) {
  ASSERT_EQ(state.data.format, "set");
  ASSERT_EQ(state.dlsInputs.size(), 18u);
  EXPECT_TRUE(testing::Child<QPushButton>(&main, "cmdDls")->isEnabled());

  QWidget* summary = WalkToSummary();
  ASSERT_NE(summary, nullptr);

  const dls::DlsAnalysis batch = BatchDls(set);
  ASSERT_TRUE(batch.hasRh);
  ASSERT_TRUE(batch.rho.has_value());
  // The synthetic truth, within a few of the analysis's errors.
  EXPECT_NEAR(batch.rh.metres / kRh0, 1, 0.02);
  EXPECT_NEAR(batch.concFit.kD / kKd, 1, 0.15);
  EXPECT_NEAR(batch.rho->rho, state.rgZero * 1e-10 / batch.rh.metres, 1e-12);

  // The batch tool gives the same numbers.
  const nlohmann::json tool = ToolJson(set);
  ASSERT_TRUE(tool.contains("dls")) << tool.dump().substr(0, 400);
  const nlohmann::json& dls = tool["dls"];
  EXPECT_EQ(dls["rh"].get<double>(), batch.rh.metres * 1e10);
  EXPECT_EQ(dls["rhErr"].get<double>(), batch.rh.error * 1e10);
  EXPECT_EQ(dls["rho"].get<double>(), batch.rho->rho);
  EXPECT_EQ(dls["rhoErr"].get<double>(), batch.rho->rhoErr);

  const auto label = [&](const char* name) {
    return testing::Child<QLabel>(summary, name)->text().toStdString();
  };
  EXPECT_TRUE(testing::Child<QLabel>(summary, "lblRh")->isVisibleTo(summary));
  EXPECT_EQ(label("lblRhQuoted"),
            text::ValueWithError(batch.rh.Angstroms(), batch.rh.error * 1e10) + " (" +
                text::ValueWithError(batch.rh.Nanometres(), batch.rh.error * 1e9) + " nm)");
  EXPECT_EQ(label("lblRhoQuoted"), text::ValueWithError(batch.rho->rho, batch.rho->rhoErr));
  EXPECT_EQ(label("lblRhoErr"), text::RoundedError(batch.rho->rhoErr));
  EXPECT_NE(label("lblDlsNote").find(batch.rho->placement), std::string::npos)
      << label("lblDlsNote");

  // The report has the section and the three plots, the correlogram on its logarithmic axis.
  report::ReportInput input;
  input.state = &state;
  const QString html = report::ReportHtml(input);
  EXPECT_TRUE(html.contains(QStringLiteral("Dynamic light scattering")));
  EXPECT_TRUE(html.contains(QString::fromStdString(dls::RadiusText(batch.rh)).toHtmlEscaped()));
  std::vector<std::string> names;
  const auto plots = report::ReportPlots(state);
  for (const auto& p : plots) names.push_back(p->objectName().toStdString());
  for (const char* name : {"picCorrelogram", "picGammaQ2", "picDvsC"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  for (const auto& p : plots) {
    if (p->objectName() != QLatin1String("picDvsC")) continue;
    EXPECT_EQ(testing::OpsOf(p.get(), plot::PlotOp::Kind::Circle).size(), 3u);
  }
}

TEST_F(DlsWindowTest, TheWindowListsAndDrawsEveryMeasurement) {
  DynamicLightScattering* window = OpenDls();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(state.dlsLoaded);
  auto* table = testing::Child<QTableWidget>(window, "grdDlsRuns");
  ASSERT_EQ(table->rowCount(), 18);
  const dls::DlsAnalysis& a = window->Analysis();
  const dls::DlsMeasurement& first = a.measurements.front();
  EXPECT_EQ(table->item(0, DynamicLightScattering::kSample)->text().toStdString(), first.sample);
  EXPECT_EQ(table->item(0, DynamicLightScattering::kAngle)->text(), QString::fromUtf8("35\u00b0"));
  EXPECT_EQ(table->item(0, DynamicLightScattering::kUse)->text(), QStringLiteral("counted"));

  // The correlogram on a logarithmic lag axis: a mark per channel at log10 of its lag, the fit
  // drawn over its window.
  auto* correlogram = testing::Child<plot::PlotSurface>(window, "picCorrelogram");
  const auto marks = testing::OpsOf(correlogram, plot::PlotOp::Kind::Circle);
  ASSERT_EQ(marks.size(), first.correlogram.size());
  EXPECT_DOUBLE_EQ(marks[20].x1, std::log10(first.correlogram.lag[20]));
  EXPECT_EQ(correlogram->LogAxes().x, true);
  // Its ticks stand at powers of ten, named as such.
  const geometry::TickLayout ticks = correlogram->TicksOnScreen();
  ASSERT_GE(ticks.x.size(), 2u);
  for (const geometry::PlacedTick& tick : ticks.x) {
    EXPECT_EQ(tick.value, std::round(tick.value));
    if (tick.label && tick.value < 0) {
      EXPECT_EQ(tick.label->text.rfind("10\u207b", 0), 0u) << tick.label->text;
    }
  }
  const auto lines = testing::OpsOf(correlogram, plot::PlotOp::Kind::Line);
  ASSERT_FALSE(lines.empty());
  EXPECT_NEAR(lines.front().y1,
              dls::CumulantCurve(first.cumulants, first.correlogram.lag[first.cumulants.first]),
              1e-12);
  auto* residuals = testing::Child<plot::PlotSurface>(window, "picResiduals");
  EXPECT_EQ(testing::OpsOf(residuals, plot::PlotOp::Kind::Circle).size(),
            static_cast<size_t>(first.cumulants.last - first.cumulants.first + 1));

  // Γ against q²: every concentration's six angles and its line; D against c: three points.
  auto* rates = testing::Child<plot::PlotSurface>(window, "picGammaQ2");
  EXPECT_EQ(testing::OpsOf(rates, plot::PlotOp::Kind::Circle).size(), 18u);
  auto* dvsc = testing::Child<plot::PlotSurface>(window, "picDvsC");
  EXPECT_EQ(testing::OpsOf(dvsc, plot::PlotOp::Kind::Circle).size(), 3u);

  // Another row chosen draws its correlogram.
  table->selectRow(7);
  EXPECT_EQ(window->Chosen(), 7);
  EXPECT_DOUBLE_EQ(testing::OpsOf(correlogram, plot::PlotOp::Kind::Circle)[20].x1,
                   std::log10(a.measurements[7].correlogram.lag[20]));

  // The distribution asked for: its curve and peak, one peak near the run's own rate.
  auto* distribution = testing::Child<plot::PlotSurface>(window, "picDistribution");
  EXPECT_TRUE(testing::OpsOf(distribution, plot::PlotOp::Kind::Line).empty());
  testing::Child<QCheckBox>(window, "chkDlsDistribution")->setChecked(true);
  EXPECT_TRUE(state.dlsChoices.distribution);
  ASSERT_TRUE(window->Analysis().measurements[7].distribution.has_value());
  EXPECT_FALSE(testing::OpsOf(distribution, plot::PlotOp::Kind::Line).empty());
  const auto peaks = testing::OpsOf(distribution, plot::PlotOp::Kind::Circle);
  ASSERT_EQ(peaks.size(), 1u);
  EXPECT_NEAR(peaks[0].x1, std::log10(window->Analysis().measurements[7].cumulants.gamma), 0.1);
}

TEST_F(DlsWindowTest, AMeasurementSetAsideComesBackWithUndo) {
  DynamicLightScattering* window = OpenDls();
  ASSERT_NE(window, nullptr);
  const dls::DlsAnalysis before = window->Analysis();
  auto* table = testing::Child<QTableWidget>(window, "grdDlsRuns");
  auto* undo = testing::Child<QPushButton>(window, "cmdDlsUndo");
  EXPECT_FALSE(undo->isEnabled());
  table->selectRow(4);
  const std::string file = before.measurements[4].file;
  Press(window, "cmdDlsSetAside");

  ASSERT_EQ(state.dlsChoices.setAside.size(), 1u);
  EXPECT_EQ(state.dlsChoices.setAside[0].file, file);
  EXPECT_EQ(table->item(4, DynamicLightScattering::kUse)->text(), QStringLiteral("set aside"));
  EXPECT_TRUE(window->Analysis().measurements[4].setAside);
  EXPECT_NE(window->Analysis().rh.metres, before.rh.metres);
  // The run set aside stands apart in Γ against q², in grey.
  auto* rates = testing::Child<plot::PlotSurface>(window, "picGammaQ2");
  int grey = 0;
  for (const plot::PlotOp& op : testing::OpsOf(rates, plot::PlotOp::Kind::Circle)) {
    if (op.colour == QColor(150, 150, 150)) ++grey;
  }
  EXPECT_EQ(grey, 1);
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_NE(undo->toolTip().toStdString().find("set aside " + file), std::string::npos);

  Press(window, "cmdDlsUndo");
  EXPECT_TRUE(state.dlsChoices.setAside.empty());
  EXPECT_EQ(window->Analysis().rh.metres, before.rh.metres);
  EXPECT_EQ(window->Analysis().rh.error, before.rh.error);
  EXPECT_EQ(table->item(4, DynamicLightScattering::kUse)->text(), QStringLiteral("counted"));

  Press(window, "cmdDlsRedo");
  ASSERT_EQ(state.dlsChoices.setAside.size(), 1u);
  table->selectRow(4);
  Press(window, "cmdDlsRestore");
  EXPECT_TRUE(state.dlsChoices.setAside.empty());
  EXPECT_EQ(window->Analysis().rh.metres, before.rh.metres);
  EXPECT_EQ(state.dlsHistory.before.size(), 2u);
}

// A run set aside while the summary is hidden: shown again, it gives the Rh of the choices in
// force.
TEST_F(DlsWindowTest, TheSummaryFollowsTheChoicesMadeWhileItWasHidden) {
  QWidget* summary = WalkToSummary();
  ASSERT_NE(summary, nullptr);
  auto* rh = testing::Child<QLabel>(summary, "lblRhQuoted");
  const QString first = rh->text();
  summary->hide();
  DlsChoices aside = state.dlsChoices;
  aside.setAside.push_back({state.dlsInputs[2].file, std::nullopt});
  ASSERT_TRUE(ChangeDlsChoices(state, aside));
  summary->show();
  const dls::DlsAnalysis now = batch::DlsAnalysisOf(state);
  EXPECT_NE(rh->text(), first);
  EXPECT_EQ(rh->text().toStdString(),
            text::ValueWithError(now.rh.Angstroms(), now.rh.error * 1e10) + " (" +
                text::ValueWithError(now.rh.Nanometres(), now.rh.error * 1e9) + " nm)");
}

TEST_F(DlsWindowTest, TheCumulantOrderAndWindowAreChoicesOfTheState) {
  DynamicLightScattering* window = OpenDls();
  ASSERT_NE(window, nullptr);
  testing::Child<QComboBox>(window, "cboDlsOrder")->setCurrentIndex(1);
  EXPECT_EQ(state.dlsChoices.order, 3);
  EXPECT_EQ(window->Analysis().measurements[0].cumulants.order, 3);
  auto* fraction = testing::Child<QLineEdit>(window, "txtDlsFraction");
  testing::TypeAndEnter(fraction, QStringLiteral("1.5"));
  EXPECT_EQ(state.dlsChoices.fraction, 0.1);  // refused: outside (0, 1)
  testing::TypeAndEnter(fraction, QStringLiteral("0.2"));
  EXPECT_EQ(state.dlsChoices.fraction, 0.2);
  Press(window, "cmdDlsUndo");
  EXPECT_EQ(state.dlsChoices.fraction, 0.1);
  EXPECT_EQ(fraction->text(), QStringLiteral("0.1"));
}

// The DLS choices go into the session saved and come back with it: the window opened on the
// replayed session shows the same analysis, bit for bit.
TEST_F(DlsWindowTest, TheChoicesAreSavedWithTheSessionAndReplayedBitForBit) {
  DynamicLightScattering* window = OpenDls();
  ASSERT_NE(window, nullptr);
  testing::Child<QComboBox>(window, "cboDlsOrder")->setCurrentIndex(1);
  testing::TypeAndEnter(testing::Child<QLineEdit>(window, "txtDlsFraction"),
                        QStringLiteral("0.15"));
  testing::Child<QTableWidget>(window, "grdDlsRuns")->selectRow(9);
  Press(window, "cmdDlsSetAside");
  const DlsChoices chosen = state.dlsChoices;
  ASSERT_EQ(chosen.setAside.size(), 1u);
  const dls::DlsAnalysis before = window->Analysis();
  Press(window, "cmdReturn");
  QApplication::processEvents();

  const std::string session = (fs::path(dir.path().toStdString()) / "dls.vsession").string();
  dialogs.QueueFile(session);
  testing::Child<QAction>(&main, "actSaveSession")->trigger();
  ASSERT_TRUE(fs::exists(session));

  AppState again;
  testing::ScriptedDialogs otherDialogs;
  SLSMain other(again, otherDialogs);
  other.show();
  otherDialogs.QueueFile(session);
  testing::Child<QAction>(&other, "actOpenSession")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(again.dlsChoices, chosen);
  ASSERT_EQ(again.dlsInputs.size(), state.dlsInputs.size());
  EXPECT_TRUE(again.dlsHistory.before.empty());  // a session replayed starts a history afresh

  Press(&other, "cmdDls");
  QApplication::processEvents();
  auto* replayed = qobject_cast<DynamicLightScattering*>(Window("DLS"));
  ASSERT_NE(replayed, nullptr);
  ASSERT_NE(replayed, window);
  const dls::DlsAnalysis& after = replayed->Analysis();
  EXPECT_EQ(after.choices, chosen);
  ASSERT_EQ(after.measurements.size(), before.measurements.size());
  for (size_t i = 0; i < before.measurements.size(); ++i) {
    EXPECT_EQ(after.measurements[i].cumulants.gamma, before.measurements[i].cumulants.gamma) << i;
    EXPECT_EQ(after.measurements[i].setAside, before.measurements[i].setAside) << i;
  }
  EXPECT_EQ(after.rh.metres, before.rh.metres);
  EXPECT_EQ(after.rh.error, before.rh.error);
  EXPECT_EQ(testing::Child<QComboBox>(replayed, "cboDlsOrder")->currentText(),
            QStringLiteral("3rd"));
  EXPECT_EQ(testing::Child<QLineEdit>(replayed, "txtDlsFraction")->text(), QStringLiteral("0.15"));

  // The batch tool replays the same session to the same numbers and finds nothing different.
  const fs::path out = fs::path(dir.path().toStdString()) / "replay.json";
  const std::string command = std::string(VORLANE_ANALYZE) + " --session " + session +
                              " --dls --json >" + out.string() + " 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(out);
  const nlohmann::json tool = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(tool.contains("dls") && tool["dls"].is_object()) << tool.dump().substr(0, 1500);
  EXPECT_EQ(tool["dls"]["rh"].get<double>(), before.rh.metres * 1e10);
  EXPECT_EQ(tool["matchesRecorded"], true) << tool["differences"].dump();
}

// A run spoilt by dust is flagged in the table, the only one; set aside, it leaves Γ against q²
// and the radius is formed without it.
TEST(DlsFlags, ARunSpoiltByDustIsFlaggedAndSetAside) {
  QTemporaryDir dir;
  const fs::path set = WriteSet(dir.path().toStdString(), true);
  AppState state;
  testing::ScriptedDialogs dialogs;
  SLSMain main(state, dialogs);
  main.show();
  main.OpenFile(QString::fromStdString(set.string()));
  Press(&main, "cmdDls");
  QApplication::processEvents();
  auto* window = qobject_cast<DynamicLightScattering*>(Window("DLS"));
  ASSERT_NE(window, nullptr);
  auto* table = testing::Child<QTableWidget>(window, "grdDlsRuns");
  int flagged = -1;
  for (int r = 0; r < table->rowCount(); ++r) {
    if (!table->item(r, DynamicLightScattering::kFlags)->text().isEmpty()) {
      EXPECT_EQ(flagged, -1) << "a second row flagged: " << r;
      flagged = r;
    }
  }
  ASSERT_GE(flagged, 0);
  const dls::DlsMeasurement& spoilt = window->Analysis().measurements[static_cast<size_t>(flagged)];
  EXPECT_EQ(spoilt.file, "c2_4.ASC");
  EXPECT_EQ(table->item(flagged, DynamicLightScattering::kFlags)->text().toStdString(),
            spoilt.Flag());
  // The use column says it too, for a table too narrow to show the flags.
  EXPECT_EQ(table->item(flagged, DynamicLightScattering::kUse)->text(),
            QString::fromUtf8("counted \u26a0"));
  const double counted = window->Analysis().rh.metres;
  table->selectRow(flagged);
  Press(window, "cmdDlsSetAside");
  const dls::DlsAnalysis& after = window->Analysis();
  EXPECT_FALSE(after.measurements[static_cast<size_t>(flagged)].counted);
  EXPECT_NE(after.rh.metres, counted);
  EXPECT_NEAR(after.rh.metres / kRh0, 1, 0.02);
  ASSERT_EQ(after.concentrations.size(), 3u);
  EXPECT_EQ(after.concentrations[1].rates.size(), 5u);  // the second solution's 95° is gone
  int grey = 0;
  for (const plot::PlotOp& op : testing::OpsOf(
           testing::Child<plot::PlotSurface>(window, "picGammaQ2"), plot::PlotOp::Kind::Circle)) {
    if (op.colour == QColor(150, 150, 150)) ++grey;
  }
  EXPECT_EQ(grey, 1);
}

// The sample set's files carry only a few channels of correlation function: no rate is fitted, and
// the plots of rates say so instead of showing bare axes.
TEST(DlsEmpty, PlotsWithoutRatesSaySo) {
  AppState state;
  testing::ScriptedDialogs dialogs;
  SLSMain main(state, dialogs);
  main.show();
  main.OpenFile(QString::fromUtf8(VORLANE_SAMPLES_DIR) + QStringLiteral("/PS400K-set/set.csv"));
  ASSERT_FALSE(state.dlsInputs.empty());
  Press(&main, "cmdDls");
  QApplication::processEvents();
  QWidget* window = Window("DLS");
  ASSERT_NE(window, nullptr);
  for (const char* name : {"picGammaQ2", "picDvsC", "picDistribution"}) {
    auto* p = testing::Child<plot::PlotSurface>(window, name);
    EXPECT_TRUE(testing::OpsOf(p, plot::PlotOp::Kind::Circle).empty()) << name;
    const auto texts = testing::OpsOf(p, plot::PlotOp::Kind::Text);
    ASSERT_EQ(texts.size(), 1u) << name;
    EXPECT_FALSE(p->ShowsTicks()) << name;
  }
  EXPECT_EQ(testing::OpsOf(testing::Child<plot::PlotSurface>(window, "picGammaQ2"),
                           plot::PlotOp::Kind::Text)[0]
                .text,
            QStringLiteral("No decay rate to plot."));
}

// A raw data file carries no correlation functions: the command is not offered.
TEST(DlsCommand, IsOfferedOnlyForMeasurementsWithCorrelationFunctions) {
  QTemporaryDir dir;
  const std::string gal = (fs::path(dir.path().toStdString()) / "COIL.GAL").string();
  { std::ofstream(gal, std::ios::binary) << testing::CoilSeriesGal(testing::CoilSeries{}); }
  AppState state;
  testing::ScriptedDialogs dialogs;
  SLSMain main(state, dialogs);
  main.show();
  main.OpenFile(QString::fromStdString(gal));
  ASSERT_GT(state.data.numAngles, 0);
  EXPECT_FALSE(testing::Child<QPushButton>(&main, "cmdDls")->isEnabled());
}

}  // namespace
}  // namespace vorlane::ui
