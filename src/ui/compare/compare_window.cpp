#include "ui/compare/compare_window.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>

#include "geometry/formalism_plot.h"
#include "plot/palette.h"
#include "plot/plot_surface.h"
#include "text/number_text.h"
#include "text/value_with_error.h"
#include "ui/bases/conc_extrapolation_window.h"
#include "ui/widgets/entry_box.h"
#include "ui/widgets/widget_factory.h"

namespace vorlane::ui {

namespace {

// One line per formalism: its fits of the concentrations (range, q Rg, points, trend), Rg by
// each route, and Mw and A2, which both routes take from the zero-angle line.
enum Column { kName, kRange, kQRg, kPoints, kTrend, kRg, kRgLine, kMw, kA2, kColumns };

QString WithError(double value, const std::optional<double>& err) {
  if (value == 0) return QStringLiteral("-");
  return Q(text::ValueWithError(value, err));
}

// The line's own account of its fit, for the tooltip of its Rg: range, q Rg, trend, intercept.
QString LineTip(const fit::ComparisonRow& row) {
  if (!row.line) return {};
  const fit::ZeroConcLine& line = *row.line;
  std::string tip = fit::LineDescription(line);
  if (!line.fitted) return Q(tip + ".\n" + line.message);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, ";\nq\u00b7Rg max %.2f, %d angles", line.qRgMax,
                static_cast<int>(line.nPoints));
  tip += buffer;
  if (line.trendT) {
    std::snprintf(buffer, sizeof buffer, ", an added q\u2074 term at t = %.1f",
                  std::fabs(*line.trendT));
    tip += buffer;
  }
  const std::string intercept = fit::InterceptText(row.interceptDiff);
  if (!intercept.empty()) tip += ";\n" + intercept;
  if (!(line.rg > 0)) tip += ".\nNo Rg: " + line.noRgReason;
  return Q(tip + ".");
}

// The angles fitted: one range when every solution shares it, else the spread of the last angle.
QString RangeText(const fit::ComparisonRow& row, int solutions) {
  int first = 0, lowLast = 0, highLast = 0;
  for (int c = 1; c <= solutions; ++c) {
    if (row.firstAngle[c] == 0) continue;
    if (first == 0 || row.firstAngle[c] < first) first = row.firstAngle[c];
    if (lowLast == 0 || row.lastAngle[c] < lowLast) lowLast = row.lastAngle[c];
    highLast = std::max<int>(highLast, row.lastAngle[c]);
  }
  if (first == 0) return QStringLiteral("-");
  if (lowLast == highLast) return QStringLiteral("%1 to %2").arg(first).arg(lowLast);
  return QStringLiteral("%1 to %2..%3").arg(first).arg(lowLast).arg(highLast);
}

}  // namespace

CompareWindow::CompareWindow(WindowContext context, QWidget* parent)
    : AnalysisWindow(context, parent), fontScaler_(*this, 1.4) {
  setObjectName(QStringLiteral("Compare"));
  setWindowTitle(Q("Compare Formalisms:  " + state_.dataFilePath));
  state_.compareLoaded = true;
  state_.comparisonOpened = true;
  BuildControls();
  // Most of the screen once the registry places it; this size is for a display without a screen.
  resize(1200, 760);
  options_.grid = fit::GridInUse(state_);
  // The dn/dc of the analysis on screen, else of the results kept of this file as it was opened,
  // else the one the file gives (as the summary is prefilled with it).
  const KeptResults& kept = state_.keptResults;
  const bool keptOfThisFile = kept.present && kept.inputs.openCount == state_.openCount &&
                              kept.inputs.dataFilePath == state_.dataFilePath;
  if (state_.dnDc != 0) {
    txtDnDc_->SetValue(Q(text::DisplayForm(state_.dnDc)));
  } else if (keptOfThisFile && !kept.dnDcText.empty()) {
    txtDnDc_->SetValue(Q(kept.dnDcText));
  } else if (state_.data.fileDnDc > 0) {
    txtDnDc_->SetValue(Q(text::DisplayForm(state_.data.fileDnDc)));
  }
  Compare();
}

