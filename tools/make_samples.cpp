// Generator of the synthetic sample files kept in samples/: raw data files, an intensity export
// and a measurement set of correlator files.
//
// Usage: make_samples [--no-noise] [--seed-offset N] [--large-set] OUTPUT_DIR
//   --seed-offset N adds N to every file's noise seed: other draws of the same samples, for
//   measuring what their noise allows.
//   --large-set writes only a large measurement set instead (PS290K-large-set: 315 correlator
//   files in a single-detector instrument's full layout), for timing the set reader; it is not
//   kept in samples/.
//
// Every reading follows from the model the analysis inverts:
//   q           = 4 pi n sin(theta/2) / lambda                    (lambda in cm)
//   K           = 4 pi^2 n^2 (dn/dc)^2 / (N_A lambda^4)
//   K c / R     = 1 / (Mw P(q)) + 2 A2 c,  P(u) = 2 (e^-u + u - 1) / u^2,  u = q^2 Rg^2
//   vc          = (n_standard / n_solvent)^exponent
//   calibration = R_standard / I_standard
//   I_c         = I_solvent + R vc / (sin(theta) calibration)
// so that c vc / ((I_c - I_solvent) sin(theta) calibration) gives back c / R exactly, apart
// from the noise and the rounding of counts to integers.
//
// The noise is multiplicative and Gaussian, drawn from std::mt19937 (whose output sequence the
// standard fixes) through a hand-written Box-Muller transform rather than std::normal_distribution
// (whose algorithm each library chooses), so the files are the same on every run and compiler.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "samples_correlator_sets.h"

namespace {

constexpr double kAvogadro = 6.023e23;
constexpr double kPi = std::numbers::pi;

struct Sample {
  std::string file_name;
  std::string start_time, start_date, end_time, end_date;
  std::string description;  // free text line 1
  std::string remark;       // free text line 2
  std::string operator_name;
  int wavelength_a = 0;  // Angstrom
  std::string standard_name;
  double n_standard = 0.0;
  double n_solvent = 0.0;
  int vc_exponent = 2;
  double temp_low = 0.0, temp_high = 0.0;  // deg C
  double dark_count = 0.0;
  double standard_angle = 90.0;  // deg
  bool solvent_is_standard = false;
  // Counts above the dark count for the standard at 90 deg, and the solvent's scattering
  // relative to the standard's; the solvent reading at 90 deg is their product.
  double standard_counts90 = 0.0;
  double solvent_to_standard = 1.0;
  // Model.
  double dn_dc = 0.0;                  // mL/g
  double mw = 0.0;                     // g/mol
  double rg_a = 0.0;                   // Angstrom
  double a2 = 0.0;                     // mL mol / g^2
  std::vector<double> concentrations;  // g/mL, solvent excluded
  std::vector<double> angles;          // deg
  double noise = 0.0;                  // relative standard deviation of each reading
  std::uint32_t seed = 0;
  // Written as a goniometer's intensity export instead of a raw data file, calibrated with this
  // Rayleigh ratio of the calibration liquid (0: a raw data file).
  double export_rayleigh = 0.0;
};

// Rayleigh ratio of toluene (cm^-1) at the laser lines the analysis knows.
double TolueneRayleighRatio(int wavelength_a) {
  switch (wavelength_a) {
    case 6328:
      return 1.402e-5;
    case 5145:
      return 3.208e-5;
    case 5320:
      return 2.807e-5;
    case 4880:
      return 3.964e-5;
    default:
      return 0.0;
  }
}

// Toluene's Rayleigh ratio (cm^-1) with no analyser (VU), as the program's optics library gives
// it and a measurement set takes it: R_VV = 8.456e-6 (660 nm / lambda)^4.17 [1 + 0.00421 (T - 25)]
// (Sivokhin & Kazantsev 2021, Wu 2010, as quoted), times 1 + rho_v with rho_v the parabola
// through 0.364, 0.346 and 0.310 at 10, 25 and 50 degrees C.
double LibraryTolueneVu(double wavelength_nm, double celsius) {
  const double vv =
      8.456e-6 * std::pow(660.0 / wavelength_nm, 4.17) * (1.0 + 0.00421 * (celsius - 25.0));
  const double t = celsius;
  const double rho = 0.364 * (t - 25) * (t - 50) / ((10.0 - 25) * (10.0 - 50)) +
                     0.346 * (t - 10) * (t - 50) / ((25.0 - 10) * (25.0 - 50)) +
                     0.310 * (t - 10) * (t - 25) / ((50.0 - 10) * (50.0 - 25));
  return vv * (1.0 + rho);
}

double DegToRad(double deg) {
  return deg * kPi / 180.0;
}

double DebyeCoil(double u) {
  if (u < 1e-6) return 1.0 - u / 3.0;
  return 2.0 * (std::exp(-u) + u - 1.0) / (u * u);
}

// Gaussian deviates from a fixed-seed Mersenne Twister via Box-Muller (the cosine branch only).
class Noise {
 public:
  Noise(std::uint32_t seed, double rel_sd, bool enabled)
      : engine_(seed), rel_sd_(rel_sd), enabled_(enabled) {}

