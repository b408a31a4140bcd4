// Raw data files of a random coil in dilute solution, made from the Debye function and the
// virial expansion, for tests that need results whose true values are known.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/app_state.h"
#include "support/gal_builder.h"

namespace vorlane::testing {

struct CoilSeries {
  double mw = 5e5;      // g/mol
  double qRgMax = 1.0;  // q Rg at the largest angle; gives the radius
  double a2 = 5e-5;     // mL mol g^-2
  double dnDc = 0.110;  // mL/g
  double noise = 0;     // relative standard deviation of each solution's excess reading
  uint32_t seed = 1;
  std::vector<double> angles = {30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150};
  std::vector<double> concs = {0.0004, 0.0008, 0.0012, 0.0016, 0.002};  // solutions only
  // The solvent's refractive index (toluene's, the standard's, by default; water 1.333, THF
  // 1.405): q and K take it, and the readings are referred to the toluene standard as an
  // instrument's are.
  double solventRI = 1.496;
  // Readings raised as dust raises them: solution conc (from 1) at angle (from 1), its excess
  // times 1 + by. The noise is drawn as without them, so the file differs in these readings only.
  struct Raise {
    int conc = 1;
    int angle = 1;
    double by = 0;
  };
  std::vector<Raise> raises;
};

// q in cm^-1 at an angle in degrees, at 6328 A in the series' solvent.
double CoilQ(const CoilSeries& series, double angleDeg);

// The true radius of gyration in Angstrom: q(largest angle) Rg = qRgMax at 6328 A in the solvent.
double CoilRg(const CoilSeries& series);

// The file's text (toluene at 6328 A, its 90 degree reading of 1000 as the standard).
std::string CoilSeriesGal(const CoilSeries& series);
// The numbers of that file.
GalParams CoilSeriesParams(const CoilSeries& series);

// A series of one polymer in a good solvent: eight coils from 5e4 to 3e6 g/mol, evenly spaced in
// log Mw, with Rg = K Mw^kSeriesNu (60 Angstrom at 5e4 g/mol) and A2 = 5e-4 (Mw /
// 5e4)^-kSeriesGamma mL mol g^-2, dn/dc 0.110; coil i draws its noise with seed + i.
inline constexpr double kSeriesNu = 0.588;
inline constexpr double kSeriesGamma = 0.236;
std::vector<CoilSeries> PowerLawSeries(double noise, uint32_t seed = 100);

// The file read as the program reads it.
DataSet ReadCoilSeries(const CoilSeries& series);

}  // namespace vorlane::testing
