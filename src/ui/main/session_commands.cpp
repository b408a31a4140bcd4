// The main window's File and Edit menus: analysis sessions and the screening history.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <cmath>
#include <limits>

#include "batch/dls_state.h"
#include "batch/file_run.h"
#include "io/raw_data_reader.h"
#include "io/session.h"
#include "io/text_file.h"
#include "state/errors.h"
#include "state/screening_history.h"
#include "text/number_text.h"
#include "ui/common/inputs_view.h"
#include "ui/common/qt_dialogs.h"
#include "ui/main/sls_main.h"
#include "ui/widgets/widget_factory.h"

namespace vorlane::ui {

namespace {

// Builds the File and Edit menus and carries out their session, raw data and history commands.
// Saving gathers the current analysis, asks for a path, writes the file and reports in the info
// box. Opening works the other way: the session is replayed into a separate state, and only a
// completed replay replaces the analysis in the program. Undo and Redo work on the history in the
// shared state, and UpdateHistoryActions keeps the menu entries in step with it, so it has to run
// after anything that changes the data or the screening.
const char kSessionFilter[] = "Vorlane session (*.vsession)";

// The session's name offered beside the data file: /data/PS900K.GAL -> /data/PS900K.vsession.
std::string SessionNameFor(const std::string& dataFilePath) {
  const QFileInfo data(QString::fromStdString(dataFilePath));
  // Only the last suffix is dropped, so run.2.GAL becomes run.2.vsession. A path with nothing
  // before its last dot has no name to offer, and the general pattern is used.
  if (data.completeBaseName().isEmpty()) return "*.vsession";
  return (data.dir().filePath(data.completeBaseName()) + QStringLiteral(".vsession")).toStdString();
}

}  // namespace

QMenuBar* SLSMain::BuildMenuBar() {
  auto* bar = new QMenuBar(this);
  bar->setObjectName(QStringLiteral("mnuMain"));
  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  const auto action = [this](QMenu* menu, const char* name, const QString& text,
                             const QList<QKeySequence>& keys, void (SLSMain::*slot)()) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  action(file, "actOpenGal", QStringLiteral("&Open .GAL..."), {}, &SLSMain::OpenGal);
  action(file, "actOpenMeasurementSet", QStringLiteral("Open &Measurement Set..."), {},
         &SLSMain::OpenMeasurementSet);
  actOpenSession_ = action(file, "actOpenSession", QStringLiteral("Open &Session..."),
                           {QKeySequence(QStringLiteral("Ctrl+O"))}, &SLSMain::OpenSession);
  actSaveSession_ = action(file, "actSaveSession", QStringLiteral("Save Session &As..."),
                           {QKeySequence(QStringLiteral("Ctrl+S"))}, &SLSMain::SaveSession);
  actSaveRawData_ = action(file, "actSaveRawData", QStringLiteral("Save as Ra&w Data File..."), {},
                           &SLSMain::SaveRawData);
  file->addSeparator();
  QAction* series = file->addAction(QStringLiteral("Se&ries..."));
  series->setObjectName(QStringLiteral("actSeries"));
  series->setToolTip(
      QStringLiteral("Analyses many files alike: one table, and Rg and A2 against Mw."));
  connect(series, &QAction::triggered, this, [this] {
    if (QWidget* window = windows_.Show(WindowId::Series)) {
      window->raise();
      window->activateWindow();
    }
  });
  file->addSeparator();
  action(file, "actExit", QStringLiteral("E&xit"), {}, &SLSMain::EndProgram);
  QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
  actUndo_ = action(edit, "actUndo", QStringLiteral("&Undo"),
                    {QKeySequence(QStringLiteral("Ctrl+Z"))}, &SLSMain::Undo);
  actRedo_ =
      action(edit, "actRedo", QStringLiteral("&Redo"),
             {QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))},
             &SLSMain::Redo);
  actSaveSession_->setEnabled(false);
  actSaveRawData_->setEnabled(false);
  actUndo_->setEnabled(false);
  actRedo_->setEnabled(false);
  return bar;
}

