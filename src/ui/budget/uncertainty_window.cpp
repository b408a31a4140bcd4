/*
 * Repeats the analysis many times on randomly drawn inputs and shows the spread of Mw, Rg and A2,
 * the share of each source and a histogram. Run checks the boxes, copies the analysis into a Job
 * and starts a worker, which reports progress and its outcome through posted functions. Finish
 * then either rejects the outcome or stores it in shown_, from which ShowRun, ShowBudget and
 * DrawHistogram take what they display. The key kept with a run ties it to the analysis it was
 * made on: Finish and AnalysisChanged compare it with the current state_ and drop results that no
 * longer match.
 */
#include "ui/budget/uncertainty_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <utility>

#include "batch/file_run.h"
#include "geometry/histogram_plot.h"
#include "plot/palette.h"
#include "plot/plot_surface.h"
#include "text/number_text.h"
#include "text/significant_digits.h"
#include "text/value_with_error.h"
#include "ui/widgets/widget_factory.h"

namespace vorlane::ui {

namespace {

constexpr const char* kCancelled = "Cancelled.";
// The refusal text and the tooltip of the draws box spell this limit out, so they have to change
// with it.
constexpr int kMaxDraws = 1000000;
// The progress bar counts in thousandths, so that a long run moves it steadily.
constexpr int kProgressSteps = 1000;

// The headings and axis captions hold UTF-8 and must be read with fromUtf8. The names are plain
// ASCII and are read as Latin-1.
struct QuantityWords {
  const char* name;     // in the table and the option buttons
  const char* heading;  // with its unit, in the table
  const char* axis;     // the histogram's x caption
};

// Indexed by McQuantityId, so the order here must be that of the enumerators. The option buttons
// use the same indices: 0 for Mw, 1 for Rg and 2 for A2.
constexpr QuantityWords kQuantities[] = {
    {"Mw", "Mw (g/mol)", "Mw / g mol\u207b\u00b9"},
    {"Rg", "Rg at c = 0 (\u00c5)", "Rg / \u00c5"},
    {"A2", "A2 (mL mol g\u207b\u00b2)", "A2 / mL mol g\u207b\u00b2"},
};

const QuantityWords& Words(McQuantityId id) {
  return kQuantities[static_cast<int>(id)];
}

// Returns a reference into r, which therefore has to outlive it. The last return is reached only
// by a value that is none of the three enumerators.
const fit::McQuantity& QuantityOf(const fit::McResult& r, McQuantityId id) {
  switch (id) {
    case McQuantityId::Mw:
      return r.mw;
    case McQuantityId::Rg:
      return r.rgZero;
    case McQuantityId::A2:
      return r.a2;
  }
  return r.rgZero;
}

// The value the summary showed for the quantity when the run was made.
float SummaryValue(const McAnalysisKey& key, McQuantityId id) {
  // Read from the run's key and not from the current state, so the table and the histogram's mark
  // stay with the analysis that was drawn.
  switch (id) {
    case McQuantityId::Mw:
      return key.mw;
    case McQuantityId::Rg:
      return key.inputs.rgZero;
    case McQuantityId::A2:
      return key.a2;
  }
  return 0;
}

// The ends of an interval rounded where the median and its sd are, as the batch tool quotes them.
QString Interval(double low, double high, const fit::McSummary& m) {
  // With a median of 201,500 and an sd of 6,600 the second digit of the sd lies in the hundreds,
  // so an end at 194,912 is written as 194,900.
  return Q(text::IntervalWithError(low, high, m.median, m.sd));
}

// A fraction worked out, as a percentage to two significant digits.
QString Percent(double fraction) {
  // 0.0234 becomes 2.34 and is written as "2.3 %".
  return Q(text::SignificantDigits(fraction * 100, 2)) + QStringLiteral(" %");
}

// The item has no owner until setItem hands it to a table. Vertical centring is added here, so
// callers need to give only the horizontal part.
QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment = Qt::AlignCenter) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(alignment | Qt::AlignVCenter);
  return item;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// A run in the background: its own copy of the analysis, so that nothing it reads can change
// under it, and a flag the window sets to stop it.

struct UncertaintyWindow::Job {
  AppState state;
  fit::McSettings settings;
  // Taken from the same state as the copy above; Finish compares it with the analysis as it then
  // stands.
  McAnalysisKey key;
  QElapsedTimer clock;
};

// Filled by the worker and handed to Finish. A text in error means that result was not filled, so
// error has to be looked at first.
struct UncertaintyWindow::Outcome {
  fit::McResult result;
  QString error;  // why the analysis could not be repeated
};

// Qt::Window makes this a window of its own even with a parent. host_ is null when the parent is
// missing or is no BudgetHost, and Finish checks for that before it passes a run on.
UncertaintyWindow::UncertaintyWindow(WindowContext context, QWidget* parent)
    : QWidget(parent, Qt::Window),
      context_(context),
      state_(context.state),
      host_(dynamic_cast<BudgetHost*>(parent)),
      fontScaler_(*this, 1.4) {
  setObjectName(QStringLiteral("UncertaintyBudget"));
  setWindowTitle(Q("Uncertainty Budget: " + state_.dataFilePath));
  // The controls have to exist before ShowInputNotes and ClearResults, which write to the labels,
  // the tables and the plot.
  BuildControls();
  resize(1180, 760);
  ShowInputNotes();
  ClearResults();
}

UncertaintyWindow::~UncertaintyWindow() = default;

// ---------------------------------------------------------------------------------------------
// Building the window.

void UncertaintyWindow::BuildControls() {
  lblInfo_ = MakeLabel(
      QStringLiteral("Each draw repeats the analysis on the summary as it stands (the route, each "
                     "concentration's angles and order, the fits against c, dn/dc) with its "
                     "inputs drawn at random within their uncertainties. The spread of the results "
                     "over the draws is their uncertainty; each source drawn alone gives its share "
                     "of it."),
      "lblInfo", this);
  lblInfo_->setWordWrap(true);

  auto* left = new QVBoxLayout;
  left->addWidget(BuildInputsFrame(), 0);
  left->addWidget(BuildBudgetFrame(), 0);
  left->addWidget(lblInfo_, 0);
  left->addStretch(1);

  auto* right = new QVBoxLayout;
  right->addWidget(BuildResultsFrame(), 0);
  right->addWidget(BuildHistogramFrame(), 1);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 5);
  columns->addLayout(right, 8);

