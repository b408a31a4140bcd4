#include "ui/debye/debye.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "geometry/guinier_geometry.h"
#include "plot/palette.h"
#include "plot/plot_surface.h"
#include "state/errors.h"
#include "text/number_text.h"
#include "ui/common/rg_box_mark.h"
#include "ui/rgvsc/rgvs_c.h"
#include "ui/widgets/spin_button.h"
#include "ui/widgets/widget_factory.h"

namespace vorlane::ui {

using namespace geometry;  // the plot geometry of the core

using plot::FillStyle;
using plot::PaletteColour;

namespace {

// The limit spins beside the plot.
constexpr QSize kSpinSize(22, 34);

constexpr const char* kLoadInfo =
    "Debye Analysis is appropriate for random coils.  Set the scales and click Analyze.  You may "
    "wish to right click now to adjust fit parameters.";
constexpr const char* kAllDoneMessage =
    "You have analyzed each concentration. \rTo do over, click 'Return to Main.'  \rTo go ahead, "
    "click 'Continue' which will appear.  ";

constexpr double kPointRadius = 0.1;  // x units (q^2 / 1e10 cm^-2)
constexpr int kFitFill = 2;           // green dots of the concentration being fitted
constexpr int kCurveColour = 0;
constexpr int kLastOutline = 15;  // concentrations above it share its colour

const QColor kPlotBackground(212, 208, 200);

// The limit boxes only show the limits; the spin buttons set them.
QLineEdit* MakeLimitBox(const char* name, int width, QWidget* parent) {
  auto* box = MakeReadout(name, width, parent);
  box->setText(QStringLiteral("Text1"));
  box->setEnabled(false);
  return box;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The clock.

ClockFace::ClockFace(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(sizeHint());
}

QSize ClockFace::sizeHint() const {
  return {44, 44};
}

void ClockFace::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double side = std::min(width(), height()) - 4;
  painter.translate(width() / 2.0, height() / 2.0);
  painter.scale(side / 200.0, side / 200.0);

  painter.setPen(QPen(Qt::black, 8));
  painter.setBrush(QColor(255, 255, 224));
  painter.drawEllipse(QPointF(0, 0), 96, 96);
  for (int hour = 0; hour < 12; ++hour) {
    painter.save();
    painter.rotate(hour * 30.0);
    painter.setPen(QPen(Qt::black, hour % 3 == 0 ? 10 : 5));
    painter.drawLine(QPointF(0, -82), QPointF(0, -70));
    painter.restore();
  }
  // Ten past ten, as clocks are shown.
  painter.setPen(QPen(Qt::black, 10, Qt::SolidLine, Qt::RoundCap));
  painter.save();
  painter.rotate(-55);
  painter.drawLine(QPointF(0, 0), QPointF(0, -45));
  painter.restore();
  painter.save();
  painter.rotate(60);
  painter.setPen(QPen(Qt::black, 6, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(0, 0), QPointF(0, -68));
  painter.restore();
  painter.setBrush(Qt::black);
  painter.drawEllipse(QPointF(0, 0), 6, 6);
}

// ---------------------------------------------------------------------------------------------
// A grid fit running in the background: its own copy of the data, so that nothing it reads can
// change under it, and a flag the window sets to stop it.

struct Debye::Job {
  DataSet data;
  fit::DebyeGrid grid;
  float xMax = 0;
  int16_t conc = 0;
  FitPoints points{};
  std::atomic<bool> cancel{false};
};

Debye::Debye(WindowContext context, QWidget* parent)
    : QWidget(parent), context_(context), state_(context.state) {
  setObjectName(QStringLiteral("Debye"));
  setWindowTitle(QStringLiteral("Debye Coil Fit"));
  BuildControls();
  Connect();
  resize(1280, 800);
  setWindowState(windowState() | Qt::WindowMaximized);
  Load();
}

Debye::~Debye() {
  StopWorker();
}

// ---------------------------------------------------------------------------------------------
// Building the window.

void Debye::BuildControls() {
  QLayout* topRow = BuildTopRow();
  picDebye_ = new plot::PlotSurface(this);
  picDebye_->setObjectName(QStringLiteral("picDebye"));
  picDebye_->SetBackground(kPlotBackground);
  picDebye_->SetDrawWidth(2);
  picDebye_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  picDebye_->setMinimumSize(400, 300);
  BuildPlotOverlay();

  auto* middle = new QGridLayout;
  middle->setHorizontalSpacing(8);
  middle->setVerticalSpacing(4);
  middle->addLayout(BuildYColumn(), 0, 0);
  middle->addWidget(picDebye_, 0, 1);
  middle->addLayout(BuildRgColumn(), 0, 2, 2, 1);
  middle->addLayout(BuildXRow(), 1, 1);
  middle->setColumnStretch(1, 1);
  middle->setRowStretch(0, 1);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 8, 10, 8);
  root->setSpacing(8);
  root->addLayout(topRow);
  root->addLayout(middle, 1);
  root->addLayout(BuildConcRow());

  QWidget* const order[] = {cmdAnalyze_, command1_, cmdCancel_, cmdContinue_};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  cmdAnalyze_->setFocus();
}

QLayout* Debye::BuildTopRow() {
  cmdAnalyze_ = new QPushButton(QStringLiteral("&Analyze"), this);
  cmdAnalyze_->setObjectName(QStringLiteral("cmdAnalyze"));
  command1_ = new QPushButton(QStringLiteral("&Return to Main"), this);
  command1_->setObjectName(QStringLiteral("Command1"));
  const int width = fontMetrics().horizontalAdvance(QStringLiteral("Return to Main")) + 40;
  for (QPushButton* b : {cmdAnalyze_, command1_}) {
    b->setMinimumWidth(width);
    b->setMinimumHeight(34);
  }

  lblInfo_ = MakeLabel(QStringLiteral("Info:  "), "lblInfo", this);
  lblInfo_->setFrameShape(QFrame::StyledPanel);
  lblInfo_->setFrameShadow(QFrame::Sunken);
  lblInfo_->setWordWrap(true);
  lblInfo_->setMargin(4);
  lblInfo_->setMinimumHeight(fontMetrics().lineSpacing() * 2 + 14);
  lblInfo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

  // The progress of a long fit and the way to stop it, shown only while one runs.
  prgFit_ = new QProgressBar(this);
  prgFit_->setObjectName(QStringLiteral("prgFit"));
  prgFit_->setRange(0, 100);
  prgFit_->setFixedWidth(160);
  cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel_->setMinimumHeight(34);
  for (QWidget* w : {static_cast<QWidget*>(prgFit_), static_cast<QWidget*>(cmdCancel_)}) {
    KeepPlaceWhenHidden(w);
    w->hide();
  }

  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addWidget(cmdAnalyze_, 0, Qt::AlignVCenter);
  row->addWidget(command1_, 0, Qt::AlignVCenter);
  row->addWidget(lblInfo_, 1);
  row->addWidget(prgFit_, 0, Qt::AlignVCenter);
  row->addWidget(cmdCancel_, 0, Qt::AlignVCenter);
  return row;
}

QLayout* Debye::BuildYColumn() {
  const int width = fontMetrics().horizontalAdvance(QStringLiteral("-00.0000000")) + 12;
  txtYmax_ = MakeLimitBox("txtYmax", width, this);
  txtYmin_ = MakeLimitBox("txtYmin", width, this);
  spin2_ = MakeSpin("Spin2", this, kSpinSize);
  spin1_ = MakeSpin("Spin1", this, kSpinSize);
  // R(theta); one label holds what the symbol font spread over two.
  auto* caption = MakeLabel(QString::fromUtf8("R(\xCE\xB8)"), "lblY(0)", this);

  auto* column = new QVBoxLayout;
  column->setSpacing(2);
  column->addWidget(txtYmax_);
  column->addWidget(spin2_, 0, Qt::AlignHCenter);
  column->addStretch(1);
  column->addWidget(caption, 0, Qt::AlignHCenter);
  column->addStretch(1);
  column->addWidget(spin1_, 0, Qt::AlignHCenter);
  column->addWidget(txtYmin_);
  KeepPlaceWhenHidden(spin2_);
  KeepPlaceWhenHidden(spin1_);
  return column;
}

QLayout* Debye::BuildXRow() {
  const int width = fontMetrics().horizontalAdvance(QStringLiteral("-00.0000000")) + 12;
  txtXmin_ = MakeLimitBox("txtXmin", width, this);
  txtXmax_ = MakeLimitBox("txtXmax", width, this);
  spnXmin_ = MakeSpin("spnXmin", this, kSpinSize);
  spnXmax_ = MakeSpin("spnXmax", this, kSpinSize);
  auto* caption =
      MakeLabel(QString::fromUtf8("q\xC2\xB2 / 10\xC2\xB9\xE2\x81\xB0 cm\xE2\x81\xBB\xC2\xB2"),
                "lblX1(0)", this);

  const int height = txtXmin_->sizeHint().height() + 4;
  spnXmin_->setFixedSize(20, height);
  spnXmax_->setFixedSize(20, height);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  row->addWidget(txtXmin_);
  row->addWidget(spnXmin_);
  row->addStretch(1);
  row->addWidget(caption);
  row->addStretch(1);
  row->addWidget(spnXmax_);
  row->addWidget(txtXmax_);
  KeepPlaceWhenHidden(spnXmin_);
  KeepPlaceWhenHidden(spnXmax_);
  return row;
}

QLayout* Debye::BuildConcRow() {
  const int narrow = fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 14;
  txtConcNum_ = MakeReadout("txtConcNum", narrow, this);
  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  row->addWidget(MakeLabel(QStringLiteral("Conc#"), "lblConcNum", this));
  row->addWidget(txtConcNum_);
  row->addStretch(1);
  return row;
}

QLayout* Debye::BuildRgColumn() {
  lblRgApp_ = MakeLabel(QStringLiteral("Rg"), "lblRgApp", this);
  lblApp_ = MakeLabel(QStringLiteral("app"), "lblApp", this);
  lblNaught_ = MakeLabel(QString::fromUtf8(" / \xC3\x85"), "lblNaught", this);
  QFont small = lblApp_->font();
  small.setPointSizeF(small.pointSizeF() * 0.75);
  lblApp_->setFont(small);
  auto* heading = new QHBoxLayout;
  heading->setSpacing(0);
  heading->addStretch(1);
  heading->addWidget(lblRgApp_, 0, Qt::AlignBottom);
  heading->addWidget(lblApp_, 0, Qt::AlignBottom);
  heading->addWidget(lblNaught_, 0, Qt::AlignBottom);
  heading->addStretch(1);
  for (QLabel* l : {lblRgApp_, lblApp_, lblNaught_}) {
    KeepPlaceWhenHidden(l);
    l->hide();
  }

  auto* rows = new QGridLayout;
  rows->setHorizontalSpacing(4);
  rows->setVerticalSpacing(3);
  const int width = fontMetrics().horizontalAdvance(QStringLiteral(" 00000.000")) + 16;
  QFont numberFont = font();
  numberFont.setPointSizeF(numberFont.pointSizeF() * 0.85);
  for (int c = 1; c <= kRgBoxes; ++c) {
    const std::string name = "txtRgApp(" + std::to_string(c) + ")";
    QLineEdit* box = MakeReadout(name.c_str(), width, this);
    box->setText(QStringLiteral("0 "));
    box->setToolTip(QStringLiteral("Apparent Rg of concentration %1").arg(c));
    auto* number = new QLabel(QString::number(c), this);
    number->setObjectName(QStringLiteral("lblRgConc(%1)").arg(c));
    number->setFont(numberFont);
    number->setForegroundRole(QPalette::PlaceholderText);
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(number)}) {
      KeepPlaceWhenHidden(w);
      w->hide();
    }
    txtRgApp_[c] = box;
    lblRgConc_[c] = number;
    rows->addWidget(number, c - 1, 0);
    rows->addWidget(box, c - 1, 1);
  }

