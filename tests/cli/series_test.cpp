// vorlane-analyze on several files: each analysed as it would be alone, printed in the order
// given whatever the jobs, with the table, the sessions beside the files and the scaling laws
// across them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "batch/file_run.h"
#include "cli/tool_run.h"
#include "fit/scaling_law.h"
#include "support/coil_series.h"
#include "text/value_with_error.h"

namespace vorlane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::ReadAll;
using testing::ToolRun;
using testing::WriteAll;

const std::string kFixture = std::string(VORLANE_FIXTURES_DIR) + "/ZIMM.GAL";
const std::string kSamples = VORLANE_SAMPLES_DIR;
const std::string kDnDc = "0.110";
const std::string kPrefix = "vorlane-analyze: ";

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// A file's entry in the list without the two keys the list adds.
json WithoutListKeys(json entry) {
  entry.erase("file");
  entry.erase("status");
  return entry;
}

std::optional<double> Number(const json& v) {
  if (v.is_null()) return std::nullopt;
  return v.get<double>();
}

// The rows of a CSV text whose lines end with LF, each quoted field unquoted.
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (quoted) {
      if (ch != '"') {
        field += ch;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (ch == '"') {
      quoted = true;
    } else if (ch == ',' || ch == '\n') {
      row.push_back(field);
      field.clear();
      if (ch == '\n') {
        rows.push_back(row);
        row.clear();
      }
    } else {
      field += ch;
    }
  }
  EXPECT_TRUE(row.empty() && field.empty() && !quoted) << "the last line is not ended";
  return rows;
}

std::set<fs::path> Listing(const fs::path& dir) {
  std::set<fs::path> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

class SeriesTool : public testing::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    garbage_ = Temp("GARBAGE.GAL").string();
    WriteAll(garbage_, "this is not a raw data file\r\nat all\r\n");
  }

  json Json(std::vector<std::string> args, int status = 0) const {
    args.push_back("--json");
    const ToolRun r = Analyze(args);
    EXPECT_EQ(r.status, status) << r.err;
    return json::parse(r.out);
  }

  // A series some of whose small noisy coils may give no Rg: the run ends with 3 exactly when a
  // file's status says that it could not give one.
  json SeriesJson(std::vector<std::string> args) const {
    args.push_back("--json");
    const ToolRun r = Analyze(args);
    const json j = json::parse(r.out);
    bool anyFailed = false;
    for (const json& file : j["files"]) anyFailed = anyFailed || file["status"] != "ok";
    EXPECT_EQ(r.status, anyFailed ? batch::kNotComputed : 0) << r.err;
    return j;
  }

  // The message a run on the file alone refuses it with, without the tool's name.
  std::string Refusal(const std::vector<std::string>& args) const {
    const ToolRun r = Analyze(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(kPrefix, 0), 0u) << r.err;
    return r.err.substr(kPrefix.size(), r.err.size() - kPrefix.size() - 1);
  }

  std::string garbage_;
};

