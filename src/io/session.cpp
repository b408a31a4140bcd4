#include "io/session.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "io/measurement_set.h"
#include "io/sha256.h"
#include "io/standard_text.h"
#include "io/text_file.h"
#include "state/errors.h"
#include "state/screening_history.h"

namespace vorlane::io {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kFormat = "vorlane-session";

// "guinier", "debye", "zimm", "berry" in the file.
const char* StepWord(ScreeningStep::Kind k) {
  switch (k) {
    case ScreeningStep::Kind::Conc:
      return "conc";
    case ScreeningStep::Kind::Angle:
      return "angle";
    case ScreeningStep::Kind::Point:
      return "reading";
    case ScreeningStep::Kind::RestoreAll:
      return "revert";
  }
  return "";
}

json Floats(const ConcFloats& values, int solutions) {
  json list = json::array();
  for (int c = 0; c <= solutions; ++c) list.push_back(values[static_cast<size_t>(c)]);
  return list;
}

[[noreturn]] void Bad(const std::string& why) {
  throw SessionError("This is not a session Vorlane can open: " + why);
}

// The item at key, which must exist and have the given kind.
const json& Item(const json& object, const char* key, json::value_t kind, const char* what) {
  if (!object.is_object() || !object.contains(key)) Bad(std::string("it has no ") + what + ".");
  const json& v = object.at(key);
  const bool ok = kind == json::value_t::number_float     ? v.is_number()
                  : kind == json::value_t::number_integer ? v.is_number_integer()
                                                          : v.type() == kind;
  if (!ok) Bad(std::string("its ") + what + " is of the wrong type.");
  return v;
}

float FloatItem(const json& object, const char* key, const char* what) {
  const double v = Item(object, key, json::value_t::number_float, what).get<double>();
  if (!std::isfinite(v) || std::fabs(v) > 3.4028234663852886e38) {
    Bad(std::string("its ") + what + " is beyond the range of numbers.");
  }
  return static_cast<float>(v);
}

int IntItem(const json& object, const char* key, const char* what) {
  const json& v = Item(object, key, json::value_t::number_integer, what);
  const auto n = v.get<long long>();
  if (n < -32768 || n > 32767) Bad(std::string("its ") + what + " is out of range.");
  return static_cast<int>(n);
}

std::string TextItem(const json& object, const char* key, const char* what) {
  return Item(object, key, json::value_t::string, what).get<std::string>();
}

void ReadFloats(const json& object, const char* key, const char* what, ConcFloats& out) {
  const json& list = Item(object, key, json::value_t::array, what);
  if (list.size() > static_cast<size_t>(kConcExtent))
    Bad(std::string("its ") + what + " is too long.");
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_number()) Bad(std::string("its ") + what + " holds an item that is no number.");
    out[i] = static_cast<float>(list[i].get<double>());
  }
}

}  // namespace

Session SessionOf(const AppState& s, const std::string& dataBytes, const std::string& sessionPath) {
  Session out;
  std::error_code ec;
  const fs::path data = fs::absolute(s.dataFilePath, ec);
  out.dataPath = (ec ? fs::path(s.dataFilePath) : data).lexically_normal().string();
  const fs::path folder = fs::absolute(sessionPath, ec).parent_path();
  out.dataRelativePath = fs::path(out.dataPath).lexically_relative(folder).generic_string();
  // The hash taken when the data were read, where it was; else that of the file as it is now.
  out.dataSha256 = !s.dataSha256.empty() ? s.dataSha256 : DataFileSha256(dataBytes, s.dataFilePath);
  out.standardName = s.data.standardName;
  out.standardRayleigh = s.data.standardRayleigh;
  if (s.data.standard.origin != StandardOrigin::None) out.standard = s.data.standard;
  out.steps = s.screening.Steps();

  // The route of the results: the one in use, else the one the summary's results came from.
  if (const std::optional<Route>& route = s.route ? s.route : s.keptResults.route) {
    const fit::BatchOptions options = fit::OptionsOf(s, *route);
    out.route = options.route;
    out.ranges = options.concRange;
    // The grid as it was set, set or not.
    if (route->method == AngularMethod::Debye) out.grid = options.grid;
  }
  out.rgOrder = s.rgvsCOrder;
  out.cOverROrder = s.ivsCOrder;
  if (s.dnDc != 0) out.dnDc = s.dnDc;
  out.dnDcErr = out.dnDc ? s.dnDcErr : 0;
  out.cauchyRows = s.cauchyRows;
  out.cauchyWavelength = s.cauchyWavelength;
  out.results.rgApp = s.rgApp;
  out.results.rq0 = s.rq0;
  out.results.rgZero = s.rgZero;
  out.results.cOverRZero = s.cOverRZero;
  out.results.cOverRSlope = s.cOverRSlope;
  out.results.mw = s.mw;
  out.results.a2 = s.a2;
  return out;
}

