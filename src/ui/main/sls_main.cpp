#include "ui/main/sls_main.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineF>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>

#include "batch/dls_inputs.h"
#include "fit/one_angle.h"
#include "geometry/preview_math.h"
#include "io/correlator_file.h"
#include "io/raw_data_reader.h"
#include "optics/standards_file.h"
#include "plot/palette.h"
#include "plot/plot_surface.h"
#include "text/number_text.h"
#include "ui/bases/apparent_rg_window.h"
#include "ui/common/dn_dc_receiver.h"
#include "ui/common/plot_export_menu.h"
#include "ui/common/qt_dialogs.h"
#include "ui/main/stacked_caption_button.h"
#include "ui/program_windows.h"
#include "ui/widgets/entry_box.h"
#include "ui/widgets/spin_button.h"
#include "ui/widgets/widget_factory.h"

namespace vorlane::ui {

using namespace geometry;  // the plot geometry of the core

namespace {

constexpr const char* kStartCaption = "SLS Data Interpretation";
constexpr const char* kReadingHint =
    "You can click on individual points to eliminate them, \r\n"
    "but it is better to elim. whole concentrations or angles first.";

// How near the pointer must come to a point of a preview plot for the tooltip to name it.
constexpr double kPointReachPixels = 8;

// Restores the pointer however the command ends.
class BusyScope {
 public:
  explicit BusyScope(Dialogs& dialogs) : dialogs_(dialogs) { dialogs_.SetBusy(true); }
  ~BusyScope() { End(); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  void End() {
    if (!busy_) return;
    busy_ = false;
    dialogs_.SetBusy(false);
  }

 private:
  Dialogs& dialogs_;
  bool busy_ = true;
};

// The reader names the file in most of its reasons; where it does not, the path goes first.
std::string ReadFailureText(const std::string& path, const std::string& reason) {
  if (reason.find(path) != std::string::npos) return reason;
  return path + "\r" + reason;
}

// The reader points a single correlator measurement at the batch tool's --inspect; in the window
// the way on is File > Open Measurement Set on the folder of such files.
std::string InWindowTerms(const std::string& path, std::string reason) {
  std::ifstream in(path, std::ios::binary);
  std::string head(64 * 1024, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  if (!io::LooksLikeCorrelatorFile(head)) return reason;
  const size_t tool = reason.find("vorlane-analyze --inspect");
  if (tool != std::string::npos) reason.erase(tool);
  while (!reason.empty() && reason.back() == ' ') reason.pop_back();
  const std::string folder = QFileInfo(Q(path)).absolutePath().toStdString();
  return reason + " File > Open Measurement Set on its folder (" + folder +
         ") makes one data set of the standard, the solvent and the solutions measured there.";
}

// A note put before the reading hint when the Isin plot has nothing to normalise by.
std::string IsinNote(IsinRatios::Status status) {
  switch (status) {
    case IsinRatios::Status::NoAngle90:
      return "This file has no reading at 90 degrees to normalise the solvent by, so the "
             "Isin(\xCE\xB8)/I90 plot shows only its reference line.";
    case IsinRatios::Status::ZeroAt90:
      return "The solvent reading at 90 degrees is 0, so there is nothing to normalise the "
             "solvent by, and the Isin(\xCE\xB8)/I90 plot shows only its reference line.";
    case IsinRatios::Status::Computed:
      break;
  }
  return {};
}

QLabel* AxisLabel(const QString& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

// The row under a plot: the x value at each end and the axis title between them.
QHBoxLayout* XAxisRow(QLabel* atLeft, QWidget* title, QLabel* atRight) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(atLeft);
  row->addStretch(1);
  row->addWidget(title);
  row->addStretch(1);
  row->addWidget(atRight);
  return row;
}

// A plot with its limit boxes at the top and bottom of its left edge, the y title between
// them, and the x axis row underneath.
QGroupBox* PlotFrame(const QString& caption, const char* name, plot::PlotSurface* plot,
                     EntryBox* top, QWidget* yTitle, EntryBox* bottom, QLayout* xRow) {
  auto* frame = new QGroupBox(caption);
  frame->setObjectName(QLatin1String(name));
  auto* grid = new QGridLayout(frame);
  grid->addWidget(top, 0, 0, Qt::AlignTop);
  grid->addWidget(yTitle, 1, 0, Qt::AlignCenter);
  grid->addWidget(bottom, 2, 0, Qt::AlignBottom);
  grid->addWidget(plot, 0, 1, 3, 1);
  grid->addLayout(xRow, 3, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(1, 1);
  return frame;
}

plot::PlotSurface* MakePlot(const char* name) {
  auto* plot = new plot::PlotSurface;
  plot->setObjectName(QLatin1String(name));
  plot->SetBackground(plot::PaletteColour(0));
  plot->setMinimumSize(280, 150);
  plot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  plot->setCursor(Qt::CrossCursor);
  // A click on a plot takes the focus, so a limit typed just before takes effect first.
  plot->setFocusPolicy(Qt::ClickFocus);
  plot->setEnabled(false);
  return plot;
}

// The tooltip of a preview plot whose y runs from yTop to yBottom, for the pointer at a pixel:
// the point a click there would pick, when the pointer is near enough to where it is drawn.
QString PreviewToolTip(const DataSet& d, PreviewPlot which, const plot::PlotSurface& plot,
                       const QPointF& pixel, double yTop, double yBottom,
                       const std::function<std::string(int, int)>& more = {}) {
  const QPointF user = plot.ToUser(pixel);
  const PickedPoint picked = PreviewPointAt(d, which, user.x(), user.y(), yTop, yBottom);
  if (!picked.Found()) return {};
  const PreviewPosition at = PreviewPointPosition(d, which, picked);
  const QPointF drawn = plot.ToPixel(QPointF(at.x, at.y));
  // Written so that a position that is not a number is never near.
  if (!(QLineF(drawn, pixel).length() <= kPointReachPixels)) return {};
  const std::string extra = more ? more(picked.conc, picked.angle) : std::string();
  return Q(PreviewPointText(d, which, picked) + (extra.empty() ? "" : "\n" + extra));
}

EntryBox* MakeLimitBox(const char* name, int width) {
  auto* box = new EntryBox;
  box->setObjectName(QLatin1String(name));
  box->setFixedWidth(width);
  // Each limit keeps its full text as its value and shows the digits every plot limit of the
  // program shows, so the same limit reads alike on both dependence plots.
  box->SetDisplayFormat(&EntryBox::FloatForm);
  return box;
}

}  // namespace

SLSMain::SLSMain(AppState& state, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), state_(state), dialogs_(dialogs), programWindows_(nullptr) {
  setObjectName(QStringLiteral("SLSMain"));
  setAcceptDrops(true);
  setWindowTitle(QLatin1String(kStartCaption));
  BuildControls();
  RegisterWindows();
  StartUp();
}

SLSMain::~SLSMain() {
  // The analysis windows are top-level windows of their own; they go with this one.
  for (WindowId id :
       {WindowId::Debye, WindowId::GridSetup, WindowId::Guinier, WindowId::RgvsC, WindowId::Summary,
        WindowId::VuData, WindowId::Zimm, WindowId::IvsC, WindowId::Cauchy, WindowId::SeeZimm,
        WindowId::Compare, WindowId::Series, WindowId::OneAngle, WindowId::Dls}) {
    QWidget* window = windows_.Find(id);
    if (window == nullptr) continue;
    windows_.Unload(id);
    delete window;
  }
}

WindowRegistry& SLSMain::Windows() {
  return windows_;
}

void SLSMain::BuildControls() {
  auto* root = new QHBoxLayout(this);
  root->setMenuBar(BuildMenuBar());
  auto* left = new QVBoxLayout;
  left->addWidget(BuildAngDepFrame(), 1);
  left->addWidget(BuildConcDepFrame(), 1);
  auto* right = new QVBoxLayout;
  right->addWidget(BuildCommandPanel(), 0);
  right->addWidget(BuildIsinFrame(), 1);
  right->addWidget(BuildInfoFrame(), 0);
  root->addLayout(left, 3);
  root->addLayout(right, 2);
  setMinimumSize(960, 640);
}

QGroupBox* SLSMain::BuildCommandPanel() {
  auto* frame = new QGroupBox(QStringLiteral("Main Menu/Data Select"));
  frame->setObjectName(QStringLiteral("Frame3D4"));
  const auto button = [frame](const char* name, const char* caption, bool enabled) {
    auto* b = new QPushButton(QString::fromUtf8(caption), frame);
    b->setObjectName(QLatin1String(name));
    b->setEnabled(enabled);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return b;
  };
  const auto stacked = [frame](const char* name, const char* caption) {
    auto* b = new StackedCaptionButton(QString::fromUtf8(caption), frame);
    b->setObjectName(QLatin1String(name));
    b->setEnabled(false);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return b;
  };
  cmdOpenGal_ = button("cmdOpenGal", "&Open .GAL", true);
  cmd3DExit_ = button("cmd3DExit", "E&xit SLS", true);
  cmd3DKillConc_ = button("Cmd3DKillConc", "Kill a &Conc", false);
  cmd3DKillAngle_ = button("cmd3DKillAngle", "Kill an &Angle", false);
  cmd3DYes_ = button("cmd3DYes", "&Yes (Kill!)", false);
  cmd3DNo_ = button("cmd3DNo", "&No (Revert!)", false);
  cmd3DSurvivors_ = button("cmd3DSurvivors", "&See Survivors", false);
  cmd3DViewData_ = button("cmd3DViewData", "&View Data Set", false);
  cmdGuinier_ = stacked("cmdGuinier", "      &Guinier          Any Shape");
  cmdOrigin_ = button("cmdOrigin", "Make Origin &Worksheet", false);
  cmdDebye_ = stacked("cmdDebye", "   &Debye  Random Coil");
  cmdSpecial_ = button("cmdSpecial", "Special", false);
  cmdSpecial_->setToolTip(
      QStringLiteral("Compares the Guinier, Zimm, Berry and Debye extrapolations to q = 0 on the "
                     "current screening, carried to Rg, Mw and A2, and recommends the one least "
                     "biased for these data."));
  cmdOneAngle_ = button("cmdOneAngle", "Debye plot (one ang&le)", false);
  cmdOneAngle_->setToolTip(
      QStringLiteral("Mw and A2 from c/R against c at one angle, for polymers too small for an "
                     "angular dependence or files measured at one angle; gives no Rg."));
  cmdDls_ = button("cmdDls", "Dynamic lig&ht scattering", false);
  cmdDls_->setToolTip(
      QStringLiteral("The correlation functions the measurement carries: each one's decay rate, "
                     "Γ against q², D against c, the hydrodynamic radius and Rg/Rh."));
  cmdResults_ = button("cmdResults", "&Results", false);
  cmdFindDust_ = button("cmdFindDust", "Find D&ust", false);
  cmdFindDust_->setToolTip(QString::fromStdString(
      "Rings the readings that stand out of a robust fit of their concentration against q\u00b2 "
      "(Berry's, or the recommended route's) or of their angle's c/R against c by more than " +
      text::DisplayForm(fit::kDefaultDustSigmas) +
      " robust SDs (less for a reading too high, as dust makes it). Nothing is deleted."));
  cmdDeleteSuggested_ = button("cmdDeleteSuggested", "De&lete Suggested", false);
  cmdDeleteSuggested_->setToolTip(
      QStringLiteral("Deletes the ringed readings as one step, which Undo takes back."));
  cmdResults_->setToolTip(
      QStringLiteral("Shows the summary of the last results again while the data, the screening "
                     "and the fits they came from are unchanged."));
  spnSelect_ = new SpinButton(frame);
  spnSelect_->setObjectName(QStringLiteral("spnSelect"));
  // Every row as high as the tallest: the two-line captions and the spin button's arrows.
  const int rowHeight = std::max({cmdGuinier_->sizeHint().height(), cmdDebye_->sizeHint().height(),
                                  spnSelect_->sizeHint().height()});
  for (QPushButton* b : frame->findChildren<QPushButton*>()) b->setMinimumHeight(rowHeight);
  spnSelect_->setFixedHeight(rowHeight);

  // Rows of two; the spin button stands between Yes and No.
  auto* grid = new QGridLayout(frame);
  grid->addWidget(cmdOpenGal_, 0, 0, 1, 2);
  grid->addWidget(cmd3DExit_, 0, 2);
  grid->addWidget(cmd3DKillConc_, 1, 0, 1, 2);
  grid->addWidget(cmd3DKillAngle_, 1, 2);
  grid->addWidget(cmd3DYes_, 2, 0);
  grid->addWidget(spnSelect_, 2, 1);
  grid->addWidget(cmd3DNo_, 2, 2);
  grid->addWidget(cmd3DSurvivors_, 3, 0, 1, 2);
  grid->addWidget(cmd3DViewData_, 3, 2);
  grid->addWidget(cmdGuinier_, 4, 0, 1, 2);
  grid->addWidget(cmdOrigin_, 4, 2);
  grid->addWidget(cmdDebye_, 5, 0, 1, 2);
  grid->addWidget(cmdSpecial_, 5, 2);
  grid->addWidget(cmdResults_, 6, 0, 1, 2);
  grid->addWidget(cmdOneAngle_, 6, 2);
  grid->addWidget(cmdFindDust_, 7, 0, 1, 2);
  grid->addWidget(cmdDeleteSuggested_, 7, 2);
  grid->addWidget(cmdDls_, 8, 0, 1, 3);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(2, 1);

  connect(cmdOpenGal_, &QPushButton::clicked, this, &SLSMain::OpenGal);
  connect(cmd3DExit_, &QPushButton::clicked, this, &SLSMain::EndProgram);
  connect(cmd3DKillConc_, &QPushButton::clicked, this, &SLSMain::KillConc);
  connect(cmd3DKillAngle_, &QPushButton::clicked, this, &SLSMain::KillAngle);
  connect(cmd3DYes_, &QPushButton::clicked, this, &SLSMain::KillSelection);
  connect(cmd3DNo_, &QPushButton::clicked, this, &SLSMain::RestoreEverything);
  connect(spnSelect_, &SpinButton::Down, this, [this] { SpinBy(-1); });
  connect(spnSelect_, &SpinButton::Up, this, [this] { SpinBy(1); });
  connect(cmd3DSurvivors_, &QPushButton::clicked, this, &SLSMain::ShowSurvivors);
  connect(cmd3DViewData_, &QPushButton::clicked, this, &SLSMain::ViewData);
  connect(cmdFindDust_, &QPushButton::clicked, this, &SLSMain::FindDust);
  connect(cmdDeleteSuggested_, &QPushButton::clicked, this, &SLSMain::DeleteSuggested);
  connect(cmdGuinier_, &QPushButton::clicked, this,
          [this] { OpenRoute(AngularMethod::Guinier, WindowId::Guinier); });
  connect(cmdDebye_, &QPushButton::clicked, this,
          [this] { OpenRoute(AngularMethod::Debye, WindowId::Debye); });
  connect(cmdOneAngle_, &QPushButton::clicked, this, &SLSMain::OpenOneAngle);
  connect(cmdDls_, &QPushButton::clicked, this, &SLSMain::OpenDls);
  connect(cmdOrigin_, &QPushButton::clicked, this, &SLSMain::MakeOriginWorksheet);
  connect(cmdResults_, &QPushButton::clicked, this, &SLSMain::ShowKeptResults);
  connect(cmdSpecial_, &QPushButton::clicked, this, [this] {
    hide();
    windows_.Show(WindowId::Compare);
  });
  return frame;
}

QGroupBox* SLSMain::BuildAngDepFrame() {
  const int boxWidth = fontMetrics().horizontalAdvance(QStringLiteral("-0.0000000000000000")) + 12;
  picAngDep_ = MakePlot("picAngDep");
  picAngDep_->SetDrawWidth(2);
  angDepYmax_ = MakeLimitBox("AngDepYmax", boxWidth);
  angDepYmin_ = MakeLimitBox("AngDepYmin", boxWidth);
  auto* yTitle = AxisLabel(QStringLiteral("c/R (cgs)"), "Panel3D7", nullptr);
  auto* xRow = XAxisRow(AxisLabel(QStringLiteral("0"), "lblAngDepXmin", nullptr),
                        AxisLabel(QString::fromUtf8("sin\xC2\xB2(\xCE\xB8/2)"), "Label1", nullptr),
                        AxisLabel(QStringLiteral("1"), "lblAngDepXmax", nullptr));
  QGroupBox* frame = PlotFrame(QStringLiteral("Angular Dependence"), "Frame3D1", picAngDep_,
                               angDepYmax_, yTitle, angDepYmin_, xRow);

  // Retyped limits take effect on Enter or when the box is left.
  for (EntryBox* box : {angDepYmin_, angDepYmax_}) {
    box->setEnabled(false);
    connect(box, &EntryBox::EnterPressed, this, &SLSMain::ApplyAngDepLimits);
    connect(box, &EntryBox::FocusLost, this, &SLSMain::ApplyAngDepLimits);
  }
  connect(picAngDep_, &plot::PlotSurface::MouseUp, this,
          [this](double x, double y, Qt::MouseButton) { PickAngDepPoint(x, y); });
  // The tooltip names the point a click would pick, with the same limits.
  picAngDep_->SetToolTipSource([this](QPointF pixel) {
    return PreviewToolTip(state_.data, PreviewPlot::AngDep, *picAngDep_, pixel,
                          angDepYmax_->Number(), angDepYmin_->Number(),
                          [this](int c, int a) { return DustTip(c, a); });
  });
  return frame;
}

QGroupBox* SLSMain::BuildConcDepFrame() {
  const int boxWidth = fontMetrics().horizontalAdvance(QStringLiteral("-0.0000000000000000")) + 12;
  picConcDep_ = MakePlot("picConcDep");
  picConcDep_->SetDrawWidth(2);
  concDepYmax_ = MakeLimitBox("ConcDepYmax", boxWidth);
  concDepYmin_ = MakeLimitBox("ConcDepYmin", boxWidth);
  auto* yTitle = AxisLabel(QStringLiteral("c/R (cgs)"), "Panel3D8", nullptr);
  auto* xRow =
      XAxisRow(AxisLabel(QStringLiteral("0"), "lblConcDepXmin", nullptr),
               AxisLabel(QString::fromUtf8("c/g-mL\xE2\x81\xBB\xC2\xB9"), "Label5", nullptr),
               AxisLabel(QStringLiteral("1.2*Cmax"), "lblConcDepXmax", nullptr));
  QGroupBox* frame = PlotFrame(QStringLiteral("Concentration Dependence"), "Frame3D2", picConcDep_,
                               concDepYmax_, yTitle, concDepYmin_, xRow);
  for (EntryBox* box : {concDepYmin_, concDepYmax_}) {
    box->setEnabled(false);
    connect(box, &EntryBox::EnterPressed, this, &SLSMain::ApplyConcDepLimits);
    connect(box, &EntryBox::FocusLost, this, &SLSMain::ApplyConcDepLimits);
  }
  connect(picConcDep_, &plot::PlotSurface::MouseUp, this,
          [this](double x, double y, Qt::MouseButton) { PickConcDepPoint(x, y); });
  picConcDep_->SetToolTipSource([this](QPointF pixel) {
    return PreviewToolTip(state_.data, PreviewPlot::ConcDep, *picConcDep_, pixel,
                          concDepYmax_->Number(), concDepYmin_->Number(),
                          [this](int c, int a) { return DustTip(c, a); });
  });
  return frame;
}

QGroupBox* SLSMain::BuildIsinFrame() {
  const int boxWidth = fontMetrics().horizontalAdvance(QStringLiteral("-0.000000")) + 12;
  picISin_ = MakePlot("picISin");
  picISin_->setMinimumSize(240, 130);
  iSinYmax_ = MakeLimitBox("ISinYmax", boxWidth);
  iSinYmin_ = MakeLimitBox("ISinYmin", boxWidth);

  // Isin(theta) over I90, stacked as a fraction.
  auto* yTitle = new QWidget;
  auto* stack = new QVBoxLayout(yTitle);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(1);
  auto* numerator = AxisLabel(QString::fromUtf8("Isin(\xCE\xB8)"), "Panel3D9", yTitle);
  auto* bar = new QFrame(yTitle);
  bar->setFrameShape(QFrame::HLine);
  auto* denominator = AxisLabel(QStringLiteral("I90"), "Panel3D1", yTitle);
  stack->addWidget(numerator, 0, Qt::AlignHCenter);
  stack->addWidget(bar);
  stack->addWidget(denominator, 0, Qt::AlignHCenter);

  auto* xRow = XAxisRow(AxisLabel(QStringLiteral("0"), "lblZeroAng", nullptr),
                        AxisLabel(QString::fromUtf8("\xCE\xB8"), "Panel3D6", nullptr),
                        AxisLabel(QStringLiteral("180"), "lbl180ang", nullptr));
  QGroupBox* frame = PlotFrame(QStringLiteral("Isin(theta)/I90 vs theta"), "ISinFrame", picISin_,
                               iSinYmax_, yTitle, iSinYmin_, xRow);

  // What the Isin plot draws with never changes.
  picISin_->SetFillStyle(plot::FillStyle::Solid);
  picISin_->SetFillColour(QColor(255, 0, 0));
  picISin_->SetDrawWidth(1);

  // A typed limit is stored at once but drawn only on Enter or when the box is left.
  connect(iSinYmin_, &EntryBox::Changed, this, [this] { state_.iSinYMin = iSinYmin_->Number(); });
  connect(iSinYmax_, &EntryBox::Changed, this, [this] { state_.iSinYMax = iSinYmax_->Number(); });
  for (EntryBox* box : {iSinYmin_, iSinYmax_}) {
    const auto redraw = [this] {
      picISin_->Clear();
      DrawIsinPlot();
    };
    connect(box, &EntryBox::EnterPressed, this, redraw);
    connect(box, &EntryBox::FocusLost, this, redraw);
  }
  connect(picISin_, &plot::PlotSurface::Clicked, this,
          [this](double, double, Qt::MouseButton) { DrawIsinPlot(); });
  return frame;
}

QGroupBox* SLSMain::BuildInfoFrame() {
  auto* frame = new QGroupBox;
  frame->setObjectName(QStringLiteral("Frm3DInfo"));
  auto* layout = new QVBoxLayout(frame);
  txtInfo_ = new QPlainTextEdit(frame);
  txtInfo_->setObjectName(QStringLiteral("txtInfo"));
  txtInfo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtInfo_->setTabChangesFocus(true);
  txtInfo_->setMinimumHeight(fontMetrics().lineSpacing() * 4 + 12);
  txtInfo_->setMaximumHeight(fontMetrics().lineSpacing() * 7 + 12);
  layout->addWidget(txtInfo_);
  return frame;
}

void SLSMain::RegisterWindows() {
  // The analysis windows come back here through the registry.
  windows_.SetMainWindow(this);
  // Every plot of every window can be saved or copied from its corner button.
  const DataFileSource dataFile = [this] { return state_.dataFilePath; };
  ConnectPlotExport(this, dialogs_, dataFile);
  windows_.SetLoadHook(
      [this, dataFile](QWidget* window) { ConnectPlotExport(window, dialogs_, dataFile); });
  programWindows_ =
      std::make_unique<ProgramWindows>(WindowContext{state_, dialogs_, windows_}, this);
}

void SLSMain::StartUp() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    resize(area.size());
    move(area.topLeft());
  }
  setWindowState(windowState() | Qt::WindowMaximized);

