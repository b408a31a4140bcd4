/*
 * Turns one dynamic light scattering analysis into a table, a results text and five plots, and
 * turns the user's choices back into a new analysis. A control's handler copies the state's
 * choices, alters the copy and hands it to Change, which has the state take it and then calls
 * Analyse; Undo and Redo change the state themselves and join at Analyse. Analyse replaces the
 * held analysis and redraws everything from it, so no part of the screen is patched singly. Table
 * rows, the chosen index and the analysis's measurements share one numbering, which the drawing
 * and set-aside code relies on. Picking another row redraws only the three plots of the chosen
 * measurement.
 */
#include "ui/dls/dls_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <set>
#include <stdexcept>
#include <string>

#include "batch/dls_state.h"
#include "dls/words.h"
#include "geometry/dls_plots.h"
#include "plot/palette.h"
#include "plot/plot_surface.h"
#include "state/dls_history.h"
#include "text/number_text.h"
#include "ui/common/plot_export_menu.h"
#include "ui/widgets/widget_factory.h"

namespace vorlane::ui {

namespace {

// The object name is read as Latin-1, so it must stay plain ASCII; the captions arrive as QStrings
// and may hold signs such as Γ or ².
plot::PlotSurface* MakePlot(const char* name, const QString& caption, const QString& x,
                            const QString& y, QWidget* parent) {
  auto* p = new plot::PlotSurface(parent);
  p->setObjectName(QLatin1String(name));
  p->SetCaption(caption);
  p->SetAxisCaptions(x, y);
  p->SetShowsTicks(true);
  p->setMinimumSize(220, 150);
  return p;
}

// A plot with its title above and its axes named under it.
QWidget* Framed(plot::PlotSurface* plot, const QString& title, const QString& axes, QWidget* parent,
                QWidget* below = nullptr) {
  // Adding the plot and the widget below it to this column makes the box their Qt parent, whatever
  // parent they were made with. The stretches 3 and 1 share spare height, so of 400 spare pixels
  // the plot gets about 300 and the lower widget 100, as far as their minimum sizes allow.
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* heading = new QLabel(title, box);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  column->addWidget(heading);
  column->addWidget(plot, 3);
  if (below != nullptr) column->addWidget(below, 1);
  auto* caption = new QLabel(axes, box);
  caption->setAlignment(Qt::AlignCenter);
  caption->setWordWrap(true);
  column->addWidget(caption);
  return box;
}

void Scale(plot::PlotSurface* p, const geometry::PlotBox& b) {
  p->SetScale(b.left, b.top, b.right, b.bottom);
}

// A point's error bar takes the same colour as its circle and is drawn first, so the circle lies
// over it. A bar needs an error above 0: y = 5 with an error of 0.5 gives a line from 4.5 to 5.5,
// while an error of 0 gives the circle alone.
void DrawMarks(plot::PlotSurface* p, const std::vector<geometry::PlotPoint>& points, double radius,
               const QColor& colour, const QColor& marked) {
  for (const geometry::PlotPoint& pt : points) {
    const QColor c = pt.marked ? marked : colour;
    if (pt.yErr > 0) p->Line(pt.x, pt.y - pt.yErr, pt.x, pt.y + pt.yErr, c);
    p->Circle(pt.x, pt.y, radius, c);
  }
}

void DrawLines(plot::PlotSurface* p, const std::vector<geometry::PlotLine>& lines,
               const QColor& colour) {
  for (const geometry::PlotLine& l : lines) p->Line(l.x1, l.y1, l.x2, l.y2, colour);
}

// fromStdString decodes UTF-8, so signs such as Γ, ° or ± built into a std::string reach the
// screen only if its bytes are UTF-8.
QString Cell(const std::string& text) {
  return QString::fromStdString(text);
}

// One grey for whatever is left out: channels outside the fit, runs that do not count, and their
// table rows. The residuals' zero line uses it too.
const QColor kGrey(150, 150, 150);

// A series may be present with no points in it, so a non-empty series list alone does not prove
// there is something to plot.
bool HasPoints(const geometry::LinePlot& plot) {
  for (const geometry::SeriesPlot& s : plot.series) {
    if (!s.points.empty()) return true;
  }
  return false;
}

// A plot with nothing to show says so rather than show bare axes.
void NothingToPlot(plot::PlotSurface* p, const QString& why) {
  // The scale and the missing ticks stay on the surface after this, and nothing is cleared here.
  // The drawing methods therefore clear the plot and turn the ticks on before they decide whether
  // to draw or to come here.
  p->SetScale(0, 1, 1, 0);
  p->SetShowsTicks(false);
  p->Text(0.05, 0.55, why);
}

}  // namespace

// The order matters: Analyse writes into the table, labels and plots at once, so BuildControls
// must have made them all before it runs.
DynamicLightScattering::DynamicLightScattering(WindowContext context, QWidget* parent)
    : AnalysisWindow(context, parent) {
  setObjectName(QStringLiteral("DLS"));
  setWindowTitle(QStringLiteral("Dynamic light scattering"));
  BuildControls();
  // The path is handed over as a function, so it is read from the state when it is asked for, not
  // fixed when the window is built.
  ConnectPlotExport(this, context_.dialogs, [this] { return state_.dataFilePath; });
  state_.dlsLoaded = true;
  Analyse();
}

// The plots and labels are made first with the window as parent, then placed; the layouts move
// them into their boxes. BuildChoicesRow makes the remaining controls, so the window is complete
// only once the root layout has been filled.
void DynamicLightScattering::BuildControls() {
  grdRuns_ = new QTableWidget(0, kColumns, this);
  grdRuns_->setObjectName(QStringLiteral("grdDlsRuns"));
  // The labels stand in the order of the Column enum, ten for kColumns = 10. A new column needs
  // its place in the enum, here and in the cells array of FillTable alike.
  grdRuns_->setHorizontalHeaderLabels(
      {QStringLiteral("Sample"), QStringLiteral("Angle"), QStringLiteral("Repeat"),
       QStringLiteral("Det."), QString::fromUtf8("\u0393 (s\u207b\u00b9)"), QStringLiteral("PDI"),
       QString::fromUtf8("\u03b2"), QStringLiteral("Rh,app (nm)"), QStringLiteral("Use"),
       QStringLiteral("Flags")});
  grdRuns_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdRuns_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Several rows can be selected so that one command sets aside or restores them together, though
  // only one measurement at a time is drawn.
  grdRuns_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grdRuns_->verticalHeader()->setVisible(false);
  grdRuns_->horizontalHeader()->setStretchLastSection(true);
  grdRuns_->setWordWrap(false);
  connect(grdRuns_, &QTableWidget::itemSelectionChanged, this, &DynamicLightScattering::RowChosen);

  lblResult_ = MakeLabel({}, QStringLiteral("lblDlsResult"), this);
  lblResult_->setWordWrap(true);
  lblResult_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblResult_->setAlignment(Qt::AlignTop | Qt::AlignLeft);

  picCorrelogram_ = MakePlot("picCorrelogram", QStringLiteral("Correlogram"),
                             QStringLiteral("lag / s (log)"), QStringLiteral("g2 - 1"), this);
  // The first flag is for the x axis, the second for y: lags are spread logarithmically while g2 -
  // 1 stays linear. The residuals use the same pair, so both plots read alike along the lag.
  picCorrelogram_->SetLogAxes({true, false});
  picResiduals_ =
      MakePlot("picResiduals", QStringLiteral("Residuals of the cumulant fit"),
               QStringLiteral("lag / s (log)"), QStringLiteral("ln(g2 - 1) - fit"), this);
  picResiduals_->SetLogAxes({true, false});
  picResiduals_->setMinimumHeight(90);
  picDistribution_ =
      MakePlot("picDistribution", QStringLiteral("Distribution of decay rates"),
               QString::fromUtf8("\u0393 / s\u207b\u00b9 (log)"), QStringLiteral("share"), this);
  picDistribution_->SetLogAxes({true, false});
  picGammaQ2_ = MakePlot("picGammaQ2", QString::fromUtf8("\u0393 against q\u00b2"),
                         QString::fromUtf8("q\u00b2 / \u00b5m\u207b\u00b2"),
                         QString::fromUtf8("\u0393 / s\u207b\u00b9"), this);
  picDvsC_ = MakePlot("picDvsC", QStringLiteral("D against c"), QStringLiteral("c / mg/mL"),
                      QString::fromUtf8("D / \u00b5m\u00b2 s\u207b\u00b9"), this);

  lblChosen_ = MakeLabel({}, QStringLiteral("lblDlsChosen"), this);
  lblFit_ = MakeLabel({}, QStringLiteral("lblDlsFit"), this);
  lblFit_->setWordWrap(true);
  lblFit_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblDistribution_ = MakeLabel({}, QStringLiteral("lblDlsDistribution"), this);
  lblDistribution_->setWordWrap(true);

  auto* correlogramBox = new QWidget(this);
  auto* correlogramColumn = new QVBoxLayout(correlogramBox);
  correlogramColumn->setContentsMargins(0, 0, 0, 0);
  correlogramColumn->setSpacing(2);
  correlogramColumn->addWidget(lblChosen_);
  correlogramColumn->addWidget(
      Framed(picCorrelogram_,
             QStringLiteral("Correlogram and cumulant fit (red; dashed past the window)"),
             QStringLiteral("lag (s, logarithmic) against g2 - 1; grey: channels outside the fit"),
             correlogramBox, picResiduals_),
      1);
  correlogramColumn->addWidget(lblFit_);

  auto* distributionBox = new QWidget(this);
  auto* distributionColumn = new QVBoxLayout(distributionBox);
  distributionColumn->setContentsMargins(0, 0, 0, 0);
  distributionColumn->addWidget(
      Framed(picDistribution_, QStringLiteral("Distribution of decay rates"),
             QString::fromUtf8("\u0393 (s\u207b\u00b9, logarithmic) against the share of the "
                               "intensity"),
             distributionBox),
      1);
  distributionColumn->addWidget(lblDistribution_);

  auto* plots = new QGridLayout;
  plots->setSpacing(10);
  plots->addWidget(correlogramBox, 0, 0);
  plots->addWidget(distributionBox, 0, 1);
  plots->addWidget(
      Framed(picGammaQ2_, QString::fromUtf8("\u0393 against q\u00b2 per concentration"),
             QString::fromUtf8("q\u00b2 (\u00b5m\u207b\u00b2) against \u0393 (s\u207b\u00b9); "
                               "lines through the origin; grey: runs not counted"),
             this),
      1, 0);
  plots->addWidget(
      Framed(picDvsC_, QStringLiteral("D against c"),
             QString::fromUtf8("c (mg/mL) against D at q \u2192 0 (\u00b5m\u00b2/s); red: "
                               "D0 (1 + kD c)"),
             this),
      1, 1);
  // Rows and columns both share spare room 3 to 2, so the correlogram at the top left gets the
  // largest cell and D against c at the bottom right the smallest.
  plots->setRowStretch(0, 3);
  plots->setRowStretch(1, 2);
  plots->setColumnStretch(0, 3);
  plots->setColumnStretch(1, 2);

  auto* left = new QWidget(this);
  auto* leftColumn = new QVBoxLayout(left);
  leftColumn->setContentsMargins(0, 0, 0, 0);
  leftColumn->addWidget(grdRuns_, 3);
  auto* resultHeading = new QLabel(QStringLiteral("Results"), left);
  QFont bold = resultHeading->font();
  bold.setBold(true);
  resultHeading->setFont(bold);
  leftColumn->addWidget(resultHeading);
  leftColumn->addWidget(lblResult_, 1);

  auto* right = new QWidget(this);
  // The grid was made without a parent; this call gives it to the right-hand widget, which then
  // owns it and becomes the parent of the boxes in it.
  right->setLayout(plots);

  // The table wants about as much room as the plots: ten columns of numbers and the flags.
  auto* body = new QHBoxLayout;
  body->addWidget(left, 9);
  body->addWidget(right, 11);

  auto* root = new QVBoxLayout(this);
  root->addWidget(BuildChoicesRow());
  root->addLayout(body, 1);
  resize(1200, 760);
}

QWidget* DynamicLightScattering::BuildChoicesRow() {
  auto* row = new QWidget(this);
  cboOrder_ = new QComboBox(row);
  cboOrder_->setObjectName(QStringLiteral("cboDlsOrder"));
  // Each item carries the order as its data. OrderChosen reads that number and ShowChoices looks
  // it up, so the visible texts can change freely but the data must stay the order itself.
  cboOrder_->addItem(QStringLiteral("2nd"), 2);
  cboOrder_->addItem(QStringLiteral("3rd"), 3);
  cboOrder_->setToolTip(QStringLiteral("The order of the cumulant fit of ln(g2 - 1)."));
  txtFraction_ = new QLineEdit(row);
  txtFraction_->setObjectName(QStringLiteral("txtDlsFraction"));
  txtFraction_->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
  txtFraction_->setToolTip(QString::fromUtf8(
      "The fit's window runs from the first sound lag while g2 - 1 stays above this share of "
      "the intercept \u03b2 (between 0 and 1)."));
  chkDistribution_ = new QCheckBox(QStringLiteral("Distribution of decay rates"), row);
  chkDistribution_->setObjectName(QStringLiteral("chkDlsDistribution"));
  chkDistribution_->setToolTip(QStringLiteral(
      "Fits each correlogram as a smoothed non-negative sum of exponentials, for broad or "
      "several-mode samples."));
  cmdSetAside_ = MakeCommand(QStringLiteral("Set &Aside"), "cmdDlsSetAside", row);
  cmdSetAside_->setToolTip(QStringLiteral(
      "Leaves the selected measurements out of \u0393 against q\u00b2 and D against c."));
  cmdRestore_ = MakeCommand(QStringLiteral("Res&tore"), "cmdDlsRestore", row);
  cmdUndo_ = MakeCommand(QStringLiteral("&Undo"), "cmdDlsUndo", row);
  cmdRedo_ = MakeCommand(QStringLiteral("Re&do"), "cmdDlsRedo", row);
  cmdUndo_->setShortcut(QKeySequence::Undo);
  cmdRedo_->setShortcut(QKeySequence::Redo);
  cmdReturn_ = MakeCommand(QStringLiteral("&Return"), "cmdReturn", row);

  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("Cumulant order:"), row));
  layout->addWidget(cboOrder_);
  layout->addSpacing(12);
  layout->addWidget(new QLabel(QString::fromUtf8("Window while g2 - 1 >"), row));
  layout->addWidget(txtFraction_);
  layout->addWidget(new QLabel(QString::fromUtf8("\u00d7 \u03b2"), row));
  layout->addSpacing(12);
  layout->addWidget(chkDistribution_);
  layout->addStretch(1);
  for (QPushButton* b : {cmdSetAside_, cmdRestore_, cmdUndo_, cmdRedo_, cmdReturn_}) {
    layout->addWidget(b);
  }

  // Connected only after the items are in: the first item added to an empty combo box makes it
  // current and emits currentIndexChanged, which would send order 2 through Change while the
  // window is still being built.
  connect(cboOrder_, &QComboBox::currentIndexChanged, this, &DynamicLightScattering::OrderChosen);
  // editingFinished comes on Enter or when the box is left, not at each key, so a half-typed
  // number such as "0." is not judged.
  connect(txtFraction_, &QLineEdit::editingFinished, this,
          &DynamicLightScattering::FractionEntered);
  connect(chkDistribution_, &QCheckBox::toggled, this,
          &DynamicLightScattering::DistributionToggled);
  connect(cmdSetAside_, &QPushButton::clicked, this, [this] { SetAsideSelected(true); });
  connect(cmdRestore_, &QPushButton::clicked, this, [this] { SetAsideSelected(false); });
  connect(cmdUndo_, &QPushButton::clicked, this, &DynamicLightScattering::Undo);
  connect(cmdRedo_, &QPushButton::clicked, this, &DynamicLightScattering::Redo);
  connect(cmdReturn_, &QPushButton::clicked, this, &DynamicLightScattering::Return);
  return row;
}