void CompareWindow::BuildControls() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(12, 12, 12, 12);
  root->setSpacing(8);

  auto* top = new QHBoxLayout;
  lblInfo_ = MakeLabel(
      QStringLiteral("Each formalism extrapolates every concentration to q = 0 over its own range "
                     "(chosen from the data) and c/R(q=0) to c = 0 by a straight line, for Mw "
                     "and A2. Rg comes either from the apparent radii against c (per "
                     "concentration) or from the zero-concentration line: c/R taken to c = 0 at "
                     "each angle first, then the formalism against q\u00b2. Click a radius to "
                     "choose its route and see its fits."),
      "lblInfo", this);
  lblInfo_->setWordWrap(true);
  top->addWidget(lblInfo_, 1);
  top->addWidget(MakeLabel(QStringLiteral("dn/dc (mL/g):"), "lblDnDc", this));
  txtDnDc_ = new EntryBox(QString(), this);
  txtDnDc_->setObjectName(QStringLiteral("txtDnDc"));
  txtDnDc_->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("-0.000000000")) + 16);
  txtDnDc_->setToolTip(QStringLiteral("Type dn/dc and press Enter to see Mw and A2 of each row."));
  top->addWidget(txtDnDc_);
  root->addLayout(top);

  table_ = new QTableWidget(0, kColumns, this);
  table_->setObjectName(QStringLiteral("tblCompare"));
  table_->setHorizontalHeaderLabels(
      {QStringLiteral("Formalism"), QStringLiteral("Angles"), QStringLiteral("q\u00b7Rg max"),
       QStringLiteral("Points"), QStringLiteral("Trend"),
       QStringLiteral("Rg / \u00c5\nfrom Rg,app vs c"),
       QStringLiteral("Rg / \u00c5\nzero-conc. line"), QStringLiteral("Mw / g mol\u207b\u00b9"),
       QStringLiteral("A2 / mL mol g\u207b\u00b2")});
  table_->horizontalHeaderItem(kTrend)->setToolTip(
      QStringLiteral("The concentrations whose residuals show a trend (a term of one order more "
                     "is significant beyond 3 standard errors), out of those where it can be "
                     "told."));
  table_->horizontalHeaderItem(kRg)->setToolTip(
      QStringLiteral("Each concentration to q = 0, then a straight line through the apparent "
                     "radii to c = 0. Click it to choose this route."));
  table_->horizontalHeaderItem(kRgLine)->setToolTip(
      QStringLiteral("Each angle to c = 0 first (c/R is straight in c at a fixed angle), then "
                     "the formalism against q\u00b2 over the range chosen from the data. Click it "
                     "to choose this route."));
  table_->horizontalHeaderItem(kMw)->setToolTip(
      QStringLiteral("Mw and A2 come from the zero-angle line, whichever route gives Rg: each "
                     "concentration's fit to q = 0, then c/R(q=0) against c."));
  table_->horizontalHeaderItem(kQRg)->setToolTip(
      QStringLiteral("The largest q\u00b7Rg among the readings fitted."));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectItems);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->hide();
  table_->setWordWrap(false);
  // Every column as wide as its widest text; the two radii, the choice, take the room left.
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  for (int col : {kRg, kRgLine}) {
    table_->horizontalHeader()->setSectionResizeMode(col, QHeaderView::Stretch);
  }
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A click on a radius chooses its route; anywhere else on a line keeps the route chosen.
  connect(table_, &QTableWidget::currentCellChanged, this, [this](int row, int column, int, int) {
    fit::RgRoute route = chosen_ >= 0 ? comparison_.rows[static_cast<size_t>(chosen_)].route.rgFrom
                                      : fit::RgRoute::PerConc;
    if (column == kRg) route = fit::RgRoute::PerConc;
    if (column == kRgLine) route = fit::RgRoute::ZeroConc;
    Choose(IndexOf(row, route));
  });
  root->addWidget(table_);

  lblReason_ = MakeLabel(QString(), "lblReason", this);
  lblReason_->setWordWrap(true);
  lblReason_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  root->addWidget(lblReason_);
  lblCurvature_ = MakeLabel(QString(), "lblCurvature", this);
  lblCurvature_->setWordWrap(true);
  lblCurvature_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  root->addWidget(lblCurvature_);

  lblPlotCaption_ = MakeLabel(QString(), "lblPlotCaption", this);
  lblPlotCaption_->setWordWrap(true);
  root->addWidget(lblPlotCaption_);
  plot_ = new plot::PlotSurface(this);
  plot_->setObjectName(QStringLiteral("picCompare"));
  plot_->SetBackground(Qt::white);
  plot_->SetShowsTicks(true);
  plot_->setMinimumHeight(220);
  root->addWidget(Bordered(plot_, this), 1);

  auto* commands = new QHBoxLayout;
  commands->addStretch(1);
  cmdUse_ = MakeCommand(QStringLiteral("&Use this"), "cmdUse", this);
  cmdUse_->setToolTip(QStringLiteral(
      "Hands the chosen formalism's apparent radii and zero-angle ratios on to Rg vs c, as "
      "Continue does in the Guinier and Debye windows."));
  cmdReturn_ = MakeCommand(QStringLiteral("&Return to Main"), "cmdReturn", this);
  commands->addWidget(cmdUse_);
  commands->addWidget(cmdReturn_);
  commands->addStretch(1);
  root->addLayout(commands);

  connect(cmdUse_, &QPushButton::clicked, this, &CompareWindow::UseThis);
  connect(cmdReturn_, &QPushButton::clicked, this, &CompareWindow::Return);
  connect(txtDnDc_, &EntryBox::EnterPressed, this, &CompareWindow::TakeDnDc);
}