  auto* column = new QVBoxLayout;
  column->setSpacing(4);
  column->addLayout(heading);
  column->addLayout(rows);
  column->addStretch(1);
  return column;
}

// The clock and Continue stand inside the plot at its top right, where the points of a Debye
// plot (falling from left to right) leave room.
void Debye::BuildPlotOverlay() {
  picClock_ = new ClockFace(picDebye_);
  picClock_->setObjectName(QStringLiteral("picClock"));
  picClock_->hide();
  picClock_->setEnabled(false);

  cmdContinue_ = new QPushButton(QStringLiteral("&Continue"), picDebye_);
  cmdContinue_->setObjectName(QStringLiteral("cmdContinue"));
  cmdContinue_->setCursor(Qt::ArrowCursor);
  cmdContinue_->hide();
  cmdContinue_->setEnabled(false);
  QFont large = cmdContinue_->font();
  large.setPointSizeF(large.pointSizeF() * 1.3);
  large.setBold(true);
  cmdContinue_->setFont(large);
  cmdContinue_->setFixedSize(fontMetrics().horizontalAdvance(QStringLiteral("Make All Same")) + 40,
                             52);

  auto* column = new QVBoxLayout(picDebye_);
  column->setContentsMargins(10, 10, 10, 10);
  column->setSpacing(10);
  column->setAlignment(Qt::AlignTop | Qt::AlignRight);
  column->addWidget(picClock_, 0, Qt::AlignRight);
  column->addWidget(cmdContinue_);
}

