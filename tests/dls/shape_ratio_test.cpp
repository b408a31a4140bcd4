/*
 * Checks the ratio of two radii, its error and the exact sentence that places it among reference
 * values, from six hand-picked pairs.
 */
#include "dls/shape_ratio.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorlane::dls {
namespace {

TEST(ShapeRatio, PlacesRhoAmongTheReferenceValues) {
  struct Case {
    // Both radii need the same length unit, since only their ratio is compared.
    double rg, rgErr, rh, rhErr;
    const char* placement;
  };
  // Nearness is counted in errors: 1.63 ± 0.013 is over 11 errors from 1.48 and 1.78, hence
  // "between", while 1.63 ± 0.26 is 1.4 errors from 2, which still counts as near.
  const Case cases[] = {
      {15.2, 0.4, 10, 0.15,
       "\u03c1 = 1.520 \u00b1 0.046 lies near the theta-coil value 1.48 "
       "(0.87 errors from it)."},
      {7.8, 0.05, 10, 0.05,
       "\u03c1 = 0.7800 \u00b1 0.0063 lies near the uniform hard sphere's "
       "0.775 (0.79 errors from it)."},
      {16.3, 0.1, 10, 0.05,
       "\u03c1 = 1.630 \u00b1 0.013 lies between the theta-coil value 1.48 and "
       "the good-solvent coil value of about 1.78."},
      {26, 0.5, 10, 0.1,
       "\u03c1 = 2.600 \u00b1 0.056 lies above 2, where rods and aggregates lie; "
       "the good-solvent coil value of about 1.78 is the highest a flexible "
       "chain gives."},
      {5, 0.05, 10, 0.05,
       "\u03c1 = 0.5000 \u00b1 0.0056 lies below the uniform hard sphere's "
       "0.775, the lowest of the reference values."},
      {16.3, 2.5, 10, 0.5,
       "\u03c1 = 1.63 \u00b1 0.26 lies near the theta-coil value 1.48 (0.57 "
       "errors from it), near the good-solvent coil value of about 1.78 and "
       "near 2, beyond which rods and aggregates lie: its error does not tell "
       "them apart."},
  };
  for (const Case& c : cases) {
    const ShapeRatio s = RgOverRh(c.rg, c.rgErr, c.rh, c.rhErr);
    EXPECT_NEAR(s.rho, c.rg / c.rh, 1e-12);
    // Relative errors add in quadrature: 0.4/15.2 and 0.15/10 give 0.0303, times 1.52 is 0.046.
    EXPECT_NEAR(s.rhoErr, s.rho * std::hypot(c.rgErr / c.rg, c.rhErr / c.rh), 1e-12);
    EXPECT_EQ(s.placement, c.placement);
  }
}

}  // namespace
}  // namespace vorlane::dls