// The flag goes up before the unloading starts, so a second call, even one made while the window
// is being unloaded, does nothing and the main window is shown once.
void DynamicLightScattering::Return() {
  if (returned_) return;
  returned_ = true;
  UnloadSelf(WindowId::Dls);
  context_.windows.ShowMain();
}

// Only invalid_argument is handled here; other exceptions pass to the caller. After a failure the
// old analysis is replaced by an empty one, so results of earlier choices do not stay on screen
// beside the new choices.
void DynamicLightScattering::Analyse() {
  try {
    analysis_ = batch::DlsAnalysisOf(state_);
  } catch (const std::invalid_argument& e) {
    // Choices that are not sound never reach the state from here; a session's might.
    context_.dialogs.Message(e.what(), "Dynamic light scattering");
    analysis_ = {};
  }
  const int count = static_cast<int>(analysis_.measurements.size());
  // The chosen row is kept by position: with 4 measurements, 2 stays 2 but 5 falls back to 0, and
  // with none it becomes -1. This must come before FillTable and DrawChosen, which use the index
  // without checking its upper end.
  if (chosen_ < 0 || chosen_ >= count) chosen_ = count > 0 ? 0 : -1;
  ShowChoices();
  FillTable();
  ShowResults();
  DrawRateAgainstQ2();
  DrawDiffusionAgainstC();
  DrawChosen();
  // Last, because it reads the table's selection, which FillTable has just set, and the set-aside
  // marks of the new analysis.
  UpdateHistoryButtons();
}

