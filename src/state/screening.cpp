#include "state/screening.h"

namespace vorlane {

namespace {

// Indices outside the file's solutions and angles are ignored rather than trusted.
bool IsSolutionPoint(const DataSet& d, int conc, int angle) {
  return conc >= 1 && conc < d.numConcs && conc < kConcExtent && angle >= 1 &&
         angle <= d.numAngles && angle < kAngleExtent;
}

}  // namespace

void DeletePoint(DataSet& d, int conc, int angle) {
  if (!IsSolutionPoint(d, conc, angle)) return;
  float& reading = d.intensity[conc][angle];
  if (reading >= 0) reading = -reading;
  if (reading == 0) reading = 0;  // no negative zero: a zero reading stays live and plain
}

void RestorePoint(DataSet& d, int conc, int angle) {
  if (!IsSolutionPoint(d, conc, angle)) return;
  if (d.excluded[conc][angle]) return;  // set aside by the reader for good
  float& reading = d.intensity[conc][angle];
  if (reading < 0) reading = -reading;
}

void DeleteConcentration(DataSet& d, int conc) {
  for (int a = 1; a <= d.numAngles; ++a) DeletePoint(d, conc, a);
}

void DeleteAngle(DataSet& d, int angle) {
  for (int c = 1; c < d.numConcs; ++c) DeletePoint(d, c, angle);
}

void RestoreConcentration(DataSet& d, int conc) {
  for (int a = 1; a <= d.numAngles; ++a) RestorePoint(d, conc, a);
}

void RestoreAngle(DataSet& d, int angle) {
  for (int c = 1; c < d.numConcs; ++c) RestorePoint(d, c, angle);
}

void RestoreAll(DataSet& d) {
  for (int c = 1; c < d.numConcs; ++c) RestoreConcentration(d, c);
}

}  // namespace vorlane
