// The analysis of raw data files without the windows, one file or many side by side: the reading,
// the deletions, the analysis or the replay of a session, the Monte Carlo run, and the numbers of
// each file's row in a table. The batch tool prints from it; the series window shows it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/run_description.h"
#include "dls/set_analysis.h"
#include "fit/batch_analysis.h"
#include "fit/monte_carlo.h"
#include "fit/scaling_law.h"
#include "io/measurement.h"
#include "io/session.h"
#include "state/app_state.h"

namespace vorlane::batch {

// The outcome of a file's run: done, a file that could not be written, an unforeseen failure
// (which shares that exit status), a file or session that could not be read or used; and, for a
// file left out because the run was stopped before its turn, kNotRun. The first three are the
// batch tool's exit statuses; kNotComputed is its fourth, for a run that went through but could
// not give a result it was asked for (NotComputed), and never a run's own status.
inline constexpr int kWriteFailed = 1;
inline constexpr int kUnforeseenFailure = kWriteFailed;
inline constexpr int kBadInput = 2;
inline constexpr int kNotComputed = 3;
inline constexpr int kNotRun = 4;

// A data file or session that cannot be used; what() is the reason for the user.
class FileRefused : public std::runtime_error {
 public:
  explicit FileRefused(const std::string& what, int line = 0)
      : std::runtime_error(what), line_(line) {}
  // The file's line (1-based) where its reading stopped; 0 when no line applies.
  int line() const { return line_; }