void Debye::Connect() {
  connect(cmdAnalyze_, &QPushButton::clicked, this, &Debye::Analyze);
  connect(command1_, &QPushButton::clicked, this, &Debye::ReturnToMain);
  connect(cmdContinue_, &QPushButton::clicked, this, &Debye::Continue);
  connect(cmdCancel_, &QPushButton::clicked, this, &Debye::CancelFit);
  connect(picDebye_, &plot::PlotSurface::MouseDown, this,
          [this](double, double, Qt::MouseButton button) {
            if (button == Qt::RightButton) OpenGridSetup();
          });
  connect(spin2_, &SpinButton::Up, this, [this] { SpinYMax(1); });
  connect(spin2_, &SpinButton::Down, this, [this] { SpinYMax(-1); });
  connect(spin1_, &SpinButton::Up, this, [this] { SpinYMin(1); });
  connect(spin1_, &SpinButton::Down, this, [this] { SpinYMin(-1); });
  connect(spnXmax_, &SpinButton::Up, this, [this] { SpinXMax(1); });
  connect(spnXmax_, &SpinButton::Down, this, [this] { SpinXMax(-1); });
  connect(spnXmin_, &SpinButton::Up, this, [this] { SpinXMin(1); });
  connect(spnXmin_, &SpinButton::Down, this, [this] { SpinXMin(-1); });
}

