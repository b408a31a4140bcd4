#include "ui/summary/summary.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTextOption>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <optional>

#include "batch/dls_inputs.h"
#include "batch/dls_state.h"
#include "fit/batch_analysis.h"
#include "fit/concentration_fit.h"
#include "fit/formalism_comparison.h"
#include "fit/one_angle.h"
#include "fit/results.h"
#include "fit/uncertainty.h"
#include "fit/zero_conc_line.h"
#include "io/results_file.h"
#include "io/standard_text.h"
#include "report/analysis_report.h"
#include "state/errors.h"
#include "text/number_text.h"
#include "text/value_with_error.h"
#include "ui/common/qt_dialogs.h"
#include "ui/common/window_font_scaler.h"
#include "ui/widgets/entry_box.h"
#include "ui/widgets/fit_order_text.h"
#include "ui/widgets/widget_factory.h"

namespace vorlane::ui {

namespace {

constexpr const char* kNoRowValue = "-------------";
constexpr const char* kNoResultsName = "You must enter a name to proceed.";
constexpr const char* kMwNotComputed = "Mw cannot be computed: c/R(q=0) at c = 0 is 0.";

// The Debye plot at one angle gave these results: there is no radius to show.
bool OneAngleRoute(const AppState& s) {
  return s.route && s.route->method == AngularMethod::OneAngle;
}

// Rg from the zero-concentration line.
bool LineRoute(const AppState& s) {
  return s.route && s.route->rgFrom == RgRoute::ZeroConc;
}

QString Shown(float value) {
  return Q(text::DisplayForm(value));
}

// A label whose text comes from the data file, a path or a sentence of the program: it wraps, and
// no word of it, however long, makes the window wider than the screen.
// The standard in use and the solvent's index check, one paragraph each.
std::string StandardInUseText(const DataSet& d) {
  std::string out;
  if (const std::string line = io::StandardLine(d.standard); !line.empty()) {
    out = "Standard in use: " + line + ".";
    for (const std::string& detail : io::StandardDetails(d.standard)) out += " " + detail;
  }
  if (const std::string solvent = io::SolventLine(d.solvent); !solvent.empty()) {
    out += (out.empty() ? "" : "\n") + std::string("Solvent: ") + solvent;
  }
  return out;
}

void WrapWithinWindow(QLabel* label) {
  label->setWordWrap(true);
  QSizePolicy policy = label->sizePolicy();
  policy.setHorizontalPolicy(QSizePolicy::Ignored);
  label->setSizePolicy(policy);
}

// Labels of an array carry their index in the name, as "lblConc(3)".
QString Indexed(const char* name, int index) {
  return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// The path without its last four characters (normally ".GAL") and with ".txt" instead; empty
// when the path is too short to have a name before its extension.
std::string ResultsNameFor(const std::string& dataFilePath) {
  // Characters, not bytes: a path may hold letters outside ASCII.
  const std::u32string chars = QString::fromStdString(dataFilePath).toStdU32String();
  if (chars.size() <= 5) return {};
  return QString::fromStdU32String(chars.substr(0, chars.size() - 4)).toStdString() + ".txt";
}

}  // namespace

Summary::Summary(WindowContext context, QWidget* parent)
    : AnalysisWindow(context, parent), fontScaler_(*this, 1.5) {
  setObjectName(QStringLiteral("Summary"));
  setWindowTitle(QStringLiteral("Summary and Results"));
  BuildControls();
  resize(1200, 760);
  setWindowState(Qt::WindowMaximized);
  LoadSummary();
}

Summary::~Summary() {
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow()) delete child;
  }
}

void Summary::BuildControls() {
  auto* left = new QVBoxLayout;
  left->addWidget(BuildGenInfoFrame(), 0);
  left->addWidget(BuildFinalResultsFrame(), 0);
  left->addWidget(BuildZeroConcFrame(), 0);
  left->addWidget(BuildGlobalZimmFrame(), 0);
  left->addStretch(1);
  left->addLayout(BuildCommandRow());

  auto* root = new QHBoxLayout(this);
  root->addLayout(left, 3);
  root->addWidget(BuildResByConFrame(), 2);
  FitToFont();
}

void Summary::FitToFont() {
  const QFontMetrics metrics = fontMetrics();
  // Room for the two header lines and a little air.
  txtLabel_->setFixedHeight(metrics.lineSpacing() * 3 + 12);
  const int boxWidth = metrics.horizontalAdvance(QStringLiteral("-0.000000000")) + 16;
  txtDnDc_->setFixedWidth(boxWidth);
  txtDnDcErr_->setFixedWidth(boxWidth);
  resultsGrid_->setColumnMinimumWidth(1, boxWidth);
  resultsGrid_->setColumnMinimumWidth(3, boxWidth);
  const int columnWidth = metrics.horizontalAdvance(QStringLiteral("-0.0000000E-00")) + 8;
  for (int col = 0; col < 3; ++col) tableGrid_->setColumnMinimumWidth(col, columnWidth);
  tableGrid_->setVerticalSpacing(metrics.lineSpacing() / 4);
  for (QPushButton* b : {cmdSave_, cmdReport_, cmdBudget_, cmdZimm_, cmdReturn_}) {
    b->setMinimumSize(0, 0);
    b->setMinimumSize(b->sizeHint().width() + 4 * metrics.averageCharWidth(),
                      b->sizeHint().height() + metrics.height() / 2);
  }
}

void Summary::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fontScaler_.Resized(event->size());
}

void Summary::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange && tableGrid_ != nullptr) FitToFont();
}

void Summary::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A window of its own would stay on screen: for the Zimm plot, the dn/dc window or the main
  // window after an unload, whose deletion may wait behind a dialog.
  QWidget* budget = OwnBudget();
  if (event->spontaneous() || budget == nullptr || !budget->isVisible()) return;
  budgetWasShown_ = true;
  budget->hide();
}

void Summary::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The DLS choices may have changed while the summary was hidden.
  if (!event->spontaneous()) ShowDls();
  QWidget* budget = OwnBudget();
  if (event->spontaneous() || !budgetWasShown_ || budget == nullptr) return;
  budgetWasShown_ = false;
  if (auto* view = dynamic_cast<BudgetView*>(budget)) view->AnalysisChanged();
  budget->show();
}

