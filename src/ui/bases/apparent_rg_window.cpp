/*
 * Shared body of a window that plots readings against q² and steps through the solutions one at a
 * time, with its names and choices handed in as ApparentRgNames. The constructor builds the
 * controls; LoadCommon clears old results and sets the starting limits; NextConcentration then
 * advances state_.curConc on each call until the solutions run out and Continue becomes usable.
 * The limit boxes' text is the source of the plot scale, so a spun limit is written to its box
 * before the scale is set. Continue and ReturnToMain both leave through Unload, which acts once.
 */
#include "ui/bases/apparent_rg_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

#include "geometry/axis_steps.h"
#include "plot/plot_surface.h"
#include "text/number_text.h"
#include "ui/bases/conc_extrapolation_window.h"
#include "ui/common/rg_box_mark.h"
#include "ui/widgets/entry_box.h"
#include "ui/widgets/spin_button.h"
#include "ui/widgets/widget_factory.h"

namespace vorlane::ui {

namespace {

// Not a palette colour, so that every concentration's outline (white from 15 on) and the black
// curve stand out.
const QColor kPlotBackground(212, 208, 200);

// For the Y limits only; the X spin buttons take their height from the boxes beside them.
constexpr QSize kSpinSize(22, 34);

}  // namespace

ApparentRgWindow::ApparentRgWindow(WindowContext context, const ApparentRgNames& names,
                                   QWidget* parent)
    : AnalysisWindow(context, parent, Qt::Widget), names_(names) {
  setObjectName(QLatin1String(names.window));
  setWindowTitle(names.title);
  BuildControls(names);

  connect(cmdContinue_, &QPushButton::clicked, this, &ApparentRgWindow::Continue);
  connect(command1_, &QPushButton::clicked, this, &ApparentRgWindow::ReturnToMain);
  const std::pair<SpinButton*, Limit> spins[] = {{yMaxSpin_, Limit::YMax},
                                                 {yMinSpin_, Limit::YMin},
                                                 {xMaxSpin_, Limit::XMax},
                                                 {xMinSpin_, Limit::XMin}};
  // The init capture gives each lambda its own copy of the limit, which must outlive this loop;
  // before C++20 a structured binding cannot be captured by its plain name.
  for (const auto& [spin, limit] : spins) {
    connect(spin, &SpinButton::Up, this, [this, limit = limit] { SpinLimit(limit, 1); });
    connect(spin, &SpinButton::Down, this, [this, limit = limit] { SpinLimit(limit, -1); });
  }
  resize(1280, 800);
  setWindowState(windowState() | Qt::WindowMaximized);
}

// ---------------------------------------------------------------------------------------------
// Building the window.

void ApparentRgWindow::BuildControls(const ApparentRgNames& names) {
  // Order matters below: the plot must exist before plotCommands_ and Continue, which are built on
  // it, and the middle grid must be filled before root_ takes it. The widgets get a parent, which
  // deletes them.
  cmdAnalyze_ = MakeCommand(QStringLiteral("&Analyze"), "cmdAnalyze", this);
  command1_ = MakeCommand(QStringLiteral("&Return to Main"), "Command1", this);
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
  // Room for two lines even while the text is short, so that the plot below does not move when a
  // longer text wraps.
  lblInfo_->setMinimumHeight(fontMetrics().lineSpacing() * 2 + 14);
  lblInfo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  topRow_ = new QHBoxLayout;
  topRow_->setSpacing(8);
  topRow_->addWidget(cmdAnalyze_, 0, Qt::AlignVCenter);
  topRow_->addWidget(command1_, 0, Qt::AlignVCenter);
  topRow_->addWidget(lblInfo_, 1);

  plot_ = new plot::PlotSurface(this);
  plot_->setObjectName(QLatin1String(names.plot));
  plot_->SetBackground(kPlotBackground);
  plot_->SetDrawWidth(2);
  if (names.picksPoints) plot_->setCursor(Qt::CrossCursor);
  plot_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  plot_->setMinimumSize(400, 300);
  plotCommands_ = new QVBoxLayout(plot_);
  plotCommands_->setContentsMargins(10, 10, 10, 10);
  plotCommands_->setAlignment(Qt::AlignTop | Qt::AlignRight);

  cmdContinue_ = MakeCommand(QStringLiteral("&Continue"), "cmdContinue", plot_);
  // A child without a cursor of its own shows its parent's, which here may be the cross.
  cmdContinue_->setCursor(Qt::ArrowCursor);
  cmdContinue_->hide();
  cmdContinue_->setEnabled(false);
  cmdContinue_->setFont(Scaled(cmdContinue_->font(), 1.3, true));
  cmdContinue_->setFixedSize(fontMetrics().horizontalAdvance(QStringLiteral("Make All Same")) + 40,
                             52);

  auto* middle = new QGridLayout;
  middle->setHorizontalSpacing(8);
  middle->setVerticalSpacing(4);
  middle->addLayout(BuildYColumn(names.yCaption, names.typedLimits), 0, 0);
  middle->addWidget(plot_, 0, 1);
  // The Rg column spans both rows, since its list of boxes can be taller than the plot row. Only
  // column 1 and row 0 stretch, so spare room goes to the plot.
  middle->addLayout(BuildRgColumn(), 0, 2, 2, 1);
  middle->addLayout(BuildXRow(names.typedLimits), 1, 1);
  middle->setColumnStretch(1, 1);
  middle->setRowStretch(0, 1);

  const int narrow = fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 14;
  txtConcNum_ = MakeReadout("txtConcNum", narrow, this);

  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(10, 8, 10, 8);
  root_->setSpacing(8);
  root_->addLayout(topRow_);
  root_->addLayout(middle, 1);
  cmdAnalyze_->setFocus();
}

// Each row goes below those already there, so rows stand in the order of the calls. The layout
// takes ownership of the row.
void ApparentRgWindow::AddBottomRow(QLayout* row) {
  root_->addLayout(row);
}

// The starting text is no number: LoadCommon must put a limit in each box before ScaleFromBoxes
// reads them.
EntryBox* ApparentRgWindow::MakeLimitBox(const char* name, bool typed) {
  auto* box = new EntryBox(QStringLiteral("Text1"), this);
  box->setObjectName(QLatin1String(name));
  box->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("-00.0000000")) + 12);
  // A limit in exponent form is wider than the box: its end, with the exponent, stays in view.
  box->SetShowsEnd(true);
  if (!typed) {
    // The boxes only show the limits; the spin buttons set them.
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
    box->setEnabled(false);
  }
  return box;
}