// ---------------------------------------------------------------------------------------------
// Loading and leaving.

void Debye::Load() {
  state_.rgApp = {};
  state_.rgAppErr = {};
  state_.rq0 = {};
  state_.rgAppReason = {};
  state_.debyeLoaded = true;
  setWindowTitle(Q("Debye Coil Fit:  " + state_.dataFilePath));

  picDebye_->Clear();
  picDebye_->SetFillStyle(FillStyle::Transparent);
  txtXmax_->setText(QStringLiteral("15"));
  txtYmax_->setText(Q(text::DisplayForm(0.0005)));
  txtYmin_->setText(QStringLiteral("0"));
  txtXmin_->setText(QStringLiteral("0"));
  ScaleFromBoxes();

  for (SpinButton* spin : {spin1_, spin2_}) {
    spin->setEnabled(true);
    spin->show();
  }
  allAnalyzed_ = false;
  lblInfo_->setText(QLatin1String(kLoadInfo));

  if (state_.smallRg == 0) state_.smallRg = 50;
  if (state_.largeRg == 0) state_.largeRg = 2000;
  if (state_.rgStep == 0) state_.rgStep = 5;
  if (state_.intBand == 0) state_.intBand = 50;
  state_.gridTotal = fit::DebyeGridTotal(state_.smallRg, state_.largeRg, state_.rgStep);
  state_.curConc = 0;
}

