#include "ui/series/series_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "batch/option_values.h"
#include "geometry/scaling_plot.h"
#include "io/text_file.h"
#include "plot/plot_export.h"
#include "plot/plot_surface.h"
#include "state/errors.h"
#include "text/number_text.h"
#include "text/value_with_error.h"
#include "ui/common/plot_export_menu.h"
#include "ui/widgets/number_field.h"
#include "ui/widgets/widget_factory.h"

namespace vorlane::ui {

namespace {

// A box's check that reads its text as the batch tool reads the same option; empty is "not
// given".
NumberField::Check AsTheToolReads(float (*read)(std::string_view, std::string_view),
                                  std::string option) {
  return [read, option = std::move(option)](const std::string& text) -> std::optional<std::string> {
    if (text.empty()) return std::nullopt;
    try {
      read(text, option);
    } catch (const batch::OptionError& e) {
      return std::string(e.what());
    }
    return std::nullopt;
  };
}

enum Column { kFile, kStatus, kMethod, kConcs, kLive, kQRg, kMw, kRg, kA2, kColumns };

// The methods after the first entry of the method box, which is each file's recommended route.
constexpr fit::AngularMethod kMethods[] = {fit::AngularMethod::Guinier, fit::AngularMethod::Zimm,
                                           fit::AngularMethod::Berry, fit::AngularMethod::Debye,
                                           fit::AngularMethod::OneAngle};

// The method box's first entry.
constexpr const char* kRecommendedItem = "Recommended for each file";

// The largest factor the window's font grows by on a large screen.
constexpr double kFontScale = 1.3;

// A pointer this close to a drawn sample names it.
constexpr double kPointReachPixels = 8;

// The key that sorts a cell: its number, or for text its text. Cells without a number come
// after the numbers when sorted upward, before them downward.
constexpr int kSortRole = Qt::UserRole + 1;
// The file's index in the list, on the first cell of each row.
constexpr int kIndexRole = Qt::UserRole + 2;

class SortItem : public QTableWidgetItem {
 public:
  using QTableWidgetItem::QTableWidgetItem;
  bool operator<(const QTableWidgetItem& other) const override {
    const QVariant a = data(kSortRole), b = other.data(kSortRole);
    const bool aNumber = a.typeId() == QMetaType::Double, bNumber = b.typeId() == QMetaType::Double;
    if (aNumber && bNumber) return a.toDouble() < b.toDouble();
    if (aNumber != bNumber) return aNumber;
    return text().localeAwareCompare(other.text()) < 0;
  }
};

std::string Absolute(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.lexically_normal().string();
}

// A failure's reason as its cell shows it: without the file's path (the File column names the
// file), up to the end of its first clause, and no wider than `width` pixels. The whole message
// is the cell's tooltip; a long one must not widen the column at the cost of the numbers.
QString ShortReason(const SeriesRow& row, const QFontMetrics& metrics, int width) {
  std::string text = row.message;
  for (const char* separator : {": ", ", "}) {
    const std::string prefix = row.path + separator;
    if (text.rfind(prefix, 0) == 0) {
      text.erase(0, prefix.size());
      break;
    }
  }
  bool cut = false;
  if (const size_t clause = text.find("; "); clause != std::string::npos) {
    text.resize(clause);
    cut = true;
  }
  QString shown = Q(text);
  if (!shown.isEmpty()) shown[0] = shown[0].toUpper();
  // Still too wide: whole words go from the end until what is left fits with its ellipsis.
  const QChar ellipsis(0x2026);
  while (metrics.horizontalAdvance(shown + (cut ? QString(ellipsis) : QString())) > width) {
    const qsizetype space = shown.lastIndexOf(QLatin1Char(' '));
    if (space <= 0) return metrics.elidedText(shown + ellipsis, Qt::ElideRight, width);
    shown.truncate(space);
    cut = true;
  }
  return cut ? shown + ellipsis : shown;
}

QString StatusText(const SeriesRow& row, const QFontMetrics& metrics, int reasonWidth) {
  if (!row.run) return QStringLiteral("Not analysed");
  if (row.status == batch::kNotRun) return QStringLiteral("Cancelled");
  if (!row.analysed) return ShortReason(row, metrics, reasonWidth);
  QString text = row.replayed ? QStringLiteral("Session replayed") : QStringLiteral("Analysed");
  // What the file was asked for and could not give, as the batch tool says it.
  const batch::NotComputed& failed = row.numbers.notComputed;
  if (failed.rg && failed.mw) return text + QStringLiteral("; Rg, Mw not computed");
  if (failed.rg) return text + QStringLiteral("; Rg not computed");
  if (failed.mw) return text + QStringLiteral("; Mw not computed");
  if (!row.numbers.results.mw) text += QStringLiteral("; no Mw");
  return text;
}

// The plot's points and fitted line; the caption under it says what the line is.
void DrawScaling(plot::PlotSurface& plot, const geometry::ScalingPlot& p) {
  plot.Clear();
  // Without samples there is no scale to number: the last run's would read as current.
  plot.SetShowsTicks(!p.points.empty());
  if (p.points.empty()) return;
  plot.SetScale(p.xMin, p.yMax, p.xMax, p.yMin);
  const QColor points(0, 70, 160);
  const QColor line(200, 40, 30);
  if (p.line) {
    plot.SetDrawWidth(2);
    plot.Line(p.line->x0, p.line->y0, p.line->x1, p.line->y1, line);
  }
  plot.SetDrawWidth(1);
  for (const geometry::ScalingPlot::Point& point : p.points) {
    if (point.yLow && point.yHigh) plot.Line(point.x, *point.yLow, point.x, *point.yHigh, points);
    if (point.xLow && point.xHigh) plot.Line(*point.xLow, point.y, *point.xHigh, point.y, points);
  }
  const double radius = (p.xMax - p.xMin) / 120;
  plot.SetFillStyle(plot::FillStyle::Solid);
  plot.SetFillColour(points);
  for (const geometry::ScalingPlot::Point& point : p.points) {
    plot.Circle(point.x, point.y, radius, points);
  }
  plot.SetFillStyle(plot::FillStyle::Transparent);
}

QString LawText(const fit::LogLogFit& law, bool rg, bool haveRun) {
  if (!haveRun) return {};
  if (!law.fitted) return Q("No fit: " + law.reason + ".");
  const std::string samples = " (" + std::to_string(law.n) + " samples, " +
                              (law.weighted ? "weighted by their errors)" : "unweighted)");
  if (rg) {
    return Q("\u03bd = " + text::ValueWithError(law.exponent, law.exponentErr) + ",  K = " +
             text::ValueWithError(law.prefactor, law.prefactorErr) + " \u00c5" + samples);
  }
  return Q("\u03b3 = " + text::ValueWithError(-law.exponent, law.exponentErr) + samples);
}

}  // namespace

SeriesRow SeriesRowOf(const batch::FileRun& run) {
  SeriesRow row;
  row.path = run.path;
  row.run = true;
  row.status = run.status;
  row.message = run.message;
  row.analysed = run.analysed;
  row.replayed = !run.sessionPath.empty();
  row.numbers = run.numbers;
  row.warnings = run.warnings;
  if (run.analysed && run.numbers.route) {
    const Route& route = *run.numbers.route;
    row.method = MethodName(route.method);
    if (FitsPolynomial(route.method) && route.order) {
      row.method += " " + std::to_string(*route.order);
    }
    if (route.rgFrom == RgRoute::ZeroConc) row.method += ", zero-conc. line";
  }
  return row;
}

std::vector<std::string> ToolArguments(const SeriesSettings& s) {
  const Route& route = s.route;
  // The recommended route is the tool's own without --method, and chooses its own order, ranges
  // and route to Rg.
  std::vector<std::string> args;
  if (!s.recommended) args = {"--method", MethodKey(route.method)};
  const bool oneAngle = route.method == AngularMethod::OneAngle;
  if (s.recommended) {
    // Nothing of the route.
  } else if (FitsPolynomial(route.method)) {
    const int order = route.order.value_or(1);
    if (order != 1) args.insert(args.end(), {"--order", std::to_string(order)});
    if (s.autoRange) args.push_back("--auto-range");
  }
  if (oneAngle || s.recommended) {
    // One angle measures no Rg: no route to it, no order.
  } else if (route.rgFrom == RgRoute::ZeroConc) {
    args.insert(args.end(), {"--rg-from", batch::RgRouteOption(fit::RgRoute::ZeroConc)});
  } else if (s.rgOrder != 1) {
    args.insert(args.end(), {"--rg-order", std::to_string(s.rgOrder)});
  }
  if (s.cOverROrder != 1) args.insert(args.end(), {"--cr-order", std::to_string(s.cOverROrder)});
  if (!s.dnDc.empty()) args.insert(args.end(), {"--dndc", s.dnDc});
  if (!s.dnDc.empty() && !s.dnDcErr.empty()) args.insert(args.end(), {"--dndc-err", s.dnDcErr});
  if (!s.standardRayleigh.empty()) {
    args.insert(args.end(), {"--standard-rayleigh", s.standardRayleigh});
  }
  if (s.useSessions) args.push_back("--use-sessions");
  if (s.dust != fit::DustMode::Off) {
    args.push_back(s.dust == fit::DustMode::Delete ? "--find-dust" : "--suggest-dust");
    if (s.dustSigmas != fit::kDefaultDustSigmas) args.push_back(text::DisplayForm(s.dustSigmas));
  }
  args.push_back("--scaling");
  return args;
}

struct SeriesWindow::Job {
  std::vector<std::string> paths;
  batch::FileTask task;
  int jobs = 1;
  QElapsedTimer clock;
};

SeriesWindow::SeriesWindow(WindowContext context, OpenFile openFile, QWidget* parent)
    : QWidget(parent, Qt::Window),
      context_(context),
      openFile_(std::move(openFile)),
      fontScaler_(*this, kFontScale) {
  setObjectName(QStringLiteral("Series"));
  setWindowTitle(QStringLiteral("Series of Samples"));
  setAcceptDrops(true);
  BuildControls();
  resize(1200, 800);
  ApplyDefaults();
  ForgetResults();
  // The plots export as every plot does, named after the series' folder.
  ConnectPlotExport(this, context_.dialogs, [this]() -> std::string {
    if (files_.empty()) return {};
    return (std::filesystem::path(files_.front()).parent_path() / "series").string();
  });
}

SeriesWindow::~SeriesWindow() = default;

// ---------------------------------------------------------------------------------------------
// Building the window.

void SeriesWindow::BuildControls() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(12, 12, 12, 12);
  root->setSpacing(8);
  root->addWidget(BuildFilesRow());
  root->addWidget(BuildSettings());
  root->addWidget(BuildRunRow());

