// The main window's dust commands: Find Dust rings the readings the screen suggests on both
// dependence plots and counts them; Delete Suggested deletes them as one step.
#include <QPushButton>
#include <cmath>
#include <vector>

#include "fit/batch_analysis.h"
#include "fit/dust_screen.h"
#include "plot/palette.h"
#include "plot/plot_surface.h"
#include "state/screening_history.h"
#include "text/number_text.h"
#include "ui/main/sls_main.h"
#include "ui/widgets/entry_box.h"
#include "ui/widgets/widget_factory.h"

namespace vorlane::ui {

namespace {

// The ring is drawn this much wider than the point it marks, and thicker than a point's outline:
// the points' own colours run through the whole palette.
constexpr double kRingScale = 2.4;
constexpr int kRingWidth = 3;

double RingRadius(const DataSet& d, geometry::PreviewPlot which) {
  return kRingScale * (which == geometry::PreviewPlot::AngDep ? 0.01 : double{d.maxConc} / 100);
}

// The screen as the batch analysis takes it, on the route the comparison recommended for this
// very file, else on Berry's ordinate.
fit::BatchOptions ScreenFor(const AppState& state) {
  fit::BatchOptions screen;
  const RecommendedRoute& r = state.recommendedRoute;
  screen.route.method = AngularMethod::Berry;
  if (r.present && r.file == state.dataFilePath) screen.route = r.route;
  screen.dust = fit::DustMode::Suggest;
  return screen;
}

}  // namespace

const std::vector<fit::DustSuggestion>& SLSMain::CurrentDust() {
  if (!dust_.empty() && (state_.openCount != dustOpenCount_ || state_.data.intensity != dustFor_)) {
    dust_.clear();
  }
  if (cmdDeleteSuggested_ != nullptr) cmdDeleteSuggested_->setEnabled(!dust_.empty());
  return dust_;
}

void SLSMain::FindDust() {
  if (state_.data.numAngles == 0) return;
  dustScreen_ = ScreenFor(state_);
  dust_ = fit::TakeScreening(state_, dustScreen_);
  dustFor_ = state_.data.intensity;
  dustOpenCount_ = state_.openCount;
  GiveRingsRoom(picAngDep_, angDepYmax_, angDepYmin_, geometry::PreviewPlot::AngDep);
  GiveRingsRoom(picConcDep_, concDepYmax_, concDepYmin_, geometry::PreviewPlot::ConcDep);
  DrawAngDepPoints();
  DrawConcDepPoints();
  const char* const them = dust_.size() == 1 ? "it" : "them";
  SetInfo(fit::DustSummary(dust_) + (dust_.empty()
                                         ? std::string()
                                         : std::string("\r\nDelete Suggested deletes ") + them +
                                               " as one step; Undo takes " + them + " back."));
}

void SLSMain::DeleteSuggested() {
  const std::vector<fit::DustSuggestion> dust = CurrentDust();
  if (dust.empty()) return;
  // The deletion disables this button; the focus would pass on to the next box in the chain with
  // its text selected, for the next key to replace a limit. Find Dust takes it instead.
  if (cmdDeleteSuggested_->hasFocus()) cmdFindDust_->setFocus(Qt::OtherFocusReason);
  // Deleted as one step by the screen that ringed them, on the same readings: the same readings.
  fit::BatchOptions screen = dustScreen_;
  screen.dust = fit::DustMode::Delete;
  const std::vector<fit::DustSuggestion> deleted = fit::TakeScreening(state_, screen);
  std::string places;
  for (const fit::DustSuggestion& d : deleted) {
    places += (places.empty() ? "" : ", ") + DustPlace(d);
  }
  ScreeningChanged("Deleted " + std::to_string(deleted.size()) +
                   (deleted.size() == 1 ? " reading" : " readings") + " that looked like dust: " +
                   places + ". Undo takes " + (deleted.size() == 1 ? "it" : "them") + " back.");
}

void SLSMain::RingDust(plot::PlotSurface* plot, geometry::PreviewPlot which) {
  const std::vector<fit::DustSuggestion>& dust = CurrentDust();
  if (dust.empty()) return;
  const DataSet& d = state_.data;
  const double radius = RingRadius(d, which);
  plot->SetFillStyle(plot::FillStyle::Transparent);
  plot->SetDrawWidth(kRingWidth);
  for (const fit::DustSuggestion& s : dust) {
    const geometry::PreviewPosition at = geometry::PreviewPointPosition(
        d, which, {static_cast<int16_t>(s.conc), static_cast<int16_t>(s.angle)});
    plot->Circle(at.x, at.y, radius, plot::PaletteColour(12));
  }
  plot->SetDrawWidth(2);
}

void SLSMain::GiveRingsRoom(plot::PlotSurface* plot, EntryBox* yMax, EntryBox* yMin,
                            geometry::PreviewPlot which) {
  const std::vector<fit::DustSuggestion>& dust = CurrentDust();
  if (dust.empty()) return;
  const DataSet& d = state_.data;
  std::vector<double> ys;
  for (const fit::DustSuggestion& s : dust) {
    ys.push_back(geometry::PreviewPointPosition(
                     d, which, {static_cast<int16_t>(s.conc), static_cast<int16_t>(s.angle)})
                     .y);
  }
  const plot::UserScale& scale = plot->Scale();
  const geometry::PreviewYLimits now{yMax->Number(), yMin->Number()};
  const geometry::PreviewYLimits roomy =
      geometry::RoomForRings(now, ys, RingRadius(d, which), std::abs(scale.right - scale.left),
                             plot->width(), plot->height(), kRingWidth);
  if (roomy.top == now.top && roomy.bottom == now.bottom) return;
  // The boxes show the limits the plot is drawn on.
  if (roomy.top != now.top) yMax->SetValue(Q(text::DisplayForm(roomy.top)));
  if (roomy.bottom != now.bottom) yMin->SetValue(Q(text::DisplayForm(roomy.bottom)));
  plot->SetScale(scale.left, yMax->Number(), scale.right, yMin->Number());
}

std::string SLSMain::DustTip(int conc, int angle) {
  for (const fit::DustSuggestion& s : CurrentDust()) {
    if (s.conc == conc && s.angle == angle) return fit::DustReason(s);
  }
  return {};
}

}  // namespace vorlane::ui
