#include "ui/ivsc/ivs_c.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <optional>
#include <string>

#include "fit/concentration_fit.h"
#include "plot/palette.h"
#include "plot/plot_surface.h"
#include "state/errors.h"
#include "text/number_text.h"
#include "ui/widgets/axis_caption.h"
#include "ui/widgets/fit_order_field.h"
#include "ui/widgets/spin_button.h"

namespace vorlane::ui {

namespace {

ConcWindowNames IvsCNames() {
  return {"IvsC",
          QStringLiteral("c/R(q=0) vs. c"),
          "picIvsC",
          "cmdMw",
          QStringLiteral("Compute &Mw"),
          "txtCovRzeroAandC",
          QStringLiteral("c/R(q=0, c=0) = "),
          QStringLiteral("Ymax"),
          true};
}

}  // namespace

IvsC::IvsC(WindowContext context, QWidget* parent)
    : ConcExtrapolationWindow(context, IvsCNames(),
                              new AxisCaption(QStringLiteral("c/R(q=0)"), "lblIzero"), parent) {
  connect(goAhead_, &QPushButton::clicked, this, &IvsC::ComputeMw);
  connect(order_, &FitOrderField::Stepped, this, &IvsC::Spin);
  Load();
}

void IvsC::Load() {
  state_.ivsCLoaded = true;
  SetUpPlot();
  // The order box of a new window holds a straight line.
  FitAndDraw(order_->Typed().value_or(1));
}

void IvsC::Refit() {
  SetUpPlot();
  FitAndDraw(state_.ivsCOrder);
}

void IvsC::SetUpPlot() {
  // With no concentration taking part the axis keeps 0 at the top and 1e7 at the bottom: it
  // runs downwards but is a usable scale, and the fit says what is missing.
  SetUpAxes(fit::COverRVsCLimits(state_.data, state_.rq0), {});
}

void IvsC::FitAndDraw(int16_t order) {
  FitCOverRVsC(order);
}

void IvsC::DrawPoints() {
  const QColor black = plot::PaletteColour(0);
  const float radius = state_.xMax / 100;
  for (state_.curConc = 1; state_.curConc < state_.data.numConcs; ++state_.curConc) {
    const int c = state_.curConc;
    if (c >= kConcExtent) break;
    if (!(state_.rq0[c] > 0)) continue;
    if (const std::optional<double> y = fit::COverRAtZeroAngle(state_.data, state_.rq0, c))
      plot_->Circle(state_.data.conc[c], *y, radius, black);
  }
}

void IvsC::Spin(int step) {
  const int16_t order = StepOrder(step);
  DrawPoints();
  FitAndDraw(order);
}

void IvsC::FitTypedOrder(int16_t order) {
  DrawPoints();
  FitAndDraw(order);
}

void IvsC::ComputeMw() {
  GoOnToSummary(WindowId::IvsC);
}

}  // namespace vorlane::ui
