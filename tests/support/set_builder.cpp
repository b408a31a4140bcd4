/*
 * Writes one correlator file per angle for the toluene standard, the solvent and each solution,
 * then a set.csv that gives them their roles by file name pattern. Measurement forms the text of a
 * file and WriteMeasurementSet chooses its numbers. The folder must exist beforehand, as opening a
 * stream creates no directory.
 */
#include "support/set_builder.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace vorlane::testing {

namespace {

std::string Num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.12g", v);
  return buf;
}

std::string Measurement(const std::string& sample, const GalParams& gal, double index, double angle,
                        double rate, double monitor, const std::string& header = "",
                        const std::string& correlation = "") {
  std::string t = "ALV-7004/USB\r\nSamplename : \t\"" + sample + "\"\r\n";
  t += "Temperature [K] :\t 298.15\r\nRefractive Index:\t " + Num(index) + "\r\n";
  t += "Wavelength [nm] :\t " + Num(gal.wavelength / 10) + "\r\nAngle [\xB0] :\t " + Num(angle) +
       "\r\n";
  // The header and the correlation block go in as they are, so they must bring their own line
  // ends.
  t += header;
  t += "MeanCR0 [kHz] :\t " + Num(rate) + "\r\nMeanCR1 [kHz] :\t 0\r\n\r\n";
  t += "\"Correlation\"\r\n" + (correlation.empty() ? std::string(" 1.0\t0.5\r\n") : correlation);
  t += "\"Count Rate\"\r\n 0.1\t" + Num(rate) + "\r\n";
  t += "Monitor Diode\t" + Num(monitor) + "\r\n";
  return t;
}

}  // namespace

std::filesystem::path WriteMeasurementSet(const std::filesystem::path& folder, const GalParams& gal,
                                          double monitor, const SetCorrelations* correlations) {
  const std::string header = correlations != nullptr ? correlations->header : std::string();
  std::string set = "file,role,concentration\n";
  const auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(folder / name, std::ios::binary) << text;
  };
  for (size_t a = 0; a < gal.angles.size(); ++a) {
    const double angle = gal.angles[a];
    const std::string at = std::to_string(a + 1);
    // The standard's rate is divided by this: a standard reading of 1000 is written as 2000 at
    // 30°. Angles must therefore lie strictly between 0 and 180°.
    const double sine = std::sin(angle * 3.14159265358979323846 / 180);
    write("tol_" + at + ".ASC", Measurement("toluene", gal, gal.standardRI, angle,
                                            gal.standardIntensity / sine, monitor, header));
    for (size_t c = 0; c < gal.concs.size(); ++c) {
      // The solvent, c = 0, keeps the placeholder correlation even when blocks are given.
      const std::string block = correlations != nullptr && correlations->block && c > 0
                                    ? correlations->block(c, angle)
                                    : std::string();
      write("c" + std::to_string(c) + "_" + at + ".ASC",
            Measurement(c == 0 ? "solvent" : "sample " + std::to_string(c), gal, gal.solventRI,
                        angle, gal.readings[c][a], monitor, header, block));
    }
  }
  set += "tol_*.ASC,standard\nc0_*.ASC,solvent\n";
  // The underscore after the number keeps c1_*.ASC from also matching c10_1.ASC. Solutions start
  // at 1, since concs[0] belongs to the solvent.
  for (size_t c = 1; c < gal.concs.size(); ++c) {
    set += "c" + std::to_string(c) + "_*.ASC,solution," + Num(gal.concs[c]) + "\n";
  }
  write("set.csv", set);
  return folder / "set.csv";
}

}  // namespace vorlane::testing
