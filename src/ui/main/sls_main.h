// The main window: opens raw data files, shows the three preview plots, screens points and
// hands over to the analysis windows.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "fit/batch_analysis.h"
#include "fit/dust_screen.h"
#include "geometry/preview_math.h"
#include "io/measurement.h"
#include "io/raw_data_reader.h"
#include "state/app_state.h"
#include "ui/common/dialogs.h"
#include "ui/common/window_registry.h"

class QAction;
class QDragEnterEvent;
class QMenuBar;
class QDropEvent;

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

namespace vorlane::plot {
class PlotSurface;
}

namespace vorlane::ui {

class EntryBox;
class SpinButton;
class ProgramWindows;

// The name the worksheet dialog offers: the file chosen last, or before any, the data file's name
// and folder with the extension .DAT.
std::string WorksheetNameFor(const std::string& lastChosen, const std::string& dataFilePath);

class SLSMain : public QWidget {
  Q_OBJECT

 public:
  SLSMain(AppState& state, Dialogs& dialogs, QWidget* parent = nullptr);
  ~SLSMain() override;

  // The analysis windows this window opens, and the reset unloads.
  WindowRegistry& Windows();

 public slots:
  // The Open command: reset (after the first use), file dialog, reading, preview plots.
  void OpenGal();
  // The Open command on a file chosen elsewhere (the command line, a drop): everything the
  // Open command does after its dialog.
  void OpenFile(const QString& path);
  // The files named on the command line: the first is opened once the event loop runs, so its
  // messages come up over the shown window.
  void OpenAtStart(const QStringList& files);
  // File > Open Measurement Set: a folder of correlator files, listed by sample for the user to
  // give roles and concentrations; the set file written is opened as any file is.
  void OpenMeasurementSet();
  void OpenMeasurementFolder(const QString& folder);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // A single local file dropped on the window is opened as if chosen in the Open dialog.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Building the window.
  void BuildControls();
  QGroupBox* BuildCommandPanel();
  QGroupBox* BuildAngDepFrame();
  QGroupBox* BuildConcDepFrame();
  QGroupBox* BuildIsinFrame();
  QGroupBox* BuildInfoFrame();
  void RegisterWindows();
  void StartUp();

  // Opening and resetting.
  void ResetProgram();
  // Open with the file chooser given: nothing happens for std::nullopt (a cancelled dialog) or a
  // file that cannot be read; the analysis on screen is reset only for a file that was read.
  void OpenChosen(const std::function<std::optional<std::string>()>& choose);
  // The first half of every Open: the file read on the side, then, only once it has been read,
  // the question about results never saved. std::nullopt when the file was refused (the reason
  // shown; refused is set) or the user keeps the results.
  // A measurement without a data set (one correlator file) is refused.
  // What a file is read with besides its text: the laboratory's standards, where the user's
  // configuration folder holds a standards.csv (one that cannot be read is said and passed
  // over).
  io::StandardSettings StandardSettingsToRead();
  std::optional<io::Measurement> ReadToOpen(
      const std::string& path, const std::function<io::Measurement(const io::InputCallback&)>& read,
      bool* refused = nullptr);
  // The second half: the data set read from path replaces the analysis on screen.
  void ShowOpened(const std::string& path, io::Measurement read);
  void ShowDataSet(DataSet data);
  void SetDataCommandsEnabled(bool enabled);

  // Preview plots.
  void DrawIsinPlot();
  void ShowAngDepPlot();
  void ShowConcDepPlot();
  void DrawAngDepPoints();
  void DrawConcDepPoints();
  void SetDeletedPointStyle();
  void SetLivePointStyle();
  void ApplyAngDepLimits();
  void ApplyConcDepLimits();

  // Screening.
  void KillConc();
  void KillAngle();
  void SpinBy(int step);
  void ShowSelection();
  void KillSelection();
  void RestoreEverything();
  void ShowSurvivors();
  void PickAngDepPoint(double x, double y);
  void PickConcDepPoint(double x, double y);
  void AskToKill(int16_t conc, int16_t angle, bool angDepFirst);