  state_.appPath = QCoreApplication::applicationDirPath().toStdString();
  state_.dataFilePath = "*.GAL";
  state_.originPattern = "*.DAT";
  iSinYmin_->setEnabled(true);
  iSinYmax_->setEnabled(true);
  iSinYmin_->SetValue(Q(text::DisplayForm(0.95)));
  iSinYmax_->SetValue(Q(text::DisplayForm(1.05)));
  DrawIsinPlot();
}

void SLSMain::OpenGal() {
  OpenChosen([this]() {
    FileDialogSpec request;
    request.filters = {"Raw data file (*.GAL)", "Origin data file (*.DAT)",
                       "Goniometer export, open table or measurement set (*.csv *.CSV)",
                       "All files (*)"};
    request.presetName = state_.dataFilePath;
    return dialogs_.ChooseFile(request);
  });
}

void SLSMain::OpenFile(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  // A folder (dropped on the window) is a measurement set to be put together.
  if (QFileInfo(absolute).isDir()) {
    OpenMeasurementFolder(absolute);
    return;
  }
  // A session given on the command line or dropped on the window is replayed.
  if (absolute.endsWith(QStringLiteral(".vsession"), Qt::CaseInsensitive)) {
    OpenSessionFile(absolute.toStdString());
    return;
  }
  OpenChosen([&absolute]() { return std::optional<std::string>(absolute.toStdString()); });
}

void SLSMain::OpenAtStart(const QStringList& files) {
  if (files.isEmpty()) return;
  const QString file = files.front();
  QTimer::singleShot(0, this, [this, file]() { OpenFile(file); });
}

void SLSMain::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() == 1 && urls.front().isLocalFile()) event->acceptProposedAction();
}