  cmdClose_ = MakeCommand(QStringLiteral("C&lose"), "cmdClose", this);
  cmdClose_->setToolTip(QStringLiteral("Closes the window; a run that is going is cancelled."));
  connect(cmdClose_, &QPushButton::clicked, this, &QWidget::close);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(cmdClose_);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(12, 12, 12, 12);
  root->setSpacing(8);
  root->addLayout(columns, 1);
  root->addLayout(bottom);
  // Comes last because it measures and sizes controls from all the frames, the Close button
  // included.
  FitToFont();
}

QGroupBox* UncertaintyWindow::BuildInputsFrame() {
  auto* frame = new QGroupBox(QStringLiteral("Inputs"), this);
  frame->setObjectName(QStringLiteral("fraInputs"));
  const auto box = [frame](const char* name, const char* text, NumberField::Check check) {
    auto* b = new NumberField(QLatin1String(text), std::move(check), frame);
    b->setObjectName(QLatin1String(name));
    return b;
  };
  const auto percent = [] {
    return NumberField::NotNegative("type the uncertainty in % (0 leaves it out).",
                                    "an uncertainty is not negative (0 leaves it out).");
  };
  const auto note = [frame](const char* name) { return MakeLabel(QString(), name, frame); };
  txtRayleighErr_ = box("txtRayleighErr", "0", percent());
  txtConcErr_ = box("txtConcErr", "0", percent());
  txtConcEachErr_ = box("txtConcEachErr", "0", percent());
  // Two is the fewest draws that can have a spread.
  txtDraws_ =
      box("txtDraws", "2000",
          NumberField::Whole(2, kMaxDraws, "the draws are a whole number from 2 to 1,000,000."));
  // The upper limit is 2 to the power 53. The box yields a double, and up to there a double holds
  // each whole number exactly, so the seed used is the seed typed.
  txtSeed_ =
      box("txtSeed", "1",
          NumberField::Whole(0, 9007199254740992.0, "the seed is a whole number, 0 or more."));
  // These two show values from the data file and the summary and take no typing, so they are not
  // among the Boxes that are verified.
  txtStdReadingErr_ = MakeReadout("txtStdReadingErr", 100, frame);
  txtDnDcErr_ = MakeReadout("txtDnDcErr", 100, frame);
  lblRayleighNote_ = note("lblRayleighNote");
  lblConcNote_ = note("lblConcNote");
  lblConcEachNote_ = note("lblConcEachNote");
  lblStdReadingNote_ = note("lblStdReadingNote");
  lblDnDcNote_ = note("lblDnDcNote");
  lblReadingsNote_ = note("lblReadingsNote");
  lblReadingsNote_->setText(QStringLiteral("their scatter about each fit"));
  lblReadingsNote_->setToolTip(QStringLiteral(
      "Each concentration's readings are drawn about its fit in q\u00b2, with the relative "
      "scatter of the fit's residuals; a fit without spare points gives none."));

  txtRayleighErr_->setToolTip(QStringLiteral(
      "Relative standard uncertainty of the Rayleigh ratio of the standard, in %. It scales every "
      "Rayleigh ratio alike."));
  txtConcErr_->setToolTip(QStringLiteral(
      "Relative standard uncertainty shared by every concentration, in %: that of the stock "
      "solution."));
  txtConcEachErr_->setToolTip(QStringLiteral(
      "Relative standard uncertainty of each concentration on its own, in %: that of the "
      "dilutions."));
  txtStdReadingErr_->setToolTip(
      QStringLiteral("The uncertainty of the standard's reading, as the data file gives it."));
  txtDnDcErr_->setToolTip(
      QStringLiteral("The uncertainty of dn/dc, as typed beside dn/dc on the summary."));
  txtDraws_->setToolTip(QStringLiteral(
      "How many times the analysis is repeated, from 2 to 1,000,000. Each source included is "
      "also drawn alone as many times, for its share of the variance."));
  txtSeed_->setToolTip(QStringLiteral(
      "Where the random numbers start: the same seed gives the same draws and the same numbers."));

  // A null box marks a source without a figure to type or show; its note then takes the columns of
  // box, unit and note together.
  struct Row {
    const char* caption;
    QLineEdit* box;
    const char* unit;
    QLabel* note;
  };
  const Row rows[] = {
      {"Rayleigh ratio of the standard", txtRayleighErr_, "%", lblRayleighNote_},
      {"Concentrations, common (stock)", txtConcErr_, "%", lblConcNote_},
      {"Concentrations, each (dilutions)", txtConcEachErr_, "%", lblConcEachNote_},
      {"Reading of the standard (file)", txtStdReadingErr_, "", lblStdReadingNote_},
      {"dn/dc (set on the summary)", txtDnDcErr_, "mL/g", lblDnDcNote_},
      {"Readings", nullptr, "", lblReadingsNote_},
  };
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(6);
  QLabel* headings[] = {MakeLabel(QStringLiteral("Source"), "lblSourceHeading", frame),
                        MakeLabel(QStringLiteral("Uncertainty (1 sd)"), "lblErrHeading", frame)};
  for (QLabel* heading : headings) {
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
  }
  grid->addWidget(headings[0], 0, 0);
  grid->addWidget(headings[1], 0, 1, 1, 2);
  // Row 0 holds the headings.
  int r = 1;
  for (const Row& row : rows) {
    grid->addWidget(new QLabel(QLatin1String(row.caption), frame), r, 0);
    if (row.box != nullptr) {
      grid->addWidget(row.box, r, 1);
      grid->addWidget(new QLabel(QLatin1String(row.unit), frame), r, 2);
      grid->addWidget(row.note, r, 3);
    } else {
      grid->addWidget(row.note, r, 1, 1, 3);
    }
    ++r;
  }
  // Spare width goes to the notes, whose texts differ most in length.
  grid->setColumnStretch(3, 1);

  auto* drawsRow = new QHBoxLayout;
  drawsRow->addWidget(MakeLabel(QStringLiteral("Draws:"), "lblDrawsCaption", frame));
  drawsRow->addWidget(txtDraws_);
  drawsRow->addSpacing(12);
  drawsRow->addWidget(MakeLabel(QStringLiteral("Seed:"), "lblSeed", frame));
  drawsRow->addWidget(txtSeed_);
  drawsRow->addStretch(1);

  cmdRun_ = MakeCommand(QStringLiteral("&Run"), "cmdRun", frame);
  cmdRun_->setToolTip(QStringLiteral("Repeats the analysis on draws of its inputs."));
  cmdCancel_ = MakeCommand(QStringLiteral("&Cancel"), "cmdCancel", frame);
  prgRun_ = new QProgressBar(frame);
  prgRun_->setObjectName(QStringLiteral("prgRun"));
  prgRun_->setRange(0, kProgressSteps);
  prgRun_->setTextVisible(false);
  // Both keep their place while hidden, so the row does not shift when a run begins or ends.
  for (QWidget* w : {static_cast<QWidget*>(prgRun_), static_cast<QWidget*>(cmdCancel_)}) {
    KeepPlaceWhenHidden(w);
    w->hide();
  }
  auto* runRow = new QHBoxLayout;
  runRow->addWidget(cmdRun_);
  runRow->addWidget(prgRun_, 1);
  runRow->addWidget(cmdCancel_);

  lblStatus_ = MakeLabel(QString(), "lblStatus", frame);
  lblStatus_->setWordWrap(true);
  // Lets the user select and copy an error text.
  lblStatus_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* layout = new QVBoxLayout(frame);
  layout->addLayout(grid);
  layout->addLayout(drawsRow);
  layout->addLayout(runRow);
  layout->addWidget(lblStatus_);

  // Once changed from what the standard's record gives, the standard's uncertainty is the
  // user's, whatever the record says (connected first: the notes follow from it).
  connect(txtRayleighErr_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // The flag is not cleared here, so typing the record's own figure again still counts as typed.
    if (text != rayleighFromRecord_) rayleighTyped_ = true;
  });
  for (NumberField* b : Boxes()) {
    connect(b, &QLineEdit::textChanged, this, [this] { ShowInputNotes(); });
  }
  connect(cmdRun_, &QPushButton::clicked, this, &UncertaintyWindow::Run);
  connect(cmdCancel_, &QPushButton::clicked, this, &UncertaintyWindow::CancelRun);
  return frame;
}

