// vorlane-analyze --dls on correlator files: a folder, one file, a measurement set; the options
// and their refusals; what --inspect shows of a correlation function; the real files where they
// are.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/tool_run.h"
#include "dls/stokes_einstein.h"
#include "support/dls_synth.h"
#include "support/gal_builder.h"
#include "support/set_builder.h"

namespace vorlane::testing {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class DlsTool : public ToolTest {
 protected:
  json Json(std::vector<std::string> args) const {
    args.push_back("--json");
    const ToolRun r = Analyze(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(r.out.empty() ? "{}" : r.out);
  }
  // The narrow sample's runs, their sums beside them.
  std::string Folder(uint32_t seed = 11) const {
    const fs::path folder = Temp("runs");
    WriteCorrelatorFolder(folder, NarrowSample(seed), true);
    return folder.string();
  }
};

const json* Measurement(const json& dls, const std::string& file) {
  for (const json& m : dls["measurements"]) {
    if (m["file"] == file) return &m;
  }
  return nullptr;
}

TEST_F(DlsTool, AFolderGivesEveryKeyItsRadiusAndLeavesTheSumsOfCountedRepeatsOut) {
  const SynthSet set = NarrowSample(11);
  const json out = Json({"--dls", Folder()});
  const json& dls = out["dls"];
  ASSERT_TRUE(dls.is_object()) << out.dump();
  // Twelve runs and the four angles' sums.
  ASSERT_EQ(dls["measurements"].size(), 16u);
  for (const json& m : dls["measurements"]) {
    for (const char* key :
         {"file", "detector", "angle", "beta", "gamma", "mu2", "pdi", "rhApp", "flag"}) {
      EXPECT_TRUE(m.contains(key)) << key;
    }
    const bool sum = m["file"].get<std::string>().find("_avg") != std::string::npos;
    EXPECT_EQ(m["counted"].get<bool>(), !sum) << m["file"];
    EXPECT_GT(m["beta"].get<double>(), sum ? 1.0 : 0.3);
  }
  ASSERT_EQ(dls["concentrations"].size(), 1u);
  for (const char* key : {"dApp0", "intercept"}) {
    EXPECT_TRUE(dls["concentrations"][0][key].is_number()) << key;
  }
  for (const char* key : {"d0", "kD", "rh", "rhErr", "rho", "rhoErr", "viscosity"}) {
    EXPECT_TRUE(dls.contains(key)) << key;
  }
  EXPECT_EQ(dls["viscosity"]["source"], "file");
  EXPECT_TRUE(dls["kD"].is_null());   // one concentration
  EXPECT_TRUE(dls["rho"].is_null());  // a folder has no static Rg
  EXPECT_NEAR(dls["rh"].get<double>(), set.rh0 * 1e10, 0.01 * set.rh0 * 1e10);
  // A correlator file that cannot be read is passed over with a word, by name.
  WriteAll(Temp("runs/ps_1mgmL_090_broken.ASC"),
           "ALV-7004/USB\r\nSamplename : \t\"PS_1g_L_tol\"\r\nMeanCR0 [kHz] :\t 10\r\n");
  const ToolRun broken = Analyze({"--dls", "--json", Temp("runs").string()});
  EXPECT_EQ(broken.status, 0) << broken.err;
  EXPECT_NE(broken.err.find("ps_1mgmL_090_broken.ASC"), std::string::npos) << broken.err;
  EXPECT_EQ(json::parse(broken.out)["dls"]["measurements"].size(), 16u);
  // The readable output says which were counted.
  const ToolRun r = Analyze({"--dls", Folder()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("their sum is not"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Rh = "), std::string::npos);
}

// One file alone: its Γ, PDI and apparent radius; no standard, no dn/dc, no set needed.
TEST_F(DlsTool, OneCorrelatorFileGivesItsOwnNumbersWithoutAStandard) {
  const SynthSet set = SchulzSample(12);
  const SynthEntry& e = set.entries.front();
  const std::string file = Temp("one_090_rep1.ASC").string();
  WriteAll(file, CorrelatorFileText(e.data, e.conditions, "PS_1g_L_tol"));
  const json dls = Json({"--dls", file})["dls"];
  EXPECT_TRUE(dls["single"].get<bool>());
  ASSERT_EQ(dls["measurements"].size(), 1u);
  const json& m = dls["measurements"][0];
  EXPECT_NEAR(m["gamma"].get<double>(), e.data.meanGamma, 0.03 * e.data.meanGamma);
  EXPECT_NEAR(m["pdi"].get<double>(), set.pdi, 0.03);
  const double rhApp = dls::RadiusFromRate(m["gamma"].get<double>(), e.conditions) * 1e10;
  EXPECT_NEAR(m["rhApp"].get<double>(), rhApp, 1e-6 * rhApp);
  EXPECT_TRUE(dls["d0"].is_null());
  EXPECT_TRUE(dls["rh"].is_null());
  EXPECT_TRUE(dls["concentrations"].empty());
  const ToolRun refused = Analyze({"--dls", file, "--standard-rayleigh", "1e-5"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("no standard"), std::string::npos) << refused.err;
}

// Several runs are asked for Rh: with every run set aside none comes, and the run ends as one
// whose result could not be computed (status 3, the reason on stderr and in the JSON), never 0.
TEST_F(DlsTool, ARunThatGivesNoRadiusEndsAsNotComputed) {
  const std::string folder = Folder();
  std::vector<std::string> args = {"--dls", folder};
  for (const auto& entry : fs::directory_iterator(folder)) {
    args.push_back("--dls-set-aside");
    args.push_back(entry.path().filename().string());
  }
  const ToolRun text = Analyze(args);
  EXPECT_EQ(text.status, 3) << text.err;
  EXPECT_NE(text.err.find("Rh: not computed: No run is counted"), std::string::npos) << text.err;
  EXPECT_EQ(text.out.find("Rh = "), std::string::npos) << text.out;
  args.push_back("--json");
  const ToolRun j = Analyze(args);
  EXPECT_EQ(j.status, 3);
  const json out = json::parse(j.out);
  EXPECT_EQ(out["status"], "rh-not-computed");
  EXPECT_TRUE(out["dls"]["rh"].is_null());
  // With the runs counted the same folder gives its Rh and no status.
  EXPECT_FALSE(Json({"--dls", folder}).contains("status"));
}

TEST_F(DlsTool, RefusesBadChoicesSayingWhy) {
  const std::string folder = Folder();
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const std::vector<Case> cases = {
      {{"--dls", "--dls-order", "4", folder}, "--dls-order: \"4\" is not 2 or 3"},
      {{"--dls", "--dls-order", "two", folder}, "--dls-order: \"two\""},
      {{"--dls", "--dls-fraction", "1.5", folder}, "--dls-fraction: \"1.5\" is not a share"},
      {{"--dls", "--dls-fraction", "0", folder}, "--dls-fraction: \"0\" is not a share"},
      {{"--dls", "--dls-fraction", "x", folder}, "--dls-fraction: \"x\" is not a number"},
      {{"--dls", "--dls-set-aside", "nothing.ASC", folder}, "\"nothing.ASC\" is no measurement"},
      {{"--dls", "--dls-set-aside", ":2", folder}, "names no file"},
      {{"--dls-order", "3", folder}, "--dls-order applies to --dls only"},
      {{"--dls-distribution", folder}, "--dls-distribution applies to --dls only"},
      {{"--dls", "--compare", folder}, "--dls cannot be combined with --compare"},
      {{"--dls", Temp("none").string()}, "none"},
  };
  for (const Case& c : cases) {
    const ToolRun r = Analyze(c.args);
    EXPECT_EQ(r.status, 2) << c.args[1] << ": " << r.out;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

// The choices reach the fits: a third order, a shorter window, the distribution's peaks and a
// measurement set aside.
TEST_F(DlsTool, TheChoicesReachTheFitsAndTheOutput) {
  const std::string folder = Folder();
  const json plain = Json({"--dls", folder})["dls"];
  const std::string aside = SynthFileName("ps", 1e-3, 90, 2);
  const json chosen = Json({"--dls", "--dls-order", "3", "--dls-fraction", "0.3",
                            "--dls-distribution", "--dls-set-aside", aside, folder})["dls"];
  EXPECT_EQ(chosen["choices"]["order"], 3);
  EXPECT_EQ(chosen["choices"]["fraction"], 0.3);
  EXPECT_EQ(chosen["choices"]["setAside"], json::array({aside}));
  for (const json& m : chosen["measurements"]) {
    EXPECT_TRUE(m["mu3"].is_number());
    ASSERT_TRUE(m.contains("peaks"));
    ASSERT_GE(m["peaks"].size(), 1u);
    EXPECT_TRUE(m["peaks"][0]["rh"].is_number());
  }
  for (const json& m : plain["measurements"]) EXPECT_FALSE(m.contains("peaks"));
  const json* set = Measurement(chosen, aside);
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE((*set)["setAside"].get<bool>());
  EXPECT_FALSE((*set)["counted"].get<bool>());
  EXPECT_NE(chosen["measurements"][0]["window"], plain["measurements"][0]["window"]);
}

TEST_F(DlsTool, InspectShowsTheLagsTheChannelsAndTheIntercept) {
  const SynthSet set = NarrowSample(13);
  const SynthEntry& e = set.entries.front();
  const std::string file = Temp("x_037_rep1.ASC").string();
  WriteAll(file, CorrelatorFileText(e.data, e.conditions, "PS_1g_L_tol"));
  const ToolRun r = Analyze({"--inspect", file});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("lags 25.0 ns to 3.15 s, 199 channels, intercept 0.3"), std::string::npos)
      << r.out;
  const json j = Json({"--inspect", file});
  ASSERT_EQ(j["correlations"].size(), 1u);
  EXPECT_EQ(j["correlations"][0]["channels"], 199);
  EXPECT_NEAR(j["correlations"][0]["intercept"].get<double>(), e.data.beta, 0.02);
  EXPECT_NEAR(j["correlations"][0]["lagFirstS"].get<double>(), 25e-9, 1e-15);
}

// A measurement set with correlation functions: Rg/Rh takes the static analysis's Rg, and the
// series table gains the Rh and ρ columns.
SetCorrelations Correlations(double rh, uint32_t seed) {
  SetCorrelations c;
  c.header = "Viscosity [cp]  :\t 0.5545\r\n";
  c.block = [rh, seed](size_t conc, double angle) {
    SynthMeasurement m;
    m.conditions = {angle, 1.496, 632.8, 298.15, 0.5545};
    m.modes = {{1, rh, 0, 0}};
    m.seed = seed + static_cast<uint32_t>(conc * 100 + angle);
    m.durationS = 30;
    const SynthCorrelogram g = MakeSynthCorrelogram(m);
    std::string t;
    char buf[64];
    for (size_t i = 0; i < g.lagS.size(); ++i) {
      std::snprintf(buf, sizeof buf, "%.6E", g.lagS[i] * 1e3);
      t += buf;
      for (const auto& col : g.columns) {
        std::snprintf(buf, sizeof buf, "\t%.6E", col[i]);
        t += buf;
      }
      t += "\r\n";
    }
    return t;
  };
  return c;
}

TEST_F(DlsTool, ASetsRgOverRhTakesItsStaticRgAndTheTableGainsRhColumns) {
  const GalParams gal = SmallGal();
  const double rh = 9e-9;
  const SetCorrelations corr = Correlations(rh, 21);
  fs::create_directories(Temp("a"));
  const std::string set = WriteMeasurementSet(Temp("a"), gal, 1.0, &corr).string();
  const json stat = Json({set});
  ASSERT_TRUE(stat["rgZero"].is_number()) << stat.dump();
  const json out = Json({"--dls", set});
  const json& dls = out["dls"];
  ASSERT_TRUE(dls["rh"].is_number()) << dls.dump();
  EXPECT_NEAR(dls["rh"].get<double>(), rh * 1e10, 0.02 * rh * 1e10);
  ASSERT_TRUE(dls["rho"].is_number());
  EXPECT_DOUBLE_EQ(dls["rho"].get<double>(),
                   stat["rgZero"].get<double>() * 1e-10 / (dls["rh"].get<double>() * 1e-10));
  EXPECT_FALSE(dls["rhoText"].get<std::string>().empty());

  // Two sets side by side: the table has the columns, each row its own Rh.
  fs::create_directories(Temp("b"));
  const SetCorrelations other = Correlations(2 * rh, 22);
  const std::string set2 = WriteMeasurementSet(Temp("b"), gal, 1.0, &other).string();
  const std::string table = Temp("t.csv").string();
  const ToolRun r = Analyze({set, set2, "--table", table});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string csv = ReadAll(table);
  EXPECT_NE(csv.find(",a2Err,rh,rhErr,rho,rhoErr,status\n"), std::string::npos) << csv;
  const size_t second = csv.find(set2);
  ASSERT_NE(second, std::string::npos);
  std::vector<std::string> fields;
  std::string field;
  for (size_t i = second; i < csv.size() && csv[i] != '\n'; ++i) {
    if (csv[i] == ',') {
      fields.push_back(field);
      field.clear();
    } else {
      field += csv[i];
    }
  }
  ASSERT_GE(fields.size(), 13u);
  EXPECT_NEAR(std::stod(fields[11]), 2 * rh * 1e10, 0.02 * 2 * rh * 1e10);
  // The series' summaries and objects bring the light scattering of each set.
  const ToolRun readable = Analyze({set, set2});
  ASSERT_EQ(readable.status, 0) << readable.err;
  EXPECT_NE(readable.out.find("Rh (correlation functions): "), std::string::npos) << readable.out;
  const json both = Json({set, set2});
  ASSERT_EQ(both["files"].size(), 2u);
  EXPECT_EQ(both["files"][0]["dls"]["rh"], dls["rh"]);
  // Files without correlation functions keep the table as it was.
  const std::string gal1 = Temp("p.GAL").string();
  WriteAll(gal1, BuildGal(gal));
  ASSERT_EQ(Analyze({gal1, gal1, "--table", table}).status, 0);
  EXPECT_EQ(ReadAll(table).find("rhErr"), std::string::npos);
}

// A session saved with --dls records the choices and the numbers; --session with --dls replays
// them bit for bit, and says when the recorded numbers are not what the replay gives.
TEST_F(DlsTool, ASessionRecordsTheChoicesAndReplaysThemBitForBit) {
  const SetCorrelations corr = Correlations(11e-9, 31);
  fs::create_directories(Temp("s"));
  const std::string set = WriteMeasurementSet(Temp("s"), SmallGal(), 1.0, &corr).string();
  const std::string session = Temp("s.vsession").string();
  const json saved = Json({"--dls", "--dls-order", "3", "--dls-set-aside", "c1_2.ASC",
                           "--save-session", session, set})["dls"];
  const json session0 = json::parse(ReadAll(session));
  ASSERT_TRUE(session0.contains("dls")) << session0.dump();
  EXPECT_EQ(session0["dls"]["order"], 3);
  EXPECT_EQ(session0["dls"]["setAside"], json::array({"c1_2.ASC"}));
  const json replay = Json({"--session", session, "--dls"});
  EXPECT_TRUE(replay["matchesRecorded"].get<bool>()) << replay["differences"].dump();
  const json& again = replay["dls"];
  EXPECT_EQ(again["choices"], saved["choices"]);
  EXPECT_EQ(again["rh"].get<double>(), saved["rh"].get<double>());
  EXPECT_EQ(again["measurements"], saved["measurements"]);
  // A recorded number the replay does not give is named.
  json edited = session0;
  edited["dls"]["results"]["rh"] = edited["dls"]["results"]["rh"].get<double>() * 1.01;
  WriteAll(session, edited.dump(2));
  const json changed = Json({"--session", session, "--dls"});
  EXPECT_FALSE(changed["matchesRecorded"].get<bool>());
  EXPECT_EQ(changed["differences"], json::array({"dls.rh"}));
  // The session gives the choices: none may be given beside it.
  const ToolRun refused = Analyze({"--session", session, "--dls", "--dls-order", "2"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("the session gives the light scattering choices"), std::string::npos)
      << refused.err;
  // A folder has no static analysis for a session.
  const ToolRun folder = Analyze({"--dls", "--save-session", session, Folder()});
  EXPECT_EQ(folder.status, 2);
  EXPECT_NE(folder.err.find("--save-session"), std::string::npos) << folder.err;
}

// The real files of PS 290 kg/mol in toluene, where this machine has them.
TEST_F(DlsTool, TheRealPs290kFilesGiveALinearRateAndARadiusInTheLowTeens) {
  const fs::path real = "/work/shared/data/real/correlator/ps290k-toluene";
  if (!fs::is_directory(real)) GTEST_SKIP() << real << " is not on this machine";
  const json dls = Json({"--dls", real.string()})["dls"];
  ASSERT_EQ(dls["measurements"].size(), 14u);
  for (const json& m : dls["measurements"]) {
    EXPECT_LT(std::fabs(m["pdi"].get<double>()), 0.3) << m["file"];
    const bool passed = m["file"] == "ps290k_1.5mgmL_090_avg.ASC";
    EXPECT_EQ(m["counted"].get<bool>(), !passed) << m["file"];
  }
  bool found = false;
  for (const json& c : dls["concentrations"]) {
    if (c["angles"].size() < 3) continue;
    found = true;
    EXPECT_LT(std::fabs(c["interceptShare"].get<double>()), 0.03);
  }
  EXPECT_TRUE(found);
  EXPECT_GT(dls["rh"].get<double>(), 100);  // Angstrom
  EXPECT_LT(dls["rh"].get<double>(), 150);
}

}  // namespace
}  // namespace vorlane::testing
