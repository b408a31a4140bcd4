#include "optics/toluene_rayleigh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorlane::optics {
namespace {

// Half a unit in the last of `digits` significant digits of the tabulated value.
double HalfLastDigit(double tabulated, int digits) {
  return 0.5 * std::pow(10.0, std::floor(std::log10(tabulated)) - (digits - 1));
}

// The literature table at 25 °C: R_VV and R_VU by wavelength, three significant figures (the
// anchor itself four).
TEST(TolueneRayleigh, TabulatedWavelengths) {
  struct Case {
    double nm;
    double vv;
    int vvDigits;
    double vu;
  };
  const std::vector<Case> cases = {
      {405, 6.48e-5, 3, 8.72e-5}, {488, 2.98e-5, 3, 4.01e-5},   {514.5, 2.39e-5, 3, 3.22e-5},
      {532, 2.08e-5, 3, 2.80e-5}, {632.8, 1.01e-5, 3, 1.36e-5}, {660, 8.456e-6, 4, 1.14e-5},
      {690, 7.03e-6, 3, 9.46e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nm);
    const SourcedValue vv = TolueneRayleighRatio(c.nm, 25, Geometry::VV);
    const SourcedValue vu = TolueneRayleighRatio(c.nm, 25, Geometry::VU);
    const SourcedValue vh = TolueneRayleighRatio(c.nm, 25, Geometry::VH);
    EXPECT_NEAR(vv.value, c.vv, HalfLastDigit(c.vv, c.vvDigits));
    EXPECT_NEAR(vu.value, c.vu, HalfLastDigit(c.vu, 3));
    // VU is VV plus VH, whatever the wavelength.
    EXPECT_NEAR(vv.value + vh.value, vu.value, 1e-12 * vu.value);
    EXPECT_EQ(vu.unit, "cm\u207b\u00b9");
    EXPECT_NE(vv.source.find("Sivokhin & Kazantsev"), std::string::npos);
    EXPECT_NE(vv.source.find("Wu"), std::string::npos);
    EXPECT_NE(vu.source.find("Table 1"), std::string::npos);  // ρv's source too
  }
}

// The temperature table at 660 nm, within the 1 % the law is stated to hold, and ρv there.
TEST(TolueneRayleigh, TabulatedTemperatures) {
  struct Case {
    double c;
    double vv;
    double rho;
  };
  const std::vector<Case> cases = {
      {10, 8.00e-6, 0.364}, {25, 8.456e-6, 0.346}, {50, 9.41e-6, 0.310}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.c);
    const SourcedValue vv = TolueneRayleighRatio(660, k.c, Geometry::VV);
    EXPECT_NEAR(vv.value, k.vv, 0.01 * k.vv);
    EXPECT_TRUE(vv.InRange());
    const SourcedValue rho = TolueneDepolarisationRatio(k.c);
    EXPECT_NEAR(rho.value, k.rho, 5e-10);
    EXPECT_NEAR(TolueneRayleighRatio(660, k.c, Geometry::VH).value, vv.value * k.rho,
                1e-9 * vv.value);
    EXPECT_TRUE(rho.InRange());
  }
  // Between the points ρv follows the stated slope of about −0.00135 per °C, without a kink.
  const double rho17 = TolueneDepolarisationRatio(17.5).value;
  const double rho375 = TolueneDepolarisationRatio(37.5).value;
  EXPECT_NEAR((rho375 - rho17) / 20, -0.00135, 0.0001);
  EXPECT_GT(rho17, 0.346);
  EXPECT_LT(rho17, 0.364);
}