QGroupBox* UncertaintyWindow::BuildResultsFrame() {
  auto* frame = new QGroupBox(QStringLiteral("Results over the draws"), this);
  frame->setObjectName(QStringLiteral("fraResults"));
  // Starts without rows; ShowRun sets their number and fills the six columns by index, so the
  // headings must keep this order.
  tblResults_ = new QTableWidget(0, 6, frame);
  tblResults_->setObjectName(QStringLiteral("tblResults"));
  tblResults_->setHorizontalHeaderLabels(
      {QStringLiteral("Result"), QStringLiteral("On the summary"),
       QStringLiteral("Median \u00b1 sd"), QStringLiteral("68 % interval"),
       QStringLiteral("95 % interval"), QStringLiteral("sd / median")});
  tblResults_->horizontalHeaderItem(3)->setToolTip(
      QStringLiteral("From the 16th to the 84th percentile of the draws."));
  tblResults_->horizontalHeaderItem(4)->setToolTip(
      QStringLiteral("From the 2.5th to the 97.5th percentile of the draws."));
  tblResults_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tblResults_->setSelectionMode(QAbstractItemView::NoSelection);
  tblResults_->setFocusPolicy(Qt::NoFocus);
  tblResults_->verticalHeader()->hide();
  tblResults_->setWordWrap(false);
  tblResults_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  tblResults_->horizontalHeader()->setStretchLastSection(true);
  // No scroll bars are needed, as FitToFont gives the table the height of its header and three
  // rows.
  tblResults_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tblResults_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  lblDraws_ = MakeLabel(QString(), "lblDrawCount", frame);
  lblDraws_->setWordWrap(true);
  lblDraws_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblNoResiduals_ = MakeLabel(QString(), "lblNoResiduals", frame);
  lblNoResiduals_->setWordWrap(true);

  auto* layout = new QVBoxLayout(frame);
  layout->addWidget(tblResults_);
  layout->addWidget(lblDraws_);
  layout->addWidget(lblNoResiduals_);
  return frame;
}