  table_ = new QTableWidget(0, kColumns, this);
  table_->setObjectName(QStringLiteral("tblSeries"));
  table_->setHorizontalHeaderLabels(
      {QStringLiteral("File"), QStringLiteral("Status"), QStringLiteral("Method"),
       QStringLiteral("Conc."), QStringLiteral("Readings"), QStringLiteral("q\u00b7Rg max"),
       QStringLiteral("Mw / g mol\u207b\u00b9"), QStringLiteral("Rg / \u00c5"),
       QStringLiteral("A2 / mL mol g\u207b\u00b2")});
  table_->horizontalHeaderItem(kConcs)->setToolTip(
      QStringLiteral("Concentrations with an apparent Rg."));
  table_->horizontalHeaderItem(kLive)->setToolTip(
      QStringLiteral("Solution readings neither deleted nor set aside."));
  table_->horizontalHeaderItem(kQRg)->setToolTip(
      QStringLiteral("The largest q\u00b7Rg among the readings fitted."));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->verticalHeader()->hide();
  table_->setWordWrap(false);
  // In the list's order until a column is clicked.
  table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  table_->setSortingEnabled(true);
  // The values take the room left; names, words and counts what they need.
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  for (int col : {kMw, kRg, kA2}) {
    table_->horizontalHeader()->setSectionResizeMode(col, QHeaderView::Stretch);
  }
  table_->setToolTip(QStringLiteral("Double-click a row to open its file in the main window."));
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { OpenRow(row); });
  connect(table_, &QTableWidget::itemSelectionChanged, this, &SeriesWindow::UpdateCommands);

  split_ = new QSplitter(Qt::Vertical, this);
  split_->setObjectName(QStringLiteral("splSeries"));
  split_->setChildrenCollapsible(false);
  split_->addWidget(table_);
  split_->addWidget(BuildPlots());
  split_->setStretchFactor(0, 0);
  split_->setStretchFactor(1, 1);
  root->addWidget(split_, 1);
  // Where the user puts the divider, it stays.
  connect(split_, &QSplitter::splitterMoved, this, [this] { splitMovedByUser_ = true; });
  FitRowsToFont();

  auto* commands = new QHBoxLayout;
  commands->addStretch(1);
  cmdExportTable_ = MakeCommand(QStringLiteral("&Export Table..."), "cmdExportTable", this);
  cmdExportTable_->setToolTip(
      QStringLiteral("Writes the table as CSV, every number in full, as vorlane-analyze --table "
                     "writes it."));
  cmdClose_ = MakeCommand(QStringLiteral("&Close"), "cmdClose", this);
  commands->addWidget(cmdExportTable_);
  commands->addWidget(cmdClose_);
  commands->addStretch(1);
  root->addLayout(commands);
  connect(cmdExportTable_, &QPushButton::clicked, this, &SeriesWindow::ExportTable);
  connect(cmdClose_, &QPushButton::clicked, this, &QWidget::close);
}

