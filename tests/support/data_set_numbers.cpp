#include "support/data_set_numbers.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace vorlane::testing {

namespace {

class Differences {
 public:
  explicit Differences(double relTol) : relTol_(relTol) {}

  void Number(const std::string& name, double a, double b) {
    const double scale = std::max(std::fabs(a), std::fabs(b));
    if (a == b || std::fabs(a - b) <= relTol_ * scale) return;
    std::ostringstream out;
    out.precision(9);
    out << name << ": " << a << " vs " << b;
    found_.push_back(out.str());
  }

  std::vector<std::string> found_;

 private:
  double relTol_;
};

std::string At(const char* name, int i) {
  return std::string(name) + "[" + std::to_string(i) + "]";
}

std::string At(const char* name, int c, int a) {
  return At(name, c) + "[" + std::to_string(a) + "]";
}

}  // namespace

std::vector<std::string> NumberDifferences(const DataSet& a, const DataSet& b, double relTol) {
  Differences d(relTol);
  d.Number("wavelength", a.wavelength, b.wavelength);
  d.Number("standardRI", a.standardRI, b.standardRI);
  d.Number("solventRI", a.solventRI, b.solventRI);
  d.Number("volumeExponent", a.volumeExponent, b.volumeExponent);
  d.Number("darkCount", a.darkCount, b.darkCount);
  d.Number("standardIntensity", a.standardIntensity, b.standardIntensity);
  d.Number("standardIntensityErr", a.standardIntensityErr, b.standardIntensityErr);
  d.Number("standardAngle", a.standardAngle, b.standardAngle);
  d.Number("standardRayleigh", a.standardRayleigh, b.standardRayleigh);
  d.Number("volumeCorrection", a.volumeCorrection, b.volumeCorrection);
  d.Number("calibration", a.calibration, b.calibration);
  d.Number("numAngles", a.numAngles, b.numAngles);
  d.Number("numConcs", a.numConcs, b.numConcs);
  d.Number("idx90", a.idx90, b.idx90);
  const int concs = std::clamp<int>(std::max(a.numConcs, b.numConcs), 0, kConcExtent);
  const int angles = std::clamp<int>(std::max(a.numAngles, b.numAngles), 0, kAngleExtent - 1);
  for (int c = 0; c < concs; ++c) d.Number(At("conc", c), a.conc[c], b.conc[c]);
  for (int i = 1; i <= angles; ++i) {
    d.Number(At("angleDeg", i), a.angleDeg[i], b.angleDeg[i]);
    d.Number(At("q", i), a.q[i], b.q[i]);
    for (int c = 0; c < concs; ++c) {
      d.Number(At("intensity", c, i), a.intensity[c][i], b.intensity[c][i]);
      d.Number(At("intensityAux", c, i), a.intensityAux[c][i], b.intensityAux[c][i]);
      d.Number(At("rayleigh", c, i), a.rayleigh[c][i], b.rayleigh[c][i]);
      d.Number(At("cOverR", c, i), a.cOverR[c][i], b.cOverR[c][i]);
      if (a.excluded[c][i] != b.excluded[c][i]) d.found_.push_back(At("excluded", c, i));
    }
  }
  return d.found_;
}

}  // namespace vorlane::testing
