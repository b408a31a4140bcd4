// A file of one angle through the windows: the main window offers the Debye plot alone, its
// window fits c/R(q=0) against c with the radius typed, and the summary shows the batch tool's
// numbers and no radius.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "fit/batch_analysis.h"
#include "fit/one_angle.h"
#include "fit/zero_conc_line.h"
#include "io/raw_data_reader.h"
#include "io/results_file.h"
#include "plot/plot_surface.h"
#include "support/coil_series.h"
#include "support/scripted_dialogs.h"
#include "support/widget_lookup.h"
#include "text/number_text.h"
#include "ui/main/sls_main.h"
#include "ui/widgets/spin_button.h"

namespace vorlane::ui {
namespace {

namespace fs = std::filesystem;

QWidget* Window(const char* name) {
  return testing::ShownWindow(name);
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

QString LabelText(QWidget* window, const char* name) {
  auto* label = window->findChild<QLabel*>(QLatin1String(name));
  return label != nullptr ? label->text() : QStringLiteral("(no %1)").arg(QLatin1String(name));
}

// The batch tool run as a user runs it, its JSON object.
nlohmann::json ToolJson(const std::string& args, const fs::path& out) {
  const std::string command =
      std::string(VORLANE_ANALYZE) + " " + args + " --json >" + out.string() + " 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return nlohmann::json::parse(Slurp(out));
}

class OneAngleWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vorlane_one_angle_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    testing::CoilSeries s;
    s.mw = 4e4;
    s.a2 = 5e-4;
    s.solventRI = 1.333;
    s.angles = {90};
    s.qRgMax = 0.2;
    file_ = (dir_ / "PEO40K.GAL").string();
    std::ofstream(file_, std::ios::binary) << testing::CoilSeriesGal(s);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  std::string file_;
};

TEST_F(OneAngleWindowTest, AOneAngleFileWalksToTheSummaryWithTheBatchToolsNumbers) {
  AppState state;
  testing::ScriptedDialogs dialogs;
  SLSMain main(state, dialogs);
  main.show();
  dialogs.QueueFile(file_);
  main.OpenGal();
  ASSERT_EQ(state.data.numAngles, 1);

  // One angle: the Debye plot is the only route offered.
  for (const char* angular : {"cmdGuinier", "cmdDebye", "cmdSpecial"}) {
    EXPECT_FALSE(main.findChild<QPushButton*>(QLatin1String(angular))->isEnabled()) << angular;
  }
  ASSERT_TRUE(main.findChild<QPushButton*>(QStringLiteral("cmdOneAngle"))->isEnabled());
  testing::Click(&main, "cmdOneAngle");
  QWidget* route = Window("OneAngle");
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(state.fitMethod, "Debye plot (one angle)");
  EXPECT_NE(LabelText(route, "lblOneAngleRoute").toStdString().find("for Rg below"),
            std::string::npos);
  // The route's caption reads as its name, not as "... (one angle) Method".
  EXPECT_EQ(LabelText(route, "lblFitMethod").toStdString(), "Debye Plot at One Angle");

  // A radius typed corrects the points at once, and the label says the results assume it.
  auto* radius = route->findChild<QLineEdit*>(QStringLiteral("txtAssumedRg"));
  ASSERT_NE(radius, nullptr);
  radius->setFocus();
  radius->setText(QStringLiteral("30"));
  QTest::keyClick(radius, Qt::Key_Return);
  EXPECT_EQ(state.route->assumedRg, 30.0f);
  EXPECT_NE(LabelText(route, "lblOneAngleRoute").toStdString().find("assume that radius"),
            std::string::npos);

  testing::Click(route, "cmdMw");
  QApplication::processEvents();
  QWidget* summary = Window("Summary");
  ASSERT_NE(summary, nullptr);
  auto* dnDc = summary->findChild<QLineEdit*>(QStringLiteral("txtDnDc"));
  ASSERT_NE(dnDc, nullptr);
  dnDc->setFocus();
  dnDc->setText(QStringLiteral("0.110"));
  QTest::keyClick(dnDc, Qt::Key_Return);

  // The batch analysis and the batch tool give the same numbers.
  AppState batch;
  LoadDataSet(batch, io::ReadRawDataFile(file_, {}));
  fit::BatchOptions options;
  options.route.method = fit::AngularMethod::OneAngle;
  options.route.assumedRg = 30;
  options.dnDc = 0.110f;
  fit::RunBatchAnalysis(batch, options);
  EXPECT_EQ(state.rq0, batch.rq0);
  EXPECT_EQ(state.cOverRZero, batch.cOverRZero);
  EXPECT_EQ(state.cOverRSlope, batch.cOverRSlope);
  EXPECT_EQ(state.mw, batch.mw);
  EXPECT_EQ(state.a2, batch.a2);
  const nlohmann::json tool =
      ToolJson("--dndc 0.110 --assume-rg 30 '" + file_ + "'", dir_ / "tool.json");
  EXPECT_EQ(tool["mw"].get<float>(), state.mw);
  EXPECT_EQ(tool["a2"].get<float>(), state.a2);
  EXPECT_GT(state.mw, 3.9e4f);

  // No radius anywhere: the summary says why, and the results file leaves it empty.
  EXPECT_EQ(LabelText(summary, "lblFitMethod").toStdString(), "Debye Plot at One Angle");
  EXPECT_EQ(LabelText(summary, "lblRg"), QStringLiteral("not measured"));
  EXPECT_EQ(LabelText(summary, "lblRgapp(1)"), QStringLiteral("-"));
  EXPECT_TRUE(LabelText(summary, "lblRgRoute").startsWith(QLatin1String(fit::kRgNotMeasured)))
      << LabelText(summary, "lblRgRoute").toStdString();
  const fs::path results = dir_ / "results.txt";
  dialogs.QueueFile(results.string());
  testing::Click(summary, "cmdSave");
  const std::string block = Slurp(results);
  EXPECT_NE(block.find("\r\n                   Rg/Angstrom:  \r\n"), std::string::npos) << block;
  EXPECT_NE(block.find("Fit method:  Debye plot (one angle), c/R at 90 degrees"), std::string::npos)
      << block;
  EXPECT_EQ(LabelText(summary, "lblLineRg"), QStringLiteral("-"));
  EXPECT_EQ(LabelText(summary, "lblLineNote"),
            QStringLiteral("One angle: no line against q\u00b2."));
  EXPECT_TRUE(dialogs.AllAnswered());
}

// With the only angle of a one-angle file killed there is nothing to plot: the command says what
// is missing, an angle with readings, and opens no window, rather than one with empty limits and
// a refusal that asks for more concentrations.
TEST_F(OneAngleWindowTest,
       KillingTheOnlyAngleLeavesTheOneAnglePlotClosedAndSaysNoAngleHasReadings) {
  AppState state;
  testing::ScriptedDialogs dialogs;
  SLSMain main(state, dialogs);
  main.show();
  dialogs.QueueFile(file_);
  main.OpenGal();
  ASSERT_EQ(state.data.numAngles, 1);
  testing::Click(&main, "cmd3DKillAngle");
  main.findChild<SpinButton*>(QStringLiteral("spnSelect"))->UpButton()->click();
  ASSERT_EQ(state.selAngle, 1);
  testing::Click(&main, "cmd3DYes");
  for (int c = 1; c < state.data.numConcs; ++c) ASSERT_LT(state.data.intensity[c][1], 0);
  const size_t before = dialogs.Messages().size();

  testing::Click(&main, "cmdOneAngle");
  const std::vector<std::string> messages = dialogs.Messages();
  ASSERT_EQ(messages.size(), before + 1);
  const std::string& said = messages.back();
  EXPECT_NE(said.find("No angle has a live reading left"), std::string::npos) << said;
  EXPECT_EQ(said.find("concentrations"), std::string::npos) << said;
  EXPECT_EQ(Window("OneAngle"), nullptr);
  EXPECT_FALSE(state.oneAngleLoaded);
  EXPECT_TRUE(main.isVisible());
  EXPECT_EQ(state.cOverRZero, 0.0f);

  // Restored, the route opens as before.
  testing::Click(&main, "cmd3DNo");
  testing::Click(&main, "cmdOneAngle");
  QWidget* route = Window("OneAngle");
  ASSERT_NE(route, nullptr);
  EXPECT_GT(state.cOverRZero, 0.0f);
  EXPECT_EQ(dialogs.Messages().size(), before + 1);
  testing::Click(route, "Command1");
}

// The plot numbers both axes, and its y caption says what the points are: c/R at the angle,
// not corrected to q = 0, until a radius assumed corrects them, and then says so; exported
// drawings carry the same words.
TEST_F(OneAngleWindowTest, OneAnglePlotNumbersItsAxesAndSaysWhetherCOverRIsCorrectedToZeroAngle) {
  AppState state;
  testing::ScriptedDialogs dialogs;
  SLSMain main(state, dialogs);
  main.show();
  dialogs.QueueFile(std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL");
  main.OpenGal();
  testing::Click(&main, "cmdOneAngle");
  QWidget* route = Window("OneAngle");
  ASSERT_NE(route, nullptr);
  route->resize(1280, 800);
  QApplication::processEvents();
  auto* plot = route->findChild<plot::PlotSurface*>(QStringLiteral("picOneAngle"));
  ASSERT_NE(plot, nullptr);
  ASSERT_TRUE(plot->ShowsTicks());
  const geometry::TickLayout ticks = plot->TicksOnScreen();
  for (const std::vector<geometry::PlacedTick>* axis : {&ticks.x, &ticks.y}) {
    int numbers = 0;
    for (const geometry::PlacedTick& tick : *axis) numbers += tick.label.has_value();
    EXPECT_GE(numbers, 3);
  }

  EXPECT_EQ(LabelText(route, "lblIzero"), QStringLiteral("c/R at 90\u00b0"));
  EXPECT_EQ(LabelText(route, "lblIzeroNote"), QStringLiteral("not corrected to q = 0"));
  EXPECT_TRUE(plot->YCaption().startsWith(QStringLiteral("c/R at 90\u00b0 /")))
      << plot->YCaption().toStdString();
  EXPECT_EQ(plot->XCaption(), QString::fromUtf8("c / g mL\u207b\u00b9"));

  auto* radius = route->findChild<QLineEdit*>(QStringLiteral("txtAssumedRg"));
  ASSERT_NE(radius, nullptr);
  radius->setFocus();
  radius->setText(QStringLiteral("180"));
  QTest::keyClick(radius, Qt::Key_Return);
  ASSERT_EQ(state.route->assumedRg, 180.0f);
  EXPECT_EQ(LabelText(route, "lblIzero"), QStringLiteral("c/R(q=0)"));
  EXPECT_EQ(LabelText(route, "lblIzeroNote"), QStringLiteral("corrected with Rg = 180 \u00c5"));
  EXPECT_TRUE(plot->YCaption().contains(QStringLiteral("corrected with Rg = 180")))
      << plot->YCaption().toStdString();

  // Another angle, the radius taken away: c/R at that angle again.
  auto* angle = route->findChild<QComboBox*>(QStringLiteral("cboAngle"));
  ASSERT_NE(angle, nullptr);
  radius->setFocus();
  radius->clear();
  QTest::keyClick(radius, Qt::Key_Return);
  angle->setCurrentIndex(0);
  EXPECT_EQ(
      LabelText(route, "lblIzero"),
      QString::fromStdString("c/R at " + text::DisplayForm(state.data.angleDeg[1]) + "\u00b0"));
  EXPECT_EQ(LabelText(route, "lblIzeroNote"), QStringLiteral("not corrected to q = 0"));
  EXPECT_TRUE(dialogs.AllAnswered());
  testing::Click(route, "Command1");
}

// A file of many angles offers the route beside the others; its angle box takes another angle.
TEST_F(OneAngleWindowTest, OnAMultiAngleFileTheAngleCanBeChosen) {
  AppState state;
  testing::ScriptedDialogs dialogs;
  SLSMain main(state, dialogs);
  main.show();
  dialogs.QueueFile(std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL");
  main.OpenGal();
  EXPECT_TRUE(main.findChild<QPushButton*>(QStringLiteral("cmdGuinier"))->isEnabled());
  testing::Click(&main, "cmdOneAngle");
  QWidget* route = Window("OneAngle");
  ASSERT_NE(route, nullptr);
  auto* angle = route->findChild<QComboBox*>(QStringLiteral("cboAngle"));
  ASSERT_NE(angle, nullptr);
  EXPECT_EQ(angle->currentText(), QStringLiteral("90\u00b0"));
  EXPECT_EQ(state.guinierLow[1], fit::DefaultOneAngle(state.data));
  angle->setCurrentIndex(0);
  EXPECT_EQ(state.guinierLow[1], 1);
  AppState batch;
  LoadDataSet(batch, io::ReadRawDataFile(std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL", {}));
  fit::BatchOptions options;
  options.route.method = fit::AngularMethod::OneAngle;
  options.route.oneAngle = 1;
  fit::RunBatchAnalysis(batch, options);
  EXPECT_EQ(state.rq0, batch.rq0);
  EXPECT_EQ(state.cOverRZero, batch.cOverRZero);

  // With a radius assumed the correction takes the intercept of the fit in force: a new order
  // moves the points as the batch analysis of that order has them.
  auto* radius = route->findChild<QLineEdit*>(QStringLiteral("txtAssumedRg"));
  ASSERT_NE(radius, nullptr);
  radius->setFocus();
  radius->setText(QStringLiteral("180"));
  QTest::keyClick(radius, Qt::Key_Return);
  auto* order = route->findChild<QLineEdit*>(QStringLiteral("txtPolyOrder"));
  ASSERT_NE(order, nullptr);
  order->setFocus();
  order->setText(QStringLiteral("2"));
  QTest::keyClick(order, Qt::Key_Return);
  ASSERT_EQ(state.ivsCOrder, 2);
  options.route.assumedRg = 180;
  options.cOverROrder = 2;
  fit::RunBatchAnalysis(batch, options);
  EXPECT_EQ(state.rq0, batch.rq0);
  EXPECT_EQ(state.cOverRZero, batch.cOverRZero);
  EXPECT_EQ(state.cOverRSlope, batch.cOverRSlope);

  // The other angles still give a radius: the summary shows the recommended line beside the
  // route as a cross-check.
  testing::Click(route, "cmdMw");
  QApplication::processEvents();
  QWidget* summary = Window("Summary");
  ASSERT_NE(summary, nullptr);
  const fit::ZeroConcLine line = fit::RecommendedZeroConcLine(state.data, 1);
  ASSERT_TRUE(line.fitted);
  EXPECT_TRUE(LabelText(summary, "lblLineRg").endsWith(QStringLiteral("(cross-check)")))
      << LabelText(summary, "lblLineRg").toStdString();
  EXPECT_EQ(LabelText(summary, "lblRg"), QStringLiteral("not measured"));
  EXPECT_TRUE(dialogs.AllAnswered());
}

// A radius that is no radius is marked in its box, which keeps the text to correct; the route
// keeps the radius in force, and a text that can be used again takes it.
TEST_F(OneAngleWindowTest, ATextThatIsNoRadiusIsMarkedAndTheRadiusInForceStays) {
  AppState state;
  testing::ScriptedDialogs dialogs;
  SLSMain main(state, dialogs);
  main.show();
  dialogs.QueueFile(file_);
  main.OpenGal();
  testing::Click(&main, "cmdOneAngle");
  QWidget* route = Window("OneAngle");
  ASSERT_NE(route, nullptr);
  auto* radius = route->findChild<QLineEdit*>(QStringLiteral("txtAssumedRg"));
  ASSERT_NE(radius, nullptr);
  const auto type = [radius](const char* text) {
    radius->setFocus();
    radius->setText(QLatin1String(text));
    QTest::keyClick(radius, Qt::Key_Return);
  };
  type("30");
  ASSERT_EQ(state.route->assumedRg, 30.0f);
  const ConcFloats corrected = state.rq0;

  const struct {
    const char* text;
    const char* why;
  } refused[] = {{"abc", "is not a number"}, {"-5", "cannot be negative"}, {"1e60", "beyond"}};
  for (const auto& r : refused) {
    const size_t beeps = dialogs.shown.size();
    type(r.text);
    EXPECT_EQ(state.route->assumedRg, 30.0f) << r.text;
    EXPECT_EQ(state.rq0, corrected) << r.text;
    EXPECT_EQ(radius->text(), QLatin1String(r.text));
    EXPECT_TRUE(radius->toolTip().contains(QLatin1String(r.why)))
        << radius->toolTip().toStdString();
    ASSERT_EQ(dialogs.shown.size(), beeps + 1) << r.text;
    EXPECT_EQ(dialogs.shown.back().kind, testing::ScriptedDialogs::Shown::Kind::Beep);
  }
  // Emptied, the box takes no radius: c/R at the angle as measured.
  type("");
  EXPECT_EQ(state.route->assumedRg, 0.0f);
  EXPECT_TRUE(radius->toolTip().isEmpty());
  EXPECT_NE(state.rq0, corrected);
  EXPECT_TRUE(dialogs.AllAnswered());
}

}  // namespace
}  // namespace vorlane::ui
