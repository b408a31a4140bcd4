// Every reader on randomised asymmetric measurements (solvent index not the standard's, several
// channels at different rates, repeats with spread, deleted readings, angles off 90 degrees),
// checked against q, R and c/R worked out here from their definitions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "io/correlator_file.h"
#include "io/raw_data_reader.h"
#include "optics/toluene_rayleigh.h"
#include "support/data_set_numbers.h"
#include "support/gal_builder.h"
#include "support/random_draw.h"

namespace vorlane::io {
namespace {

namespace fs = std::filesystem;
using testing::Draw;
using testing::GalParams;

constexpr double kPi = 3.14159265358979323846;
// The float arithmetic of the reader and its pi of 3.14159 stay well within this.
constexpr double kRel = 1e-5;

// Toluene's Rayleigh ratio (cm^-1) at the laser lines, from the literature.
double TolueneRayleighAt(double angstrom) {
  if (angstrom == 6328) return 1.402e-5;
  if (angstrom == 5145) return 3.208e-5;
  if (angstrom == 5320) return 2.807e-5;
  return 3.964e-5;  // 4880
}

// What an open table or a set without a ratio takes: the library's toluene at its wavelength, 25 °C
// (a set's standard files give 298.15 K, a table gives none) and VU (it states no geometry).
double LibraryTolueneAt(double angstrom) {
  return static_cast<float>(
      optics::TolueneRayleighRatio(static_cast<float>(angstrom) / 10.0, 25, optics::Geometry::VU)
          .value);
}

std::string Num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

void ExpectRel(double actual, double expected, const std::string& what) {
  EXPECT_NEAR(actual, expected, kRel * std::fabs(expected)) << what;
}

// Numbers written with ten digits and read back.
void ExpectClose(double actual, double expected, const std::string& what) {
  EXPECT_NEAR(actual, expected, 1e-12 * std::fabs(expected)) << what;
}

int AngleIndex(const DataSet& d, double angle) {
  for (int a = 1; a <= d.numAngles; ++a) {
    if (std::fabs(d.angleDeg[a] - angle) < 1e-3) return a;
  }
  ADD_FAILURE() << "no angle " << angle;
  return 1;
}

int ConcIndex(const DataSet& d, double conc) {
  for (int c = 1; c < d.numConcs; ++c) {
    if (std::fabs(d.conc[c] - conc) <= 1e-6 * conc) return c;
  }
  ADD_FAILURE() << "no concentration " << conc;
  return 1;
}

// A measurement as an instrument gives it: readings [conc][angle] with the solvent's first,
// concentrations in the order measured, some solution readings deleted (negative).
GalParams RandomGal(Draw& r, bool deletions) {
  GalParams g;
  const double lines[] = {6328, 5145, 5320, 4880};
  g.wavelength = lines[r.Int(0, 3)];
  g.standardRI = Draw::Round(r.Uniform(1.490, 1.500), 1e-4);
  g.solventRI = Draw::Round(r.Uniform(1.330, 1.470), 1e-4);
  g.volumeExponent = static_cast<int>(r.Int(1, 3));
  g.darkCount = Draw::Round(r.Uniform(0.5, 5), 0.01);
  g.standardIntensity = Draw::Round(r.LogUniform(300, 50000), 0.1);
  g.standardIntensityErr = Draw::Round(g.standardIntensity * r.Uniform(0.001, 0.02), 0.01);
  const int angles = r.Int(3, 8);
  while (static_cast<int>(g.angles.size()) < angles) {
    const double a = Draw::Round(r.Uniform(20, 150), 0.1);
    const bool near = std::any_of(g.angles.begin(), g.angles.end(),
                                  [a](double b) { return std::fabs(a - b) < 2; });
    if (!near && std::fabs(a - 90) > 0.5) g.angles.push_back(a);
  }
  std::sort(g.angles.begin(), g.angles.end());
  const double base = r.LogUniform(1e-4, 2e-3);
  g.concs = {0};
  const int solutions = r.Int(2, 5);
  while (static_cast<int>(g.concs.size()) <= solutions) {
    const double c = Draw::Round(base * r.Uniform(1, 5), 1e-7);
    const bool seen = std::any_of(g.concs.begin(), g.concs.end(),
                                  [c](double b) { return std::fabs(c - b) < 0.02 * c; });
    if (!seen) g.concs.push_back(c);
  }
  // Scattering per unit concentration falls with the angle, as a coil's does.
  std::vector<double> solvent, perConc;
  for (double a : g.angles) {
    solvent.push_back(Draw::Round(r.Uniform(50, 800) / std::sin(a * kPi / 180), 0.01));
    perConc.push_back(r.Uniform(2e5, 4e6) / (1 + a / 60));
  }
  g.readings.assign(g.concs.size(), {});
  g.readings[0] = solvent;
  for (size_t c = 1; c < g.concs.size(); ++c) {
    for (size_t a = 0; a < g.angles.size(); ++a) {
      double reading =
          Draw::Round(solvent[a] + g.concs[c] * perConc[a] * r.Uniform(0.9, 1.1), 0.01);
      if (deletions && r.Chance(0.12)) reading = -reading;
      g.readings[c].push_back(reading);
    }
  }
  return g;
}

// q, R and c/R of every reading by their definitions: q = 4 pi n sin(theta/2) / lambda with the
// solvent's n, R = (I - I_solvent) sin(theta) R_standard / I_standard (a deleted reading with its
// sign), c/R = c (n_standard / n_solvent)^exponent / R.
void ExpectPhysics(const DataSet& d, const GalParams& g, double standardRayleigh,
                   double standardReading, int exponent) {
  ASSERT_EQ(d.numAngles, static_cast<int>(g.angles.size()));
  ASSERT_EQ(d.numConcs, static_cast<int>(g.concs.size()));
  ExpectRel(d.standardRayleigh, standardRayleigh, "R_standard");
  for (size_t i = 0; i < g.angles.size(); ++i) {
    const int a = AngleIndex(d, g.angles[i]);
    const double theta = g.angles[i] * kPi / 180;
    const std::string at = " at " + Num(g.angles[i]) + " degrees";
    ExpectRel(d.q[a], 4 * kPi * g.solventRI * std::sin(theta / 2) / (g.wavelength * 1e-8),
              "q" + at);
    ExpectRel(d.intensity[0][a], g.readings[0][i], "solvent" + at);
    for (size_t k = 1; k < g.concs.size(); ++k) {
      const int c = ConcIndex(d, g.concs[k]);
      const std::string what = "c = " + Num(g.concs[k]) + at;
      const double reading = g.readings[k][i];
      ExpectRel(d.intensity[c][a], reading, "reading of " + what);
      const double r =
          (reading - g.readings[0][i]) * std::sin(theta) * standardRayleigh / standardReading;
      ExpectRel(d.rayleigh[c][a], r, "R of " + what);
      ExpectRel(d.cOverR[c][a], g.concs[k] * std::pow(g.standardRI / g.solventRI, exponent) / r,
                "c/R of " + what);
    }
  }
}

DataSet ReadText(const std::string& text, const std::string& label) {
  std::istringstream in(text);
  return ReadRawData(in, label, FixedRayleighAnswers({}));
}

TEST(ReaderPhysics, ARawDataFileGivesQRAndCOverRByTheirDefinitions) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Draw r(seed);
    const GalParams g = RandomGal(r, true);
    const DataSet d = ReadText(testing::BuildGal(g, seed % 2 == 0), "R.GAL");
    ExpectPhysics(d, g, TolueneRayleighAt(g.wavelength), g.standardIntensity, g.volumeExponent);
    EXPECT_FLOAT_EQ(d.darkCount, static_cast<float>(g.darkCount));
    EXPECT_FLOAT_EQ(d.standardIntensityErr, static_cast<float>(g.standardIntensityErr));
  }
}