void Debye::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  // A fit still running has nobody left to report to.
  if (job_) job_->cancel = true;
  hide();
  if (context_.windows.Find(WindowId::Debye) == this) context_.windows.Unload(WindowId::Debye);
  state_.debyeLoaded = false;
}

void Debye::Continue() {
  Unload();
  ShowRgVsCForNewRadii(context_.windows);
}

void Debye::ReturnToMain() {
  cmdContinue_->hide();
  cmdContinue_->setEnabled(false);
  Unload();
  context_.windows.ShowMain();
}

void Debye::closeEvent(QCloseEvent* event) {
  event->accept();
  if (!unloaded_) ReturnToMain();
}

void Debye::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) OpenGridSetup();
  QWidget::mousePressEvent(event);
}

void Debye::OpenGridSetup() {
  context_.windows.Show(WindowId::GridSetup);
}

// ---------------------------------------------------------------------------------------------
// Drawing.

QLineEdit* Debye::RgBox(int c) const {
  return c >= 1 && c <= kRgBoxes ? txtRgApp_[c] : nullptr;
}

void Debye::ShowRgBox(int c) {
  if (c < 1 || c > kRgBoxes) return;
  txtRgApp_[c]->show();
  lblRgConc_[c]->show();
}

void Debye::DrawPoint(int c, int a, int outlineColour) {
  const DataSet& d = state_.data;
  const double q = d.q[a];
  picDebye_->Circle(q * q / 1e10, d.rayleigh[c][a], kPointRadius,
                    PaletteColour(std::min(outlineColour, kLastOutline)));
}

void Debye::ScaleFromBoxes() {
  picDebye_->SetScale(BoxNumber(txtXmin_), BoxNumber(txtYmax_), BoxNumber(txtXmax_),
                      BoxNumber(txtYmin_));
}

