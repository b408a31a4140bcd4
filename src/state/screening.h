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

// A point counts as live for the fits when its reading is 0 or more.
inline bool IsLive(const DataSet& data, int conc, int angle) {
  return data.intensity[conc][angle] >= 0;
}

}  // namespace vorlane
