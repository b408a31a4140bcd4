#include "support/dls_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <numbers>
#include <tuple>

#include "support/random_draw.h"

namespace vorlane::testing {
namespace {

// A standard normal number from two uniform ones (Box and Muller), so that the draws are the
// same on every standard library.
double Normal(Draw& draw) {
  const double u = 1 - draw.Uniform(0, 1);  // in (0, 1]
  const double v = draw.Uniform(0, 1);
  return std::sqrt(-2 * std::log(u)) * std::cos(2 * std::numbers::pi * v);
}

// g1 of one mode: a Schulz distribution of rates about gamma with relative variance pdi has the
// transform (1 + pdi gamma tau)^(-1/pdi); a single rate is its limit.
double ModeG1(double gamma, double pdi, double tau) {
  if (pdi <= 0) return std::exp(-gamma * tau);
  return std::pow(1 + pdi * gamma * tau, -1 / pdi);
}

// The run-to-run wobble of the coherence factor, relative.
constexpr double kBetaWobble = 0.008;
// How strongly the slowly varying part of the noise ties one channel to the next.
constexpr double kSharedCorrelation = 0.85;

// The runs of the sets last as long as a laboratory's usual three times 30 s each take.
constexpr double kRunS = 30;

uint32_t EntrySeed(uint32_t seed, size_t index) {
  return seed * 7919u + static_cast<uint32_t>(index) * 104729u + 17u;
}

}  // namespace

std::vector<double> MultiTauLags(double firstLagS, int channels) {
  std::vector<double> lags;
  for (int k = 1; k <= 16 && static_cast<int>(lags.size()) < channels; ++k) {
    lags.push_back(k * firstLagS);
  }
  for (int block = 1; static_cast<int>(lags.size()) < channels; ++block) {
    for (int j = 9; j <= 16 && static_cast<int>(lags.size()) < channels; ++j) {
      lags.push_back(std::ldexp(j * firstLagS, block));
    }
  }
  return lags;
}

std::vector<double> MultiTauWidths(double firstLagS, int channels) {
  std::vector<double> widths;
  for (int k = 1; k <= 16 && static_cast<int>(widths.size()) < channels; ++k) {
    widths.push_back(firstLagS);
  }
  for (int block = 1; static_cast<int>(widths.size()) < channels; ++block) {
    for (int j = 9; j <= 16 && static_cast<int>(widths.size()) < channels; ++j) {
      widths.push_back(std::ldexp(firstLagS, block));
    }
  }
  return widths;
}

dls::Conditions TolueneAt(double angleDeg) {
  dls::Conditions c;
  c.angleDeg = angleDeg;
  c.refractiveIndex = 1.496;
  c.wavelengthNm = 660;
  c.temperatureK = 293.23;
  c.viscosityMPaS = 0.58951;
  return c;
}

SynthCorrelogram MakeSynthCorrelogram(const SynthMeasurement& m) {
  SynthCorrelogram out;
  out.lagS = MultiTauLags();
  const std::vector<double> widths = MultiTauWidths();
  const size_t n = out.lagS.size();
  const double q = dls::ScatteringVector(m.conditions);
  double total = 0, first = 0, second = 0;
  for (const SynthMode& mode : m.modes) total += mode.fraction;
  for (const SynthMode& mode : m.modes) {
    const double d = dls::kBoltzmann * m.conditions.temperatureK /
                     (6 * std::numbers::pi * m.conditions.viscosityMPaS * 1e-3 * mode.rh);
    const double gamma = d * (1 + mode.qTerm * q * q) * q * q;
    out.modeGamma.push_back(gamma);
    const double share = mode.fraction / total;
    first += share * gamma;
    second += share * (1 + mode.pdi) * gamma * gamma;
  }
  out.meanGamma = first;
  out.pdi = second / (first * first) - 1;

  Draw draw(m.seed);
  out.beta = m.beta * (1 + kBetaWobble * m.noiseScale * Normal(draw));
  const double rate = m.countRateKHz * 1e3;
  const double coherence = 1 / (2 * out.meanGamma);
  const double shared = m.beta * std::sqrt(coherence / m.durationS) * m.noiseScale;
  out.columns.assign(4, std::vector<double>(n, 0.0));
  double slow = Normal(draw);
  for (size_t i = 0; i < n; ++i) {
    const double tau = out.lagS[i];
    double g1 = 0;
    for (size_t k = 0; k < m.modes.size(); ++k) {
      g1 += m.modes[k].fraction / total * ModeG1(out.modeGamma[k], m.modes[k].pdi, tau);
    }
    const double y = out.beta * g1 * g1;
    // Photon counting: a channel of width w over the run holds rate^2 * T * w pairs of counts.
    const double shot = (1 + y) / (rate * std::sqrt(m.durationS * widths[i])) * m.noiseScale;
    // The intensity's own slow fluctuation, shared by both columns and fading at long lags.
    slow = kSharedCorrelation * slow +
           std::sqrt(1 - kSharedCorrelation * kSharedCorrelation) * Normal(draw);
    const double common = shared * slow / std::sqrt(1 + tau / (20 * coherence));
    for (int column = 0; column < 2; ++column) {
      out.columns[static_cast<size_t>(column)][i] = y + common + shot * Normal(draw);
    }
  }
  return out;
}

namespace {

SynthEntry Entry(double conc, double angle, int repeat, const std::vector<SynthMode>& modes,
                 double countRateKHz, uint32_t seed, double durationS = kRunS) {
  SynthEntry e;
  e.concGmL = conc;
  e.angleDeg = angle;
  e.repeat = repeat;
  e.conditions = TolueneAt(angle);
  SynthMeasurement m;
  m.conditions = e.conditions;
  m.modes = modes;
  m.countRateKHz = countRateKHz;
  m.durationS = durationS;
  m.seed = seed;
  e.data = MakeSynthCorrelogram(m);
  return e;
}

// Small scatterers scatter about the same at every angle; the volume seen grows as 1/sin θ.
double RateAt(double baseKHz, double angle) {
  return baseKHz / std::sin(angle * std::numbers::pi / 180);
}

}  // namespace

SynthSet NarrowSample(uint32_t seed) {
  SynthSet set;
  set.name = "narrow";
  set.rh0 = 12e-9;
  const std::vector<SynthMode> modes = {{1, set.rh0, 0, 0}};
  for (double angle : {37.0, 63.0, 90.0, 117.0}) {
    for (int r = 1; r <= 3; ++r) {
      set.entries.push_back(
          Entry(1e-3, angle, r, modes, RateAt(110, angle), EntrySeed(seed, set.entries.size())));
    }
  }
  return set;
}

SynthSet SchulzSample(uint32_t seed) {
  SynthSet set;
  set.name = "Schulz";
  set.rh0 = 25e-9;
  set.pdi = 0.1;
  const std::vector<SynthMode> modes = {{1, set.rh0, set.pdi, 0}};
  for (double angle : {60.0, 90.0, 120.0}) {
    for (int r = 1; r <= 3; ++r) {
      set.entries.push_back(
          Entry(1e-3, angle, r, modes, RateAt(140, angle), EntrySeed(seed, set.entries.size())));
    }
  }
  return set;
}

SynthSet TwoModes(uint32_t seed) {
  SynthSet set;
  set.name = "two modes";
  set.modeRh = {6e-9, 60e-9};
  set.modeFraction = {0.4, 0.6};
  const std::vector<SynthMode> modes = {{0.4, 6e-9, 0, 0}, {0.6, 60e-9, 0, 0}};
  for (int r = 1; r <= 3; ++r) {
    set.entries.push_back(Entry(1e-3, 90, r, modes, 150, EntrySeed(seed, set.entries.size()), 60));
  }
  return set;
}

SynthSet ConcentrationSeries(uint32_t seed) {
  SynthSet set;
  set.name = "concentrations";
  set.rh0 = 13e-9;
  set.kD = 40;
  for (int k = 1; k <= 5; ++k) {
    const double conc = k * 1e-3;
    // D(c) = D0 (1 + kD c) is the diffusion of a sphere of radius Rh0 / (1 + kD c).
    const std::vector<SynthMode> modes = {{1, set.rh0 / (1 + set.kD * conc), 0, 0}};
    for (int step = 0; step <= 6; ++step) {
      const double angle = 30 + 15 * step;
      for (int r = 1; r <= 3; ++r) {
        set.entries.push_back(Entry(conc, angle, r, modes, RateAt(40 * k, angle),
                                    EntrySeed(seed, set.entries.size())));
      }
    }
  }
  return set;
}

SynthSet BadRepeat(uint32_t seed) {
  SynthSet set = NarrowSample(seed);
  set.name = "bad repeat";
  for (size_t i = 0; i < set.entries.size(); ++i) {
    SynthEntry& e = set.entries[i];
    if (e.angleDeg != 90 || e.repeat != 2) continue;
    const std::vector<SynthMode> modes = {{0.75, set.rh0, 0, 0}, {0.25, 400e-9, 0, 0}};
    e = Entry(e.concGmL, e.angleDeg, e.repeat, modes, RateAt(110, 90) * 1.3, EntrySeed(seed, i));
    e.bad = true;
  }
  return set;
}

SetAnalysis AnalyseSet(const SynthSet& set, const dls::CumulantSettings& settings) {
  SetAnalysis a;
  std::vector<double> pdis, pdiErrs;
  for (const SynthEntry& e : set.entries) {
    SetAnalysis::Run run;
    run.correlogram = dls::MakeCorrelogram(e.data.lagS, e.data.columns);
    run.cumulants = dls::FitCumulants(run.correlogram, settings);
    pdis.push_back(run.cumulants.pdi);
    pdiErrs.push_back(run.cumulants.pdiErr);
    a.runs.push_back(std::move(run));
    if (std::find(a.concs.begin(), a.concs.end(), e.concGmL) == a.concs.end()) {
      a.concs.push_back(e.concGmL);
    }
  }
  std::sort(a.concs.begin(), a.concs.end());
  const dls::RepeatMean pdi = dls::CombineRepeats(pdis, pdiErrs);
  a.meanPdi = pdi.mean;
  a.meanPdiErr = pdi.error;
  std::vector<dls::DiffusionAtConc> points;
  for (double conc : a.concs) {
    std::vector<double> angles;
    for (const SynthEntry& e : set.entries) {
      if (e.concGmL == conc &&
          std::find(angles.begin(), angles.end(), e.angleDeg) == angles.end()) {
        angles.push_back(e.angleDeg);
      }
    }
    std::sort(angles.begin(), angles.end());
    std::vector<dls::RateAtAngle> rates;
    for (double angle : angles) {
      std::vector<double> gammas, errors;
      dls::Conditions conditions;
      for (size_t i = 0; i < set.entries.size(); ++i) {
        const SynthEntry& e = set.entries[i];
        if (e.concGmL != conc || e.angleDeg != angle) continue;
        gammas.push_back(a.runs[i].cumulants.gamma);
        errors.push_back(a.runs[i].cumulants.gammaErr);
        conditions = e.conditions;
      }
      const dls::RepeatMean mean = dls::CombineRepeats(gammas, errors);
      rates.push_back({angle, dls::ScatteringVector(conditions), mean.mean, mean.error});
    }
    const dls::RateLineFit line = dls::FitRateAgainstQ2(rates);
    points.push_back({conc, line.diffusion, line.diffusionErr});
    a.rates.push_back(rates);
    a.lines.push_back(line);
  }
  a.concFit = dls::FitDiffusionAgainstConc(points);
  const dls::Conditions& c = set.entries.front().conditions;
  a.rh0 = dls::RadiusFromDiffusion(a.concFit.d0, a.concFit.d0Err, c.temperatureK, c.viscosityMPaS);
  return a;
}

namespace {

std::string Sci(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%14.5E", v);
  return buf;
}

std::string Plain(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

std::string SampleName(double concGmL) {
  return "PS_" + Plain(concGmL * 1e3) + "g_L_tol";
}

}  // namespace

std::string CorrelatorFileText(const SynthCorrelogram& data, const dls::Conditions& c,
                               const std::string& sample, bool withViscosity) {
  std::string t = "ALV-7004/USB\r\nDate :\t\"9/7/2022\"\r\nTime :\t\"6:50:00 PM\"\r\n";
  t += "Samplename : \t\"" + sample + "\"\r\n";
  t += "Temperature [K] :\t     " + Plain(c.temperatureK) + "\r\n";
  if (withViscosity) t += "Viscosity [cp]  :\t       " + Plain(c.viscosityMPaS) + "\r\n";
  t += "Refractive Index:\t       " + Plain(c.refractiveIndex) + "\r\n";
  t += "Wavelength [nm] :\t     " + Plain(c.wavelengthNm) + "\r\n";
  t += "Angle [\xB0]       :\t      " + Plain(c.angleDeg) + "\r\n";
  t += "Duration [s]    :\t        30\r\nRuns            :\t         1\r\n";
  t += "Mode            :\t\"C-CH0/1+1/0\"\r\n";
  t += "MeanCR0 [kHz]   :\t      110.0\r\nMeanCR1 [kHz]   :\t      100.0\r\n";
  t += "MeanCR2 [kHz]   :\t       0.00000\r\nMeanCR3 [kHz]   :\t       0.00000\r\n\r\n";
  t += "\"Correlation\"\r\n";
  for (size_t i = 0; i < data.lagS.size(); ++i) {
    t += Sci(data.lagS[i] * 1e3);  // the files write ms
    for (const std::vector<double>& column : data.columns) t += "\t" + Sci(column[i]);
    t += "\r\n";
  }
  t += "\r\n\"Count Rate\"\r\n";
  for (int k = 1; k <= 5; ++k) {
    t += Sci(k * 0.1) + "\t" + Sci(110) + "\t" + Sci(100) + "\t" + Sci(110) + "\t" + Sci(100) +
         "\r\n";
  }
  t += "\r\nMonitor Diode\t1614849.31\r\n";
  return t;
}

std::string SynthFileName(const std::string& stem, double concGmL, double angleDeg, int repeat,
                          bool sum) {
  char angle[16];
  std::snprintf(angle, sizeof angle, "%03d", static_cast<int>(std::lround(angleDeg)));
  return stem + "_" + Plain(concGmL * 1e3) + "mgmL_" + angle +
         (sum ? std::string("_avg") : "_rep" + std::to_string(repeat)) + ".ASC";
}

std::vector<std::string> WriteCorrelatorFolder(const std::filesystem::path& folder,
                                               const SynthSet& set, bool sums,
                                               const std::string& stem) {
  std::filesystem::create_directories(folder);
  std::vector<std::string> names;
  std::map<std::pair<double, double>, std::vector<size_t>> cells;
  for (size_t i = 0; i < set.entries.size(); ++i) {
    const SynthEntry& e = set.entries[i];
    const std::string name = SynthFileName(stem, e.concGmL, e.angleDeg, e.repeat);
    std::ofstream(folder / name, std::ios::binary)
        << CorrelatorFileText(e.data, e.conditions, SampleName(e.concGmL));
    names.push_back(name);
    cells[{e.concGmL, e.angleDeg}].push_back(i);
  }
  if (!sums) return names;
  for (const auto& [key, members] : cells) {
    SynthCorrelogram sum = set.entries[members.front()].data;
    for (size_t k = 1; k < members.size(); ++k) {
      const SynthCorrelogram& other = set.entries[members[k]].data;
      for (size_t col = 0; col < sum.columns.size(); ++col) {
        for (size_t i = 0; i < sum.columns[col].size(); ++i) {
          sum.columns[col][i] += other.columns[col][i];
        }
      }
    }
    const SynthEntry& last = set.entries[members.back()];
    const std::string name = SynthFileName(stem, key.first, key.second, 0, true);
    std::ofstream(folder / name, std::ios::binary)
        << CorrelatorFileText(sum, last.conditions, SampleName(key.first));
    names.push_back(name);
  }
  return names;
}

std::vector<dls::DlsInput> SynthInputs(const SynthSet& set, const std::string& stem) {
  std::vector<dls::DlsInput> inputs;
  for (const SynthEntry& e : set.entries) {
    dls::DlsInput in;
    in.file = SynthFileName(stem, e.concGmL, e.angleDeg, e.repeat);
    in.sample = SampleName(e.concGmL);
    in.concGmL = e.concGmL;
    in.angleDeg = e.angleDeg;
    in.repeat = e.repeat;
    in.lagS = e.data.lagS;
    in.columns = e.data.columns;
    in.temperatureK = e.conditions.temperatureK;
    in.viscosityMPaS = e.conditions.viscosityMPaS;
    in.refractiveIndex = e.conditions.refractiveIndex;
    in.wavelengthNm = e.conditions.wavelengthNm;
    in.solvent = optics::Solvent::Toluene;
    inputs.push_back(std::move(in));
  }
  return inputs;
}

}  // namespace vorlane::testing
