#include "ui/oneangle/one_angle_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>
#include <optional>
#include <string>

#include "fit/concentration_fit.h"
#include "fit/one_angle.h"
#include "plot/palette.h"
#include "plot/plot_surface.h"
#include "state/errors.h"
#include "text/number_text.h"
#include "ui/widgets/axis_caption.h"
#include "ui/widgets/fit_order_field.h"
#include "ui/widgets/number_field.h"
#include "ui/widgets/widget_factory.h"

namespace vorlane::ui {

namespace {

ConcWindowNames OneAngleNames() {
  return {"OneAngle",
          QStringLiteral("Debye plot (one angle): c/R vs. c"),
          "picOneAngle",
          "cmdMw",
          QStringLiteral("Compute &Mw"),
          "txtCovRzeroAandC",
          QStringLiteral("c/R(q=0, c=0) = "),
          QStringLiteral("Ymax"),
          true};
}

// The caption beside the y axis with its note under it, in one widget for the window's base.
QWidget* YCaptionColumn() {
  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("fraIzero"));
  auto* caption = new AxisCaption(QStringLiteral("c/R"), "lblIzero", column);
  auto* note = new QLabel(column);
  note->setObjectName(QStringLiteral("lblIzeroNote"));
  note->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(caption, 0, Qt::AlignHCenter);
  layout->addWidget(note, 0, Qt::AlignHCenter);
  return column;
}

// A radius to assume: empty for none, else a number of 0 or more within the float range.
NumberField::Check RadiusCheck() {
  const NumberField::Check notNegative = NumberField::NotNegative(
      "the correction stays as it was (give a radius in Angstrom, or nothing for none)",
      "a radius cannot be negative; the correction stays as it was");
  return [notNegative](const std::string& text) -> std::optional<std::string> {
    if (text.empty()) return std::nullopt;
    if (std::optional<std::string> why = notNegative(text)) return why;
    if (!text::ToFloat(*text::StrictNumber(text))) {
      return "\"" + text.substr(0, 20) +
             "\" is beyond the range of numbers: the correction stays as it was";
    }
    return std::nullopt;
  };
}

}  // namespace

OneAngle::OneAngle(WindowContext context, QWidget* parent)
    : ConcExtrapolationWindow(context, OneAngleNames(), YCaptionColumn(), parent) {
  const auto* column = findChild<QWidget*>(QStringLiteral("fraIzero"));
  yCaption_ = column->findChild<AxisCaption*>();
  yNote_ = column->findChild<QLabel*>(QStringLiteral("lblIzeroNote"));
  // The note reads as a remark on the caption, smaller than it.
  yNote_->setFont(Scaled(font(), 0.9));
  plot_->SetCaption(QStringLiteral("c/R at one angle against concentration"));
  // Between the plot and the fit panel: the angle, the radius assumed and what they mean.
  if (auto* root = qobject_cast<QVBoxLayout*>(layout())) root->insertWidget(1, BuildRoutePanel());
  connect(goAhead_, &QPushButton::clicked, this, &OneAngle::ComputeMw);
  connect(order_, &FitOrderField::Stepped, this, &OneAngle::Spin);
  Load();
}

QWidget* OneAngle::BuildRoutePanel() {
  auto* panel = new QWidget(this);
  cboAngle_ = new QComboBox(panel);
  cboAngle_->setObjectName(QStringLiteral("cboAngle"));
  const DataSet& d = state_.data;
  for (int a = 1; a <= LastAngle(d); ++a) {
    cboAngle_->addItem(Q(text::DisplayForm(d.angleDeg[a]) + "\u00b0"), a);
  }
  txtAssumedRg_ = new NumberField({}, RadiusCheck(), panel);
  txtAssumedRg_->setObjectName(QStringLiteral("txtAssumedRg"));
  txtAssumedRg_->setPlaceholderText(QStringLiteral("none"));
  txtAssumedRg_->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
  txtAssumedRg_->setToolTip(
      QStringLiteral("A radius of gyration known from elsewhere corrects each c/R to q = 0 with "
                     "exp(-q\u00b2Rg\u00b2/3); leave it empty for none."));
  lblRoute_ = new QLabel(panel);
  lblRoute_->setObjectName(QStringLiteral("lblOneAngleRoute"));
  lblRoute_->setWordWrap(true);
  lblRoute_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new QLabel(QStringLiteral("Angle:"), panel));
  row->addWidget(cboAngle_);
  row->addSpacing(16);
  row->addWidget(new QLabel(QStringLiteral("Assumed Rg (\u00c5):"), panel));
  row->addWidget(txtAssumedRg_);
  row->addSpacing(16);
  row->addWidget(lblRoute_, 1);
  connect(cboAngle_, &QComboBox::currentIndexChanged, this, [this] { TakeRoute(); });
  connect(txtAssumedRg_, &QLineEdit::editingFinished, this, &OneAngle::RadiusEntered);
  return panel;
}

