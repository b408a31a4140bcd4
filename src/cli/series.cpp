/*
 * Runs the batch analysis on one data file or many and gathers the outputs, numbers, status and
 * message of each in a FileRun. A file is either analysed afresh or replayed from a session; both
 * ways end in Finish, and Guarded turns what they throw into a status, so a refused file does not
 * stop the rest. RunFiles spreads the files over threads that share an atomic index and write to
 * separate slots. The finished runs then feed the sample list of the scaling fit and the CSV
 * table.
 */
#include "cli/series.h"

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

#include "cli/option_values.h"
#include "io/raw_data_reader.h"
#include "io/session.h"
#include "io/sha256.h"
#include "state/errors.h"
#include "state/screening.h"
#include "state/screening_history.h"

namespace vorlane::cli {

namespace {

// Messages may carry CR line breaks (as the windows show them); a run's message is one line.
std::string OneLine(std::string text) {
  // A CR LF pair becomes two spaces, as the characters are replaced one by one.
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// The analysis in state repeated on drawn inputs, quietly: the tool prints its result alone.
std::optional<MonteCarloRun> MonteCarloOf(const AppState& state,
                                          const std::optional<fit::McSettings>& settings,
                                          float dnDcErr) {
  if (!settings) return std::nullopt;
  MonteCarloRun run;
  run.settings = *settings;
  // The dn/dc error comes from the analysis being repeated and overrides whatever the settings
  // passed in hold.
  run.settings.dnDcErr = dnDcErr;
  run.result = fit::RunMonteCarlo(state, run.settings);
  return run;
}

// The reader's questions answered as they were when the session was saved.
io::InputCallback SessionAnswers(const io::Session& session) {
  // The session is captured by value, so the callback does not depend on the caller's object
  // staying alive. A request for anything but the standard's name gets the Rayleigh factor; nine
  // significant digits are enough for a float to survive the way through text unchanged.
  return [session](const io::InputRequest& request) -> std::optional<std::string> {
    if (request.what == io::InputRequest::What::StandardName) return session.standardName;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(session.standardRayleigh));
    return std::string(buf);
  };
}

FileNumbers NumbersOf(const AppState& s, const fit::BatchOutcome& outcome,
                      const RunDescription& description) {
  const DataSet& d = s.data;
  FileNumbers n;
  n.method = MethodKeyOf(description.options).value_or("");
  const int lastConc = LastSolution(d);
  const int lastAngle = LastAngle(d);
  // Index 0 is the solvent, so both counts start with solution 1. A solution counts towards concs
  // when it has a positive Rg,app, but its live readings are counted either way.
  for (int c = 1; c <= lastConc; ++c) {
    if (s.rgApp[c] > 0) ++n.concs;
    for (int a = 1; a <= lastAngle; ++a) {
      if (IsLive(d, c, a)) ++n.liveReadings;
    }
    // A qRgMax of 0 means no value: 0, 0.9 and 1.2 give 1.2, and zeros alone leave the field
    // empty.
    if (outcome.qRgMax[c] > 0) n.qRgMax = std::max(n.qRgMax.value_or(0), outcome.qRgMax[c]);
  }
  n.results = Results(s, description);
  return n;
}

// The outputs of an analysis or replay that went through.
void Finish(FileRun& run, AppState state, const fit::BatchOutcome& outcome,
            const RunDescription& description, const FileTask& task) {
  if (task.json) {
    run.json = JsonReportObject(state, outcome, description);
  } else {
    run.readable = ReadableReport(state, outcome, description);
  }
  run.numbers = NumbersOf(state, outcome, description);
  run.monteCarlo = description.monteCarlo;
  // Moved after the report and the numbers are made, since both read state.
  run.state = std::move(state);
  // Set last, so that a run which throws on the way here is not taken for one with results by
  // Samples and TableCsv.
  run.analysed = true;
}

void Analyse(FileRun& run, const FileTask& task) {
  AppState state = ReadDataFile(run.path, task.standardRayleigh, task.rayleighHint);
  state.dataFilePath = run.path;
  // The deletions are taken as screening steps, which a saved session records; the analysis then
  // runs on the screened data as it would have run with the kill lists.
  const fit::BatchOptions& options = task.options;
  // Checked while the kill lists are still filled: the copy given to RunBatchAnalysis has them
  // emptied, so its own check cannot see a wrong index, and TakeDeletions would already have used
  // it.
  fit::CheckBatchOptions(state.data, options);
  TakeDeletions(state, options);
  fit::BatchOptions screened = options;
  screened.killConcs.clear();
  screened.killAngles.clear();
  screened.killPoints.clear();
  const fit::BatchOutcome outcome = fit::RunBatchAnalysis(state, screened);
  std::optional<MonteCarloRun> drawn = MonteCarloOf(state, task.monteCarlo, options.dnDcErr);
  run.dnDcErr = options.dnDcErr;
  // The description gets the options as they were asked for, kill lists included, not the emptied
  // copy.
  Finish(run, std::move(state), outcome, RunDescription{run.path, options, std::nullopt, drawn},
         task);
}

void Replay(FileRun& run, const std::string& sessionPath,
            const std::optional<std::string>& dataPath, const FileTask& task,
            const std::function<void(const std::string&)>& checkData) {
  run.sessionPath = sessionPath;
  const io::Session session = io::ReadSessionFile(sessionPath);
  // A data path from the caller wins over the places the session records.
  const std::optional<std::string> dataFile =
      dataPath ? dataPath : io::LocateDataFile(session, sessionPath);
  if (!dataFile) {
    namespace fs = std::filesystem;
    const std::string head = "The data file of the session " + sessionPath + " is found ";
    if (session.dataRelativePath.empty()) {
      throw FileRefused(head + "not at " + session.dataPath + ".");
    }
    std::error_code ec;
    // Worked out for the message alone, from the session's own folder: the session /a/b/x.vsession
    // with the relative path ../d/y.dat names /a/d/y.dat.
    const fs::path beside =
        (fs::absolute(sessionPath, ec).parent_path() / session.dataRelativePath).lexically_normal();
    throw FileRefused(head + "neither at " + session.dataPath + " nor at " + beside.string() + ".");
  }
  run.path = *dataFile;
  // Called once the path is settled and before the file is read, so the caller can still refuse
  // the file by throwing. RunFile passes an empty function, which is skipped.
  if (checkData) checkData(*dataFile);
  std::string why;
  // Read once and kept: the hash and the reader work on the same bytes, so a file rewritten in
  // between cannot pass the check with one content and be analysed with another.
  const std::optional<std::string> bytes = FileBytes(*dataFile, why);
  if (!bytes) throw FileRefused(why);
  const bool changed = io::Sha256Hex(*bytes) != session.dataSha256;
  const std::string changedText =
      "data file " + *dataFile + " has changed since the session was saved";
  if (changed && !task.ignoreChangedData) {
    throw FileRefused("The " + changedText +
                      "; give --ignore-changed-data to replay the session on it as it is now.");
  }

  fit::BatchOutcome outcome;
  std::istringstream in(*bytes);
  AppState state =
      io::ReplaySession(session, io::ReadRawData(in, *dataFile, SessionAnswers(session)), &outcome);
  state.dataFilePath = *dataFile;
  std::optional<MonteCarloRun> drawn = MonteCarloOf(state, task.monteCarlo, session.dnDcErr);
  if (changed) {
    run.warnings.push_back("warning: the " + OneLine(changedText) +
                           "; the session is replayed on it as it is now.");
  }
  // A session saved before c/R(q=0) vs c was fitted has no Mw to show, whatever its dn/dc.
  fit::BatchOptions described = io::ReplayOptions(session);
  if (!session.method || session.cOverROrder == 0) described.dnDc.reset();
  run.dnDcErr = session.dnDcErr;
  // ResultDifferences needs the replayed state, so the description has to be complete before state
  // is moved into Finish.
  const RunDescription description{
      *dataFile, described, ReplayCheck{sessionPath, io::ResultDifferences(session.results, state)},
      std::move(drawn)};
  Finish(run, std::move(state), outcome, description, task);
}

// Runs work on run, turning what refuses the file into its status and message.
template <typename Work>
void Guarded(FileRun& run, const Work& work) {
  // The warnings tell how a result came about; a refused run has none, so its message stands
  // alone.
  const auto refuse = [&run](int status, const std::string& why) {
    run.status = status;
    run.message = OneLine(why);
    run.warnings.clear();
  };
  try {
    // Handlers are tried in order, so the kinds that mean bad input stand before std::exception,
    // which would otherwise take those derived from it and give them kWriteFailed.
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
    refuse(kWriteFailed, e.what());
  }
}

// A number in full: the shortest text that reads back to the same double; nothing for a value
// that is not finite, which the JSON object shows as null.
std::string FullNumber(double v) {
  if (!std::isfinite(v)) return {};
  char buf[32];
  // to_chars ignores the locale, so no decimal comma can split a CSV column. The longest texts,
  // such as -2.2250738585072014e-308, have 24 characters and fit the buffer.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string Field(const std::optional<double>& v) {
  return v ? FullNumber(*v) : std::string();
}

// Quoted when the field holds a comma, a quote or a line break; quotes doubled.
std::string CsvField(const std::string& text) {
  // For example 2"x,y becomes "2""x,y", while a text with none of these characters is passed
  // through as it is.
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char ch : text) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return quoted + "\"";
}

}  // namespace

