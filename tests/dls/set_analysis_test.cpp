#include "dls/set_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "support/dls_synth.h"

namespace vorlane::dls {
namespace {

using testing::SynthInputs;
using testing::SynthSet;

const DlsMeasurement& Named(const DlsAnalysis& a, const std::string& file) {
  for (const DlsMeasurement& m : a.measurements) {
    if (m.file == file) return m;
  }
  throw std::out_of_range(file);
}

// The whole chain on a set of known truth: D0, kD and Rh from five concentrations at seven
// angles with three repeats each, as the set's own truth gives them.
TEST(DlsSetAnalysis, FindsTheRadiusAndKdOfAConcentrationSeries) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    const SynthSet set = testing::ConcentrationSeries(seed);
    const DlsAnalysis a = AnalyseDls(SynthInputs(set), {});
    ASSERT_FALSE(a.single);
    ASSERT_EQ(a.concentrations.size(), 5u);
    for (const DlsConcentration& c : a.concentrations) {
      EXPECT_EQ(c.rates.size(), 7u);
      EXPECT_TRUE(
          std::all_of(c.runsAtAngle.begin(), c.runsAtAngle.end(), [](int n) { return n == 3; }));
      // Diffusive decays: the free intercept is a small share of the mean rate.
      EXPECT_LT(std::fabs(c.line.interceptRatio), 0.02) << seed;
    }
    ASSERT_TRUE(a.hasRh);
    EXPECT_NEAR(a.rh.metres, set.rh0, 0.01 * set.rh0) << "seed " << seed;
    EXPECT_LE(std::fabs(a.rh.metres - set.rh0), 3 * a.rh.error + 0.002 * set.rh0) << seed;
    ASSERT_TRUE(a.concFit.hasKd);
    EXPECT_NEAR(a.concFit.kD, set.kD, 0.1 * set.kD) << "seed " << seed;
    ASSERT_TRUE(a.viscosity);
    EXPECT_EQ(a.viscosity->source, "file");
    EXPECT_EQ(a.viscosity->mPaS, set.entries.front().conditions.viscosityMPaS);
  }
}

// The runs of one angle with the sum of them an instrument writes beside them: the sum is counted
// only where its repeats are absent, never with them.
TEST(DlsSetAnalysis, NeverCountsASumOfRepeatsWithItsRepeats) {
  const SynthSet set = testing::NarrowSample(4);
  const std::vector<DlsInput> runs = SynthInputs(set);
  // A sum of the three runs at 90 degrees, and one at 63 degrees.
  const auto sumAt = [&](double angle) {
    DlsInput sum;
    for (const DlsInput& in : runs) {
      if (in.angleDeg != angle) continue;
      if (sum.lagS.empty()) {
        sum = in;
        continue;
      }
      for (size_t col = 0; col < sum.columns.size(); ++col) {
        for (size_t i = 0; i < sum.columns[col].size(); ++i)
          sum.columns[col][i] += in.columns[col][i];
      }
    }
    sum.file = testing::SynthFileName("ps", sum.concGmL.value(), angle, 0, true);
    sum.repeat = 0;
    sum.sumOfRepeats = true;
    return sum;
  };
  const DlsInput sum90 = sumAt(90), sum63 = sumAt(63);
  struct Case {
    const char* name;
    bool keepRepeatsAt63;
    int runsAt63;  // what Γ at 63° is the mean of
    bool sum63Counted;
  };
  for (const Case& c :
       {Case{"repeats and their sum", true, 3, false}, Case{"the sum alone", false, 1, true}}) {
    std::vector<DlsInput> inputs;
    for (const DlsInput& in : runs) {
      if (in.angleDeg == 63 && !c.keepRepeatsAt63) continue;
      inputs.push_back(in);
    }
    inputs.push_back(sum90);
    inputs.push_back(sum63);
    const DlsAnalysis a = AnalyseDls(inputs, {});
    ASSERT_EQ(a.concentrations.size(), 1u) << c.name;
    const DlsConcentration& conc = a.concentrations.front();
    for (size_t i = 0; i < conc.rates.size(); ++i) {
      const int expected = conc.rates[i].angleDeg == 63 ? c.runsAt63 : 3;
      EXPECT_EQ(conc.runsAtAngle[i], expected) << c.name << " at " << conc.rates[i].angleDeg;
    }
    EXPECT_FALSE(Named(a, sum90.file).counted) << c.name;
    EXPECT_NE(Named(a, sum90.file).notCounted.find("repeats"), std::string::npos);
    EXPECT_EQ(Named(a, sum63.file).counted, c.sum63Counted) << c.name;
    EXPECT_NE(a.repeats.find(sum90.file), std::string::npos) << a.repeats;
    // A sum's intercept is about three runs' and it is judged among the sums: no flag for it.
    EXPECT_EQ(Named(a, sum90.file).Flag(), "") << c.name;
    EXPECT_GT(Named(a, sum90.file).cumulants.beta, 1.0);
  }
}

