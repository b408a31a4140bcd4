/*
 * Runs the Zimm plot window, which shows the data points and lets the user add model lines, guides
 * and a grid on top. The constructor builds the controls, connects them and then loads: the scale
 * constant comes from the data, the limits from the constant, and the points are drawn to those
 * limits. The geometry functions work out what to draw, and the window passes it on to the plot
 * surface. The scale constant and x limits live in the shared AppState, the y limits in the
 * window. Redrawing the points clears the surface, so added lines, guides and grid go with it.
 */
#include "ui/zimm/zimm.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "geometry/zimm_geometry.h"
#include "plot/palette.h"
#include "plot/plot_surface.h"
#include "text/number_text.h"
#include "ui/widgets/axis_caption.h"
#include "ui/widgets/entry_box.h"
#include "ui/widgets/spin_button.h"
#include "ui/widgets/widget_factory.h"
#include "ui/zimm/see_zimm.h"

namespace vorlane::ui {

using namespace geometry;  // the plot geometry of the core

namespace {

constexpr const char* kInfoRescaled =
    "Adjust scale constant for appearance, then click Fitted Lines button.";
constexpr const char* kMantissa = "You probably entered just the mantissa.  Do over";

// One CR per line break, nothing after the last line, whose three parts run on without blanks.
constexpr const char* kHelpText =
    "First of all, remember that you are NOT now fitting lines.  You are \r"
    "instead showing the results of your Vorlane analysis.  Moreover, you are \r"
    "really only doing this in the linear limit; even if you used curves, you are now only \r"
    "displaying the linear terms.  The purpose of this plot is to help yo assess the suitability "
    "of \r"
    "of such a simple model, view the data in this conventional way, etc.  If you really \r"
    "want a publication-quality Zimm plot, click the Make Origin Worksheet button from the Main "
    "Menu."
    "Then use Origin to make your plot.  You can also use it to perform a more conventional Zimm "
    "approach---"
    "for example, to fit the lines to various polynomials.  ";

// The scale constant, and the limits: the upper ones with three exponent places, the lower ones
// with two.
constexpr const char* kScalePattern = "#.###E+###";
constexpr const char* kUpperPattern = "#.##E+###";
constexpr const char* kLowerPattern = "#.##E+##";

// The pen is normally 2 wide. Guides and grid switch to 1 and must put 2 back, since the surface
// keeps its width between calls.
constexpr int kDrawWidth = 2;
constexpr int kFineWidth = 1;
constexpr int kFillColour = 11;     // the plot's fill colour, inside the extrapolated points
constexpr int kMarkerColour = 1;    // outline of the extrapolated points
constexpr int kModelColour = 8;     // the model lines
constexpr int kGridColour = 10;     // the grid
constexpr int kGreyedGuide = 7;     // guides of the other kind once a new kind is chosen
constexpr int kHighlightGuide = 0;  // guides of the kind just chosen

QString Pattern(double value, const char* pattern) {
  return Q(text::PatternForm(value, pattern));
}

QPushButton* Command(const char* caption, const char* name, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QLatin1String(name));
  button->setAutoDefault(false);
  return button;
}

QLabel* Label(const char* text, const char* name, QWidget* parent) {
  auto* label = new QLabel(QLatin1String(text), parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

EntryBox* LimitBox(const char* text, const char* name, int width, QWidget* parent) {
  auto* box = new EntryBox(QLatin1String(text), parent);
  box->setObjectName(QLatin1String(name));
  box->setFixedWidth(width);
  return box;
}

// The "+" and the times sign of the x caption: bordered, in large type.
QLabel* BigSign(const char* text, const char* name, QWidget* parent) {
  QLabel* sign = Label(text, name, parent);
  sign->setFont(Scaled(parent->font(), 1.8, true));
  sign->setFrameShape(QFrame::Box);
  sign->setAlignment(Qt::AlignCenter);
  sign->setMargin(2);
  // The side comes from the font's height, so both signs are squares of the same size whatever
  // their character.
  const int side = QFontMetrics(sign->font()).height() + 6;
  sign->setFixedSize(side, side);
  return sign;
}

// The small emblem near the top right; a click on it opens the portrait window.
class EmblemButton : public QWidget {
 public:
  // The callback is kept for the widget's life and is called without a check, so it must not be
  // empty.
  EmblemButton(std::function<void()> onClick, QWidget* parent)
      : QWidget(parent), onClick_(std::move(onClick)) {
    setObjectName(QStringLiteral("Picture1"));
    // 62 by 49 has nearly the proportions of the full plate (62/49 and 328/259 are both about
    // 1.27), so hardly any margin is left. At this size the plate's unit is 62/328, about 0.19,
    // below the 0.5 from which PaintZimmEmblem adds its lettering.
    setFixedSize(62, 49);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Click for the portrait"));
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    PaintZimmEmblem(painter, QRectF(rect()));
  }
  void mousePressEvent(QMouseEvent* event) override {
    // Each press sets the flag afresh, so a press of another button cancels a left press that is
    // still held.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Like a button: a press dragged off the picture and released there is not a click.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    // The flag is cleared before the callback runs, so the press is used up whatever the callback
    // does.
    pressed_ = false;
    event->accept();
    if (click) onClick_();
  }

 private:
  std::function<void()> onClick_;
  bool pressed_ = false;
};

}  // namespace

// The order matters: Connect and Load use the controls that BuildControls creates, and Load draws
// on the plot surface. The size set here is the one the window takes when it is no longer
// maximised.
Zimm::Zimm(WindowContext context, QWidget* parent) : AnalysisWindow(context, parent) {
  setObjectName(QStringLiteral("Zimm"));
  setWindowTitle(QStringLiteral("Zimm Plot"));
  BuildControls();
  Connect();
  resize(1280, 800);
  setWindowState(windowState() | Qt::WindowMaximized);
  Load();
}

// Child widgets are deleted by the QWidget base after this body has run, so the boxes still exist
// here and can be disconnected. Left connected, a late FocusLost would reach TakeLimit when the
// members of this class are already gone.
Zimm::~Zimm() {
  // A box holding the focus reports losing it while the window is torn down; by then there is
  // no plot left to redraw.
  for (EntryBox* box : {txtYmax_, txtYmin_, txtXmin_, txtXmax_}) box->disconnect(this);
}

// ---------------------------------------------------------------------------------------------
// Building the window.

void Zimm::BuildControls() {
  picZimm_ = new plot::PlotSurface(this);
  picZimm_->setObjectName(QStringLiteral("picZimm"));
  picZimm_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  picZimm_->setMinimumSize(400, 280);
  picZimm_->SetDrawWidth(kDrawWidth);
  picZimm_->SetFillStyle(plot::FillStyle::Solid);
  // The fill colour is set once here. Later drawing changes only the fill style, between Solid for
  // the extrapolated points and Transparent for the rest.
  picZimm_->SetFillColour(plot::PaletteColour(kFillColour));
  picZimm_->SetForeColour(plot::PaletteColour(0));

  // Bordered makes the frame the parent of picZimm_; the member pointer stays valid, and from here
  // on the frame is what gets laid out.
  QWidget* border = Bordered(picZimm_, this);

  // Wide enough for the longest limit the patterns normally give, a signed mantissa with three
  // exponent digits, plus 24 pixels for the box's own frame and margins.
  const int limitWidth = fontMetrics().horizontalAdvance(QStringLiteral("-0.00E+000")) + 24;
  txtYmax_ = LimitBox("Ymax", "txtYmax", limitWidth, this);
  txtYmin_ = LimitBox("Ymin", "txtYmin", limitWidth, this);
  txtXmin_ = LimitBox("Xmin", "txtXmin", limitWidth, this);
  txtXmax_ = LimitBox("Xmax", "txtXmax", limitWidth, this);
  txtYmin_->setAlignment(Qt::AlignRight);
  txtXmax_->setAlignment(Qt::AlignRight);

  QWidget* top = BuildTopRow();
  QWidget* left = BuildLeftColumn();
  QWidget* xRow = BuildXCaptionRow();

  // The y limits at the plot's top and bottom left, the x limits under its corners.
  QGridLayout* plotArea = PlotWithCorners(nullptr, txtYmax_, nullptr, left, txtYmin_, border,
                                          XLimitsRow(txtXmin_, xRow, txtXmax_));

  // The plot area was made without an owner; adding it to this layout is what gives it one.
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 8, 10, 8);
  root->setSpacing(8);
  root->addWidget(top);
  root->addLayout(plotArea, 1);

  // Tab goes through the commands, the guide controls, the scale constant, then the limits. The
  // window opens with the focus on Next Concentration: a limit box holding it would count as
  // left, and redraw the plot, at the first click elsewhere.
  QWidget* const order[] = {cmdNextConc_,
                            cmdNextAng_,
                            cmdWipeClean_,
                            cmdDoAll_,
                            command1_,
                            txtInfo_,
                            cmdGuidelineEnable_,
                            optExtrap0_,
                            optExtrap1_,
                            cmdGrid_,
                            txtScaleConst_,
                            txtYmax_,
                            txtYmin_,
                            txtXmin_,
                            txtXmax_};
  // setTabOrder links two widgets at a time, so each entry is chained to the one before it. The
  // widgets must already belong to this window, which is why this comes after the rows are built
  // and laid out.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  cmdNextConc_->setFocus();
}

// Builds the row of commands, the info box and the emblem. All the buttons get one minimum height,
// taken from the first, and each gets the width of its own caption plus two average characters.
QWidget* Zimm::BuildTopRow() {
  auto* row = new QWidget(this);
  cmdNextConc_ = Command("Next &Concentration", "cmdNextConc", row);
  cmdNextAng_ = Command("Next &Angle", "cmdNextAng", row);
  cmdWipeClean_ = Command("&Wipe Clean", "cmdWipeClean", row);
  cmdDoAll_ = Command("&Help, this doesn't look good!", "cmdDoAll", row);
  command1_ = Command("&Return to Main Menu", "Command1", row);
  const int height = cmdNextConc_->sizeHint().height() + fontMetrics().height() / 2;
  for (QPushButton* b : {cmdNextConc_, cmdNextAng_, cmdWipeClean_, cmdDoAll_, command1_}) {
    b->setMinimumSize(b->sizeHint().width() + 2 * fontMetrics().averageCharWidth(), height);
  }

  txtInfo_ = new QPlainTextEdit(QStringLiteral("Info:  \n"), row);
  txtInfo_->setObjectName(QStringLiteral("txtInfo"));
  txtInfo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Without this, Tab would type a tab into the info box and the focus could not move on from it
  // by keyboard.
  txtInfo_->setTabChangesFocus(true);
  txtInfo_->setFixedHeight(fontMetrics().lineSpacing() * 3 + 12);
  txtInfo_->setMinimumWidth(fontMetrics().averageCharWidth() * 30);

  picture1_ = new EmblemButton([this] { ShowPortrait(); }, row);

  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  for (QPushButton* b : {cmdNextConc_, cmdNextAng_, cmdWipeClean_, cmdDoAll_, command1_}) {
    layout->addWidget(b, 0, Qt::AlignVCenter);
  }
  layout->addSpacing(8);
  layout->addWidget(txtInfo_, 1, Qt::AlignVCenter);
  layout->addSpacing(8);
  layout->addWidget(picture1_, 0, Qt::AlignVCenter);
  return row;
}

// Builds the y caption and, below it, the panel with the guide and grid controls. The stretches
// above and below keep the group in the middle between the two y limits.
QWidget* Zimm::BuildLeftColumn() {
  auto* column = new QWidget(this);
  const QFont captionFont = Scaled(font(), 1.3);

  // Kc/R over a short rule over mol-g with its exponent.
  QLabel* kcOverR = Label("Kc/R", "lblKCovR", column);
  kcOverR->setFont(captionFont);
  kcOverR->setAlignment(Qt::AlignCenter);
  auto* rule = new QFrame(column);
  rule->setObjectName(QStringLiteral("Line1"));
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Plain);
  rule->setLineWidth(2);
  rule->setFixedWidth(QFontMetrics(captionFont).horizontalAdvance(QStringLiteral("mol-g-1")) + 8);
  auto* units = new AxisCaption(QStringLiteral("mol-g"), "Label3", column);
  // The 5 is the length of "mol-g", which puts the exponent after the last letter. A change to the
  // caption needs a matching change here; the captions under the plot follow the same rule.
  units->Attach(QStringLiteral("-1"), "Label4", 5, AxisCaption::Place::High);
  units->setFont(captionFont);