std::string SessionJson(const Session& s) {
  json j;
  j["format"] = kFormat;
  j["version"] = s.version;
  j["dataFile"] = {
      {"path", s.dataPath}, {"relativePath", s.dataRelativePath}, {"sha256", s.dataSha256}};
  j["standard"] = {{"name", s.standardName}, {"rayleigh", s.standardRayleigh}};
  if (s.standard) {
    // The record's own name and ratio are the two above.
    json record = StandardJson(*s.standard);
    record.erase("name");
    record.erase("ratio");
    j["standard"].update(record);
  }
  json steps = json::array();
  for (const ScreeningStep& step : s.steps) {
    json item = {{"kill", StepWord(step.kind)}};
    if (step.kind == ScreeningStep::Kind::Conc || step.kind == ScreeningStep::Kind::Point) {
      item["conc"] = step.conc;
    }
    if (step.kind == ScreeningStep::Kind::Angle || step.kind == ScreeningStep::Kind::Point) {
      item["angle"] = step.angle;
    }
    steps.push_back(item);
  }
  j["screening"] = steps;
  int solutions = 0;
  for (int c = 1; c < kConcExtent; ++c) {
    if (s.ranges[c] || s.results.rgApp[c] != 0 || s.results.rq0[c] != 0) solutions = c;
  }
  if (s.route) {
    const AngularMethod method = s.route->method;
    json concs = json::array();
    for (int c = 0; c <= solutions; ++c) {
      if (!s.ranges[c]) {
        concs.push_back(nullptr);
      } else {
        concs.push_back({{"first", s.ranges[c]->first},
                         {"last", s.ranges[c]->last},
                         {"order", s.ranges[c]->order}});
      }
    }
    j["route"] = {{"method", MethodKey(method)}, {"concentrations", concs}};
    if (method == AngularMethod::Debye) {
      j["route"]["grid"] = {{"smallRg", s.grid.smallRg},
                            {"largeRg", s.grid.largeRg},
                            {"rgStep", s.grid.rgStep},
                            {"intBand", s.grid.intBand}};
    }
    if (method == AngularMethod::OneAngle) {
      j["route"]["assumedRg"] = s.route->assumedRg > 0 ? json(s.route->assumedRg) : json(nullptr);
    }
  } else {
    j["route"] = nullptr;
  }
  j["rgVsC"] = {{"order", s.rgOrder}};
  const std::optional<ConcRange> line =
      s.route && s.route->rgFrom == RgRoute::ZeroConc ? s.route->zeroConc.range : std::nullopt;
  if (line) {
    j["zeroConcLine"] = {{"first", line->first},
                         {"last", line->last},
                         {"order", line->order},
                         {"concOrder", s.route->zeroConc.concOrder}};
  } else {
    j["zeroConcLine"] = nullptr;
  }
  j["cOverRVsC"] = {{"order", s.cOverROrder}};
  j["dnDc"] = s.dnDc ? json(*s.dnDc) : json(nullptr);
  j["dnDcErr"] = s.dnDcErr;
  json rows = json::array();
  for (const auto& [lambda, dnDc] : s.cauchyRows) rows.push_back({lambda, dnDc});
  j["dnDcWindow"] = {{"rows", rows}, {"wavelength", s.cauchyWavelength}};
  j["results"] = {{"rgApp", Floats(s.results.rgApp, solutions)},
                  {"rq0", Floats(s.results.rq0, solutions)},
                  {"rgZero", s.results.rgZero},
                  {"cOverRZero", s.results.cOverRZero},
                  {"cOverRSlope", s.results.cOverRSlope},
                  {"mw", s.results.mw},
                  {"a2", s.results.a2}};
  if (s.dls) {
    json aside = json::array();
    for (const DlsSetAside& e : s.dls->choices.setAside) aside.push_back(DlsSetAsideText(e));
    j["dls"] = {{"order", s.dls->choices.order},
                {"fraction", s.dls->choices.fraction},
                {"distribution", s.dls->choices.distribution},
                {"setAside", aside},
                {"results", {{"rh", s.dls->rh}, {"rhErr", s.dls->rhErr}, {"d0", s.dls->d0}}}};
  }
  return j.dump(2) + "\n";
}

