#include "batch/file_run.h"

#include "batch/dls_inputs.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <utility>

#include "batch/dls_inputs.h"
#include "batch/option_values.h"
#include "fit/one_angle.h"
#include "fit/recommended_route.h"
#include "io/file_source.h"
#include "io/measurement_set.h"
#include "io/raw_data_reader.h"
#include "io/session.h"
#include "io/sha256.h"
#include "state/errors.h"
#include "state/screening.h"
#include "text/number_text.h"
#include "text/one_line.h"

namespace vorlane::batch {

namespace {

// Messages may carry CR line breaks (as the windows show them); a run's message is one line.
using text::OneLine;

// The analysis in state repeated on drawn inputs, quietly: the tool prints its result alone.
std::optional<MonteCarloRun> MonteCarloOf(const AppState& state,
                                          const std::optional<fit::McSettings>& settings,
                                          float dnDcErr, bool rayleighRelGiven,
                                          const std::atomic<bool>* stop) {
  if (!settings) return std::nullopt;
  MonteCarloRun run;
  run.settings = WithStandardUncertainty(*settings, state.data, rayleighRelGiven);
  run.settings.dnDcErr = dnDcErr;
  fit::McProgress progress;
  if (stop != nullptr) progress = [stop](int, int) { return !stop->load(); };
  run.result = fit::RunMonteCarlo(state, run.settings, progress);
  return run;
}

FileNumbers NumbersOf(const AppState& s, const fit::BatchOutcome& outcome,
                      const RunDescription& description) {
  const DataSet& d = s.data;
  FileNumbers n;
  // The route as the analysis took it (a session's that had not reached Rg takes it from the
  // apparent radii), with the order its solutions share.
  if (RouteOf(description.options) && s.route) {
    n.route = *s.route;
    if (FitsPolynomial(n.route->method)) n.route->order = CommonOrder(description.options);
  }
  const int lastConc = LastSolution(d);
  const int lastAngle = LastAngle(d);
  for (int c = 1; c <= lastConc; ++c) {
    if (s.rgApp[c] > 0) ++n.concs;
    for (int a = 1; a <= lastAngle; ++a) {
      if (IsLive(d, c, a)) ++n.liveReadings;
    }
    if (outcome.qRgMax[c] > 0) n.qRgMax = std::max(n.qRgMax.value_or(0), outcome.qRgMax[c]);
  }
  n.results = Results(s, description);
  n.notComputed = NotComputedOf(s, outcome, description);
  n.dust = outcome.dust;
  return n;
}

// What a run that went through keeps: its numbers and, when asked, the analysis they came from.
void Finish(FileRun& run, AppState state, fit::BatchOutcome outcome, RunDescription description,
            const FileTask& task) {
  run.numbers = NumbersOf(state, outcome, description);
  if (task.keepAnalysis) {
    run.state = std::move(state);
    run.outcome = std::move(outcome);
    run.description = std::move(description);
  }
  run.analysed = true;
}

// The correlation functions' analysis, Rg taken from the static one just finished.
void AnalyseDlsOf(FileRun& run, const std::vector<dls::DlsInput>& inputs, const FileTask& task) {
  if ((!task.analyseDls && !task.dls) || !HasCorrelation(inputs)) return;
  std::optional<dls::RgInput> rg;
  const ResultNumbers& r = run.numbers.results;
  if (r.rgZero > 0) {
    // The static analysis gives Rg in Angstrom.
    rg = dls::RgInput{r.rgZero * 1e-10, r.rgZeroErr.value_or(0) * 1e-10,
                      run.description.routeReason};
  }
  dls::DlsAnalysis analysis = dls::AnalyseDls(inputs, task.dls.value_or(DlsChoices{}), rg);
  if (analysis.hasRh) {
    DlsNumbers n{analysis.rh.metres, analysis.rh.error, std::nullopt, std::nullopt};
    if (analysis.rho) {
      n.rho = analysis.rho->rho;
      n.rhoErr = analysis.rho->rhoErr;
    }
    run.numbers.dls = n;
  }
  if (task.keepAnalysis) run.dls = std::move(analysis);
}

void AnalyseRead(FileRun& run, AppState state, const FileTask& task,
                 const std::vector<dls::DlsInput>& dlsInputs) {
  fit::BatchOptions options = task.options;
  // A file that gives its dn/dc stands in for --dndc.
  const bool dnDcFromFile = !options.dnDc && state.data.fileDnDc > 0;
  if (dnDcFromFile) options.dnDc = state.data.fileDnDc;
  if (task.recommendRoute) {
    fit::RecommendedAnalysis chosen = fit::RunRecommendedAnalysis(state, options);
    std::optional<MonteCarloRun> drawn =
        MonteCarloOf(state, task.monteCarlo, state.dnDcErr, task.rayleighRelGiven, task.stop);
    RunDescription description{run.path, std::move(chosen.options), std::nullopt, std::move(drawn),
                               dnDcFromFile};
    description.routeChoice = chosen.choice;
    description.routeReason = std::move(chosen.reason);
    description.comparison = std::move(chosen.comparison);
    Finish(run, std::move(state), std::move(chosen.outcome), std::move(description), task);
    AnalyseDlsOf(run, dlsInputs, task);
    return;
  }
  if (options.route.method == AngularMethod::OneAngle && task.oneAngleDeg) {
    options.route.oneAngle = fit::AngleAtDegrees(state.data, *task.oneAngleDeg);
    if (!options.route.oneAngle) {
      throw FileRefused(
          run.path + " has no angle of " + text::DisplayForm(*task.oneAngleDeg) +
          " degrees; the nearest: " + fit::NearestAnglesText(state.data, *task.oneAngleDeg) + ".");
    }
  }
  // The deletions and the dust screen are taken as screening steps, which a saved session records.
  fit::BatchOutcome outcome = fit::RunBatchAnalysis(state, options);
  std::optional<MonteCarloRun> drawn =
      MonteCarloOf(state, task.monteCarlo, state.dnDcErr, task.rayleighRelGiven, task.stop);
  Finish(run, std::move(state), std::move(outcome),
         RunDescription{run.path, options, std::nullopt, std::move(drawn), dnDcFromFile}, task);
  AnalyseDlsOf(run, dlsInputs, task);
}

void Analyse(FileRun& run, const FileTask& task) {
  std::vector<dls::DlsInput> dlsInputs;
  AppState state = ReadDataFile(run.path, task.standardRayleigh, task.rayleighHint, task.standards,
                                &dlsInputs);
  state.dataFilePath = run.path;
  AnalyseRead(run, std::move(state), task, dlsInputs);
}

// Where a session's data file was looked for, for a refusal that names the places.
std::string NotFound(const io::Session& session, const std::string& sessionPath) {
  namespace fs = std::filesystem;
  const std::string head = "The data file of the session " + sessionPath + " is found ";
  if (session.dataRelativePath.empty()) return head + "not at " + session.dataPath + ".";
  std::error_code ec;
  const fs::path beside =
      (fs::absolute(sessionPath, ec).parent_path() / session.dataRelativePath).lexically_normal();
  return head + "neither at " + session.dataPath + " nor at " + beside.string() + ".";
}

std::string ChangedText(const std::string& dataFile) {
  return "data file " + dataFile + " has changed since the session was saved";
}

void Replay(FileRun& run, const std::string& sessionPath,
            const std::optional<std::string>& dataPath, const FileTask& task,
            const std::function<void(const std::string&)>& checkData) {
  run.sessionPath = sessionPath;
  SessionQuestions questions;
  questions.checkData = [&run, &checkData](const std::string& dataFile) {
    run.path = dataFile;
    if (checkData) checkData(dataFile);
  };
  questions.replayChanged = [&task](const std::string& dataFile) {
    if (!task.ignoreChangedData) {
      throw FileRefused("The " + ChangedText(dataFile) +
                        "; give --ignore-changed-data to replay the session on it as it is now.");
    }
    return true;
  };
  std::optional<SessionReplay> replayed = ReplaySessionFile(sessionPath, dataPath, questions);
  SessionReplay& r = *replayed;  // no question of these says no
  std::optional<MonteCarloRun> drawn =
      MonteCarloOf(r.state, task.monteCarlo, r.state.dnDcErr, task.rayleighRelGiven, task.stop);
  if (r.dataChanged) {
    run.warnings.push_back("warning: the " + OneLine(ChangedText(r.dataPath)) +
                           "; the session is replayed on it as it is now.");
  }
  // A session saved before c/R(q=0) vs c was fitted has no Mw to show, whatever its dn/dc.
  fit::BatchOptions described = io::ReplayOptions(r.session);
  if (!r.session.route || r.session.cOverROrder == 0) described.dnDc.reset();
  RunDescription description{r.dataPath, described,
                             ReplayCheck{sessionPath, std::move(r.differences)}, std::move(drawn)};
  Finish(run, std::move(r.state), std::move(r.outcome), std::move(description), task);
  // The session's own choices, where it recorded some, replay its light scattering.
  FileTask replayTask = task;
  if (r.session.dls && task.analyseDls) replayTask.dls = r.session.dls->choices;
  replayTask.keepAnalysis = true;
  AnalyseDlsOf(run, r.dlsInputs, replayTask);
  if (r.session.dls && replayTask.dls && run.description.replay) {
    std::vector<std::string>& differences = run.description.replay->differences;
    const io::SessionDls recorded = *r.session.dls;
    const io::SessionDls replayed =
        run.dls ? SessionDlsOf(*run.dls) : io::SessionDls{recorded.choices, 0, 0, 0};
    if (replayed.rh != recorded.rh) differences.push_back("dls.rh");
    if (replayed.rhErr != recorded.rhErr) differences.push_back("dls.rhErr");
    if (replayed.d0 != recorded.d0) differences.push_back("dls.d0");
  }
  if (!task.keepAnalysis) run.dls.reset();
}

std::string UnforeseenText(const FileRun& run, const std::string& what) {
  return run.path + ": the analysis stopped on an unforeseen failure (" + what +
         "); no result was formed.";
}

// Runs work on run, turning what refuses the file into its status and message.
template <typename Work>
void Guarded(FileRun& run, const Work& work) {
  const auto refuse = [&run](int status, const std::string& why) {
    run.status = status;
    run.message = OneLine(why);
    run.warnings.clear();
  };
  try {
    work();
  } catch (const FileRefused& e) {
    refuse(kBadInput, e.what());
  } catch (const RawDataError& e) {
    refuse(kBadInput, e.what());
  } catch (const io::SessionError& e) {
    refuse(kBadInput, e.what());
  } catch (const fit::BatchOptionError& e) {
    refuse(kBadInput, e.what());
  } catch (const OptionError& e) {
    refuse(kBadInput, e.what());
  } catch (const std::exception& e) {
    // Nothing the analysis foresees: said as what it is, not as a file that could not be read
    // or written.
    refuse(kUnforeseenFailure, UnforeseenText(run, e.what()));
  } catch (...) {
    refuse(kUnforeseenFailure, UnforeseenText(run, "of an unknown kind"));
  }
}

// A number in full: the shortest text that reads back to the same double; nothing for a value
// that is not finite, which the JSON object shows as null.
std::string FullNumber(double v) {
  if (!std::isfinite(v)) return {};
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string Field(const std::optional<double>& v) {
  return v ? FullNumber(*v) : std::string();
}

// Quoted when the field holds a comma, a quote or a line break; quotes doubled.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char ch : text) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return quoted + "\"";
}

}  // namespace

io::SessionDls SessionDlsOf(const dls::DlsAnalysis& analysis) {
  io::SessionDls d;
  d.choices = analysis.choices;
  if (analysis.hasRh) {
    d.rh = analysis.rh.metres;
    d.rhErr = analysis.rh.error;
  }
  if (analysis.concFit.fitted) d.d0 = analysis.concFit.d0;
  return d;
}

std::string SessionBeside(const std::string& dataPath) {
  return std::filesystem::path(dataPath).replace_extension(".vsession").string();
}

io::Measurement ReadMeasurementOf(const std::string& path, const std::optional<std::string>& bytes,
                                  std::optional<float> standardRayleigh,
                                  const std::string& rayleighHint,
                                  const io::StandardSettings& standards) {
  try {
    // A ratio given is the one used, whatever the file's own or the table's would be.
    const std::optional<io::GivenStandard> given =
        standardRayleigh ? std::optional<io::GivenStandard>({std::nullopt, *standardRayleigh})
                         : std::nullopt;
    // Asked nothing, a file the table does not cover takes the laboratory's or the library's
    // value its question offers.
    const io::InputCallback answers = io::FixedRayleighAnswers(standardRayleigh);
    if (!bytes) return io::ReadMeasurementFile(path, answers, given, &standards);
    std::istringstream in(*bytes);
    return io::ReadMeasurement(in, path, answers, given, nullptr, &standards);
  } catch (const RawDataError& e) {
    if (e.kind() == RawDataError::Kind::NoRayleighFactor && !standardRayleigh) {
      throw FileRefused(std::string(e.what()) + " " + rayleighHint, e.line());
    }
    throw FileRefused(e.what(), e.line());
  }
}

AppState ReadDataFile(const std::string& path, std::optional<float> standardRayleigh,
                      const std::string& rayleighHint, const io::StandardSettings& standards,
                      std::vector<dls::DlsInput>* correlations) {
  io::Measurement read =
      ReadMeasurementOf(path, std::nullopt, standardRayleigh, rayleighHint, standards);
  if (correlations != nullptr) *correlations = DlsInputsOf(read);
  AppState state;
  state.dataSha256 = read.sha256;
  try {
    LoadDataSet(state, io::TakeDataSet(std::move(read)));
  } catch (const RawDataError& e) {
    throw FileRefused(e.what(), e.line());
  }
  return state;
}

std::optional<std::string> FileBytes(const std::string& path, std::string& why) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (in) {
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.bad()) return bytes;
  }
  why = path + ": the file cannot be read (" +
        (errno != 0 ? std::strerror(errno) : "unknown reason") + ").";
  return std::nullopt;
}