// Outside the ranges the value still comes, with a warning that says by how far.
TEST(TolueneRayleigh, WarningsSayHowFarOut) {
  struct Case {
    double nm;
    double c;
    std::vector<std::string> warnings;
  };
  const std::vector<Case> cases = {
      {405, 25, {"15 nm below the 420\u2013700 nm the \u03bb^\u22124.17 law was fitted over"}},
      {720.5, 25, {"20.5 nm above the 420\u2013700 nm"}},
      {532, 5, {"5 \u00b0C below the 10\u201350 \u00b0C the temperature law holds over"}},
      {532, 62.5, {"12.5 \u00b0C above the 10\u201350 \u00b0C"}},
      {380, 55, {"40 nm below", "5 \u00b0C above"}},
      {420, 10, {}},
      {700, 50, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.nm) + " nm, " + std::to_string(k.c) + " C");
    for (Geometry g : {Geometry::VV, Geometry::VU, Geometry::VH}) {
      const SourcedValue v = TolueneRayleighRatio(k.nm, k.c, g);
      EXPECT_GT(v.value, 0);
      ASSERT_EQ(v.warnings.size(), k.warnings.size());
      for (size_t i = 0; i < k.warnings.size(); ++i) {
        EXPECT_NE(v.warnings[i].find(k.warnings[i]), std::string::npos) << v.warnings[i];
        EXPECT_NE(v.Text().find("Warning: " + v.warnings[i]), std::string::npos);
      }
    }
  }
  // The formulas carry on outside: 405 nm is the λ law's value, not a clamped one.
  EXPECT_NEAR(TolueneRayleighRatio(405, 25, Geometry::VV).value, 6.48e-5, 5e-8);
  EXPECT_NE(TolueneDepolarisationRatio(5).warnings.at(0).find("5 \u00b0C below"),
            std::string::npos);
  EXPECT_THROW(TolueneRayleighRatio(0, 25, Geometry::VV), std::invalid_argument);
  EXPECT_THROW(TolueneRayleighRatio(532, NAN, Geometry::VV), std::invalid_argument);
}

// The uncertainty the Monte Carlo budget takes, with its reasons in the value's own text.
TEST(TolueneRayleigh, UncertaintyIsStatedWithItsBasis) {
  const SourcedValue v = TolueneRayleighRatio(532, 25, Geometry::VU);
  ASSERT_TRUE(v.relativeUncertainty.has_value());
  // Wide enough that the two literature values at 532 nm, 12.6 % apart, both lie within about
  // two standard uncertainties of their midpoint.
  const double takahashi = 2.34e-5;
  const double scaled = TolueneRayleighRatio(532, 25, Geometry::VV).value;
  const double mid = (takahashi + scaled) / 2;
  EXPECT_LT((takahashi - mid) / mid, 2 * *v.relativeUncertainty);
  const std::string text = v.Text();
  EXPECT_NE(text.find("relative standard uncertainty 4 %"), std::string::npos) << text;
  EXPECT_NE(text.find("12.6 %"), std::string::npos);
  EXPECT_NE(text.find("Takahashi"), std::string::npos);
  EXPECT_NE(text.find("R_VU of toluene at 532 nm, 25 \u00b0C: 2.797\u00d710\u207b\u2075 cm"),
            std::string::npos)
      << text;
}

TEST(TolueneRayleigh, GeometryNames) {
  EXPECT_EQ(ParseGeometry("vu"), Geometry::VU);
  EXPECT_EQ(ParseGeometry(" VH "), Geometry::VH);
  EXPECT_EQ(ParseGeometry("VV"), Geometry::VV);
  EXPECT_EQ(ParseGeometry("HV"), std::nullopt);
  EXPECT_EQ(ParseGeometry(""), std::nullopt);
}

TEST(UnpolarisedIncidence, Factor) {
  struct Case {
    double deg;
    double factor;
  };
  for (const Case& c : std::vector<Case>{{0, 1}, {90, 0.5}, {180, 1}, {60, 0.625}, {135, 0.75}}) {
    EXPECT_NEAR(UnpolarisedIncidenceFactor(c.deg), c.factor, 1e-12) << c.deg;
  }
}

TEST(UnpolarisedIncidence, Names) {
  EXPECT_EQ(ParseIncidence("vertical"), Incidence::Vertical);
  EXPECT_EQ(ParseIncidence(" Unpolarised "), Incidence::Unpolarised);
  EXPECT_EQ(ParseIncidence("unpolarized"), Incidence::Unpolarised);
  EXPECT_EQ(ParseIncidence("horizontal"), std::nullopt);
  EXPECT_EQ(IncidenceName(Incidence::Unpolarised), "unpolarised");
}