// The export's standard stands at its Rayleigh ratio over the calibration constant, whatever the
// built-in table says, and its concentrations are in mg/mL.
TEST(ReaderPhysics, AGoniometerExportGivesQRAndCOverRByTheirDefinitions) {
  for (uint32_t seed = 101; seed <= 115; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Draw r(seed);
    const GalParams g = RandomGal(r, false);
    const double rayleigh = r.Uniform(0.8, 1.2) * TolueneRayleighAt(g.wavelength);
    const DataSet d = ReadText(testing::BuildGoniometerExport(g, rayleigh), "export.csv");
    EXPECT_EQ(d.format, "goniometer-export");
    // The export's calibration constant is rayleigh over the standard's reading.
    ExpectPhysics(d, g, rayleigh, g.standardIntensity, 2);
    EXPECT_FLOAT_EQ(d.darkCount, static_cast<float>(g.darkCount));
  }
}

// The open table of a measurement: its keys and rows in the order given.
std::string OpenTable(const GalParams& g, std::optional<double> rayleigh, Draw& order) {
  std::vector<std::string> keys = {
      "# wavelength_nm: " + Num(g.wavelength / 10),
      "# solvent_ri: " + Num(g.solventRI),
      "# standard: toluene",
      "# standard_ri: " + Num(g.standardRI),
      "# standard_reading: " + Num(g.standardIntensity),
      "# dark_count: " + Num(g.darkCount),
      "# text: a polymer in a solvent",
  };
  if (rayleigh) keys.push_back("# standard_rayleigh: " + Num(*rayleigh));
  std::vector<std::string> rows;
  for (size_t a = 0; a < g.angles.size(); ++a) {
    for (size_t c = 0; c < g.concs.size(); ++c) {
      rows.push_back(Num(g.angles[a]) + "," + Num(g.concs[c]) + "," + Num(g.readings[c][a]));
    }
  }
  order.Shuffle(keys);
  order.Shuffle(rows);
  std::string text;
  for (const std::string& k : keys) text += k + "\n";
  text += "angle_deg,conc_g_per_ml,intensity\n";
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

TEST(ReaderPhysics, AnOpenTableGivesQRAndCOverRByTheirDefinitionsInAnyRowOrder) {
  for (uint32_t seed = 201; seed <= 215; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Draw r(seed);
    const GalParams g = RandomGal(r, false);
    std::optional<double> rayleigh;
    if (r.Chance(0.5)) rayleigh = r.Uniform(0.8, 1.2) * TolueneRayleighAt(g.wavelength);
    const DataSet d = ReadText(OpenTable(g, rayleigh, r), "table.csv");
    EXPECT_EQ(d.format, "open-table");
    ExpectPhysics(d, g, rayleigh.value_or(LibraryTolueneAt(g.wavelength)), g.standardIntensity, 2);
    EXPECT_FLOAT_EQ(d.darkCount, static_cast<float>(g.darkCount));
    // The same rows and keys in another order are the same data set.
    const DataSet again = ReadText(OpenTable(g, rayleigh, r), "table.csv");
    EXPECT_EQ(testing::NumberDifferences(d, again), std::vector<std::string>{});
  }
}

// --- correlator files -----------------------------------------------------------------------

struct Channelled {
  double angle = 90;
  std::vector<double> channels;  // MeanCR0..3; 0 = not in use
  std::optional<double> monitor;
  double index = 1.496;
  double nm = 632.8;
};

// A single-detector file in the instrument's layout: Latin-1 degree sign, CRLF, the monitor line
// after the count-rate trace.
std::string SingleText(const std::string& sample, const Channelled& m) {
  std::string t = "ALV-7004/USB\r\nDate :\t\"9/7/2022\"\r\nSamplename : \t\"" + sample + "\"\r\n";
  t += "Temperature [K] :\t     298.15000\r\nRefractive Index:\t       " + Num(m.index) + "\r\n";
  t += "Wavelength [nm] :\t     " + Num(m.nm) + "\r\nAngle [\xB0]       :\t      " + Num(m.angle) +
       "\r\nDuration [s]    :\t        10\r\nRuns            :\t         1\r\n";
  for (size_t i = 0; i < m.channels.size(); ++i) {
    t += "MeanCR" + std::to_string(i) + " [kHz]   :\t     " + Num(m.channels[i]) + "\r\n";
  }
  t += "\r\n\"Correlation\"\r\n  2.50000E-005\t  4.08594E-001\r\n";
  t += "\"Count Rate\"\r\n       0.15000\t     120.47000\r\n";
  if (m.monitor) t += "Monitor Diode\t" + Num(*m.monitor) + "\r\n";
  return t;
}

struct Detector {
  double angle = 0;  // 0: not in use
  double rate = 0;
  double dark = 0;
};

// A multi-detector file (UTF-8 degree sign, LF): each detector's angle, count rate and dark count.
std::string MultiText(const std::string& sample, const std::vector<Detector>& detectors,
                      std::optional<double> monitor, double index, double nm) {
  std::string t = "ALV-CGS-8F Data, Single Run Data\nSamplename : \t\"" + sample + "\"\n";
  t += "Refractive Index:\t " + Num(index) + "\nWavelength [nm] :\t " + Num(nm) + "\n";
  for (size_t i = 0; i < detectors.size(); ++i) {
    t += "Angle(" + std::to_string(i + 1) + ")[\xC2\xB0] :\t" + Num(detectors[i].angle) + "\n";
  }
  for (size_t i = 0; i < detectors.size(); ++i) {
    t += "MeanCR" + std::to_string(i + 1) + " [kHz] :\t" + Num(detectors[i].rate) + "\n";
  }
  for (size_t i = 0; i < detectors.size(); ++i) {
    t += "DC[" + std::to_string(i + 1) + "][kHz] :\t" + Num(detectors[i].dark) + "\n";
  }
  t += "\"Correlation\"\n  1.0\t 0.5\n";
  if (monitor) t += "Monitor Diode\t" + Num(*monitor) + "\n";
  return t;
}

// 1 to 4 channels in use (anywhere among the four) at different rates whose mean is rate.
std::vector<double> Channels(Draw& r, double rate) {
  std::vector<double> used;
  const int n = r.Int(1, 4);
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    used.push_back(r.Uniform(0.6, 1.4));
    sum += used.back();
  }
  for (double& v : used) v = Draw::Round(v * rate * n / sum, 1e-5);
  std::vector<double> channels = used;
  channels.resize(4, 0.0);
  r.Shuffle(channels);
  return channels;
}

