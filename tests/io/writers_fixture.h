// A small hand-checked state for the writer tests: two angles, the solvent and two solutions.
#pragma once

#include "state/app_state.h"
#include "support/route_of.h"

namespace vorlane::testing {

inline AppState WriterState() {
  AppState s;
  DataSet& d = s.data;
  d.dataFileName = "PS.GAL";
  d.startTime = "10:00";
  d.startDate = "1/2/2026";
  d.endTime = "11:00";
  d.endDate = "1/2/2026";
  d.headerLine1 = "Polystyrene, \"narrow\"";
  d.headerLine2 = "in toluene";
  d.operatorName = "OP";
  d.wavelength = 6328;
  d.standardName = "TOLUENE";
  // A solvent whose index is not the standard's, so that a writer taking one for the other shows;
  // a volume exponent of 0 leaves c/R without a correction.
  d.standardRI = 1.496f;
  d.solventRI = 1.5f;
  d.volumeExponent = 0;
  d.riRatio = static_cast<float>(double{1.496f} / double{1.5f});
  d.volumeCorrection = 1;
  d.lowTemp = 25;
  d.highTemp = 25.5f;
  d.darkCount = 0;
  d.standardIntensity = 113677;
  d.standardIntensityErr = 0.25f;
  d.standardAngle = 90;
  d.numAngles = 2;
  d.numConcs = 3;
  d.conc = {0, 0.001f, 0.002f};
  d.angleDeg[1] = 30;
  d.angleDeg[2] = 90;
  d.q[1] = 1000;
  d.q[2] = 30000;
  d.rayleigh[1][1] = 2.5e-6f;
  d.rayleigh[2][1] = -3e-6f;
  d.rayleigh[1][2] = 1.25e-6f;
  d.rayleigh[2][2] = 0.5f;
  s.rgApp[1] = 150.5f;
  s.rq0[1] = 0.5f;
  s.mw = 108726.9f;
  s.rgZero = 150.25f;
  s.a2 = 9.197352e-05f;
  s.dnDc = 0.1f;
  testing::TakeRoute(s, AngularMethod::Guinier);
  s.resultsFilePath = "/home/lab/ps.txt";
  return s;
}

}  // namespace vorlane::testing