QWidget* SeriesWindow::BuildFilesRow() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  cmdAddFiles_ = MakeCommand(QStringLiteral("&Add Files..."), "cmdAddFiles", row);
  cmdAddFiles_->setToolTip(
      QStringLiteral("Adds data files: raw data files, exports, open tables and measurement sets; "
                     "files may also be dropped here."));
  cmdRemove_ = MakeCommand(QStringLiteral("&Remove"), "cmdRemove", row);
  cmdRemove_->setToolTip(QStringLiteral("Takes the selected files out of the series."));
  cmdClear_ = MakeCommand(QStringLiteral("Clea&r"), "cmdClear", row);
  lblCount_ = MakeLabel(QString(), "lblCount", row);
  layout->addWidget(cmdAddFiles_);
  layout->addWidget(cmdRemove_);
  layout->addWidget(cmdClear_);
  layout->addSpacing(12);
  layout->addWidget(lblCount_, 1);
  connect(cmdAddFiles_, &QPushButton::clicked, this, &SeriesWindow::AddWithDialog);
  connect(cmdRemove_, &QPushButton::clicked, this, &SeriesWindow::RemoveSelected);
  connect(cmdClear_, &QPushButton::clicked, this, &SeriesWindow::ClearFiles);
  return row;
}

QWidget* SeriesWindow::BuildSettings() {
  auto* frame = new QGroupBox(QStringLiteral("Every file analysed with"), this);
  frame->setObjectName(QStringLiteral("fraSettings"));
  auto* grid = new QGridLayout(frame);
  const auto spin = [frame](const char* name, int most) {
    auto* box = new QSpinBox(frame);
    box->setObjectName(QLatin1String(name));
    box->setRange(1, most);
    return box;
  };
  cboMethod_ = new QComboBox(frame);
  cboMethod_->setObjectName(QStringLiteral("cboMethod"));
  cboMethod_->addItem(QString::fromLatin1(kRecommendedItem));
  for (fit::AngularMethod method : kMethods) cboMethod_->addItem(fit::MethodName(method));
  cboMethod_->setToolTip(
      QStringLiteral("%1: each file takes the route the comparison of formalisms recommends for "
                     "it, as vorlane-analyze does without --method. A method gives every file the "
                     "same route.")
          .arg(QString::fromLatin1(kRecommendedItem)));
  spnOrder_ = spin("spnOrder", fit::kMaxBatchOrder);
  chkAutoRange_ = new QCheckBox(QStringLiteral("Angle range chosen from the data"), frame);
  chkAutoRange_->setObjectName(QStringLiteral("chkAutoRange"));
  chkAutoRange_->setToolTip(
      QStringLiteral("Each concentration's angles up to the q\u00b7Rg where the method's bias on "
                     "a random coil reaches 1 %; otherwise every angle."));
  cboRgFrom_ = new QComboBox(frame);
  cboRgFrom_->setObjectName(QStringLiteral("cboRgFrom"));
  cboRgFrom_->addItems({QStringLiteral("Rg,app vs c"), QStringLiteral("zero-concentration line")});
  cboRgFrom_->setToolTip(
      QStringLiteral("Rg,app vs c: each concentration to q = 0, then the apparent radii to c = 0. "
                     "Zero-concentration line: each angle to c = 0 first (c/R is straight in c "
                     "at a fixed angle), then the method against q\u00b2; the apparent radii "
                     "curve in c where 2\u00b7A2\u00b7Mw\u00b7c is not small."));
  spnRgOrder_ = spin("spnRgOrder", fit::kMaxBatchOrder);
  spnCrOrder_ = spin("spnCrOrder", fit::kMaxBatchOrder);
  // Wide enough for the text at the largest font the window takes (kFontScale).
  const auto widthFor = [this](const QString& text) {
    return static_cast<int>(fontMetrics().horizontalAdvance(text) * kFontScale) + 16;
  };
  const int numberWidth = widthFor(QStringLiteral("0.000000000"));
  txtDnDc_ = new NumberField({}, AsTheToolReads(batch::DnDcValue, "dn/dc"), frame);
  txtDnDc_->setObjectName(QStringLiteral("txtDnDc"));
  txtDnDc_->setFixedWidth(numberWidth);
  txtDnDcErr_ = new NumberField(
      {}, AsTheToolReads(batch::UncertaintyValue, "the uncertainty of dn/dc"), frame);
  txtDnDcErr_->setObjectName(QStringLiteral("txtDnDcErr"));
  txtDnDcErr_->setFixedWidth(numberWidth);
  txtStandardRayleigh_ =
      new NumberField({}, AsTheToolReads(batch::RayleighValue, "the Rayleigh ratio"), frame);
  txtStandardRayleigh_->setObjectName(QStringLiteral("txtStandardRayleigh"));
  txtStandardRayleigh_->setPlaceholderText(QStringLiteral("from the file"));
  txtStandardRayleigh_->setFixedWidth(
      std::max(numberWidth, widthFor(txtStandardRayleigh_->placeholderText())));
  chkUseSessions_ =
      new QCheckBox(QStringLiteral("Replay the session saved beside a file (.vsession)"), frame);
  chkUseSessions_->setObjectName(QStringLiteral("chkUseSessions"));
  chkUseSessions_->setToolTip(
      QStringLiteral("A file with a session of the same name beside it is analysed as the session "
                     "says (its screening, ranges and orders); the others as set here."));

  cboDust_ = new QComboBox(frame);
  cboDust_->setObjectName(QStringLiteral("cboDust"));
  cboDust_->addItems({QStringLiteral("off"), QStringLiteral("suggest"), QStringLiteral("delete")});
  cboDust_->setToolTip(
      QStringLiteral("Readings that stand out of a robust fit of their concentration against "
                     "q\u00b2, or of their angle's c/R against c, by more than K robust SDs "
                     "(0.9 K for a reading too high, as dust makes it): listed in each file's "
                     "status, or deleted before its route."));
  spnDustSigmas_ = new QDoubleSpinBox(frame);
  spnDustSigmas_->setObjectName(QStringLiteral("spnDustSigmas"));
  spnDustSigmas_->setRange(1, 50);
  spnDustSigmas_->setDecimals(1);
  spnDustSigmas_->setSingleStep(0.5);
  spnDustSigmas_->setValue(fit::kDefaultDustSigmas);
  spnDustSigmas_->setToolTip(QStringLiteral("K, the threshold in robust standard deviations."));

  // Two rows of settings; each label sits next to its box.
  auto* first = new QHBoxLayout;
  auto* second = new QHBoxLayout;
  const auto labelled = [frame](QHBoxLayout* row, const char* caption, const char* name,
                                QWidget* box) {
    row->addWidget(MakeLabel(QString::fromUtf8(caption), name, frame));
    row->addWidget(box);
    row->addSpacing(16);
  };
  labelled(first, "Method:", "lblMethod", cboMethod_);
  labelled(first, "Order:", "lblOrder", spnOrder_);
  first->addWidget(chkAutoRange_);
  first->addSpacing(16);
  labelled(first, "Rg from:", "lblRgFrom", cboRgFrom_);
  labelled(first, "Rg vs c order:", "lblRgOrder", spnRgOrder_);
  labelled(first, "c/R vs c order:", "lblCrOrder", spnCrOrder_);
  first->addStretch(1);
  second->addWidget(MakeLabel(QStringLiteral("dn/dc:"), "lblDnDc", frame));
  second->addWidget(txtDnDc_);
  second->addWidget(MakeLabel(QStringLiteral("\u00b1"), "lblDnDcErr", frame));
  second->addWidget(txtDnDcErr_);
  second->addWidget(MakeLabel(QStringLiteral("mL/g"), "lblDnDcUnit", frame));
  second->addSpacing(16);
  auto* standardLabel =
      MakeLabel(QStringLiteral("Standard's Rayleigh ratio:"), "lblStandardRayleigh", frame);
  standardLabel->setToolTip(
      QStringLiteral("For files whose standard is not toluene at a wavelength the program knows; "
                     "files it knows keep their own."));
  second->addWidget(standardLabel);
  second->addWidget(txtStandardRayleigh_);
  second->addWidget(MakeLabel(QStringLiteral("cm\u207b\u00b9"), "lblStandardUnit", frame));
  second->addSpacing(16);
  second->addWidget(chkUseSessions_);
  second->addStretch(1);
  auto* third = new QHBoxLayout;
  labelled(third, "Find dust:", "lblDust", cboDust_);
  third->addWidget(MakeLabel(QStringLiteral("K:"), "lblDustSigmas", frame));
  third->addWidget(spnDustSigmas_);
  third->addWidget(MakeLabel(QStringLiteral("robust SDs"), "lblDustUnit", frame));
  third->addStretch(1);
  grid->addLayout(first, 0, 0);
  grid->addLayout(second, 1, 0);
  grid->addLayout(third, 2, 0);
  lblRoute_ = MakeLabel(QString(), "lblRoute", frame);
  lblRoute_->setWordWrap(true);
  grid->addWidget(lblRoute_, 3, 0);
  txtCommand_ = new QLineEdit(frame);
  txtCommand_->setObjectName(QStringLiteral("txtCommand"));
  txtCommand_->setReadOnly(true);
  txtCommand_->setFocusPolicy(Qt::ClickFocus);
  txtCommand_->setToolTip(QStringLiteral("The same analysis from the command line."));
  auto* commandRow = new QHBoxLayout;
  commandRow->addWidget(MakeLabel(QStringLiteral("Command line:"), "lblCommand", frame));
  commandRow->addWidget(txtCommand_, 1);
  grid->addLayout(commandRow, 4, 0);

  connect(cboMethod_, &QComboBox::currentIndexChanged, this, &SeriesWindow::SettingsChanged);
  connect(cboRgFrom_, &QComboBox::currentIndexChanged, this, &SeriesWindow::SettingsChanged);
  connect(cboDust_, &QComboBox::currentIndexChanged, this, &SeriesWindow::SettingsChanged);
  connect(spnDustSigmas_, &QDoubleSpinBox::valueChanged, this, &SeriesWindow::SettingsChanged);
  for (QSpinBox* box : {spnOrder_, spnRgOrder_, spnCrOrder_}) {
    connect(box, &QSpinBox::valueChanged, this, &SeriesWindow::SettingsChanged);
  }
  for (QCheckBox* box : {chkAutoRange_, chkUseSessions_}) {
    connect(box, &QCheckBox::toggled, this, &SeriesWindow::SettingsChanged);
  }
  for (NumberField* box : {txtDnDc_, txtDnDcErr_, txtStandardRayleigh_}) {
    connect(box, &QLineEdit::textEdited, this, &SeriesWindow::SettingsChanged);
  }
  return frame;
}