double MeanInUse(const std::vector<double>& channels) {
  double sum = 0;
  int n = 0;
  for (double v : channels) {
    if (v != 0) {
      sum += v;
      ++n;
    }
  }
  return sum / n;
}

TEST(ReaderPhysics, ACorrelatorFileGivesTheMeanOfTheChannelsInUseAndEachDetectorInUse) {
  for (uint32_t seed = 301; seed <= 320; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Draw r(seed);
    Channelled m;
    m.angle = Draw::Round(r.Uniform(15, 155), 0.01);
    m.channels = Channels(r, r.Uniform(5, 500));
    if (r.Chance(0.7)) m.monitor = Draw::Round(r.Uniform(0.5e6, 2e6), 0.01);
    m.index = Draw::Round(r.Uniform(1.33, 1.50), 1e-5);
    const CorrelatorFile f = ParseCorrelatorFile(SingleText("PS", m), "one.ASC");
    ASSERT_EQ(f.detectors.size(), 1u);
    ExpectClose(f.detectors[0].angle, m.angle, "angle");
    ExpectClose(f.detectors[0].countRate, MeanInUse(m.channels), "count rate");
    EXPECT_FALSE(f.detectors[0].darkCount);
    ASSERT_EQ(f.monitor.has_value(), m.monitor.has_value());
    if (m.monitor) ExpectClose(*f.monitor, *m.monitor, "monitor");
    ASSERT_TRUE(f.refractiveIndex);
    ExpectClose(*f.refractiveIndex, m.index, "refractive index");

    std::vector<Detector> detectors(static_cast<size_t>(r.Int(2, 12)));
    for (Detector& d : detectors) {
      if (r.Chance(0.75)) d.angle = Draw::Round(r.Uniform(15, 155), 0.01);
      d.rate = Draw::Round(r.Uniform(5, 500), 1e-4);
      d.dark = Draw::Round(r.Uniform(0.1, 3), 1e-3);
    }
    detectors[0].angle = 30;  // at least one in use
    const CorrelatorFile multi =
        ParseCorrelatorFile(MultiText("PS", detectors, m.monitor, m.index, 532), "multi.ASC");
    size_t k = 0;
    for (size_t i = 0; i < detectors.size(); ++i) {
      if (detectors[i].angle == 0) continue;
      ASSERT_LT(k, multi.detectors.size());
      EXPECT_EQ(multi.detectors[k].number, static_cast<int>(i + 1));
      ExpectClose(multi.detectors[k].angle, detectors[i].angle, "detector's angle");
      ExpectClose(multi.detectors[k].countRate, detectors[i].rate, "detector's count rate");
      ASSERT_TRUE(multi.detectors[k].darkCount);
      ExpectClose(*multi.detectors[k].darkCount, detectors[i].dark, "detector's dark count");
      ++k;
    }
    EXPECT_EQ(k, multi.detectors.size());
  }
}