// Each file of a list of five gives the object it gives alone, to the bit; the unreadable one
// gives its message in its entry, its row and on stderr, and the status of its run alone.
TEST_F(SeriesTool, EachFileInAListGivesWhatItGivesAlone) {
  const std::vector<std::string> options = {"--method",     "berry",  "--order", "2",
                                            "--auto-range", "--dndc", kDnDc};
  const std::vector<std::string> files = {kFixture, kSamples + "/PS50K.GAL", garbage_,
                                          kSamples + "/PS200K.GAL", kSamples + "/PMMA500K.GAL"};
  const fs::path table = Temp("series.csv");
  const ToolRun list =
      Analyze(With(With(options, {"--json", "--jobs", "2", "--table", table.string()}), files));
  EXPECT_EQ(list.status, 2);
  const json j = json::parse(list.out);
  ASSERT_EQ(j.size(), 2u) << "files and the jobs given alone without --scaling";
  EXPECT_EQ(j["jobs"], 2);
  ASSERT_EQ(j["files"].size(), files.size());
  const std::vector<std::vector<std::string>> rows = CsvRows(ReadAll(table));
  ASSERT_EQ(rows.size(), files.size() + 1);
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i]);
    const json& entry = j["files"][i];
    EXPECT_EQ(entry["file"], files[i]);
    ASSERT_EQ(rows[i + 1].size(), 12u);
    EXPECT_EQ(rows[i + 1].front(), files[i]);
    if (files[i] == garbage_) {
      const std::string message = Refusal(With(options, {files[i]}));
      EXPECT_NE(message.find(garbage_), std::string::npos) << message;
      EXPECT_EQ(entry, json({{"file", files[i]}, {"status", message}}));
      EXPECT_EQ(rows[i + 1].back(), message);
      for (size_t k = 1; k + 1 < rows[i + 1].size(); ++k) EXPECT_EQ(rows[i + 1][k], "") << k;
      EXPECT_NE(list.err.find(kPrefix + message + "\n"), std::string::npos) << list.err;
    } else {
      EXPECT_EQ(entry["status"], "ok");
      EXPECT_EQ(WithoutListKeys(entry), Json(With(options, {files[i]})));
      EXPECT_EQ(rows[i + 1].back(), "ok");
    }
  }
}

// The readable output is each file's summary as a run on it alone prints it (or its message),
// under a line naming it, in the order given, on one thread or three.
TEST_F(SeriesTool, OutputFollowsTheOrderGivenWhateverTheJobs) {
  const std::vector<std::string> files = {kSamples + "/PS1200K.GAL",
                                          garbage_,
                                          kFixture,
                                          kSamples + "/PS50K.GAL",
                                          kSamples + "/PMMA500K.GAL",
                                          kSamples + "/PS200K.GAL"};
  // Without --method: each file's own recommended route, as a run on it alone takes it.
  const std::vector<std::string> options = {"--dndc", kDnDc};
  std::string expected;
  for (size_t i = 0; i < files.size(); ++i) {
    const ToolRun alone = Analyze(With(options, {files[i]}));
    expected += (i > 0 ? "\n== " : "== ") + files[i] + " ==\n" +
                (alone.status == 0 ? alone.out : Refusal(With(options, {files[i]})) + "\n");
  }
  for (const char* jobs : {"1", "3"}) {
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    const ToolRun r = Analyze(With(With(options, {"--jobs", jobs}), files));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, expected);
    const json j = Json(With(With(options, {"--jobs", jobs}), files), 2);
    ASSERT_EQ(j["files"].size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(j["files"][i]["file"], files[i]) << i;
  }
}

// A failed file does not stop the others; the status is that of the first one that did not go
// through, as it would be alone: refused (2) or its results block not written (1).
TEST_F(SeriesTool, TheStatusIsThatOfTheFirstFileThatDidNotGoThrough) {
  const std::string good = kFixture;
  const std::string other = kSamples + "/PS50K.GAL";
  const std::string unwritable = Temp("missing/results.txt").string();
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> files;
    int status;
  };
  const std::vector<Case> cases = {
      {{}, {good, other}, 0},
      {{}, {good, garbage_, other}, 2},
      {{"--results-file", unwritable}, {good, garbage_}, 1},
      {{"--results-file", unwritable}, {garbage_, good}, 2},
  };
  for (const Case& k : cases) {
    const std::vector<std::string> args = With(With({"--dndc", kDnDc}, k.args), k.files);
    std::string shown;
    for (const std::string& a : args) shown += " " + a;
    SCOPED_TRACE(shown);
    int firstFailure = 0;
    for (const std::string& file : k.files) {
      const int alone = Analyze(With(With({"--dndc", kDnDc}, k.args), {file})).status;
      if (firstFailure == 0) firstFailure = alone;
    }
    EXPECT_EQ(firstFailure, k.status);
    const ToolRun r = Analyze(args);
    EXPECT_EQ(r.status, k.status) << r.err;
    // Every file that could be analysed is printed all the same.
    for (const std::string& file : k.files) {
      if (file != garbage_) {
        EXPECT_NE(r.out.find("File:    " + file), std::string::npos) << file;
      }
    }
  }
}

