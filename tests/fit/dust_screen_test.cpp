#include "fit/dust_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fit/batch_analysis.h"
#include "io/raw_data_reader.h"
#include "state/screening.h"
#include "support/coil_series.h"
#include "support/dusty_coils.h"

namespace vorlane::fit {
namespace {

using testing::CoilSeries;
using testing::ReadCoilSeries;

CoilSeries Noisy(uint32_t seed = 11) {
  CoilSeries s;
  s.mw = 4e5;
  s.qRgMax = 1.5;
  s.a2 = 4e-4;
  s.noise = 0.01;
  s.seed = seed;
  return s;
}

std::vector<std::pair<int, int>> Places(const std::vector<DustSuggestion>& found) {
  std::vector<std::pair<int, int>> places;
  for (const DustSuggestion& s : found) places.emplace_back(s.conc, s.angle);
  return places;
}

// Each view finds a spike: with three solutions there is no line of c/R against c to judge by,
// so the angular fit alone finds it; in the middle of five solutions, the line of c/R against c
// holds it closest and shows it largest.
TEST(DustScreen, EachViewFindsARaisedReadingOnItsOwn) {
  struct Case {
    const char* name;
    std::vector<double> angles;
    std::vector<double> concs;
    CoilSeries::Raise raise;
    DustView view;
  };
  const std::vector<Case> cases = {
      {"angular", Noisy().angles, {0.0005, 0.001, 0.0015}, {2, 1, 0.5}, DustView::Angular},
      {"concentration", Noisy().angles, Noisy().concs, {3, 2, 0.5}, DustView::Concentration},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoilSeries s = Noisy();
    s.angles = c.angles;
    s.concs = c.concs;
    EXPECT_TRUE(FindDust(ReadCoilSeries(s), {}).empty());
    s.raises = {c.raise};
    const std::vector<DustSuggestion> found = FindDust(ReadCoilSeries(s), {});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].conc, c.raise.conc);
    EXPECT_EQ(found[0].angle, c.raise.angle);
    EXPECT_EQ(found[0].view, c.view);
    EXPECT_TRUE(found[0].tooHigh);
    // Half again the excess in 1 % noise: far beyond the threshold.
    EXPECT_GT(found[0].sigmas, 10);
  }
}

TEST(DustScreen, NothingOnCleanCoilsNoiseFreeOrNoisy) {
  for (const double noise : {0.0, 0.01}) {
    for (const CoilSeries& s : testing::PowerLawSeries(noise)) {
      SCOPED_TRACE(testing::CoilRg(s));
      SCOPED_TRACE(noise);
      EXPECT_EQ(Places(FindDust(ReadCoilSeries(s), {})), (std::vector<std::pair<int, int>>{}));
    }
  }
}

// Five readings of one solution raised: a quarter of its thirteen is three, the three raised most.
TEST(DustScreen, AtMostAQuarterOfOneConcentrationTheLargestKept) {
  CoilSeries s = Noisy();
  s.raises = {{2, 1, 0.4}, {2, 3, 2.0}, {2, 6, 0.6}, {2, 9, 3.0}, {2, 12, 1.0}};
  const std::vector<DustSuggestion> found = FindDust(ReadCoilSeries(s), {});
  EXPECT_EQ(Places(found), (std::vector<std::pair<int, int>>{{2, 3}, {2, 9}, {2, 12}}));
}

// A route fitting angles 1 to 4 keeps the order + 2 readings of that range its fit needs: of
// three raised there, the largest goes and two stay, where the whole concentration's caps alone
// would take all three. The analysis then still has the solution's radius.
TEST(DustScreen, TheRangeARouteFitsKeepsWhatItsFitNeeds) {
  CoilSeries s = Noisy();
  s.raises = {{2, 1, 0.8}, {2, 2, 0.6}, {2, 3, 0.5}};
  const DataSet d = ReadCoilSeries(s);
  EXPECT_EQ(FindDust(d, {}).size(), 3u);
  DustSettings inRange;
  for (int c = 1; c < kConcExtent; ++c) {
    inRange.fitFirst[c] = 1;
    inRange.fitLast[c] = 4;
  }
  EXPECT_EQ(Places(FindDust(d, inRange)), (std::vector<std::pair<int, int>>{{2, 1}}));

  BatchOptions o;
  o.route.method = AngularMethod::Guinier;
  o.firstAngle = 1;
  o.lastAngle = 4;
  o.dust = DustMode::Delete;
  AppState a;
  a.data = d;
  const BatchOutcome out = RunBatchAnalysis(a, o);
  EXPECT_EQ(Places(out.dust), (std::vector<std::pair<int, int>>{{2, 1}}));
  EXPECT_GT(a.rgApp[2], 0);
}