// --- measurement sets -------------------------------------------------------------------------

// One correlator file of a set: its role, concentration and what each angle reads.
struct SetFile {
  std::string name;
  std::string role;
  double conc = 0;
  std::optional<double> monitor;
  std::vector<double> angles;
  std::vector<std::vector<double>> channels;  // single-detector files: the one angle's channels
  std::vector<Detector> detectors;            // multi-detector files
  double index = 0;
};

struct SetCase {
  std::vector<double> angles;          // the solvent's
  std::vector<double> standardAngles;  // where the standard was measured
  std::vector<double> concs;
  double solventIndex = 0, standardIndex = 0, nm = 632.8;
  std::vector<SetFile> files;
};

// Standard, solvent and solutions with 1 to 3 repeats each, every file with its own laser
// intensity (or one file without it, so that none is used); single-detector files with several
// channels, or multi-detector files with dark counts. The standard stands at some of the angles.
SetCase RandomSet(Draw& r, bool multi) {
  SetCase s;
  const double lines[] = {632.8, 514.5, 488.0};
  s.nm = lines[r.Int(0, 2)];
  s.solventIndex = Draw::Round(r.Uniform(1.33, 1.47), 1e-5);
  s.standardIndex = Draw::Round(r.Uniform(1.494, 1.500), 1e-5);
  const int angles = r.Int(3, 6);
  while (static_cast<int>(s.angles.size()) < angles) {
    const double a = Draw::Round(r.Uniform(20, 150), 0.5);
    if (std::none_of(s.angles.begin(), s.angles.end(),
                     [a](double b) { return std::fabs(a - b) < 3; })) {
      s.angles.push_back(a);
    }
  }
  std::sort(s.angles.begin(), s.angles.end());
  for (double a : s.angles) {
    if (r.Chance(0.6)) s.standardAngles.push_back(a);
  }
  if (s.standardAngles.empty()) s.standardAngles.push_back(s.angles[r.Int(0, angles - 1)]);
  // No two standard angles equally far from 90 degrees: the nearest is the one reference.
  for (size_t i = 1; i < s.standardAngles.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (std::fabs(std::fabs(s.standardAngles[i] - 90) - std::fabs(s.standardAngles[j] - 90)) <
          0.1) {
        s.standardAngles.erase(s.standardAngles.begin() + static_cast<long>(i));
        i = 0;
        break;
      }
    }
  }
  const double base = r.LogUniform(1e-4, 2e-3);
  const int solutions = r.Int(2, 3);
  while (static_cast<int>(s.concs.size()) < solutions) {
    const double c = Draw::Round(base * r.Uniform(1, 5), 1e-7);
    if (std::none_of(s.concs.begin(), s.concs.end(),
                     [c](double b) { return std::fabs(c - b) < 0.05 * c; })) {
      s.concs.push_back(c);
    }
  }
  const bool monitored = r.Chance(0.8);
  const int unmonitored = monitored && r.Chance(0.25) ? 1 : -1;  // one file lacks the monitor
  // What a perfect detector would read at 1 mW: the standard's and solvent's scattering goes
  // with 1 / sin(theta) (the scattering volume), a solution's falls with the angle too.
  std::vector<double> gain;
  for (size_t a = 0; a < s.angles.size(); ++a) gain.push_back(r.Uniform(0.6, 1.5));
  std::vector<double> perConc;
  for (double a : s.angles) perConc.push_back(r.Uniform(2e4, 2e5) / (1 + a / 60));
  const auto truth = [&](const std::string& role, double conc, size_t a) {
    const double sine = std::sin(s.angles[a] * kPi / 180);
    const double solvent = 12 / sine;
    if (role == "standard") return gain[a] * 40 / sine;
    if (role == "solvent") return gain[a] * solvent;
    return gain[a] * (solvent + conc * perConc[a]);
  };
  int number = 0;
  const auto addFiles = [&](const std::string& role, double conc, const std::string& stem) {
    const int repeats = r.Int(1, 3);
    for (int rep = 1; rep <= repeats; ++rep) {
      const std::vector<double>& at = role == "standard" ? s.standardAngles : s.angles;
      const auto spread = [&] { return r.Uniform(0.97, 1.03); };
      if (multi) {
        SetFile f;
        f.name = stem + "_" + std::to_string(rep) + ".ASC";
        f.role = role;
        f.conc = conc;
        f.index = role == "standard" ? s.standardIndex : s.solventIndex;
        const double laser = r.Uniform(0.8, 1.2);
        if (monitored && number != unmonitored) f.monitor = Draw::Round(laser * 1e6, 0.01);
        for (size_t a = 0; a < s.angles.size(); ++a) {
          Detector d;
          d.dark = Draw::Round(r.Uniform(0.1, 2), 1e-3);
          if (std::find(at.begin(), at.end(), s.angles[a]) != at.end()) {
            d.angle = s.angles[a];
            d.rate = Draw::Round(truth(role, conc, a) * spread() * laser + d.dark, 1e-4);
          }
          f.detectors.push_back(d);
        }
        s.files.push_back(f);
        ++number;
        continue;
      }
      for (double angle : at) {
        const size_t a = static_cast<size_t>(std::find(s.angles.begin(), s.angles.end(), angle) -
                                             s.angles.begin());
        SetFile f;
        f.name = stem + "_" + Num(angle) + "_" + std::to_string(rep) + ".ASC";
        f.role = role;
        f.conc = conc;
        f.index = role == "standard" ? s.standardIndex : s.solventIndex;
        const double laser = r.Uniform(0.8, 1.2);
        if (monitored && number != unmonitored) f.monitor = Draw::Round(laser * 1e6, 0.01);
        f.angles = {angle};
        f.channels = {Channels(r, truth(role, conc, a) * spread() * laser)};
        s.files.push_back(f);
        ++number;
      }
    }
  };
  addFiles("standard", 0, "tol");
  addFiles("solvent", 0, "solv");
  for (size_t c = 0; c < s.concs.size(); ++c) {
    addFiles("solution", s.concs[c], "ps" + std::to_string(c + 1));
  }
  return s;
}

