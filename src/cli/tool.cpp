// vorlane-analyze: the whole analysis of raw data files from the command line, each file with
// the same options.
//
// Exit status: 0 done (the analysis may still have messages, a replayed session may differ from
// its recorded results), 1 an output file could not be written (or an unforeseen failure), 2 the
// file or session could not be read or used, or an option is wrong (nothing is written then),
// 3 the analysis went through but could not give a result it was asked for: no Mw though dn/dc
// was given, or no Rg on a route that measures it (what was written and printed says so).
// With several files: 0 when every file went through, else the status the first that did not
// would have given alone; 1 when they all did but the table could not be written. An option
// that is wrong stops the run before any file is read, with 2.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "batch/dls_inputs.h"
#include "batch/file_run.h"
#include "batch/option_values.h"
#include "cli/printing.h"
#include "cli/report_module.h"
#include "cli/tool.h"
#include "fit/batch_analysis.h"
#include "fit/formalism_comparison.h"
#include "fit/formalism_fit.h"
#include "fit/monte_carlo.h"
#include "fit/scaling_law.h"
#include "io/correlator_file.h"
#include "io/open_table.h"
#include "io/origin_worksheet.h"
#include "io/raw_data_reader.h"
#include "io/results_file.h"
#include "io/session.h"
#include "io/text_file.h"
#include "optics/listing.h"
#include "optics/polarisation.h"
#include "optics/standards_file.h"
#include "state/app_state.h"
#include "state/errors.h"
#include "text/number_text.h"
#include "text/one_line.h"
#include "text/value_with_error.h"

namespace vorlane::cli {

using batch::kBadInput;
using batch::kNotComputed;
using batch::kWriteFailed;

// The option texts as given; empty = not given.
struct Texts {
  std::vector<std::string> files;
  std::string file;  // the one data file, when one is given
  std::string method = "guinier";
  std::string angles;
  std::string order;
  std::string guinierOrder;
  bool autoRange = false;
  std::string grid;
  std::string rgOrder;
  std::string crOrder;
  std::string rgFrom;
  std::string zeroConcOrder;
  std::string angle;     // the Debye plot's angle in degrees
  std::string assumeRg;  // the radius assumed to correct it to q = 0
  std::string dnDc;
  std::string dnDcErr;
  std::string standardRayleigh;
  std::string geometry;             // the standard's analyser, VV or VU
  std::string incident;             // vertical or unpolarised
  std::string standardTemperature;  // degrees Celsius
  std::string standardsFile;        // a laboratory's standards
  std::vector<std::string> killConc;
  std::vector<std::string> killAngle;
  std::vector<std::string> killPoint;
  std::string findDust;     // K, or empty for the default, when --find-dust is given
  std::string suggestDust;  // the same for --suggest-dust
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
  std::string jobs;   // files analysed side by side
  std::string table;  // the CSV table of the files' results
  bool useSessions = false;
  bool scaling = false;
  std::string convertTo;   // write the file read as a raw data file, and analyse nothing
  bool inspect = false;    // show what is read from the file, and analyse nothing
  bool standards = false;  // list the standards and solvents library, and analyse nothing
  bool dls = false;        // analyse the correlation functions
  std::string dlsOrder;
  std::string dlsFraction;
  bool dlsDistribution = false;
  std::vector<std::string> dlsSetAside;
};

namespace {

// Messages may carry CR line breaks (as the windows show them); stderr gets one line.
using text::OneLine;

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
      throw batch::OptionError(std::string(with) + " cannot be combined with " + name + ": " + why);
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
          {"--rg-from", "it takes Rg by both routes"},
          {"--zero-conc-order", "it fits c/R against c with straight lines"},
          {"--angle", "it runs the angular methods over angles chosen from the data"},
          {"--assume-rg", "it measures Rg"},
          {"--results-file", "a results block holds one analysis, and it makes seven"},
          {"--save-session", "a session holds one analysis, and it makes seven"},
          {"--table", "a row holds one analysis, and it makes seven"},
          {"--use-sessions", "a session holds one analysis, and it makes seven"},
          {"--monte-carlo", "the comparison has no single analysis to repeat"},
          {"--find-dust", "the screen judges the readings by one route, and it runs seven"},
          {"--suggest-dust", "the screen judges the readings by one route, and it runs seven"},
      });
}

// Outputs that hold one file's analysis cannot take several; --scaling needs several.
void CheckSeveralFiles(const Texts& t, const CLI::App& app) {
  if (t.files.size() < 2) {
    if (t.scaling) {
      throw batch::OptionError(
          "--scaling needs several data files: it fits Rg and A2 against Mw across them");
    }
    return;
  }
  const std::string count = " (" + std::to_string(t.files.size()) + " are given): ";
  for (const auto& [name, why] :
       {std::pair{"--session", "the session names its own data file"},
        std::pair{"--save-session", "a session holds the analysis of one file"},
        std::pair{"--origin-angle", "a worksheet holds the data of one file"},
        std::pair{"--origin-conc", "a worksheet holds the data of one file"},
        std::pair{"--report", "a report holds the analysis of one file"},
        std::pair{"--compare", "it compares the methods on one file"}}) {
    if (app.count(name) > 0) {
      throw batch::OptionError(std::string(name) + " takes one data file" + count + why);
    }
  }
}

