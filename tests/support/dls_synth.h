// Correlograms made from known distributions of decay rates by the Siegert relation, on the
// correlators' multi-tau lag grid and with the noise such measurements carry, and the sets of
// them the dynamic light scattering tests use; each states its truth.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dls/correlogram.h"
#include "dls/cumulants.h"
#include "dls/diffusion_fit.h"
#include "dls/set_analysis.h"
#include "dls/stokes_einstein.h"

namespace vorlane::testing {

// The correlators' lag grid (s): 16 channels 25 ns apart, then blocks of 8 whose spacing doubles
// from block to block, cut at 199 channels (the last 15 * 2^23 * 25 ns = 3.146 s).
std::vector<double> MultiTauLags(double firstLagS = 25e-9, int channels = 199);
// The width of each channel of that grid (its block's spacing), s.
std::vector<double> MultiTauWidths(double firstLagS = 25e-9, int channels = 199);

// One population of scatterers: its share of the scattered intensity, the radius its mean rate
// belongs to, and the spread of its rates (a Schulz distribution of relative variance pdi).
struct SynthMode {
  double fraction = 1;
  double rh = 10e-9;  // m
  double pdi = 0;
  // D_app = D (1 + qTerm q²), m²: the rise of the apparent diffusion coefficient with q that
  // large or flexible scatterers show.
  double qTerm = 0;
};

struct SynthMeasurement {
  dls::Conditions conditions;
  std::vector<SynthMode> modes;
  double beta = 0.385;        // the coherence factor of one run
  double countRateKHz = 110;  // per detector
  double durationS = 10;
  double noiseScale = 1;  // 0 makes exact values
  uint32_t seed = 1;
};

struct SynthCorrelogram {
  std::vector<double> lagS;
  // Two cross-correlation columns (the same decay, noise of their own beside a shared part), then
  // two columns of zeros, as the cross mode writes them.
  std::vector<std::vector<double>> columns;
  // The truth: the intensity-weighted mean rate (s^-1), the relative variance of the rates, and
  // the mean rate of each mode.
  double meanGamma = 0;
  double pdi = 0;
  double beta = 0;  // the run's intercept (the set's β with its run-to-run wobble)
  std::vector<double> modeGamma;
};

// g2 - 1 = β g1² (the Siegert relation), β wobbling by 0.8 % from run to run. Each column carries
// the photon-counting noise (1 + g2 - 1) / (I sqrt(T w)) of a channel of width w at count rate I
// over a run of T, its own draw in each column, and both share the intensity's slow fluctuation,
// β sqrt(τc/T) with τc = 1/(2Γ), which runs on from channel to channel (correlation 0.85) and
// fades as 1/sqrt(1 + τ/(20 τc)): the noise grows against the signal at long lags and with a lower
// count rate, as in the real files. The same seed gives the same numbers everywhere.
SynthCorrelogram MakeSynthCorrelogram(const SynthMeasurement& measurement);

// The solvent and instrument of the real measurements: toluene at 293.23 K (0.58951 mPa·s,
// n 1.496), 660 nm.
dls::Conditions TolueneAt(double angleDeg);

struct SynthEntry {
  double concGmL = 0;
  double angleDeg = 0;
  int repeat = 0;
  bool bad = false;  // the one spoilt run of a set
  dls::Conditions conditions;
  SynthCorrelogram data;
};

struct SynthSet {
  std::string name;
  std::vector<SynthEntry> entries;
  // The truth of the set.
  double rh0 = 0;                    // m, at c -> 0
  double pdi = 0;                    // of each measurement
  double kD = 0;                     // mL/g
  std::vector<double> modeRh;        // m, for sets of several modes
  std::vector<double> modeFraction;  // of the intensity
};

// The sets' runs last 30 s (the two modes' 60 s) at count rates of 40 to 300 kHz, in toluene
// (TolueneAt), with the noise MakeSynthCorrelogram gives.
//
// A narrow monodisperse sample: Rh 12 nm, PDI 0, at 37, 63, 90 and 117° with three repeats each,
// 1 mg/mL and no concentration dependence.
SynthSet NarrowSample(uint32_t seed);
// A Schulz distribution of rates of PDI 0.1 whose mean rate is that of Rh 25 nm, at 90° with
// three repeats.
SynthSet SchulzSample(uint32_t seed);
// Two narrow modes a factor 10 apart: Rh 6 nm with 40 % of the intensity, 60 nm with 60 %, at 90°.
SynthSet TwoModes(uint32_t seed);
// Concentrations 1 to 5 mg/mL with D(c) = D0 (1 + kD c), kD = 40 mL/g, D0 that of Rh 13 nm;
// 30 to 120° by 15° with three repeats each.
SynthSet ConcentrationSeries(uint32_t seed);
// The narrow sample with one bad repeat: run 2 at 90° carries dust, a slow mode of Rh 400 nm with
// 25 % of the intensity.
SynthSet BadRepeat(uint32_t seed);

// What the analysis makes of a set: each run's cumulant fit, the runs at each angle combined, Γ
// against q² per concentration, D against c, and the radius at c -> 0.
struct SetAnalysis {
  struct Run {
    dls::Correlogram correlogram;
    dls::CumulantFit cumulants;
  };
  std::vector<Run> runs;                             // as the set's entries
  std::vector<double> concs;                         // g/mL, rising
  std::vector<std::vector<dls::RateAtAngle>> rates;  // per concentration, by angle
  std::vector<dls::RateLineFit> lines;               // per concentration
  dls::ConcentrationFit concFit;
  dls::Radius rh0;
  double meanPdi = 0;  // of the runs
  double meanPdiErr = 0;
};

SetAnalysis AnalyseSet(const SynthSet& set, const dls::CumulantSettings& settings = {});

// A correlator file's text for one measurement: its conditions in the header (the viscosity left
// out with withViscosity false), the lag times in ms with the columns of g2 - 1, and a count-rate
// section, as the real files lay them out.
std::string CorrelatorFileText(const SynthCorrelogram& data, const dls::Conditions& conditions,
                               const std::string& sample, bool withViscosity = true);

// The file name an instrument gives a run: "ps_2mgmL_090_rep3.ASC", "ps_2mgmL_090_avg.ASC".
std::string SynthFileName(const std::string& stem, double concGmL, double angleDeg, int repeat,
                          bool sum = false);

// The set as a folder of correlator files, one per entry, whose sample names give their
// concentration in g/L ("PS_2g_L_tol"); with sums, each angle's repeats also summed into an
// "_avg" file, its header the last repeat's. Returns the names written, in the entries' order
// (the sums after them).
std::vector<std::string> WriteCorrelatorFolder(const std::filesystem::path& folder,
                                               const SynthSet& set, bool sums = false,
                                               const std::string& stem = "ps");

// The entries as the analysis takes them, named as WriteCorrelatorFolder names them.
std::vector<dls::DlsInput> SynthInputs(const SynthSet& set, const std::string& stem = "ps");

}  // namespace vorlane::testing