  // The guides and the grid.
  cmdGuidelineEnable_ = Command("  Enable &Guidelines", "cmdGuidelineEnable", column);
  optExtrap0_ = new QRadioButton(QStringLiteral("  Highlight Extrap Guide      for q=0"), column);
  optExtrap0_->setObjectName(QStringLiteral("optExtrap(0)"));
  optExtrap1_ = new QRadioButton(QStringLiteral("   Highlight Extrap Guides    for c=0"), column);
  optExtrap1_->setObjectName(QStringLiteral("optExtrap(1)"));
  optExtrap_ = new QButtonGroup(this);
  // The ids are the guide kinds themselves: 0 for q=0 and 1 for c=0. They travel through idToggled
  // and ChooseGuides to ZimmGuides unchanged, so they must keep these values.
  optExtrap_->addButton(optExtrap0_, 0);
  optExtrap_->addButton(optExtrap1_, 1);
  // Both options stay off until EnableGuidelines is pressed.
  optExtrap0_->setEnabled(false);
  optExtrap1_->setEnabled(false);
  cmdGrid_ = Command("Grid &Lines", "cmdGrid", column);
  const int height = cmdGrid_->sizeHint().height() + fontMetrics().height() / 3;
  cmdGuidelineEnable_->setMinimumHeight(height);
  cmdGrid_->setMinimumHeight(height);

