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
#include <optional>
#include <vector>

#include "fit/guinier_fit.h"
#include "geometry/axis_steps.h"
#include "geometry/guinier_geometry.h"
#include "plot/palette.h"
#include "plot/plot_surface.h"
#include "state/errors.h"
#include "text/number_text.h"
#include "ui/common/rg_box_mark.h"
#include "ui/widgets/entry_box.h"
#include "ui/widgets/fit_order_field.h"
#include "ui/widgets/fit_order_text.h"
#include "ui/widgets/spin_button.h"
#include "ui/widgets/widget_factory.h"

namespace vorlane::ui {

using namespace geometry;  // the plot geometry of the core

using plot::FillStyle;
using plot::PaletteColour;

namespace {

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
// The curves of a concentration's earlier orders and ranges stay in view, grey and thin, so that
// only the fit in force reads as the fit.
constexpr int kEarlierCurveColour = 8;

// The plot group of a concentration's curves.
int CurveGroup(int conc) {
  return 1 + conc;
}

}  // namespace

Guinier::Guinier(WindowContext context, QWidget* parent) : Guinier(context, ownMemory_, parent) {}

Guinier::Guinier(WindowContext context, GuinierMemory& memory, QWidget* parent)
    : ApparentRgWindow(context,
                       {"Guinier", QStringLiteral("Guinier Plot"), "picGuinier",
                        // ln(R(theta)); one label holds what the symbol font spread over two.
                        QString::fromUtf8("ln(R(\xCE\xB8))"), true, true, kAllSetMessage,
                        WindowId::Guinier, &AppState::guinierLoaded},
                       parent),
      memory_(memory) {
  BuildPlotCommands();
  AddBottomRow(BuildRangeRow());
  // Tab goes through the commands, then the limits, then the order. The window opens with the
  // focus on Analyze: a limit box holding it would count as left at the first click elsewhere.
  QWidget* const order[] = {cmdAnalyze_,      command1_,   cmdLow_,      cmdHi_,     cmdSynchro_,
                            cmdContinue_,     yMaxBox_,    yMinBox_,     xMinBox_,   xMaxBox_,
                            fitOrder_->Box(), txtConcNum_, txtFirstAng_, txtLastAng_};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  cmdAnalyze_->setFocus();
  Connect();
  Load();
}

// ---------------------------------------------------------------------------------------------
// Building the window.

QLayout* Guinier::BuildRangeRow() {
  const int narrow = fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 14;
  txtFirstAng_ = MakeReadout("txtFirstAng", narrow, this);
  txtLastAng_ = MakeReadout("txtLastAng", narrow, this);

  lblFitOrder_ = MakeLabel(QStringLiteral("Fit Order"), "lblFitOrder", this);
  fitOrder_ = new FitOrderField(this, {"txtFitOrder", "spnFitOrder", "lblFitType"}, narrow, {},
                                [this] { return orderInForce_; });
  fitOrder_->Spin()->setFixedSize(20, fitOrder_->Box()->sizeHint().height() + 4);
  fitOrder_->Label()->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Quadratic")) +
                                      8);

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
  row->addWidget(fitOrder_->Box());
  row->addWidget(fitOrder_->Spin());
  row->addWidget(fitOrder_->Label());
  for (QWidget* w : std::initializer_list<QWidget*>{lblFitOrder_, fitOrder_->Box(),
                                                    fitOrder_->Spin(), fitOrder_->Label()}) {
    KeepPlaceWhenHidden(w);
    w->hide();
  }
  return row;
}