void CompareWindow::TakeDnDc() {
  const std::string text = txtDnDc_->text().toStdString();
  const std::optional<float> typed =
      text::HasLeadingNumber(text) ? text::ToFloat(text::LeadingNumber(text)) : std::nullopt;
  if (!text.empty() && !typed) {
    MarkBox(txtDnDc_, Q("\"" + text.substr(0, 20) + "\" is not a number."));
    context_.dialogs.Beep();
    return;
  }
  MarkBox(txtDnDc_, {});
  Compare();
}

void CompareWindow::Compare() {
  const std::string text = txtDnDc_->text().toStdString();
  const std::optional<float> dnDc =
      text::HasLeadingNumber(text) ? text::ToFloat(text::LeadingNumber(text)) : std::nullopt;
  options_.dnDc = dnDc && *dnDc != 0 && std::isfinite(*dnDc) ? dnDc : std::nullopt;
  context_.dialogs.SetBusy(true);
  comparison_ = fit::CompareFormalisms(state_, options_);
  context_.dialogs.SetBusy(false);
  if (comparison_.recommended >= 0) {
    const fit::BatchOptions route =
        fit::RowOptions(comparison_.rows[static_cast<size_t>(comparison_.recommended)], options_);
    state_.recommendedRoute = {true, route.route, route.autoRange, state_.dataFilePath};
  }
  FillTable();
  ChooseRow(comparison_.recommended >= 0 ? comparison_.recommended : 0);
}

int CompareWindow::Formalisms() const {
  return static_cast<int>(comparison_.rows.size()) / 2;
}

int CompareWindow::IndexOf(int line, fit::RgRoute route) const {
  if (line < 0 || line >= Formalisms()) return -1;
  return line + (route == fit::RgRoute::ZeroConc ? Formalisms() : 0);
}

void CompareWindow::ChooseRow(int index) {
  if (index < 0 || index >= static_cast<int>(comparison_.rows.size())) return;
  const bool line =
      comparison_.rows[static_cast<size_t>(index)].route.rgFrom == fit::RgRoute::ZeroConc;
  {
    const QSignalBlocker quiet(table_);
    table_->setCurrentCell(index % Formalisms(), line ? kRgLine : kRg);
  }
  Choose(index);
}

