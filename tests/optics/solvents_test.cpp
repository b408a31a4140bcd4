#include "optics/solvents.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace vorlane::optics {
namespace {

constexpr std::array<double, 7> kNm = {405, 488, 514.5, 532, 632.8, 660, 690};

// Toluene at 25 °C as tabulated from Samoc's formula, within its stated ±0.0006.
TEST(RefractiveIndex, TolueneTable) {
  const std::array<double, 7> n = {1.5228, 1.5053, 1.5017, 1.4996, 1.4910, 1.4893, 1.4878};
  for (size_t i = 0; i < kNm.size(); ++i) {
    const SourcedValue v = *RefractiveIndex(Solvent::Toluene, kNm[i], 25);
    EXPECT_NEAR(v.value, n[i], 0.0006) << kNm[i];
    EXPECT_TRUE(v.InRange()) << kNm[i];
    EXPECT_NE(v.source.find("Samoc"), std::string::npos);
  }
}

// What real files give, and what the formula gives there to the digits quoted.
TEST(RefractiveIndex, TolueneAtRealFilesConditions) {
  struct Case {
    double nm;
    double c;
    double n;
  };
  for (const Case& k :
       std::vector<Case>{{660, 20.1, 1.4919}, {532, 20, 1.5022}, {532, 25, 1.4996}}) {
    EXPECT_NEAR(RefractiveIndex(Solvent::Toluene, k.nm, k.c)->value, k.n, 5e-5)
        << k.nm << " " << k.c;
  }
}

// The other solvents' 25 °C tables (parenthesised values included): the Cauchy fits come within
// 5.0e-5 of every point, the table's own last digit, so 6e-5 is asked.
TEST(RefractiveIndex, OtherSolventsTables) {
  struct Case {
    Solvent s;
    std::array<double, 7> n;
  };
  const std::vector<Case> cases = {
      {Solvent::Benzene, {1.5276, 1.5092, 1.5055, 1.5033, 1.4949, 1.4933, 1.4918}},
      {Solvent::Cyclohexane, {1.4371, 1.4294, 1.4277, 1.4267, 1.4227, 1.4219, 1.4212}},
      {Solvent::Water, {1.3425, 1.3370, 1.3357, 1.3349, 1.3315, 1.3309, 1.3302}},
      {Solvent::Thf, {1.4235, 1.4137, 1.4115, 1.4102, 1.4047, 1.4036, 1.4026}},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i < kNm.size(); ++i) {
      SCOPED_TRACE(std::string(SolventName(c.s)) + " " + std::to_string(kNm[i]));
      const SourcedValue v = *RefractiveIndex(c.s, kNm[i], 25);
      EXPECT_NEAR(v.value, c.n[i], 6e-5);
    }
  }
  EXPECT_FALSE(RefractiveIndex(Solvent::Chloroform, 532, 25).has_value());
  EXPECT_FALSE(RefractiveIndex(Solvent::Dmf, 532, 25).has_value());
}

