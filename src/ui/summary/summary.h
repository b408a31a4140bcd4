// The summary window: the measurement's particulars, the results by concentration, dn/dc with
// Mw and A2, Save to Disk, the report and the uncertainty budget.
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "report/analysis_report.h"
#include "state/app_state.h"
#include "ui/common/analysis_window.h"
#include "ui/common/dn_dc_receiver.h"
#include "ui/common/uncertainty_budget.h"
#include "ui/common/window_font_scaler.h"

class QEvent;
class QGridLayout;
class QGroupBox;
class QHideEvent;
class QLabel;
class QLayout;
class QPlainTextEdit;
class QPushButton;
class QResizeEvent;
class QShowEvent;

namespace vorlane::ui {

class EntryBox;

// Loading the window (constructing it) fills its labels from the state and sets summaryLoaded.
// The caller shows it; it opens maximised.
class Summary : public AnalysisWindow, public DnDcReceiver, public BudgetHost {
  Q_OBJECT

 public:
  explicit Summary(WindowContext context, QWidget* parent = nullptr);
  // Its own windows (the uncertainty budget) go first, while the summary they ask is whole.
  ~Summary() override;

  // The optical constant, Mw and A2 from dnDc and the c/R(q=0) vs c fit: stored in the state and
  // shown. When Mw cannot be formed the user is told why and none is kept.
  void ComputeResults();

  // Puts a text into the dn/dc box without taking it as dn/dc.
  void SetDnDcTextQuietly(const QString& text);
  void OfferDnDc(float estimate) override;
  void TakeDnDcFromBox() override;
  // Lets the Zimm Plot command be used when an Mw of these fits exists.
  void EnableZimmPlot();
  void FocusDnDc();
  // The kept results formed again from their dn/dc and uncertainty, and where they were saved.
  void RestoreResults(const QString& dnDcText, const QString& dnDcErrText) override;

  // What Save Report... writes now: the analysis with the dn/dc uncertainty as typed, the
  // comparison when it was looked at, and the last run of the uncertainty budget while the
  // analysis is still the one it was made from.
  report::ReportInput ReportInputNow() const;

  // Kept for the report while the analysis stays the one it was made from.
  void KeepRun(const McRun& run) override { lastMc_ = run; }

  // The number of concentration rows of the results table (lblConc(1) .. lblConc(20)).
  static constexpr int kTableRows = 20;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  // The uncertainty budget goes and comes back with the summary.
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Return() override { ReturnToMain(); }
  // Building the window.
  void BuildControls();
  QGroupBox* BuildGenInfoFrame();
  QGroupBox* BuildFinalResultsFrame();
  QGroupBox* BuildResByConFrame();
  QGroupBox* BuildGlobalZimmFrame();
  QGroupBox* BuildZeroConcFrame();
  // The route of the Rg shown and the zero-concentration line: the one in use, or the
  // recommended one as a cross-check with a sentence where the two radii disagree (rgErr is the
  // error of the Rg in use).
  void ShowZeroConcLine(const std::optional<double>& rgErr);
  QLayout* BuildCommandRow();
  // Sizes that follow the font: the box widths, the table's columns, the buttons.
  void FitToFont();

  // The load steps.
  void LoadSummary();
  // The standard errors of the two-step results and the global Zimm fit, from the state and
  // the uncertainty typed beside dn/dc.
  void ShowUncertainties();
  // Rh and Rg/Rh from the correlation functions, where the measurement has them (hidden else).
  void ShowDls();
  // No Mw: 0 in the state and on screen, no Zimm plot, nothing kept.
  void ClearResults();
  // Keeps the results on screen in the state, as unsaved unless they are the kept ones again.
  void KeepResults();
  // Under the commands: how the results on screen are kept (KeptResults::savedNote).
  void ShowSaved(const std::string& note);
  // The dn/dc uncertainty as typed, into the state (0 when it is not a number).
  void TakeDnDcErr();