void SLSMain::UpdateHistoryActions() {
  if (actUndo_ == nullptr) return;
  const ScreeningHistory& h = state_.screening;
  const bool data = state_.data.numAngles > 0;
  actUndo_->setEnabled(data && !h.done.empty());
  actUndo_->setText(h.done.empty() || !data ? QStringLiteral("&Undo")
                                            : Q("&Undo " + StepsName(LastDoneSteps(h))));
  actRedo_->setEnabled(data && !h.undone.empty());
  actRedo_->setText(h.undone.empty() || !data ? QStringLiteral("&Redo")
                                              : Q("&Redo " + StepsName(NextUndoneSteps(h))));
  actSaveSession_->setEnabled(data);
  actSaveRawData_->setEnabled(data);
}

// The common ending of Undo and Redo. It must follow the change of state, because everything it
// refreshes is read from there.
void SLSMain::ScreeningChanged(const std::string& info) {
  DrawAngDepPoints();
  DrawConcDepPoints();
  UpdateResultsCommand();
  UpdateHistoryActions();
  SetInfo(info);
}

void SLSMain::Undo() {
  const std::string name = StepsName(LastDoneSteps(state_.screening));
  if (UndoStep(state_)) ScreeningChanged("Undone: " + name + ".");
}

void SLSMain::Redo() {
  const std::string name = StepsName(NextUndoneSteps(state_.screening));
  if (RedoStep(state_)) ScreeningChanged("Done again: " + name + ".");
}

void SLSMain::SaveSession() {
  if (state_.data.numAngles == 0) return;
  FileDialogSpec request;
  request.title = "Save Session";
  request.filters = {kSessionFilter};
  request.defaultExtension = "vsession";
  request.presetName = SessionNameFor(state_.dataFilePath);
  request.purpose = FilePurpose::Replace;
  const std::optional<std::string> chosen = dialogs_.ChooseFile(request);
  if (!chosen || chosen->empty()) return;
  std::string why;
  const std::optional<std::string> bytes = batch::FileBytes(state_.dataFilePath, why);
  if (!bytes) {
    dialogs_.Message("The session was not saved: " + why);
    return;
  }
  // The user's inputs (dn/dc's uncertainty, the dn/dc window's pairs) are the state's own.
  io::Session session = io::SessionOf(state_, *bytes, *chosen);
  // The light scattering choices go with it, and what they give, for the replay to check.
  session.dls = batch::SessionDlsOfState(state_);
  try {
    io::WriteSessionFile(*chosen, session);
  } catch (const FileWriteError& e) {
    dialogs_.Message(std::string("The session was not saved.\r") + e.what());
    return;
  }
  // The session keeps the results on screen: leaving no longer loses them.
  if (KeptResultsCurrent(state_)) {
    state_.keptResults.saved = true;
    state_.keptResults.savedTo = *chosen;
    state_.keptResults.savedNote = "Results kept in the session " + *chosen;
  }
  SetInfo("Session saved to " + *chosen + ".");
  // The line stands for this analysis only; showEvent takes it down once the analysis moves on.
  sessionSavedFor_ = ResultInputsOf(state_);
}

void SLSMain::SaveRawData() {
  if (state_.data.numAngles == 0) return;
  FileDialogSpec request;
  request.title = "Save as Raw Data File";
  request.filters = {"Raw data file (*.GAL)"};
  request.defaultExtension = "GAL";
  const QFileInfo data(QString::fromStdString(state_.dataFilePath));
  request.presetName =
      (data.dir().filePath(data.completeBaseName()) + QStringLiteral(".GAL")).toStdString();
  request.purpose = FilePurpose::Replace;
  const std::optional<std::string> chosen = dialogs_.ChooseFile(request);
  if (!chosen || chosen->empty()) return;
  // The measurement as it was read: readings deleted while screening are written back, since
  // the screening belongs to the session, not to the file; those the file deleted stay deleted.
  DataSet measured = state_.data;
  measured.intensity = ReadingsAsRead(state_);
  try {
    io::ReplaceTextFile(*chosen, io::RawDataText(measured));
  } catch (const FileWriteError& e) {
    dialogs_.Message(std::string("The raw data file was not written.\r") + e.what());
    return;
  }
  SetInfo("The data were written to " + *chosen + " as a raw data file.");
}

void SLSMain::OpenSession() {
  FileDialogSpec request;
  request.title = "Open Session";
  request.filters = {kSessionFilter};
  request.presetName = "*.vsession";
  const std::optional<std::string> chosen = dialogs_.ChooseFile(request);
  if (!chosen || chosen->empty()) return;
  OpenSessionFile(*chosen);
}