void CompareWindow::FillTable() {
  const QSignalBlocker quiet(table_);
  const int solutions = LastSolution(state_.data);
  table_->setRowCount(Formalisms());
  for (int r = 0; r < Formalisms(); ++r) {
    const fit::ComparisonRow& row =
        comparison_.rows[static_cast<size_t>(IndexOf(r, fit::RgRoute::PerConc))];
    const int lineIndex = IndexOf(r, fit::RgRoute::ZeroConc);
    const fit::ComparisonRow& line = comparison_.rows[static_cast<size_t>(lineIndex)];
    const bool best = comparison_.recommended == IndexOf(r, fit::RgRoute::PerConc) ||
                      comparison_.recommended == lineIndex;
    QString name = Q(fit::RowName(row));
    if (best) name += QStringLiteral("  (recommended)");
    const auto radius = [](const fit::ComparisonRow& x) {
      return x.rgFitted && x.rgZero > 0 ? WithError(x.rgZero, x.rgZeroErr) : QStringLiteral("-");
    };
    const QString cells[kColumns] = {
        name,
        RangeText(row, solutions),
        row.qRgMax > 0 ? QString::number(row.qRgMax, 'f', 2) : QStringLiteral("-"),
        QString::number(row.nPoints),
        row.route.method == fit::AngularMethod::Debye
            ? QStringLiteral("-")
            : QStringLiteral("%1 of %2").arg(row.trendConcs).arg(row.testedConcs),
        radius(row),
        radius(line),
        row.resultsComputed ? WithError(row.mw, row.mwErr) : QStringLiteral("-"),
        row.resultsComputed ? WithError(row.a2, row.a2Err) : QStringLiteral("-")};
    for (int col = 0; col < kColumns; ++col) {
      auto* item = new QTableWidgetItem(cells[col]);
      item->setTextAlignment(col == kName ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
      // The recommended line in bold, and the radius recommended most of all.
      const bool recommendedRg =
          (col == kRg && comparison_.recommended == IndexOf(r, fit::RgRoute::PerConc)) ||
          (col == kRgLine && comparison_.recommended == lineIndex);
      if (best) {
        QFont bold = item->font();
        bold.setBold(true);
        bold.setUnderline(recommendedRg);
        item->setFont(bold);
      }
      if (col == kRgLine) item->setToolTip(LineTip(line));
      if (col == kRg && !row.rgZeroErrNote.empty() && row.rgZeroErr) {
        item->setToolTip(Q("The error of Rg: " + row.rgZeroErrNote + "."));
      }
      table_->setItem(r, col, item);
    }
  }
  FitTableHeight();
  lblReason_->setText(Q("Recommended: " + comparison_.reason));
  lblCurvature_->setText(Q(comparison_.curvature.sentence));
  lblCurvature_->setVisible(!comparison_.curvature.sentence.empty());
}

void CompareWindow::FitTableHeight() {
  // The whole table in view without scrolling.
  table_->resizeRowsToContents();
  int height = table_->horizontalHeader()->sizeHint().height() + 2 * table_->frameWidth();
  for (int r = 0; r < table_->rowCount(); ++r) height += table_->rowHeight(r);
  table_->setFixedHeight(height);
}

void CompareWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fontScaler_.Resized(event->size());
}

void CompareWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange && table_ != nullptr) FitTableHeight();
}

void CompareWindow::Choose(int row) {
  if (row < 0 || row >= static_cast<int>(comparison_.rows.size())) return;
  chosen_ = row;
  const fit::ComparisonRow& r = comparison_.rows[static_cast<size_t>(row)];
  cmdUse_->setEnabled(r.nConcs > 0);
  cmdUse_->setText(Q("&Use " + fit::RowName(r) +
                     (r.route.rgFrom == fit::RgRoute::ZeroConc ? ", zero-conc. line" : "")));
  DrawChosen();
}