void SLSMain::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  // Opening shows message boxes; let the drop finish first.
  const QString path = urls.front().toLocalFile();
  QTimer::singleShot(0, this, [this, path]() { OpenFile(path); });
}

void SLSMain::OpenChosen(const std::function<std::optional<std::string>()>& choose) {
  // The new file is chosen and read before anything of the analysis on screen goes: a cancelled
  // dialog or a refused file leaves the program as it was.
  const std::optional<std::string> chosen = choose();
  if (!chosen) return;
  const io::StandardSettings standards = StandardSettingsToRead();
  std::optional<io::Measurement> read =
      ReadToOpen(*chosen, [&chosen, &standards](const io::InputCallback& ask) {
        return io::ReadMeasurementFile(*chosen, ask, std::nullopt, &standards);
      });
  if (read) ShowOpened(*chosen, std::move(*read));
}

io::StandardSettings SLSMain::StandardSettingsToRead() {
  io::StandardSettings settings;
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  if (folder.isEmpty()) return settings;
  const QString path = QDir(folder).filePath(QStringLiteral("standards.csv"));
  if (!QFileInfo::exists(path)) return settings;
  try {
    settings.laboratory = std::make_shared<const optics::StandardsTable>(
        optics::ReadStandardsFile(path.toStdString()));
  } catch (const optics::StandardsFileError& e) {
    dialogs_.Message(std::string("The laboratory's standards file cannot be read:\r") + e.what() +
                     "\rThe file is read without it.");
  }
  return settings;
}