QWidget* SeriesWindow::BuildRunRow() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  cmdAnalyse_ = MakeCommand(QStringLiteral("A&nalyse"), "cmdAnalyse", row);
  cmdCancel_ = MakeCommand(QStringLiteral("&Cancel"), "cmdCancel", row);
  prgRun_ = new QProgressBar(row);
  prgRun_->setObjectName(QStringLiteral("prgRun"));
  prgRun_->setMinimumWidth(200);
  lblStatus_ = MakeLabel(QString(), "lblStatus", row);
  lblStatus_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(cmdAnalyse_);
  layout->addWidget(cmdCancel_);
  layout->addWidget(prgRun_);
  layout->addWidget(lblStatus_, 1);
  for (QWidget* w : {static_cast<QWidget*>(cmdCancel_), static_cast<QWidget*>(prgRun_)}) {
    KeepPlaceWhenHidden(w);
    w->hide();
  }
  connect(cmdAnalyse_, &QPushButton::clicked, this, &SeriesWindow::Analyse);
  connect(cmdCancel_, &QPushButton::clicked, this, &SeriesWindow::Cancel);
  return row;
}

QWidget* SeriesWindow::BuildPlots() {
  auto* area = new QWidget(this);
  auto* layout = new QHBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  const auto column = [this, area, layout](plot::PlotSurface*& plot, const char* name,
                                           QLabel*& caption, const char* captionName) {
    plot = new plot::PlotSurface(area);
    plot->setObjectName(QLatin1String(name));
    plot->SetBackground(Qt::white);
    plot->SetShowsTicks(true);
    plot->setMinimumHeight(200);
    SetStandardCaptions(*plot);
    caption = MakeLabel(QString(), captionName, area);
    caption->setWordWrap(true);
    caption->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* box = new QVBoxLayout;
    box->addWidget(MakeLabel(plot->Caption() + QStringLiteral(":  ") + plot->YCaption() +
                                 QStringLiteral(" against ") + plot->XCaption(),
                             "", area));
    box->addWidget(Bordered(plot, area), 1);
    box->addWidget(caption);
    layout->addLayout(box, 1);
    // The pointer names the sample it is on.
    plot->SetToolTipSource([this, plot](QPointF pixel) -> QString {
      const bool rg = plot == picRgMw_;
      const geometry::ScalingPlot p = geometry::MakeScalingPlot(
          samples_, rg ? laws_.rg : laws_.a2,
          rg ? geometry::ScalingQuantity::Rg : geometry::ScalingQuantity::A2);
      const geometry::ScalingPlot::Point* nearest = nullptr;
      double best = kPointReachPixels;
      for (const geometry::ScalingPlot::Point& point : p.points) {
        const double d = QLineF(plot->ToPixel(QPointF(point.x, point.y)), pixel).length();
        if (d <= best) {
          best = d;
          nearest = &point;
        }
      }
      if (nearest == nullptr) return {};
      return Q(std::filesystem::path(nearest->name).filename().string()) +
             QStringLiteral(": Mw %1 g/mol, %2 %3")
                 .arg(std::pow(10.0, nearest->x), 0, 'g', 5)
                 .arg(rg ? QStringLiteral("Rg") : QStringLiteral("A2"))
                 .arg(std::pow(10.0, nearest->y), 0, 'g', 5);
    });
  };
  column(picRgMw_, "picRgMw", lblNu_, "lblNu");
  column(picA2Mw_, "picA2Mw", lblGamma_, "lblGamma");
  return area;
}

void SeriesWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fontScaler_.Resized(event->size());
  FitTableToRows();
}

void SeriesWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange && table_ != nullptr) {
    FitRowsToFont();
    FitTableToRows();
  }
}

void SeriesWindow::FitRowsToFont() {
  const int row = fontMetrics().lineSpacing() + 8;
  table_->verticalHeader()->setMinimumSectionSize(row);
  table_->verticalHeader()->setDefaultSectionSize(row);
}

void SeriesWindow::FitTableToRows() {
  if (split_ == nullptr || splitMovedByUser_) return;
  QWidget* plots = split_->widget(1);
  const int room = split_->height() - split_->handleWidth();
  if (room <= 0) return;
  // The header, every row and the frame; at least a few rows' room for the files to come.
  const int rows = std::max(table_->rowCount(), 3);
  const int wanted =
      table_->horizontalHeader()->height() + rows * table_->verticalHeader()->defaultSectionSize() +
      2 * table_->frameWidth() +
      (table_->horizontalScrollBar()->isVisible() ? table_->horizontalScrollBar()->height() : 0);
  const int forTable = std::max(std::min(wanted, room - plots->minimumSizeHint().height()),
                                table_->minimumSizeHint().height());
  split_->setSizes({forTable, room - forTable});
}

// ---------------------------------------------------------------------------------------------
// The settings.

void SeriesWindow::ApplyDefaults() {
  // The route is the batch tool's default: each file's recommended one (the method box's first
  // entry, as built). The dn/dc the analysis in the main window has is the likely one here too.
  if (context_.state.dnDc != 0) {
    txtDnDc_->setText(Q(text::DisplayForm(context_.state.dnDc)));
  } else if (context_.state.keptResults.present) {
    txtDnDc_->setText(Q(context_.state.keptResults.dnDcText));
    txtDnDcErr_->setText(Q(context_.state.keptResults.dnDcErrText));
  }
  UpdateOrderLimits();
  SettingsChanged();
}

SeriesSettings SeriesWindow::Settings() const {
  SeriesSettings s;
  const int index = cboMethod_->currentIndex();
  s.recommended = index <= 0;
  const AngularMethod method =
      s.recommended ? AngularMethod::Guinier
                    : kMethods[std::clamp(index - 1, 0, static_cast<int>(std::size(kMethods)) - 1)];
  s.route.method = method;
  // The boxes a method does not use stand aside: one angle has no route to Rg, and only the
  // polynomial formalisms have an order and a range; the recommended route chooses its own.
  if (s.recommended) {
    // As a route starts.
  } else if (FitsPolynomial(method)) {
    s.route.order = static_cast<int16_t>(spnOrder_->value());
    s.autoRange = chkAutoRange_->isChecked();
  }
  if (!s.recommended && method != AngularMethod::OneAngle && cboRgFrom_->currentIndex() == 1) {
    s.route.rgFrom = RgRoute::ZeroConc;
  }
  s.rgOrder = spnRgOrder_->value();
  s.cOverROrder = spnCrOrder_->value();
  s.dnDc = txtDnDc_->text().trimmed().toStdString();
  s.dnDcErr = txtDnDcErr_->text().trimmed().toStdString();
  s.standardRayleigh = txtStandardRayleigh_->text().trimmed().toStdString();
  s.useSessions = chkUseSessions_->isChecked();
  s.dust = static_cast<fit::DustMode>(std::clamp(cboDust_->currentIndex(), 0, 2));
  s.dustSigmas = spnDustSigmas_->value();
  return s;
}

