/*
 * Estimates dn/dc at a wanted wavelength from typed pairs, using a straight line in the inverse
 * square of the wavelength, and draws points, line and estimate. The constructor builds the
 * controls first and then loads them, because loading writes into the boxes. Box texts are
 * mirrored into the shared state as they change, so a new window starts from what that state
 * holds. Plot and Compute read the rows through one counting step, which also remembers the row
 * numbers for redrawing when the y axis changes. A computed estimate is offered to the summary
 * window if one is found.
 */
#include "ui/cauchy/cauchy.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "fit/cauchy_fit.h"
#include "plot/palette.h"
#include "plot/plot_surface.h"
#include "state/errors.h"
#include "text/number_text.h"
#include "ui/common/dn_dc_receiver.h"
#include "ui/widgets/entry_box.h"
#include "ui/widgets/spin_button.h"
#include "ui/widgets/widget_factory.h"

namespace vorlane::ui {

namespace {

constexpr const char* kNoPoints = "You have not entered any points yet.";
constexpr const char* kNoPairs = "You have not typed in any pairs yet! ";
constexpr const char* kOnePair =
    "You must type at least two pair to estimate dn/dc at a new wavelength. ";
constexpr const char* kBadDesired =
    "The desired wavelength must be a number other than 0: nothing was computed.";

// Upper end of the y axis in a freshly loaded window; the spin button and the box change it from
// there.
constexpr double kYMaxOnLoad = 0.25;

// Lambda with a subscript o, the wavelength in vacuo.
QString LambdaNought() {
  // The subscript is HTML, so the labels that show this text are set to rich text.
  return QStringLiteral("\u03bb<sub>o</sub>");
}

// Builds the object names of the numbered boxes: Indexed("txtlam", 3) gives "txtlam(3)".
QString Indexed(const char* name, int index) {
  return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// The "5 pairs" in the text is written out by hand and has to be kept equal to kRows.
QString InfoText() {
  return QStringLiteral(
      "For the same polymer/solvent pair you are now analyzing, enter up to 5 pairs of dn/dc "
      "(mL/g) and wavelength (Angstroms).\n\n"
      "Look the values up in the literature or in a reference text on polymer properties.\n\n"
      "Then enter the wavelength you used in your measurement and hit the 'Plot' and 'Compute' "
      "buttons.\n\n"
      "Answer is shown and will appear in the Summary form also.");
}

bool Blank(const QString& text) {
  return text.trimmed().isEmpty();
}

// Why a row that holds something cannot be used; empty when it can.
struct RowCheck {
  // An empty reason is the only sign of success. The numbers below are filled in together at the
  // end of CheckRow, so after a failure they are all still 0.
  std::string reason;
  double wavelength = 0;
  double dnDc = 0;
  double x = 0;
  float y = 0;
};

// Tests the wavelength before dn/dc and stops at the first problem, so a row with two problems is
// reported for its wavelength only. Callers that name skipped rows must sort out fully blank ones
// beforehand, or those would be reported as having no wavelength. Example: "5000" and "0.185" give
// x = 1 / 25000000 = 4e-8 and y = 0.185.
RowCheck CheckRow(const QString& lamText, const QString& dnDcText) {
  RowCheck check;
  if (Blank(lamText)) {
    check.reason = "it has no wavelength";
    return check;
  }
  const std::optional<double> lam = text::StrictNumber(lamText.toStdString());
  if (!lam) {
    check.reason = "its wavelength is not a number";
    return check;
  }
  if (*lam == 0) {
    check.reason = "its wavelength is 0";
    return check;
  }
  // A wavelength other than 0 can still have a square that underflows: 1e-170 squared becomes 0
  // and x becomes infinite. The test below turns that into a reason instead of a point that cannot
  // be placed.
  const double x = 1 / (*lam * *lam);
  if (!std::isfinite(x)) {
    check.reason = "its wavelength is too close to 0";
    return check;
  }
  if (Blank(dnDcText)) {
    check.reason = "its dn/dc is empty";
    return check;
  }
  const std::optional<double> dnDc = text::StrictNumber(dnDcText.toStdString());
  if (!dnDc) {
    check.reason = "its dn/dc is not a number";
    return check;
  }
  // Points are drawn with a float y, so a dn/dc that fits a double but not a float is refused
  // here, before it reaches the plot or the fit.
  const std::optional<float> y = text::ToFloat(*dnDc);
  if (!y) {
    check.reason = "its dn/dc is too large";
    return check;
  }
  check.wavelength = *lam;
  check.dnDc = *dnDc;
  check.x = x;
  check.y = *y;
  return check;
}

}  // namespace

Cauchy::Cauchy(WindowContext context, QWidget* parent)
    : AnalysisWindow(context, parent), fontScaler_(*this, 1.4) {
  setObjectName(QStringLiteral("Cauchy"));
  BuildControls();
  // This size is set before maximising, so it is the one the window has to go back to when the
  // user restores it.
  resize(1200, 760);
  setWindowState(Qt::WindowMaximized);
  Load();
}

// ---------------------------------------------------------------------------------------------
// Building the window.

void Cauchy::BuildControls() {
  // Both panels have to be built before the connections below, because they create the buttons and
  // boxes that send the signals. The stretch factors 0 and 1 give the spare width to the plot.
  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(12, 12, 12, 12);
  root->setSpacing(16);
  root->addWidget(BuildEntryPanel(), 0);
  root->addWidget(BuildPlotArea(), 1);

  connect(cmdPlot_, &QPushButton::clicked, this, &Cauchy::Plot);
  connect(cmdCompute_, &QPushButton::clicked, this, &Cauchy::Compute);
  connect(cmdClear_, &QPushButton::clicked, this, &Cauchy::Clear);
  connect(cmdReturn_, &QPushButton::clicked, this, &Cauchy::ReturnToSummary);
  // Each step is a factor of the current maximum, so one up and one down do not cancel: 0.25 goes
  // to 0.2625 and then to 0.249375.
  connect(spnDnDcYMax_, &SpinButton::Up, this, [this] { SpinYMax(1.05); });
  connect(spnDnDcYMax_, &SpinButton::Down, this, [this] { SpinYMax(0.95); });
  // Tab leaves the box, so losing the focus covers it.
  connect(txtMaxDnDc_, &EntryBox::EnterPressed, this, &Cauchy::TakeYMaxBox);
  connect(txtMaxDnDc_, &EntryBox::FocusLost, this, &Cauchy::TakeYMaxBox);
  // Comes last because it measures and sizes controls from both panels.
  FitToFont();
}

QWidget* Cauchy::BuildEntryPanel() {
  auto* panel = new QWidget(this);

  lblInfo_ = MakeLabel(InfoText(), QStringLiteral("lblInfo"), panel);
  lblInfo_->setWordWrap(true);
  lblInfo_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  lblInfo_->setMargin(8);
  lblInfo_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // The column heads: the wavelength in vacuo in Angstroms, and dn/dc.
  auto* lblLambda = MakeLabel(LambdaNought(), QStringLiteral("lblLambda"), panel);
  lblLambda->setTextFormat(Qt::RichText);
  auto* lblAngstrom =
      MakeLabel(QStringLiteral("(Angstroms)"), QStringLiteral("lblAngstrom"), panel);
  auto* lbldndc = MakeLabel(QStringLiteral("dn/dc (mL/g)"), QStringLiteral("lbldndc"), panel);
  QFont headFont = lbldndc->font();
  headFont.setBold(true);
  for (QLabel* head : {lblLambda, lblAngstrom, lbldndc}) head->setFont(headFont);
  auto* lamHead = new QHBoxLayout;
  lamHead->setSpacing(6);
  lamHead->addStretch(1);
  lamHead->addWidget(lblLambda, 0, Qt::AlignBottom);
  lamHead->addWidget(lblAngstrom, 0, Qt::AlignBottom);
  lamHead->addStretch(1);

  auto* line1 = new QFrame(panel);
  line1->setObjectName(QStringLiteral("Line1"));
  line1->setFrameShape(QFrame::HLine);
  line1->setFrameShadow(QFrame::Sunken);
  auto* line2 = new QFrame(panel);
  line2->setObjectName(QStringLiteral("Line2"));
  line2->setFrameShape(QFrame::VLine);
  line2->setFrameShadow(QFrame::Sunken);

  auto* grid = new QGridLayout;
  pairGrid_ = grid;
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(6);
  grid->addLayout(lamHead, 0, 1);
  grid->addWidget(lbldndc, 0, 3, Qt::AlignHCenter | Qt::AlignBottom);
  grid->addWidget(line1, 1, 0, 1, 4);
  // The vertical line runs through the heads in grid row 0, the horizontal line in row 1 and the
  // pairs in rows 2 to 6, which makes kRows + 2 = 7 rows.
  grid->addWidget(line2, 0, 2, kRows + 2, 1);
  for (int i = 1; i <= kRows; ++i) {
    // The row numbers are the ones a message about a skipped row names.
    auto* number = MakeLabel(QString::number(i), Indexed("lblRow", i), panel);
    number->setForegroundRole(QPalette::PlaceholderText);
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The starting text is given before textChanged is connected, so it never reaches the state;
    // Load replaces it before the constructor ends.
    txtlam_[i] = new QLineEdit(QStringLiteral("lamval"), panel);
    txtlam_[i]->setObjectName(Indexed("txtlam", i));
    txtdndc_[i] = new QLineEdit(QStringLiteral("dndcval"), panel);
    txtdndc_[i]->setObjectName(Indexed("txtdndc", i));
    WatchNumberBox(txtlam_[i], "this row is left out of the fit");
    WatchNumberBox(txtdndc_[i], "this row is left out of the fit");
    for (QLineEdit* box : {txtlam_[i], txtdndc_[i]}) {
      // KeepInputs reads all the boxes, the desired wavelength included, so no box text may change
      // between this connection and the end of the building unless showingInputs_ is set.
      connect(box, &QLineEdit::textChanged, this, &Cauchy::KeepInputs);
    }
    grid->addWidget(number, i + 1, 0);
    grid->addWidget(txtlam_[i], i + 1, 1);
    grid->addWidget(txtdndc_[i], i + 1, 3);
  }
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);

