/*
 * Feeds the correlation functions, choices and static Rg held in an AppState to the light
 * scattering analysis, and turns the result into a session record or report sentences.
 * DlsAnalysisOf is the common path: saving and replay checking both run it afresh from the state,
 * so neither depends on an earlier result. The last two functions read only a finished analysis.
 */
#include "batch/dls_state.h"

#include <cmath>

#include "batch/dls_inputs.h"
#include "batch/file_run.h"
#include "dls/words.h"
#include "fit/uncertainty.h"
#include "text/value_with_error.h"

namespace vorlane::batch {

std::optional<dls::RgInput> DlsRgOf(const AppState& state) {
  if (state.rgvsCOrder < 1 || state.rgZero <= 0) return std::nullopt;
  const fit::TwoStepUncertainties u =
      fit::ComputeUncertainties(state, state.rgvsCOrder, state.ivsCOrder);
  dls::RgInput rg;
  // The state holds Rg in Angstrom, the analysis takes metres: 250 becomes 2.5e-8.
  rg.rg = state.rgZero * 1e-10;
  rg.rgErr = u.rgZeroErr.value_or(0.0) * 1e-10;
  rg.route = state.fitMethod.empty() ? "the static analysis" : state.fitMethod;
  return rg;
}

dls::DlsAnalysis DlsAnalysisOf(const AppState& state) {
  // Returns before AnalyseDls, so choices are carried over unchecked here.
  if (state.dlsInputs.empty()) {
    dls::DlsAnalysis none;
    none.choices = state.dlsChoices;
    return none;
  }
  return dls::AnalyseDls(state.dlsInputs, state.dlsChoices, DlsRgOf(state));
}

std::optional<io::SessionDls> SessionDlsOfState(const AppState& state) {
  // Unsound choices are caught first because AnalyseDls would throw on them.
  if (!HasCorrelation(state.dlsInputs) || !DlsChoicesProblem(state.dlsChoices).empty()) {
    return std::nullopt;
  }
  return SessionDlsOf(DlsAnalysisOf(state));
}

std::vector<std::string> DlsReplayDifferences(const io::SessionDls& recorded,
                                              const AppState& state) {
  // With nothing to replay, the recorded values are compared with a default record, so a missing
  // analysis shows up as differences.
  const io::SessionDls replayed = SessionDlsOfState(state).value_or(io::SessionDls{});
  std::vector<std::string> differ;
  if (replayed.choices != recorded.choices) differ.push_back("dls.choices");
  if (replayed.rh != recorded.rh) differ.push_back("dls.rh");
  if (replayed.rhErr != recorded.rhErr) differ.push_back("dls.rhErr");
  if (replayed.d0 != recorded.d0) differ.push_back("dls.d0");
  return differ;
}

std::optional<size_t> TypicalMeasurement(const dls::DlsAnalysis& a) {
  if (a.measurements.empty()) return std::nullopt;
  std::optional<size_t> best;
  for (size_t i = 0; i < a.measurements.size(); ++i) {
    const dls::DlsMeasurement& m = a.measurements[i];
    if (!m.counted) continue;
    // Strictly nearer, so a tie keeps the earlier one: of 60° and 120°, both 30° away, whichever
    // comes first.
    if (!best || std::fabs(m.angleDeg - 90) < std::fabs(a.measurements[*best].angleDeg - 90)) {
      best = i;
    }
  }
  // Index 0 exists, since an empty set returned above.
  return best.value_or(0);
}

std::vector<std::string> DlsResultLines(const dls::DlsAnalysis& a) {
  std::vector<std::string> lines;
  if (a.measurements.empty()) return lines;
  if (a.hasRh) {
    lines.push_back(dls::RadiusText(a.rh) + " at c → 0, from D0 by Stokes-Einstein at " +
                    dls::Num(a.temperatureK, 5) + " K.");
  }
  const dls::ConcentrationFit& c = a.concFit;
  if (c.fitted) {
    // From m²/s to µm²/s: 4e-11 is shown as 40.
    std::string line = "D0 = " + text::ValueWithError(c.d0 * 1e12, c.d0Err * 1e12) + " µm²/s";
    if (c.hasKd) line += ", kD = " + text::ValueWithError(c.kD, c.kDErr) + " mL/g";
    lines.push_back(line + " (" + std::to_string(c.points) +
                    (c.points == 1 ? " concentration)." : " concentrations)."));
  } else if (!a.single && !c.reason.empty()) {
    // Said only for a set; a single measurement gets no such line.
    lines.push_back("No D0: " + c.reason);
  }
  if (a.rho) lines.push_back(a.rho->placement);
  if (a.viscosity) lines.push_back(a.viscosity->text);
  if (!a.repeats.empty()) lines.push_back(a.repeats);
  for (const std::string& note : a.notes) lines.push_back(note);
  return lines;
}

}  // namespace vorlane::batch
