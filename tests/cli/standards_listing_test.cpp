// vorlane-analyze --standards: the library as a user reads it, checked against the literature's
// tabulated figures (toluene's ratios scaled from the 660 nm anchor, 25 degrees C).
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/tool_run.h"

namespace vorlane {
namespace {

using nlohmann::json;

// Checks the --standards listing from outside, through exit status, stdout and stderr: the JSON
// form for toluene's figures, the readable form for the sources, then a user's own standards file
// and the refusal of a data file. The empty fixture gives these tests a suite name of their own
// over ToolTest's helpers.
class StandardsListing : public testing::ToolTest {};

TEST_F(StandardsListing, TheLibraryGivesTheTabulatedRatiosWithTheirSources) {
  const testing::ToolRun run = Analyze({"--standards", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const json j = json::parse(run.out);
  // lambda (nm), R_VV, R_VU (cm^-1) as the literature tabulates them, three figures.
  const double table[][3] = {{405, 6.48e-5, 8.72e-5}, {488, 2.98e-5, 4.01e-5},
                             {514.5, 2.39e-5, 3.22e-5}, {532, 2.08e-5, 2.80e-5},
                             {632.8, 1.01e-5, 1.36e-5}, {660, 8.456e-6, 1.14e-5},
                             {690, 7.03e-6, 9.46e-6}};
  const json& rows = j["rayleighRatios"]["toluene"]["byWavelength"];
  // Fatal on purpose: the loop below indexes table by the number of rows, so a listing longer than
  // the table would be read past its end.
  ASSERT_EQ(rows.size(), std::size(table));
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(table[i][0]);
    // Exact equality also fixes the order of the rows, by rising wavelength as in the table.
    EXPECT_EQ(rows[i]["wavelength_nm"].get<double>(), table[i][0]);
    // Within half a unit of the third figure.
    EXPECT_NEAR(rows[i]["VV"].get<double>(), table[i][1], 0.005 * table[i][1]);
    EXPECT_NEAR(rows[i]["VU"].get<double>(), table[i][2], 0.005 * table[i][2]);
  }
  EXPECT_FALSE(rows[0]["warnings"].empty()) << "405 nm lies outside the wavelength law's range";
  const testing::ToolRun text = Analyze({"--standards"});
  ASSERT_EQ(text.status, 0);
  for (const char* source : {"Sivokhin & Kazantsev", "Wu, Chem. Phys. 367 (2010) 44", "Samoc",
                             "Santos et al.", "Daimon & Masumura"}) {
    EXPECT_NE(text.out.find(source), std::string::npos) << source;
  }
}

TEST_F(StandardsListing, ALaboratorysStandardsAreListedAndADataFileIsRefused) {
  const std::string lab = Temp("lab.csv").string();
  testing::WriteAll(lab,
                    "name,wavelength_nm,temperature_c,geometry,ratio_cm-1,source\n"
                    "benzene,632.8,25,VV,1.1e-5,our own calibration 2026\n");
  const testing::ToolRun run = Analyze({"--standards", "--standards-file", lab});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("our own calibration 2026"), std::string::npos) << run.out;
  // The same sample is analysed with status 0 elsewhere, so the refusal concerns giving
  // --standards a data file at all.
  const testing::ToolRun refused =
      Analyze({"--standards", std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("--standards lists the library"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace vorlane