// Setting the combo box and the check box emits the signals that lead to Change, so both are
// silenced; otherwise showing a state could alter it and start Analyse within Analyse. The line
// edit needs no blocker, since setText does not emit editingFinished. An order missing from the
// list gives index -1, an empty selection.
void DynamicLightScattering::ShowChoices() {
  const DlsChoices& c = state_.dlsChoices;
  const QSignalBlocker quietOrder(cboOrder_);
  const QSignalBlocker quietDistribution(chkDistribution_);
  cboOrder_->setCurrentIndex(cboOrder_->findData(c.order));
  txtFraction_->setText(Q(text::DisplayForm(c.fraction)));
  chkDistribution_->setChecked(c.distribution);
}

// The table's signals are held back while it is filled, or selecting a row would run RowChosen in
// the middle of a refresh. Row r shows measurement r; sorting the table would break that link, on
// which SelectedMeasurements and RowChosen depend.
void DynamicLightScattering::FillTable() {
  const QSignalBlocker quiet(grdRuns_);
  const auto& ms = analysis_.measurements;
  grdRuns_->setRowCount(static_cast<int>(ms.size()));
  for (int r = 0; r < static_cast<int>(ms.size()); ++r) {
    const dls::DlsMeasurement& m = ms[static_cast<size_t>(r)];
    const dls::CumulantFit& f = m.cumulants;
    // Being set aside takes precedence over being counted, so the user's own choice is what the
    // column shows.
    std::string use = m.setAside ? "set aside" : m.counted ? "counted" : "not counted";
    const std::string flags = m.Flag();
    // The flags' own column can lie beyond the table's width at 1280 px: the use column says so.
    if (!flags.empty()) use += " \u26a0";
    // Values of the fit appear only where there is one, otherwise a dash. The radius is held in
    // metres and shown in nanometres, so 5.2e-9 becomes 5.2. The last cell gives the flags, or
    // with no flags the reason why there is no fit, or stays blank.
    const QString cells[kColumns] = {
        Cell(m.sample + (m.sumOfRepeats ? " (sum)" : "")),
        Cell(text::DisplayForm(m.angleDeg) + "\u00b0"),
        m.repeat > 0 ? QString::number(m.repeat) : QStringLiteral("-"),
        QString::number(m.detector),
        f.fitted ? Cell(dls::Num(f.gamma, 4)) : QStringLiteral("-"),
        f.fitted ? Cell(dls::Num(f.pdi, 2)) : QStringLiteral("-"),
        f.fitted ? Cell(dls::Num(f.beta, 3)) : QStringLiteral("-"),
        f.fitted && m.rhApp > 0 ? Cell(dls::Num(m.rhApp * 1e9, 3)) : QStringLiteral("-"),
        Cell(use),
        Cell(flags.empty() ? (f.fitted ? "" : f.reason) : flags)};
    for (int col = 0; col < kColumns; ++col) {
      auto* item = new QTableWidgetItem(cells[col]);
      if (col != kSample && col != kUse && col != kFlags) {
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      }
      // The grey goes on first and the red over it, so a flagged run that does not count is a grey
      // row with red use and flags cells.
      if (!m.counted) item->setForeground(kGrey);
      if ((col == kFlags || col == kUse) && !flags.empty()) item->setForeground(QColor(180, 0, 0));
      // Each cell of a row gets the same tip. The fit's reason is added even where a fit exists
      // but is not meaningful, a case the flags column does not explain by itself.
      std::string tip = m.Name();
      if (!m.notCounted.empty()) tip += ": " + m.notCounted;
      if (!flags.empty()) tip += "\n" + flags;
      if (!f.meaningful && !f.reason.empty()) tip += "\n" + f.reason;
      item->setToolTip(Cell(tip));
      // The table takes ownership of the item and deletes the one it replaces, so refilling leaks
      // nothing.
      grdRuns_->setItem(r, col, item);
    }
  }
  grdRuns_->resizeColumnsToContents();
  if (chosen_ >= 0) grdRuns_->selectRow(chosen_);
}