// The maximum stands at the top and the minimum at the bottom, next to the ends of the axis they
// set; the two equal stretches hold the caption in the middle.
QLayout* ApparentRgWindow::BuildYColumn(const QString& caption, bool typed) {
  yMaxBox_ = MakeLimitBox("txtYmax", typed);
  yMinBox_ = MakeLimitBox("txtYmin", typed);
  yMaxSpin_ = MakeSpin("Spin2", this, kSpinSize);
  yMinSpin_ = MakeSpin("Spin1", this, kSpinSize);
  auto* column = new QVBoxLayout;
  column->setSpacing(2);
  column->addWidget(yMaxBox_);
  column->addWidget(yMaxSpin_, 0, Qt::AlignHCenter);
  column->addStretch(1);
  column->addWidget(MakeLabel(caption, "lblY(0)", this), 0, Qt::AlignHCenter);
  column->addStretch(1);
  column->addWidget(yMinSpin_, 0, Qt::AlignHCenter);
  column->addWidget(yMinBox_);
  // NextConcentration hides the spin buttons, and keeping their place stops the boxes from moving
  // then.
  KeepPlaceWhenHidden(yMaxSpin_);
  KeepPlaceWhenHidden(yMinSpin_);
  return column;
}

QLayout* ApparentRgWindow::BuildXRow(bool typed) {
  xMinBox_ = MakeLimitBox("txtXmin", typed);
  xMaxBox_ = MakeLimitBox("txtXmax", typed);
  // The spin buttons stand beside their boxes, on the inner side, to keep the row low.
  const QSize spinSize(20, xMinBox_->sizeHint().height() + 4);
  xMinSpin_ = MakeSpin("spnXmin", this, spinSize);
  xMaxSpin_ = MakeSpin("spnXmax", this, spinSize);
  // q^2 / 10^10 cm^-2 in one label.
  auto* caption =
      MakeLabel(QString::fromUtf8("q\xC2\xB2 / 10\xC2\xB9\xE2\x81\xB0 cm\xE2\x81\xBB\xC2\xB2"),
                "lblX1(0)", this);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  row->addWidget(xMinBox_);
  row->addWidget(xMinSpin_);
  row->addStretch(1);
  row->addWidget(caption);
  row->addStretch(1);
  row->addWidget(xMaxSpin_);
  row->addWidget(xMaxBox_);
  KeepPlaceWhenHidden(xMinSpin_);
  KeepPlaceWhenHidden(xMaxSpin_);
  return row;
}