// A session gives its data file and the whole analysis; options that say otherwise are refused.
// Without a session, FILE is needed.
void CheckSessionOptions(const Texts& t, const CLI::App& app) {
  for (const auto& [name, path] :
       {std::pair{"--session", t.session}, std::pair{"--save-session", t.saveSession}}) {
    if (app.count(name) > 0 && path.empty()) {
      throw batch::OptionError(std::string(name) + ": the session file is not named");
    }
  }
  if (t.session.empty()) {
    if (t.files.empty()) {
      throw batch::OptionError(
          "FILE is required: give the raw data file, or a session with --session");
    }
    if (app.count("--ignore-changed-data") > 0 && !t.useSessions) {
      throw batch::OptionError(
          "--ignore-changed-data applies to --session only, and to the sessions of "
          "--use-sessions");
    }
    if (t.useSessions && app.count("--save-session") > 0) {
      throw batch::OptionError(
          "--use-sessions cannot be combined with --save-session: a file's session beside it "
          "would be replayed instead of the analysis to be saved");
    }
    return;
  }
  if (!t.file.empty()) {
    throw batch::OptionError("--session cannot be combined with a data file (\"" + t.file +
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
                  {"--rg-from", kAnalysis},
                  {"--zero-conc-order", kAnalysis},
                  {"--angle", kAnalysis},
                  {"--assume-rg", kAnalysis},
                  {"--dndc", kAnalysis},
                  {"--dndc-err", kAnalysis},
                  {"--kill-conc", "the session gives the deletions"},
                  {"--kill-angle", "the session gives the deletions"},
                  {"--kill-point", "the session gives the deletions"},
                  {"--find-dust", "the session gives the deletions"},
                  {"--suggest-dust", "the session gives the deletions"},
                  {"--standard-rayleigh", "the session gives the standard's Rayleigh ratio"},
                  {"--geometry", "the session gives the standard it was saved with"},
                  {"--incident", "the session gives the standard it was saved with"},
                  {"--standard-temperature", "the session gives the standard it was saved with"},
                  {"--standards-file", "the session gives the standard it was saved with"},
                  {"--compare", "a session replays one analysis"},
                  {"--save-session", "the session is saved already"},
                  {"--use-sessions", "the session given is the one replayed"},
                  {"--dls-order", "the session gives the light scattering choices"},
                  {"--dls-fraction", "the session gives the light scattering choices"},
                  {"--dls-distribution", "the session gives the light scattering choices"},
                  {"--dls-set-aside", "the session gives the light scattering choices"},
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
    throw batch::OptionError(std::string(option) + ": \"" + text + "\" is not " + what + " from " +
                             std::to_string(least) + " to " + std::to_string(most));
  }
  return value;
}

// A relative standard uncertainty (0.03 for 3 %), kept as the double given.
double RelativeValue(const std::string& text, const char* option) {
  const std::optional<double> value = text::StrictNumber(text);
  if (!value) throw batch::OptionError(std::string(option) + ": \"" + text + "\" is not a number");
  if (*value < 0) {
    throw batch::OptionError(std::string(option) + ": an uncertainty cannot be negative");
  }
  return *value;
}

// --geometry, --incident, --standard-temperature and --standards-file: what the reading is told
// about the standard beyond the file.
io::StandardSettings StandardOptions(const Texts& t) {
  io::StandardSettings s;
  if (!t.geometry.empty()) {
    const std::optional<optics::Geometry> g = optics::ParseGeometry(t.geometry);
    if (!g || *g == optics::Geometry::VH) {
      throw batch::OptionError("--geometry: \"" + t.geometry +
                               "\" is not VV (a vertical analyser before the detector) or VU "
                               "(none)");
    }
    s.geometry = *g;
  }
  if (!t.incident.empty()) {
    const std::optional<optics::Incidence> i = optics::ParseIncidence(t.incident);
    if (!i) {
      throw batch::OptionError("--incident: \"" + t.incident + "\" is not vertical or unpolarised");
    }
    s.incidence = *i;
  }
  if (!t.standardTemperature.empty()) {
    const std::optional<double> c = text::StrictNumber(t.standardTemperature);
    if (!c || !std::isfinite(*c) || *c < -50 || *c > 150) {
      throw batch::OptionError("--standard-temperature: \"" + t.standardTemperature +
                               "\" is not a temperature in degrees Celsius from -50 to 150");
    }
    s.temperatureC = *c;
  }
  if (!t.standardsFile.empty()) {
    try {
      s.laboratory = std::make_shared<const optics::StandardsTable>(
          optics::ReadStandardsFile(t.standardsFile));
    } catch (const optics::StandardsFileError& e) {
      throw batch::OptionError(std::string("--standards-file: ") + e.what());
    }
  }
  return s;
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
        throw batch::OptionError(std::string(name) + " applies to --monte-carlo only");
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

// --find-dust [K] and --suggest-dust [K]: the screen and its threshold in robust SDs.
void DustOptions(const Texts& t, const CLI::App& app, fit::BatchOptions& o) {
  const bool find = app.count("--find-dust") > 0;
  const bool suggest = app.count("--suggest-dust") > 0;
  if (find && suggest) {
    throw batch::OptionError(
        "--find-dust and --suggest-dust cannot be given together: the readings found are either "
        "deleted or only reported");
  }
  if (!find && !suggest) return;
  o.dust = find ? fit::DustMode::Delete : fit::DustMode::Suggest;
  const std::string& k = find ? t.findDust : t.suggestDust;
  if (k.empty()) return;
  const char* name = find ? "--find-dust" : "--suggest-dust";
  const std::optional<double> value = text::StrictNumber(k);
  if (!value || !(*value > 0) || !std::isfinite(*value)) {
    throw batch::OptionError(std::string(name) + ": \"" + k +
                             "\" is not a number of robust SDs above 0");
  }
  o.dustSigmas = *value;
}

// No route asked for: neither a method nor the angle or radius that choose the Debye plot at one
// angle. Each file then takes the route the comparison of formalisms recommends for it.
bool RouteRecommended(const CLI::App& app) {
  return app.count("--method") == 0 && app.count("--angle") == 0 && app.count("--assume-rg") == 0;
}

// The options that shape a route given are refused without one: the recommended route chooses
// its own, and an option passed over would leave a number the user did not ask for.
void CheckRouteOptionsNeedMethod(const CLI::App& app) {
  for (const auto& [name, what] :
       {std::pair{"--angles", "angle ranges"}, std::pair{"--order", "order"},
        std::pair{"--guinier-order", "order"}, std::pair{"--auto-range", "angle ranges"},
        std::pair{"--grid", "method (the Debye grid is --method debye's)"},
        std::pair{"--rg-order", "route to Rg"}, std::pair{"--rg-from", "route to Rg"},
        std::pair{"--zero-conc-order", "route to Rg"}}) {
    if (app.count(name) > 0) {
      throw batch::OptionError(
          std::string(name) +
          " needs --method: without --method each file takes the route the comparison of "
          "formalisms recommends for it (see --compare), which chooses its own " +
          what + "; give the method with it (--method guinier for the route taken before)");
    }
  }
}

fit::BatchOptions ToOptions(const Texts& t, const CLI::App& app) {
  fit::BatchOptions o;
  Route& route = o.route;
  if (t.compare) CheckCompareOptions(app);
  if (!t.compare && RouteRecommended(app)) CheckRouteOptionsNeedMethod(app);
  route.method = batch::MethodValue(t.method, "--method");
  const bool oneAngleAsked = app.count("--angle") > 0 || app.count("--assume-rg") > 0;
  // The angle or the radius of the Debye plot at one angle choose that route when no other is.
  if (oneAngleAsked && app.count("--method") == 0) route.method = fit::AngularMethod::OneAngle;
  const bool oneAngle = route.method == fit::AngularMethod::OneAngle;
  if (oneAngleAsked && !oneAngle) {
    throw batch::OptionError(std::string(app.count("--angle") > 0 ? "--angle" : "--assume-rg") +
                             " applies to --method one-angle only");
  }
  if (oneAngle) {
    for (const char* name : {"--angles", "--order", "--guinier-order", "--auto-range", "--grid",
                             "--rg-order", "--rg-from", "--zero-conc-order"}) {
      if (app.count(name) > 0) {
        throw batch::OptionError(std::string(name) +
                                 " does not apply to --method one-angle: it takes c/R at one "
                                 "angle and measures no Rg");
      }
    }
    if (!t.assumeRg.empty()) {
      const float rg = batch::FloatValue(t.assumeRg, "--assume-rg");
      if (!(rg >= 0)) throw batch::OptionError("--assume-rg: a radius cannot be negative");
      if (rg > 0) route.assumedRg = rg;
    }
  }
  const bool debye = route.method == fit::AngularMethod::Debye;
  // Settings of another method would be silently ignored; say so instead.
  for (const char* name : {"--angles", "--order", "--auto-range"}) {
    if (debye && app.count(name) > 0) {
      throw batch::OptionError(std::string(name) +
                               " applies to the Guinier, Zimm and Berry methods only");
    }
  }
  if (route.method != fit::AngularMethod::Guinier && app.count("--guinier-order") > 0) {
    throw batch::OptionError(std::string("--guinier-order applies to the Guinier method only") +
                             (debye ? ""
                                    : "; give the order of the " +
                                          std::string(fit::MethodName(route.method)) +
                                          " fit with --order"));
  }
  if (!debye && !t.compare && app.count("--grid") > 0) {
    throw batch::OptionError("--grid applies to the Debye method only");
  }
  if (!t.order.empty() && !t.guinierOrder.empty()) {
    throw batch::OptionError(
        "--order and --guinier-order both give the order of the Guinier fit; "
        "give one of them");
  }
  if (t.autoRange && !t.angles.empty()) {
    throw batch::OptionError(
        "--auto-range and --angles cannot be given together: the range is "
        "either chosen from the data or given");
  }
  o.autoRange = t.autoRange;
  if (!t.angles.empty()) {
    const batch::AngleRange range = batch::AngleRangeValue(t.angles, "--angles");
    o.firstAngle = range.first;
    o.lastAngle = range.last;
  }
  // --guinier-order is the older name of --order for the Guinier method.
  const auto [orderName, orderText] = t.order.empty() ? std::pair{"--guinier-order", t.guinierOrder}
                                                      : std::pair{"--order", t.order};
  if (!orderText.empty()) {
    route.order = batch::OrderValue(orderText, orderName);
    // Only a Guinier fit over a given range goes beyond the second order.
    if ((route.method != fit::AngularMethod::Guinier || o.autoRange) &&
        *route.order > fit::kMaxFormalismOrder) {
      throw batch::OptionError(
          std::string(orderName) + ": \"" + orderText + "\" is not 1 or " +
          std::to_string(fit::kMaxFormalismOrder) + ", the orders " +
          (o.autoRange ? std::string("an automatic range takes")
                       : "the " + std::string(fit::MethodName(route.method)) + " fit takes"));
    }
  }
  if (!t.grid.empty()) o.grid = batch::GridValue(t.grid, "--grid");
  if (!t.rgOrder.empty()) o.rgOrder = batch::OrderValue(t.rgOrder, "--rg-order");
  if (!t.crOrder.empty()) o.cOverROrder = batch::OrderValue(t.crOrder, "--cr-order");
  if (!t.rgFrom.empty()) route.rgFrom = batch::RgRouteValue(t.rgFrom, "--rg-from");
  if (!t.zeroConcOrder.empty()) {
    route.zeroConc.concOrder = batch::OrderValue(t.zeroConcOrder, "--zero-conc-order");
    if (route.zeroConc.concOrder > fit::kMaxZeroConcOrder) {
      throw batch::OptionError("--zero-conc-order: \"" + t.zeroConcOrder + "\" is not 1 or " +
                               std::to_string(fit::kMaxZeroConcOrder));
    }
  }
  if (route.rgFrom == fit::RgRoute::ZeroConc && app.count("--rg-order") > 0) {
    throw batch::OptionError(
        "--rg-order cannot be combined with --rg-from zero-conc: Rg then comes from the "
        "zero-concentration line, not from Rg,app against c");
  }
  if (!t.dnDc.empty()) o.dnDc = batch::DnDcValue(t.dnDc, "--dndc");
  if (!t.dnDcErr.empty()) {
    if (t.dnDc.empty()) throw batch::OptionError("--dndc-err: needs --dndc");
    o.dnDcErr = batch::UncertaintyValue(t.dnDcErr, "--dndc-err");
  }
  o.killConcs = batch::IndexListValue(t.killConc, "--kill-conc");
  o.killAngles = batch::IndexListValue(t.killAngle, "--kill-angle");
  o.killPoints = batch::PointListValue(t.killPoint, "--kill-point");
  DustOptions(t, app, o);
  return o;
}

// Two outputs to one file, or an output over the data file or the session replayed, would
// destroy one of them. dataFile is a FILE, or the data file a session names; sessionFile the
// session replayed on it, if any.
void CheckOutputPaths(const Texts& t, const std::string& dataFile, const std::string& sessionFile) {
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
        std::pair{"--report", t.report}, std::pair{"--table", t.table}}) {
    if (path.empty()) continue;
    if (key(path) == key(dataFile)) {
      throw batch::OptionError(std::string(option) + ": \"" + path + "\" is the data file itself");
    }
    if (!sessionFile.empty() && key(path) == key(sessionFile)) {
      throw batch::OptionError(std::string(option) + ": \"" + path +
                               "\" is the session file itself");
    }
    for (const auto& [otherOption, otherPath] : outputs) {
      if (key(path) == key(otherPath)) {
        throw batch::OptionError(std::string(option) + " and " + otherOption +
                                 " name the same file \"" + path + "\"");
      }
    }
    outputs.emplace_back(option, path);
  }
}

