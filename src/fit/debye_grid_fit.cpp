// The Debye random-coil grid search: apparent Rg and R(q=0) of one concentration.
//
// The result is defined by an exhaustive scan (trial R0 outer, Rg inner, the first strict
// minimum of a merit whose running sum is rounded to float after every term). This file returns
// exactly that result without evaluating every grid point: P(u) is computed once per Rg and
// point, and for each Rg a rigorous lower bound on every trial's float merit (from the exact
// quadratic in R0 and a bound on all rounding) rules out the trials that cannot reach the best
// merit met so far. Whenever a division by zero or an overflow could happen, the scan falls back
// to evaluating every point, so that it fails at the same grid point as the plain scan would.
// Built with -ffp-contract=off: a fused multiply-add would change the merits.
#include "fit/debye_grid_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "fit/guinier_fit.h"
#include "state/errors.h"
#include "text/number_text.h"

namespace vorlane::fit {

namespace {

constexpr int kTrials = 100;
constexpr float kNoMerit = 1e15f;
// The smallest double that rounds to a float infinity (the largest float plus half its last
// place). A running sum that reaches it has left the single-precision range.
constexpr double kFloatOverflow = 0x1.ffffffp+127;
// Progress is reported once per this many Rg values, that is every 3200 grid points.
constexpr int64_t kRgPerReport = 32;
// Below this bound on every merit of an Rg no partial sum can come near the float range.
constexpr double kSafeMerit = 1e37;

constexpr char kZeroStepMessage[] = "The Rg step of the Debye grid must not be 0.";
constexpr char kNanStepMessage[] = "The Rg step of the Debye grid is not a number.";
constexpr char kTrialOverflowMessage[] =
    "Overflow in the Debye grid fit: a trial R(q=0) lies beyond the range of single precision "
    "(about 3.4E+38). Narrow the intensity band.";
constexpr char kMeritOverflowMessage[] =
    "Overflow in the Debye grid fit: a sum of squared residuals lies beyond the range of single "
    "precision (about 3.4E+38).";
constexpr char kCurveOverflowMessage[] =
    "Overflow while drawing the fitted Debye curve: a value of R lies beyond the range of single "
    "precision (about 3.4E+38).";

std::string StallMessage(float rg) {
  return "The Rg step of the Debye grid is too small to change Rg at Rg = " +
         text::DisplayForm(rg) + "; use a larger step.";
}

std::string GridZeroMessage(float rg) {
  return "Division by zero in the Debye function P(u): u = (q Rg)^2 is 0 at Rg = " +
         text::DisplayForm(rg) + ".";
}

std::string CurveZeroMessage(float rgApp) {
  if (rgApp == 0) {
    return "Division by zero in the Debye function P(u) while drawing the fitted curve: Rg is 0 "
           "because no grid point gave a fit. Check the Rg range and step.";
  }
  return "Division by zero in the Debye function P(u) while drawing the fitted curve: "
         "u = (q Rg)^2 is 0 at the left end of the plot.";
}

std::string CurveRootMessage(float xMax) {
  return "Square root of a negative number while drawing the fitted Debye curve: the plot's q^2 "
         "axis ends at " +
         text::DisplayForm(xMax) + ".";
}

// u = (q Rg 1e-8)^2, Rg converted from Angstrom to cm. Every caller uses this one expression so
// that the scan and the curve see the same values.
inline double DebyeU(double q, float rg) {
  const double t = q * rg * 1e-8;
  return t * t;
}

// P(u) without an exception, for the inner loops: false where the denominator u^2 is 0.
inline bool TryDebyeP(double u, double& p) {
  const double uSquared = u * u;
  if (uSquared == 0) return false;
  p = 2.0 * (std::exp(-u) + u - 1.0) / uSquared;
  return true;
}

// The merit of one grid point over its first `count` points, computed as the scan defines it:
// each term in double, the running sum rounded to float after every addition. False when the
// sum leaves the float range.
inline bool Merit(const double* r, const double* p, int count, float r0, float& merit) {
  const double x = r0;
  float sum = 0;
  for (int i = 0; i < count; ++i) {
    const double d = r[i] - x * p[i];
    const double wide = static_cast<double>(sum) + d * d;
    if (wide >= kFloatOverflow) return false;
    sum = static_cast<float>(wide);
  }
  merit = sum;
  return true;
}

bool InRange(float rg, const DebyeGrid& grid) {
  return grid.rgStep > 0 ? rg <= grid.largeRg : rg >= grid.largeRg;
}

// The Rg values the scan visits: how many, or why the counter cannot run.
struct RgRun {
  enum class Kind { Runs, Zero, NotANumber, Stalls };
  Kind kind = Kind::Runs;
  int64_t count = 0;
  float stallsAt = 0;  // the value the counter cannot leave
};

// Runs the float counter exactly as the scan does. A fixed step can stop moving it part way:
// once the counter's last place exceeds twice the step, adding the step rounds back to the
// same value (1 + 1 + ... stops at 16777216), so every addition is checked.
RgRun RunRgCounter(const DebyeGrid& grid) {
  RgRun run;
  if (std::isnan(grid.rgStep)) {
    run.kind = RgRun::Kind::NotANumber;
    return run;
  }
  if (grid.rgStep == 0) {
    run.kind = RgRun::Kind::Zero;
    return run;
  }
  for (float rg = grid.smallRg; InRange(rg, grid);) {
    ++run.count;
    const float next = rg + grid.rgStep;
    if (next == rg) {
      run.kind = RgRun::Kind::Stalls;
      run.stallsAt = rg;
      return run;
    }
    rg = next;
  }
  return run;
}

// Calls the caller's progress function once per kRgPerReport Rg values, never going backwards
// (the exact scan may start again after the bounded one gave up).
class ProgressGate {
 public:
  ProgressGate(const DebyeProgress& progress, int64_t rgCount)
      : progress_(progress), rgCount_(rgCount) {}

