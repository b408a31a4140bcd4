/*
 * Turns a set of correlation functions into one hydrodynamic radius: AnalyseDls examines each
 * input on its own, flags and sorts the measurements, fits the rate against q² per concentration
 * and then D against c. A measurement has the index of its input, and the groups hold these
 * indices, so the vector must not be reordered between the steps. SortRepeats has to come before
 * the fits, because they take the measurements it marks as counted. A q, temperature, index or
 * viscosity of 0 stands for not known, and later steps test for it.
 */
#include "dls/set_analysis.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iomanip>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <tuple>

#include "dls/measurement_flags.h"
#include "dls/words.h"

namespace vorlane::dls {
namespace {

// Runs work(i) for i from 0 to n - 1 on a few threads. Each measurement's fits depend on its own
// data alone, so the results are the same in any order and on any number of threads.
template <typename Work>
void ParallelFor(size_t n, const Work& work) {
  // hardware_concurrency may return 0 when it cannot tell, hence the floor of 1. No more than 8
  // threads are used, and never more than there are items.
  const size_t threads =
      std::min<size_t>({n, std::max(1u, std::thread::hardware_concurrency()), 8});
  if (threads <= 1) {
    for (size_t i = 0; i < n; ++i) work(i);
    return;
  }
  // The shared counter hands each index to exactly one thread, so a slow fit holds up only its own
  // thread. work must write to separate places for separate i, as nothing here guards its results.
  std::atomic<size_t> next{0};
  const auto run = [&] {
    for (size_t i = next++; i < n; i = next++) work(i);
  };
  std::vector<std::thread> pool;
  // The pool starts at 1 because the calling thread runs the same loop. The threads are joined
  // before the return, as run refers to locals of this call.
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(run);
  run();
  for (std::thread& thread : pool) thread.join();
}

// Angles that round to the same hundredth of a degree are the same angle.
long AngleKey(double angleDeg) {
  // 90.004 and 89.996 both give 9000.
  return std::lround(angleDeg * 100);
}

// The group a measurement belongs to: its concentration where known, else its sample.
std::string GroupKey(const DlsMeasurement& m) {
  // The prefix keeps a sample that is named like a number from falling into a concentration's
  // group.
  if (m.concGmL) return "c" + std::to_string(*m.concGmL);
  return "s" + m.sample;
}

std::string ConcText(const DlsMeasurement& m) {
  if (m.concGmL) return Num(*m.concGmL * 1e3, 3) + " mg/mL";
  return m.sample.empty() ? std::string("the sample") : m.sample;
}

// "90°", "37.5°".
std::string AngleText(double angleDeg) {
  std::ostringstream out;
  out << std::setprecision(5) << angleDeg << "\u00b0";
  return out.str();
}

// The mean; values that are all the same give that value exactly, as the files wrote it.
double Mean(const std::vector<double>& v) {
  // Summing can shift the last digits: 0.1 added three times and divided by 3 is not exactly 0.1
  // in doubles. An empty list gives 0, which AnalyseDls reads as not known.
  if (!v.empty() && std::all_of(v.begin(), v.end(), [&](double x) { return x == v.front(); })) {
    return v.front();
  }
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0 : s / static_cast<double>(v.size());
}

// The viscosity of one measurement: the file's, else the library's at its temperature.
std::optional<double> ViscosityOf(const DlsInput& in) {
  if (in.viscosityMPaS && *in.viscosityMPaS > 0) return in.viscosityMPaS;
  // The library is asked in degrees Celsius. Without a temperature there is no viscosity, unlike
  // the index below, which then assumes 20 °C.
  if (in.solvent && in.temperatureK) {
    if (const auto v = optics::Viscosity(*in.solvent, *in.temperatureK - 273.15)) return v->value;
  }
  return std::nullopt;
}

std::optional<double> IndexOf(const DlsInput& in) {
  if (in.refractiveIndex && *in.refractiveIndex > 0) return in.refractiveIndex;
  if (in.solvent && in.wavelengthNm && *in.wavelengthNm > 0) {
    const double tC = in.temperatureK ? *in.temperatureK - 273.15 : 20.0;
    if (const auto n = optics::RefractiveIndex(*in.solvent, *in.wavelengthNm, tC)) return n->value;
  }
  return std::nullopt;
}

// Fits one input without looking at the others, so that it can run on any thread. It returns early
// when the correlogram cannot be built or the cumulant fit fails: q, dApp and rhApp then stay 0,
// the reason is among the flags, and the measurement keeps its place in the list.
DlsMeasurement Examine(const DlsInput& in, const DlsChoices& choices) {
  DlsMeasurement m;
  m.file = in.file;
  m.detector = in.detector;
  m.sample = in.sample;
  m.concGmL = in.concGmL;
  m.angleDeg = in.angleDeg;
  m.repeat = in.repeat;
  m.sumOfRepeats = in.sumOfRepeats;
  // Being set aside does not stop the fits: the measurement is still examined, and SortRepeats
  // later leaves it uncounted.
  for (const DlsSetAside& entry : choices.setAside) {
    if (SetsAside(entry, in.file, in.detector)) m.setAside = true;
  }
  m.conditions.angleDeg = in.angleDeg;
  m.conditions.refractiveIndex = IndexOf(in).value_or(0);
  m.conditions.wavelengthNm = in.wavelengthNm.value_or(0);
  m.conditions.temperatureK = in.temperatureK.value_or(0);
  m.conditions.viscosityMPaS = ViscosityOf(in).value_or(0);
  try {
    m.correlogram = MakeCorrelogram(in.lagS, in.columns);
  } catch (const std::invalid_argument& e) {
    m.cumulants.reason = e.what();
    m.flags.push_back(std::string("Its correlation function cannot be read: ") + e.what());
    return m;
  }
  CumulantSettings settings;
  settings.order = choices.order;
  settings.fraction = choices.fraction;
  m.cumulants = FitCumulants(m.correlogram, settings);
  if (!m.cumulants.fitted) {
    m.flags.push_back(m.cumulants.reason.empty() ? std::string("The cumulant fit failed.")
                                                 : m.cumulants.reason);
    return m;
  }
  // A fit can succeed and still be marked as not meaningful; its numbers are kept, and the reason
  // goes with them as a flag.
  if (!m.cumulants.meaningful && !m.cumulants.reason.empty()) {
    m.flags.push_back(m.cumulants.reason);
  }
  m.q = m.conditions.refractiveIndex > 0 && m.conditions.wavelengthNm > 0
            ? ScatteringVector(m.conditions)
            : 0;
  if (m.q > 0) {
    m.dApp = m.cumulants.gamma / (m.q * m.q);
    if (m.conditions.temperatureK > 0 && m.conditions.viscosityMPaS > 0) {
      m.rhApp = StokesEinsteinRadius(m.dApp, m.conditions.temperatureK, m.conditions.viscosityMPaS);
    }
  }
  if (choices.distribution) {
    // The conditions go along only when rhApp came out positive, which takes index, wavelength,
    // temperature and viscosity all known; otherwise the distribution is fitted without them.
    std::optional<Conditions> conditions;
    if (m.rhApp > 0) conditions = m.conditions;
    m.distribution = FitRateDistribution(m.correlogram, {}, conditions);
  }
  return m;
}

// The flags of one group, sums and single runs each judged among their own.
void FlagGroup(std::vector<DlsMeasurement>& ms, const std::vector<size_t>& members) {
  for (bool sums : {false, true}) {
    std::vector<size_t> at;
    for (size_t i : members) {
      const DlsMeasurement& m = ms[i];
      if (m.sumOfRepeats != sums || !m.cumulants.fitted || m.q <= 0) continue;
      at.push_back(i);
    }
    if (at.empty()) continue;
    // facts is numbered by k, not by measurement: with at = {2, 5}, a flag of index 1 belongs to
    // ms[5]. The flags are added on this thread, after the others have finished.
    std::vector<MeasurementFacts> facts(at.size());
    ParallelFor(at.size(), [&](size_t k) {
      const DlsMeasurement& m = ms[at[k]];
      std::string label = AngleText(m.angleDeg);
      if (m.repeat > 0) label += " run " + std::to_string(m.repeat);
      if (m.sumOfRepeats) label += " (a sum of repeats)";
      facts[k] = ExamineMeasurement(label, m.correlogram, m.cumulants, m.conditions);
    });
    for (const MeasurementFlag& flag : FlagMeasurements(facts)) {
      ms[at[flag.index]].flags.push_back(flag.reason);
    }
  }
}

std::string Join(const std::vector<std::string>& names) {
  std::string s;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) s += i + 1 == names.size() ? " and " : ", ";
    s += names[i];
  }
  return s;
}