std::optional<SessionReplay> ReplaySessionFile(const std::string& sessionPath,
                                               const std::optional<std::string>& dataPath,
                                               const SessionQuestions& questions) {
  SessionReplay r;
  r.session = io::ReadSessionFile(sessionPath);
  std::optional<std::string> dataFile =
      dataPath ? dataPath : io::LocateDataFile(r.session, sessionPath);
  if (!dataFile) {
    if (!questions.locate) throw FileRefused(NotFound(r.session, sessionPath));
    dataFile = questions.locate(r.session);
    if (!dataFile || dataFile->empty()) return std::nullopt;
  }
  r.dataPath = *dataFile;
  if (questions.checkData) questions.checkData(r.dataPath);
  std::string why;
  const std::optional<std::string> bytes = FileBytes(r.dataPath, why);
  if (!bytes) throw FileRefused(why);
  // A set's files are opened once: for the hash, and kept for the read.
  const io::FolderSource disk(std::filesystem::path(r.dataPath).parent_path());
  const io::CachedSource beside(disk);
  const std::string hash = io::DataFileSha256(*bytes, r.dataPath, beside);
  r.dataChanged = hash != r.session.dataSha256;
  if (r.dataChanged && questions.replayChanged && !questions.replayChanged(r.dataPath)) {
    return std::nullopt;
  }
  std::istringstream in(*bytes);
  // Read with the standard the session was saved with, even where the file or the table would
  // give another ratio (one the user gave then).
  const io::GivenStandard recorded{r.session.standardName, r.session.standardRayleigh};
  // A session that recorded the whole standard replays with it: its polarisation and account
  // too. An older one has its name and ratio alone.
  io::StandardSettings standard;
  standard.recorded = r.session.standard;
  io::Measurement read = io::ReadMeasurement(in, r.dataPath, {}, recorded, &beside, &standard);
  r.dlsInputs = DlsInputsOf(read);
  r.state = io::ReplaySession(r.session, io::TakeDataSet(std::move(read)), &r.outcome);
  r.state.dataFilePath = r.dataPath;
  r.state.dataSha256 = hash;
  r.differences = io::ResultDifferences(r.session.results, r.state);
  return r;
}

