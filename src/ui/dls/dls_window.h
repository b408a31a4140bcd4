// The dynamic light scattering window: every correlation function of the measurement with its
// cumulant fit, the chosen one's correlogram, residuals and distribution of decay rates, Γ against
// q² per concentration, D against c, and the measurements the user sets aside.
#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "dls/set_analysis.h"
#include "ui/common/analysis_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vorlane::plot {
class PlotSurface;
}

namespace vorlane::ui {

// Loading the window (constructing it) analyses the state's correlation functions with its DLS
// choices and shows the first measurement's correlogram. Every change of a choice (the order,
// the window's share of β, the distribution, a measurement set aside or restored) goes through
// the state's DLS history, so Undo and Redo take it back and forth, and the analysis is formed
// again from the state. Return goes back to the main window and unloads it.
class DynamicLightScattering : public AnalysisWindow {
  Q_OBJECT

 public:
  explicit DynamicLightScattering(WindowContext context, QWidget* parent = nullptr);

  // The analysis on screen: the one of the state's inputs and choices as they now stand.
  const dls::DlsAnalysis& Analysis() const { return analysis_; }
  // The measurement whose correlogram is drawn (an index into Analysis().measurements).
  int Chosen() const { return chosen_; }

  // The table's column of each item.
  enum Column {
    kSample,
    kAngle,
    kRepeat,
    kDetector,
    kGamma,
    kPdi,
    kBeta,
    kRhApp,
    kUse,
    kFlags,
    kColumns
  };

 private:
  void BuildControls();
  QWidget* BuildChoicesRow();
  void Return() override;

  // Forms the analysis from the state again and shows it, the chosen row kept where it can be.
  void Analyse();
  void ShowChoices();
  void FillTable();
  void ShowResults();
  void DrawChosen();
  void DrawCorrelogram(const dls::DlsMeasurement& m);
  void DrawResiduals(const dls::DlsMeasurement& m);
  void DrawDistribution(const dls::DlsMeasurement& m);
  void DrawRateAgainstQ2();
  void DrawDiffusionAgainstC();
  void UpdateHistoryButtons();

  // The choices changed by the user: into the state's history, analysed again.
  void Change(const DlsChoices& choices);
  void OrderChosen();
  void FractionEntered();
  void DistributionToggled(bool on);
  void SetAsideSelected(bool aside);
  void Undo();
  void Redo();
  void RowChosen();
  // The rows selected in the table, as measurement indices (the chosen one where none is).
  std::vector<int> SelectedMeasurements() const;

  dls::DlsAnalysis analysis_;
  int chosen_ = -1;
  bool returned_ = false;

  QComboBox* cboOrder_ = nullptr;
  QLineEdit* txtFraction_ = nullptr;
  QCheckBox* chkDistribution_ = nullptr;
  QPushButton* cmdSetAside_ = nullptr;
  QPushButton* cmdRestore_ = nullptr;
  QPushButton* cmdUndo_ = nullptr;
  QPushButton* cmdRedo_ = nullptr;
  QPushButton* cmdReturn_ = nullptr;
  QTableWidget* grdRuns_ = nullptr;
  QLabel* lblChosen_ = nullptr;
  QLabel* lblFit_ = nullptr;
  QLabel* lblResult_ = nullptr;
  plot::PlotSurface* picCorrelogram_ = nullptr;
  plot::PlotSurface* picResiduals_ = nullptr;
  plot::PlotSurface* picDistribution_ = nullptr;
  plot::PlotSurface* picGammaQ2_ = nullptr;
  plot::PlotSurface* picDvsC_ = nullptr;
  QLabel* lblDistribution_ = nullptr;
};

}  // namespace vorlane::ui
