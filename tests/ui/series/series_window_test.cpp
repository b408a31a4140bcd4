#include "ui/series/series_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/tool_run.h"
#include "fit/scaling_law.h"
#include "plot/plot_surface.h"
#include "support/coil_series.h"
#include "support/gal_builder.h"
#include "support/scripted_dialogs.h"
#include "support/widget_lookup.h"
#include "text/value_with_error.h"
#include "ui/common/plot_export_menu.h"
#include "ui/common/window_registry.h"

namespace vorlane::ui {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

enum Column { kFile, kStatus, kMethod, kConcs, kLive, kQRg, kMw, kRg, kA2 };

std::optional<double> Number(const json& j) {
  if (j.is_null()) return std::nullopt;
  return j.get<double>();
}

class SeriesWindowTest : public testing::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    window_ = std::make_unique<SeriesWindow>(
        WindowContext{state_, dialogs_, windows_},
        [this](const std::string& path) { opened_.push_back(path); });
    window_->resize(1280, 800);
    window_->show();
  }
  void TearDown() override {
    window_.reset();
    ToolTest::TearDown();
  }

  template <class W>
  W* Find(const char* name) const {
    return testing::Child<W>(window_.get(), name);
  }

  // The eight coils of the power-law series, in order of Mw.
  std::vector<std::string> WriteCoils(const std::string& prefix = "COIL", int copies = 1) const {
    std::vector<std::string> files;
    for (int copy = 0; copy < copies; ++copy) {
      int i = 0;
      for (const testing::CoilSeries& s : testing::PowerLawSeries(0)) {
        const std::string name =
            prefix + (copies > 1 ? std::to_string(copy) + "_" : "") + std::to_string(i++) + ".GAL";
        files.push_back(Temp(name).string());
        testing::WriteAll(files.back(), testing::CoilSeriesGal(s));
      }
    }
    return files;
  }

  std::string WriteBroken() const {
    const std::string path = Temp("BROKEN.GAL").string();
    testing::WriteAll(path, "not a raw data file\n");
    return path;
  }

  // Berry's second order over ranges chosen from the data, Rg vs c of second order, dn/dc 0.110,
  // typed as a user types them.
  void ChooseBerry() {
    Find<QComboBox>("cboMethod")->setCurrentText(QStringLiteral("Berry"));
    Find<QCheckBox>("chkAutoRange")->setChecked(true);
    Find<QSpinBox>("spnOrder")->setValue(2);
    Find<QSpinBox>("spnRgOrder")->setValue(2);
    QLineEdit* dnDc = Find<QLineEdit>("txtDnDc");
    dnDc->clear();
    QTest::keyClicks(dnDc, QStringLiteral("0.110"));
  }

  void Add(const std::vector<std::string>& files) {
    dialogs_.QueueFiles(files);
    QTest::mouseClick(Find<QPushButton>("cmdAddFiles"), Qt::LeftButton);
  }

  void RunToTheEnd() {
    QSignalSpy finished(window_.get(), &SeriesWindow::RunFinished);
    QTest::mouseClick(Find<QPushButton>("cmdAnalyse"), Qt::LeftButton);
    ASSERT_TRUE(window_->Running());
    ASSERT_TRUE(finished.wait(120000));
    ASSERT_FALSE(window_->Running());
  }

  // The table's row of the file with this name.
  int RowOf(const std::string& path) const {
    const QString name = QString::fromStdString(fs::path(path).filename().string());
    QTableWidget* table = window_->findChild<QTableWidget*>(QStringLiteral("tblSeries"));
    for (int r = 0; r < table->rowCount(); ++r) {
      if (table->item(r, kFile)->text() == name) return r;
    }
    return -1;
  }

  QTableWidgetItem* Item(int row, int column) const {
    return window_->findChild<QTableWidget*>(QStringLiteral("tblSeries"))->item(row, column);
  }
  QString Cell(int row, int column) const { return Item(row, column)->text(); }

  AppState state_;
  testing::ScriptedDialogs dialogs_;
  WindowRegistry windows_;
  std::vector<std::string> opened_;
  std::unique_ptr<SeriesWindow> window_;
};

// Files added in two goes (overlapping) are each analysed once; the table, the laws and the CSV
// are those of vorlane-analyze run with the command line the window shows.
// Before any file the two plots number an empty scale: its y axis runs upwards, 0 at the bottom.
TEST_F(SeriesWindowTest, BeforeAnyFileThePlotsRunTheirYAxisUpwards) {
  for (const char* name : {"picRgMw", "picA2Mw"}) {
    const plot::PlotSurface* plot = Find<plot::PlotSurface>(name);
    EXPECT_TRUE(plot->ShowsTicks()) << name;
    EXPECT_GT(plot->Scale().top, plot->Scale().bottom) << name;
  }
}