fit::McSettings WithStandardUncertainty(fit::McSettings settings, const DataSet& data,
                                        bool rayleighRelGiven) {
  if (rayleighRelGiven) return settings;
  const StandardRecord& r = data.standard;
  const bool known = r.origin == StandardOrigin::Library || r.origin == StandardOrigin::Table ||
                     r.origin == StandardOrigin::Laboratory;
  if (known && r.relativeUncertainty) {
    settings.rayleighRel = *r.relativeUncertainty;
    const std::string whose = r.origin == StandardOrigin::Laboratory
                                  ? "the laboratory's standards file's"
                                  : "the library's for toluene";
    settings.rayleighRelSource =
        whose + (r.origin == StandardOrigin::Table ? ", which the table's values behave as" : "") +
        (r.uncertaintyBasis.empty() ? std::string() : " (" + r.uncertaintyBasis + ")");
  } else {
    settings.rayleighRel = 0;
    settings.rayleighRelSource =
        r.origin == StandardOrigin::File    ? "none: the file's own ratio carries none"
        : r.origin == StandardOrigin::Given ? "none: a ratio given carries none"
        : r.origin == StandardOrigin::None  ? "none: the standard is not recorded"
                                            : "none: its source states none";
  }
  return settings;
}

FileRun RunRead(AppState state, const FileTask& task) {
  FileRun run;
  run.path = state.dataFilePath;
  Guarded(run, [&] { AnalyseRead(run, std::move(state), task, {}); });
  return run;
}