  auto* guides = new QFrame(column);
  guides->setFrameShape(QFrame::StyledPanel);
  auto* guideLayout = new QVBoxLayout(guides);
  guideLayout->setContentsMargins(8, 8, 8, 8);
  guideLayout->setSpacing(6);
  guideLayout->addWidget(cmdGuidelineEnable_);
  guideLayout->addWidget(optExtrap0_);
  guideLayout->addWidget(optExtrap1_);
  guideLayout->addSpacing(6);
  guideLayout->addWidget(cmdGrid_);

  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addStretch(2);
  layout->addWidget(kcOverR, 0, Qt::AlignHCenter);
  layout->addWidget(rule, 0, Qt::AlignHCenter);
  layout->addWidget(units, 0, Qt::AlignHCenter);
  layout->addStretch(1);
  layout->addSpacing(16);
  layout->addWidget(guides);
  layout->addStretch(2);
  return column;
}

// Builds the x caption, which reads as a formula: q squared, plus the scale constant times the
// concentration. The constant's box and spin button sit inside it, in the place of the number they
// stand for.
QWidget* Zimm::BuildXCaptionRow() {
  auto* row = new QWidget(this);
  const QFont captionFont = Scaled(font(), 1.3);

  auto* q2 = new AxisCaption(QStringLiteral("q   / cm"), "lblq2", row);
  // The 1 places the exponent straight after q, over the blanks left for it; the 8 on the next
  // line is the full length of the text, so the second exponent follows "cm".
  q2->Attach(QStringLiteral("2"), "lbl2", 1, AxisCaption::Place::High);
  q2->Attach(QStringLiteral("-2"), "Label1", 8, AxisCaption::Place::High);
  q2->setFont(captionFont);
  QLabel* plus = BigSign("+", "lblPlus", row);

  // The scale constant under its caption, with the spin button beside it.
  QLabel* caption = Label("ScaleConst", "lblScaleConst", row);
  caption->setAlignment(Qt::AlignCenter);
  txtScaleConst_ = new QLineEdit(QStringLiteral("1"), row);
  txtScaleConst_->setObjectName(QStringLiteral("txtScaleConst"));
  txtScaleConst_->setAlignment(Qt::AlignRight);
  txtScaleConst_->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("-0.000E+000")) +
                                24);
  scaleSpin_ = new SpinButton(row);
  scaleSpin_->setObjectName(QStringLiteral("Spin1"));
  scaleSpin_->setFixedSize(fontMetrics().height() + 6, txtScaleConst_->sizeHint().height() + 10);
  auto* scaleBox = new QGridLayout;
  scaleBox->setContentsMargins(0, 0, 0, 0);
  scaleBox->setHorizontalSpacing(2);
  scaleBox->setVerticalSpacing(1);
  scaleBox->addWidget(caption, 0, 0);
  scaleBox->addWidget(txtScaleConst_, 1, 0, Qt::AlignVCenter);
  // The spin button spans the caption's row and the box's row, as it is taller than the box alone.
  scaleBox->addWidget(scaleSpin_, 0, 1, 2, 1, Qt::AlignBottom);

  auto* units = new AxisCaption(QStringLiteral("cm-g"), "lblUnits", row);
  units->Attach(QStringLiteral("-1"), "Label2", 4, AxisCaption::Place::High);
  units->setFont(captionFont);
  QLabel* times = BigSign("x", "lblTimes", row);
  auto* conc = new AxisCaption(QStringLiteral("c/g-cm"), "lblconc", row);
  conc->Attach(QStringLiteral("-3"), "lblMinusOne", 6, AxisCaption::Place::High);
  conc->setFont(captionFont);

  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  layout->addWidget(q2, 0, Qt::AlignBottom);
  layout->addWidget(plus, 0, Qt::AlignBottom);
  layout->addLayout(scaleBox);
  layout->addWidget(units, 0, Qt::AlignBottom);
  layout->addWidget(times, 0, Qt::AlignBottom);
  layout->addWidget(conc, 0, Qt::AlignBottom);
  return row;
}