// The results blocks go to the file one after the other in the order given, as runs on each
// file alone would append them; the file refused adds none.
TEST_F(SeriesTool, ResultsBlocksAreAppendedInTheOrderGiven) {
  const std::string results = Temp("results.txt").string();
  const std::vector<std::string> files = {kSamples + "/PS200K.GAL", garbage_, kFixture,
                                          kSamples + "/PS50K.GAL"};
  for (const std::string& file : files) {
    Analyze({"--dndc", kDnDc, "--results-file", results, file});
  }
  const std::string singly = ReadAll(results);
  ASSERT_NE(singly, "");
  fs::remove(results);
  const ToolRun r =
      Analyze(With({"--dndc", kDnDc, "--jobs", "3", "--results-file", results}, files));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(ReadAll(results), singly);
}

// The table: a header, a row per file with the numbers of the file's JSON object in full (empty
// where it has null), the counts as the object shows them, a name with a comma and quotes
// quoted; with one file, one row and the output of a run without the table.
TEST_F(SeriesTool, TableHoldsEachFilesNumbersAsItsJsonGivesThem) {
  const fs::path comma = Temp("ZIMM, \"copy\".GAL");
  fs::copy_file(kFixture, comma);
  const std::vector<std::string> files = {comma.string(), kSamples + "/PS50K.GAL", garbage_};
  const fs::path table = Temp("table.csv");
  const json j =
      Json(With({"--method", "berry", "--auto-range", "--dndc", kDnDc, "--table", table.string()},
                files),
           2);
  const std::string text = ReadAll(table);
  EXPECT_EQ(text.find("\"" + Temp("ZIMM, \"\"copy\"\".GAL").string() + "\",berry,"),
            text.find('\n') + 1)
      << text;
  const std::vector<std::vector<std::string>> rows = CsvRows(text);
  ASSERT_EQ(rows.size(), files.size() + 1);
  EXPECT_EQ(rows[0], std::vector<std::string>({"file", "method", "concentrations", "liveReadings",
                                               "qRgMax", "mw", "mwErr", "rgZero", "rgZeroErr", "a2",
                                               "a2Err", "status"}));
  const auto field = [](const std::string& cell) -> std::optional<double> {
    if (cell.empty()) return std::nullopt;
    return std::stod(cell);
  };
  for (size_t i = 0; i + 1 < files.size(); ++i) {
    SCOPED_TRACE(files[i]);
    const json& f = j["files"][i];
    const std::vector<std::string>& row = rows[i + 1];
    ASSERT_EQ(row.size(), 12u);
    EXPECT_EQ(row[0], files[i]);
    EXPECT_EQ(row[1], f["method"]);
    int concs = 0, live = 0;
    double qRgMax = 0;
    for (size_t c = 1; c < f["rgApp"].size(); ++c) {
      const double rgApp = f["rgApp"][c].get<double>();
      if (rgApp > 0) ++concs;
      for (const json& reading : f["intensity"][c]) live += reading.get<double>() >= 0 ? 1 : 0;
      if (f["angles"][c].is_null() || !(rgApp > 0)) continue;
      for (int a = f["angles"][c][0]; a <= f["angles"][c][1]; ++a) {
        if (f["intensity"][c][a - 1].get<double>() > 0) {
          qRgMax = std::max(qRgMax, f["q"][a - 1].get<double>() * rgApp * 1e-8);
        }
      }
    }
    EXPECT_EQ(row[2], std::to_string(concs));
    EXPECT_EQ(row[3], std::to_string(live));
    ASSERT_TRUE(field(row[4]).has_value());
    EXPECT_DOUBLE_EQ(*field(row[4]), qRgMax);
    size_t column = 5;
    for (const char* key : {"mw", "mwErr", "rgZero", "rgZeroErr", "a2", "a2Err"}) {
      EXPECT_EQ(field(row[column++]), Number(f[key])) << key;
    }
    EXPECT_EQ(row[11], "ok");
  }
  EXPECT_EQ(rows.back()[11], j["files"][2]["status"]);

  // One file, no dn/dc and a range that does not give q Rg: Mw, A2 and q Rg are empty, and the
  // output is that of the run without the table.
  const std::vector<std::string> one = {"--method", "guinier", "--angles", "2:12", kFixture};
  const ToolRun plain = Analyze(one);
  const ToolRun tabled = Analyze(With({"--table", table.string()}, one));
  EXPECT_EQ(tabled.status, 0) << tabled.err;
  EXPECT_EQ(tabled.out, plain.out);
  const json alone = Json(one);
  const std::vector<std::vector<std::string>> single = CsvRows(ReadAll(table));
  ASSERT_EQ(single.size(), 2u);
  ASSERT_EQ(single[1].size(), 12u);
  EXPECT_EQ(single[1][0], kFixture);
  for (size_t k : {4, 5, 6, 9, 10}) EXPECT_EQ(single[1][k], "") << k;
  EXPECT_EQ(field(single[1][7]), Number(alone["rgZero"]));
  EXPECT_EQ(field(single[1][8]), Number(alone["rgZeroErr"]));
}

