#include "fit/monte_carlo.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include "fit/debye_grid_fit.h"
#include "fit/formalism_fit.h"
#include "fit/least_squares_errors.h"
#include "state/errors.h"
#include "state/screening.h"
#include "text/number_text.h"
#include "text/significant_digits.h"

namespace vorlane::fit {

namespace {

// SplitMix64: a small generator whose every output is a fixed function of its state.
uint64_t Mix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// What a draw starts from: the model of each solution's readings and their scatter about it.
struct ReadingModel {
  // Per reading: the value the draw scatters about (the fit's value where the reading was
  // fitted, the reading itself elsewhere), in cm^-1.
  PointFloats centre{};
  std::array<double, kConcExtent> relSd{};  // 0: the solution's readings are not drawn
  std::vector<int> withoutResiduals;
};

// The fit's value of R at each fitted reading of solution c, from the route's formalism: a
// polynomial of the solution's order in q^2 through ln R (Guinier), c/R (Zimm) or sqrt(c/R)
// (Berry), or the Debye function of the solution's Rg and R(q=0).
std::optional<std::vector<std::pair<int, double>>> FittedValues(const AppState& s,
                                                                AngularMethod method, int c) {
  const DataSet& d = s.data;
  std::vector<std::pair<int, double>> out;
  if (method == AngularMethod::Debye) {
    if (!(s.rgApp[c] > 0) || !(s.rq0[c] > 0)) return std::nullopt;
    for (int a = 1; a <= LastAngle(d); ++a) {
      if (!IsFittable(d, c, a)) continue;
      const double u = double{d.q[a]} * d.q[a] * s.rgApp[c] * s.rgApp[c] * 1e-16;
      out.emplace_back(a, s.rq0[c] * DebyeP(u));
    }
    return out;
  }
  const Formalism formalism = FormalismOf(method);
  const int first = s.guinierLow[c];
  const int last = s.guinierHigh[c];
  const int order = std::max<int>(s.angularOrder[c], 1);
  std::vector<int> angles;
  std::vector<double> y;
  std::vector<std::vector<double>> columns(static_cast<size_t>(order) + 1);
  for (int a = std::max(first, 1); a <= std::min(last, LastAngle(d)); ++a) {
    if (!IsFittable(d, c, a)) continue;
    const std::optional<double> v = FormalismY(d, formalism, c, a);
    if (!v || !std::isfinite(*v)) continue;
    const double x = double{d.q[a]} * d.q[a] / 1e10;
    double power = 1;
    for (auto& column : columns) {
      column.push_back(power);
      power *= x;
    }
    angles.push_back(a);
    y.push_back(*v);
  }
  if (angles.empty()) return std::nullopt;
  const LinearFit fit = FitLinear(columns, y);
  if (!fit.solved) return std::nullopt;
  const double cv = double{d.conc[c]} * d.volumeCorrection;
  for (size_t i = 0; i < angles.size(); ++i) {
    const double x = columns[1][i];
    double value = 0;
    for (size_t j = columns.size(); j-- > 0;) value = value * x + fit.coef[j];
    double r = 0;
    switch (formalism) {
      case Formalism::Guinier:
        r = std::exp(value);
        break;
      case Formalism::Zimm:
        r = cv / value;
        break;
      case Formalism::Berry:
        r = cv / (value * value);
        break;
      case Formalism::Debye:
        break;
    }
    out.emplace_back(angles[i], r);
  }
  return out;
}

ReadingModel ModelReadings(const AppState& s, AngularMethod method) {
  const DataSet& d = s.data;
  ReadingModel m;
  m.centre = d.rayleigh;
  for (int c = 1; c <= LastSolution(d); ++c) {
    if (s.rgApp[c] == 0 && s.rq0[c] == 0) continue;  // not analysed: nothing to draw about
    const auto fitted = FittedValues(s, method, c);
    const int parameters =
        method == AngularMethod::Debye ? 2 : std::max<int>(s.angularOrder[c], 1) + 1;
    double sum = 0;
    int n = 0;
    bool sound = fitted.has_value();
    if (fitted) {
      for (const auto& [a, r] : *fitted) {
        if (!(r > 0) || !std::isfinite(r)) {
          sound = false;
          break;
        }
        const double rel = d.rayleigh[c][a] / r - 1;
        sum += rel * rel;
        ++n;
      }
    }
    if (!sound || n <= parameters) {
      m.withoutResiduals.push_back(c);
      continue;
    }
    for (const auto& [a, r] : *fitted) m.centre[c][a] = static_cast<float>(r);
    m.relSd[c] = std::sqrt(sum / (n - parameters));
  }
  return m;
}

// One draw's numbers, taken in a fixed order whatever is applied, so that a source run alone
// sees the same numbers for it as the full run.
struct DrawNumbers {
  PointFloats readings{};  // standard normal per reading
  double standardReading = 0;
  double rayleigh = 0;
  double concCommon = 0;
  std::array<double, kConcExtent> concEach{};
  double dnDc = 0;
};

DrawNumbers Numbers(uint64_t seed, int draw, const DataSet& d) {
  NormalStream z(seed, static_cast<uint64_t>(draw));
  DrawNumbers n;
  for (int c = 1; c <= LastSolution(d); ++c) {
    for (int a = 1; a <= LastAngle(d); ++a) n.readings[c][a] = static_cast<float>(z.Next());
  }
  n.standardReading = z.Next();
  n.rayleigh = z.Next();
  n.concCommon = z.Next();
  for (int c = 1; c <= LastSolution(d); ++c) n.concEach[c] = z.Next();
  n.dnDc = z.Next();
  return n;
}

struct DrawOutcome {
  bool ok = false;
  double mw = 0, rgZero = 0, a2 = 0;
  std::string why;
};

// Why a draw gave no result, by the step that failed rather than its message, which quotes the
// draw's own numbers: so that the reasons add up over the draws.
std::string FailureReason(const BatchOutcome& outcome, bool rgFitted) {
  for (const BatchMessage& m : outcome.messages) {
    switch (m.step) {
      case BatchMessage::Step::Angular:
        if (!rgFitted) {
          return "no extrapolation to q = 0 for concentration " + std::to_string(m.conc);
        }
        break;
      case BatchMessage::Step::RgVsC:
        if (!rgFitted) return "Rg vs c could not be fitted";
        break;
      case BatchMessage::Step::COverRVsC:
        return "c/R(q=0) vs c could not be fitted";
      case BatchMessage::Step::Results:
        return "Mw could not be formed";
    }
  }
  return rgFitted ? "Mw could not be formed" : "no Rg at c = 0";
}

// The context shared by every draw of a run.
struct Run {
  const AppState& base;  // the data set the draws start from
  const BatchOptions& options;
  const ReadingModel& model;
  const McSettings& settings;
  std::array<bool, kMcSources> apply{};
};

DrawOutcome Draw(const Run& run, int draw) {
  const DataSet& d0 = run.base.data;
  const DrawNumbers z = Numbers(run.settings.seed, draw, d0);
  AppState s = run.base;
  DataSet& d = s.data;
  const auto applies = [&](McSource source) { return run.apply[static_cast<int>(source)]; };

  // The standard's reading and its Rayleigh ratio scale every Rayleigh ratio alike.
  DrawOutcome out;
  double scale = 1;
  if (applies(McSource::StandardReading)) {
    const double reading = d0.standardIntensity + d0.standardIntensityErr * z.standardReading;
    if (!(reading > 0)) {
      out.why = "the standard's reading drawn at or below 0";
      return out;
    }
    scale *= d0.standardIntensity / reading;
  }
  if (applies(McSource::RayleighRatio)) {
    const double factor = 1 + run.settings.rayleighRel * z.rayleigh;
    if (!(factor > 0)) {
      out.why = "the standard's Rayleigh ratio drawn at or below 0";
      return out;
    }
    scale *= factor;
  }
  const double common =
      applies(McSource::ConcCommon) ? 1 + run.settings.concRel * z.concCommon : 1.0;
  float maxConc = 0;
  for (int c = 1; c <= LastSolution(d); ++c) {
    const double each =
        applies(McSource::ConcEach) ? 1 + run.settings.concRelEach * z.concEach[c] : 1.0;
    if (!(common * each > 0)) {
      out.why = "a concentration drawn at or below 0";
      return out;
    }
    d.conc[c] = static_cast<float>(d0.conc[c] * common * each);
    maxConc = std::max(maxConc, d.conc[c]);
    const double cv = double{d.conc[c]} * d.volumeCorrection;
    for (int a = 1; a <= LastAngle(d); ++a) {
      if (d0.excluded[c][a]) continue;
      double r = d0.rayleigh[c][a];
      if (applies(McSource::Readings) && run.model.relSd[c] > 0 && IsFittable(d0, c, a)) {
        r = run.model.centre[c][a] * (1 + run.model.relSd[c] * z.readings[c][a]);
      }
      r *= scale;
      d.rayleigh[c][a] = static_cast<float>(r);
      d.cOverR[c][a] = r != 0 ? static_cast<float>(cv / r) : 0.0f;
    }
  }
  d.maxConc = maxConc;
  BatchOptions options = run.options;
  if (options.dnDc && applies(McSource::DnDc)) {
    options.dnDc = static_cast<float>(*options.dnDc + run.settings.dnDcErr * z.dnDc);
  }

  try {
    if (options.dnDc && !(*options.dnDc > 0)) {
      out.why = "dn/dc drawn at or below 0";
      return out;
    }
    const BatchOutcome outcome = RunBatchAnalysis(s, options);
    // The Debye plot at one angle measures no Rg; a draw of it needs none.
    const bool noRg = options.route.method == AngularMethod::OneAngle;
    const bool rg = noRg || (outcome.rgFitted && s.rgZero > 0 && std::isfinite(s.rgZero));
    const bool mw = !options.dnDc || (outcome.resultsComputed && s.mw != 0 && std::isfinite(s.mw));
    if (!rg || !mw) {
      out.why = FailureReason(outcome, rg);
      return out;
    }
  } catch (const std::exception& e) {
    // An arithmetic fault quotes the numbers of its draw; the kind of fault is what counts.
    out.why =
        std::string("the analysis stopped: ") +
        (dynamic_cast<const ArithmeticError*>(&e) != nullptr ? "an arithmetic fault" : e.what());
    return out;
  }
  out.ok = true;
  out.rgZero = s.rgZero;
  out.mw = s.mw;
  out.a2 = s.a2;
  return out;
}

// Runs draws 0..n-1 of one configuration on the threads; results in draw order.
std::vector<DrawOutcome> RunDraws(const Run& run, int n, int threads, std::atomic<int>& done,
                                  const std::atomic<bool>& cancel) {
  std::vector<DrawOutcome> out(static_cast<size_t>(n));
  std::atomic<int> next{0};
  constexpr int kChunk = 16;
  const auto work = [&] {
    for (;;) {
      const int from = next.fetch_add(kChunk);
      if (from >= n || cancel.load(std::memory_order_relaxed)) return;
      const int to = std::min(n, from + kChunk);
      for (int i = from; i < to; ++i) out[static_cast<size_t>(i)] = Draw(run, i);
      done.fetch_add(to - from);
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones running share the draws
    }
  }
  work();
  for (std::thread& t : pool) t.join();
  return out;
}

McSummary Summarise(std::vector<double> values) {
  McSummary s;
  s.n = static_cast<int>(values.size());
  double mean = 0;
  for (double v : values) mean += v;
  mean /= s.n;
  double ss = 0;
  for (double v : values) ss += (v - mean) * (v - mean);
  s.sd = s.n > 1 ? std::sqrt(ss / (s.n - 1)) : 0;
  std::sort(values.begin(), values.end());
  s.median = Quantile(values, 0.5);
  s.p16 = Quantile(values, 0.15865525393145707);
  s.p84 = Quantile(values, 0.8413447460685429);
  s.p2_5 = Quantile(values, 0.025);
  s.p97_5 = Quantile(values, 0.975);
  return s;
}

double Variance(const std::vector<double>& values) {
  if (values.size() < 2) return 0;
  double mean = 0;
  for (double v : values) mean += v;
  mean /= static_cast<double>(values.size());
  double ss = 0;
  for (double v : values) ss += (v - mean) * (v - mean);
  return ss / static_cast<double>(values.size() - 1);
}

}  // namespace

const char* McSourceName(McSource source) {
  switch (source) {
    case McSource::Readings:
      return "readings";
    case McSource::StandardReading:
      return "standard reading";
    case McSource::RayleighRatio:
      return "Rayleigh ratio of the standard";
    case McSource::ConcCommon:
      return "concentrations (common)";
    case McSource::ConcEach:
      return "concentrations (each)";
    case McSource::DnDc:
      return "dn/dc";
  }
  return "";
}

std::string McSourceLabel(McSource source) {
  std::string name = McSourceName(source);
  if (source != McSource::DnDc && !name.empty()) {
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  }
  return name;
}

std::string McShareText(double share) {
  if (share == 0) return "0 %";
  if (share > 0 && share < 0.0005) return "<0.1 %";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f %%", share * 100);
  return buffer;
}

std::string McSourceUncertainty(McSource source, const DataSet& data, const McSettings& settings,
                                const McResult& r) {
  const auto percentOf = [](double fraction) { return text::DisplayForm(fraction * 100) + " %"; };
  switch (source) {
    case McSource::Readings: {
      double low = 0, high = 0;
      for (double sd : r.readingRelSd) {
        if (!(sd > 0)) continue;
        low = low > 0 ? std::min(low, sd) : sd;
        high = std::max(high, sd);
      }
      if (!(high > 0)) return r.readingsWithoutResiduals.empty() ? "0" : "no spare points";
      const std::string lowText = text::SignificantDigits(low * 100, 2);
      const std::string highText = text::SignificantDigits(high * 100, 2);
      return (lowText == highText ? highText : lowText + " to " + highText) + " % scatter";
    }
    case McSource::StandardReading:
      if (!(data.standardIntensityErr > 0 && data.standardIntensity > 0)) return "not in the file";
      return text::SignificantDigits(100.0 * data.standardIntensityErr / data.standardIntensity,
                                     2) +
             " % (from the file)";
    case McSource::RayleighRatio:
      return percentOf(settings.rayleighRel);
    case McSource::ConcCommon:
      return percentOf(settings.concRel);
    case McSource::ConcEach:
      return percentOf(settings.concRelEach);
    case McSource::DnDc:
      return text::DisplayForm(settings.dnDcErr) + " mL/g";
  }
  return {};
}

NormalStream::NormalStream(uint64_t seed, uint64_t stream) {
  uint64_t s = seed;
  state_ = Mix(s) ^ (stream * 0xD1B54A32D192ED03ull);
  // A few outputs discarded so that neighbouring streams start apart.
  for (int i = 0; i < 4; ++i) NextBits();
}

uint64_t NormalStream::NextBits() {
  return Mix(state_);
}

double NormalStream::Next() {
  if (spare_) {
    const double v = *spare_;
    spare_.reset();
    return v;
  }
  // Marsaglia's polar method on uniforms of 53 bits.
  for (;;) {
    const double u = (NextBits() >> 11) * 0x1.0p-53 * 2 - 1;
    const double v = (NextBits() >> 11) * 0x1.0p-53 * 2 - 1;
    const double s = u * u + v * v;
    if (s >= 1 || s == 0) continue;
    const double f = std::sqrt(-2 * std::log(s) / s);
    spare_ = v * f;
    return u * f;
  }
}

std::vector<std::pair<std::string, int>> McResult::FailuresByCount() const {
  std::vector<std::pair<std::string, int>> list(failures.begin(), failures.end());
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  return list;
}

double Quantile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return std::numeric_limits<double>::quiet_NaN();
  const double at = p * static_cast<double>(sorted.size() - 1);
  const size_t low = static_cast<size_t>(std::floor(at));
  const size_t high = std::min(low + 1, sorted.size() - 1);
  return sorted[low] + (at - static_cast<double>(low)) * (sorted[high] - sorted[low]);
}

