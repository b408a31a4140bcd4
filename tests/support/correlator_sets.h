// Measurement sets of correlator files written as a single-detector correlator writes them, with
// known dynamic and static truth, and the analysis of their correlation functions from the files'
// text; the samples tool writes them and the accuracy tests read them back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dls/correlogram.h"
#include "dls/cumulants.h"
#include "dls/diffusion_fit.h"
#include "dls/measurement_flags.h"
#include "dls/stokes_einstein.h"
#include "io/correlator_file.h"

namespace vorlane::testing {

// One file of a set: its name, its bytes and what it is.
struct CorrelatorSetFile {
  std::string name;
  std::string text;
  std::string role;  // "standard", "solvent" or "solution", as the set file writes them
  double concGmL = 0;
  double angleDeg = 0;
  int repeat = 0;        // 1, 2, ...; 0 for the instrument's average (the sum of the repeats)
  bool bad = false;      // the spoilt repeat of a set
  double countRate = 0;  // kHz, the mean of the two channels in use, as the header gives it
  // The truth of a solution's decay: its intensity-weighted mean rate (s^-1) and the relative
  // variance of its rates.
  double meanGamma = 0;
  double pdi = 0;
};

// The static light scattering the count rates follow: K c / R = 1/(Mw P(q Rg)) + 2 A2 c with the
// Debye coil's P, above the solvent's R, toluene as standard.
struct StaticTruth {
  double mw = 0;                // g/mol
  double rgNm = 0;              // nm
  double a2 = 0;                // mL mol g^-2
  double dnDc = 0;              // mL/g (not in the files)
  double standardRayleigh = 0;  // cm^-1: the library's toluene, VU, at the files' temperature
};

struct CorrelatorSet {
  std::string name;  // the folder the samples tool writes it to
  std::vector<CorrelatorSetFile> files;
  std::string setFile;         // set.csv
  dls::Conditions conditions;  // T, η, n and λ of every file (angle 0)
  // The truth of the decay: Rh at c -> 0, the PDI of every solution, kD; for two modes their
  // radii and intensity shares at 90 degrees.
  double rh0 = 0;  // m
  double pdi = 0;
  double kD = 0;  // mL/g
  std::vector<double> modeRh, modeFraction;
  StaticTruth statics;
  std::string badFile;  // "" when every repeat is sound
};

struct CorrelatorSetOptions {
  uint32_t seed = 1;
  double noiseScale = 1;  // 0: exact values, for checks of the layout
};

// Polystyrene in toluene at 660 nm and 293.23 K (η 0.58951 mPa·s, n 1.496), cross-correlation
// mode, runs of 30 s (the two modes' 60 s); one toluene standard file at 90 degrees and one
// toluene solvent file at each angle.
//
// Rh 12 nm, PDI 0, 1 mg/mL at 37, 63, 90 and 117 degrees, three repeats and the instrument's
// average of them at each angle.
CorrelatorSet NarrowCorrelatorSet(const CorrelatorSetOptions& options = {});
// Rates spread as a Schulz distribution of PDI 0.1 about the rate of Rh 25 nm, 1 mg/mL at 60, 90
// and 120 degrees, three repeats.
CorrelatorSet SchulzCorrelatorSet(const CorrelatorSetOptions& options = {});
// Two narrow modes a factor 10 apart in rate: Rh 6 nm with 40 % of the intensity at 90 degrees,
// 60 nm with 60 %; 0.5 mg/mL at 90 degrees, three repeats.
CorrelatorSet TwoModeCorrelatorSet(const CorrelatorSetOptions& options = {});
// D(c) = D0 (1 + kD c) with kD 40 mL/g and D0 that of Rh 13 nm, over 1 to 4 mg/mL at 45, 75, 105
// and 135 degrees, three repeats.
CorrelatorSet ConcentrationCorrelatorSet(const CorrelatorSetOptions& options = {});
// The narrow sample at 60, 90 and 120 degrees with one repeat spoilt by dust (90 degrees, run 2:
// a slow mode of Rh 400 nm with a quarter of the intensity, and 30 % more light).
CorrelatorSet BadRepeatCorrelatorSet(const CorrelatorSetOptions& options = {});

std::vector<CorrelatorSet> CorrelatorSets(const CorrelatorSetOptions& options = {});

// The lag times the files write (ms, as their text gives them), read back as numbers.
std::vector<double> WrittenLagsMs();

// What the analysis makes of a set's solutions, read from the files' text: each repeat's
// correlogram, cumulant fit and flags (per concentration), the repeats at each angle combined,
// Γ against q² per concentration, D against c and Rh at c -> 0. Averages are left out: they are
// sums of the repeats.
struct CorrelatorSetAnalysis {
  struct Run {
    const CorrelatorSetFile* source = nullptr;
    io::CorrelatorFile file;
    dls::Conditions conditions;
    dls::Correlogram correlogram;
    dls::CumulantFit cumulants;
    dls::MeasurementFacts facts;
    bool flagged = false;
    std::vector<dls::MeasurementFlag> flags;
  };
  std::vector<Run> runs;
  std::vector<double> concs;  // g/mL, rising
  std::vector<dls::RateLineFit> lines;
  dls::ConcentrationFit concFit;
  dls::Radius rh0;
  double meanPdi = 0, meanPdiErr = 0;  // of the runs used
};

// setAsideFlagged leaves the flagged runs out of the rates, as a user who sets them aside does.
CorrelatorSetAnalysis AnalyseCorrelatorSet(const CorrelatorSet& set, bool setAsideFlagged = false,
                                           const dls::CumulantSettings& settings = {});

}  // namespace vorlane::testing