QGroupBox* Summary::BuildGenInfoFrame() {
  auto* frame = new QGroupBox(QStringLiteral("General Information"), this);
  frame->setObjectName(QStringLiteral("fraGenInfo"));

  lblFileInfo_ = MakeLabel(QStringLiteral("Data File:  "), QStringLiteral("lblFileInfo"), frame);
  lblFileInfo_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  txtLabel_ = new QPlainTextEdit(QStringLiteral("Text1"), frame);
  txtLabel_->setObjectName(QStringLiteral("txtLabel"));
  txtLabel_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtLabel_->setTabChangesFocus(true);
  QTextOption centred = txtLabel_->document()->defaultTextOption();
  centred.setAlignment(Qt::AlignHCenter);
  txtLabel_->document()->setDefaultTextOption(centred);

  lblDate_ = MakeLabel({}, QStringLiteral("lblDate"), frame);
  lblOper_ = MakeLabel({}, QStringLiteral("lblOper"), frame);
  lblFitMethod_ = MakeLabel({}, QStringLiteral("lblFitMethod"), frame);
  lblRayStd_ = MakeLabel({}, QStringLiteral("lblRayStd"), frame);
  lblRIExp_ = MakeLabel({}, QStringLiteral("lblRIExp"), frame);
  lblLam_ = MakeLabel({}, QStringLiteral("lblLam"), frame);
  lblStdRI_ = MakeLabel({}, QStringLiteral("lblStdRI"), frame);
  lblSolvRI_ = MakeLabel({}, QStringLiteral("lblSolvRI"), frame);
  // The standard in use: its ratio, where that came from and the measurement it was looked up
  // for, with the solvent's index check.
  lblStandardInUse_ = MakeLabel({}, QStringLiteral("lblStandardInUse"), frame);
  lblStandardInUse_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  for (QLabel* label : {lblFileInfo_, lblDate_, lblOper_, lblRayStd_, lblStandardInUse_}) {
    WrapWithinWindow(label);
  }

  QFont methodFont = lblFitMethod_->font();
  methodFont.setBold(true);
  lblFitMethod_->setFont(methodFont);

  // The date, the standard's name and the wavelength come without words of their own.
  const auto caption = [this, frame](const char* name, const char* text) {
    return MakeLabel(QLatin1String(text), QLatin1String(name), frame);
  };

  auto* grid = new QGridLayout(frame);
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(6);
  grid->addWidget(lblFileInfo_, 0, 0, 1, 4);
  grid->addWidget(txtLabel_, 1, 0, 1, 4);
  grid->addWidget(caption("lblDateCaption", "Date:"), 2, 0);
  grid->addWidget(lblDate_, 2, 1);
  grid->addWidget(lblOper_, 2, 2, 1, 2);
  grid->addWidget(caption("lblRayStdCaption", "Standard:"), 3, 0);
  grid->addWidget(lblRayStd_, 3, 1);
  grid->addWidget(lblStdRI_, 3, 2, 1, 2);
  grid->addWidget(caption("lblLamCaption", "Wavelength:"), 4, 0);
  grid->addWidget(lblLam_, 4, 1);
  grid->addWidget(lblSolvRI_, 4, 2, 1, 2);
  grid->addWidget(lblRIExp_, 5, 2, 1, 2);
  grid->addWidget(lblFitMethod_, 5, 0, 1, 2);
  grid->addWidget(lblStandardInUse_, 6, 0, 1, 4);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  return frame;
}