// The spoilt repeat is flagged; set aside, it leaves Γ against q² and the radius comes back to
// the truth.
TEST(DlsSetAnalysis, FlagsTheBadRepeatAndSetsItAsideWhenTold) {
  const SynthSet set = testing::BadRepeat(5);
  const std::vector<DlsInput> inputs = SynthInputs(set);
  std::string bad;
  for (size_t i = 0; i < set.entries.size(); ++i) {
    if (set.entries[i].bad) bad = inputs[i].file;
  }
  ASSERT_FALSE(bad.empty());
  const DlsAnalysis kept = AnalyseDls(inputs, {});
  EXPECT_FALSE(Named(kept, bad).flags.empty());
  EXPECT_TRUE(Named(kept, bad).counted);
  for (const DlsMeasurement& m : kept.measurements) {
    if (m.file != bad) {
      EXPECT_EQ(m.Flag(), "") << m.file;
    }
  }
  DlsChoices choices;
  choices.setAside.push_back({bad, std::nullopt});
  const DlsAnalysis aside = AnalyseDls(inputs, choices);
  EXPECT_TRUE(Named(aside, bad).setAside);
  EXPECT_FALSE(Named(aside, bad).counted);
  ASSERT_TRUE(aside.hasRh && kept.hasRh);
  EXPECT_LT(std::fabs(aside.rh.metres - set.rh0), std::fabs(kept.rh.metres - set.rh0));
  EXPECT_NEAR(aside.rh.metres, set.rh0, 0.01 * set.rh0);
  // A detector number that is not the file's sets nothing aside.
  choices.setAside = {{bad, 2}};
  EXPECT_TRUE(Named(AnalyseDls(inputs, choices), bad).counted);
}

// With every run set aside there is no radius, and the notes say that, not that the files lack
// a viscosity (they give one).
TEST(DlsSetAnalysis, WithEveryRunSetAsideTheNotesSaySo) {
  const SynthSet set = testing::NarrowSample(8);
  const std::vector<DlsInput> inputs = SynthInputs(set);
  DlsChoices choices;
  for (const DlsInput& in : inputs) choices.setAside.push_back({in.file, std::nullopt});
  const DlsAnalysis a = AnalyseDls(inputs, choices);
  EXPECT_FALSE(a.hasRh);
  bool said = false;
  for (const std::string& note : a.notes) {
    EXPECT_EQ(note.find("viscosity"), std::string::npos) << note;
    said = said || note.find("No run is counted") != std::string::npos;
  }
  EXPECT_TRUE(said);
}

// One correlogram alone gives its own numbers and nothing that needs several.
TEST(DlsSetAnalysis, OneMeasurementGivesItsRateItsPdiAndItsApparentRadiusAlone) {
  const SynthSet set = testing::SchulzSample(6);
  const std::vector<DlsInput> inputs = {SynthInputs(set).front()};
  const DlsAnalysis a = AnalyseDls(inputs, {});
  ASSERT_TRUE(a.single);
  EXPECT_TRUE(a.concentrations.empty());
  EXPECT_FALSE(a.hasRh);
  EXPECT_FALSE(a.rho);
  const DlsMeasurement& m = a.measurements.front();
  ASSERT_TRUE(m.cumulants.fitted);
  EXPECT_NEAR(m.cumulants.gamma, set.entries.front().data.meanGamma,
              0.03 * set.entries.front().data.meanGamma);
  EXPECT_NEAR(m.cumulants.pdi, set.pdi, 0.03);
  EXPECT_NEAR(m.rhApp, RadiusFromRate(m.cumulants.gamma, set.entries.front().conditions), 1e-15);
}

