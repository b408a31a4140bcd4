// Readings that look like dust in the beam, found from the data: robust fits in the angular and the
// concentration view, and the readings that stand out of both by too many robust deviations.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "fit/formalism_fit.h"
#include "state/app_state.h"

namespace vorlane::fit {

// The view that caught a reading: its concentration's fit against q^2, or its angle's line of
// c/R against c.
enum class DustView { Angular, Concentration };

// "angular", "concentration": as the batch tool's JSON names them.
const char* DustViewKey(DustView view);

// The threshold a reading must pass, in robust standard deviations.
inline constexpr double kDefaultDustSigmas = 4.0;
// A reading too high (c/R too low) is what dust does: it needs only this share of the threshold.
// A reading too low needs the whole of it.
inline constexpr double kDustSignShare = 0.9;
// The smallest relative scatter of c/R the screen assumes, so that near-perfect data (a robust
// scale near 0) make no suspects of rounding.
inline constexpr double kDustNoiseFloor = 0.002;

// What an analysis does with the readings that look like dust: nothing, report them, or delete
// them (after the deletions asked for) and report them.
enum class DustMode { Off, Suggest, Delete };

struct DustSettings {
  double sigmas = kDefaultDustSigmas;
  double signShare = kDustSignShare;
  // The ordinate of the angular view (the Debye formalism, which has no polynomial, uses Berry's).
  Formalism formalism = Formalism::Berry;
  // The order of the route's angular polynomial: the angular view fits at least order 2 where a
  // concentration has the readings for it, and each concentration keeps order + 3 live readings.
  int order = 1;
  // The angles each concentration's route fits (first and last, 0 for all): a reading in them is
  // suggested only while that range keeps the order + 2 readings its fit needs.
  std::array<int, kConcExtent> fitFirst{};
  std::array<int, kConcExtent> fitLast{};
};

struct DustSuggestion {
  int conc = 0;   // 1 .. numConcs - 1
  int angle = 0;  // 1 .. numAngles
  DustView view = DustView::Angular;
  double sigmas = 0;    // the size of its residual in that view, in robust standard deviations
  bool tooHigh = true;  // the reading lies above the fit (c/R below it), as dust makes it
  double angleDeg = 0;  // for the texts

  bool operator==(const DustSuggestion&) const = default;
};

// The readings to set aside, ordered by concentration and angle. Only fittable readings are
// judged; deleted and set-aside ones are left as they are. At most a quarter of a concentration's
// live readings is suggested, a concentration keeps order + 3 and an angle two live readings;
// where the caps bite, the largest residuals are kept.
std::vector<DustSuggestion> FindDust(const DataSet& data, const DustSettings& settings);

// "#2 at 30°": the concentration and the angle of a suggestion as the windows name it.
std::string DustPlace(const DustSuggestion& suggestion);

// "3 readings look like dust: #2 at 30°, #4 at 50°, #1 at 40°"; "No reading looks like dust."
// for none.
std::string DustSummary(const std::vector<DustSuggestion>& suggestions);

// The plot of the main window that shows a view's trend: "Angular Dependence" (c/R against
// sin^2(theta/2), one colour per concentration) or "Concentration Dependence" (c/R against c, one
// colour per angle).
const char* DustViewPlot(DustView view);

// Why a reading is suggested, in the terms of the plots that draw it. Both draw c/R, so a
// reading raised as dust raises it lies below its trend there: "Reading 2:1 (#2 at 30°): its c/R
// lies 12.3 robust SDs below the trend of concentration #2 in Angular Dependence, as a raised
// intensity puts it: it looks like dust."
std::string DustReason(const DustSuggestion& suggestion);

}  // namespace vorlane::fit
