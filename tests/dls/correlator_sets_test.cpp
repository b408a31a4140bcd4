// The synthetic correlator sets: written as the real files are, read back through the readers,
// and analysed to their truth.
#include "support/correlator_sets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "dls/rate_distribution.h"
#include "io/file_source.h"
#include "io/measurement.h"
#include "support/dls_synth.h"

namespace vorlane::testing {
namespace {

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

io::Measurement ReadSet(const CorrelatorSet& set) {
  io::MemorySource files;
  for (const auto& f : set.files) files.Add(f.name, f.text);
  std::istringstream in(set.setFile);
  return io::ReadMeasurement(in, "/lab/" + set.name + "/set.csv", {}, std::nullopt, &files);
}

TEST(CorrelatorSets, WriteTheLayoutOfASingleDetectorCorrelator) {
  // Every file reads back with the multi-tau grid of the real files (199 lags from 25 ns, in ms
  // in the text), the two cross-correlation columns and the two of zeros, the header's
  // conditions and count rates, a count-rate trace whose last two columns repeat the first two,
  // and a monitor reading.
  const std::vector<double> grid = MultiTauLags();
  for (const CorrelatorSet& set : CorrelatorSets()) {
    for (const CorrelatorSetFile& f : set.files) {
      const io::CorrelatorFile c = io::ParseCorrelatorFile(f.text, f.name);
      EXPECT_EQ(c.instrument, "ALV-7004/USB");
      EXPECT_EQ(c.mode, "C-CH0/1+1/0") << f.name;
      ASSERT_EQ(c.detectors.size(), 1u) << f.name;
      EXPECT_EQ(c.detectors[0].angle, f.angleDeg) << f.name;
      EXPECT_NEAR(c.detectors[0].countRate / f.countRate, 1, 1e-6) << f.name;
      EXPECT_EQ(c.meanCountRates.size(), 4u);
      EXPECT_EQ(c.meanCountRates.at(2), 0);
      EXPECT_NEAR(*c.temperatureK, 293.23, 1e-9);
      EXPECT_NEAR(*c.viscosityCp, 0.58951, 1e-9);
      EXPECT_NEAR(*c.refractiveIndex, 1.496, 1e-9);
      EXPECT_NEAR(*c.wavelengthNm, 660, 1e-9);
      ASSERT_TRUE(c.monitor.has_value());
      ASSERT_EQ(c.correlation.lagS.size(), 199u) << f.name;
      for (size_t i = 0; i < grid.size(); ++i) {
        ASSERT_NEAR(c.correlation.lagS[i] / grid[i], 1, 5e-6) << f.name << " lag " << i;
      }
      ASSERT_EQ(c.correlation.channels.size(), 4u) << f.name;
      for (size_t col : {2u, 3u}) {
        for (double v : c.correlation.channels[col]) ASSERT_EQ(v, 0) << f.name;
      }
      ASSERT_EQ(c.countRate.channels.size(), 4u);
      EXPECT_EQ(c.countRate.channels[2], c.countRate.channels[0]);
      EXPECT_EQ(c.countRate.channels[3], c.countRate.channels[1]);
      EXPECT_GT(c.countRate.timeS.size(), 30u);
    }
  }
}

TEST(CorrelatorSets, WriteAveragesAsTheSumOfTheRepeatsUnderTheLastOnesHeader) {
  const CorrelatorSet set = NarrowCorrelatorSet();
  int averages = 0;
  for (size_t k = 0; k < set.files.size(); ++k) {
    if (set.files[k].repeat != 0) continue;
    ++averages;
    ASSERT_GE(k, 3u);
    const io::CorrelatorFile avg = io::ParseCorrelatorFile(set.files[k].text, "avg");
    std::vector<io::CorrelatorFile> runs;
    for (size_t r = k - 3; r < k; ++r) {
      ASSERT_EQ(set.files[r].angleDeg, set.files[k].angleDeg);
      runs.push_back(io::ParseCorrelatorFile(set.files[r].text, set.files[r].name));
    }
    for (size_t col = 0; col < 2; ++col) {
      for (size_t i = 0; i < avg.correlation.lagS.size(); ++i) {
        double sum = 0;
        for (const auto& r : runs) sum += r.correlation.channels[col][i];
        ASSERT_NEAR(avg.correlation.channels[col][i], sum, 1e-5 * std::fabs(sum) + 1e-12);
      }
    }
    // The intercept of a sum of three runs, near three times one run's.
    double head = 0;
    for (size_t i = 0; i < 16; ++i) head += avg.correlation.channels[0][i] / 16;
    EXPECT_NEAR(head, 3 * 0.385, 0.05);
    EXPECT_EQ(avg.meanCountRates, runs.back().meanCountRates);
    EXPECT_EQ(avg.monitor, runs.back().monitor);
    EXPECT_EQ(avg.time, runs.back().time);
    EXPECT_EQ(avg.countRate.channels, runs.back().countRate.channels);
  }
  EXPECT_EQ(averages, 3);
}

// K c / R = 1/(Mw P) + 2 A2 c with the Debye coil: the excess ratio the set's counts stand for.
double ZimmExcess(const StaticTruth& s, double conc, double angle) {
  const double pi = std::numbers::pi;
  const double n = 1.496, lambda = 660e-7;
  const double k = 4 * pi * pi * n * n * s.dnDc * s.dnDc / (6.02214076e23 * std::pow(lambda, 4));
  const double q = 4 * pi * n * std::sin(angle * pi / 360) / lambda;
  const double u = q * q * s.rgNm * s.rgNm * 1e-14;
  const double p = 2 * (std::exp(-u) + u - 1) / (u * u);
  return k * conc / (1 / (s.mw * p) + 2 * s.a2 * conc);
}

TEST(CorrelatorSets, ReadAsMeasurementSetsWhoseCountsFollowTheStaticTruth) {
  // Without noise the excess Rayleigh ratios the set reader makes of the count rates (standard at
  // 90 degrees, solvent at each angle, monitor) are the Zimm equation's; the averages are
  // counted once.
  CorrelatorSetOptions exact;
  exact.noiseScale = 0;
  for (const CorrelatorSet& set : {NarrowCorrelatorSet(exact), ConcentrationCorrelatorSet(exact)}) {
    const io::Measurement m = ReadSet(set);
    ASSERT_TRUE(m.data) << set.name;
    EXPECT_EQ(m.data->format, "set");
    const io::MeasurementSet& read = std::get<io::MeasurementSet>(m.carried);
    EXPECT_EQ(read.members.size(), set.files.size());
    int copies = 0;
    for (const auto& member : read.members) copies += !member.sameAs.empty();
    EXPECT_EQ(copies, set.name == "narrow" ? 3 : 0) << set.name;
    EXPECT_TRUE(read.monitorUsed);
    const DataSet& d = *m.data;
    EXPECT_EQ(d.numConcs, set.name == "narrow" ? 2 : 5) << set.name;
    EXPECT_EQ(d.numAngles, 3) << set.name;
    for (int c = 1; c < d.numConcs; ++c) {
      for (int a = 1; a <= d.numAngles; ++a) {
        const double truth = ZimmExcess(set.statics, d.conc[c], d.angleDeg[a]);
        EXPECT_NEAR(d.rayleigh[c][a] / truth, 1, 2e-4)
            << set.name << " c " << d.conc[c] << " angle " << d.angleDeg[a];
      }
    }
  }
}

TEST(CorrelatorSets, TheSamplesAreTheGeneratorsFirstDraw) {
  // samples/dls/ holds what the samples tool writes with its default seeds, so the truth the
  // README gives is the truth of those files.
  for (const CorrelatorSet& set : CorrelatorSets()) {
    const std::filesystem::path folder =
        std::filesystem::path(VORLANE_SAMPLES_DIR) / "dls" / set.name;
    EXPECT_EQ(Slurp(folder / "set.csv"), set.setFile) << set.name;
    for (const auto& f : set.files) EXPECT_EQ(Slurp(folder / f.name), f.text) << f.name;
  }
}

// The accuracy the analysis reaches on each set, read from the files' text.
TEST(CorrelatorSetAccuracy, RadiusPdiAndKdAgreeWithTheTruth) {
  struct Case {
    CorrelatorSet set;
    double rhShare;  // relative
    double pdi;      // absolute, < 0: not judged
    double kdShare;  // relative, < 0: not judged
  };
  const Case cases[] = {
      {NarrowCorrelatorSet(), 0.01, 0.02, -1},
      {SchulzCorrelatorSet(), 0.01, 0.02, -1},
      {ConcentrationCorrelatorSet(), 0.01, -1, 0.10},
  };
  for (const Case& c : cases) {
    const CorrelatorSetAnalysis a = AnalyseCorrelatorSet(c.set);
    EXPECT_NEAR(a.rh0.metres / c.set.rh0, 1, c.rhShare) << c.set.name;
    if (c.pdi >= 0) {
      EXPECT_NEAR(a.meanPdi, c.set.pdi, c.pdi) << c.set.name;
    }
    if (c.kdShare >= 0) {
      ASSERT_TRUE(a.concFit.hasKd);
      EXPECT_NEAR(a.concFit.kD / c.set.kD, 1, c.kdShare) << c.set.name;
    }
    for (const auto& run : a.runs) {
      EXPECT_TRUE(run.cumulants.meaningful) << run.source->name << ": " << run.cumulants.reason;
      EXPECT_FALSE(run.flagged) << run.source->name << ": " << run.flags.front().reason;
    }
  }
}

TEST(CorrelatorSetAccuracy, TheDistributionFindsBothModesWhereTheCumulantsCannot) {
  const CorrelatorSet set = TwoModeCorrelatorSet();
  const CorrelatorSetAnalysis a = AnalyseCorrelatorSet(set);
  ASSERT_EQ(a.runs.size(), 3u);
  for (const auto& run : a.runs) {
    EXPECT_FALSE(run.cumulants.meaningful) << run.source->name;
    EXPECT_NE(run.cumulants.reason.find("The PDI of"), std::string::npos) << run.cumulants.reason;
    const dls::RateDistribution d = dls::FitRateDistribution(run.correlogram, {}, run.conditions);
    std::vector<const dls::RatePeak*> peaks;
    for (const auto& p : d.peaks) {
      if (p.fraction >= 0.05 && !p.atEdge) peaks.push_back(&p);
    }
    ASSERT_EQ(peaks.size(), 2u) << run.source->name;
    // By rising rate: the large scatterers first.
    EXPECT_NEAR(*peaks[0]->rh / set.modeRh[1], 1, 0.05) << run.source->name;
    EXPECT_NEAR(*peaks[1]->rh / set.modeRh[0], 1, 0.05) << run.source->name;
  }
}

TEST(CorrelatorSetAccuracy, FlagsTheSpoiltRepeatAndOnlyIt) {
  const CorrelatorSet set = BadRepeatCorrelatorSet();
  const CorrelatorSetAnalysis kept = AnalyseCorrelatorSet(set);
  const CorrelatorSetAnalysis aside = AnalyseCorrelatorSet(set, true);
  int flagged = 0;
  for (const auto& run : aside.runs) {
    EXPECT_EQ(run.flagged, run.source->bad) << run.source->name;
    flagged += run.flagged;
    if (run.source->bad) {
      EXPECT_EQ(run.source->name, set.badFile);
    }
  }
  EXPECT_EQ(flagged, 1);
  // Its dust slows its decay: the flag says so, and with the run set aside the radius is the
  // sample's.
  for (const auto& run : kept.runs) {
    if (!run.source->bad) continue;
    ASSERT_EQ(run.flags.size(), 1u);
    EXPECT_EQ(run.flags[0].kind, dls::FlagKind::Diffusion);
    EXPECT_LT(run.flags[0].value, run.flags[0].reference);
  }
  EXPECT_NEAR(aside.rh0.metres / set.rh0, 1, 0.01);
}

TEST(CorrelatorSetAccuracy, ReportedErrorsCoverTheTruth) {
  // Twenty draws of each set: the truth within three reported errors in nine of ten or more.
  struct Count {
    const char* what;
    int covered = 0;
  };
  Count rhNarrow{"narrow Rh"}, pdiNarrow{"narrow PDI"}, rhSchulz{"Schulz Rh"},
      pdiSchulz{"Schulz PDI"}, rhSeries{"series Rh"}, kd{"series kD"};
  const int draws = 20;
  const auto within = [](double v, double e, double truth) { return std::fabs(v - truth) < 3 * e; };
  for (int d = 0; d < draws; ++d) {
    CorrelatorSetOptions options;
    options.seed = 7001 + static_cast<uint32_t>(d);
    const CorrelatorSet narrow = NarrowCorrelatorSet(options);
    const CorrelatorSetAnalysis n = AnalyseCorrelatorSet(narrow);
    rhNarrow.covered += within(n.rh0.metres, n.rh0.error, narrow.rh0);
    pdiNarrow.covered += within(n.meanPdi, n.meanPdiErr, narrow.pdi);
    const CorrelatorSet schulz = SchulzCorrelatorSet(options);
    const CorrelatorSetAnalysis s = AnalyseCorrelatorSet(schulz);
    rhSchulz.covered += within(s.rh0.metres, s.rh0.error, schulz.rh0);
    pdiSchulz.covered += within(s.meanPdi, s.meanPdiErr, schulz.pdi);
    const CorrelatorSet series = ConcentrationCorrelatorSet(options);
    const CorrelatorSetAnalysis c = AnalyseCorrelatorSet(series);
    rhSeries.covered += within(c.rh0.metres, c.rh0.error, series.rh0);
    kd.covered += within(c.concFit.kD, c.concFit.kDErr, series.kD);
  }
  for (const Count& c : {rhNarrow, pdiNarrow, rhSchulz, pdiSchulz, rhSeries, kd}) {
    EXPECT_GE(c.covered, 18) << c.what;
  }
}

}  // namespace
}  // namespace vorlane::testing