McAnalysisKey McAnalysisKeyOf(const AppState& s) {
  McAnalysisKey key;
  key.inputs = ResultInputsOf(s);
  key.route = s.route;
  key.low = s.guinierLow;
  key.high = s.guinierHigh;
  key.order = s.angularOrder;
  key.grid = {s.smallRg, s.largeRg, s.rgStep, s.intBand};
  key.dnDc = s.dnDc;
  key.mw = s.mw;
  key.a2 = s.a2;
  key.dnDcErr = s.mw != 0 ? s.dnDcErr : 0;
  return key;
}

BatchOptions RouteOptions(const AppState& s) {
  if (!s.route) throw BatchOptionError("There is no analysis to repeat: no route was taken.");
  BatchOptions o = OptionsOf(s, *s.route);
  if (o.route.method == AngularMethod::Debye) {
    if (o.grid.rgStep == 0 || o.grid.largeRg == 0) o.grid = DebyeGrid{};
    // Each draw scans near its solution's radius first, and the whole grid only when the best
    // point lies on that part's border: the same answer, much sooner.
    for (int c = 1; c <= LastSolution(s.data); ++c) {
      if (s.rgApp[c] > 0)
        o.gridPart[c] = DebyeSubGrid(o.grid, 0.8f * s.rgApp[c], 1.25f * s.rgApp[c]);
    }
    if (o.route.rgFrom == RgRoute::ZeroConc && s.rgZero > 0) {
      o.zeroConcGridPart = DebyeSubGrid(o.grid, 0.8f * s.rgZero, 1.25f * s.rgZero);
    }
  }
  return o;
}