// Nine files on a 1280 x 800 screen: the table gives every one its row in view, and the plots
// keep the rest of the window; on a full HD screen as well.
TEST_F(SeriesWindowTest, NineFilesEachHaveTheirRowInViewAt1280x800) {
  std::vector<std::string> files = WriteCoils();
  files.push_back(WriteBroken());
  Add(files);
  QTableWidget* table = Find<QTableWidget>("tblSeries");
  ASSERT_EQ(table->rowCount(), 9);
  for (const QSize screen : {QSize(1280, 800), QSize(1920, 1080)}) {
    window_->resize(screen);
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    const QRect view = table->viewport()->rect();
    for (int r = 0; r < table->rowCount(); ++r) {
      const QRect row = table->visualRect(table->model()->index(r, kFile));
      EXPECT_TRUE(view.contains(row)) << "row " << r << " at " << row.top() << ".." << row.bottom()
                                      << " of " << view.height() << " on " << screen.width();
    }
    for (const char* name : {"picRgMw", "picA2Mw"}) {
      EXPECT_GE(Find<plot::PlotSurface>(name)->height(), 200) << name << " on " << screen.width();
    }
  }
}

// The series takes every format the program reads; its first line says so.
TEST_F(SeriesWindowTest, BeforeAnyFileItAsksForDataFilesOfEveryFormat) {
  const QString status = Find<QLabel>("lblStatus")->text();
  EXPECT_FALSE(status.contains(QStringLiteral("raw data files, or"))) << status.toStdString();
  for (const char* kind : {"raw data files", "exports", "open tables", "measurement sets"}) {
    EXPECT_TRUE(status.contains(QLatin1String(kind))) << status.toStdString();
    EXPECT_TRUE(Find<QPushButton>("cmdAddFiles")->toolTip().contains(QLatin1String(kind)));
  }
}

