#include "ui/guinier/guinier.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "fit/guinier_fit.h"
#include "geometry/guinier_geometry.h"
#include "plot/palette.h"
#include "plot/plot_surface.h"
#include "state/errors.h"
#include "text/number_text.h"
#include "ui/common/fit_order_text.h"
#include "ui/common/rg_box_mark.h"
#include "ui/rgvsc/rgvs_c.h"
#include "ui/widgets/entry_box.h"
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
    "Guinier Analysis is Appropriate when you don't know the shape, or when you have data of "
    "suitable quality in the low qRg regime.  Be sure to set X-Axis Scale";
constexpr const char* kStepInfo =
    "Select low and high valid points and polynomial degree for this Guinier plot.  ";
constexpr const char* kSameInfo =
    "Click 'Make All Same' to apply values selected for previous concentration, if any.";
constexpr const char* kAllSetMessage =
    "You have set all the concentrations. \rTo do over, click 'Return to Main.'  \rTo go ahead, "
    "click 'Continue' which will appear.  ";

// The point radius, in x units (q^2 / 1e10 cm^-2).
constexpr double kPointRadius = 0.1;

// The palette colours of the marks.
constexpr int kInsideFill = 2;   // green: inside the fit range
constexpr int kOutsideFill = 4;  // red: outside it
constexpr int kPickFill = 6;     // brown, circled magenta: the point just picked
constexpr int kPickOutline = 5;
constexpr int kCurveColour = 0;

// Not a palette colour, so that every concentration's outline (white from 15 on) and the black
// curve stand out.
const QColor kPlotBackground(212, 208, 200);

const char* FitTypeName(double order) {
  static constexpr const char* kNames[] = {"Linear", "Quadratic", "Cubic", "Quartic", "Pentaic"};
  for (int n = 1; n <= 5; ++n) {
    if (order == n) return kNames[n - 1];
  }
  return nullptr;
}

EntryBox* MakeLimitBox(const char* name, int width, QWidget* parent) {
  auto* box = new EntryBox(parent);
  box->setObjectName(QLatin1String(name));
  box->setText(QStringLiteral("Text1"));
  box->setFixedWidth(width);
  return box;
}

}  // namespace

Guinier::Guinier(WindowContext context, QWidget* parent) : Guinier(context, ownMemory_, parent) {}

Guinier::Guinier(WindowContext context, GuinierMemory& memory, QWidget* parent)
    : QWidget(parent), context_(context), state_(context.state), memory_(memory) {
  setObjectName(QStringLiteral("Guinier"));
  setWindowTitle(QStringLiteral("Guinier Plot"));
  BuildControls();
  Connect();
  resize(1280, 800);
  setWindowState(windowState() | Qt::WindowMaximized);
  Load();
}

// ---------------------------------------------------------------------------------------------
// Building the window.

void Guinier::BuildControls() {
  QLayout* topRow = BuildTopRow();
  picGuinier_ = new plot::PlotSurface(this);
  picGuinier_->setObjectName(QStringLiteral("picGuinier"));
  picGuinier_->SetBackground(kPlotBackground);
  picGuinier_->SetDrawWidth(2);
  picGuinier_->setCursor(Qt::CrossCursor);
  picGuinier_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  picGuinier_->setMinimumSize(400, 300);
  BuildPlotCommands();

  auto* middle = new QGridLayout;
  middle->setHorizontalSpacing(8);
  middle->setVerticalSpacing(4);
  middle->addLayout(BuildYColumn(), 0, 0);
  middle->addWidget(picGuinier_, 0, 1);
  middle->addLayout(BuildRgColumn(), 0, 2, 2, 1);
  middle->addLayout(BuildXRow(), 1, 1);
  middle->setColumnStretch(1, 1);
  middle->setRowStretch(0, 1);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 8, 10, 8);
  root->setSpacing(8);
  root->addLayout(topRow);
  root->addLayout(middle, 1);
  root->addLayout(BuildRangeRow());

  // Tab goes through the commands, then the limits, then the order. The window opens with the
  // focus on Analyze: a limit box holding it would count as left at the first click elsewhere.
  QWidget* const order[] = {cmdAnalyze_,  command1_,   cmdLow_,      cmdHi_,     cmdSynchro_,
                            cmdContinue_, txtYmax_,    txtYmin_,     txtXmin_,   txtXmax_,
                            txtFitOrder_, txtConcNum_, txtFirstAng_, txtLastAng_};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  cmdAnalyze_->setFocus();
}