std::optional<io::Measurement> SLSMain::ReadToOpen(
    const std::string& path, const std::function<io::Measurement(const io::InputCallback&)>& read,
    bool* refused) {
  if (refused != nullptr) *refused = false;
  std::optional<io::Measurement> data;
  {
    BusyScope busy(dialogs_);
    const io::InputCallback ask = [this](const io::InputRequest& request) {
      return dialogs_.Input(request.prompt, request.title, request.defaultText);
    };
    try {
      data = read(ask);
      // One correlator measurement is no data set: refused, saying what it is.
      if (!data->data) io::TakeDataSet(std::move(*data));
    } catch (const std::exception& e) {
      // RawDataError above all; anything else the reading runs into is reported the same way.
      busy.End();
      dialogs_.Message(ReadFailureText(path, InWindowTerms(path, e.what())));
      if (refused != nullptr) *refused = true;
      return std::nullopt;
    }
  }
  const std::string name = QFileInfo(Q(path)).fileName().toStdString();
  if (!MayLoseResults("Read " + name + " without saving them?")) return std::nullopt;
  return data;
}

void SLSMain::ShowOpened(const std::string& path, io::Measurement read) {
  if (state_.openCount < std::numeric_limits<int16_t>::max()) ++state_.openCount;
  if (state_.openCount > 1) ResetProgram();
  state_.dataFilePath = path;
  state_.dataSha256 = read.sha256;
  // The correlation functions come with the measurement; the choices about them start afresh.
  state_.dlsInputs = batch::DlsInputsOf(read);
  state_.dlsChoices = {};
  state_.dlsHistory = {};
  setWindowTitle(Q("Vorlane:  " + state_.dataFilePath));
  ShowDataSet(std::move(*read.data));
  UpdateResultsCommand();
  SetDataCommandsEnabled(true);
  cmd3DKillConc_->setFocus();
}