  // The desired wavelength, then the commands, then the answer.
  auto* label5 = MakeLabel(QStringLiteral("Desired"), QStringLiteral("Label5"), panel);
  auto* label2 = MakeLabel(LambdaNought(), QStringLiteral("Label2"), panel);
  label2->setTextFormat(Qt::RichText);
  auto* label4 = MakeLabel(QStringLiteral("(Angstroms)"), QStringLiteral("Label4"), panel);
  txtDesiredLam_ = new QLineEdit(QStringLiteral("Enter It"), panel);
  txtDesiredLam_->setObjectName(QStringLiteral("txtDesiredLam"));
  WatchNumberBox(txtDesiredLam_, "dn/dc cannot be computed for it");
  connect(txtDesiredLam_, &QLineEdit::textChanged, this, &Cauchy::KeepInputs);
  auto* desired = new QHBoxLayout;
  desired->setSpacing(6);
  desired->addWidget(label5);
  desired->addWidget(label2);
  desired->addWidget(label4);
  desired->addStretch(1);
  desired->addWidget(txtDesiredLam_);

  const auto command = [this, panel](const char* name, const char* caption) {
    auto* b = new QPushButton(QLatin1String(caption), panel);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
  };
  cmdPlot_ = command("cmdPlot", "&Plot");
  cmdCompute_ = command("cmdCompute", "&Compute");
  cmdClear_ = command("cmdClear", "&Clear");
  cmdReturn_ = command("cmdReturn", "Return to &Summary");
  auto* commands = new QHBoxLayout;
  commands->setSpacing(8);
  commands->addWidget(cmdPlot_);
  commands->addWidget(cmdCompute_);
  commands->addWidget(cmdClear_);

