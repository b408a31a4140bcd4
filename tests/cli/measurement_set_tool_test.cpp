// The batch tool on a measurement set of correlator files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/tool_run.h"
#include "support/gal_builder.h"
#include "support/set_builder.h"

namespace vorlane::testing {
namespace {

using nlohmann::json;

class SetTool : public ToolTest {
 protected:
  json Json(std::vector<std::string> args) const {
    args.push_back("--json");
    const ToolRun r = Analyze(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(r.out.empty() ? "{}" : r.out);
  }
};

// A set referred per angle gives the raw data file it mirrors (to float rounding) but for its
// standard, the library's toluene where the raw data file has the table's: Mw in proportion, A2
// inversely. The raw data file it converts to gives the set's numbers bit for bit; --inspect
// shows the files.
TEST_F(SetTool, ASetIsAnalysedInspectedAndConvertedLikeAnyFile) {
  GalParams gal = SmallGal();
  gal.solventRI = 1.333;  // water against toluene
  const std::string file = Temp("T.GAL").string();
  WriteAll(file, BuildGal(gal));
  const std::string set = WriteMeasurementSet(Temp(""), gal, 1.7e6).string();
  const std::vector<std::string> route = {"--method", "zimm", "--dndc", "0.135"};
  auto with = [&](std::string path) {
    std::vector<std::string> args = route;
    args.push_back(path);
    return args;
  };
  const json g = Json(with(file));
  const json s = Json(with(set));
  ASSERT_GT(g.value("mw", 0.0), 0) << g.dump();
  EXPECT_EQ(s["format"], "set");
  EXPECT_EQ(s["standard"]["origin"], "library");
  EXPECT_EQ(g["standard"]["origin"], "table");
  const double standard = s["standardRayleigh"].get<double>() / g["standardRayleigh"].get<double>();
  EXPECT_NEAR(standard, 0.9676, 1e-4);  // the library's VU at 632.8 nm, 25 °C, over the table's
  EXPECT_NEAR(s["rgZero"].get<double>() / g["rgZero"].get<double>(), 1, 1e-5);
  EXPECT_NEAR(s["mw"].get<double>() / g["mw"].get<double>(), standard, 1e-5);
  EXPECT_NEAR(s["a2"].get<double>() / g["a2"].get<double>(), 1 / standard, 1e-5);
  const ToolRun readable = Analyze(with(set));
  EXPECT_NE(readable.out.find("a measurement set of correlator files)"), std::string::npos)
      << readable.out;

  const std::string converted = Temp("converted.GAL").string();
  const ToolRun wrote = Analyze({set, "--convert-to", converted});
  ASSERT_EQ(wrote.status, 0) << wrote.err;
  const json c = Json(with(converted));
  for (const char* key : {"rgZero", "mw", "a2", "cOverRZero", "cOverRSlope"}) {
    EXPECT_EQ(s[key], c[key]) << key;
  }

  const json inspected = Json({"--inspect", set});
  EXPECT_EQ(inspected["format"], "set");
  EXPECT_EQ(inspected["angles"].size(), 4u);
  EXPECT_EQ(inspected["concentrations"].size(), 3u);
  EXPECT_FLOAT_EQ(inspected["solventRI"].get<float>(), 1.333f);
  EXPECT_EQ(inspected["monitorUsed"], true);
  ASSERT_EQ(inspected["files"].size(), 20u);  // 4 angles of the standard, solvent, 3 solutions
  const json& first = inspected["files"][0];
  EXPECT_EQ(first["file"], "tol_1.ASC");
  EXPECT_EQ(first["role"], "standard");
  EXPECT_TRUE(first["concentration"].is_null());
  EXPECT_EQ(first["angles"], json::array({30.0}));
  const json& last = inspected["files"][19];
  EXPECT_EQ(last["role"], "solution");
  EXPECT_EQ(last["concentration"], 0.003);
  EXPECT_EQ(last["sample"], "sample 3");
  const ToolRun text = Analyze({"--inspect", set});
  EXPECT_NE(text.out.find("Files (20):\n  tol_1.ASC  standard  \"toluene\"  30 deg; monitor"),
            std::string::npos)
      << text.out;
}

// A session saved on a set records the set file and replays the same numbers from it.
TEST_F(SetTool, ASessionSavedOnASetReplaysItsNumbers) {
  const std::string set = WriteMeasurementSet(Temp(""), SmallGal()).string();
  const std::string session = Temp("set.vsession").string();
  const ToolRun saved = Analyze({"--method", "berry", "--kill-point", "2:3", "--dndc", "0.11",
                                 "--save-session", session, set});
  ASSERT_EQ(saved.status, 0) << saved.err;
  const json recorded = json::parse(ReadAll(session));
  EXPECT_NE(recorded.dump().find("set.csv"), std::string::npos) << recorded.dump();
  const json analysed = Json({"--method", "berry", "--kill-point", "2:3", "--dndc", "0.11", set});
  const json replayed = Json({"--session", session});
  EXPECT_EQ(replayed["session"]["matchesRecorded"], true) << replayed.dump();
  for (const char* key : {"rgZero", "mw", "a2"}) EXPECT_EQ(replayed[key], analysed[key]) << key;

  // A measurement changed since is seen, though the set file is as it was.
  std::string measurement = ReadAll(Temp("c1_2.ASC"));
  const size_t rate = measurement.find("MeanCR0 [kHz] :\t ") + 17;
  measurement.insert(rate, "1");
  WriteAll(Temp("c1_2.ASC"), measurement);
  const ToolRun changed = Analyze({"--session", session});
  EXPECT_EQ(changed.status, 2) << changed.out;
  EXPECT_NE(changed.err.find("has changed since the session was saved"), std::string::npos)
      << changed.err;
  EXPECT_EQ(Analyze({"--session", session, "--ignore-changed-data"}).status, 0);

  // In a series beside a raw data file, the set gives what it gives alone.
  const std::string file = Temp("T.GAL").string();
  WriteAll(file, BuildGal(SmallGal()));
  const json series = Json({"--dndc", "0.11", set, file});
  ASSERT_EQ(series["files"].size(), 2u);
  EXPECT_EQ(series["files"][0]["status"], "ok");
  EXPECT_EQ(series["files"][0]["format"], "set");
  EXPECT_EQ(series["files"][0]["mw"], Json({"--dndc", "0.11", set})["mw"]);
}

}  // namespace
}  // namespace vorlane::testing

namespace vorlane::testing {
namespace {

// The set sample (PS 400 kg/mol in THF on a twelve-detector instrument, three repeats, a laser
// drifting by 3 % either way that the monitor records; truth in samples/README.md) by the
// recommended route: Mw within 1 %, A2 within 3 % and Rg within 5 % of the truth, as its 0.5 %
// noise per count rate allows, and the same numbers through the .GAL it converts to.
TEST_F(SetTool, TheSetSampleGivesItsTruthAndTheNumbersOfItsRawDataFile) {
  const std::string sample = std::string(VORLANE_SAMPLES_DIR) + "/PS400K-set/set.csv";
  const std::vector<std::string> route = {"--method",  "berry",  "--auto-range", "--rg-from",
                                          "zero-conc", "--dndc", "0.185"};
  std::vector<std::string> args = route;
  args.push_back(sample);
  const json j = Json(args);
  EXPECT_EQ(j["format"], "set");
  EXPECT_NEAR(j["mw"].get<double>() / 4.0e5, 1, 0.01);
  EXPECT_NEAR(j["a2"].get<double>() / 4.5e-4, 1, 0.03);
  EXPECT_NEAR(j["rgZero"].get<double>() / 270, 1, 0.05);

  const std::string converted = Temp("PS400K.GAL").string();
  ASSERT_EQ(Analyze({sample, "--convert-to", converted}).status, 0);
  args = route;
  args.push_back(converted);
  const json g = Json(args);
  for (const char* key : {"rgZero", "mw", "a2"}) EXPECT_EQ(j[key], g[key]) << key;
}

}  // namespace
}  // namespace vorlane::testing