QGroupBox* UncertaintyWindow::BuildBudgetFrame() {
  fraBudget_ = new QGroupBox(QStringLiteral("Budget"), this);
  fraBudget_->setObjectName(QStringLiteral("fraBudget"));
  tblBudget_ = new QTableWidget(0, 3, fraBudget_);
  tblBudget_->setObjectName(QStringLiteral("tblBudget"));
  tblBudget_->setHorizontalHeaderLabels({QStringLiteral("Source"), QStringLiteral("Uncertainty"),
                                         QStringLiteral("Share of variance")});
  tblBudget_->horizontalHeaderItem(2)->setToolTip(QStringLiteral(
      "The variance of the result with this source drawn alone, over the sum of those of every "
      "source included."));
  tblBudget_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tblBudget_->setSelectionMode(QAbstractItemView::NoSelection);
  tblBudget_->setFocusPolicy(Qt::NoFocus);
  tblBudget_->verticalHeader()->hide();
  tblBudget_->setWordWrap(false);
  tblBudget_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Has to follow the call above, which sets the mode of all the columns and would undo this one.
  tblBudget_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  tblBudget_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* layout = new QVBoxLayout(fraBudget_);
  layout->addWidget(tblBudget_);
  return fraBudget_;
}

QGroupBox* UncertaintyWindow::BuildHistogramFrame() {
  auto* frame = new QGroupBox(QStringLiteral("Draws"), this);
  frame->setObjectName(QStringLiteral("fraHistogram"));
  auto* choice = new QHBoxLayout;
  choice->addWidget(MakeLabel(QStringLiteral("Show:"), "lblShow", frame));
  auto* group = new QButtonGroup(frame);
  for (int i = 0; i < 3; ++i) {
    auto* option = new QRadioButton(QLatin1String(kQuantities[i].name), frame);
    option->setObjectName(QStringLiteral("optQuantity(%1)").arg(i));
    // The button's id is the index of its quantity, which Chosen turns back into a McQuantityId.
    group->addButton(option, i);
    choice->addWidget(option);
    optQuantity_[static_cast<size_t>(i)] = option;
  }
  choice->addStretch(1);
  // Checked before the signal is connected: the handler draws into picHistogram_, which is made
  // further down.
  optQuantity_[0]->setChecked(true);
  connect(group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    // A change of choice toggles two buttons, one off and one on. Acting on the second alone
    // redraws once, with the new choice in place.
    if (!checked) return;
    ShowBudget();
    DrawHistogram();
  });

  picHistogram_ = new plot::PlotSurface(frame);
  picHistogram_->setObjectName(QStringLiteral("picMcHistogram"));
  picHistogram_->SetBackground(Qt::white);
  picHistogram_->SetShowsTicks(true);
  picHistogram_->setMinimumHeight(200);

  auto* layout = new QVBoxLayout(frame);
  layout->addLayout(choice);
  layout->addWidget(Bordered(picHistogram_, frame), 1);
  return frame;
}

// Sizes that were worked out from the font and do not follow it by themselves. It runs once after
// building and again at each font change, so it must give the same result when repeated.
void UncertaintyWindow::FitToFont() {
  const QFontMetrics metrics = fontMetrics();
  const int boxWidth = metrics.horizontalAdvance(QStringLiteral("0.0000000")) + 16;
  for (QLineEdit* b :
       std::initializer_list<QLineEdit*>{txtRayleighErr_, txtConcErr_, txtConcEachErr_,
                                         txtStdReadingErr_, txtDnDcErr_, txtDraws_, txtSeed_}) {
    b->setFixedWidth(boxWidth);
  }
  for (QPushButton* b : {cmdRun_, cmdCancel_, cmdClose_}) {
    b->setMinimumSize(0, 0);
    b->setMinimumSize(b->sizeHint().width() + 3 * metrics.averageCharWidth(),
                      b->sizeHint().height() + metrics.height() / 3);
  }
  // Room for the header and three rows, no more.
  tblResults_->resizeRowsToContents();
  const int rowHeight = tblResults_->verticalHeader()->defaultSectionSize();
  // The row height is the larger of the table's default and the text height plus 8 pixels, so that
  // a large font is not cut off.
  tblResults_->setFixedHeight(tblResults_->horizontalHeader()->sizeHint().height() +
                              3 * std::max(rowHeight, metrics.height() + 8) +
                              2 * tblResults_->frameWidth() + 2);
  // ShowBudget lists a source whether or not it has a share, so there is room for all kMcSources.
  // This is a minimum, and the table may grow beyond it.
  tblBudget_->setMinimumHeight(tblBudget_->horizontalHeader()->sizeHint().height() +
                               fit::kMcSources * std::max(rowHeight, metrics.height() + 8) +
                               2 * tblBudget_->frameWidth() + 2);
}

void UncertaintyWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // If the scaler changes the window's font in response, the change comes back as a FontChange
  // event and FitToFont runs from there.
  fontScaler_.Resized(event->size());
}

void UncertaintyWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A font change can arrive while the window is still being built, when there is no table to
  // measure.
  if (event->type() == QEvent::FontChange && tblResults_ != nullptr) FitToFont();
}

void UncertaintyWindow::closeEvent(QCloseEvent* event) {
  // Nobody is left to look at a run that goes on.
  if (Running()) CancelRun();
  event->accept();
}

// ---------------------------------------------------------------------------------------------
// The boxes.

std::array<NumberField*, 5> UncertaintyWindow::Boxes() const {
  // The boxes that take typing. ReadSettings verifies them, and a change in one of them renews the
  // notes.
  return {txtRayleighErr_, txtConcErr_, txtConcEachErr_, txtDraws_, txtSeed_};
}