  auto* label11 = MakeLabel(QStringLiteral("dn/dc at Desired "), QStringLiteral("Label11"), panel);
  auto* label13 = MakeLabel(LambdaNought(), QStringLiteral("Label13"), panel);
  label13->setTextFormat(Qt::RichText);
  txtDesireddndc_ = new QLineEdit(QStringLiteral("Not Ready"), panel);
  txtDesireddndc_->setObjectName(QStringLiteral("txtDesireddndc"));
  // The answer is for reading; Return to Summary takes it from the summary's box.
  txtDesireddndc_->setReadOnly(true);
  QFont answerFont = txtDesireddndc_->font();
  answerFont.setBold(true);
  txtDesireddndc_->setFont(answerFont);
  auto* answer = new QHBoxLayout;
  answer->setSpacing(6);
  answer->addWidget(label11);
  answer->addWidget(label13);
  answer->addStretch(1);
  answer->addWidget(txtDesireddndc_);

  auto* returnRow = new QHBoxLayout;
  returnRow->addStretch(1);
  returnRow->addWidget(cmdReturn_);
  returnRow->addStretch(1);

  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(lblInfo_);
  column->addSpacing(4);
  column->addLayout(grid);
  column->addSpacing(8);
  column->addLayout(desired);
  column->addLayout(commands);
  column->addSpacing(8);
  column->addLayout(answer);
  column->addStretch(1);
  column->addLayout(returnRow);
  return panel;
}

QWidget* Cauchy::BuildPlotArea() {
  auto* area = new QWidget(this);

  picDnDc_ = new plot::PlotSurface;
  picDnDc_->setObjectName(QStringLiteral("picDnDc"));
  picDnDc_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  picDnDc_->setMinimumSize(320, 240);
  picDnDc_->SetFillStyle(plot::FillStyle::Solid);
  picDnDc_->SetFillColour(plot::PaletteColour(9));

  QWidget* border = Bordered(picDnDc_, area);

  // The y axis: its maximum with the spin button at the top, the caption, 0 at the bottom.
  txtMaxDnDc_ = new EntryBox(QStringLiteral("Text1"), area);
  txtMaxDnDc_->setObjectName(QStringLiteral("txtMaxDnDc"));
  txtMaxDnDc_->setAlignment(Qt::AlignRight);
  spnDnDcYMax_ = new SpinButton(area);
  spnDnDcYMax_->setObjectName(QStringLiteral("spnDnDcYMax"));
  auto* top = new QHBoxLayout;
  top->setSpacing(2);
  top->addWidget(txtMaxDnDc_);
  top->addWidget(spnDnDcYMax_);

  auto* label10 = MakeLabel(QStringLiteral("dn/dc (mL/g)"), QStringLiteral("Label10"), area);
  label10->setAlignment(Qt::AlignCenter);
  auto* lblYzero = MakeLabel(QStringLiteral("0"), QStringLiteral("lblYzero"), area);

  // The x axis: lambda-o to the power -2, in Angstroms to the power -2; longer wavelengths to
  // the left.
  auto* label6 =
      MakeLabel(QStringLiteral("\u03bb<sub>o</sub><sup>-2</sup>"), QStringLiteral("Label6"), area);
  label6->setTextFormat(Qt::RichText);
  auto* label8 =
      MakeLabel(QStringLiteral("/ Angstroms<sup>-2</sup>"), QStringLiteral("Label8"), area);
  label8->setTextFormat(Qt::RichText);
  // Kept so that FitToFont can give these three labels their larger font again whenever the
  // window's font changes.
  axisCaptions_ = {label10, label6, label8};
  auto* xCaption = new QHBoxLayout;
  xCaption->setSpacing(6);
  xCaption->addStretch(1);
  xCaption->addWidget(label6);
  xCaption->addWidget(label8);
  xCaption->addStretch(1);

  PlotWithCorners(area, nullptr, top, label10, lblYzero, border, xCaption);
  return area;
}

// Sizes the controls from sample texts measured in the window's current font. It runs once at the
// end of building and again on each font change, and it needs every control to exist.
void Cauchy::FitToFont() {
  const QFontMetrics metrics = fontMetrics();
  const int boxWidth = metrics.horizontalAdvance(QStringLiteral("-0.0000000E-00")) + 16;
  for (int i = 1; i <= kRows; ++i) {
    txtlam_[i]->setMinimumWidth(boxWidth);
    txtdndc_[i]->setMinimumWidth(boxWidth);
  }
  txtDesiredLam_->setFixedWidth(boxWidth);
  txtDesireddndc_->setFixedWidth(boxWidth);
  txtMaxDnDc_->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("0.000000000")) + 16);
  spnDnDcYMax_->setFixedSize(metrics.height() + 6, txtMaxDnDc_->sizeHint().height() + 10);
  lblInfo_->setFixedWidth(metrics.averageCharWidth() * 50);
  // The axis captions a size above the rest, following the window's font as it grows.
  QFont captionFont = font();
  // pointSizeF() is negative for a font that was set in pixels, so such a font is scaled through
  // its pixel size and rounded: 13 pixels give 15.6, hence 16.
  if (captionFont.pointSizeF() > 0) {
    captionFont.setPointSizeF(captionFont.pointSizeF() * 1.2);
  } else {
    captionFont.setPixelSize(static_cast<int>(std::lround(captionFont.pixelSize() * 1.2)));
  }
  // A label given a font size of its own no longer inherits the window's size, so the captions
  // have to be set anew each time.
  for (QLabel* caption : axisCaptions_) caption->setFont(captionFont);
  for (QPushButton* b : {cmdPlot_, cmdCompute_, cmdClear_, cmdReturn_}) {
    b->setMinimumSize(0, 0);
    b->setMinimumSize(b->sizeHint().width() + 2 * metrics.averageCharWidth(),
                      b->sizeHint().height() + metrics.height() / 2);
  }
}

