// The batch tool names the standard its ratios rest on, takes the standard's options and the
// laboratory's standards, checks the solvent's index and draws the standard's uncertainty.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/tool_run.h"
#include "optics/toluene_rayleigh.h"
#include "support/gal_builder.h"
#include "support/set_builder.h"

namespace vorlane::testing {
namespace {

using nlohmann::json;
using optics::Geometry;

class StandardInUse : public ToolTest {
 protected:
  json Json(std::vector<std::string> args) const {
    args.push_back("--json");
    const ToolRun r = Analyze(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(r.out.empty() ? "{}" : r.out);
  }

  std::string Gal(const GalParams& g, const std::string& name = "T.GAL") const {
    const std::string path = Temp(name).string();
    WriteAll(path, BuildGal(g));
    return path;
  }
};

// Readable and JSON: the standard, its ratio and source, the wavelength, temperature, geometry
// and incident light; what Mw and A2 would be under the other geometry; the old keys kept.
TEST_F(StandardInUse, EveryRunNamesItsStandard) {
  const std::string file = Gal(SmallGal());
  const ToolRun readable = Analyze({"--method", "zimm", "--dndc", "0.11", file});
  ASSERT_EQ(readable.status, 0) << readable.err;
  EXPECT_NE(readable.out.find("\nStandard: TOLUENE, 1.402E-05 cm^-1, from the built-in table of "
                              "raw data files; 632.8 nm, 25 \u00b0C (the mean of the file's low "
                              "and high temperature), VU (assumed: the table's convention), "
                              "incident light vertical (assumed); relative uncertainty 4 %\n"),
            std::string::npos)
      << readable.out;
  EXPECT_NE(readable.out.find("          Under VV the ratio would be "), std::string::npos);

  const json j = Json({"--method", "zimm", "--dndc", "0.11", file});
  EXPECT_EQ(j["standardName"], "TOLUENE");
  EXPECT_FLOAT_EQ(j["standardRayleigh"].get<float>(), 1.402e-5f);
  const json& s = j["standard"];
  for (const char* key : {"name", "ratio", "source", "wavelengthNm", "temperatureC", "geometry",
                          "incident", "relativeUncertainty", "warnings", "otherGeometry"}) {
    EXPECT_TRUE(s.contains(key)) << key;
  }
  EXPECT_EQ(s["source"], "the built-in table of raw data files");
  EXPECT_EQ(s["geometry"], "VU");
  EXPECT_EQ(s["incident"], "vertical");
  EXPECT_EQ(s["relativeUncertainty"], 0.04);
  EXPECT_EQ(s["otherGeometry"]["geometry"], "VV");
  const double vv = optics::TolueneRayleighRatio(632.8, 25, Geometry::VV).value;
  const double vu = optics::TolueneRayleighRatio(632.8, 25, Geometry::VU).value;
  EXPECT_NEAR(s["otherGeometry"]["mwFactor"].get<double>(), vv / vu, 1e-12);
  EXPECT_NEAR(s["otherGeometry"]["ratio"].get<double>(), 1.402e-5 * vv / vu, 1e-12);
}

// A raw data file of toluene at 660 nm reads without --standard-rayleigh: the library's value,
// as the question would offer it, said so.
TEST_F(StandardInUse, AnUntabledWavelengthTakesTheLibrarysToluene) {
  GalParams g = SmallGal();
  g.wavelength = 6600;
  const std::string file = Gal(g);
  const json j = Json({"--dndc", "0.11", file});
  EXPECT_EQ(j["standard"]["origin"], "library");
  EXPECT_EQ(j["standard"]["source"].get<std::string>().rfind("library: Sivokhin & Kazantsev", 0),
            0u);
  EXPECT_NEAR(j["standardRayleigh"].get<double>(),
              optics::TolueneRayleighRatio(660, 25, Geometry::VU).value, 1e-11);
  EXPECT_TRUE(j["mw"].is_number());
}

// --geometry, --incident and --standard-temperature choose the library's value and override
// what the file states; on a raw data file at a tabled wavelength they are refused, saying why,
// and a session gives its own standard.
TEST_F(StandardInUse, TheStandardsOptionsChooseTheLibrarysValueOrAreRefused) {
  const std::string set = WriteMeasurementSet(Temp(""), SmallGal()).string();
  const json vu = Json({"--method", "zimm", "--dndc", "0.11", set});
  const json vv = Json({"--method", "zimm", "--dndc", "0.11", "--geometry", "VV",
                        "--standard-temperature", "30", set});
  EXPECT_EQ(vv["standard"]["geometry"], "VV");
  EXPECT_EQ(vv["standard"]["geometryFrom"], "user");
  EXPECT_TRUE(vv["standard"]["otherGeometry"].is_null());
  EXPECT_EQ(vv["standard"]["temperatureC"], 30);
  const double ratio = optics::TolueneRayleighRatio(632.8, 30, Geometry::VV).value;
  EXPECT_NEAR(vv["standardRayleigh"].get<double>(), ratio, 1e-12);
  EXPECT_NEAR(vv["mw"].get<double>() / vu["mw"].get<double>(),
              vv["standardRayleigh"].get<double>() / vu["standardRayleigh"].get<double>(), 1e-5);
  const json unpolarised = Json({"--incident", "unpolarised", "--inspect", set});
  EXPECT_EQ(unpolarised["standard"]["incident"], "unpolarised");

  const std::string file = Gal(SmallGal());
  for (const std::vector<std::string>& option : {std::vector<std::string>{"--geometry", "VV"},
                                                 {"--incident", "unpolarised"},
                                                 {"--standard-temperature", "40"}}) {
    std::vector<std::string> args = option;
    args.push_back(file);
    const ToolRun r = Analyze(args);
    EXPECT_EQ(r.status, 2) << option[0];
    EXPECT_NE(r.err.find("takes the built-in table's Rayleigh ratio"), std::string::npos) << r.err;
  }
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--geometry", "VH"},
                                              {"--incident", "sideways"},
                                              {"--standard-temperature", "300"}}) {
    std::vector<std::string> args = bad;
    args.push_back(set);
    const ToolRun r = Analyze(args);
    EXPECT_EQ(r.status, 2) << bad[0];
    EXPECT_NE(r.err.find(bad[0] + ": "), std::string::npos) << r.err;
  }
  const ToolRun session = Analyze({"--session", Temp("x.vsession").string(), "--geometry", "VV"});
  EXPECT_EQ(session.status, 2);
  EXPECT_NE(session.err.find("--geometry: the session gives the standard it was saved with"),
            std::string::npos)
      << session.err;
}

// A laboratory's standards file is preferred where a row matches, and named; a file that cannot
// be read refuses the run before any file is read.
TEST_F(StandardInUse, ALaboratorysStandardsFileIsPreferred) {
  const std::string set = WriteMeasurementSet(Temp(""), SmallGal()).string();
  const std::string lab = Temp("standards.csv").string();
  WriteAll(lab,
           "name,wavelength_nm,temperature_c,geometry,ratio_cm-1,source,relative_uncertainty\n"
           "Toluene,632.8,25,VU,1.38e-5,calibrated 2025-11-03 against benzene,0.02\n");
  const json j = Json({"--standards-file", lab, "--dndc", "0.11", set});
  EXPECT_FLOAT_EQ(j["standardRayleigh"].get<float>(), 1.38e-5f);
  EXPECT_EQ(j["standard"]["origin"], "laboratory");
  EXPECT_EQ(j["standard"]["laboratoryFile"], lab);
  EXPECT_NE(j["standard"]["source"].get<std::string>().find("calibrated 2025-11-03"),
            std::string::npos);
  EXPECT_EQ(j["standard"]["relativeUncertainty"], 0.02);

  WriteAll(lab, "name,wavelength_nm\ntoluene,632.8\n");
  const ToolRun bad = Analyze({"--standards-file", lab, set});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--standards-file: " + lab + ", line 1"), std::string::npos) << bad.err;
}

// The Monte Carlo run takes the standard's uncertainty from its record unless --rayleigh-rel
// gives one, and says where it came from; a run that gives it is as before.
TEST_F(StandardInUse, TheMonteCarloTakesTheStandardsUncertaintyFromTheLibrary) {
  const std::string file = Gal(SmallGal());
  const std::vector<std::string> mc = {"--dndc", "0.11", "--monte-carlo", "20", "--threads",
                                       "1",      file};
  const json library = Json(mc);
  EXPECT_EQ(library["monteCarlo"]["settings"]["rayleighRel"], 0.04);
  EXPECT_NE(library["monteCarlo"]["settings"]["rayleighRelSource"].get<std::string>().find(
                "the library's for toluene, which the table's values behave as"),
            std::string::npos);
  const ToolRun readable = Analyze(mc);
  EXPECT_NE(readable.out.find("  The standard's Rayleigh ratio: 4 %, the library's for toluene"),
            std::string::npos)
      << readable.out;

  std::vector<std::string> given = mc;
  given.insert(given.begin(), {"--rayleigh-rel", "0.03"});
  const json explicitly = Json(given);
  EXPECT_EQ(explicitly["monteCarlo"]["settings"]["rayleighRel"], 0.03);
  EXPECT_FALSE(explicitly["monteCarlo"]["settings"].contains("rayleighRelSource"));
  EXPECT_EQ(Analyze(given).out.find("The standard's Rayleigh ratio:"), std::string::npos);

  // An export's own ratio has none.
  const std::string exported = Temp("E.csv").string();
  WriteAll(exported, BuildGoniometerExport(SmallGal(), 1.4e-5));
  const json own = Json({"--dndc", "0.11", "--monte-carlo", "20", "--threads", "1", exported});
  EXPECT_EQ(own["monteCarlo"]["settings"]["rayleighRel"], 0);
  EXPECT_EQ(own["monteCarlo"]["settings"]["rayleighRelSource"],
            "none: the file's own ratio carries none");
}

// --inspect shows the standard and the solvent's index against the library's, in both forms.
TEST_F(StandardInUse, InspectShowsTheStandardAndTheSolventsIndex) {
  GalParams g = SmallGal();
  g.wavelength = 5320;
  g.solventRI = 1.504;
  const std::string exported = Temp("E.csv").string();
  WriteAll(exported, BuildGoniometerExport(g, 2.803e-5) + "Sample Liquid,Toluene\r\n");
  const ToolRun text = Analyze({"--inspect", exported});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Standard: TOLUENE, 2.803E-05 cm^-1, the file's own; 532 nm"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("          The library's toluene at 532 nm, 25 \u00b0C"),
            std::string::npos);
  EXPECT_NE(text.out.find("Solvent:  The file's n = 1.504 is 0.0044 above the library's 1.4996"),
            std::string::npos)
      << text.out;
  const json j = Json({"--inspect", exported});
  EXPECT_EQ(j["solvent"]["differs"], true);
  EXPECT_NEAR(j["solvent"]["q2Relative"].get<double>(), 2 * 0.0044 / 1.4996, 2e-4);
  EXPECT_TRUE(j["standard"]["crossCheck"]["fromVv"].get<double>() > 0.3);
}