  // Returns value * (1 + rel_sd * g) with g standard normal.
  double Apply(double value) {
    const double u1 = Uniform();
    const double u2 = Uniform();
    if (!enabled_) return value;
    const double g = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * kPi * u2);
    return value * (1.0 + rel_sd_ * g);
  }

 private:
  // Strictly inside (0, 1), so the logarithm above stays finite.
  double Uniform() { return (static_cast<double>(engine_()) + 0.5) / 4294967296.0; }

  std::mt19937 engine_;
  double rel_sd_;
  bool enabled_;
};

// Shortest fixed-point text that reads back as the same double: 0.0005, 1.496, 32.5, 90.
std::string Num(double v) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, res.ptr);
}

std::string Count(double v) {
  return std::to_string(std::llround(v));
}

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

bool WriteSample(const Sample& s, const std::filesystem::path& dir, bool with_noise) {
  const double r_standard =
      s.export_rayleigh > 0 ? s.export_rayleigh : TolueneRayleighRatio(s.wavelength_a);
  if (r_standard <= 0.0) {
    std::cerr << s.file_name << ": no Rayleigh ratio for " << s.wavelength_a << " A\n";
    return false;
  }
  Noise noise(s.seed, s.noise, with_noise);

  const double lambda_cm = s.wavelength_a * 1e-8;
  const double rg_cm = s.rg_a * 1e-8;
  const double k_optical = 4.0 * kPi * kPi * s.n_solvent * s.n_solvent * s.dn_dc * s.dn_dc /
                           (kAvogadro * std::pow(lambda_cm, 4));
  const double vc = std::pow(s.n_standard / s.n_solvent, s.vc_exponent);
  const double solvent_counts90 = s.standard_counts90 * s.solvent_to_standard;

  // Solvent readings first: with toluene as solvent, its 90 deg reading doubles as the standard.
  std::vector<double> solvent(s.angles.size());
  for (std::size_t i = 0; i < s.angles.size(); ++i) {
    const double exact = solvent_counts90 / std::sin(DegToRad(s.angles[i])) + s.dark_count;
    solvent[i] = static_cast<double>(std::llround(noise.Apply(exact)));
  }

  double standard_reading = -1.0;
  if (s.solvent_is_standard) {
    for (std::size_t i = 0; i < s.angles.size(); ++i) {
      if (s.angles[i] == s.standard_angle) standard_reading = solvent[i];
    }
  }
  if (standard_reading < 0.0) {
    const double exact = s.standard_counts90 / std::sin(DegToRad(s.standard_angle)) + s.dark_count;
    standard_reading = static_cast<double>(std::llround(noise.Apply(exact)));
  }
  const double calibration = r_standard / standard_reading;
  const double standard_sd = std::round(standard_reading * s.noise);

  const std::size_t num_concs = s.concentrations.size() + 1;
  std::string out;
  const auto line = [&out](const std::string& text) { out += text + "\r\n"; };

  line(Quoted(s.file_name) + "," + Quoted(s.start_time) + "," + Quoted(s.start_date) + "," +
       Quoted(s.end_time) + "," + Quoted(s.end_date));
  line(s.description);
  line(s.remark);
  line(Quoted(s.operator_name) + "," + std::to_string(s.wavelength_a) + "," +
       Quoted(s.standard_name) + "," + Num(s.n_standard) + "," + Num(s.n_solvent) + "," +
       std::to_string(s.vc_exponent) + "," + Num(s.temp_low) + "," + Num(s.temp_high) + "," +
       Num(s.dark_count) + "," + Count(standard_reading) + "," + Count(standard_sd) + "," +
       Num(s.standard_angle));
  line(std::to_string(s.angles.size()) + "," + std::to_string(num_concs));

  std::vector<std::vector<double>> readings(num_concs);
  std::string concs = "0";
  for (double c : s.concentrations) concs += "," + Num(c);
  line(concs);

  for (std::size_t i = 0; i < s.angles.size(); ++i) {
    const double theta = DegToRad(s.angles[i]);
    const double q = 4.0 * kPi * s.n_solvent * std::sin(theta / 2.0) / lambda_cm;
    const double p = DebyeCoil(q * q * rg_cm * rg_cm);
    std::string row = Num(s.angles[i]) + "," + Count(solvent[i]);
    readings[0].push_back(solvent[i]);
    for (std::size_t j = 0; j < s.concentrations.size(); ++j) {
      const double c = s.concentrations[j];
      const double r_true = k_optical * c / (1.0 / (s.mw * p) + 2.0 * s.a2 * c);
      const double exact = solvent[i] + r_true * vc / (std::sin(theta) * calibration);
      const double reading = static_cast<double>(std::llround(noise.Apply(exact)));
      readings[j + 1].push_back(reading);
      row += "," + Count(reading);
    }
    for (std::size_t j = 0; j < num_concs; ++j) row += ",0";
    line(row);
  }

  if (s.export_rayleigh > 0) {
    // The same measurement as the instrument's software exports it.
    out.clear();
    line("Date/Time," + s.start_date + " " + s.start_time);
    line("Sample ID," + s.description);
    line("Operator ID," + s.operator_name);
    line("Refractive Index of Sample Liquid," + Num(s.n_solvent));
    line("Refractive Index Inc. (dn/dc) (mL/g)," + Num(s.dn_dc));
    char constant[32];
    std::snprintf(constant, sizeof constant, "%.4E", calibration);
    line("Calibration Constant," + std::string(constant));
    line("Calibration Liquid,Toluene");
    line("Refractive Index of Calibration Liquid," + Num(s.n_standard));
    char rayleigh[32];
    std::snprintf(rayleigh, sizeof rayleigh, "%.4E", s.export_rayleigh);
    line("Rayleigh Ratio of Calibration Liquid," + std::string(rayleigh));
    line("Wavelength (nm)," + Num(s.wavelength_a / 10.0));
    line("'A' Dark Count Rate," + Num(s.dark_count));
    line("Number of Angles Measured," + std::to_string(s.angles.size()));
    for (std::size_t i = 0; i < s.angles.size(); ++i) {
      line("Angle " + std::to_string(i + 1) + " (degrees)," + Num(s.angles[i]));
    }
    line("Number of Concentrations Measured," + std::to_string(num_concs));
    line("Concentration 1 (mg/mL),0");
    for (std::size_t j = 0; j < s.concentrations.size(); ++j) {
      line("Concentration " + std::to_string(j + 2) + " (mg/mL)," +
           Num(s.concentrations[j] * 1000));
    }
    for (std::size_t j = 0; j < num_concs; ++j) {
      for (std::size_t i = 0; i < s.angles.size(); ++i) {
        line("Intensity - Concentration " + std::to_string(j + 1) + " - Angle " +
             std::to_string(i + 1) + "," + Count(readings[j][i]));
      }
    }
    out = "\xEF\xBB\xBF" + out;
  }
  const std::filesystem::path path = dir / s.file_name;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << out;
  file.close();
  if (!file) {
    std::cerr << "cannot write " << path.string() << "\n";
    return false;
  }
  std::cout << path.string() << "\n";
  return true;
}