QGroupBox* Summary::BuildFinalResultsFrame() {
  auto* frame = new QGroupBox(QStringLiteral("Final Results"), this);
  frame->setObjectName(QStringLiteral("fraFinalResults"));

  cmdFigure_ = new QPushButton(QStringLiteral("&Figure dn/dc"), frame);
  cmdFigure_->setObjectName(QStringLiteral("cmdFigure"));
  cmdFigure_->setAutoDefault(false);

  txtDnDc_ = new EntryBox(QStringLiteral("0"), frame);
  txtDnDc_->setObjectName(QStringLiteral("txtDnDc"));
  txtDnDcErr_ = new EntryBox(QStringLiteral("0"), frame);
  txtDnDcErr_->setObjectName(QStringLiteral("txtDnDcErr"));

  lblMw_ = MakeLabel(QStringLiteral("0"), QStringLiteral("lblMw"), frame);
  lblA2_ = MakeLabel(QStringLiteral("0"), QStringLiteral("lblA2"), frame);
  lblRg_ = MakeLabel(QStringLiteral("0"), QStringLiteral("lblRg"), frame);
  QFont resultFont = lblMw_->font();
  resultFont.setBold(true);
  for (QLabel* result : {lblMw_, lblA2_, lblRg_}) {
    result->setFont(resultFont);
    result->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }

  struct Row {
    const char* heading;
    const char* headingName;
    QWidget* value;
    const char* plusMinusName;
    QWidget* error;
    QLabel* quoted;
  };
  lblMwErr_ = MakeLabel(QStringLiteral("0"), QStringLiteral("lblMwErr"), frame);
  lblA2Err_ = MakeLabel(QStringLiteral("0"), QStringLiteral("lblA2Err"), frame);
  lblRgErr_ = MakeLabel(QStringLiteral("0"), QStringLiteral("lblRgErr"), frame);
  lblMwQuoted_ = MakeLabel({}, QStringLiteral("lblMwQuoted"), frame);
  lblA2Quoted_ = MakeLabel({}, QStringLiteral("lblA2Quoted"), frame);
  lblRgQuoted_ = MakeLabel({}, QStringLiteral("lblRgQuoted"), frame);
  for (QLabel* quoted : {lblMwQuoted_, lblA2Quoted_, lblRgQuoted_}) {
    quoted->setTextInteractionFlags(Qt::TextSelectableByMouse);
    quoted->setToolTip(QStringLiteral(
        "The result as it is quoted: the value and its standard error rounded to the error's "
        "two significant digits."));
  }
  txtDnDcErr_->setToolTip(QStringLiteral(
      "Standard error of dn/dc. When it is not 0 it is added to the uncertainties of Mw and A2."));
  const Row rows[] = {
      {"dn/dc (mL/g)", "lblDnDcLabel", txtDnDc_, "lblPlusMinus2", txtDnDcErr_, nullptr},
      {"Mw (g/mol)", "lblMwLabel", lblMw_, "lblPlusMinus3", lblMwErr_, lblMwQuoted_},
      {"A2(mL-mol/g2)", "lblA2Label", lblA2_, "Label5", lblA2Err_, lblA2Quoted_},
      {"Rg(A)", "lblRgLabel", lblRg_, "Label6", lblRgErr_, lblRgQuoted_},
  };

  auto* grid = new QGridLayout(frame);
  resultsGrid_ = grid;
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(8);
  int r = 0;
  for (const Row& row : rows) {
    grid->addWidget(MakeLabel(QLatin1String(row.heading), QLatin1String(row.headingName), frame), r,
                    0);
    grid->addWidget(row.value, r, 1);
    grid->addWidget(MakeLabel(QStringLiteral("+/-"), QLatin1String(row.plusMinusName), frame), r,
                    2);
    grid->addWidget(row.error, r, 3);
    if (row.quoted != nullptr) grid->addWidget(row.quoted, r, 4);
    ++r;
  }
  grid->addWidget(cmdFigure_, 0, 4);
  // How the Rg above was obtained.
  lblRgRoute_ = MakeLabel({}, QStringLiteral("lblRgRoute"), frame);
  WrapWithinWindow(lblRgRoute_);
  lblRgRoute_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  grid->addWidget(lblRgRoute_, r, 1, 1, 5);
  // The hydrodynamic radius and Rg/Rh, where the measurement has correlation functions.
  ++r;
  const auto dlsRow = [&](const char* heading, const char* name, QLabel*& value, QLabel*& error,
                          QLabel*& quoted) {
    const QString n = QLatin1String(name);
    QLabel* head = MakeLabel(QString::fromUtf8(heading), n + QStringLiteral("Label"), frame);
    value = MakeLabel(QStringLiteral("-"), n, frame);
    value->setFont(resultFont);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QLabel* plusMinus = MakeLabel(QStringLiteral("+/-"), n + QStringLiteral("PlusMinus"), frame);
    error = MakeLabel({}, n + QStringLiteral("Err"), frame);
    quoted = MakeLabel({}, n + QStringLiteral("Quoted"), frame);
    quoted->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(head, r, 0);
    grid->addWidget(value, r, 1);
    grid->addWidget(plusMinus, r, 2);
    grid->addWidget(error, r, 3);
    grid->addWidget(quoted, r, 4);
    for (QWidget* w : std::initializer_list<QWidget*>{head, value, plusMinus, error, quoted}) {
      dlsWidgets_.push_back(w);
    }
    ++r;
  };
  dlsRow("Rh(A)", "lblRh", lblRh_, lblRhErr_, lblRhQuoted_);
  dlsRow("\u03c1 = Rg/Rh", "lblRho", lblRho_, lblRhoErr_, lblRhoQuoted_);
  lblDlsNote_ = MakeLabel({}, QStringLiteral("lblDlsNote"), frame);
  WrapWithinWindow(lblDlsNote_);
  lblDlsNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The placement of ρ takes two lines on a small screen: never cut to one and a half.
  lblDlsNote_->setMinimumHeight(2 * lblDlsNote_->fontMetrics().lineSpacing() + 2);
  grid->addWidget(lblDlsNote_, r, 1, 1, 5);
  dlsWidgets_.push_back(lblDlsNote_);
  grid->setColumnStretch(5, 1);

  connect(txtDnDc_, &EntryBox::EnterPressed, this, &Summary::TakeDnDc);
  connect(txtDnDc_, &EntryBox::FocusLost, this, &Summary::TakeDnDc);
  connect(txtDnDcErr_, &EntryBox::EnterPressed, this, &Summary::DnDcErrEntered);
  // The budget draws dn/dc with the uncertainty as typed, Enter or not.
  connect(txtDnDcErr_, &QLineEdit::textChanged, this, [this] {
    TakeDnDcErr();
    AnalysisChanged();
  });
  connect(cmdFigure_, &QPushButton::clicked, this, &Summary::FigureDnDc);
  return frame;
}

QGroupBox* Summary::BuildResByConFrame() {
  auto* frame = new QGroupBox(QStringLiteral("Results by Concentration"), this);
  frame->setObjectName(QStringLiteral("fraResByCon"));
  auto* grid = new QGridLayout(frame);
  tableGrid_ = grid;
  grid->setHorizontalSpacing(20);
  QLabel* heads[] = {MakeLabel(QStringLiteral("c(g/mL)"), QStringLiteral("Label1"), frame),
                     MakeLabel(QStringLiteral("Rg,app(A)"), QStringLiteral("Label2"), frame),
                     MakeLabel(QStringLiteral("c/R(q=0)"), QStringLiteral("lblCovR"), frame)};
  for (int col = 0; col < 3; ++col) {
    QFont bold = heads[col]->font();
    bold.setBold(true);
    heads[col]->setFont(bold);
    grid->addWidget(heads[col], 0, col);
    grid->setColumnStretch(col, 1);
  }

  for (int c = 1; c <= kTableRows; ++c) {
    lblConc_[c] = MakeLabel(QLatin1String(kNoRowValue), Indexed("lblConc", c), frame);
    lblRgapp_[c] = MakeLabel(QLatin1String(kNoRowValue), Indexed("lblRgapp", c), frame);
    lblCovR0C_[c] = MakeLabel(QLatin1String(kNoRowValue), Indexed("lblCovR0C", c), frame);
    grid->addWidget(lblConc_[c], c, 0);
    grid->addWidget(lblRgapp_[c], c, 1);
    grid->addWidget(lblCovR0C_[c], c, 2);
  }

  auto* rule = new QFrame(frame);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  const int ruleRow = kTableRows + 1;
  grid->addWidget(rule, ruleRow, 0, 1, 3);

  lblRgTrue0_ = MakeLabel({}, Indexed("lblRgTrue", 0), frame);
  lblCovR00_ = MakeLabel({}, Indexed("lblCovR00", 0), frame);
  QLabel* zero = MakeLabel(QStringLiteral("c=0"), QStringLiteral("lblCzeroIndicator"), frame);
  QFont bold = zero->font();
  bold.setBold(true);
  for (QLabel* label : {zero, lblRgTrue0_, lblCovR00_}) label->setFont(bold);
  grid->addWidget(zero, ruleRow + 1, 0);
  grid->addWidget(lblRgTrue0_, ruleRow + 1, 1);
  grid->addWidget(lblCovR00_, ruleRow + 1, 2);
  grid->addWidget(MakeLabel(QStringLiteral("+/-"), QStringLiteral("lblPlusMinus"), frame),
                  ruleRow + 2, 0);
  lblRgTrueErr1_ = MakeLabel({}, Indexed("lblRgTrueErr", 1), frame);
  lblR001_ = MakeLabel({}, Indexed("lblR00", 1), frame);
  grid->addWidget(lblRgTrueErr1_, ruleRow + 2, 1);
  grid->addWidget(lblR001_, ruleRow + 2, 2);

  // The rows sit at the top; the space left over goes below them.
  grid->setRowStretch(ruleRow + 3, 1);
  return frame;
}

