// vorlane-analyze on files of one angle and with --method one-angle, and runs that cannot give
// the Mw or the Rg they were asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "batch/file_run.h"
#include "cli/tool_run.h"
#include "fit/debye_grid_fit.h"
#include "fit/formalism_comparison.h"
#include "fit/one_angle.h"
#include "support/coil_series.h"

namespace vorlane {
namespace {

using nlohmann::json;
using testing::ReadAll;
using testing::ToolRun;
using testing::WriteAll;

const std::string kSamples = VORLANE_SAMPLES_DIR;
const std::string kPrefix = "vorlane-analyze: ";

// A 40 kg/mol coil in water at 90 degrees alone, q Rg 0.1 there.
testing::CoilSeries WaterCoil() {
  testing::CoilSeries s;
  s.mw = 4e4;
  s.a2 = 5e-4;
  s.solventRI = 1.333;
  s.angles = {90};
  s.qRgMax = 0.1;
  return s;
}

class OneAngleTool : public testing::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    file_ = Temp("PEO40K.GAL").string();
    WriteAll(file_, testing::CoilSeriesGal(coil_));
  }

  json Json(std::vector<std::string> args, int status = 0) const {
    args.push_back("--json");
    const ToolRun r = Analyze(args);
    EXPECT_EQ(r.status, status) << r.err;
    return json::parse(r.out);
  }

  testing::CoilSeries coil_ = WaterCoil();
  std::string file_;
};

// No method given: a file of one angle takes the Debye plot, gives Mw and A2, and no radius.
TEST_F(OneAngleTool, AFileOfOneAngleGoesStraightToTheDebyePlot) {
  const json j = Json({"--dndc", "0.11", file_});
  EXPECT_EQ(j["method"], "one-angle");
  // The route the comparison recommends for a file of one angle, and the run says so.
  EXPECT_EQ(j["routeChosen"], "recommended");
  EXPECT_EQ(j["routeReason"], fit::kOneAngleRecommendation);
  EXPECT_EQ(j["rgZero"], nullptr);
  for (const json& rg : j["rgApp"]) EXPECT_EQ(rg, nullptr);
  EXPECT_FALSE(j.contains("status"));
  EXPECT_NEAR(j["mw"].get<double>() / coil_.mw, fit::DebyeP(0.01), 1e-4);
  EXPECT_NEAR(j["a2"].get<double>() / coil_.a2, 1, 0.03);
  const json& route = j["oneAngle"];
  EXPECT_EQ(route["angleDeg"], 90);
  EXPECT_EQ(route["assumedRg"], nullptr);
  EXPECT_EQ(route["rg"], fit::kRgNotMeasured);
  EXPECT_DOUBLE_EQ(route["biasBoundRg"].get<double>(), fit::BiasBoundRg(route["q"].get<double>()));

  const ToolRun r = Analyze({"--dndc", "0.11", file_});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("Method:  Debye plot (one angle), c/R at 90 degrees (angle 1)"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(" \u2014 recommended by the comparison of formalisms (no --method given)\n"
                       "         " +
                       std::string(fit::kOneAngleRecommendation) + "\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\nRg: not measured at one angle\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Mw is low by less than 1 % for Rg below"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Rg = "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Global Zimm"), std::string::npos) << r.out;

  // The results file has no radius: the fields are empty, not 0.
  const std::string results = Temp("results.txt").string();
  ASSERT_EQ(Analyze({"--dndc", "0.11", "--results-file", results, file_}).status, 0);
  const std::string block = ReadAll(results);
  EXPECT_NE(block.find("       Fit method:  Debye plot (one angle), c/R at 90 degrees"),
            std::string::npos)
      << block;
  EXPECT_NE(block.find("\r\n                   Rg/Angstrom:  \r\n"), std::string::npos) << block;
  EXPECT_NE(block.find("\r\n .0004      "), std::string::npos) << block;  // no Rg,app
}

// The issue a new user met: a one-angle file through an angular route. It cannot give Rg or Mw,
// and the run says so and ends with 3 instead of printing zeros as results.
TEST_F(OneAngleTool, AnAngularRouteOnOneAngleSaysItComputedNothing) {
  const ToolRun r = Analyze({"--method", "guinier", "--dndc", "0.11", file_});
  EXPECT_EQ(r.status, batch::kNotComputed) << r.err;
  EXPECT_NE(r.out.find("\nRg: not computed: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nMw: not computed: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nA2: not computed\n"), std::string::npos) << r.out;
  for (const char* zero : {"Rg = 0", "Mw = 0", "A2 = 0"}) {
    EXPECT_EQ(r.out.find(zero), std::string::npos) << zero << "\n" << r.out;
  }
  EXPECT_EQ(r.err.rfind(kPrefix + "Rg: not computed: ", 0), 0u) << r.err;

  const json j = Json({"--method", "guinier", "--dndc", "0.11", file_}, batch::kNotComputed);
  EXPECT_EQ(j["status"], "rg-and-mw-not-computed");
  EXPECT_EQ(j["mw"], nullptr);
  EXPECT_EQ(j["a2"], nullptr);
  EXPECT_EQ(j["rgZero"], nullptr);
  EXPECT_NE(j["statusText"].get<std::string>().find("Mw: not computed: "), std::string::npos);

  // Its results file leaves Mw, Rg and A2 empty rather than writing 0.
  const std::string results = Temp("results.txt").string();
  EXPECT_EQ(
      Analyze({"--method", "guinier", "--dndc", "0.11", "--results-file", results, file_}).status,
      batch::kNotComputed);
  const std::string block = ReadAll(results);
  for (const char* empty :
       {"Molecular Wt:  \r\n", "Rg/Angstrom:  \r\n", "Virial Coefficient/mL-mol-g^-2:  \r\n"}) {
    EXPECT_NE(block.find(empty), std::string::npos) << empty << "\n" << block;
  }
}