std::vector<Sample> Samples() {
  std::vector<Sample> list;

  // Polystyrene in toluene, He-Ne laser; the solvent's own 90 deg reading is the standard.
  {
    Sample s;
    s.file_name = "PS200K.GAL";
    s.start_time = "10:14:32 AM";
    s.start_date = "3/4/2025";
    s.end_time = "11:02:47 AM";
    s.end_date = "3/4/2025";
    s.description = "Polystyrene 200k in toluene (dn/dc 0.110 mL/g)";
    s.remark = "Synthetic: Mw 2.0e5 Rg 180 A A2 4.5e-4; standard = solvent reading at 90 deg";
    s.operator_name = "KT";
    s.wavelength_a = 6328;
    s.standard_name = "TOLUENE";
    s.n_standard = 1.496;
    s.n_solvent = 1.496;
    s.temp_low = 25.0;
    s.temp_high = 25.0;
    s.dark_count = 120.0;
    s.solvent_is_standard = true;
    s.standard_counts90 = 120000.0;
    s.dn_dc = 0.110;
    s.mw = 2.0e5;
    s.rg_a = 180.0;
    s.a2 = 4.5e-4;
    s.concentrations = {0.0005, 0.001, 0.0015, 0.002, 0.0025, 0.003};
    s.angles = {30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150};
    s.noise = 0.005;
    s.seed = 20250304u;
    list.push_back(s);
  }

  // High molar mass polystyrene in THF, argon-ion 488 nm line, toluene measured separately.
  {
    Sample s;
    s.file_name = "PS1200K.GAL";
    s.start_time = "2:05:10 PM";
    s.start_date = "3/11/2025";
    s.end_time = "3:21:58 PM";
    s.end_date = "3/11/2025";
    s.description = "Polystyrene 1.2M in THF (dn/dc 0.200 mL/g at 488 nm)";
    s.remark = "Synthetic: Mw 1.2e6 Rg 450 A A2 2.5e-4; toluene standard read at 90 deg";
    s.operator_name = "KT";
    s.wavelength_a = 4880;
    s.standard_name = "TOLUENE";
    s.n_standard = 1.496;
    s.n_solvent = 1.411;
    s.temp_low = 25.0;
    s.temp_high = 25.0;
    s.dark_count = 85.0;
    s.standard_counts90 = 250000.0;
    s.solvent_to_standard = 0.42;
    s.dn_dc = 0.200;
    s.mw = 1.2e6;
    s.rg_a = 450.0;
    s.a2 = 2.5e-4;
    s.concentrations = {0.0002, 0.0004, 0.0006, 0.0008, 0.001};
    s.angles = {30, 35, 40, 45, 50, 55, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150};
    s.noise = 0.003;
    s.seed = 20250311u;
    list.push_back(s);
  }

  // PMMA in 2-butanone: the solvent's index differs from toluene's, so the volume correction
  // matters. The description line holds commas on purpose; it is a whole-line item.
  {
    Sample s;
    s.file_name = "PMMA500K.GAL";
    s.start_time = "9:40:03 AM";
    s.start_date = "4/2/2025";
    s.end_time = "10:55:41 AM";
    s.end_date = "4/2/2025";
    s.description = "PMMA 500k in 2-butanone, filtered 0.2 um, dn/dc 0.114 mL/g";
    s.remark = "Synthetic: Mw 5.0e5 Rg 300 A A2 3.0e-4; toluene standard, n 1.496";
    s.operator_name = "RB";
    s.wavelength_a = 5145;
    s.standard_name = "TOLUENE";
    s.n_standard = 1.496;
    s.n_solvent = 1.3815;
    s.temp_low = 24.8;
    s.temp_high = 25.2;
    s.dark_count = 150.0;
    s.standard_counts90 = 180000.0;
    s.solvent_to_standard = 0.38;
    s.dn_dc = 0.114;
    s.mw = 5.0e5;
    s.rg_a = 300.0;
    s.a2 = 3.0e-4;
    s.concentrations = {0.0004, 0.0008, 0.0012, 0.0016, 0.002, 0.0024, 0.0028, 0.0032};
    s.angles = {30, 42, 54, 66, 78, 90, 102, 114, 126, 138, 150};
    s.noise = 0.005;
    s.seed = 20250402u;
    list.push_back(s);
  }

  // Low molar mass polystyrene in toluene at 532 nm: nearly flat angular dependence, and no
  // reading at exactly 90 deg, so the standard is a separate toluene reading.
  {
    Sample s;
    s.file_name = "PS50K.GAL";
    s.start_time = "1:12:44 PM";
    s.start_date = "4/9/2025";
    s.end_time = "1:58:20 PM";
    s.end_date = "4/9/2025";
    s.description = "Polystyrene 50k in toluene (dn/dc 0.111 mL/g at 532 nm)";
    s.remark = "Synthetic: Mw 5.0e4 Rg 75 A A2 5.5e-4; separate toluene standard at 90 deg";
    s.operator_name = "RB";
    s.wavelength_a = 5320;
    s.standard_name = "TOLUENE";
    s.n_standard = 1.496;
    s.n_solvent = 1.496;
    s.temp_low = 24.9;
    s.temp_high = 25.1;
    s.dark_count = 95.0;
    s.solvent_is_standard = true;
    s.standard_counts90 = 90000.0;
    s.dn_dc = 0.111;
    s.mw = 5.0e4;
    s.rg_a = 75.0;
    s.a2 = 5.5e-4;
    s.concentrations = {0.001, 0.002, 0.003, 0.004, 0.005};
    s.angles = {32.5, 42.5, 52.5, 62.5, 72.5, 82.5, 92.5, 102.5, 112.5, 122.5, 132.5, 142.5};
    s.noise = 0.004;
    s.seed = 20250409u;
    list.push_back(s);
  }

  // Polyethylene oxide in water at 532 nm, as a goniometer exports it: toluene calibrates it
  // with the instrument's own Rayleigh ratio, and the standard is measured apart.
  {
    Sample s;
    s.file_name = "PEO300K-intensities.csv";
    s.start_time = "3:20:15 PM";
    s.start_date = "5/6/2025";
    s.description = "PEO 300k in water, 0.1 M NaNO3";
    s.operator_name = "RB";
    s.wavelength_a = 5320;
    s.standard_name = "TOLUENE";
    s.n_standard = 1.496;
    s.n_solvent = 1.334;
    s.dark_count = 120.0;
    s.standard_counts90 = 95000.0;
    s.solvent_to_standard = 0.09;
    s.dn_dc = 0.135;
    s.mw = 3.0e5;
    s.rg_a = 310.0;
    s.a2 = 1.2e-3;
    s.concentrations = {0.0005, 0.001, 0.0015, 0.002, 0.003};
    s.angles = {30, 40, 50, 60, 70, 80, 89.85, 100, 110, 120, 130, 140};
    s.noise = 0.004;
    s.seed = 20250506u;
    s.export_rayleigh = 2.803e-5;
    list.push_back(s);
  }

  return list;
}

