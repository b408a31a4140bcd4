/*
 * Answers requests for a solvent's refractive index or viscosity from constant tables. A name is
 * reduced to its compared form and matched to a solvent, and the solvent selects a model that is
 * built from the tables on first use and then kept. The index comes from a three-term curve in
 * 1/λ², the viscosity from interpolation between neighbouring points. Both return the value with
 * its source, uncertainty and warnings, and an out-of-range request is answered with a warning
 * rather than refused. No call has to come before another.
 */
#include "optics/solvents.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <stdexcept>

namespace vorlane::optics {

namespace {

constexpr double kKelvin = 273.15;
// Position ties each entry here to the same entry of the n and outside arrays and of kTolueneAt25,
// so a change of order or length must be made in all of them. The order must stay ascending, since
// the first and last points are taken as the ends of the table.
constexpr std::array<double, 7> kIndexNm = {405, 488, 514.5, 532, 632.8, 660, 690};
// The eta arrays follow this order. It must ascend, because Viscosity walks up the points to find
// its interval and the source's range is read off by position.
constexpr std::array<double, 7> kViscosityC = {15, 20, 25, 30, 40, 50, 60};
// Beyond this distance from 25 °C a 25 °C-only index earns its warning.
constexpr double kTableTemperatureSlackC = 0.5;

// One solvent with its display name and the aliases FindSolvent matches. An alias must already be
// in the form ComparedName produces; one with a capital, blank or comma would never match.
struct Names {
  Solvent solvent;
  const char* display;
  std::vector<std::string> aliases;  // compared form
};

const std::vector<Names>& NameTable() {
  static const std::vector<Names> table = {
      {Solvent::Toluene, "toluene", {"toluene", "methylbenzene", "toluol"}},
      {Solvent::Water, "water", {"water", "h2o"}},
      {Solvent::Thf, "THF", {"thf", "tetrahydrofuran", "oxolane"}},
      {Solvent::Benzene, "benzene", {"benzene", "benzol"}},
      {Solvent::Cyclohexane, "cyclohexane", {"cyclohexane"}},
      {Solvent::Chloroform, "chloroform", {"chloroform", "chcl3", "trichloromethane"}},
      {Solvent::Dmf, "DMF", {"dmf", "dimethylformamide", "nndimethylformamide"}},
  };
  return table;
}

// Each enumerator needs its row in NameTable: a solvent without one would take the name and
// aliases of the first row.
const Names& NamesOf(Solvent s) {
  for (const Names& n : NameTable()) {
    if (n.solvent == s) return n;
  }
  return NameTable().front();
}

// The 25 °C tables; a parenthesised value of the reference is marked outside.
struct IndexTable {
  Solvent solvent;
  const char* source;
  const char* shortSource;
  std::array<double, 7> n;
  // True keeps the point in the fit but leaves it out of the wavelength range the model states.
  std::array<bool, 7> outside;
};

const std::vector<IndexTable>& IndexTables() {
  static const std::vector<IndexTable> tables = {
      {Solvent::Benzene,
       "Moreels et al. 1984",
       "Moreels et al. 1984",
       {1.5276, 1.5092, 1.5055, 1.5033, 1.4949, 1.4933, 1.4918},
       {true, false, false, false, false, true, true}},
      {Solvent::Cyclohexane,
       "Moreels et al. 1984",
       "Moreels et al. 1984",
       {1.4371, 1.4294, 1.4277, 1.4267, 1.4227, 1.4219, 1.4212},
       {true, false, false, false, false, true, true}},
      {Solvent::Water,
       "Daimon & Masumura, Appl. Opt. 46 (2007) 3811",
       "Daimon & Masumura 2007",
       {1.3425, 1.3370, 1.3357, 1.3349, 1.3315, 1.3309, 1.3302},
       {false, false, false, false, false, false, false}},
      {Solvent::Thf,
       "Li et al. 2022",
       "Li et al. 2022",
       {1.4235, 1.4137, 1.4115, 1.4102, 1.4047, 1.4036, 1.4026},
       {true, false, false, false, false, false, false}},
  };
  return tables;
}

// Samoc's toluene values at 25 °C as the reference tabulates them.
constexpr std::array<double, 7> kTolueneAt25 = {1.5228, 1.5053, 1.5017, 1.4996,
                                                1.4910, 1.4893, 1.4878};

// Gives n at the model's referenceC, without any temperature term. For toluene at 632.8 nm, x =
// 1/0.6328² ≈ 2.4973 and n ≈ 1.474775 + 0.017457 + 0.001358 ≈ 1.4936, at 20 °C. The division by
// 1000 turns nm into the µm the coefficients are for.
double Cauchy(const IndexModel& m, double wavelengthNm) {
  const double x = 1 / std::pow(wavelengthNm / 1000, 2);
  return m.a + m.b * x + m.c * x * x;
}

// Least squares of n against 1, x and x² with x = 1/λ² (µm⁻²): three normal equations, well
// conditioned over x from 2 to 6, solved by elimination with partial pivoting.
std::array<double, 3> FitCauchy(const std::vector<TabulatedPoint>& points) {
  // The left three columns gather the sums of products of 1, x and x², the fourth the sums with n.
  // At least three different wavelengths are needed, otherwise the system is singular and the
  // divisions below break down.
  double m[3][4] = {};
  for (const TabulatedPoint& p : points) {
    const double x = 1 / std::pow(p.at / 1000, 2);
    const double row[3] = {1, x, x * x};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) m[i][j] += row[i] * row[j];
      m[i][3] += row[i] * p.value;
    }
  }
  for (int col = 0; col < 3; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 3; ++r) {
      if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
    }
    for (int j = 0; j < 4; ++j) std::swap(m[col][j], m[pivot][j]);
    // Clears the column in the rows above the pivot as well as below it, so the matrix ends up
    // diagonal and no back substitution is needed.
    for (int r = 0; r < 3; ++r) {
      if (r == col) continue;
      const double f = m[r][col] / m[col][col];
      for (int j = col; j < 4; ++j) m[r][j] -= f * m[col][j];
    }
  }
  return {m[0][3] / m[0][0], m[1][3] / m[1][1], m[2][3] / m[2][2]};
}