// A session records its standard whole and replays with it, without the options it was read
// with; a session saved before the record was kept replays as it did.
TEST_F(StandardInUse, ASessionReplaysWithTheStandardItRecorded) {
  const std::string set = WriteMeasurementSet(Temp(""), SmallGal()).string();
  const std::string session = Temp("set.vsession").string();
  const ToolRun saved = Analyze(
      {"--method", "zimm", "--dndc", "0.11", "--geometry", "VV", "--save-session", session, set});
  ASSERT_EQ(saved.status, 0) << saved.err;
  json recorded = json::parse(ReadAll(session));
  EXPECT_EQ(recorded["standard"]["geometry"], "VV");
  EXPECT_EQ(recorded["standard"]["origin"], "library");
  const json replayed = Json({"--session", session});
  EXPECT_EQ(replayed["session"]["matchesRecorded"], true) << replayed.dump();
  EXPECT_EQ(replayed["standard"]["geometry"], "VV");
  EXPECT_EQ(replayed["standard"]["geometryFrom"], "user");

  // Without the record: the name and ratio alone, as a session saved before it kept one.
  recorded["standard"] = {{"name", recorded["standard"]["name"]},
                          {"rayleigh", recorded["standard"]["rayleigh"]}};
  WriteAll(session, recorded.dump(2));
  const json older = Json({"--session", session});
  EXPECT_EQ(older["session"]["matchesRecorded"], true) << older.dump();
  EXPECT_EQ(older["standardRayleigh"], replayed["standardRayleigh"]);
  EXPECT_EQ(older["standard"]["origin"], "given");
}

