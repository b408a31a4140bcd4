// Sentences whose words follow a count: one reading, one concentration, one reason in the
// singular, two in the plural, in every sentence of the tool that counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/printing.h"
#include "fit/batch_analysis.h"
#include "fit/dust_screen.h"
#include "io/raw_data_reader.h"

namespace vorlane::cli {
namespace {

// A plain substring search, so an expected sentence may stand anywhere in the text and text around
// it is not checked.
bool Says(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(CountWords, OneDustReadingIsSingularAndTwoArePlural) {
  // The first number is the concentration and the last the angle in degrees: {2, 1, ..., 30} is
  // printed as "#2 at 30°".
  const fit::DustSuggestion a{2, 1, fit::DustView::Angular, 12.34, true, 30};
  const fit::DustSuggestion b{3, 4, fit::DustView::Concentration, 6.06, false, 75};
  // The flag chooses the ending, "deleted" for true and "not deleted" for false; the 4 is the
  // threshold quoted in brackets.
  const std::string one = DustText({a}, true, 4);
  const std::string two = DustText({a, b}, false, 4);
  EXPECT_TRUE(Says(one, "Dust:    1 reading looks like dust (more than 4 robust SDs), deleted"))
      << one;
  EXPECT_TRUE(Says(two, "Dust:    2 readings look like dust (more than 4 robust SDs), not deleted"))
      << two;
  // Compared whole, so one stray word or a missing comma between two readings fails here.
  EXPECT_EQ(fit::DustSummary({a}), "1 reading looks like dust: #2 at 30\u00b0");
  EXPECT_EQ(fit::DustSummary({a, b}), "2 readings look like dust: #2 at 30\u00b0, #3 at 75\u00b0");
}

TEST(CountWords, TheReadingsAMonteCarloRunCouldNotDrawAreCountedInTheirNumber) {
  AppState state;
  LoadDataSet(state, io::ReadRawDataFile(std::string(VORLANE_FIXTURES_DIR) + "/ZIMM.GAL", {}));
  const fit::BatchOutcome outcome = fit::RunBatchAnalysis(state, fit::BatchOptions{});
  // The list's length decides three words at once: {3} needs "concentration", "its fit" and "has",
  // {2, 4} needs "concentrations", "their fits" and "have".
  const struct {
    std::vector<int> concs;
    const char* says;
  } cases[] = {
      {{3},
       "The readings of concentration 3 could not be drawn: its fit has no spare points"},
      {{2, 4},
       "The readings of concentrations 2 and 4 could not be drawn: their fits have no spare "
       "points"},
  };
  for (const auto& c : cases) {
    batch::RunDescription run;
    batch::MonteCarloRun mc;
    // The result is filled in by hand and nothing is drawn, so the sentence depends on the list
    // alone.
    mc.result.draws = 10;
    mc.result.readingsWithoutResiduals = c.concs;
    run.monteCarlo = mc;
    const std::string text = ReadableReport(state, outcome, run);
    EXPECT_TRUE(Says(text, c.says)) << text;
  }
}

}  // namespace
}  // namespace vorlane::cli