IndexModel BuildIndexModel(Solvent s) {
  IndexModel m;
  // Toluene's coefficients are entered directly, not fitted; its table only serves to check the
  // formula. perDegree, rangeC and accuracy have to be set together, because RefractiveIndex reads
  // the other two without a check once perDegree is present.
  if (s == Solvent::Toluene) {
    m.source = "Samoc, J. Appl. Phys. 94 (2003) 6167";
    m.shortSource = "Samoc 2003";
    m.form = "Samoc's formula";
    m.a = 1.474775;
    m.b = 0.00699031;
    m.c = 0.00021776;
    m.referenceC = 20;
    m.perDegree = -5.273e-4;
    m.minNm = 405;
    m.maxNm = 830;
    m.rangeC = std::pair{15.0, 40.0};
    m.accuracy = 0.0006;
    for (size_t i = 0; i < kIndexNm.size(); ++i) m.points.push_back({kIndexNm[i], kTolueneAt25[i]});
    for (const TabulatedPoint& p : m.points) {
      // The formula holds at 20 °C and the table at 25 °C, so the formula is moved by five degrees
      // before comparing: at 632.8 nm, 1.4936 - 0.0026 gives 1.4910, the tabulated value.
      const double at25 = Cauchy(m, p.at) + *m.perDegree * (25 - m.referenceC);
      m.largestResidual = std::max(m.largestResidual, std::fabs(at25 - p.value));
    }
    return m;
  }
  for (const IndexTable& t : IndexTables()) {
    if (t.solvent != s) continue;
    m.source = t.source;
    m.shortSource = t.shortSource;
    // The values outside the source's range are kept in the fit: they hold the curve's ends
    // where the in-range points alone let it wander (up to 5e-4 off at 405 nm), while the fit
    // stays within the table's last digit at every point.
    m.form = "Cauchy form fitted to the 25 \u00b0C table, all seven points";
    // Starting values beyond any tabulated wavelength, so that the first in-range point replaces
    // both. Benzene, with 405, 660 and 690 nm marked outside, ends with 488 to 632.8 nm. A table
    // needs at least one point in range for these limits to mean anything.
    m.minNm = 1e9;
    m.maxNm = 0;
    for (size_t i = 0; i < kIndexNm.size(); ++i) {
      m.points.push_back({kIndexNm[i], t.n[i], t.outside[i]});
      if (!t.outside[i]) {
        m.minNm = std::min(m.minNm, kIndexNm[i]);
        m.maxNm = std::max(m.maxNm, kIndexNm[i]);
      }
    }
    const std::array<double, 3> abc = FitCauchy(m.points);
    m.a = abc[0];
    m.b = abc[1];
    m.c = abc[2];
    // No temperature shift is needed here, since referenceC keeps its default of 25 °C, the
    // temperature of the table.
    for (const TabulatedPoint& p : m.points) {
      m.largestResidual = std::max(m.largestResidual, std::fabs(Cauchy(m, p.at) - p.value));
    }
    return m;
  }
  m.source.clear();
  return m;
}

