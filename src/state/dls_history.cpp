/*
 * Keeps undo and redo of the light scattering choices as two stacks of whole snapshots around the
 * value in force, all held in AppState. A change pushes the old value and empties the redo stack;
 * undo and redo move the current value onto the opposite stack. WithSetAside only computes a new
 * set of choices, which takes effect when passed to ChangeDlsChoices.
 */
#include "state/dls_history.h"

#include <algorithm>
#include <cstdio>

#include "state/app_state.h"

namespace vorlane {

namespace {

// True through either kind of entry: one naming this detector or one covering the whole file.
bool IsAside(const DlsChoices& c, const std::string& file, int detector) {
  return std::any_of(c.setAside.begin(), c.setAside.end(),
                     [&](const DlsSetAside& e) { return SetsAside(e, file, detector); });
}

// %g drops trailing zeros, so 0.1 reads "0.1" where std::to_string would give "0.100000".
std::string Share(double fraction) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", fraction);
  return buffer;
}

}  // namespace

bool ChangeDlsChoices(AppState& state, const DlsChoices& choices) {
  if (choices == state.dlsChoices) return false;
  state.dlsHistory.before.push_back(state.dlsChoices);
  // The undone snapshots followed from the state just left, so redoing them after a new change
  // would discard that change.
  state.dlsHistory.undone.clear();
  state.dlsChoices = choices;
  return true;
}

bool UndoDlsChoice(AppState& state) {
  DlsHistory& h = state.dlsHistory;
  if (h.before.empty()) return false;
  // The current choices must be saved before the next line overwrites them.
  h.undone.push_back(state.dlsChoices);
  state.dlsChoices = h.before.back();
  h.before.pop_back();
  return true;
}

bool RedoDlsChoice(AppState& state) {
  DlsHistory& h = state.dlsHistory;
  if (h.undone.empty()) return false;
  h.before.push_back(state.dlsChoices);
  state.dlsChoices = h.undone.back();
  h.undone.pop_back();
  return true;
}

DlsChoices WithSetAside(DlsChoices choices, const std::string& file, int detector,
                        const std::vector<int>& fileDetectors, bool aside) {
  if (aside == IsAside(choices, file, detector)) return choices;
  std::vector<DlsSetAside>& list = choices.setAside;
  if (aside) {
    // A file of one measurement is named alone, as the batch tool's --dls-set-aside takes it.
    DlsSetAside entry{file, std::nullopt};
    if (fileDetectors.size() > 1) entry.detector = detector;
    list.push_back(entry);
    return choices;
  }
  // Remembers that the erased entry covered every detector, because the others then need entries
  // of their own.
  bool wholeFile = false;
  std::erase_if(list, [&](const DlsSetAside& e) {
    if (e.file != file) return false;
    if (!e.detector) wholeFile = true;
    return !e.detector || *e.detector == detector;
  });
  if (wholeFile) {
    // With detectors 1, 2 and 3 set aside as a whole file, restoring 2 leaves entries for 1 and 3.
    // The IsAside test avoids a duplicate where a detector already had its own entry.
    for (int other : fileDetectors) {
      if (other != detector && !IsAside(choices, file, other)) list.push_back({file, other});
    }
  }
  return choices;
}

std::string DlsChangeName(const DlsChoices& from, const DlsChoices& to) {
  std::vector<std::string> parts;
  // Additions are listed before removals, so splitting a whole-file entry reads "set aside
  // multi.ASC:1, restore multi.ASC" when detector 2 of two is restored.
  for (const DlsSetAside& e : to.setAside) {
    if (std::find(from.setAside.begin(), from.setAside.end(), e) == from.setAside.end()) {
      parts.push_back("set aside " + DlsSetAsideText(e));
    }
  }
  for (const DlsSetAside& e : from.setAside) {
    if (std::find(to.setAside.begin(), to.setAside.end(), e) == to.setAside.end()) {
      parts.push_back("restore " + DlsSetAsideText(e));
    }
  }
  if (from.order != to.order) parts.push_back("cumulant order " + std::to_string(to.order));
  if (from.fraction != to.fraction) parts.push_back("window to " + Share(to.fraction) + " of β");
  if (from.distribution != to.distribution) {
    parts.push_back(to.distribution ? "distribution on" : "distribution off");
  }
  std::string text;
  for (const std::string& p : parts) text += (text.empty() ? "" : ", ") + p;
  return text;
}

}  // namespace vorlane
