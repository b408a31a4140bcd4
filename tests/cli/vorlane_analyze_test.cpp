// Runs the built vorlane-analyze as a user would and checks its output, files and exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "batch/file_run.h"
#include "cli/tool_run.h"
#include "fit/batch_analysis.h"
#include "fit/guinier_fit.h"
#include "fit/recommended_route.h"
#include "fit/uncertainty.h"
#include "io/origin_worksheet.h"
#include "io/raw_data_reader.h"
#include "support/coil_series.h"
#include "support/gal_builder.h"
#include "text/number_text.h"
#include "text/value_with_error.h"

namespace vorlane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The fixture's model (tests/fixtures/README.md).
constexpr double kMw = 3.0e5;
// In Angstrom, the unit the tool prints Rg in. It is compared with rgZero, the radius at zero
// concentration, not with the rgApp of a single solution.
constexpr double kRg = 150;
// In mL mol g^-2, as the readable summary prints A2. The tests allow 1 % around it, so 2.97e-4 to
// 3.03e-4 passes.
constexpr double kA2 = 3.0e-4;
// Kept as text because it goes onto the command line. The runs made in this process write the same
// value as 0.110f or 0.11f, which are one and the same float; change them together or the
// bit-for-bit comparisons fail.
const std::string kDnDc = "0.110";

// 13 angles and 6 concentrations, of which index 0 is the solvent, so solutions are 1 to 5.
// Options count angles from 1 to 13; the tool's JSON arrays hold the same angles at 0 to 12. Many
// expected indices below rest on this.
const std::string kFixture = std::string(VORLANE_FIXTURES_DIR) + "/ZIMM.GAL";

using testing::ReadAll;
using testing::ToolRun;
using testing::WriteAll;