// What the set stands for, worked out from the files' numbers: each file's reading at an angle is
// its channels' mean (or its detector's rate less the dark count), over its monitor times the
// mean monitor when every file gives one; repeats averaged with their sample standard deviation;
// R = (I - I_solvent) / I_standard(theta) R_toluene at an angle with its own standard, else with
// I_standard(theta_ref) sin(theta_ref) / sin(theta) in its place, theta_ref the standard's angle
// nearest 90 degrees.
void ExpectSet(const DataSet& d, const SetCase& s) {
  bool everyMonitor = true;
  double monitorSum = 0;
  for (const SetFile& f : s.files) {
    everyMonitor = everyMonitor && f.monitor.has_value();
    monitorSum += f.monitor.value_or(0);
  }
  const double meanMonitor = monitorSum / static_cast<double>(s.files.size());
  std::map<std::pair<std::string, double>, std::map<double, std::vector<double>>> values;
  for (const SetFile& f : s.files) {
    const double laser = everyMonitor ? meanMonitor / *f.monitor : 1.0;
    auto& at = values[{f.role, f.conc}];
    for (size_t i = 0; i < f.channels.size(); ++i) {
      at[f.angles[i]].push_back(MeanInUse(f.channels[i]) * laser);
    }
    for (const Detector& det : f.detectors) {
      if (det.angle != 0) at[det.angle].push_back((det.rate - det.dark) * laser);
    }
  }
  struct MeanSd {
    double mean = 0, sd = 0;
  };
  const auto stats = [&](const std::string& role, double conc, double angle) {
    const std::vector<double>& v = values.at({role, conc}).at(angle);
    MeanSd m;
    for (double x : v) m.mean += x / static_cast<double>(v.size());
    if (v.size() > 1) {
      for (double x : v) m.sd += (x - m.mean) * (x - m.mean);
      m.sd = std::sqrt(m.sd / static_cast<double>(v.size() - 1));
    }
    return m;
  };
  double reference = s.standardAngles.front();
  for (double a : s.standardAngles) {
    if (std::fabs(a - 90) < std::fabs(reference - 90)) reference = a;
  }
  const MeanSd ref = stats("standard", 0, reference);
  const double rToluene = LibraryTolueneAt(s.nm * 10);

  ASSERT_EQ(d.numAngles, static_cast<int>(s.angles.size()));
  ASSERT_EQ(d.numConcs, static_cast<int>(s.concs.size() + 1));
  ExpectRel(d.solventRI, s.solventIndex, "solvent's index");
  ExpectRel(d.standardRI, s.standardIndex, "standard's index");
  if (ref.sd > 0) {
    ExpectRel(d.standardIntensityErr / d.standardIntensity, ref.sd / ref.mean,
              "relative spread of the standard");
  } else {
    EXPECT_EQ(d.standardIntensityErr, 0);
  }
  for (double angle : s.angles) {
    const int a = AngleIndex(d, angle);
    const double theta = angle * kPi / 180;
    const std::string at = " at " + Num(angle) + " degrees";
    const bool own = std::find(s.standardAngles.begin(), s.standardAngles.end(), angle) !=
                     s.standardAngles.end();
    const double standard = own ? stats("standard", 0, angle).mean
                                : ref.mean * std::sin(reference * kPi / 180) / std::sin(theta);
    ExpectRel(d.q[a], 4 * kPi * s.solventIndex * std::sin(theta / 2) / (s.nm * 1e-7), "q" + at);
    const MeanSd solvent = stats("solvent", 0, angle);
    ExpectRel(d.intensityAux[0][a] / d.intensity[0][a], solvent.sd / solvent.mean,
              "relative spread of the solvent" + at);
    for (double conc : s.concs) {
      const int c = ConcIndex(d, conc);
      const std::string what = "c = " + Num(conc) + at;
      const MeanSd solution = stats("solution", conc, angle);
      const double r = (solution.mean - solvent.mean) / standard * rToluene;
      ExpectRel(d.rayleigh[c][a], r, "R of " + what);
      ExpectRel(d.cOverR[c][a], conc * std::pow(s.standardIndex / s.solventIndex, 2) / r,
                "c/R of " + what);
      if (solution.sd > 0) {
        ExpectRel(d.intensityAux[c][a] / d.intensity[c][a], solution.sd / solution.mean,
                  "relative spread of " + what);
      } else {
        EXPECT_EQ(d.intensityAux[c][a], 0) << what;
      }
    }
  }
}