void Zimm::Connect() {
  connect(cmdNextConc_, &QPushButton::clicked, this, &Zimm::NextConc);
  connect(cmdNextAng_, &QPushButton::clicked, this, &Zimm::NextAng);
  connect(cmdWipeClean_, &QPushButton::clicked, this, &Zimm::WipeClean);
  connect(cmdDoAll_, &QPushButton::clicked, this, &Zimm::Help);
  connect(command1_, &QPushButton::clicked, this, &Zimm::ReturnToMain);
  connect(cmdGuidelineEnable_, &QPushButton::clicked, this, &Zimm::EnableGuidelines);
  connect(cmdGrid_, &QPushButton::clicked, this, &Zimm::GridLines);
  // Only a choice counts: the option that goes off says nothing.
  connect(optExtrap_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    // A button group is exclusive by default, so changing the choice toggles two buttons. Without
    // the test, ChooseGuides would also run for the one going off and draw its guides as the
    // chosen ones.
    if (checked) ChooseGuides(id);
  });
  connect(scaleSpin_, &SpinButton::Up, this, [this] { StepScaleConst(true); });
  connect(scaleSpin_, &SpinButton::Down, this, [this] { StepScaleConst(false); });
  // editingFinished comes on Enter and again when the focus leaves. TakeScaleConst can run twice
  // without harm, as it returns at once when the text already matches the constant.
  connect(txtScaleConst_, &QLineEdit::editingFinished, this, &Zimm::TakeScaleConst);
  for (EntryBox* box : {txtYmax_, txtYmin_, txtXmin_, txtXmax_}) {
    // Both ways of finishing an entry go to TakeLimit; the flag tells them apart because only
    // Enter can bring up the mantissa message.
    connect(box, &EntryBox::EnterPressed, this, [this, box] { TakeLimit(box, true); });
    connect(box, &EntryBox::FocusLost, this, [this, box] { TakeLimit(box, false); });
  }
  // Escape presses Help wherever the focus is.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // Going through click rather than calling Help makes the key act exactly like the button,
  // including doing nothing while the button is disabled.
  connect(escape, &QShortcut::activated, cmdDoAll_, &QPushButton::click);
}