// Gives the settings for a run, or nothing when a box is refused. Percentages become fractions
// here: 1.5 in a box is 0.015 in the settings.
std::optional<fit::McSettings> UncertaintyWindow::ReadSettings() {
  bool refused = false;
  // Verify stands to the left of the ||, so it runs for each box even after one has been refused
  // and all the wrong ones are marked at once.
  for (NumberField* b : Boxes()) refused = !b->Verify() || refused;
  if (refused) return std::nullopt;
  // Dereferenced without a test: the boxes have all passed Verify by now.
  const auto number = [](const NumberField* b) { return *b->Number(); };
  fit::McSettings settings;
  settings.rayleighRel = number(txtRayleighErr_) / 100;
  settings.concRel = number(txtConcErr_) / 100;
  settings.concRelEach = number(txtConcEachErr_) / 100;
  settings.draws = static_cast<int>(number(txtDraws_));
  settings.seed = static_cast<uint64_t>(number(txtSeed_));
  // Without an Mw on the summary Rg alone is worked out, and the uncertainty of dn/dc is left out.
  settings.dnDcErr = state_.mw != 0 ? state_.dnDcErr : 0;
  // The flag goes along so that a figure the user typed can be told from the one filled in from
  // the record.
  return batch::WithStandardUncertainty(settings, state_.data, rayleighTyped_);
}

// Brings the notes, the two readouts and the Run button into line with the boxes and state_. It
// leaves the results alone, so it can be called at any time after the controls are built, also
// during a run.
void UncertaintyWindow::ShowInputNotes() {
  const QString notIncluded = QStringLiteral("not included");
  const auto zeroNote = [&](const NumberField* box, QLabel* note) {
    // An empty or unreadable box gives no number and gets a blank note; "not included" is kept for
    // a real 0.
    const std::optional<double> v = box->Number();
    note->setText(v && *v == 0 ? notIncluded : QString());
  };
  // Until the user types one, the standard's uncertainty is the one its record gives: the
  // library's for a ratio from the library or the table.
  if (!rayleighTyped_) {
    const fit::McSettings standard = batch::WithStandardUncertainty({}, state_.data, false);
    // Stored before setText, because the textChanged handler compares against it: the program's
    // own entry then matches and is not taken for typing.
    rayleighFromRecord_ = Q(text::DisplayForm(standard.rayleighRel * 100));
    // setText leads back into this method through textChanged. The inner call finds the texts
    // equal and goes no deeper.
    if (txtRayleighErr_->text() != rayleighFromRecord_)
      txtRayleighErr_->setText(rayleighFromRecord_);
  }
  zeroNote(txtRayleighErr_, lblRayleighNote_);
  // Overwrites the note zeroNote has just set: a figure from the record is shown with its origin,
  // and a zero with the reason that none is known.
  if (!rayleighTyped_) {
    const fit::McSettings standard = batch::WithStandardUncertainty({}, state_.data, false);
    const bool laboratory = state_.data.standard.origin == StandardOrigin::Laboratory;
    lblRayleighNote_->setText(standard.rayleighRel == 0 ? QStringLiteral("not included: none known")
                              : laboratory              ? QStringLiteral("the laboratory's")
                                           : QStringLiteral("the library's, for toluene"));
    lblRayleighNote_->setToolTip(Q(standard.rayleighRelSource));
  } else {
    lblRayleighNote_->setToolTip(QStringLiteral("As typed."));
  }
  zeroNote(txtConcErr_, lblConcNote_);
  zeroNote(txtConcEachErr_, lblConcEachNote_);

  const DataSet& d = state_.data;
  // The reading is the divisor of the percentage, so it must be above 0 too. An uncertainty of 1.2
  // on a reading of 100 is shown as "1.2 %".
  if (d.standardIntensityErr > 0 && d.standardIntensity > 0) {
    txtStdReadingErr_->setText(Q(text::DisplayForm(d.standardIntensityErr)));
    lblStdReadingNote_->setText(Percent(double{d.standardIntensityErr} / d.standardIntensity));
    lblStdReadingNote_->setToolTip(QStringLiteral("Of the reading %1 of the standard.")
                                       .arg(Q(text::DisplayForm(d.standardIntensity))));
  } else {
    txtStdReadingErr_->setText(QStringLiteral("0"));
    lblStdReadingNote_->setText(QStringLiteral("not in the file"));
    lblStdReadingNote_->setToolTip({});
  }

  const float dnDcErr = state_.dnDcErr;
  txtDnDcErr_->setText(Q(text::DisplayForm(dnDcErr)));
  if (state_.mw == 0) {
    lblDnDcNote_->setText(QStringLiteral("no Mw: Rg alone"));
    lblDnDcNote_->setToolTip(
        QStringLiteral("Type dn/dc on the summary for Mw and A2, and its uncertainty beside it."));
  } else if (dnDcErr > 0) {
    // The case without an Mw is dealt with first, so the division by dn/dc is reached only when
    // there is an Mw, which needs dn/dc.
    lblDnDcNote_->setText(Percent(double{dnDcErr} / state_.dnDc));
    lblDnDcNote_->setToolTip({});
  } else {
    lblDnDcNote_->setText(QStringLiteral("not included"));
    lblDnDcNote_->setToolTip(
        QStringLiteral("Type the uncertainty of dn/dc beside dn/dc on the summary."));
  }
  // There must be at least an Mw or an Rg on the summary to repeat. Finish relies on this line to
  // give the button back after a run.
  cmdRun_->setEnabled(!Running() && (state_.mw != 0 || state_.rgZero != 0));
}

// ---------------------------------------------------------------------------------------------
// The run.