void SeriesWindow::UpdateOrderLimits() {
  const SeriesSettings s = Settings();
  const AngularMethod method = s.route.method;
  // Only a Guinier fit over given angles goes beyond the second order.
  const QSignalBlocker quiet(spnOrder_);
  spnOrder_->setMaximum(method == AngularMethod::Guinier && !s.autoRange ? fit::kMaxBatchOrder
                                                                         : fit::kMaxFormalismOrder);
  const bool oneAngle = method == AngularMethod::OneAngle;
  const bool given = !s.recommended;
  spnOrder_->setEnabled(given && FitsPolynomial(method));
  chkAutoRange_->setEnabled(given && FitsPolynomial(method));
  cboRgFrom_->setEnabled(given && !oneAngle);
  // The zero-concentration line takes the place of Rg vs c; one angle has neither.
  spnRgOrder_->setEnabled(given && s.route.rgFrom != RgRoute::ZeroConc && !oneAngle);
  spnDustSigmas_->setEnabled(s.dust != fit::DustMode::Off);
  lblRoute_->setText(
      s.recommended
          ? QStringLiteral(
                "Each file takes the route the comparison of formalisms (Special) recommends for "
                "it, as vorlane-analyze does without --method: Rg from the zero-concentration "
                "line with Berry over angles chosen from the data, Mw and A2 from the same "
                "formalism's zero-angle line (a file of one angle: the Debye plot at one angle). "
                "The Method column names each file's route; choose a method to give every file "
                "the same.")
          : QStringLiteral("Every file is analysed with the method set here."));
}

void SeriesWindow::SettingsChanged() {
  UpdateOrderLimits();
  std::string command = "vorlane-analyze";
  for (const std::string& arg : ToolArguments(Settings())) {
    const bool plain =
        !arg.empty() && arg.find_first_of(" \t'\"\\$`*?;&|<>()") == std::string::npos;
    command += " " + (plain ? arg : "'" + arg + "'");
  }
  txtCommand_->setText(Q(command + " FILE..."));
  txtCommand_->setCursorPosition(0);
  if (haveResults_) ForgetResults();
}

std::optional<batch::FileTask> SeriesWindow::Task() {
  const SeriesSettings s = Settings();
  batch::FileTask task;
  // The table and the laws need the numbers only.
  task.keepAnalysis = false;
  task.rayleighHint = "Give the standard's Rayleigh ratio in the box for it.";
  task.useSessions = s.useSessions;
  task.recommendRoute = s.recommended;
  fit::BatchOptions& o = task.options;
  o.route = s.route;
  o.autoRange = s.autoRange;
  // The zero-concentration line takes the place of Rg vs c; one angle has neither.
  const bool rgVsC =
      s.route.method != AngularMethod::OneAngle && s.route.rgFrom != RgRoute::ZeroConc;
  o.rgOrder = static_cast<int16_t>(rgVsC ? s.rgOrder : 1);
  o.cOverROrder = static_cast<int16_t>(s.cOverROrder);
  o.dust = s.dust;
  o.dustSigmas = s.dustSigmas;
  // Read as the batch tool reads --dndc, --dndc-err and --standard-rayleigh.
  const auto refuse = [this](NumberField* box, const std::string& why) {
    box->Refuse(why);
    lblStatus_->setText(Q("Nothing was run: " + why + "."));
    context_.dialogs.Beep();
    return std::nullopt;
  };
  for (NumberField* box : {txtDnDc_, txtDnDcErr_, txtStandardRayleigh_}) {
    if (const std::optional<std::string> why = box->Refusal()) return refuse(box, *why);
  }
  if (!s.dnDcErr.empty() && s.dnDc.empty()) {
    return refuse(txtDnDcErr_, "an uncertainty of dn/dc needs dn/dc");
  }
  if (!s.dnDc.empty()) o.dnDc = batch::DnDcValue(s.dnDc, "dn/dc");
  if (!s.dnDcErr.empty())
    o.dnDcErr = batch::UncertaintyValue(s.dnDcErr, "the uncertainty of dn/dc");
  if (!s.standardRayleigh.empty()) {
    task.standardRayleigh = batch::RayleighValue(s.standardRayleigh, "the Rayleigh ratio");
  }
  return task;
}

// ---------------------------------------------------------------------------------------------
// The files.

void SeriesWindow::AddFiles(const std::vector<std::string>& paths) {
  if (Running()) return;
  std::set<std::string> held(files_.begin(), files_.end());
  bool added = false;
  for (const std::string& path : paths) {
    const std::string absolute = Absolute(path);
    if (!held.insert(absolute).second) continue;
    files_.push_back(absolute);
    added = true;
  }
  // Nothing new (a cancelled dialog, files already there) leaves the results as they are.
  if (added) ForgetResults();
}

void SeriesWindow::AddWithDialog() {
  AddFiles(context_.dialogs.ChooseFiles(
      {.title = "Add Files to the Series",
       .filters = {"Raw data file (*.GAL *.gal)",
                   "Goniometer export, open table or measurement set (*.csv *.CSV)",
                   "All files (*)"},
       .presetName = {},
       .defaultExtension = {},
       .mustExist = true,
       .purpose = FilePurpose::Open}));
}

