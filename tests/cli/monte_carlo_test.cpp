// vorlane-analyze --monte-carlo: the analysis repeated on drawn inputs, run as a user runs it and
// checked against the core's own run in this process.
#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/tool_run.h"
#include "fit/batch_analysis.h"
#include "fit/monte_carlo.h"
#include "fit/recommended_route.h"
#include "io/raw_data_reader.h"
#include "text/value_with_error.h"

namespace vorlane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::ToolRun;

const std::string kFixture = std::string(VORLANE_FIXTURES_DIR) + "/ZIMM.GAL";
const std::string kDnDc = "0.110";

class MonteCarloTool : public testing::ToolTest {
 protected:
  // The JSON of a run that must succeed quietly: nothing on stderr, no progress.
  json AnalyzeJson(std::vector<std::string> args) const {
    args.push_back("--json");
    const ToolRun r = Analyze(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return json::parse(r.out);
  }
};

// The analysis the tool makes of the file without --method: the route recommended for it.
AppState Recommended(const std::string& path, const fit::BatchOptions& options) {
  AppState s;
  LoadDataSet(s, io::ReadRawDataFile(path, io::FixedRayleighAnswers(std::nullopt)));
  fit::RunRecommendedAnalysis(s, options);
  return s;
}

std::set<std::string> Keys(const json& object) {
  std::set<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.insert(key);
  return keys;
}

void ExpectQuantity(const json& j, const fit::McQuantity& q, const std::string& name) {
  SCOPED_TRACE(name);
  ASSERT_TRUE(q.summary.has_value());
  ASSERT_TRUE(j.is_object()) << j;
  const fit::McSummary& m = *q.summary;
  // Full precision: each number reads back to the very double.
  EXPECT_EQ(j["median"].get<double>(), m.median);
  EXPECT_EQ(j["p16"].get<double>(), m.p16);
  EXPECT_EQ(j["p84"].get<double>(), m.p84);
  EXPECT_EQ(j["p2_5"].get<double>(), m.p2_5);
  EXPECT_EQ(j["p97_5"].get<double>(), m.p97_5);
  EXPECT_EQ(j["sd"].get<double>(), m.sd);
  ASSERT_EQ(j["budget"].size(), q.budget.size());
  for (size_t i = 0; i < q.budget.size(); ++i) {
    EXPECT_EQ(j["budget"][i]["source"], fit::McSourceName(q.budget[i].source)) << i;
    EXPECT_EQ(j["budget"][i]["share"].get<double>(), q.budget[i].share) << i;
  }
}

// Every number of the monteCarlo object is the core's run on the same analysis and settings,
// made here on one thread; every source the options give an uncertainty is drawn, so each
// budget is a list of several. Without --method the analysis repeated is the recommended
// route's.
TEST_F(MonteCarloTool, JsonIsTheCoresRunOnTheSameAnalysis) {
  fit::BatchOptions options;
  options.dnDc = 0.110f;
  options.dnDcErr = 0.0022f;
  const AppState s = Recommended(kFixture, options);
  ASSERT_TRUE(s.route && s.route->rgFrom == fit::RgRoute::ZeroConc);
  fit::McSettings settings;
  settings.draws = 300;
  settings.seed = 5;
  settings.rayleighRel = 0.03;
  settings.concRel = 0.01;
  settings.concRelEach = 0.005;
  settings.dnDcErr = options.dnDcErr;
  settings.threads = 1;
  const fit::McResult expected = fit::RunMonteCarlo(s, settings);

  const json j = AnalyzeJson({"--dndc", kDnDc, "--dndc-err", "0.0022", "--monte-carlo", "300",
                              "--seed", "5", "--rayleigh-rel", "0.03", "--conc-rel", "0.01",
                              "--conc-rel-each", "0.005", kFixture});
  ASSERT_TRUE(j.contains("monteCarlo")) << j.dump();
  const json& mc = j["monteCarlo"];
  EXPECT_EQ(Keys(mc), (std::set<std::string>{"draws", "failed", "seed", "failures", "settings",
                                             "mw", "rgZero", "a2"}));
  EXPECT_EQ(mc["draws"], 300);
  EXPECT_EQ(mc["failed"], expected.failed);
  EXPECT_EQ(mc["failures"], json::array());
  EXPECT_EQ(mc["seed"], 5);
  EXPECT_EQ(mc["settings"]["rayleighRel"].get<double>(), 0.03);
  EXPECT_EQ(mc["settings"]["concRel"].get<double>(), 0.01);
  EXPECT_EQ(mc["settings"]["concRelEach"].get<double>(), 0.005);
  EXPECT_EQ(mc["settings"]["dnDcErr"].get<float>(), 0.0022f);
  ExpectQuantity(mc["mw"], expected.mw, "mw");
  ExpectQuantity(mc["rgZero"], expected.rgZero, "rgZero");
  ExpectQuantity(mc["a2"], expected.a2, "a2");
  // The fixture's file gives no error of the standard's reading: five of the six sources.
  EXPECT_EQ(mc["mw"]["budget"].size(), 5u);

  // The analysis shown beside it is the one without draws.
  const json plain = AnalyzeJson({"--dndc", kDnDc, "--dndc-err", "0.0022", kFixture});
  EXPECT_FALSE(plain.contains("monteCarlo"));
  for (const char* key : {"rgZero", "mw", "a2", "mwErr", "rgApp"}) {
    EXPECT_EQ(j[key], plain[key]) << key;
  }

  // Without dn/dc there is no Mw or A2 to draw.
  const json bare = AnalyzeJson({"--monte-carlo", "50", kFixture});
  EXPECT_TRUE(bare["monteCarlo"]["mw"].is_null());
  EXPECT_TRUE(bare["monteCarlo"]["a2"].is_null());
  EXPECT_GT(bare["monteCarlo"]["rgZero"]["sd"].get<double>(), 0);
}

// Each draw's numbers follow from the seed and its number alone.
TEST_F(MonteCarloTool, TheSeedAloneFixesTheNumbersOnAnyNumberOfThreads) {
  const std::vector<std::string> common = {"--dndc",     kDnDc,   "--monte-carlo",  "200",
                                           "--conc-rel", "0.01",  "--rayleigh-rel", "0.02",
                                           "--json",     kFixture};
  const auto run = [&](const std::vector<std::string>& extra) {
    std::vector<std::string> args = common;
    args.insert(args.end(), extra.begin(), extra.end());
    const ToolRun r = Analyze(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  };
  const std::string one = run({"--threads", "1"});
  const std::string two = run({"--threads", "2"});
  // Byte for byte but for the threads the object says were given.
  std::string oneAsTwo = one;
  const std::string given = "\"threads\":1";
  ASSERT_NE(oneAsTwo.find(given), std::string::npos) << one;
  oneAsTwo.replace(oneAsTwo.find(given), given.size(), "\"threads\":2");
  EXPECT_EQ(oneAsTwo, two);
  EXPECT_EQ(run({"--threads", "2", "--seed", "1"}), two);  // 1 is the default

  const json a = json::parse(one);
  const json b = json::parse(run({"--seed", "2"}));
  EXPECT_EQ(b["monteCarlo"]["seed"], 2);
  EXPECT_EQ(a["mw"], b["mw"]);
  for (const char* quantity : {"mw", "rgZero", "a2"}) {
    for (const char* key : {"median", "sd", "p16", "p97_5"}) {
      EXPECT_NE(a["monteCarlo"][quantity][key], b["monteCarlo"][quantity][key])
          << quantity << " " << key;
    }
  }
}

// Every Rayleigh ratio carries the standard's as a factor, and Mw is proportional to them: with
// that source alone, Mw's sd is 0.03 Mw times the sd of the draws' normal numbers, which lies
// within about 1/sqrt(2 N) = 3.5 % of 1 for N = 400. The fixture's readings are exact and scatter
// about their straight Guinier lines by under 0.01 %, so they add little (about 1e-6 of the
// variance); 20 % is over five times that spread. Rg does not depend on a common factor of the
// Rayleigh ratios, so the Rayleigh ratio's share of its variance is float rounding only.
TEST_F(MonteCarloTool, TheRayleighRatioOfTheStandardDominatesMw) {
  // The Guinier route, whose ln R against q^2 a common factor only shifts.
  const json j = AnalyzeJson({"--method", "guinier", "--dndc", kDnDc, "--monte-carlo", "400",
                              "--rayleigh-rel", "0.03", kFixture});
  const json& mc = j["monteCarlo"];
  EXPECT_EQ(mc["failed"], 0);
  const std::string rayleigh = fit::McSourceName(fit::McSource::RayleighRatio);
  ASSERT_EQ(mc["mw"]["budget"].size(), 2u);
  EXPECT_EQ(mc["mw"]["budget"][0]["source"], rayleigh);
  EXPECT_GT(mc["mw"]["budget"][0]["share"].get<double>(), 0.99);
  const double mw = j["mw"].get<double>();
  EXPECT_NEAR(mc["mw"]["sd"].get<double>(), 0.03 * mw, 0.2 * 0.03 * mw);

  ASSERT_EQ(mc["rgZero"]["budget"].size(), 2u);
  EXPECT_EQ(mc["rgZero"]["budget"][0]["source"], fit::McSourceName(fit::McSource::Readings));
  EXPECT_EQ(mc["rgZero"]["budget"][1]["source"], rayleigh);
  EXPECT_LT(mc["rgZero"]["budget"][1]["share"].get<double>(), 1e-3);
}

TEST_F(MonteCarloTool, RefusesMisusedOptionsNamingThem) {
  struct Case {
    std::vector<std::string> args;
    std::string says;  // the start of the message after the tool's name
  };
  const std::vector<Case> cases = {
      {{"--seed", "3"}, "--seed "},
      {{"--rayleigh-rel", "0.03"}, "--rayleigh-rel "},
      {{"--conc-rel", "0.01"}, "--conc-rel "},
      {{"--conc-rel-each", "0.01"}, "--conc-rel-each "},
      {{"--threads", "2"}, "--threads "},
      {{"--monte-carlo", "0"}, "--monte-carlo:"},
      {{"--monte-carlo", "-100"}, "--monte-carlo:"},
      {{"--monte-carlo", "many"}, "--monte-carlo:"},
      {{"--monte-carlo", "2.5"}, "--monte-carlo:"},
      {{"--monte-carlo", "10", "--seed", "-1"}, "--seed:"},
      {{"--monte-carlo", "10", "--seed", "one"}, "--seed:"},
      {{"--monte-carlo", "10", "--rayleigh-rel", "-0.03"}, "--rayleigh-rel:"},
      {{"--monte-carlo", "10", "--rayleigh-rel", "3%"}, "--rayleigh-rel:"},
      {{"--monte-carlo", "10", "--conc-rel", "-0.01"}, "--conc-rel:"},
      {{"--monte-carlo", "10", "--conc-rel-each", "x"}, "--conc-rel-each:"},
      {{"--monte-carlo", "10", "--threads", "-2"}, "--threads:"},
      {{"--monte-carlo", "10", "--threads", "all"}, "--threads:"},
      {{"--monte-carlo", "10", "--compare"},
       "--compare cannot be combined with --monte-carlo: the comparison has no single analysis"},
  };
  const fs::path byAngle = Temp("angle.txt");
  for (const Case& k : cases) {
    std::vector<std::string> args = {"--dndc", kDnDc, "--origin-angle", byAngle.string()};
    args.insert(args.end(), k.args.begin(), k.args.end());
    args.push_back(kFixture);
    std::string shown;
    for (const std::string& a : k.args) shown += a + " ";
    SCOPED_TRACE(shown);
    const ToolRun r = Analyze(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("vorlane-analyze: " + k.says, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_FALSE(fs::exists(byAngle));
  }
}

// "148.293 to 148.438", "299,934 to 299,957" or "(2.998 to 3.001)×10⁻⁴" as its two numbers.
std::optional<std::pair<double, double>> IntervalValues(std::string text) {
  int exponent = 0;
  const std::string times = ")\u00d710";
  if (const size_t at = text.find(times); at != std::string::npos && text[0] == '(') {
    static const std::vector<std::pair<std::string, char>> kSuperscripts = {
        {"\u207b", '-'}, {"\u2070", '0'}, {"\u00b9", '1'}, {"\u00b2", '2'},
        {"\u00b3", '3'}, {"\u2074", '4'}, {"\u2075", '5'}, {"\u2076", '6'},
        {"\u2077", '7'}, {"\u2078", '8'}, {"\u2079", '9'}};
    std::string power = text.substr(at + times.size());
    std::string digits;
    while (!power.empty()) {
      bool known = false;
      for (const auto& [glyph, ch] : kSuperscripts) {
        if (power.rfind(glyph, 0) == 0) {
          digits += ch;
          power.erase(0, glyph.size());
          known = true;
          break;
        }
      }
      if (!known) return std::nullopt;
    }
    exponent = std::stoi(digits);
    text = text.substr(1, at - 1);
  }
  std::string plain;
  for (char ch : text) {
    if (ch != ',') plain += ch;
  }
  std::istringstream in(plain);
  double low = 0, high = 0;
  std::string to;
  if (!(in >> low >> to >> high) || to != "to") return std::nullopt;
  return std::pair{low * std::pow(10.0, exponent), high * std::pow(10.0, exponent)};
}

// The place of the sd's second significant digit, as a unit.
double SdUnit(double sd) {
  double unit = std::pow(10.0, std::floor(std::log10(sd)) - 1);
  if (std::round(sd / unit) >= 100) unit *= 10;
  return unit;
}

void ExpectEndNear(double shown, double exact, double unit, const std::string& where) {
  // Rounded at the sd's second digit: within half a unit, and a whole number of units.
  EXPECT_LE(std::fabs(shown - exact), 0.5 * unit * (1 + 1e-9)) << where;
  EXPECT_NEAR(shown / unit, std::round(shown / unit), 1e-6) << where;
}

// The readable block: a heading with the draws and the seed, each result's median ± sd rounded
// together, its intervals rounded at the sd's second digit, the failed draws, the sources drawn
// and not, and the budget in the order of the JSON's.
TEST_F(MonteCarloTool, ReadableBlockShowsTheDrawsRoundedToTheirSpread) {
  const std::vector<std::string> args = {"--dndc",     kDnDc,  "--monte-carlo",  "300",
                                         "--seed",     "7",    "--rayleigh-rel", "0.03",
                                         "--conc-rel", "0.01", kFixture};
  const json j = AnalyzeJson(args);
  const json& mc = j["monteCarlo"];
  ASSERT_EQ(mc["failed"], 0);
  const ToolRun r = Analyze(args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const size_t start = r.out.find("\nMonte Carlo (300 draws, seed 7): ");
  ASSERT_NE(start, std::string::npos) << r.out;
  std::vector<std::string> lines;
  std::istringstream in(r.out.substr(start + 1));
  for (std::string line; std::getline(in, line);) lines.push_back(line);

  struct Shown {
    const char* key;
    const char* name;
    const char* unit;
  };
  for (const Shown& q : {Shown{"rgZero", "Rg", " Angstrom"}, Shown{"mw", "Mw", " g/mol"},
                         Shown{"a2", "A2", " mL mol g^-2"}}) {
    SCOPED_TRACE(q.name);
    const json& m = mc[q.key];
    const double sd = m["sd"].get<double>();
    const std::string head = "  " + std::string(q.name) + " = " +
                             text::ValueWithError(m["median"].get<double>(), sd) + q.unit + "  ";
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&](const std::string& l) { return l.rfind(head, 0) == 0; });
    ASSERT_NE(line, lines.end()) << r.out;
    const size_t at68 = line->find("68 %: ");
    const size_t at95 = line->find("95 %: ");
    ASSERT_TRUE(at68 != std::string::npos && at95 != std::string::npos) << *line;
    std::string text68 = line->substr(at68 + 6, at95 - at68 - 6);
    text68.erase(text68.find_last_not_of(' ') + 1);
    const auto in68 = IntervalValues(text68);
    const auto in95 = IntervalValues(line->substr(at95 + 6));
    ASSERT_TRUE(in68 && in95) << *line;
    const double unit = SdUnit(sd);
    ExpectEndNear(in68->first, m["p16"].get<double>(), unit, "p16");
    ExpectEndNear(in68->second, m["p84"].get<double>(), unit, "p84");
    ExpectEndNear(in95->first, m["p2_5"].get<double>(), unit, "p2_5");
    ExpectEndNear(in95->second, m["p97_5"].get<double>(), unit, "p97_5");
  }

  const auto lineStarting = [&](const std::string& head) -> std::string {
    for (const std::string& l : lines) {
      if (l.rfind(head, 0) == 0) return l;
    }
    ADD_FAILURE() << "no line starts with \"" << head << "\":\n" << r.out;
    return {};
  };
  EXPECT_EQ(lineStarting("  Failed draws: "), "  Failed draws: none");
  const std::string drawn = lineStarting("  Drawn: ");
  EXPECT_NE(drawn.find("Rayleigh ratio of the standard \u00b1 3 %"), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("concentrations (common) \u00b1 1 %"), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("readings \u00b1 "), std::string::npos) << drawn;
  const std::string notDrawn = lineStarting("  Not drawn");
  for (const char* name : {"standard reading", "concentrations (each)", "dn/dc"}) {
    EXPECT_NE(notDrawn.find(name), std::string::npos) << name << ": " << notDrawn;
    EXPECT_EQ(drawn.find(name), std::string::npos) << name << ": " << drawn;
  }
  lineStarting("  Share of the variance:");
  for (const auto& [key, name] :
       {std::pair{"rgZero", "Rg"}, std::pair{"mw", "Mw"}, std::pair{"a2", "A2"}}) {
    const std::string budget = lineStarting("    " + std::string(name) + ": ");
    size_t last = 0;
    ASSERT_EQ(mc[key]["budget"].size(), 3u) << key;
    for (const json& share : mc[key]["budget"]) {
      const size_t at = budget.find(share["source"].get<std::string>() + " ");
      ASSERT_NE(at, std::string::npos) << share << "\n" << budget;
      // Worded as the window and the report word it: to a tenth of a per cent.
      const double percent = share["share"].get<double>() * 100;
      char expected[32];
      std::snprintf(expected, sizeof expected, "%.1f %%", percent);
      if (percent >= 0.05) {
        EXPECT_NE(budget.find(share["source"].get<std::string>() + " " + expected),
                  std::string::npos)
            << expected << "\n"
            << budget;
      }
      EXPECT_GE(at, last) << budget;  // largest first, as in the JSON
      last = at;
    }
  }

  // No block without --monte-carlo.
  const ToolRun plain = Analyze({"--dndc", kDnDc, kFixture});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out.find("Monte Carlo"), std::string::npos);
}

// A Debye fit through two readings has no residual to give their scatter: the block says which
// solutions' readings were left as they are, and the others are still drawn.
TEST_F(MonteCarloTool, NamesTheSolutionsWhoseReadingsCouldNotBeDrawn) {
  std::string kills;
  for (int c : {1, 3}) {
    for (int a = 3; a <= 13; ++a) {
      kills += (kills.empty() ? "" : ",") + std::to_string(c) + ":" + std::to_string(a);
    }
  }
  const ToolRun r = Analyze({"--method", "debye", "--grid", "100:200:1:5", "--kill-point", kills,
                             "--monte-carlo", "20", kFixture});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\n  The readings of concentrations 1 and 3 could not be drawn"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\n  Drawn: readings \u00b1 "), std::string::npos) << r.out;
}