TEST_F(SeriesWindowTest, TableAndLawsAreTheBatchToolsOwn) {
  const std::vector<std::string> coils = WriteCoils();
  const std::string broken = WriteBroken();
  Add({coils.begin(), coils.begin() + 5});
  std::vector<std::string> more(coils.begin() + 3, coils.end());
  more.push_back(broken);
  Add(more);
  std::vector<std::string> all = coils;
  all.push_back(broken);
  ASSERT_EQ(window_->Files(), all);
  EXPECT_EQ(dialogs_.shown.back().file.purpose, FilePurpose::Open);
  EXPECT_EQ(Find<QLabel>("lblCount")->text(), QStringLiteral("9 files"));
  EXPECT_EQ(Cell(RowOf(coils[0]), kStatus), QStringLiteral("Not analysed"));

  ChooseBerry();
  EXPECT_EQ(Find<QLineEdit>("txtCommand")->text(),
            QStringLiteral("vorlane-analyze --method berry --order 2 --auto-range --rg-order 2 "
                           "--dndc 0.110 --scaling FILE..."));
  RunToTheEnd();

  std::vector<std::string> args = ToolArguments(window_->Settings());
  const std::string csv = Temp("tool.csv").string();
  args.insert(args.end(), {"--json", "--table", csv});
  args.insert(args.end(), all.begin(), all.end());
  const testing::ToolRun tool = Analyze(args);
  ASSERT_EQ(tool.status, 2) << tool.err;  // the unreadable file
  const json j = json::parse(tool.out);

  const json& law = j["scaling"];
  const fit::ScalingLaws& shown = window_->Laws();
  EXPECT_EQ(shown.rg.n, law["n"].get<int>());
  EXPECT_EQ(shown.rg.exponent, law["nu"].get<double>());
  EXPECT_EQ(shown.rg.exponentErr, law["nuErr"].get<double>());
  EXPECT_EQ(shown.rg.prefactor, law["k"].get<double>());
  EXPECT_EQ(shown.rg.prefactorErr, law["kErr"].get<double>());
  EXPECT_EQ(shown.Gamma(), law["gamma"].get<double>());
  EXPECT_EQ(shown.a2.exponentErr, law["gammaErr"].get<double>());
  EXPECT_NEAR(shown.rg.exponent, testing::kSeriesNu, 0.01);
  EXPECT_NEAR(shown.Gamma(), testing::kSeriesGamma, 0.03);
  EXPECT_EQ(window_->TableCsv(), testing::ReadAll(csv));

  for (size_t i = 0; i < all.size(); ++i) {
    const json& f = j["files"][i];
    const int row = RowOf(all[i]);
    ASSERT_GE(row, 0) << all[i];
    if (all[i] == broken) {
      // The cell starts the reason; its tooltip holds the tool's status whole.
      EXPECT_EQ(Item(row, kStatus)->toolTip().toStdString(), f["status"].get<std::string>());
      EXPECT_TRUE(Cell(row, kStatus).startsWith(QStringLiteral("Line 2: the file ends")));
      EXPECT_EQ(Cell(row, kMw), QString());
      continue;
    }
    EXPECT_EQ(Cell(row, kStatus), QStringLiteral("Analysed"));
    EXPECT_EQ(Cell(row, kMethod), QStringLiteral("Berry 2"));
    // The counts and q Rg max, worked out from the file's object.
    int concs = 0, live = 0;
    double qRgMax = 0;
    for (size_t c = 1; c < f["rgApp"].size(); ++c) {
      const double rgApp = f["rgApp"][c].get<double>();
      if (rgApp > 0) ++concs;
      for (const json& reading : f["intensity"][c]) live += reading.get<double>() >= 0 ? 1 : 0;
      if (f["angles"][c].is_null() || !(rgApp > 0)) continue;
      for (int a = f["angles"][c][0]; a <= f["angles"][c][1]; ++a) {
        if (f["intensity"][c][a - 1].get<double>() > 0) {
          qRgMax = std::max(qRgMax, f["q"][a - 1].get<double>() * rgApp * 1e-8);
        }
      }
    }
    EXPECT_EQ(Cell(row, kConcs), QString::number(concs));
    EXPECT_EQ(Cell(row, kLive), QString::number(live));
    EXPECT_EQ(Cell(row, kQRg), QString::number(qRgMax, 'f', 2));
    EXPECT_EQ(Cell(row, kMw).toStdString(),
              text::ValueWithError(f["mw"].get<double>(), Number(f["mwErr"])));
    EXPECT_EQ(Cell(row, kRg).toStdString(),
              text::ValueWithError(f["rgZero"].get<double>(), Number(f["rgZeroErr"])));
    EXPECT_EQ(Cell(row, kA2).toStdString(),
              text::ValueWithError(f["a2"].get<double>(), Number(f["a2Err"])));
  }
  EXPECT_NE(Find<QLabel>("lblNu")->text().toStdString().find(
                "\u03bd = " + text::ValueWithError(shown.rg.exponent, shown.rg.exponentErr)),
            std::string::npos)
      << Find<QLabel>("lblNu")->text().toStdString();
  EXPECT_NE(Find<QLabel>("lblGamma")
                ->text()
                .toStdString()
                .find("\u03b3 = " + text::ValueWithError(shown.Gamma(), shown.a2.exponentErr)),
            std::string::npos);
  EXPECT_NE(Find<QLabel>("lblStatus")->text().indexOf(QStringLiteral("8 of 9 files analysed")), -1);

  // The Rg plot: eight filled samples and the law drawn over their Mw.
  const plot::PlotSurface* rg = Find<plot::PlotSurface>("picRgMw");
  int circles = 0;
  bool lawDrawn = false;
  double lowest = window_->Samples().front().mw.value(), highest = lowest;
  for (const fit::SampleResult& sample : window_->Samples()) {
    lowest = std::min(lowest, sample.mw.value());
    highest = std::max(highest, sample.mw.value());
  }
  const double x0 = std::log10(lowest), x1 = std::log10(highest);
  for (const plot::PlotOp& op : rg->Ops()) {
    if (op.kind == plot::PlotOp::Kind::Circle) ++circles;
    if (op.kind == plot::PlotOp::Kind::Line && std::abs(op.x1 - x0) < 1e-6 &&
        std::abs(op.x2 - x1) < 1e-6) {
      const double k = std::log10(shown.rg.prefactor);
      lawDrawn = std::abs(op.y1 - (k + shown.rg.exponent * x0)) < 1e-9 &&
                 std::abs(op.y2 - (k + shown.rg.exponent * x1)) < 1e-9;
    }
  }
  EXPECT_EQ(circles, 8);
  EXPECT_TRUE(lawDrawn);
  // Both plots export as every plot does, named after the series' folder.
  for (const char* name : {"picRgMw", "picA2Mw"}) {
    const plot::PlotSurface* p = Find<plot::PlotSurface>(name);
    EXPECT_NE(PlotExportMenu(*p), nullptr) << name;
  }
  // The SVG offered beside the files, named after the series, and written there.
  const std::string svg = (dir_ / "series-rg-mw.svg").string();
  dialogs_.QueueFile(svg);
  PlotExportMenu(*rg)->findChild<QAction*>(QStringLiteral("actExportSvg"))->trigger();
  EXPECT_EQ(dialogs_.shown.back().file.presetName, svg);
  EXPECT_NE(testing::ReadAll(svg).find("<svg"), std::string::npos);

  // The exported table is the tool's, byte for byte.
  const std::string exported = Temp("exported.csv").string();
  dialogs_.QueueFile(exported);
  QTest::mouseClick(Find<QPushButton>("cmdExportTable"), Qt::LeftButton);
  EXPECT_EQ(dialogs_.shown.back().file.purpose, FilePurpose::Replace);
  EXPECT_EQ(testing::ReadAll(exported), testing::ReadAll(csv));

  // A folder that is not there: the user is told where and why, and nothing claims success.
  const std::string nowhere = (dir_ / "no such folder" / "series.csv").string();
  const QString before = Find<QLabel>("lblStatus")->text();
  dialogs_.QueueFile(nowhere);
  QTest::mouseClick(Find<QPushButton>("cmdExportTable"), Qt::LeftButton);
  const std::vector<std::string> messages = dialogs_.Messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().rfind("The table could not be written to " + nowhere, 0), 0u)
      << messages.back();
  EXPECT_EQ(Find<QLabel>("lblStatus")->text(), before);
  EXPECT_FALSE(fs::exists(nowhere));
  EXPECT_TRUE(dialogs_.AllAnswered());
}

