// The Debye window: R against q^2 for each solution concentration in turn, a Debye coil fitted
// by grid search giving its apparent Rg and R(q=0), and the way on to Rg vs c.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <thread>

#include "fit/debye_grid_fit.h"
#include "state/app_state.h"
#include "ui/common/window_context.h"

class QCloseEvent;
class QLabel;
class QLayout;
class QLineEdit;
class QMouseEvent;
class QProgressBar;
class QPushButton;

namespace vorlane::plot {
class PlotSurface;
}

namespace vorlane::ui {

class SpinButton;

// A small clock face, drawn by the window itself, shown while a grid fit runs.
class ClockFace : public QWidget {
  Q_OBJECT

 public:
  explicit ClockFace(QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Loading the window (constructing it) runs the load steps and sets debyeLoaded. The caller
// shows it (it opens maximised), then calls DrawDebyePreview and sets curConc to 0.
class Debye : public QWidget {
  Q_OBJECT

 public:
  // The highest solution concentration a data set may hold: one Rg box for each.
  static constexpr int kRgBoxes = kMaxConcs - 1;
  // Grid fits expected to evaluate more model points than this run off the interface thread,
  // with a progress bar and a Cancel button (about half a second of work).
  static constexpr double kBackgroundPoints = 2e7;

  explicit Debye(WindowContext context, QWidget* parent = nullptr);
  ~Debye() override;

  // Clears the plot and draws the live points of every solution concentration, circled in the
  // concentration's colour. Leaves curConc one past the last solution.
  void DrawDebyePreview();

  // Fits the Debye coil to conc over the grid in AppState and applies the outcome: stores rgApp
  // and rq0, fills the concentration and Rg boxes, draws the curve, or tells the user why there
  // is none. A long grid runs in the background; FitFinished is emitted once it is applied
  // (at once for a short one).
  void DebyeGridFit(int16_t conc);

  // True while a background fit runs.
  bool FitRunning() const { return job_ != nullptr; }
  bool AllAnalyzed() const { return allAnalyzed_; }
  float YMax() const { return yMax_; }
  float YMin() const { return yMin_; }

 signals:
  void FitFinished();

 protected:
  // Closing the window from its frame is Return to Main.
  void closeEvent(QCloseEvent* event) override;
  // The right button on the background opens the grid setup.
  void mousePressEvent(QMouseEvent* event) override;

 private:
  struct Job;

  // Building the window.
  void BuildControls();
  QLayout* BuildTopRow();
  QLayout* BuildYColumn();
  QLayout* BuildXRow();
  QLayout* BuildConcRow();
  QLayout* BuildRgColumn();
  void BuildPlotOverlay();
  void Connect();
  void Load();

  // Commands.
  void Analyze();
  void Continue();
  void ReturnToMain();
  void CancelFit();
  void OpenGridSetup();

  // Limits.
  void SpinYMax(int direction);
  void SpinYMin(int direction);
  void SpinXMax(int direction);
  void SpinXMin(int direction);
  void ScaleFromBoxes();

  // The grid fit.
  void StartBackgroundFit(int16_t conc, const fit::DebyeGrid& grid);
  void FinishBackgroundFit(const std::shared_ptr<Job>& job, const fit::DebyeOutcome& out);
  void ApplyOutcome(int16_t conc, const fit::DebyeOutcome& out, const fit::DebyeGrid& grid);
  // The grid the settings describe now.
  fit::DebyeGrid CurrentGrid() const;
  void EndFit();
  void StopWorker();

  void DrawPoint(int c, int a, int outlineColour);
  QLineEdit* RgBox(int c) const;
  void ShowRgBox(int c);
  void Unload();

  WindowContext context_;
  AppState& state_;
  float yMax_ = 0;
  float yMin_ = 0;
  bool allAnalyzed_ = false;
  bool unloaded_ = false;
  std::shared_ptr<Job> job_;
  std::thread worker_;

  QLabel* lblInfo_ = nullptr;
  QPushButton* cmdAnalyze_ = nullptr;
  QPushButton* command1_ = nullptr;
  QProgressBar* prgFit_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  plot::PlotSurface* picDebye_ = nullptr;
  ClockFace* picClock_ = nullptr;
  QPushButton* cmdContinue_ = nullptr;
  QLineEdit* txtYmax_ = nullptr;
  QLineEdit* txtYmin_ = nullptr;
  QLineEdit* txtXmin_ = nullptr;
  QLineEdit* txtXmax_ = nullptr;
  SpinButton* spin2_ = nullptr;
  SpinButton* spin1_ = nullptr;
  SpinButton* spnXmin_ = nullptr;
  SpinButton* spnXmax_ = nullptr;
  QLineEdit* txtConcNum_ = nullptr;
  QLabel* lblRgApp_ = nullptr;
  QLabel* lblApp_ = nullptr;
  QLabel* lblNaught_ = nullptr;
  std::array<QLineEdit*, kRgBoxes + 1> txtRgApp_{};  // index = concentration; 0 unused
  std::array<QLabel*, kRgBoxes + 1> lblRgConc_{};    // the concentration's number beside it
};

}  // namespace vorlane::ui