// A replayed session repeats its own analysis: the draws equal those of the analysis it was
// saved from, dn/dc's uncertainty included.
TEST_F(MonteCarloTool, ASessionReplayDrawsAsTheAnalysisItWasSavedFrom) {
  const std::string session = Temp("run.vsession").string();
  const std::vector<std::string> draws = {"--monte-carlo",   "200", "--rayleigh-rel", "0.02",
                                          "--conc-rel-each", "0.01"};
  std::vector<std::string> analysis = {"--method",       "zimm",  "--kill-point", "2:3",
                                       "--dndc",         kDnDc,   "--dndc-err",   "0.003",
                                       "--save-session", session, kFixture};
  analysis.insert(analysis.end(), draws.begin(), draws.end());
  const json saved = AnalyzeJson(analysis);
  std::vector<std::string> replay = {"--session", session};
  replay.insert(replay.end(), draws.begin(), draws.end());
  const json replayed = AnalyzeJson(replay);
  ASSERT_TRUE(replayed["session"]["matchesRecorded"].get<bool>()) << replayed["session"];
  EXPECT_EQ(replayed["monteCarlo"]["settings"]["dnDcErr"].get<float>(), 0.003f);
  EXPECT_EQ(replayed["monteCarlo"], saved["monteCarlo"]);
}

