// The user's decisions about the dynamic light scattering taken one at a time, each undoable:
// a measurement set aside or restored, the cumulant order or window, the distribution on or off.
#pragma once

#include <string>
#include <vector>

#include "state/dls_choices.h"

namespace vorlane {

struct AppState;

// The choices before each change, latest last, and those undone since, so that they come back.
struct DlsHistory {
  std::vector<DlsChoices> before;
  std::vector<DlsChoices> undone;

  bool operator==(const DlsHistory&) const = default;
};

// Takes the choices as the ones in force, the old ones kept for undo; nothing happens (and false
// comes back) when they equal those in force.
bool ChangeDlsChoices(AppState& state, const DlsChoices& choices);
// Back to the choices before the last change, and forward again; false when there is none.
bool UndoDlsChoice(AppState& state);
bool RedoDlsChoice(AppState& state);

// The choices with the file's detector set aside (aside) or restored; fileDetectors are all the
// detectors the file has, so that a file of one is named alone. Setting aside a measurement
// already aside, or restoring one in use, gives the choices as they were. Restoring one detector
// of a file set aside whole keeps its other detectors aside.
DlsChoices WithSetAside(DlsChoices choices, const std::string& file, int detector,
                        const std::vector<int>& fileDetectors, bool aside);

// What going from one set of choices to the other does, in a few words ("set aside
// ps_090_rep2.ASC", "cumulant order 3"); "" when they are equal.
std::string DlsChangeName(const DlsChoices& from, const DlsChoices& to);

}  // namespace vorlane
