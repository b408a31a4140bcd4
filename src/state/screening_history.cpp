/*
 * Names, checks and applies screening steps, and moves them between two stacks in the application
 * state, done and undone, each with the newest at the back. TakeStep and RedoStep store a copy of
 * the readings before ApplyStep changes them; UndoStep puts that copy back and keeps just the step
 * for redo. The copy is needed because flipping signs back could not tell which readings an
 * earlier step had already deleted. ApplyStep reports nothing about an index that does not fit, so
 * a caller wanting a message asks StepMisfit first.
 */
#include "state/screening_history.h"

#include <algorithm>

#include "state/screening.h"

namespace vorlane {

namespace {}  // namespace

std::string StepName(const ScreeningStep& s) {
  switch (s.kind) {
    case ScreeningStep::Kind::Conc:
      return "Kill concentration " + std::to_string(s.conc);
    case ScreeningStep::Kind::Angle:
      return "Kill angle " + std::to_string(s.angle);
    case ScreeningStep::Kind::Point:
      return "Kill reading " + std::to_string(s.conc) + ":" + std::to_string(s.angle);
    case ScreeningStep::Kind::RestoreAll:
      return "Revert all";
  }
  return {};
}

// An index is judged only for the kinds that use it. A reading has its concentration checked
// first, so 9:40 in a file with 5 solutions and 12 angles is answered with the solutions alone.
std::string StepMisfit(const DataSet& d, const ScreeningStep& s) {
  const bool concOk = s.conc >= 1 && s.conc <= LastSolution(d);
  const bool angleOk = s.angle >= 1 && s.angle <= LastAngle(d);
  const std::string solutions = "the file has solutions 1 to " + std::to_string(LastSolution(d));
  const std::string angles = "the file has angles 1 to " + std::to_string(LastAngle(d));
  switch (s.kind) {
    case ScreeningStep::Kind::Conc:
      if (!concOk) return StepName(s) + ": " + solutions + ".";
      break;
    case ScreeningStep::Kind::Angle:
      if (!angleOk) return StepName(s) + ": " + angles + ".";
      break;
    case ScreeningStep::Kind::Point:
      if (!concOk) return StepName(s) + ": " + solutions + ".";
      if (!angleOk) return StepName(s) + ": " + angles + ".";
      break;
    case ScreeningStep::Kind::RestoreAll:
      break;
  }
  return {};
}

void ApplyStep(DataSet& d, const ScreeningStep& s) {
  switch (s.kind) {
    case ScreeningStep::Kind::Conc:
      DeleteConcentration(d, s.conc);
      break;
    case ScreeningStep::Kind::Angle:
      DeleteAngle(d, s.angle);
      break;
    case ScreeningStep::Kind::Point:
      DeletePoint(d, s.conc, s.angle);
      break;
    case ScreeningStep::Kind::RestoreAll:
      RestoreAll(d);
      break;
  }
}

std::vector<ScreeningStep> ScreeningHistory::Steps() const {
  std::vector<ScreeningStep> steps;
  steps.reserve(done.size());
  for (const Done& d : done) steps.push_back(d.step);
  return steps;
}

void TakeStep(AppState& state, const ScreeningStep& step) {
  state.screening.done.push_back({step, state.data.intensity});
  // The undone steps belonged to readings that this step is about to change.
  state.screening.undone.clear();
  ApplyStep(state.data, step);
}

std::optional<ScreeningStep> UndoStep(AppState& state) {
  ScreeningHistory& h = state.screening;
  if (h.done.empty()) return std::nullopt;
  const ScreeningHistory::Done last = h.done.back();
  h.done.pop_back();
  state.data.intensity = last.before;
  h.undone.push_back(last.step);
  return last.step;
}

std::optional<ScreeningStep> RedoStep(AppState& state) {
  ScreeningHistory& h = state.screening;
  if (h.undone.empty()) return std::nullopt;
  const ScreeningStep step = h.undone.back();
  h.undone.pop_back();
  // The copy must be taken before ApplyStep, or the next undo would bring back the changed
  // readings.
  h.done.push_back({step, state.data.intensity});
  ApplyStep(state.data, step);
  return step;
}

}  // namespace vorlane
