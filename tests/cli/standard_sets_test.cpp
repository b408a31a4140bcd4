// Measurement sets of known truth at two wavelengths, three temperatures and every polarisation:
// the recommended route gives their Mw and A2 from the library's toluene alone, and says rightly
// what the other geometry would make of them.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "cli/tool_run.h"
#include "optics/toluene_rayleigh.h"
#include "support/standard_sets.h"

namespace vorlane::testing {
namespace {

using nlohmann::json;
using optics::Geometry;
using optics::Incidence;

// ρv of toluene through the three tabulated points, 0.364, 0.346 and 0.310 at 10, 25 and 50 °C
// (Sivokhin & Kazantsev 2021 as quoted).
double LiteratureRho(double t) {
  return 0.364 * (t - 25) * (t - 50) / ((10.0 - 25) * (10.0 - 50)) +
         0.346 * (t - 10) * (t - 50) / ((25.0 - 10) * (25.0 - 50)) +
         0.310 * (t - 10) * (t - 25) / ((50.0 - 10) * (50.0 - 25));
}

// Toluene's R_VV: 8.456e-6 cm⁻¹ at 660 nm and 25 °C, λ^−4.17, +0.421 % per °C.
double LiteratureVv(double nm, double t) {
  return 8.456e-6 * std::pow(660 / nm, 4.17) * (1 + 0.00421 * (t - 25));
}

// The standard's ratio at 90° for the set's analyser and incident light, from the figures above
// and the sums of vertical and horizontal incidence.
double LiteratureStandard(const StandardSetTruth& t) {
  const double vv = LiteratureVv(t.wavelengthNm, t.temperatureC);
  const double rho = LiteratureRho(t.temperatureC);
  const bool analyser = t.analyser == Geometry::VV;
  if (t.incidence == Incidence::Vertical) return analyser ? vv : vv * (1 + rho);
  return analyser ? vv * (1 + rho) / 2 : vv * (1 + 3 * rho) / 2;
}

}  // namespace

// gtest names a failing case by it.
void PrintTo(const StandardSetTruth& t, std::ostream* out) {
  *out << StandardSetName(t);
}

namespace {

std::string CaseName(const ::testing::TestParamInfo<StandardSetTruth>& info) {
  std::string name = StandardSetName(info.param);
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

class StandardSets : public ToolTest, public ::testing::WithParamInterface<StandardSetTruth> {
 protected:
  json Run(const StandardSetTruth& t, std::vector<std::string> extra = {}) {
    const std::string set = WriteStandardSet(Temp(StandardSetName(t)), t).string();
    std::vector<std::string> args{"--json", "--dndc", std::to_string(t.dndc)};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(set);
    const ToolRun r = Analyze(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(r.out.empty() ? "{}" : r.out);
  }
};

// With no method and no ratio given, a set that states its geometry and incident light gives
// Mw within 1 % and A2 within 3 %, the library's toluene at the files' wavelength and
// temperature (660 nm too) and the polarisation the set states.
TEST_P(StandardSets, TheRecommendedRouteGivesTheTruthFromTheLibrarysToluene) {
  const StandardSetTruth& t = GetParam();
  const json j = Run(t);
  const json& s = j["standard"];
  EXPECT_EQ(s["origin"], "library");
  EXPECT_EQ(s["geometry"], std::string(optics::GeometryName(t.analyser)));
  EXPECT_EQ(s["geometryFrom"], "file");
  EXPECT_EQ(s["incident"], std::string(optics::IncidenceName(t.incidence)));
  EXPECT_NEAR(s["temperatureC"].get<double>(), t.temperatureC, 1e-9);
  EXPECT_NEAR(s["ratio"].get<double>() / LiteratureStandard(t), 1, 1e-6);
  EXPECT_NEAR(j["mw"].get<double>() / t.mw, 1, 0.01);
  EXPECT_NEAR(j["a2"].get<double>() / t.a2, 1, 0.03);
  std::printf(
      "[measured] %-28s Mw %+.3f %%  A2 %+.3f %%  Rg %+.3f %%  %s\n", StandardSetName(t).c_str(),
      (j["mw"].get<double>() / t.mw - 1) * 100, (j["a2"].get<double>() / t.a2 - 1) * 100,
      (j["rgZero"].get<double>() / t.rgA - 1) * 100, j["method"].get<std::string>().c_str());
}

// What the output says Mw would be multiplied by under the other geometry is the library's ratio
// of the two standards (over what each divides the excess ratios by at zero angle); with vertical
// incidence the set analysed under that geometry gives it.
TEST_P(StandardSets, TheOtherGeometrysFactorIsTheRatioOfTheStandards) {
  const StandardSetTruth& t = GetParam();
  const json j = Run(t);
  const json& o = j["standard"]["otherGeometry"];
  ASSERT_TRUE(o.is_object()) << j["standard"].dump();
  const Geometry other = t.analyser == Geometry::VV ? Geometry::VU : Geometry::VV;
  EXPECT_EQ(o["geometry"], std::string(optics::GeometryName(other)));
  const double used =
      optics::TolueneStandardRatio(t.wavelengthNm, t.temperatureC, t.analyser, t.incidence, 90)
          .value /
      optics::IncidenceFactor(t.analyser, t.incidence, 0);
  const double then =
      optics::TolueneStandardRatio(t.wavelengthNm, t.temperatureC, other, t.incidence, 90).value /
      optics::IncidenceFactor(other, t.incidence, 0);
  EXPECT_NEAR(o["mwFactor"].get<double>(), then / used, 1e-6 * then / used);
  if (t.incidence != Incidence::Vertical) return;
  EXPECT_NEAR(o["mwFactor"].get<double>(),
              optics::TolueneRayleighRatio(t.wavelengthNm, t.temperatureC, other).value /
                  optics::TolueneRayleighRatio(t.wavelengthNm, t.temperatureC, t.analyser).value,
              1e-6);
  const json as = Run(t, {"--geometry", std::string(optics::GeometryName(other))});
  EXPECT_NEAR(as["mw"].get<double>() / j["mw"].get<double>(), o["mwFactor"].get<double>(), 1e-5);
  EXPECT_NEAR(as["a2"].get<double>() / j["a2"].get<double>(), o["a2Factor"].get<double>(), 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Grid, StandardSets, ::testing::ValuesIn(StandardSetGrid()), CaseName);

class UnpolarisedSets : public StandardSets {};

// Unpolarised light behind a vertical analyser read as vertical incidence: the standard's ratio
// taken is R_VV for ½ R_VV (1 + ρv) and the excess ratios are not doubled, so Mw comes out
// 1/(1 + ρv) of what the set's own statement gives and A2 (1 + ρv) times it.
TEST_P(UnpolarisedSets, ReadAsVerticalIncidenceIsOffByOnePlusRho) {
  StandardSetTruth t = GetParam();
  const json right = Run(t);
  const json wrong = Run(t, {"--incident", "vertical"});
  EXPECT_EQ(wrong["standard"]["incident"], "vertical");
  const double rho = LiteratureRho(t.temperatureC);
  EXPECT_NEAR(wrong["mw"].get<double>() / right["mw"].get<double>(), 1 / (1 + rho), 1e-4);
  EXPECT_NEAR(wrong["a2"].get<double>() / right["a2"].get<double>(), 1 + rho, 1e-3);
}

std::vector<StandardSetTruth> UnpolarisedBehindAnAnalyser() {
  std::vector<StandardSetTruth> out;
  for (const StandardSetTruth& t : StandardSetGrid()) {
    if (t.incidence == Incidence::Unpolarised && t.analyser == Geometry::VV) out.push_back(t);
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Analyser, UnpolarisedSets,
                         ::testing::ValuesIn(UnpolarisedBehindAnAnalyser()), CaseName);

class SetsWithoutIndex : public StandardSets {};

// Files that give no refractive index: the standard and the solvent, both toluene at the files'
// temperature, take the same index from the library, so the volume correction is 1 and the truth
// comes back at any temperature.
TEST_P(SetsWithoutIndex, TolueneTakesOneIndexAsStandardAndSolvent) {
  StandardSetTruth t = GetParam();
  t.writesIndex = false;
  const json j = Run(t);
  EXPECT_EQ(j["solvent"]["indexFromLibrary"], true);
  EXPECT_NEAR(j["mw"].get<double>() / t.mw, 1, 0.01);
  EXPECT_NEAR(j["a2"].get<double>() / t.a2, 1, 0.03);
  const ToolRun inspected =
      Analyze({"--inspect", "--json", (Temp(StandardSetName(t)) / "set.csv").string()});
  ASSERT_EQ(inspected.status, 0) << inspected.err;
  const json read = json::parse(inspected.out);
  EXPECT_EQ(read["standardRI"], read["solventRI"]);
  EXPECT_NEAR(read["solventRI"].get<double>(), StandardSetSolventIndex(t), 1e-6);
}

// A standard file whose index reads 0 (one the instrument was not told) is taken to give none.
TEST_P(SetsWithoutIndex, AStandardsIndexOfZeroIsNoneGiven) {
  const StandardSetTruth& t = GetParam();
  const std::filesystem::path set = WriteStandardSet(Temp(StandardSetName(t)), t);
  const std::filesystem::path standard = set.parent_path() / "toluene_standard.ASC";
  std::string text = ReadAll(standard);
  const size_t at = text.find("Refractive Index:\t");
  ASSERT_NE(at, std::string::npos);
  const size_t end = text.find("\r\n", at);
  text.replace(at, end - at, "Refractive Index:\t       0.00000");
  WriteAll(standard, text);
  const ToolRun r = Analyze({"--json", "--dndc", std::to_string(t.dndc), set.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const json j = json::parse(r.out);
  EXPECT_NEAR(j["mw"].get<double>() / t.mw, 1, 0.001);
  EXPECT_NEAR(j["a2"].get<double>() / t.a2, 1, 0.001);
}

std::vector<StandardSetTruth> AwayFromRoomTemperature() {
  std::vector<StandardSetTruth> out;
  for (const StandardSetTruth& t : StandardSetGrid()) {
    if (t.temperatureC != 25 && t.incidence == Incidence::Vertical && t.analyser == Geometry::VU)
      out.push_back(t);
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(NoIndex, SetsWithoutIndex, ::testing::ValuesIn(AwayFromRoomTemperature()),
                         CaseName);

class StandardSamples : public StandardSets {};

// The sets in samples/standards/ are what the generator writes, and with their noise the
// recommended route still gives Mw within 1 % and A2 within 3 % of their truth.
TEST_P(StandardSamples, TheSamplesAreTheGeneratorsAndGiveTheirTruth) {
  const StandardSetTruth& t = GetParam();
  const std::filesystem::path kept =
      std::filesystem::path(VORLANE_SAMPLES_DIR) / "standards" / StandardSetName(t);
  const std::filesystem::path fresh = WriteStandardSet(Temp("fresh"), t).parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(fresh)) {
    EXPECT_EQ(ReadAll(kept / entry.path().filename()), ReadAll(entry.path()))
        << entry.path().filename();
  }
  const ToolRun r =
      Analyze({"--json", "--dndc", std::to_string(t.dndc), (kept / "set.csv").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const json j = json::parse(r.out);
  EXPECT_NEAR(j["mw"].get<double>() / t.mw, 1, 0.01);
  EXPECT_NEAR(j["a2"].get<double>() / t.a2, 1, 0.03);
}

INSTANTIATE_TEST_SUITE_P(Kept, StandardSamples, ::testing::ValuesIn(StandardSetSamples()),
                         CaseName);

}  // namespace
}  // namespace vorlane::testing
