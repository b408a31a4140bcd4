// The main window's three preview plots: Isin(theta)/I90, Angular and Concentration Dependence.
#include "geometry/preview_math.h"
#include "plot/palette.h"
#include "plot/plot_surface.h"
#include "text/number_text.h"
#include "ui/main/sls_main.h"
#include "ui/widgets/entry_box.h"
#include "ui/widgets/widget_factory.h"

namespace vorlane::ui {

using namespace geometry;  // the plot geometry of the core

using plot::FillStyle;
using plot::PaletteColour;

namespace {}  // namespace

// Sets the scale from the limit boxes and draws the solvent's ratios over what the surface
// already shows.
void SLSMain::DrawIsinPlot() {
  DataSet& d = state_.data;
  state_.iSinRatio = {};
  state_.iSinXMax = 180;
  state_.iSinYMin = iSinYmin_->Number();
  state_.iSinYMax = iSinYmax_->Number();
  picISin_->SetScale(state_.iSinXMin, state_.iSinYMax, state_.iSinXMax, state_.iSinYMin);

  // Without a solvent reading at 90 degrees there is nothing to normalise by: only the
  // reference line is drawn.
  const IsinRatios isin = ComputeIsinRatios(d);
  if (isin.status == IsinRatios::Status::Computed) {
    state_.iSinRatio = isin.ratios;
    const auto& ratio = state_.iSinRatio;
    for (int a = 1; a <= d.numAngles; ++a) {
      picISin_->Circle(d.angleDeg[a], ratio[a], 5, PaletteColour(1));
    }
    // Joined in file order, whatever the order of the angles.
    for (int a = 1; a < d.numAngles; ++a) {
      picISin_->Line(d.angleDeg[a], ratio[a], d.angleDeg[a + 1], ratio[a + 1], PaletteColour(3));
    }
  }
  picISin_->Line(0, 1, 180, 1, PaletteColour(8));
}

void SLSMain::ShowAngDepPlot() {
  const DataSet& d = state_.data;
  angDepYmin_->setEnabled(true);
  angDepYmax_->setEnabled(true);
  const double bottom = 0.5 * double{d.cOverRMin};
  const float top = 2 * d.cOverRMax;
  angDepYmin_->SetValue(Q(text::DisplayForm(bottom)));
  angDepYmax_->SetValue(Q(text::DisplayForm(top)));
  picAngDep_->SetScale(0, top, 1, bottom);
  DrawAngDepPoints();
}

void SLSMain::ShowConcDepPlot() {
  const DataSet& d = state_.data;
  concDepYmin_->setEnabled(true);
  concDepYmax_->setEnabled(true);
  const double bottom = 0.5 * double{d.cOverRMin};
  const float top = 2 * d.cOverRMax;
  concDepYmin_->SetValue(Q(text::DisplayForm(bottom)));
  concDepYmax_->SetValue(Q(text::DisplayForm(top)));
  picConcDep_->SetScale(0, top, 1.2 * double{d.maxConc}, bottom);
  DrawConcDepPoints();
}

// A deleted point: a circle filled yellow, drawn with a thin line.
void SLSMain::SetDeletedPointStyle() {
  for (plot::PlotSurface* plot : {picAngDep_, picConcDep_}) {
    plot->SetFillStyle(FillStyle::Solid);
    plot->SetDrawWidth(1);
    plot->SetFillColour(PaletteColour(14));
  }
}

// Back to the resting style of both surfaces after each point.
void SLSMain::SetLivePointStyle() {
  for (plot::PlotSurface* plot : {picAngDep_, picConcDep_}) {
    plot->SetFillStyle(FillStyle::Solid);
    plot->SetDrawWidth(2);
    plot->SetFillColour(PaletteColour(4));
  }
}

// One colour per concentration.
void SLSMain::DrawAngDepPoints() {
  const DataSet& d = state_.data;
  picAngDep_->Clear();
  picAngDep_->SetFillStyle(FillStyle::Transparent);
  for (int a = 1; a <= d.numAngles; ++a) {
    for (int c = 1; c < d.numConcs; ++c) {
      if (d.intensity[c][a] < 0) SetDeletedPointStyle();
      picAngDep_->Circle(d.sinSqHalf[a], d.cOverR[c][a], 0.01, PaletteColour(c + 1));
      SetLivePointStyle();
      picAngDep_->SetFillStyle(FillStyle::Transparent);
    }
  }
  RingDust(picAngDep_, PreviewPlot::AngDep);
}

// One colour per angle.
void SLSMain::DrawConcDepPoints() {
  const DataSet& d = state_.data;
  picConcDep_->Clear();
  picConcDep_->SetFillStyle(FillStyle::Transparent);
  const double radius = double{d.maxConc} / 100;
  for (int a = 1; a <= d.numAngles; ++a) {
    const QColor colour = PaletteColour(a + 1);
    for (int c = 1; c < d.numConcs; ++c) {
      if (d.intensity[c][a] < 0) SetDeletedPointStyle();
      picConcDep_->Circle(d.conc[c], d.cOverR[c][a], radius, colour);
      SetLivePointStyle();
      picConcDep_->SetFillStyle(FillStyle::Transparent);
    }
  }
  RingDust(picConcDep_, PreviewPlot::ConcDep);
}

void SLSMain::ApplyAngDepLimits() {
  picAngDep_->SetScale(0, angDepYmax_->Number(), 1, angDepYmin_->Number());
  DrawAngDepPoints();
}

void SLSMain::ApplyConcDepLimits() {
  picConcDep_->SetScale(0, concDepYmax_->Number(), 1.2 * double{state_.data.maxConc},
                        concDepYmin_->Number());
  DrawConcDepPoints();
}

}  // namespace vorlane::ui