// A file that fails says why in its row, however long the reason: the cell keeps to a short
// form with the whole of it in the tooltip, and every file's numbers stay readable.
TEST_F(SeriesWindowTest, ALongFailureLeavesTheNumbersReadable) {
  std::vector<std::string> files = WriteCoils();
  // A standard the program has no Rayleigh ratio for.
  const std::string unknown = Temp("BENZENE.GAL").string();
  std::string text = testing::ReadAll(files[3]);
  text.replace(text.find("TOLUENE"), 7, "BENZENE");
  testing::WriteAll(unknown, text);
  files.push_back(unknown);
  Add(files);
  ChooseBerry();
  RunToTheEnd();

  QTableWidget* table = Find<QTableWidget>("tblSeries");
  const int row = RowOf(unknown);
  ASSERT_GE(row, 0);
  const std::string why = window_->Rows().at(files.size() - 1).message;
  ASSERT_GT(why.size(), 100u) << why;
  QTableWidgetItem* status = Item(row, kStatus);
  EXPECT_NE(status->toolTip().toStdString().find(why), std::string::npos);
  EXPECT_LT(status->text().size(), 60) << status->text().toStdString();
  // Wide enough for the text and the margins the view keeps inside a cell, so not elided.
  const int margins =
      2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
  for (int r = 0; r < table->rowCount(); ++r) {
    for (int column : {kMw, kRg, kA2}) {
      const QString shown = table->item(r, column)->text();
      EXPECT_GE(table->columnWidth(column), table->fontMetrics().horizontalAdvance(shown) + margins)
          << shown.toStdString();
    }
  }
}

// Sorting by Mw orders by the numbers (not their text), the rows without one last; a row
// double-clicked opens its own file, wherever sorting put it.
TEST_F(SeriesWindowTest, SortsByNumberAndOpensTheDoubleClickedFile) {
  const std::vector<std::string> coils = WriteCoils();
  std::vector<std::string> all = {WriteBroken()};
  all.insert(all.end(), coils.rbegin(), coils.rend());
  Add(all);
  ChooseBerry();
  RunToTheEnd();
  auto* table = Find<QTableWidget>("tblSeries");
  table->horizontalHeader()->setSortIndicator(kMw, Qt::AscendingOrder);
  std::vector<std::string> order;
  for (int r = 0; r < table->rowCount(); ++r) order.push_back(Cell(r, kFile).toStdString());
  std::vector<std::string> expected;
  for (const std::string& c : coils) expected.push_back(fs::path(c).filename().string());
  expected.push_back("BROKEN.GAL");
  EXPECT_EQ(order, expected);

  const int row = RowOf(coils[5]);
  const QRect cell = table->visualItemRect(table->item(row, kMw));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(opened_, std::vector<std::string>{coils[5]});
}

