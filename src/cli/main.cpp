// vorlane-analyze: the whole analysis of one raw data file from the command line.
//
// Exit status: 0 done (the analysis may still have messages, a replayed session may differ from
// its recorded results), 1 an output file could not be written (or an unforeseen failure), 2 the
// file or session could not be read or used, or an option is wrong (nothing is written then).

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#ifdef VORLANE_HAS_REPORT
#include <QApplication>
#include <QDateTime>
#include <QString>

#include "report/analysis_report.h"
#endif

#include "cli/option_values.h"
#include "cli/report.h"
#include "fit/batch_analysis.h"
#include "fit/formalism_comparison.h"
#include "fit/formalism_fit.h"
#include "fit/monte_carlo.h"
#include "io/origin_worksheet.h"
#include "io/raw_data_reader.h"
#include "io/results_file.h"
#include "io/session.h"
#include "io/sha256.h"
#include "state/app_state.h"
#include "state/errors.h"
#include "state/screening.h"
#include "state/screening_history.h"
#include "text/number_text.h"

namespace {

using namespace vorlane;

constexpr int kWriteFailed = 1;
constexpr int kBadInput = 2;

// The option texts as given; empty = not given.
struct Texts {
  std::string file;
  std::string method = "guinier";
  std::string angles;
  std::string order;
  std::string guinierOrder;
  bool autoRange = false;
  std::string grid;
  std::string rgOrder;
  std::string crOrder;
  std::string dnDc;
  std::string dnDcErr;
  std::string standardRayleigh;
  std::vector<std::string> killConc;
  std::vector<std::string> killAngle;
  std::vector<std::string> killPoint;
  std::string resultsFile;
  std::string originAngle;
  std::string originConc;
  std::string report;  // the PDF report of the analysis
  bool json = false;
  bool compare = false;
  std::string session;      // a session to replay instead of FILE and the analysis options
  std::string saveSession;  // where to save the session of this analysis
  bool ignoreChangedData = false;
  std::string monteCarlo;  // the number of draws
  std::string seed;
  std::string rayleighRel;
  std::string concRel;
  std::string concRelEach;
  std::string threads;
};

// Messages may carry CR line breaks (as the windows show them); stderr gets one line.
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

int Refuse(const std::string& text) {
  std::cerr << "vorlane-analyze: " << OneLine(text) << "\n";
  return kBadInput;
}

// The options that make no sense with --compare, and why.
// Refuses the first option of the list given with `with`, saying why the two do not go together.
void RefuseAnyOf(const CLI::App& app, const char* with,
                 std::initializer_list<std::pair<const char*, const char*>> excluded) {
  for (const auto& [name, why] : excluded) {
    if (app.count(name) > 0) {
      throw cli::OptionError(std::string(with) + " cannot be combined with " + name + ": " + why);
    }
  }
}

void CheckCompareOptions(const CLI::App& app) {
  RefuseAnyOf(
      app, "--compare",
      {
          {"--method", "it runs every method, each over the angle range chosen from the data"},
          {"--angles", "it runs every method, each over the angle range chosen from the data"},
          {"--order", "it runs every method at each of its orders"},
          {"--guinier-order", "it runs every method at each of its orders"},
          {"--auto-range", "it chooses every range from the data already"},
          {"--rg-order", "it fits Rg and c/R(q=0) against c with straight lines"},
          {"--cr-order", "it fits Rg and c/R(q=0) against c with straight lines"},
          {"--results-file", "a results block holds one analysis, and it makes seven"},
          {"--save-session", "a session holds one analysis, and it makes seven"},
          {"--monte-carlo", "the comparison has no single analysis to repeat"},
      });
}

// A session gives its data file and the whole analysis; options that say otherwise are refused.
// Without a session, FILE is needed.
void CheckSessionOptions(const Texts& t, const CLI::App& app) {
  for (const auto& [name, path] :
       {std::pair{"--session", t.session}, std::pair{"--save-session", t.saveSession}}) {
    if (app.count(name) > 0 && path.empty()) {
      throw cli::OptionError(std::string(name) + ": the session file is not named");
    }
  }
  if (t.session.empty()) {
    if (t.file.empty()) {
      throw cli::OptionError(
          "FILE is required: give the raw data file, or a session with --session");
    }
    if (app.count("--ignore-changed-data") > 0) {
      throw cli::OptionError("--ignore-changed-data applies to --session only");
    }
    return;
  }
  if (!t.file.empty()) {
    throw cli::OptionError("--session cannot be combined with a data file (\"" + t.file +
                           "\"): the session names its own");
  }
  constexpr const char* kAnalysis = "the session gives the analysis";
  RefuseAnyOf(app, "--session",
              {
                  {"--method", kAnalysis},
                  {"--angles", kAnalysis},
                  {"--order", kAnalysis},
                  {"--guinier-order", kAnalysis},
                  {"--auto-range", kAnalysis},
                  {"--grid", kAnalysis},
                  {"--rg-order", kAnalysis},
                  {"--cr-order", kAnalysis},
                  {"--dndc", kAnalysis},
                  {"--dndc-err", kAnalysis},
                  {"--kill-conc", "the session gives the deletions"},
                  {"--kill-angle", "the session gives the deletions"},
                  {"--kill-point", "the session gives the deletions"},
                  {"--standard-rayleigh", "the session gives the standard's Rayleigh ratio"},
                  {"--compare", "a session replays one analysis"},
                  {"--save-session", "the session is saved already"},
              });
}

// A whole number from least to most, without a sign but "+".
uint64_t WholeValue(const std::string& text, const char* option, uint64_t least, uint64_t most,
                    const std::string& what) {
  std::string_view v = text;
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
  if (v.empty() || ec != std::errc() || end != v.data() + v.size() || value < least ||
      value > most) {
    throw cli::OptionError(std::string(option) + ": \"" + text + "\" is not " + what + " from " +
                           std::to_string(least) + " to " + std::to_string(most));
  }
  return value;
}

// A relative standard uncertainty (0.03 for 3 %), kept as the double given.
double RelativeValue(const std::string& text, const char* option) {
  const std::optional<double> value = text::StrictNumber(text);
  if (!value) throw cli::OptionError(std::string(option) + ": \"" + text + "\" is not a number");
  if (*value < 0) {
    throw cli::OptionError(std::string(option) + ": an uncertainty cannot be negative");
  }
  return *value;
}

// Every draw of the run and of each source's own run is held until the end, and every thread is
// started at once: these bounds keep both within reason.
constexpr uint64_t kMaxDraws = 1'000'000;
constexpr uint64_t kMaxThreads = 256;

// --monte-carlo and the settings of its draws; without it the settings would change nothing and
// are refused. dn/dc's uncertainty is the analysis's own (--dndc-err, or the session's).
std::optional<fit::McSettings> MonteCarloSettings(const Texts& t, const CLI::App& app) {
  if (app.count("--monte-carlo") == 0) {
    for (const char* name :
         {"--seed", "--rayleigh-rel", "--conc-rel", "--conc-rel-each", "--threads"}) {
      if (app.count(name) > 0) {
        throw cli::OptionError(std::string(name) + " applies to --monte-carlo only");
      }
    }
    return std::nullopt;
  }
  fit::McSettings s;
  s.draws = static_cast<int>(
      WholeValue(t.monteCarlo, "--monte-carlo", 1, kMaxDraws, "a number of draws"));
  if (!t.seed.empty()) {
    s.seed = WholeValue(t.seed, "--seed", 0, UINT64_MAX, "a seed");
  }
  if (!t.rayleighRel.empty()) s.rayleighRel = RelativeValue(t.rayleighRel, "--rayleigh-rel");
  if (!t.concRel.empty()) s.concRel = RelativeValue(t.concRel, "--conc-rel");
  if (!t.concRelEach.empty()) s.concRelEach = RelativeValue(t.concRelEach, "--conc-rel-each");
  if (!t.threads.empty()) {
    s.threads =
        static_cast<int>(WholeValue(t.threads, "--threads", 1, kMaxThreads, "a number of threads"));
  }
  return s;
}

// The analysis in state repeated on drawn inputs, quietly: the tool prints its result alone.
std::optional<cli::MonteCarloRun> MonteCarloOf(const AppState& state,
                                               const std::optional<fit::McSettings>& settings,
                                               float dnDcErr) {
  if (!settings) return std::nullopt;
  cli::MonteCarloRun run;
  run.settings = *settings;
  run.settings.dnDcErr = dnDcErr;
  run.result = fit::RunMonteCarlo(state, run.settings);
  return run;
}

fit::BatchOptions ToOptions(const Texts& t, const CLI::App& app) {
  fit::BatchOptions o;
  if (t.compare) CheckCompareOptions(app);
  o.method = cli::MethodValue(t.method, "--method");
  const bool debye = o.method == fit::AngularMethod::Debye;
  // Settings of another method would be silently ignored; say so instead.
  for (const char* name : {"--angles", "--order", "--auto-range"}) {
    if (debye && app.count(name) > 0) {
      throw cli::OptionError(std::string(name) +
                             " applies to the Guinier, Zimm and Berry methods only");
    }
  }
  if (o.method != fit::AngularMethod::Guinier && app.count("--guinier-order") > 0) {
    throw cli::OptionError(std::string("--guinier-order applies to the Guinier method only") +
                           (debye ? ""
                                  : "; give the order of the " +
                                        std::string(fit::MethodName(o.method)) +
                                        " fit with --order"));
  }
  if (!debye && !t.compare && app.count("--grid") > 0) {
    throw cli::OptionError("--grid applies to the Debye method only");
  }
  if (!t.order.empty() && !t.guinierOrder.empty()) {
    throw cli::OptionError(
        "--order and --guinier-order both give the order of the Guinier fit; "
        "give one of them");
  }
  if (t.autoRange && !t.angles.empty()) {
    throw cli::OptionError(
        "--auto-range and --angles cannot be given together: the range is "
        "either chosen from the data or given");
  }
  o.autoRange = t.autoRange;
  if (!t.angles.empty()) {
    const cli::AngleRange range = cli::AngleRangeValue(t.angles, "--angles");
    o.firstAngle = range.first;
    o.lastAngle = range.last;
  }
  // --guinier-order is the older name of --order for the Guinier method.
  const auto [orderName, orderText] = t.order.empty() ? std::pair{"--guinier-order", t.guinierOrder}
                                                      : std::pair{"--order", t.order};
  if (!orderText.empty()) {
    o.guinierOrder = cli::OrderValue(orderText, orderName);
    // Only a Guinier fit over a given range goes beyond the second order.
    if ((o.method != fit::AngularMethod::Guinier || o.autoRange) &&
        o.guinierOrder > fit::kMaxFormalismOrder) {
      throw cli::OptionError(
          std::string(orderName) + ": \"" + orderText + "\" is not 1 or " +
          std::to_string(fit::kMaxFormalismOrder) + ", the orders " +
          (o.autoRange ? std::string("an automatic range takes")
                       : "the " + std::string(fit::MethodName(o.method)) + " fit takes"));
    }
  }
  if (!t.grid.empty()) o.grid = cli::GridValue(t.grid, "--grid");
  if (!t.rgOrder.empty()) o.rgOrder = cli::OrderValue(t.rgOrder, "--rg-order");
  if (!t.crOrder.empty()) o.cOverROrder = cli::OrderValue(t.crOrder, "--cr-order");
  if (!t.dnDc.empty()) {
    o.dnDc = cli::FloatValue(t.dnDc, "--dndc");
    if (*o.dnDc == 0) throw cli::OptionError("--dndc: a dn/dc of 0 gives no molecular weight");
  }
  if (!t.dnDcErr.empty()) {
    if (t.dnDc.empty()) throw cli::OptionError("--dndc-err: needs --dndc");
    o.dnDcErr = cli::FloatValue(t.dnDcErr, "--dndc-err");
    if (o.dnDcErr < 0) throw cli::OptionError("--dndc-err: an uncertainty cannot be negative");
  }
  o.killConcs = cli::IndexListValue(t.killConc, "--kill-conc");
  o.killAngles = cli::IndexListValue(t.killAngle, "--kill-angle");
  o.killPoints = cli::PointListValue(t.killPoint, "--kill-point");
  return o;
}

// Two outputs to one file, or an output over the data file or the session replayed, would
// destroy one of them. dataFile is FILE, or the data file a session names.
void CheckOutputPaths(const Texts& t, const std::string& dataFile) {
  namespace fs = std::filesystem;
  const auto key = [](const std::string& p) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(p, ec);
    if (ec) return fs::path(p).lexically_normal();
    const fs::path canonical = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : canonical;
  };
  std::vector<std::pair<std::string, std::string>> outputs;
  for (const auto& [option, path] :
       {std::pair{"--results-file", t.resultsFile}, std::pair{"--origin-angle", t.originAngle},
        std::pair{"--origin-conc", t.originConc}, std::pair{"--save-session", t.saveSession},
        std::pair{"--report", t.report}}) {
    if (path.empty()) continue;
    if (key(path) == key(dataFile)) {
      throw cli::OptionError(std::string(option) + ": \"" + path + "\" is the data file itself");
    }
    if (!t.session.empty() && key(path) == key(t.session)) {
      throw cli::OptionError(std::string(option) + ": \"" + path + "\" is the session file itself");
    }
    for (const auto& [otherOption, otherPath] : outputs) {
      if (key(path) == key(otherPath)) {
        throw cli::OptionError(std::string(option) + " and " + otherOption +
                               " name the same file \"" + path + "\"");
      }
    }
    outputs.emplace_back(option, path);
  }
}

