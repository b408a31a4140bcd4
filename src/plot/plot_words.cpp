#include "plot/plot_words.h"

#include "geometry/zimm_geometry.h"
#include "plot/plot_surface.h"

namespace vorlane::plot {

namespace {

constexpr PlotWords kPlots[] = {
    {"picISin", "\u03b8 / degrees", "I sin\u03b8 / I90", "I sin\u03b8 / I90 against angle", "isin"},
    {"picAngDep", "sin\u00b2(\u03b8/2)", "c/R / g mL\u207b\u00b9 cm",
     "c/R against sin\u00b2(\u03b8/2)", "angle"},
    {"picConcDep", "c / g mL\u207b\u00b9", "c/R / g mL\u207b\u00b9 cm", "c/R against concentration",
     "conc"},
    {"picGuinier", "q\u00b2 / 10\u00b9\u2070 cm\u207b\u00b2", "ln(R / cm\u207b\u00b9)",
     "Guinier plot", "guinier"},
    {"picDebye", "q\u00b2 / 10\u00b9\u2070 cm\u207b\u00b2", "R / cm\u207b\u00b9", "Debye coil fit",
     "debye"},
    {"picRgvsC", "c / g mL\u207b\u00b9", "Rg,app / \u00c5", "Rg,app against concentration",
     "rg-vs-c"},
    // The Debye plot at one angle: its window names the y axis for its route.
    {"picOneAngle", "c / g mL\u207b\u00b9", "c/R / g mL\u207b\u00b9 cm",
     "c/R at one angle against concentration", "one-angle"},
    {"picIvsC", "c / g mL\u207b\u00b9", "c/R(q=0) / g mL\u207b\u00b9 cm",
     "c/R(q=0) against concentration", "cr0-vs-c"},
    // The Zimm plot's x runs in 10^10 cm^-2, the window's caption and limit boxes in cm^-2: the
    // numbers carry the power.
    {"picZimm",
     "(q\u00b2 + k c) / cm\u207b\u00b2",
     "Kc/R / mol g\u207b\u00b9",
     "Zimm plot",
     "zimm",
     {10, 0}},
    {"picDnDc", "\u03bb\u207b\u00b2 / \u00c5\u207b\u00b2", "dn/dc / mL g\u207b\u00b9",
     "dn/dc against \u03bb\u207b\u00b2", "dndc"},
    {"picRgMw", "log\u2081\u2080(Mw / g mol\u207b\u00b9)", "log\u2081\u2080(Rg / \u00c5)",
     "Rg against Mw", "rg-mw"},
    {"picA2Mw", "log\u2081\u2080(Mw / g mol\u207b\u00b9)",
     "log\u2081\u2080(A2 / mL mol g\u207b\u00b2)", "A2 against Mw", "a2-mw"},
    // The uncertainty budget's histogram shows Mw first; the window names Rg or A2 when chosen.
    {"picMcHistogram", "Mw / g mol\u207b\u00b9", "draws", "Monte Carlo draws of Mw",
     "mc-histogram"},
};

static_assert(geometry::kZimmXUnit == 1e10, "the Zimm plot's x power follows its unit");

}  // namespace

const PlotWords* PlotWordsFor(QStringView plotName) {
  for (const PlotWords& words : kPlots) {
    if (plotName == QLatin1String(words.plot)) return &words;
  }
  return nullptr;
}

void ApplyPlotWords(PlotSurface& surface) {
  const PlotWords* words = PlotWordsFor(surface.objectName());
  if (words == nullptr) return;
  if (surface.Caption().isEmpty()) surface.SetCaption(QString::fromUtf8(words->caption));
  surface.SetShowsTicks(true);
  surface.SetAxisPowers(words->powers);
  if (!surface.XCaption().isEmpty() || !surface.YCaption().isEmpty()) return;
  surface.SetAxisCaptions(QString::fromUtf8(words->x), QString::fromUtf8(words->y));
}

}  // namespace vorlane::plot
