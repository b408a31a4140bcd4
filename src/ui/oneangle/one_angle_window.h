// The Debye plot at one angle: c/R at a chosen angle against c, corrected with an assumed Rg or
// not, fitted for Mw and A2 when the data hold no radius.
#pragma once

#include <QWidget>
#include <cstdint>

#include "ui/bases/conc_extrapolation_window.h"
#include "ui/common/window_context.h"

class QComboBox;
class QLabel;

namespace vorlane::ui {

class AxisCaption;
class NumberField;

// Loading the window (constructing it) takes the angle nearest 90 degrees without a correction,
// sets up the plot from the c/R(q=0) so formed and fits them with the order in its box. Changing
// the angle (cboAngle) or the radius assumed (txtAssumedRg, empty for none) forms them again and
// refits. Compute Mw unloads it and leads on to the summary.
class OneAngle : public ConcExtrapolationWindow {
  Q_OBJECT

 public:
  explicit OneAngle(WindowContext context, QWidget* parent = nullptr);

  // The concentrations with a c/R(q=0) at (c, c/R(q=0)) as circles of radius xMax / 100.
  void DrawPoints();

 private:
  QWidget* BuildRoutePanel();
  void Load();
  // The route taken again at the angle and radius of the boxes, the plot set up and refitted.
  void TakeRoute();
  // The y axis's caption beside the plot and in exports, for the angle and radius of the route.
  void ShowYCaption();
  void RadiusEntered();
  void FitAndDraw(int16_t order);
  void Spin(int step);
  void Refit() override;
  void DrawShownPoints() override { DrawPoints(); }
  int16_t OrderInForce() const override { return state_.ivsCOrder; }
  void FitTypedOrder(int16_t order) override;
  // A new order: refitted, and with a radius assumed the route is taken again, since the
  // correction to q = 0 uses the fit's intercept.
  void FitOrder(int16_t order);
  void ComputeMw();
  int Angle() const;

  QComboBox* cboAngle_ = nullptr;
  NumberField* txtAssumedRg_ = nullptr;
  QLabel* lblRoute_ = nullptr;
  AxisCaption* yCaption_ = nullptr;
  QLabel* yNote_ = nullptr;  // under the caption: corrected to q = 0 or not
  float assumedRg_ = 0;
};

}  // namespace vorlane::ui