void UncertaintyWindow::Run() {
  if (Running()) return;
  const std::optional<fit::McSettings> settings = ReadSettings();
  if (!settings) {
    lblStatus_->setText(QStringLiteral("Nothing was run: correct the boxes marked in red."));
    context_.dialogs.Beep();
    return;
  }
  // Shared between the worker and the posted call of Finish, so it lives until the later of the
  // two is done with it.
  auto job = std::make_shared<Job>();
  // Copied before the worker starts. The key below is taken from the same state_, so the two
  // describe the same analysis.
  job->state = state_;
  job->settings = *settings;
  job->key = McAnalysisKeyOf(state_);
  // Empties shown_, so nothing of an earlier run is on view while this one goes. AnalysisChanged
  // then finds nothing to drop, and a change made meanwhile is caught by Finish.
  ClearResults();
  lblStatus_->setText(QStringLiteral("Drawing..."));
  prgRun_->setValue(0);
  prgRun_->show();
  cmdCancel_->setEnabled(true);
  cmdCancel_->show();
  cmdRun_->setEnabled(false);
  // Started before the worker is, so the job is not altered once it is shared.
  job->clock.start();

  // The worker reads its own job and uses the window only inside functions given to post; a widget
  // must not be touched directly from here.
  run_.Start([this, job](const std::atomic<bool>& stop, const BackgroundJob::Post& post) {
    // No step equals -1, so the first report is posted even when it is step 0.
    int shown = -1;
    const fit::McProgress progress = [this, &stop, &post, &shown](int done, int total) {
      // 1,500 of 6,000 draws gives 1,500,000 / 6,000, step 250. The product is formed in 64 bits
      // because 3,000,000 draws times 1,000 would overflow an int. A total of 0 gives step 0.
      const int step = total > 0 ? static_cast<int>(int64_t{done} * kProgressSteps / total) : 0;
      // Posts only when the bar would move, so a run of a million draws sends about a thousand
      // updates and does not flood the window's event queue.
      if (step != shown) {
        shown = step;
        post([this, step] { prgRun_->setValue(step); });
      }
      // False tells the simulation to stop, so a cancel takes effect at the next progress report.
      return !stop.load();
    };
    auto outcome = std::make_shared<Outcome>();
    // An exception must not leave the worker's function; its text travels to Finish in the outcome
    // instead.
    try {
      outcome->result = fit::RunMonteCarlo(job->state, job->settings, progress);
    } catch (const std::exception& e) {
      outcome->error = QString::fromStdString(e.what());
    }
    // Posted after success, error and cancel alike, so a run has one place where it ends. The
    // lambda holds both pointers and keeps their objects alive until it has run.
    post([this, job, outcome] { Finish(*job, *outcome); });
  });
}

void UncertaintyWindow::CancelRun() {
  // Does no more than ask for a stop. The controls go back to rest in Finish, and until then the
  // disabled button keeps a second press from coming through.
  if (!run_.Running()) return;
  run_.Cancel();
  cmdCancel_->setEnabled(false);
  lblStatus_->setText(QStringLiteral("Cancelling..."));
}

// Sorts the outcome in a fixed order: error, cancelled, analysis changed meanwhile, and last a
// result to keep. The outcome is not const because its result is moved out.
void UncertaintyWindow::Finish(const Job& job, Outcome& outcome) {
  // Read before anything else, so the time shown does not include the drawing of the results.
  const double seconds = job.clock.elapsed() / 1000.0;
  // Must come before ShowInputNotes, which enables Run again only if no run is going.
  run_.Stop();
  prgRun_->hide();
  cmdCancel_->hide();
  ShowInputNotes();
  // The tables need no clearing here, since Run emptied them before the start.
  if (!outcome.error.isEmpty()) {
    lblStatus_->setText(outcome.error);
    return;
  }
  if (outcome.result.cancelled) {
    ClearResults();
    lblStatus_->setText(QLatin1String(kCancelled));
    return;
  }
  // The draws were made on the copy in the job. If the summary has moved on since, their spread
  // belongs to values that are no longer on view.
  if (McAnalysisKeyOf(state_) != job.key) {
    ClearResults();
    lblStatus_->setText(
        QStringLiteral("The analysis on the summary changed while the draws ran: run them again."));
    return;
  }
  // The draws are moved and not copied, as there can be a great many of them. shown_ has to be set
  // before ShowRun, which reads it without a test.
  shown_ = McRun{job.key, job.settings, std::move(outcome.result)};
  elapsedSeconds_ = seconds;
  ShowRun();
  if (host_ != nullptr) host_->KeepRun(*shown_);
}

// The readouts follow state_ and are renewed in any case. The results go only when the key
// differs, so a call that finds the same analysis keeps them.
void UncertaintyWindow::AnalysisChanged() {
  ShowInputNotes();
  if (shown_ && shown_->key != McAnalysisKeyOf(state_)) {
    ClearResults();
    lblStatus_->setText(QStringLiteral(
        "The analysis on the summary has changed since the last run: run it again."));
  }
}

// ---------------------------------------------------------------------------------------------
// The results.

McQuantityId UncertaintyWindow::Chosen() const {
  // The buttons are exclusive and one is checked from the start; the Rg below is for the case that
  // none is.
  for (int i = 0; i < 3; ++i) {
    if (optQuantity_[static_cast<size_t>(i)]->isChecked()) return static_cast<McQuantityId>(i);
  }
  return McQuantityId::Rg;
}

// shown_ is emptied first, so that DrawHistogram at the end finds no run and draws an empty frame.
// The status line is left to the caller, which writes its own text afterwards.
void UncertaintyWindow::ClearResults() {
  shown_.reset();
  tblResults_->setRowCount(0);
  tblBudget_->setRowCount(0);
  lblDraws_->clear();
  lblNoResiduals_->clear();
  lblNoResiduals_->hide();
  fraBudget_->setTitle(QStringLiteral("Budget"));
  DrawHistogram();
}