// The folder a set is written to, made where it is missing; false (said) when it cannot be.
bool SetFolder(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) std::cerr << "cannot write " << dir.string() << "\n";
  return !ec;
}

// Writes a file of a set; false (said) when it cannot be written.
bool WriteSetFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (!file) std::cerr << "cannot write " << path.string() << "\n";
  return static_cast<bool>(file);
}

// K = 4 pi^2 n^2 (dn/dc)^2 / (N_A lambda^4), lambda in cm.
double OpticalConstant(double n, double dn_dc, double lambda_cm) {
  return 4.0 * kPi * kPi * n * n * dn_dc * dn_dc / (kAvogadro * std::pow(lambda_cm, 4));
}

// A measurement set of correlator files: a multi-detector instrument measures the toluene
// standard, the solvent and each solution (every detector at once, several repeats), and the
// laser drifts from file to file while its monitor diode records it.
struct SetSample {
  std::string folder;  // written under the output folder
  std::string stem;    // the solutions' file names start with it
  std::string solution_name, solvent_name;
  std::string solvent_file;  // the solvent files' name stem
  int wavelength_a = 0;
  double n_standard = 0.0, n_solvent = 0.0;
  double temperature_k = 0.0;
  double solvent_rayleigh = 0.0;  // cm^-1
  double dn_dc = 0.0, mw = 0.0, rg_a = 0.0, a2 = 0.0;
  std::vector<double> concentrations;  // g/mL
  std::vector<double> angles;          // deg, one per detector
  std::vector<double> sensitivity;     // each detector's, relative
  std::vector<double> dark_khz;        // each detector's dark count
  double standard_khz90 = 0.0;  // the standard's count rate at 90 deg (sensitivity 1, laser 1)
  double alignment = 0.0;       // the scattering volume departs from 1/sin(theta) by 1 + a cos
  int repeats = 0;
  double drift = 0.0;  // the laser runs linearly from 1 - drift to 1 + drift over the files
  double monitor = 0.0;
  double noise = 0.0;  // relative standard deviation of each count rate
  std::uint32_t seed = 0;
};