// The PDF report, its plots drawn offscreen; the comparison goes in when there is one. False
// (with the reason on stderr) when it could not be written.
bool WriteReportFile(const AppState& state, const std::string& path, float dnDcErr,
                     const std::optional<fit::Comparison>& comparison) {
#ifdef VORLANE_HAS_REPORT
  // Nothing is shown: the plots are painted straight into the file, without a display. Qt's own
  // notes about the desktop it finds (no runtime folder, say) mean nothing to a batch run.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
      std::cerr << "vorlane-analyze: " << message.toStdString() << "\n";
    }
  });
  static char name[] = "vorlane-analyze";
  static char* qtArgv[] = {name, nullptr};
  int qtArgc = 1;
  QApplication qt(qtArgc, qtArgv);
  report::ReportInput input;
  input.state = &state;
  input.dnDcErr = dnDcErr;
  input.comparison = comparison;
  input.version = QStringLiteral(VORLANE_VERSION);
  input.written = QDateTime::currentDateTime();
  QString error;
  if (report::WriteReport(input, QString::fromStdString(path), &error)) return true;
  std::cerr << "vorlane-analyze: " << OneLine(error.toStdString()) << "\n";
  return false;
#else
  (void)state;
  (void)dnDcErr;
  (void)comparison;
  std::cerr << "vorlane-analyze: " << path
            << ": this build of vorlane-analyze cannot write reports (it was built without Qt).\n";
  return false;