// Needs shown_ to be set. It fills the results table, the texts below it, the budget and the
// histogram from that one run.
void UncertaintyWindow::ShowRun() {
  const McRun& run = *shown_;
  const fit::McResult& r = run.result;
  // Rg has a row in any case, Mw and A2 only when some draws gave them: at most three rows, which
  // is what the table's fixed height allows for.
  std::vector<McQuantityId> rows;
  if (r.mw.summary) rows.push_back(McQuantityId::Mw);
  rows.push_back(McQuantityId::Rg);
  if (r.a2.summary) rows.push_back(McQuantityId::A2);
  tblResults_->setRowCount(static_cast<int>(rows.size()));
  for (int i = 0; i < tblResults_->rowCount(); ++i) {
    const McQuantityId id = rows[static_cast<size_t>(i)];
    const fit::McQuantity& q = QuantityOf(r, id);
    tblResults_->setItem(i, 0, Cell(QString::fromUtf8(Words(id).heading), Qt::AlignLeft));
    tblResults_->setItem(i, 1, Cell(Q(text::DisplayForm(SummaryValue(run.key, id)))));
    // Only Rg can get here, since the other two are listed only with a summary. The remaining
    // columns are filled with dashes.
    if (!q.summary) {
      for (int col = 2; col < 6; ++col) tblResults_->setItem(i, col, Cell(QStringLiteral("-")));
      tblResults_->item(i, 2)->setToolTip(QStringLiteral("No draw gave this result."));
      continue;
    }
    const fit::McSummary& m = *q.summary;
    // A median of 0.00038271 with an sd of 0.00000344 is rounded at the seventh decimal and reads
    // "(3.827 ± 0.034)×10⁻⁴".
    tblResults_->setItem(i, 2, Cell(Q(text::ValueWithError(m.median, m.sd))));
    tblResults_->setItem(i, 3, Cell(Interval(m.p16, m.p84, m)));
    tblResults_->setItem(i, 4, Cell(Interval(m.p2_5, m.p97_5, m)));
    // A2 can be negative, hence the absolute value: -0.0004 with an sd of 0.00001 gives "2.5 %". A
    // median of 0 has no ratio and gets a dash.
    tblResults_->setItem(
        i, 5,
        Cell(m.median != 0 ? Q(text::SignificantDigits(std::fabs(m.sd / m.median) * 100, 2)) +
                                 QStringLiteral(" %")
                           : QStringLiteral("-")));
  }

  // Thousands separated by commas, as the results are written.
  QString draws = QStringLiteral("%1 draws").arg(QLocale(QLocale::English).toString(r.draws));
  if (r.failed == 0) {
    draws += QStringLiteral(", none failed.");
  } else {
    QStringList why;
    for (const auto& [reason, count] : r.FailuresByCount()) {
      why << QStringLiteral("%1 \u00d7 %2").arg(count).arg(Q(reason));
    }
    // The reasons are put in last, so that a percent sign followed by a digit in them is not taken
    // for a place still to be filled.
    draws += QStringLiteral(", %1 failed: %2.").arg(r.failed).arg(why.join(QStringLiteral("; ")));
  }
  int alone = 0;
  for (bool included : r.included) alone += included ? 1 : 0;
  if (alone > 1) {
    draws += QStringLiteral(" Each of the %1 sources was drawn alone as many times for the budget.")
                 .arg(alone);
  }
  // A missing Mw summary can also mean that no draw succeeded; the 0 in the key shows that there
  // was no Mw to begin with.
  if (r.mw.summary == std::nullopt && run.key.mw == 0) {
    draws += QStringLiteral(" Mw and A2 need dn/dc on the summary.");
  }
  // The reasons are free text; as plain text a "<" in them is shown and not read as markup.
  lblDraws_->setTextFormat(Qt::PlainText);
  lblDraws_->setText(draws);

  if (!r.readingsWithoutResiduals.empty()) {
    const bool one = r.readingsWithoutResiduals.size() == 1;
    QStringList concs;
    for (int c : r.readingsWithoutResiduals) {
      // The concentration is looked up in state_, which still matches the run because Finish has
      // just compared the keys.
      concs << QStringLiteral("%1 (%2 g/mL)").arg(c).arg(Q(text::DisplayForm(state_.data.conc[c])));
    }
    // The four texts are filled in together, so nothing inside one of them is mistaken for a place
    // of another.
    lblNoResiduals_->setText(
        QStringLiteral("The readings of concentration%1 %2 could not be drawn: %3 no spare points "
                       "to give %4 scatter.")
            .arg(one ? QString() : QStringLiteral("s"), concs.join(QStringLiteral(", ")),
                 one ? QStringLiteral("its fit has") : QStringLiteral("their fits have"),
                 one ? QStringLiteral("its") : QStringLiteral("their")));
    // ClearResults hides the label again, so the next run starts without it.
    lblNoResiduals_->show();
  }

  // Mw and A2 come only with dn/dc; without them the choice falls to Rg.
  const bool withDnDc = r.mw.summary.has_value();
  // Indices 0 and 2 are Mw and A2. Both follow the summary of Mw.
  optQuantity_[0]->setEnabled(withDnDc);
  optQuantity_[2]->setEnabled(withDnDc);
  if (!withDnDc && Chosen() != McQuantityId::Rg) {
    optQuantity_[1]->setChecked(true);  // redraws through the toggle
  } else {
    // When the choice stays as it is no button toggles, so the two have to be called directly.
    ShowBudget();
    DrawHistogram();
  }
  lblStatus_->setText(
      QStringLiteral("Done in %1 s.").arg(QString::number(elapsedSeconds_, 'f', 1)));
}