Session ParseSession(const std::string& text) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::exception&) {
    Bad("it is not valid JSON (cut short or damaged?).");
  }
  if (!j.is_object() || !j.contains("format") || j["format"] != kFormat) {
    Bad("it does not say it is a Vorlane session.");
  }
  Session s;
  s.version = IntItem(j, "version", "format version");
  if (s.version != kSessionVersion) {
    Bad("its format version " + std::to_string(s.version) + " is not one this program knows (" +
        std::to_string(kSessionVersion) + ").");
  }
  const json& data = Item(j, "dataFile", json::value_t::object, "data file");
  s.dataPath = TextItem(data, "path", "data file path");
  s.dataRelativePath = TextItem(data, "relativePath", "relative data file path");
  s.dataSha256 = TextItem(data, "sha256", "data file hash");
  const json& standard = Item(j, "standard", json::value_t::object, "standard");
  s.standardName = TextItem(standard, "name", "standard's name");
  s.standardRayleigh = FloatItem(standard, "rayleigh", "standard's Rayleigh ratio");
  // The record came with the sessions that keep it; one without is an older session's.
  if (standard.contains("origin")) {
    json record = standard;
    record["ratio"] = standard["rayleigh"];
    std::string why;
    std::optional<StandardRecord> r = StandardFromJson(record, why);
    if (!r) Bad(why + ".");
    r->ratio = s.standardRayleigh;
    s.standard = std::move(r);
  }

  for (const json& item : Item(j, "screening", json::value_t::array, "screening")) {
    const std::string kill = TextItem(item, "kill", "screening step");
    ScreeningStep step;
    if (kill == "conc") {
      step = {ScreeningStep::Kind::Conc, IntItem(item, "conc", "step's concentration"), 0};
    } else if (kill == "angle") {
      step = {ScreeningStep::Kind::Angle, 0, IntItem(item, "angle", "step's angle")};
    } else if (kill == "reading") {
      step = {ScreeningStep::Kind::Point, IntItem(item, "conc", "step's concentration"),
              IntItem(item, "angle", "step's angle")};
    } else if (kill == "revert") {
      step = {ScreeningStep::Kind::RestoreAll, 0, 0};
    } else {
      Bad("a screening step \"" + kill + "\" is unknown.");
    }
    s.steps.push_back(step);
  }

  if (!j.contains("route")) Bad("it has no route.");
  const json& route = j["route"];
  if (!route.is_null()) {
    const std::optional<AngularMethod> method =
        MethodNamed(TextItem(route, "method", "route's method"));
    if (!method)
      Bad("its route's method \"" + route["method"].get<std::string>() + "\" is unknown.");
    s.route = Route{};
    s.route->method = *method;
    const json& concs =
        Item(route, "concentrations", json::value_t::array, "route's concentrations");
    if (concs.size() > static_cast<size_t>(kConcExtent))
      Bad("its route has too many concentrations.");
    for (size_t c = 0; c < concs.size(); ++c) {
      if (concs[c].is_null()) continue;
      ConcRange r;
      r.first = IntItem(concs[c], "first", "range's first angle");
      r.last = IntItem(concs[c], "last", "range's last angle");
      r.order = static_cast<int16_t>(IntItem(concs[c], "order", "range's order"));
      s.ranges[c] = r;
    }
    s.route->order = FitsPolynomial(*method) ? CommonOrder(s.ranges) : int16_t{0};
    if (*method == AngularMethod::Debye) {
      const json& grid = Item(route, "grid", json::value_t::object, "Debye grid");
      s.grid = {FloatItem(grid, "smallRg", "grid's smallest Rg"),
                FloatItem(grid, "largeRg", "grid's largest Rg"),
                FloatItem(grid, "rgStep", "grid's Rg step"),
                FloatItem(grid, "intBand", "grid's band")};
    }
    if (*method == AngularMethod::OneAngle && route.contains("assumedRg") &&
        !route["assumedRg"].is_null()) {
      s.route->assumedRg = FloatItem(route, "assumedRg", "route's assumed Rg");
    }
  }
  s.rgOrder = static_cast<int16_t>(
      IntItem(Item(j, "rgVsC", json::value_t::object, "Rg vs c fit"), "order", "Rg vs c order"));
  s.cOverROrder =
      static_cast<int16_t>(IntItem(Item(j, "cOverRVsC", json::value_t::object, "c/R(q=0) vs c fit"),
                                   "order", "c/R(q=0) vs c order"));
  // Sessions from before the zero-concentration line have none: Rg from the apparent radii.
  if (j.contains("zeroConcLine") && !j["zeroConcLine"].is_null()) {
    const json& line = Item(j, "zeroConcLine", json::value_t::object, "zero-concentration line");
    ConcRange r;
    r.first = IntItem(line, "first", "zero-concentration line's first angle");
    r.last = IntItem(line, "last", "zero-concentration line's last angle");
    r.order = static_cast<int16_t>(IntItem(line, "order", "zero-concentration line's order"));
    const auto concOrder =
        static_cast<int16_t>(IntItem(line, "concOrder", "zero-concentration line's order in c"));
    // A line without a route has nothing to take Rg for.
    if (s.route) {
      s.route->rgFrom = RgRoute::ZeroConc;
      s.route->zeroConc = {concOrder, r};
    }
  }
  if (!j.contains("dnDc")) Bad("it has no dn/dc.");
  if (!j["dnDc"].is_null()) s.dnDc = FloatItem(j, "dnDc", "dn/dc");
  s.dnDcErr = FloatItem(j, "dnDcErr", "dn/dc uncertainty");
  const json& window = Item(j, "dnDcWindow", json::value_t::object, "dn/dc window");
  for (const json& row : Item(window, "rows", json::value_t::array, "dn/dc window's rows")) {
    if (!row.is_array() || row.size() != 2 || !row[0].is_string() || !row[1].is_string()) {
      Bad("a row of its dn/dc window is not a pair of texts.");
    }
    s.cauchyRows.emplace_back(row[0].get<std::string>(), row[1].get<std::string>());
  }
  s.cauchyWavelength = TextItem(window, "wavelength", "dn/dc window's wavelength");
  const json& results = Item(j, "results", json::value_t::object, "results");
  ReadFloats(results, "rgApp", "recorded Rg,app", s.results.rgApp);
  ReadFloats(results, "rq0", "recorded R(q=0)", s.results.rq0);
  s.results.rgZero = FloatItem(results, "rgZero", "recorded Rg(c=0)");
  s.results.cOverRZero = FloatItem(results, "cOverRZero", "recorded c/R(q=0, c=0)");
  s.results.cOverRSlope = FloatItem(results, "cOverRSlope", "recorded slope");
  s.results.mw = FloatItem(results, "mw", "recorded Mw");
  s.results.a2 = FloatItem(results, "a2", "recorded A2");
  // Sessions saved without an analysis of the correlation functions have none.
  if (j.contains("dls") && !j["dls"].is_null()) {
    const json& d = Item(j, "dls", json::value_t::object, "light scattering choices");
    SessionDls dls;
    dls.choices.order = IntItem(d, "order", "cumulant order");
    dls.choices.fraction =
        Item(d, "fraction", json::value_t::number_float, "cumulant window").get<double>();
    dls.choices.distribution =
        Item(d, "distribution", json::value_t::boolean, "distribution choice").get<bool>();
    for (const json& e : Item(d, "setAside", json::value_t::array, "measurements set aside")) {
      if (!e.is_string()) Bad("a measurement set aside is not a text.");
      const std::optional<DlsSetAside> entry = ParseDlsSetAside(e.get<std::string>());
      if (!entry) Bad("a measurement set aside names no file.");
      dls.choices.setAside.push_back(*entry);
    }
    if (const std::string problem = DlsChoicesProblem(dls.choices); !problem.empty()) {
      Bad("its light scattering choices are unsound: " + problem);
    }
    const json& r = Item(d, "results", json::value_t::object, "light scattering results");
    dls.rh = Item(r, "rh", json::value_t::number_float, "recorded Rh").get<double>();
    dls.rhErr = Item(r, "rhErr", json::value_t::number_float, "recorded Rh error").get<double>();
    dls.d0 = Item(r, "d0", json::value_t::number_float, "recorded D0").get<double>();
    s.dls = dls;
  }
  return s;
}

