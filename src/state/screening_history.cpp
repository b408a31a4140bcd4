/*
 * Keeps the deletions made in a data set as two stacks, steps done and steps undone. Taking a step
 * saves all the readings and then applies it through the screening functions; undo puts the saved
 * readings back, and redo applies the step afresh. A flag ties steps taken together, so that they
 * move between the stacks as one. The undone stack runs in reverse, with the next step to redo at
 * its back.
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

// Only the indices the step's kind uses are checked, so a restore always fits. For a reading the
// solution comes first: 9:40 in a file with 5 solutions and 20 angles is answered with the
// solutions alone.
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

// Saves the readings before applying, since flipping signs back could not undo a step: with
// reading 2:7 already deleted, undoing Kill concentration 2 must leave 2:7 deleted. A step that
// changes no reading is still recorded and still clears the redo stack.
void TakeStep(AppState& state, const ScreeningStep& step) {
  state.screening.done.push_back({step, state.data.intensity});
  state.screening.undone.clear();
  state.screening.undoneWithPrevious.clear();
  ApplyStep(state.data, step);
}

void TakeSteps(AppState& state, const std::vector<ScreeningStep>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    TakeStep(state, steps[i]);
    // The group's first step gets false, which is where undo stops.
    state.screening.done.back().withPrevious = i > 0;
  }
}

namespace {

// When the flags do not match the undone steps in number, no step counts as joined, and the flags
// are not indexed.
bool UndoneWithPrevious(const ScreeningHistory& h, size_t i) {
  return h.undoneWithPrevious.size() == h.undone.size() && h.undoneWithPrevious[i];
}

}  // namespace

std::vector<ScreeningStep> LastDoneSteps(const ScreeningHistory& h) {
  std::vector<ScreeningStep> steps;
  for (size_t i = h.done.size(); i-- > 0;) {
    steps.insert(steps.begin(), h.done[i].step);
    if (!h.done[i].withPrevious) break;
  }
  return steps;
}

// Entry i - 1 follows entry i on redo when its own flag is set. After undoing A, B, C taken as
// one, the stack is C, B, A with flags true, true, false, and the walk from the back gives A, B,
// C.
std::vector<ScreeningStep> NextUndoneSteps(const ScreeningHistory& h) {
  std::vector<ScreeningStep> steps;
  for (size_t i = h.undone.size(); i-- > 0;) {
    steps.push_back(h.undone[i]);
    if (i == 0 || !UndoneWithPrevious(h, i - 1)) break;
  }
  return steps;
}

std::string StepsName(const std::vector<ScreeningStep>& steps) {
  if (steps.size() == 1) return StepName(steps.front());
  const bool points = std::all_of(steps.begin(), steps.end(), [](const ScreeningStep& s) {
    return s.kind == ScreeningStep::Kind::Point;
  });
  std::string name = points ? "Kill readings " : "";
  for (size_t i = 0; i < steps.size(); ++i) {
    const ScreeningStep& s = steps[i];
    if (points) {
      name += (i > 0 ? ", " : "") + std::to_string(s.conc) + ":" + std::to_string(s.angle);
    } else {
      name += (i > 0 ? "; " : "") + StepName(s);
    }
  }
  return name;
}

std::optional<ScreeningStep> UndoStep(AppState& state) {
  ScreeningHistory& h = state.screening;
  if (h.done.empty()) return std::nullopt;
  if (h.undoneWithPrevious.size() != h.undone.size())
    h.undoneWithPrevious.assign(h.undone.size(), false);
  // The step taken first of the group is undone last and done again first; the others follow it.
  while (true) {
    const ScreeningHistory::Done last = h.done.back();
    h.done.pop_back();
    state.data.intensity = last.before;
    h.undone.push_back(last.step);
    h.undoneWithPrevious.push_back(false);
    if (!last.withPrevious || h.done.empty()) return last.step;
    // The step before this one belongs with it: when done again, this one follows it.
    h.undoneWithPrevious.back() = true;
  }
}

std::optional<ScreeningStep> RedoStep(AppState& state) {
  ScreeningHistory& h = state.screening;
  if (h.undone.empty()) return std::nullopt;
  if (h.undoneWithPrevious.size() != h.undone.size())
    h.undoneWithPrevious.assign(h.undone.size(), false);
  std::optional<ScreeningStep> first;
  bool joined = false;
  do {
    const ScreeningStep step = h.undone.back();
    h.undone.pop_back();
    h.undoneWithPrevious.pop_back();
    // The readings are saved anew; the flag is false for the first step redone and true for the
    // rest, which rebuilds the group for the next undo.
    h.done.push_back({step, state.data.intensity, first.has_value()});
    ApplyStep(state.data, step);
    if (!first) first = step;
    // After the pop, back() is the next step to redo, and its flag tells whether it belongs to
    // this group.
    joined = !h.undone.empty() && h.undoneWithPrevious.back();
  } while (joined);
  return first;
}

PointFloats ReadingsAsRead(const AppState& state) {
  // Each step keeps the readings before it; the first step's are the file's.
  return state.screening.done.empty() ? state.data.intensity : state.screening.done.front().before;
}

}  // namespace vorlane
