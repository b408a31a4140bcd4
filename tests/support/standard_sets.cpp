/*
 * Computes forward from a known polymer to the files a twelve-detector instrument would record of
 * it. The ratios of toluene and of the polymer's excess are added, turned into count rates with
 * the detector, volume and laser factors, given noise and dark counts, and written by
 * CorrelatorText; WriteStandardSet drives this and lists the files in set.csv. StandardSetGrid and
 * StandardSetSamples only choose the truths to write. Detector i belongs to the angle at index i
 * throughout.
 */
#include "support/standard_sets.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <random>
#include <stdexcept>

#include "optics/solvents.h"
#include "optics/toluene_rayleigh.h"

namespace vorlane::testing {

namespace {

using optics::Geometry;
using optics::Incidence;

constexpr double kPi = std::numbers::pi;
constexpr double kAvogadro = 6.023e23;  // as the analysis forms K

// The instrument: twelve detectors with their own sensitivities and dark counts.
constexpr double kSensitivity[12] = {0.93, 1.06, 0.97, 1.11, 0.89, 1.04,
                                     1.01, 1.09, 0.96, 1.05, 0.91, 1.07};
constexpr double kDarkKhz[12] = {0.38, 0.61, 0.29, 0.84, 0.52, 0.45,
                                 0.70, 0.36, 0.58, 0.49, 0.77, 0.41};
// At 30° the volume is (1 + 0.025 * 0.866)/0.5 = 2.043 and at 150° 1.957, where perfect alignment
// gives 2 at both.
constexpr double kAlignment = 0.025;  // the volume is (1 + a cos θ)/sin θ
constexpr double kLaserDrift = 0.02;  // over the files, from 1 − drift to 1 + drift
constexpr double kMonitor = 1.55e6;
constexpr double kStandardKhz = 55;  // toluene's count rate at 90° behind VU, sensitivity 1

double Cos2(double angleDeg) {
  const double c = std::cos(angleDeg * kPi / 180);
  return c * c;
}

double Debye(double u) {
  // The quotient below is 0/0 at u = 0, and its numerator nearly cancels for tiny u. The series
  // takes over there; its next term, u²/12, is below 1e-13.
  if (u < 1e-6) return 1 - u / 3;
  return 2 * (std::exp(-u) + u - 1) / (u * u);
}

// Gaussian deviates by Box-Muller from a fixed-seed Mersenne Twister: the same on every library.
class Noise {
 public:
  Noise(uint32_t seed, double relative) : engine_(seed), relative_(relative) {}
  double Apply(double v) {
    // Two statements fix which draw comes first; within one expression the order would be up to
    // the compiler.
    const double u1 = Uniform();
    const double u2 = Uniform();
    // Returns v untouched, so a set without noise has exact values before rounding.
    if (relative_ == 0) return v;
    return v * (1 + relative_ * std::sqrt(-2 * std::log(u1)) * std::cos(2 * kPi * u2));
  }