QLayout* Guinier::BuildTopRow() {
  cmdAnalyze_ = new QPushButton(QStringLiteral("&Analyze"), this);
  cmdAnalyze_->setObjectName(QStringLiteral("cmdAnalyze"));
  command1_ = new QPushButton(QStringLiteral("&Return to Main"), this);
  command1_->setObjectName(QStringLiteral("Command1"));
  // Wide enough for the later caption, so the row does not shift when it changes.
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

  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addWidget(cmdAnalyze_, 0, Qt::AlignVCenter);
  row->addWidget(command1_, 0, Qt::AlignVCenter);
  row->addWidget(lblInfo_, 1);
  return row;
}

QLayout* Guinier::BuildYColumn() {
  const int width = fontMetrics().horizontalAdvance(QStringLiteral("-00.0000000")) + 12;
  txtYmax_ = MakeLimitBox("txtYmax", width, this);
  txtYmin_ = MakeLimitBox("txtYmin", width, this);
  spin2_ = MakeSpin("Spin2", this, kSpinSize);
  spin1_ = MakeSpin("Spin1", this, kSpinSize);
  // ln(R(theta)); one label holds what the symbol font spread over two.
  auto* caption = MakeLabel(QString::fromUtf8("ln(R(\xCE\xB8))"), "lblY(0)", this);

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

QLayout* Guinier::BuildXRow() {
  const int width = fontMetrics().horizontalAdvance(QStringLiteral("-00.0000000")) + 12;
  txtXmin_ = MakeLimitBox("txtXmin", width, this);
  txtXmax_ = MakeLimitBox("txtXmax", width, this);
  spnXmin_ = MakeSpin("spnXmin", this, kSpinSize);
  spnXmax_ = MakeSpin("spnXmax", this, kSpinSize);
  // q^2 / 10^10 cm^-2 in one label.
  auto* caption =
      MakeLabel(QString::fromUtf8("q\xC2\xB2 / 10\xC2\xB9\xE2\x81\xB0 cm\xE2\x81\xBB\xC2\xB2"),
                "lblX1(0)", this);

  // The spin buttons stand beside their boxes, on the inner side, to keep the row low.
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

QLayout* Guinier::BuildRangeRow() {
  const int narrow = fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 14;
  txtConcNum_ = MakeReadout("txtConcNum", narrow, this);
  txtFirstAng_ = MakeReadout("txtFirstAng", narrow, this);
  txtLastAng_ = MakeReadout("txtLastAng", narrow, this);

  lblFitOrder_ = MakeLabel(QStringLiteral("Fit Order"), "lblFitOrder", this);
  txtFitOrder_ = new QLineEdit(QStringLiteral("1"), this);
  txtFitOrder_->setObjectName(QStringLiteral("txtFitOrder"));
  txtFitOrder_->setFixedWidth(narrow);
  spnFitOrder_ = MakeSpin("spnFitOrder", this, kSpinSize);
  spnFitOrder_->setFixedSize(20, txtFitOrder_->sizeHint().height() + 4);
  lblFitType_ = MakeLabel(QStringLiteral("Linear"), "lblFitType", this);
  lblFitType_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Quadratic")) + 8);

  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  row->addWidget(MakeLabel(QStringLiteral("Conc#"), "lblConcNum", this));
  row->addWidget(txtConcNum_);
  row->addSpacing(24);
  row->addWidget(MakeLabel(QStringLiteral("Angles#"), "lblFirstAng", this));
  row->addWidget(txtFirstAng_);
  row->addWidget(MakeLabel(QStringLiteral("---"), "Label2", this));
  row->addWidget(txtLastAng_);
  row->addWidget(MakeLabel(QStringLiteral("unless deselected already"), "Label1", this));
  row->addStretch(1);
  row->addWidget(lblFitOrder_);
  row->addWidget(txtFitOrder_);
  row->addWidget(spnFitOrder_);
  row->addWidget(lblFitType_);
  for (QWidget* w :
       std::initializer_list<QWidget*>{lblFitOrder_, txtFitOrder_, spnFitOrder_, lblFitType_}) {
    KeepPlaceWhenHidden(w);
    w->hide();
  }
  return row;
}

QLayout* Guinier::BuildRgColumn() {
  // Rg with "app" set low, over angstrom.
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

  // One row per concentration, its number beside its box, each row in its own place.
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

// The commands that act on the plot stand inside it, at its top right, where the points of a
// Guinier plot (falling from left to right) leave room.
void Guinier::BuildPlotCommands() {
  const auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(QLatin1String(caption), picGuinier_);
    b->setObjectName(QLatin1String(name));
    b->setCursor(Qt::ArrowCursor);
    b->hide();
    return b;
  };
  cmdLow_ = button("cmdLow", "&Lower q Limit");
  cmdHi_ = button("cmdHi", "&Upper q Limit");
  cmdSynchro_ = button("cmdSynchro", "&Make All Same");
  cmdContinue_ = button("cmdContinue", "&Continue");
  cmdContinue_->setEnabled(false);
  QFont large = cmdContinue_->font();
  large.setPointSizeF(large.pointSizeF() * 1.3);
  large.setBold(true);
  cmdContinue_->setFont(large);

  const int width = fontMetrics().horizontalAdvance(QStringLiteral("Make All Same")) + 40;
  for (QPushButton* b : {cmdLow_, cmdHi_, cmdSynchro_}) {
    b->setFixedSize(width, 30);
  }
  cmdContinue_->setFixedSize(width, 52);

  auto* column = new QVBoxLayout(picGuinier_);
  column->setContentsMargins(10, 10, 10, 10);
  column->setSpacing(6);
  column->setAlignment(Qt::AlignTop | Qt::AlignRight);
  column->addWidget(cmdLow_);
  column->addWidget(cmdHi_);
  column->addWidget(cmdSynchro_);
  column->addSpacing(10);
  column->addWidget(cmdContinue_);
}

void Guinier::Connect() {
  connect(cmdAnalyze_, &QPushButton::clicked, this, &Guinier::Analyze);
  connect(command1_, &QPushButton::clicked, this, &Guinier::ReturnToMain);
  connect(cmdLow_, &QPushButton::clicked, this, &Guinier::LowerQLimit);
  connect(cmdHi_, &QPushButton::clicked, this, &Guinier::UpperQLimit);
  connect(cmdSynchro_, &QPushButton::clicked, this, &Guinier::MakeAllSame);
  connect(cmdContinue_, &QPushButton::clicked, this, &Guinier::Continue);
  connect(picGuinier_, &plot::PlotSurface::MouseUp, this,
          [this](double x, double, Qt::MouseButton) { PickPoint(x); });

  for (EntryBox* box : {txtYmin_, txtYmax_, txtXmin_, txtXmax_}) {
    connect(box, &EntryBox::FocusLost, this, [this, box] { LeaveLimitBox(box); });
  }
  connect(spin2_, &SpinButton::Up, this, [this] { SpinYMax(1); });
  connect(spin2_, &SpinButton::Down, this, [this] { SpinYMax(-1); });
  connect(spin1_, &SpinButton::Up, this, [this] { SpinYMin(1); });
  connect(spin1_, &SpinButton::Down, this, [this] { SpinYMin(-1); });
  connect(spnXmax_, &SpinButton::Up, this, [this] { SpinXMax(1); });
  connect(spnXmax_, &SpinButton::Down, this, [this] { SpinXMax(-1); });
  connect(spnXmin_, &SpinButton::Up, this, [this] { SpinXMin(1); });
  connect(spnXmin_, &SpinButton::Down, this, [this] { SpinXMin(-1); });

  // Every change of the text counts, the program's own writes included.
  connect(txtFitOrder_, &QLineEdit::textChanged, this, &Guinier::FitOrderChanged);
  connect(txtFitOrder_, &QLineEdit::editingFinished, this, &Guinier::FitOrderLeft);
  connect(spnFitOrder_, &SpinButton::Up, this, [this] { SpinFitOrder(1); });
  connect(spnFitOrder_, &SpinButton::Down, this, [this] { SpinFitOrder(-1); });
}

// ---------------------------------------------------------------------------------------------
// Loading and leaving.

void Guinier::Load() {
  const DataSet& d = state_.data;
  state_.rgApp = {};
  state_.rgAppErr = {};
  state_.rq0 = {};
  state_.rgAppReason = {};
  state_.guinierLoaded = true;

  picGuinier_->Clear();
  txtXmax_->setText(QStringLiteral("15"));
  txtYmax_->setText(QStringLiteral("0"));
  txtYmin_->setText(QStringLiteral("-20"));
  txtXmin_->setText(QStringLiteral("0"));
  ScaleFromBoxes();

  for (SpinButton* spin : {spin1_, spin2_}) {
    spin->setEnabled(true);
    spin->show();
  }
  lowSet_ = false;
  highSet_ = false;
  allSet_ = false;
  lblInfo_->setText(QLatin1String(kLoadInfo));

  for (state_.curConc = 1; state_.curConc <= d.numConcs - 1; ++state_.curConc) {
    state_.guinierLow[state_.curConc] = 1;
    state_.guinierHigh[state_.curConc] = d.numAngles;
  }
  state_.curConc = 0;
}

void Guinier::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  hide();
  // Only the registry's own instance is unloaded through it; it deletes the window later.
  if (context_.windows.Find(WindowId::Guinier) == this) context_.windows.Unload(WindowId::Guinier);
  state_.guinierLoaded = false;
}

void Guinier::Continue() {
  Unload();
  ShowRgVsCForNewRadii(context_.windows);
}

void Guinier::ReturnToMain() {
  Unload();
  allSet_ = false;
  context_.windows.ShowMain();
}

void Guinier::closeEvent(QCloseEvent* event) {
  event->accept();
  if (!unloaded_) ReturnToMain();
}

// ---------------------------------------------------------------------------------------------
// Drawing.

bool Guinier::IsSolution(int c) const {
  return c >= 1 && c <= state_.data.numConcs - 1;
}

QLineEdit* Guinier::RgBox(int c) const {
  return c >= 1 && c <= kRgBoxes ? txtRgApp_[c] : nullptr;
}

void Guinier::ShowRgBox(int c) {
  if (c < 1 || c > kRgBoxes) return;
  txtRgApp_[c]->show();
  lblRgConc_[c]->show();
}

// A point without a logarithm (a ratio of 0 or less) is left out; the rest still get drawn.
void Guinier::DrawPoint(int c, int a, int outlineColour) {
  const std::optional<double> y = GuinierY(state_.data, c, a);
  if (!y) return;
  picGuinier_->Circle(GuinierX(state_.data, a), *y, kPointRadius, PaletteColour(outlineColour));
}

void Guinier::ScaleFromBoxes() {
  picGuinier_->SetScale(BoxNumber(txtXmin_), BoxNumber(txtYmax_), BoxNumber(txtXmax_),
                        BoxNumber(txtYmin_));
}

void Guinier::DrawGuinierPreview() {
  const DataSet& d = state_.data;
  picGuinier_->Clear();
  for (int a = 1; a <= d.numAngles && a < kAngleExtent; ++a) {
    for (state_.curConc = 1; state_.curConc <= d.numConcs - 1; ++state_.curConc) {
      if (d.intensity[state_.curConc][a] >= 0) DrawPoint(state_.curConc, a, state_.curConc);
    }
  }
}

void Guinier::RedrawGuinierAll() {
  const DataSet& d = state_.data;
  picGuinier_->SetFillStyle(FillStyle::Solid);
  const auto drawLive = [this, &d](int c, int from, int to) {
    for (int a = std::max(from, 0); a <= to && a < kAngleExtent; ++a) {
      if (d.intensity[c][a] >= 0) DrawPoint(c, a, c);
    }
  };
  for (state_.curConc = 1; state_.curConc <= d.numConcs - 1; ++state_.curConc) {
    const int16_t c = state_.curConc;
    const int16_t low = state_.guinierLow[c];
    const int16_t high = state_.guinierHigh[c];
    picGuinier_->SetFillColour(PaletteColour(kOutsideFill));
    drawLive(c, 1, low);
    picGuinier_->SetFillColour(PaletteColour(kInsideFill));
    drawLive(c, low, high);
    picGuinier_->SetFillColour(PaletteColour(kOutsideFill));
    drawLive(c, high + 1, d.numAngles);
    ShowRgBox(c);
    GuinierFit(c, low, high, 1);
  }
}

void Guinier::GuinierFit(int16_t conc, int16_t firstAngle, int16_t lastAngle, int16_t order) {
  txtConcNum_->setText(Q(text::DisplayForm(conc)));
  txtFirstAng_->setText(Q(text::DisplayForm(firstAngle)));
  txtLastAng_->setText(Q(text::DisplayForm(lastAngle)));
  const bool stored = conc >= 0 && conc < kConcExtent;
  // Whatever is stored is what the concentration's box shows, with the reason when there is no
  // radius: the next steps use the stored value.
  const auto store = [this, conc, stored](float rgApp, float rq0, float rgAppErr,
                                          const std::string& reason) {
    if (!stored) return;
    state_.rgApp[conc] = rgApp;
    state_.rq0[conc] = rq0;
    state_.rgAppErr[conc] = rgAppErr;
    state_.rgAppReason[conc] = rgApp > 0 ? std::string() : reason;
    ShowRgApp(RgBox(conc), rgApp, reason);
  };
  try {
    const fit::GuinierOutcome out =
        fit::GuinierFit(state_.data, conc, firstAngle, lastAngle, order, state_.xMin, state_.xMax,
                        state_.fitData.guinierPoints, state_.fitCoef, state_.fitMatrix);
    using Status = fit::GuinierOutcome::Status;
    switch (out.status) {
      case Status::Fitted:
      case Status::CurveFailed:
        store(out.rgApp, out.rq0, out.rgAppErr, out.noRgReason);
        // The curve stops where it leaves the number range; the message says so.
        for (const fit::PlotPoint& p : out.curve) {
          picGuinier_->Point(p.x, p.y, PaletteColour(kCurveColour));
        }
        if (out.status == Status::CurveFailed) context_.dialogs.Message(out.message);
        break;
      case Status::NoPoints:
        store(0, 0, 0, out.noRgReason);
        context_.dialogs.Message(out.message);
        break;
      case Status::Overdetermined:
        context_.dialogs.Message(out.message);
        store(0, 0, 0, out.noRgReason);
        break;
    }
  } catch (const ArithmeticError& e) {
    // A fit that failed has no result for this range: nothing of an earlier range may stay.
    context_.dialogs.Message(e.what());
    store(0, 0, 0, e.what());
  }
}

// ---------------------------------------------------------------------------------------------
// The walk through the concentrations.

void Guinier::Analyze() {
  const DataSet& d = state_.data;
  cmdAnalyze_->setText(QStringLiteral("&Next Conc."));
  cmdLow_->show();
  cmdHi_->show();
  if (lowSet_ && highSet_) cmdSynchro_->show();
  for (SpinButton* spin : {spin1_, spin2_, spnXmin_, spnXmax_}) {
    spin->hide();
    spin->setEnabled(false);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{lblRgApp_, lblApp_, lblNaught_, lblFitOrder_,
                                                    txtFitOrder_, spnFitOrder_, lblFitType_}) {
    w->show();
  }

  // Pressed on and on past the end, the counter stops short of wrapping round.
  if (state_.curConc < std::numeric_limits<int16_t>::max()) ++state_.curConc;
  if (state_.curConc <= d.numConcs - 1) {
    ShowRgBox(state_.curConc);
  } else {
    allSet_ = true;
  }
  if (allSet_) {
    context_.dialogs.Message(kAllSetMessage);
    cmdContinue_->show();
    cmdContinue_->setEnabled(true);
    cmdContinue_->setFocus();
    return;
  }

  const int16_t c = state_.curConc;
  std::string info = kStepInfo;
  if (c > 1) info += kSameInfo;
  lblInfo_->setText(Q(info));

  state_.xMax = 15;
  const YRange range = AnalyzeYRange(d, c);
  memory_.yMaxGuinier = range.top;
  memory_.yMinGuinier = range.bottom;
  txtYmax_->setText(Q(text::SignBlankForm(memory_.yMaxGuinier)));
  txtYmin_->setText(Q(text::SignBlankForm(memory_.yMinGuinier)));

  // The x range is 0 to 15 whatever the x boxes show.
  picGuinier_->Clear();
  picGuinier_->SetScale(0, memory_.yMaxGuinier, state_.xMax, memory_.yMinGuinier);
  picGuinier_->SetFillStyle(FillStyle::Solid);
  picGuinier_->SetFillColour(PaletteColour(kInsideFill));
  for (int a = 1; a <= d.numAngles && a < kAngleExtent; ++a) {
    if (d.intensity[c][a] >= 0) DrawPoint(c, a, c);
  }

  // A box holding another order refits once here, through its change behaviour.
  txtFitOrder_->setText(QStringLiteral("1"));
  lblFitType_->setText(QStringLiteral("Linear"));
  GuinierFit(c, state_.guinierLow[c], state_.guinierHigh[c], 1);
}

void Guinier::PickPoint(double x) {
  state_.guinierPoint = NearestGuinierAngle(state_.data, x, state_.guinierPoint);
  picGuinier_->SetFillColour(PaletteColour(kPickFill));
  // Without a concentration under analysis there is nothing to mark; the pick still counts.
  if (IsSolution(state_.curConc)) DrawPoint(state_.curConc, state_.guinierPoint, kPickOutline);
  picGuinier_->SetFillColour(PaletteColour(kInsideFill));
}

void Guinier::LowerQLimit() {
  const int16_t c = state_.curConc;
  const int16_t point = state_.guinierPoint;
  const bool solution = IsSolution(c);
  if (solution) {
    if (point > 1) {
      picGuinier_->SetFillColour(PaletteColour(kOutsideFill));
      for (int a = 1; a <= point - 1; ++a) DrawPoint(c, a, c);
      picGuinier_->SetFillColour(PaletteColour(kInsideFill));
      DrawPoint(c, point, c);
    }
    state_.guinierLow[c] = point;
  }
  lowSet_ = true;
  memory_.lowPoint = point;
  if (solution) {
    GuinierFit(c, state_.guinierLow[c], state_.guinierHigh[c], orderInForce_);
  }
}

void Guinier::UpperQLimit() {
  const DataSet& d = state_.data;
  const int16_t c = state_.curConc;
  const int16_t point = state_.guinierPoint;
  const bool solution = IsSolution(c);
  if (solution) {
    if (point < d.numAngles) {
      picGuinier_->SetFillColour(PaletteColour(kOutsideFill));
      for (int a = std::max<int>(point, 0); a <= d.numAngles; ++a) DrawPoint(c, a, c);
      picGuinier_->SetFillColour(PaletteColour(kInsideFill));
      DrawPoint(c, point, c);
    }
    state_.guinierHigh[c] = point;
  }
  highSet_ = true;
  memory_.highPoint = point;
  if (solution) {
    GuinierFit(c, state_.guinierLow[c], state_.guinierHigh[c], orderInForce_);
  }
}

void Guinier::MakeAllSame() {
  const DataSet& d = state_.data;
  if (!(lowSet_ && highSet_)) return;
  for (state_.curConc = 1; state_.curConc <= d.numConcs - 1; ++state_.curConc) {
    state_.guinierLow[state_.curConc] = memory_.lowPoint;
    state_.guinierHigh[state_.curConc] = memory_.highPoint;
  }
  allSet_ = true;
  // Every concentration is refitted with a straight line below: the order box says so, without
  // refitting on its own.
  orderInForce_ = 1;
  {
    const QSignalBlocker quiet(txtFitOrder_);
    txtFitOrder_->setText(QStringLiteral("1"));
  }
  lblFitType_->setText(QStringLiteral("Linear"));

  picGuinier_->Clear();
  txtXmax_->setText(QStringLiteral("15"));
  txtYmax_->setText(QStringLiteral("0"));
  txtYmin_->setText(QStringLiteral("-20"));
  txtXmin_->setText(QStringLiteral("0"));
  ScaleFromBoxes();
  for (SpinButton* spin : {spin1_, spin2_}) {
    spin->setEnabled(true);
    spin->show();
  }
  RedrawGuinierAll();
  cmdContinue_->show();
  cmdContinue_->setEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Plot limits.

void Guinier::LeaveLimitBox(EntryBox* box) {
  const float value = ToSingle(BoxNumber(box));
  if (box == txtYmin_) {
    memory_.yMinGuinier = value;
  } else if (box == txtYmax_) {
    memory_.yMaxGuinier = value;
  } else if (box == txtXmin_) {
    state_.xMin = value;
  } else {
    state_.xMax = value;
  }
  picGuinier_->SetScale(BoxNumber(txtXmin_), memory_.yMaxGuinier, BoxNumber(txtXmax_),
                        BoxNumber(txtYmin_));
  DrawGuinierPreview();
  // The next Analyze starts the walk again at the first concentration.
  state_.curConc = 0;
}

void Guinier::SpinYMax(int direction) {
  const double range = std::abs(BoxNumber(txtYmax_) - BoxNumber(txtYmin_));
  memory_.yMaxGuinier = ToSingle(BoxNumber(txtYmax_) + direction * range / 10);
  txtYmax_->setText(Q(text::SignBlankForm(memory_.yMaxGuinier)));
  picGuinier_->SetScale(BoxNumber(txtXmin_), memory_.yMaxGuinier, BoxNumber(txtXmax_),
                        BoxNumber(txtYmin_));
  AfterLimitSpin();
}

void Guinier::SpinYMin(int direction) {
  const double range = std::abs(BoxNumber(txtYmax_) - BoxNumber(txtYmin_));
  memory_.yMinGuinier = ToSingle(BoxNumber(txtYmin_) + direction * range / 10);
  txtYmin_->setText(Q(text::SignBlankForm(memory_.yMinGuinier)));
  picGuinier_->SetScale(BoxNumber(txtXmin_), BoxNumber(txtYmax_), BoxNumber(txtXmax_),
                        memory_.yMinGuinier);
  AfterLimitSpin();
}

void Guinier::SpinXMax(int direction) {
  const double range = std::abs(BoxNumber(txtXmax_) - BoxNumber(txtXmin_));
  state_.xMax = ToSingle(BoxNumber(txtXmax_) + direction * range / 10);
  txtXmax_->setText(Q(text::SignBlankForm(state_.xMax)));
  ScaleFromBoxes();
  AfterLimitSpin();
}

void Guinier::SpinXMin(int direction) {
  const double range = std::abs(BoxNumber(txtXmax_) - BoxNumber(txtXmin_));
  state_.xMin = ToSingle(BoxNumber(txtXmin_) + direction * range / 10);
  txtXmin_->setText(Q(text::SignBlankForm(state_.xMin)));
  ScaleFromBoxes();
  AfterLimitSpin();
}

void Guinier::AfterLimitSpin() {
  if (!allSet_) {
    DrawGuinierPreview();
  } else {
    // The stored lower limit, which after Make All Same can differ from what its box shows.
    picGuinier_->SetScale(BoxNumber(txtXmin_), BoxNumber(txtYmax_), BoxNumber(txtXmax_),
                          memory_.yMinGuinier);
    picGuinier_->Clear();
    RedrawGuinierAll();
  }
  state_.curConc = 0;
}

// ---------------------------------------------------------------------------------------------
// Fit order.

void Guinier::FitOrderChanged() {
  // Text that is no order (a typo, or a box emptied while typing) changes nothing here; leaving
  // the box puts the order in force back.
  const std::optional<int16_t> order = text::FitOrderFromText(txtFitOrder_->text().toStdString());
  if (!order) return;
  orderInForce_ = *order;
  lblFitType_->setText(Q(OrderLabel(*order)));
  RefitForOrder(false);
}

void Guinier::FitOrderLeft() {
  const QString typed = txtFitOrder_->text();
  if (text::FitOrderFromText(typed.toStdString())) return;
  {
    const QSignalBlocker quiet(txtFitOrder_);
    txtFitOrder_->setText(Q(text::DisplayForm(orderInForce_)));
  }
  lblFitType_->setText(Q(OrderLabel(orderInForce_)));
  context_.dialogs.Beep();
  lblInfo_->setText(Q(OrderRefusedText(typed.toStdString(), orderInForce_)));
}

// Refits the concentration under analysis with the order in force and, once every concentration
// has its range, all of them, each after a message naming its range.
void Guinier::RefitForOrder(bool upMessages) {
  const DataSet& d = state_.data;
  const int16_t order = orderInForce_;
  const int16_t current = state_.curConc;
  if (IsSolution(current)) {
    GuinierFit(current, state_.guinierLow[current], state_.guinierHigh[current], order);
  }
  if (!allSet_) return;
  for (state_.curConc = 1; state_.curConc <= d.numConcs - 1; ++state_.curConc) {
    const int16_t c = state_.curConc;
    std::string message = upMessages ? "ic% " + std::to_string(c) : std::string();
    message += "GuinierLow: " + std::to_string(state_.guinierLow[c]) +
               " GuinierHigh:  " + std::to_string(state_.guinierHigh[c]);
    context_.dialogs.Message(message);
    GuinierFit(c, state_.guinierLow[c], state_.guinierHigh[c], orderInForce_);
  }
}

void Guinier::SpinFitOrder(int direction) {
  // A box that holds no order steps from the order in force.
  const double number =
      text::FitOrderFromText(txtFitOrder_->text().toStdString()).value_or(orderInForce_);
  // Each write that changes the text to an order refits on its own, the passing value included.
  const double stepped = number + direction;
  txtFitOrder_->setText(Q(text::DisplayForm(stepped)));
  double order = stepped;
  if (stepped > 5) {
    order = 5;
    txtFitOrder_->setText(QStringLiteral("5"));
  } else if (stepped < 1) {
    order = 1;
    txtFitOrder_->setText(QStringLiteral("1"));
  }
  if (const char* name = FitTypeName(order)) lblFitType_->setText(QLatin1String(name));
  RefitForOrder(direction > 0);
}

}  // namespace vorlane::ui