// Results follow their inputs: a changed box or list takes the old results away.
TEST_F(SeriesWindowTest, ChangedSettingsOrFilesClearTheResults) {
  const std::vector<std::string> coils = WriteCoils();
  Add(coils);
  ChooseBerry();
  RunToTheEnd();
  ASSERT_TRUE(Find<QPushButton>("cmdExportTable")->isEnabled());
  // A cancelled dialog, or files already in the list, change nothing.
  Add({});
  Add({coils[2]});
  EXPECT_TRUE(Find<QPushButton>("cmdExportTable")->isEnabled());
  EXPECT_EQ(Cell(0, kStatus), QStringLiteral("Analysed"));
  const auto cleared = [this] {
    EXPECT_FALSE(Find<QPushButton>("cmdExportTable")->isEnabled());
    EXPECT_EQ(Cell(0, kStatus), QStringLiteral("Not analysed"));
    EXPECT_EQ(Cell(0, kMw), QString());
    EXPECT_EQ(Find<QLabel>("lblNu")->text(), QString());
    EXPECT_TRUE(Find<plot::PlotSurface>("picRgMw")->Ops().empty());
    // No numbers on an axis whose scale was the old run's.
    EXPECT_FALSE(Find<plot::PlotSurface>("picRgMw")->ShowsTicks());
    EXPECT_TRUE(window_->TableCsv().empty());
  };
  QTest::keyClicks(Find<QLineEdit>("txtDnDc"), QStringLiteral("5"));
  cleared();
  RunToTheEnd();
  EXPECT_EQ(Cell(0, kStatus), QStringLiteral("Analysed"));
  EXPECT_TRUE(Find<plot::PlotSurface>("picRgMw")->ShowsTicks());
  // A file dropped on the window joins the list.
  const std::string extra = WriteBroken();
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(extra))});
  const QPoint centre = window_->rect().center();
  QDragEnterEvent enter(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(window_->Files().size(), coils.size() + 1);
  EXPECT_EQ(window_->Files().back(), extra);
  cleared();
  // A folder dropped brings its raw data files, by name, and nothing else.
  const fs::path folder = Temp("more");
  fs::create_directories(folder);
  for (const char* name : {"B.GAL", "A.gal", "notes.txt"}) testing::WriteAll(folder / name, "x");
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder.string()))});
  QDragEnterEvent enterFolder(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &enterFolder);
  QDropEvent dropFolder(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &dropFolder);
  const std::vector<std::string> last(window_->Files().end() - 2, window_->Files().end());
  EXPECT_EQ(last,
            (std::vector<std::string>{(folder / "A.gal").string(), (folder / "B.GAL").string()}));
  EXPECT_EQ(window_->Files().size(), coils.size() + 3);
}

// A long run stops when cancelled: the files begun are finished, the others marked, and the
// window is ready for the next run.
TEST_F(SeriesWindowTest, CancelStopsALongRun) {
  // 600 Debye grid scans on one thread: seconds, far longer than the wait for the first one.
  const std::vector<std::string> files = WriteCoils("C", 75);
  Add(files);
  Find<QComboBox>("cboMethod")->setCurrentText(QStringLiteral("Debye"));
  window_->SetJobs(1);
  QSignalSpy finished(window_.get(), &SeriesWindow::RunFinished);
  int done = 0;
  QObject::connect(window_.get(), &SeriesWindow::FileFinished, window_.get(), [&] {
    if (++done == 1) QTest::mouseClick(Find<QPushButton>("cmdCancel"), Qt::LeftButton);
  });
  QTest::mouseClick(Find<QPushButton>("cmdAnalyse"), Qt::LeftButton);
  EXPECT_TRUE(Find<QProgressBar>("prgRun")->isVisible());
  EXPECT_FALSE(Find<QPushButton>("cmdAddFiles")->isEnabled());
  ASSERT_TRUE(finished.wait(120000));
  int analysed = 0, cancelled = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    const QString status = Cell(RowOf(files[i]), kStatus);
    if (status == QStringLiteral("Analysed; no Mw")) ++analysed;
    if (status == QStringLiteral("Cancelled")) ++cancelled;
  }
  EXPECT_GE(analysed, 1);
  EXPECT_GT(cancelled, 0);
  EXPECT_EQ(analysed + cancelled, 600);
  EXPECT_EQ(analysed, done);
  EXPECT_NE(Find<QLabel>("lblStatus")
                ->text()
                .indexOf(QStringLiteral("cancelled before %1").arg(cancelled)),
            -1)
      << Find<QLabel>("lblStatus")->text().toStdString();
  EXPECT_FALSE(Find<QProgressBar>("prgRun")->isVisible());
  EXPECT_TRUE(Find<QPushButton>("cmdAnalyse")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>("cmdAddFiles")->isEnabled());
}