// Built once, on the first call, and not changed afterwards, so the pointers Find returns into it
// stay valid. A solvent added to IndexTables must be added to the list here too, or its index is
// reported as absent.
const std::vector<std::pair<Solvent, IndexModel>>& IndexModels() {
  static const std::vector<std::pair<Solvent, IndexModel>> models = [] {
    std::vector<std::pair<Solvent, IndexModel>> all;
    for (Solvent s :
         {Solvent::Toluene, Solvent::Benzene, Solvent::Cyclohexane, Solvent::Water, Solvent::Thf}) {
      all.emplace_back(s, BuildIndexModel(s));
    }
    return all;
  }();
  return models;
}

const std::vector<std::pair<Solvent, ViscosityModel>>& ViscosityModels() {
  static const std::vector<std::pair<Solvent, ViscosityModel>> models = [] {
    struct Row {
      Solvent solvent;
      const char* source;
      const char* shortSource;
      std::array<double, 7> eta;
      int inRange;  // the first points that lie in the source's range
      std::optional<double> accuracy;
    };
    const Row rows[] = {
        {Solvent::Toluene,
         "Santos et al., J. Phys. Chem. Ref. Data 35 (2006) 1",
         "Santos et al. 2006",
         {0.6289, 0.5899, 0.5545, 0.5225, 0.4666, 0.4198, 0.3803},
         7,
         0.009},
        {Solvent::Thf,
         "Sotiriadou et al., Int. J. Thermophys. 45 (2024) 123 (preliminary)",
         "Sotiriadou et al. 2024",
         {0.5123, 0.4850, 0.4599, 0.4368, 0.3956, 0.3602, 0.3296},
         7,
         0.06},
        {Solvent::Water,
         "P\u00e1tek et al., J. Phys. Chem. Ref. Data 38 (2009) 21 (IAPWS 2008 is the standard "
         "formulation)",
         "P\u00e1tek et al. 2009",
         {1.1400, 1.0032, 0.8906, 0.7970, 0.6517, 0.5457, 0.4661},
         7,
         std::nullopt},
        {Solvent::Chloroform,
         "CRC Handbook, 95th ed.",
         "the CRC Handbook",
         {0.5955, 0.5650, 0.5370, 0.5113, 0.4658, 0.4270, 0.3935},
         6,
         0.05},
        {Solvent::Dmf,
         "Nikam & Kharat, J. Chem. Eng. Data 50 (2005) 455",
         "Nikam & Kharat 2005",
         {0.9190, 0.8577, 0.8033, 0.7548, 0.6724, 0.6054, 0.5500},
         5,
         std::nullopt},
    };
    std::vector<std::pair<Solvent, ViscosityModel>> all;
    for (const Row& r : rows) {
      ViscosityModel m;
      m.source = r.source;
      m.shortSource = r.shortSource;
      for (size_t i = 0; i < kViscosityC.size(); ++i) {
        // The in-range points must come first, as a single count divides the row: chloroform's 6
        // marks only the 60 °C point as outside.
        m.points.push_back({kViscosityC[i], r.eta[i], static_cast<int>(i) >= r.inRange});
      }
      m.minC = kViscosityC.front();
      // The last in-range point sets the upper limit, 50 °C for chloroform and 40 °C for DMF.
      // inRange must therefore be at least 1.
      m.maxC = kViscosityC[r.inRange - 1];
      m.relativeAccuracy = r.accuracy;
      all.emplace_back(r.solvent, m);
    }
    return all;
  }();
  return models;
}

// Returns a pointer into the given vector, or null where the solvent has no model; callers turn
// null into std::nullopt. The vector must outlive the pointer, as the static model lists do.
template <typename Model>
const Model* Find(const std::vector<std::pair<Solvent, Model>>& models, Solvent s) {
  for (const auto& [solvent, model] : models) {
    if (solvent == s) return &model;
  }
  return nullptr;
}