// Line breaks go between the lines only, with none at the end. With no measurements the fixed
// sentence replaces whatever lines were formed.
void DynamicLightScattering::ShowResults() {
  std::string text;
  for (const std::string& line : batch::DlsResultLines(analysis_)) {
    text += (text.empty() ? "" : "\n") + line;
  }
  if (analysis_.measurements.empty()) text = "The measurement holds no correlation functions.";
  lblResult_->setText(Cell(text));
}

// The plots and labels are emptied before anything else because the paths below can stop early:
// with no measurement, or with no distribution to draw, old curves and texts would otherwise
// remain. The ticks come back on in case the last drawing had nothing to plot.
void DynamicLightScattering::DrawChosen() {
  for (plot::PlotSurface* p : {picCorrelogram_, picResiduals_, picDistribution_}) {
    p->Clear();
    p->SetShowsTicks(true);
  }
  lblFit_->clear();
  lblDistribution_->clear();
  if (chosen_ < 0) {
    lblChosen_->setText(QStringLiteral("No measurement."));
    return;
  }
  const dls::DlsMeasurement& m = analysis_.measurements[static_cast<size_t>(chosen_)];
  lblChosen_->setText(Cell(m.Name() + ": " + m.sample + " at " + text::DisplayForm(m.angleDeg) +
                           "\u00b0" + (m.setAside ? " (set aside)" : "")));
  DrawCorrelogram(m);
  DrawResiduals(m);
  DrawDistribution(m);
}