// The PDF report, its plots drawn offscreen; the comparison goes in when there is one. False
// (with the reason on stderr) when it could not be written.
bool WriteReportFile(const AppState& state, const std::string& path,
                     const std::optional<fit::Comparison>& comparison,
                     const std::optional<batch::MonteCarloRun>& drawn) {
  cli::ReportRequest request;
  request.state = &state;
  request.comparison = comparison ? &*comparison : nullptr;
  request.monteCarlo = drawn ? &*drawn : nullptr;
  request.path = path;
  request.version = VORLANE_VERSION;
  std::string error;
  if (cli::WriteReportThroughModule(request, error)) return true;
  std::cerr << "vorlane-analyze: " << OneLine(error) << "\n";
  return false;
}

// Every output is attempted; each failure is reported. True when all were written. session is
// the session to save with --save-session; comparison and the Monte Carlo run go into the report.
bool WriteOutputs(AppState& state, const Texts& t, const io::Session* session = nullptr,
                  const std::optional<fit::Comparison>& comparison = std::nullopt,
                  const std::optional<batch::MonteCarloRun>& drawn = {}) {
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
  if (!t.report.empty() && !WriteReportFile(state, t.report, comparison, drawn)) {
    ok = false;
  }
  return ok;
}

// The table of the runs (--table), written through a temporary file; false (with the reason on
// stderr) when it could not be written.
bool WriteTable(const std::string& path, const std::vector<batch::FileRun>& runs) {
  try {
    io::ReplaceTextFile(path, batch::TableCsv(runs));
    return true;
  } catch (const FileWriteError& e) {
    std::cerr << "vorlane-analyze: " << OneLine(e.what()) << "\n";
    return false;
  }
}

// A file's object as printed. --threads changes no number, so the object says what was given
// (null without it: every core, or the cores shared among the files side by side).
nlohmann::json PrintedObject(const batch::FileRun& run, const Texts& t) {
  nlohmann::json object = cli::JsonReportObject(run.state, run.outcome, run.description);
  if (run.description.options.dust != fit::DustMode::Off) {
    object["dust"] = cli::DustJson(run.outcome.dust);
  }
  if (run.description.monteCarlo) {
    object["monteCarlo"]["settings"]["threads"] =
        t.threads.empty() ? nlohmann::json()
                          : nlohmann::json(run.description.monteCarlo->settings.threads);
  }
  return object;
}

// The readings that looked like dust, after a blank line; nothing without the screen.
std::string ReadableDust(const batch::FileRun& run) {
  const fit::BatchOptions& o = run.description.options;
  if (o.dust == fit::DustMode::Off) return {};
  return "\n" + cli::DustText(run.outcome.dust, o.dust == fit::DustMode::Delete, o.dustSigmas);
}

// A single run: its outputs written (the session to save among them), then its summary or
// object printed. A file refused writes nothing, the table neither.
int Conclude(const Texts& t, batch::FileRun& run) {
  if (run.status != 0) {
    std::cerr << "vorlane-analyze: " << run.message << "\n";
    return run.status;
  }
  std::optional<io::Session> session;
  if (!t.saveSession.empty()) {
    std::string why;
    const std::optional<std::string> bytes = batch::FileBytes(run.path, why);
    if (!bytes) return Refuse(why);
    session = io::SessionOf(run.state, *bytes, t.saveSession);
  }
  for (const std::string& warning : run.warnings) {
    std::cerr << "vorlane-analyze: " << warning << "\n";
  }
  // A route recommended has its comparison in the report, as the reason it was taken.
  bool written = WriteOutputs(run.state, t, session ? &*session : nullptr,
                              run.description.comparison, run.description.monteCarlo);
  if (!t.table.empty()) written = WriteTable(t.table, {run}) && written;
  if (t.json) {
    std::cout << cli::JsonText(PrintedObject(run, t)) << "\n";
  } else {
    std::cout << cli::ReadableReport(run.state, run.outcome, run.description) << ReadableDust(run);
  }
  if (!written) return kWriteFailed;
  if (run.numbers.notComputed.Any()) {
    std::cerr << "vorlane-analyze: " << run.numbers.notComputed.Text() << "\n";
    return kNotComputed;
  }
  return 0;
}