 private:
  // The added half keeps the result strictly between 0 and 1, so the logarithm in Apply stays
  // finite. The smallest value, 0.5/2^32, limits a deviate to about 6.8.
  double Uniform() { return (static_cast<double>(engine_()) + 0.5) / 4294967296.0; }
  std::mt19937 engine_;
  double relative_;
};

std::string Fixed(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%14.*f", digits, v);
  return buf;
}

std::string Short(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// One file as a twelve-detector correlator writes it: CRLF, the degree sign in Latin-1.
std::string CorrelatorText(const StandardSetTruth& t, const std::string& sample, double n,
                           const std::vector<double>& khz, double monitor, int index) {
  std::string out;
  const auto line = [&out](const std::string& s) { out += s + "\r\n"; };
  line("ALV-CGS-12 Data, Single Run Data");
  line("Date :\t\"6/2/2025\"");
  // Files start five minutes apart from 10:12: index 2 gives 612 + 10 = 622 minutes, printed as
  // 10:22.
  const int minutes = 10 * 60 + 12 + 5 * index;
  char time[32];
  std::snprintf(time, sizeof time, "%d:%02d:00 AM", minutes / 60, minutes % 60);
  line("Time :\t\"" + std::string(time) + "\"");
  line("Samplename : \t\"" + sample + "\"");
  for (int m = 0; m < 3; ++m) line("SampMemo(" + std::to_string(m) + ") : \t\"\"");
  line("Temperature [K] :\t" + Fixed(t.temperatureC + 273.15, 5));
  line("Viscosity [cp]  :\t" + Fixed(0.55, 5));
  if (t.writesIndex) line("Refractive Index:\t" + Fixed(n, 5));
  line("Wavelength [nm] :\t" + Fixed(t.wavelengthNm, 5));
  // All twelve channels are written whatever the number of angles; those without an angle get zero
  // for angle, rate and dark count.
  for (size_t i = 0; i < 12; ++i) {
    line("Angle(" + std::to_string(i + 1) + ")[\xB0] :\t" +
         Fixed(i < t.angles.size() ? t.angles[i] : 0, 5));
  }
  line("Duration [s]    :\t        30");
  line("Runs            :\t         1");
  line("Mode            :\t\"SINGLE AUTO CH0..11\"");
  for (size_t i = 0; i < 12; ++i) {
    line("MeanCR" + std::to_string(i + 1) + " [kHz] :\t" + Fixed(i < khz.size() ? khz[i] : 0, 5));
  }
  for (size_t i = 0; i < 12; ++i) {
    line("DC[" + std::to_string(i + 1) + "][kHz] :\t" +
         Fixed(i < t.angles.size() ? kDarkKhz[i] : 0, 5));
  }
  line("");
  line("\"Correlation\"");
  // A fixed decay that does not depend on the truth: the same four points stand in every file.
  for (int k = 1; k <= 4; ++k) {
    line("  " + Fixed(2.5e-5 * k, 7) + "\t" + Fixed(0.4 * std::exp(-0.05 * k), 6));
  }
  line("\"Count Rate\"");
  // Needs at least one rate, which WriteStandardSet ensures by refusing a set without angles.
  for (int k = 0; k < 3; ++k) line("  " + Fixed(10.0 * k, 5) + "\t" + Fixed(khz[0], 5));
  char diode[40];
  std::snprintf(diode, sizeof diode, "%.2f", monitor);
  line("Monitor Diode\t" + std::string(diode));
  return out;
}

void Write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  // Closing first flushes the buffer, so the test below also catches a write that fails only then.
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

// Neither the polymer nor the seed is in the name, so sets that differ only in those share it.
// Within the grid the names stay distinct, because each temperature has one polymer.
std::string StandardSetName(const StandardSetTruth& t) {
  return Short(t.wavelengthNm) + "nm-" + Short(t.temperatureC) + "C-" +
         std::string(optics::GeometryName(t.analyser)) + "-" +
         std::string(optics::IncidenceName(t.incidence));
}

double StandardSetSolventIndex(const StandardSetTruth& t) {
  // The wavelength and temperature must be ones RefractiveIndex has a value for.
  return optics::RefractiveIndex(optics::Solvent::Toluene, t.wavelengthNm, t.temperatureC)->value;
}

double ToluenePerceivedRatio(const StandardSetTruth& t, double angleDeg) {
  const double vv =
      optics::TolueneRayleighRatio(t.wavelengthNm, t.temperatureC, Geometry::VV).value;
  const double vh =
      optics::TolueneRayleighRatio(t.wavelengthNm, t.temperatureC, Geometry::VH).value;
  const bool analyser = t.analyser == Geometry::VV;
  // With vertical incidence the ratio is the same at every angle in the horizontal plane, so
  // angleDeg plays no part.
  if (t.incidence == Incidence::Vertical) return analyser ? vv : vv + vh;
  // Horizontal incidence seen in the horizontal plane: HH = VV cos²θ + VH sin²θ, HV = VH.
  const double c2 = Cos2(angleDeg);
  const double horizontal = analyser ? vh : vv * c2 + vh * (1 - c2) + vh;
  const double vertical = analyser ? vv : vv + vh;
  // Unpolarised light counts as the mean of both incidences. Without an analyser that is vv + vh
  // towards 0° and (vv + 3 vh)/2 at 90°; with one it is (vv + vh)/2 at every angle.
  return (vertical + horizontal) / 2;
}

double ExcessPerceivedRatio(const StandardSetTruth& t, double c, double angleDeg) {
  const double n = StandardSetSolventIndex(t);
  // Lengths are in cm from here on (nm times 1e-7, ångström times 1e-8), to go with c in g/mL and
  // give the ratio in cm^-1.
  const double lambdaCm = t.wavelengthNm * 1e-7;
  const double k = 4 * kPi * kPi * n * n * t.dndc * t.dndc / (kAvogadro * std::pow(lambdaCm, 4));
  // π/360 converts degrees to radians and halves the angle in one step, as q takes sin(θ/2).
  const double q = 4 * kPi * n * std::sin(angleDeg * kPi / 360) / lambdaCm;
  const double rg = t.rgA * 1e-8;
  // For Mw 3.5e5, A2 4.6e-4 and c 0.001 at low q, 1/Mw is 2.86e-6 and 2 A2 c 0.92e-6, so the
  // virial term lowers the ratio to 76 % of K c Mw.
  const double vertical = k * c / (1 / (t.mw * Debye(q * q * rg * rg)) + 2 * t.a2 * c);
  if (t.incidence == Incidence::Vertical) return vertical;
  // Horizontal incidence on an isotropic scatterer: cos²θ of the vertical's with no analyser,
  // nothing through a vertical one.
  return t.analyser == Geometry::VV ? vertical / 2 : vertical * (1 + Cos2(angleDeg)) / 2;
}

std::filesystem::path WriteStandardSet(const std::filesystem::path& folder,
                                       const StandardSetTruth& t) {
  if (t.angles.empty() || t.angles.size() > 12) {
    throw std::runtime_error("a set is measured at 1 to 12 angles");
  }
  std::filesystem::create_directories(folder);
  const double n = StandardSetSolventIndex(t);
  // Count rate per unit of R/n² at sensitivity 1 and laser 1, from toluene's at 90° behind VU.
  StandardSetTruth vu = t;
  // The gain is set behind VU with vertical light whatever the set's own geometry, so an analyser
  // lowers the count rates of a set as it would on one instrument.
  vu.analyser = Geometry::VU;
  vu.incidence = Incidence::Vertical;
  const double gain = kStandardKhz * n * n / ToluenePerceivedRatio(vu, 90);

  struct File {
    std::string name, sample, role;
    double conc = 0;
  };
  // The order matters: a file's place sets its laser power, its start time and its share of the
  // noise draws.
  std::vector<File> files{{"toluene_standard.ASC", "toluene standard", "standard"},
                          {"toluene_solvent.ASC", "toluene", "solvent"}};
  for (double c : t.concentrations) {
    // Names the file, so concentrations must differ within six digits or a later file overwrites
    // an earlier one.
    const std::string mg = Short(c * 1000);
    files.push_back({"PS_" + mg + "mgmL.ASC", "PS in toluene " + mg + " mg/mL", "solution", c});
  }
  Noise noise(t.seed, t.noise);
  // The monitor has a generator of its own, so its draws leave those of the count rates as they
  // are.
  Noise monitorNoise(t.seed + 1, t.noise == 0 ? 0 : 2e-4);
  std::string set = "file,role,concentration\r\n";
  if (t.statesGeometry)
    set += "# geometry: " + std::string(optics::GeometryName(t.analyser)) + "\r\n";
  if (t.statesIncidence)
    set += "# incident: " + std::string(optics::IncidenceName(t.incidence)) + "\r\n";
  for (size_t k = 0; k < files.size(); ++k) {
    const File& f = files[k];
    // Rises evenly from 0.98 for the first file to 1.02 for the last. The standard and the solvent
    // are always there, so the divisor is at least 1.
    const double laser =
        1 - kLaserDrift +
        2 * kLaserDrift * static_cast<double>(k) / static_cast<double>(files.size() - 1);
    std::vector<double> khz;
    for (size_t i = 0; i < t.angles.size(); ++i) {
      const double angle = t.angles[i];
      const double theta = angle * kPi / 180;
      double ratio = ToluenePerceivedRatio(t, angle);
      if (f.role == "solution") ratio += ExcessPerceivedRatio(t, f.conc, angle);
      const double volume = (1 + kAlignment * std::cos(theta)) / std::sin(theta);
      // Toluene at 90° behind VU with sensitivity and laser at 1 comes out at kStandardKhz, since
      // the volume is 1 there and n² cancels against the gain's.
      const double net = gain * kSensitivity[i] * laser * volume * ratio / (n * n);
      // The dark count is added after the noise and so carries none. Rounding to five decimals
      // matches what CorrelatorText prints.
      khz.push_back(std::round((noise.Apply(net) + kDarkKhz[i]) * 1e5) / 1e5);
    }
    // Follows the same laser factor as the rates, so dividing by the monitor takes the drift out
    // again.
    const double monitor = std::round(monitorNoise.Apply(kMonitor * laser) * 100) / 100;
    Write(folder / f.name, CorrelatorText(t, f.sample, n, khz, monitor, static_cast<int>(k)));
    set += f.name + "," + f.role + "," + (f.role == "solution" ? Short(f.conc) : "") + "\r\n";
  }
  Write(folder / "set.csv", set);
  return folder / "set.csv";
}

std::vector<StandardSetTruth> StandardSetGrid() {
  std::vector<StandardSetTruth> grid;
  uint32_t seed = 20250602u;
  // A smaller and a larger coil than the default, so that a fault the radius hides shows.
  struct Polymer {
    double celsius, mw, rgA, a2;
  };
  constexpr Polymer kPolymers[3] = {
      {15, 2.0e5, 165, 5.1e-4}, {25, 3.5e5, 230, 4.6e-4}, {40, 7.5e5, 350, 3.8e-4}};
  // Two wavelengths, three polymers, two incidences and two analyser settings make 24 sets, each
  // with its own seed.
  for (double nm : {632.8, 660.0}) {
    for (const Polymer& polymer : kPolymers) {
      const double celsius = polymer.celsius;
      for (Incidence incidence : {Incidence::Vertical, Incidence::Unpolarised}) {
        for (Geometry analyser : {Geometry::VV, Geometry::VU}) {
          StandardSetTruth t;
          t.wavelengthNm = nm;
          t.temperatureC = celsius;
          t.analyser = analyser;
          t.incidence = incidence;
          t.mw = polymer.mw;
          t.rgA = polymer.rgA;
          t.a2 = polymer.a2;
          // dn/dc of polystyrene in toluene falls slightly towards the red.
          t.dndc = nm < 650 ? 0.110 : 0.109;
          t.seed = seed++;
          grid.push_back(t);
        }
      }
    }
  }
  return grid;
}

std::vector<StandardSetTruth> StandardSetSamples(bool withNoise, uint32_t seedOffset) {
  struct Pick {
    double nm, celsius;
    Geometry analyser;
    Incidence incidence;
  };
  constexpr Pick kPicks[] = {
      {632.8, 25, Geometry::VU, Incidence::Vertical},
      {632.8, 25, Geometry::VV, Incidence::Vertical},
      {632.8, 15, Geometry::VV, Incidence::Vertical},
      {632.8, 40, Geometry::VU, Incidence::Vertical},
      {660, 25, Geometry::VV, Incidence::Vertical},
      {660, 25, Geometry::VU, Incidence::Vertical},
      {660, 15, Geometry::VU, Incidence::Vertical},
      {660, 40, Geometry::VV, Incidence::Vertical},
      {632.8, 25, Geometry::VU, Incidence::Unpolarised},
      {632.8, 25, Geometry::VV, Incidence::Unpolarised},
      {660, 40, Geometry::VU, Incidence::Unpolarised},
      {660, 15, Geometry::VV, Incidence::Unpolarised},
  };
  std::vector<StandardSetTruth> out;
  // The offset moves all the seeds together, which gives the same twelve sets with other noise.
  uint32_t seed = 20250602u + seedOffset;
  for (const Pick& p : kPicks) {
    StandardSetTruth t;
    t.wavelengthNm = p.nm;
    t.temperatureC = p.celsius;
    t.analyser = p.analyser;
    t.incidence = p.incidence;
    t.dndc = p.nm < 650 ? 0.110 : 0.109;
    t.noise = withNoise ? 0.003 : 0;
    t.seed = seed;
    // WriteStandardSet also uses seed + 1 for the monitor, so steps of ten keep the sets'
    // generators apart.
    seed += 10;
    out.push_back(t);
  }
  return out;
}

}  // namespace vorlane::testing