void SeriesWindow::RemoveSelected() {
  if (Running()) return;
  std::set<size_t> gone;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
    const QTableWidgetItem* item = table_->item(index.row(), kFile);
    if (item != nullptr) gone.insert(item->data(kIndexRole).value<size_t>());
  }
  if (gone.empty()) return;
  std::vector<std::string> kept;
  for (size_t i = 0; i < files_.size(); ++i) {
    if (gone.count(i) == 0) kept.push_back(files_[i]);
  }
  files_ = std::move(kept);
  ForgetResults();
}

void SeriesWindow::ClearFiles() {
  if (Running()) return;
  files_.clear();
  ForgetResults();
}

void SeriesWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (Running() || !event->mimeData()->hasUrls()) return;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) {
      event->acceptProposedAction();
      return;
    }
  }
}

void SeriesWindow::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (!url.isLocalFile()) continue;
    const QFileInfo info(url.toLocalFile());
    if (info.isFile()) {
      paths.push_back(info.absoluteFilePath().toStdString());
    } else if (info.isDir()) {
      // A folder brings its raw data files, in the order of their names.
      const QDir folder(info.absoluteFilePath());
      for (const QFileInfo& file : folder.entryInfoList(
               {QStringLiteral("*.GAL"), QStringLiteral("*.gal")}, QDir::Files, QDir::Name)) {
        paths.push_back(file.absoluteFilePath().toStdString());
      }
    }
  }
  if (paths.empty()) return;
  AddFiles(paths);
  event->acceptProposedAction();
}

void SeriesWindow::OpenRow(int row) {
  const QTableWidgetItem* item = table_->item(row, kFile);
  if (item == nullptr || !openFile_) return;
  const size_t index = item->data(kIndexRole).value<size_t>();
  if (index < files_.size()) openFile_(files_[index]);
}

// ---------------------------------------------------------------------------------------------
// The table and the plots.

void SeriesWindow::ForgetResults() {
  rows_.assign(files_.size(), SeriesRow{});
  for (size_t i = 0; i < files_.size(); ++i) rows_[i].path = files_[i];
  laws_ = {};
  samples_.clear();
  tableCsv_.clear();
  haveResults_ = false;
  FillTable();
  DrawLaws();
  lblStatus_->setText(files_.empty()
                          ? QStringLiteral("Add data files (raw data files, exports, open tables, "
                                           "measurement sets), or drop them here.")
                          : QString());
  UpdateCommands();
}

void SeriesWindow::FillTable() {
  table_->setSortingEnabled(false);
  table_->setRowCount(static_cast<int>(rows_.size()));
  for (size_t i = 0; i < rows_.size(); ++i) FillRow(static_cast<int>(i), i);
  table_->setSortingEnabled(true);
  FitTableToRows();
  lblCount_->setText(files_.size() == 1 ? QStringLiteral("1 file")
                                        : QStringLiteral("%1 files").arg(files_.size()));
}

void SeriesWindow::FillRow(int row, size_t index) {
  const SeriesRow& r = rows_[index];
  const batch::FileNumbers& n = r.numbers;
  const batch::ResultNumbers& v = n.results;
  const bool numbers = r.analysed;
  const auto valueCell = [numbers](const std::optional<double>& value,
                                   const std::optional<double>& err) {
    auto* item = new SortItem;
    if (numbers && value) {
      item->setText(Q(text::ValueWithError(*value, err)));
      item->setData(kSortRole, *value);
    }
    return item;
  };
  const auto countCell = [numbers](int count) {
    auto* item = new SortItem;
    if (numbers) {
      item->setText(QString::number(count));
      item->setData(kSortRole, static_cast<double>(count));
    }
    return item;
  };
  QTableWidgetItem* cells[kColumns] = {};
  cells[kFile] = new SortItem(Q(std::filesystem::path(r.path).filename().string()));
  cells[kFile]->setToolTip(Q(r.path));
  cells[kFile]->setData(kIndexRole, QVariant::fromValue(index));
  // A reason gets the room of the longest status of a file analysed, no more.
  const QFontMetrics metrics = table_->fontMetrics();
  const int reasonWidth = metrics.horizontalAdvance(QStringLiteral("Session replayed; no Mw"));
  cells[kStatus] = new SortItem(StatusText(r, metrics, reasonWidth));
  QString tip = Q(r.message);
  for (const std::string& warning : r.warnings) tip += (tip.isEmpty() ? "" : "\n") + Q(warning);
  if (numbers && !n.dust.empty()) {
    tip += (tip.isEmpty() ? "" : "\n") + Q(fit::DustSummary(n.dust));
  }
  if (!tip.isEmpty()) cells[kStatus]->setToolTip(tip);
  if (r.run && !r.analysed && r.status != batch::kNotRun) {
    cells[kStatus]->setForeground(QColor(180, 0, 0));
  }
  if (r.analysed && n.notComputed.Any()) {
    cells[kStatus]->setForeground(QColor(180, 0, 0));
    cells[kStatus]->setToolTip(Q(n.notComputed.Text()) + (tip.isEmpty() ? "" : "\n" + tip));
  }
  cells[kMethod] = new SortItem(numbers ? Q(r.method) : QString());
  cells[kConcs] = countCell(n.concs);
  cells[kLive] = countCell(n.liveReadings);
  cells[kQRg] = new SortItem;
  if (numbers && n.qRgMax) {
    cells[kQRg]->setText(QString::number(*n.qRgMax, 'f', 2));
    cells[kQRg]->setData(kSortRole, *n.qRgMax);
  }
  cells[kMw] = valueCell(v.mw, v.mwErr);
  cells[kRg] =
      valueCell(v.rgZero > 0 ? std::optional<double>(v.rgZero) : std::nullopt, v.rgZeroErr);
  cells[kA2] = valueCell(v.a2, v.a2Err);
  for (int col = 0; col < kColumns; ++col) {
    cells[col]->setTextAlignment(col <= kMethod ? (Qt::AlignLeft | Qt::AlignVCenter)
                                                : (Qt::AlignRight | Qt::AlignVCenter));
    table_->setItem(row, col, cells[col]);
  }
}