int OneAngle::Angle() const {
  return cboAngle_->currentData().toInt();
}

void OneAngle::Load() {
  state_.oneAngleLoaded = true;
  {
    const QSignalBlocker quiet(cboAngle_);
    cboAngle_->setCurrentIndex(cboAngle_->findData(fit::DefaultOneAngle(state_.data)));
  }
  state_.ivsCOrder = order_->Typed().value_or(1);
  TakeRoute();
}

void OneAngle::Refit() {
  TakeRoute();
}

void OneAngle::TakeRoute() {
  const std::vector<std::pair<int, std::string>> leftOut =
      fit::ApplyOneAngle(state_, Angle(), assumedRg_);
  lblRoute_->setText(Q(fit::OneAngleRouteText(state_.data, Angle(), assumedRg_) + "."));
  ShowYCaption();
  std::string note;
  for (const auto& [c, why] : leftOut) {
    note += (note.empty() ? "" : "\r") +
            ("Concentration " + std::to_string(c) + " is left out: " + why + ".");
  }
  SetUpAxes(fit::COverRVsCLimits(state_.data, state_.rq0), note);
  DrawPoints();
  FitAndDraw(state_.ivsCOrder > 0 ? state_.ivsCOrder : int16_t{1});
}

void OneAngle::ShowYCaption() {
  const fit::OneAngleAxisWords words = fit::OneAngleYAxisWords(state_.data, Angle(), assumedRg_);
  yCaption_->SetText(Q(words.caption));
  yNote_->setText(Q(words.note));
  plot_->SetAxisCaptions(QString::fromUtf8("c / g mL\u207b\u00b9"),
                         Q(words.caption + " / g mL\u207b\u00b9 cm (" + words.note + ")"));
}

void OneAngle::RadiusEntered() {
  // A text that is no radius stays marked in its box; the radius in force is kept.
  if (!txtAssumedRg_->Verify()) {
    context_.dialogs.Beep();
    return;
  }
  const std::optional<double> typed = txtAssumedRg_->Number();
  const float rg = typed ? text::ToFloat(*typed).value_or(0) : 0;
  if (rg == assumedRg_) return;
  assumedRg_ = rg;
  TakeRoute();
}

void OneAngle::FitAndDraw(int16_t order) {
  FitCOverRVsC(order);
}

void OneAngle::DrawPoints() {
  const QColor black = plot::PaletteColour(0);
  const float radius = state_.xMax / 100;
  for (int c = 1; c <= LastSolution(state_.data); ++c) {
    if (state_.rq0[c] == 0) continue;
    if (const std::optional<double> y = fit::COverRAtZeroAngle(state_.data, state_.rq0, c))
      plot_->Circle(state_.data.conc[c], *y, radius, black);
  }
}

void OneAngle::Spin(int step) {
  FitOrder(StepOrder(step));
}

void OneAngle::FitTypedOrder(int16_t order) {
  FitOrder(order);
}

void OneAngle::FitOrder(int16_t order) {
  if (assumedRg_ > 0) {
    // The correction to q = 0 takes the intercept of a fit of this order: the points move.
    state_.ivsCOrder = order;
    TakeRoute();
    return;
  }
  DrawPoints();
  FitAndDraw(order);
}

void OneAngle::ComputeMw() {
  GoOnToSummary(WindowId::OneAngle);
}

}  // namespace vorlane::ui