void SLSMain::OpenSessionFile(const std::string& path) {
  const std::optional<std::string> chosen = path;

  // Everything is checked and replayed on the side; the program's state changes only at the end.
  batch::SessionQuestions questions;
  questions.locate = [this](const io::Session& session) -> std::optional<std::string> {
    const Answer locate = dialogs_.Ask(
        "The data file of the session was not found:\r" + session.dataPath + "\r\rLocate it?",
        "Open Session", Buttons::YesNo, Answer::Yes);
    if (locate != Answer::Yes) return std::nullopt;
    FileDialogSpec find;
    find.title = "Locate " + QFileInfo(Q(session.dataPath)).fileName().toStdString();
    find.filters = {"Raw data file (*.GAL)", "All files (*)"};
    find.presetName = "*.GAL";
    return dialogs_.ChooseFile(find);
  };
  questions.replayChanged = [this](const std::string& dataPath) {
    return dialogs_.Ask("The data file " + dataPath +
                            " has changed since the session was saved.\r\rReplay the session on "
                            "it anyway?",
                        "Open Session", Buttons::YesNo, Answer::No) == Answer::Yes;
  };
  std::optional<batch::SessionReplay> replay;
  try {
    replay = batch::ReplaySessionFile(*chosen, std::nullopt, questions);
  } catch (const std::exception& e) {
    // The session or its data file refused, with the reason.
    dialogs_.Message(e.what());
    return;
  }
  if (!replay) return;  // a question answered with no
  // Read and replayed: only now is there something to lose the results on screen for.
  if (!MayLoseResults("Open a session without saving them?")) return;
  const io::Session& session = replay->session;
  const AppState& replayed = replay->state;
  std::vector<std::string> differ = replay->differences;

  // From here on the session replaces the analysis in the program.
  if (state_.openCount < std::numeric_limits<int16_t>::max()) ++state_.openCount;
  windows_.UnloadFlagged();
  ClearForReset(state_);
  state_.dataFilePath = replay->dataPath;
  state_.dataSha256 = replayed.dataSha256;
  AdoptAnalysis(state_, replayed);
  // The correlation functions of the data file, with the choices the session recorded.
  state_.dlsInputs = replay->dlsInputs;
  state_.dlsChoices = session.dls ? session.dls->choices : DlsChoices{};
  state_.dlsHistory = {};
  if (session.dls) {
    for (const std::string& d : batch::DlsReplayDifferences(*session.dls, state_)) {
      differ.push_back(d);
    }
  }
  setWindowTitle(Q("Vorlane:  " + state_.dataFilePath));
  DrawIsinPlot();
  ShowAngDepPlot();
  ShowConcDepPlot();
  SetDataCommandsEnabled(true);

  const size_t steps = session.steps.size();
  std::string info = "Session " + *chosen + " replayed: " + std::to_string(steps) +
                     (steps == 1 ? " screening step" : " screening steps");
  if (session.route) {
    info += ", the " + std::string(MethodName(session.route->method)) + " route";
    if (session.route->rgFrom == RgRoute::ZeroConc) {
      info += " with Rg from the zero-concentration line";
    }
  }
  std::string differing;
  for (const std::string& d : differ) differing += (differing.empty() ? "" : ", ") + d;
  info += differ.empty() ? "; the results equal the recorded ones bit for bit."
                         : "; these differ from the recorded results: " + differing + ".";
  SetInfo(info);
  if (!differ.empty()) dialogs_.Message(info);

  // The dn/dc window shows the session's pairs from the state, ready for Compute: loaded for them
  // (its load takes them), or told to show them again.
  if (auto* cauchy = dynamic_cast<InputsView*>(windows_.Find(WindowId::Cauchy))) {
    cauchy->ShowInputs();
  } else if (!state_.cauchyRows.empty()) {
    windows_.Load(WindowId::Cauchy);
  }

  // With dn/dc the summary comes up with the results, as it stood.
  if (session.dnDc && replayed.mw != 0) {
    KeptResults& kept = state_.keptResults;
    kept = {};
    kept.present = true;
    kept.saved = true;  // the session holds them
    kept.savedTo = *chosen;
    kept.savedNote = info;  // the replay's verdict, where the summary shows it
    kept.inputs = ResultInputsOf(state_);
    kept.route = replayed.route;
    kept.mw = replayed.mw;
    kept.dnDcText = text::DisplayForm(*session.dnDc);
    kept.dnDcErrText = text::DisplayForm(session.dnDcErr);
    UpdateResultsCommand();
    ShowKeptResults();
  }
}

}  // namespace vorlane::ui