// A session saved beside a file (with a deletion and another method than the options') is
// replayed for that file as --session replays it; the file without one gets the options.
TEST_F(SeriesTool, UseSessionsReplaysTheSessionBesideAFileAsSessionDoes) {
  const std::string data = Temp("PS.GAL").string();
  const std::string other = Temp("Z.GAL").string();
  const std::string session = Temp("PS.vsession").string();
  fs::copy_file(kSamples + "/PS200K.GAL", data);
  fs::copy_file(kFixture, other);
  const ToolRun saved = Analyze({"--method", "zimm", "--kill-point", "2:3", "--dndc", kDnDc,
                                 "--save-session", session, data});
  ASSERT_EQ(saved.status, 0) << saved.err;
  const std::vector<std::string> options = {"--dndc", kDnDc};
  const json replayed = Json({"--session", session});
  const json analysed = Json(With(options, {data}));
  ASSERT_NE(replayed["rgZero"], analysed["rgZero"]);
  ASSERT_EQ(replayed["session"]["matchesRecorded"], true);

  const json list = Json(With(options, {"--use-sessions", data, other}));
  ASSERT_EQ(list["files"].size(), 2u);
  EXPECT_EQ(list["files"][0]["status"], "ok");
  EXPECT_EQ(WithoutListKeys(list["files"][0]), replayed);
  EXPECT_EQ(WithoutListKeys(list["files"][1]), Json(With(options, {other})));
  // Without --use-sessions the session beside is not looked at.
  EXPECT_EQ(WithoutListKeys(Json(With(options, {data, other}))["files"][0]), analysed);
  // One file: what --session prints.
  const ToolRun one = Analyze(With(options, {"--use-sessions", data}));
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, Analyze({"--session", session}).out);
}

