// The screening an analysis takes: the deletions asked for, then the readings that look like dust,
// once each, as the screening steps a saved session records.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fit/batch_analysis.h"
#include "io/session.h"
#include "state/screening.h"
#include "support/coil_series.h"

namespace vorlane::fit {
namespace {

testing::CoilSeries Dusty() {
  testing::CoilSeries s;
  s.mw = 4e5;
  s.qRgMax = 1.5;
  s.a2 = 4e-4;
  s.noise = 0.01;
  s.seed = 11;
  s.raises = {{1, 1, 3.0}, {4, 3, 0.5}};
  return s;
}

BatchOptions Asked() {
  BatchOptions o;
  o.route.method = AngularMethod::Berry;
  o.dnDc = 0.11f;
  o.killConcs = {3};
  o.killAngles = {13};
  o.killPoints = {{5, 2}};
  o.dust = DustMode::Delete;
  return o;
}

// The analysis takes every deletion as a step, in the order asked, then the dust it finds; a
// session of the state replays the same analysis bit for bit from the file as read.
TEST(Screening, TheAnalysisTakesEachDeletionOnceAsTheStepsASessionReplays) {
  const DataSet read = testing::ReadCoilSeries(Dusty());
  AppState state;
  LoadDataSet(state, read);
  const BatchOutcome outcome = RunBatchAnalysis(state, Asked());
  ASSERT_EQ(outcome.dust.size(), 2u);
  std::vector<ScreeningStep> expected = {{ScreeningStep::Kind::Conc, 3, 0},
                                         {ScreeningStep::Kind::Angle, 0, 13},
                                         {ScreeningStep::Kind::Point, 5, 2}};
  for (const DustSuggestion& d : outcome.dust) {
    expected.push_back({ScreeningStep::Kind::Point, d.conc, d.angle});
    EXPECT_FALSE(IsLive(state.data, d.conc, d.angle)) << d.conc << ":" << d.angle;
  }
  EXPECT_EQ(state.screening.Steps(), expected);
  ASSERT_GT(state.mw, 0);

  const io::Session session =
      io::ParseSession(io::SessionJson(io::SessionOf(state, "bytes", "dusty.vsession")));
  EXPECT_EQ(session.steps, expected);
  const AppState replayed = io::ReplaySession(session, read);
  EXPECT_TRUE(io::ResultDifferences(session.results, replayed).empty());
  EXPECT_EQ(replayed.data.intensity, state.data.intensity);
}

// Suggesting finds the readings the deletion takes and deletes none of them; data screened once
// and analysed again are not screened again.
TEST(Screening, SuggestingDeletesNothingAndScreenedDataAreNotScreenedTwice) {
  AppState once;
  LoadDataSet(once, testing::ReadCoilSeries(Dusty()));
  const BatchOutcome deleted = RunBatchAnalysis(once, Asked());

  AppState suggested;
  LoadDataSet(suggested, testing::ReadCoilSeries(Dusty()));
  BatchOptions suggest = Asked();
  suggest.dust = DustMode::Suggest;
  const std::vector<DustSuggestion> found = TakeScreening(suggested, suggest);
  EXPECT_EQ(found, deleted.dust);
  EXPECT_EQ(suggested.screening.Steps().size(), 3u);
  for (const DustSuggestion& d : found) EXPECT_TRUE(IsLive(suggested.data, d.conc, d.angle));

  AppState again = once;
  const BatchOutcome outcome = RunScreenedAnalysis(again, Asked());
  EXPECT_TRUE(outcome.dust.empty());
  EXPECT_EQ(again.screening.Steps(), once.screening.Steps());
  EXPECT_EQ(again.data.intensity, once.data.intensity);
  EXPECT_EQ(again.mw, once.mw);
  EXPECT_EQ(again.rgZero, once.rgZero);
}

}  // namespace
}  // namespace vorlane::fit