std::string Conditions(double wavelengthNm, double temperatureC) {
  return Short(wavelengthNm, 2) + " nm, " + Short(temperatureC, 2) + " \u00b0C";
}

}  // namespace

const std::vector<Solvent>& AllSolvents() {
  static const std::vector<Solvent> all = {
      Solvent::Toluene,     Solvent::Water,      Solvent::Thf, Solvent::Benzene,
      Solvent::Cyclohexane, Solvent::Chloroform, Solvent::Dmf};
  return all;
}

std::string_view SolventName(Solvent s) {
  return NamesOf(s).display;
}

const std::vector<std::string>& SolventAliases(Solvent s) {
  return NamesOf(s).aliases;
}

// Drops everything but letters and digits, so "N,N-dimethylformamide" becomes
// "nndimethylformamide". The casts keep bytes above 127 from reaching the character functions as
// negative values, which is undefined.
std::string ComparedName(std::string_view name) {
  std::string key;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) key += static_cast<char>(std::tolower(u));
  }
  return key;
}

// Only a whole key matches, never a part of one: "toluene d8" becomes "toluened8" and is not
// found.
std::optional<Solvent> FindSolvent(std::string_view name) {
  const std::string key = ComparedName(name);
  for (const Names& n : NameTable()) {
    if (std::find(n.aliases.begin(), n.aliases.end(), key) != n.aliases.end()) return n.solvent;
  }
  return std::nullopt;
}

std::optional<IndexModel> IndexModelOf(Solvent s) {
  const IndexModel* m = Find(IndexModels(), s);
  if (!m) return std::nullopt;
  return *m;
}

std::optional<ViscosityModel> ViscosityModelOf(Solvent s) {
  const ViscosityModel* m = Find(ViscosityModels(), s);
  if (!m) return std::nullopt;
  return *m;
}

// The arguments are checked before the model is looked up, so a bad wavelength throws even for a
// solvent that has no index. Whether the model has perDegree then decides how temperature,
// uncertainty and warnings are handled.
std::optional<SourcedValue> RefractiveIndex(Solvent s, double wavelengthNm, double temperatureC) {
  if (!std::isfinite(wavelengthNm) || wavelengthNm <= 0 || !std::isfinite(temperatureC)) {
    throw std::invalid_argument(
        "a refractive index needs a positive wavelength and a "
        "temperature (given " +
        Short(wavelengthNm, 3) + " nm, " + Short(temperatureC, 3) + " \u00b0C)");
  }
  const IndexModel* m = Find(IndexModels(), s);
  if (!m) return std::nullopt;

  SourcedValue v;
  v.quantity =
      "n of " + std::string(SolventName(s)) + " at " + Conditions(wavelengthNm, temperatureC);
  v.source = m->source;
  v.digits = 5;
  v.value = Cauchy(*m, wavelengthNm);
  // Only a model with a temperature term gets a numeric uncertainty. For toluene near n = 1.491 it
  // is 0.0006/√3/1.491, about 2.3e-4 relative. It has to be computed after the temperature shift,
  // as it divides by the final value.
  if (m->perDegree) {
    v.value += *m->perDegree * (temperatureC - m->referenceC);
    v.validity = Short(m->minNm, 1) + "\u2013" + Short(m->maxNm, 1) + " nm, " +
                 Short(m->rangeC->first, 1) + "\u2013" + Short(m->rangeC->second, 1) +
                 " \u00b0C, \u00b1" + Short(*m->accuracy, 4);
    // The stated ± as the bounds of a rectangular distribution.
    v.relativeUncertainty = *m->accuracy / std::sqrt(3.0) / v.value;
    v.uncertaintyBasis = "the source's \u00b1" + Short(*m->accuracy, 4) + " as a bound (/\u221a3)";
    const std::string w = OutsideRange(temperatureC, m->rangeC->first, m->rangeC->second, "\u00b0C",
                                       "Samoc's formula covers");
    if (!w.empty()) v.warnings.push_back(w);
  } else {
    v.validity = Short(m->minNm, 1) + "\u2013" + Short(m->maxNm, 1) + " nm at 25 \u00b0C";
    v.uncertaintyBasis = "the source's accuracy is not given here; the Cauchy fit lies within " +
                         BoundText(m->largestResidual) + " of the tabulated points";
    const double off = std::fabs(temperatureC - m->referenceC);
    // A request at 25.4 °C passes without a warning, while one at 20 °C gets the unchanged 25 °C
    // value and a warning that it is 5 °C off.
    if (off > kTableTemperatureSlackC) {
      v.warnings.push_back(
          "the source gives n at 25 \u00b0C only, with no temperature "
          "dependence: this is the 25 \u00b0C value, " +
          Short(off, 2) + " \u00b0C from the " + Short(temperatureC, 2) + " \u00b0C asked for");
    }
  }
  // Checked apart from the temperature, so one request can carry two warnings. Benzene at 660 nm
  // lies 27.2 nm above its 632.8 nm limit yet within the tabulated 405 to 690 nm, so the first
  // note below applies; at 700 nm it would be the second. Toluene gets neither, because its value
  // does not come from a fit.
  std::string w = OutsideRange(wavelengthNm, m->minNm, m->maxNm, "nm", m->shortSource + " covers");
  if (!w.empty()) {
    const double first = m->points.front().at;
    const double last = m->points.back().at;
    if (!m->perDegree) {
      w += wavelengthNm >= first && wavelengthNm <= last
               ? " (the fit there rests on the source's values outside its range)"
               : " (the Cauchy form carried past the last tabulated point)";
    }
    v.warnings.push_back(w);
  }
  return v;
}

