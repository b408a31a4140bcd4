#include "ui/rgvsc/rgvs_c.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <string>

#include "fit/concentration_fit.h"
#include "fit/zero_conc_line.h"
#include "plot/palette.h"
#include "plot/plot_surface.h"
#include "state/errors.h"
#include "text/number_text.h"
#include "ui/common/rg_box_mark.h"
#include "ui/widgets/axis_caption.h"
#include "ui/widgets/fit_order_field.h"
#include "ui/widgets/spin_button.h"

namespace vorlane::ui {

namespace {

// "Rg  /  A" with "app" set low after "Rg" and the ring over the "A": Rg,app over Angstrom.
QWidget* RgCaption() {
  auto* caption = new AxisCaption(QStringLiteral("Rg  /  A"), "lblRg");
  caption->Attach(QStringLiteral("app"), "lblApp", 2, AxisCaption::Place::Low);
  caption->Attach(QStringLiteral("o"), "lblAngstromNot", 7, AxisCaption::Place::Over);
  return caption;
}

ConcWindowNames RgvsCNames() {
  return {"RgvsC",
          QStringLiteral("Rg vs C"),
          "picRgvsC",
          "cmdGoAhead",
          QStringLiteral("&Forward to c/R vs c Plot"),
          "txtRgTrue",
          QStringLiteral("Rg(c=0) = "),
          QStringLiteral("Xmin"),
          false};
}

}  // namespace

RgvsC::RgvsC(WindowContext context, QWidget* parent)
    : ConcExtrapolationWindow(context, RgvsCNames(), RgCaption(), parent) {
  connect(goAhead_, &QPushButton::clicked, this, &RgvsC::GoAhead);
  connect(order_, &FitOrderField::Stepped, this, [this](int step) { FitAndDraw(StepOrder(step)); });
  connect(plot_, &plot::PlotSurface::Clicked, this, [this](double, double, Qt::MouseButton b) {
    if (b == Qt::LeftButton) DrawPoints(3);
  });
  Load();
}

void RgvsC::Load() {
  state_.rgvsCLoaded = true;
  SetUpPlot();
  FitAndDraw(1);
}

void RgvsC::Refit() {
  SetUpPlot();
  FitAndDraw(state_.rgvsCOrder);
}

void RgvsC::SetUpPlot() {
  // On the zero-concentration route the line's Rg is marked at c = 0 and needs its room too.
  std::optional<double> lineRg;
  if (const std::optional<fit::ZeroConcLine> line = fit::ZeroConcLineInUse(state_)) {
    if (line->rg > 0) lineRg = line->rg;
  }
  fit::AxisLimits limits = fit::RgVsCLimits(state_.data, state_.rgApp, lineRg);
  state_.curConc = std::max<int16_t>(state_.data.numConcs, 1);  // the scan ran over every solution
  // Without a usable radius the running rule leaves no height (or an upside-down axis): plot
  // over 0..1 instead, so the axes still make sense while the fit explains what is missing.
  if (!(limits.yMax > limits.yMin)) {
    limits.yMax = 1;
    limits.yMin = 0;
  }
  SetUpAxes(limits, LeftOutNote());
}

std::string RgvsC::LeftOutNote() const {
  std::string note;
  for (int c = 1; c < state_.data.numConcs && c < kConcExtent; ++c) {
    if (state_.rgApp[c] > 0) continue;
    const std::string why = ReasonPhrase(state_.rgAppReason[c]);
    note += (note.empty() ? "Left out (no Rg,app): #" : "; #") + std::to_string(c);
    if (!why.empty()) note += " (" + why + ")";
  }
  return note.empty() ? note : note + ".";
}

bool RgvsC::LineInUse() const {
  return state_.route && state_.route->rgFrom == RgRoute::ZeroConc;
}

void RgvsC::FitAndDraw(int16_t order) {
  state_.rgvsCOrder = order;
  RetireCurves();
  // A fit that is refused leaves no intercept: nothing of an earlier fit may reach the summary.
  const auto noFit = [this](const std::string& why) {
    state_.rgZero = 0;
    ShowResult("Rg(c=0) = " + text::DisplayForm(state_.rgZero) + " Ang.", why);
    // The zero-concentration line does not need the apparent radii's fit.
    if (LineInUse()) TakeZeroConcLine(0);
  };
  fit::ConcFitOutcome outcome;
  try {
    outcome = fit::RgVsCFit(state_.data, state_.rgApp, order, state_.xMin, state_.xMax,
                            state_.fitData.rgPoints, state_.fitCoef, state_.fitMatrix);
    if (outcome.status == fit::ConcFitOutcome::Status::Fitted) fit::StoreRgVsCFit(state_);
  } catch (const ArithmeticError& e) {
    state_.curConc = std::max<int16_t>(state_.data.numConcs, 1);
    noFit(e.what());
    if (!LineInUse()) context_.dialogs.Message(e.what());
    return;
  }
  state_.curConc = std::max<int16_t>(state_.data.numConcs, 1);

  switch (outcome.status) {
    case fit::ConcFitOutcome::Status::NoPoints:
    case fit::ConcFitOutcome::Status::Overdetermined:
      // On the zero-concentration route Rg does not need this fit: the note says why it is missing.
      if (!LineInUse()) context_.dialogs.Message(outcome.message);
      noFit(outcome.message);
      return;
    case fit::ConcFitOutcome::Status::Fitted:
      break;
  }
  ShowResult("Rg(c=0) = " + text::DisplayForm(state_.rgZero) + " Ang.", {});
  DrawCurve(outcome.curve);
  if (LineInUse()) TakeZeroConcLine(state_.rgZero);
}

void RgvsC::TakeZeroConcLine(float throughRgApp) {
  const std::optional<fit::ZeroConcLine> line = fit::ZeroConcLineInUse(state_);
  if (!line) return;
  state_.rgZero = line->rg;
  std::string note;
  if (line->rg > 0) {
    note = "Rg(c=0) = " + text::DisplayForm(line->rg) +
           " Ang. comes from the zero-concentration line (" + fit::LineDescription(*line) + ")";
    note += throughRgApp > 0 ? "; the line through Rg,app drawn here gives " +
                                   text::DisplayForm(throughRgApp) + " Ang. and is not used."
                             : ".";
  } else {
    note = "The zero-concentration line (" + fit::LineDescription(*line) +
           ") gives no Rg: " + (line->fitted ? line->noRgReason : line->message) + ".";
  }
  const std::string curvature = fit::RgAppCurvatureOf(state_).sentence;
  if (!curvature.empty()) note += "\n" + curvature;
  const std::string left = LeftOutNote();
  ShowInfo(left.empty() ? note : left + "\n" + note);
  // The account takes a few lines more than the hint the box is sized for.
  txtInfo_->setFixedHeight(QFontMetrics(txtInfo_->font()).lineSpacing() * 8 + 14);
  ShowResult("Rg(c=0) = " + text::DisplayForm(state_.rgZero) + " Ang.",
             line->rg > 0 ? std::string() : note);
  // The line's Rg at c = 0, filled red and named, above the straight line it replaces.
  if (line->rg > 0) {
    plot_->SetFillStyle(plot::FillStyle::Solid);
    plot_->SetFillColour(plot::PaletteColour(12));
    plot_->Circle(0, line->rg, fit::kZeroConcMarkRadius * state_.xMax, plot::PaletteColour(4));
    plot_->SetFillStyle(plot::FillStyle::Transparent);
    plot_->SetForeColour(plot::PaletteColour(4));
    plot_->Text(state_.xMax / 40, line->rg, QStringLiteral("zero-concentration line"));
    plot_->SetForeColour(plot::PaletteColour(0));
  }
}

void RgvsC::DrawPoints(int outlinePaletteColour) {
  const QColor outline = plot::PaletteColour(outlinePaletteColour);
  const float radius = state_.xMax / 100;
  for (state_.curConc = 1; state_.curConc < state_.data.numConcs; ++state_.curConc) {
    const int c = state_.curConc;
    if (c >= kConcExtent) break;
    if (state_.rgApp[c] > 0) plot_->Circle(state_.data.conc[c], state_.rgApp[c], radius, outline);
  }
}

void RgvsC::GoAhead() {
  // The registry hides this window and deletes it later, once this handler has returned.
  WindowRegistry& windows = context_.windows;
  windows.Unload(WindowId::RgvsC);
  ShowConcExtrapolation(windows, WindowId::IvsC);
}

}  // namespace vorlane::ui