// What cannot go together is refused before anything is read: status 2, one line naming the
// option, nothing written.
TEST_F(SeriesTool, CombinationsThatCannotBeMadeAreRefusedWithOneLine) {
  const std::string a = Temp("A.GAL").string();
  fs::copy_file(kFixture, a);
  const std::string b = kSamples + "/PS50K.GAL";
  const std::string session = Temp("A.vsession").string();
  ASSERT_EQ(Analyze({"--save-session", session, a}).status, 0);
  const std::string aText = ReadAll(a);
  const std::string sessionText = ReadAll(session);
  const std::string out = Temp("out.txt").string();
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const std::vector<Case> cases = {
      {{"--save-session", Temp("x.vsession").string(), a, b},
       "--save-session takes one data file (2 are given)"},
      {{"--origin-angle", out, a, b}, "--origin-angle takes one data file"},
      {{"--origin-conc", out, a, b, a}, "--origin-conc takes one data file (3 are given)"},
      {{"--report", Temp("x.pdf").string(), a, b}, "--report takes one data file"},
      {{"--session", session, a, b}, "--session takes one data file"},
      {{"--compare", a, b}, "--compare takes one data file"},
      {{"--scaling", "--dndc", kDnDc, a}, "--scaling needs several data files"},
      {{"--jobs", "0", a, b}, "--jobs: \"0\" is not a number of jobs from 1 to 256"},
      {{"--jobs", "two", a, b}, "--jobs: \"two\" is not"},
      {{"--use-sessions", "--session", session},
       "--session cannot be combined with --use-sessions"},
      {{"--use-sessions", "--save-session", Temp("x.vsession").string(), a},
       "--use-sessions cannot be combined with --save-session"},
      {{"--compare", "--table", out, a}, "--compare cannot be combined with --table"},
      {{"--compare", "--use-sessions", a}, "--compare cannot be combined with --use-sessions"},
      {{"--table", a, b, a}, "--table: \"" + a + "\" is the data file itself"},
      {{"--table", session, "--use-sessions", a, b}, "is the session file itself"},
      {{"--table", out, "--results-file", out, a, b}, "name the same file"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.says);
    const std::set<fs::path> before = Listing(dir_);
    const ToolRun r = Analyze(k.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(kPrefix, 0), 0u) << r.err;
    EXPECT_NE(r.err.find(k.says), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(Listing(dir_), before);
  }
  EXPECT_EQ(ReadAll(a), aText);
  EXPECT_EQ(ReadAll(session), sessionText);
}

// Eight coils from 5e4 to 3e6 g/mol whose Rg (60 to about 670 Angstrom) and A2 follow known
// power laws of Mw.
constexpr double kNu = testing::kSeriesNu;
constexpr double kGamma = testing::kSeriesGamma;

class ScalingTool : public SeriesTool {
 protected:
  std::vector<std::string> WriteCoils(double noise) const {
    std::vector<std::string> files;
    for (const testing::CoilSeries& s : testing::PowerLawSeries(noise)) {
      files.push_back(Temp("COIL" + std::to_string(files.size()) + ".GAL").string());
      WriteAll(files.back(), testing::CoilSeriesGal(s));
    }
    return files;
  }

  // Berry's second order over automatic ranges gives the apparent radii best over this span;
  // Rg,app = Rg / sqrt(1 + 2 A2 Mw c) curves against c for the largest coils, which a straight
  // Rg vs c line would take 10 % low at 3e6 g/mol.
  std::vector<std::string> Args(const std::vector<std::string>& files) const {
    return With({"--method", "berry", "--order", "2", "--auto-range", "--rg-order", "2", "--dndc",
                 kDnDc, "--scaling"},
                files);
  }
};

// The laws of the noise-free series come back, and they are the core's fit of the numbers the
// files' objects show, sample for sample; the readable form shows them rounded to their errors.
TEST_F(ScalingTool, NoiseFreeCoilsGiveTheirExponents) {
  const std::vector<std::string> files = WriteCoils(0);
  const json j = Json(Args(files));
  const json& law = j["scaling"];
  EXPECT_EQ(law["n"], 8);
  EXPECT_EQ(law["nA2"], 8);
  EXPECT_EQ(law["reason"], nullptr);
  EXPECT_EQ(law["reasonA2"], nullptr);
  EXPECT_NEAR(law["nu"].get<double>(), kNu, 0.01);
  EXPECT_NEAR(law["gamma"].get<double>(), kGamma, 0.03);

  std::vector<fit::SampleResult> samples;
  for (const json& f : j["files"]) {
    samples.push_back({f["file"].get<std::string>(), Number(f["mw"]), Number(f["mwErr"]),
                       Number(f["rgZero"]), Number(f["rgZeroErr"]), Number(f["a2"]),
                       Number(f["a2Err"])});
  }
  const fit::ScalingLaws expected = fit::FitScalingLaws(samples);
  EXPECT_EQ(law["nu"].get<double>(), expected.rg.exponent);
  EXPECT_EQ(law["nuErr"].get<double>(), expected.rg.exponentErr);
  EXPECT_EQ(law["k"].get<double>(), expected.rg.prefactor);
  EXPECT_EQ(law["kErr"].get<double>(), expected.rg.prefactorErr);
  EXPECT_EQ(law["gamma"].get<double>(), expected.Gamma());
  EXPECT_EQ(law["gammaErr"].get<double>(), expected.a2.exponentErr);
  EXPECT_EQ(law["weighted"], true);
  ASSERT_EQ(law["residuals"].size(), files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(law["residuals"][i]["file"], files[i]);
    EXPECT_EQ(law["residuals"][i]["rg"].get<double>(), expected.rg.residuals[i].second) << i;
    EXPECT_EQ(law["residuals"][i]["a2"].get<double>(), expected.a2.residuals[i].second) << i;
  }

  const ToolRun r = Analyze(Args(files));
  ASSERT_EQ(r.status, 0) << r.err;
  const size_t heading = r.out.find("\n== Scaling laws over the 8 files analysed ==\n");
  ASSERT_NE(heading, std::string::npos) << r.out;
  const std::string shown = r.out.substr(heading);
  for (const std::string& part :
       {"nu = " + text::ValueWithError(expected.rg.exponent, expected.rg.exponentErr) + ", K = " +
            text::ValueWithError(expected.rg.prefactor, expected.rg.prefactorErr) + " Angstrom",
        "gamma = " + text::ValueWithError(expected.Gamma(), expected.a2.exponentErr),
        std::string("(n = 8, weighted")}) {
    EXPECT_NE(shown.find(part), std::string::npos) << part << "\n" << shown;
  }
  for (const std::string& file : files) {
    EXPECT_NE(shown.find("\n  " + file + " "), std::string::npos) << file;
  }
}

// With 1 % noise on every reading the exponents stay within three standard errors of the truth.
TEST_F(ScalingTool, NoisyCoilsGiveTheirExponentsWithinTheirErrors) {
  const json law = SeriesJson(Args(WriteCoils(0.01)))["scaling"];
  ASSERT_FALSE(law["nu"].is_null()) << law["reason"];
  ASSERT_FALSE(law["gamma"].is_null()) << law["reasonA2"];
  EXPECT_GE(law["n"].get<int>(), 3);
  EXPECT_LT(std::fabs(law["nu"].get<double>() - kNu), 3 * law["nuErr"].get<double>()) << law;
  EXPECT_LT(std::fabs(law["gamma"].get<double>() - kGamma), 3 * law["gammaErr"].get<double>())
      << law;
}

// Rg from the zero-concentration line: the apparent radii of the largest coils curve in c
// (2 A2 Mw c reaches 2.3), the line does not, and the exponents come back; with 1 % noise on every
// reading (three seeds) they lie within three of their standard errors of the truth.
TEST_F(ScalingTool, TheZeroConcentrationLineGivesTheExponentsOfTheSeries) {
  const auto args = [](const std::vector<std::string>& files) {
    return With({"--method", "berry", "--order", "2", "--auto-range", "--rg-from", "zero-conc",
                 "--dndc", kDnDc, "--scaling"},
                files);
  };
  const json exact = Json(args(WriteCoils(0)))["scaling"];
  EXPECT_NEAR(exact["nu"].get<double>(), kNu, 0.001);
  EXPECT_NEAR(exact["gamma"].get<double>(), kGamma, 0.001);
  for (uint32_t seed : {100u, 200u, 300u}) {
    SCOPED_TRACE(seed);
    std::vector<std::string> files;
    for (const testing::CoilSeries& s : testing::PowerLawSeries(0.01, seed)) {
      files.push_back(Temp("NOISY" + std::to_string(files.size()) + ".GAL").string());
      WriteAll(files.back(), testing::CoilSeriesGal(s));
    }
    const json law = SeriesJson(args(files))["scaling"];
    ASSERT_FALSE(law["nu"].is_null()) << law["reason"];
    EXPECT_LT(std::fabs(law["nu"].get<double>() - kNu), 3 * law["nuErr"].get<double>()) << law;
    EXPECT_LT(std::fabs(law["gamma"].get<double>() - kGamma), 3 * law["gammaErr"].get<double>())
        << law;
  }
}

// Without --method each file takes the route the comparison recommends for it, as it would alone:
// on the noise-free series of samples/series (the line, Berry 2 everywhere) the exponents come
// back within 0.001, where the per-concentration Guinier route reads nu 0.011 low; with 1 % noise
// (three seeds, Berry 1 on most files) within three of their standard errors.
TEST_F(ScalingTool, WithoutAMethodEachFileTakesItsRecommendedRoute) {
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(kSamples + "/series")) {
    if (entry.path().extension() == ".GAL") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files.size(), 8u);
  const json j = Json(With({"--dndc", kDnDc, "--scaling"}, files));
  const json& law = j["scaling"];
  EXPECT_EQ(law["n"], 8);
  EXPECT_NEAR(law["nu"].get<double>(), kNu, 0.001) << law;
  EXPECT_NEAR(law["gamma"].get<double>(), kGamma, 0.001) << law;
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i]);
    const json& entry = j["files"][i];
    EXPECT_EQ(entry["routeChosen"], "recommended");
    EXPECT_EQ(entry["rgFrom"], "zeroConc");
    EXPECT_EQ(WithoutListKeys(entry), Json({"--dndc", kDnDc, files[i]}));
  }
  const json guinier = Json(With({"--method", "guinier", "--dndc", kDnDc, "--scaling"}, files));
  EXPECT_LT(guinier["scaling"]["nu"].get<double>(), kNu - 0.01) << guinier["scaling"];

  for (uint32_t seed : {100u, 200u, 300u}) {
    SCOPED_TRACE(seed);
    std::vector<std::string> noisy;
    for (const testing::CoilSeries& s : testing::PowerLawSeries(0.01, seed)) {
      noisy.push_back(Temp("NOISY" + std::to_string(noisy.size()) + ".GAL").string());
      WriteAll(noisy.back(), testing::CoilSeriesGal(s));
    }
    const json drawn = SeriesJson(With({"--dndc", kDnDc, "--scaling"}, noisy))["scaling"];
    ASSERT_FALSE(drawn["nu"].is_null()) << drawn["reason"];
    EXPECT_EQ(drawn["n"], 8);
    EXPECT_LT(std::fabs(drawn["nu"].get<double>() - kNu), 3 * drawn["nuErr"].get<double>())
        << drawn;
    EXPECT_LT(std::fabs(drawn["gamma"].get<double>() - kGamma), 3 * drawn["gammaErr"].get<double>())
        << drawn;
  }
}

// Two samples (a third file refused) fit no law: the reason in both forms.
TEST_F(ScalingTool, FewerThanThreeSamplesGiveTheReason) {
  const std::vector<std::string> coils = WriteCoils(0);
  const std::vector<std::string> files = {coils.front(), garbage_, coils.back()};
  const std::string reason = "at least three samples with Mw and Rg are needed (2 given)";
  const json law = Json(Args(files), 2)["scaling"];
  EXPECT_EQ(law["reason"], reason);
  EXPECT_EQ(law["nu"], nullptr);
  EXPECT_EQ(law["gamma"], nullptr);
  EXPECT_EQ(law["n"], 2);
  const ToolRun r = Analyze(Args(files));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("== Scaling laws over the 2 files analysed ==\nRg = K Mw^nu:"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("no fit: " + reason + "\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace vorlane
