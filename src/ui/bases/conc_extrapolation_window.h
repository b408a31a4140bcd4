// What the Rg vs c and c/R(q=0) vs c windows share: their controls, layout and order spin rule.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "fit/concentration_fit.h"
#include "fit/plot_point.h"
#include "ui/common/analysis_window.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vorlane::plot {
class PlotSurface;
}

namespace vorlane::ui {

class FitOrderField;
class SpinButton;

// The names and texts that differ between the Rg vs c and c/R(q=0) vs c windows.
struct ConcWindowNames {
  const char* window;   // objectName of the window
  QString title;        // window caption
  const char* plot;     // the picture box
  const char* goAhead;  // the command that leads on, inside the plot
  QString goAheadCaption;
  const char* result;        // the box showing the extrapolated value
  QString resultText;        // its first text
  QString yMaxText;          // first text of the y-axis maximum box
  bool yMinEnabled = false;  // whether the y-axis minimum box takes typing
};

// A window that plots one value per concentration against c and fits a polynomial of order
// 1..5 through it. The windows built on it run their own load steps and fits; this part owns
// the controls, shows the axis limits and steps the order box.
class ConcExtrapolationWindow : public AnalysisWindow {
  Q_OBJECT

 protected:
  // yCaption is placed beside the plot; the window takes it over.
  ConcExtrapolationWindow(WindowContext context, const ConcWindowNames& names, QWidget* yCaption,
                          QWidget* parent);

  // Shows xMin and xMax of the shared limits and the window's own y limits in the four boxes
  // and sets the plot's user scale from them (y grows upwards when yMax > yMin).
  void ShowLimits();

  // One press of the spin button (step +1 or -1) on the order box: the box's order plus the
  // step goes back into the box, then the box is held to 1..5 and the label names the order.
  // A box that holds no order steps from the order in force. Returns the order to fit.
  int16_t StepOrder(int step);

  // The order of the fit shown now.
  virtual int16_t OrderInForce() const = 0;
  // Refits with an order typed into the order box (0..5), as a spin to it would.
  virtual void FitTypedOrder(int16_t order) = 0;

  // A clear plot on these limits (x shared, y the window's own), the method and the
  // information box with the note.
  void SetUpAxes(const fit::AxisLimits& limits, const std::string& note);

  // The hint of the information box with, after it, the given note (if any).
  void ShowInfo(const std::string& note);
  // Text in place of the hint and the note until the next ShowInfo (a refused order).
  void ShowInfoText(const std::string& text);
  // The result box: its text, and a tooltip saying why when the fit left no value.
  void ShowResult(const std::string& text, const std::string& why);

  // Every fit starts here: the curves drawn so far stay in view but are set back (light grey,
  // thin), since they are no longer the fit in force, whether or not this fit gives one.
  void RetireCurves();
  // The fitted curve as single points in palette colour 8.
  void DrawCurve(const std::vector<fit::PlotPoint>& curve);

  // c/R(q=0) against c with this order through the rq0 in state (the c/R(q=0) vs c window, the
  // Debye plot at one angle): stores the intercept and slope, or clears both with the reason,
  // then shows the result and draws the curve.
  void FitCOverRVsC(int16_t order);

  // Return to Main Menu: hides this window (it stays loaded) and shows the main window.
  void ReturnToMain();
  // Compute Mw: unloads this window (the registry deletes it once the handler has returned) and
  // shows the summary loaded afresh, so that it shows these fits and nothing older.
  void GoOnToSummary(WindowId self);
  void Return() override { ReturnToMain(); }

  // A window kept (hidden) from an earlier visit sets itself up again for the values stored now
  // and refits with the order in force. The caller draws the points.
  virtual void Refit() = 0;
  // The points as the window that leads here draws them once it has shown this one.
  virtual void DrawShownPoints() = 0;

  friend void ShowConcExtrapolation(WindowRegistry& windows, WindowId id);

  float yMax_ = 0;    // this window's own y-axis limits
  std::string note_;  // the note under the hint, kept while a refusal is shown instead
  float yMin_ = 0;

  plot::PlotSurface* plot_ = nullptr;
  QPushButton* goAhead_ = nullptr;
  QPushButton* command1_ = nullptr;
  QPlainTextEdit* txtInfo_ = nullptr;
  QLineEdit* result_ = nullptr;
  FitOrderField* order_ = nullptr;  // txtPolyOrder, Spin1 and lblFitType
  QLabel* lblFitMethod_ = nullptr;
  QLineEdit* txtXmin_ = nullptr;
  QLineEdit* txtXmax_ = nullptr;
  QLineEdit* txtYmin_ = nullptr;
  QLineEdit* txtYmax_ = nullptr;

 private:
  void OrderTyped(int16_t order);
  QWidget* BuildPlotArea(const ConcWindowNames& names, QWidget* yCaption);
  QWidget* BuildFitPanel(const ConcWindowNames& names);
};

// Leads on to a concentration window (Continue to Rg vs c, Forward to c/R(q=0) vs c): shows it,
// refitting one kept from an earlier visit so that it shows the values of now, and draws its
// points. Without such a window the main window comes back.
void ShowConcExtrapolation(WindowRegistry& windows, WindowId id);

}  // namespace vorlane::ui