void Debye::DrawDebyePreview() {
  const DataSet& d = state_.data;
  picDebye_->Clear();
  for (int a = 1; a <= d.numAngles && a < kAngleExtent; ++a) {
    for (state_.curConc = 1; state_.curConc <= d.numConcs - 1; ++state_.curConc) {
      if (d.intensity[state_.curConc][a] >= 0) DrawPoint(state_.curConc, a, state_.curConc);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Plot limits.

void Debye::SpinYMax(int direction) {
  const double range = std::abs(BoxNumber(txtYmax_) - BoxNumber(txtYmin_));
  yMax_ = ToSingle(BoxNumber(txtYmax_) + direction * range / 10);
  txtYmax_->setText(Q(text::SignBlankForm(yMax_)));
  picDebye_->SetScale(BoxNumber(txtXmin_), yMax_, BoxNumber(txtXmax_), BoxNumber(txtYmin_));
  DrawDebyePreview();
  state_.curConc = 0;
}

void Debye::SpinYMin(int direction) {
  const double range = std::abs(BoxNumber(txtYmax_) - BoxNumber(txtYmin_));
  yMin_ = ToSingle(BoxNumber(txtYmin_) + direction * range / 10);
  txtYmin_->setText(Q(text::SignBlankForm(yMin_)));
  picDebye_->SetScale(BoxNumber(txtXmin_), BoxNumber(txtYmax_), BoxNumber(txtXmax_), yMin_);
  DrawDebyePreview();
  state_.curConc = 0;
}

void Debye::SpinXMax(int direction) {
  const double range = std::abs(BoxNumber(txtXmax_) - BoxNumber(txtXmin_));
  state_.xMax = ToSingle(BoxNumber(txtXmax_) + direction * range / 10);
  txtXmax_->setText(Q(text::SignBlankForm(state_.xMax)));
  ScaleFromBoxes();
  DrawDebyePreview();
  state_.curConc = 0;
}

void Debye::SpinXMin(int direction) {
  const double range = std::abs(BoxNumber(txtXmax_) - BoxNumber(txtXmin_));
  state_.xMin = ToSingle(BoxNumber(txtXmin_) + direction * range / 10);
  txtXmin_->setText(Q(text::SignBlankForm(state_.xMin)));
  ScaleFromBoxes();
  DrawDebyePreview();
  state_.curConc = 0;
}

// ---------------------------------------------------------------------------------------------
// The walk through the concentrations.

void Debye::Analyze() {
  const DataSet& d = state_.data;
  cmdAnalyze_->setText(QStringLiteral("&Next Conc."));
  for (SpinButton* spin : {spin1_, spin2_, spnXmin_, spnXmax_}) {
    spin->hide();
    spin->setEnabled(false);
  }
  for (QLabel* l : {lblRgApp_, lblApp_, lblNaught_}) l->show();

  // Pressed on and on past the end, the counter stops short of wrapping round.
  if (state_.curConc < std::numeric_limits<int16_t>::max()) ++state_.curConc;
  if (state_.curConc <= d.numConcs - 1) {
    ShowRgBox(state_.curConc);
  } else {
    allAnalyzed_ = true;
  }
  if (allAnalyzed_) {
    context_.dialogs.Message(kAllDoneMessage);
    cmdContinue_->show();
    cmdContinue_->setEnabled(true);
    cmdContinue_->setFocus();
    return;
  }

  const int16_t c = state_.curConc;
  lblInfo_->setText(Q("Current Search:  " + text::DisplayForm(state_.smallRg) + "-" +
                      text::DisplayForm(state_.largeRg) + "@ " + text::DisplayForm(state_.rgStep) +
                      " Angstrom resolution.  100 trial R(q=0) values centered on lowest angle "
                      "reading +/-" +
                      text::DisplayForm(state_.intBand) +
                      "%.  Total points:  " + text::DisplayForm(state_.gridTotal) +
                      ".  Right Click to set a grid that might save more time."));

  // First and last angle, deleted or not.
  state_.xMax = 15;
  yMax_ = ToSingle(1.5 * d.rayleigh[c][1]);
  const int last = std::clamp<int>(d.numAngles, 0, kAngleExtent - 1);
  yMin_ = ToSingle(0.5 * d.rayleigh[c][last]);
  txtYmax_->setText(Q(text::SignBlankForm(yMax_)));
  txtYmin_->setText(Q(text::SignBlankForm(yMin_)));

  picDebye_->Clear();
  picDebye_->SetScale(0, yMax_, state_.xMax, yMin_);
  picDebye_->SetFillStyle(FillStyle::Solid);
  picDebye_->SetFillColour(PaletteColour(kFitFill));
  for (int a = 1; a <= d.numAngles && a < kAngleExtent; ++a) {
    if (d.intensity[c][a] >= 0) DrawPoint(c, a, kFitFill);
  }

  DebyeGridFit(c);
}

// ---------------------------------------------------------------------------------------------
// The grid fit.

void Debye::DebyeGridFit(int16_t conc) {
  if (job_) return;  // one fit at a time
  txtConcNum_->setText(Q(text::DisplayForm(conc)));
  if (conc < 0 || conc >= kConcExtent) return;

  cmdAnalyze_->setEnabled(false);
  picClock_->show();
  picClock_->raise();
  context_.dialogs.LetEventsRun();

  const fit::DebyeGrid grid = CurrentGrid();
  const std::optional<int64_t> rgCount = fit::DebyeRgCount(grid);
  const double work =
      rgCount ? static_cast<double>(*rgCount) * 100.0 * fit::DebyeLivePoints(state_.data, conc) : 0;
  if (work > kBackgroundPoints) {
    StartBackgroundFit(conc, grid);
    return;
  }
  ApplyOutcome(conc,
               fit::DebyeGridFit(state_.data, conc, grid, state_.xMax, state_.fitData.debyePoints),
               grid);
  EndFit();
}

void Debye::StartBackgroundFit(int16_t conc, const fit::DebyeGrid& grid) {
  auto job = std::make_shared<Job>();
  job->data = state_.data;
  job->grid = grid;
  job->xMax = state_.xMax;
  job->conc = conc;
  job_ = job;
  prgFit_->setValue(0);
  prgFit_->show();
  cmdCancel_->setEnabled(true);
  cmdCancel_->show();

  // The window outlives the thread: its destructor stops and joins it, and the events the
  // thread posted die with the window.
  worker_ = std::thread([this, job] {
    int shown = 0;
    const fit::DebyeProgress progress = [this, &job, &shown](double fraction) {
      const int percent = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100);
      if (percent != shown) {
        shown = percent;
        QMetaObject::invokeMethod(
            this, [this, percent] { prgFit_->setValue(percent); }, Qt::QueuedConnection);
      }
      return !job->cancel.load();
    };
    fit::DebyeOutcome out;
    try {
      out = fit::DebyeGridFit(job->data, job->conc, job->grid, job->xMax, job->points, progress);
    } catch (const std::exception& e) {
      out.status = fit::DebyeOutcome::Status::Failed;
      out.message = e.what();
    }
    QMetaObject::invokeMethod(
        this, [this, job, out] { FinishBackgroundFit(job, out); }, Qt::QueuedConnection);
  });
}

void Debye::FinishBackgroundFit(const std::shared_ptr<Job>& job, const fit::DebyeOutcome& out) {
  if (job != job_) return;
  StopWorker();
  if (unloaded_) return;
  prgFit_->hide();
  cmdCancel_->hide();
  if (out.status == fit::DebyeOutcome::Status::Cancelled) {
    state_.rgApp[job->conc] = 0;
    state_.rq0[job->conc] = 0;
    state_.rgAppReason[job->conc] = "the fit was cancelled";
    ShowRgApp(RgBox(job->conc), 0, state_.rgAppReason[job->conc]);
    lblInfo_->setText(Q("The fit of concentration #" + text::DisplayForm(job->conc) +
                        " was cancelled; it has no result.  Click Next Conc. to go on."));
  } else {
    state_.fitData.debyePoints = job->points;
    ApplyOutcome(job->conc, out, job->grid);
  }
  EndFit();
}

void Debye::CancelFit() {
  if (!job_) return;
  job_->cancel = true;
  cmdCancel_->setEnabled(false);
}

void Debye::StopWorker() {
  if (job_) job_->cancel = true;
  if (worker_.joinable()) worker_.join();
  job_.reset();
}

void Debye::EndFit() {
  picClock_->hide();
  cmdAnalyze_->setEnabled(true);
  emit FitFinished();
}

void Debye::ApplyOutcome(int16_t conc, const fit::DebyeOutcome& out, const fit::DebyeGrid& grid) {
  using Status = fit::DebyeOutcome::Status;
  // What is stored is what the concentration's box shows, with the reason when there is no
  // radius.
  const auto store = [this, conc](float rgApp, float rq0, const std::string& reason) {
    state_.rgApp[conc] = rgApp;
    state_.rgAppErr[conc] = 0;  // a grid search gives no standard error
    state_.rq0[conc] = rq0;
    state_.rgAppReason[conc] = rgApp > 0 ? std::string() : reason;
    ShowRgApp(RgBox(conc), rgApp, reason);
  };
  switch (out.status) {
    case Status::Fitted:
    case Status::Failed:
      // A fault keeps what the scan had stored until then.
      store(out.rgApp, out.rq0, out.message);
      for (const fit::PlotPoint& p : out.curve) {
        picDebye_->Point(p.x, p.y, PaletteColour(kCurveColour));
      }
      if (out.status == Status::Failed) context_.dialogs.Message(out.message);
      break;
    case Status::NoPoints:
      store(0, 0, out.message);
      context_.dialogs.Message(out.message);
      break;
    case Status::ZeroStep:
      context_.dialogs.Message(out.message);
      break;
    case Status::Cancelled:
      store(0, 0, "the fit was cancelled");
      break;
  }
  // The scan keeps to its grid; a best point on its border may not be the best fit.
  const std::string edge = fit::GridEdgeAdvice(out, grid);
  if (!edge.empty()) {
    lblInfo_->setText(Q("Concentration #" + text::DisplayForm(conc) + ":  Rg,app " +
                        text::DisplayForm(out.rgApp) + " A.  " + edge));
  }
}

fit::DebyeGrid Debye::CurrentGrid() const {
  return {state_.smallRg, state_.largeRg, state_.rgStep, state_.intBand};
}

}  // namespace vorlane::ui