// A session replayed without its first solution still names the angle of the route.
TEST_F(OneAngleTool, TheRouteIsNamedWhenItsFirstSolutionIsDeleted) {
  const std::string session = Temp("k1.vsession").string();
  ASSERT_EQ(
      Analyze({"--dndc", "0.11", "--kill-conc", "1", "--save-session", session, file_}).status, 0);
  const std::string results = Temp("k1.txt").string();
  ASSERT_EQ(Analyze({"--session", session, "--results-file", results}).status, 0);
  const std::string block = ReadAll(results);
  EXPECT_NE(block.find("Fit method:  Debye plot (one angle), c/R at 90 degrees (angle 1)"),
            std::string::npos)
      << block;
}

// Without dn/dc nothing but Rg was asked for: a run of one angle, which measures none, is done.
TEST_F(OneAngleTool, WithoutDnDcTheDebyePlotAsksForNothingItCannotGive) {
  const json j = Json({file_});
  EXPECT_EQ(j["mw"], nullptr);
  EXPECT_FALSE(j.contains("status"));
}

// Three solutions left of five: c/R(q=0) vs c still fits a line; two are too few, and no Mw.
TEST_F(OneAngleTool, TooFewSolutionsLeaveNoMwAndTheStatusSaysSo) {
  const json three = Json({"--dndc", "0.11", "--kill-conc", "1,2", file_});
  EXPECT_NE(three["mw"], nullptr);
  const ToolRun r = Analyze({"--dndc", "0.11", "--kill-conc", "1,2,3", file_});
  EXPECT_EQ(r.status, batch::kNotComputed) << r.err;
  EXPECT_NE(r.out.find("\nMw: not computed: Problem is Overdetermined"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.err, kPrefix +
                       "Mw: not computed: Problem is Overdetermined; Decrease Polynomial "
                       "Degree\n");
  // The table ends without an extrapolated value, with or without dn/dc: no 0 reads as one.
  for (const ToolRun& run : {r, Analyze({"--kill-conc", "1,2,3", file_})}) {
    EXPECT_NE(run.out.find("  -   (extrapolated)\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(" 0   (extrapolated)"), std::string::npos) << run.out;
  }
}

TEST_F(OneAngleTool, AnAngleTheFileDoesNotHoldIsRefusedNamingTheNearest) {
  WriteAll(Temp("THREE.GAL"), [] {
    testing::CoilSeries s = WaterCoil();
    s.angles = {45, 85, 135};
    return testing::CoilSeriesGal(s);
  }());
  const std::string three = Temp("THREE.GAL").string();
  const ToolRun r = Analyze({"--angle", "90", three});
  EXPECT_EQ(r.status, batch::kBadInput);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kPrefix + three + " has no angle of 90 degrees; the nearest: 85 (angle 2) and " +
                       "135 (angle 3).\n");
  const json j = Json({"--angle", "135", three});
  EXPECT_EQ(j["oneAngle"]["angle"], 3);
  // The angle of a multi-angle file is its own choice; --angle says which.
  EXPECT_EQ(Json({"--method", "one-angle", three})["oneAngle"]["angle"], 2);
}

TEST_F(OneAngleTool, OptionsOfOtherRoutesAreRefused) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--method", "one-angle", "--order", "2"},
                                             {"--method", "berry", "--angle", "90"},
                                             {"--assume-rg", "-3"},
                                             {"--compare", "--angle", "90"},
                                             {"--angle", "90", "--rg-from", "zero-conc"}}) {
    std::vector<std::string> all = args;
    all.push_back(file_);
    const ToolRun r = Analyze(all);
    EXPECT_EQ(r.status, batch::kBadInput) << args[0] << " " << args[1];
    EXPECT_EQ(r.out, "");
  }
}

