// The two forms of vorlane-analyze's output: a readable summary and one JSON object.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "batch/run_description.h"
#include "dls/set_analysis.h"
#include "fit/batch_analysis.h"
#include "fit/dust_screen.h"
#include "fit/formalism_comparison.h"
#include "fit/monte_carlo.h"
#include "fit/scaling_law.h"
#include "io/correlator_file.h"
#include "io/measurement.h"
#include "io/measurement_set.h"
#include "state/app_state.h"

namespace vorlane::cli {

using batch::MonteCarloRun;
using batch::ReplayCheck;
using batch::ResultNumbers;
using batch::RunDescription;

// A short table per concentration (c, Rg,app, c/R(q=0) and, for ranges chosen from the data or
// a session, the angles fitted), the extrapolations to c = 0, Rg, Mw and A2 (these two only when
// dn/dc was given), the messages, one per line, for a replay whether it gave the recorded
// results, and with a Monte Carlo run its block: each result's median with its sd, its 68 % and
// 95 % intervals, the failed draws, the sources drawn and each one's share of the variance.
std::string ReadableReport(const AppState& state, const fit::BatchOutcome& outcome,
                           const RunDescription& run);

// One JSON object (no line end) with the data set, the method, the per-concentration results
// (with the angle range of each), the extrapolations, the results (null without dn/dc), the
// message texts and, for a replay, a "session" object (path, dataFile, matchesRecorded,
// differences). "order" is null when a session's solutions were fitted at different orders.
// With a Monte Carlo run, a "monteCarlo" object: draws, failed, seed, failures ({reason,
// count}, most first), settings, and per result (mw, rgZero, a2) its median, p16, p84, p2_5,
// p97_5, sd and budget ({source, share}, largest first), or null where no draw gave it.
std::string JsonReport(const AppState& state, const fit::BatchOutcome& outcome,
                       const RunDescription& run);
// The same object, to be put among others.
nlohmann::json JsonReportObject(const AppState& state, const fit::BatchOutcome& outcome,
                                const RunDescription& run);

// An object as the tool prints it: on one line, a byte of a text from the file that is not
// UTF-8 replaced by U+FFFD.
std::string JsonText(const nlohmann::json& object);

// A line per method of the comparison (Rg, Mw and A2 with their standard errors, the largest
// q Rg fitted, the number of points), the recommended one marked and named with the reason,
// the global Zimm fit and the messages of each method.
std::string ReadableComparison(const AppState& state, const fit::Comparison& comparison,
                               const RunDescription& run);

// One JSON object (no line end) with the file, the data set, the global Zimm fit, a "compare"
// list with an object per method and the "recommendation" (null when there is none).
std::string JsonComparison(const AppState& state, const fit::Comparison& comparison,
                           const RunDescription& run);

// The scaling laws of a series of samples: a line for Rg = K Mw^nu (nu and K with their
// standard errors and the samples fitted) and one for A2 ~ Mw^-gamma, or the reason a law was
// not fitted, and a table of each sample's residuals in log10 (samples as given to the fit).
std::string ReadableScaling(const fit::ScalingLaws& laws,
                            const std::vector<fit::SampleResult>& samples);

// {nu, nuErr, k, kErr, gamma, gammaErr, n, nA2, weighted, weightedA2, reason, reasonA2,
// residuals: [{file, rg, a2}]}: null numbers (and the reason) for a law not fitted, null
// residuals for a sample a law left out.
nlohmann::json JsonScaling(const fit::ScalingLaws& laws,
                           const std::vector<fit::SampleResult>& samples);

// What --inspect shows of a file read: its format, the header values, the angles and the
// concentrations, as lines or as one JSON object.
std::string InspectText(const DataSet& data, const std::string& path);
nlohmann::json InspectJson(const DataSet& data);

// What --inspect shows of a correlator measurement: the file's values and, per detector in use,
// its angle and count rate as the file gives them.
std::string CorrelatorText(const io::CorrelatorFile& file, const std::string& path);
nlohmann::json CorrelatorJson(const io::CorrelatorFile& file);

// What --inspect adds for a measurement set: each file with its role, concentration, sample,
// angles and monitor reading, and how the readings were formed and referred.
std::string SetInspectText(const io::MeasurementSet& set);
nlohmann::json SetInspectJson(const io::MeasurementSet& set);

// What --inspect prints of a measurement with a data set: its data set and, for a measurement
// set, its files; lines, or one JSON object and a line break.
std::string InspectOutput(const io::Measurement& measurement, const std::string& path, bool json);
// The readings that looked like dust (--find-dust, --suggest-dust).
// [{"conc": 2, "angle": 1, "view": "angular", "sigmas": 12.3}, ...], numbered as --kill-point
// numbers them.
nlohmann::json DustJson(const std::vector<fit::DustSuggestion>& dust);

// A head line, then one line per reading; deleted says whether they were deleted before the
// analysis (--find-dust) or only reported (--suggest-dust).
std::string DustText(const std::vector<fit::DustSuggestion>& dust, bool deleted, double sigmas);

// The dynamic light scattering of a measurement (--dls).

// What the analysis was made of, for the heading: "ps290k-toluene/ (folder, 14 files)".
struct DlsSource {
  std::string path;
  std::string kind;  // "folder", "measurement set", "correlator file", "correlator files"
  int files = 0;
  std::string rgText;  // where Rg came from, or why there is none ("" for one file alone)
};

// The choices, each run's fit and flags, the concentrations' Γ against q², D against c, the
// viscosity, Rh and ρ; for one correlator file its Γ, PDI and apparent Rh alone.
std::string DlsText(const dls::DlsAnalysis& analysis, const DlsSource& source);

// {choices, measurements: [{file, detector, angle, beta, gamma, mu2, pdi, rhApp, flag, ...}],
// concentrations: [{concentration, dApp0, intercept, ...}], d0, kD, rh, rhErr, rho, rhoErr,
// viscosity: {value, source, text}, ...}: radii in Angstrom, rates in s^-1, D in m^2/s, kD in
// mL/g, concentrations in g/mL; null where a number is not there. With the distribution fitted,
// each measurement's peaks.
nlohmann::json DlsJson(const dls::DlsAnalysis& analysis);

// What --inspect adds of the correlation functions: a heading and a line each ("" for none),
// "lags 25 ns to 3.15 s, 199 channels, intercept 0.385", or an array of {file, detector, angle,
// lagFirstS, lagLastS, channels, intercept}.
std::string CorrelationsText(const std::vector<dls::DlsInput>& inputs);
nlohmann::json CorrelationsJson(const std::vector<dls::DlsInput>& inputs);

}  // namespace vorlane::cli