void SeriesWindow::DrawLaws() {
  DrawScaling(*picRgMw_,
              geometry::MakeScalingPlot(samples_, laws_.rg, geometry::ScalingQuantity::Rg));
  DrawScaling(*picA2Mw_,
              geometry::MakeScalingPlot(samples_, laws_.a2, geometry::ScalingQuantity::A2));
  lblNu_->setText(LawText(laws_.rg, true, haveResults_));
  lblGamma_->setText(LawText(laws_.a2, false, haveResults_));
}

void SeriesWindow::UpdateCommands() {
  const bool running = Running();
  const bool any = !files_.empty();
  cmdAddFiles_->setEnabled(!running);
  cmdRemove_->setEnabled(!running && table_->selectionModel()->hasSelection());
  cmdClear_->setEnabled(!running && any);
  cmdAnalyse_->setEnabled(!running && any);
  cmdExportTable_->setEnabled(!running && haveResults_);
  for (QWidget* w :
       std::initializer_list<QWidget*>{cboMethod_, spnRgOrder_, spnCrOrder_, txtDnDc_, txtDnDcErr_,
                                       txtStandardRayleigh_, chkUseSessions_, cboDust_}) {
    w->setEnabled(!running);
  }
  if (running) {
    spnOrder_->setEnabled(false);
    chkAutoRange_->setEnabled(false);
    spnDustSigmas_->setEnabled(false);
  } else {
    UpdateOrderLimits();
  }
}

// ---------------------------------------------------------------------------------------------
// The run.

void SeriesWindow::Analyse() {
  if (Running() || files_.empty()) return;
  const std::optional<batch::FileTask> task = Task();
  if (!task) return;
  auto job = std::make_shared<Job>();
  job->paths = files_;
  job->task = *task;
  job->jobs =
      jobs_ > 0 ? jobs_ : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  ForgetResults();
  prgRun_->setRange(0, static_cast<int>(files_.size()));
  prgRun_->setValue(0);
  prgRun_->show();
  cmdCancel_->setEnabled(true);
  cmdCancel_->show();
  lblStatus_->setText(QStringLiteral("Analysing %1 files...").arg(files_.size()));
  job->clock.start();

  run_.Start([this, job](const std::atomic<bool>& stop, const BackgroundJob::Post& post) {
    batch::RunControl control;
    control.stop = &stop;
    control.fileDone = [this, &post](size_t index, const batch::FileRun& run) {
      auto row = std::make_shared<SeriesRow>(SeriesRowOf(run));
      post([this, index, row] { ShowFileDone(index, *row); });
    };
    auto runs = std::make_shared<std::vector<batch::FileRun>>(
        batch::RunFiles(job->paths, job->task, job->jobs, control));
    post([this, job, runs] { Finish(*job, *runs); });
  });
  UpdateCommands();
}

void SeriesWindow::ShowFileDone(size_t index, const SeriesRow& row) {
  if (index >= rows_.size()) return;
  rows_[index] = row;
  for (int r = 0; r < table_->rowCount(); ++r) {
    const QTableWidgetItem* item = table_->item(r, kFile);
    if (item == nullptr || item->data(kIndexRole).value<size_t>() != index) continue;
    table_->setSortingEnabled(false);
    FillRow(r, index);
    table_->setSortingEnabled(true);
    break;
  }
  prgRun_->setValue(prgRun_->value() + 1);
  lblStatus_->setText(
      QStringLiteral("Analysed %1 of %2 files...").arg(prgRun_->value()).arg(rows_.size()));
  emit FileFinished(static_cast<int>(index));
}

void SeriesWindow::Cancel() {
  if (!run_.Running()) return;
  run_.Cancel();
  cmdCancel_->setEnabled(false);
  lblStatus_->setText(QStringLiteral("Cancelling: the files begun are finished first..."));
}

void SeriesWindow::Finish(const Job& job, const std::vector<batch::FileRun>& runs) {
  const double seconds = job.clock.elapsed() / 1000.0;
  run_.Stop();
  prgRun_->hide();
  cmdCancel_->hide();
  int analysed = 0, failed = 0, left = 0;
  rows_.clear();
  for (const batch::FileRun& run : runs) {
    rows_.push_back(SeriesRowOf(run));
    if (run.analysed) {
      ++analysed;
    } else if (run.status == batch::kNotRun) {
      ++left;
    } else {
      ++failed;
    }
  }
  samples_ = batch::Samples(runs);
  laws_ = fit::FitScalingLaws(samples_);
  tableCsv_ = batch::TableCsv(runs);
  haveResults_ = true;
  FillTable();
  DrawLaws();
  QString status = QStringLiteral("%1 of %2 files analysed in %3 s")
                       .arg(analysed)
                       .arg(runs.size())
                       .arg(seconds, 0, 'f', seconds < 10 ? 2 : 1);
  if (failed > 0) status += QStringLiteral("; %1 could not be (see Status)").arg(failed);
  if (left > 0) status += QStringLiteral("; cancelled before %1").arg(left);
  lblStatus_->setText(status + QStringLiteral("."));
  UpdateCommands();
  emit RunFinished();
}

void SeriesWindow::closeEvent(QCloseEvent* event) {
  // The list stays for the next opening; a run stops.
  if (Running()) {
    run_.Stop();
    prgRun_->hide();
    cmdCancel_->hide();
    ForgetResults();
  }
  event->accept();
}

// ---------------------------------------------------------------------------------------------
// Export.

void SeriesWindow::ExportTable() {
  if (!haveResults_) return;
  const std::string offered =
      files_.empty()
          ? "series.csv"
          : (std::filesystem::path(files_.front()).parent_path() / "series.csv").string();
  const std::optional<std::string> path =
      context_.dialogs.ChooseFile({.title = "Export the Series Table",
                                   .filters = {"CSV file (*.csv)"},
                                   .presetName = offered,
                                   .defaultExtension = "csv",
                                   .mustExist = true,
                                   .purpose = FilePurpose::Replace});
  if (!path) return;
  // Written as the batch tool writes --table: through a temporary file beside it.
  try {
    io::ReplaceTextFile(*path, tableCsv_);
  } catch (const FileWriteError& e) {
    context_.dialogs.Message("The table could not be written to " + *path + ":\r" + e.what());
    return;
  }
  lblStatus_->setText(Q("The table was written to " + *path + "."));
}

}  // namespace vorlane::ui
