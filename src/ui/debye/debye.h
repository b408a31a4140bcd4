// The Debye window: R against q^2 for each solution concentration in turn, a Debye coil fitted
// by grid search giving its apparent Rg and R(q=0), and the way on to Rg vs c.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>

#include "fit/debye_grid_fit.h"
#include "ui/bases/apparent_rg_window.h"
#include "ui/common/background_job.h"

class QMouseEvent;
class QProgressBar;
class QPushButton;

namespace vorlane::ui {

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
class Debye : public ApparentRgWindow {
  Q_OBJECT

 public:
  // Grid fits expected to evaluate more model points than this run off the interface thread,
  // with a progress bar and a Cancel button (about half a second of work).
  static constexpr double kBackgroundPoints = 2e7;

  explicit Debye(WindowContext context, QWidget* parent = nullptr);
  ~Debye() override;

  // Clears the plot and draws the live points of every solution concentration, circled in the
  // concentration's colour. Leaves curConc one past the last solution.
  void DrawDebyePreview() { DrawPreview(); }

  // Fits the Debye coil to conc over the grid in AppState and applies the outcome: stores rgApp
  // and rq0, fills the concentration and Rg boxes, draws the curve, or tells the user why there
  // is none. A long grid runs in the background; FitFinished is emitted once it is applied
  // (at once for a short one).
  void DebyeGridFit(int16_t conc);

  // True while a background fit runs.
  bool FitRunning() const { return fit_.Running(); }
  bool AllAnalyzed() const { return allDone_; }
  float YMax() const { return yMax_; }
  float YMin() const { return yMin_; }

 signals:
  void FitFinished();

 protected:
  // The right button on the background opens the grid setup.
  void mousePressEvent(QMouseEvent* event) override;
  void DrawPoint(int c, int a, int outlineColour) override;
  void StoreYLimit(Limit limit, float value) override;
  void AfterLimitSpin() override;
  void BeforeUnload() override;

 private:
  struct Job;

  void BuildFitControls();
  void Connect();
  void Load();

  // Commands.
  void Analyze();
  void CancelFit();
  void OpenGridSetup();

  // The grid fit.
  void StartBackgroundFit(int16_t conc, const fit::DebyeGrid& grid);
  void FinishBackgroundFit(const Job& job, const fit::DebyeOutcome& out);
  void ApplyOutcome(int16_t conc, const fit::DebyeOutcome& out, const fit::DebyeGrid& grid);
  // The grid the settings describe now.
  fit::DebyeGrid CurrentGrid() const;
  void EndFit();

  float yMax_ = 0;
  float yMin_ = 0;

  QProgressBar* prgFit_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  ClockFace* picClock_ = nullptr;
  // Last, so that a fit still going stops before anything else of the window goes.
  BackgroundJob fit_{this};
};

}  // namespace vorlane::ui