// ---------------------------------------------------------------------------------------------
// Loading.

void Zimm::Load() {
  AppState& s = state_;
  s.zimmLoaded = true;
  setWindowTitle(Q("Zimm Plot " + s.dataFilePath));
  txtInfo_->setPlainText(Q("Model based on " + s.fitMethod +
                           ".  Adjust scale constant for appearance, then click Next Conc & Next "
                           "Angle Buttons."));
  // The constant must be set before ApplyLimits, which works out both the limits and the points
  // from it. It is computed from the data at each load, so a value stepped in an earlier window is
  // not carried over.
  s.scaleConst = ZimmScaleConst(s.data);
  ShowScaleConst();
  highlighted_ = false;
  ApplyLimits(ZimmXReach::Load);
}

// Works out all four limits, stores and shows them, and redraws the points. Limits typed by hand
// are overwritten. The reach tells the geometry whether this is the first load or a rescale;
// everything else is the same for both.
void Zimm::ApplyLimits(ZimmXReach reach) {
  AppState& s = state_;
  picZimm_->Clear();
  const ZimmLimits limits = ZimmPlotLimits(s.data, s.opticalK, s.scaleConst, reach);
  yMax_ = limits.yMax;
  yMin_ = limits.yMin;
  s.xMin = limits.xMin;
  s.xMax = limits.xMax;
  ShowLimits();
  // The scale must be set before the points are drawn, because their coordinates are read in it.
  SetUserScale();
  DrawZimmPoints();
}

