/*
 * Builds the controls shared by windows that extrapolate one value per concentration to c = 0, and
 * runs the fit of c/R(q=0) against c. A typed order arrives at OrderTyped, which hands it to the
 * derived FitTypedOrder; a spin goes through StepOrder, and its caller refits. SetUpAxes has to
 * run before points and curves are drawn, because it clears the plot and sets its scale. The x
 * limits and the fit's results live in the shared state_, while the y limits and the note belong
 * to the window. Other windows come in through ShowConcExtrapolation, which refits a window that
 * had only been hidden.
 */
#include "ui/bases/conc_extrapolation_window.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <string>

#include "fit/concentration_fit.h"
#include "geometry/axis_steps.h"
#include "plot/palette.h"
#include "plot/plot_surface.h"
#include "state/errors.h"
#include "text/number_text.h"
#include "ui/widgets/axis_caption.h"
#include "ui/widgets/fit_order_field.h"
#include "ui/widgets/fit_order_text.h"
#include "ui/widgets/spin_button.h"
#include "ui/widgets/widget_factory.h"

namespace vorlane::ui {

namespace {

QLineEdit* TextBox(const QString& text, const char* name, QWidget* parent) {
  auto* box = new QLineEdit(text, parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

QLabel* Label(const QString& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

QPushButton* Command(const QString& caption, const char* name, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  // In a dialog, Enter typed in a text box would press an auto-default button.
  button->setAutoDefault(false);
  // The commands are children of the plot and would otherwise inherit its cross-hair cursor.
  button->setCursor(Qt::ArrowCursor);
  return button;
}

}  // namespace

ConcExtrapolationWindow::ConcExtrapolationWindow(WindowContext context,
                                                 const ConcWindowNames& names, QWidget* yCaption,
                                                 QWidget* parent)
    : AnalysisWindow(context, parent) {
  setObjectName(QLatin1String(names.window));
  setWindowTitle(names.title);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(8);
  root->addWidget(BuildPlotArea(names, yCaption), 1);
  root->addWidget(BuildFitPanel(names), 0);

  // goAhead_ gets no handler here; this part wires up the return button alone.
  connect(command1_, &QPushButton::clicked, this, &ConcExtrapolationWindow::ReturnToMain);

  // The size the window takes when the user leaves the maximized state set next.
  resize(1100, 720);
  setWindowState(Qt::WindowMaximized);
}

QWidget* ConcExtrapolationWindow::BuildPlotArea(const ConcWindowNames& names, QWidget* yCaption) {
  auto* area = new QWidget(this);
  const QFont captionFont = Scaled(font(), 1.3);
  // Room for the longest number a limit box is expected to show, plus 14 pixels for the frame and
  // margins.
  const int limitWidth = fontMetrics().horizontalAdvance(QStringLiteral("-0.0000000000")) + 14;

  plot_ = new plot::PlotSurface;
  plot_->setObjectName(QLatin1String(names.plot));
  plot_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  plot_->setMinimumSize(360, 240);
  plot_->setCursor(Qt::CrossCursor);
  plot_->SetDrawWidth(2);
  plot_->SetFillStyle(plot::FillStyle::Solid);
  plot_->SetFillColour(plot::PaletteColour(11));

  QWidget* border = Bordered(plot_, area);

  // The commands sit in the plot's top right corner, where the curves rarely go: the y axis
  // reaches well above the largest value.
  goAhead_ = Command(names.goAheadCaption, names.goAhead, plot_);
  command1_ = Command(QStringLiteral("&Return to Main Menu"), "Command1", plot_);
  // Both buttons take the width of the wider one, so that they line up as a column whatever
  // caption the derived window gives goAhead_.
  const int buttonWidth = std::max(goAhead_->sizeHint().width(), command1_->sizeHint().width()) +
                          4 * fontMetrics().averageCharWidth();
  const int buttonHeight = goAhead_->sizeHint().height() + fontMetrics().height() / 2;
  for (QPushButton* button : {goAhead_, command1_}) button->setFixedSize(buttonWidth, buttonHeight);
  auto* overlay = new QVBoxLayout(plot_);
  overlay->setContentsMargins(12, 12, 12, 12);
  overlay->setSpacing(6);
  overlay->addWidget(goAhead_, 0, Qt::AlignRight);
  overlay->addWidget(command1_, 0, Qt::AlignRight);
  // The stretch takes up the height below the buttons and so holds them at the top of the plot.
  overlay->addStretch(1);

  txtYmax_ = TextBox(names.yMaxText, "txtYmax", area);
  txtYmin_ = TextBox(QStringLiteral("Ymin"), "txtYmin", area);
  txtXmin_ = TextBox(QStringLiteral("Xmin"), "txtXmin", area);
  txtXmax_ = TextBox(QStringLiteral("Xmax"), "txtXmax", area);
  for (QLineEdit* box : {txtYmax_, txtYmin_, txtXmin_, txtXmax_}) box->setFixedWidth(limitWidth);
  txtXmax_->setAlignment(Qt::AlignRight);
  txtYmax_->setEnabled(false);
  txtYmin_->setEnabled(names.yMinEnabled);
  // A disabled box only refuses typing here; its limit must still read clearly.
  for (QLineEdit* box : {txtYmax_, txtYmin_}) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(70, 70, 70));
    box->setPalette(palette);
  }

  // From here the caption belongs to the area and is deleted with it; the caller must not delete
  // it.
  yCaption->setParent(area);
  yCaption->setFont(captionFont);
  auto* xCaption = new AxisCaption(QStringLiteral("c/g-mL"), "lblconc", area);
  xCaption->Attach(QStringLiteral("-1"), "lblMinusOne", 6, AxisCaption::Place::High);
  xCaption->setFont(captionFont);

  QHBoxLayout* xRow = XLimitsRow(txtXmin_, xCaption, txtXmax_);

  QGridLayout* grid =
      PlotWithCorners(area, txtYmax_, nullptr, yCaption, txtYmin_, border, xRow);
  // The left column holds the y limits and the caption, so it needs the wider of the two.
  grid->setColumnMinimumWidth(0, std::max(limitWidth, yCaption->sizeHint().width()));
  return area;
}

QWidget* ConcExtrapolationWindow::BuildFitPanel(const ConcWindowNames& names) {
  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::StyledPanel);
  const QFontMetrics metrics(font());