QGroupBox* Summary::BuildZeroConcFrame() {
  auto* frame = new QGroupBox(QStringLiteral("Zero-concentration line"), this);
  frame->setObjectName(QStringLiteral("fraZeroConcLine"));
  frame->setToolTip(QStringLiteral(
      "At each angle c/R is taken to c = 0 on a straight line (K c/R is linear in c at a fixed "
      "angle), then Berry's sqrt(c/R) against q\u00b2 over the range chosen from the data gives "
      "Rg. The apparent radii of the concentrations curve in c where 2\u00b7A2\u00b7Mw\u00b7c "
      "is not small; this line does not."));
  auto* grid = new QGridLayout(frame);
  grid->setHorizontalSpacing(12);
  lblLineRg_ = MakeLabel(QStringLiteral("-"), QStringLiteral("lblLineRg"), frame);
  lblLineRg_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblLineNote_ = MakeLabel({}, QStringLiteral("lblLineNote"), frame);
  WrapWithinWindow(lblLineNote_);
  lblLineNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  grid->addWidget(new QLabel(QStringLiteral("Rg(A)"), frame), 0, 0);
  grid->addWidget(lblLineRg_, 0, 1);
  grid->addWidget(lblLineNote_, 1, 0, 1, 3);
  grid->setColumnStretch(2, 1);
  return frame;
}

void Summary::ShowZeroConcLine(const std::optional<double>& rgErr) {
  const AppState& s = context_.state;
  const auto rgText = [](const fit::ZeroConcLine& line) {
    return line.rg > 0 ? Q(text::ValueWithError(line.rg, line.rgErr)) : QStringLiteral("-");
  };
  const std::string curvature = fit::RgAppCurvatureOf(s).sentence;
  const auto join = [](std::vector<std::string> parts) {
    std::string text;
    for (const std::string& part : parts) {
      if (!part.empty()) text += (text.empty() ? "" : "\n") + part;
    }
    return Q(text);
  };
  if (OneAngleRoute(s)) {
    const int angle = fit::OneAngleInForce(s);
    lblRgRoute_->setText(Q(std::string(fit::kRgNotMeasured) + ". Mw and A2 from the Debye plot, " +
                           fit::OneAngleRouteText(s.data, angle, s.route->assumedRg) + "."));
    if (s.data.numAngles < 2) {
      lblLineRg_->setText(QStringLiteral("-"));
      lblLineNote_->setText(QStringLiteral("One angle: no line against q\u00b2."));
      return;
    }
    // The file's other angles still give a radius: the line the comparison recommends, as a
    // cross-check of the one-angle route (and a radius to assume).
    const fit::ZeroConcLine line = fit::RecommendedZeroConcLine(s.data, 1);
    lblLineRg_->setText(rgText(line) + QStringLiteral("  (cross-check)"));
    lblLineNote_->setText(
        join({fit::LineDescription(line) + ".", line.fitted ? "" : line.message}));
    return;
  }
  if (LineRoute(s)) {
    const std::optional<fit::ZeroConcLine> line = fit::ZeroConcLineInUse(s);
    lblRgRoute_->setText(
        line ? Q("Rg from the zero-concentration line: " + fit::LineDescription(*line) + ".")
             : QString());
    if (!line) return;
    lblLineRg_->setText(rgText(*line) + QStringLiteral("  (the Rg above)"));
    std::string intercept = fit::InterceptText(fit::InterceptDifference(*line, s.cOverRZero));
    if (!intercept.empty()) intercept[0] = static_cast<char>(std::toupper(intercept[0]));
    lblLineNote_->setText(join({intercept.empty() ? "" : intercept + ".", curvature}));
    return;
  }
  if (s.rgvsCOrder < 1) {
    lblRgRoute_->clear();
    lblLineRg_->setText(QStringLiteral("-"));
    lblLineNote_->clear();
    return;
  }
  std::string order = fit::OrderName(s.rgvsCOrder);
  if (!order.empty()) order[0] = static_cast<char>(std::tolower(order[0]));
  lblRgRoute_->setText(Q("Rg from the apparent radii against c (Rg vs c, " + order + ")" +
                         (s.fitMethod.empty() ? "" : ", " + s.fitMethod + " to q = 0") + "."));
  // The line the comparison recommends, beside the route in use as the global fit is.
  const fit::ZeroConcLine line = fit::RecommendedZeroConcLine(s.data, 1);
  lblLineRg_->setText(rgText(line) + QStringLiteral("  (cross-check)"));
  std::string intercept = fit::InterceptText(fit::InterceptDifference(line, s.cOverRZero));
  lblLineNote_->setText(join(
      {fit::LineDescription(line) + (intercept.empty() ? "." : "; " + intercept + "."),
       line.fitted ? "" : line.message, fit::RgDisagreement(s.rgZero, rgErr, line), curvature}));
}

QGroupBox* Summary::BuildGlobalZimmFrame() {
  auto* frame = new QGroupBox(QStringLiteral("Global Zimm fit (all live points)"), this);
  frame->setObjectName(QStringLiteral("fraGlobalZimm"));
  frame->setToolTip(QStringLiteral(
      "A cross-check of the two-step results: one straight-plane fit c/R = a + b q\u00b2 + g c "
      "over every reading that is not deleted, giving Mw = 1/(K a), Rg = sqrt(3 b / a) and "
      "A2 = K g / 2. It assumes the linear Zimm model over the whole angle range."));
  auto* grid = new QGridLayout(frame);
  grid->setHorizontalSpacing(12);
  lblGlobalMw_ = MakeLabel(QStringLiteral("-"), QStringLiteral("lblGlobalMw"), frame);
  lblGlobalA2_ = MakeLabel(QStringLiteral("-"), QStringLiteral("lblGlobalA2"), frame);
  lblGlobalRg_ = MakeLabel(QStringLiteral("-"), QStringLiteral("lblGlobalRg"), frame);
  lblGlobalNote_ = MakeLabel({}, QStringLiteral("lblGlobalNote"), frame);
  WrapWithinWindow(lblGlobalNote_);
  const std::pair<const char*, QLabel*> rows[] = {
      {"Mw (g/mol)", lblGlobalMw_}, {"A2(mL-mol/g2)", lblGlobalA2_}, {"Rg(A)", lblGlobalRg_}};
  int r = 0;
  for (const auto& [heading, value] : rows) {
    grid->addWidget(new QLabel(QLatin1String(heading), frame), r, 0);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(value, r, 1);
    ++r;
  }
  grid->addWidget(lblGlobalNote_, r, 0, 1, 3);
  grid->setColumnStretch(2, 1);
  return frame;
}