// Writes the limits in use back to the boxes, rounded by the patterns. The full values stay in the
// fields, so the text is for display and may differ slightly from what is plotted.
void Zimm::ShowLimits() {
  txtXmax_->setText(Pattern(state_.xMax, kUpperPattern));
  txtYmax_->setText(Pattern(yMax_, kUpperPattern));
  txtXmin_->setText(Pattern(state_.xMin, kLowerPattern));
  txtYmin_->setText(Pattern(yMin_, kLowerPattern));
}

void Zimm::SetUserScale() {
  // The corners go in as left, top, right, bottom; with yMax_ as the top, y grows upwards. The
  // stored x limits are divided by kZimmXUnit, so any x given to the surface must already be in
  // that unit.
  picZimm_->SetScale(state_.xMin / kZimmXUnit, yMax_, state_.xMax / kZimmXUnit, yMin_);
}

void Zimm::ShowScaleConst() {
  txtScaleConst_->setText(Pattern(state_.scaleConst, kScalePattern));
}

// ---------------------------------------------------------------------------------------------
// Drawing.

void Zimm::DrawCircle(double x, double y, double radius, const QColor& colour) {
  // A shape with an infinite or NaN coordinate is left out and the others are still drawn.
  // DrawLine and DrawPoint keep the same rule, so callers need not test the geometry's results.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(radius)) return;
  picZimm_->Circle(x, y, radius, colour);
}

void Zimm::DrawLine(double x1, double y1, double x2, double y2, const QColor& colour) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
    return;
  }
  picZimm_->Line(x1, y1, x2, y2, colour);
}

void Zimm::DrawPoint(double x, double y, const QColor& colour) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  picZimm_->Point(x, y, colour);
}

void Zimm::DrawZimmPoints() {
  picZimm_->Clear();
  // Open circles let overlapping points show through each other. The style is set on every redraw
  // because BuildControls leaves it Solid.
  picZimm_->SetFillStyle(plot::FillStyle::Transparent);
  // The radius depends on the upper x limit, so it has to be worked out again whenever that limit
  // changes.
  const double radius = ZimmDataRadius(state_.xMax);
  for (const ZimmDataPoint& p : ZimmDataPoints(state_.data, state_.opticalK, state_.scaleConst)) {
    DrawCircle(p.centre.x, p.centre.y, radius, plot::PaletteColour(p.paletteColour));
  }
}

void Zimm::DrawModelLine(const ZimmModelLine& line) {
  // The extrapolated point filled with the plot's fill colour, then the line in single points.
  picZimm_->SetFillStyle(plot::FillStyle::Solid);
  DrawCircle(line.extrapolated.x, line.extrapolated.y, ZimmMarkerRadius(state_.xMin, state_.xMax),
             plot::PaletteColour(kMarkerColour));
  // Back to open shapes at once, so that Solid never outlasts the one marker it is meant for.
  picZimm_->SetFillStyle(plot::FillStyle::Transparent);
  const QColor grey = plot::PaletteColour(kModelColour);
  for (const ZimmPoint& p : line.steps) DrawPoint(p.x, p.y, grey);
}

void Zimm::DrawZimmConcLine(int16_t c) {
  // An empty result means the geometry has no line for this concentration; nothing is drawn then,
  // and the marker is left out too. DrawZimmAngleLine does the same for an angle.
  if (const std::optional<ZimmModelLine> line = ZimmConcLine(state_, c)) DrawModelLine(*line);
}

