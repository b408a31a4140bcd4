// What the formalism comparison draws for one formalism: each solution's readings in the
// formalism's ordinate against q^2, marked as fitted or not, and the fitted curves to q = 0.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fit/formalism_comparison.h"
#include "state/app_state.h"

namespace vorlane::geometry {

struct FormalismPlot {
  struct Point {
    double x = 0;  // q^2 / 1e10 cm^-2
    double y = 0;
    int conc = 0;
    bool fitted = false;  // within the range the formalism fitted for this solution
  };
  struct Curve {
    int conc = 0;
    std::vector<Point> points;  // from q^2 = 0 to the last q^2 fitted
  };
  std::vector<Point> points;
  std::vector<Curve> curves;
  double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
  std::string yCaption;  // "ln(R / cm^-1)", "c/R / g mL^-1 cm", ...
};

// The plot of one comparison row: every live reading of every solution, and for each solution
// with a fit its curve (the polynomial fitted again over the row's range, or the Debye function
// of the row's Rg and R(q=0)).
FormalismPlot MakeFormalismPlot(const DataSet& data, const fit::ComparisonRow& row);

// The same for the route the analysis took (state.route), with each solution's own range and
// order, and the zero-concentration line when Rg comes from it; std::nullopt before a route was
// chosen.
std::optional<FormalismPlot> MakeRoutePlot(const AppState& state);

}  // namespace vorlane::geometry