// The commands that act on the plot stand inside it, at its top right, where the points of a
// Guinier plot (falling from left to right) leave room.
void Guinier::BuildPlotCommands() {
  const int width = fontMetrics().horizontalAdvance(QStringLiteral("Make All Same")) + 40;
  const auto button = [this, width](const char* name, const char* caption) {
    QPushButton* b = MakeCommand(QLatin1String(caption), name, plot_);
    b->setCursor(Qt::ArrowCursor);
    b->setFixedSize(width, 30);
    b->hide();
    return b;
  };
  cmdLow_ = button("cmdLow", "&Lower q Limit");
  cmdHi_ = button("cmdHi", "&Upper q Limit");
  cmdSynchro_ = button("cmdSynchro", "&Make All Same");
  QVBoxLayout* column = PlotCommands();
  column->setSpacing(6);
  column->addWidget(cmdLow_);
  column->addWidget(cmdHi_);
  column->addWidget(cmdSynchro_);
  column->addSpacing(10);
  column->addWidget(cmdContinue_);
}

void Guinier::Connect() {
  connect(cmdAnalyze_, &QPushButton::clicked, this, &Guinier::Analyze);
  connect(cmdLow_, &QPushButton::clicked, this, &Guinier::LowerQLimit);
  connect(cmdHi_, &QPushButton::clicked, this, &Guinier::UpperQLimit);
  connect(cmdSynchro_, &QPushButton::clicked, this, &Guinier::MakeAllSame);
  connect(plot_, &plot::PlotSurface::MouseUp, this,
          [this](double x, double, Qt::MouseButton) { PickPoint(x); });

  for (EntryBox* box : {yMinBox_, yMaxBox_, xMinBox_, xMaxBox_}) {
    connect(box, &EntryBox::FocusLost, this, [this, box] { LeaveLimitBox(box); });
    // Enter applies a limit as it does beside the main window's plots.
    connect(box, &EntryBox::EnterPressed, this, [this, box] { LeaveLimitBox(box); });
  }

  // Every change of the text counts, the program's own writes included.
  connect(fitOrder_, &FitOrderField::OrderTyped, this, &Guinier::FitOrderChanged);
  connect(fitOrder_, &FitOrderField::Refused, this, &Guinier::FitOrderRefused);
  connect(fitOrder_, &FitOrderField::Stepped, this, &Guinier::SpinFitOrder);
}

// ---------------------------------------------------------------------------------------------
// Loading and leaving.

void Guinier::Load() {
  const DataSet& d = state_.data;
  LoadCommon(QStringLiteral("0"), QStringLiteral("-20"), kLoadInfo);
  lowSet_ = false;
  highSet_ = false;
  for (state_.curConc = 1; state_.curConc <= d.numConcs - 1; ++state_.curConc) {
    state_.guinierLow[state_.curConc] = 1;
    state_.guinierHigh[state_.curConc] = d.numAngles;
  }
  state_.curConc = 0;
}

// ---------------------------------------------------------------------------------------------
// Drawing.

// A point without a logarithm (a ratio of 0 or less) is left out; the rest still get drawn.
void Guinier::DrawPoint(int c, int a, int outlineColour) {
  const std::optional<double> y = GuinierY(state_.data, c, a);
  if (!y) return;
  plot_->Circle(GuinierX(state_.data, a), *y, kPointRadius, PaletteColour(outlineColour));
}

