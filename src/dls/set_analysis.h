// The dynamic light scattering of a whole measurement: every correlogram's cumulant fit and flags,
// repeats and sums of repeats sorted out, Γ against q² per concentration, D against c, the
// hydrodynamic radius and ρ = Rg/Rh. One correlogram alone gives its own Γ, PDI and apparent Rh.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dls/correlogram.h"
#include "dls/cumulants.h"
#include "dls/diffusion_fit.h"
#include "dls/rate_distribution.h"
#include "dls/shape_ratio.h"
#include "dls/stokes_einstein.h"
#include "optics/index_check.h"
#include "optics/solvents.h"
#include "state/dls_choices.h"

namespace vorlane::dls {

// One detector's correlation function of one file, with what the file says about it.
struct DlsInput {
  std::string file;  // the name the results and set-aside entries use
  int detector = 0;  // 0 on a single-detector instrument
  std::string sample;
  std::optional<double> concGmL;  // none: the concentration is not known
  double angleDeg = 0;
  int repeat = 0;             // 1, 2, ... for the repeats of a series; 0 when not one
  bool sumOfRepeats = false;  // an instrument's "_avg" file: the sum of its repeats' functions
  std::vector<double> lagS;
  std::vector<std::vector<double>> columns;  // g2 - 1, averaged as MakeCorrelogram does
  std::optional<double> temperatureK, viscosityMPaS, refractiveIndex, wavelengthNm;
  std::optional<optics::Solvent> solvent;  // for the library's η and n
};

// Rg of the same measurement by the static analysis, m.
struct RgInput {
  double rg = 0;
  double rgErr = 0;
  std::string route;  // how it was obtained, for the text
};

struct DlsMeasurement {
  std::string file;
  int detector = 0;
  std::string sample;
  std::optional<double> concGmL;
  double angleDeg = 0;
  int repeat = 0;
  bool sumOfRepeats = false;
  Conditions conditions;  // with the viscosity the analysis uses
  Correlogram correlogram;
  CumulantFit cumulants;
  double q = 0;                    // m^-1
  double dApp = 0;                 // Γ/q², m²/s
  double rhApp = 0;                // m, from Γ at this angle
  std::vector<std::string> flags;  // the reasons it is not sound
  bool setAside = false;           // by the user
  // Whether Γ against q² takes it: not when set aside, not a sum whose repeats are there, not
  // without a concentration's group to belong to, not when its fit failed.
  bool counted = false;
  std::string notCounted;  // why not, in a sentence
  std::optional<RateDistribution> distribution;

  std::string Flag() const;  // the reasons joined ("" when sound)
  std::string Name() const;  // "file" or "file:det"
};

struct DlsConcentration {
  std::string sample;
  std::optional<double> concGmL;
  std::vector<RateAtAngle> rates;  // by angle: the mean of the runs counted there
  std::vector<int> runsAtAngle;    // how many runs each rate is the mean of
  RateLineFit line;
};

// Where the solvent's viscosity came from.
struct ViscosityUsed {
  double mPaS = 0;
  std::string source;  // "file" or "library"
  std::string text;    // in a sentence, with the library's citation or the check against it
};

struct DlsAnalysis {
  DlsChoices choices;
  // One correlogram (or only runs at one angle without a concentration): Γ, PDI and Rh_app of
  // each measurement, nothing beyond.
  bool single = false;
  std::vector<DlsMeasurement> measurements;      // in the inputs' order
  std::vector<DlsConcentration> concentrations;  // by rising concentration
  ConcentrationFit concFit;
  bool hasRh = false;
  Radius rh;
  double temperatureK = 0;
  std::optional<ViscosityUsed> viscosity;
  std::optional<optics::IndexCheck> indexCheck;
  std::optional<ShapeRatio> rho;
  std::string repeats;             // which of repeats and sums were counted, in sentences
  std::vector<std::string> notes;  // anything else worth a word
  std::string pdiConvention = kPdiConvention;
};

// The analysis of the inputs with the choices (checked by DlsChoicesProblem first:
// std::invalid_argument for unsound ones). Runs at the same concentration (or sample, where no
// concentration is known), angle and detector are repeats: their Γ is combined by CombineRepeats.
// A sum of repeats is never counted together with its repeats: the repeats are counted where any
// is there, the sum only where none is. The temperature is the counted runs' mean; the viscosity
// the files' where every counted one gives it, else the library's at that temperature; the
// files' index is checked against the library's. rg, when given, gives ρ.
DlsAnalysis AnalyseDls(const std::vector<DlsInput>& inputs, const DlsChoices& choices,
                       const std::optional<RgInput>& rg = std::nullopt);

}  // namespace vorlane::dls