// Takes the data set read from dataFilePath, reports what it holds and draws the plots.
void SLSMain::ShowDataSet(DataSet data) {
  LoadDataSet(state_, std::move(data));
  dialogs_.Message(io::OpenSummaryText(state_.dataFilePath, state_.data));
  DrawIsinPlot();
  ShowAngDepPlot();
  ShowConcDepPlot();
  std::string info = kReadingHint;
  if (state_.data.numAngles > 0) {
    const std::string note = IsinNote(ComputeIsinRatios(state_.data).status);
    if (!note.empty()) info = note + "\r\n" + info;
  }
  SetInfo(info);
}

void SLSMain::ResetProgram() {
  dialogs_.Message("Resetting the Program");
  picAngDep_->Clear();
  picConcDep_->Clear();
  picISin_->Clear();
  state_.resultsFilePath.clear();
  windows_.UnloadFlagged();
  ClearForReset(state_);
}

void SLSMain::SetDataCommandsEnabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{
           cmd3DKillAngle_, cmd3DKillConc_, cmd3DViewData_, cmd3DSurvivors_, cmdGuinier_, cmdDebye_,
           cmdOrigin_, cmdSpecial_, cmdOneAngle_, cmdFindDust_, picISin_, picAngDep_,
           picConcDep_}) {
    w->setEnabled(enabled);
  }
  if (!enabled) cmdDeleteSuggested_->setEnabled(false);
  // Only a measurement that carries correlation functions has anything to show there.
  cmdDls_->setEnabled(enabled && batch::HasCorrelation(state_.dlsInputs));
  // One angle holds no angular dependence: its only route is the Debye plot at that angle.
  if (enabled && state_.data.numAngles == 1) {
    for (QWidget* w : std::initializer_list<QWidget*>{cmdGuinier_, cmdDebye_, cmdSpecial_}) {
      w->setEnabled(false);
    }
  }
  // Yes and No confirm Kill a Conc or Kill an Angle: once a file is read afresh no mode is
  // chosen, and until one is they would do nothing.
  const bool modeChosen = state_.killConcMode || state_.killAngleMode;
  cmd3DYes_->setEnabled(enabled && modeChosen);
  cmd3DNo_->setEnabled(enabled && modeChosen);
  if (!enabled) spnSelect_->setEnabled(false);
  UpdateResultsCommand();
  UpdateHistoryActions();
}