FileRun RunFile(const std::string& path, const FileTask& task) {
  FileRun run;
  run.path = path;
  Guarded(run, [&] {
    if (task.useSessions) {
      const std::string beside = SessionBeside(path);
      std::error_code ec;
      if (std::filesystem::is_regular_file(beside, ec)) {
        // The replay reads the file with the standard the session recorded: a ratio given for
        // it would be passed over.
        if (task.standardRayleigh) {
          const io::Session session = io::ReadSessionFile(beside);
          if (session.standardRayleigh != *task.standardRayleigh) {
            throw FileRefused(
                "The session " + beside + " replays " + path +
                " with the standard's Rayleigh ratio it was saved with, " +
                text::DisplayForm(session.standardRayleigh) + " cm^-1; the ratio given (" +
                text::DisplayForm(*task.standardRayleigh) + " cm^-1) cannot be used in it.");
          }
        }
        // So do the geometry, the incident light and the standard's temperature given: one the
        // session's record does not hold would be passed over.
        if (task.standards.AnyMeasurementSetting()) {
          const io::Session session = io::ReadSessionFile(beside);
          const std::optional<StandardRecord>& r = session.standard;
          const io::StandardSettings& given = task.standards;
          const bool held = r && (!given.geometry || *given.geometry == r->geometry) &&
                            (!given.incidence || *given.incidence == r->incidence) &&
                            (!given.temperatureC || given.temperatureC == r->temperatureC);
          if (!held) {
            throw FileRefused("The session " + beside + " replays " + path +
                              " with the standard it was saved with; the geometry, incident "
                              "light or standard's temperature given cannot be used in it.");
          }
        }
        Replay(run, beside, path, task, {});
        return;
      }
    }
    Analyse(run, task);
  });
  return run;
}