// Marks go down first so that the fitted curve lies over them. The curve comes in two parts, the
// stretch inside the fit's window drawn solid and the rest dashed.
void DynamicLightScattering::DrawCorrelogram(const dls::DlsMeasurement& m) {
  const geometry::CorrelogramPlot g = geometry::CorrelogramGeometry(m);
  Scale(picCorrelogram_, g.box);
  DrawMarks(picCorrelogram_, g.channels, g.markRadius, plot::PaletteColour(0), kGrey);
  picCorrelogram_->SetDrawWidth(2);
  DrawLines(picCorrelogram_, g.fit, QColor(200, 0, 0));
  picCorrelogram_->SetDrawStyle(Qt::DashLine);
  DrawLines(picCorrelogram_, g.fitBeyond, QColor(200, 0, 0));
  // Width and style are settings of the surface that outlast a call, so both are put back;
  // otherwise the next marks here would come out thick and dashed.
  picCorrelogram_->SetDrawStyle(Qt::SolidLine);
  picCorrelogram_->SetDrawWidth(1);
  const dls::CumulantFit& f = m.cumulants;
  std::string text;
  // A fit that exists but is not meaningful still shows its numbers, followed by the reason;
  // without a fit the reason stands alone. The correlogram's own note follows in either case.
  if (f.fitted) {
    text = "\u0393 = " + dls::Num(f.gamma, 4) + " \u00b1 " + dls::Num(f.gammaErr, 2) +
           " s\u207b\u00b9, PDI = " + dls::Num(f.pdi, 2) + ", \u03b2 = " + dls::Num(f.beta, 3) +
           "; order " + std::to_string(f.order) + " over " + std::to_string(f.channels) +
           " channels. " + f.window;
    if (!f.meaningful) text += " " + f.reason;
  } else {
    text = f.reason;
  }
  if (!m.correlogram.note.empty()) text += " " + m.correlogram.note;
  lblFit_->setText(Cell(text));
}

