// Writes a small raw data file from a few numbers, for tests that read better without a fixture.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vorlane::testing {

struct GalParams {
  std::string fileName = "TEST.GAL";
  std::string startTime = "10:00:00";
  std::string startDate = "1/2/2026";
  std::string endTime = "11:00:00";
  std::string endDate = "1/2/2026";
  std::string headerLine1 = "Test sample";
  std::string headerLine2 = "Made by the test builder";
  std::string operatorName = "TEST";
  double wavelength = 6328;
  std::string standardName = "TOLUENE";
  double standardRI = 1.496;
  double solventRI = 1.496;
  int volumeExponent = 2;
  double lowTemp = 25;
  double highTemp = 25;
  double darkCount = 0;
  double standardIntensity = 1000;
  double standardIntensityErr = 0;
  double standardAngle = 90;
  std::vector<double> angles;                 // degrees, one per angle block
  std::vector<double> concs;                  // g/mL, the solvent's first
  std::vector<std::vector<double>> readings;  // [conc][angle], the solvent's row first
};

// A gal with three solutions at four angles and readings that rise with concentration.
GalParams SmallGal();

// The file text, CR LF line ends. Each angle block is one comma-separated row; with
// onePerLine every item stands on a line of its own instead.
std::string BuildGal(const GalParams& gal, bool onePerLine = false);

// The same measurement as a goniometer's intensity export: concentrations in mg/mL, the
// wavelength in nm, and the calibration constant that makes the standard's reading the file's
// with the given Rayleigh ratio of the calibration liquid.
std::string BuildGoniometerExport(const GalParams& gal, double rayleigh,
                                  std::optional<double> dnDc = std::nullopt);

}  // namespace vorlane::testing