// Counts the sound runs of each angle: the repeats where any is there, else the sums.
std::string SortRepeats(std::vector<DlsMeasurement>& ms) {
  std::map<std::tuple<std::string, long, int>, std::vector<size_t>> cells;
  // A measurement that is set aside, has no fit or has no q enters no cell, so it cannot displace
  // a sum: where all the repeats of an angle drop out here, their sum is counted.
  for (size_t i = 0; i < ms.size(); ++i) {
    DlsMeasurement& m = ms[i];
    if (m.setAside) {
      m.notCounted = "Set aside.";
      continue;
    }
    if (!m.cumulants.fitted) {
      m.notCounted = "Its cumulant fit failed.";
      continue;
    }
    if (m.q <= 0) {
      m.notCounted = "Its file gives no refractive index or wavelength, so it has no q.";
      continue;
    }
    cells[{GroupKey(m), AngleKey(m.angleDeg), m.detector}].push_back(i);
  }
  int sumsAlone = 0, sumsPassed = 0, cellsWithRepeats = 0;
  std::vector<std::string> passed;
  for (auto& [key, members] : cells) {
    // Whether a run is there must be known before any member is judged, since a sum may come
    // before its repeats in the list.
    bool anyRun = false;
    for (size_t i : members) anyRun = anyRun || !ms[i].sumOfRepeats;
    std::vector<std::string> runs;
    for (size_t i : members) {
      if (!ms[i].sumOfRepeats) runs.push_back(ms[i].Name());
    }
    for (size_t i : members) {
      DlsMeasurement& m = ms[i];
      if (m.sumOfRepeats && anyRun) {
        m.notCounted = "A sum of repeats whose repeats are counted instead (" + Join(runs) + ").";
        ++sumsPassed;
        passed.push_back(m.Name() + " (" + ConcText(m) + ", " + AngleText(m.angleDeg) + ")");
      } else {
        m.counted = true;
        if (m.sumOfRepeats) ++sumsAlone;
      }
    }
    if (anyRun && runs.size() > 1) ++cellsWithRepeats;
  }
  std::string text;
  if (sumsPassed > 0) {
    text +=
        "Where repeats are there they are counted, and their sum is not: " + Join(passed) + ". ";
  }
  if (sumsAlone > 0) {
    text += std::to_string(sumsAlone) + (sumsAlone == 1 ? " sum" : " sums") +
            " of repeats counted as one measurement each, where the repeats themselves are "
            "absent.";
  }
  if (text.empty() && cellsWithRepeats > 0) {
    text = "Repeats at the same angle are combined: their mean Γ with its standard error.";
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

std::string DlsMeasurement::Flag() const {
  std::string s;
  for (const std::string& f : flags) s += (s.empty() ? "" : " ") + f;
  return s;
}

std::string DlsMeasurement::Name() const {
  return detector > 0 ? file + ":" + std::to_string(detector) : file;
}

DlsAnalysis AnalyseDls(const std::vector<DlsInput>& inputs, const DlsChoices& choices,
                       const std::optional<RgInput>& rg) {
  if (const std::string problem = DlsChoicesProblem(choices); !problem.empty()) {
    throw std::invalid_argument(problem);
  }
  DlsAnalysis a;
  a.choices = choices;
  a.single = inputs.size() == 1;
  // The vector gets its full size first, so each thread assigns its own element and nothing is
  // moved meanwhile.
  a.measurements.resize(inputs.size());
  ParallelFor(inputs.size(), [&](size_t i) { a.measurements[i] = Examine(inputs[i], choices); });
  auto& ms = a.measurements;

  // The groups, by rising concentration (those without one after, by sample).
  std::vector<std::string> order;
  std::map<std::string, std::vector<size_t>> groups;
  for (size_t i = 0; i < ms.size(); ++i) {
    const std::string key = GroupKey(ms[i]);
    if (groups.find(key) == groups.end()) order.push_back(key);
    groups[key].push_back(i);
  }
  // Past the first test both have a concentration or neither has. Two without one compare as
  // equal, and the stable sort leaves them in the order of their first measurement.
  std::stable_sort(order.begin(), order.end(), [&](const std::string& x, const std::string& y) {
    const DlsMeasurement& mx = ms[groups[x].front()];
    const DlsMeasurement& my = ms[groups[y].front()];
    if (mx.concGmL.has_value() != my.concGmL.has_value()) return mx.concGmL.has_value();
    return mx.concGmL && *mx.concGmL < *my.concGmL;
  });
  for (const std::string& key : order) FlagGroup(ms, groups[key]);

  // This comes after the flags, so a lone measurement still has them, and before the fits that
  // need a series.
  if (a.single) {
    if (!ms.empty()) ms.front().notCounted = "One measurement: Γ, PDI and Rh_app alone.";
    return a;
  }
  a.repeats = SortRepeats(ms);

  // Only counted runs set the common conditions. Solvent and wavelength are single values, so the
  // last counted input that gives one decides.
  std::vector<double> temperatures, viscosities, indices;
  bool everyViscosity = true;
  std::optional<optics::Solvent> solvent;
  double wavelength = 0;
  bool anyCounted = false;
  for (size_t i = 0; i < ms.size(); ++i) {
    if (!ms[i].counted) continue;
    anyCounted = true;
    const DlsInput& in = inputs[i];
    if (in.temperatureK) temperatures.push_back(*in.temperatureK);
    if (in.viscosityMPaS && *in.viscosityMPaS > 0) {
      viscosities.push_back(*in.viscosityMPaS);
    } else {
      // One counted file without a viscosity is enough to drop the others' values for the
      // library's, so that the radius rests on one source.
      everyViscosity = false;
    }
    if (in.refractiveIndex && *in.refractiveIndex > 0) indices.push_back(*in.refractiveIndex);
    if (in.solvent) solvent = in.solvent;
    if (in.wavelengthNm) wavelength = *in.wavelengthNm;
  }

  std::vector<DiffusionAtConc> points;
  bool anyConc = false;
  for (const std::string& key : order) {
    DlsConcentration c;
    std::map<long, std::vector<size_t>> byAngle;
    for (size_t i : groups[key]) {
      if (ms[i].counted) byAngle[AngleKey(ms[i].angleDeg)].push_back(i);
    }
    if (byAngle.empty()) continue;
    c.sample = ms[groups[key].front()].sample;
    c.concGmL = ms[groups[key].front()].concGmL;
    for (const auto& [angle, runs] : byAngle) {
      std::vector<double> gammas, errors;
      for (size_t i : runs) {
        gammas.push_back(ms[i].cumulants.gamma);
        errors.push_back(ms[i].cumulants.gammaErr);
      }
      // Repeats enter the line as one point: their combined rate and error, at the first run's
      // angle and q.
      const RepeatMean mean = CombineRepeats(gammas, errors);
      const DlsMeasurement& first = ms[runs.front()];
      c.rates.push_back({first.angleDeg, first.q, mean.mean, mean.error});
      c.runsAtAngle.push_back(static_cast<int>(runs.size()));
    }
    c.line = FitRateAgainstQ2(c.rates);
    if (c.line.fitted && c.concGmL) {
      points.push_back({*c.concGmL, c.line.diffusion, c.line.diffusionErr});
      anyConc = true;
    }
    a.concentrations.push_back(std::move(c));
  }
  if (!anyConc) {
    // Without concentrations one sample still gives its D, taken as D0.
    if (a.concentrations.size() == 1 && a.concentrations.front().line.fitted) {
      const RateLineFit& line = a.concentrations.front().line;
      points.push_back({0, line.diffusion, line.diffusionErr});
      a.notes.push_back(
          "No concentration is known: D0 is the sample's D, with no "
          "concentration dependence removed.");
    } else if (a.concentrations.size() > 1) {
      a.notes.push_back("No concentration is known for the samples: D is not taken to c = 0.");
    }
  }
  a.concFit = FitDiffusionAgainstConc(points);

  a.temperatureK = Mean(temperatures);
  // The files' own viscosity goes first, with the library's only quoted beside it: 0.91 against
  // 0.89 is written as 2.2 % apart.
  if (everyViscosity && !viscosities.empty()) {
    ViscosityUsed v{Mean(viscosities), "file", ""};
    v.text = "\u03b7 = " + Num(v.mPaS, 5) + " mPa\u00b7s as the files give it";
    if (solvent && a.temperatureK > 0) {
      if (const auto lib = optics::Viscosity(*solvent, a.temperatureK - 273.15)) {
        v.text += " (the library's " + std::string(optics::SolventName(*solvent)) + " at " +
                  Num(a.temperatureK - 273.15, 3) + " \u00b0C: " + Num(lib->value, 4) + ", " +
                  Percent((v.mPaS - lib->value) / lib->value) + " apart)";
      }
    }
    v.text += ".";
    a.viscosity = v;
  } else if (solvent && a.temperatureK > 0) {
    if (const auto lib = optics::Viscosity(*solvent, a.temperatureK - 273.15)) {
      ViscosityUsed v{lib->value, "library", ""};
      v.text = "\u03b7 = " + Num(v.mPaS, 4) + " mPa\u00b7s: the library's " +
               std::string(optics::SolventName(*solvent)) + " at " +
               Num(a.temperatureK - 273.15, 3) + " \u00b0C (" + lib->source +
               "), since not every file gives one.";
      a.viscosity = v;
    }
  }
  if (solvent && !indices.empty() && wavelength > 0) {
    // The check is only reported; each q was already worked out in Examine. Without a temperature
    // it compares at 20 °C, as IndexOf does.
    const double tC = a.temperatureK > 0 ? a.temperatureK - 273.15 : 20.0;
    if (const auto lib = optics::RefractiveIndex(*solvent, wavelength, tC)) {
      a.indexCheck = optics::CheckFileIndex(Mean(indices), *lib);
    }
  }
  // The radius divides by both D0 and the viscosity, so a D0 of 0 or below, or an unknown
  // temperature or viscosity, gives none.
  if (a.concFit.fitted && a.concFit.d0 > 0 && a.viscosity && a.temperatureK > 0) {
    a.hasRh = true;
    a.rh = RadiusFromDiffusion(a.concFit.d0, a.concFit.d0Err, a.temperatureK, a.viscosity->mPaS);
  } else if (!anyCounted) {
    a.notes.push_back("No run is counted (each is set aside or has no sound fit): no Rh.");
  } else if (!a.viscosity) {
    a.notes.push_back("Neither the files nor the library give the solvent's viscosity: no Rh.");
  }
  // Both radii are in metres here, so their ratio needs no conversion. Without an Rh or a positive
  // Rg, rho stays empty.
  if (rg && a.hasRh && rg->rg > 0) {
    a.rho = RgOverRh(rg->rg, rg->rgErr, a.rh.metres, a.rh.error);
  }
  return a;
}

}  // namespace vorlane::dls