void Zimm::DrawZimmAngleLine(int16_t angle) {
  if (const std::optional<ZimmModelLine> line = ZimmAngleLine(state_, angle)) {
    DrawModelLine(*line);
  }
}

// Draws one kind of guide as vertical lines over the full height between the y limits. The colour
// is taken from guideColour_, which the caller must set first.
void Zimm::DrawExtrapGuides(int kind) {
  picZimm_->SetDrawWidth(kFineWidth);
  const QColor colour = plot::PaletteColour(guideColour_);
  for (double x : ZimmGuides(state_, kind)) DrawLine(x, yMin_, x, yMax_, colour);
  picZimm_->SetDrawWidth(kDrawWidth);
}

// Finds new limits for the scale constant now in use. Unlike Load, it leaves the constant alone.
void Zimm::RescaleZimm() {
  txtInfo_->setPlainText(QLatin1String(kInfoRescaled));
  ApplyLimits(ZimmXReach::Rescale);
}

// ---------------------------------------------------------------------------------------------
// Commands.

void Zimm::NextConc() {
  // The counter is raised before use and stops at numConcs - 1: with numConcs at 5, four presses
  // draw concentrations 1 to 4 and the fifth disables the button. Earlier lines stay, since
  // nothing is cleared in between.
  ++concCounter_;
  if (concCounter_ <= state_.data.numConcs - 1) {
    DrawZimmConcLine(concCounter_);
    return;
  }
  // The press after the last concentration draws nothing; only Wipe Clean starts again.
  cmdNextConc_->setEnabled(false);
  concCounter_ = 0;
}

// Works like NextConc, but the last angle counts too: with numAngles at 5, presses 1 to 5 each
// draw a line and the sixth disables the button.
void Zimm::NextAng() {
  ++angleCounter_;
  if (angleCounter_ <= state_.data.numAngles) {
    DrawZimmAngleLine(angleCounter_);
    return;
  }
  cmdNextAng_->setEnabled(false);
  angleCounter_ = 0;
}

// Only makes the two options available; no guide is drawn until one of them is chosen.
void Zimm::EnableGuidelines() {
  optExtrap1_->setEnabled(true);
  optExtrap0_->setEnabled(true);
}

void Zimm::ChooseGuides(int index) {
  // The set highlighted before goes grey, the chosen set black.
  if (highlighted_) {
    guideColour_ = kGreyedGuide;
    // There are just two kinds, so the one highlighted before is the other one. Choosing 0 and
    // then 1 draws kind 0 black, then kind 0 again in grey over itself, then kind 1 black. The
    // grey set goes first, so the black one is on top where they meet.
    DrawExtrapGuides(index == 0 ? 1 : 0);
  }
  guideColour_ = kHighlightGuide;
  DrawExtrapGuides(index);
  // Set only after drawing: the first choice has no earlier set to turn grey.
  highlighted_ = true;
}

void Zimm::GridLines() {
  picZimm_->SetDrawWidth(kFineWidth);
  const QColor colour = plot::PaletteColour(kGridColour);
  // The limits are filled in by position, so their order must follow the fields of ZimmLimits.
  // They are the ones now in use, typed ones included, so the grid fits the plot as it is shown.
  const ZimmLimits limits{state_.xMin, state_.xMax, yMin_, yMax_};
  for (const ZimmSegment& line : ZimmGridLines(limits)) {
    DrawLine(line.from.x, line.from.y, line.to.x, line.to.y, colour);
  }
  picZimm_->SetDrawWidth(kDrawWidth);
  context_.dialogs.LetEventsRun();
}

// Changes the constant, shows it and rescales. Both the points and the limits depend on the
// constant, so redrawing the points alone would not be enough.
void Zimm::StepScaleConst(bool up) {
  state_.scaleConst = ZimmSteppedScale(state_.scaleConst, up);
  ShowScaleConst();
  picZimm_->Clear();
  RescaleZimm();
}