std::string Fixed(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*f", 14, digits, v);
  return buf;
}

// One measurement file in the layout the instrument writes: CRLF, the degree sign in Latin-1.
std::string CorrelatorText(const SetSample& s, const std::string& sample, double n,
                           const std::vector<double>& khz, double monitor, int index) {
  std::string t;
  const auto line = [&t](const std::string& text) { t += text + "\r\n"; };
  line("ALV-CGS-12 Data, Single Run Data");
  line("Date :\t\"5/11/2025\"");
  const int minutes = 9 * 60 + 5 + 4 * index;
  line("Time :\t\"" + std::to_string(minutes / 60) + ":" + (minutes % 60 < 10 ? "0" : "") +
       std::to_string(minutes % 60) + ":00 AM\"");
  line("Samplename : \t\"" + sample + "\"");
  for (int m = 0; m < 3; ++m) line("SampMemo(" + std::to_string(m) + ") : \t\"\"");
  line("Temperature [K] :\t" + Fixed(s.temperature_k, 5));
  line("Viscosity [cp]  :\t" + Fixed(0.46, 5));
  line("Refractive Index:\t" + Fixed(n, 5));
  line("Wavelength [nm] :\t" + Fixed(s.wavelength_a / 10.0, 5));
  for (std::size_t i = 0; i < 12; ++i) {
    const double angle = i < s.angles.size() ? s.angles[i] : 0.0;
    line("Angle(" + std::to_string(i + 1) + ")[\xB0] :\t" + Fixed(angle, 5));
  }
  line("Duration [s]    :\t        30");
  line("Runs            :\t         1");
  line("Mode            :\t\"SINGLE AUTO CH0..11\"");
  for (std::size_t i = 0; i < 12; ++i) {
    line("MeanCR" + std::to_string(i + 1) + " [kHz] :\t" + Fixed(i < khz.size() ? khz[i] : 0, 5));
  }
  for (std::size_t i = 0; i < 12; ++i) {
    line("DC[" + std::to_string(i + 1) + "][kHz] :\t" +
         Fixed(i < s.dark_khz.size() ? s.dark_khz[i] : 0, 5));
  }
  line("");
  line("\"Correlation\"");
  for (int k = 1; k <= 4; ++k) {
    line("  " + Fixed(2.5e-5 * k, 7) + "\t" + Fixed(0.4 * std::exp(-0.05 * k), 6));
  }
  line("\"Count Rate\"");
  for (int k = 0; k < 3; ++k) {
    line("  " + Fixed(10.0 * k, 5) + "\t" + Fixed(khz.empty() ? 0 : khz[0], 5));
  }
  line("Monitor Diode\t" + Fixed(monitor, 2).substr(Fixed(monitor, 2).find_first_not_of(' ')));
  return t;
}