 private:
  int line_ = 0;
};

// What a file whose standard's Rayleigh ratio is unknown is told to do, after the reason.
inline constexpr const char* kRayleighOptionHint =
    "Give the standard's Rayleigh ratio with --standard-rayleigh.";

// What every file is analysed with.
struct FileTask {
  fit::BatchOptions options;              // checked against each file's data set as it is read
  std::optional<float> standardRayleigh;  // for a standard the built-in table does not give
  std::string rayleighHint = kRayleighOptionHint;  // where that ratio is given
  // The standard's geometry, incident light and temperature given, and the laboratory's
  // standards (--geometry, --incident, --standard-temperature, --standards-file).
  io::StandardSettings standards;
  // Without rayleighRelGiven the draws take the standard's relative uncertainty from its record
  // (the library's, for a ratio from the library or the table), saying so.
  std::optional<fit::McSettings> monteCarlo;
  bool rayleighRelGiven = false;
  // The Debye plot at one angle: the angle in degrees (std::nullopt = the one nearest 90); a file
  // without that angle is refused, naming the nearest.
  std::optional<double> oneAngleDeg;
  // No route was chosen: each file takes the route the comparison of formalisms recommends for
  // it (fit::RunRecommendedAnalysis; a file of one angle, the Debye plot at one angle), and the
  // route options are not read.
  bool recommendRoute = false;
  bool useSessions = false;  // replay the session beside a file instead, where there is one
  bool ignoreChangedData = false;
  // Keep each file's analysis (the state and outcome) for outputs written from it; a caller
  // that wants the numbers alone lets them go as each file finishes.
  bool keepAnalysis = true;
  // Once true, the Monte Carlo draws stop (a caller that can be interrupted).
  const std::atomic<bool>* stop = nullptr;
  // The choices the correlation functions of a file that has them are analysed with (the
  // defaults where none are given): its Rh and Rg/Rh join the file's numbers.
  std::optional<DlsChoices> dls;
  // Whether a file's correlation functions are analysed without choices given (a series' Rh
  // columns); a run that shows one file's static analysis alone spares the time.
  bool analyseDls = true;
};

// Rh (m) and ρ = Rg/Rh with their standard errors, where the file's correlation functions give Rh.
struct DlsNumbers {
  double rh = 0, rhErr = 0;
  std::optional<double> rho, rhoErr;
};

// A file's row of the table.
struct FileNumbers {
  // The route taken, its order that of every solution's angular polynomial (0: Debye; none where
  // the orders differ); none where nothing was extrapolated.
  std::optional<Route> route;
  int concs = 0;                 // solutions with an apparent Rg
  int liveReadings = 0;          // solution readings neither deleted nor set aside
  std::optional<double> qRgMax;  // over every reading fitted, where the fits give it
  ResultNumbers results;
  NotComputed notComputed;                // what the run was asked for and could not give
  std::vector<fit::DustSuggestion> dust;  // the readings that looked like dust (options' dust)
  std::optional<DlsNumbers> dls;          // files with correlation functions only
};

struct FileRun {
  std::string path;     // the data file (for a session given alone, the one it names, once found)
  int status = 0;       // 0, kBadInput (refused), kUnforeseenFailure or kNotRun
  std::string message;  // why, on one line, when the status is not 0
  std::vector<std::string> warnings;  // lines for stderr (a changed data file replayed)
  bool analysed = false;              // the analysis went through: the numbers are there
  FileNumbers numbers;
  // What outputs are written from (with FileTask::keepAnalysis).
  AppState state;
  fit::BatchOutcome outcome;
  RunDescription description;
  // The dynamic light scattering of a file with correlation functions, Rg from its analysis.
  std::optional<dls::DlsAnalysis> dls;
  std::string sessionPath;  // the session replayed; empty for an analysis
};

// PS.GAL: PS.vsession.
std::string SessionBeside(const std::string& dataPath);

// The file read as the analysis takes it; FileRefused when it cannot be (with the hint when the
// standard's Rayleigh ratio is needed and not given). With correlations, the correlation
// functions the file holds go there too.
AppState ReadDataFile(const std::string& path, std::optional<float> standardRayleigh,
                      const std::string& rayleighHint = kRayleighOptionHint,
                      const io::StandardSettings& standards = {},
                      std::vector<dls::DlsInput>* correlations = nullptr);

// The file read as the format it is in, from its bytes where they have been read already; the
// measurement may hold no data set (one correlator measurement). FileRefused as above.
io::Measurement ReadMeasurementOf(const std::string& path, const std::optional<std::string>& bytes,
                                  std::optional<float> standardRayleigh,
                                  const std::string& rayleighHint = kRayleighOptionHint,
                                  const io::StandardSettings& standards = {});

// The Monte Carlo settings a run takes: without an uncertainty given for the standard's ratio,
// the one its record gives where the ratio came from the library, the table or the laboratory's
// file (rayleighRelSource says which); otherwise none, and rayleighRelSource says why.
fit::McSettings WithStandardUncertainty(fit::McSettings settings, const DataSet& data,
                                        bool rayleighRelGiven);

// The bytes of a file, for its hash; std::nullopt with the reason in why when it cannot be read.
std::optional<std::string> FileBytes(const std::string& path, std::string& why);

// What replaying a session asks of its caller where the answer is the user's.
struct SessionQuestions {
  // The data file is found neither where the session says nor beside it: another path, or none
  // to give up (nothing is said then). Without it the replay is refused, naming both places.
  std::function<std::optional<std::string>(const io::Session& session)> locate;
  // The data file has changed since the session was saved: replay it as it is now? Without it
  // a changed file is replayed, and the replay says so.
  std::function<bool(const std::string& dataPath)> replayChanged;
  // Called with the data file once it is known, before it is read; may throw to refuse.
  std::function<void(const std::string& dataPath)> checkData;
};

// A session replayed on its data file.
struct SessionReplay {
  io::Session session;
  std::string dataPath;
  bool dataChanged = false;  // the data file's hash is not the recorded one
  AppState state;            // the screening and the analysis as the session made them
  fit::BatchOutcome outcome;
  std::vector<std::string> differences;  // the recorded results the replay did not give
  std::vector<dls::DlsInput> dlsInputs;  // the data file's correlation functions, if any
};

// Reads the session, finds its data file (dataPath, the recorded place, beside the session, or
// the caller's answer), checks its hash, reads it with the standard as recorded and replays the
// session. std::nullopt when a question was answered with no; throws FileRefused, io::SessionError
// or RawDataError with the reason otherwise.
std::optional<SessionReplay> ReplaySessionFile(const std::string& sessionPath,
                                               const std::optional<std::string>& dataPath,
                                               const SessionQuestions& questions);

// What a session records of a run's light scattering: the choices and the numbers they gave.
io::SessionDls SessionDlsOf(const dls::DlsAnalysis& analysis);

// Analyses one file with the task's options or, with useSessions, replays the session beside it
// where there is one. With analyseDls, a replayed session that recorded light scattering choices
// analyses the correlation functions with them, and says where the numbers differ from the
// recorded ones ("dls.rh"). Never throws: a file refused comes back with its status and message.
FileRun RunFile(const std::string& path, const FileTask& task);

// Analyses a file read already (its path in state.dataFilePath, its screening so far kept) with
// the task's options; the task's reading and sessions are not used. Never throws.
FileRun RunRead(AppState state, const FileTask& task);

// Replays the session on dataPath, or without one on the data file the session names (looked
// for as ReplaySessionFile looks). checkData is called with the data file before it is read and
// may throw OptionError, which refuses the run. Never throws.
FileRun RunSession(const std::string& sessionPath, const std::optional<std::string>& dataPath,
                   const FileTask& task,
                   const std::function<void(const std::string&)>& checkData = {});

// What a caller that watches a run (the series window) is told and may ask.
struct RunControl {
  // Called on the thread that ran the file, as soon as its run is complete: its index in paths.
  std::function<void(size_t index, const FileRun& run)> fileDone;
  // Once true, no further file is begun; the files not begun come back with status kNotRun.
  const std::atomic<bool>* stop = nullptr;
};

// Every file through RunFile on up to jobs threads, each thread taking the next file in turn;
// the runs come back in the order the paths were given.
std::vector<FileRun> RunFiles(const std::vector<std::string>& paths, const FileTask& task, int jobs,
                              const RunControl& control = {});

// The samples of the scaling laws: each file analysed, named by its path, with the results and
// standard errors its summary shows.
std::vector<fit::SampleResult> Samples(const std::vector<FileRun>& runs);

// The table: a header, then one row per run (file, method, concentrations, live readings,
// q Rg max, Mw, Mw error, Rg, Rg error, A2, A2 error, then, where any file has correlation
// functions, Rh and its error in Angstrom, ρ and its error, then the status), numbers in full,
// empty where the JSON object has null or nothing; fields quoted where CSV needs it. Lines end
// with LF.
std::string TableCsv(const std::vector<FileRun>& runs);

}  // namespace vorlane::batch