class SetPhysics : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vorlane-set-physics-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes the files and a set file naming each of them on a row of its own, rows in the order
  // given; reads the set.
  DataSet WriteAndRead(const SetCase& s, const std::vector<size_t>& order) {
    std::string set = "file,role,concentration\n";
    for (size_t i : order) {
      const SetFile& f = s.files[i];
      std::ofstream(dir_ / f.name, std::ios::binary)
          << (f.detectors.empty()
                  ? SingleText(f.role == "solution" ? "PS " + Num(f.conc) : f.role,
                               {f.angles[0], f.channels[0], f.monitor, f.index, s.nm})
                  : MultiText(f.role, f.detectors, f.monitor, f.index, s.nm));
      set += f.name + "," + f.role + "," + (f.role == "solution" ? Num(f.conc) : "") + "\n";
    }
    std::ofstream(dir_ / "set.csv", std::ios::binary) << set;
    return ReadRawDataFile((dir_ / "set.csv").string(), FixedRayleighAnswers({}));
  }

  fs::path dir_;
};

TEST_F(SetPhysics, ASetGivesTheReadingsAndRatiosWorkedOutFromItsFilesInAnyOrder) {
  for (uint32_t seed = 401; seed <= 424; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Draw r(seed);
    const SetCase s = RandomSet(r, seed % 2 == 0);
    std::vector<size_t> order(s.files.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    const DataSet d = WriteAndRead(s, order);
    EXPECT_EQ(d.format, "set");
    ExpectSet(d, s);
    // The rows in another order name the same files: the same data set, but for the order in
    // which repeats are summed (a last bit of the mean).
    r.Shuffle(order);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const DataSet shuffled = WriteAndRead(s, order);
    EXPECT_EQ(testing::NumberDifferences(d, shuffled, 2e-7), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace vorlane::io