// Without a viscosity in the files the library's at their temperature is taken, and said so;
// the files' refractive index is checked against the library's.
TEST(DlsSetAnalysis, TakesTheLibrarysViscosityWhereTheFilesGiveNone) {
  const SynthSet set = testing::NarrowSample(7);
  std::vector<DlsInput> inputs = SynthInputs(set);
  const DlsAnalysis withFile = AnalyseDls(inputs, {});
  for (DlsInput& in : inputs) in.viscosityMPaS.reset();
  const DlsAnalysis withLibrary = AnalyseDls(inputs, {});
  ASSERT_TRUE(withLibrary.viscosity && withFile.viscosity);
  EXPECT_EQ(withLibrary.viscosity->source, "library");
  const double tC = set.entries.front().conditions.temperatureK - 273.15;
  EXPECT_DOUBLE_EQ(withLibrary.viscosity->mPaS,
                   optics::Viscosity(optics::Solvent::Toluene, tC)->value);
  // Rh scales as 1/η.
  EXPECT_NEAR(withLibrary.rh.metres * withLibrary.viscosity->mPaS,
              withFile.rh.metres * withFile.viscosity->mPaS, 1e-6 * withFile.rh.metres);
  ASSERT_TRUE(withFile.indexCheck);
  EXPECT_TRUE(withFile.indexCheck->differs);  // the files' 1.496 against 1.4919 at 660 nm
  // Without a solvent known and without a viscosity there is no radius, and the notes say why.
  for (DlsInput& in : inputs) in.solvent.reset();
  const DlsAnalysis none = AnalyseDls(inputs, {});
  EXPECT_FALSE(none.hasRh);
  EXPECT_FALSE(none.notes.empty());
}

// ρ from the static Rg given, with the plain sentence; the choices reach the cumulant fits.
TEST(DlsSetAnalysis, GivesRgOverRhAndFollowsTheChoices) {
  const SynthSet set = testing::NarrowSample(8);
  const std::vector<DlsInput> inputs = SynthInputs(set);
  const DlsAnalysis a = AnalyseDls(inputs, {}, RgInput{18e-9, 0.5e-9, "test"});
  ASSERT_TRUE(a.rho);
  EXPECT_DOUBLE_EQ(a.rho->rho, 18e-9 / a.rh.metres);
  EXPECT_FALSE(a.rho->placement.empty());

  DlsChoices third;
  third.order = 3;
  third.fraction = 0.3;
  third.distribution = true;
  const DlsAnalysis b = AnalyseDls(inputs, third);
  const DlsMeasurement& m = b.measurements.front();
  EXPECT_EQ(m.cumulants.order, 3);
  EXPECT_LT(m.cumulants.last, a.measurements.front().cumulants.last);  // a shorter window
  ASSERT_TRUE(m.distribution);
  EXPECT_TRUE(m.distribution->fitted);
  EXPECT_FALSE(a.measurements.front().distribution);
  EXPECT_EQ(b.choices, third);

  for (const DlsChoices& bad : {DlsChoices{4, 0.1, false, {}}, DlsChoices{2, 1.0, false, {}},
                                DlsChoices{2, 0.0, false, {}}}) {
    EXPECT_THROW(AnalyseDls(inputs, bad), std::invalid_argument);
  }
}

TEST(DlsChoices, ReadsASetAsideEntryOfAFileAndADetector) {
  struct Case {
    const char* text;
    bool ok;
    const char* file;
    std::optional<int> detector;
  };
  for (const Case& c :
       {Case{"run.ASC", true, "run.ASC", std::nullopt}, Case{"multi.ASC:3", true, "multi.ASC", 3},
        Case{"multi.ASC:12", true, "multi.ASC", 12},
        Case{"C:\\data\\run.ASC", true, "C:\\data\\run.ASC", std::nullopt},
        Case{"odd:name.ASC", true, "odd:name.ASC", std::nullopt},
        Case{":3", false, "", std::nullopt}, Case{"", false, "", std::nullopt}}) {
    const std::optional<DlsSetAside> e = ParseDlsSetAside(c.text);
    ASSERT_EQ(e.has_value(), c.ok) << c.text;
    if (!e) continue;
    EXPECT_EQ(e->file, c.file);
    EXPECT_EQ(e->detector, c.detector) << c.text;
    EXPECT_EQ(ParseDlsSetAside(DlsSetAsideText(*e)), e) << c.text;
  }
}

}  // namespace
}  // namespace vorlane::dls