// Forms the same geometry as DrawCorrelogram from the same measurement, and uses its residual
// half. The zero line spans the whole box and is drawn before the marks, so they stay on top of
// it.
void DynamicLightScattering::DrawResiduals(const dls::DlsMeasurement& m) {
  const geometry::CorrelogramPlot g = geometry::CorrelogramGeometry(m);
  Scale(picResiduals_, g.residualBox);
  picResiduals_->Line(g.residualBox.left, 0, g.residualBox.right, 0, kGrey);
  DrawMarks(picResiduals_, g.residuals, g.markRadius, plot::PaletteColour(0), kGrey);
}

void DynamicLightScattering::DrawDistribution(const dls::DlsMeasurement& m) {
  // Two empty cases are kept apart: no distribution at all points the user to the check box, while
  // one that cannot be drawn gives its reason in the label.
  if (!m.distribution) {
    NothingToPlot(picDistribution_, QStringLiteral("Not fitted: tick the box above."));
    return;
  }
  const dls::RateDistribution& d = *m.distribution;
  const geometry::DistributionPlot g = geometry::DistributionGeometry(d);
  if (!g.drawn) {
    NothingToPlot(picDistribution_, QStringLiteral("Not fitted."));
    lblDistribution_->setText(Cell(d.reason));
    return;
  }
  Scale(picDistribution_, g.box);
  picDistribution_->SetDrawWidth(2);
  DrawLines(picDistribution_, g.curve, plot::PaletteColour(1));
  picDistribution_->SetDrawWidth(1);
  DrawMarks(picDistribution_, g.peaks, g.markRadius, QColor(200, 0, 0), kGrey);
  std::string text;
  for (const dls::RatePeak& p : d.peaks) {
    // Peaks are joined by "; ", so the separator is left out before the first. The radius is
    // optional and is given in nanometres only when the peak has one.
    text += (text.empty() ? "" : "; ") + std::string("\u0393 = ") + dls::Num(p.gamma, 3) +
            " s\u207b\u00b9 (" + dls::Percent(p.fraction) + ")";
    if (p.rh) text += ", Rh = " + dls::Num(*p.rh * 1e9, 3) + " nm";
    if (p.atEdge) text += " at the grid's edge";
  }
  lblDistribution_->setText(Cell(text.empty() ? "No peak." : "Peaks: " + text + "."));
}