// Adds the JSON run that must succeed to ToolTest's helpers. Tests that expect a refusal, a
// warning or a status other than 0 call Analyze directly and look at the three parts of its result
// themselves.
class VorlaneAnalyze : public testing::ToolTest {
 protected:
  // Takes the arguments by value because it appends --json to its own copy, so a caller can use
  // the same list again for the readable form. Stderr must be empty too, so a run that merely
  // warns fails here. The checks are not fatal: after a failed run the parse is still tried, and
  // on empty output it throws, which ends the test.
  json AnalyzeJson(std::vector<std::string> args) const {
    args.push_back("--json");
    const ToolRun r = Analyze(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return json::parse(r.out);
  }
};

// What the tool should have computed, worked out in this process by the same core calls.
AppState Analysed(const std::string& path, const fit::BatchOptions& options) {
  // The caller gets the whole state, not just the results: s.data holds the readings after
  // deletions, beside the fitted numbers and the orders they were fitted with.
  AppState s;
  // No Rayleigh ratio is on offer here, so the file must name a standard that needs none.
  // ZIMM.GAL, with TOLUENE, does; the BENZENE files of these tests do not and go through the tool
  // with --standard-rayleigh.
  LoadDataSet(s, io::ReadRawDataFile(path, io::FixedRayleighAnswers(std::nullopt)));
  // The data must be loaded first. The analysis marks its deletions in s.data, which is why the
  // tests compare the tool's intensities with s.data after this call and not with the file.
  fit::RunBatchAnalysis(s, options);
  return s;
}

// For trace messages: {"--order", "2"} becomes "--order 2", and an empty list an empty string.
// Nothing is quoted, so the text is for reading and is not a command line to run.
std::string Joined(const std::vector<std::string>& args) {
  std::string shown;
  for (const std::string& a : args) shown += (shown.empty() ? "" : " ") + a;
  return shown;
}

// A final newline does not add an empty last line: "a\nb\n" gives two entries. A carriage return
// would stay at the end of its line, so this suits the tool's stdout, not the results file with
// its CRLF ends.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Unsigned, so one limit covers values too high and too low: 151.5 against 150 gives 0.01, and so
// does 148.5. The truth must not be 0.
double RelativeError(double value, double truth) {
  return std::fabs(value / truth - 1);
}

// A coil with the character of the real PS900K series: its apparent radii fall by about a fifth
// over the concentrations (2 A2 Mw c reaches 0.94), so a straight line through them reads Rg low;
// a little noise on every reading, and with dust, two readings raised as dust raises them.
testing::CoilSeries FallingRadii(bool dust = false) {
  testing::CoilSeries s;
  s.mw = 9e5;
  s.qRgMax = 1.2;
  s.concs = {0.00036, 0.00045, 0.00073, 0.00091, 0.00114, 0.00136};
  // Solved from 2 A2 Mw c = 0.94 at the highest concentration: 0.94 / (2 * 9e5 * 0.00136) = 0.94 /
  // 2448, about 3.84e-4. It reads mw and the last entry of concs, so both must be set before it
  // and concs must stay in rising order.
  s.a2 = 0.94 / (2 * s.mw * s.concs.back());
  s.noise = 0.003;
  s.seed = 11;
  // Each entry opens with the concentration and the angle of the raised reading. The session test
  // relies on these two places: it expects --find-dust to delete readings 2:1 and 5:3 and no
  // others.
  if (dust) s.raises = {{2, 1, 0.8}, {5, 3, 0.5}};
  return s;
}

// Tolerances from the methods' own limits on the fixture's exact data (see
// tests/fit/batch_analysis_test.cpp for the reasoning): a straight Guinier line over q Rg up to
// 0.43 gives Rg about 1 % low; the fine Debye grid is limited by its steps and by the solutions'
// curves not being pure Debye coils. For a Debye coil 1/P = 1 + u/3 + u^2/36 + ... (u = (q Rg)^2
// up to 0.19 here): the u^2 term raises a straight Zimm line's slope by about 0.2/36 against
// 1/3, Rg by about 0.8 %, while sqrt(1/P) = 1 + u/6 + O(u^3) leaves Berry with the straight
// line in c alone (about 0.3 %), at either order and over the automatic range, which keeps
// every angle of this small coil. c/R(q=0) is linear in c to within 1e-4 either way.
TEST_F(VorlaneAnalyze, RecoversThePolymerTheFixtureWasMadeFrom) {
  // Only the limit on Rg depends on the method. Mw is held to 0.5 % and A2 to 1 % in every case,
  // since the intercept and its slope in c suffer less from the curvature in angle.
  struct Case {
    std::vector<std::string> method;
    double rgTolerance;
  };
  // In Angstrom on a true 150 the limits are 3 for Guinier, 1.5 for the Debye grid and first-order
  // Zimm, and 0.75 for Berry. The Debye grid runs from 100 to 200 in steps of 0.5, so the true
  // radius is a point of it.
  const std::vector<Case> cases = {
      {{"--method", "guinier"}, 0.02},
      {{"--method", "debye", "--grid", "100:200:0.5:2"}, 0.01},
      {{"--method", "zimm"}, 0.01},
      {{"--method", "berry"}, 0.005},
      {{"--method", "berry", "--order", "2", "--auto-range"}, 0.005},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(Joined(k.method));
    std::vector<std::string> args = k.method;
    args.insert(args.end(), {"--dndc", kDnDc, kFixture});
    const json j = AnalyzeJson(args);
    // The list is present and empty, which also rules out that a solution was skipped on the way
    // to numbers that happen to lie within the limits.
    EXPECT_EQ(j["messages"], json::array());
    EXPECT_LT(RelativeError(j["mw"].get<double>(), kMw), 0.005) << j["mw"];
    EXPECT_LT(RelativeError(j["rgZero"].get<double>(), kRg), k.rgTolerance) << j["rgZero"];
    EXPECT_LT(RelativeError(j["a2"].get<double>(), kA2), 0.01) << j["a2"];
  }
}

// The fatal checks leave this helper only; the calling test goes on with its next comparison. A
// null is caught by the first of them and reported under its key, before get<double>() could throw
// on it.
void ExpectSameFloat(const json& value, float expected, const std::string& where) {
  ASSERT_TRUE(value.is_number()) << where;
  const double read = value.get<double>();
  // The text must read back to the very float: widened, the two doubles are equal, and so are
  // the float bits.
  EXPECT_EQ(std::bit_cast<uint64_t>(read), std::bit_cast<uint64_t>(double{expected}))
      << where << ": " << value.dump() << " vs " << expected;
  // This check alone would be too weak. Take 0.110f, which widened is 0.10999999940395355: the
  // text 0.11 reads as another double but narrows to the same float, so it passes here and fails
  // the 64-bit comparison above.
  EXPECT_EQ(std::bit_cast<uint32_t>(static_cast<float>(read)), std::bit_cast<uint32_t>(expected))
      << where;
}

// Compares values[i] with expected[from + i], since the core's angle arrays start at 1 and the
// JSON's at 0. With from = 1 and count = 13, JSON entry 0 is held against angleDeg[1] and entry 12
// against angleDeg[13]. Concentrations start at 0 on both sides and use from = 0.
template <typename Array>
void ExpectSameFloats(const json& values, const Array& expected, int from, int count,
                      const std::string& where) {
  ASSERT_TRUE(values.is_array()) << where;
  // The size is settled before the loop because indexing a const json array past its end is
  // undefined behaviour. It also catches a JSON array with extra entries, which the loop would
  // never look at.
  ASSERT_EQ(values.size(), static_cast<size_t>(count)) << where;
  for (int i = 0; i < count; ++i) {
    ExpectSameFloat(values[i], expected[from + i], where + "[" + std::to_string(i) + "]");
  }
}

// The same analysis is made twice, in this process and by the tool, and compared field by field.
// One deleted reading and one deleted solution are included so that the marks, zeros, nulls and
// reasons they leave in the output are covered as well as the plain numbers.
TEST_F(VorlaneAnalyze, JsonHasExactlyItsKeysAndEveryFloatReadsBackBitForBit) {
  // The route is left as BatchOptions has it, first-order Guinier over every angle. The tool has
  // to be told --method guinier to arrive there, since without --method it takes the recommended
  // route.
  fit::BatchOptions options;
  options.dnDc = 0.110f;
  options.killPoints = {{2, 3}};
  options.killConcs = {4};
  const AppState s = Analysed(kFixture, options);
  const DataSet& d = s.data;
  const json j = AnalyzeJson({"--method", "guinier", "--dndc", kDnDc, "--kill-point", "2:3",
                              "--kill-conc", "4", kFixture});

  std::set<std::string> keys;
  // Gathered into sets, so the comparison ignores the order of the keys and fails on a missing key
  // as well as on a new one. A key added to the tool's JSON has to be added to this list.
  for (const auto& [key, value] : j.items()) keys.insert(key);
  const std::set<std::string> expectedKeys = {"numAngles",
                                              "numConcs",
                                              "standardName",
                                              "standardRayleigh",
                                              "conc",
                                              "angleDeg",
                                              "q",
                                              "intensity",
                                              "rayleigh",
                                              "cOverR",
                                              "cOverRMin",
                                              "cOverRMax",
                                              "idx90",
                                              "rgApp",
                                              "rq0",
                                              "rgZero",
                                              "cOverRZero",
                                              "cOverRSlope",
                                              "opticalK",
                                              "mw",
                                              "a2",
                                              "messages",
                                              "rgAppErr",
                                              "rgZeroErr",
                                              "mwErr",
                                              "a2Err",
                                              "cOverRZeroErr",
                                              "cOverRSlopeErr",
                                              "dnDcErr",
                                              "dnDcFrom",
                                              "format",
                                              "globalZimm",
                                              "cOverRq0",
                                              "rgAppReason",
                                              "gridEdge",
                                              "excludedReadings",
                                              "method",
                                              "order",
                                              "angles",
                                              "rgFrom",
                                              "zeroConcLine",
                                              "rgAppCurvature",
                                              "standard",
                                              "solvent"};
  EXPECT_EQ(keys, expectedKeys);

  EXPECT_EQ(j["numAngles"], 13);
  EXPECT_EQ(j["numConcs"], 6);
  EXPECT_EQ(j["idx90"], 7);
  EXPECT_EQ(j["standardName"], "TOLUENE");
  EXPECT_EQ(j["format"], "gal");
  EXPECT_EQ(j["dnDcFrom"], "option");
  ExpectSameFloat(j["standardRayleigh"], d.standardRayleigh, "standardRayleigh");
  ExpectSameFloats(j["conc"], d.conc, 0, 6, "conc");
  ExpectSameFloats(j["angleDeg"], d.angleDeg, 1, 13, "angleDeg");
  ExpectSameFloats(j["q"], d.q, 1, 13, "q");
  // Checked before the loop below indexes rows 0 to 5 of each table.
  for (const char* table : {"intensity", "rayleigh", "cOverR"}) {
    ASSERT_EQ(j[table].size(), 6u) << table;
  }
  // Here c = 0, the solvent, is included: its row is written out like those of the solutions.
  for (int c = 0; c < 6; ++c) {
    const std::string row = "[" + std::to_string(c) + "]";
    ExpectSameFloats(j["intensity"][c], d.intensity[c], 1, 13, "intensity" + row);
    ExpectSameFloats(j["rayleigh"][c], d.rayleigh[c], 1, 13, "rayleigh" + row);
    ExpectSameFloats(j["cOverR"][c], d.cOverR[c], 1, 13, "cOverR" + row);
  }
  // The deletions show as negative readings; the solvent's row stays as read.
  EXPECT_LT(j["intensity"][2][2].get<double>(), 0);
  // Option 2:3 means solution 2, angle 3, which is [2][2] in the JSON. Its neighbour [2][1], angle
  // 2, must still be positive, so the deletion hit one reading and not the row or the place next
  // to it.
  EXPECT_GT(j["intensity"][2][1].get<double>(), 0);
  // Deleting a solution turns all 13 of its readings negative.
  for (int a = 0; a < 13; ++a) EXPECT_LT(j["intensity"][4][a].get<double>(), 0) << a;
  EXPECT_GT(j["intensity"][0][0].get<double>(), 0);
  ExpectSameFloat(j["cOverRMin"], d.cOverRMin, "cOverRMin");
  ExpectSameFloat(j["cOverRMax"], d.cOverRMax, "cOverRMax");
  ExpectSameFloats(j["rgApp"], s.rgApp, 0, 6, "rgApp");
  ExpectSameFloats(j["rq0"], s.rq0, 0, 6, "rq0");
  // A radius of 0 stands for "none": the solvent is never fitted and solution 4 was deleted. The
  // reason, where there is one, is in rgAppReason.
  EXPECT_EQ(j["rgApp"][0], 0);
  EXPECT_EQ(j["rgApp"][4], 0);
  ExpectSameFloat(j["rgZero"], s.rgZero, "rgZero");
  ExpectSameFloat(j["cOverRZero"], s.cOverRZero, "cOverRZero");
  ExpectSameFloat(j["cOverRSlope"], s.cOverRSlope, "cOverRSlope");
  ExpectSameFloat(j["opticalK"], s.opticalK, "opticalK");
  ExpectSameFloat(j["mw"], s.mw, "mw");
  ExpectSameFloat(j["a2"], s.a2, "a2");
  // The deleted solution is named once, and the solvent, which has no radius either, gives no
  // message.
  EXPECT_EQ(j["messages"], json::array({"Concentration #4 apparently skipped earlier."}));
  // c/R at zero angle as the c/R(q=0) vs c fit takes it; a reason only where there is no radius.
  EXPECT_TRUE(j["cOverRq0"][0].is_null());
  EXPECT_TRUE(j["cOverRq0"][4].is_null());
  // c times the volume correction over R at q = 0 is worked out in double and rounded to float
  // once. Multiplying in float first would round twice and could miss the last bit, which this
  // equality would show.
  EXPECT_EQ(j["cOverRq0"][1].get<float>(),
            static_cast<float>(double{d.conc[1]} * double{d.volumeCorrection} / double{s.rq0[1]}));
  EXPECT_TRUE(j["rgAppReason"][1].is_null());
  EXPECT_EQ(j["rgAppReason"][4], "no live reading in the angle range");
  EXPECT_TRUE(j["gridEdge"].is_null());  // Guinier: no grid
  // Every angle for each solution that was fitted; the solvent and the deleted one have none.
  EXPECT_EQ(j["method"], "guinier");
  // Guinier without an order option is first order.
  EXPECT_EQ(j["order"], 1);
  // Ranges are pairs of angle numbers counted from 1, both ends included, so [1, 13] is every
  // angle of the fixture.
  const json all = json::array({1, 13});
  EXPECT_EQ(j["angles"], json::array({nullptr, all, all, all, nullptr, all}));

  // Without dn/dc the results are null, and only they.
  const json bare = AnalyzeJson({"--method", "guinier", kFixture});
  // Missing results are null and not 0, so a reader cannot take them for measured values.
  for (const char* key : {"opticalK", "mw", "a2", "mwErr", "a2Err"}) {
    EXPECT_TRUE(bare[key].is_null()) << key;
  }
  EXPECT_TRUE(bare["globalZimm"]["mw"].is_null());
  // Rg comes from a slope divided by its intercept, where the optical constant K cancels, so it
  // needs no dn/dc. Mw and A2 keep K, and with it dn/dc.
  EXPECT_TRUE(bare["globalZimm"]["rg"].is_number());
  EXPECT_TRUE(bare["rgZero"].is_number());
  // The keys stay when their values are null, so a program reading the output finds the same set
  // with and without dn/dc.
  EXPECT_EQ(bare.size(), expectedKeys.size());
}

// Rg from the zero-concentration line: the run says so in both forms, the top-level Rg and its
// error are the line's, the results file names the route, and a session of it replays bit for bit.
TEST_F(VorlaneAnalyze, RgFromTheZeroConcentrationLineIsTheLinesInEveryOutput) {
  const std::string session = Temp("line.vsession").string();
  const std::string results = Temp("line.txt").string();
  // Kept apart from the saving options so that the readable run further down can repeat the
  // analysis without writing the session and the results file again.
  const std::vector<std::string> args = {"--method",  "berry",     "--order", "2",   "--auto-range",
                                         "--rg-from", "zero-conc", "--dndc",  kDnDc, kFixture};
  std::vector<std::string> saving = args;
  // The output options go in front, which leaves the data file as the last argument.
  saving.insert(saving.begin(), {"--save-session", session, "--results-file", results});
  const json j = AnalyzeJson(saving);
  EXPECT_EQ(j["rgFrom"], "zeroConc");
  const json& line = j["zeroConcLine"];
  EXPECT_EQ(line["use"], "rgZero");
  EXPECT_EQ(line["formalism"], "berry");
  EXPECT_EQ(line["order"], 2);
  EXPECT_EQ(line["concOrder"], 1);
  // Equal as JSON numbers, not merely close: the top-level radius is the line's own, not a second
  // calculation of it.
  EXPECT_EQ(j["rgZero"], line["rg"]);
  EXPECT_EQ(j["rgZeroErr"], line["rgErr"]);
  // One extrapolated c/R for each of the 13 angles. With leftOut empty below, every angle took
  // part in the line.
  ASSERT_EQ(line["cOverRZero"].size(), 13u);
  for (const json& v : line["cOverRZero"]) EXPECT_TRUE(v.is_number());
  EXPECT_EQ(line["leftOut"], json::array());
  // Both intercepts are 1 / (K Mw) of the same polymer.
  EXPECT_LT(RelativeError(line["interceptMw"].get<double>(), j["mw"].get<double>()), 0.005);
  EXPECT_LT(RelativeError(j["rgZero"].get<double>(), kRg), 0.01);
  EXPECT_NE(ReadAll(results).find("       Fit method:  Berry; Rg from the zero-concentration line "
                                  "(Berry 2, angles 1 to "),
            std::string::npos)
      << ReadAll(results);

  const ToolRun readable = Analyze(args);
  ASSERT_EQ(readable.status, 0) << readable.err;
  EXPECT_NE(readable.out.find("; Rg from the zero-concentration line\n"), std::string::npos)
      << readable.out;
  EXPECT_NE(readable.out.find("     from the zero-concentration line: c/R straight in c at each "
                              "angle, then Berry 2, angles 1 to "),
            std::string::npos)
      << readable.out;

  // Nothing but the session is given. That the result is again zeroConc shows that the route to Rg
  // is stored in the session and not taken from a default.
  const json replayed = AnalyzeJson({"--session", session});
  EXPECT_TRUE(replayed["session"]["matchesRecorded"].get<bool>()) << replayed["session"];
  EXPECT_EQ(replayed["rgFrom"], "zeroConc");
  EXPECT_EQ(replayed["rgZero"], j["rgZero"]);

  // By the apparent radii the line is a cross-check, named as such.
  const json perConc =
      AnalyzeJson({"--method", "berry", "--auto-range", "--dndc", kDnDc, kFixture});
  EXPECT_EQ(perConc["rgFrom"], "perConc");
  EXPECT_EQ(perConc["zeroConcLine"]["use"], "crossCheck");
  // The two routes give different radii on this data. Were they equal, the checks above that
  // rgZero is the line's could pass with the wrong route in use.
  EXPECT_NE(perConc["rgZero"], perConc["zeroConcLine"]["rg"]);
  EXPECT_TRUE(perConc["rgAppCurvature"]["virial"].is_number());
}

// Without --method the run takes the route the comparison recommends for the file: on falling
// apparent radii, Rg from the zero-concentration line, where the per-concentration Guinier route
// reads it low. The numbers are the recommended row's and those of the route named explicitly;
// both forms say how the route was chosen, and only they differ from the explicit run.
TEST_F(VorlaneAnalyze, WithoutAMethodTheRouteIsTheOneTheComparisonRecommends) {
  const testing::CoilSeries coil = FallingRadii();
  const std::string file = Temp("FALL.GAL").string();
  // Written as a data file, so the synthetic series passes through the tool's reader like a
  // measured one.
  WriteAll(file, testing::CoilSeriesGal(coil));
  const json j = AnalyzeJson({"--dndc", kDnDc, file});
  EXPECT_EQ(j["routeChosen"], "recommended");
  // rfind(text, 0) == 0 asks whether the string starts with the text. The reason goes on with
  // details of the fit, which this test does not fix.
  EXPECT_EQ(
      j["routeReason"].get<std::string>().rfind("Rg from the zero-concentration line, Berry ", 0),
      0u)
      << j["routeReason"];
  EXPECT_EQ(j["rgFrom"], "zeroConc");
  EXPECT_EQ(j["zeroConcLine"]["use"], "rgZero");
  EXPECT_EQ(j["rgZero"], j["zeroConcLine"]["rg"]);
  const double rg = testing::CoilRg(coil);
  EXPECT_LT(RelativeError(j["rgZero"].get<double>(), rg), 0.02) << j["rgZero"];
  EXPECT_LT(RelativeError(j["mw"].get<double>(), coil.mw), 0.01) << j["mw"];
  const json guinier = AnalyzeJson({"--method", "guinier", "--dndc", kDnDc, file});
  // Shows that the series is a real trial of the choice: first-order Guinier through the apparent
  // radii loses more than 5 % of Rg, where the recommended route must stay within 2 %. If this
  // failed, the checks above would prove little.
  EXPECT_LT(guinier["rgZero"].get<double>(), 0.95 * rg) << guinier["rgZero"];

  const json compared = AnalyzeJson({"--compare", "--dndc", kDnDc, file});
  const json& recommendation = compared["recommendation"];
  ASSERT_TRUE(recommendation.is_object()) << compared;
  // The plain run and --compare are separate runs of the tool, so equal reason, method and order
  // mean that both reach the same recommendation from the file.
  EXPECT_EQ(j["routeReason"], recommendation["reason"]);
  EXPECT_EQ(j["method"], recommendation["method"]);
  EXPECT_EQ(j["order"], recommendation["order"]);
  for (const json& row : compared["compare"]) {
    // Only the recommended row is held against the plain run; the others belong to routes it did
    // not take.
    if (!row["recommended"].get<bool>()) continue;
    EXPECT_EQ(row["route"], "zeroConc");
    for (const char* key : {"rgZero", "rgZeroErr", "mw", "mwErr", "a2", "a2Err"}) {
      EXPECT_EQ(j[key], row[key]) << key;
    }
  }
  // The recommendation spelt out as options. The range must be --auto-range and the route to Rg
  // zero-conc, because the recommended row was fitted that way; the method and the order are taken
  // from the comparison's answer.
  const json given = AnalyzeJson({"--method", recommendation["method"].get<std::string>(),
                                  "--order", std::to_string(recommendation["order"].get<int>()),
                                  "--auto-range", "--rg-from", "zero-conc", "--dndc", kDnDc, file});
  EXPECT_FALSE(given.contains("routeChosen"));
  // With the two keys that tell of the choice removed, the whole objects are compared. A
  // difference in any other key, be it an error, a range or a message, fails the test.
  json withoutChoice = j;
  withoutChoice.erase("routeChosen");
  withoutChoice.erase("routeReason");
  EXPECT_EQ(withoutChoice, given);

  const ToolRun r = Analyze({"--dndc", kDnDc, file});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1].rfind("Method:  Berry, order ", 0), 0u) << lines[1];
  const std::string said =
      "; Rg from the zero-concentration line \u2014 recommended by the comparison of formalisms "
      "(no "
      "--method given)";
  // Compares the end of the line, since the order and whatever precedes the route depend on the
  // fit. Lengths are counted in bytes on both sides, so the dash, three bytes in UTF-8, does no
  // harm.
  EXPECT_EQ(lines[1].substr(lines[1].size() - said.size()), said) << lines[1];
  // The nine spaces set the reason under the text that follows "Method:  ", which is nine
  // characters long.
  EXPECT_EQ(lines[2], "         " + j["routeReason"].get<std::string>());
}

