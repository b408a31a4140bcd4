// ρ = Rg/Rh with its error, and where it lies among the values known for shapes of scatterers.
#pragma once

#include <string>

namespace vorlane::dls {

struct ShapeRatio {
  double rho = 0;
  double rhoErr = 0;  // from the two radii's relative errors in quadrature (taken independent)
  // A plain sentence placing ρ among the reference values, never a verdict on the shape:
  // "ρ = 1.52 ± 0.05 lies near the theta-coil value 1.48 ...".
  std::string placement;
};

// Rg and Rh in the same unit, each with its standard error (0 when unknown).
ShapeRatio RgOverRh(double rg, double rgErr, double rh, double rhErr);

}  // namespace vorlane::dls