void Cauchy::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // If the scaler changes the window's font, Qt reports it through changeEvent, and the controls
  // are refitted there rather than here.
  fontScaler_.Resized(event->size());
}

void Cauchy::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // lblInfo_ is the first control the entry panel makes. While it is null there is nothing to fit,
  // and FitToFont would go through null pointers.
  if (event->type() == QEvent::FontChange && lblInfo_ != nullptr) FitToFont();
}

// ---------------------------------------------------------------------------------------------
// Loading.

void Cauchy::Load() {
  const AppState& s = context_.state;
  setWindowTitle(Q("Figure dn/dc values at other wavelengths for file:  " + s.dataFilePath));
  yMax_ = kYMaxOnLoad;
  ShowYMax();
  // The corners are given as left, top, right, bottom, with the maximum as top and 0 as bottom, so
  // larger dn/dc values lie higher.
  picDnDc_->SetScale(kXLeft, yMax_, kXRight, 0);
  // Nothing has been counted yet, so a change of the y maximum before the first Plot or Compute
  // leaves the plot empty.
  countedRows_.clear();
  ShowInputs();
}

void Cauchy::ShowInputs() {
  const AppState& s = context_.state;
  // Each setText below emits textChanged, which calls KeepInputs. Without this flag the first
  // changed box would rewrite cauchyRows from half-filled boxes while the loop is still reading
  // it.
  showingInputs_ = true;
  for (int i = 1; i <= kRows; ++i) {
    // Row i is stored at index i - 1. The state may hold fewer rows than the window has: with two
    // stored, boxes 3 to 5 are emptied.
    const bool held = static_cast<size_t>(i) <= s.cauchyRows.size();
    txtlam_[i]->setText(held ? Q(s.cauchyRows[static_cast<size_t>(i) - 1].first) : QString());
    txtdndc_[i]->setText(held ? Q(s.cauchyRows[static_cast<size_t>(i) - 1].second) : QString());
  }
  // Without a wavelength of its own the window offers the measurement's.
  txtDesiredLam_->setText(s.cauchyWavelength.empty() ? Q(text::DisplayForm(s.data.wavelength))
                                                     : Q(s.cauchyWavelength));
  showingInputs_ = false;
  // Stores once what the boxes now show. A measurement wavelength offered for want of another
  // thereby becomes the stored desired wavelength, and the next ShowInputs shows that text.
  KeepInputs();
}