// Rejecting temperatures at or below absolute zero keeps 1/T finite and positive. This check also
// comes before the look-up, so it applies to solvents without a viscosity too.
std::optional<SourcedValue> Viscosity(Solvent s, double temperatureC) {
  if (!std::isfinite(temperatureC) || temperatureC <= -kKelvin) {
    throw std::invalid_argument("a viscosity needs a temperature above absolute zero (given " +
                                Short(temperatureC, 3) + " \u00b0C)");
  }
  const ViscosityModel* m = Find(ViscosityModels(), s);
  if (!m) return std::nullopt;

  // The interval that holds T, or the end interval beyond the points.
  const std::vector<TabulatedPoint>& p = m->points;
  // The bound i + 2 < size keeps p[i + 1] valid and stops at the last interval: 70 °C uses the
  // points at 50 and 60 °C, and 10 °C those at 15 and 20 °C. A temperature equal to a tabulated
  // one ends an interval, so 30 °C uses 25 to 30 °C.
  size_t i = 0;
  while (i + 2 < p.size() && temperatureC > p[i + 1].at) ++i;
  const double x = 1 / (temperatureC + kKelvin);
  const double x0 = 1 / (p[i].at + kKelvin);
  const double x1 = 1 / (p[i + 1].at + kKelvin);
  const double y0 = std::log(p[i].value);
  const double y1 = std::log(p[i + 1].value);

  SourcedValue v;
  // Water at 22 °C lies between 1.0032 at 20 °C and 0.8906 at 25 °C. The fraction in 1/T is about
  // 0.404, and interpolating the logarithms by it gives about 0.956 mPa·s.
  v.value = std::exp(y0 + (y1 - y0) * (x - x0) / (x1 - x0));
  v.unit = "mPa\u00b7s";
  v.quantity =
      "\u03b7 of " + std::string(SolventName(s)) + " at " + Short(temperatureC, 2) + " \u00b0C";
  v.source = m->source;
  v.validity = Short(m->minC, 1) + "\u2013" + Short(m->maxC, 1) +
               " \u00b0C, ln \u03b7 linear in 1/T between the tabulated points";
  v.digits = 4;
  if (m->relativeAccuracy) {
    // The bound is already relative, so unlike the index it isn't divided by the value: toluene's
    // 0.009 gives about 0.0052.
    v.relativeUncertainty = *m->relativeAccuracy / std::sqrt(3.0);
    v.uncertaintyBasis =
        "the source's " + PercentText(*m->relativeAccuracy) + " as a bound (/\u221a3)";
  } else {
    v.uncertaintyBasis = "the source's accuracy is not given here";
  }
  std::string w =
      OutsideRange(temperatureC, m->minC, m->maxC, "\u00b0C", m->shortSource + " covers");
  if (!w.empty()) {
    // The source's range can end before the table does. Chloroform at 55 °C is past the 50 °C
    // limit but still between points and gets the first note; at 65 °C it gets the second.
    w += temperatureC >= p.front().at && temperatureC <= p.back().at
             ? " (between tabulated values outside the source's range)"
             : " (ln \u03b7 against 1/T carried on past the last tabulated point)";
    v.warnings.push_back(w);
  }
  return v;
}

}  // namespace vorlane::optics