  lblFitMethod_ = Label(QStringLiteral("Fit Method"), "lblFitMethod", panel);
  lblFitMethod_->setFont(Scaled(font(), 1.15, true));
  lblFitMethod_->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("Guinier Method")) * 5 /
                                 4);

  // The order box with its spin button, the order's name and what the box is for.
  order_ = new FitOrderField(panel, {"txtPolyOrder", "Spin1", "lblFitType"},
                             metrics.horizontalAdvance(QStringLiteral("00000")) + 12, {},
                             [this] { return OrderInForce(); });
  order_->Box()->setAlignment(Qt::AlignCenter);
  order_->Spin()->setFixedSize(metrics.height() + 6, order_->Box()->sizeHint().height() + 10);
  order_->Label()->setFont(Scaled(font(), 1.0, true));
  order_->Label()->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("Quadratic")) * 5 / 4);
  connect(order_, &FitOrderField::OrderTyped, this, &ConcExtrapolationWindow::OrderTyped);
  // The refusal replaces the text on show but leaves note_ alone, so the next order taken can
  // bring the hint and the note back.
  connect(order_, &FitOrderField::Refused, this, [this](const std::string& typed) {
    context_.dialogs.Beep();
    ShowInfoText(OrderRefusedText(typed, OrderInForce()));
  });
  auto* order = new QGridLayout;
  order->setHorizontalSpacing(6);
  order->setVerticalSpacing(2);
  order->addWidget(order_->Box(), 0, 0);
  order->addWidget(order_->Spin(), 0, 1);
  order->addWidget(order_->Label(), 0, 2);
  order->addWidget(Label(QStringLiteral("polynomial order"), "Label1", panel), 1, 0, 1, 3);

  result_ = TextBox(names.resultText, names.result, panel);
  result_->setFont(Scaled(font(), 1.25, true));
  // Measured in the box's own enlarged bold font, which is why the font has to be set first; the
  // panel's metrics would give too little room.
  result_->setMinimumWidth(
      QFontMetrics(result_->font()).horizontalAdvance(QStringLiteral("c/R(q=0,c=0) = ")) +
      QFontMetrics(result_->font()).horizontalAdvance(QStringLiteral("-0.0000000E-00 cgs units")) +
      16);

  txtInfo_ = new QPlainTextEdit(QStringLiteral("Info:  "), panel);
  txtInfo_->setObjectName(QStringLiteral("txtInfo"));
  txtInfo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab moves on to the next control; a plain text edit would otherwise take it as a character.
  txtInfo_->setTabChangesFocus(true);
  txtInfo_->setFixedHeight(metrics.lineSpacing() * 3 + 14);
  txtInfo_->setMinimumWidth(metrics.averageCharWidth() * 30);

  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(10, 8, 10, 8);
  row->setSpacing(18);
  row->addWidget(lblFitMethod_, 0, Qt::AlignVCenter);
  row->addLayout(order, 0);
  row->addWidget(result_, 2, Qt::AlignVCenter);
  row->addWidget(txtInfo_, 3, Qt::AlignVCenter);
  return panel;
}