// Each series has one colour for its line, points and label; points that are marked turn grey.
void DynamicLightScattering::DrawRateAgainstQ2() {
  picGammaQ2_->Clear();
  picGammaQ2_->SetShowsTicks(true);
  const geometry::LinePlot g = geometry::RateAgainstQ2Geometry(analysis_);
  if (!HasPoints(g)) {
    NothingToPlot(picGammaQ2_, QStringLiteral("No decay rate to plot."));
    return;
  }
  Scale(picGammaQ2_, g.box);
  for (size_t k = 0; k < g.series.size(); ++k) {
    // Seven colours are used in turn, so the series at index 7 gets the colour of index 0 again.
    const QColor colour = plot::PaletteColour(static_cast<int>(k % 7));
    DrawLines(picGammaQ2_, g.series[k].line, colour);
    DrawMarks(picGammaQ2_, g.series[k].points, g.markRadius, colour, kGrey);
    if (!g.series[k].label.empty()) {
      picGammaQ2_->SetForeColour(colour);
      picGammaQ2_->Text(g.series[k].labelX, g.series[k].labelY, Cell(g.series[k].label));
      // Back to black, since the surface keeps its text colour and a later message or label would
      // otherwise take the last series' colour.
      picGammaQ2_->SetForeColour(Qt::black);
    }
  }
}

// Unlike the rates against q², the series here share one look: red lines with points in the first
// palette colour, grey where marked.
void DynamicLightScattering::DrawDiffusionAgainstC() {
  picDvsC_->Clear();
  picDvsC_->SetShowsTicks(true);
  const geometry::LinePlot g = geometry::DiffusionAgainstCGeometry(analysis_);
  if (!HasPoints(g)) {
    NothingToPlot(picDvsC_, QStringLiteral("No diffusion coefficient to plot."));
    return;
  }
  Scale(picDvsC_, g.box);
  for (const geometry::SeriesPlot& s : g.series) {
    DrawLines(picDvsC_, s.line, QColor(200, 0, 0));
    DrawMarks(picDvsC_, s.points, g.markRadius, plot::PaletteColour(0), kGrey);
  }
}

// Runs after each analysis and after each change of selection, as the buttons depend on both. The
// last entry of each history list is the next step to take; it is read only when the list is not
// empty, because back() on an empty vector is undefined.
void DynamicLightScattering::UpdateHistoryButtons() {
  const DlsHistory& h = state_.dlsHistory;
  cmdUndo_->setEnabled(!h.before.empty());
  cmdRedo_->setEnabled(!h.undone.empty());
  // The change is named from the older choices to the newer ones: for Undo the current choices are
  // the newer, for Redo the older, hence the swapped arguments.
  cmdUndo_->setToolTip(h.before.empty()
                           ? QString()
                           : Cell("Undo " + DlsChangeName(h.before.back(), state_.dlsChoices)));
  cmdRedo_->setToolTip(h.undone.empty()
                           ? QString()
                           : Cell("Redo " + DlsChangeName(state_.dlsChoices, h.undone.back())));
  // A mixed selection enables both commands: with one row set aside and one in use, each has
  // something to act on. An analysis marked single blocks setting aside but not restoring.
  bool anyAside = false, anyInUse = false;
  for (int i : SelectedMeasurements()) {
    const bool aside = analysis_.measurements[static_cast<size_t>(i)].setAside;
    anyAside = anyAside || aside;
    anyInUse = anyInUse || !aside;
  }
  cmdSetAside_->setEnabled(anyInUse && !analysis_.single);
  cmdRestore_->setEnabled(anyAside);
}