nlohmann::json Entry(const batch::FileRun& run, const Texts& t) {
  nlohmann::json entry = run.analysed ? PrintedObject(run, t) : nlohmann::json::object();
  // A file with correlation functions brings their analysis, as --dls gives it.
  if (run.analysed && run.dls) entry["dls"] = cli::DlsJson(*run.dls);
  entry["file"] = run.path;
  entry["status"] = run.status != 0                 ? run.message
                    : run.numbers.notComputed.Any() ? run.numbers.notComputed.Status()
                                                    : "ok";
  return entry;
}

nlohmann::json All(nlohmann::json files, const Texts& t, int jobs,
                   const std::optional<fit::ScalingLaws>& laws,
                   const std::vector<fit::SampleResult>& samples) {
  // --jobs changes no number either: the object says what was given (null without it).
  nlohmann::json all = {{"files", std::move(files)},
                        {"jobs", t.jobs.empty() ? nlohmann::json() : nlohmann::json(jobs)}};
  if (laws) all["scaling"] = cli::JsonScaling(*laws, samples);
  return all;
}

// Rh and Rg/Rh of a file whose correlation functions give them, for the series' summaries.
std::string HydrodynamicLine(const batch::FileRun& run) {
  const std::optional<batch::DlsNumbers>& d = run.numbers.dls;
  if (!d) return {};
  std::string line =
      "Rh (correlation functions): " + text::ValueWithError(d->rh * 1e10, d->rhErr * 1e10) +
      " Angstrom";
  if (d->rho) line += "; Rg/Rh = " + text::ValueWithError(*d->rho, d->rhoErr);
  return line + "\n";
}

// Several files: each one's summary under a line naming it (its message in place of a file
// refused), or one object listing each one's; with --scaling the laws across them. The results
// blocks are appended in the order the files were given.
int Series(const Texts& t, batch::FileTask task, int jobs) {
  ShareCores(task, jobs, t.files.size());
  std::vector<batch::FileRun> runs = batch::RunFiles(t.files, task, jobs);
  int status = 0;
  nlohmann::json files = nlohmann::json::array();
  for (size_t i = 0; i < runs.size(); ++i) {
    batch::FileRun& run = runs[i];
    if (run.status == 0) {
      for (const std::string& warning : run.warnings) {
        std::cerr << "vorlane-analyze: " << warning << "\n";
      }
      if (!t.resultsFile.empty()) {
        try {
          run.state.resultsFilePath = t.resultsFile;
          io::WriteResultsFile(run.state, io::TodayShortDate());
        } catch (const FileWriteError& e) {
          run.status = kWriteFailed;
          run.message = OneLine(e.what());
        }
      }
    }
    if (run.status != 0) {
      std::cerr << "vorlane-analyze: " << run.message << "\n";
      if (status == 0) status = run.status;
    } else if (run.numbers.notComputed.Any()) {
      std::cerr << "vorlane-analyze: " << run.path << ": " << run.numbers.notComputed.Text()
                << "\n";
      if (status == 0) status = kNotComputed;
    }
    if (t.json) {
      files.push_back(Entry(run, t));
    } else {
      std::cout << (i > 0 ? "\n" : "") << "== " << run.path << " ==\n"
                << (run.analysed ? cli::ReadableReport(run.state, run.outcome, run.description) +
                                       ReadableDust(run) + HydrodynamicLine(run)
                                 : run.message + "\n");
    }
  }
  std::optional<fit::ScalingLaws> laws;
  std::vector<fit::SampleResult> samples;
  if (t.scaling) {
    samples = batch::Samples(runs);
    laws = fit::FitScalingLaws(samples);
  }
  if (t.json) {
    std::cout << cli::JsonText(All(std::move(files), t, jobs, laws, samples)) << "\n";
  } else if (laws) {
    std::cout << "\n== Scaling laws over the " << samples.size() << " files analysed ==\n"
              << cli::ReadableScaling(*laws, samples);
  }
  if (!t.table.empty() && !WriteTable(t.table, runs) && status == 0) status = kWriteFailed;
  return status;
}

// Every method on the screened data set, side by side. The deletions are taken once, as the batch
// analysis takes them, and each method's run starts from the screened data.
fit::Comparison Screened(AppState& state, fit::BatchOptions& options) {
  // The kill lists and the grid are checked as a Debye run would check them.
  options.route.method = AngularMethod::Debye;
  fit::CheckBatchOptions(state.data, options);
  fit::TakeScreening(state, options);
  return fit::CompareFormalisms(state, {options.dnDc, options.dnDcErr, options.grid});
}

int Compare(AppState& state, fit::BatchOptions options, const Texts& t) {
  const AngularMethod method = options.route.method;
  fit::Comparison comparison;
  try {
    comparison = CompareRead(state, options);
  } catch (const fit::BatchOptionError& e) {
    return Refuse(e.what());
  }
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
    if (comparison.recommended < 0) route.route.method = method;
    try {
      fit::RunScreenedAnalysis(analysed, route);
    } catch (const fit::BatchOptionError& e) {
      return Refuse(e.what());
    }
    written = WriteReportFile(analysed, t.report, comparison, std::nullopt) && written;
  }
  const batch::RunDescription run{t.file, options, std::nullopt, std::nullopt};
  if (t.json) {
    std::cout << cli::JsonComparison(state, comparison, run) << "\n";
  } else {
    std::cout << cli::ReadableComparison(state, comparison, run);
  }
  return written ? 0 : kWriteFailed;
}