#endif
}

// Every output is attempted; each failure is reported. True when all were written. session is
// the session to save with --save-session; comparison goes into the report.
bool WriteOutputs(AppState& state, const Texts& t, const io::Session* session = nullptr,
                  const std::optional<fit::Comparison>& comparison = std::nullopt,
                  float dnDcErr = 0) {
  bool ok = true;
  const auto attempt = [&ok](const auto& write) {
    try {
      write();
    } catch (const FileWriteError& e) {
      std::cerr << "vorlane-analyze: " << OneLine(e.what()) << "\n";
      ok = false;
    }
  };
  if (!t.resultsFile.empty()) {
    state.resultsFilePath = t.resultsFile;
    attempt([&] { io::WriteResultsFile(state, io::TodayShortDate()); });
  }
  if (!t.originAngle.empty()) {
    attempt(
        [&] { io::WriteOriginWorksheet(t.originAngle, state.data, io::WorksheetLayout::ByAngle); });
  }
  if (!t.originConc.empty()) {
    attempt(
        [&] { io::WriteOriginWorksheet(t.originConc, state.data, io::WorksheetLayout::ByConc); });
  }
  if (session != nullptr) attempt([&] { io::WriteSessionFile(t.saveSession, *session); });
  if (!t.report.empty() && !WriteReportFile(state, t.report, dnDcErr, comparison)) ok = false;
  return ok;
}

