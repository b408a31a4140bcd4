// The screening of a data set as a list of steps that can be undone and redone, and replayed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "state/app_state.h"

namespace vorlane {

// "Kill concentration 3", "Kill angle 5", "Kill reading 2:7", "Revert all".
std::string StepName(const ScreeningStep& step);

// Why the step does not fit the data set (an index beyond its counts); empty when it does.
std::string StepMisfit(const DataSet& data, const ScreeningStep& step);

// Applies one step to the readings, as the screening commands do.
void ApplyStep(DataSet& data, const ScreeningStep& step);

// Takes a step: applies it, keeps it for undo and forgets what was undone.
void TakeStep(AppState& state, const ScreeningStep& step);
// Takes several steps as one (the readings a screen suggested, deleted at once): Undo takes all
// of them back, Redo takes them all again. Nothing happens for none.
void TakeSteps(AppState& state, const std::vector<ScreeningStep>& steps);

// The steps the next Undo would take back and the next Redo would take again, in the order they
// were taken; empty when there are none.
std::vector<ScreeningStep> LastDoneSteps(const ScreeningHistory& history);
std::vector<ScreeningStep> NextUndoneSteps(const ScreeningHistory& history);

// "Kill reading 2:7" for one step, "Kill readings 2:1, 4:3" for point kills taken as one, the
// names joined by "; " otherwise.
std::string StepsName(const std::vector<ScreeningStep>& steps);

// Undoes the last step (its readings come back exactly), with the steps taken as one with it; the
// first of them, std::nullopt when there is none.
std::optional<ScreeningStep> UndoStep(AppState& state);
// Takes the last undone step again; std::nullopt when there is none.
std::optional<ScreeningStep> RedoStep(AppState& state);

// The readings as the file gave them, before any step in force: readings the file itself deleted
// stay deleted, those deleted while screening are live again.
PointFloats ReadingsAsRead(const AppState& state);

}  // namespace vorlane
