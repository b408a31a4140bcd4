// The plots of the program by name: what each shows in words, the captions of its axes in the
// units of its user scale, and the word that stands for it in a file name.
#pragma once

#include <QStringView>

namespace vorlane::plot {

class PlotSurface;

struct PlotWords {
  const char* plot;  // the surface's object name
  const char* x;
  const char* y;
  const char* caption;
  const char* fileTag;
};

// The words of the plot of that name; nullptr for a name the program does not give a plot.
const PlotWords* PlotWordsFor(QStringView plotName);

// Gives the surface its caption and axis captions by its name (keeping any it has already) and
// turns on its tick marks.
void ApplyPlotWords(PlotSurface& surface);

}  // namespace vorlane::plot