void ConcExtrapolationWindow::ShowLimits() {
  txtXmax_->setText(Q(text::DisplayForm(state_.xMax)));
  txtYmax_->setText(Q(text::DisplayForm(yMax_)));
  txtXmin_->setText(Q(text::DisplayForm(state_.xMin)));
  txtYmin_->setText(Q(text::DisplayForm(yMin_)));
  // The arguments run left, top, right, bottom, so the y maximum comes before the minimum.
  plot_->SetScale(state_.xMin, yMax_, state_.xMax, yMin_);
}

// Starts from the order in the box, or from the one in force when the box holds none: with 2 in
// force and the box empty, a step of +1 shows and returns 3. At 5 a step of +1 stays at 5. It does
// not fit anything itself.
int16_t ConcExtrapolationWindow::StepOrder(int step) {
  // The spin's own write refits once, through its caller; not through the box.
  const int16_t order = geometry::SteppedOrder(order_->Typed().value_or(OrderInForce()), step);
  order_->ShowQuietly(order);
  return order;
}

void ConcExtrapolationWindow::OrderTyped(int16_t order) {
  // An order taken: a refusal of an earlier text no longer stands.
  ShowInfo(note_);
  // Text that is no order (a typo, a box emptied while typing) changes nothing until the box is
  // left; a new order refits at once.
  if (order == OrderInForce()) return;
  // The label is set before the fit, so it names the typed order even when the fit is refused.
  order_->Name(order);
  FitTypedOrder(order);
}

// Puts the limits in place for both the drawing and the fit: FitCOverRVsC later reads xMin and
// xMax from state_. Clearing the plot also removes the retired curves of earlier fits.
void ConcExtrapolationWindow::SetUpAxes(const fit::AxisLimits& limits, const std::string& note) {
  plot_->Clear();
  lblFitMethod_->setText(Q(FitMethodCaption(state_.route)));
  state_.xMax = limits.xMax;
  state_.xMin = limits.xMin;
  yMax_ = limits.yMax;
  yMin_ = limits.yMin;
  ShowLimits();
  ShowInfo(note);
}

void ConcExtrapolationWindow::ShowInfo(const std::string& note) {
  // OrderTyped passes note_ itself, so this can be a self-assignment, which std::string allows.
  note_ = note;
  std::string text = "Adjust polynomial order reasonably to make the best intercept.";
  if (!note.empty()) text += "\n" + note;
  ShowInfoText(text);
}

void ConcExtrapolationWindow::ShowInfoText(const std::string& text) {
  txtInfo_->setPlainText(Q(text));
}

// An empty reason marks a good value. Any other text turns the box red and becomes its tooltip.
void ConcExtrapolationWindow::ShowResult(const std::string& text, const std::string& why) {
  result_->setText(Q(text));
  result_->setToolTip(Q(why));
  QPalette palette = result_->palette();
  // The normal colour comes from the application's palette, because the box's own palette may
  // still hold the red of an earlier refusal.
  palette.setColor(QPalette::Text, why.empty()
                                       ? QApplication::palette(result_).color(QPalette::Text)
                                       : QColor(200, 0, 0));
  result_->setPalette(palette);
}