// --inspect and --convert-to: the file is read, shown or written again, and not analysed.
int ReadOnly(const Texts& t) {
  if (t.files.size() != 1) return Refuse("--inspect and --convert-to take one data file");
  // The file is read once; where it cannot be, the reader says why.
  std::string why;
  const std::optional<std::string> bytes = batch::FileBytes(t.file, why);
  // A correlator measurement is shown as it is: it is one part of a data set, not one.
  if (bytes && io::LooksLikeCorrelatorFile(*bytes) && t.convertTo.empty()) {
    for (const auto& [name, text] :
         {std::pair{"--standard-rayleigh", &t.standardRayleigh},
          std::pair{"--geometry", &t.geometry}, std::pair{"--incident", &t.incident},
          std::pair{"--standard-temperature", &t.standardTemperature},
          std::pair{"--standards-file", &t.standardsFile}}) {
      if (text->empty()) continue;
      return Refuse(std::string(name) + ": " + t.file +
                    " is one correlator measurement, shown as it is; no standard's Rayleigh "
                    "ratio takes part in it (give it for the measurement set it belongs to)");
    }
    try {
      const io::CorrelatorFile f = io::ParseCorrelatorFile(*bytes, t.file);
      if (t.json) {
        std::cout << cli::CorrelatorInspectJson(f, t.file).dump(
                         2, ' ', false, nlohmann::json::error_handler_t::replace)
                  << "\n";
      } else {
        std::cout << cli::CorrelatorText(f, t.file)
                  << cli::CorrelationsText(batch::DlsInputsOf(f, t.file, std::nullopt));
      }
      return 0;
    } catch (const RawDataError& e) {
      return Refuse(e.what());
    }
  }
  std::optional<float> rayleigh;
  io::Measurement read;
  try {
    if (!t.standardRayleigh.empty()) {
      rayleigh = batch::RayleighValue(t.standardRayleigh, "--standard-rayleigh");
    }
    read = batch::ReadMeasurementOf(t.file, bytes, rayleigh, batch::kRayleighOptionHint,
                                    StandardOptions(t));
    // One correlator measurement to convert is refused, as for an analysis.
    if (!read.data) io::TakeDataSet(std::move(read));
  } catch (const batch::OptionError& e) {
    return Refuse(e.what());
  } catch (const batch::FileRefused& e) {
    return Refuse(e.what());
  } catch (const RawDataError& e) {
    return Refuse(e.what());
  }
  const DataSet& d = *read.data;
  if (!t.convertTo.empty()) {
    const std::string ext = std::filesystem::path(t.convertTo).extension().string();
    const bool table = ext == ".csv" || ext == ".CSV";
    if (ext != ".GAL" && ext != ".gal" && !table) {
      return Refuse("--convert-to: " + t.convertTo +
                    " is neither a raw data file (.GAL) nor an open table (.csv)");
    }
    try {
      io::ReplaceTextFile(t.convertTo, table ? io::OpenTableText(d) : io::RawDataText(d));
    } catch (const FileWriteError& e) {
      std::cerr << "vorlane-analyze: " << OneLine(e.what()) << "\n";
      return kWriteFailed;
    }
    if (!t.inspect) {
      std::cout << "Wrote " << t.convertTo << " from " << t.file << " (" << io::FormatName(d.format)
                << ").\n";
      return 0;
    }
  }
  std::cout << cli::InspectOutput(read, t.file, t.json);
  return 0;
}

// --dls-order, --dls-fraction, --dls-distribution and --dls-set-aside as the choices; refused
// without --dls.
DlsChoices DlsChoicesOf(const Texts& t, const CLI::App& app) {
  if (!t.dls) {
    for (const char* name :
         {"--dls-order", "--dls-fraction", "--dls-distribution", "--dls-set-aside"}) {
      if (app.count(name) > 0) {
        throw batch::OptionError(std::string(name) + " applies to --dls only");
      }
    }
    return {};
  }
  DlsChoices c;
  if (!t.dlsOrder.empty()) c.order = batch::DlsOrderValue(t.dlsOrder, "--dls-order");
  if (!t.dlsFraction.empty()) c.fraction = batch::DlsFractionValue(t.dlsFraction, "--dls-fraction");
  c.distribution = t.dlsDistribution;
  for (const std::string& text : t.dlsSetAside) {
    c.setAside.push_back(batch::DlsSetAsideValue(text, "--dls-set-aside"));
  }
  return c;
}

// The options --dls does not go with, and why.
void CheckDlsOptions(const CLI::App& app) {
  constexpr const char* kOne = "it prints the analysis of the correlation functions alone";
  RefuseAnyOf(app, "--dls",
              {{"--compare", kOne},
               {"--monte-carlo", kOne},
               {"--report", kOne},
               {"--results-file", kOne},
               {"--origin-angle", kOne},
               {"--origin-conc", kOne},
               {"--table", kOne},
               {"--scaling", "it analyses one measurement"},
               {"--use-sessions", "it analyses one measurement"}});
}

// Every set-aside entry must name a measurement there is: a typing error would otherwise set
// nothing aside without a word.
void CheckSetAside(const DlsChoices& choices, const std::vector<dls::DlsInput>& inputs) {
  for (const DlsSetAside& entry : choices.setAside) {
    const bool found = std::any_of(inputs.begin(), inputs.end(), [&](const dls::DlsInput& in) {
      return SetsAside(entry, in.file, in.detector);
    });
    if (!found) {
      throw batch::OptionError("--dls-set-aside: \"" + DlsSetAsideText(entry) +
                               "\" is no measurement of the files given (name a file as the "
                               "output lists it, and a detector after a colon)");
    }
  }
}

// The options of a standard mean nothing to correlator files read for their decay.
void RefuseStandardOptions(const Texts& t, const std::string& what) {
  for (const auto& [name, text] :
       {std::pair{"--standard-rayleigh", &t.standardRayleigh}, std::pair{"--geometry", &t.geometry},
        std::pair{"--incident", &t.incident},
        std::pair{"--standard-temperature", &t.standardTemperature},
        std::pair{"--standards-file", &t.standardsFile}, std::pair{"--dndc", &t.dnDc}}) {
    if (text->empty()) continue;
    throw batch::OptionError(std::string(name) + ": " + what +
                             " are analysed for their decay alone; no standard or dn/dc takes "
                             "part (give a measurement set for Rg/Rh)");
  }
}

int PrintDls(const Texts& t, const dls::DlsAnalysis& analysis, const cli::DlsSource& source) {
  if (t.json) {
    std::cout << cli::JsonText(DlsObject(analysis, source)) << "\n";
  } else {
    std::cout << cli::DlsText(analysis, source);
  }
  return 0;
}

