// Deleting and restoring readings: a deleted reading keeps its value with the sign flipped.
#pragma once

#include <cstdint>

#include "state/app_state.h"

namespace vorlane {

// A reading of 0 or more becomes its negative (0 stays 0 and so stays live).
void DeletePoint(DataSet& data, int conc, int angle);
// A negative reading becomes positive again, but for one the reader set aside.
void RestorePoint(DataSet& data, int conc, int angle);

// Every angle of one solution; every solution at one angle. The solvent is never touched.
void DeleteConcentration(DataSet& data, int conc);
void DeleteAngle(DataSet& data, int angle);
void RestoreConcentration(DataSet& data, int conc);
void RestoreAngle(DataSet& data, int angle);

// Every solution reading, whoever deleted it (a click, a command, or the file itself).
void RestoreAll(DataSet& data);

// Not deleted: a reading of 0 or more (a reading of 0 cannot carry the deletion's sign).
inline bool IsLive(const DataSet& data, int conc, int angle) {
  return data.intensity[conc][angle] >= 0;
}

// A reading the fits take: live, above 0, and not set aside by the reader as equal to the
// solvent's.
inline bool IsFittable(const DataSet& data, int conc, int angle) {
  return data.intensity[conc][angle] > 0 && !data.excluded[conc][angle];
}

}  // namespace vorlane
