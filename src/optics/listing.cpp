#include "optics/listing.h"

#include <array>
#include <cmath>

#include "optics/solvents.h"
#include "optics/toluene_rayleigh.h"
#include "text/value_with_error.h"

namespace vorlane::optics {

namespace {

using Law = TolueneRayleighLaw;
using nlohmann::json;

constexpr std::array<double, 7> kWavelengthsNm = {405, 488, 514.5, 532, 632.8, 660, 690};
constexpr std::array<double, 3> kTemperaturesC = {10, 25, 50};
constexpr std::array<Geometry, 3> kGeometries = {Geometry::VV, Geometry::VU, Geometry::VH};

const char* const kFormula =
    "R_VV(\u03bb, T) = 8.456\u00d710\u207b\u2076 cm\u207b\u00b9 \u00b7 (660 nm/\u03bb)^4.17 "
    "\u00b7 [1 + 0.00421 (T \u2212 25 \u00b0C)]; R_VU = R_VV (1 + \u03c1v); R_VH = R_VV "
    "\u03c1v";
const char* const kAnchorSource =
    "Sivokhin & Kazantsev, ChemistrySelect 6 (2021) 9499, Table 2 (quoted)";
const char* const kLawSource = "Wu, Chem. Phys. 367 (2010) 44, Eq. 4 (quoted)";
const char* const kTemperatureSource =
    "Sivokhin & Kazantsev, ChemistrySelect 6 (2021) 9499, Eq. 9 (quoted)";
const char* const kRhoSource =
    "Sivokhin & Kazantsev, ChemistrySelect 6 (2021) 9499, Table 1 (quoted)";
const char* const kTakahashi =
    "Takahashi, Takano, Kinugasa, Sakurai, Anal. Sci. 35 (2019) 1045 (quoted)";
const char* const kTakahashiNote =
    "not used; 12.6 % above the 660 nm anchor scaled by \u03bb^\u22124.17, and the basis of the "
    "uncertainty";
const char* const kUnpolarised =
    "(1 + cos\u00b2\u03b8)/2: with unpolarised incident light and the detector in the "
    "horizontal plane, R(\u03b8) carries this factor against vertical incidence; divide by it, "
    "or keep it and use 2\u03c0\u00b2 in K (4\u03c0\u00b2 with vertical incidence)";
const char* const kUnpolarisedSource =
    "W. Mattice, University of Akron, polymer physics course notes";

std::string Range(double lo, double hi, const std::string& unit) {
  return Short(lo, 1) + "\u2013" + Short(hi, 1) + " " + unit;
}

std::string IndexFormula(const IndexModel& m) {
  std::string t = "n = " + Short(m.a, 6) + " + " + Short(m.b, 8) + "/\u03bb\u00b2 " +
                  (m.c < 0 ? "\u2212 " : "+ ") + Short(std::fabs(m.c), 8) + "/\u03bb\u2074";
  if (m.perDegree) {
    t += " \u2212 " + Digits(-*m.perDegree, 4) + " (T \u2212 " + Short(m.referenceC, 1) +
         " \u00b0C)";
  }
  return t + ", \u03bb in \u00b5m";
}

// A tabulated value with the reference's four decimals, in parentheses outside its range.
std::string Tabulated(const TabulatedPoint& p) {
  const std::string v = text::GroupedFixed(p.value, 4);
  return p.outsideSourceRange ? "(" + v + ")" : v;
}

json RowsJson(const StandardsTable& lab) {
  json rows = json::array();
  for (const LabStandard& r : lab.rows) {
    rows.push_back({{"name", r.name},
                    {"wavelength_nm", r.wavelengthNm},
                    {"temperature_c", r.temperatureC},
                    {"geometry", std::string(GeometryName(r.geometry))},
                    {"ratio_cm-1", r.ratio},
                    {"source", r.source},
                    {"relativeUncertainty",
                     r.relativeUncertainty ? json(*r.relativeUncertainty) : json(nullptr)},
                    {"line", r.line}});
  }
  return rows;
}

}  // namespace

json LibraryListingJson(const StandardsTable* laboratory) {
  json toluene;
  toluene["formula"] = kFormula;
  toluene["anchor"] = {{"ratio_cm-1", Law::kAnchorRatio},
                       {"wavelength_nm", Law::kAnchorWavelengthNm},
                       {"temperature_c", Law::kAnchorTemperatureC},
                       {"geometry", "VV"},
                       {"source", kAnchorSource}};
  toluene["wavelengthLaw"] = {{"exponent", Law::kWavelengthExponent},
                              {"range_nm", {Law::kLawMinNm, Law::kLawMaxNm}},
                              {"scatter", "up to 6 % at 532 nm"},
                              {"source", kLawSource}};
  toluene["temperatureLaw"] = {{"coefficient_per_c", Law::kTemperatureCoefficient},
                               {"range_c", {Law::kMinC, Law::kMaxC}},
                               {"accuracy", "within 1 % of the tabulated 10, 25, 50 \u00b0C"},
                               {"source", kTemperatureSource}};
  json rho = json::array();
  for (int i = 0; i < 3; ++i) {
    rho.push_back({{"temperature_c", Law::kRhoT[i]}, {"rho_v", Law::kRho[i]}});
  }
  toluene["depolarisationRatio"] = {{"points", rho},
                                    {"interpolation", "the parabola through the three points"},
                                    {"range_c", {Law::kMinC, Law::kMaxC}},
                                    {"source", kRhoSource}};
  toluene["relativeUncertainty"] = Law::kRelativeUncertainty;
  toluene["uncertaintyBasis"] =
      TolueneRayleighRatio(Law::kAnchorWavelengthNm, Law::kAnchorTemperatureC, Geometry::VV)
          .uncertaintyBasis;
  auto row = [](double nm, double c) {
    json r = {{"wavelength_nm", nm}, {"temperature_c", c}};
    std::vector<std::string> warnings;
    for (Geometry g : kGeometries) {
      const SourcedValue v = TolueneRayleighRatio(nm, c, g);
      r[std::string(GeometryName(g))] = v.value;
      warnings = v.warnings;
    }
    r["warnings"] = warnings;
    return r;
  };
  toluene["byWavelength"] = json::array();
  for (double nm : kWavelengthsNm) toluene["byWavelength"].push_back(row(nm, 25));
  toluene["byTemperature"] = json::array();
  for (double c : kTemperaturesC) toluene["byTemperature"].push_back(row(660, c));
  toluene["otherDeterminations"] = json::array({{{"ratio_cm-1", 2.34e-5},
                                                 {"wavelength_nm", 532},
                                                 {"temperature_c", 25},
                                                 {"geometry", "VV"},
                                                 {"source", kTakahashi},
                                                 {"note", kTakahashiNote}}});

  json out;
  out["rayleighRatios"] = {{"toluene", toluene}};
  out["unpolarisedIncidence"] = {{"factor", kUnpolarised}, {"source", kUnpolarisedSource}};
  out["laboratoryStandards"] = laboratory ? json{{"file", laboratory->label},
                                                 {"rows", RowsJson(*laboratory)},
                                                 {"matchWithin_nm", kStandardMatchNm},
                                                 {"matchWithin_c", kStandardMatchC}}
                                          : json(nullptr);

  json solvents = json::array();
  for (Solvent s : AllSolvents()) {
    json j = {{"name", std::string(SolventName(s))}, {"names", SolventAliases(s)}};
    if (const std::optional<IndexModel> m = IndexModelOf(s)) {
      json points = json::array();
      for (const TabulatedPoint& p : m->points) {
        points.push_back({{"wavelength_nm", p.at},
                          {"temperature_c", 25},
                          {"n", p.value},
                          {"outsideSourceRange", p.outsideSourceRange},
                          {"library", RefractiveIndex(s, p.at, 25)->value}});
      }
      j["refractiveIndex"] = {
          {"source", m->source},
          {"form", m->form},
          {"formula", IndexFormula(*m)},
          {"coefficients", {{"a", m->a}, {"b_um2", m->b}, {"c_um4", m->c}}},
          {"perDegree", m->perDegree ? json(*m->perDegree) : json(nullptr)},
          {"referenceTemperature_c", m->referenceC},
          {"range_nm", {m->minNm, m->maxNm}},
          {"range_c", m->rangeC ? json{m->rangeC->first, m->rangeC->second} : json(nullptr)},
          {"accuracy", m->accuracy ? json(*m->accuracy) : json(nullptr)},
          {"largestResidual", m->largestResidual},
          {"points", points}};
    } else {
      j["refractiveIndex"] = nullptr;
    }
    if (const std::optional<ViscosityModel> m = ViscosityModelOf(s)) {
      json points = json::array();
      for (const TabulatedPoint& p : m->points) {
        points.push_back({{"temperature_c", p.at},
                          {"eta_mPa_s", p.value},
                          {"outsideSourceRange", p.outsideSourceRange}});
      }
      j["viscosity"] = {
          {"source", m->source},
          {"interpolation", "ln \u03b7 linear in 1/T between the points, T in K"},
          {"range_c", {m->minC, m->maxC}},
          {"relativeAccuracy", m->relativeAccuracy ? json(*m->relativeAccuracy) : json(nullptr)},
          {"points", points}};
    } else {
      j["viscosity"] = nullptr;
    }
    solvents.push_back(j);
  }
  out["solvents"] = solvents;
  return out;
}

std::string LibraryListingText(const StandardsTable* laboratory) {
  std::string t = "Rayleigh ratio of toluene\n";
  t += "  " + std::string(kFormula) + "\n";
  t += "  anchor: R_VV = 8.456\u00d710\u207b\u2076 cm\u207b\u00b9 at 660 nm, 25 \u00b0C; " +
       std::string(kAnchorSource) + "\n";
  t += "  \u03bb^\u22124.17: fitted over " + Range(Law::kLawMinNm, Law::kLawMaxNm, "nm") +
       ", scatter up to 6 % at 532 nm; " + kLawSource + "\n";
  t += "  temperature law: within 1 % over " + Range(Law::kMinC, Law::kMaxC, "\u00b0C") + "; " +
       kTemperatureSource + "\n";
  t += "  \u03c1v: 0.364 (10 \u00b0C), 0.346 (25 \u00b0C), 0.310 (50 \u00b0C), the parabola "
       "through them; " +
       std::string(kRhoSource) + "\n";
  const SourcedValue anchor = TolueneRayleighRatio(660, 25, Geometry::VV);
  t += "  relative standard uncertainty " + PercentText(Law::kRelativeUncertainty) + ": " +
       anchor.uncertaintyBasis + "\n";
  t += "  other: R_VV = 2.34\u00d710\u207b\u2075 cm\u207b\u00b9 at 532 nm, 25 \u00b0C; " +
       std::string(kTakahashi) + "; " + kTakahashiNote + "\n";
  auto rows = [&](const std::string& head, auto&& points) {
    t += "  " + head + "\n";
    for (const auto& [nm, c] : points) {
      t += "    " + Short(nm, 1) + " nm, " + Short(c, 1) + " \u00b0C:";
      std::string warn;
      for (Geometry g : kGeometries) {
        const SourcedValue v = TolueneRayleighRatio(nm, c, g);
        t += "  " + std::string(GeometryName(g)) + " " + Digits(v.value, 4);
        if (!v.warnings.empty()) warn = v.warnings.front();
      }
      t += " cm\u207b\u00b9" + (warn.empty() ? std::string() : "  (" + warn + ")") + "\n";
    }
  };
  std::vector<std::pair<double, double>> byWavelength;
  for (double nm : kWavelengthsNm) byWavelength.emplace_back(nm, 25);
  std::vector<std::pair<double, double>> byTemperature;
  for (double c : kTemperaturesC) byTemperature.emplace_back(660, c);
  rows("by wavelength:", byWavelength);
  rows("by temperature:", byTemperature);
  t += "\nUnpolarised incident light\n  " + std::string(kUnpolarised) + "; " + kUnpolarisedSource +
       "\n";

  if (laboratory) {
    t += "\nLaboratory standards (" + laboratory->label + "; taken within " +
         Short(kStandardMatchNm, 1) + " nm and " + Short(kStandardMatchC, 1) + " \u00b0C)\n";
    if (laboratory->rows.empty()) t += "  none\n";
    for (const LabStandard& r : laboratory->rows) {
      t += "  " + r.name + " " + std::string(GeometryName(r.geometry)) + " at " +
           Short(r.wavelengthNm, 2) + " nm, " + Short(r.temperatureC, 2) +
           " \u00b0C: " + Digits(r.ratio, 4) + " cm\u207b\u00b9";
      if (r.relativeUncertainty) {
        t += " \u00b1 " + PercentText(*r.relativeUncertainty);
      }
      t += "; " + r.source + " (line " + std::to_string(r.line) + ")\n";
    }
  }

  t += "\nSolvents\n";
  for (Solvent s : AllSolvents()) {
    t += "  " + std::string(SolventName(s)) + " (names: ";
    const std::vector<std::string>& names = SolventAliases(s);
    for (size_t i = 0; i < names.size(); ++i) t += (i ? ", " : "") + names[i];
    t += ")\n";
    if (const std::optional<IndexModel> m = IndexModelOf(s)) {
      t += "    n: " + m->form + ", " + IndexFormula(*m) + "; " + m->source + "\n";
      t += "       valid " + Range(m->minNm, m->maxNm, "nm");
      if (m->rangeC) {
        t += ", " + Range(m->rangeC->first, m->rangeC->second, "\u00b0C") + ", \u00b1" +
             Short(*m->accuracy, 4);
      } else {
        t += " at 25 \u00b0C, no temperature dependence given";
      }
      t += "; within " + BoundText(m->largestResidual) + " of the tabulated points\n";
      t += "       at 25 \u00b0C:";
      for (const TabulatedPoint& p : m->points) {
        t += std::string(&p == &m->points.front() ? " " : ", ") + Short(p.at, 1) + " nm " +
             Tabulated(p);
      }
      t += "\n";
    } else {
      t += "    n: not in the library\n";
    }
    if (const std::optional<ViscosityModel> m = ViscosityModelOf(s)) {
      t += "    \u03b7 (mPa\u00b7s): ln \u03b7 linear in 1/T between the points; " + m->source;
      if (m->relativeAccuracy) t += ", within " + PercentText(*m->relativeAccuracy);
      t += "\n       valid " + Range(m->minC, m->maxC, "\u00b0C") + ":";
      for (const TabulatedPoint& p : m->points) {
        t += std::string(&p == &m->points.front() ? " " : ", ") + Short(p.at, 1) + " \u00b0C " +
             Tabulated(p);
      }
      t += "\n";
    } else {
      t += "    \u03b7: not in the library\n";
    }
  }
  t += "\nValues in parentheses lie outside their source's range.\n";
  return t;
}

}  // namespace vorlane::optics