// Lists the sources for the chosen quantity in three passes: those with a share, those left out,
// and those included that have no share. Without a run it sets the title and leaves the table
// empty.
void UncertaintyWindow::ShowBudget() {
  tblBudget_->setRowCount(0);
  const McQuantityId id = Chosen();
  fraBudget_->setTitle(QStringLiteral("Budget of %1").arg(QLatin1String(Words(id).name)));
  if (!shown_) return;
  const McRun& run = *shown_;
  const fit::McResult& r = run.result;
  const fit::McQuantity& q = QuantityOf(r, id);

  const auto add = [&](fit::McSource source, const QString& share) {
    const int row = tblBudget_->rowCount();
    tblBudget_->insertRow(row);
    tblBudget_->setItem(row, 0, Cell(Q(fit::McSourceLabel(source)), Qt::AlignLeft));
    // The uncertainty is taken from the run's own data and settings, since the boxes may have been
    // edited after it.
    tblBudget_->setItem(
        row, 1, Cell(Q(fit::McSourceUncertainty(source, run.key.inputs.data, run.settings, r))));
    tblBudget_->setItem(row, 2, Cell(share));
  };
  for (const fit::McShare& share : q.budget) add(share.source, Q(fit::McShareText(share.share)));
  for (int i = 0; i < fit::kMcSources; ++i) {
    if (!r.included[static_cast<size_t>(i)]) {
      add(static_cast<fit::McSource>(i), QStringLiteral("not included"));
    }
  }
  // Included but without a share: the quantity came from no draw.
  for (int i = 0; i < fit::kMcSources; ++i) {
    const auto source = static_cast<fit::McSource>(i);
    // Keeps a source that the first pass has listed from getting a second row.
    const bool listed = std::any_of(q.budget.begin(), q.budget.end(),
                                    [&](const fit::McShare& s) { return s.source == source; });
    if (r.included[static_cast<size_t>(i)] && !listed) add(source, QStringLiteral("-"));
  }
}

// Redraws the plot from nothing for the chosen quantity. The scale has to be set before the lines
// and texts, whose positions are in draws and in the quantity's own unit.
void UncertaintyWindow::DrawHistogram() {
  plot::PlotSurface& p = *picHistogram_;
  const McQuantityId id = Chosen();
  p.Clear();
  p.SetCaption(QStringLiteral("Monte Carlo draws of %1").arg(QLatin1String(Words(id).name)));
  p.SetAxisCaptions(QString::fromUtf8(Words(id).axis), QStringLiteral("draws"));
  const fit::McQuantity* q = shown_ ? &QuantityOf(shown_->result, id) : nullptr;
  // No run, no summary or no values: the captions stay, over an empty plot from 0 to 1 on both
  // axes.
  if (q == nullptr || !q->summary || q->values.empty()) {
    p.SetScale(0, 1, 1, 0);
    p.update();
    return;
  }
  const fit::McSummary& m = *q->summary;
  const double marked = SummaryValue(shown_->key, id);
  const geometry::HistogramPlot h = geometry::MakeHistogramPlot(q->values, kBins, marked);
  p.SetScale(h.xMin, h.yMax, h.xMax, h.yMin);

  p.SetDrawWidth(1);
  p.SetDrawStyle(Qt::SolidLine);
  p.Line(h.xMin, 0, h.xMax, 0, plot::PaletteColour(8));
  const QColor bar = plot::PaletteColour(1);
  for (size_t i = 0; i < h.bins.counts.size(); ++i) {
    const int n = h.bins.counts[i];
    // An empty bin would otherwise leave a flat line in the bar's colour on top of the axis.
    if (n == 0) continue;
    // With a left edge of 100 and a width of 5, bin 2 runs from 110 to 115.
    const double x0 = h.bins.left + h.bins.width * static_cast<double>(i);
    const double x1 = x0 + h.bins.width;
    // Four lines outline the bar and leave it unfilled: up, across the top, down and back along
    // the axis.
    p.Line(x0, 0, x0, n, bar);
    p.Line(x0, n, x1, n, bar);
    p.Line(x1, n, x1, 0, bar);
    p.Line(x1, 0, x0, 0, bar);
  }

  const auto mark = [&](double x, Qt::PenStyle style, const QColor& colour, int width) {
    // The plot keeps style and width until they are set again, so each mark sets both before its
    // line.
    p.SetDrawStyle(style);
    p.SetDrawWidth(width);
    p.Line(x, 0, x, h.markTop, colour);
  };
  // The summary's value under the median, which it is usually close to.
  mark(marked, Qt::DashDotLine, plot::PaletteColour(12), 2);
  // The median is solid and thicker than the ends of the intervals, which are told apart by dashes
  // for 68 % and dots for 95 %.
  mark(m.median, Qt::SolidLine, Qt::black, 2);
  mark(m.p16, Qt::DashLine, Qt::black, 1);
  mark(m.p84, Qt::DashLine, Qt::black, 1);
  mark(m.p2_5, Qt::DotLine, Qt::black, 1);
  mark(m.p97_5, Qt::DotLine, Qt::black, 1);
  // Back to thin solid lines, so that the last mark's dots do not carry over to later drawing.
  p.SetDrawStyle(Qt::SolidLine);
  p.SetDrawWidth(1);

  p.SetForeColour(Qt::black);
  p.Text(h.legendLeft, h.legendY, QStringLiteral("solid: median   dashed: 68 %   dotted: 95 %"));
  // The same colour as the mark of the summary's value, so that the legend can be matched to it.
  p.SetForeColour(plot::PaletteColour(12));
  p.Text(h.legendRight, h.legendY, QStringLiteral("dash-dot: on the summary"));
  p.SetForeColour(Qt::black);
  p.update();
}

}  // namespace vorlane::ui