// The bytes of a file, for its hash; std::nullopt with the reason in why when it cannot be read.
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

// The deletions as screening steps, in the order the batch analysis makes them, so that a saved
// session holds them; options must have been checked.
void TakeDeletions(AppState& state, const fit::BatchOptions& options) {
  for (int c : options.killConcs) TakeStep(state, {ScreeningStep::Kind::Conc, c, 0});
  for (int a : options.killAngles) TakeStep(state, {ScreeningStep::Kind::Angle, 0, a});
  for (const fit::PointIndex& p : options.killPoints) {
    TakeStep(state, {ScreeningStep::Kind::Point, p.conc, p.angle});
  }
}

// The reader's questions answered as they were when the session was saved.
io::InputCallback SessionAnswers(const io::Session& session) {
  return [session](const io::InputRequest& request) -> std::optional<std::string> {
    if (request.what == io::InputRequest::What::StandardName) return session.standardName;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(session.standardRayleigh));
    return std::string(buf);
  };
}

// --session: the session's screening and analysis on its data file, reported as an analysis,
// with whether the results are the recorded ones.
int Replay(const Texts& t, const std::optional<fit::McSettings>& monteCarlo) {
  io::Session session;
  try {
    session = io::ReadSessionFile(t.session);
  } catch (const io::SessionError& e) {
    return Refuse(e.what());
  }
  const std::optional<std::string> dataFile = io::LocateDataFile(session, t.session);
  if (!dataFile) {
    namespace fs = std::filesystem;
    const std::string head = "The data file of the session " + t.session + " is found ";
    if (session.dataRelativePath.empty()) return Refuse(head + "not at " + session.dataPath + ".");
    std::error_code ec;
    const fs::path beside =
        (fs::absolute(t.session, ec).parent_path() / session.dataRelativePath).lexically_normal();
    return Refuse(head + "neither at " + session.dataPath + " nor at " + beside.string() + ".");
  }
  try {
    CheckOutputPaths(t, *dataFile);
  } catch (const cli::OptionError& e) {
    return Refuse(e.what());
  }
  std::string why;
  const std::optional<std::string> bytes = FileBytes(*dataFile, why);
  if (!bytes) return Refuse(why);
  const bool changed = io::Sha256Hex(*bytes) != session.dataSha256;
  const std::string changedText =
      "data file " + *dataFile + " has changed since the session was saved";
  if (changed && !t.ignoreChangedData) {
    return Refuse("The " + changedText +
                  "; give --ignore-changed-data to replay the session on it as it is now.");
  }

  AppState state;
  fit::BatchOutcome outcome;
  try {
    std::istringstream in(*bytes);
    state = io::ReplaySession(session, io::ReadRawData(in, *dataFile, SessionAnswers(session)),
                              &outcome);
  } catch (const RawDataError& e) {
    return Refuse(e.what());
  } catch (const io::SessionError& e) {
    return Refuse(e.what());
  }
  state.dataFilePath = *dataFile;
  std::optional<cli::MonteCarloRun> drawn;
  try {
    drawn = MonteCarloOf(state, monteCarlo, session.dnDcErr);
  } catch (const fit::BatchOptionError& e) {
    return Refuse(e.what());
  }
  if (changed) {
    std::cerr << "vorlane-analyze: warning: the " << OneLine(changedText)
              << "; the session is replayed on it as it is now.\n";
  }

  const bool written = WriteOutputs(state, t, nullptr, std::nullopt, session.dnDcErr);
  // A session saved before c/R(q=0) vs c was fitted has no Mw to show, whatever its dn/dc.
  fit::BatchOptions described = io::ReplayOptions(session);
  if (!session.method || session.cOverROrder == 0) described.dnDc.reset();
  const cli::RunDescription run{
      *dataFile, described,
      cli::ReplayCheck{t.session, io::ResultDifferences(session.results, state)}, std::move(drawn)};
  if (t.json) {
    std::cout << cli::JsonReport(state, outcome, run) << "\n";
  } else {
    std::cout << cli::ReadableReport(state, outcome, run);
  }
  return written ? 0 : kWriteFailed;
}