void Guinier::RedrawGuinierAll() {
  const DataSet& d = state_.data;
  plot_->SetFillStyle(FillStyle::Solid);
  const auto drawLive = [this, &d](int c, int from, int to) {
    for (int a = std::max(from, 0); a <= to && a < kAngleExtent; ++a) {
      if (d.intensity[c][a] >= 0) DrawPoint(c, a, c);
    }
  };
  for (state_.curConc = 1; state_.curConc <= d.numConcs - 1; ++state_.curConc) {
    const int16_t c = state_.curConc;
    const int16_t low = state_.guinierLow[c];
    const int16_t high = state_.guinierHigh[c];
    plot_->SetFillColour(PaletteColour(kOutsideFill));
    drawLive(c, 1, low);
    plot_->SetFillColour(PaletteColour(kInsideFill));
    drawLive(c, low, high);
    plot_->SetFillColour(PaletteColour(kOutsideFill));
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
  const auto store = [this, conc, stored, order](float rgApp, float rq0, float rgAppErr,
                                                 const std::string& reason) {
    if (!stored) return;
    state_.angularOrder[conc] = order;
    state_.rgApp[conc] = rgApp;
    state_.rq0[conc] = rq0;
    state_.rgAppErr[conc] = rgAppErr;
    state_.rgAppReason[conc] = rgApp > 0 ? std::string() : reason;
    ShowStoredRg(conc);
  };
  // Whatever this fit gives, the curves drawn before it are no longer the fit in force.
  plot_->RestyleGroup(CurveGroup(conc), PaletteColour(kEarlierCurveColour), 1);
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
        plot_->SetGroup(CurveGroup(conc));
        for (const fit::PlotPoint& p : out.curve) {
          plot_->Point(p.x, p.y, PaletteColour(kCurveColour));
        }
        plot_->SetGroup(0);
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
  cmdLow_->show();
  cmdHi_->show();
  if (lowSet_ && highSet_) cmdSynchro_->show();
  for (QWidget* w : std::initializer_list<QWidget*>{lblFitOrder_, fitOrder_->Box(),
                                                    fitOrder_->Spin(), fitOrder_->Label()}) {
    w->show();
  }
  if (NextConcentration() == 0) return;

  const int16_t c = state_.curConc;
  stepInfo_ = kStepInfo;
  if (c > 1) stepInfo_ += kSameInfo;
  lblInfo_->setText(Q(stepInfo_));

  state_.xMax = 15;
  const YRange range = AnalyzeYRange(d, c);
  memory_.yMaxGuinier = range.top;
  memory_.yMinGuinier = range.bottom;
  yMaxBox_->setText(Q(text::SignBlankForm(memory_.yMaxGuinier)));
  yMinBox_->setText(Q(text::SignBlankForm(memory_.yMinGuinier)));

  // The x range is 0 to 15 whatever the x boxes show.
  plot_->Clear();
  plot_->SetScale(0, memory_.yMaxGuinier, state_.xMax, memory_.yMinGuinier);
  plot_->SetFillStyle(FillStyle::Solid);
  plot_->SetFillColour(PaletteColour(kInsideFill));
  for (int a = 1; a <= d.numAngles && a < kAngleExtent; ++a) {
    if (d.intensity[c][a] >= 0) DrawPoint(c, a, c);
  }

  // A box holding another order refits once here, through its change behaviour.
  fitOrder_->Box()->setText(QStringLiteral("1"));
  fitOrder_->Name(1);
  GuinierFit(c, state_.guinierLow[c], state_.guinierHigh[c], 1);
}

void Guinier::PickPoint(double x) {
  state_.guinierPoint = NearestGuinierAngle(state_.data, x, state_.guinierPoint);
  plot_->SetFillColour(PaletteColour(kPickFill));
  // Without a concentration under analysis there is nothing to mark; the pick still counts.
  if (IsSolution(state_.curConc)) DrawPoint(state_.curConc, state_.guinierPoint, kPickOutline);
  plot_->SetFillColour(PaletteColour(kInsideFill));
}

void Guinier::LowerQLimit() {
  const int16_t c = state_.curConc;
  const int16_t point = state_.guinierPoint;
  const bool solution = IsSolution(c);
  if (solution) {
    if (point > 1) {
      plot_->SetFillColour(PaletteColour(kOutsideFill));
      for (int a = 1; a <= point - 1; ++a) DrawPoint(c, a, c);
      plot_->SetFillColour(PaletteColour(kInsideFill));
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
      plot_->SetFillColour(PaletteColour(kOutsideFill));
      for (int a = std::max<int>(point, 0); a <= d.numAngles; ++a) DrawPoint(c, a, c);
      plot_->SetFillColour(PaletteColour(kInsideFill));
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
  allDone_ = true;
  // Every concentration is refitted with a straight line below: the order box says so, without
  // refitting on its own.
  orderInForce_ = 1;
  fitOrder_->ShowQuietly(1);

  plot_->Clear();
  xMaxBox_->setText(QStringLiteral("15"));
  yMaxBox_->setText(QStringLiteral("0"));
  yMinBox_->setText(QStringLiteral("-20"));
  xMinBox_->setText(QStringLiteral("0"));
  ScaleFromBoxes();
  for (SpinButton* spin : {yMinSpin_, yMaxSpin_}) {
    spin->setEnabled(true);
    spin->show();
  }
  RedrawGuinierAll();
  cmdContinue_->show();
  cmdContinue_->setEnabled(true);
  // The hint to press it has been followed: the line says what it did instead.
  stepInfo_ = "Angles " + std::to_string(memory_.lowPoint) + " to " +
              std::to_string(memory_.highPoint) +
              " are the range of every concentration, each refitted with a straight line.  "
              "Click 'Continue' to go ahead.";
  lblInfo_->setText(Q(stepInfo_));
}

// ---------------------------------------------------------------------------------------------
// Plot limits.

void Guinier::LeaveLimitBox(EntryBox* box) {
  const std::string typed = box->text().toStdString();
  if (!text::HasLeadingNumber(typed)) {
    // Text that is no number is not a limit of 0: the box shows the limit in force again.
    const plot::UserScale& scale = plot_->Scale();
    const bool roomy = scale.left == typedScale_.left && scale.top == typedScale_.top &&
                       scale.right == typedScale_.right && scale.bottom == typedScale_.bottom;
    const ScaleEdges limits =
        roomy ? typedLimits_ : ScaleEdges{scale.left, scale.top, scale.right, scale.bottom};
    const double inForce = box == yMinBox_   ? limits.bottom
                           : box == yMaxBox_ ? limits.top
                           : box == xMinBox_ ? limits.left
                                             : limits.right;
    box->setText(Q(text::SignBlankForm(ToSingle(inForce))));
    box->setToolTip(Q("\"" + typed.substr(0, 20) + "\" is not a number: the limit stays."));
    context_.dialogs.Beep();
    return;
  }
  box->setToolTip({});
  const float value = ToSingle(BoxNumber(box));
  if (box == yMinBox_) {
    memory_.yMinGuinier = value;
  } else if (box == yMaxBox_) {
    memory_.yMaxGuinier = value;
  } else if (box == xMinBox_) {
    state_.xMin = value;
  } else {
    state_.xMax = value;
  }
  RedrawAtTypedLimits();
}

void Guinier::RedrawAtTypedLimits() {
  const DataSet& d = state_.data;
  const ScaleEdges limits{BoxNumber(xMinBox_), memory_.yMaxGuinier, BoxNumber(xMaxBox_),
                          BoxNumber(yMinBox_)};
  const ScaleEdges shown =
      RoomForMarkers(limits, kPointRadius, plot_->width(), plot_->height(), plot_->DrawWidth());
  plot_->SetScale(shown.left, shown.top, shown.right, shown.bottom);
  typedLimits_ = limits;
  typedScale_ = shown;
  plot_->Clear();

  // The concentrations whose fits the plot showed before: the one under analysis during the
  // walk, every one once all are set.
  std::vector<int16_t> fitted;
  for (int16_t c = 1; c <= d.numConcs - 1 && c < kConcExtent; ++c) {
    if (allDone_ || (IsSolution(state_.curConc) && c == state_.curConc)) fitted.push_back(c);
  }
  const auto inView = [&](int c, int a) {
    if (d.intensity[c][a] < 0) return false;
    const std::optional<double> y = GuinierY(d, c, a);
    return y && WithinLimits(limits, GuinierX(d, a), *y);
  };
  const FillStyle fillStyle = plot_->CurrentFillStyle();
  const QColor fillColour = plot_->FillColour();
  // A point beyond the limits is left out rather than cut by the frame.
  plot_->SetFillStyle(FillStyle::Transparent);
  for (int a = 1; a <= d.numAngles && a < kAngleExtent; ++a) {
    for (int c = 1; c <= d.numConcs - 1 && c < kConcExtent; ++c) {
      if (std::find(fitted.begin(), fitted.end(), c) != fitted.end()) continue;
      if (inView(c, a)) DrawPoint(c, a, c);
    }
  }
  plot_->SetFillStyle(FillStyle::Solid);
  for (int16_t c : fitted) {
    const int low = state_.guinierLow[c];
    const int high = state_.guinierHigh[c];
    for (int a = 1; a <= d.numAngles && a < kAngleExtent; ++a) {
      if (!inView(c, a)) continue;
      plot_->SetFillColour(PaletteColour(a >= low && a <= high ? kInsideFill : kOutsideFill));
      DrawPoint(c, a, c);
    }
    DrawFitInForce(c);
  }
  plot_->SetFillStyle(fillStyle);
  plot_->SetFillColour(fillColour);
}

void Guinier::DrawFitInForce(int16_t c) {
  // A concentration without a fitted zero-angle ratio has no fit in force to show.
  if (!(state_.rq0[c] > 0)) return;
  FitPoints points;
  FitCoefficients coef{};
  FitMatrix matrix{};
  fit::GuinierOutcome out;
  try {
    out = fit::GuinierFit(state_.data, c, state_.guinierLow[c], state_.guinierHigh[c],
                          state_.angularOrder[c], state_.xMin, state_.xMax, points, coef, matrix,
                          true, false);
  } catch (const ArithmeticError&) {
    return;
  }
  plot_->SetGroup(CurveGroup(c));
  for (const fit::PlotPoint& p : out.curve) plot_->Point(p.x, p.y, PaletteColour(kCurveColour));
  plot_->SetGroup(0);
}

void Guinier::StoreYLimit(Limit limit, float value) {
  (limit == Limit::YMax ? memory_.yMaxGuinier : memory_.yMinGuinier) = value;
}

void Guinier::AfterLimitSpin() {
  if (!allDone_) {
    DrawGuinierPreview();
  } else {
    // The stored lower limit, which after Make All Same can differ from what its box shows.
    plot_->SetScale(BoxNumber(xMinBox_), BoxNumber(yMaxBox_), BoxNumber(xMaxBox_),
                    memory_.yMinGuinier);
    plot_->Clear();
    RedrawGuinierAll();
  }
  state_.curConc = 0;
}

// ---------------------------------------------------------------------------------------------
// Fit order.

void Guinier::FitOrderChanged(int16_t order) {
  // Text that is no order (a typo, or a box emptied while typing) changes nothing; leaving the
  // box puts the order in force back.
  orderInForce_ = order;
  fitOrder_->Name(order);
  // An order taken: a refusal of an earlier text no longer stands.
  if (!stepInfo_.empty()) lblInfo_->setText(Q(stepInfo_));
  RefitForOrder(false);
}

void Guinier::FitOrderRefused(const std::string& typed) {
  context_.dialogs.Beep();
  lblInfo_->setText(Q(OrderRefusedText(typed, orderInForce_)));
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
  if (!allDone_) return;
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
  const int from = fitOrder_->Typed().value_or(orderInForce_);
  // Each write that changes the text to an order refits on its own, the passing value included.
  QLineEdit* box = fitOrder_->Box();
  box->setText(Q(text::DisplayForm(static_cast<double>(from + direction))));
  const int16_t order = SteppedOrder(from, direction);
  if (order != from + direction) box->setText(Q(text::DisplayForm(order)));
  fitOrder_->Name(order);
  RefitForOrder(direction > 0);
}

}  // namespace vorlane::ui