// Files run side by side share the cores among their draws; each file's draws are still those of
// its run alone.
TEST_F(MonteCarloTool, SeveralFilesGiveEachFileTheDrawsOfItsOwnRun) {
  const std::string sample = std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL";
  const std::vector<std::string> options = {"--dndc", kDnDc, "--monte-carlo",  "150",
                                            "--seed", "3",   "--rayleigh-rel", "0.03"};
  std::vector<std::string> both = options;
  both.insert(both.end(), {"--jobs", "2", kFixture, sample});
  const json series = AnalyzeJson(both);
  ASSERT_EQ(series["files"].size(), 2u);
  for (const auto& [i, file] : {std::pair{0, kFixture}, std::pair{1, sample}}) {
    std::vector<std::string> alone = options;
    alone.push_back(file);
    const json single = AnalyzeJson(alone);
    ASSERT_TRUE(single.contains("monteCarlo"));
    EXPECT_EQ(series["files"][i]["monteCarlo"], single["monteCarlo"]) << file;
  }
}

// --threads and --jobs change no number, so the object says what was given: each with a value
// of its own, so that one taken for the other shows, and null where nothing was given.
TEST_F(MonteCarloTool, TheThreadsAndTheJobsGivenAreInTheObject) {
  const std::string sample = std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL";
  const json one = AnalyzeJson({"--monte-carlo", "20", "--threads", "3", kFixture});
  EXPECT_EQ(one["monteCarlo"]["settings"]["threads"], 3);
  EXPECT_FALSE(one.contains("jobs"));
  const json both =
      AnalyzeJson({"--monte-carlo", "20", "--threads", "2", "--jobs", "3", kFixture, sample});
  EXPECT_EQ(both["jobs"], 3);
  ASSERT_EQ(both["files"].size(), 2u);
  for (const json& file : both["files"]) {
    EXPECT_EQ(file["monteCarlo"]["settings"]["threads"], 2) << file["file"];
  }
  const json defaults = AnalyzeJson({"--monte-carlo", "20", kFixture, sample});
  EXPECT_TRUE(defaults["jobs"].is_null());
  for (const json& file : defaults["files"]) {
    EXPECT_TRUE(file["monteCarlo"]["settings"]["threads"].is_null()) << file["file"];
  }
}

}  // namespace
}  // namespace vorlane