bool WriteSetSample(const SetSample& s, const std::filesystem::path& out, bool with_noise) {
  // A set states its geometry and takes the library's toluene at its standard files' temperature.
  const double r_standard = LibraryTolueneVu(s.wavelength_a / 10.0, s.temperature_k - 273.15);
  const std::filesystem::path dir = out / s.folder;
  if (r_standard <= 0 || !SetFolder(dir)) return false;
  Noise noise(s.seed, s.noise, with_noise);
  Noise monitorNoise(s.seed + 1, 2e-4, with_noise);
  const double lambda_cm = s.wavelength_a * 1e-8;
  const double rg_cm = s.rg_a * 1e-8;
  const double k_optical = OpticalConstant(s.n_solvent, s.dn_dc, lambda_cm);
  // Count rate per unit of R / n^2 (the scattered light leaving a liquid of index n) at 90 deg.
  const double gain = s.standard_khz90 * s.n_standard * s.n_standard / r_standard;

  struct File {
    std::string name, sample, role;
    double n = 0, conc = 0;
  };
  std::vector<File> files;
  for (int r = 1; r <= s.repeats; ++r) {
    files.push_back({"toluene_" + std::to_string(r) + ".ASC", "toluene", "standard", s.n_standard});
  }
  for (int r = 1; r <= s.repeats; ++r) {
    files.push_back({s.solvent_file + "_" + std::to_string(r) + ".ASC", s.solvent_name, "solvent",
                     s.n_solvent});
  }
  for (double c : s.concentrations) {
    char mg[32];
    std::snprintf(mg, sizeof mg, "%g", c * 1000);
    for (int r = 1; r <= s.repeats; ++r) {
      files.push_back({s.stem + "_" + mg + "mgmL_" + std::to_string(r) + ".ASC",
                       s.solution_name + " " + mg + " mg/mL", "solution", s.n_solvent, c});
    }
  }
  std::string set = "file,role,concentration\r\n# geometry: VU\r\n# incident: vertical\r\n";
  std::string last_pattern;
  for (std::size_t k = 0; k < files.size(); ++k) {
    const File& f = files[k];
    const double laser =
        1.0 - s.drift +
        2.0 * s.drift * static_cast<double>(k) / static_cast<double>(files.size() - 1);
    std::vector<double> khz;
    for (std::size_t i = 0; i < s.angles.size(); ++i) {
      const double theta = DegToRad(s.angles[i]);
      const double q = 4.0 * kPi * s.n_solvent * std::sin(theta / 2.0) / lambda_cm;
      double rayleigh = f.role == "standard" ? r_standard : s.solvent_rayleigh;
      if (f.role == "solution") {
        const double p = DebyeCoil(q * q * rg_cm * rg_cm);
        rayleigh += k_optical * f.conc / (1.0 / (s.mw * p) + 2.0 * s.a2 * f.conc);
      }
      const double volume = (1.0 + s.alignment * std::cos(theta)) / std::sin(theta);
      const double net = gain * s.sensitivity[i] * laser * volume * rayleigh / (f.n * f.n);
      khz.push_back(std::round((noise.Apply(net) + s.dark_khz[i]) * 1e5) / 1e5);
    }
    const double monitor = std::round(monitorNoise.Apply(s.monitor * laser) * 100) / 100;
    const std::string text = CorrelatorText(s, f.sample, f.n, khz, monitor, static_cast<int>(k));
    std::ofstream file(dir / f.name, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
      std::cerr << "cannot write " << (dir / f.name).string() << "\n";
      return false;
    }
    // One row per liquid: its repeats by a pattern.
    const std::string pattern = f.name.substr(0, f.name.rfind('_')) + "_*.ASC";
    if (pattern != last_pattern) {
      set += pattern + "," + f.role + "," + (f.role == "solution" ? Num(f.conc) : "") + "\r\n";
      last_pattern = pattern;
    }
  }
  if (!WriteSetFile(dir / "set.csv", set)) return false;
  std::cout << (dir / "set.csv").string() << " and " << files.size() << " correlator files\n";
  return true;
}

std::vector<SetSample> SetSamples() {
  // Polystyrene in THF at 632.8 nm on a twelve-detector instrument, toluene as the standard.
  SetSample s;
  s.folder = "PS400K-set";
  s.stem = "PS400K";
  s.solution_name = "PS400K in THF";
  s.solvent_name = "THF solvent";
  s.solvent_file = "THF";
  s.wavelength_a = 6328;
  s.n_standard = 1.494;
  s.n_solvent = 1.405;
  s.temperature_k = 298.15;
  s.solvent_rayleigh = 4.6e-6;
  s.dn_dc = 0.185;
  s.mw = 4.0e5;
  s.rg_a = 270.0;
  s.a2 = 4.5e-4;
  s.concentrations = {0.0003, 0.0006, 0.0009, 0.0012, 0.0015};
  s.angles = {30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140};
  s.sensitivity = {0.92, 1.07, 0.98, 1.12, 0.88, 1.03, 1.0, 1.10, 0.97, 1.05, 0.90, 1.08};
  s.dark_khz = {0.42, 0.65, 0.31, 0.88, 0.55, 0.47, 0.73, 0.39, 0.61, 0.52, 0.80, 0.44};
  s.standard_khz90 = 60.0;
  s.alignment = 0.03;
  s.repeats = 3;
  s.drift = 0.03;
  s.monitor = 1.6e6;
  s.noise = 0.005;
  s.seed = 20250511u;
  return {s};
}

}  // namespace

