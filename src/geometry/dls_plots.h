// What the dynamic light scattering plots draw, in their user coordinates: the correlogram on a
// logarithmic lag axis with its cumulant fit, the fit's residuals, the distribution of decay
// rates, Γ against q² per concentration and D against c. The window and the report draw these.
#pragma once

#include <string>
#include <vector>

#include "dls/set_analysis.h"

namespace vorlane::geometry {

struct PlotBox {
  double left = 0, top = 1, right = 1, bottom = 0;
};

struct PlotPoint {
  double x = 0, y = 0;
  double yErr = 0;      // one standard error in y; 0 for none
  bool marked = false;  // drawn apart: a channel outside the fit, a run not counted
};

struct PlotLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// x is log10 of the lag in seconds, y is g2 - 1. marked points lie outside the fit's window.
struct CorrelogramPlot {
  PlotBox box;
  std::vector<PlotPoint> channels;
  std::vector<PlotLine> fit;         // over the window
  std::vector<PlotLine> fitBeyond;   // the expansion carried on past the window, for comparison
  PlotBox residualBox;               // x as above, y is ln(g2 - 1) minus the fit
  std::vector<PlotPoint> residuals;  // the window's channels
  double markRadius = 0;             // in x units
};
CorrelogramPlot CorrelogramGeometry(const dls::DlsMeasurement& m);

// x is log10 of Γ in s^-1, y the share of the intensity at each grid rate.
struct DistributionPlot {
  bool drawn = false;
  PlotBox box;
  std::vector<PlotLine> curve;
  std::vector<PlotPoint> peaks;  // at each peak's centre, its height
  double markRadius = 0;
};
DistributionPlot DistributionGeometry(const dls::RateDistribution& distribution);

// One concentration's points and line in Γ against q² (x in µm⁻², y in s⁻¹) or in D against c
// (x in mg/mL, y in µm²/s).
struct SeriesPlot {
  std::string label;
  double labelX = 0, labelY = 0;  // where its name is written in a legend
  std::vector<PlotPoint> points;
  std::vector<PlotLine> line;
};
struct LinePlot {
  PlotBox box;
  std::vector<SeriesPlot> series;
  double markRadius = 0;
};
// Each concentration's angles' mean Γ with its error and the line through the origin, its name
// placed for a legend, and every single run's Γ marked where it was not counted.
LinePlot RateAgainstQ2Geometry(const dls::DlsAnalysis& a);
// D at q -> 0 of each concentration with its error, and D0 (1 + kD c) over them.
LinePlot DiffusionAgainstCGeometry(const dls::DlsAnalysis& a);

}  // namespace vorlane::geometry