void Cauchy::KeepInputs() {
  if (showingInputs_) return;
  AppState& s = context_.state;
  // Rebuilt from all the boxes on each change. Empty rows between filled ones are kept, so every
  // pair returns to its own row: with rows 1 and 3 filled, three entries are stored and the second
  // is empty.
  s.cauchyRows.clear();
  for (int i = 1; i <= kRows; ++i) {
    s.cauchyRows.emplace_back(txtlam_[i]->text().toStdString(), txtdndc_[i]->text().toStdString());
  }
  // Trailing empty rows say nothing.
  while (!s.cauchyRows.empty() && s.cauchyRows.back().first.empty() &&
         s.cauchyRows.back().second.empty()) {
    s.cauchyRows.pop_back();
  }
  s.cauchyWavelength = txtDesiredLam_->text().toStdString();
}

void Cauchy::WatchNumberBox(QLineEdit* box, const char* consequence) {
  const QString then = QLatin1String(consequence);
  // Refused where the user sees it: marked when the box is left, unmarked as soon as it holds a
  // number again (or nothing).
  const auto check = [box, then](bool markNow) {
    const QString text = box->text();
    // The local variable text does not hide the namespace here: a name before :: is looked up only
    // among namespaces, types and templates.
    if (Blank(text) || text::StrictNumber(text.toStdString())) {
      MarkBox(box, {});
    } else if (markNow) {
      MarkBox(box,
              QStringLiteral("\"%1\" is not a number: %2.").arg(text.trimmed().left(20), then));
    }
  };
  connect(box, &QLineEdit::editingFinished, this, [check] { check(true); });
  // textEdited is emitted for the user's typing only, not for setText, and this handler can only
  // remove a mark. Half-typed input such as a lone minus sign is therefore not marked until
  // editing finishes.
  connect(box, &QLineEdit::textEdited, this, [check] { check(false); });
}

