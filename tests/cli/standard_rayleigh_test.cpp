// --standard-rayleigh is the ratio used, in every format and in sessions, or the file is refused.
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

class StandardRayleighTool : public ToolTest {
 protected:
  json Json(std::vector<std::string> args) const {
    args.push_back("--json");
    const ToolRun r = Analyze(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(r.out.empty() ? "{}" : r.out);
  }
};

// A set at 632.8 nm measured behind a vertical analyser, given its standard's true ratio: the
// library's VU value would give Mw 35 % high.
TEST_F(StandardRayleighTool, AnExplicitStandardRayleighOnASetAtATabledWavelengthIsUsed) {
  const std::string set = WriteMeasurementSet(Temp(""), SmallGal()).string();
  const json library = Json({"--method", "zimm", "--dndc", "0.11", set});
  const json given =
      Json({"--method", "zimm", "--dndc", "0.11", "--standard-rayleigh", "1.008e-5", set});
  EXPECT_FLOAT_EQ(given["standardRayleigh"].get<float>(), 1.008e-5f) << given.dump();
  EXPECT_EQ(given["standard"]["origin"], "given");
  EXPECT_EQ(library["standard"]["origin"], "library");
  EXPECT_NEAR(given["mw"].get<double>() / library["mw"].get<double>(),
              1.008e-5 / library["standardRayleigh"].get<double>(), 1e-5);
  // The same through an open table and an export, whose own ratios the option replaces.
  const std::string csv = Temp("T.csv").string();
  ASSERT_EQ(Analyze({set, "--convert-to", csv}).status, 0);
  const std::string exportFile = Temp("E.csv").string();
  WriteAll(exportFile, BuildGoniometerExport(SmallGal(), 2.8e-5));
  for (const std::string& file : {csv, exportFile}) {
    const json j = Json({"--standard-rayleigh", "1.008e-5", "--inspect", file});
    EXPECT_FLOAT_EQ(j["standardRayleigh"].get<float>(), 1.008e-5f) << file;
  }
  // One correlator measurement of the set is shown as it is: no ratio takes part, and the option
  // is refused rather than passed over.
  const ToolRun one =
      Analyze({"--standard-rayleigh", "1.008e-5", "--inspect", Temp("c1_1.ASC").string()});
  EXPECT_EQ(one.status, 2);
  EXPECT_NE(one.err.find("is one correlator measurement, shown as it is; no standard's Rayleigh "
                         "ratio takes part in it"),
            std::string::npos)
      << one.err;
}

// A raw data file naming toluene at a tabled wavelength has its ratio from the table: the option
// is refused as a bad input, saying why, rather than passed over; with the table's own value or
// for a standard the table lacks it is taken.
TEST_F(StandardRayleighTool, AStandardRayleighForARawDataFileWhoseTolueneTheTableFixesIsRefused) {
  const std::string file = Temp("T.GAL").string();
  WriteAll(file, BuildGal(SmallGal()));
  const ToolRun refused = Analyze({"--dndc", "0.11", "--standard-rayleigh", "1.008e-5", file});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("takes the built-in table's Rayleigh ratio, 1.402E-05 cm^-1, so the "
                             "ratio given (1.008E-05 cm^-1) cannot be used"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(Analyze({"--dndc", "0.11", "--standard-rayleigh", "1.402e-5", file}).status, 0);
  GalParams far = SmallGal();
  far.wavelength = 6600;
  WriteAll(file, BuildGal(far));
  EXPECT_FLOAT_EQ(
      Json({"--standard-rayleigh", "1.008e-5", "--inspect", file})["standardRayleigh"].get<float>(),
      1.008e-5f);
}

// A session saved with a ratio given replays with it, not with the table's; --use-sessions with
// another ratio is refused for that file, since the replay would pass it over.
TEST_F(StandardRayleighTool, ASessionSavedWithAGivenStandardRayleighReplaysWithIt) {
  const std::string set = WriteMeasurementSet(Temp(""), SmallGal()).string();
  const std::string session = Temp("set.vsession").string();
  const std::vector<std::string> route = {
      "--method", "berry", "--dndc", "0.11", "--standard-rayleigh", "1.008e-5"};
  std::vector<std::string> save = route;
  save.insert(save.end(), {"--save-session", session, set});
  ASSERT_EQ(Analyze(save).status, 0);
  std::vector<std::string> again = route;
  again.push_back(set);
  const json analysed = Json(again);
  const json replayed = Json({"--session", session});
  EXPECT_EQ(replayed["session"]["matchesRecorded"], true) << replayed.dump();
  for (const char* key : {"rgZero", "mw", "a2"}) EXPECT_EQ(replayed[key], analysed[key]) << key;

  const ToolRun other =
      Analyze({"--use-sessions", "--dndc", "0.11", "--standard-rayleigh", "2e-5", set});
  EXPECT_EQ(other.status, 2);
  EXPECT_NE(other.err.find("the ratio given (2E-05 cm^-1) cannot be used in it"), std::string::npos)
      << other.err;
  EXPECT_EQ(Analyze({"--use-sessions", "--standard-rayleigh", "1.008e-5", set}).status, 0);
}

}  // namespace
}  // namespace vorlane::testing
