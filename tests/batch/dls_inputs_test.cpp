/*
 * Checks how light-scattering correlator measurements become analysis inputs, at three levels:
 * facts read from a name alone, a whole folder, and one parsed file. The folder and detector tests
 * write correlator text in memory, pass it through the reading code and compare the inputs with
 * the numbers that went into the text. Sizes are asserted before elements are indexed, so a wrong
 * count ends the test instead of reading past the end.
 */
#include "batch/dls_inputs.h"

#include <gtest/gtest.h>

#include <string>

#include "io/correlator_file.h"
#include "io/file_source.h"
#include "support/dls_synth.h"

namespace vorlane::batch {
namespace {

TEST(DlsInputs, ReadsRepeatsSumsAndSolventsFromNames) {
  struct Case {
    const char* name;
    int repeat;
    bool sum;
  };
  // A repeat of 0 means that the name gives none. Case is ignored, "run" counts as well as "rep",
  // and the marker must start a word and carry digits: "prep1" and "rep." both give 0.
  for (const Case& c :
       {Case{"ps290k_1.5mgmL_090_rep2.ASC", 2, false}, Case{"ps290k_1.5mgmL_090_avg.ASC", 0, true},
        Case{"dir/PS_RUN12.asc", 12, false}, Case{"sample_average.ASC", 0, true},
        Case{"prep1_090.ASC", 0, false}, Case{"rep.ASC", 0, false}}) {
    EXPECT_EQ(RepeatFromName(c.name), c.repeat) << c.name;
    EXPECT_EQ(SumFromName(c.name), c.sum) << c.name;
  }
  EXPECT_EQ(SolventFromName("PS_0.5g_L_tol"), optics::Solvent::Toluene);
  EXPECT_EQ(SolventFromName("PEO in water"), optics::Solvent::Water);
  // A name without a solvent gives an empty result, not a default solvent.
  EXPECT_FALSE(SolventFromName("PS_0.5g_L"));
}

// A folder as an instrument leaves it: the standard's file beside the solutions', the
// concentrations in the sample names, repeats and their sum.
TEST(DlsInputs, TakesAFoldersSolutionsWithTheirConcentrations) {
  const testing::SynthSet set = testing::NarrowSample(3);
  io::MemorySource folder;
  const testing::SynthEntry& e = set.entries.front();
  folder.Add("ps_1mgmL_037_rep1.ASC",
             testing::CorrelatorFileText(e.data, e.conditions, "PS_1g_L_tol"));
  folder.Add("ps_1mgmL_037_avg.ASC",
             testing::CorrelatorFileText(e.data, e.conditions, "PS_1g_L_tol"));
  // Same data and conditions as the solutions, so only the names can set it apart.
  folder.Add("toluene_037.ASC", testing::CorrelatorFileText(e.data, e.conditions, "toluene"));
  folder.Add("notes.txt", "not a measurement");
  const std::vector<dls::DlsInput> inputs = DlsInputsOfFolder(folder);
  // Of four files two remain: the toluene and the notes give no input. The sum comes first
  // although it was added second.
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_EQ(inputs[0].file, "ps_1mgmL_037_avg.ASC");
  EXPECT_TRUE(inputs[0].sumOfRepeats);
  EXPECT_EQ(inputs[1].repeat, 1);
  for (const dls::DlsInput& in : inputs) {
    ASSERT_TRUE(in.concGmL);
    // The file name's 1 mg/mL and the sample name's 1 g/L are both 1e-3 g/mL.
    EXPECT_DOUBLE_EQ(*in.concGmL, 1e-3);
    EXPECT_EQ(in.solvent, optics::Solvent::Toluene);
    EXPECT_EQ(in.angleDeg, 37);
    EXPECT_EQ(in.columns.size(), 4u);  // the cross mode's two and its two of zeros
    EXPECT_EQ(in.lagS.size(), e.data.lagS.size());
    EXPECT_NEAR(in.lagS.front(), e.data.lagS.front(), 1e-15);  // ms in the file, s here
    EXPECT_EQ(in.viscosityMPaS, e.conditions.viscosityMPaS);
  }
}

// A multi-detector file: each detector in use its own correlation function, its own angle.
TEST(DlsInputs, GivesEachDetectorOfAMultiDetectorFileItsOwnColumn) {
  std::string t = "ALV-CGS-8F Data, Single Run Data\nSamplename : \t\"PS_2g_L_tol\"\n";
  t += "Wavelength [nm] :\t 532.0\nTemperature [K] :\t 298.15\nRefractive Index:\t 1.496\n";
  const double angles[3] = {30, 0, 90};  // detector 2 unused
  for (int i = 1; i <= 3; ++i) {
    t += "Angle(" + std::to_string(i) + ")[\xC2\xB0] :\t" + std::to_string(angles[i - 1]) + "\n";
    t += "MeanCR" + std::to_string(i) + " [kHz] :\t" + std::to_string(10.0 * i) + "\n";
  }
  t += "\"Correlation\"\n";
  for (int k = 1; k <= 30; ++k) {
    // to_string keeps six decimals, enough for lags of 0.001 to 0.030 ms and values in steps of
    // 0.1 to be written without rounding loss.
    const double lagMs = 1e-3 * k;
    t += std::to_string(lagMs) + "\t" + std::to_string(0.1 * k) + "\t0\t" +
         std::to_string(0.3 * k) + "\n";
  }
  const io::CorrelatorFile f = io::ParseCorrelatorFile(t, "m.ASC");
  const std::vector<dls::DlsInput> inputs = DlsInputsOf(f, "m.ASC", 2e-3);
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_EQ(inputs[0].detector, 1);
  EXPECT_EQ(inputs[0].angleDeg, 30);
  ASSERT_EQ(inputs[0].columns.size(), 1u);
  EXPECT_DOUBLE_EQ(inputs[0].columns[0][0], 0.1);
  // The detector keeps its number from the file, so the second input is detector 3. Its first
  // value is 0.3 * 1; the unused detector's column would give 0.
  EXPECT_EQ(inputs[1].detector, 3);
  EXPECT_EQ(inputs[1].angleDeg, 90);
  ASSERT_EQ(inputs[1].columns.size(), 1u);
  EXPECT_DOUBLE_EQ(inputs[1].columns[0][0], 0.3);
}

}  // namespace
}  // namespace vorlane::batch
