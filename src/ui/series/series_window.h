// A series of samples: raw data files analysed alike on every core, one table, and the scaling
// laws Rg = K Mw^nu and A2 ∝ Mw^-gamma with their log-log plots. The files run through the batch
// tool's own per-file runner, so the window and vorlane-analyze give the same numbers.
#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/file_run.h"
#include "fit/scaling_law.h"
#include "ui/common/background_job.h"
#include "ui/common/window_context.h"
#include "ui/common/window_font_scaler.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTableWidget;

namespace vorlane::plot {
class PlotSurface;
}

namespace vorlane::ui {

class NumberField;

// What the table shows of one file.
struct SeriesRow {
  std::string path;
  bool run = false;  // a run reached the file (analysed, refused or left out by a cancel)
  int status = 0;
  std::string message;
  bool analysed = false;
  bool replayed = false;  // from the session beside the file
  std::string method;     // "Berry 2", "Debye"; empty when nothing was extrapolated
  batch::FileNumbers numbers;
  std::vector<std::string> warnings;
};

// The row of a finished file.
SeriesRow SeriesRowOf(const batch::FileRun& run);

// The settings of the window's analysis, as the boxes hold them; a box the method does not use
// (disabled) leaves its setting as a route starts.
struct SeriesSettings {
  // Each file takes the route the comparison of formalisms recommends for it, as the batch tool
  // does without --method; route, autoRange and rgOrder are not read then.
  bool recommended = false;
  // The method, its order and where Rg comes from (the zero-concentration line: no Rg vs c
  // order then).
  Route route;
  bool autoRange = false;
  int rgOrder = 1;
  int cOverROrder = 1;
  std::string dnDc;  // as typed; empty: no Mw and A2
  std::string dnDcErr;
  std::string standardRayleigh;  // cm^-1 as typed; empty: the file's standard must be known
  bool useSessions = false;
  // The readings that look like dust: left alone, listed, or deleted before each file's route.
  fit::DustMode dust = fit::DustMode::Off;
  double dustSigmas = fit::kDefaultDustSigmas;
};

// The batch tool's options for the same analysis of every file, with --scaling (files not
// included).
std::vector<std::string> ToolArguments(const SeriesSettings& settings);

class SeriesWindow : public QWidget {
  Q_OBJECT

 public:
  // openFile opens a data file in the main window (a double-clicked row).
  using OpenFile = std::function<void(const std::string& path)>;
  SeriesWindow(WindowContext context, OpenFile openFile, QWidget* parent = nullptr);
  ~SeriesWindow() override;

  // Adds files to the list (as absolute paths), skipping those it holds; the results of an
  // earlier run go, since they no longer describe the list.
  void AddFiles(const std::vector<std::string>& paths);
  const std::vector<std::string>& Files() const { return files_; }
  const std::vector<SeriesRow>& Rows() const { return rows_; }

  SeriesSettings Settings() const;
  // The task every file is analysed with; std::nullopt (with the box marked) when a box cannot
  // be read.
  std::optional<batch::FileTask> Task();

  bool Running() const { return run_.Running(); }
  // The laws of the last run that finished, the samples they were fitted to and its table.
  const fit::ScalingLaws& Laws() const { return laws_; }
  const std::vector<fit::SampleResult>& Samples() const { return samples_; }
  const std::string& TableCsv() const { return tableCsv_; }

  // Files analysed side by side (the number of cores unless set).
  void SetJobs(int jobs) { jobs_ = jobs; }

 public slots:
  void Analyse();
  void Cancel();

 signals:
  void FileFinished(int index);
  void RunFinished();

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Job;
  void BuildControls();
  QWidget* BuildFilesRow();
  QWidget* BuildSettings();
  QWidget* BuildRunRow();
  QWidget* BuildPlots();
  void ApplyDefaults();
  void SettingsChanged();
  void UpdateOrderLimits();
  void UpdateCommands();
  // The results go: the table back to "Not analysed", the plots and laws cleared.
  void ForgetResults();
  void FillTable();
  // Rows as high as their text needs, and the table as high as its rows (the plots keeping
  // their room) until the user moves the divider.
  void FitRowsToFont();
  void FitTableToRows();
  void FillRow(int row, size_t index);
  void ShowFileDone(size_t index, const SeriesRow& row);
  void Finish(const Job& job, const std::vector<batch::FileRun>& runs);
  void DrawLaws();
  void RemoveSelected();
  void ClearFiles();
  void AddWithDialog();
  void ExportTable();
  void OpenRow(int row);

  WindowContext context_;
  OpenFile openFile_;
  int jobs_ = 0;
  std::vector<std::string> files_;
  std::vector<SeriesRow> rows_;  // one per file, in the list's order
  fit::ScalingLaws laws_;
  std::vector<fit::SampleResult> samples_;
  std::string tableCsv_;
  bool haveResults_ = false;
  WindowFontScaler fontScaler_;
  QSplitter* split_ = nullptr;
  bool splitMovedByUser_ = false;

  QPushButton* cmdAddFiles_ = nullptr;
  QPushButton* cmdRemove_ = nullptr;
  QPushButton* cmdClear_ = nullptr;
  QLabel* lblCount_ = nullptr;
  QComboBox* cboMethod_ = nullptr;
  QSpinBox* spnOrder_ = nullptr;
  QCheckBox* chkAutoRange_ = nullptr;
  QComboBox* cboRgFrom_ = nullptr;
  QSpinBox* spnRgOrder_ = nullptr;
  QSpinBox* spnCrOrder_ = nullptr;
  NumberField* txtDnDc_ = nullptr;
  NumberField* txtDnDcErr_ = nullptr;
  NumberField* txtStandardRayleigh_ = nullptr;
  QCheckBox* chkUseSessions_ = nullptr;
  QComboBox* cboDust_ = nullptr;
  QDoubleSpinBox* spnDustSigmas_ = nullptr;
  QLabel* lblRoute_ = nullptr;
  QLineEdit* txtCommand_ = nullptr;
  QPushButton* cmdAnalyse_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QProgressBar* prgRun_ = nullptr;
  QLabel* lblStatus_ = nullptr;
  QTableWidget* table_ = nullptr;
  plot::PlotSurface* picRgMw_ = nullptr;
  plot::PlotSurface* picA2Mw_ = nullptr;
  QLabel* lblNu_ = nullptr;
  QLabel* lblGamma_ = nullptr;
  QPushButton* cmdExportTable_ = nullptr;
  QPushButton* cmdClose_ = nullptr;
  // Last, so that a run still going stops before anything else of the window goes.
  BackgroundJob run_{this};
};

}  // namespace vorlane::ui
