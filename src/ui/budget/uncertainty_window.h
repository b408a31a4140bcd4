// The uncertainty budget of the summary's analysis: the uncertainties of the inputs typed in, the
// analysis repeated on inputs drawn within them (fit::RunMonteCarlo on a thread of its own), and
// what the draws gave: each result's median, intervals and spread, each source's share of the
// variance and a histogram of the draws.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fit/monte_carlo.h"
#include "state/app_state.h"
#include "ui/common/background_job.h"
#include "ui/common/uncertainty_budget.h"
#include "ui/common/window_context.h"
#include "ui/common/window_font_scaler.h"
#include "ui/widgets/number_field.h"

class QCloseEvent;
class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QResizeEvent;
class QTableWidget;

namespace vorlane::plot {
class PlotSurface;
}

namespace vorlane::ui {

// The three results the draws give, in the order of the window's choice of quantity.
enum class McQuantityId { Mw, Rg, A2 };

// A window of the summary's, its parent: it goes when the summary goes. The summary (the
// parent's BudgetHost face) gives the dn/dc uncertainty and keeps each completed run.
class UncertaintyWindow : public QWidget, public BudgetView {
  Q_OBJECT

 public:
  explicit UncertaintyWindow(WindowContext context, QWidget* parent = nullptr);
  // Stops a run and waits for its thread.
  ~UncertaintyWindow() override;

  // The summary's analysis changed (dn/dc, its uncertainty, the results): the read-only inputs
  // follow it, and results of an analysis that no longer stands leave the screen.
  void AnalysisChanged() override;

  // A run is going.
  bool Running() const { return run_.Running(); }
  // The completed run on screen, if there is one.
  const std::optional<McRun>& ShownRun() const { return shown_; }

  // How many bins the histogram has.
  static constexpr int kBins = 40;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Job;
  struct Outcome;

  // Building the window.
  void BuildControls();
  QGroupBox* BuildInputsFrame();
  QGroupBox* BuildResultsFrame();
  QGroupBox* BuildBudgetFrame();
  QGroupBox* BuildHistogramFrame();
  void FitToFont();
  // The boxes of the settings a run reads.
  std::array<NumberField*, 5> Boxes() const;

  // The settings the boxes give; std::nullopt, with the bad boxes marked, when one is refused.
  std::optional<fit::McSettings> ReadSettings();
  // The words beside the boxes: which of the three percentages leave their source out, the
  // standard's reading and dn/dc as they stand.
  void ShowInputNotes();

  // The run.
  void Run();
  void CancelRun();
  void Finish(const Job& job, Outcome& outcome);

  // The results.
  void ShowRun();
  void ClearResults();
  void ShowBudget();
  void DrawHistogram();
  McQuantityId Chosen() const;

  WindowContext context_;
  const AppState& state_;
  BudgetHost* host_ = nullptr;
  WindowFontScaler fontScaler_;

  std::optional<McRun> shown_;
  double elapsedSeconds_ = 0;

  QLabel* lblInfo_ = nullptr;
  NumberField* txtRayleighErr_ = nullptr;
  bool rayleighTyped_ = false;                        // the user changed the standard's uncertainty
  QString rayleighFromRecord_ = QStringLiteral("0");  // what the standard's record put there
  NumberField* txtConcErr_ = nullptr;
  NumberField* txtConcEachErr_ = nullptr;
  QLineEdit* txtStdReadingErr_ = nullptr;
  QLineEdit* txtDnDcErr_ = nullptr;
  NumberField* txtDraws_ = nullptr;
  NumberField* txtSeed_ = nullptr;
  QLabel* lblRayleighNote_ = nullptr;
  QLabel* lblConcNote_ = nullptr;
  QLabel* lblConcEachNote_ = nullptr;
  QLabel* lblStdReadingNote_ = nullptr;
  QLabel* lblDnDcNote_ = nullptr;
  QLabel* lblReadingsNote_ = nullptr;

  QPushButton* cmdRun_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QPushButton* cmdClose_ = nullptr;
  QProgressBar* prgRun_ = nullptr;
  QLabel* lblStatus_ = nullptr;

  QTableWidget* tblResults_ = nullptr;
  QLabel* lblDraws_ = nullptr;
  QLabel* lblNoResiduals_ = nullptr;
  QGroupBox* fraBudget_ = nullptr;
  QTableWidget* tblBudget_ = nullptr;
  std::array<QRadioButton*, 3> optQuantity_{};
  plot::PlotSurface* picHistogram_ = nullptr;
  // Last, so that a run still going stops before anything else of the window goes.
  BackgroundJob run_{this};
};

}  // namespace vorlane::ui