  // Commands and entries.
  void TakeDnDc();
  void DnDcErrEntered();
  void SaveToDisk();
  // Writes the PDF report of the analysis as it stands to a file the user chooses.
  void SaveReport();
  void ZimmPlot();
  // Opens the uncertainty budget of the results on screen (the window kept from before, if any).
  void OpenBudget();
  // The results, dn/dc or its uncertainty changed: the budget window follows.
  void AnalysisChanged();
  // The uncertainty budget window of these results, when it is loaded.
  QWidget* OwnBudget() const;
  void FigureDnDc();
  void ReturnToMain();

  // Where the windows of the later steps come up; until they are registered nothing opens.
  void ShowZimmWindow();
  void ShowCauchyWindow();

  // The name the save dialog last returned here, preset when the data file gives none.
  std::string lastSaveName_;
  bool returned_ = false;
  WindowFontScaler fontScaler_;

  QPushButton* cmdSave_ = nullptr;
  QPushButton* cmdReport_ = nullptr;
  QPushButton* cmdZimm_ = nullptr;
  QPushButton* cmdReturn_ = nullptr;
  QPushButton* cmdFigure_ = nullptr;
  QPushButton* cmdBudget_ = nullptr;

  bool budgetWasShown_ = false;  // hidden with the summary, to come back with it
  // The last run the budget window completed, with what it was made from.
  std::optional<McRun> lastMc_;

  QLabel* lblFileInfo_ = nullptr;
  QLabel* lblDate_ = nullptr;
  QLabel* lblOper_ = nullptr;
  QLabel* lblFitMethod_ = nullptr;
  QPlainTextEdit* txtLabel_ = nullptr;
  QLabel* lblRayStd_ = nullptr;
  QLabel* lblRIExp_ = nullptr;
  QLabel* lblLam_ = nullptr;
  QLabel* lblStdRI_ = nullptr;
  QLabel* lblSolvRI_ = nullptr;
  QLabel* lblStandardInUse_ = nullptr;

  EntryBox* txtDnDc_ = nullptr;
  EntryBox* txtDnDcErr_ = nullptr;
  QLabel* lblMw_ = nullptr;
  QLabel* lblA2_ = nullptr;
  QLabel* lblRg_ = nullptr;
  QLabel* lblMwErr_ = nullptr;
  QLabel* lblA2Err_ = nullptr;
  QLabel* lblRgErr_ = nullptr;
  // Each result as it is quoted: value and error rounded together ("201,500 ± 7,400").
  QLabel* lblMwQuoted_ = nullptr;
  QLabel* lblA2Quoted_ = nullptr;
  QLabel* lblRgQuoted_ = nullptr;
  QLabel* lblRgTrueErr1_ = nullptr;
  QLabel* lblR001_ = nullptr;
  QLabel* lblGlobalMw_ = nullptr;
  QLabel* lblGlobalRg_ = nullptr;
  QLabel* lblGlobalA2_ = nullptr;
  QLabel* lblGlobalNote_ = nullptr;
  QLabel* lblRgRoute_ = nullptr;
  QLabel* lblRh_ = nullptr;
  QLabel* lblRhErr_ = nullptr;
  QLabel* lblRhQuoted_ = nullptr;
  QLabel* lblRho_ = nullptr;
  QLabel* lblRhoErr_ = nullptr;
  QLabel* lblRhoQuoted_ = nullptr;
  QLabel* lblDlsNote_ = nullptr;
  std::vector<QWidget*> dlsWidgets_;
  QLabel* lblLineRg_ = nullptr;
  QLabel* lblLineNote_ = nullptr;
  QLabel* lblSaved_ = nullptr;
  QGridLayout* resultsGrid_ = nullptr;

  // Index 0 unused, as in the state's per-concentration arrays.
  std::array<QLabel*, kTableRows + 1> lblConc_{};
  std::array<QLabel*, kTableRows + 1> lblRgapp_{};
  std::array<QLabel*, kTableRows + 1> lblCovR0C_{};
  QLabel* lblRgTrue0_ = nullptr;
  QLabel* lblCovR00_ = nullptr;
  QGridLayout* tableGrid_ = nullptr;
};

}  // namespace vorlane::ui
