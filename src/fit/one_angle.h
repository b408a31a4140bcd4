// The Debye plot at one angle: c/R of each solution at a single angle, corrected to q = 0 with an
// assumed radius or not at all, for Mw and A2 from c/R against c when Rg cannot be measured.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "state/app_state.h"

namespace vorlane::fit {

// Why the one-angle route gives no radius, as the summary and the batch tool say it.
inline constexpr const char* kRgNotMeasured = "Rg: not measured at one angle";

// The Mw error the bias bound keeps to: q^2 Rg^2 / 3 = 0.01 without a correction.
inline constexpr double kOneAngleBiasLimit = 0.01;

// The angle the route takes when none is chosen: the one nearest 90 degrees among the angles
// that still hold a live solution reading (any angle when none does); 0 for a file without
// angles. Of two at the same distance, the lower.
int DefaultOneAngle(const DataSet& data);

// Whether some angle still holds a live solution reading: without one the route has nothing to
// plot or fit.
bool AnyAngleWithReadings(const DataSet& data);

// What the route's command says when no angle holds a live solution reading.
inline constexpr const char* kNoAngleWithReadings =
    "No angle has a live reading left: every solution reading is deleted, so the Debye plot at "
    "one angle has nothing to fit.\rRestore readings first: No (Revert!) restores them all, Undo "
    "takes back the last deletion.";

// The angle whose value in degrees is deg to within 0.05 degrees; std::nullopt when none is.
std::optional<int> AngleAtDegrees(const DataSet& data, double deg);

// "75 (angle 5) and 90 (angle 6)": the one or two angles of the file nearest deg, for a refusal.
std::string NearestAnglesText(const DataSet& data, double deg);

// The Guinier factor exp(-q^2 Rg^2 / 3) at angle a for a radius in Angstrom (1 for 0).
double GuinierFactor(const DataSet& data, int angle, double rg);

// The radius (Angstrom) below which c/R at this q, taken as c/R(q=0), puts Mw less than 1 % low:
// sqrt(3 * 0.01) / q. 0 for q = 0.
double BiasBoundRg(double q);

struct OneAngleValue {
  float rq0 = 0;       // R at the angle divided by the Guinier factor; 0 when there is none
  std::string reason;  // why there is none (the reading deleted or set aside); empty otherwise
};

// Solution c's ratio at the angle, R as read, or why it has none. An assumed radius is applied
// to all the solutions at once (CorrectToZeroAngle).
OneAngleValue OneAngleRq0(const DataSet& data, int conc, int angle, double assumedRg);

// Brings each solution's rq0 (R at its angle, angleOf[c]) to q = 0 with the Guinier factor P of
// assumedRg (nothing for 0). Under the Zimm equation c/R = 1/(K Mw P) + 2 A2 c / K only the first
// term carries P, so each c/R is lowered by (1 - P) times the intercept of c/R against c (a fit
// of the given order): the intercept becomes 1/(K Mw) and the slope, so A2, stays as measured.
// A solution whose corrected c/R would not be positive is left out (rq0 0).
void CorrectToZeroAngle(const DataSet& data, ConcFloats& rq0, const ConcInts& angleOf,
                        double assumedRg, int16_t order);

// The route taken in state as the batch analysis takes it, for the window that shows it: the
// route (its angle and radius), every solution's angle (guinierLow and guinierHigh), its rq0
// (OneAngleRq0) and why it has no radius (kRgNotMeasured, or why it is left out); no apparent
// radius, no Rg(c=0) and no Rg vs c or zero-concentration line in force. Returns the solutions
// left out, with why, in order.
std::vector<std::pair<int, std::string>> ApplyOneAngle(AppState& state, int angle,
                                                       double assumedRg);

// The angle the Debye plot at one angle took (the route's, the first solution's that had one, so
// a solution deleted or left out of a session does not hide it); 0 on another route or when no
// solution took one.
int OneAngleInForce(const AppState& state);

// The route's lines for a person: the angle, its q, and either the correction assumed or the
// bias bound. The same words in the batch tool, the summary and the report.
std::string OneAngleRouteText(const DataSet& data, int angle, double assumedRg);

// What the y axis of c/R against c at one angle shows: c/R at the angle ("c/R at 90°"), or, with
// a radius assumed, c/R corrected to q = 0 ("c/R(q=0)"); the note under it says which
// ("not corrected to q = 0", "corrected with Rg = 30 Å").
struct OneAngleAxisWords {
  std::string caption;
  std::string note;
};
OneAngleAxisWords OneAngleYAxisWords(const DataSet& data, int angle, double assumedRg);

}  // namespace vorlane::fit
