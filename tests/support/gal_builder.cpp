#include "support/gal_builder.h"

#include <cstdio>

#include "text/number_text.h"

namespace vorlane::testing {

namespace {

std::string Num(double v) {
  return text::NineDigits(v);
}

std::string Quoted(const std::string& s) {
  return "\"" + s + "\"";
}

}  // namespace

GalParams SmallGal() {
  GalParams s;
  s.angles = {30, 60, 90, 120};
  s.concs = {0, 0.001, 0.002, 0.003};
  s.readings = {
      {120, 100, 95, 100}, {520, 400, 330, 300}, {820, 640, 520, 470}, {1050, 830, 680, 610}};
  return s;
}

std::string BuildGal(const GalParams& s, bool onePerLine) {
  const std::string sep = onePerLine ? "\r\n" : ",";
  const std::string eol = "\r\n";
  std::string out;
  out += Quoted(s.fileName) + sep + Quoted(s.startTime) + sep + Quoted(s.startDate) + sep +
         Quoted(s.endTime) + sep + Quoted(s.endDate) + eol;
  out += s.headerLine1 + eol;
  out += s.headerLine2 + eol;
  out += Quoted(s.operatorName) + sep + Num(s.wavelength) + sep + Quoted(s.standardName) + sep +
         Num(s.standardRI) + sep + Num(s.solventRI) + sep + std::to_string(s.volumeExponent) + sep +
         Num(s.lowTemp) + sep + Num(s.highTemp) + sep + Num(s.darkCount) + sep +
         Num(s.standardIntensity) + sep + Num(s.standardIntensityErr) + sep + Num(s.standardAngle) +
         eol;
  out += std::to_string(s.angles.size()) + sep + std::to_string(s.concs.size()) + eol;
  for (size_t c = 0; c < s.concs.size(); ++c) out += (c ? sep : "") + Num(s.concs[c]);
  out += eol;
  for (size_t a = 0; a < s.angles.size(); ++a) {
    out += Num(s.angles[a]);
    for (size_t c = 0; c < s.concs.size(); ++c) out += sep + Num(s.readings[c][a]);
    for (size_t c = 0; c < s.concs.size(); ++c) out += sep + "0";
    out += eol;
  }
  return out;
}

}  // namespace vorlane::testing

namespace vorlane::testing {

std::string BuildGoniometerExport(const GalParams& s, double rayleigh, std::optional<double> dnDc) {
  const std::string eol = "\r\n";
  std::string out = "Date/Time," + s.startDate + " " + s.startTime + eol;
  out += "Sample ID," + s.headerLine1 + eol;
  out += "Operator ID," + s.operatorName + eol;
  out += "Refractive Index of Sample Liquid," + Num(s.solventRI) + eol;
  if (dnDc) out += "Refractive Index Inc. (dn/dc) (mL/g)," + Num(*dnDc) + eol;
  out += "Calibration Constant," + Num(rayleigh / s.standardIntensity) + eol;
  out += "Calibration Liquid," + s.standardName + eol;
  out += "Refractive Index of Calibration Liquid," + Num(s.standardRI) + eol;
  out += "Rayleigh Ratio of Calibration Liquid," + Num(rayleigh) + eol;
  out += "Wavelength (nm)," + Num(s.wavelength / 10) + eol;
  out += "'A' Dark Count Rate," + Num(s.darkCount) + eol;
  out += "Number of Angles Measured," + std::to_string(s.angles.size()) + eol;
  for (size_t a = 0; a < s.angles.size(); ++a) {
    out += "Angle " + std::to_string(a + 1) + " (degrees)," + Num(s.angles[a]) + eol;
  }
  out += "Number of Concentrations Measured," + std::to_string(s.concs.size()) + eol;
  for (size_t c = 0; c < s.concs.size(); ++c) {
    out += "Concentration " + std::to_string(c + 1) + " (mg/mL)," + Num(s.concs[c] * 1000) + eol;
  }
  for (size_t c = 0; c < s.concs.size(); ++c) {
    for (size_t a = 0; a < s.angles.size(); ++a) {
      out += "Intensity - Concentration " + std::to_string(c + 1) + " - Angle " +
             std::to_string(a + 1) + "," + Num(s.readings[c][a]) + eol;
    }
  }
  return out;
}

}  // namespace vorlane::testing