// A large measurement set in the layout of a single-detector correlator's files (LF line ends,
// the Latin-1 degree sign, four count-rate channels of which two are in use, a multi-tau
// correlation function of 199 lag times and a count-rate trace of 256 rows): polystyrene in
// toluene at 660 nm, 15 angles, the standard, the solvent and 5 solutions, 3 repeats of each.
struct LargeSet {
  std::string folder = "PS290K-large-set";
  int wavelength_nm = 660;
  double n_toluene = 1.496;
  double rayleigh_toluene = 1.19e-5;  // cm^-1 at 660 nm, given in the set file
  double solvent_rayleigh = 1.19e-5;  // the solvent is toluene too
  double dn_dc = 0.110, mw = 2.9e5, rg_a = 240.0, a2 = 4.0e-4;
  double rh_nm = 15.0, eta_cp = 0.5895, temperature_k = 293.15;
  std::vector<double> concentrations{0.0005, 0.001, 0.0015, 0.002, 0.0025};
  int angles = 15;  // 30 to 135 degrees, 7.5 apart
  int repeats = 3;
  double standard_khz90 = 110.0;
  double monitor = 1.61e6;
  double noise = 0.004;
  std::uint32_t seed = 20220907u;
};

std::string CorrelatorFileText(const LargeSet& s, const std::string& sample, double angle,
                               double khz, double monitor, int index, Noise& noise) {
  std::string t;
  const auto line = [&t](const std::string& text) { t += text + "\n"; };
  line("ALV-7004/USB");
  line("Date :\t\"9/7/2022\"");
  const int seconds = 17 * 3600 + 42 * 60 + 15 * index;
  char clock[32];
  std::snprintf(clock, sizeof clock, "%d:%02d:%02d PM", seconds / 3600 - 12, seconds / 60 % 60,
                seconds % 60);
  line("Time :\t\"" + std::string(clock) + "\"");
  line("Samplename : \t\"" + sample + "\"");
  for (int m = 0; m < 10; ++m) line("SampMemo(" + std::to_string(m) + ") : \t\"\"");
  line("Temperature [K] :\t" + Fixed(s.temperature_k, 5));
  line("Viscosity [cp]  :\t" + Fixed(s.eta_cp, 5));
  line("Refractive Index:\t" + Fixed(s.n_toluene, 5));
  line("Wavelength [nm] :\t" + Fixed(s.wavelength_nm, 5));
  line("Angle [\xB0]       :\t" + Fixed(angle, 5));
  line("Duration [s]    :\t        10");
  line("FloatDur [ms]   :\t         9961");
  line("Stop TP [ms]   :\t    638429");
  line("Runs            :\t         1");
  line("Mode            :\t\"C-CH0/1+1/0\"");
  // Two channels in use, cross-correlated, sharing the count rate unevenly.
  line("MeanCR0 [kHz]   :\t" + Fixed(khz * 1.12, 5));
  line("MeanCR1 [kHz]   :\t" + Fixed(khz * 0.88, 5));
  line("MeanCR2 [kHz]   :\t" + Fixed(0, 5));
  line("MeanCR3 [kHz]   :\t" + Fixed(0, 5));
  line("");
  line("\"Correlation\"");
  // Diffusion of the coil: Gamma = D q^2, D from Stokes-Einstein.
  const double q_per_m =
      4.0 * kPi * s.n_toluene * std::sin(DegToRad(angle) / 2.0) / (s.wavelength_nm * 1e-9);
  const double d_m2s =
      1.380649e-23 * s.temperature_k / (6.0 * kPi * s.eta_cp * 1e-3 * s.rh_nm * 1e-9);
  const double gamma_per_ms = d_m2s * q_per_m * q_per_m * 1e-3;
  double lag = 0, step = 2.5e-5;
  for (int k = 0; k < 199; ++k) {
    if (k >= 16 && (k - 16) % 8 == 0) step *= 2;
    lag += step;
    const double g = 0.386 * std::exp(-2.0 * gamma_per_ms * lag);
    char row[160];
    std::snprintf(row, sizeof row, "  %.5E\t  %.5E\t  %.5E\t  %.5E\t  %.5E", lag, noise.Apply(g),
                  noise.Apply(g), 0.0, 0.0);
    line(row);
  }
  line("");
  line("\"Count Rate\"");
  for (int k = 1; k <= 256; ++k) {
    const double a = noise.Apply(khz * 1.12), b = noise.Apply(khz * 0.88);
    line(Fixed(0.0390625 * k, 5) + "\t" + Fixed(a, 5) + "\t" + Fixed(b, 5) + "\t" + Fixed(a, 5) +
         "\t" + Fixed(b, 5));
  }
  line("");
  line("Monitor Diode\t" + Fixed(monitor, 2).substr(Fixed(monitor, 2).find_first_not_of(' ')));
  return t;
}