McResult RunMonteCarlo(const AppState& state, const McSettings& settings,
                       const McProgress& progress) {
  const BatchOptions options = RouteOptions(state);
  CheckBatchOptions(state.data, options);
  // The draws start from the data set alone: the analysis each repeats, its route and grid
  // included, is the options', and nothing else of the state (its history, the results kept for
  // the summary) is theirs to copy.
  AppState base;
  base.data = state.data;

  McResult result;
  const ReadingModel model = ModelReadings(state, options.route.method);
  result.readingsWithoutResiduals = model.withoutResiduals;
  result.readingRelSd = model.relSd;
  const auto index = [](McSource s) { return static_cast<int>(s); };
  bool anyReading = false;
  for (double sd : model.relSd) anyReading = anyReading || sd > 0;
  result.included[index(McSource::Readings)] = settings.readings && anyReading;
  result.included[index(McSource::StandardReading)] = settings.standardReading &&
                                                      state.data.standardIntensityErr > 0 &&
                                                      state.data.standardIntensity > 0;
  result.included[index(McSource::RayleighRatio)] = settings.rayleighRel > 0;
  result.included[index(McSource::ConcCommon)] = settings.concRel > 0;
  result.included[index(McSource::ConcEach)] = settings.concRelEach > 0;
  result.included[index(McSource::DnDc)] = settings.dnDcErr > 0 && options.dnDc.has_value();

  std::vector<McSource> alone;
  if (settings.budget) {
    for (int i = 0; i < kMcSources; ++i) {
      if (result.included[i]) alone.push_back(static_cast<McSource>(i));
    }
    // With one source the full run is that source's run.
    if (alone.size() == 1) alone.clear();
  }
  const int n = std::max(settings.draws, 0);
  const int total = n * static_cast<int>(1 + alone.size());
  const int threads = settings.threads > 0
                          ? settings.threads
                          : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  std::atomic<int> done{0};
  std::atomic<bool> cancel{false};
  std::mutex mutex;
  std::condition_variable wake;
  bool finished = false;

  std::vector<std::vector<DrawOutcome>> runs;
  const auto runAll = [&] {
    Run full{base, options, model, settings, result.included};
    runs.push_back(RunDraws(full, n, threads, done, cancel));
    for (McSource source : alone) {
      if (cancel.load()) break;
      Run one{base, options, model, settings, {}};
      one.apply[index(source)] = true;
      runs.push_back(RunDraws(one, n, threads, done, cancel));
    }
  };
  if (!progress) {
    runAll();
  } else {
    // The draws run beside this thread, which reports their progress until they are done.
    std::thread worker([&] {
      runAll();
      const std::lock_guard<std::mutex> lock(mutex);
      finished = true;
      wake.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex);
    while (!wake.wait_for(lock, std::chrono::milliseconds(20), [&] { return finished; })) {
      lock.unlock();
      if (!progress(done.load(), total)) cancel.store(true);
      lock.lock();
    }
    lock.unlock();
    worker.join();
  }
  if (progress) progress(done.load(), total);
  result.cancelled = cancel.load();
  if (result.cancelled) return result;

  result.draws = n;
  const std::vector<DrawOutcome>& full = runs.front();
  for (const DrawOutcome& d : full) {
    if (!d.ok) {
      ++result.failed;
      ++result.failures[d.why];
      continue;
    }
    if (options.route.method != AngularMethod::OneAngle) result.rgZero.values.push_back(d.rgZero);
    if (options.dnDc) {
      result.mw.values.push_back(d.mw);
      result.a2.values.push_back(d.a2);
    }
  }
  for (McQuantity* q : {&result.mw, &result.rgZero, &result.a2}) {
    if (!q->values.empty()) q->summary = Summarise(q->values);
  }

  // Each source's variance alone, and its share of their sum.
  const auto budget = [&](McQuantity& q, double DrawOutcome::*member) {
    if (alone.empty()) {
      for (int i = 0; i < kMcSources; ++i) {
        if (result.included[i] && q.summary) {
          q.budget.push_back({static_cast<McSource>(i), q.summary->sd * q.summary->sd, 1.0});
        }
      }
      return;
    }
    double sum = 0;
    for (size_t k = 0; k < alone.size(); ++k) {
      std::vector<double> values;
      for (const DrawOutcome& d : runs[k + 1]) {
        if (d.ok) values.push_back(d.*member);
      }
      const double v = Variance(values);
      q.budget.push_back({alone[k], v, 0});
      sum += v;
    }
    for (McShare& share : q.budget) share.share = sum > 0 ? share.variance / sum : 0;
    std::stable_sort(q.budget.begin(), q.budget.end(),
                     [](const McShare& a, const McShare& b) { return a.share > b.share; });
  };
  budget(result.rgZero, &DrawOutcome::rgZero);
  if (options.dnDc) {
    budget(result.mw, &DrawOutcome::mw);
    budget(result.a2, &DrawOutcome::a2);
  }
  return result;
}

}  // namespace vorlane::fit