QLayout* ApparentRgWindow::BuildRgColumn() {
  // Rg with "app" set low, over angstrom.
  lblRgApp_ = MakeLabel(QStringLiteral("Rg"), "lblRgApp", this);
  lblApp_ = MakeLabel(QStringLiteral("app"), "lblApp", this);
  // A hex escape takes in every hex digit after it, so text beginning with 0-9 or a-f cannot be
  // put straight behind these bytes in the same literal.
  lblNaught_ = MakeLabel(QString::fromUtf8(" / \xC3\x85"), "lblNaught", this);
  lblApp_->setFont(Scaled(lblApp_->font(), 0.75, lblApp_->font().bold()));
  auto* heading = new QHBoxLayout;
  heading->setSpacing(0);
  heading->addStretch(1);
  heading->addWidget(lblRgApp_, 0, Qt::AlignBottom);
  heading->addWidget(lblApp_, 0, Qt::AlignBottom);
  heading->addWidget(lblNaught_, 0, Qt::AlignBottom);
  heading->addStretch(1);
  // The heading stays hidden until the first NextConcentration call, which shows it together with
  // the first row.
  for (QLabel* l : {lblRgApp_, lblApp_, lblNaught_}) {
    KeepPlaceWhenHidden(l);
    l->hide();
  }

  // One row per concentration, its number beside its box, each row in its own place.
  auto* rows = new QGridLayout;
  rows->setHorizontalSpacing(4);
  rows->setVerticalSpacing(3);
  const int width = fontMetrics().horizontalAdvance(QStringLiteral(" 00000.000")) + 16;
  const QFont numberFont = Scaled(font(), 0.85, font().bold());
  // Boxes are numbered from 1 like the concentrations, so index 0 of both arrays is left out and
  // concentration c sits in grid row c - 1.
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
    // The two pointers differ in type, so without the casts the list's element type could not be
    // deduced.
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

// ---------------------------------------------------------------------------------------------
// Loading and leaving.

void ApparentRgWindow::LoadCommon(const QString& yMaxText, const QString& yMinText,
                                  const char* info) {
  // Wiped first, so that a concentration not reached this time holds no Rg or reason from an
  // earlier walk.
  state_.rgApp = {};
  state_.rgAppErr = {};
  state_.rq0 = {};
  state_.rgAppReason = {};
  // names_.loaded points to a member of the state, so the flag set is the one named for this
  // window; Unload clears the same one.
  state_.*(names_.loaded) = true;

  plot_->Clear();
  xMaxBox_->setText(QStringLiteral("15"));
  yMaxBox_->setText(yMaxText);
  yMinBox_->setText(yMinText);
  xMinBox_->setText(QStringLiteral("0"));
  // Reads all four boxes, so it has to come after the last of them is filled.
  ScaleFromBoxes();
  for (SpinButton* spin : {yMinSpin_, yMaxSpin_}) {
    spin->setEnabled(true);
    spin->show();
  }
  allDone_ = false;
  lblInfo_->setText(QLatin1String(info));
}

// The flag is set before BeforeUnload, so a call that arrives while the window is closing returns
// at once. The object must outlive the UnloadSelf call, because names_ and state_ are still used
// after it.
void ApparentRgWindow::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  BeforeUnload();
  UnloadSelf(names_.id);
  state_.*(names_.loaded) = false;
}

void ApparentRgWindow::Continue() {
  Unload();
  ShowConcExtrapolation(context_.windows, WindowId::RgvsC);
}

void ApparentRgWindow::ReturnToMain() {
  cmdContinue_->hide();
  cmdContinue_->setEnabled(false);
  Unload();
  allDone_ = false;
  context_.windows.ShowMain();
}

// Does nothing once the window has unloaded, so the main window is not brought up a second time.
void ApparentRgWindow::Return() {
  if (!unloaded_) ReturnToMain();
}

// ---------------------------------------------------------------------------------------------
// The walk and the plot.

int16_t ApparentRgWindow::NextConcentration() {
  // Moves to the next solution and returns its number, or 0 when none is left. With numConcs 4 and
  // curConc 0, successive calls return 1, 2, 3 and then 0 with the closing message.
  cmdAnalyze_->setText(QStringLiteral("&Next Conc."));
  // With the spin buttons gone the scale cannot be spun halfway through the walk.
  for (SpinButton* spin : {yMinSpin_, yMaxSpin_, xMinSpin_, xMaxSpin_}) {
    spin->hide();
    spin->setEnabled(false);
  }
  for (QLabel* l : {lblRgApp_, lblApp_, lblNaught_}) l->show();

  // Pressed on and on past the end, the counter stops short of wrapping round.
  if (state_.curConc < std::numeric_limits<int16_t>::max()) ++state_.curConc;
  if (IsSolution(state_.curConc)) {
    ShowRgBox(state_.curConc);
  } else {
    allDone_ = true;
  }
  // Once set, the flag ends the walk whatever the index is: further calls repeat the message and
  // return 0 until LoadCommon or ReturnToMain clears it.
  if (allDone_) {
    context_.dialogs.Message(names_.allDone);
    cmdContinue_->show();
    cmdContinue_->setEnabled(true);
    cmdContinue_->setFocus();
    return 0;
  }
  return state_.curConc;
}