// A session's record does not overrule the table: a raw data file at a tabled wavelength whose
// session holds another ratio is refused, as the option is.
TEST_F(StandardInUse, ASessionsRecordCannotChangeTheTablesRatio) {
  const std::string file = Gal(SmallGal());
  const std::string session = Temp("T.vsession").string();
  ASSERT_EQ(Analyze({"--dndc", "0.11", "--save-session", session, file}).status, 0);
  json edited = json::parse(ReadAll(session));
  EXPECT_EQ(edited["standard"]["origin"], "table");
  edited["standard"]["rayleigh"] = 1.3e-5;
  WriteAll(session, edited.dump(2));
  const ToolRun r = Analyze({"--session", session});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("takes the built-in table's Rayleigh ratio, 1.402E-05 cm^-1, so the ratio "
                       "given (1.3E-05 cm^-1) cannot be used"),
            std::string::npos)
      << r.err;
}

// A session beside a file replays with its standard: --use-sessions with a geometry that record
// does not hold refuses the file rather than passing the option over.
TEST_F(StandardInUse, ASessionBesideAFileRefusesAStandardSettingItDoesNotHold) {
  const std::string set = WriteMeasurementSet(Temp(""), SmallGal()).string();
  const ToolRun saved = Analyze({"--method", "zimm", "--dndc", "0.11", "--geometry", "VV",
                                 "--save-session", Temp("set.vsession").string(), set});
  ASSERT_EQ(saved.status, 0) << saved.err;
  EXPECT_EQ(Analyze({"--use-sessions", "--geometry", "VV", set}).status, 0);
  const ToolRun other = Analyze({"--use-sessions", "--geometry", "VU", set});
  EXPECT_EQ(other.status, 2);
  EXPECT_NE(other.err.find("with the standard it was saved with; the geometry, incident light or "
                           "standard's temperature given cannot be used in it"),
            std::string::npos)
      << other.err;
}

}  // namespace
}  // namespace vorlane::testing