void SLSMain::ViewData() {
  hide();
  windows_.Show(WindowId::VuData);
}

void SLSMain::OpenRoute(AngularMethod method, WindowId id) {
  // The Guinier and Debye windows take Rg from the apparent radii against c, each solution at
  // the order its window gives it (the grid fit at none), and a dn/dc typed in the comparison
  // belongs to the route it handed on.
  Route route;
  route.method = method;
  route.order = method == AngularMethod::Debye ? std::optional<int16_t>(0) : std::nullopt;
  SetRoute(state_, route);
  state_.dnDcFromComparison = 0;
  hide();
  DrawRoutePreview(windows_.Show(id));
  state_.curConc = 0;
}

void SLSMain::OpenOneAngle() {
  // A window with nothing to plot would only show empty limits and a refused fit.
  if (!fit::AnyAngleWithReadings(state_.data)) {
    dialogs_.Message(fit::kNoAngleWithReadings);
    return;
  }
  // The window takes its route as it loads; a dn/dc typed in the comparison belongs to another.
  state_.dnDcFromComparison = 0;
  if (windows_.Find(WindowId::OneAngle) != nullptr) windows_.Unload(WindowId::OneAngle);
  hide();
  windows_.Show(WindowId::OneAngle);
  state_.curConc = 0;
}