FileRun RunSession(const std::string& sessionPath, const std::optional<std::string>& dataPath,
                   const FileTask& task, const std::function<void(const std::string&)>& checkData) {
  FileRun run;
  run.path = dataPath.value_or(sessionPath);
  Guarded(run, [&] { Replay(run, sessionPath, dataPath, task, checkData); });
  return run;
}

std::vector<FileRun> RunFiles(const std::vector<std::string>& paths, const FileTask& task, int jobs,
                              const RunControl& control) {
  std::vector<FileRun> runs(paths.size());
  std::vector<char> begun(paths.size(), 0);  // each written by the one thread that takes the file
  std::atomic<size_t> next{0};
  const auto stopped = [&control] { return control.stop != nullptr && control.stop->load(); };
  const auto work = [&] {
    for (size_t i = next++; i < paths.size() && !stopped(); i = next++) {
      begun[i] = 1;
      runs[i] = RunFile(paths[i], task);
      if (control.fileDone) control.fileDone(i, runs[i]);
    }
  };
  const size_t threads = std::min<size_t>(static_cast<size_t>(std::max(jobs, 1)), paths.size());
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& thread : pool) thread.join();
  if (stopped()) {
    // A file taken is run whole; the others were never begun.
    for (size_t i = 0; i < paths.size(); ++i) {
      if (begun[i] != 0) continue;
      runs[i].path = paths[i];
      runs[i].status = kNotRun;
      runs[i].message = "Not analysed: the run was stopped before this file.";
    }
  }
  return runs;
}