void Summary::TakeDnDcErr() {
  // A typed uncertainty that is not a number (or beyond the float range) counts as none.
  context_.state.dnDcErr = std::fabs(
      text::ToFloat(text::LeadingNumber(txtDnDcErr_->text().toStdString())).value_or(0.0f));
}

void Summary::ShowUncertainties() {
  const AppState& s = context_.state;
  const float dnDcErr = s.dnDcErr;
  const fit::TwoStepUncertainties u = fit::ComputeUncertainties(s, s.rgvsCOrder, s.ivsCOrder);
  // Each error rounded to two significant digits; beyond the float range it counts as none.
  const auto error = [](const std::optional<double>& v) {
    if (!v || !text::ToFloat(*v)) return QStringLiteral("n/a");
    return Q(text::RoundedError(*v));
  };
  const auto quoted = [](bool shown, double value, const std::optional<double>& e) {
    if (!shown) return QString();
    return Q(text::ValueWithError(value, e && text::ToFloat(*e) ? e : std::nullopt));
  };
  const bool resultsShown = s.mw != 0;
  // Without the fits of the extrapolations the labels keep their first texts; an error beside a
  // value of 0 (a refused fit) would belong to no value.
  if (s.rgvsCOrder >= 1) {
    const QString rgErr = s.rgZero != 0 ? error(u.rgZeroErr) : QString();
    lblRgErr_->setText(s.rgZero != 0 ? rgErr : QStringLiteral("0"));
    lblRgTrueErr1_->setText(rgErr);
  }
  if (s.ivsCOrder >= 1) lblR001_->setText(s.cOverRZero != 0 ? error(u.cOverRZeroErr) : QString());
  lblMwErr_->setText(resultsShown ? error(u.mwErr) : QStringLiteral("0"));
  lblA2Err_->setText(resultsShown ? error(u.a2Err) : QStringLiteral("0"));
  lblMwQuoted_->setText(quoted(resultsShown, s.mw, u.mwErr));
  lblA2Quoted_->setText(quoted(resultsShown, s.a2, u.a2Err));
  lblRgQuoted_->setText(quoted(s.rgvsCOrder >= 1 && s.rgZero != 0, s.rgZero, u.rgZeroErr));

  const QString fromFit = QStringLiteral(
      "Standard error from the scatter of the points about the c/R(q=0) vs c fit "
      "(unweighted least squares; \"n/a\" when the fit has no spare points).");
  const QString dnDcPart =
      u.dnDcIncluded
          ? QStringLiteral(" Includes the dn/dc uncertainty typed beside dn/dc (%1 goes with %2).")
          : QStringLiteral(
                " Does not include the uncertainty of dn/dc: type it beside dn/dc to "
                "add it (%1 goes with %2).");
  const QString notIncluded = QStringLiteral(
      " Not included: the errors of the Rayleigh standard, the concentrations and the "
      "refractive index.");
  lblMwErr_->setToolTip(fromFit +
                        dnDcPart.arg(QStringLiteral("Mw"), QStringLiteral("(dn/dc)\u207b\u00b2")) +
                        notIncluded);
  lblA2Err_->setToolTip(QString(fromFit).replace(QStringLiteral("c/R(q=0) vs c fit"),
                                                 QStringLiteral("slope of the c/R(q=0) vs c fit")) +
                        dnDcPart.arg(QStringLiteral("A2"), QStringLiteral("(dn/dc)\u00b2 in K")) +
                        notIncluded);
  const std::string gridNote = fit::GridFloorNote(u);
  const QString rgTip =
      !gridNote.empty() && u.rgZeroErr
          ? QStringLiteral(
                "Standard error of the intercept of the Rg vs c fit of the Debye grid's apparent "
                "radii: %1.")
                .arg(Q(gridNote))
      : LineRoute(s)
          ? QStringLiteral(
                "Standard error of Rg from the zero-concentration line's fit, from the scatter "
                "of the values at c = 0 about it (unweighted least squares, by the delta "
                "method; \"n/a\" for the Debye grid fit or a fit without spare points).")
          : QStringLiteral(
                "Standard error of the intercept of the Rg vs c fit, from the scatter of the "
                "apparent radii (unweighted least squares; \"n/a\" when the fit has no spare "
                "points).");
  lblRgErr_->setToolTip(rgTip);
  lblRgTrueErr1_->setToolTip(rgTip);

  const fit::GlobalZimmFit g =
      fit::FitGlobalZimm(s.data, resultsShown ? s.opticalK : 0, s.dnDc, dnDcErr);
  // Each value rounded to its error's two significant digits, as a result is quoted.
  const auto value = [](const std::optional<double>& v, const std::optional<double>& e) {
    if (!v || !text::ToFloat(*v)) return QStringLiteral("-");
    return Q(text::ValueWithError(*v, e));
  };
  lblGlobalMw_->setText(value(g.mw, g.mwErr));
  lblGlobalA2_->setText(value(g.a2, g.a2Err));
  lblGlobalRg_->setText(value(g.rg, g.rgErr));
  QString note = QStringLiteral("%1 points.").arg(g.nPoints);
  if (!g.message.empty()) note += QLatin1Char(' ') + Q(g.message);
  if (!resultsShown && g.fitted) note += QStringLiteral(" Mw and A2 follow once dn/dc is entered.");
  lblGlobalNote_->setText(note);
  ShowZeroConcLine(u.rgZeroErr);
  AnalysisChanged();
}