// At an angle measured on three solutions, two stay: of two raised there, the larger is named.
TEST(DustScreen, EachAngleKeepsTwoReadings) {
  CoilSeries s = Noisy();
  s.concs = {0.0005, 0.001, 0.0015};
  s.raises = {{1, 2, 0.5}, {3, 2, 2.0}};
  EXPECT_EQ(Places(FindDust(ReadCoilSeries(s), {})), (std::vector<std::pair<int, int>>{{3, 2}}));
}

// Deleted and set-aside readings are not judged, and a raised live one beside them still is.
TEST(DustScreen, DeletedAndSetAsideReadingsAreLeftAlone) {
  CoilSeries s = Noisy();
  // 1:1 raised tenfold and deleted; 4:2 equal to the solvent's, which the reader sets aside;
  // 3:1 raised and live.
  s.raises = {{1, 1, 10.0}, {4, 2, -1.0}, {3, 1, 1.0}};
  DataSet d = ReadCoilSeries(s);
  ASSERT_TRUE(d.excluded[4][2]);
  DeletePoint(d, 1, 1);
  EXPECT_EQ(Places(FindDust(d, {})), (std::vector<std::pair<int, int>>{{3, 1}}));
}

// A reading too low (c/R too high) must stand out further than one too high by the same amount:
// with the threshold just above the dip's size, the dip is passed over and the spike named.
TEST(DustScreen, AReadingTooLowNeedsTheWholeThreshold) {
  CoilSeries spike = Noisy();
  spike.raises = {{3, 2, 0.25}};  // c/R 20 % low
  CoilSeries dip = Noisy();
  dip.raises = {{3, 2, 1 / 1.2 - 1}};  // c/R 20 % high
  DustSettings loose;
  loose.sigmas = 1;
  const auto sizeOf = [&](const CoilSeries& s) {
    for (const DustSuggestion& d : FindDust(ReadCoilSeries(s), loose)) {
      if (d.conc == 3 && d.angle == 2) return d;
    }
    return DustSuggestion{};
  };
  const DustSuggestion spikeSize = sizeOf(spike);
  const DustSuggestion dipSize = sizeOf(dip);
  ASSERT_TRUE(spikeSize.tooHigh);
  ASSERT_FALSE(dipSize.tooHigh);
  ASSERT_GT(dipSize.sigmas, 0);
  DustSettings above;
  above.sigmas = dipSize.sigmas * 1.02;
  ASSERT_GT(spikeSize.sigmas, above.sigmas * kDustSignShare);
  EXPECT_EQ(Places(FindDust(ReadCoilSeries(spike), above)),
            (std::vector<std::pair<int, int>>{{3, 2}}));
  EXPECT_TRUE(FindDust(ReadCoilSeries(dip), above).empty());
  DustSettings below;
  below.sigmas = dipSize.sigmas * 0.98;
  EXPECT_EQ(Places(FindDust(ReadCoilSeries(dip), below)),
            (std::vector<std::pair<int, int>>{{3, 2}}));
}

// The reason names the reading, the plot that draws the view's trend, the size, and the side of
// the trend the reading is drawn on: both plots draw c/R, which dust lowers.
TEST(DustScreen, ReasonNamesTheReadingThePlotTheSizeAndTheSideItIsDrawnOn) {
  const struct {
    DustSuggestion s;
    const char* reason;
  } cases[] = {
      {{2, 1, DustView::Angular, 12.34, true, 30},
       "Reading 2:1 (#2 at 30\u00b0): its c/R lies 12.3 robust SDs below the trend of "
       "concentration #2 in Angular Dependence, as a raised intensity puts it: it looks like "
       "dust."},
      {{2, 1, DustView::Angular, 5.06, false, 30},
       "Reading 2:1 (#2 at 30\u00b0): its c/R lies 5.1 robust SDs above the trend of "
       "concentration #2 in Angular Dependence, as a lowered intensity puts it: it looks out of "
       "place."},
      {{4, 3, DustView::Concentration, 7.25, true, 52.5},
       "Reading 4:3 (#4 at 52.5\u00b0): its c/R lies 7.3 robust SDs below the trend of the "
       "52.5\u00b0 readings in Concentration Dependence, as a raised intensity puts it: it looks "
       "like dust."},
      {{4, 3, DustView::Concentration, 6, false, 52.5},
       "Reading 4:3 (#4 at 52.5\u00b0): its c/R lies 6 robust SDs above the trend of the "
       "52.5\u00b0 readings in Concentration Dependence, as a lowered intensity puts it: it looks "
       "out of place."},
  };
  for (const auto& c : cases) EXPECT_EQ(DustReason(c.s), c.reason);
  EXPECT_EQ(DustPlace(cases[0].s), "#2 at 30\u00b0");
}

