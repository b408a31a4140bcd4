// What the per-concentration windows (Guinier, Debye) share: the plot with its four limits and
// their spin buttons, the column of apparent radii, the walk through the concentrations one
// Analyze / Next Conc. at a time, Continue to Rg vs c and Return to the main window.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <string>

#include "state/app_state.h"
#include "ui/common/analysis_window.h"

class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace vorlane::plot {
class PlotSurface;
}

namespace vorlane::ui {

class EntryBox;
class SpinButton;

// The names and texts that differ between the windows built on the base.
struct ApparentRgNames {
  const char* window;      // objectName
  QString title;           // caption until the load sets its own
  const char* plot;        // the picture box
  QString yCaption;        // beside the y axis
  bool typedLimits;        // the limit boxes take typing (else only their spins set them)
  bool picksPoints;        // clicks on the plot pick points: a cross-hair cursor
  const char* allDone;     // the message once every concentration has been analysed
  WindowId id;             // in the registry
  bool AppState::*loaded;  // the window's loaded flag
};

class ApparentRgWindow : public AnalysisWindow {
  Q_OBJECT

 public:
  // The highest solution concentration a data set may hold: one Rg box for each.
  static constexpr int kRgBoxes = kMaxConcs - 1;

  // Clears the plot and draws the live points of every solution concentration, circled in the
  // concentration's colour. Leaves curConc one past the last solution.
  void DrawPreview();

 protected:
  enum class Limit { YMax, YMin, XMin, XMax };

  ApparentRgWindow(WindowContext context, const ApparentRgNames& names, QWidget* parent);

  // Puts the window's own row under the plot. Its commands go inside the plot's top right
  // corner, into the layout PlotCommands returns, where the falling points leave room.
  void AddBottomRow(QLayout* row);
  QVBoxLayout* PlotCommands() const { return plotCommands_; }
  // The top row, for controls after the information line.
  QHBoxLayout* TopRow() const { return topRow_; }

  // The load steps both windows share: no results yet, the four limits, the y spins usable and
  // the information line.
  void LoadCommon(const QString& yMaxText, const QString& yMinText, const char* info);

  // The start of every press of Analyze / Next Conc.: the next concentration, or 0 once every
  // one has been analysed (then the message is shown and Continue offered).
  int16_t NextConcentration();

  // Draws one point of the plot, outlined in a palette colour.
  virtual void DrawPoint(int c, int a, int outlineColour) = 0;
  // A y limit's spin button moved it to value (already in its box and on the plot's scale):
  // the window keeps it where it keeps its y limits.
  virtual void StoreYLimit(Limit limit, float value) = 0;
  // After any limit's spin: what the window draws again.
  virtual void AfterLimitSpin() = 0;
  // Before the window goes: whatever it must stop.
  virtual void BeforeUnload() {}

  void ScaleFromBoxes();
  EntryBox* Box(Limit limit) const;
  QLineEdit* RgBox(int c) const;
  void ShowRgBox(int c);
  // Shows what is stored for concentration c in its Rg box, with the reason when there is none.
  void ShowStoredRg(int c);
  bool IsSolution(int c) const;

  void Continue();
  void ReturnToMain();
  void Return() override;
  void Unload();

  plot::PlotSurface* plot_ = nullptr;
  QLabel* lblInfo_ = nullptr;
  QPushButton* cmdAnalyze_ = nullptr;
  QPushButton* command1_ = nullptr;
  QPushButton* cmdContinue_ = nullptr;
  QLineEdit* txtConcNum_ = nullptr;
  EntryBox* yMaxBox_ = nullptr;
  EntryBox* yMinBox_ = nullptr;
  EntryBox* xMinBox_ = nullptr;
  EntryBox* xMaxBox_ = nullptr;
  SpinButton* yMaxSpin_ = nullptr;
  SpinButton* yMinSpin_ = nullptr;
  SpinButton* xMinSpin_ = nullptr;
  SpinButton* xMaxSpin_ = nullptr;
  bool allDone_ = false;
  bool unloaded_ = false;

 private:
  void BuildControls(const ApparentRgNames& names);
  QLayout* BuildYColumn(const QString& caption, bool typed);
  QLayout* BuildXRow(bool typed);
  QLayout* BuildRgColumn();
  EntryBox* MakeLimitBox(const char* name, bool typed);
  void SpinLimit(Limit limit, int direction);

  ApparentRgNames names_;
  QVBoxLayout* root_ = nullptr;
  QHBoxLayout* topRow_ = nullptr;
  QVBoxLayout* plotCommands_ = nullptr;
  QLabel* lblRgApp_ = nullptr;
  QLabel* lblApp_ = nullptr;
  QLabel* lblNaught_ = nullptr;
  std::array<QLineEdit*, kRgBoxes + 1> txtRgApp_{};  // index = concentration; 0 unused
  std::array<QLabel*, kRgBoxes + 1> lblRgConc_{};    // the concentration's number beside it
};

}  // namespace vorlane::ui
