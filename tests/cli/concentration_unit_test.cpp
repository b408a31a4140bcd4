// Concentrations in the wrong unit are refused by the batch tool, and a set file may name its unit.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/tool_run.h"
#include "support/gal_builder.h"

namespace vorlane::testing {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const fs::path kSet = fs::path(VORLANE_SAMPLES_DIR) / "PS400K-set";

// samples/PS400K-set/set.csv with each solution's concentration written as its mg/mL value,
// under the given first line; the rows name the sample's files where they are.
std::string SetInMilligrams(const std::string& header) {
  std::string out = header + "\n";
  out += (kSet / "toluene_*.ASC").string() + ",standard,\n";
  out += (kSet / "THF_*.ASC").string() + ",solvent,\n";
  for (const char* c : {"0.3", "0.6", "0.9", "1.2", "1.5"}) {
    out += (kSet / ("PS400K_" + std::string(c) + "mgmL_*.ASC")).string() + ",solution," + c + "\n";
  }
  return out;
}

class ConcentrationTool : public ToolTest {};

// Read as g/mL, 0.3 to 1.5 would give Mw 397.7 g/mol beside an Rg of 256 Angstrom; the tool
// refuses it as a bad input, naming the first solution and the unit meant. Under the header that
// says mg/mL it gives the sample's own numbers bit for bit.
TEST_F(ConcentrationTool, ASetInMilligramsPerMillilitreIsRefusedSayingSo) {
  const std::string set = Temp("set.csv").string();
  WriteAll(set, SetInMilligrams("file,role,concentration"));
  const ToolRun refused = Analyze({"--dndc", "0.185", set});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find(set + ", line 4: " + (kSet / "PS400K_0.3mgmL_*.ASC").string() +
                             " is 0.3 g/mL, above 0.1 g/mL, which no dilute solution is: it was "
                             "probably written in mg/mL (0.3 mg/mL = 0.0003 g/mL)."),
            std::string::npos)
      << refused.err;

  WriteAll(set, SetInMilligrams("file,role,concentration_mg_per_ml"));
  const ToolRun mg = Analyze({"--dndc", "0.185", "--json", set});
  const ToolRun sample = Analyze({"--dndc", "0.185", "--json", (kSet / "set.csv").string()});
  ASSERT_EQ(mg.status, 0) << mg.err;
  ASSERT_EQ(sample.status, 0) << sample.err;
  const json a = json::parse(mg.out), b = json::parse(sample.out);
  for (const char* key : {"rgZero", "mw", "a2", "cOverRZero"}) EXPECT_EQ(a[key], b[key]) << key;
  EXPECT_EQ(a["conc"], b["conc"]);
}

// A raw data file with its concentrations in mg/mL is refused the same way, and so is its
// --inspect and --convert-to: nothing is written from it.
TEST_F(ConcentrationTool, ARawDataFileInMilligramsPerMillilitreIsRefusedSayingSo) {
  GalParams gal = SmallGal();
  gal.concs = {0, 1, 2, 3};
  const std::string file = Temp("MG.GAL").string();
  WriteAll(file, BuildGal(gal));
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--dndc", "0.11", file},
                                               {"--inspect", file},
                                               {file, "--convert-to", Temp("out.csv").string()}}) {
    const ToolRun r = Analyze(args);
    EXPECT_EQ(r.status, 2) << args.front();
    EXPECT_NE(r.err.find("Concentration 1 is 1 g/mL, above 0.1 g/mL, which no dilute solution is: "
                         "it was probably written in mg/mL (1 mg/mL = 0.001 g/mL)."),
              std::string::npos)
        << r.err;
  }
  EXPECT_FALSE(fs::exists(Temp("out.csv")));
}

}  // namespace
}  // namespace vorlane::testing