// The default is the batch tool's without --method: each file the route the comparison
// recommends for it (a file of one angle, the Debye plot), whatever another file's comparison in
// the main window recommended. The boxes of a route given stand aside, the command line names no
// method, and the table and the laws are the tool's on that command line.
TEST_F(SeriesWindowTest, TheDefaultIsTheToolsRecommendedRouteForEachFile) {
  Route zimm;
  zimm.method = AngularMethod::Zimm;
  zimm.order = 2;
  zimm.rgFrom = RgRoute::ZeroConc;
  state_.recommendedRoute = {true, zimm, true, "/data/PS900K.GAL"};
  window_ = std::make_unique<SeriesWindow>(WindowContext{state_, dialogs_, windows_},
                                           [](const std::string&) {});
  window_->show();
  EXPECT_EQ(Find<QComboBox>("cboMethod")->currentText(),
            QStringLiteral("Recommended for each file"));
  EXPECT_TRUE(window_->Settings().recommended);
  for (const char* box : {"spnOrder", "chkAutoRange", "cboRgFrom", "spnRgOrder"}) {
    EXPECT_FALSE(Find<QWidget>(box)->isEnabled()) << box;
  }
  EXPECT_TRUE(Find<QWidget>("spnCrOrder")->isEnabled());
  EXPECT_TRUE(Find<QLabel>("lblRoute")
                  ->text()
                  .contains(QStringLiteral("as vorlane-analyze does without --method")))
      << Find<QLabel>("lblRoute")->text().toStdString();
  QTest::keyClicks(Find<QLineEdit>("txtDnDc"), QStringLiteral("0.110"));
  EXPECT_EQ(Find<QLineEdit>("txtCommand")->text(),
            QStringLiteral("vorlane-analyze --dndc 0.110 --scaling FILE..."));

  std::vector<std::string> files = WriteCoils();
  testing::CoilSeries single;
  single.angles = {90};
  files.push_back(Temp("ONE.GAL").string());
  testing::WriteAll(files.back(), testing::CoilSeriesGal(single));
  Add(files);
  RunToTheEnd();
  for (size_t i = 0; i + 1 < files.size(); ++i) {
    EXPECT_EQ(Cell(RowOf(files[i]), kMethod), QStringLiteral("Berry 2, zero-conc. line")) << i;
  }
  EXPECT_EQ(Cell(RowOf(files.back()), kMethod), QStringLiteral("Debye plot (one angle)"));

  std::vector<std::string> args = ToolArguments(window_->Settings());
  EXPECT_EQ(args, (std::vector<std::string>{"--dndc", "0.110", "--scaling"}));
  const std::string csv = Temp("tool.csv").string();
  args.insert(args.end(), {"--json", "--table", csv});
  args.insert(args.end(), files.begin(), files.end());
  const testing::ToolRun tool = Analyze(args);
  ASSERT_EQ(tool.status, 0) << tool.err;
  EXPECT_EQ(window_->TableCsv(), testing::ReadAll(csv));
  const json law = json::parse(tool.out)["scaling"];
  EXPECT_EQ(window_->Laws().rg.exponent, law["nu"].get<double>());
  EXPECT_EQ(window_->Laws().Gamma(), law["gamma"].get<double>());
  EXPECT_NEAR(window_->Laws().rg.exponent, testing::kSeriesNu, 0.001);

  // A method chosen gives every file that route, and the boxes of its route come back.
  Find<QComboBox>("cboMethod")->setCurrentText(QStringLiteral("Berry"));
  EXPECT_FALSE(window_->Settings().recommended);
  EXPECT_TRUE(Find<QWidget>("spnOrder")->isEnabled());
  EXPECT_TRUE(Find<QLineEdit>("txtCommand")
                  ->text()
                  .startsWith(QStringLiteral("vorlane-analyze --method berry ")));
}