// --dls: a folder of correlator files, correlator files, or one measurement set (whose static
// analysis, by the route given or recommended, gives Rg for Rg/Rh).
DlsOutcome DlsOf(const Texts& t, const CLI::App& app, batch::FileTask task) {
  DlsOutcome out;
  const auto Refuse = [&out](const std::string& text) {
    out.status = kBadInput;
    out.message = text;
    return out;
  };
  DlsChoices choices;
  try {
    CheckDlsOptions(app);
    choices = DlsChoicesOf(t, app);
  } catch (const batch::OptionError& e) {
    return Refuse(e.what());
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<dls::DlsInput> inputs;
  cli::DlsSource source;
  const auto refuseSession = [&t](const std::string& what) {
    return t.saveSession.empty()
               ? std::string()
               : "--save-session: " + what +
                     " has no static analysis for a session to hold; give the measurement set "
                     "of the files";
  };
  source.path = t.files.size() == 1 ? t.file : std::to_string(t.files.size()) + " files";
  if (t.files.size() == 1 && fs::is_directory(t.file, ec)) {
    std::vector<std::string> refused;
    inputs = batch::DlsInputsOfFolder(fs::path(t.file), &refused);
    // A file that could not be read is said, not dropped without a word.
    for (const std::string& why : refused) {
      out.warnings.push_back(OneLine(why) + " The file is passed over.");
    }
    source.kind = "folder";
    std::vector<std::string> names;
    for (const dls::DlsInput& in : inputs) {
      if (std::find(names.begin(), names.end(), in.file) == names.end()) names.push_back(in.file);
    }
    source.files = static_cast<int>(names.size());
    source.rgText = "No Rg: a folder has no static analysis; give its measurement set for Rg/Rh.";
    if (inputs.empty()) {
      return Refuse(t.file + ": the folder holds no correlator file of a solution");
    }
    if (const std::string refused = refuseSession("a folder"); !refused.empty()) {
      return Refuse(refused);
    }
  } else {
    // Correlator files are read for their correlation functions alone; anything else must be
    // one measurement set.
    bool allCorrelator = true;
    std::vector<std::pair<std::string, io::CorrelatorFile>> files;
    for (const std::string& path : t.files) {
      std::string why;
      const std::optional<std::string> bytes = batch::FileBytes(path, why);
      if (!bytes) return Refuse(why);
      if (!io::LooksLikeCorrelatorFile(*bytes)) {
        allCorrelator = false;
        break;
      }
      try {
        files.emplace_back(path, io::ParseCorrelatorFile(*bytes, path));
      } catch (const RawDataError& e) {
        return Refuse(e.what());
      }
    }
    if (allCorrelator) {
      try {
        RefuseStandardOptions(t, files.size() == 1 ? "a correlator file is" : "correlator files");
      } catch (const batch::OptionError& e) {
        return Refuse(e.what());
      }
      for (const auto& [path, file] : files) {
        std::optional<double> conc = io::ConcentrationFromName(file.sample);
        if (!conc) conc = io::ConcentrationFromName(io::SampleFromFileName(path));
        for (dls::DlsInput& in : batch::DlsInputsOf(file, path, conc)) {
          inputs.push_back(std::move(in));
        }
      }
      if (const std::string refused = refuseSession("a correlator file"); !refused.empty()) {
        return Refuse(refused);
      }
      source.kind = files.size() == 1 ? "correlator file" : "correlator files";
      source.files = static_cast<int>(files.size());
      if (files.size() > 1) {
        source.rgText =
            "No Rg: correlator files have no static analysis; give their "
            "measurement set for Rg/Rh.";
      }
      if (!batch::HasCorrelation(inputs)) {
        return Refuse(source.path + ": no correlation function in the file" +
                      (files.size() == 1 ? "" : "s"));
      }
    } else {
      if (t.files.size() != 1) {
        return Refuse("--dls takes one measurement set, one folder or correlator files; " +
                      std::to_string(t.files.size()) +
                      " files are given and not all are correlator files");
      }
      task.dls = choices;
      task.keepAnalysis = true;
      batch::FileRun run = batch::RunFile(t.file, task);
      if (run.status != 0) {
        out.status = run.status;
        out.message = run.message;
        return out;
      }
      if (!run.dls) {
        return Refuse(t.file +
                      " holds no correlation functions: --dls analyses a measurement "
                      "set of correlator files, a folder of them or one of them");
      }
      try {
        std::vector<dls::DlsInput> given;
        for (const dls::DlsMeasurement& m : run.dls->measurements) {
          dls::DlsInput in;
          in.file = m.file;
          in.detector = m.detector;
          given.push_back(std::move(in));
        }
        CheckSetAside(choices, given);
      } catch (const batch::OptionError& e) {
        return Refuse(e.what());
      }
      if (!t.saveSession.empty()) {
        // The session of the static analysis, with the light scattering choices and what they
        // gave, for --session to replay.
        std::string why;
        const std::optional<std::string> bytes = batch::FileBytes(run.path, why);
        if (!bytes) return Refuse(why);
        io::Session session = io::SessionOf(run.state, *bytes, t.saveSession);
        session.dls = batch::SessionDlsOf(*run.dls);
        try {
          io::WriteSessionFile(t.saveSession, session);
        } catch (const FileWriteError& e) {
          out.status = kWriteFailed;
          out.message = e.what();
          return out;
        }
      }
      source.kind = "measurement set";
      source.files = static_cast<int>(run.dls->measurements.size());
      const batch::ResultNumbers& r = run.numbers.results;
      source.rgText = r.rgZero > 0 ? "Rg = " + text::ValueWithError(r.rgZero, r.rgZeroErr) +
                                         " Angstrom from the set's static analysis."
                                   : "No Rg from the set's static analysis: no Rg/Rh.";
      out.analysis = std::move(*run.dls);
      out.source = source;
      return out;
    }
  }
  try {
    CheckSetAside(choices, inputs);
  } catch (const batch::OptionError& e) {
    return Refuse(e.what());
  }
  out.analysis = dls::AnalyseDls(inputs, choices);
  out.source = source;
  return out;
}

int Dls(const Texts& t, const CLI::App& app, batch::FileTask task) {
  const DlsOutcome out = DlsOf(t, app, std::move(task));
  for (const std::string& warning : out.warnings) {
    std::cerr << "vorlane-analyze: warning: " << warning << "\n";
  }
  if (out.status != 0) {
    std::cerr << "vorlane-analyze: " << OneLine(out.message) << "\n";
    return out.status;
  }
  const int printed = PrintDls(t, *out.analysis, out.source);
  // Several measurements are asked for Rh: one that does not come is a result not computed, as a
  // missing Mw is.
  if (const std::optional<std::string> why = RhNotComputed(*out.analysis)) {
    std::cerr << "vorlane-analyze: " << OneLine(*why) << "\n";
    return kNotComputed;
  }
  return printed;
}

// --session with --dls: the light scattering of the session's data file with the choices it
// recorded, and whether it gives the recorded numbers bit for bit.
int ReplayDls(const Texts& t, batch::FileRun& run) {
  if (run.status != 0) {
    std::cerr << "vorlane-analyze: " << run.message << "\n";
    return run.status;
  }
  for (const std::string& warning : run.warnings) {
    std::cerr << "vorlane-analyze: " << warning << "\n";
  }
  if (!run.dls) {
    return Refuse("--dls: the data file " + run.path +
                  " of the session holds no correlation "
                  "functions");
  }
  cli::DlsSource source{run.path, "measurement set, replayed from " + t.session,
                        static_cast<int>(run.dls->measurements.size()), ""};
  const std::vector<std::string> differences =
      run.description.replay ? run.description.replay->differences : std::vector<std::string>();
  if (t.json) {
    nlohmann::json object = {{"file", source.path},        {"kind", "measurement set"},
                             {"session", t.session},       {"matchesRecorded", differences.empty()},
                             {"differences", differences}, {"dls", cli::DlsJson(*run.dls)}};
    std::cout << cli::JsonText(object) << "\n";
  } else {
    std::string verdict = "the results equal the recorded ones bit for bit.";
    if (!differences.empty()) {
      verdict = "these differ from the recorded results:";
      for (size_t i = 0; i < differences.size(); ++i) {
        verdict += (i > 0 ? ", " : " ") + differences[i];
      }
    }
    std::cout << cli::DlsText(*run.dls, source) << "Session " << t.session << ": " << verdict
              << "\n";
  }
  return 0;
}

// --standards: the library, with a laboratory's rows when a standards file is given; nothing else
// may be asked of the run.
int ListStandards(const Texts& t) {
  if (!t.files.empty()) return Refuse("--standards lists the library and reads no data file");
  std::unique_ptr<optics::StandardsTable> laboratory;
  if (!t.standardsFile.empty()) {
    try {
      laboratory =
          std::make_unique<optics::StandardsTable>(optics::ReadStandardsFile(t.standardsFile));
    } catch (const optics::StandardsFileError& e) {
      return Refuse(std::string("--standards-file: ") + e.what());
    }
  }
  if (t.json) {
    std::cout << cli::JsonText(optics::LibraryListingJson(laboratory.get())) << "\n";
  } else {
    std::cout << optics::LibraryListingText(laboratory.get());
  }
  return 0;
}

}  // namespace