// The standard under unpolarised light, against the sums worked out by hand from the vertical
// ratios at 25 °C (ρv = 0.346): at 0° and 180° both polarisations scatter as vertical light with
// no analyser, at 90° the horizontal half adds R_VH alone.
TEST(UnpolarisedIncidence, StandardRatio) {
  const double vv = TolueneRayleighRatio(632.8, 25, Geometry::VV).value;
  const double vu = TolueneRayleighRatio(632.8, 25, Geometry::VU).value;
  const double rho = 0.346;
  struct Case {
    double deg;
    Geometry analyser;
    double expected;
  };
  const std::vector<Case> cases = {
      {90, Geometry::VU, 0.5 * vv * (1 + 3 * rho)},
      {0, Geometry::VU, vu},
      {180, Geometry::VU, vu},
      {60, Geometry::VU, 0.5 * (vv * 1.25 + vv * rho * 2.75)},
      {90, Geometry::VV, 0.5 * vv * (1 + rho)},
      {30, Geometry::VV, 0.5 * vv * (1 + rho)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deg);
    const SourcedValue v =
        TolueneStandardRatio(632.8, 25, c.analyser, Incidence::Unpolarised, c.deg);
    EXPECT_NEAR(v.value, c.expected, 1e-12 * c.expected);
    EXPECT_NE(v.quantity.find("unpolarised"), std::string::npos) << v.quantity;
    EXPECT_EQ(v.relativeUncertainty, TolueneRayleighLaw::kRelativeUncertainty);
  }
  // Vertical incidence is the vertical ratio, at any angle.
  EXPECT_EQ(TolueneStandardRatio(632.8, 25, Geometry::VU, Incidence::Vertical, 40).value, vu);
  EXPECT_EQ(TolueneStandardRatio(632.8, 25, Geometry::VV, Incidence::Vertical, 40).value, vv);
  EXPECT_THROW(TolueneStandardRatio(632.8, 25, Geometry::VH, Incidence::Unpolarised, 90),
               std::invalid_argument);
}

// The standard's angular dependence is its ratio at the angle over the one at 90°; only
// unpolarised light without an analyser has one.
TEST(UnpolarisedIncidence, StandardAngularFactor) {
  for (double deg : {30.0, 50.0, 90.0, 120.0, 150.0}) {
    SCOPED_TRACE(deg);
    const double at =
        TolueneStandardRatio(532, 20, Geometry::VU, Incidence::Unpolarised, deg).value;
    const double at90 =
        TolueneStandardRatio(532, 20, Geometry::VU, Incidence::Unpolarised, 90).value;
    EXPECT_NEAR(TolueneStandardAngularFactor(20, Geometry::VU, Incidence::Unpolarised, deg),
                at / at90, 1e-12);
    EXPECT_EQ(TolueneStandardAngularFactor(20, Geometry::VV, Incidence::Unpolarised, deg), 1);
    EXPECT_EQ(TolueneStandardAngularFactor(20, Geometry::VU, Incidence::Vertical, deg), 1);
  }
}

// An isotropic solute's factor: (1 + cos²θ)/2 without an analyser, ½ behind a vertical one.
TEST(UnpolarisedIncidence, SoluteFactor) {
  for (double deg : {0.0, 45.0, 90.0, 135.0}) {
    SCOPED_TRACE(deg);
    const double c = std::cos(deg * 3.14159265358979323846 / 180);
    EXPECT_NEAR(IncidenceFactor(Geometry::VU, Incidence::Unpolarised, deg), (1 + c * c) / 2, 1e-12);
    EXPECT_EQ(IncidenceFactor(Geometry::VV, Incidence::Unpolarised, deg), 0.5);
    EXPECT_EQ(IncidenceFactor(Geometry::VU, Incidence::Vertical, deg), 1);
  }
}

}  // namespace
}  // namespace vorlane::optics