void ApparentRgWindow::DrawPreview() {
  const DataSet& d = state_.data;
  plot_->Clear();
  for (int a = 1; a <= d.numAngles && a < kAngleExtent; ++a) {
    // The shared counter is itself the loop variable, so it matches the point while DrawPoint
    // runs. It is not put back: with numConcs 4 it is left at 4, and has to be 0 again before
    // NextConcentration can start at solution 1.
    for (state_.curConc = 1; state_.curConc <= d.numConcs - 1; ++state_.curConc) {
      // A deleted reading is negative and is skipped; a reading of 0 is still drawn.
      if (d.intensity[state_.curConc][a] >= 0) DrawPoint(state_.curConc, a, state_.curConc);
    }
  }
}

// One of the numConcs entries is the solvent, so numConcs 5 gives solutions 1 to 4, and a count of
// 0 or 1 gives none.
bool ApparentRgWindow::IsSolution(int c) const {
  return c >= 1 && c <= state_.data.numConcs - 1;
}

void ApparentRgWindow::ScaleFromBoxes() {
  // The arguments run left, top, right, bottom: the Y maximum comes before the minimum, and
  // exchanging them would turn the axis over.
  plot_->SetScale(BoxNumber(xMinBox_), BoxNumber(yMaxBox_), BoxNumber(xMaxBox_),
                  BoxNumber(yMinBox_));
}

// Without a default case a compiler can warn about a Limit that is not handled; XMax leaves by the
// break, so that every path ends in a return.
EntryBox* ApparentRgWindow::Box(Limit limit) const {
  switch (limit) {
    case Limit::YMax:
      return yMaxBox_;
    case Limit::YMin:
      return yMinBox_;
    case Limit::XMin:
      return xMinBox_;
    case Limit::XMax:
      break;
  }
  return xMaxBox_;
}

// Moves one limit a step up (1) or down (-1). The opposite limit of the same axis is looked up
// because SpunLimit works from both.
void ApparentRgWindow::SpinLimit(Limit limit, int direction) {
  const Limit other = limit == Limit::YMax   ? Limit::YMin
                      : limit == Limit::YMin ? Limit::YMax
                      : limit == Limit::XMin ? Limit::XMax
                                             : Limit::XMin;
  const float value = geometry::SpunLimit(BoxNumber(Box(limit)), BoxNumber(Box(other)), direction);
  Box(limit)->setText(Q(text::SignBlankForm(value)));
  switch (limit) {
    case Limit::YMax:
      StoreYLimit(limit, value);
      // The Y limits reach the plot as the float itself, while the X limits are read back from the
      // box, whose text holds at most 7 significant digits.
      plot_->SetScale(BoxNumber(xMinBox_), value, BoxNumber(xMaxBox_), BoxNumber(yMinBox_));
      break;
    case Limit::YMin:
      StoreYLimit(limit, value);
      plot_->SetScale(BoxNumber(xMinBox_), BoxNumber(yMaxBox_), BoxNumber(xMaxBox_), value);
      break;
    case Limit::XMax:
      state_.xMax = value;
      ScaleFromBoxes();
      break;
    case Limit::XMin:
      state_.xMin = value;
      ScaleFromBoxes();
      break;
  }
  // Called last, when the box and the plot scale already hold the new limit.
  AfterLimitSpin();
}

// Null for a concentration without a box, so the result needs a check before use.
QLineEdit* ApparentRgWindow::RgBox(int c) const {
  return c >= 1 && c <= kRgBoxes ? txtRgApp_[c] : nullptr;
}

void ApparentRgWindow::ShowRgBox(int c) {
  // A solution beyond the last box is passed over quietly, so the walk can go on past kRgBoxes.
  if (c < 1 || c > kRgBoxes) return;
  txtRgApp_[c]->show();
  lblRgConc_[c]->show();
}

void ApparentRgWindow::ShowStoredRg(int c) {
  // Guards the state arrays, not the boxes: RgBox does its own check, so c = 0 passes here and
  // hands ShowRgApp a null box.
  if (c < 0 || c >= kConcExtent) return;
  ShowRgApp(RgBox(c), state_.rgApp[c], state_.rgAppReason[c]);
}

}  // namespace vorlane::ui