void Summary::ShowDls() {
  const AppState& s = context_.state;
  const bool shown = batch::HasCorrelation(s.dlsInputs);
  for (QWidget* w : dlsWidgets_) w->setVisible(shown);
  if (!shown) return;
  dls::DlsAnalysis a;
  try {
    a = batch::DlsAnalysisOf(s);
  } catch (const std::invalid_argument& e) {
    lblDlsNote_->setText(Q(e.what()));
    return;
  }
  if (a.hasRh) {
    lblRh_->setText(Shown(static_cast<float>(a.rh.Angstroms())));
    lblRhErr_->setText(Q(text::RoundedError(a.rh.error * 1e10)));
    lblRhQuoted_->setText(Q(text::ValueWithError(a.rh.Angstroms(), a.rh.error * 1e10) + " (" +
                            text::ValueWithError(a.rh.Nanometres(), a.rh.error * 1e9) + " nm)"));
  } else {
    lblRh_->setText(QStringLiteral("-"));
    lblRhErr_->clear();
    lblRhQuoted_->clear();
  }
  if (a.rho) {
    lblRho_->setText(Shown(static_cast<float>(a.rho->rho)));
    lblRhoErr_->setText(Q(text::RoundedError(a.rho->rhoErr)));
    lblRhoQuoted_->setText(Q(text::ValueWithError(a.rho->rho, a.rho->rhoErr)));
  } else {
    lblRho_->setText(QStringLiteral("-"));
    lblRhoErr_->clear();
    lblRhoQuoted_->clear();
  }
  std::string note;
  if (a.rho) {
    note = a.rho->placement;
  } else if (a.hasRh) {
    note = "No ρ without an Rg at c = 0.";
  }
  if (!a.hasRh) {
    const std::vector<std::string> lines = batch::DlsResultLines(a);
    note = lines.empty() ? "No Rh from the correlation functions." : lines.front();
  }
  lblDlsNote_->setText(Q(note));
  // Where Rh's numbers came from, one hover away: the summary has little room to spare.
  std::string how;
  for (const std::string& line : batch::DlsResultLines(a)) how += (how.empty() ? "" : "\n") + line;
  for (QLabel* l : {lblRh_, lblRhErr_, lblRhQuoted_, lblDlsNote_}) l->setToolTip(Q(how));
}

void Summary::AnalysisChanged() {
  const AppState& s = context_.state;
  // Something to repeat: an Mw, or at least an Rg at c = 0.
  if (cmdBudget_ != nullptr) cmdBudget_->setEnabled(s.mw != 0 || s.rgZero != 0);
  if (auto* view = dynamic_cast<BudgetView*>(OwnBudget())) view->AnalysisChanged();
}

QLayout* Summary::BuildCommandRow() {
  const auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(QLatin1String(caption), this);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
  };
  cmdSave_ = button("cmdSave", "&Save to Disk");
  cmdZimm_ = button("cmdZimm", "&Zimm Plot");
  cmdReturn_ = button("cmdReturn", "&Return to Main");
  cmdReport_ = button("cmdReport", "Save Re&port...");
  cmdReport_->setToolTip(QStringLiteral(
      "A PDF of the whole analysis: the file, the screening, the route, every plot, the results "
      "with their standard errors and the global fit, and the uncertainty budget when one was "
      "run for these results."));
  cmdBudget_ = button("cmdBudget", "&Uncertainty budget...");
  cmdBudget_->setToolTip(QStringLiteral(
      "The analysis repeated on inputs drawn within their uncertainties (the Rayleigh ratio of "
      "the standard, the concentrations, dn/dc, the readings): the spread of Mw, Rg and A2 and "
      "each source's share of it."));
  cmdBudget_->setEnabled(false);
  cmdZimm_->setEnabled(false);

  connect(cmdSave_, &QPushButton::clicked, this, &Summary::SaveToDisk);
  connect(cmdReport_, &QPushButton::clicked, this, &Summary::SaveReport);
  connect(cmdBudget_, &QPushButton::clicked, this, &Summary::OpenBudget);
  connect(cmdZimm_, &QPushButton::clicked, this, &Summary::ZimmPlot);
  connect(cmdReturn_, &QPushButton::clicked, this, &Summary::ReturnToMain);

  // Where the last Save to Disk put the results, under the commands.
  lblSaved_ = MakeLabel({}, QStringLiteral("lblSaved"), this);
  lblSaved_->setAlignment(Qt::AlignCenter);
  // It names the session or results file with its whole path.
  WrapWithinWindow(lblSaved_);
  lblSaved_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(cmdSave_);
  row->addWidget(cmdReport_);
  row->addWidget(cmdBudget_);
  row->addWidget(cmdZimm_);
  row->addWidget(cmdReturn_);
  row->addStretch(1);
  auto* rows = new QVBoxLayout;
  rows->addLayout(row);
  rows->addWidget(lblSaved_);
  return rows;
}

void Summary::LoadSummary() {
  AppState& s = context_.state;
  const DataSet& d = s.data;
  s.summaryLoaded = true;
  // The boxes start at "0": so do the values behind them. Mw, A2 and K of an earlier analysis
  // belong to other fits and must not reach this one's uncertainties, file or Zimm plot.
  s.dnDc = 0;
  s.dnDcErr = 0;
  s.opticalK = 0;
  s.mw = 0;
  s.a2 = 0;

  // The loop counter is the shared curConc, left one past the last row as the other windows
  // expect of it.
  for (s.curConc = 1; s.curConc <= d.numConcs - 1; ++s.curConc) {
    const int c = s.curConc;
    if (c > kTableRows) continue;
    lblConc_[c]->setText(Shown(d.conc[c]));
    lblRgapp_[c]->setText(Shown(s.rgApp[c]));
    if (const std::optional<double> atZero = fit::COverRAtZeroAngle(d, s.rq0, c)) {
      // Beyond the float range there is no c/R to show; the row keeps its dashes.
      if (const std::optional<float> cOverR = text::ToFloat(*atZero))
        lblCovR0C_[c]->setText(Shown(*cOverR));
    }
  }
  // Only the rows of the data set's concentrations are worth the room.
  for (int c = 1; c <= kTableRows; ++c) {
    const bool used = c <= d.numConcs - 1;
    lblConc_[c]->setVisible(used);
    lblRgapp_[c]->setVisible(used);
    lblCovR0C_[c]->setVisible(used);
  }

  lblRgTrue0_->setText(Shown(s.rgZero));
  lblCovR00_->setText(Shown(s.cOverRZero));
  lblRg_->setText(Shown(s.rgZero));
  if (OneAngleRoute(s)) {
    // One angle measures no radius: no 0 stands where a radius would.
    for (int c = 1; c <= std::min<int>(d.numConcs - 1, kTableRows); ++c) {
      lblRgapp_[c]->setText(QStringLiteral("-"));
    }
    lblRgTrue0_->setText(QStringLiteral("-"));
    lblRg_->setText(QStringLiteral("not measured"));
    lblRgErr_->setText({});
  }
  ShowDls();
  lblFileInfo_->setText(Q("Data File:  " + s.dataFilePath));
  txtLabel_->setPlainText(DisplayLineBreaks(d.headerLine1 + "\r" + d.headerLine2));
  lblRayStd_->setText(Q(d.standardName));
  lblRIExp_->setText(Q("Volume Exponent:  " + std::to_string(d.volumeExponent)));
  lblLam_->setText(Shown(d.wavelength) + QStringLiteral(" A"));
  lblDate_->setText(Q(d.startDate));
  lblOper_->setText(Q("Operator:  " + d.operatorName));
  lblStdRI_->setText(Q("Standard RI:  " + text::DisplayForm(d.standardRI)));
  lblSolvRI_->setText(Q("Solvent RI:  " + text::DisplayForm(d.solventRI)));
  lblStandardInUse_->setText(Q(StandardInUseText(d)));
  lblFitMethod_->setText(Q(FitMethodCaption(s.route)));
  ShowUncertainties();
  // The dn/dc the user typed in the comparison that chose this route is this analysis's dn/dc;
  // failing that, the one the file gives.
  if (s.dnDcFromComparison != 0 || d.fileDnDc > 0) {
    const float dnDc = s.dnDcFromComparison != 0 ? s.dnDcFromComparison : d.fileDnDc;
    s.dnDcFromComparison = 0;
    txtDnDc_->SetValue(Shown(dnDc));
    s.dnDc = dnDc;
    ComputeResults();
    EnableZimmPlot();
  }
  context_.dialogs.LetEventsRun();
}