  // False when the caller asked to stop.
  bool Report(int64_t rgDone) {
    if (!progress_ || rgDone % kRgPerReport != 0) return true;
    reported_ = std::max(reported_, static_cast<double>(rgDone) / static_cast<double>(rgCount_));
    return progress_(reported_);
  }

 private:
  const DebyeProgress& progress_;
  int64_t rgCount_;
  double reported_ = 0;
};

struct ScanInput {
  std::array<double, kMaxFitPoints> q{};
  std::array<double, kMaxFitPoints> r{};
  int n = 0;
  std::array<float, kTrials> trial{};
  // Trials 0..rows-1 exist; when rows < kTrials, trial `rows` overflowed as it was formed.
  int rows = kTrials;
  // A trial value met before in the row order: its merits equal the earlier row's, so it can
  // never be chosen (ties go to the earlier row) and never fail first.
  std::array<bool, kTrials> repeat{};
  DebyeGrid grid;
  int64_t rgCount = 0;
};

struct ScanResult {
  enum class End { Done, Failed, Cancelled, NeedsExactScan };
  End end = End::Done;
  bool found = false;
  float merit = kNoMerit;
  float rg = 0;
  float r0 = 0;
  int64_t evaluated = 0;
  std::string message;
};

ScanResult GiveUp() {
  ScanResult result;
  result.end = ScanResult::End::NeedsExactScan;
  return result;
}

// The trial nearest to target. The trials are monotonic in the row index (each is the rounding
// of a monotonic sequence), either way.
int NearestTrial(const std::array<double, kTrials>& x, double target) {
  if (std::isnan(target)) return 0;
  const bool rising = x[kTrials - 1] >= x[0];
  int low = 0;
  int high = kTrials - 1;
  while (high - low > 1) {
    const int mid = (low + high) / 2;
    if ((x[mid] <= target) == rising) {
      low = mid;
    } else {
      high = mid;
    }
  }
  return std::fabs(x[low] - target) <= std::fabs(x[high] - target) ? low : high;
}

// The scan with lower bounds. Valid only while no division by zero or overflow can occur; it
// gives up (NeedsExactScan) at the first Rg where one might.
ScanResult ScanWithBounds(const ScanInput& in, ProgressGate& gate) {
  const int n = in.n;
  const double* r = in.r.data();

  double sumRR = 0;
  for (int i = 0; i < n; ++i) sumRR += r[i] * r[i];
  double largestTrial = 0;
  for (int j = 0; j < kTrials; ++j) {
    largestTrial = std::max(largestTrial, std::fabs(double{in.trial[j]}));
  }

  // The float merit S of trial x is bounded below by
  //   (Q(x) - quadSlack * Z(x)) * sumShrink - tinySlack,
  // where Q(x) = A x^2 - 2 B x + C is the exact sum of squares as computed here,
  // Z(x) = A x^2 + 2 M |x| + C = sum (|R| + |x P|)^2 bounds every magnitude involved,
  // quadSlack covers the double rounding of the sums, of Q and of each term (about n + 8 units
  // of 2^-53, taken twice over), sumShrink the float rounding of n running additions (one unit
  // of 2^-24 plus one of 2^-53 each, taken twice over), tinySlack the absolute rounding of
  // subnormal floats.
  const double quadSlack = (n + 12) * 0x1p-52;
  const double sumShrink = 1.0 - (n + 1) * 0x1p-23;
  const double tinySlack = (n + 1) * 0x1p-149;

  ScanResult best;
  int bestRow = kTrials;
  std::array<double, kMaxFitPoints> p{};
  std::array<double, kTrials> lower{};
  std::array<double, kTrials> x{};
  std::array<double, kTrials> absX{};
  std::array<int, kTrials> origin{};  // the first row with the same trial value
  for (int j = 0; j < kTrials; ++j) {
    x[j] = in.trial[j];
    absX[j] = std::fabs(x[j]);
    origin[j] = in.repeat[j] ? origin[j - 1] : j;
  }

  float rg = in.grid.smallRg;
  for (int64_t k = 0; k < in.rgCount; ++k, rg = rg + in.grid.rgStep) {
    if (!gate.Report(k)) {
      best.end = ScanResult::End::Cancelled;
      best.evaluated = k * kTrials;
      return best;
    }
    double a = 0;
    double b = 0;
    double m = 0;
    for (int i = 0; i < n; ++i) {
      if (!TryDebyeP(DebyeU(in.q[i], rg), p[i])) return GiveUp();
      const double rp = r[i] * p[i];
      a += p[i] * p[i];
      b += rp;
      m += std::fabs(rp);
    }
    const double worst = (a * largestTrial + 2 * m) * largestTrial + sumRR;
    if (!(worst < kSafeMerit)) return GiveUp();

    // First a bound for the whole Rg: no trial does better than the best R0 of all, C - B^2/A,
    // less the same slack taken at the largest trial. (|P| is either 0 or above 1e-140, so A is
    // 0 or far from the subnormal range.) Most Rg values end here.
    const double threshold = best.found ? best.merit : kNoMerit;
    const double least = a > 0 ? sumRR - b * b / a : sumRR;
    if ((least - quadSlack * worst) * sumShrink - tinySlack > threshold) continue;

    // Branch-free so that it vectorises.
    for (int j = 0; j < kTrials; ++j) {
      const double quad = (a * x[j] - 2 * b) * x[j] + sumRR;
      const double size = (a * absX[j] + 2 * m) * absX[j] + sumRR;
      lower[j] = (quad - quadSlack * size) * sumShrink - tinySlack;
    }

    // The most promising trial first, so that its merit rules out more of the others.
    auto visit = [&](int j) {
      if (in.repeat[j] || lower[j] > (best.found ? best.merit : kNoMerit)) return true;
      float merit;
      if (!Merit(r, p.data(), n, in.trial[j], merit)) return false;
      // Rg only grows in scan order within a row, so an equal merit wins only from an earlier
      // row.
      const bool better = best.found ? (merit < best.merit || (merit == best.merit && j < bestRow))
                                     : merit < kNoMerit;
      if (better) {
        best.found = true;
        best.merit = merit;
        best.rg = rg;
        best.r0 = in.trial[j];
        bestRow = j;
      }
      return true;
    };
    const int first = origin[NearestTrial(x, a > 0 ? b / a : 0)];
    if (!visit(first)) return GiveUp();
    for (int j = 0; j < kTrials; ++j) {
      if (j != first && !visit(j)) return GiveUp();
    }
  }
  best.end = ScanResult::End::Done;
  best.evaluated = in.rgCount * kTrials;
  return best;
}

// Every grid point evaluated, Rg outer, with each row's first failure recorded: the plain scan
// stops at the first failure in its order (row by row), so rows after the first failing row do
// not count, and the failing row counts only up to its failure.
ScanResult ScanExactly(const ScanInput& in, ProgressGate& gate) {
  struct RowBest {
    float merit = std::numeric_limits<float>::infinity();
    float rg = 0;
  };
  std::array<RowBest, kTrials> rows{};
  const int n = in.n;
  std::array<double, kMaxFitPoints> p{};

  int failRow = in.rows;  // rows from here on are never reached
  int64_t failAt = 0;     // index of the Rg at which failRow fails
  std::string failMessage = in.rows < kTrials ? kTrialOverflowMessage : "";

  float rg = in.grid.smallRg;
  for (int64_t k = 0; k < in.rgCount && failRow > 0; ++k, rg = rg + in.grid.rgStep) {
    if (!gate.Report(k)) {
      ScanResult cancelled;
      cancelled.end = ScanResult::End::Cancelled;
      cancelled.evaluated = k * kTrials;
      return cancelled;
    }
    // Points before the first zero denominator are summed; the scan fails on reaching it.
    int live = n;
    for (int i = 0; i < n; ++i) {
      if (!TryDebyeP(DebyeU(in.q[i], rg), p[i])) {
        live = i;
        break;
      }
    }
    for (int j = 0; j < failRow; ++j) {
      if (in.repeat[j]) continue;
      float merit;
      if (!Merit(in.r.data(), p.data(), live, in.trial[j], merit)) {
        failRow = j;
        failAt = k;
        failMessage = kMeritOverflowMessage;
        break;
      }
      if (live < n) {
        failRow = j;
        failAt = k;
        failMessage = GridZeroMessage(rg);
        break;
      }
      if (merit < rows[j].merit) rows[j] = {merit, rg};
    }
  }

  ScanResult result;
  for (int j = 0; j <= std::min(failRow, kTrials - 1); ++j) {
    if (in.repeat[j] || !(rows[j].merit < result.merit)) continue;
    result.found = true;
    result.merit = rows[j].merit;
    result.rg = rows[j].rg;
    result.r0 = in.trial[j];
  }
  if (failRow < kTrials) {
    result.end = ScanResult::End::Failed;
    result.evaluated = failRow * in.rgCount + failAt;
    result.message = failMessage;
  } else {
    result.end = ScanResult::End::Done;
    result.evaluated = kTrials * in.rgCount;
  }
  return result;
}

void DrawCurve(float rgApp, float rq0, float xMax, std::vector<PlotPoint>& curve) {
  curve.reserve(100);
  for (int k = 1; k <= 100; ++k) {
    const double bigQ = static_cast<double>(k) * xMax * 1e10 / 100;  // q^2, cm^-2
    if (bigQ < 0) throw ArithmeticError(CurveRootMessage(xMax));
    const double u = DebyeU(std::sqrt(bigQ), rgApp);
    double p;
    if (!TryDebyeP(u, p)) throw ArithmeticError(CurveZeroMessage(rgApp));
    const double y = rq0 * p;
    if (std::fabs(y) >= kFloatOverflow) throw ArithmeticError(kCurveOverflowMessage);
    curve.push_back({static_cast<float>(bigQ / 1e10), static_cast<float>(y)});
  }
}

// Where the best point lies on the border: the first or last Rg the float counter reaches, or the
// lowest or highest trial R(q=0) of the band.
DebyeGridEdge EdgeOf(const ScanInput& in, const ScanResult& scan) {
  DebyeGridEdge edge;
  float lastRg = in.grid.smallRg;
  for (int64_t k = 1; k < in.rgCount; ++k) lastRg = lastRg + in.grid.rgStep;
  const float lowRg = std::min(in.grid.smallRg, lastRg);
  const float highRg = std::max(in.grid.smallRg, lastRg);
  edge.rgLow = scan.rg == lowRg;
  edge.rgHigh = scan.rg == highRg;
  if (in.rows > 0) {
    const auto [lowest, highest] =
        std::minmax_element(in.trial.begin(), in.trial.begin() + in.rows);
    edge.bandLow = scan.r0 == *lowest;
    edge.bandHigh = scan.r0 == *highest;
  }
  return edge;
}

}  // namespace

float DebyeGridTotal(float smallRg, float largeRg, float rgStep) {
  return 100.0f * std::fabs(largeRg - smallRg) / rgStep;
}

int DebyeLivePoints(const DataSet& d, int conc) {
  if (conc < 0 || conc >= kConcExtent) return 0;
  int n = 0;
  for (int a = 1; a <= std::min<int>(d.numAngles, kMaxFitPoints); ++a) {
    if (d.intensity[conc][a] > 0) ++n;
  }
  return n;
}

std::string GridEdgeAdvice(const DebyeGridEdge& e, float rgApp, const DebyeGrid& grid) {
  if (!e.Any()) return {};
  std::string advice = "At the edge of the grid: widen ";
  if (e.rgLow || e.rgHigh) {
    const char* side = e.rgLow && e.rgHigh ? "on both sides of " : e.rgLow ? "below " : "above ";
    advice += std::string("the Rg range ") + side + text::DisplayForm(rgApp) + " A";
    if (e.bandLow || e.bandHigh) advice += " and ";
  }
  if (e.bandLow || e.bandHigh) {
    advice += "the R(q=0) band beyond +/-" + text::DisplayForm(std::fabs(grid.intBand)) + "%";
  }
  return advice + "; the best fit may lie outside it.";
}

DebyeGrid GridInUse(const AppState& s) {
  DebyeGrid grid;
  if (s.rgStep != 0 && s.largeRg != 0) grid = {s.smallRg, s.largeRg, s.rgStep, s.intBand};
  return grid;
}

double DebyeP(double u) {
  double p;
  if (!TryDebyeP(u, p)) {
    throw ArithmeticError("Division by zero in the Debye function P(u): u^2 is 0.");
  }
  return p;
}

DebyeOutcome DebyeGridFitFrom(const DataSet& data, int16_t conc, const DebyeGrid& grid,
                              const std::optional<DebyeGrid>& part, float xMax, FitPoints& points) {
  if (part) {
    DebyeOutcome r = DebyeGridFit(data, conc, *part, xMax, points);
    // A best point inside the part is the whole grid's best point too; one on a border the
    // part cut may not be.
    const std::optional<DebyeGrid> whole = DebyeSubGrid(grid, grid.smallRg, grid.largeRg);
    const bool cutLow = r.edge.rgLow && part->smallRg != grid.smallRg;
    const bool cutHigh = r.edge.rgHigh && (!whole || part->largeRg != whole->largeRg);
    if (r.status == DebyeOutcome::Status::Fitted && !cutLow && !cutHigh) return r;
  }
  return DebyeGridFit(data, conc, grid, xMax, points);
}

std::optional<DebyeGrid> DebyeSubGrid(const DebyeGrid& grid, float low, float high) {
  if (!(grid.rgStep > 0)) return std::nullopt;
  const RgRun run = RunRgCounter(grid);
  if (run.kind != RgRun::Kind::Runs) return std::nullopt;
  std::optional<float> first;
  std::optional<float> last;
  float rg = grid.smallRg;
  for (int64_t k = 0; k < run.count; ++k) {
    if (!first && rg >= low) first = rg;
    if (rg <= high) last = rg;
    rg = rg + grid.rgStep;
  }
  if (!first || !last || *last < *first) return std::nullopt;
  DebyeGrid part = grid;
  part.smallRg = *first;
  part.largeRg = *last;
  return part;
}

std::optional<int64_t> DebyeRgCount(const DebyeGrid& grid) {
  const RgRun run = RunRgCounter(grid);
  if (run.kind != RgRun::Kind::Runs) return std::nullopt;
  return run.count;
}

DebyeOutcome DebyeGridFit(const DataSet& data, int16_t conc, const DebyeGrid& grid, float xMax,
                          FitPoints& points, const DebyeProgress& progress) {
  if (conc < 0 || conc >= kConcExtent) {
    throw std::out_of_range("DebyeGridFit: concentration index " + std::to_string(conc) +
                            " outside 0.." + std::to_string(kConcExtent - 1));
  }
  DebyeOutcome out;
  const int numAngles = std::clamp<int>(data.numAngles, 0, kMaxFitPoints);
  const auto& intensity = data.intensity[conc];
  const auto& rayleigh = data.rayleigh[conc];

  ScanInput in;
  for (int a = 1; a <= numAngles; ++a) {
    if (!(intensity[a] > 0)) continue;
    in.q[in.n] = data.q[a];
    in.r[in.n] = rayleigh[a];
    ++in.n;
    points.x[in.n] = data.q[a];
    points.y[in.n] = rayleigh[a];
    points.sigma[in.n] = 1;
  }
  if (in.n == 0) {
    out.status = DebyeOutcome::Status::NoPoints;
    out.message = SkippedMessage(conc);
    return out;
  }

  const RgRun run = RunRgCounter(grid);
  if (run.kind != RgRun::Kind::Runs) {
    out.status = DebyeOutcome::Status::ZeroStep;
    out.message = run.kind == RgRun::Kind::Zero         ? kZeroStepMessage
                  : run.kind == RgRun::Kind::NotANumber ? kNanStepMessage
                                                        : StallMessage(run.stallsAt);
    return out;
  }
  in.grid = grid;
  in.rgCount = run.count;

  // The reference reading: the first one not deleted, even a reading of exactly 0.
  float r1 = 0;
  for (int a = 1; a <= numAngles; ++a) {
    if (intensity[a] >= 0) {
      r1 = rayleigh[a];
      break;
    }
  }

  out.rgApp = 0;
  out.rq0 = 1;
  const double deltaWide = 0.0002 * grid.intBand * r1;
  if (std::fabs(deltaWide) >= kFloatOverflow) {
    out.status = DebyeOutcome::Status::Failed;
    out.message = kTrialOverflowMessage;
    return out;
  }
  const float delta = static_cast<float>(deltaWide);
  bool finite = true;
  for (int j = 0; j < kTrials; ++j) {
    const double wide = (1.0 - grid.intBand / 100.0) * r1 + static_cast<double>(j + 1) * delta;
    if (std::fabs(wide) >= kFloatOverflow) {
      in.rows = j;
      break;
    }
    in.trial[j] = static_cast<float>(wide);
    finite = finite && std::isfinite(in.trial[j]);
    for (int earlier = 0; earlier < j && !in.repeat[j]; ++earlier) {
      in.repeat[j] = in.trial[earlier] == in.trial[j];
    }
  }
  for (int i = 0; i < in.n; ++i) finite = finite && std::isfinite(in.q[i] + in.r[i]);

  ProgressGate gate(progress, in.rgCount);
  ScanResult scan;
  scan.end = ScanResult::End::NeedsExactScan;
  if (finite && in.rows == kTrials) scan = ScanWithBounds(in, gate);
  if (scan.end == ScanResult::End::NeedsExactScan) scan = ScanExactly(in, gate);

  if (scan.end == ScanResult::End::Cancelled) {
    out.status = DebyeOutcome::Status::Cancelled;
    out.rgApp = 0;
    out.rq0 = 0;
    out.evaluated = scan.evaluated;
    return out;
  }
  if (scan.found) {
    out.rgApp = scan.rg;
    out.rq0 = scan.r0;
    out.bestMerit = scan.merit;
    out.edge = EdgeOf(in, scan);
  }
  out.evaluated = scan.evaluated;
  if (scan.end == ScanResult::End::Failed) {
    out.status = DebyeOutcome::Status::Failed;
    out.message = scan.message;
    return out;
  }

  out.rgShown = true;
  try {
    DrawCurve(out.rgApp, out.rq0, xMax, out.curve);
  } catch (const ArithmeticError& e) {
    out.status = DebyeOutcome::Status::Failed;
    out.message = e.what();
  }
  return out;
}

}  // namespace vorlane::fit
