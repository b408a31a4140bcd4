// The Guinier window: ln R against q^2 for each solution concentration in turn, a fitted
// polynomial per concentration giving its apparent Rg and R(q=0), and the way on to Rg vs c.
#pragma once

#include <cstdint>
#include <string>

#include "geometry/guinier_geometry.h"
#include "ui/bases/apparent_rg_window.h"

class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;

namespace vorlane::ui {

class EntryBox;
class FitOrderField;

// What the window remembers from one opening to the next in the same run: the y limits and the
// limits chosen last. Loading the window does not reset them.
struct GuinierMemory {
  float yMinGuinier = 0;
  float yMaxGuinier = 0;
  int16_t lowPoint = 0;
  int16_t highPoint = 0;
};

// Loading the window (constructing it) runs the load steps and sets guinierLoaded. The caller
// shows it (it opens maximised), then calls DrawGuinierPreview and sets curConc to 0.
class Guinier : public ApparentRgWindow {
  Q_OBJECT

 public:
  // Without a memory of its own the window starts with zero y limits and no chosen limits.
  explicit Guinier(WindowContext context, QWidget* parent = nullptr);
  // The memory is the caller's and must outlive the window; pass the same one at every load.
  Guinier(WindowContext context, GuinierMemory& memory, QWidget* parent = nullptr);

  // Clears the plot and draws the live points of every solution concentration, circled in the
  // concentration's colour, with the current fill. Leaves curConc one past the last solution.
  void DrawGuinierPreview() { DrawPreview(); }

  // Fits ln R against q^2 for conc over the angles firstAngle..lastAngle and applies the
  // outcome: stores rgApp and rq0, fills the range boxes and the concentration's Rg box, draws
  // the curve, or tells the user why there is none. Arithmetic errors end up in a message box.
  void GuinierFit(int16_t conc, int16_t firstAngle, int16_t lastAngle, int16_t order);

  // Draws every solution concentration with its range marked (inside green, outside red) over
  // what the plot shows, and refits each with a straight line. Uses curConc as its counter.
  void RedrawGuinierAll();

  // The window's own state, for whoever needs to look.
  const GuinierMemory& Memory() const { return memory_; }
  bool LowSet() const { return lowSet_; }
  bool HighSet() const { return highSet_; }
  bool AllSet() const { return allDone_; }

 protected:
  void DrawPoint(int c, int a, int outlineColour) override;
  void StoreYLimit(Limit limit, float value) override;
  void AfterLimitSpin() override;

 private:
  // Building the window.
  QLayout* BuildRangeRow();
  void BuildPlotCommands();
  void Connect();
  void Load();

  // Commands.
  void Analyze();
  void PickPoint(double x);
  void LowerQLimit();
  void UpperQLimit();
  void MakeAllSame();

  // Limits.
  void LeaveLimitBox(EntryBox* box);
  // The plot again on the limits of the boxes, with room at the edges for the points: every
  // concentration's live points inside the limits, circled in its own colour; those with their
  // fit in view (the concentration under analysis, or all once every one is set) marked by
  // their range and with their fit in force. The walk stays where it is.
  void RedrawAtTypedLimits();
  // The fit in force of concentration c drawn again for the present x limits; stores nothing.
  void DrawFitInForce(int16_t c);

  // Fit order.
  void FitOrderChanged(int16_t order);
  void FitOrderRefused(const std::string& typed);
  void SpinFitOrder(int direction);
  void RefitForOrder(bool upMessages);

  GuinierMemory ownMemory_;
  GuinierMemory& memory_;
  bool lowSet_ = false;
  bool highSet_ = false;
  // The order of the fits, as the order box last held it; a box holding no order leaves it.
  int16_t orderInForce_ = 1;
  // What the information line says for the concentration in hand, shown again once a refused
  // order gives way to one that is taken.
  std::string stepInfo_;

  // The limits last typed and the scale that shows them with room: a refused text puts back the
  // limit in force, not the room around it.
  geometry::ScaleEdges typedLimits_;
  geometry::ScaleEdges typedScale_;

  QPushButton* cmdLow_ = nullptr;
  QPushButton* cmdHi_ = nullptr;
  QPushButton* cmdSynchro_ = nullptr;
  QLineEdit* txtFirstAng_ = nullptr;
  QLineEdit* txtLastAng_ = nullptr;
  QLabel* lblFitOrder_ = nullptr;
  FitOrderField* fitOrder_ = nullptr;
};

}  // namespace vorlane::ui
