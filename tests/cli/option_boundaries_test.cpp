// vorlane-analyze's options at the edges of what they take: exactly 0, the largest value
// accepted and the first beyond it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/printing.h"
#include "cli/tool_run.h"
#include "fit/dust_screen.h"

namespace vorlane {
namespace {

using nlohmann::json;
using testing::ToolRun;

const std::string kFixture = std::string(VORLANE_FIXTURES_DIR) + "/ZIMM.GAL";  // 5 x 13

class OptionBoundaries : public testing::ToolTest {
 protected:
  // The option named in the message of a refused run ("--jobs"), or "" for a run that went
  // through.
  std::string Refused(const std::vector<std::string>& args) const {
    const ToolRun r = Analyze(args);
    if (r.status != 2) return "";
    const std::string start = "vorlane-analyze: ";
    if (r.err.rfind(start, 0) != 0) return r.err;
    const std::string rest = r.err.substr(start.size());
    return rest.substr(0, rest.find_first_of(": "));
  }
};

// The whole-number options are checked before the analysis options: a value that passes is
// seen to pass by the refusal of a later option (--dndc 0), so that a million draws are never run.
TEST_F(OptionBoundaries, WholeNumbersAreTakenUpToTheirLargestAndRefusedBeyond) {
  struct Case {
    std::vector<std::string> args;
    std::string refused;  // the option refused
  };
  const std::vector<Case> cases = {
      {{"--monte-carlo", "1"}, "--dndc"},
      {{"--monte-carlo", "1000000"}, "--dndc"},
      {{"--monte-carlo", "1000001"}, "--monte-carlo"},
      {{"--monte-carlo", "0"}, "--monte-carlo"},
      {{"--monte-carlo", "1", "--threads", "256"}, "--dndc"},
      {{"--monte-carlo", "1", "--threads", "257"}, "--threads"},
      {{"--monte-carlo", "1", "--threads", "0"}, "--threads"},
      {{"--monte-carlo", "1", "--seed", "0"}, "--dndc"},
      {{"--monte-carlo", "1", "--seed", "18446744073709551615"}, "--dndc"},
      {{"--monte-carlo", "1", "--seed", "18446744073709551616"}, "--seed"},
      {{"--monte-carlo", "1", "--rayleigh-rel", "0", "--conc-rel", "0", "--conc-rel-each", "0"},
       "--dndc"},
      {{"--jobs", "1"}, "--dndc"},
      {{"--jobs", "256"}, "--dndc"},
      {{"--jobs", "257"}, "--jobs"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    for (const std::string& a : {std::string("--dndc"), std::string("0"), kFixture}) {
      args.push_back(a);
    }
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    EXPECT_EQ(Refused(args), c.refused);
  }
}

TEST_F(OptionBoundaries, OrdersIndicesAndThresholdsAreTakenToTheirEdges) {
  struct Case {
    std::vector<std::string> args;
    std::string refused;  // "" when taken
  };
  const std::vector<Case> cases = {
      {{"--method", "guinier", "--order", "5"}, ""},
      {{"--method", "guinier", "--order", "6"}, "--order"},
      {{"--method", "guinier", "--order", "0"}, "--order"},
      {{"--method", "berry", "--order", "2"}, ""},
      {{"--method", "berry", "--order", "3"}, "--order"},
      {{"--method", "guinier", "--rg-order", "4"}, ""},
      {{"--method", "guinier", "--rg-order", "6"}, "--rg-order"},
      {{"--cr-order", "4"}, ""},
      {{"--cr-order", "6"}, "--cr-order"},
      {{"--method", "guinier", "--rg-from", "zero-conc", "--zero-conc-order", "2"}, ""},
      {{"--method", "guinier", "--rg-from", "zero-conc", "--zero-conc-order", "0"},
       "--zero-conc-order"},
      {{"--method", "guinier", "--angles", "1:13"}, ""},
      {{"--method", "guinier", "--angles", "13:13", "--order", "0"}, "--order"},
      {{"--kill-conc", "5"}, ""},
      {{"--kill-angle", "13"}, ""},
      {{"--kill-angle", "1"}, ""},
      {{"--kill-point", "5:13"}, ""},
      {{"--kill-point", "1:1"}, ""},
      {{"--dndc-err", "0"}, ""},
      {{"--suggest-dust", "0.001"}, ""},
      {{"--suggest-dust", "0"}, "--suggest-dust"},
      {{"--find-dust=1e-300"}, ""},
      {{"--find-dust=1e400"}, "--find-dust"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--dndc", "0.110", kFixture});
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    EXPECT_EQ(Refused(args), c.refused);
  }
}

// A standard the table does not give takes any positive ratio, however small, and no other.
TEST_F(OptionBoundaries, AStandardsRatioIsTakenDownToTheSmallestPositive) {
  const std::string benzene = std::string(VORLANE_FIXTURES_DIR) + "/BENZENE.GAL";
  const std::pair<const char*, const char*> cases[] = {
      {"1e-30", ""}, {"0", "--standard-rayleigh"}, {"-1e-5", "--standard-rayleigh"}};
  for (const auto& [value, refused] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(Refused({"--standard-rayleigh", value, "--dndc", "0.110", benzene}), refused);
  }
}

// The largest float is a dn/dc the option takes (too large for an optical constant, which the
// run then says); the next number up is beyond the range.
TEST_F(OptionBoundaries, ANumberIsTakenUpToTheLargestFloat) {
  const ToolRun largest = Analyze({"--dndc", "3.4e38", kFixture});
  EXPECT_EQ(largest.status, 3) << largest.err;
  EXPECT_NE(largest.err.find("The optical constant cannot be formed"), std::string::npos)
      << largest.err;
  const ToolRun beyond = Analyze({"--dndc", "3.5e38", kFixture});
  EXPECT_EQ(beyond.status, 2);
  EXPECT_EQ(beyond.err, "vorlane-analyze: --dndc: \"3.5e38\" is beyond the range of numbers\n");
}

// The indices one beyond the file: refused by the analysis, naming the index.
TEST_F(OptionBoundaries, AnIndexOneBeyondTheFileIsRefused) {
  for (const std::vector<std::string>& beyond :
       std::vector<std::vector<std::string>>{{"--angles", "1:14"},
                                             {"--angles", "0:13"},
                                             {"--kill-conc", "6"},
                                             {"--kill-angle", "14"},
                                             {"--kill-angle", "0"},
                                             {"--kill-point", "5:14"},
                                             {"--kill-point", "6:13"},
                                             {"--kill-point", "1:0"}}) {
    SCOPED_TRACE(beyond[0] + " " + beyond[1]);
    std::vector<std::string> args = beyond;
    args.push_back(kFixture);
    const ToolRun r = Analyze(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
  }
}

// An assumed radius of 0 is no assumption: the same run as without one.
TEST_F(OptionBoundaries, AnAssumedRadiusOfZeroIsNone) {
  const ToolRun bare = Analyze({"--method", "one-angle", "--dndc", "0.110", "--json", kFixture});
  const ToolRun zero = Analyze({"--assume-rg", "0", "--dndc", "0.110", "--json", kFixture});
  ASSERT_EQ(bare.status, 0) << bare.err;
  ASSERT_EQ(zero.status, 0) << zero.err;
  const json j = json::parse(zero.out);
  EXPECT_EQ(j["oneAngle"]["assumedRg"], nullptr) << zero.out;
  EXPECT_EQ(j, json::parse(bare.out));
  const ToolRun text = Analyze({"--assume-rg", "0", "--dndc", "0.110", kFixture});
  EXPECT_EQ(text.out.find("assume that radius"), std::string::npos) << text.out;
  // Nor does its session hold one.
  const std::string session = Temp("zero.vsession").string();
  ASSERT_EQ(Analyze({"--assume-rg", "0", "--save-session", session, kFixture}).status, 0);
  const json route = json::parse(testing::ReadAll(session))["route"];
  EXPECT_EQ(route["method"], "one-angle");
  EXPECT_EQ(route["assumedRg"], nullptr) << route;
}

TEST(DustTextWords, AReadingLiesAboveOrBelowItsFit) {
  const std::vector<fit::DustSuggestion> dust = {
      {2, 1, fit::DustView::Angular, 12.34, true, 30},
      {3, 4, fit::DustView::Concentration, 6.06, false, 75}};
  const std::string text = cli::DustText(dust, false, 4);
  EXPECT_NE(text.find("  2:1  #2 at 30\u00b0  12.3 robust SDs above the angular fit\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  3:4  #3 at 75\u00b0  6.1 robust SDs below the concentration fit\n"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace vorlane
