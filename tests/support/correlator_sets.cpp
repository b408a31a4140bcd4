/*
 * Makes whole sets of synthetic correlator files whose true radii, masses and spreads are known,
 * and analyses such sets back to a radius. A set's maker stores the truth, lists the runs with
 * Plan and hands them to SetWriter, which turns them one by one into a count rate, a correlogram
 * and the file's text. AnalyseCorrelatorSet goes the other way: it parses the text, fits
 * cumulants, combines repeats, then fits against q² and against concentration. The order of runs
 * matters, because the writer's clock, run index and rate noise move on with each of them.
 */
#include "support/correlator_sets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string_view>

#include "optics/toluene_rayleigh.h"
#include "support/dls_synth.h"
#include "support/random_draw.h"

namespace vorlane::testing {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kAvogadro = 6.02214076e23;
// Seconds a run lasts unless Plan is told otherwise.
constexpr double kRunS = 30;
constexpr double kBeta = 0.385;
// The two channels of the cross mode see the beam unevenly, as in the real files.
constexpr double kChannel0 = 1.12, kChannel1 = 0.88;
// The standard's count rate at 90 degrees with the laser at its nominal power, kHz.
constexpr double kStandardKHz90 = 24;
// The monitor diode's reading at nominal laser power.
constexpr double kMonitor = 1.615e6;
// The spread of a file's mean count rate from run to run, and of the trace's points about it.
constexpr double kRateNoise = 0.005;
constexpr double kTraceNoise = 0.03;
constexpr int kTracePoints = 32;

// A Box-Muller draw that uses two uniform numbers and gives one normal one. Taking 1 - Uniform
// turns a drawn 0 into 1, whose logarithm is harmless. The two draws stand in separate statements
// because their order fixes the sequence.
double Normal(Draw& draw) {
  const double u = 1 - draw.Uniform(0, 1);
  const double v = draw.Uniform(0, 1);
  return std::sqrt(-2 * std::log(u)) * std::cos(2 * kPi * v);
}

// "  4.08594E-001", " -1.07793E-005": five decimals and a three-digit exponent in 14 characters.
std::string Sci(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.5E", v);
  std::string s = buf;
  const size_t e = s.find('E');
  // Skips the E and its sign, so "-01" yields "01" and is then padded to "001". A finite value is
  // needed, since an infinity prints without an E.
  std::string digits = s.substr(e + 2);
  while (digits.size() < 3) digits = "0" + digits;
  s = s.substr(0, e + 2) + digits;
  // The size is compared first because 14 - s.size() is unsigned and would wrap for a longer
  // string.
  return std::string(s.size() < 14 ? 14 - s.size() : 0, ' ') + s;
}

// "     293.23000": fixed digits in 14 characters.
std::string Fixed(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%14.*f", digits, v);
  return buf;
}

std::string Padded(long v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*ld", width, v);
  return buf;
}

// Six significant digits hide binary rounding, so a concentration of 4.5e-3 g/mL times 1e3 prints
// as "4.5" in names.
std::string Short(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Takes u = (q Rg)² and gives the coil's form factor, 1 at u = 0 and about 0.736 at u = 1. Near
// zero the full formula would divide two vanishing numbers, so the first terms of its series stand
// in.
double DebyeCoil(double u) {
  if (u < 1e-6) return 1 - u / 3;
  return 2 * (std::exp(-u) + u - 1) / (u * u);
}

// A liquid a set measures: the standard, the solvent, or a solution with its modes of decay.
struct Liquid {
  std::string stem;    // file names start with it
  std::string sample;  // Samplename
  // One of "standard", "solvent" or "solution"; the writer compares these words and also puts them
  // into the set file.
  std::string role;
  double conc = 0;
  // Left empty for a pure liquid, which makes Measure write noise without a decay.
  std::vector<SynthMode> modes;
};

// One measurement before it is written.
struct Run {
  // Not owned. The liquid must outlive the writing, and its address tells whether two runs belong
  // together.
  const Liquid* liquid = nullptr;
  double angle = 0;
  int repeat = 0;
  bool bad = false;
  double durationS = kRunS;
};

// Writes one set, holding what carries over from run to run: the clock, the run index, the rate
// noise and the repeats waiting to be averaged. The set's truth, and the species of a mixture,
// must be in place before Write, because the count rates are computed from them.
class SetWriter {
 public:
  SetWriter(std::string name, const CorrelatorSetOptions& options) : options_(options) {
    set_.name = std::move(name);
    // The angle of 0 is a filler: only the values that don't depend on angle are used from here,
    // and Measure asks for conditions at its own angle.
    set_.conditions = TolueneAt(0);
    // Rate noise comes from one stream running through the whole set, so a run's rate depends on
    // how many runs came before it. The correlogram noise is seeded per run instead.
    rateDraw_ = Draw(options.seed * 2654435761u + 977u);
    set_.statics.standardRayleigh =
        optics::TolueneRayleighRatio(set_.conditions.wavelengthNm,
                                     set_.conditions.temperatureK - 273.15, optics::Geometry::VU)
            .value;
  }

  CorrelatorSet& set() { return set_; }

  // The scatterers of a mixture, each with its share of the mass; without them the set's static
  // truth describes one polymer.
  struct Species {
    double massShare, mw, rgNm;
  };
  void SetSpecies(std::vector<Species> species) { species_ = std::move(species); }

  // Repeats of one liquid at one angle must be neighbours in the list, as the end of a group is
  // found by looking at the next run alone. With averages on, a solution's group is followed by
  // its average file.
  void Write(const std::vector<Run>& runs, bool averages) {
    std::string setText = "file,role,concentration\n# geometry: VU\n# incident: vertical\n";
    std::vector<std::string> patterns;
    for (size_t k = 0; k < runs.size(); ++k) {
      const Run& run = runs[k];
      CorrelatorSetFile f = Measure(run);
      set_.files.push_back(f);
      if (run.bad) set_.badFile = f.name;
      const std::string pattern = run.liquid->stem + "_*.ASC";
      // One line per file name pattern, at its first appearance. A 1 mg/mL solution gives
      // "ps250k_1mgmL_*.ASC,solution,0.001"; the other roles leave the last field empty.
      if (std::find(patterns.begin(), patterns.end(), pattern) == patterns.end()) {
        patterns.push_back(pattern);
        setText += pattern + "," + run.liquid->role + "," +
                   (run.liquid->role == "solution" ? Short(run.liquid->conc) : "") + "\n";
      }
      const bool lastRepeat = k + 1 == runs.size() || runs[k + 1].liquid != run.liquid ||
                              runs[k + 1].angle != run.angle;
      if (averages && lastRepeat && run.liquid->role == "solution") set_.files.push_back(Average());
    }
    set_.setFile = setText;
  }

 private:
  // The excess Rayleigh ratio of a solution at an angle (cm^-1); a mixture of modes adds its
  // species' terms, each weighted by its share of the mass (A2 taken as 0).
  double Excess(const Liquid& l, double angle) const {
    const StaticTruth& s = set_.statics;
    const dls::Conditions& c = set_.conditions;
    const double lambdaCm = c.wavelengthNm * 1e-7;
    // The optical constant K for vertically polarized light, 4 pi² n² (dn/dc)² / (N_A lambda⁴),
    // with lambda in cm.
    const double k = 4 * kPi * kPi * c.refractiveIndex * c.refractiveIndex * s.dnDc * s.dnDc /
                     (kAvogadro * std::pow(lambdaCm, 4));
    const double q = 4 * kPi * c.refractiveIndex * std::sin(angle * kPi / 360) / lambdaCm;
    if (species_.empty()) {
      // The factor 1e-14 takes nm² to cm², to match q² in cm^-2.
      const double p = DebyeCoil(q * q * s.rgNm * s.rgNm * 1e-14);
      return k * l.conc / (1 / (s.mw * p) + 2 * s.a2 * l.conc);
    }
    double r = 0;
    for (const Species& sp : species_) {
      r += k * l.conc * sp.massShare * sp.mw * DebyeCoil(q * q * sp.rgNm * sp.rgNm * 1e-14);
    }
    return r;
  }

  CorrelatorSetFile Measure(const Run& run) {
    const Liquid& l = *run.liquid;
    const dls::Conditions c = TolueneAt(run.angle);
    const double sine = std::sin(run.angle * kPi / 180);
    // The laser wanders slowly by a few tenths of a percent; the monitor diode follows it.
    const double laser = 1 + 0.004 * std::sin(0.37 * static_cast<double>(index_) + 0.4);
    // Scaled so that the standard at 90 degrees, at nominal laser power and without noise, counts
    // 24 kHz.
    const double perRayleigh = kStandardKHz90 / set_.statics.standardRayleigh;
    double rayleigh = set_.statics.standardRayleigh;  // the standard and the solvent are toluene
    if (l.role == "solution") rayleigh += Excess(l, run.angle);
    // Dividing by the sine follows the scattering volume seen by the detector, which grows away
    // from 90 degrees: at 37 degrees the same liquid counts about 1.66 times as fast.
    double rate = perRayleigh * laser * rayleigh / sine;
    rate *= 1 + kRateNoise * options_.noiseScale * Normal(rateDraw_);
    // The monitor below doesn't share this rise, so a bad run looks brighter in a way laser power
    // can't explain.
    if (run.bad) rate *= 1.3;
    const double monitor =
        std::round(kMonitor * laser * (1 + 2e-4 * options_.noiseScale * Normal(rateDraw_)) * 100) /
        100;

    CorrelatorSetFile f;
    char angleText[8];
    std::snprintf(angleText, sizeof angleText, "%03d", static_cast<int>(std::lround(run.angle)));
    // The angle is written as three whole digits, as in "ps250k_1mgmL_037_rep1.ASC". Angles that
    // round to the same degree would share a name.
    f.name = l.stem + "_" + angleText + "_rep" + std::to_string(run.repeat) + ".ASC";
    f.role = l.role;
    f.concGmL = l.conc;
    f.angleDeg = run.angle;
    f.repeat = run.repeat;
    f.bad = run.bad;
    f.countRate = rate;

    // Built from the set's seed and the run's index, so a run's correlogram noise doesn't depend
    // on how many numbers earlier runs drew.
    const uint32_t seed = options_.seed * 7919u + static_cast<uint32_t>(index_) * 104729u + 17u;
    const std::vector<double> lags = MultiTauLags();
    std::vector<std::vector<double>> columns;
    if (!l.modes.empty()) {
      SynthMeasurement m;
      m.conditions = c;
      m.modes = l.modes;
      if (run.bad) {
        // Dust drifting through the beam: a slow mode with a quarter of the light.
        for (SynthMode& mode : m.modes) mode.fraction *= 0.75;
        // The other modes were cut to three quarters, so fractions that summed to 1 still do.
        m.modes.push_back({0.25, 400e-9, 0, 0});
      }
      m.beta = kBeta;
      m.countRateKHz = rate;
      m.durationS = run.durationS;
      m.noiseScale = options_.noiseScale;
      m.seed = seed;
      const SynthCorrelogram s = MakeSynthCorrelogram(m);
      columns = s.columns;
      f.meanGamma = s.meanGamma;
      f.pdi = s.pdi;
    } else {
      // A pure liquid: nothing decays within the lags, g2 - 1 is photon noise about 0.
      const std::vector<double> widths = MultiTauWidths();
      Draw draw(seed);
      // Four columns as for a solution, but only the first two get noise; the other two stay zero.
      columns.assign(4, std::vector<double>(lags.size(), 0.0));
      for (size_t i = 0; i < lags.size(); ++i) {
        // Photon noise falls with the count rate and with the square root of run time times
        // channel width. At 24 kHz over 30 s a channel of 1e-6 s gives 1 / (24000 * sqrt(3e-5)),
        // about 0.0076.
        const double shot =
            options_.noiseScale / (rate * 1e3 * std::sqrt(run.durationS * widths[i]));
        for (int col = 0; col < 2; ++col)
          columns[static_cast<size_t>(col)][i] = shot * Normal(draw);
      }
    }
    // What the file writes is what the reader gets: keep the rounded values for the average.
    std::vector<std::vector<std::string>> cells(lags.size());
    for (size_t i = 0; i < lags.size(); ++i) {
      // Lags are kept in seconds and written in milliseconds.
      cells[i].push_back(Sci(lags[i] * 1e3));
      for (const auto& column : columns) cells[i].push_back(Sci(column[i]));
    }

    Header h;
    h.sample = l.sample;
    h.angle = run.angle;
    h.rate = rate;
    h.monitor = monitor;
    h.durationS = run.durationS;
    h.clockS = clockS_;
    // Counts from the set's first run: 600000 for that one, then 635000 after a 30 s run and the 5
    // s pause.
    h.stopMs = 600000 + static_cast<long>(clockS_ - kStartS) * 1000;
    // A generator of its own, so the trace can change length without touching the correlogram's
    // noise.
    Draw traceDraw(seed + 1);
    for (int k = 0; k < kTracePoints; ++k) {
      // Braces evaluate from left to right, so channel 0 takes its noise before channel 1.
      h.trace.push_back(
          {rate * kChannel0 * (1 + kTraceNoise * options_.noiseScale * Normal(traceDraw)),
           rate * kChannel1 * (1 + kTraceNoise * options_.noiseScale * Normal(traceDraw))});
    }
    f.text = Text(h, cells);
    clockS_ += run.durationS + 5;
    // Moved on last, since the laser's drift and the seed above belong to the current index.
    ++index_;

    // Kept for the average of this angle's repeats.
    if (pending_.empty() || pending_.front().liquid != &l ||
        pending_.front().file.angleDeg != run.angle) {
      // Drops the previous group once the liquid or the angle changes, leaving only repeats that
      // may be summed together.
      pending_.clear();
    }
    pending_.push_back({&l, f, h, cells});
    return f;
  }

  // The instrument's average: the sum of the repeats' correlation functions under the last
  // repeat's header, count-rate trace and monitor reading.
  CorrelatorSetFile Average() {
    const Pending& last = pending_.back();
    std::vector<std::vector<std::string>> cells = last.cells;
    for (size_t i = 0; i < cells.size(); ++i) {
      // Starts at 1 because column 0 holds the lag, which must not be summed.
      for (size_t col = 1; col < cells[i].size(); ++col) {
        double sum = 0;
        // Adds the numbers as printed, so summing the repeat files by hand gives the same result.
        // Three repeats that start near 0.385 give an average file starting near 1.155.
        for (const Pending& p : pending_) sum += std::strtod(p.cells[i][col].c_str(), nullptr);
        cells[i][col] = Sci(sum);
      }
    }
    CorrelatorSetFile f = last.file;
    f.name = f.name.substr(0, f.name.rfind("_rep")) + "_avg.ASC";
    // Repeat 0 marks an average, which AnalyseCorrelatorSet passes over so that the same light
    // isn't counted twice.
    f.repeat = 0;
    f.text = Text(last.header, cells);
    return f;
  }

  // Seconds since midnight; 17:02:11 is 61331 and is written as "5:02:11 PM".
  static constexpr double kStartS = 17 * 3600 + 2 * 60 + 11;

  struct Header {
    std::string sample;
    double angle = 0, rate = 0, monitor = 0, durationS = 0, clockS = 0;
    long stopMs = 0;
    std::vector<std::pair<double, double>> trace;
  };

  // Builds the file's text from a header and cells already printed, so that a run and an average
  // share one layout. It changes nothing in the writer.
  std::string Text(const Header& h, const std::vector<std::vector<std::string>>& cells) const {
    std::string t;
    const auto line = [&t](const std::string& text) { t += text + "\n"; };
    const dls::Conditions& c = set_.conditions;
    line("ALV-7004/USB");
    line("Date :\t\"9/7/2022\"");
    const long s = std::lround(h.clockS);
    char clock[32];
    // Adding 11 before the remainder and 1 after it maps hours to 1 to 12: 17 gives 28 % 12 + 1 =
    // 5, and 12 stays 12.
    std::snprintf(clock, sizeof clock, "%ld:%02ld:%02ld %s", (s / 3600 + 11) % 12 + 1, s / 60 % 60,
                  s % 60, s / 3600 >= 12 ? "PM" : "AM");
    line("Time :\t\"" + std::string(clock) + "\"");
    line("Samplename : \t\"" + h.sample + "\"");
    for (int m = 0; m < 10; ++m) line("SampMemo(" + std::to_string(m) + ") : \t\"\"");
    line("Temperature [K] :\t" + Fixed(c.temperatureK, 5));
    line("Viscosity [cp]  :\t" + Fixed(c.viscosityMPaS, 5));
    line("Refractive Index:\t" + Fixed(c.refractiveIndex, 5));
    line("Wavelength [nm] :\t" + Fixed(c.wavelengthNm, 5));
    // The degree sign is the single byte B0, not its two-byte UTF-8 form.
    line("Angle [\xB0]       :\t" + Fixed(h.angle, 5));
    line("Duration [s]    :\t" + Padded(std::lround(h.durationS), 10));
    line("FloatDur [ms]   :\t" + Padded(std::lround(h.durationS * 1000) - 39, 13));
    line("Stop TP [ms]   :\t" + Padded(h.stopMs, 10));
    line("Runs            :\t" + Padded(1, 10));
    line("Mode            :\t\"C-CH0/1+1/0\"");
    // The channel factors 1.12 and 0.88 average to 1, so the mean of the two channels is the run's
    // rate.
    line("MeanCR0 [kHz]   :\t" + Fixed(h.rate * kChannel0, 5));
    line("MeanCR1 [kHz]   :\t" + Fixed(h.rate * kChannel1, 5));
    line("MeanCR2 [kHz]   :\t" + Fixed(0, 5));
    line("MeanCR3 [kHz]   :\t" + Fixed(0, 5));
    line("");
    line("\"Correlation\"");
    for (const auto& row : cells) {
      std::string r = row[0];
      for (size_t k = 1; k < row.size(); ++k) r += "\t" + row[k];
      line(r);
    }
    line("");
    line("\"Count Rate\"");
    for (size_t k = 0; k < h.trace.size(); ++k) {
      // Marks the end of each interval: with 32 points over 30 s the first is at 0.9375 s and the
      // last at 30 s.
      const double time = h.durationS * static_cast<double>(k + 1) / h.trace.size();
      const auto [a, b] = h.trace[k];
      line(Fixed(time, 5) + "\t" + Fixed(a, 5) + "\t" + Fixed(b, 5) + "\t" + Fixed(a, 5) + "\t" +
           Fixed(b, 5));
    }
    line("");
    char monitor[32];
    std::snprintf(monitor, sizeof monitor, "%.2f", h.monitor);
    line("Monitor Diode\t" + std::string(monitor));
    return t;
  }

  struct Pending {
    const Liquid* liquid = nullptr;
    CorrelatorSetFile file;
    Header header;
    std::vector<std::vector<std::string>> cells;
  };

  CorrelatorSetOptions options_;
  CorrelatorSet set_;
  std::vector<Species> species_;
  // The seed here is a placeholder that the constructor replaces.
  Draw rateDraw_{1};
  int index_ = 0;
  double clockS_ = kStartS;
  std::vector<Pending> pending_;
};

Liquid Standard() {
  return {"toluene_std", "toluene", "standard", 0, {}};
}

// The same liquid as the standard, but with a stem of its own so that the two file patterns don't
// overlap.
Liquid Solvent() {
  return {"toluene_solvent", "toluene", "solvent", 0, {}};
}

// Takes g/mL and names the solution in mg/mL, which equals g/L: 1e-3 of "ps250k" becomes stem
// "ps250k_1mgmL" and sample "PS_1g_L_tol".
Liquid Solution(const std::string& polymer, double conc, std::vector<SynthMode> modes) {
  const std::string mg = Short(conc * 1e3);
  return {polymer + "_" + mg + "mgmL", "PS_" + mg + "g_L_tol", "solution", conc, std::move(modes)};
}

// The standard at 90 degrees, the solvent at every angle, then each solution angle by angle with
// its repeats.
std::vector<Run> Plan(const Liquid& standard, const Liquid& solvent,
                      const std::vector<Liquid>& solutions, const std::vector<double>& angles,
                      int repeats, double durationS = kRunS) {
  std::vector<Run> runs;
  // The runs keep the addresses of the liquids passed in, so callers hold these in named variables
  // until Write is done.
  runs.push_back({&standard, 90, 1, false, durationS});
  for (double a : angles) runs.push_back({&solvent, a, 1, false, durationS});
  for (const Liquid& l : solutions) {
    for (double a : angles) {
      // Repeats count from 1, as 0 is kept for averages.
      for (int r = 1; r <= repeats; ++r) runs.push_back({&l, a, r, false, durationS});
    }
  }
  return runs;
}

}  // namespace

// Sends the lags through the same rounding as the files, so they can be compared exactly with lags
// read back.
std::vector<double> WrittenLagsMs() {
  std::vector<double> lags;
  for (double lag : MultiTauLags()) lags.push_back(std::strtod(Sci(lag * 1e3).c_str(), nullptr));
  return lags;
}

CorrelatorSet NarrowCorrelatorSet(const CorrelatorSetOptions& options) {
  SetWriter w("narrow", options);
  CorrelatorSet& set = w.set();
  set.rh0 = 12e-9;
  // The assignment replaces all of the statics, so the standard's Rayleigh ratio set by the
  // constructor is passed back in; the count rates are divided by it.
  set.statics = {2.5e5, 21.0, 4.6e-4, 0.110, set.statics.standardRayleigh};
  const Liquid standard = Standard(), solvent = Solvent();
  const std::vector<Liquid> solutions = {Solution("ps250k", 1e-3, {{1, set.rh0, 0, 0}})};
  // One standard, three solvent and nine solution runs, plus an average for each of the three
  // angles, make 16 files.
  w.Write(Plan(standard, solvent, solutions, {37, 90, 117}, 3), true);
  // The name is a reference into the writer, so this copies the set out before the writer is
  // destroyed.
  return set;
}

CorrelatorSet SchulzCorrelatorSet(const CorrelatorSetOptions& options) {
  SetWriter w("schulz", options);
  CorrelatorSet& set = w.set();
  set.rh0 = 25e-9;
  set.pdi = 0.1;
  set.statics = {1.0e6, 44.0, 3.0e-4, 0.110, set.statics.standardRayleigh};
  const Liquid standard = Standard(), solvent = Solvent();
  // The same spread goes into the mode and into the set's truth, so a fitted pdi has a value to be
  // held against.
  const std::vector<Liquid> solutions = {Solution("ps1m", 1e-3, {{1, set.rh0, set.pdi, 0}})};
  w.Write(Plan(standard, solvent, solutions, {60, 90, 120}, 3), false);
  return set;
}

CorrelatorSet TwoModeCorrelatorSet(const CorrelatorSetOptions& options) {
  SetWriter w("two-modes", options);
  CorrelatorSet& set = w.set();
  set.modeRh = {6e-9, 60e-9};
  set.modeFraction = {0.4, 0.6};
  // A linear chain (Mw 5e4, Rg 10 nm) and microgel particles (Mw 2e7, Rg 46.5 nm, ρ 0.775), their
  // mass shares such that they scatter 40 % and 60 % of the excess light at 90 degrees.
  const double m1 = 5e4, rg1 = 10, m2 = 2e7, rg2 = 46.5;
  const dls::Conditions c90 = TolueneAt(90);
  // The factor 1e-9 turns m^-1 into nm^-1, to match the radii in nm.
  const double q90 = dls::ScatteringVector(c90) * 1e-9;  // nm^-1
  const double i1 = m1 * DebyeCoil(q90 * q90 * rg1 * rg1);
  const double i2 = m2 * DebyeCoil(q90 * q90 * rg2 * rg2);
  // w1 i1 : w2 i2 = 0.4 : 0.6 with w1 + w2 = 1.
  const double w1 = 0.4 * i2 / (0.4 * i2 + 0.6 * i1);
  w.SetSpecies({{w1, m1, rg1}, {1 - w1, m2, rg2}});
  set.statics = {w1 * m1 + (1 - w1) * m2, 0, 0, 0.110, set.statics.standardRayleigh};
  // The z-average Rg² of the mixture, the initial slope of its scattering.
  const double z = w1 * m1 + (1 - w1) * m2;
  // Each Rg² is weighted by mass share times molar mass, the weight its light has at zero angle.
  set.statics.rgNm = std::sqrt((w1 * m1 * rg1 * rg1 + (1 - w1) * m2 * rg2 * rg2) / z);
  const Liquid standard = Standard(), solvent = Solvent();
  const std::vector<Liquid> solutions = {
      Solution("bimodal", 0.5e-3, {{0.4, 6e-9, 0, 0}, {0.6, 60e-9, 0, 0}})};
  // Measured at 90 degrees alone, where the 40 to 60 split of the light holds; the two species
  // lose intensity differently with angle.
  w.Write(Plan(standard, solvent, solutions, {90}, 3, 60), false);
  return set;
}

CorrelatorSet ConcentrationCorrelatorSet(const CorrelatorSetOptions& options) {
  SetWriter w("concentrations", options);
  CorrelatorSet& set = w.set();
  set.rh0 = 13e-9;
  set.kD = 40;
  set.statics = {2.9e5, 23.0, 4.5e-4, 0.110, set.statics.standardRayleigh};
  const Liquid standard = Standard(), solvent = Solvent();
  std::vector<Liquid> solutions;
  for (int k = 1; k <= 4; ++k) {
    // Gives 1.5, 3, 4.5 and 6 mg/mL. At the last, 1 + kD c = 1.24, so the mode's radius is 13 /
    // 1.24, about 10.5 nm, and just the fit to zero concentration leads back to 13 nm.
    const double conc = k * 1.5e-3;
    // D(c) = D0 (1 + kD c) is the diffusion of a sphere of radius Rh0 / (1 + kD c).
    solutions.push_back(Solution("ps290k", conc, {{1, set.rh0 / (1 + set.kD * conc), 0, 0}}));
  }
  w.Write(Plan(standard, solvent, solutions, {45, 90, 135}, 3, 60), false);
  return set;
}

CorrelatorSet BadRepeatCorrelatorSet(const CorrelatorSetOptions& options) {
  SetWriter w("bad-repeat", options);
  CorrelatorSet& set = w.set();
  set.rh0 = 12e-9;
  set.statics = {2.5e5, 21.0, 4.6e-4, 0.110, set.statics.standardRayleigh};
  const Liquid standard = Standard(), solvent = Solvent();
  const std::vector<Liquid> solutions = {Solution("ps250k", 1e-3, {{1, set.rh0, 0, 0}})};
  std::vector<Run> runs = Plan(standard, solvent, solutions, {60, 90, 120}, 3);
  // Marks a single run, the second of three at 90 degrees, leaving two good repeats at that angle
  // to judge it by.
  for (Run& r : runs) r.bad = r.liquid->role == "solution" && r.angle == 90 && r.repeat == 2;
  w.Write(runs, false);
  return set;
}

std::vector<CorrelatorSet> CorrelatorSets(const CorrelatorSetOptions& options) {
  return {NarrowCorrelatorSet(options), SchulzCorrelatorSet(options), TwoModeCorrelatorSet(options),
          ConcentrationCorrelatorSet(options), BadRepeatCorrelatorSet(options)};
}

// Works in two passes: first it fits each single run, then it flags and combines them by
// concentration and angle. With setAsideFlagged the flagged runs stay in the result but take no
// part in the means or the fits.
CorrelatorSetAnalysis AnalyseCorrelatorSet(const CorrelatorSet& set, bool setAsideFlagged,
                                           const dls::CumulantSettings& settings) {
  CorrelatorSetAnalysis a;
  for (const CorrelatorSetFile& f : set.files) {
    if (f.role != "solution" || f.repeat == 0) continue;
    CorrelatorSetAnalysis::Run run;
    // Points into the set passed in, which must outlive the analysis.
    run.source = &f;
    run.file = io::ParseCorrelatorFile(f.text, f.name);
    run.conditions.angleDeg = run.file.detectors.at(0).angle;
    // A value the file lacks becomes 0.
    run.conditions.refractiveIndex = run.file.refractiveIndex.value_or(0);
    run.conditions.wavelengthNm = run.file.wavelengthNm.value_or(0);
    run.conditions.temperatureK = run.file.temperatureK.value_or(0);
    run.conditions.viscosityMPaS = run.file.viscosityCp.value_or(0);
    run.correlogram =
        dls::MakeCorrelogram(run.file.correlation.lagS, run.file.correlation.channels);
    run.cumulants = dls::FitCumulants(run.correlogram, settings);
    char label[64];
    std::snprintf(label, sizeof label, "%g\u00b0 run %d", run.conditions.angleDeg, f.repeat);
    run.facts = dls::ExamineMeasurement(label, run.correlogram, run.cumulants, run.conditions);
    a.runs.push_back(std::move(run));
    if (std::find(a.concs.begin(), a.concs.end(), f.concGmL) == a.concs.end()) {
      a.concs.push_back(f.concGmL);
    }
  }
  // Sorted before the loop below, so lines[i] belongs to concs[i].
  std::sort(a.concs.begin(), a.concs.end());

  std::vector<double> pdis, pdiErrs;
  std::vector<dls::DiffusionAtConc> points;
  for (double conc : a.concs) {
    // The flags judge the runs of one sample among themselves.
    std::vector<size_t> members;
    std::vector<dls::MeasurementFacts> facts;
    for (size_t i = 0; i < a.runs.size(); ++i) {
      // Exact comparison works because the runs of one solution carry copies of the same number.
      if (a.runs[i].source->concGmL != conc) continue;
      members.push_back(i);
      facts.push_back(a.runs[i].facts);
    }
    for (const dls::MeasurementFlag& flag : dls::FlagMeasurements(facts)) {
      // The flag's index counts within this concentration's facts, and members turns it back into
      // a place in a.runs.
      CorrelatorSetAnalysis::Run& run = a.runs[members[flag.index]];
      run.flagged = true;
      run.flags.push_back(flag);
    }
    std::vector<double> angles;
    for (size_t i : members) {
      const double angle = a.runs[i].conditions.angleDeg;
      if (std::find(angles.begin(), angles.end(), angle) == angles.end()) angles.push_back(angle);
    }
    std::sort(angles.begin(), angles.end());
    std::vector<dls::RateAtAngle> rates;
    for (double angle : angles) {
      std::vector<double> gammas, errors;
      dls::Conditions conditions;
      for (size_t i : members) {
        const CorrelatorSetAnalysis::Run& run = a.runs[i];
        if (run.conditions.angleDeg != angle || (setAsideFlagged && run.flagged)) continue;
        gammas.push_back(run.cumulants.gamma);
        errors.push_back(run.cumulants.gammaErr);
        // Gathered over all concentrations and angles for one mean at the end, unlike the decay
        // rates, which start afresh at each angle.
        pdis.push_back(run.cumulants.pdi);
        pdiErrs.push_back(run.cumulants.pdiErr);
        conditions = run.conditions;
      }
      // An angle whose runs were all set aside gives no point on the line.
      if (gammas.empty()) continue;
      const dls::RepeatMean mean = dls::CombineRepeats(gammas, errors);
      rates.push_back({angle, dls::ScatteringVector(conditions), mean.mean, mean.error});
    }
    const dls::RateLineFit line = dls::FitRateAgainstQ2(rates);
    // The slope of decay rate against q² is the diffusion coefficient at this concentration.
    points.push_back({conc, line.diffusion, line.diffusionErr});
    a.lines.push_back(line);
  }
  const dls::RepeatMean pdi = dls::CombineRepeats(pdis, pdiErrs);
  a.meanPdi = pdi.mean;
  a.meanPdiErr = pdi.error;
  a.concFit = dls::FitDiffusionAgainstConc(points);
  if (!a.runs.empty()) {
    // The temperature and viscosity of the first run stand for the whole set; without runs there
    // are none to take, and rh0 keeps its initial value.
    const dls::Conditions& c = a.runs.front().conditions;
    a.rh0 =
        dls::RadiusFromDiffusion(a.concFit.d0, a.concFit.d0Err, c.temperatureK, c.viscosityMPaS);
  }
  return a;
}

}  // namespace vorlane::testing