  // The readings that look like dust: found, ringed on both dependence plots, deleted as one.
  void FindDust();
  void DeleteSuggested();
  // The suggestions, while the screening is the one they were found on (cleared otherwise).
  const std::vector<fit::DustSuggestion>& CurrentDust();
  void RingDust(plot::PlotSurface* plot, geometry::PreviewPlot which);
  // Moves a y limit of the plot out, in its box, where a ring would otherwise cross the frame.
  void GiveRingsRoom(plot::PlotSurface* plot, EntryBox* yMax, EntryBox* yMin,
                     geometry::PreviewPlot which);
  // Why a ringed reading is suggested, for its tooltip; empty for any other.
  std::string DustTip(int conc, int angle);

  // Other commands.
  void ViewData();
  void OpenRoute(AngularMethod method, WindowId id);
  // The Debye plot at one angle, loaded afresh for the data as they are screened now.
  void OpenOneAngle();
  // The dynamic light scattering of the correlation functions the measurement carries.
  void OpenDls();
  void DrawRoutePreview(QWidget* route);
  void MakeOriginWorksheet();

  // Sessions and the screening history (the File and Edit menus).
  QMenuBar* BuildMenuBar();
  void SaveSession();
  // Writes the data set open, whatever format it came from, as a raw data file.
  void SaveRawData();
  void OpenSession();
  // Opens and replays the session at path; once it is replayed, asks before unsaved results are
  // lost.
  void OpenSessionFile(const std::string& path);
  void Undo();
  void Redo();
  // Undo and Redo say what they would undo or redo, and are usable only then.
  void UpdateHistoryActions();
  // After the screening changed from the menu: the previews, Results and the history follow.
  void ScreeningChanged(const std::string& info);
  // The summary of the kept results, formed again, while they are still those of the data.
  void ShowKeptResults();
  void UpdateResultsCommand();
  // Asks before results that were never saved are lost; true to go on.
  bool MayLoseResults(const std::string& question);
  void EndProgram();

  void SetInfo(const std::string& text);

  AppState& state_;
  Dialogs& dialogs_;
  WindowRegistry windows_;
  // The analysis windows, registered with windows_, and what they keep between openings.
  std::unique_ptr<ProgramWindows> programWindows_;
  // The analysis a "Session saved to ..." line in the information box speaks of.
  std::optional<ResultInputs> sessionSavedFor_;

  QPushButton* cmdOpenGal_ = nullptr;
  QPushButton* cmd3DExit_ = nullptr;
  QPushButton* cmd3DKillConc_ = nullptr;
  QPushButton* cmd3DKillAngle_ = nullptr;
  QPushButton* cmd3DYes_ = nullptr;
  QPushButton* cmd3DNo_ = nullptr;
  SpinButton* spnSelect_ = nullptr;
  QPushButton* cmd3DSurvivors_ = nullptr;
  QPushButton* cmd3DViewData_ = nullptr;
  QPushButton* cmdGuinier_ = nullptr;
  QPushButton* cmdOrigin_ = nullptr;
  QPushButton* cmdDebye_ = nullptr;
  QPushButton* cmdSpecial_ = nullptr;
  QPushButton* cmdOneAngle_ = nullptr;
  QPushButton* cmdResults_ = nullptr;
  QPushButton* cmdDls_ = nullptr;
  QPushButton* cmdFindDust_ = nullptr;
  QPushButton* cmdDeleteSuggested_ = nullptr;
  QAction* actOpenSession_ = nullptr;
  QAction* actSaveSession_ = nullptr;
  QAction* actSaveRawData_ = nullptr;
  QAction* actUndo_ = nullptr;
  QAction* actRedo_ = nullptr;

  plot::PlotSurface* picAngDep_ = nullptr;
  plot::PlotSurface* picConcDep_ = nullptr;
  plot::PlotSurface* picISin_ = nullptr;
  EntryBox* angDepYmin_ = nullptr;
  EntryBox* angDepYmax_ = nullptr;
  EntryBox* concDepYmin_ = nullptr;
  EntryBox* concDepYmax_ = nullptr;
  EntryBox* iSinYmin_ = nullptr;
  EntryBox* iSinYmax_ = nullptr;
  QPlainTextEdit* txtInfo_ = nullptr;

  // The last Find Dust: its suggestions and the readings and file they were found on.
  std::vector<fit::DustSuggestion> dust_;
  fit::BatchOptions dustScreen_;  // the screen that found them
  PointFloats dustFor_{};
  int16_t dustOpenCount_ = -1;
};

}  // namespace vorlane::ui
