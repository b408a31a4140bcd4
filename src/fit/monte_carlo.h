// The whole uncertainty budget of an analysis by Monte Carlo: the inputs drawn again and again
// within their uncertainties, the analysis repeated as it stands on each draw, and the spread
// of Mw, Rg and A2 that results, with each source's share of it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fit/batch_analysis.h"
#include "state/app_state.h"

namespace vorlane::fit {

// What is drawn. Readings: each solution's readings about its angular fit, with the relative
// residual variance of that fit (a normal draw). StandardReading: the standard's reading with the
// file's standardIntensityErr. RayleighRatio: the standard's Rayleigh ratio, relative. ConcCommon:
// one relative error shared by every concentration (the stock solution). ConcEach: one relative
// error per concentration (the dilutions). DnDc: dn/dc with its standard uncertainty.
enum class McSource { Readings, StandardReading, RayleighRatio, ConcCommon, ConcEach, DnDc };
inline constexpr int kMcSources = 6;

// "readings", "standard reading", ... as the budget names them.
const char* McSourceName(McSource source);
// The name at the head of a row: "Readings", ..., but dn/dc as it is written.
std::string McSourceLabel(McSource source);
// A share of the variance as the budget words it, in every output: "12.3 %", "0 %", and a share
// that rounds to nothing still named, "<0.1 %".
std::string McShareText(double share);

struct McSettings {
  int draws = 2000;
  uint64_t seed = 1;
  double rayleighRel = 0;  // relative standard uncertainty of the standard's Rayleigh ratio
  // Where rayleighRel came from when the user did not give it (the standard's record); empty
  // when it was given.
  std::string rayleighRelSource;
  double concRel = 0;           // relative, common to all concentrations
  double concRelEach = 0;       // relative, independent for each concentration
  double dnDcErr = 0;           // mL/g
  bool readings = true;         // draw the readings from their fits' residuals
  bool standardReading = true;  // draw the standard's reading (when the file gives its error)
  int threads = 0;              // 0: every core
  bool budget = true;           // also run each source alone for its share
};

// One quantity over the draws that succeeded.
struct McSummary {
  int n = 0;
  double median = 0;
  double p16 = 0, p84 = 0;     // the 68 % interval
  double p2_5 = 0, p97_5 = 0;  // the 95 % interval
  double sd = 0;
};

struct McShare {
  McSource source = McSource::Readings;
  double variance = 0;  // of the quantity with this source alone
  double share = 0;     // its variance over the sum of every included source's
};

struct McQuantity {
  std::optional<McSummary> summary;  // none when no draw gave the quantity
  std::vector<double> values;        // the successful draws, in draw order (for histograms)
  std::vector<McShare> budget;       // largest share first; only the sources included
};

struct McResult {
  bool cancelled = false;
  int draws = 0;
  int failed = 0;                           // draws that gave no Rg (or no Mw when dn/dc is known)
  std::map<std::string, int> failures;      // why, with how many draws
  std::array<bool, kMcSources> included{};  // the sources that had an uncertainty to draw
  // Solutions whose readings could not be drawn: their fit has no spare points.
  std::vector<int> readingsWithoutResiduals;
  std::array<double, kConcExtent> readingRelSd{};  // each solution's relative residual sd
  McQuantity mw, rgZero, a2;

  // The failures' reasons with their counts, the most frequent first (ties by reason).
  std::vector<std::pair<std::string, int>> FailuresByCount() const;
};

// What a run of draws answers for: the summary's results and everything they were formed from,
// the route that is repeated, dn/dc and its uncertainty. A run stands for the analysis only while
// this is unchanged.
struct McAnalysisKey {
  ResultInputs inputs;
  std::optional<Route> route;
  ConcInts low{};
  ConcInts high{};
  ConcInts order{};
  std::array<float, 4> grid{};  // the Debye grid: smallest and largest Rg, step, band
  float dnDc = 0;
  float mw = 0;
  float a2 = 0;
  float dnDcErr = 0;  // 0 without an Mw: there is no dn/dc to draw it about

  bool operator==(const McAnalysisKey&) const = default;
};

// The key of the analysis in the state, with its dn/dc uncertainty.
McAnalysisKey McAnalysisKeyOf(const AppState& state);

// Called now and then with the draws done and the draws in all; false cancels the run.
using McProgress = std::function<bool(int done, int total)>;

// The batch options that repeat the analysis in state as it stands: its route, each solution's
// range and order (or the Debye grid), the orders of the two fits in c and its dn/dc. Throws
// BatchOptionError when there is no route to repeat.
BatchOptions RouteOptions(const AppState& state);

// Runs the draws on settings.threads threads. Each draw has its own stream of random numbers,
// from the seed and the draw's number alone, and the results are gathered in draw order, so the
// same seed gives the same numbers on any number of threads. Throws BatchOptionError when the
// analysis cannot be repeated.
McResult RunMonteCarlo(const AppState& state, const McSettings& settings,
                       const McProgress& progress = {});

// What was drawn for a source, as the budget words it: the scatter of the readings about their
// fits ("0.55 to 0.82 % scatter"), the percentages given, dn/dc's uncertainty in mL/g; for a
// source with nothing to draw, why ("not in the file", "no spare points") or "0".
std::string McSourceUncertainty(McSource source, const DataSet& data, const McSettings& settings,
                                const McResult& result);

// The quantile p (0..1) of sorted values, linearly between the order statistics.
double Quantile(const std::vector<double>& sorted, double p);

// The i-th standard normal number of a stream: the same on every machine with the same C
// library (the draw uses only arithmetic, sqrt and log).
class NormalStream {
 public:
  NormalStream(uint64_t seed, uint64_t stream);
  double Next();

 private:
  uint64_t NextBits();
  uint64_t state_;
  std::optional<double> spare_;
};

}  // namespace vorlane::fit
