// The dust screen of vorlane-analyze: --find-dust deletes what --suggest-dust lists, as
// --kill-point would, and says so in both outputs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/tool_run.h"
#include "support/coil_series.h"

namespace vorlane {
namespace {

using nlohmann::json;
using testing::ReadAll;
using testing::ToolRun;
using testing::WriteAll;

// Each test gets its own copy of one synthetic series with two raised readings, 2:1 and 4:3, which
// the screen must find.
class DustOption : public testing::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    testing::CoilSeries s;
    s.mw = 6e5;
    s.qRgMax = 2.0;
    s.a2 = 3e-4;
    s.noise = 0.01;
    // A fixed seed gives the same noise every time, so the readings found do not vary from test to
    // test.
    s.seed = 21;
    // The first two numbers of each raise are the concentration and the angle, the same pairs that
    // kFound expects back.
    s.raises = {{2, 1, 2.0}, {4, 3, 0.4}};
    file_ = Temp("DUSTY.GAL").string();
    WriteAll(file_, testing::CoilSeriesGal(s));
  }

  // Takes a copy of the arguments, so adding --json leaves the caller's list alone. Anything on
  // stderr counts as a failure, even with status 0.
  json Json(std::vector<std::string> args) const {
    args.push_back("--json");
    const ToolRun r = Analyze(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return json::parse(r.out);
  }

  std::string file_;
};

// Arrays compare in order, so 2:1 must be listed before 4:3. Each reading is caught in a different
// view, which covers both.
const json kFound = json::array({{{"conc", 2}, {"angle", 1}, {"view", "concentration"}},
                                 {{"conc", 4}, {"angle", 3}, {"view", "angular"}}});

// Keeps the fields that can be stated exactly and drops the rest, such as sigmas, which depends on
// the noise.
json Places(const json& dust) {
  json places = json::array();
  for (const json& d : dust) {
    places.push_back({{"conc", d["conc"]}, {"angle", d["angle"]}, {"view", d["view"]}});
  }
  return places;
}

TEST_F(DustOption, FindDustGivesTheNumbersOfThoseReadingsKilledBitForBit) {
  // The kill of 5:13 is in every run here, so the screen is tested on data that already has a
  // reading removed. In the kill run --kill-point comes twice, and both lists must count for the
  // results to agree.
  const std::vector<std::string> route = {"--method", "berry",        "--dndc",
                                          "0.11",     "--kill-point", "5:13"};
  std::vector<std::string> find = route;
  find.insert(find.end(), {"--find-dust", file_});
  json found = Json(find);
  ASSERT_EQ(Places(found["dust"]), kFound);
  // The bound is 4 * 0.9 = 3.6, a tenth below the threshold of 4.
  for (const json& d : found["dust"]) EXPECT_GT(d["sigmas"].get<double>(), 4 * 0.9);

  std::vector<std::string> kill = route;
  kill.insert(kill.end(), {"--kill-point", "2:1,4:3", file_});
  const json killed = Json(kill);
  // The killed run has no dust list. With it removed, all other keys must match, and numbers are
  // compared without tolerance.
  found.erase("dust");
  EXPECT_EQ(found, killed);

  // Listing alone changes nothing.
  std::vector<std::string> suggest = route;
  suggest.insert(suggest.end(), {"--suggest-dust", "4", file_});
  json suggested = Json(suggest);
  EXPECT_EQ(Places(suggested["dust"]), kFound);
  suggested.erase("dust");
  std::vector<std::string> plain = route;
  plain.push_back(file_);
  EXPECT_EQ(suggested, Json(plain));
}

TEST_F(DustOption, ReadableOutputListsEachReadingOnItsLine) {
  // The threshold may be left out: here the option stands last, and the text still quotes 4.
  const ToolRun r = Analyze({"--method", "berry", file_, "--find-dust"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Heading and first row are searched as one string, so the row must follow the heading directly.
  EXPECT_NE(r.out.find("Dust:    2 readings look like dust (more than 4 robust SDs), deleted "
                       "before the analysis:\n  2:1  #2 at 30\u00b0  "),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\n  4:3  #4 at 50\u00b0  "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" robust SDs above the concentration fit\n"), std::string::npos);

  // A threshold beyond both: nothing to list.
  const ToolRun none = Analyze({"--method", "berry", "--suggest-dust", "1000", file_});
  ASSERT_EQ(none.status, 0) << none.err;
  EXPECT_NE(none.out.find("Dust:    no reading looks like dust (more than 1000 robust SDs)\n"),
            std::string::npos)
      << none.out;
}

TEST_F(DustOption, ASessionSavedAfterFindDustHoldsThePointKills) {
  const std::string session = Temp("dusty.vsession").string();
  const json original = Json(
      {"--method", "berry", "--dndc", "0.11", "--find-dust", file_, "--save-session", session});
  // The session holds plain reading kills and no trace of the screen, so a replay repeats the
  // deletions without searching again; that is why the replay has no dust list below.
  EXPECT_EQ(json::parse(ReadAll(session))["screening"],
            json::array({{{"kill", "reading"}, {"conc", 2}, {"angle", 1}},
                         {{"kill", "reading"}, {"conc", 4}, {"angle", 3}}}));
  const json replayed = Json({"--session", session});
  EXPECT_EQ(replayed["mw"], original["mw"]);
  EXPECT_EQ(replayed["rgZero"], original["rgZero"]);
  EXPECT_EQ(replayed["session"]["matchesRecorded"], true);
  EXPECT_FALSE(replayed.contains("dust"));
}

TEST_F(DustOption, BadUsesAreRefusedWithOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const std::vector<Case> cases = {
      {{"--find-dust", "0", file_}, "--find-dust: \"0\" is not a number of robust SDs above 0"},
      {{"--suggest-dust=x", file_}, "--suggest-dust: \"x\" is not a number of robust SDs above 0"},
      {{"--find-dust", "--suggest-dust", file_}, "cannot be given together"},
      {{"--find-dust", "--compare", file_}, "--compare cannot be combined with --find-dust"},
  };
  // Expectations inside the loop do not stop it, so one wrong refusal still lets the remaining
  // cases run. A refusal means status 2, the reason on stderr and nothing on stdout.
  for (const Case& c : cases) {
    const ToolRun r = Analyze(c.args);
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace vorlane