// Choices with a problem are dropped without a word, so a handler that can receive bad input must
// tell the user itself, as FractionEntered does. The analysis is formed again only when the state
// reports that it took the change.
void DynamicLightScattering::Change(const DlsChoices& choices) {
  if (!DlsChoicesProblem(choices).empty()) return;
  if (ChangeDlsChoices(state_, choices)) Analyse();
}

void DynamicLightScattering::OrderChosen() {
  DlsChoices c = state_.dlsChoices;
  c.order = cboOrder_->currentData().toInt();
  Change(c);
}

// Text that is no number and a number that the choices reject end alike: the box is marked with
// the problem, a beep sounds, and the state keeps its last good share while the typed text stays
// for correction.
void DynamicLightScattering::FractionEntered() {
  const std::optional<double> typed = text::StrictNumber(txtFraction_->text().toStdString());
  DlsChoices c = state_.dlsChoices;
  if (typed) c.fraction = *typed;
  const std::string problem = typed ? DlsChoicesProblem(c) : "The window's share is no number.";
  if (!problem.empty()) {
    MarkBox(txtFraction_, Cell(problem));
    context_.dialogs.Beep();
    return;
  }
  // The mark is reset before the change goes on, so a corrected entry loses it even when the state
  // finds nothing to change.
  MarkBox(txtFraction_, {});
  Change(c);
}

void DynamicLightScattering::DistributionToggled(bool on) {
  DlsChoices c = state_.dlsChoices;
  c.distribution = on;
  Change(c);
}

// The set sorts the rows and drops repeats, since Qt gives selected rows in no promised order: 4
// and 1 come back as 1, 4. With no selection and chosen index 2 the result is just 2. Rows outside
// the measurements are left out, so callers may index with the result unchecked.
std::vector<int> DynamicLightScattering::SelectedMeasurements() const {
  std::set<int> rows;
  for (const QModelIndex& index : grdRuns_->selectionModel()->selectedRows()) {
    rows.insert(index.row());
  }
  if (rows.empty() && chosen_ >= 0) rows.insert(chosen_);
  std::vector<int> out;
  for (int r : rows) {
    if (r >= 0 && r < static_cast<int>(analysis_.measurements.size())) out.push_back(r);
  }
  return out;
}

// Each selected row is worked into one copy of the choices and handed on once, so the whole
// selection is a single step for Undo. Change comes after the loop because it can replace the
// analysis that the loop refers into.
void DynamicLightScattering::SetAsideSelected(bool aside) {
  DlsChoices c = state_.dlsChoices;
  for (int i : SelectedMeasurements()) {
    const dls::DlsMeasurement& m = analysis_.measurements[static_cast<size_t>(i)];
    // Gathers the detectors of every measurement from the same file, the selected one included:
    // with detectors 1 and 2 in a file, picking either passes both along with its own number.
    std::vector<int> detectors;
    for (const dls::DlsMeasurement& other : analysis_.measurements) {
      if (other.file == m.file) detectors.push_back(other.detector);
    }
    c = WithSetAside(c, m.file, m.detector, detectors, aside);
  }
  Change(c);
}

// The state has already moved to the other choices when this returns true, so it goes straight to
// Analyse; going through Change would enter the step as a new choice.
void DynamicLightScattering::Undo() {
  if (UndoDlsChoice(state_)) Analyse();
}

void DynamicLightScattering::Redo() {
  if (RedoDlsChoice(state_)) Analyse();
}

// With several rows selected, the current one is drawn, or the first listed if there is no current
// row. An emptied selection leaves the last measurement on screen, and reselecting the same row
// does not redraw it. The buttons are updated regardless, since a larger selection can alter them
// while the drawn row stays.
void DynamicLightScattering::RowChosen() {
  const QList<QModelIndex> rows = grdRuns_->selectionModel()->selectedRows();
  if (!rows.isEmpty()) {
    const int row = grdRuns_->currentRow() >= 0 ? grdRuns_->currentRow() : rows.front().row();
    if (row != chosen_) {
      chosen_ = row;
      DrawChosen();
    }
  }
  UpdateHistoryButtons();
}

}  // namespace vorlane::ui