// A file whose standard the program does not know says, in its status tooltip, where its Rayleigh
// ratio goes; typed in the box, it is read as vorlane-analyze --standard-rayleigh reads it.
TEST_F(SeriesWindowTest, TheStandardsRayleighRatioIsAskedForInItsBox) {
  testing::GalParams benzene = testing::SmallGal();
  benzene.standardName = "BENZENE";
  const std::string other = Temp("BENZENE.GAL").string();
  testing::WriteAll(other, testing::BuildGal(benzene));
  std::vector<std::string> files = WriteCoils();
  files.push_back(other);
  Add(files);
  RunToTheEnd();
  const QString refused = Item(RowOf(other), kStatus)->toolTip();
  EXPECT_TRUE(
      refused.endsWith(QStringLiteral("Give the standard's Rayleigh ratio in the box for it.")))
      << refused.toStdString();
  EXPECT_EQ(refused.indexOf(QStringLiteral("--")), -1);

  QTest::keyClicks(Find<QLineEdit>("txtStandardRayleigh"), QStringLiteral("3.5e-5"));
  EXPECT_TRUE(Find<QLineEdit>("txtCommand")
                  ->text()
                  .contains(QStringLiteral("--standard-rayleigh 3.5e-5 --scaling")));
  RunToTheEnd();
  EXPECT_EQ(Cell(RowOf(other), kStatus), QStringLiteral("Analysed; no Mw"));
  // The coils' toluene at 6328 Angstrom has the table's ratio, which the box's cannot replace:
  // they are refused, saying so, rather than analysed with a ratio other than the one given.
  const QString coil = Item(RowOf(files.front()), kStatus)->toolTip();
  EXPECT_NE(coil.indexOf(QStringLiteral("(3.5E-05 cm^-1) cannot be used")), -1)
      << coil.toStdString();
  std::vector<std::string> args = ToolArguments(window_->Settings());
  const std::string csv = Temp("tool.csv").string();
  args.insert(args.end(), {"--table", csv});
  args.insert(args.end(), files.begin(), files.end());
  ASSERT_EQ(Analyze(args).status, 2);
  EXPECT_EQ(window_->TableCsv(), testing::ReadAll(csv));
}

// A dn/dc the batch tool would refuse runs nothing and says why.
TEST_F(SeriesWindowTest, ARefusedDnDcRunsNothing) {
  Add(WriteCoils());
  const std::pair<const char*, const char*> refused[] = {
      {"abc", "is not a number"}, {"0", "a dn/dc of 0 gives no molecular weight"}};
  for (const auto& [typed, says] : refused) {
    QLineEdit* box = Find<QLineEdit>("txtDnDc");
    box->clear();
    QTest::keyClicks(box, QString::fromLatin1(typed));
    QTest::mouseClick(Find<QPushButton>("cmdAnalyse"), Qt::LeftButton);
    EXPECT_FALSE(window_->Running()) << typed;
    EXPECT_NE(box->toolTip().indexOf(QLatin1String(says)), -1) << box->toolTip().toStdString();
    EXPECT_TRUE(Find<QLabel>("lblStatus")->text().startsWith(QStringLiteral("Nothing was run")))
        << typed;
  }
}

// A file of one angle through an angular method gives no Rg and no Mw, and its row says so; the
// Debye plot at one angle gives its Mw and A2 and leaves the Rg cell empty.
TEST_F(SeriesWindowTest, AFileThatGivesNoRgOrMwSaysSoAndTheDebyePlotGivesMw) {
  testing::CoilSeries s;
  s.mw = 4e4;
  s.solventRI = 1.333;
  s.angles = {90};
  s.qRgMax = 0.1;
  const std::string path = Temp("ONE.GAL").string();
  testing::WriteAll(path, testing::CoilSeriesGal(s));
  Add({path});
  QLineEdit* dnDc = Find<QLineEdit>("txtDnDc");
  dnDc->clear();
  QTest::keyClicks(dnDc, QStringLiteral("0.110"));
  Find<QComboBox>("cboMethod")->setCurrentText(QStringLiteral("Guinier"));
  RunToTheEnd();
  const int row = RowOf(path);
  EXPECT_EQ(Cell(row, kStatus), QStringLiteral("Analysed; Rg, Mw not computed"));
  EXPECT_TRUE(Item(row, kStatus)->toolTip().startsWith(QStringLiteral("Rg: not computed: ")))
      << Item(row, kStatus)->toolTip().toStdString();
  EXPECT_EQ(Cell(row, kRg), QString());
  EXPECT_EQ(Cell(row, kMw), QString());

  Find<QComboBox>("cboMethod")->setCurrentText(QStringLiteral("Debye plot (one angle)"));
  EXPECT_FALSE(Find<QSpinBox>("spnOrder")->isEnabled());
  EXPECT_FALSE(Find<QSpinBox>("spnRgOrder")->isEnabled());
  EXPECT_TRUE(
      Find<QLineEdit>("txtCommand")
          ->text()
          .startsWith(QStringLiteral("vorlane-analyze --method one-angle --dndc 0.110 --scaling")))
      << Find<QLineEdit>("txtCommand")->text().toStdString();
  RunToTheEnd();
  EXPECT_EQ(Cell(row, kStatus), QStringLiteral("Analysed"));
  EXPECT_EQ(Cell(row, kMethod), QStringLiteral("Debye plot (one angle)"));
  EXPECT_EQ(Cell(row, kRg), QString());
  EXPECT_FALSE(Cell(row, kMw).isEmpty());
}

}  // namespace
}  // namespace vorlane::ui