void Zimm::TakeScaleConst() {
  // The box only shows the constant in use; the spin button beside it sets it. Typed text
  // would disagree with the plot, so it goes and the constant in use comes back.
  const QString shown = Pattern(state_.scaleConst, kScalePattern);
  // The comparison is between texts in the same pattern, so leaving the box untouched is silent
  // even when the constant has more digits than are shown.
  if (txtScaleConst_->text() == shown) return;
  // setText does not emit editingFinished, so putting the text back does not call this method
  // again.
  txtScaleConst_->setText(shown);
  txtScaleConst_->setToolTip(
      QStringLiteral("The scale constant in use; the spin button beside it doubles or halves it."));
  context_.dialogs.Beep();
}

// Takes one typed limit into the field that belongs to its box; a box that is none of the first
// three is taken to be Ymax. The x limits go to the shared state and the y limits to the window.
// Only this limit changes, the other three stay.
void Zimm::TakeLimit(EntryBox* box, bool byEnter) {
  float* limit = box == txtXmin_   ? &state_.xMin
                 : box == txtXmax_ ? &state_.xMax
                 : box == txtYmin_ ? &yMin_
                                   : &yMax_;
  // A number beyond the float range is not taken; the box shows the limit that stays.
  const std::optional<float> typed = text::ToFloat(text::LeadingNumber(box->text().toStdString()));
  if (!typed) {
    const bool upper = box == txtXmax_ || box == txtYmax_;
    // The refused text is replaced in the box's own pattern, three exponent places for an upper
    // limit and two for a lower one. The scale and the drawing are untouched.
    box->setText(Pattern(*limit, upper ? kUpperPattern : kLowerPattern));
    return;
  }
  *limit = *typed;
  // The new limit takes effect on the surface before anything else is drawn, as the points are
  // placed by this scale.
  SetUserScale();
  // Typing 3.5 as Xmax and pressing Enter stores 3.5 and sets the scale, then shows the message
  // and returns without redrawing the points. Leaving the box with the same text skips this test
  // and redraws.
  if (byEnter && box == txtXmax_ && state_.xMax < 1000) {
    // A limit in cm^-2 is never this small: the exponent was most likely left off.
    context_.dialogs.Message(kMantissa);
    return;
  }
  // The surface is cleared first, so of what was drawn only the data points come back, at the new
  // scale.
  DrawZimmPoints();
}

// Puts the guide options and both counters back to their starting state before the window is
// unloaded. It does not enable the Next buttons; after Wipe Clean the new window brings its own.
void Zimm::ResetCommands() {
  highlighted_ = false;
  optExtrap0_->setEnabled(false);
  optExtrap1_->setEnabled(false);
  concCounter_ = 0;
  angleCounter_ = 0;
}

// Starts over with a new window instead of clearing this one. Loading works out the scale constant
// and the limits again, so a stepped constant and typed limits are lost along with the drawing.
void Zimm::WipeClean() {
  ResetCommands();
  context_.dialogs.LetEventsRun();
  // The registry hides this window and deletes it later, once this handler has returned; the
  // window it loads in its place runs the load steps afresh.
  WindowRegistry& windows = context_.windows;
  windows.Unload(WindowId::Zimm);
  // Show has to follow Unload, since the window to be shown is the replacement and not this one.
  windows.Show(WindowId::Zimm);
}

void Zimm::Help() {
  context_.dialogs.Message(kHelpText);
}

void Zimm::ShowPortrait() {
  context_.windows.Show(WindowId::SeeZimm);
}

void Zimm::ReturnToMain() {
  // LetEventsRun further down can deliver another press while this call is still under way. The
  // flag is set before any other work, so that second call returns at once and nothing is unloaded
  // twice.
  if (returned_) return;
  returned_ = true;
  ResetCommands();
  // The registry deletes this window later; this handler may still use it until it returns.
  AppState& s = state_;
  WindowRegistry& windows = context_.windows;
  windows.Unload(WindowId::Zimm);
  windows.Unload(WindowId::Summary);
  // The route is cleared after both windows are unloaded and before the main window is shown, so
  // the main window opens with no route set.
  SetRoute(s, std::nullopt);
  context_.dialogs.LetEventsRun();
  s.summaryLoaded = false;
  windows.ShowMain();
}

}  // namespace vorlane::ui
