// Every choice of a route survives a session: saved with --save-session and replayed with
// --session, each route gives the very object its own run printed, and says so.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/tool_run.h"

namespace vorlane {
namespace {

using nlohmann::json;

class SessionRoutes : public testing::ToolTest {};

TEST_F(SessionRoutes, EachRoutesChoicesReplayToItsOwnNumbers) {
  const std::string samples = VORLANE_SAMPLES_DIR;
  const struct {
    const char* file;
    std::vector<std::string> route;
  } cases[] = {
      {"/PS200K.GAL",
       {"--method", "berry", "--order", "2", "--auto-range", "--rg-from", "zero-conc",
        "--zero-conc-order", "2"}},
      {"/PMMA500K.GAL",
       {"--method", "zimm", "--angles", "2:11", "--rg-order", "2", "--cr-order", "2",
        "--kill-point", "3:4", "--kill-angle", "7"}},
      {"/PS1200K.GAL",
       {"--method", "guinier", "--order", "2", "--angles", "1:9", "--dndc-err", "0.003"}},
      {"/PS200K.GAL",
       {"--method", "debye", "--grid", "100:400:2:30", "--rg-from", "zero-conc", "--kill-conc",
        "2"}},
      {"/PMMA500K.GAL",
       {"--method", "one-angle", "--angle", "66", "--assume-rg", "250", "--cr-order", "2"}},
      {"/PS50K.GAL", {"--method", "berry", "--find-dust", "3"}},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.route) shown += a + " ";
    SCOPED_TRACE(std::string(c.file) + " " + shown);
    const std::string session = Temp("route.vsession").string();
    std::vector<std::string> args = c.route;
    args.insert(args.end(),
                {"--dndc", "0.110", "--json", "--save-session", session, samples + c.file});
    const testing::ToolRun direct = Analyze(args);
    ASSERT_EQ(direct.status, 0) << direct.err;
    const testing::ToolRun replay = Analyze({"--session", session, "--json"});
    ASSERT_EQ(replay.status, 0) << replay.err;
    json replayed = json::parse(replay.out);
    EXPECT_EQ(replayed["session"]["matchesRecorded"], true) << replayed["session"].dump();
    replayed.erase("session");
    // A solution deleted before the analysis is named by the session's reason on a replay, not
    // by the walk's message, and a replay reports no dust screen (its deletions are steps of the
    // session): the numbers are what must agree.
    json own = json::parse(direct.out);
    for (json* j : {&replayed, &own}) {
      j->erase("messages");
      j->erase("rgAppReason");
      j->erase("dust");
    }
    EXPECT_EQ(replayed, own);
  }
}

}  // namespace
}  // namespace vorlane
