/*
 * Checks the text ResultsBlock makes from an application state and a date string, character for
 * character where the layout matters. Each test starts from the state that testing::WriterState
 * supplies, and three of them change a few fields of their own copy first. One compares a whole
 * block, the others cut out single lines by searching for a column heading or a CRLF. The tests
 * share nothing else, so they can run in any order.
 */
#include "io/results_file.h"

#include <gtest/gtest.h>

#include "io/writers_fixture.h"
#include "text/number_text.h"

namespace vorlane::io {
namespace {

TEST(ResultsFile, BlockMatchesHandCheckedText) {
  // Numbers carry a trailing blank, and a leading one that a minus sign replaces: " 2.5E-06 -3E-06
  // " has one blank between its numbers, " 1.25E-06  .5 " has two. The second solution has R(q=0)
  // = 0, so its row stops after that zero and has no c/R(q=0).
  const std::string expected =
      "****************************************************************\r\n"
      "Name of this File:  /home/lab/ps.txt\r\n"
      "      Analyzed on:  12/13/2026\r\n"
      "   Data File Name:  PS.GAL\r\n"
      "       Fit method:  Guinier\r\n"
      "  (dn/dc)/mL-g^-1:  0.1\r\n"
      "Results:\r\n"
      "~~~~~~~~\r\n"
      "                  Molecular Wt:   108726.9 \r\n"
      "                   Rg/Angstrom:   150.25 \r\n"
      "Virial Coefficient/mL-mol-g^-2:   9.197352E-05 \r\n"
      "****************************************************************\r\n"
      "Parameters:\r\n"
      "~~~~~~~~~~~\r\n"
      "Start Time.................................10:00\r\n"
      "Start Date.................................1/2/2026\r\n"
      "End Time...................................11:00\r\n"
      "End Date...................................1/2/2026\r\n"
      "Polystyrene, \"narrow\"\r\n"
      "in toluene\r\n"
      "Operator...................................OP\r\n"
      "Wavelength................................. 6328 \r\n"
      "Standard...................................TOLUENE\r\n"
      "Refractive Index of Standard............... 1.496 \r\n"
      "Refractive Index of Solvent................ 1.5 \r\n"
      "Volume correction exponent................. 0 \r\n"
      "Low temp................................... 25 \r\n"
      "High temp.................................. 25.5 \r\n"
      "Dark count................................. 0 \r\n"
      "Intensity of Standard...................... 113677 \r\n"
      "Uncertainty of Intensity of Standard....... .25 \r\n"
      "Angle at which Standard was Measured....... 90 \r\n"
      "Number of Angles........................... 2 \r\n"
      "Number of concentrations, including solvent 3 \r\n"
      "****************************************************************\r\n"
      "Angle, q, q2, RayleighFactor by increasing concentration\r\n"
      " 30  1000  1000000  2.5E-06 -3E-06 \r\n"
      " 90  30000  9E+08  1.25E-06  .5 \r\n"
      "****************************************************************\r\n"
      "Conc.(g/mL)  RgApp(Angstroms)  R(q=0) c/R(q=0) by increasing concentration\r\n"
      " .001    150.5    .5  .002 \r\n"
      " .002    0    0 \r\n"
      "****************************************************************\r\n";
  EXPECT_EQ(ResultsBlock(testing::WriterState(), "12/13/2026"), expected);
}

TEST(ResultsFile, BlockHasALineForEveryAngleAndSolution) {
  AppState s = testing::WriterState();
  s.data.numAngles = 30;
  // The count includes the solvent, so 20 gives 19 solutions. Only the counts are raised here; the
  // other values stay as the fixture left them.
  s.data.numConcs = 20;
  const std::string block = ResultsBlock(s, "today");
  size_t lines = 0;
  for (size_t at = block.find("\r\n"); at != std::string::npos; at = block.find("\r\n", at + 2)) {
    ++lines;
  }
  // 36 lines, one per angle, a rule, the column heads, one per solution, a rule.
  EXPECT_EQ(lines, 36u + 30 + 1 + 1 + 19 + 1);
  // 19 solutions: each angle line holds 22 numbers, each followed by its blank.
  const size_t first = block.find("Angle, q, q2");
  const size_t start = block.find("\r\n", first) + 2;
  const std::string angleLine = block.substr(start, block.find("\r\n", start) - start);
  // Counts the ends of numbers: a character that is neither blank nor minus, followed by a blank.
  // For 19 solutions that is angle, q and q2 plus 19 ratios, 3 + 19 = 22. Two numbers run together
  // would count as one and fail.
  int numbers = 0;
  for (size_t i = 0; i + 1 < angleLine.size(); ++i) {
    if (angleLine[i] != ' ' && angleLine[i] != '-' && (angleLine[i + 1] == ' ')) ++numbers;
  }
  EXPECT_EQ(numbers, 22) << angleLine;
}

TEST(ResultsFile, AZeroAngleRatioTooSmallForAFloatC_RWritesNoC_R) {
  AppState s = testing::WriterState();
  // The literal rounds to the smallest subnormal float, about 1.4E-45, which is not zero. A test
  // for zero alone would therefore let the division through; its quotient, about 7E+41, exceeds
  // the largest float, about 3.4E+38.
  s.rq0[1] = 1e-45f;  // c/R(q=0) = 0.001 / 1e-45, far beyond the float range
  const std::string block = ResultsBlock(s, "today");
  const size_t row = block.find("\r\n", block.find("R(q=0) c/R(q=0)")) + 2;
  const std::string line = block.substr(row, block.find("\r\n", row) - row);
  // Full equality also excludes a stray separator after R(q=0). In the normal row c/R(q=0) follows
  // directly on that number's own trailing blank, as in " .5  .002 ".
  EXPECT_EQ(line, text::PrintForm(s.data.conc[1]) + "  " + text::PrintForm(s.rgApp[1]) + "  " +
                      text::PrintForm(s.rq0[1]));
}

// The standard the ratios rest on goes into the second free text line, after the file's own
// text; every other line stays where the layout has it.
TEST(ResultsFile, TheStandardInUseJoinsTheSecondFreeTextLine) {
  AppState s = testing::WriterState();
  const std::string plain = ResultsBlock(s, "12/13/2026");
  StandardRecord& r = s.data.standard;
  r.origin = StandardOrigin::Table;
  r.name = "TOLUENE";
  r.ratio = 1.402e-5f;
  r.source = "the built-in table of raw data files";
  r.wavelengthNm = 632.8;
  // Agrees with the fixture's temperatures: (25 + 25.5) / 2 = 25.25.
  r.temperatureC = 25.25;
  r.temperatureFrom = "the mean of the file's low and high temperature";
  r.relativeUncertainty = 0.04;
  // The factor is the quotient of the two ratios, 1.0416E-05 / 1.402E-05 = 0.743. The line gives
  // A2 the inverse, 1 / 0.743 = 1.35. The record's own geometry is not set here, which is why the
  // text calls VU assumed.
  r.otherGeometry = StandardRecord::OtherGeometry{optics::Geometry::VV, 1.0416e-5, 0.743};
  const std::string block = ResultsBlock(s, "12/13/2026");
  const std::string line =
      "in toluene  Standard: TOLUENE, 1.402E-05 cm^-1, from the built-in table of raw data files; "
      "632.8 nm, 25.25 \u00b0C (the mean of the file's low and high temperature), VU (assumed: "
      "the table's convention), incident light vertical (assumed); relative uncertainty 4 %. "
      "Under VV the ratio would be 1.0416E-05 cm^-1: Mw \u00d7 0.743, A2 \u00d7 1.35.\r\n";
  // The CRLF before and "Operator" after pin the place: the text starts a line of its own and the
  // operator's line comes next.
  EXPECT_NE(block.find("\r\n" + line + "Operator"), std::string::npos) << block;
  // Line for line the same but for that one.
  std::string without = block;
  without.replace(without.find(line), line.size(), "in toluene\r\n");
  EXPECT_EQ(without, plain);
}

}  // namespace
}  // namespace vorlane::io