// ---------------------------------------------------------------------------------------------
// The pairs and the points.

std::vector<Cauchy::Pair> Cauchy::CountPairs() {
  std::vector<Pair> pairs;
  std::string skipped;
  // The list is replaced even if the calling command stops afterwards, for example because only
  // one pair is left. A later change of the y maximum then draws the rows of this count.
  countedRows_.clear();
  for (int i = 1; i <= kRows; ++i) {
    const QString lam = txtlam_[i]->text();
    const QString dnDc = txtdndc_[i]->text();
    // A row left empty is no pair and nothing to mention; the rows below it still count.
    if (Blank(lam) && Blank(dnDc)) continue;
    const RowCheck check = CheckRow(lam, dnDc);
    if (!check.reason.empty()) {
      // Reasons are collected and shown after the loop, so several bad rows lead to one message.
      // The calling command then goes on with the rows that are left.
      if (!skipped.empty()) skipped += "\r";
      skipped += "Row " + std::to_string(i) + " was skipped: " + check.reason + ".";
      continue;
    }
    pairs.push_back({i, check.wavelength, check.dnDc, check.x, check.y});
    countedRows_.push_back(i);
  }
  if (!skipped.empty()) context_.dialogs.Message(skipped);
  return pairs;
}

std::vector<Cauchy::Pair> Cauchy::CountedPairs() const {
  std::vector<Pair> pairs;
  for (int i : countedRows_) {
    // Values are read from the boxes again, so a counted row edited since is drawn with its new
    // numbers, while a row filled in since the last count is not drawn.
    const RowCheck check = CheckRow(txtlam_[i]->text(), txtdndc_[i]->text());
    if (check.reason.empty()) pairs.push_back({i, check.wavelength, check.dnDc, check.x, check.y});
  }
  return pairs;
}

void Cauchy::DrawPoints(const std::vector<Pair>& pairs) {
  picDnDc_->Clear();
  // The radius is in x-axis units, one hundredth of the axis: (8.16e-8 - 2.04e-8) / 100 is about
  // 6.1e-10.
  const double radius = (kXRight - kXLeft) / 100;
  for (const Pair& p : pairs) picDnDc_->Circle(p.x, p.y, radius, plot::PaletteColour(1));
}

// ---------------------------------------------------------------------------------------------
// Commands.

void Cauchy::Plot() {
  const std::vector<Pair> pairs = CountPairs();
  if (pairs.empty()) {
    context_.dialogs.Message(kNoPoints);
    return;
  }
  DrawPoints(pairs);
  // The button stays off for the life of this window; Clear replaces the window with one whose
  // button is on. Until then the points are redrawn through Rescale.
  cmdPlot_->setEnabled(false);
}