Arguments::Arguments()
    : texts_(std::make_unique<Texts>()),
      app_(std::make_unique<CLI::App>(
          "Static light scattering analysis of raw data files (.GAL): Rg, Mw and A2.",
          "vorlane-analyze")) {
  CLI::App& app = *app_;
  Texts& t = *texts_;
  app.add_option("FILE", t.files,
                 "Raw data files (.GAL), each analysed with the same options; not with --session")
      ->type_name("PATH");
  app.add_option("--method", t.method,
                 "Angular extrapolation: guinier, zimm, berry, debye, or one-angle, the Debye "
                 "plot of c/R against c at one angle, which gives Mw and A2 but no Rg. Without "
                 "it each file takes the route --compare recommends for it (Rg from the "
                 "zero-concentration line, Mw and A2 from the same formalism's zero-angle line), "
                 "and one-angle for a file with one angle; --angles, --order, --auto-range, "
                 "--grid, --rg-order, --rg-from and --zero-conc-order need it")
      ->type_name("METHOD");
  app.add_option("--angle", t.angle,
                 "One-angle: the angle in degrees, one the file holds (default the one nearest "
                 "90); implies --method one-angle")
      ->type_name("DEG");
  app.add_option("--assume-rg", t.assumeRg,
                 "One-angle: correct each c/R to q = 0 with exp(-q^2 Rg^2/3) for this Rg in "
                 "Angstrom; without it the output gives the Rg below which Mw is within 1 %")
      ->type_name("A");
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
  app.add_option("--rg-from", t.rgFrom,
                 "With --method, where Rg(c=0) comes from: per-conc, the apparent radii against "
                 "c (default), or "
                 "zero-conc, the zero-concentration line (c/R to c = 0 at each angle, then the "
                 "method's fit against q^2 over the same kind of range)")
      ->type_name("ROUTE");
  app.add_option("--zero-conc-order", t.zeroConcOrder,
                 "Order of c/R against c at each angle on the zero-concentration line, 1 or 2 "
                 "(default 1)")
      ->type_name("N");
  app.add_option("--dndc", t.dnDc, "dn/dc in mL/g; without it Mw and A2 are not computed")
      ->type_name("X");
  app.add_option("--dndc-err", t.dnDcErr,
                 "Standard error of dn/dc in mL/g, added to the uncertainties of Mw and A2")
      ->type_name("NUMBER");
  app.add_option("--standard-rayleigh", t.standardRayleigh,
                 "Rayleigh ratio (cm^-1) of the standard, used in place of the built-in table's, "
                 "the library's and the file's own (an export's, an open table's, a set file's); "
                 "refused for a raw data file that names toluene at a tabled wavelength, whose "
                 "ratio the table fixes")
      ->type_name("X");
  app.add_option("--geometry", t.geometry,
                 "The standard's geometry: VV (a vertical analyser before the detector) or VU "
                 "(none, the default and the table's convention); overrides what the file states "
                 "and picks the library's ratio for toluene. Refused for a raw data file at a "
                 "tabled wavelength")
      ->type_name("VV|VU");
  app.add_option("--incident", t.incident,
                 "The incident light: vertical (the default) or unpolarised, whose excess ratios "
                 "are divided by (1 + cos^2 theta)/2 (1/2 behind a vertical analyser) and whose "
                 "standard takes its unpolarised ratio; overrides what the file states")
      ->type_name("vertical|unpolarised");
  app.add_option("--standard-temperature", t.standardTemperature,
                 "The standard's temperature in degrees Celsius for the library's ratio "
                 "(default: the file's, else 25); overrides what the file states")
      ->type_name("C");
  app.add_option("--standards-file", t.standardsFile,
                 "A laboratory's standards, CSV: name,wavelength_nm,temperature_c,geometry,"
                 "ratio_cm-1,source[,relative_uncertainty]; a row within 1 nm and 1 degree C of "
                 "the measurement, of its geometry, is preferred to the library's")
      ->type_name("PATH");
  // One value per occurrence, so that a list never swallows the file name; repeats add up.
  for (auto [name, target, help] :
       {std::tuple{"--kill-conc", &t.killConc, "Delete these concentrations: N[,N...]"},
        std::tuple{"--kill-angle", &t.killAngle, "Delete these angles: N[,N...]"},
        std::tuple{"--kill-point", &t.killPoint, "Delete these readings: C:A[,C:A...]"}}) {
    app.add_option(name, *target, help)->allow_extra_args(false)->type_name("LIST");
  }
  app.add_option("--find-dust", t.findDust,
                 "Delete the readings that look like dust before the analysis, and list them: "
                 "those more than K robust SDs (default 4; 0.9 K for a reading too high, as dust "
                 "makes it) off a robust fit of their concentration against q^2 or of their "
                 "angle's c/R against c")
      ->expected(0, 1)
      ->type_name("[K]");
  app.add_option("--suggest-dust", t.suggestDust,
                 "List the readings that look like dust, as --find-dust, without deleting them")
      ->expected(0, 1)
      ->type_name("[K]");
  app.add_option("--results-file", t.resultsFile,
                 "Append the results block (as Save to Disk writes it) to this file; with several "
                 "files, each file's block in the order given")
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
                 "--compare, or without --method, the route having been recommended by it)")
      ->type_name("FILE.pdf");
  app.add_option("--convert-to", t.convertTo,
                 "Write the file, in any format Vorlane reads, as a raw data file (OUT.GAL) or an "
                 "open table (OUT.csv) that gives the same analysis, and analyse nothing")
      ->type_name("OUT");
  app.add_flag("--standards", t.standards,
               "List the library of standards and solvents: toluene's Rayleigh ratio by "
               "wavelength, temperature and geometry, the solvents' refractive index and "
               "viscosity, each with its source and range (and a laboratory's standards with "
               "--standards-file); with --json as one object");
  app.add_flag("--inspect", t.inspect,
               "Show what Vorlane reads from the file (its format, header values, angles and "
               "concentrations) without analysing it; with --json as one object");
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
               "With --session or --use-sessions: replay on a data file that has changed since "
               "the session was saved, with a warning, instead of refusing");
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
                 "ratio, 0.03 for 3 % (default: the library's, 4 %, for a ratio from the library "
                 "or the built-in table; the laboratory's where its file gives one; else 0)")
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
  app.add_option("--jobs", t.jobs,
                 "With several files: how many are analysed at once, 1 to 256 (default every "
                 "core); the output keeps the order the files were given in")
      ->type_name("N");
  app.add_option("--table", t.table,
                 "Write a CSV table with a row per file: method, concentrations, live readings, "
                 "largest q Rg fitted, Mw, Rg and A2 with their standard errors, and the status")
      ->type_name("FILE.csv");
  app.add_flag("--use-sessions", t.useSessions,
               "Replay the session saved beside a data file (PS.GAL: PS.vsession) instead of "
               "analysing it with the options, for every file that has one");
  app.add_flag("--scaling", t.scaling,
               "With several files: fit Rg = K Mw^nu and A2 ~ Mw^-gamma across the files "
               "analysed, weighted by their standard errors, and show nu, K and gamma with the "
               "residuals");
  app.add_flag("--dls", t.dls,
               "Analyse the correlation functions of a measurement set, a folder of correlator "
               "files or correlator files: each run's cumulant fit (beta, Gamma, mu2, PDI, "
               "apparent Rh, flags), Gamma against q^2 per concentration, D against c (D0, kD), "
               "Rh, and Rg/Rh with Rg from a set's static analysis; one file alone gives its "
               "Gamma, PDI and apparent Rh");
  app.add_option("--dls-order", t.dlsOrder, "With --dls: the cumulant order, 2 or 3 (default 2)")
      ->type_name("2|3");
  app.add_option("--dls-fraction", t.dlsFraction,
                 "With --dls: the cumulant window runs from the first sound lag while g2 - 1 "
                 "stays above this share of the intercept (default 0.1)")
      ->type_name("X");
  app.add_flag("--dls-distribution", t.dlsDistribution,
               "With --dls: also fit each run's distribution of decay rates and show its peaks");
  app.add_option("--dls-set-aside", t.dlsSetAside,
                 "With --dls: leave this measurement out of Gamma against q^2, a file as the "
                 "output lists it and optionally one detector (FILE or FILE:DET); repeatable")
      ->allow_extra_args(false)
      ->type_name("FILE[:DET]");
  app.add_flag("--json", t.json,
               "Print one JSON object instead of the readable summary (with several files, one "
               "object listing each file's)");
  app.set_version_flag("--version", std::string("vorlane-analyze ") + VORLANE_VERSION,
                       "Print the version and exit");
}