// Every method on the screened data set, side by side. The deletions are made here as the batch
// analysis makes them, and each method's run starts from the screened data.
int Compare(AppState& state, fit::BatchOptions options, const Texts& t) {
  const fit::AngularMethod method = options.method;
  try {
    // The kill lists and the grid are checked as a Debye run would check them.
    options.method = fit::AngularMethod::Debye;
    fit::CheckBatchOptions(state.data, options);
  } catch (const fit::BatchOptionError& e) {
    return Refuse(e.what());
  }
  for (int c : options.killConcs) DeleteConcentration(state.data, c);
  for (int a : options.killAngles) DeleteAngle(state.data, a);
  for (const fit::PointIndex& p : options.killPoints) DeletePoint(state.data, p.conc, p.angle);

  const fit::Comparison comparison =
      fit::CompareFormalisms(state, {options.dnDc, options.dnDcErr, options.grid});
  bool written = WriteOutputs(state, t);
  if (!t.report.empty()) {
    // The report follows the recommended method (the options' own analysis when none is), with
    // the comparison beside it.
    AppState analysed = state;
    const fit::CompareOptions compared{options.dnDc, options.dnDcErr, options.grid};
    fit::BatchOptions route =
        comparison.recommended >= 0
            ? fit::RowOptions(comparison.rows[static_cast<size_t>(comparison.recommended)],
                              compared)
            : options;
    if (comparison.recommended < 0) route.method = method;
    route.killConcs.clear();
    route.killAngles.clear();
    route.killPoints.clear();
    try {
      fit::RunBatchAnalysis(analysed, route);
    } catch (const fit::BatchOptionError& e) {
      return Refuse(e.what());
    }
    written = WriteReportFile(analysed, t.report, options.dnDcErr, comparison) && written;
  }
  const cli::RunDescription run{t.file, options, std::nullopt, std::nullopt};
  if (t.json) {
    std::cout << cli::JsonComparison(state, comparison, run) << "\n";
  } else {
    std::cout << cli::ReadableComparison(state, comparison, run);
  }
  return written ? 0 : kWriteFailed;
}

