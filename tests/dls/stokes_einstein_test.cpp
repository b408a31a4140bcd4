#include "dls/stokes_einstein.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vorlane::dls {
namespace {

TEST(StokesEinstein, GivesQAndTheRadiusInExplicitUnits) {
  // q at 90° in toluene (n 1.496) at 660 nm: 4π·1.496·sin 45° / 660 nm.
  const double q = ScatteringVector(1.496, 90, 660);
  EXPECT_NEAR(q, 4 * std::numbers::pi * 1.496 * std::sqrt(0.5) / 660e-9, 1e-6);
  EXPECT_NEAR(q, 2.014107e7, 1e2);
  // D of a 12 nm sphere in toluene at 293.23 K (0.58951 mPa·s): kB T/(6π η Rh).
  const double d = 1.380649e-23 * 293.23 / (6 * std::numbers::pi * 0.58951e-3 * 12e-9);
  EXPECT_NEAR(StokesEinsteinRadius(d, 293.23, 0.58951), 12e-9, 1e-20);
  Conditions c{90, 1.496, 660, 293.23, 0.58951};
  EXPECT_NEAR(RadiusFromRate(d * q * q, c), 12e-9, 1e-20);
  const Radius r = RadiusFromDiffusion(d, d * 0.01, 293.23, 0.58951);
  EXPECT_NEAR(r.Nanometres(), 12, 1e-9);
  EXPECT_NEAR(r.Angstroms(), 120, 1e-8);
  EXPECT_NEAR(r.error, 0.12e-9, 1e-20);
  EXPECT_EQ(RadiusText(r), "Rh = 12.00 \u00b1 0.12 nm (120.0 \u00b1 1.2 \u00c5)");
}

}  // namespace
}  // namespace vorlane::dls