// Noise-free coils at thirteen angles: the Debye plot at 90 degrees with the angular route's Rg
// assumed gives the angular route's Mw within 1 %, and says that it assumes the radius.
TEST_F(OneAngleTool, OnAMultiAngleFileTheAngularRadiusAssumedGivesTheAngularMw) {
  for (double qRgMax : {0.5, 0.8}) {
    SCOPED_TRACE(qRgMax);
    testing::CoilSeries s;
    s.mw = 2e5;
    s.qRgMax = qRgMax;
    const std::string path = Temp("COIL.GAL").string();
    WriteAll(path, testing::CoilSeriesGal(s));
    const json angular = Json({"--dndc", "0.11", "--method", "berry", path});
    const std::string rg = std::to_string(angular["rgZero"].get<double>());
    const json bare = Json({"--dndc", "0.11", "--method", "one-angle", path});
    const json corrected = Json({"--dndc", "0.11", "--assume-rg", rg, path});
    EXPECT_EQ(corrected["oneAngle"]["angleDeg"], 90);
    // c/R(q=0) is c/R times P: the intercept, and so 1/Mw, by P.
    const double p = corrected["oneAngle"]["guinierFactor"].get<double>();
    EXPECT_NEAR(corrected["mw"].get<double>() * p / bare["mw"].get<double>(), 1, 1e-6);
    EXPECT_NEAR(corrected["mw"].get<double>() / angular["mw"].get<double>(), 1, 0.01);
    EXPECT_GT(std::fabs(bare["mw"].get<double>() / angular["mw"].get<double>() - 1), 0.01);
    const ToolRun r = Analyze({"--dndc", "0.11", "--assume-rg", rg, path});
    EXPECT_NE(r.out.find("the results assume that radius"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Global Zimm fit over 65 live points"), std::string::npos) << r.out;
  }
}

// A session of the one-angle route keeps its angle and radius and replays to the bit; the Monte
// Carlo run repeats the route.
TEST_F(OneAngleTool, SessionsAndTheMonteCarloRunTakeTheRoute) {
  const std::string session = Temp("PEO40K.vsession").string();
  const json saved =
      Json({"--dndc", "0.11", "--assume-rg", "30", "--save-session", session, file_});
  const std::string text = ReadAll(session);
  EXPECT_NE(text.find("\"method\": \"one-angle\""), std::string::npos) << text;
  const json replayed = Json({"--session", session});
  EXPECT_EQ(replayed["session"]["matchesRecorded"], true) << replayed["session"];
  EXPECT_EQ(replayed["mw"], saved["mw"]);
  EXPECT_EQ(replayed["oneAngle"]["assumedRg"], 30);

  const json drawn = Json({"--dndc", "0.11", "--monte-carlo", "50", "--conc-rel-each", "0.01",
                           "--threads", "1", file_});
  const json& mw = drawn["monteCarlo"]["mw"];
  ASSERT_FALSE(mw.is_null()) << drawn["monteCarlo"];
  EXPECT_NEAR(mw["median"].get<double>() / drawn["mw"].get<double>(), 1, 0.02);
  EXPECT_EQ(drawn["monteCarlo"]["rgZero"], nullptr);
}

// The comparison of a file of one angle: the Debye plot is its only route and the one
// recommended; no row shows a radius, the Debye grid's neither.
TEST_F(OneAngleTool, TheComparisonOfAOneAngleFileRecommendsTheDebyePlot) {
  const json j = Json({"--compare", "--dndc", "0.11", file_});
  EXPECT_EQ(j["recommendation"]["method"], "one-angle");
  const json alone = Json({"--dndc", "0.11", file_});
  int oneAngleRows = 0;
  for (const json& row : j["compare"]) {
    EXPECT_EQ(row["rgZero"], nullptr) << row["method"];
    if (row["method"] != "one-angle") continue;
    ++oneAngleRows;
    EXPECT_EQ(row["mw"], alone["mw"]);
    EXPECT_EQ(row["a2"], alone["a2"]);
  }
  EXPECT_EQ(oneAngleRows, 1);
  // Many angles: the comparison is of the angular methods alone.
  const json many = Json({"--compare", "--dndc", "0.111", kSamples + "/PS50K.GAL"});
  for (const json& row : many["compare"]) EXPECT_NE(row["method"], "one-angle");
}

// The table of a series says what a file could not give, and the run ends with 3.
TEST_F(OneAngleTool, TheTableNamesWhatWasNotComputed) {
  const std::string table = Temp("table.csv").string();
  const ToolRun r = Analyze(
      {"--method", "guinier", "--dndc", "0.11", "--table", table, file_, kSamples + "/PS50K.GAL"});
  EXPECT_EQ(r.status, batch::kNotComputed) << r.err;
  const std::string csv = ReadAll(table);
  const size_t row = csv.find(file_ + ",guinier,");
  ASSERT_NE(row, std::string::npos) << csv;
  const std::string line = csv.substr(row, csv.find('\n', row) - row);
  EXPECT_NE(line.find(",,,,,,,,Rg: not computed: "), std::string::npos) << line;
  EXPECT_NE(line.find("; Mw: not computed: "), std::string::npos) << line;
  EXPECT_NE(csv.find("PS50K.GAL,guinier,"), std::string::npos);
  EXPECT_NE(csv.find(",ok\n"), std::string::npos) << csv;
}

}  // namespace
}  // namespace vorlane