// Where the comparison recommends nothing (NO90.GAL: three angles, too few for any range the
// comparison fits), the run takes the plain Guinier route and says why; its numbers are that
// route's.
TEST_F(VorlaneAnalyze, WithoutAMethodAFileWithNoRecommendationTakesAStatedRoute) {
  const std::string file = std::string(VORLANE_FIXTURES_DIR) + "/NO90.GAL";
  // Analyze and not AnalyzeJson: the status and stderr need only be those of the explicit Guinier
  // run, and with so few angles this test does not ask for status 0.
  const ToolRun r = Analyze({"--dndc", kDnDc, "--json", file});
  const ToolRun guinier = Analyze({"--method", "guinier", "--dndc", kDnDc, "--json", file});
  EXPECT_EQ(r.status, guinier.status);
  EXPECT_EQ(r.err, guinier.err);
  json j = json::parse(r.out);
  EXPECT_EQ(j["routeChosen"], "fallback");
  const std::string reason = j["routeReason"];
  EXPECT_EQ(reason.rfind("The comparison of formalisms recommends no route for this file: ", 0), 0u)
      << reason;
  EXPECT_NE(reason.find("Guinier, first order, over every angle"), std::string::npos) << reason;
  // Once these two keys are gone the object must equal the explicit Guinier run's in full, as with
  // a recommended route.
  j.erase("routeChosen");
  j.erase("routeReason");
  EXPECT_EQ(j, json::parse(guinier.out));
  const ToolRun readable = Analyze({"--dndc", kDnDc, file});
  EXPECT_NE(readable.out.find("Method:  Guinier, order 1, angles 1 to 3 \u2014 the comparison of "
                              "formalisms recommends none for this file (no --method given)\n"),
            std::string::npos)
      << readable.out;
}

TEST_F(VorlaneAnalyze, RefusesABadFileOrOptionWithOneLineAndWritesNothing) {
  // A small valid file whose standard the tool has no ratio for. Run without --standard-rayleigh
  // it must be refused with a message that names the option to give.
  testing::GalParams benzene = testing::SmallGal();
  benzene.standardName = "BENZENE";
  WriteAll(Temp("BENZENE.GAL"), testing::BuildGal(benzene));

  struct Case {
    std::vector<std::string> args;
    std::string named;  // a part of the message that names the problem
  };
  // Several entries sit just outside a limit. The fixture has angles 1 to 13, so 14 is refused;
  // its solutions end at 5, so --kill-conc 6 is; and 0 is the solvent, which cannot be deleted.
  // 1e40 is a valid double but above the largest float, about 3.4e38. In "2:1,3:20" the first
  // point is good and the message must name the second.
  const std::vector<Case> cases = {
      {{Temp("BENZENE.GAL").string()}, "--standard-rayleigh"},
      {{"--method", "kratky", kFixture}, "kratky"},
      {{"--method", "zimm", "--order", "3", kFixture}, "--order"},
      {{"--method", "guinier", "--auto-range", "--guinier-order", "3", kFixture},
       "--guinier-order"},
      {{"--method", "guinier", "--auto-range", "--angles", "1:5", kFixture}, "--auto-range"},
      {{"--method", "debye", "--auto-range", kFixture}, "--auto-range"},
      {{"--method", "debye", "--order", "2", kFixture}, "--order"},
      {{"--method", "berry", "--guinier-order", "2", kFixture}, "--guinier-order"},
      {{"--method", "guinier", "--order", "2", "--guinier-order", "2", kFixture},
       "--guinier-order"},
      {{"--method", "zimm", "--grid", "50:2000:5:50", kFixture}, "--grid"},
      {{"--method", "berry", "--angles", "1:14", kFixture}, "14"},
      {{"--method", "guinier", "--angles", "3", kFixture}, "--angles"},
      {{"--method", "guinier", "--angles", "1:14", kFixture}, "14"},
      {{"--method", "guinier", "--angles", "1:x", kFixture}, "1:x"},
      {{"--method", "guinier", "--guinier-order", "6", kFixture}, "--guinier-order"},
      {{"--method", "guinier", "--rg-order", "1.5", kFixture}, "1.5"},
      {{"--cr-order", "0", kFixture}, "--cr-order"},
      {{"--method", "debye", "--grid", "50:2000:0:50", kFixture},
       "The Rg step of the Debye grid must not be 0."},
      {{"--method", "debye", "--grid", "50:2000:5", kFixture}, "SMALL:LARGE:STEP:BAND"},
      {{"--method", "guinier", "--grid", "50:2000:5:50", kFixture}, "--grid applies"},
      {{"--method", "debye", "--angles", "1:5", kFixture}, "--angles"},
      {{"--dndc", "abc", kFixture}, "abc"},
      {{"--dndc", "1e40", kFixture}, "1e40"},
      {{"--dndc", "0", kFixture}, "--dndc"},
      {{"--standard-rayleigh", "-1e-5", Temp("BENZENE.GAL").string()}, "--standard-rayleigh"},
      {{"--kill-conc", "6", kFixture}, "6"},
      {{"--kill-conc", "0", kFixture}, "solvent"},
      {{"--kill-angle", "2,14", kFixture}, "14"},
      {{"--kill-point", "2-3", kFixture}, "2-3"},
      {{"--kill-point", "2:1,3:20", kFixture}, "3:20"},
      {{"--frobnicate", kFixture}, "frobnicate"},
      {{"--json"}, "FILE"},
      {{"--origin-conc", Temp("angle.txt").string(), kFixture}, "same file"},
      {{"--method", "guinier", "--rg-from", "sideways", kFixture}, "is not zero-conc or per-conc"},
      {{"--method", "guinier", "--rg-from", "zero-conc", "--rg-order", "2", kFixture},
       "--rg-order"},
      {{"--method", "guinier", "--rg-from", "zero-conc", "--zero-conc-order", "3", kFixture},
       "--zero-conc-order"},
      {{"--method", "guinier", "--rg-from", "zero-conc", "--order", "3", kFixture}, "order 1 or 2"},
      {{"--compare", "--rg-from", "zero-conc", kFixture}, "both routes"},
      // Without --method the route is the recommended one, which chooses its own ranges and
      // orders: the options that shape a route given are refused, not passed over.
      {{"--order", "2", kFixture}, "--order needs --method"},
      {{"--guinier-order", "2", kFixture}, "--guinier-order needs --method"},
      {{"--angles", "2:12", kFixture}, "--angles needs --method"},
      {{"--auto-range", kFixture}, "--auto-range needs --method"},
      {{"--grid", "50:2000:5:50", kFixture}, "--grid needs --method"},
      {{"--rg-order", "2", kFixture}, "--rg-order needs --method"},
      {{"--rg-from", "per-conc", kFixture}, "--rg-from needs --method"},
      {{"--zero-conc-order", "2", kFixture}, "--zero-conc-order needs --method"},
  };
  const fs::path results = Temp("results.txt");
  const fs::path byAngle = Temp("angle.txt");
  const fs::path byConc = Temp("conc.txt");
  for (const Case& k : cases) {
    std::string shown;
    for (const std::string& a : k.args) shown += a + " ";
    SCOPED_TRACE(shown);
    // Every run is also asked for its output files, so that "writes nothing" is put to the test:
    // the files would appear if the tool opened them before it had checked the other options.
    std::vector<std::string> args = {"--results-file", results.string(), "--origin-angle",
                                     byAngle.string()};
    // The one case that starts with --origin-conc aims it at angle.txt, the file --origin-angle
    // already names. A second --origin-conc here would stand in the way of that clash.
    if (k.args.front() != "--origin-conc")
      args.insert(args.end(), {"--origin-conc", byConc.string()});
    args.insert(args.end(), k.args.begin(), k.args.end());
    const ToolRun r = Analyze(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(k.named), std::string::npos) << r.err;
    ASSERT_FALSE(r.err.empty());
    // The first line feed is also the last character, so the message is one line, ended properly.
    // The check that stderr is not empty comes first, because size() - 1 would wrap round on an
    // empty string.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(results));
    EXPECT_FALSE(fs::exists(byAngle));
    EXPECT_FALSE(fs::exists(byConc));
  }

  // An output over the data file would destroy it.
  const std::string copy = Temp("COPY.GAL").string();
  // A copy is used because a tool that failed this test would overwrite the file, and the fixture
  // serves the other tests.
  fs::copy_file(kFixture, copy);
  const ToolRun r = Analyze({"--results-file", copy, copy});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("the data file itself"), std::string::npos) << r.err;
  // The refusal has to come before the file is opened for writing; a truncated copy would show
  // here.
  EXPECT_EQ(ReadAll(copy), ReadAll(kFixture));
}

TEST_F(VorlaneAnalyze, StandardRayleighOptionReadsAFileWithAnotherStandard) {
  testing::GalParams benzene = testing::SmallGal();
  benzene.standardName = "BENZENE";
  WriteAll(Temp("BENZENE.GAL"), testing::BuildGal(benzene));
  // The same file without the option is among the refused cases above. Here the ratio given must
  // also come back in the output as exactly the float 3.5e-5f.
  const json j = AnalyzeJson({"--standard-rayleigh", "3.5e-5", Temp("BENZENE.GAL").string()});
  EXPECT_EQ(j["standardName"], "BENZENE");
  ExpectSameFloat(j["standardRayleigh"], 3.5e-5f, "standardRayleigh");
}