void Cauchy::Compute() {
  AppState& s = context_.state;
  // Emptied before any of the early returns below, so a Compute that stops leaves no coefficients
  // of an earlier fit in the shared state.
  s.fitCoef = {};
  const std::vector<Pair> pairs = CountPairs();
  if (pairs.empty()) {
    context_.dialogs.Message(kNoPairs);
    return;
  }
  if (pairs.size() == 1) {
    context_.dialogs.Message(kOnePair);
    return;
  }
  const std::optional<double> desired = text::StrictNumber(txtDesiredLam_->text().toStdString());
  if (!desired || *desired == 0) {
    context_.dialogs.Message(kBadDesired);
    return;
  }

  std::vector<fit::DnDcPair> fitPairs;
  // The fit gets the dn/dc values as doubles, as they were typed; the float y serves the drawing
  // only.
  for (const Pair& p : pairs) fitPairs.push_back({p.wavelength, p.dnDc});
  fit::CauchyOutcome outcome;
  try {
    outcome = fit::CauchyFit(fitPairs, *desired, points_, s.fitCoef, s.fitMatrix);
  } catch (const ArithmeticError& e) {
    // Wavelengths so short that their squares' sums leave the double range.
    s.fitCoef = {};
    context_.dialogs.Message(e.what());
    return;
  }
  if (!outcome.fitted) {
    context_.dialogs.Message(outcome.message);
    return;
  }

  dnDcEstimate_ = outcome.estimate;
  txtDesireddndc_->setText(Q(text::DisplayForm(dnDcEstimate_)));
  // The cast gives null both when no summary is found and when the window found does not take
  // dn/dc values. The estimate then stays in this window.
  if (auto* summary = dynamic_cast<DnDcReceiver*>(context_.windows.Find(WindowId::Summary))) {
    summary->OfferDnDc(dnDcEstimate_);
  }

  const double a = outcome.a;
  const double b = outcome.b;
  // The line is straight because the x axis is already the inverse square of the wavelength, so
  // its two ends are enough. With a = 0.17 and b = 5e5 it runs from about 0.180 at 7000 Angstroms
  // to about 0.211 at 3500. It is added to what the plot already shows.
  picDnDc_->Line(kXLeft, a + b * kXLeft, kXRight, a + b * kXRight);
  // The fill colour is a setting of the plot surface, so it has to change before the estimate's
  // circle is drawn. That circle has twice the radius of the measured points.
  picDnDc_->SetFillColour(plot::PaletteColour(4));
  picDnDc_->Circle(1 / (*desired * *desired), dnDcEstimate_, (kXRight - kXLeft) / 50,
                   plot::PaletteColour(4));
  // A spin step ends in Rescale, which clears the plot and brings back only the points, so it
  // would wipe out the line and the estimate just drawn.
  spnDnDcYMax_->setEnabled(false);
}

void Cauchy::Clear() {
  // A new load: the registry deletes this window later and builds a fresh one, which starts from
  // no pairs.
  context_.state.cauchyRows.clear();
  // Both stored inputs must be empty before Show below, because the new window fills its boxes
  // from them while it is constructed. With no stored wavelength it offers the measurement's
  // again.
  context_.state.cauchyWavelength.clear();
  context_.windows.Unload(WindowId::Cauchy);
  context_.windows.Show(WindowId::Cauchy);
}

void Cauchy::ReturnToSummary() {
  // Closing the window from its frame comes here as well as the button. The flag turns away a
  // second call that arrives while events run below.
  if (returning_) return;
  returning_ = true;
  // The window is hidden and not unloaded, so its boxes and plot are still there when it is shown
  // again.
  hide();
  auto* summary = dynamic_cast<DnDcReceiver*>(context_.windows.Show(WindowId::Summary));
  if (summary == nullptr) {
    // No summary to go back to: the main window keeps the program within reach.
    context_.windows.ShowMain();
    returning_ = false;
    return;
  }
  summary->TakeDnDcFromBox();
  context_.dialogs.LetEventsRun();
  returning_ = false;
}

// ---------------------------------------------------------------------------------------------
// The y-axis maximum.

void Cauchy::SpinYMax(double factor) {
  const double next = yMax_ * factor;
  // Far enough either way the maximum would leave the number range or reach 0: stop there.
  if (!std::isfinite(next) || !(next > 0)) return;
  yMax_ = next;
  ShowYMax();
  Rescale();
}

void Cauchy::TakeYMaxBox() {
  // Pressing Enter and then leaving the box calls this twice; the second call normally finds the
  // maximum already in force and changes nothing.
  const std::optional<double> typed = text::StrictNumber(txtMaxDnDc_->text().toStdString());
  if (!typed || !(*typed > 0)) {
    // Only a positive number can top the axis: the box goes back to the maximum in force.
    ShowYMax();
    return;
  }
  // Leaving the box without changing the maximum keeps the plot, fitted line and all.
  if (*typed == yMax_) return;
  yMax_ = *typed;
  Rescale();
}

void Cauchy::ShowYMax() {
  txtMaxDnDc_->setText(Q(text::DisplayForm(yMax_)));
}

// Puts back only the points of the last count; a fitted line or estimate is not redrawn. The new
// scale has to be set before DrawPoints, which places the circles in axis units.
void Cauchy::Rescale() {
  picDnDc_->Clear();
  picDnDc_->SetScale(kXLeft, yMax_, kXRight, 0);
  DrawPoints(CountedPairs());
}

}  // namespace vorlane::ui
