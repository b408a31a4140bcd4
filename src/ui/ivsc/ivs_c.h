// The c/R(q=0) vs c window: fits c/R(q=0) against concentration for its intercept and slope.
#pragma once

#include <QWidget>
#include <cstdint>

#include "ui/bases/conc_extrapolation_window.h"
#include "ui/common/window_context.h"

namespace vorlane::ui {

// Loading the window (constructing it) sets up the plot from rq0 and fits with the order in its
// order box; the Rg vs c window's Forward draws the points. Compute Mw unloads it and leads on
// to the summary.
class IvsC : public ConcExtrapolationWindow {
  Q_OBJECT

 public:
  explicit IvsC(WindowContext context, QWidget* parent = nullptr);

  // The concentrations with rq0 > 0 at (c, c / rq0) as circles of radius xMax / 100, outlined
  // black and filled light cyan.
  void DrawPoints();

 private:
  void Load();
  // Fits c/rq0 against c with a polynomial of the given order and shows the outcome.
  void FitAndDraw(int16_t order);
  void SetUpPlot();
  void Spin(int step);
  void Refit() override;
  void DrawShownPoints() override { DrawPoints(); }
  int16_t OrderInForce() const override { return state_.ivsCOrder; }
  void FitTypedOrder(int16_t order) override;
  void ComputeMw();
};

}  // namespace vorlane::ui