void Summary::ComputeResults() {
  AppState& s = context_.state;
  const fit::Results r =
      fit::ComputeResults(s.data.solventRI, s.dnDc, s.data.wavelength, s.cOverRZero, s.cOverRSlope);
  if (!r.mwFormed) {
    // No Mw for this dn/dc and these fits: nothing of an earlier run may stay on screen, in the
    // file or in the Zimm plot. No intercept is by far the usual cause (no c/R(q=0) vs c fit);
    // for anything else the core says what went wrong.
    ClearResults();
    // dn/dc was given and still there is no Mw: the labels say so rather than show a 0.
    const QString why = Q(s.cOverRZero == 0 ? kMwNotComputed : r.message);
    for (QLabel* label : {lblMw_, lblA2_}) {
      label->setText(QStringLiteral("not computed"));
      label->setToolTip(why);
    }
    context_.dialogs.Message(s.cOverRZero == 0 ? kMwNotComputed : r.message);
    return;
  }
  s.opticalK = r.opticalK;
  s.mw = r.mw;
  s.a2 = r.a2;
  lblMw_->setText(Shown(s.mw));
  lblA2_->setText(Shown(s.a2));
  for (QLabel* label : {lblMw_, lblA2_}) label->setToolTip({});
  ShowUncertainties();
  KeepResults();
}

void Summary::ClearResults() {
  AppState& s = context_.state;
  s.opticalK = 0;
  s.mw = 0;
  s.a2 = 0;
  lblMw_->setText(Shown(s.mw));
  lblA2_->setText(Shown(s.a2));
  cmdZimm_->setEnabled(false);
  ShowUncertainties();
  s.keptResults.present = false;
  lblSaved_->clear();
}

void Summary::KeepResults() {
  AppState& s = context_.state;
  KeptResults now;
  now.present = true;
  now.inputs = ResultInputsOf(s);
  now.route = s.route;
  now.mw = s.mw;
  now.dnDcText = txtDnDc_->text().toStdString();
  now.dnDcErrText = txtDnDcErr_->text().toStdString();
  KeptResults& kept = s.keptResults;
  // The same results formed again (Enter pressed twice, the summary shown again) are as saved
  // as they were.
  const bool same = kept.present && kept.inputs == now.inputs && kept.route == now.route &&
                    kept.dnDcText == now.dnDcText && kept.dnDcErrText == now.dnDcErrText;
  if (same) return;
  kept = std::move(now);
  lblSaved_->clear();
}

void Summary::RestoreResults(const QString& dnDcText, const QString& dnDcErrText) {
  {
    const QSignalBlocker quiet(txtDnDcErr_);
    txtDnDcErr_->setText(dnDcErrText);
  }
  TakeDnDcErr();
  txtDnDc_->setText(dnDcText);
  TakeDnDc();
  const KeptResults& kept = context_.state.keptResults;
  if (kept.saved) ShowSaved(kept.savedNote);
}

void Summary::ShowSaved(const std::string& note) {
  lblSaved_->setText(Q(note));
  lblSaved_->setToolTip(lblSaved_->text());
}

void Summary::SetDnDcTextQuietly(const QString& text) {
  // The box's value itself, not only the text it shows: the box shows its value again whenever
  // it gains or loses the focus, and that value is what Enter and leaving the box take. Nothing
  // listens to its change signal, so no computation runs.
  txtDnDc_->SetValue(text);
}

void Summary::OfferDnDc(float estimate) {
  SetDnDcTextQuietly(Shown(estimate));
}

void Summary::TakeDnDcFromBox() {
  AppState& s = context_.state;
  // A number beyond the float range is not taken, as Enter in the box does not take it.
  const std::optional<float> typed =
      text::ToFloat(text::LeadingNumber(txtDnDc_->text().toStdString()));
  if (typed) {
    s.dnDc = *typed == 0 ? 0.0f : *typed;
    if (s.dnDc != 0) {
      ComputeResults();
      EnableZimmPlot();
    }
  }
  FocusDnDc();
}

void Summary::EnableZimmPlot() {
  // The plot draws the model of Mw: without one formed for these fits there is nothing to show.
  cmdZimm_->setEnabled(context_.state.mw != 0);
}

void Summary::FocusDnDc() {
  txtDnDc_->setFocus(Qt::OtherFocusReason);
}

void Summary::TakeDnDc() {
  AppState& s = context_.state;
  const std::string text = txtDnDc_->text().toStdString();
  if (!text::HasLeadingNumber(text)) {
    // Text that is no number is not taken as 0: the box goes back to the dn/dc in use.
    txtDnDc_->setText(Shown(s.dnDc));
    txtDnDc_->setToolTip(Q("\"" + text.substr(0, 20) + "\" is not a number: dn/dc stays " +
                           text::DisplayForm(s.dnDc) + " mL/g."));
    context_.dialogs.Beep();
    return;
  }
  txtDnDc_->setToolTip({});
  // A number beyond the float range is not taken at all rather than stored as infinite.
  const std::optional<float> typed = text::ToFloat(text::LeadingNumber(text));
  if (!typed) return;
  s.dnDc = *typed == 0 ? 0.0f : *typed;  // "-0" is 0, not a negative zero in the results file
  if (s.dnDc == 0) {
    // No dn/dc, no Mw: the Mw of an earlier dn/dc must not stand beside a 0.
    ClearResults();
    return;
  }
  ComputeResults();
  EnableZimmPlot();
}