// The measurement of the dust_check tool, small: raised readings found, clean twins left alone.
TEST(DustScreen, FindsDustOnNoisyCoilsAndLeavesCleanOnesAlone) {
  int big = 0, bigFound = 0, small = 0, smallFound = 0, clean = 0;
  const auto coils = testing::DustyCoils(40, 5);
  for (const testing::DustyCoil& coil : coils) {
    clean += static_cast<int>(FindDust(ReadCoilSeries(coil.clean), {}).size());
    const std::vector<std::pair<int, int>> found = Places(FindDust(ReadCoilSeries(coil.dusty), {}));
    for (const CoilSeries::Raise& r : coil.dusty.raises) {
      const bool hit = std::count(found.begin(), found.end(), std::pair{r.conc, r.angle}) > 0;
      if (r.by >= 0.3) {
        ++big;
        bigFound += hit;
      } else if (r.by < 0.15) {
        ++small;
        smallFound += hit;
      }
    }
  }
  ASSERT_GT(big, 40);
  ASSERT_GT(small, 5);
  EXPECT_GE(bigFound, 0.98 * big);
  EXPECT_GE(smallFound, 0.8 * small);
  EXPECT_LE(clean * 20, static_cast<int>(coils.size()));
}

// Deleting the suggestions in the analysis is deleting those readings by hand, bit for bit.
TEST(DustScreen, DeletingInTheAnalysisIsKillingThoseReadings) {
  CoilSeries s = Noisy();
  s.raises = {{1, 1, 3.0}, {4, 3, 0.5}};
  BatchOptions find;
  find.route.method = AngularMethod::Berry;
  find.dnDc = 0.11f;
  find.killPoints = {{5, 13}};
  find.dust = DustMode::Delete;
  AppState a;
  a.data = ReadCoilSeries(s);
  const BatchOutcome out = RunBatchAnalysis(a, find);
  ASSERT_EQ(Places(out.dust), (std::vector<std::pair<int, int>>{{1, 1}, {4, 3}}));

  BatchOptions kill = find;
  kill.dust = DustMode::Off;
  for (const DustSuggestion& d : out.dust) kill.killPoints.push_back({d.conc, d.angle});
  AppState b;
  b.data = ReadCoilSeries(s);
  RunBatchAnalysis(b, kill);
  EXPECT_EQ(ResultInputsOf(a), ResultInputsOf(b));
  EXPECT_EQ(a.mw, b.mw);
  EXPECT_EQ(a.a2, b.a2);
  EXPECT_GT(a.mw, 0);

  // Suggesting alone deletes nothing.
  BatchOptions suggest = find;
  suggest.dust = DustMode::Suggest;
  AppState c;
  c.data = ReadCoilSeries(s);
  EXPECT_EQ(Places(RunBatchAnalysis(c, suggest).dust), Places(out.dust));
  EXPECT_GE(c.data.intensity[1][1], 0);
  EXPECT_LT(a.data.intensity[1][1], 0);
}

}  // namespace
}  // namespace vorlane::fit

namespace vorlane::fit {
namespace {

// Every file the program ships or tests with, and data sets too small for either view: the
// screen names only fittable readings within the counts.
TEST(DustScreen, AnyDataSetIsJudgedWithoutHarm) {
  std::vector<DataSet> sets;
  for (const char* name : {"ALLEQUAL.GAL", "DECADES.GAL", "DELETED.GAL", "NO90.GAL", "ZIMM.GAL"}) {
    sets.push_back(io::ReadRawDataFile(std::string(VORLANE_FIXTURES_DIR) + "/" + name,
                                       io::FixedRayleighAnswers(std::nullopt)));
  }
  for (const char* name : {"PS50K.GAL", "PS200K.GAL", "PS1200K.GAL", "PMMA500K.GAL"}) {
    sets.push_back(io::ReadRawDataFile(std::string(VORLANE_SAMPLES_DIR) + "/" + name,
                                       io::FixedRayleighAnswers(std::nullopt)));
  }
  sets.push_back(DataSet{});
  for (const std::vector<double>& angles : {std::vector<double>{90}, {30, 90}, {30, 60, 90}}) {
    CoilSeries s = Noisy();
    s.angles = angles;
    s.raises = {{1, 1, 5.0}};
    sets.push_back(ReadCoilSeries(s));
  }
  CoilSeries one = Noisy();
  one.concs = {0.001};
  one.raises = {{1, 1, 5.0}};
  sets.push_back(ReadCoilSeries(one));
  for (const DataSet& d : sets) {
    SCOPED_TRACE(d.dataFileName);
    for (const DustSuggestion& s : FindDust(d, {})) {
      ASSERT_GE(s.conc, 1);
      ASSERT_LE(s.conc, LastSolution(d));
      ASSERT_GE(s.angle, 1);
      ASSERT_LE(s.angle, LastAngle(d));
      EXPECT_TRUE(IsFittable(d, s.conc, s.angle));
      EXPECT_GT(s.sigmas, kDustSignShare * kDefaultDustSigmas);
    }
  }
}

}  // namespace
}  // namespace vorlane::fit