namespace vorlane::ui {
namespace {

// The dust screen of the series is the batch tool's: deleted before each file's route, named in
// the file's status tooltip, and the same numbers as the command line the window shows.
TEST_F(SeriesWindowTest, FindDustDeletesWhatTheToolDeletes) {
  std::vector<std::string> files;
  for (int i = 0; i < 3; ++i) {
    testing::CoilSeries s;
    s.mw = 2e5 * (i + 1);
    s.qRgMax = 0.8 + 0.6 * i;
    s.noise = 0.01;
    s.seed = 50 + static_cast<uint32_t>(i);
    if (i < 2) s.raises = {{1 + i, 1, 1.0}, {4, 2 + i, 0.5}};
    files.push_back(Temp("DUST" + std::to_string(i) + ".GAL").string());
    testing::WriteAll(files.back(), testing::CoilSeriesGal(s));
  }
  Add(files);
  ChooseBerry();
  Find<QComboBox>("cboDust")->setCurrentText(QStringLiteral("delete"));
  EXPECT_TRUE(Find<QLineEdit>("txtCommand")->text().contains(QStringLiteral(" --find-dust ")));
  RunToTheEnd();

  std::vector<std::string> args = ToolArguments(window_->Settings());
  args.push_back("--json");
  args.insert(args.end(), files.begin(), files.end());
  const testing::ToolRun tool = Analyze(args);
  ASSERT_EQ(tool.status, 0) << tool.err;
  const json j = json::parse(tool.out);
  const std::vector<QString> named = {QStringLiteral("2 readings look like dust: #1 at 30\u00b0, "
                                                     "#4 at 40\u00b0"),
                                      QStringLiteral("2 readings look like dust: #2 at 30\u00b0, "
                                                     "#4 at 50\u00b0"),
                                      QString()};
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i]);
    const int row = RowOf(files[i]);
    const json& f = j["files"][i];
    EXPECT_EQ(f["dust"].size(), i < 2 ? 2u : 0u);
    EXPECT_EQ(Item(row, kStatus)->toolTip(), named[i]);
    EXPECT_EQ(Cell(row, kLive), QString::number(65 - static_cast<int>(f["dust"].size())));
    EXPECT_EQ(Cell(row, kMw).toStdString(),
              text::ValueWithError(f["mw"].get<double>(), Number(f["mwErr"])));
  }
}

// The K of the dust screen set in the window is the one its run uses, as its command line says:
// at two thresholds the window's rows are the tool's, and the thresholds find different readings.
TEST_F(SeriesWindowTest, TheDustThresholdSetIsTheOneTheRunUses) {
  std::vector<std::string> files;
  for (int i = 0; i < 2; ++i) {
    testing::CoilSeries s;
    s.mw = 3e5 * (i + 1);
    s.qRgMax = 1.0 + 0.5 * i;
    s.noise = 0.01;
    s.seed = 70 + static_cast<uint32_t>(i);
    s.raises = {{2, 1, 0.25}, {3, 3 + i, 0.12}};
    files.push_back(Temp("K" + std::to_string(i) + ".GAL").string());
    testing::WriteAll(files.back(), testing::CoilSeriesGal(s));
  }
  Add(files);
  ChooseBerry();
  Find<QComboBox>("cboDust")->setCurrentText(QStringLiteral("delete"));
  std::vector<QString> live;
  for (double k : {2.5, 9.0}) {
    SCOPED_TRACE(k);
    Find<QDoubleSpinBox>("spnDustSigmas")->setValue(k);
    RunToTheEnd();
    std::vector<std::string> args = ToolArguments(window_->Settings());
    args.push_back("--json");
    args.insert(args.end(), files.begin(), files.end());
    const testing::ToolRun tool = Analyze(args);
    ASSERT_EQ(tool.status, 0) << tool.err;
    const json j = json::parse(tool.out);
    QString rows;
    for (size_t i = 0; i < files.size(); ++i) {
      const int row = RowOf(files[i]);
      const json& f = j["files"][i];
      EXPECT_EQ(Cell(row, kLive), QString::number(65 - static_cast<int>(f["dust"].size())))
          << files[i];
      EXPECT_EQ(Cell(row, kMw).toStdString(),
                text::ValueWithError(f["mw"].get<double>(), Number(f["mwErr"])));
      rows += Cell(row, kLive) + QLatin1Char(' ');
    }
    live.push_back(rows);
  }
  EXPECT_NE(live[0], live[1]) << "the two thresholds should find different readings";
}

}  // namespace
}  // namespace vorlane::ui
