/*
 * Edits the settings of the Debye grid search, with the texts of the boxes as the source and
 * AppState as the place their numbers go. Typing, the spin buttons and Defaults all just change a
 * box's text; for the three Rg boxes that change runs Recompute, which stores the numbers and
 * shows the new point count. The intensity band skips this path and waits for Ok. The controls
 * must be built before the load step, which reads the boxes and fills the file label.
 */
#include "ui/gridsetup/grid_setup.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "fit/debye_grid_fit.h"
#include "text/number_text.h"
#include "ui/widgets/spin_button.h"
#include "ui/widgets/widget_factory.h"

namespace vorlane::ui {

namespace {

// Kept as texts because they go into the boxes as they stand, both when the window is built and
// when Defaults is clicked. Together they span 50 to 2000 in steps of 5, which is 390 steps of Rg.
constexpr const char* kSmallRgDefault = "50";
constexpr const char* kLargeRgDefault = "2000";
constexpr const char* kStepSizeDefault = "5";
constexpr const char* kIntRangeDefault = "50";

// One CR per line break, the seventh line empty, nothing after the last.
constexpr const char* kHelpText =
    "The Debye fit involves a slow, inefficient grid search \r"
    "over a parameter space of particle radius and Rayleigh factor\r"
    "at zero scattering vector.  Specify the smallest & largest radiuis of gyration\r"
    "trial values directly.  Your choice of these parameters affects the time to fit.\r"
    "Specify the Rayleigh factor range as percent below and above\r"
    "the Rayleigh factor at the first angle.  This choice does not affect time to fit.\r"
    "\r"
    "The default values require about 30 s on a slow Pentium.";

// The box's number by the leading-numeric-prefix rule.
double NumberIn(const QLineEdit* box) {
  return text::LeadingNumber(box->text().toStdString());
}

// The same as a float; a number beyond the float range becomes an infinity of its sign rather
// than an undefined conversion.
float FloatIn(const QLineEdit* box) {
  const double value = NumberIn(box);
  if (const std::optional<float> narrowed = text::ToFloat(value)) return *narrowed;
  // NaN has to leave before the last line, where copysign would turn it into an infinity.
  if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
  return std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(value));
}

// The text goes in through the constructor, before anything can be connected to the box. The
// parent owns the box and deletes it, as with the two makers below.
QLineEdit* MakeBox(const char* name, const char* text, QWidget* parent) {
  auto* box = new QLineEdit(QLatin1String(text), parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

QLabel* MakeCaption(const char* name, const char* text, QWidget* parent) {
  auto* label = new QLabel(QLatin1String(text), parent);
  label->setObjectName(QLatin1String(name));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

QPushButton* MakeCommand(const char* name, const char* caption, QWidget* parent) {
  auto* button = new QPushButton(QLatin1String(caption), parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

}  // namespace

// BuildControls comes first because LoadGridSetup uses the label and boxes through pointers that
// are null until then.
GridSetup::GridSetup(WindowContext context, QWidget* parent) : AnalysisWindow(context, parent) {
  setObjectName(QStringLiteral("GridSetup"));
  setWindowTitle(QStringLiteral("Debye Grid Fit Setup"));
  BuildControls();
  LoadGridSetup();
}

void GridSetup::BuildControls() {
  lblGalFile_ = new QLabel(QStringLiteral("GalFile"), this);
  lblGalFile_->setObjectName(QStringLiteral("lblGalFile"));
  lblGalFile_->setFrameStyle(QFrame::Box | QFrame::Plain);
  lblGalFile_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

  auto* lblSmallRg = MakeCaption("lblSmallRg", "Smallest Rg to Try (Angstroms)", this);
  auto* lblLargeRg = MakeCaption("lblLargeRg", "Largest Rg to Try (Angstroms)", this);
  auto* lblStepSize = MakeCaption("lblStepSize", "Step Size (Angstroms)", this);
  auto* lblIntRange =
      MakeCaption("lblIntRange", "   Intensity Band (as % around lowest angle reading)", this);
  lblIntRange->setWordWrap(true);
  // Room for two lines of text, so that the wrapped caption is not cut off.
  lblIntRange->setMinimumHeight(lblIntRange->fontMetrics().lineSpacing() * 2);
  auto* label1 = MakeCaption("Label1", "Total # of Points", this);

  txtSmallRg_ = MakeBox("txtSmallRg", kSmallRgDefault, this);
  txtLargeRg_ = MakeBox("txtLargeRg", kLargeRgDefault, this);
  txtStepSize_ = MakeBox("txtStepSize", kStepSizeDefault, this);
  txtIntRange_ = MakeBox("txtIntRange", kIntRangeDefault, this);
  // Output only: Recompute overwrites this first text during the load, and nothing here reads the
  // box back.
  txtTotal_ = MakeBox("txtTotal", "Default is 39,000", this);

  spnRgSmall_ = MakeSpin("spnRgSmall", this);
  spnRgLarge_ = MakeSpin("spnRgLarge", this);
  spnStepSize_ = MakeSpin("spnStepSize", this);
  spnIntRange_ = MakeSpin("spnIntRange", this);

  cmdOK_ = MakeCommand("cmdOK", "&OK", this);
  cmdDefaults_ = MakeCommand("cmdDefaults", "&Defaults", this);
  cmdHelp_ = MakeCommand("cmdHelp", "&Help", this);

  auto* rows = new QGridLayout;
  // The order of this table is the order on screen. After the loop row is 4, which places the
  // total under the four parameters, with no spin button beside it.
  const struct {
    QLabel* caption;
    QLineEdit* box;
    SpinButton* spin;
  } parameterRows[] = {{lblSmallRg, txtSmallRg_, spnRgSmall_},
                       {lblLargeRg, txtLargeRg_, spnRgLarge_},
                       {lblStepSize, txtStepSize_, spnStepSize_},
                       {lblIntRange, txtIntRange_, spnIntRange_}};
  int row = 0;
  for (const auto& r : parameterRows) {
    rows->addWidget(r.caption, row, 0);
    rows->addWidget(r.box, row, 1);
    rows->addWidget(r.spin, row, 2);
    ++row;
  }
  rows->addWidget(label1, row, 0);
  rows->addWidget(txtTotal_, row, 1);
  rows->setColumnStretch(0, 1);

  auto* left = new QVBoxLayout;
  left->addWidget(lblGalFile_, 0, Qt::AlignLeft);
  left->addLayout(rows);
  left->addStretch(1);

  auto* commands = new QVBoxLayout;
  commands->addWidget(cmdOK_);
  commands->addWidget(cmdDefaults_);
  commands->addWidget(cmdHelp_);
  commands->addStretch(1);

  auto* root = new QHBoxLayout(this);
  root->addLayout(left, 1);
  root->addLayout(commands);

  // Connected after the first texts are in place: the load runs its own Recompute.
  for (QLineEdit* box : {txtSmallRg_, txtLargeRg_, txtStepSize_}) {
    // The intensity band box is left out: the grid total does not depend on it.
    connect(box, &QLineEdit::textChanged, this, &GridSetup::Recompute);
  }
  // The Rg limits step by a factor, the step size and the band by a fixed amount. Up and Down do
  // not undo each other for the limits: 50 goes up to 60, and 60 comes down to 48. A step size of
  // 1 goes down to 0, the case Recompute handles apart.
  connect(spnRgSmall_, &SpinButton::Up, this, [this] { Step(txtSmallRg_, 1.2, 0); });
  connect(spnRgSmall_, &SpinButton::Down, this, [this] { Step(txtSmallRg_, 0.8, 0); });
  connect(spnRgLarge_, &SpinButton::Up, this, [this] { Step(txtLargeRg_, 1.2, 0); });
  connect(spnRgLarge_, &SpinButton::Down, this, [this] { Step(txtLargeRg_, 0.8, 0); });
  connect(spnStepSize_, &SpinButton::Up, this, [this] { Step(txtStepSize_, 1, 1); });
  connect(spnStepSize_, &SpinButton::Down, this, [this] { Step(txtStepSize_, 1, -1); });
  connect(spnIntRange_, &SpinButton::Up, this, [this] { Step(txtIntRange_, 1, 5); });
  connect(spnIntRange_, &SpinButton::Down, this, [this] { Step(txtIntRange_, 1, -5); });
  connect(cmdOK_, &QPushButton::clicked, this, &GridSetup::Ok);
  connect(cmdDefaults_, &QPushButton::clicked, this, &GridSetup::Defaults);
  connect(cmdHelp_, &QPushButton::clicked, this, &GridSetup::Help);
}

void GridSetup::LoadGridSetup() {
  AppState& s = context_.state;
  s.gridSetupLoaded = true;
  lblGalFile_->setText(Q(s.dataFilePath));
  lblGalFile_->adjustSize();
  Recompute();
}

// Runs on every change of text, so half-typed numbers reach the shared state too: typing 2000 into
// an empty box stores 2, 20, 200 and then 2000. Writing the total does not call this again, since
// that box is not connected.
void GridSetup::Recompute() {
  AppState& s = context_.state;
  s.largeRg = FloatIn(txtLargeRg_);
  s.smallRg = FloatIn(txtSmallRg_);
  s.rgStep = FloatIn(txtStepSize_);
  if (s.rgStep == 0) {
    // No count of grid points exists for a zero step; say so rather than show a division by 0.
    s.gridTotal = 0;
    txtTotal_->setText(QLatin1String(kNoTotalText));
    return;
  }
  s.gridTotal = fit::DebyeGridTotal(s.smallRg, s.largeRg, s.rgStep);
  txtTotal_->setText(Q(text::DisplayForm(s.gridTotal)));
}

// The new number is the old one times factor plus addend: 50 with 1.2 and 0 gives 60, 5 with 1 and
// 1 gives 6. A caller passes factor 1 for a plain addition and addend 0 for a plain scaling.
void GridSetup::Step(QLineEdit* box, double factor, double addend) {
  const double changed = NumberIn(box) * factor + addend;
  box->setText(Q(text::SignBlankForm(changed)));
}

// The three Rg values repeat what Recompute has already stored; the band is the one setting that
// first reaches the state here. The total is not formed again, as the last Recompute left it
// matching the boxes.
void GridSetup::Ok() {
  AppState& s = context_.state;
  s.smallRg = FloatIn(txtSmallRg_);
  s.largeRg = FloatIn(txtLargeRg_);
  s.rgStep = FloatIn(txtStepSize_);
  s.intBand = FloatIn(txtIntRange_);
  // Hidden only: the next display shows the texts as the user left them.
  hide();
}

// Each Rg box whose text differs runs Recompute by itself, so the state briefly mixes new and old
// values until the third is written. The band's default is only shown until OK is clicked.
void GridSetup::Defaults() {
  txtSmallRg_->setText(QLatin1String(kSmallRgDefault));
  txtLargeRg_->setText(QLatin1String(kLargeRgDefault));
  txtStepSize_->setText(QLatin1String(kStepSizeDefault));
  txtIntRange_->setText(QLatin1String(kIntRangeDefault));
}

// Unlike Ok, this ends the window: the texts go with it, while the numbers already stored in the
// state remain.
void GridSetup::Return() {
  hide();
  // Deferred: the close may come from within this window's own event handling.
  deleteLater();
}

void GridSetup::Help() {
  context_.dialogs.Message(kHelpText);
}

}  // namespace vorlane::ui