std::vector<fit::SampleResult> Samples(const std::vector<FileRun>& runs) {
  std::vector<fit::SampleResult> samples;
  for (const FileRun& run : runs) {
    if (!run.analysed) continue;
    const ResultNumbers& r = run.numbers.results;
    fit::SampleResult sample{run.path, r.mw, r.mwErr, r.rgZero, r.rgZeroErr, r.a2, r.a2Err};
    if (const std::optional<DlsNumbers>& d = run.numbers.dls) {
      sample.rh = d->rh * 1e10;  // Angstrom, as Rg
      sample.rhErr = d->rhErr * 1e10;
    }
    samples.push_back(std::move(sample));
  }
  return samples;
}

std::string TableCsv(const std::vector<FileRun>& runs) {
  bool withDls = false;
  for (const FileRun& run : runs) withDls = withDls || run.numbers.dls.has_value();
  std::string out =
      "file,method,concentrations,liveReadings,qRgMax,mw,mwErr,rgZero,rgZeroErr,a2,a2Err," +
      std::string(withDls ? "rh,rhErr,rho,rhoErr," : "") + "status\n";
  for (const FileRun& run : runs) {
    std::vector<std::string> fields = {CsvField(run.path)};
    if (run.analysed) {
      const FileNumbers& n = run.numbers;
      const ResultNumbers& r = n.results;
      fields.insert(fields.end(),
                    {n.route ? MethodKey(n.route->method) : std::string(), std::to_string(n.concs),
                     std::to_string(n.liveReadings), Field(n.qRgMax), Field(r.mw), Field(r.mwErr),
                     r.rgZero > 0 ? FullNumber(r.rgZero) : std::string(), Field(r.rgZeroErr),
                     Field(r.a2), Field(r.a2Err)});
    } else {
      fields.resize(11);
    }
    if (withDls) {
      if (const std::optional<DlsNumbers>& d = run.numbers.dls; d && run.analysed) {
        // In Angstrom, as the table gives Rg.
        fields.insert(fields.end(), {FullNumber(d->rh * 1e10), FullNumber(d->rhErr * 1e10),
                                     Field(d->rho), Field(d->rhoErr)});
      } else {
        fields.resize(fields.size() + 4);
      }
    }
    const std::string status = run.status != 0                 ? run.message
                               : run.numbers.notComputed.Any() ? run.numbers.notComputed.Text()
                                                               : "ok";
    fields.push_back(CsvField(status));
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) line += (i > 0 ? "," : "") + fields[i];
    out += line + "\n";
  }
  return out;
}

}  // namespace vorlane::batch
