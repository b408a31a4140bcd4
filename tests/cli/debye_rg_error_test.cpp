// The batch tool quotes the Debye grid route's Rg error no finer than the grid, and says why.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "cli/tool_run.h"

namespace vorlane::testing {
namespace {

using nlohmann::json;

const std::string kSet = std::string(VORLANE_SAMPLES_DIR) + "/PS400K-set/set.csv";

class DebyeRgErrorTool : public ToolTest {};

// The set sample's apparent radii from the default 5 Angstrom grid lie exactly on a line: the
// error read 255.00000000 +/- 0.00000053 Angstrom, rounding noise; it is the grid's rounding
// carried through Rg vs c, in the analysis, its JSON and the comparison alike.
TEST_F(DebyeRgErrorTool, AQuantisedDebyeRadiusClaimsNoFinerError) {
  const ToolRun debye = Analyze({"--method", "debye", "--dndc", "0.185", kSet});
  ASSERT_EQ(debye.status, 0) << debye.err;
  EXPECT_NE(debye.out.find("Rg = 255 Angstrom\n     = 255.0 \u00b1 1.5 Angstrom   (standard "
                           "error)\n       (the apparent radii lie closer to their line than the "
                           "Debye grid's 5 Angstrom steps can tell"),
            std::string::npos)
      << debye.out;
  const ToolRun j = Analyze({"--method", "debye", "--json", kSet});
  ASSERT_EQ(j.status, 0) << j.err;
  const json parsed = json::parse(j.out);
  EXPECT_NEAR(parsed["rgZeroErr"].get<double>(), 1.5138, 1e-4);
  EXPECT_NE(parsed["rgZeroErrNote"].get<std::string>().find("5/sqrt(12) = 1.44 Angstrom"),
            std::string::npos);

  const ToolRun compare = Analyze({"--compare", "--dndc", "0.185", kSet});
  ASSERT_EQ(compare.status, 0) << compare.err;
  EXPECT_NE(compare.out.find("Debye      Rg,app vs c      255.0 \u00b1 1.5 "), std::string::npos)
      << compare.out;
  EXPECT_EQ(compare.out.find("0.00000053"), std::string::npos) << compare.out;
  EXPECT_NE(compare.out.find("  Debye, Rg,app vs c, the error of Rg: the apparent radii lie"),
            std::string::npos)
      << compare.out;
  // The Guinier route's output says nothing of a grid.
  const ToolRun guinier = Analyze({"--json", kSet});
  EXPECT_FALSE(json::parse(guinier.out).contains("rgZeroErrNote"));
}

}  // namespace
}  // namespace vorlane::testing
