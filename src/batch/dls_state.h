// The dynamic light scattering of the measurement a program state holds: its correlation
// functions with the user's choices, and ρ with the Rg the static analysis reached.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dls/set_analysis.h"
#include "io/session.h"
#include "state/app_state.h"

namespace vorlane::batch {

// The Rg at c = 0 of the static analysis in state, in metres with its standard error (0 where it
// has none), and how it was obtained; std::nullopt before the Rg against c fit gave one.
std::optional<dls::RgInput> DlsRgOf(const AppState& state);

// The analysis of state's correlation functions with its choices and that Rg. Empty (no
// measurements) when the measurement carries none. Choices that are not sound throw
// std::invalid_argument.
dls::DlsAnalysis DlsAnalysisOf(const AppState& state);

// What a session saved from state records of its light scattering: the choices and what they
// give; none for a measurement without correlation functions or with choices that are not sound.
std::optional<io::SessionDls> SessionDlsOfState(const AppState& state);

// The recorded light scattering numbers that state's analysis does not give bit for bit, by name
// ("dls.rh"); empty when all are equal.
std::vector<std::string> DlsReplayDifferences(const io::SessionDls& recorded,
                                              const AppState& state);

// The measurement that stands for the set in a report: the first counted one nearest 90°, or the
// first of all when none is counted; std::nullopt without measurements.
std::optional<size_t> TypicalMeasurement(const dls::DlsAnalysis& analysis);

// The analysis's results in sentences, as the windows show them: Rh, D0 and kD, ρ placed among
// the reference values, the viscosity used, how repeats were counted and any notes.
std::vector<std::string> DlsResultLines(const dls::DlsAnalysis& analysis);

}  // namespace vorlane::batch
