// The Rg vs c window: fits the apparent radii of gyration against concentration for Rg at c = 0.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "ui/bases/conc_extrapolation_window.h"
#include "ui/common/window_context.h"

namespace vorlane::ui {

// Loading the window (constructing it) sets up the plot from rgApp and fits a straight line;
// the window that shows it draws the points. Forward unloads it and leads on to IvsC.
class RgvsC : public ConcExtrapolationWindow {
  Q_OBJECT

 public:
  explicit RgvsC(WindowContext context, QWidget* parent = nullptr);

  // The usable points (rgApp > 0) as circles of radius xMax / 100, outlined in the given
  // palette colour and filled light cyan.
  void DrawPoints(int outlinePaletteColour);

 private:
  void Load();
  // Fits rgApp against c with a polynomial of the given order and shows the outcome.
  void FitAndDraw(int16_t order);
  // Sets the axes from the radii stored now and shows the concentrations the fit leaves out.
  void SetUpPlot();
  // Which solutions have no radius and why, for the information box; empty when none.
  std::string LeftOutNote() const;
  void Refit() override;
  void DrawShownPoints() override { DrawPoints(0); }
  int16_t OrderInForce() const override { return state_.rgvsCOrder; }
  void FitTypedOrder(int16_t order) override { FitAndDraw(order); }
  // Rg from the zero-concentration line on the route in use.
  bool LineInUse() const;
  // On the zero-concentration route Rg(c=0) is that line's: stored, shown, marked at c = 0 and
  // explained beside the fit through Rg,app (which gave throughRgApp, or 0).
  void TakeZeroConcLine(float throughRgApp);
  // Forward to c/R vs c Plot.
  void GoAhead();
};

}  // namespace vorlane::ui