void CompareWindow::DrawChosen() {
  if (chosen_ < 0) return;
  const fit::ComparisonRow& row = comparison_.rows[static_cast<size_t>(chosen_)];
  const geometry::FormalismPlot p = geometry::MakeFormalismPlot(state_.data, row);
  lblPlotCaption_->setText(
      Q(fit::RowName(row)) + QStringLiteral(":  ") + Q(p.yCaption) +
      QStringLiteral(" against q\u00b2 / 10\u00b9\u2070 cm\u207b\u00b2;  filled points were "
                     "fitted, open ones were not") +
      (row.route.rgFrom == fit::RgRoute::ZeroConc
           ? QStringLiteral(";  black: the zero-concentration line, whose fit gives Rg")
           : QString()));
  plot_->SetAxisCaptions(QStringLiteral("q\u00b2 / 10\u00b9\u2070 cm\u207b\u00b2"), Q(p.yCaption));
  plot_->SetCaption(Q(fit::RowName(row) + " extrapolation to q = 0"));
  plot_->Clear();
  plot_->SetScale(p.xMin, p.yMax, p.xMax, p.yMin);
  const double radius = (p.xMax - p.xMin) / 150;
  plot_->SetDrawWidth(2);
  for (const geometry::FormalismPlot::Curve& curve : p.curves) {
    const QColor colour = plot::PaletteColour(curve.conc);
    for (size_t i = 1; i < curve.points.size(); ++i) {
      plot_->Line(curve.points[i - 1].x, curve.points[i - 1].y, curve.points[i].x,
                  curve.points[i].y, colour);
    }
  }
  plot_->SetDrawWidth(1);
  for (const geometry::FormalismPlot::Point& point : p.points) {
    const QColor colour = plot::PaletteColour(point.conc);
    plot_->SetFillStyle(point.fitted ? plot::FillStyle::Solid : plot::FillStyle::Transparent);
    plot_->SetFillColour(colour);
    plot_->Circle(point.x, point.y, radius, colour);
  }
  plot_->SetFillStyle(plot::FillStyle::Transparent);
}

void CompareWindow::UseThis() {
  if (chosen_ < 0 || unloaded_) return;
  const fit::ComparisonRow& row = comparison_.rows[static_cast<size_t>(chosen_)];
  AppState& s = state_;
  const int solutions = LastSolution(s.data);
  // What a route window stores at Continue, from the same batch run the row came from.
  s.rgApp = {};
  s.rgAppErr = {};
  s.rq0 = {};
  s.rgAppReason = {};
  for (int c = 1; c <= solutions; ++c) {
    s.rgApp[c] = row.rgApp[c];
    s.rgAppErr[c] = row.rgAppErr[c];
    s.rq0[c] = row.rq0[c];
    s.rgAppReason[c] = row.rgAppReason[c];
    if (row.route.method != fit::AngularMethod::Debye) {
      s.guinierLow[c] = row.firstAngle[c];
      s.guinierHigh[c] = row.lastAngle[c];
      s.angularOrder[c] = row.route.order.value_or(0);
    }
  }
  s.dnDcFromComparison = options_.dnDc.value_or(0);
  // The route of the row. The zero-concentration route keeps its line's range and orders, so
  // that the summary, the session and the budget take Rg from the same line.
  Route route = row.route;
  route.rgFrom = fit::RgRoute::PerConc;
  if (row.route.rgFrom == fit::RgRoute::ZeroConc && row.line) {
    route.rgFrom = fit::RgRoute::ZeroConc;
    const int16_t order =
        row.route.method == fit::AngularMethod::Debye ? int16_t{0} : row.route.order.value_or(0);
    route.zeroConc = {row.line->settings.concOrder,
                      ConcRange{row.line->firstAngle, row.line->lastAngle, order}};
  }
  if (row.route.method == fit::AngularMethod::OneAngle) {
    for (int c = 1; c <= solutions && !route.oneAngle; ++c) {
      if (row.firstAngle[c] > 0) route.oneAngle = row.firstAngle[c];
    }
  }
  SetRoute(s, route);
  if (row.route.method == fit::AngularMethod::Debye) {
    s.smallRg = options_.grid.smallRg;
    s.largeRg = options_.grid.largeRg;
    s.rgStep = options_.grid.rgStep;
    s.intBand = options_.grid.intBand;
    s.gridTotal = fit::DebyeGridTotal(s.smallRg, s.largeRg, s.rgStep);
  }
  unloaded_ = true;
  UnloadSelf(WindowId::Compare);
  ShowConcExtrapolation(context_.windows, WindowId::RgvsC);
}

void CompareWindow::Return() {
  if (unloaded_) return;
  unloaded_ = true;
  UnloadSelf(WindowId::Compare);
  context_.windows.ShowMain();
}

}  // namespace vorlane::ui
