// The Debye random-coil grid search: apparent Rg and R(q=0) of one concentration.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fit/plot_point.h"
#include "state/app_state.h"

namespace vorlane::fit {

struct DebyeGrid {
  float smallRg = 50;    // first Rg tried, Angstrom
  float largeRg = 2000;  // last Rg tried (inclusive), Angstrom
  float rgStep = 5;      // Angstrom; negative scans downwards
  float intBand = 50;    // half-width of the band of trial R(q=0), percent of the reference
};

// The grid set for the Debye window when one is set (its step and largest Rg not 0), else the
// usual default.
DebyeGrid GridInUse(const AppState& state);

// P(u) = 2 (e^-u + u - 1) / u^2. Throws ArithmeticError where u^2 is 0 (u = 0, or |u| below
// about 1e-162).
double DebyeP(double u);

// Where the best grid point lies on the border of the grid, so that the true minimum of the
// merit may lie outside it.
struct DebyeGridEdge {
  bool rgLow = false;     // at the smallest Rg tried
  bool rgHigh = false;    // at the largest Rg tried
  bool bandLow = false;   // at the lowest trial R(q=0) of the band
  bool bandHigh = false;  // at the highest trial R(q=0)
  bool Any() const { return rgLow || rgHigh || bandLow || bandHigh; }
};

struct DebyeOutcome {
  enum class Status {
    Fitted,    // the scan ran; rgApp and rq0 hold the best grid point
    NoPoints,  // no live reading above 0: rgApp = rq0 = 0, message says so
    ZeroStep,  // refused before starting: nothing is to be stored
    Failed,    // an arithmetic error; rgApp and rq0 hold what was stored until then
    Cancelled  // stopped through the progress callback; the concentration has no result
  };
  Status status = Status::Fitted;
  float rgApp = 0;
  float rq0 = 0;
  float bestMerit = 1e15f;
  int64_t evaluated = 0;         // grid points the scan got through, in its order (up to a
                                 // failure); the fast scan skips most, this counts them all
  bool rgShown = false;          // the scan finished, so the Rg box shows rgApp (even if Failed
                                 // while drawing the curve)
  std::string message;           // text to show for NoPoints, ZeroStep and Failed
  std::vector<PlotPoint> curve;  // 100 points (q^2 / 1e10, R) when Fitted
  DebyeGridEdge edge;            // where the best point lies, when the scan found one
};

// The words for a best point on the edge of the grid ("At the edge of the grid: widen ..."),
// naming what to widen; empty when the point lies inside or there is none.
std::string GridEdgeAdvice(const DebyeGridEdge& edge, float rgApp, const DebyeGrid& grid);

// How many model points the grid holds: 100 trial R(q=0) for every Rg step between the limits,
// as the grid setup shows it (float arithmetic; the step must not be 0).
float DebyeGridTotal(float smallRg, float largeRg, float rgStep);

// The readings of conc that take part in its fit (above 0, within the fit's 50 points).
int DebyeLivePoints(const DataSet& data, int conc);

// Called now and then with the fraction of the grid done; returning false cancels the scan.
using DebyeProgress = std::function<bool(double fraction)>;

// Scans the grid for concentration conc (trial index outer, Rg inner, first strict minimum of
// the float-rounded merit) and returns the result to store. xMax is the plot's right edge in
// units of 1e10 cm^-2, used for the curve. Fills points (x = q, y = R, sigma = 1) from index 1.
DebyeOutcome DebyeGridFit(const DataSet& data, int16_t conc, const DebyeGrid& grid, float xMax,
                          FitPoints& points, const DebyeProgress& progress = {});

// The same result as DebyeGridFit over grid, sooner where part (from DebyeSubGrid) is given: the
// scan runs over the part first and over the whole grid only when its best point lies on a
// border the part cut (or the part's scan did not end with a fit).
DebyeOutcome DebyeGridFitFrom(const DataSet& data, int16_t conc, const DebyeGrid& grid,
                              const std::optional<DebyeGrid>& part, float xMax, FitPoints& points);

// The part of the grid (positive step) whose Rg values are those the full scan's counter reaches
// from low to high, bit for bit: a scan of it visits a subset of the full scan's grid points.
// std::nullopt when the grid cannot be cut so (no positive step, a counter that stalls, or no
// value in the interval).
std::optional<DebyeGrid> DebyeSubGrid(const DebyeGrid& grid, float low, float high);

// How many Rg values the scan visits (the float counter advanced as the scan advances it), or
// std::nullopt when the step is 0 or too small to move the counter.
std::optional<int64_t> DebyeRgCount(const DebyeGrid& grid);

}  // namespace vorlane::fit