void SLSMain::OpenDls() {
  if (!batch::HasCorrelation(state_.dlsInputs)) return;
  hide();
  if (QWidget* window = windows_.Show(WindowId::Dls)) {
    window->raise();
    window->activateWindow();
  }
}

// The route window draws every concentration's points when the main window hands over to it.
void SLSMain::DrawRoutePreview(QWidget* route) {
  if (auto* window = qobject_cast<ApparentRgWindow*>(route)) window->DrawPreview();
}

void SLSMain::EndProgram() {
  if (!MayLoseResults("Leave Vorlane without saving them?")) return;
  QCoreApplication::exit(0);
}

void SLSMain::closeEvent(QCloseEvent* event) {
  // Closing the main window is the same as Exit, and can be called off the same way.
  if (!MayLoseResults("Leave Vorlane without saving them?")) {
    event->ignore();
    return;
  }
  event->accept();
  QCoreApplication::exit(0);
}

void SLSMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // "Session saved to ..." said of an analysis that has since changed would mislead.
  if (sessionSavedFor_ && !(*sessionSavedFor_ == ResultInputsOf(state_))) {
    sessionSavedFor_.reset();
    SetInfo(kReadingHint);
  }
  UpdateResultsCommand();
}

bool SLSMain::MayLoseResults(const std::string& question) {
  if (!KeptResultsUnsaved(state_)) return true;
  const KeptResults& kept = state_.keptResults;
  std::string text =
      "The results for " + QFileInfo(Q(kept.inputs.dataFilePath)).fileName().toStdString() +
      " (Mw = " + text::DisplayForm(kept.mw) + " g/mol) have not been saved to disk.";
  if (KeptResultsCurrent(state_)) {
    text += "\rResults, then Save to Disk, or File, then Save Session As, keeps them.";
  }
  text += "\r\r" + question;
  return dialogs_.Ask(text, "Unsaved Results", Buttons::YesNo, Answer::No) == Answer::Yes;
}

void SLSMain::UpdateResultsCommand() {
  cmdResults_->setEnabled(KeptResultsCurrent(state_));
}

void SLSMain::ShowKeptResults() {
  UpdateResultsCommand();
  if (!cmdResults_->isEnabled()) return;
  const KeptResults kept = state_.keptResults;
  SetRoute(state_, kept.route);
  hide();
  if (auto* summary = dynamic_cast<DnDcReceiver*>(windows_.Show(WindowId::Summary))) {
    summary->RestoreResults(Q(kept.dnDcText), Q(kept.dnDcErrText));
  }
}

void SLSMain::SetInfo(const std::string& text) {
  txtInfo_->setPlainText(DisplayLineBreaks(text));
}

}  // namespace vorlane::ui