namespace {

// The plot group that holds fitted curves, so that they can be restyled without touching what is
// drawn in group 0.
constexpr int kCurveGroup = 1;

}  // namespace

void ConcExtrapolationWindow::RetireCurves() {
  // Reaches the curves through the group DrawCurve gave them. On a plot with no curve yet there is
  // nothing to restyle.
  plot_->RestyleGroup(kCurveGroup, plot::PaletteColour(7), 1);
}

void ConcExtrapolationWindow::DrawCurve(const std::vector<fit::PlotPoint>& curve) {
  const QColor grey = plot::PaletteColour(8);
  plot_->SetGroup(kCurveGroup);
  for (const fit::PlotPoint& p : curve) plot_->Point(p.x, p.y, grey);
  // Back to group 0; otherwise points drawn later would join the curves and turn grey at the next
  // fit.
  plot_->SetGroup(0);
}

// Records the order, sets the old curves back, fits, and ends in one of two ways: stored values
// with a new curve, or zeros with a reason. The order stays recorded when the fit is refused. The
// new curve is drawn after RetireCurves, so it alone keeps colour 8.
void ConcExtrapolationWindow::FitCOverRVsC(int16_t order) {
  state_.ivsCOrder = order;
  RetireCurves();
  // A fit that is refused leaves no intercept and no slope: nothing of an earlier fit may reach
  // Mw and A2.
  const auto noFit = [this](const std::string& why) {
    state_.cOverRZero = 0;
    state_.cOverRSlope = 0;
    // The intercept has just been set to 0, so the box shows a zero, with the reason in its
    // tooltip.
    ShowResult("c/R(q=0,c=0) = " + text::DisplayForm(state_.cOverRZero) + " cgs units", why);
  };
  fit::ConcFitOutcome outcome;
  try {
    outcome = fit::COverRVsCFit(state_.data, state_.rq0, order, state_.xMin, state_.xMax,
                                state_.fitData.cOverRPoints, state_.fitCoef, state_.fitMatrix);
    // Storing happens inside the try as well, so an ArithmeticError thrown by it also ends in
    // noFit, which overwrites the intercept and slope.
    if (outcome.status == fit::ConcFitOutcome::Status::Fitted) fit::StoreCOverRVsCFit(state_);
  } catch (const ArithmeticError& e) {
    noFit(e.what());
    context_.dialogs.Message(e.what());
    return;
  }
  // A refusal reported through the status instead of an exception; it is cleared up in the same
  // way and draws no curve.
  if (outcome.status != fit::ConcFitOutcome::Status::Fitted) {
    context_.dialogs.Message(outcome.message);
    noFit(outcome.message);
    return;
  }
  // Reads the intercept back from state_, so it has to follow StoreCOverRVsCFit.
  ShowResult("c/R(q=0,c=0) = " + text::DisplayForm(state_.cOverRZero) + " cgs units", {});
  DrawCurve(outcome.curve);
}

void ConcExtrapolationWindow::GoOnToSummary(WindowId self) {
  // The registry is taken into a local reference first, so nothing after Unload has to read a
  // member of this window.
  WindowRegistry& windows = context_.windows;
  windows.Unload(self);
  // Show would otherwise find the old summary still loaded, with values from before these fits.
  if (windows.Find(WindowId::Summary) != nullptr) windows.Unload(WindowId::Summary);
  windows.Show(WindowId::Summary);
}

void ConcExtrapolationWindow::ReturnToMain() {
  hide();
  context_.windows.ShowMain();
}

void ShowConcExtrapolation(WindowRegistry& windows, WindowId id) {
  // Has to be asked before Show, which loads a missing window and would make every window look
  // kept.
  const bool kept = windows.Find(id) != nullptr;
  if (windows.Show(id) == nullptr) {
    windows.ShowMain();
    return;
  }
  if (auto* window = windows.Find<ConcExtrapolationWindow>(id)) {
    // A window loaded just now has no earlier fit to renew. Refit comes before the points because
    // setting up the axes clears the plot.
    if (kept) window->Refit();
    window->DrawShownPoints();
  }
}

}  // namespace vorlane::ui