Session ReadSessionFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SessionError("The session " + path + " cannot be read.");
  std::ostringstream text;
  text << in.rdbuf();
  return ParseSession(text.str());
}

void WriteSessionFile(const std::string& path, const Session& session) {
  ReplaceTextFile(path, SessionJson(session));
}

std::optional<std::string> LocateDataFile(const Session& s, const std::string& sessionPath) {
  std::error_code ec;
  if (!s.dataPath.empty() && fs::is_regular_file(s.dataPath, ec)) return s.dataPath;
  if (!s.dataRelativePath.empty()) {
    const fs::path beside = fs::absolute(sessionPath, ec).parent_path() / s.dataRelativePath;
    if (fs::is_regular_file(beside, ec)) return beside.lexically_normal().string();
  }
  return std::nullopt;
}

fit::BatchOptions ReplayOptions(const Session& s) {
  fit::BatchOptions o;
  o.route = s.route.value_or(Route{});
  o.perConc = true;
  o.concRange = s.ranges;
  o.grid = s.grid;
  o.rgOrder = s.rgOrder > 0 ? s.rgOrder : int16_t{1};
  o.cOverROrder = s.cOverROrder > 0 ? s.cOverROrder : int16_t{1};
  o.dnDc = s.dnDc;
  o.dnDcErr = s.dnDcErr;
  return o;
}