int Analyze(int argc, char** argv) {
  CLI::App app{"Static light scattering analysis of one raw data file (.GAL): Rg, Mw and A2.",
               "vorlane-analyze"};
  Texts t;
  app.add_option("FILE", t.file, "Raw data file (.GAL); not with --session")->type_name("PATH");
  app.add_option("--method", t.method,
                 "Angular extrapolation: guinier, zimm, berry or debye (default guinier)")
      ->type_name("METHOD");
  app.add_option("--angles", t.angles,
                 "Angle range of every concentration for the Guinier, Zimm or Berry fit "
                 "(default all)")
      ->type_name("FIRST:LAST");
  app.add_option("--order", t.order,
                 "Order of the angular polynomial in q^2: 1 to 5 for Guinier, 1 or 2 for Zimm, "
                 "Berry and an automatic range (default 1)")
      ->type_name("N");
  app.add_option("--guinier-order", t.guinierOrder, "The same as --order, for the Guinier method")
      ->type_name("N");
  app.add_flag("--auto-range", t.autoRange,
               "Guinier, Zimm, Berry: choose each concentration's angle range from the data, up "
               "to the q Rg where the method's bias on a random coil reaches 1 %");
  app.add_option("--grid", t.grid,
                 "Debye grid: Rg from SMALL to LARGE Angstrom in steps of STEP, R(q=0) within "
                 "+/-BAND % of the first reading (default 50:2000:5:50)")
      ->type_name("SMALL:LARGE:STEP:BAND");
  app.add_option("--rg-order", t.rgOrder, "Order of the Rg vs c fit, 1 to 5 (default 1)")
      ->type_name("N");
  app.add_option("--cr-order", t.crOrder, "Order of the c/R(q=0) vs c fit, 1 to 5 (default 1)")
      ->type_name("N");
  app.add_option("--dndc", t.dnDc, "dn/dc in mL/g; without it Mw and A2 are not computed")
      ->type_name("X");
  app.add_option("--dndc-err", t.dnDcErr,
                 "Standard error of dn/dc in mL/g, added to the uncertainties of Mw and A2")
      ->type_name("NUMBER");
  app.add_option("--standard-rayleigh", t.standardRayleigh,
                 "Rayleigh ratio (cm^-1) of the standard when the file does not give toluene at "
                 "a tabled wavelength")
      ->type_name("X");
  // One value per occurrence, so that a list never swallows the file name; repeats add up.
  for (auto [name, target, help] :
       {std::tuple{"--kill-conc", &t.killConc, "Delete these concentrations: N[,N...]"},
        std::tuple{"--kill-angle", &t.killAngle, "Delete these angles: N[,N...]"},
        std::tuple{"--kill-point", &t.killPoint, "Delete these readings: C:A[,C:A...]"}}) {
    app.add_option(name, *target, help)->allow_extra_args(false)->type_name("LIST");
  }
  app.add_option("--results-file", t.resultsFile,
                 "Append the results block (as Save to Disk writes it) to this file")
      ->type_name("PATH");
  app.add_option("--origin-angle", t.originAngle,
                 "Write the Origin worksheet with one row per angle")
      ->type_name("PATH");
  app.add_option("--origin-conc", t.originConc,
                 "Write the Origin worksheet with one row per concentration")
      ->type_name("PATH");
  app.add_option("--report", t.report,
                 "Write a PDF report of the analysis: the file, its screening, the route, every "
                 "plot, the results with their standard errors (and the comparison with "
                 "--compare)")
      ->type_name("FILE.pdf");
  app.add_flag("--compare", t.compare,
               "Run every method (Guinier, Zimm, Berry of orders 1 and 2 over automatic ranges, "
               "and the Debye grid) through Rg vs c and c/R(q=0) vs c of first order, show them "
               "side by side and recommend one");
  app.add_option("--save-session", t.saveSession,
                 "Save the session of this analysis (data file, deletions, ranges, orders, dn/dc "
                 "and results) to this file, to be replayed with --session")
      ->type_name("FILE.vsession");
  app.add_option("--session", t.session,
                 "Replay a saved session on its data file instead of FILE and the analysis "
                 "options, and say whether it gives the recorded results bit for bit")
      ->type_name("FILE.vsession");
  app.add_flag("--ignore-changed-data", t.ignoreChangedData,
               "With --session: replay on a data file that has changed since the session was "
               "saved, with a warning, instead of refusing");
  app.add_option("--monte-carlo", t.monteCarlo,
                 "After the analysis (or the session's), repeat it N times on inputs drawn within "
                 "their uncertainties and show the spread of Rg, Mw and A2 with each source's "
                 "share; not with --compare")
      ->type_name("N");
  app.add_option("--seed", t.seed,
                 "With --monte-carlo: the seed of the draws, a whole number (default 1); the same "
                 "seed gives the same numbers on any number of threads")
      ->type_name("S");
  app.add_option("--rayleigh-rel", t.rayleighRel,
                 "With --monte-carlo: relative standard uncertainty of the standard's Rayleigh "
                 "ratio, 0.03 for 3 % (default 0)")
      ->type_name("X");
  app.add_option("--conc-rel", t.concRel,
                 "With --monte-carlo: relative standard uncertainty common to every "
                 "concentration (default 0)")
      ->type_name("X");
  app.add_option("--conc-rel-each", t.concRelEach,
                 "With --monte-carlo: relative standard uncertainty of each concentration on its "
                 "own (default 0)")
      ->type_name("X");
  app.add_option("--threads", t.threads,
                 "With --monte-carlo: the threads that run the draws (default every core)")
      ->type_name("N");
  app.add_flag("--json", t.json, "Print one JSON object instead of the readable summary");
  app.set_version_flag("--version", std::string("vorlane-analyze ") + VORLANE_VERSION,
                       "Print the version and exit");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return Refuse(e.what());
  }

  std::optional<fit::McSettings> monteCarlo;
  try {
    CheckSessionOptions(t, app);
    monteCarlo = MonteCarloSettings(t, app);
  } catch (const cli::OptionError& e) {
    return Refuse(e.what());
  }
  if (!t.session.empty()) return Replay(t, monteCarlo);

  fit::BatchOptions options;
  std::optional<float> standardRayleigh;
  try {
    options = ToOptions(t, app);
    if (!t.standardRayleigh.empty()) {
      standardRayleigh = cli::FloatValue(t.standardRayleigh, "--standard-rayleigh");
      if (!(*standardRayleigh > 0)) {
        throw cli::OptionError("--standard-rayleigh: the Rayleigh ratio must be above 0");
      }
    }
    CheckOutputPaths(t, t.file);
  } catch (const cli::OptionError& e) {
    return Refuse(e.what());
  }

  AppState state;
  try {
    LoadDataSet(state, io::ReadRawDataFile(t.file, io::FixedRayleighAnswers(standardRayleigh)));
  } catch (const RawDataError& e) {
    if (e.kind() == RawDataError::Kind::NoRayleighFactor && !standardRayleigh) {
      return Refuse(std::string(e.what()) +
                    " Give the standard's Rayleigh ratio with --standard-rayleigh.");
    }
    return Refuse(e.what());
  }
  state.dataFilePath = t.file;

  if (t.compare) return Compare(state, options, t);

  // The deletions are taken as screening steps, which a saved session records; the analysis then
  // runs on the screened data as it would have run with the kill lists.
  fit::BatchOutcome outcome;
  try {
    fit::CheckBatchOptions(state.data, options);
    TakeDeletions(state, options);
    fit::BatchOptions screened = options;
    screened.killConcs.clear();
    screened.killAngles.clear();
    screened.killPoints.clear();
    outcome = fit::RunBatchAnalysis(state, screened);
  } catch (const fit::BatchOptionError& e) {
    return Refuse(e.what());
  }
  std::optional<cli::MonteCarloRun> drawn;
  try {
    drawn = MonteCarloOf(state, monteCarlo, options.dnDcErr);
  } catch (const fit::BatchOptionError& e) {
    return Refuse(e.what());
  }

  std::optional<io::Session> session;
  if (!t.saveSession.empty()) {
    std::string why;
    const std::optional<std::string> bytes = FileBytes(t.file, why);
    if (!bytes) return Refuse(why);
    session = io::SessionOf(state, *bytes, t.saveSession, options.dnDcErr);
  }

  const bool written =
      WriteOutputs(state, t, session ? &*session : nullptr, std::nullopt, options.dnDcErr);
  const cli::RunDescription run{t.file, options, std::nullopt, std::move(drawn)};
  if (t.json) {
    std::cout << cli::JsonReport(state, outcome, run) << "\n";
  } else {
    std::cout << cli::ReadableReport(state, outcome, run);
  }
  return written ? 0 : kWriteFailed;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Analyze(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "vorlane-analyze: " << OneLine(e.what()) << "\n";
    return kWriteFailed;
  }
}