// Ranges: the source's wavelengths and temperatures, both sides, with the distance said.
TEST(RefractiveIndex, WarningsSayHowFarOut) {
  struct Case {
    Solvent s;
    double nm;
    double c;
    std::vector<std::string> warnings;
  };
  const std::vector<Case> cases = {
      {Solvent::Toluene, 400, 25, {"5 nm below the 405\u2013830 nm Samoc 2003 covers"}},
      {Solvent::Toluene, 850, 25, {"20 nm above the 405\u2013830 nm"}},
      {Solvent::Toluene,
       532,
       12,
       {"3 \u00b0C below the 15\u201340 \u00b0C Samoc's formula covers"}},
      {Solvent::Toluene, 532, 45.5, {"5.5 \u00b0C above the 15\u201340 \u00b0C"}},
      // Benzene's source covers 488–632.8 nm; 405 and 660 nm are its parenthesised points.
      {Solvent::Benzene,
       405,
       25,
       {"83 nm below the 488\u2013632.8 nm Moreels et al. 1984 covers (the fit there rests on"}},
      {Solvent::Benzene, 660, 25, {"27.2 nm above the 488\u2013632.8 nm"}},
      {Solvent::Cyclohexane, 750, 25, {"117.2 nm above", "carried past the last tabulated point"}},
      {Solvent::Thf, 488, 25, {}},
      {Solvent::Water, 690, 25.4, {}},
      // No temperature dependence in the source: the 25 °C value, and a word about it.
      {Solvent::Water,
       532,
       20,
       {"the source gives n at 25 \u00b0C only, with no temperature dependence: this is the "
        "25 \u00b0C value, 5 \u00b0C from the 20 \u00b0C asked for"}},
      {Solvent::Thf, 532, 40, {"15 \u00b0C from the 40 \u00b0C"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(SolventName(k.s)) + " " + std::to_string(k.nm) + " nm " +
                 std::to_string(k.c) + " C");
    const SourcedValue v = *RefractiveIndex(k.s, k.nm, k.c);
    std::string all;
    for (const std::string& w : v.warnings) all += w + "|";
    EXPECT_EQ(v.warnings.empty(), k.warnings.empty()) << all;
    for (const std::string& w : k.warnings) EXPECT_NE(all.find(w), std::string::npos) << all;
  }
  // A 25 °C-only index is the same at any temperature.
  EXPECT_EQ(RefractiveIndex(Solvent::Water, 532, 40)->value,
            RefractiveIndex(Solvent::Water, 532, 25)->value);
}

// The viscosity tables at every tabulated point, within 0.5 %.
TEST(Viscosity, Tables) {
  const std::array<double, 7> c = {15, 20, 25, 30, 40, 50, 60};
  struct Case {
    Solvent s;
    std::array<double, 7> eta;
  };
  const std::vector<Case> cases = {
      {Solvent::Toluene, {0.6289, 0.5899, 0.5545, 0.5225, 0.4666, 0.4198, 0.3803}},
      {Solvent::Thf, {0.5123, 0.4850, 0.4599, 0.4368, 0.3956, 0.3602, 0.3296}},
      {Solvent::Water, {1.1400, 1.0032, 0.8906, 0.7970, 0.6517, 0.5457, 0.4661}},
      {Solvent::Chloroform, {0.5955, 0.5650, 0.5370, 0.5113, 0.4658, 0.4270, 0.3935}},
      {Solvent::Dmf, {0.9190, 0.8577, 0.8033, 0.7548, 0.6724, 0.6054, 0.5500}},
  };
  for (const Case& k : cases) {
    for (size_t i = 0; i < c.size(); ++i) {
      SCOPED_TRACE(std::string(SolventName(k.s)) + " " + std::to_string(c[i]));
      const SourcedValue v = *Viscosity(k.s, c[i]);
      EXPECT_NEAR(v.value, k.eta[i], 0.005 * k.eta[i]);
      EXPECT_EQ(v.unit, "mPa\u00b7s");
    }
  }
  EXPECT_FALSE(Viscosity(Solvent::Benzene, 25).has_value());
  EXPECT_FALSE(Viscosity(Solvent::Cyclohexane, 25).has_value());
}

// The correlator files' toluene at 293.23 K, between two tabulated points.
TEST(Viscosity, TolueneAtRealFilesTemperature) {
  const SourcedValue v = *Viscosity(Solvent::Toluene, 293.23 - 273.15);
  EXPECT_NEAR(v.value, 0.5893, 0.001 * 0.5893);
  EXPECT_TRUE(v.InRange());
  // Between 20 and 25 °C it falls steadily from one tabulated value to the next.
  EXPECT_LT(Viscosity(Solvent::Toluene, 22.5)->value, 0.5899);
  EXPECT_GT(Viscosity(Solvent::Toluene, 22.5)->value, 0.5545);
}

TEST(Viscosity, WarningsSayHowFarOut) {
  struct Case {
    Solvent s;
    double c;
    std::vector<std::string> warnings;
  };
  const std::vector<Case> cases = {
      {Solvent::Toluene,
       10,
       {"5 \u00b0C below the 15\u201360 \u00b0C Santos et al. 2006 covers",
        "carried on past the last tabulated point"}},
      {Solvent::Toluene, 70, {"10 \u00b0C above the 15\u201360 \u00b0C"}},
      // Chloroform's 60 °C value lies outside its source's range: used, and said.
      {Solvent::Chloroform,
       55,
       {"5 \u00b0C above the 15\u201350 \u00b0C the CRC Handbook covers",
        "between tabulated values outside the source's range"}},
      {Solvent::Dmf, 50, {"10 \u00b0C above the 15\u201340 \u00b0C"}},
      {Solvent::Dmf, 40, {}},
      {Solvent::Water, 15, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(SolventName(k.s)) + " " + std::to_string(k.c));
    const SourcedValue v = *Viscosity(k.s, k.c);
    std::string all;
    for (const std::string& w : v.warnings) all += w + "|";
    EXPECT_EQ(v.warnings.size(), k.warnings.empty() ? 0u : 1u) << all;
    for (const std::string& w : k.warnings) EXPECT_NE(all.find(w), std::string::npos) << all;
  }
  // Beyond the points the last interval's Andrade line carries on: still falling, not flat.
  EXPECT_LT(Viscosity(Solvent::Toluene, 70)->value, 0.3803);
  EXPECT_GT(Viscosity(Solvent::Toluene, 10)->value, 0.6289);
}

TEST(SolventNames, AsFilesWriteThem) {
  struct Case {
    const char* name;
    std::optional<Solvent> solvent;
  };
  const std::vector<Case> cases = {
      {"Toluene", Solvent::Toluene},
      {"TOLUENE", Solvent::Toluene},
      {" toluene ", Solvent::Toluene},
      {"water", Solvent::Water},
      {"H2O", Solvent::Water},
      {"THF", Solvent::Thf},
      {"tetrahydrofuran", Solvent::Thf},
      {"Tetrahydrofuran", Solvent::Thf},
      {"Benzene", Solvent::Benzene},
      {"cyclohexane", Solvent::Cyclohexane},
      {"CHCl3", Solvent::Chloroform},
      {"Chloroform", Solvent::Chloroform},
      {"DMF", Solvent::Dmf},
      {"N,N-Dimethylformamide", Solvent::Dmf},
      {"D2O", std::nullopt},
      {"toluene/water", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FindSolvent(c.name), c.solvent) << c.name;
  for (Solvent s : AllSolvents()) EXPECT_EQ(FindSolvent(SolventName(s)), s);
}

}  // namespace
}  // namespace vorlane::optics
