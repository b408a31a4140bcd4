// The plots of the program by name: what each shows in words, the captions of its axes in the
// units of its user scale, and the word that stands for it in a file name.
#pragma once

#include <QStringView>

#include "geometry/tick_layout.h"

namespace vorlane::plot {

class PlotSurface;

struct PlotWords {
  const char* plot;  // the surface's object name
  const char* x;
  const char* y;
  const char* caption;
  const char* fileTag;
  // Where the user unit of an axis is a power of ten of the unit its caption names.
  geometry::AxisPowers powers = {};
};

// The words of the plot of that name; nullptr for a name the program does not give a plot.
const PlotWords* PlotWordsFor(QStringView plotName);

// Gives the surface its caption and axis captions by its name (keeping any it has already) and
// turns on its tick marks, with the powers of ten of its axes' units.
void ApplyPlotWords(PlotSurface& surface);

}  // namespace vorlane::plot