void Summary::DnDcErrEntered() {
  // The uncertainty goes into the standard errors of Mw and A2 only.
  if (context_.state.dnDc != 0) ComputeResults();
}

void Summary::SaveToDisk() {
  AppState& s = context_.state;
  FileDialogSpec request;
  request.title = "Save Data to Disk";
  request.filters = {"Text (*.txt)"};
  request.defaultExtension = "TXT";
  // The results are appended, so an existing file is a fine choice, not one to warn about.
  request.purpose = FilePurpose::Append;
  const std::string fromDataFile = ResultsNameFor(s.dataFilePath);
  request.presetName = fromDataFile.empty() ? lastSaveName_ : fromDataFile;

  const std::optional<std::string> chosen = context_.dialogs.ChooseFile(request);
  if (!chosen) return;  // cancelled: nothing to write, nothing to say
  lastSaveName_ = *chosen;
  s.resultsFilePath = *chosen;
  if (s.resultsFilePath.empty()) {
    context_.dialogs.Message(kNoResultsName);
    return;
  }

  // The date as vorlane-analyze --results-file writes it: one analysis, one form.
  const std::string today = io::TodayShortDate();
  try {
    io::WriteResultsFile(s, today);
  } catch (const FileWriteError& e) {
    // Names the path and the reason; the file keeps what it held before.
    context_.dialogs.Message(e.what());
    return;
  } catch (const std::exception& e) {
    context_.dialogs.Message("Could not write " + s.resultsFilePath + "\r" + e.what());
    return;
  }
  const std::string note = "Results appended to " + s.resultsFilePath;
  if (s.keptResults.present) {
    s.keptResults.saved = true;
    s.keptResults.savedTo = s.resultsFilePath;
    s.keptResults.savedNote = note;
  }
  ShowSaved(note);
  context_.dialogs.LetEventsRun();
}

report::ReportInput Summary::ReportInputNow() const {
  const AppState& s = context_.state;
  report::ReportInput input;
  input.state = &s;
  // The comparison goes in when the user has looked at it on this data set (whether its window is
  // still open or not); it is formed afresh from the data as screened now, with the dn/dc of these
  // results.
  if (s.comparisonOpened) {
    fit::CompareOptions options;
    if (s.mw != 0 && s.dnDc != 0) options.dnDc = s.dnDc;
    options.dnDcErr = s.dnDcErr;
    options.grid = fit::GridInUse(s);
    input.comparison = fit::CompareFormalisms(s, options);
  }
  // Draws of another dn/dc, other fits or another file would describe results not in the report.
  if (lastMc_ && lastMc_->key == McAnalysisKeyOf(s)) {
    input.monteCarlo = report::MonteCarloPart{lastMc_->settings, lastMc_->result};
  }
  input.version = QCoreApplication::applicationVersion();
  input.written = QDateTime::currentDateTime();
  return input;
}

void Summary::SaveReport() {
  const AppState& s = context_.state;
  FileDialogSpec request;
  request.title = "Save Report";
  request.filters = {"PDF document (*.pdf)"};
  request.defaultExtension = "pdf";
  request.purpose = FilePurpose::Replace;
  request.presetName = report::ReportFileName(s.dataFilePath);
  const std::optional<std::string> chosen = context_.dialogs.ChooseFile(request);
  if (!chosen || chosen->empty()) return;

  context_.dialogs.SetBusy(true);
  const report::ReportInput input = ReportInputNow();
  QString error;
  const bool written = report::WriteReport(input, Q(*chosen), &error);
  context_.dialogs.SetBusy(false);
  if (!written) {
    context_.dialogs.Message(error.toStdString());
    return;
  }
  lblSaved_->setText(Q("Report written to " + *chosen));
  lblSaved_->setToolTip(lblSaved_->text());
}

void Summary::ZimmPlot() {
  if (context_.state.dnDc == 0 || context_.state.mw == 0) return;
  ShowZimmWindow();
}

void Summary::ShowZimmWindow() {
  // The summary stays loaded behind the Zimm display, which unloads it on its way back.
  if (!context_.windows.IsRegistered(WindowId::Zimm)) return;
  hide();
  context_.windows.Show(WindowId::Zimm);
}

void Summary::OpenBudget() {
  const AppState& s = context_.state;
  if (s.mw == 0 && s.rgZero == 0) return;
  // Until the window is registered nothing opens. A window kept from before comes back with its
  // run, or without it when the analysis has changed since.
  if (!context_.windows.IsRegistered(WindowId::Budget)) return;
  // One of an earlier summary, on its way out with it, is not this analysis's.
  if (context_.windows.Find(WindowId::Budget) != nullptr && OwnBudget() == nullptr) {
    context_.windows.Unload(WindowId::Budget);
  }
  QWidget* budget = context_.windows.Show(WindowId::Budget);
  if (budget == nullptr) return;
  if (auto* view = dynamic_cast<BudgetView*>(budget)) view->AnalysisChanged();
  budget->raise();
  budget->activateWindow();
}

QWidget* Summary::OwnBudget() const {
  QWidget* budget = context_.windows.Find(WindowId::Budget);
  return budget != nullptr && budget->parentWidget() == this ? budget : nullptr;
}

void Summary::FigureDnDc() {
  ShowCauchyWindow();
}

void Summary::ShowCauchyWindow() {
  // A dn/dc window kept from an earlier visit comes back as it was left.
  if (!context_.windows.IsRegistered(WindowId::Cauchy)) return;
  hide();
  context_.windows.Show(WindowId::Cauchy);
}

void Summary::ReturnToMain() {
  if (returned_) return;
  returned_ = true;
  // The registry hides this window and deletes it later; this handler may still use it until it
  // returns.
  AppState& s = context_.state;
  context_.windows.Unload(WindowId::Summary);
  // Its results are kept with their route; none is in use any more.
  SetRoute(s, std::nullopt);
  context_.dialogs.LetEventsRun();
  s.summaryLoaded = false;
  context_.windows.ShowMain();
}

}  // namespace vorlane::ui