AppState ReplaySession(const Session& s, const DataSet& data, fit::BatchOutcome* outcome) {
  AppState state;
  LoadDataSet(state, data);
  // The user's inputs the session holds; the analysis below sets dnDcErr again from its options.
  state.dnDcErr = s.dnDcErr;
  state.cauchyRows = s.cauchyRows;
  state.cauchyWavelength = s.cauchyWavelength;
  for (const ScreeningStep& step : s.steps) {
    const std::string misfit = StepMisfit(state.data, step);
    if (!misfit.empty()) throw SessionError("The session does not fit the data file: " + misfit);
    TakeStep(state, step);
  }
  if (!s.route) return state;
  const fit::BatchOptions options = ReplayOptions(s);
  fit::BatchOutcome run;
  try {
    run = fit::RunBatchAnalysis(state, options);
  } catch (const fit::BatchOptionError& e) {
    throw SessionError(std::string("The session does not fit the data file: ") + e.what());
  }
  if (outcome != nullptr) {
    using Step = fit::BatchMessage::Step;
    std::erase_if(run.messages, [&s](const fit::BatchMessage& m) {
      return (m.step == Step::RgVsC && s.rgOrder == 0) ||
             (m.step == Step::COverRVsC && s.cOverROrder == 0) ||
             (m.step == Step::Results && (s.cOverROrder == 0 || !s.dnDc));
    });
    *outcome = std::move(run);
  }
  // Steps the analysis had not reached when the session was saved are left undone.
  if (s.rgOrder == 0 && state.route) {
    state.rgZero = 0;
    state.rgvsCOrder = 0;
    Route perConc = *state.route;
    perConc.rgFrom = RgRoute::PerConc;
    perConc.zeroConc = {};
    SetRoute(state, perConc);
  }
  if (s.cOverROrder == 0) {
    state.cOverRZero = 0;
    state.cOverRSlope = 0;
    state.ivsCOrder = 0;
  }
  if (!s.dnDc || s.cOverROrder == 0) {
    state.dnDc = 0;
    state.opticalK = 0;
    state.mw = 0;
    state.a2 = 0;
  }
  return state;
}

std::vector<std::string> ResultDifferences(const SessionResults& r, const AppState& s) {
  std::vector<std::string> out;
  for (int c = 0; c < kConcExtent; ++c) {
    if (r.rgApp[c] != s.rgApp[c]) out.push_back("rgApp[" + std::to_string(c) + "]");
    if (r.rq0[c] != s.rq0[c]) out.push_back("rq0[" + std::to_string(c) + "]");
  }
  const std::pair<const char*, std::pair<float, float>> scalars[] = {
      {"rgZero", {r.rgZero, s.rgZero}},
      {"cOverRZero", {r.cOverRZero, s.cOverRZero}},
      {"cOverRSlope", {r.cOverRSlope, s.cOverRSlope}},
      {"mw", {r.mw, s.mw}},
      {"a2", {r.a2, s.a2}}};
  for (const auto& [name, pair] : scalars) {
    if (pair.first != pair.second) out.push_back(name);
  }
  return out;
}

}  // namespace vorlane::io