bool WriteLargeSet(const LargeSet& s, const std::filesystem::path& out, bool with_noise) {
  const std::filesystem::path dir = out / s.folder;
  if (!SetFolder(dir)) return false;
  Noise noise(s.seed, s.noise, with_noise);
  Noise monitorNoise(s.seed + 1, 2e-4, with_noise);
  const double lambda_cm = s.wavelength_nm * 1e-7;
  const double rg_cm = s.rg_a * 1e-8;
  const double k_optical = OpticalConstant(s.n_toluene, s.dn_dc, lambda_cm);
  const double gain = s.standard_khz90 / s.rayleigh_toluene;
  std::string set = "file,role,concentration\n# standard_rayleigh: 1.19e-5\n";
  struct Liquid {
    std::string stem, sample, role;
    double conc = 0;
  };
  std::vector<Liquid> liquids{{"toluene_std", "toluene", "standard"},
                              {"toluene_solvent", "toluene, filtered", "solvent"}};
  for (double c : s.concentrations) {
    char mg[32];
    std::snprintf(mg, sizeof mg, "%g", c * 1000);
    liquids.push_back(
        {std::string("ps290k_") + mg + "mgmL", std::string("PS_") + mg + "g_L_tol", "solution", c});
  }
  int index = 0, files = 0;
  for (const Liquid& l : liquids) {
    for (int a = 0; a < s.angles; ++a) {
      const double angle = 30.0 + 7.5 * a;
      const double theta = DegToRad(angle);
      const double q = 4.0 * kPi * s.n_toluene * std::sin(theta / 2.0) / lambda_cm;
      double rayleigh = l.role == "standard" ? s.rayleigh_toluene : s.solvent_rayleigh;
      if (l.role == "solution") {
        const double p = DebyeCoil(q * q * rg_cm * rg_cm);
        rayleigh += k_optical * l.conc / (1.0 / (s.mw * p) + 2.0 * s.a2 * l.conc);
      }
      for (int r = 1; r <= s.repeats; ++r) {
        const double laser = 1.0 + 0.01 * std::sin(0.05 * index);
        const double khz = noise.Apply(gain * laser * rayleigh / std::sin(theta));
        const double monitor = std::round(monitorNoise.Apply(s.monitor * laser) * 100) / 100;
        char name[128];
        std::snprintf(name, sizeof name, "%s_%03d_rep%d.ASC", l.stem.c_str(),
                      static_cast<int>(std::lround(angle * 10)), r);
        if (!WriteSetFile(dir / name,
                          CorrelatorFileText(s, l.sample, angle, khz, monitor, index, noise))) {
          return false;
        }
        ++index;
        ++files;
      }
    }
    set += l.stem + "_*.ASC," + l.role + "," + (l.role == "solution" ? Num(l.conc) : "") + "\n";
  }
  if (!WriteSetFile(dir / "set.csv", set)) return false;
  std::cout << (dir / "set.csv").string() << " and " << files << " correlator files\n";
  return true;
}

// samples_standard_sets.cpp: the sets of samples/standards/.
bool WriteStandardSetSamples(const std::filesystem::path& out, bool withNoise, uint32_t seedOffset);

int main(int argc, char** argv) {
  bool with_noise = true;
  bool large_set = false;
  std::uint32_t seed_offset = 0;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--no-noise") {
      with_noise = false;
    } else if (arg == "--large-set") {
      large_set = true;
    } else if (arg == "--seed-offset" && i + 1 < argc) {
      const std::string_view n = argv[++i];
      if (std::from_chars(n.data(), n.data() + n.size(), seed_offset).ec != std::errc()) {
        dir.clear();
        break;
      }
    } else if (!arg.empty() && arg.front() != '-' && dir.empty()) {
      dir = arg;
    } else {
      dir.clear();
      break;
    }
  }
  if (dir.empty()) {
    std::cerr << "usage: make_samples [--no-noise] [--seed-offset N] [--large-set] OUTPUT_DIR\n";
    return 2;
  }

  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::cerr << "cannot create " << dir << ": " << ec.message() << "\n";
    return 1;
  }

  if (large_set) {
    LargeSet s;
    s.seed += seed_offset;
    return WriteLargeSet(s, dir, with_noise) ? 0 : 1;
  }
  bool ok = true;
  for (Sample s : Samples()) {
    s.seed += seed_offset;
    ok = WriteSample(s, dir, with_noise) && ok;
  }
  for (SetSample s : SetSamples()) {
    s.seed += seed_offset;
    ok = WriteSetSample(s, dir, with_noise) && ok;
  }
  ok = WriteStandardSetSamples(dir, with_noise, seed_offset) && ok;
  ok = WriteCorrelatorSets(dir, with_noise, seed_offset) && ok;
  return ok ? 0 : 1;
}
