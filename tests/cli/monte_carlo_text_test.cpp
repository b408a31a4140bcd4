// The Monte Carlo block's line of failed draws: the three most frequent reasons by name, the rest
// counted together, whatever the number of reasons.
#include <gtest/gtest.h>

#include <string>

#include "cli/printing.h"
#include "fit/batch_analysis.h"
#include "io/raw_data_reader.h"

namespace vorlane::cli {
namespace {

// Runs one real analysis, then prints it with hand-filled Monte Carlo results, so no draws are
// made and the line of failures can be compared word for word.
std::string FailedLine(const std::string& report) {
  const size_t at = report.find("Failed draws:");
  // A report without the line gives an empty string, which fails the comparison, where substr from
  // npos would throw.
  return at == std::string::npos ? std::string() : report.substr(at, report.find('\n', at) - at);
}

TEST(MonteCarloText, TheThreeMostFrequentReasonsAreNamedAndTheRestCounted) {
  AppState state;
  LoadDataSet(state, io::ReadRawDataFile(std::string(VORLANE_FIXTURES_DIR) + "/ZIMM.GAL", {}));
  fit::BatchOptions options;
  const fit::BatchOutcome outcome = fit::RunBatchAnalysis(state, options);
  // By name, delta and epsilon sort before gamma, so a list ordered by name instead of count fails
  // the last two cases.
  const char* reasons[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta"};
  const int counts[] = {9, 7, 5, 3, 2, 1};
  const struct {
    int reasons;
    const char* says;
  } cases[] = {
      {1, "Failed draws: 9 of 100: alpha (9)"},
      {3, "Failed draws: 21 of 100: alpha (9); beta (7); gamma (5)"},
      {4, "Failed draws: 24 of 100: alpha (9); beta (7); gamma (5); 1 other reason (3)"},
      {6, "Failed draws: 27 of 100: alpha (9); beta (7); gamma (5); 3 other reasons (6)"},
  };
  for (const auto& c : cases) {
    batch::RunDescription run;
    run.options = options;
    // Built anew for each case, so failures don't add up across cases.
    batch::MonteCarloRun mc;
    mc.result.draws = 100;
    for (int i = 0; i < c.reasons; ++i) {
      mc.result.failures[reasons[i]] = counts[i];
      mc.result.failed += counts[i];
    }
    run.monteCarlo = mc;
    EXPECT_EQ(FailedLine(ReadableReport(state, outcome, run)), c.says) << c.reasons;
  }
}

}  // namespace
}  // namespace vorlane::cli