Arguments::~Arguments() = default;

void Arguments::Parse(std::vector<std::string> args) {
  // K after --find-dust and --suggest-dust may be left out: what follows is then a file or an
  // option, and the flag is given its default.
  for (size_t i = 1; i < args.size(); ++i) {
    if ((args[i] == "--find-dust" || args[i] == "--suggest-dust") &&
        (i + 1 == args.size() || !text::StrictNumber(args[i + 1]))) {
      args[i] += "=" + text::DisplayForm(fit::kDefaultDustSigmas);
    }
  }
  std::vector<char*> argp;
  for (std::string& a : args) argp.push_back(a.data());
  app_->parse(static_cast<int>(argp.size()), argp.data());
  Texts& t = *texts_;
  if (t.files.size() == 1) t.file = t.files.front();
}

const std::vector<std::string>& Arguments::files() const {
  return texts_->files;
}
bool Arguments::compare() const {
  return texts_->compare;
}
const std::string& Arguments::session() const {
  return texts_->session;
}
bool Arguments::Given(const std::string& name) const {
  return app_->count(name) > 0;
}

batch::FileTask BaseTask(const Arguments& a, int& jobs) {
  const Texts& t = a.texts();
  const CLI::App& app = a.app();
  batch::FileTask task;
  task.useSessions = t.useSessions;
  task.ignoreChangedData = t.ignoreChangedData;
  // The light scattering options are refused without --dls and checked with it.
  if (!t.dls) DlsChoicesOf(t, app);
  if (t.dls) CheckDlsOptions(app);
  CheckSeveralFiles(t, app);
  CheckSessionOptions(t, app);
  task.monteCarlo = MonteCarloSettings(t, app);
  task.rayleighRelGiven = !t.rayleighRel.empty();
  const unsigned cores = std::thread::hardware_concurrency();
  jobs = t.jobs.empty()
             ? static_cast<int>(std::clamp<unsigned>(cores, 1, kMaxThreads))
             : static_cast<int>(WholeValue(t.jobs, "--jobs", 1, kMaxThreads, "a number of jobs"));
  return task;
}

void AddAnalysis(const Arguments& a, batch::FileTask& task) {
  const Texts& t = a.texts();
  const CLI::App& app = a.app();
  task.options = ToOptions(t, app);
  task.recommendRoute = RouteRecommended(app);
  if (!t.angle.empty()) task.oneAngleDeg = batch::FloatValue(t.angle, "--angle");
  task.standardRayleigh = GivenRayleigh(a);
  task.standards = StandardOptions(t);
  for (const std::string& file : t.files) {
    const std::string beside = batch::SessionBeside(file);
    std::error_code ec;
    const bool replayed = t.useSessions && std::filesystem::is_regular_file(beside, ec);
    CheckOutputPaths(t, file, replayed ? beside : std::string());
  }
}

io::StandardSettings StandardSettingsOf(const Arguments& a) {
  return StandardOptions(a.texts());
}

std::optional<float> GivenRayleigh(const Arguments& a) {
  const Texts& t = a.texts();
  if (t.standardRayleigh.empty()) return std::nullopt;
  return batch::RayleighValue(t.standardRayleigh, "--standard-rayleigh");
}

nlohmann::json FileObject(const batch::FileRun& run, const Arguments& a) {
  return PrintedObject(run, a.texts());
}

nlohmann::json SeriesEntry(const batch::FileRun& run, const Arguments& a) {
  return Entry(run, a.texts());
}

DlsOutcome RunDls(const Arguments& a, batch::FileTask task) {
  return DlsOf(a.texts(), a.app(), std::move(task));
}

std::optional<std::string> RhNotComputed(const dls::DlsAnalysis& a) {
  if (a.single || a.hasRh) return std::nullopt;
  std::string why;
  for (const std::string& note : a.notes) {
    if (note.ends_with(": no Rh.")) why = note;
  }
  if (why.empty()) {
    why = !a.concFit.fitted     ? "D against c: " + a.concFit.reason
          : a.concFit.d0 <= 0   ? std::string("D0 is not positive.")
          : a.temperatureK <= 0 ? std::string("the files give no temperature.")
                                : std::string("no viscosity.");
  }
  return "Rh: not computed: " + why;
}

nlohmann::json DlsObject(const dls::DlsAnalysis& analysis, const DlsSource& source) {
  nlohmann::json object = {{"file", source.path},
                           {"kind", source.kind},
                           {"files", source.files},
                           {"dls", DlsJson(analysis)}};
  if (const std::optional<std::string> why = RhNotComputed(analysis)) {
    object["status"] = "rh-not-computed";
    object["statusText"] = *why;
  }
  return object;
}

nlohmann::json SeriesObject(nlohmann::json entries, const Arguments& a, int jobs,
                            const std::optional<fit::ScalingLaws>& laws,
                            const std::vector<fit::SampleResult>& samples) {
  return All(std::move(entries), a.texts(), jobs, laws, samples);
}

void ShareCores(batch::FileTask& task, int jobs, size_t files) {
  if (task.monteCarlo && task.monteCarlo->threads == 0 && jobs > 1) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    task.monteCarlo->threads = std::max(1, cores / std::min<int>(jobs, static_cast<int>(files)));
  }
}

fit::Comparison CompareRead(AppState& state, fit::BatchOptions& options) {
  // A file that gives its dn/dc stands in for --dndc here too.
  if (!options.dnDc && state.data.fileDnDc > 0) options.dnDc = state.data.fileDnDc;
  return Screened(state, options);
}

int Analyze(int argc, char** argv) {
  Arguments a;
  try {
    a.Parse(std::vector<std::string>(argv, argv + argc));
  } catch (const CLI::CallForHelp& e) {
    return a.app().exit(e);
  } catch (const CLI::CallForVersion& e) {
    return a.app().exit(e);
  } catch (const CLI::ParseError& e) {
    return Refuse(e.what());
  }
  const Texts& t = a.texts();
  if (t.standards) return ListStandards(t);
  if (!t.convertTo.empty() || t.inspect) return ReadOnly(t);

  batch::FileTask task;
  int jobs = 1;
  try {
    task = BaseTask(a, jobs);
  } catch (const batch::OptionError& e) {
    return Refuse(e.what());
  }
  if (!t.session.empty()) {
    // Outputs over the data file the session names are refused once it is found. Without --dls
    // the replay shows no light scattering, and its recorded choices are checked only with it.
    task.analyseDls = t.dls;
    batch::FileRun run =
        batch::RunSession(t.session, std::nullopt, task,
                          [&t](const std::string& data) { CheckOutputPaths(t, data, t.session); });
    if (t.dls) return ReplayDls(t, run);
    return Conclude(t, run);
  }

  try {
    AddAnalysis(a, task);
  } catch (const batch::OptionError& e) {
    return Refuse(e.what());
  }
  if (t.dls) return Dls(t, a.app(), task);
  if (t.files.size() > 1) return Series(t, task, jobs);

  if (t.compare) {
    AppState state;
    try {
      state = batch::ReadDataFile(t.file, task.standardRayleigh, batch::kRayleighOptionHint,
                                  task.standards);
    } catch (const batch::FileRefused& e) {
      return Refuse(e.what());
    }
    state.dataFilePath = t.file;
    return Compare(state, task.options, t);
  }
  // One file's static summary shows no light scattering: its correlation functions are left.
  task.analyseDls = false;
  batch::FileRun run = batch::RunFile(t.file, task);
  return Conclude(t, run);
}

}  // namespace vorlane::cli