// Kill lists may repeat and hold several indices; the file name after them is not swallowed.
// Each analysis option reaches the run with its own value: the tool's object is the core's
// analysis with the options set here by hand, bit for bit. Every value differs from its default
// and from its neighbours' (a grid step that is not its band, an Rg order that is not the c/R
// order, a point whose concentration is not its angle), so that one read for another shows.
TEST_F(VorlaneAnalyze, EachAnalysisOptionReachesTheRunWithItsOwnValue) {
  using M = fit::AngularMethod;
  // Each case pairs the command line with a function that makes the same settings on a default
  // BatchOptions. What a function leaves alone must therefore agree with the tool's own default.
  struct Case {
    std::vector<std::string> args;
    std::function<void(fit::BatchOptions&)> set;
  };
  const std::vector<Case> cases = {
      {{"--method", "zimm", "--order", "2", "--angles", "3:11"},
       [](fit::BatchOptions& o) {
         o.route.method = M::Zimm;
         o.route.order = 2;
         o.firstAngle = 3;
         o.lastAngle = 11;
       }},
      {{"--method", "guinier", "--guinier-order", "3", "--angles", "2:12"},
       [](fit::BatchOptions& o) {
         o.route.order = 3;
         o.firstAngle = 2;
         o.lastAngle = 12;
       }},
      {{"--method", "debye", "--grid", "100:200:0.5:2"},
       [](fit::BatchOptions& o) {
         o.route.method = M::Debye;
         // The four numbers are smallest Rg, largest Rg, step and band, in the order the option
         // takes them. All four differ, so two fields exchanged would change the fit.
         o.grid = {100, 200, 0.5f, 2};
       }},
      {{"--method", "guinier", "--rg-order", "2", "--dndc", kDnDc},
       [](fit::BatchOptions& o) { o.rgOrder = 2; }},
      {{"--cr-order", "2", "--dndc", kDnDc}, [](fit::BatchOptions& o) { o.cOverROrder = 2; }},
      {{"--dndc", "0.105", "--dndc-err", "0.004"},
       [](fit::BatchOptions& o) {
         o.dnDc = 0.105f;
         // 0.004 on 0.105 is about 3.8 %, which enters the error of Mw; that error is compared
         // below.
         o.dnDcErr = 0.004f;
       }},
      {{"--method", "berry", "--auto-range", "--rg-from", "zero-conc", "--zero-conc-order", "2"},
       [](fit::BatchOptions& o) {
         o.route.method = M::Berry;
         o.autoRange = true;
         o.route.rgFrom = fit::RgRoute::ZeroConc;
         o.route.zeroConc.concOrder = 2;
       }},
      {{"--kill-conc", "1", "--kill-angle", "3", "--kill-point", "2:5", "--kill-point", "4:2"},
       [](fit::BatchOptions& o) {
         o.killConcs = {1};
         o.killAngles = {3};
         // The pairs are concentration, then angle. 2:5 and 4:2 do not mirror each other, so
         // reading them the wrong way round would delete 5:2 and 2:4 instead. Repeating the option
         // has to add to the list and not replace it.
         o.killPoints = {{2, 5}, {4, 2}};
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(Joined(k.args));
    fit::BatchOptions options;
    k.set(options);
    // Without --method the options go to the recommended route, which the run takes as it is.
    const bool given = std::find(k.args.begin(), k.args.end(), "--method") != k.args.end();
    AppState s;
    if (given) {
      s = Analysed(kFixture, options);
    } else {
      LoadDataSet(s, io::ReadRawDataFile(kFixture, io::FixedRayleighAnswers(std::nullopt)));
      // The options that come back are kept in place of those passed in: they hold the method,
      // order and route that were chosen, and the checks at the end of the loop read them.
      options = fit::RunRecommendedAnalysis(s, options).options;
      // Makes sure that the cases without --method do exercise the zero-concentration route on
      // this fixture.
      EXPECT_EQ(options.route.rgFrom, fit::RgRoute::ZeroConc);
    }
    std::vector<std::string> args = k.args;
    args.push_back(kFixture);
    const json j = AnalyzeJson(args);
    // Solution 2 is the row to look at: --kill-angle 3 and --kill-point 2:5 both fall in it.
    ExpectSameFloats(j["intensity"][2], s.data.intensity[2], 1, 13, "intensity[2]");
    ExpectSameFloats(j["rgApp"], s.rgApp, 0, 6, "rgApp");
    ExpectSameFloats(j["rq0"], s.rq0, 0, 6, "rq0");
    ExpectSameFloat(j["rgZero"], s.rgZero, "rgZero");
    ExpectSameFloat(j["cOverRZero"], s.cOverRZero, "cOverRZero");
    ExpectSameFloat(j["cOverRSlope"], s.cOverRSlope, "cOverRSlope");
    // The orders are taken from the analysed state, since --rg-order and --cr-order change them
    // and the errors belong to the lines that were fitted.
    const fit::TwoStepUncertainties u = fit::ComputeUncertainties(s, s.rgvsCOrder, s.ivsCOrder);
    // An error that cannot be given is an empty optional in the core and null in the JSON. This
    // maps the one to the other, so that a missing error is compared too and not skipped.
    const auto orNull = [](const std::optional<double>& v) { return v ? json(*v) : json(); };
    EXPECT_EQ(j["rgZeroErr"], orNull(u.rgZeroErr));
    EXPECT_EQ(j["cOverRSlopeErr"], orNull(u.cOverRSlopeErr));
    ExpectSameFloat(j["dnDcErr"], options.dnDcErr, "dnDcErr");
    // Without dn/dc these keys are null, while the state holds plain floats, so there is nothing
    // to compare.
    if (options.dnDc) {
      ExpectSameFloat(j["mw"], s.mw, "mw");
      ExpectSameFloat(j["a2"], s.a2, "a2");
      EXPECT_EQ(j["mwErr"], orNull(u.mwErr));
      EXPECT_EQ(j["a2Err"], orNull(u.a2Err));
    }
    EXPECT_EQ(j["method"], fit::MethodKey(options.route.method));
    // The Debye fit has no polynomial order and the tool reports 0 for it. options.route.order
    // still holds a number for it, so it cannot be used there.
    EXPECT_EQ(j["order"], options.route.method == M::Debye ? 0 : options.route.order);
    EXPECT_EQ(j["rgFrom"], options.route.rgFrom == fit::RgRoute::ZeroConc ? "zeroConc" : "perConc");
    if (options.route.rgFrom == fit::RgRoute::ZeroConc) {
      EXPECT_EQ(j["zeroConcLine"]["concOrder"], options.route.zeroConc.concOrder);
    }
  }
}

TEST_F(VorlaneAnalyze, KillListsAddUp) {
  // Two solutions are left, too few for Rg vs c: the run says that it gives no Rg.
  const ToolRun r = Analyze({"--kill-conc", "2", "--kill-conc", "4,5", "--json", kFixture});
  EXPECT_EQ(r.status, batch::kNotComputed) << r.err;
  const json j = json::parse(r.out);
  // fit::kOverdetermined comes twice, once for each of the two lines against concentration, after
  // one message for each deleted solution in order of their numbers.
  EXPECT_EQ(j["messages"], json::array({"Concentration #2 apparently skipped earlier.",
                                        "Concentration #4 apparently skipped earlier.",
                                        "Concentration #5 apparently skipped earlier.",
                                        fit::kOverdetermined, fit::kOverdetermined}));
  // The result is null and the status field gives the reason, while the output stays valid JSON,
  // so a program can still read what the run did find.
  EXPECT_EQ(j["rgZero"], nullptr);
  EXPECT_EQ(j["status"], "rg-not-computed");
}

// The date line may differ between two runs, so it is cut before their blocks are compared.
// Everything from its label to the end of its CRLF goes; the 2 is the length of that line end. A
// block without the label comes back unchanged.
std::string WithoutDateLine(const std::string& block) {
  const size_t at = block.find("      Analyzed on:  ");
  if (at == std::string::npos) return block;
  return block.substr(0, at) + block.substr(block.find("\r\n", at) + 2);
}

TEST_F(VorlaneAnalyze, ResultsFileGetsOneBlockPerRunAndKeepsTheEarlierOnes) {
  const fs::path results = Temp("results.txt");
  const std::vector<std::string> args = {"--dndc",         kDnDc,    "--results-file",
                                         results.string(), "--json", kFixture};
  const ToolRun first = Analyze(args);
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string one = ReadAll(results);
  const json j = json::parse(first.out);

  // The block is that of the analysed state.
  EXPECT_EQ(one.find(std::string(64, '*') + "\r\nName of this File:  " + results.string()), 0u);
  // The route recommended for the fixture's coil, as the run says in its Method line.
  EXPECT_NE(one.find("       Fit method:  Berry; Rg from the zero-concentration line (Berry 2, "),
            std::string::npos)
      << one;
  EXPECT_NE(one.find("  (dn/dc)/mL-g^-1:  0.11\r\n"), std::string::npos);
  // The printed number is rebuilt from the JSON. Narrowing back to float loses nothing, since the
  // JSON holds the widened float, so both forms must show the same result.
  EXPECT_NE(one.find("Molecular Wt:  " + text::PrintForm(j["mw"].get<float>()) + "\r\n"),
            std::string::npos);
  EXPECT_NE(one.find("Rg/Angstrom:  " + text::PrintForm(j["rgZero"].get<float>()) + "\r\n"),
            std::string::npos);

  const ToolRun second = Analyze(args);
  ASSERT_EQ(second.status, 0) << second.err;
  const std::string two = ReadAll(results);
  ASSERT_GT(two.size(), one.size());
  // The first block must still be there byte for byte at the start. What follows it is the second
  // run's block, equal to the first but for the date, so the file is added to and not rewritten.
  EXPECT_EQ(two.substr(0, one.size()), one);
  EXPECT_EQ(WithoutDateLine(two.substr(one.size())), WithoutDateLine(one));
}

// A comparison writes the worksheets as an analysis does.
TEST_F(VorlaneAnalyze, WritesBothWorksheetsOfTheScreenedData) {
  // Only the deletion is set. The worksheets hold the screened data and no fitted results, so the
  // Guinier state made here serves for a run on the recommended route and for a comparison alike.
  fit::BatchOptions options;
  options.killPoints = {{3, 5}};
  const AppState s = Analysed(kFixture, options);
  for (const std::vector<std::string>& mode :
       {std::vector<std::string>{}, std::vector<std::string>{"--compare"}}) {
    SCOPED_TRACE(Joined(mode));
    const fs::path byAngle = Temp("angle.txt");
    const fs::path byConc = Temp("conc.txt");
    std::vector<std::string> args = {"--kill-point",   "3:5",           "--origin-angle",
                                     byAngle.string(), "--origin-conc", byConc.string(),
                                     kFixture};
    args.insert(args.end(), mode.begin(), mode.end());
    const ToolRun r = Analyze(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // The whole file is compared with the core's own text, line ends included.
    EXPECT_EQ(ReadAll(byAngle), io::OriginWorksheet(s.data, io::WorksheetLayout::ByAngle));
    EXPECT_EQ(ReadAll(byConc), io::OriginWorksheet(s.data, io::WorksheetLayout::ByConc));
    // Removed so that the second mode cannot pass on files left over from the first.
    fs::remove(byAngle);
    fs::remove(byConc);
  }
}

TEST_F(VorlaneAnalyze, AFileThatCannotBeWrittenGivesStatusOneNamingThePath) {
  for (const char* option : {"--results-file", "--save-session"}) {
    SCOPED_TRACE(option);
    // The folder does not exist, so the file cannot be created. Status 1 sets this apart from
    // status 2, which the tests here expect for bad options and unusable input. The space in the
    // name also tries the path's way to the tool and back in the message.
    const std::string path = Temp("no such folder").string() + "/output";
    const ToolRun r = Analyze({option, path, kFixture});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(path));
  }
}

// The readable form: a row per solution, the extrapolated row, Rg, and Mw and A2 only with
// dn/dc, every number in the display form.
TEST_F(VorlaneAnalyze, ReadableSummaryShowsTheAnalysisInDisplayForm) {
  // The Guinier route, whose messages are checked below.
  const std::vector<std::string> args = {"--method",    "guinier", "--dndc", kDnDc,
                                         "--kill-conc", "3",       kFixture};
  // The JSON run supplies the numbers and the readable run must show them. That ties the two forms
  // together without writing fitted values into the test.
  const json j = AnalyzeJson(args);
  const ToolRun r = Analyze(args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Rg = " + text::DisplayForm(j["rgZero"].get<float>()) + " Angstrom\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Mw = " + text::DisplayForm(j["mw"].get<float>()) + " g/mol"),
            std::string::npos);
  EXPECT_NE(r.out.find("A2 = " + text::DisplayForm(j["a2"].get<float>()) + " mL mol g^-2\n"),
            std::string::npos);
  // Starts at 1, as the solvent has no row. A row is two spaces, the concentration filled up to 16
  // characters, then the radius: "0.001" would get 11 spaces. The deleted solution 3 is included
  // and must show its radius of 0.
  for (int c = 1; c <= 5; ++c) {
    const std::string conc = text::DisplayForm(j["conc"][c].get<float>());
    const std::string rg = text::DisplayForm(j["rgApp"][c].get<float>());
    EXPECT_NE(r.out.find("  " + conc + std::string(16 - conc.size(), ' ') + rg), std::string::npos)
        << c << "\n"
        << r.out;
  }
  EXPECT_NE(r.out.find("Concentration #3 apparently skipped earlier."), std::string::npos);
  // The readable form says more than the message list: which solution is missing from the Rg line
  // and why.
  EXPECT_NE(r.out.find("  Concentration 3 has no Rg,app and is left out of Rg vs c: no live "
                       "reading in the angle range.\n"),
            std::string::npos)
      << r.out;

  // Without dn/dc no Mw or A2 is given (the diagnostics may still name 2 A2 Mw c, a number
  // that needs no dn/dc).
  const ToolRun bare = Analyze({kFixture});
  ASSERT_EQ(bare.status, 0) << bare.err;
  // The patterns with " =" and the units are looked for separately, so neither a value without its
  // label nor a label with a blank value slips through.
  EXPECT_EQ(bare.out.find("Mw ="), std::string::npos) << bare.out;
  EXPECT_EQ(bare.out.find("A2 ="), std::string::npos) << bare.out;
  EXPECT_EQ(bare.out.find("g/mol"), std::string::npos) << bare.out;
  EXPECT_EQ(bare.out.find("mL mol g^-2"), std::string::npos) << bare.out;
}

TEST_F(VorlaneAnalyze, ADebyeBestPointOnTheEdgeOfTheGridIsNamedInBothOutputs) {
  // The fixture's radii all lie above 120 A.
  const std::vector<std::string> args = {"--method", "debye", "--grid", "50:120:1:20", kFixture};
  std::vector<std::string> withJson = args;
  const json j = AnalyzeJson(withJson);
  ASSERT_EQ(j["gridEdge"].size(), 6u);
  EXPECT_EQ(j["gridEdge"][0], json::array());  // the solvent is not fitted
  // The true radius of 150 lies beyond the grid's 120, so each solution's best point is the last
  // Rg on offer. Only the high Rg edge may be named.
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(j["gridEdge"][c], json::array({"rgHigh"})) << c;
  const ToolRun r = Analyze(args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("  Concentration 1: At the edge of the grid: widen the Rg range above 120 "
                       "A; the best fit may lie outside it.\n"),
            std::string::npos)
      << r.out;

  // A grid that holds the best points says nothing of edges.
  const json inside = AnalyzeJson({"--method", "debye", "--grid", "100:200:0.5:2", kFixture});
  // With the grid from 100 to 200 the entries are empty lists. Without a grid, as in a Guinier
  // run, gridEdge as a whole is null; the two must not be confused by a reader.
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(inside["gridEdge"][c], json::array()) << c;
}

TEST_F(VorlaneAnalyze, AFileOfAnotherKindIsRefusedAtOnceWithoutAdviceAboutTheStandard) {
  std::string notes;
  // Twelve lines are more than the six that come before the readings in a data file, so the notes
  // cannot be refused merely for being too short for a header.
  for (int i = 0; i < 12; ++i) notes += "note " + std::to_string(i) + ": no readings here\n";
  WriteAll(Temp("NOTES.GAL"), notes);
  // The length is given because the bytes include zeros, at which a string made from the literal
  // alone would stop.
  WriteAll(Temp("PICTURE.GAL"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x05\0", 21));
  for (const char* file : {"NOTES.GAL", "PICTURE.GAL"}) {
    SCOPED_TRACE(file);
    const ToolRun r = Analyze({Temp(file).string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("does not look like a raw data file"), std::string::npos) << r.err;
    // A supplied ratio would not help with a file of another kind, so the advice that suits an
    // unknown standard must not appear here.
    EXPECT_EQ(r.err.find("--standard-rayleigh"), std::string::npos) << r.err;
  }
}

TEST_F(VorlaneAnalyze, AReadingEqualToTheSolventsIsSetAsideAndTheFileAnalysedAsIfItWereDeleted) {
  // The fixture with concentration 3 at angle 5 equal to the solvent's reading.
  const std::string text = ReadAll(kFixture);
  // Read unchanged, to supply the angle that the edited line is checked against further down.
  const DataSet plain = io::ReadRawDataFile(kFixture, io::FixedRayleighAnswers(std::nullopt));
  std::vector<std::string> lines;
  // Splits on CRLF. When there is no further line end, find gives npos, substr takes the rest and
  // the loop stops. A line end at the very end of the file adds no empty line.
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 2;
  }
  // Angle blocks start after the header (4 lines), the counts and the concentrations.
  std::string& row = lines.at(6 + 4);
  // The line chosen is number 6 + 4 counted from 0: four header lines, the counts and the
  // concentrations make six, then comes one line for each angle, and angle 5 is the fifth of them.
  // row is a reference, so what is done to it changes lines.
  std::vector<std::string> items;
  for (size_t start = 0;;) {
    const size_t comma = row.find(',', start);
    items.push_back(row.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Confirms that the line picked by counting is that of angle 5. If the layout of the fixture
  // changed, the test would stop here and not alter some other reading.
  ASSERT_EQ(std::stof(items[0]), plain.angleDeg[5]);
  // Item 0 is the angle and item 1 the solvent's reading, so solution c is at 1 + c and solution 3
  // at item 4.
  items[1 + 3] = items[1];  // concentration 3 reads what the solvent reads
  row.clear();
  // Put together again with commas between the items and none at the end; the CRLF ends are
  // restored below, so that only this one value differs from the fixture.
  for (size_t i = 0; i < items.size(); ++i) row += (i ? "," : "") + items[i];
  std::string changed;
  for (const std::string& l : lines) changed += l + "\r\n";
  WriteAll(Temp("SETASIDE.GAL"), changed);

  const json j = AnalyzeJson({"--dndc", kDnDc, Temp("SETASIDE.GAL").string()});
  // The pair is concentration, then angle, both numbered as in the options.
  EXPECT_EQ(j["excludedReadings"], json::array({json::array({3, 5})}));
  // The reference is the unchanged fixture with 3:5 deleted by option. Equal results show that the
  // value at a set-aside place has no influence on any of the fits.
  const json deleted = AnalyzeJson({"--dndc", kDnDc, "--kill-point", "3:5", kFixture});
  for (const char* key : {"rgApp", "rq0", "rgZero", "cOverRZero", "cOverRSlope", "mw", "a2"}) {
    EXPECT_EQ(j[key], deleted[key]) << key;
  }
  // A deletion asked for is not reported as set aside: the list holds what the tool left out by
  // itself.
  EXPECT_EQ(deleted["excludedReadings"], json::array());
  const ToolRun r = Analyze({Temp("SETASIDE.GAL").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  // The solution's reading less the solvent's is 0, so R is 0 and c/R would be a division by zero.
  // The readable form must say so and name the place.
  EXPECT_NE(r.out.find("set aside (R = 0, no c/R): concentration 3 at angle 5"), std::string::npos)
      << r.out;
}

TEST_F(VorlaneAnalyze, VersionAnswersWithoutAFile) {
  const ToolRun r = Analyze({"--version"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("vorlane-analyze ", 0), 0u) << r.out;
  EXPECT_EQ(r.err, "");
}

TEST_F(VorlaneAnalyze, EverySampleGivesAReadableSummaryByBothMethods) {
  std::vector<fs::path> samples;
  // The samples are found by their extension, so a new .GAL file put there is covered without a
  // change here. The check that the list is not empty keeps the test from passing on an empty
  // folder.
  for (const auto& entry : fs::directory_iterator(VORLANE_SAMPLES_DIR)) {
    if (entry.path().extension() == ".GAL") samples.push_back(entry.path());
  }
  ASSERT_FALSE(samples.empty());
  for (const fs::path& sample : samples) {
    for (const char* method : {"guinier", "debye"}) {
      SCOPED_TRACE(sample.filename().string() + " " + method);
      const ToolRun r = Analyze({"--method", method, "--dndc", "0.11", sample.string()});
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "");
      EXPECT_NE(r.out.find("\nRg = "), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("\nMw = "), std::string::npos) << r.out;
      // No sample may cause a message under either method. A new sample that does would fail here
      // even if its results were good.
      EXPECT_EQ(r.out.find("Messages:"), std::string::npos) << r.out;
    }
  }
}

// Gives the names directly inside the folder, without contents or what lies in subfolders.
// Compared before and after a run it shows files created or removed, but not a file written over;
// tests that care about that also compare the text.
std::set<fs::path> Listing(const fs::path& dir) {
  std::set<fs::path> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// A refusal: status 2, nothing on stdout, one line on stderr that holds says.
void ExpectRefusal(const ToolRun& r, const std::string& says) {
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("vorlane-analyze: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
  // Exactly one line feed, as the last character.
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

// A session saved with an analysis replays through --session to the same results bit for bit:
// the deletions (steps in the order the analysis makes them whatever the order of the options),
// each concentration's range and order, the grid, dn/dc with its error and the standard's
// Rayleigh ratio, which the file alone does not give.
TEST_F(VorlaneAnalyze, ASavedSessionReplaysToTheSameResultsBitForBit) {
  // Covers a ratio given on the command line: the data file cannot supply it, so the replay can
  // only get it from the session.
  testing::GalParams benzene = testing::SmallGal();
  benzene.standardName = "BENZENE";
  WriteAll(Temp("BENZENE.GAL"), testing::BuildGal(benzene));
  const std::string sample = std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL";
  const std::string dusty = Temp("DUSTY.GAL").string();
  WriteAll(dusty, testing::CoilSeriesGal(FallingRadii(true)));
  const json reading23 = {{"kill", "reading"}, {"conc", 2}, {"angle", 3}};
  // Builds one deletion step as the session file stores it, with a concentration and an angle.
  const auto reading = [](int conc, int angle) {
    return json{{"kill", "reading"}, {"conc", conc}, {"angle", angle}};
  };
  struct Case {
    std::vector<std::string> args;  // the data file last
    json screening;
  };
  // The first case names a reading, then an angle, then a concentration, but expects them stored
  // as concentration, angle, reading. In the last one the reading deleted by hand, 4:6, comes
  // before the two that the dust screen finds.
  const std::vector<Case> cases = {
      {{"--method", "guinier", "--kill-point", "2:3", "--kill-angle", "13", "--kill-conc", "4",
        "--angles", "1:12", "--guinier-order", "2", "--dndc", kDnDc, "--dndc-err", "0.0022",
        kFixture},
       json::array(
           {{{"kill", "conc"}, {"conc", 4}}, {{"kill", "angle"}, {"angle", 13}}, reading23})},
      {{"--method", "berry", "--order", "2", "--auto-range", "--kill-point", "2:1", "--dndc",
        "0.11", sample},
       json::array({json{{"kill", "reading"}, {"conc", 2}, {"angle", 1}}})},
      {{"--method", "debye", "--grid", "100:200:1:5", "--kill-point", "2:3", "--dndc", kDnDc,
        kFixture},
       json::array({reading23})},
      {{"--standard-rayleigh", "3.5e-5", "--dndc", "0.11", Temp("BENZENE.GAL").string()},
       json::array()},
      // No method: the recommended route, after a deletion and the dust screen it judges by.
      {{"--kill-point", "4:6", "--find-dust", "--dndc", kDnDc, dusty},
       json::array({reading(4, 6), reading(2, 1), reading(5, 3)})},
  };
  const std::string session = Temp("run.vsession").string();
  for (const Case& k : cases) {
    SCOPED_TRACE(Joined(k.args));
    // The save option goes after the data file, so k.args.back() still names that file for the
    // check of the session object.
    std::vector<std::string> saving = k.args;
    saving.insert(saving.end(), {"--save-session", session});
    const json original = AnalyzeJson(saving);
    // Looks into the file itself. A replay that reached the right numbers would not show in what
    // form and order the steps were stored.
    EXPECT_EQ(json::parse(ReadAll(session))["screening"], k.screening);
    const json replayed = AnalyzeJson({"--session", session});
    // intensity brings in every deletion, since deleted readings are negative, and
    // standardRayleigh the ratio that came from the option. Equality is that of JSON values, with
    // no tolerance.
    for (const char* key :
         {"rgApp", "rq0", "rgZero", "cOverRZero", "cOverRSlope", "mw", "a2", "mwErr", "dnDcErr",
          "intensity", "standardRayleigh", "method", "order", "angles"}) {
      EXPECT_EQ(replayed[key], original[key]) << key;
    }
    // The whole object is compared, so an unexpected field fails as well. The two paths must come
    // back as they were given.
    EXPECT_EQ(replayed["session"], json({{"path", session},
                                         {"dataFile", k.args.back()},
                                         {"matchesRecorded", true},
                                         {"differences", json::array()}}));
    fs::remove(session);
  }
}

// The readable summary ends by saying whether the replay gave the recorded results, and names
// those it did not give.
TEST_F(VorlaneAnalyze, AReplayNamesTheRecordedResultsItDoesNotGive) {
  const std::string session = Temp("run.vsession").string();
  // Run for the session it writes; the JSON it returns is not needed.
  AnalyzeJson({"--dndc", kDnDc, "--save-session", session, kFixture});
  const ToolRun same = Analyze({"--session", session});
  ASSERT_EQ(same.status, 0) << same.err;
  EXPECT_NE(same.out.find("\nReplayed session " + session +
                          ": the results equal the recorded ones bit for bit.\n"),
            std::string::npos)
      << same.out;

  json edited = json::parse(ReadAll(session));
  // Two recorded results are altered and neither the settings nor the data file, so the replay
  // gives the original numbers and must find just these two different.
  edited["results"]["rgApp"][3] = edited["results"]["rgApp"][3].get<double>() + 1;
  edited["results"]["mw"] = 1e5;
  WriteAll(session, edited.dump());
  const ToolRun differs = Analyze({"--session", session});
  // A difference from the record is reported and is not an error: the replay itself worked.
  ASSERT_EQ(differs.status, 0) << differs.err;
  // Elements of a list are named with their index and single values by their key alone. The line
  // end after mw shows that nothing else differed.
  EXPECT_NE(differs.out.find("\nReplayed session " + session +
                             ": these differ from the recorded results: rgApp[3], mw\n"),
            std::string::npos)
      << differs.out;
  const json j = AnalyzeJson({"--session", session});
  EXPECT_EQ(j["session"]["matchesRecorded"], false);
  EXPECT_EQ(j["session"]["differences"], json::array({"rgApp[3]", "mw"}));
}

// A session that cannot be used is refused with one line and nothing written; a data file that
// has changed is refused unless --ignore-changed-data is given, which replays it with a warning.
TEST_F(VorlaneAnalyze, DamagedSessionsAndChangedDataFilesAreRefusedWithOneLine) {
  // Two copies, because each session is tied to its own data file: one stays as it was for the
  // damaged sessions, the other is altered after its session has been saved.
  fs::copy_file(kFixture, Temp("DATA.GAL"));
  fs::copy_file(kFixture, Temp("CHANGED.GAL"));
  const std::string good = Temp("good.vsession").string();
  const std::string changed = Temp("changed.vsession").string();
  AnalyzeJson(
      {"--kill-point", "2:3", "--dndc", kDnDc, "--save-session", good, Temp("DATA.GAL").string()});
  AnalyzeJson({"--dndc", kDnDc, "--save-session", changed, Temp("CHANGED.GAL").string()});
  // Concentration 1 at 30 degrees reads a little more.
  std::string data = ReadAll(Temp("CHANGED.GAL"));
  // The commas on both sides make the search match a whole field and not part of a longer number.
  // The assertion keeps replace from being called with npos if the fixture changes.
  const size_t at = data.find(",111063.815,");
  ASSERT_NE(at, std::string::npos);
  // Twelve characters, commas included, are replaced. The reading rises by 0.085, which is small
  // but about eleven float steps at that size (one is 0.0078), so it is not lost when the value is
  // read.
  WriteAll(Temp("CHANGED.GAL"), data.replace(at, 12, ",111063.9,"));

  const std::string text = ReadAll(good);
  // Parses the good session afresh for each variant, so the edits do not add up and each case has
  // one defect. It writes the result under its own name and returns the path.
  const auto variant = [&](const std::string& name, const std::function<void(json&)>& edit) {
    json j = json::parse(text);
    edit(j);
    WriteAll(Temp(name), j.dump(2));
    return Temp(name).string();
  };
  // Cutting the text in half leaves the outer JSON object open, so it cannot be parsed.
  WriteAll(Temp("truncated.vsession"), text.substr(0, text.size() / 2));
  // says holds the message without what surrounds it: a refusal is searched for it, a warning must
  // equal it once the program's name and the ending are added. shows is used only where the status
  // is 0.
  struct Case {
    std::string label;
    std::vector<std::string> args;
    int status;
    std::string says;   // on stderr
    std::string shows;  // on stdout, for a replay
  };
  const std::vector<Case> cases = {
      {"truncated",
       {"--session", Temp("truncated.vsession").string()},
       2,
       "is not a session Vorlane can open: it is not valid JSON",
       ""},
      {"unknown version",
       {"--session", variant("v7.vsession", [](json& j) { j["version"] = 7; })},
       2,
       "its format version 7 is not one this program knows",
       ""},
      {"index out of range",
       {"--session",
        variant("angle14.vsession",
                [](json& j) {
                  // Appended after the good deletion 2:3 that the session already holds. The step
                  // is well formed as JSON and fails against the data file, which has 13 angles.
                  j["screening"].push_back({{"kill", "reading"}, {"conc", 2}, {"angle", 14}});
                })},
       2,
       "does not fit the data file: Kill reading 2:14: the file has angles 1 to 13.",
       ""},
      {"data file missing",
       {"--session", variant("gone.vsession",
                             [&](json& j) {
                               // Both ways of finding the data must be spoilt. With only the full
                               // path changed, the relative one would still lead to DATA.GAL
                               // beside the session. The message has to name both places, the
                               // second worked out from the session's folder.
                               j["dataFile"]["path"] = Temp("GONE.GAL").string();
                               j["dataFile"]["relativePath"] = "old/GONE.GAL";
                             })},
       2,
       "found neither at " + Temp("GONE.GAL").string() + " nor at " + Temp("old/GONE.GAL").string(),
       ""},
      {"no session", {"--session", Temp("none.vsession").string()}, 2, "cannot be read", ""},
      {"data file changed",
       {"--session", changed},
       2,
       "The data file " + Temp("CHANGED.GAL").string() +
           " has changed since the session was saved; give --ignore-changed-data",
       ""},
      {"data file changed, ignored",
       {"--session", changed, "--ignore-changed-data"},
       0,
       "warning: the data file " + Temp("CHANGED.GAL").string() +
           " has changed since the session was saved; the session is replayed on it",
       ": these differ from the recorded results: rgApp[1], rq0[1], rgZero"},
  };
  const fs::path results = Temp("results.txt");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    std::vector<std::string> args = k.args;
    args.insert(args.end(), {"--results-file", results.string()});
    // Taken just before the run, after all variants were written, so what appears later is the
    // tool's doing.
    const std::set<fs::path> before = Listing(dir_);
    const ToolRun r = Analyze(args);
    if (k.status == 2) {
      // For a refusal the listing must be unchanged although --results-file was given: the session
      // and its data are checked before any output is opened.
      ExpectRefusal(r, k.says);
      EXPECT_EQ(Listing(dir_), before) << "the tool wrote a file";
      continue;
    }
    EXPECT_EQ(r.status, k.status) << r.err;
    // Compared as a whole, so the warning is the only thing on stderr.
    EXPECT_EQ(r.err, "vorlane-analyze: " + k.says + " as it is now.\n");
    EXPECT_NE(r.out.find(k.shows), std::string::npos) << r.out;
    // A replay with a warning still does its full work, the results file included.
    EXPECT_TRUE(fs::exists(results));
    fs::remove(results);
  }
}

// A session gives the data file and the analysis: options that describe another are refused,
// and so are outputs over the session or its data file, and a session saved with a comparison.
TEST_F(VorlaneAnalyze, SessionOptionsRefuseWhatContradictsThem) {
  const std::string data = Temp("DATA.GAL").string();
  // A copy, since some cases name the data file as an output and a wrong tool would write over it.
  fs::copy_file(kFixture, data);
  const std::string session = Temp("run.vsession").string();
  AnalyzeJson({"--save-session", session, data});
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // These cases carry complete argument lists. The empty strings check that a session option with
  // an empty name is reported as such and not treated as if it were absent.
  std::vector<Case> cases = {
      {{"--session", session, kFixture}, "--session cannot be combined with a data file"},
      {{"--session", session, "--results-file", session}, "is the session file itself"},
      {{"--session", session, "--origin-angle", data}, "is the data file itself"},
      {{"--session", ""}, "--session: the session file is not named"},
      {{"--save-session", "", data}, "--save-session: the session file is not named"},
      {{"--compare", "--save-session", Temp("c.vsession").string(), data},
       "--compare cannot be combined with --save-session"},
      {{"--save-session", data, data}, "--save-session: \"" + data + "\" is the data file itself"},
      {{"--save-session", Temp("r.txt").string(), "--results-file", Temp("r.txt").string(), data},
       "name the same file"},
      {{"--ignore-changed-data", data}, "--ignore-changed-data applies to --session only"},
      {{"--json"}, "FILE is required"},
  };
  // Each option here is valid by itself, so the refusal must come from joining it with --session.
  // An option of the tool that changes the analysis belongs in this list.
  for (const std::vector<std::string>& option :
       {std::vector<std::string>{"--method", "zimm"},
        {"--angles", "1:5"},
        {"--order", "2"},
        {"--guinier-order", "2"},
        {"--auto-range"},
        {"--grid", "50:2000:5:50"},
        {"--rg-order", "2"},
        {"--cr-order", "2"},
        {"--dndc", kDnDc},
        {"--dndc-err", "0.002"},
        {"--kill-conc", "2"},
        {"--kill-angle", "2"},
        {"--kill-point", "2:3"},
        {"--standard-rayleigh", "1e-5"},
        {"--compare"},
        {"--save-session", Temp("again.vsession").string()}}) {
    std::vector<std::string> args = {"--session", session};
    args.insert(args.end(), option.begin(), option.end());
    // The expected message names the option and goes on after the colon, where the tool says more
    // that the test leaves open. front() is the option's name; a value may follow it.
    cases.push_back({args, "--session cannot be combined with " + option.front() + ": "});
  }
  // Taken once, after the session was saved. Since every case must leave the folder alone, the
  // same listing serves for all of them.
  const std::set<fs::path> before = Listing(dir_);
  const std::string sessionText = ReadAll(session);
  for (const Case& k : cases) {
    SCOPED_TRACE(Joined(k.args));
    ExpectRefusal(Analyze(k.args), k.says);
    EXPECT_EQ(Listing(dir_), before) << "the tool wrote a file";
  }
  // The listing compares names only, so a session or data file written over would pass unseen in
  // the loop. Their contents are compared here.
  EXPECT_EQ(ReadAll(session), sessionText);
  EXPECT_EQ(ReadAll(data), ReadAll(kFixture));
}

}  // namespace

TEST_F(VorlaneAnalyze, JsonCarriesTheStandardErrorsAndTheGlobalZimmFitOfTheCore) {
  fit::BatchOptions options;
  options.dnDc = 0.110f;
  // 0.0022 on 0.110 is 2 %. K goes with the square of dn/dc, so this alone puts about 4 % into the
  // error of Mw, enough for the test to tell whether it was counted.
  options.dnDcErr = 0.0022f;
  const AppState s = Analysed(kFixture, options);
  const json j =
      AnalyzeJson({"--method", "guinier", "--dndc", kDnDc, "--dndc-err", "0.0022", kFixture});
  EXPECT_EQ(s.dnDcErr, 0.0022f) << "the analysis keeps its dn/dc uncertainty";
  // Both lines against concentration are first order, as the options leave them.
  const fit::TwoStepUncertainties u = fit::ComputeUncertainties(s, 1, 1);
  // All five are dereferenced below, so an absent one has to end the test here.
  ASSERT_TRUE(u.rgZeroErr && u.mwErr && u.a2Err && u.cOverRZeroErr && u.cOverRSlopeErr);
  EXPECT_DOUBLE_EQ(j["rgZeroErr"].get<double>(), *u.rgZeroErr);
  EXPECT_DOUBLE_EQ(j["mwErr"].get<double>(), *u.mwErr);
  EXPECT_DOUBLE_EQ(j["a2Err"].get<double>(), *u.a2Err);
  EXPECT_DOUBLE_EQ(j["cOverRZeroErr"].get<double>(), *u.cOverRZeroErr);
  EXPECT_DOUBLE_EQ(j["cOverRSlopeErr"].get<double>(), *u.cOverRSlopeErr);
  ASSERT_EQ(j["rgAppErr"].size(), static_cast<size_t>(s.data.numConcs));
  EXPECT_TRUE(j["rgAppErr"][0].is_null());  // the solvent
  EXPECT_GT(j["rgAppErr"][1].get<double>(), 0);

  // Fitted from the state's own screened data, K and dn/dc, which are what the tool has at that
  // point, so the two fits start from the same input.
  const fit::GlobalZimmFit g = fit::FitGlobalZimm(s.data, s.opticalK, s.dnDc, 0.0022f);
  ASSERT_TRUE(g.mw && g.rg && g.a2);
  EXPECT_DOUBLE_EQ(j["globalZimm"]["mw"].get<double>(), *g.mw);
  EXPECT_DOUBLE_EQ(j["globalZimm"]["rg"].get<double>(), *g.rg);
  EXPECT_DOUBLE_EQ(j["globalZimm"]["a2"].get<double>(), *g.a2);
  // Equal point counts show that both fits took in the same readings; close values alone could
  // hide one left out.
  EXPECT_EQ(j["globalZimm"]["nPoints"], g.nPoints);

  // The readable summary shows the same errors and says the dn/dc error is in.
  const ToolRun text = Analyze({"--dndc", kDnDc, "--dndc-err", "0.0022", kFixture});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("     = " + text::ValueWithError(s.mw, u.mwErr) +
                          " g/mol   (standard error)   (with the dn/dc error)"),
            std::string::npos)
      << text.out;
  // The number of points ties the readable line to the fit made above.
  EXPECT_NE(text.out.find("Global Zimm fit over " + std::to_string(g.nPoints)), std::string::npos);
}

TEST_F(VorlaneAnalyze, ADnDcErrorNeedsADnDcAndCannotBeNegative) {
  // Three ways to fail: no dn/dc for the error to belong to, a negative value and text that is not
  // a number. The negative value must be taken as the option's argument and then refused, with the
  // message naming --dndc-err.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--dndc-err", "0.002", kFixture},
        std::vector<std::string>{"--dndc", kDnDc, "--dndc-err", "-0.002", kFixture},
        std::vector<std::string>{"--dndc", kDnDc, "--dndc-err", "abc", kFixture}}) {
    const ToolRun run = Analyze(args);
    EXPECT_EQ(run.status, 2) << args[1];
    EXPECT_NE(run.err.find("--dndc-err"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
  }
  // The boundary is accepted: an uncertainty of 0 is the same as none.
  const json zero = AnalyzeJson({"--dndc", kDnDc, "--dndc-err", "0", kFixture});
  const json none = AnalyzeJson({"--dndc", kDnDc, kFixture});
  // The output gives 0, not null, for an uncertainty of zero.
  EXPECT_EQ(zero["dnDcErr"], 0);
  EXPECT_EQ(zero["mwErr"], none["mwErr"]);
}

// Zimm, Berry and ranges chosen from the data give what the core's batch analysis gives; the
// summary names the method and, for chosen ranges, each concentration's range.
TEST_F(VorlaneAnalyze, ZimmBerryAndChosenRangesGiveTheBatchAnalysisAndShowTheirRanges) {
  using M = fit::AngularMethod;
  const std::string sample = std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL";
  // An empty first stands for a range chosen from the data; it sets autoRange below. methodLine
  // ends in a line feed where the range was given, which shows that nothing follows it, and is
  // left open where it was chosen.
  struct Case {
    std::vector<std::string> args;
    M method;
    int16_t order;
    std::optional<int> first, last;
    std::string methodLine;
  };
  const std::vector<Case> cases = {
      {{"--method", "zimm", "--angles", "2:11"},
       M::Zimm,
       1,
       2,
       11,
       "Method:  Zimm, order 1, angles 2 to 11\n"},
      {{"--method", "zimm", "--auto-range"},
       M::Zimm,
       1,
       {},
       {},
       "Method:  Zimm, order 1, angles chosen from the data"},
      {{"--method", "berry", "--order", "2", "--auto-range"},
       M::Berry,
       2,
       {},
       {},
       "Method:  Berry, order 2, angles chosen from the data"},
      {{"--method", "guinier", "--guinier-order", "2", "--auto-range"},
       M::Guinier,
       2,
       {},
       {},
       "Method:  Guinier, order 2, angles chosen from the data"},
      {{"--method", "guinier", "--order", "3", "--angles", "1:12"},
       M::Guinier,
       3,
       1,
       12,
       "Method:  Guinier, order 3, angles 1 to 12\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(Joined(k.args));
    fit::BatchOptions options;
    options.route.method = k.method;
    options.route.order = k.order;
    options.firstAngle = k.first;
    options.lastAngle = k.last;
    // The two ways to set a range exclude each other, so one is derived from the other.
    options.autoRange = !k.first;
    options.dnDc = 0.11f;
    options.killPoints = {{2, 1}};  // solution 2 starts at angle 2
    const AppState s = Analysed(sample, options);
    const int numConcs = s.data.numConcs;
    std::vector<std::string> args = k.args;
    args.insert(args.end(), {"--dndc", "0.11", "--kill-point", "2:1", sample});
    const json j = AnalyzeJson(args);
    std::string name = fit::MethodName(k.method);
    // MethodName begins with a capital and the JSON key does not: "Zimm" becomes "zimm". The other
    // letters are left as they are.
    name[0] = static_cast<char>(std::tolower(name[0]));
    EXPECT_EQ(j["method"], name);
    EXPECT_EQ(j["order"], k.order);
    ExpectSameFloats(j["rgApp"], s.rgApp, 0, numConcs, "rgApp");
    ExpectSameFloats(j["rq0"], s.rq0, 0, numConcs, "rq0");
    ExpectSameFloat(j["rgZero"], s.rgZero, "rgZero");
    ExpectSameFloat(j["mw"], s.mw, "mw");
    ASSERT_EQ(j["angles"].size(), static_cast<size_t>(numConcs));
    EXPECT_TRUE(j["angles"][0].is_null());
    for (int c = 1; c < numConcs; ++c) {
      // A solution that was fitted has a positive R at q = 0. The stored range means something
      // only then, so it is checked before the range is compared.
      ASSERT_GT(s.rq0[c], 0) << c;
      EXPECT_EQ(j["angles"][c], json::array({s.guinierLow[c], s.guinierHigh[c]})) << c;
    }
    // A chosen range starts at the lowest live angle; a given one is the same for all.
    EXPECT_EQ(j["angles"][2][0], k.first.value_or(2));
    // Solution 1 lost no reading, so its chosen range must begin at angle 1, where that of
    // solution 2 begins at 2.
    EXPECT_EQ(j["angles"][1][0], k.first.value_or(1));

    const ToolRun r = Analyze(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(k.methodLine), std::string::npos) << r.out;
    if (!options.autoRange) {
      // With a given range the Method line says it once and the table has no column of ranges.
      EXPECT_EQ(r.out.find("Angles"), std::string::npos) << r.out;
      continue;
    }
    // The concentration table ends each row with its range.
    const std::vector<std::string> lines = Lines(r.out);
    for (int c = 1; c < numConcs; ++c) {
      const std::string conc = text::DisplayForm(s.data.conc[c]);
      const std::string start =
          "  " + conc + std::string(16 - conc.size(), ' ') + text::DisplayForm(s.rgApp[c]);
      const std::string range =
          std::to_string(s.guinierLow[c]) + " to " + std::to_string(s.guinierHigh[c]);
      // Looks for the row by its start, concentration and radius in their columns; that also shows
      // that the two stand together.
      const auto row = std::find_if(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return l.rfind(start, 0) == 0; });
      ASSERT_NE(row, lines.end()) << c << "\n" << r.out;
      // A row ends in two spaces and the range. For "1 to 9", six characters, the last eight of
      // the row are compared, so nothing may follow.
      EXPECT_EQ(row->substr(row->size() - range.size() - 2), "  " + range) << *row;
    }
  }
}

// Each row of the comparison is what the tool gives for that method over chosen ranges (the
// Debye row: over the grid given), to the bit, on the data as the deletions leave it; the data
// set and the global Zimm fit are those an analysis shows.
TEST_F(VorlaneAnalyze, EachRowOfTheComparisonIsThatMethodsOwnAnalysis) {
  struct Case {
    std::string file;
    std::vector<std::string> common;  // for the comparison and every single run
    std::vector<std::string> grid;    // for the comparison and the Debye run
  };
  // The fixture has a grid, a dn/dc error and a deletion of its own; the samples run with dn/dc
  // alone and the tool's default grid. Each list goes to both sides of the comparison, or the rows
  // could not be equal.
  std::vector<Case> cases = {{kFixture,
                              {"--dndc", kDnDc, "--dndc-err", "0.0022", "--kill-point", "2:3"},
                              {"--grid", "100:200:0.5:2"}}};
  for (const auto& entry : fs::directory_iterator(VORLANE_SAMPLES_DIR)) {
    if (entry.path().extension() == ".GAL") {
      cases.push_back({entry.path().string(), {"--dndc", "0.11"}, {}});
    }
  }
  ASSERT_GT(cases.size(), 1u);
  // Both routes to Rg: the apparent radii against c, then the zero-concentration line.
  std::vector<std::tuple<std::string, int, std::string>> kinds;
  // Fourteen rows: seven fits for each of the two routes, in the order the tool must list them,
  // since rows are matched to kinds by position.
  for (const char* route : {"perConc", "zeroConc"}) {
    for (const auto& [method, order] : std::vector<std::pair<std::string, int>>{{"guinier", 1},
                                                                                {"guinier", 2},
                                                                                {"zimm", 1},
                                                                                {"zimm", 2},
                                                                                {"berry", 1},
                                                                                {"berry", 2},
                                                                                {"debye", 0}}) {
      kinds.emplace_back(method, order, route);
    }
  }
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    std::vector<std::string> args = {"--compare", k.file};
    args.insert(args.end(), k.common.begin(), k.common.end());
    args.insert(args.end(), k.grid.begin(), k.grid.end());
    const json compare = AnalyzeJson(args);
    EXPECT_EQ(compare["file"], k.file);
    const json& rows = compare["compare"];
    ASSERT_EQ(rows.size(), kinds.size());
    int recommended = 0;
    // Declared outside the loop because the last single run is used again after it, for the keys
    // that do not depend on the method.
    json single;
    for (size_t i = 0; i < kinds.size(); ++i) {
      const auto& [method, order, route] = kinds[i];
      SCOPED_TRACE(method + " " + std::to_string(order) + " " + route);
      const json& row = rows[i];
      EXPECT_EQ(row["method"], method);
      EXPECT_EQ(row["order"], order);
      EXPECT_EQ(row["route"], route);
      std::vector<std::string> own = {k.file, "--method", method};
      own.insert(own.end(), k.common.begin(), k.common.end());
      // The Debye fit refuses both --order and --auto-range; it takes the grid instead. Every
      // other method is run with its order and a range chosen from the data, as in the comparison.
      if (method == "debye") {
        own.insert(own.end(), k.grid.begin(), k.grid.end());
      } else {
        own.insert(own.end(), {"--order", std::to_string(order), "--auto-range"});
      }
      if (route == "zeroConc") own.insert(own.end(), {"--rg-from", "zero-conc"});
      single = AnalyzeJson(own);
      // Null equals null, so without this check a row with no results would match a run with none
      // and the test would say nothing.
      ASSERT_TRUE(row["rgZero"].is_number() && row["mw"].is_number()) << row;
      for (const char* key : {"rgZero", "rgZeroErr", "mw", "mwErr", "a2", "a2Err"}) {
        EXPECT_EQ(row[key], single[key]) << key;
      }
      EXPECT_EQ(single["rgFrom"], route);
      if (method != "debye") {
        EXPECT_EQ(row["angles"], single["angles"]);
      }
      if (route == "zeroConc") {
        // The line the row's Rg comes from is the single run's, and the run says it uses it.
        EXPECT_EQ(single["zeroConcLine"]["use"], "rgZero");
        EXPECT_EQ(row["lineAngles"], single["zeroConcLine"]["angles"]);
        EXPECT_EQ(row["rgZero"], single["zeroConcLine"]["rg"]);
      }
      if (row["recommended"].get<bool>()) {
        ++recommended;
        EXPECT_EQ(compare["recommendation"]["method"], method);
        EXPECT_EQ(compare["recommendation"]["order"], order);
        EXPECT_EQ(compare["recommendation"]["route"], route);
      }
    }
    // Exactly one row is marked, and inside the loop that row was held against the recommendation
    // object, so the mark and the object cannot disagree.
    EXPECT_EQ(recommended, 1);
    EXPECT_FALSE(compare["recommendation"]["reason"].get<std::string>().empty());
    for (const char* key : {"conc", "q", "intensity", "cOverR", "excludedReadings", "opticalK",
                            "dnDcErr", "globalZimm"}) {
      // These describe the data after the deletions and the global fit, which no method changes,
      // so whichever single run came last will do.
      EXPECT_EQ(compare[key], single[key]) << key;
    }
  }
}

// The readable comparison: a line per method with the numbers of the JSON in display form, the
// recommended one marked and named with its reason; Mw and A2 only with dn/dc.
TEST_F(VorlaneAnalyze, ReadableComparisonShowsEveryMethodAndMarksTheRecommendedOne) {
  for (const bool withDnDc : {true, false}) {
    SCOPED_TRACE(withDnDc ? "with dn/dc" : "without dn/dc");
    std::vector<std::string> args = {"--compare", kFixture};
    if (withDnDc) args.insert(args.end(), {"--dndc", kDnDc});
    const json j = AnalyzeJson(args);
    const ToolRun r = Analyze(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    // Each value rounded to its error's two significant digits.
    // The Debye line has no standard error: "± n/a".
    const auto cell = [](const json& value, const json& err) {
      // Numbers in the table are shown with their errors, so the expected text is built from both
      // JSON values by the same core function. A null error becomes an empty optional.
      return text::ValueWithError(
          value.get<float>(),
          err.is_null() ? std::optional<double>() : std::optional<double>(err.get<double>()));
    };
    int marked = 0;
    for (const json& row : j["compare"]) {
      std::string name = row["method"].get<std::string>();
      name[0] = static_cast<char>(std::toupper(name[0]));
      // Names appear as "Zimm 2", but Debye stands alone, as it has no order.
      if (name != "Debye") name += " " + std::to_string(row["order"].get<int>());
      const bool line0 = row["route"] == "zeroConc";
      const std::string route = line0 ? "zero-conc. line" : "Rg,app vs c";
      SCOPED_TRACE(name + ", " + route);
      // Each name stands in the table twice, once for each route, so the route must follow it on
      // the same line. The two spaces after the name mark the end of its column.
      const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
        const size_t at = l.find(" " + name + "  ");
        return at != std::string::npos && l.find("  " + route + "  ", at) != std::string::npos;
      });
      ASSERT_NE(line, lines.end()) << r.out;
      // Both sides are truth values: the line starts with the mark exactly when the JSON calls the
      // row recommended. An extra mark fails as well as a missing one.
      EXPECT_EQ(line->rfind("  *", 0) == 0, row["recommended"].get<bool>()) << *line;
      marked += line->rfind("  *", 0) == 0;
      EXPECT_NE(line->find(cell(row["rgZero"], row["rgZeroErr"])), std::string::npos) << *line;
      EXPECT_NE(line->find("  " + text::DisplayForm(row["qRgMax"].get<float>()) + "  "),
                std::string::npos)
          << *line;
      const std::string points = "  " + std::to_string(row["points"].get<int>());
      EXPECT_EQ(line->substr(line->size() - points.size()), points) << *line;
      if (withDnDc) {
        // The search for A2 starts where Mw was found, which fixes the order of the columns and
        // keeps a like-looking number further left from being taken for it.
        const size_t mw = line->find("  " + cell(row["mw"], row["mwErr"]) + "  ");
        ASSERT_NE(mw, std::string::npos) << *line;
        EXPECT_NE(line->find("  " + cell(row["a2"], row["a2Err"]) + "  ", mw), std::string::npos)
            << *line;
      } else {
        for (const char* key : {"mw", "mwErr", "a2", "a2Err"}) EXPECT_TRUE(row[key].is_null());
        // A lone dash stands in the table where the JSON has null.
        EXPECT_NE(line->find("  -  "), std::string::npos) << *line;
      }
      // What follows applies to the recommended row alone: its sentence below the table and its
      // agreement with the polymer.
      if (!row["recommended"].get<bool>()) continue;
      EXPECT_NE(r.out.find("\nRecommended: " + name + ", " +
                           (line0 ? "zero-concentration line" : "per concentration") + ": " +
                           j["recommendation"]["reason"].get<std::string>() + "\n"),
                std::string::npos)
          << r.out;
      // The fixture is a Debye coil at q Rg below 0.43: the method recommended for it gives its
      // polymer back within the Berry line's limits (see RecoversThePolymerTheFixtureWasMadeFrom).
      EXPECT_LT(RelativeError(row["rgZero"].get<double>(), kRg), 0.005) << row["rgZero"];
      if (withDnDc) {
        EXPECT_LT(RelativeError(row["mw"].get<double>(), kMw), 0.005) << row["mw"];
        EXPECT_LT(RelativeError(row["a2"].get<double>(), kA2), 0.01) << row["a2"];
      }
    }
    EXPECT_EQ(marked, 1);
    // K needs dn/dc, so it is null in just the runs without one. The comparison of two truth
    // values covers both passes of the loop.
    EXPECT_EQ(j["opticalK"].is_null(), !withDnDc);
    EXPECT_EQ(r.out.find("  Mw = ") != std::string::npos, withDnDc);  // the global Zimm fit's
  }
}

TEST_F(VorlaneAnalyze, CompareRefusesTheOptionsOfASingleAnalysisAndBadDeletions) {
  const fs::path results = Temp("results.txt");
  const fs::path byAngle = Temp("angle.txt");
  struct Case {
    std::vector<std::string> args;
    std::string named;
  };
  // The first eight are options that settle a single analysis, each valid without --compare. The
  // rest are bad input that the comparison itself has to check: solution 6 of 5, the solvent, and
  // Rg steps that are 0 or too small.
  const std::vector<Case> cases = {
      {{"--method", "berry"}, "--compare cannot be combined with --method"},
      {{"--angles", "1:5"}, "--compare cannot be combined with --angles"},
      {{"--order", "2"}, "--compare cannot be combined with --order"},
      {{"--guinier-order", "2"}, "--compare cannot be combined with --guinier-order"},
      {{"--auto-range"}, "--compare cannot be combined with --auto-range"},
      {{"--rg-order", "2"}, "--compare cannot be combined with --rg-order"},
      {{"--cr-order", "2"}, "--compare cannot be combined with --cr-order"},
      {{"--results-file", results.string()}, "--compare cannot be combined with --results-file"},
      {{"--kill-conc", "6"}, "Concentration 6 cannot be deleted"},
      {{"--kill-point", "0:3"}, "solvent"},
      {{"--grid", "50:2000:0:50"}, fit::kZeroRgStep},
      {{"--grid", "50:2000:1e-9:50"}, "too small"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(Joined(k.args));
    // A worksheet is asked for in every case because --compare does allow it; it must not appear
    // when something else in the command is refused.
    std::vector<std::string> args = {"--compare", "--origin-angle", byAngle.string()};
    args.insert(args.end(), k.args.begin(), k.args.end());
    args.push_back(kFixture);
    const ToolRun r = Analyze(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("vorlane-analyze: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(k.named), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    // Means most in the case that passes --results-file; in the others that file was not asked
    // for.
    EXPECT_FALSE(fs::exists(results));
    EXPECT_FALSE(fs::exists(byAngle));
  }
}

// Every option the help lists is described in the man page the package installs.
TEST_F(VorlaneAnalyze, TheManPageDescribesEveryOptionOfTheHelp) {
  const ToolRun r = Analyze({"--help"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string page =
      ReadAll(fs::path(VORLANE_SOURCE_DIR) / "packaging" / "vorlane-analyze.1");
  // Makes sure that the page was found and read before its text is searched.
  ASSERT_NE(page.find(".TH VORLANE-ANALYZE 1"), std::string::npos);
  std::set<std::string> options;
  // Long names only. Every mention in the help text is collected, those inside descriptions too;
  // the set drops the repeats.
  const std::regex option("--[a-z][a-z-]*");
  for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), option);
       it != std::sregex_iterator(); ++it) {
    options.insert(it->str());
  }
  // Guards the test itself: if the help changed its form and the pattern found little, the loop
  // below would pass with almost nothing to check.
  for (const char* name : {"--method", "--order", "--auto-range", "--compare", "--json",
                           "--save-session", "--session", "--ignore-changed-data"}) {
    EXPECT_TRUE(options.count(name)) << name << " is not in the help:\n" << r.out;
  }
  options.erase("--help");  // the parser's own
  for (const std::string& name : options) {
    std::string escaped;
    // A man page source writes a hyphen meant literally as \-, so --rg-from is looked for as
    // \-\-rg\-from. An option typed in the page with plain hyphens counts as not described.
    for (char ch : name) escaped += ch == '-' ? std::string("\\-") : std::string(1, ch);
    EXPECT_NE(page.find(escaped), std::string::npos) << name;
  }
}

}  // namespace vorlane
