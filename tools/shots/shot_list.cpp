#include "shot_list.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <thread>
#include <tuple>

#include "batch/dls_inputs.h"
#include "io/raw_data_reader.h"
#include "ui/budget/uncertainty_window.h"
#include "ui/common/window_registry.h"
#include "ui/series/series_window.h"

namespace vorlane::shots {

ShotSession::ShotSession(std::string samplesDir) : samplesDir_(std::move(samplesDir)) {}

ShotSession::~ShotSession() = default;

ui::SLSMain& ShotSession::Main() {
  if (!main_) {
    main_ = std::make_unique<ui::SLSMain>(state, dialogs);
    main_->show();
    Settle();
  }
  return *main_;
}

void ShotSession::OpenSample(const std::string& fileName) {
  // Opened from a fixed folder, so the path the windows show does not depend on the checkout.
  QString folder = QStringLiteral("/tmp/vorlane-samples");
  const QFileInfo source(QString::fromStdString(samplesDir_ + "/" + fileName));
  // A measurement set takes the files beside it along.
  const bool set = source.fileName() == QStringLiteral("set.csv");
  if (set) folder += QLatin1Char('/') + source.dir().dirName();
  QDir().mkpath(folder);
  const QStringList names =
      set ? source.dir().entryList(QDir::Files) : QStringList{source.fileName()};
  bool copied = true;
  for (const QString& name : names) {
    QFile::remove(folder + QLatin1Char('/') + name);
    copied = QFile::copy(source.dir().filePath(name), folder + QLatin1Char('/') + name) && copied;
  }
  const QString copy = folder + QLatin1Char('/') + source.fileName();
  dialogs.QueueFile(copied ? copy.toStdString() : samplesDir_ + "/" + fileName);
  Main().OpenGal();
  Settle();
}

bool ShotSession::Click(QWidget* window, const char* buttonName) {
  auto* button = window ? window->findChild<QPushButton*>(QLatin1String(buttonName)) : nullptr;
  if (button == nullptr || !button->isEnabled()) return false;
  button->click();
  Settle();
  return true;
}

void ShotSession::Settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

namespace {

QWidget* MainWithSample(ShotSession& s) {
  s.OpenSample("PS200K.GAL");
  return &s.Main();
}

// PS200K.GAL with dust in two readings (the solution 2 at the first angle raised by 80 % of its
// excess, the solution 4 at the third by 30 %), written as a raw data file and opened; Find Dust
// rings them.
QWidget* MainWithDust(ShotSession& s) {
  DataSet d = io::ReadRawDataFile(s.SamplesDir() + "/PS200K.GAL", io::FixedRayleighAnswers({}));
  for (const auto& [c, a, by] : {std::tuple{2, 1, 0.8f}, std::tuple{4, 3, 0.3f}}) {
    d.intensity[c][a] += by * (d.intensity[c][a] - d.solventIntensity[a]);
  }
  const QString folder = QStringLiteral("/tmp/vorlane-samples");
  QDir().mkpath(folder);
  QFile out(folder + QStringLiteral("/PS200K-DUST.GAL"));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return nullptr;
  const std::string text = io::RawDataText(d);
  out.write(text.data(), static_cast<qint64>(text.size()));
  out.close();
  s.dialogs.QueueFile(out.fileName().toStdString());
  s.Main().OpenGal();
  ShotSession::Settle();
  if (!s.Click(&s.Main(), "cmdFindDust")) return nullptr;
  return &s.Main();
}

QWidget* RawDataViewer(ShotSession& s) {
  s.OpenSample("PS200K.GAL");
  if (!s.Click(&s.Main(), "cmd3DViewData")) return nullptr;
  return s.Main().Windows().Find(ui::WindowId::VuData);
}

// Walks the Guinier route on PS200K.GAL as far as the window named by stopAt.
QWidget* GuinierRoute(ShotSession& s, ui::WindowId stopAt) {
  s.OpenSample("PS200K.GAL");
  ui::WindowRegistry& windows = s.Main().Windows();
  if (!s.Click(&s.Main(), "cmdGuinier")) return nullptr;
  QWidget* guinier = windows.Find(ui::WindowId::Guinier);
  for (int c = 1; c < s.state.data.numConcs; ++c) {
    if (!s.Click(guinier, "cmdAnalyze")) return nullptr;
  }
  if (stopAt == ui::WindowId::Guinier) return guinier;
  if (!s.Click(guinier, "cmdAnalyze") || !s.Click(guinier, "cmdContinue")) return nullptr;
  QWidget* rgvsc = windows.Find(ui::WindowId::RgvsC);
  if (stopAt == ui::WindowId::RgvsC) return rgvsc;
  if (!s.Click(rgvsc, "cmdGoAhead")) return nullptr;
  QWidget* ivsc = windows.Find(ui::WindowId::IvsC);
  if (stopAt == ui::WindowId::IvsC) return ivsc;
  if (!s.Click(ivsc, "cmdMw")) return nullptr;
  QWidget* summary = windows.Find(ui::WindowId::Summary);
  auto* dnDc = summary ? summary->findChild<QLineEdit*>(QStringLiteral("txtDnDc")) : nullptr;
  if (dnDc == nullptr) return nullptr;
  dnDc->setText(QStringLiteral("0.110"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QCoreApplication::sendEvent(dnDc, &enter);
  ShotSession::Settle();
  return summary;
}

// The Guinier window of PS200K.GAL with the last concentration fitted at order 0: it has no
// apparent Rg, and its box says so in red.
QWidget* GuinierNoRadius(ShotSession& s) {
  QWidget* guinier = GuinierRoute(s, ui::WindowId::Guinier);
  auto* order = guinier ? guinier->findChild<QLineEdit*>(QStringLiteral("txtFitOrder")) : nullptr;
  if (order == nullptr) return nullptr;
  order->setText(QStringLiteral("0"));
  ShotSession::Settle();
  return guinier;
}

// Rg vs c after that: the information box names the concentration it leaves out and why.
QWidget* RgVsCLeftOut(ShotSession& s) {
  QWidget* guinier = GuinierNoRadius(s);
  if (!s.Click(guinier, "cmdAnalyze") || !s.Click(guinier, "cmdContinue")) return nullptr;
  return s.Main().Windows().Find(ui::WindowId::RgvsC);
}

// The Debye window after a walk through every concentration of PS200K.GAL.
QWidget* DebyeWalk(ShotSession& s) {
  s.OpenSample("PS200K.GAL");
  if (!s.Click(&s.Main(), "cmdDebye")) return nullptr;
  QWidget* debye = s.Main().Windows().Find(ui::WindowId::Debye);
  for (int c = 1; c < s.state.data.numConcs; ++c) {
    if (!s.Click(debye, "cmdAnalyze")) return nullptr;
  }
  return debye;
}

// The grid setup, opened from the Debye window as a right click does.
QWidget* GridSetupShot(ShotSession& s) {
  s.OpenSample("PS200K.GAL");
  if (!s.Click(&s.Main(), "cmdDebye")) return nullptr;
  QWidget* setup = s.Main().Windows().Show(ui::WindowId::GridSetup);
  ShotSession::Settle();
  return setup;
}

// The dn/dc window after Compute with two literature values, opened from the summary.
QWidget* CauchyShot(ShotSession& s) {
  QWidget* summary = GuinierRoute(s, ui::WindowId::Summary);
  if (!s.Click(summary, "cmdFigure")) return nullptr;
  QWidget* cauchy = s.Main().Windows().Find(ui::WindowId::Cauchy);
  if (cauchy == nullptr) return nullptr;
  const std::pair<const char*, const char*> typed[] = {
      {"txtlam(1)", "4880"},    {"txtdndc(1)", ".110"}, {"txtlam(2)", "6328"},
      {"txtdndc(2)", ".105"},   {"txtlam(3)", "4358"},  {"txtdndc(3)", ".113"},
      {"txtDesiredLam", "5145"}};
  for (const auto& [name, text] : typed) {
    auto* box = cauchy->findChild<QLineEdit*>(QLatin1String(name));
    if (box == nullptr) return nullptr;
    box->setText(QLatin1String(text));
  }
  if (!s.Click(cauchy, "cmdPlot") || !s.Click(cauchy, "cmdCompute")) return nullptr;
  return cauchy;
}

// The Zimm plot of PS200K.GAL with every model line, both sets of guides and the grid.
QWidget* ZimmShot(ShotSession& s) {
  QWidget* summary = GuinierRoute(s, ui::WindowId::Summary);
  if (!s.Click(summary, "cmdZimm")) return nullptr;
  QWidget* zimm = s.Main().Windows().Find(ui::WindowId::Zimm);
  for (int c = 1; c < s.state.data.numConcs; ++c) s.Click(zimm, "cmdNextConc");
  for (int a = 1; a <= s.state.data.numAngles; ++a) s.Click(zimm, "cmdNextAng");
  if (!s.Click(zimm, "cmdGuidelineEnable")) return nullptr;
  for (const char* option : {"optExtrap(0)", "optExtrap(1)"}) {
    auto* button = zimm->findChild<QRadioButton*>(QLatin1String(option));
    if (button == nullptr) return nullptr;
    button->click();
    ShotSession::Settle();
  }
  if (!s.Click(zimm, "cmdGrid")) return nullptr;
  return zimm;
}

// The portrait window opened from the Zimm plot's small picture.
QWidget* SeeZimmShot(ShotSession& s) {
  QWidget* window = s.Main().Windows().Show(ui::WindowId::SeeZimm);
  ShotSession::Settle();
  return window;
}

// The summary with a dn/dc uncertainty typed in: the standard errors include it.
QWidget* SummaryUncertainties(ShotSession& s) {
  QWidget* summary = GuinierRoute(s, ui::WindowId::Summary);
  auto* err = summary ? summary->findChild<QLineEdit*>(QStringLiteral("txtDnDcErr")) : nullptr;
  if (err == nullptr) return nullptr;
  err->setText(QStringLiteral("0.002"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QCoreApplication::sendEvent(err, &enter);
  ShotSession::Settle();
  return summary;
}

// The formalism comparison with dn/dc typed, on a sample (or, for the guide, on a real
// measurement kept beside the repository).
QWidget* CompareShot(ShotSession& s, const std::string& file) {
  s.OpenSample(file);
  if (!s.Click(&s.Main(), "cmdSpecial")) return nullptr;
  QWidget* compare = s.Main().Windows().Find(ui::WindowId::Compare);
  auto* box = compare ? compare->findChild<QLineEdit*>(QStringLiteral("txtDnDc")) : nullptr;
  if (box == nullptr) return nullptr;
  box->setText(QStringLiteral("0.110"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QCoreApplication::sendEvent(box, &enter);
  ShotSession::Settle();
  return compare;
}

// The comparison's recommendation used on the real PS900K measurement (Rg from the
// zero-concentration line), walked on as far as the window named by stopAt.
QWidget* LineRoute(ShotSession& s, ui::WindowId stopAt,
                   const std::string& file = "../../shared/data/real/PS900K.GAL") {
  QWidget* compare = CompareShot(s, file);
  if (compare == nullptr || !s.Click(compare, "cmdUse")) return nullptr;
  ui::WindowRegistry& windows = s.Main().Windows();
  QWidget* rgvsc = windows.Find(ui::WindowId::RgvsC);
  if (stopAt == ui::WindowId::RgvsC) return rgvsc;
  if (!s.Click(rgvsc, "cmdGoAhead")) return nullptr;
  QWidget* ivsc = windows.Find(ui::WindowId::IvsC);
  if (!s.Click(ivsc, "cmdMw")) return nullptr;
  QWidget* summary = windows.Find(ui::WindowId::Summary);
  auto* dnDc = summary ? summary->findChild<QLineEdit*>(QStringLiteral("txtDnDc")) : nullptr;
  if (dnDc == nullptr) return nullptr;
  dnDc->setText(QStringLiteral("0.110"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QCoreApplication::sendEvent(dnDc, &enter);
  ShotSession::Settle();
  return summary;
}

// The uncertainty budget of PS200K.GAL with dn/dc 0.110: 3 % on the Rayleigh ratio of the
// standard and 1 % on the concentrations together, 2000 draws run to the end, Mw's histogram.
QWidget* BudgetShot(ShotSession& s) {
  QWidget* summary = GuinierRoute(s, ui::WindowId::Summary);
  if (summary == nullptr || !s.Click(summary, "cmdBudget")) return nullptr;
  auto* budget = s.Main().Windows().Find<ui::UncertaintyWindow>(ui::WindowId::Budget);
  if (budget == nullptr) return nullptr;
  const std::pair<const char*, const char*> typed[] = {
      {"txtRayleighErr", "3"}, {"txtConcErr", "1"}, {"txtDraws", "2000"}};
  for (const auto& [name, text] : typed) {
    auto* box = budget->findChild<QLineEdit*>(QLatin1String(name));
    if (box == nullptr) return nullptr;
    box->setText(QLatin1String(text));
  }
  if (!s.Click(budget, "cmdRun")) return nullptr;
  // The draws run on their own thread; a generous bound keeps a stuck run from hanging the tool.
  for (int i = 0; i < 60000 && budget->Running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ShotSession::Settle();
  }
  if (budget->Running() || !budget->ShownRun()) return nullptr;
  ShotSession::Settle();
  return budget;
}

// The series window on the synthetic coils of samples/series after the comparison ran on one of
// them: each file on the route recommended for it, the default; dn/dc typed, every file analysed.
QWidget* SeriesShot(ShotSession& s) {
  QWidget* compare = CompareShot(s, "series/COIL0519K.GAL");
  if (compare == nullptr || !s.Click(compare, "cmdReturn")) return nullptr;
  auto* command = s.Main().findChild<QAction*>(QStringLiteral("actSeries"));
  if (command == nullptr) return nullptr;
  command->trigger();
  ShotSession::Settle();
  auto* series = s.Main().Windows().Find<ui::SeriesWindow>(ui::WindowId::Series);
  if (series == nullptr) return nullptr;
  // From a fixed folder, so the paths shown do not depend on the checkout.
  const QString folder = QStringLiteral("/tmp/vorlane-samples/series");
  QDir().mkpath(folder);
  std::vector<std::string> files;
  const QDir from(QString::fromStdString(s.SamplesDir() + "/series"));
  for (const QString& name : from.entryList({QStringLiteral("*.GAL")}, QDir::Files, QDir::Name)) {
    const QString copy = folder + QLatin1Char('/') + name;
    QFile::remove(copy);
    if (!QFile::copy(from.filePath(name), copy)) return nullptr;
    files.push_back(copy.toStdString());
  }
  series->AddFiles(files);
  auto* dnDc = series->findChild<QLineEdit*>(QStringLiteral("txtDnDc"));
  if (dnDc == nullptr) return nullptr;
  dnDc->setText(QStringLiteral("0.110"));
  emit dnDc->textEdited(dnDc->text());
  if (!s.Click(series, "cmdAnalyse")) return nullptr;
  for (int i = 0; i < 6000 && series->Running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ShotSession::Settle();
  }
  if (series->Running()) return nullptr;
  ShotSession::Settle();
  return series;
}

// File > Open Measurement Set on the sample set's correlator files (without its set file): the
// import dialog with the roles and concentrations guessed from the names.
QWidget* MeasurementSetShot(ShotSession& s) {
  const QString folder = QStringLiteral("/tmp/vorlane-samples/PS400K-set");
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  const QDir from(QString::fromStdString(s.SamplesDir() + "/PS400K-set"));
  for (const QString& name : from.entryList({QStringLiteral("*.ASC")}, QDir::Files, QDir::Name)) {
    if (!QFile::copy(from.filePath(name), folder + QLatin1Char('/') + name)) return nullptr;
  }
  auto* command = s.Main().findChild<QAction*>(QStringLiteral("actOpenMeasurementSet"));
  if (command == nullptr) return nullptr;
  s.dialogs.QueueFile(folder.toStdString());
  command->trigger();
  ShotSession::Settle();
  return s.Main().findChild<QWidget*>(QStringLiteral("MeasurementSet"));
}

// The Debye plot at one angle on PS200K.GAL at 90 degrees, the coil's radius assumed; on to the
// summary with dn/dc 0.110 when stopAt says so.
QWidget* OneAngleRoute(ShotSession& s, ui::WindowId stopAt) {
  s.OpenSample("PS200K.GAL");
  ui::WindowRegistry& windows = s.Main().Windows();
  if (!s.Click(&s.Main(), "cmdOneAngle")) return nullptr;
  QWidget* route = windows.Find(ui::WindowId::OneAngle);
  auto* radius = route ? route->findChild<QLineEdit*>(QStringLiteral("txtAssumedRg")) : nullptr;
  if (radius == nullptr) return nullptr;
  radius->setText(QStringLiteral("180"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QCoreApplication::sendEvent(radius, &enter);
  ShotSession::Settle();
  if (stopAt == ui::WindowId::OneAngle) return route;
  if (!s.Click(route, "cmdMw")) return nullptr;
  QWidget* summary = windows.Find(ui::WindowId::Summary);
  auto* dnDc = summary ? summary->findChild<QLineEdit*>(QStringLiteral("txtDnDc")) : nullptr;
  if (dnDc == nullptr) return nullptr;
  dnDc->setText(QStringLiteral("0.110"));
  QCoreApplication::sendEvent(dnDc, &enter);
  ShotSession::Settle();
  return summary;
}

// The dynamic light scattering window on the real PS 290k files in toluene beside the repository
// (sums of repeats and three repeats at 90 degrees, three concentrations): the 90 degree sum
// chosen, which its repeats stand in for, and the distribution of decay rates fitted.
QWidget* DlsShot(ShotSession& s) {
  const std::string folder = s.SamplesDir() + "/../../shared/data/real/correlator/ps290k-toluene";
  s.Main();
  s.state.dlsInputs = batch::DlsInputsOfFolder(std::filesystem::path(folder));
  if (!batch::HasCorrelation(s.state.dlsInputs)) return nullptr;
  QWidget* window = s.Main().Windows().Show(ui::WindowId::Dls);
  auto* distribution =
      window ? window->findChild<QCheckBox*>(QStringLiteral("chkDlsDistribution")) : nullptr;
  auto* table = window ? window->findChild<QTableWidget*>(QStringLiteral("grdDlsRuns")) : nullptr;
  if (distribution == nullptr || table == nullptr) return nullptr;
  distribution->setChecked(true);
  for (int row = 0; row < table->rowCount(); ++row) {
    if (table->item(row, 0)->text().endsWith(QStringLiteral("(sum)")) &&
        table->item(row, 1)->text() == QString::fromUtf8("90\u00b0") &&
        table->item(row, 0)->text().contains(QStringLiteral("1.5"))) {
      table->selectRow(row);
      break;
    }
  }
  ShotSession::Settle();
  return window;
}

}  // namespace

const std::vector<Shot>& Shots() {
  static const std::vector<Shot> shots = {
      {"main-window", {1280, 800}, "main window with PS200K.GAL open", MainWithSample},
      {"main-window-fhd", {1920, 1080}, "the same on a full HD screen", MainWithSample},
      {"one-angle",
       {1280, 800},
       "the Debye plot at 90 degrees on PS200K.GAL with Rg 180 assumed",
       [](ShotSession& s) { return OneAngleRoute(s, ui::WindowId::OneAngle); }},
      {"one-angle-fhd",
       {1920, 1080},
       "the same on a full HD screen",
       [](ShotSession& s) { return OneAngleRoute(s, ui::WindowId::OneAngle); }},
      {"one-angle-summary",
       {1280, 800},
       "its summary with dn/dc 0.110",
       [](ShotSession& s) { return OneAngleRoute(s, ui::WindowId::Summary); }},
      {"one-angle-summary-fhd",
       {1920, 1080},
       "the same on a full HD screen",
       [](ShotSession& s) { return OneAngleRoute(s, ui::WindowId::Summary); }},
      {"main-window-dust",
       {1280, 800},
       "Find Dust on PS200K.GAL with two readings raised",
       MainWithDust},
      {"main-window-dust-fhd", {1920, 1080}, "the same on a full HD screen", MainWithDust},
      {"raw-data-viewer", {1280, 800}, "View Data Set on PS200K.GAL", RawDataViewer},
      {"guinier",
       {1280, 800},
       "Guinier window after a walk through PS200K.GAL",
       [](ShotSession& s) { return GuinierRoute(s, ui::WindowId::Guinier); }},
      {"rg-vs-c",
       {1280, 800},
       "Rg,app against c",
       [](ShotSession& s) { return GuinierRoute(s, ui::WindowId::RgvsC); }},
      {"c-over-r-vs-c",
       {1280, 800},
       "c/R(q=0) against c",
       [](ShotSession& s) { return GuinierRoute(s, ui::WindowId::IvsC); }},
      {"summary",
       {1280, 800},
       "the summary with dn/dc 0.110",
       [](ShotSession& s) { return GuinierRoute(s, ui::WindowId::Summary); }},
      {"guinier-no-radius",
       {1280, 800},
       "Guinier window with the last concentration at order 0",
       GuinierNoRadius},
      {"rg-vs-c-left-out",
       {1280, 800},
       "Rg vs c naming the concentration it leaves out",
       RgVsCLeftOut},
      {"debye", {1280, 800}, "Debye window after a walk through PS200K.GAL", DebyeWalk},
      {"grid-setup", {1280, 800}, "the Debye grid setup", GridSetupShot},
      {"cauchy", {1280, 800}, "dn/dc from three literature values", CauchyShot},
      {"zimm", {1280, 800}, "the Zimm plot with all lines, guides and grid", ZimmShot},
      {"zimm-fhd", {1920, 1080}, "the same on a full HD screen", ZimmShot},
      {"see-zimm", {1280, 800}, "the portrait window", SeeZimmShot},
      {"summary-uncertainties",
       {1280, 800},
       "the summary with a dn/dc uncertainty of 0.002",
       SummaryUncertainties},
      {"compare",
       {1280, 800},
       "the formalism comparison on PS200K.GAL",
       [](ShotSession& s) { return CompareShot(s, "PS200K.GAL"); }},
      {"compare-fhd",
       {1920, 1080},
       "the same on a full HD screen",
       [](ShotSession& s) { return CompareShot(s, "PS200K.GAL"); }},
      // Every analysis window on a full HD screen as well: they take the screen they are given.
      {"raw-data-viewer-fhd", {1920, 1080}, "View Data Set on full HD", RawDataViewer},
      {"guinier-fhd",
       {1920, 1080},
       "the Guinier window on full HD",
       [](ShotSession& s) { return GuinierRoute(s, ui::WindowId::Guinier); }},
      {"rg-vs-c-fhd",
       {1920, 1080},
       "Rg,app against c on full HD",
       [](ShotSession& s) { return GuinierRoute(s, ui::WindowId::RgvsC); }},
      {"c-over-r-vs-c-fhd",
       {1920, 1080},
       "c/R(q=0) against c on full HD",
       [](ShotSession& s) { return GuinierRoute(s, ui::WindowId::IvsC); }},
      {"summary-fhd",
       {1920, 1080},
       "the summary on full HD",
       [](ShotSession& s) { return GuinierRoute(s, ui::WindowId::Summary); }},
      {"debye-fhd", {1920, 1080}, "the Debye window on full HD", DebyeWalk},
      {"cauchy-fhd", {1920, 1080}, "dn/dc on full HD", CauchyShot},
      {"uncertainty-budget",
       {1280, 800},
       "the uncertainty budget of PS200K.GAL: 2000 draws, Mw's histogram",
       BudgetShot},
      {"uncertainty-budget-fhd", {1920, 1080}, "the same on a full HD screen", BudgetShot},
      {"compare-ps900k",
       {1280, 800},
       "the formalism comparison on the real PS900K.GAL beside the repository",
       [](ShotSession& s) { return CompareShot(s, "../../shared/data/real/PS900K.GAL"); }},
      {"rg-vs-c-line",
       {1280, 800},
       "Rg vs c on the zero-concentration route (PS900K, the comparison's recommendation)",
       [](ShotSession& s) { return LineRoute(s, ui::WindowId::RgvsC); }},
      {"summary-line",
       {1280, 800},
       "the summary on the zero-concentration route (PS900K, dn/dc 0.110)",
       [](ShotSession& s) { return LineRoute(s, ui::WindowId::Summary); }},
      {"summary-line-fhd",
       {1920, 1080},
       "the same on a full HD screen",
       [](ShotSession& s) { return LineRoute(s, ui::WindowId::Summary); }},
      {"compare-ps900k-fhd",
       {1920, 1080},
       "the formalism comparison on the real PS900K.GAL on full HD",
       [](ShotSession& s) { return CompareShot(s, "../../shared/data/real/PS900K.GAL"); }},
      {"series",
       {1280, 800},
       "the series window on the synthetic coils of samples/series",
       SeriesShot},
      {"series-fhd", {1920, 1080}, "the same on a full HD screen", SeriesShot},
      {"measurement-set",
       {1280, 800},
       "File > Open Measurement Set on the correlator files of samples/PS400K-set",
       MeasurementSetShot},
      {"measurement-set-fhd", {1920, 1080}, "the same on a full HD screen", MeasurementSetShot},
      {"dls-window",
       {1280, 800},
       "the dynamic light scattering window on the real PS 290k correlator files beside the "
       "repository",
       DlsShot},
      {"dls-window-fhd", {1920, 1080}, "the same on a full HD screen", DlsShot},
      {"summary-dls",
       {1280, 800},
       "the summary with Rh and Rg/Rh of samples/dls/concentrations (the recommended route, dn/dc "
       "0.110)",
       [](ShotSession& s) {
         return LineRoute(s, ui::WindowId::Summary, "dls/concentrations/set.csv");
       }},
      {"summary-dls-fhd",
       {1920, 1080},
       "the same on a full HD screen",
       [](ShotSession& s) {
         return LineRoute(s, ui::WindowId::Summary, "dls/concentrations/set.csv");
       }},
  };
  return shots;
}

}  // namespace vorlane::shots