std::string SessionBeside(const std::string& dataPath) {
  // Just the last extension is replaced: a.b.dat gives a.b.vsession, and data files that differ in
  // that extension alone share one session.
  return std::filesystem::path(dataPath).replace_extension(".vsession").string();
}

AppState ReadDataFile(const std::string& path, std::optional<float> standardRayleigh,
                      const std::string& rayleighHint) {
  AppState state;
  try {
    LoadDataSet(state, io::ReadRawDataFile(path, io::FixedRayleighAnswers(standardRayleigh)));
  } catch (const RawDataError& e) {
    // The hint is added where a Rayleigh factor is missing and none was given; other read errors
    // keep the reader's text, since the hint would not help there.
    if (e.kind() == RawDataError::Kind::NoRayleighFactor && !standardRayleigh) {
      throw FileRefused(std::string(e.what()) + " " + rayleighHint);
    }
    throw FileRefused(e.what());
  }
  return state;
}

std::optional<std::string> FileBytes(const std::string& path, std::string& why) {
  // The stream does not tell why it failed, so the reason is taken from errno; without the reset a
  // value left by an earlier call could be shown instead.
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

void TakeDeletions(AppState& state, const fit::BatchOptions& options) {
  // Whole concentrations go first, then angles, then points, the order ApplyDeletions in the
  // analysis also uses. The index a step has no use for is 0.
  for (int c : options.killConcs) TakeStep(state, {ScreeningStep::Kind::Conc, c, 0});
  for (int a : options.killAngles) TakeStep(state, {ScreeningStep::Kind::Angle, 0, a});
  for (const fit::PointIndex& p : options.killPoints) {
    TakeStep(state, {ScreeningStep::Kind::Point, p.conc, p.angle});
  }
}

FileRun RunFile(const std::string& path, const FileTask& task) {
  FileRun run;
  run.path = path;
  Guarded(run, [&] {
    if (task.useSessions) {
      const std::string beside = SessionBeside(path);
      std::error_code ec;
      // With the error code, a path that cannot be examined counts as having no session, and the
      // file is analysed afresh instead of being refused.
      if (std::filesystem::is_regular_file(beside, ec)) {
        // The path is handed on as the data file, so the session is replayed on this file even if
        // it records another location.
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
  // A stand-by name until Replay finds the data file, so that a session refused before then still
  // says which run it was.
  run.path = dataPath.value_or(sessionPath);
  Guarded(run, [&] { Replay(run, sessionPath, dataPath, task, checkData); });
  return run;
}

std::vector<FileRun> RunFiles(const std::vector<std::string>& paths, const FileTask& task, int jobs,
                              const RunControl& control) {
  std::vector<FileRun> runs(paths.size());
  // char and not bool, because std::vector<bool> packs its flags together and threads setting
  // neighbouring ones would race.
  std::vector<char> begun(paths.size(), 0);  // each written by the one thread that takes the file
  std::atomic<size_t> next{0};
  const auto stopped = [&control] { return control.stop != nullptr && control.stop->load(); };
  const auto work = [&] {
    // The increment hands each index to one thread. The stop flag is read after an index is taken,
    // so next may have passed a file that was not run; begun is what tells.
    for (size_t i = next++; i < paths.size() && !stopped(); i = next++) {
      begun[i] = 1;
      runs[i] = RunFile(paths[i], task);
      // Called on the thread that ran the file, so calls may overlap and come out of file order;
      // the callback has to do its own locking.
      if (control.fileDone) control.fileDone(i, runs[i]);
    }
  };
  // The calling thread works too: 8 jobs for 3 files make 3 threads, two of them from the pool. A
  // job count below 1 counts as 1, and with no files the work ends at once.
  const size_t threads = std::min<size_t>(static_cast<size_t>(std::max(jobs, 1)), paths.size());
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  // After the joins the writes of all threads to runs and begun are visible here, so the reads
  // below need no lock.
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
    // Filled by position, so the values must keep the field order of SampleResult. Files without
    // an analysis are left out, so a sample's index is not its file's index.
    samples.push_back({run.path, r.mw, r.mwErr, r.rgZero, r.rgZeroErr, r.a2, r.a2Err});
  }
  return samples;
}

std::string TableCsv(const std::vector<FileRun>& runs) {
  std::string out =
      "file,method,concentrations,liveReadings,qRgMax,mw,mwErr,rgZero,rgZeroErr,a2,a2Err,"
      "status\n";
  for (const FileRun& run : runs) {
    std::vector<std::string> fields = {CsvField(run.path)};
    if (run.analysed) {
      const FileNumbers& n = run.numbers;
      const ResultNumbers& r = n.results;
      fields.insert(fields.end(),
                    {CsvField(n.method), std::to_string(n.concs), std::to_string(n.liveReadings),
                     Field(n.qRgMax), Field(r.mw), Field(r.mwErr), FullNumber(r.rgZero),
                     Field(r.rgZeroErr), Field(r.a2), Field(r.a2Err)});
    } else {
      // The file name and ten empty fields keep the status in the twelfth column, as in a full
      // row; a change to the header's columns must change this number too.
      fields.resize(11);
    }
    fields.push_back(CsvField(run.status == 0 ? "ok" : run.message));
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) line += (i > 0 ? "," : "") + fields[i];
    out += line + "\n";
  }
  return out;
}

}  // namespace vorlane::cli
