// The batch tool on the other files instruments write.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tool_run.h"
#include "support/gal_builder.h"

namespace vorlane::testing {
namespace {

using nlohmann::json;

class FormatsTool : public ToolTest {
 protected:
  FormatsTool() {
    gal_ = SmallGal();
    gal_.solventRI = 1.333;  // water, against toluene
    gal_.darkCount = 50;
    gal_.angles = {30, 60, 89.85, 120};
  }

  json Json(std::vector<std::string> args) const {
    args.push_back("--json");
    const ToolRun r = Analyze(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(r.out.empty() ? "{}" : r.out);
  }

  GalParams gal_;
};

// An export whose calibration liquid's ratio is the table's gives the raw data file's numbers
// bit for bit; its format is named.
TEST_F(FormatsTool, AnExportGivesTheNumbersOfTheRawDataFileItStandsFor) {
  const std::string file = Temp("T.GAL").string();
  const std::string exported = Temp("t-intensities.csv").string();
  WriteAll(file, BuildGal(gal_));
  WriteAll(exported, BuildGoniometerExport(gal_, 1.402e-5));
  const json a = Json({"--method", "zimm", "--dndc", "0.135", file});
  const json b = Json({"--method", "zimm", "--dndc", "0.135", exported});
  ASSERT_GT(a.value("mw", 0.0), 0) << a.dump();
  for (const char* key : {"rgZero", "mw", "a2", "cOverRZero", "cOverRSlope"}) {
    EXPECT_EQ(a[key], b[key]) << key;
  }
  EXPECT_EQ(a["format"], "gal");
  EXPECT_EQ(b["format"], "goniometer-export");
  const ToolRun readable = Analyze({"--method", "zimm", exported});
  EXPECT_NE(readable.out.find("(4 angles, 3 solutions; a goniometer intensity export)"),
            std::string::npos)
      << readable.out;
}

// Without --dndc the export's dn/dc is the analysis', and the output says whose it is; --dndc
// still decides when it is given.
TEST_F(FormatsTool, TheExportsDnDcStandsInForAMissingOption) {
  const std::string exported = Temp("t-intensities.csv").string();
  WriteAll(exported, BuildGoniometerExport(gal_, 1.402e-5, 0.135));
  const json fromFile = Json({"--method", "zimm", exported});
  const json given = Json({"--method", "zimm", "--dndc", "0.135", exported});
  const json other = Json({"--method", "zimm", "--dndc", "0.27", exported});
  EXPECT_EQ(fromFile["dnDcFrom"], "file");
  EXPECT_EQ(given["dnDcFrom"], "option");
  EXPECT_EQ(fromFile["mw"], given["mw"]);
  // Mw goes as 1/(dn/dc)^2: twice the dn/dc, a quarter of the Mw.
  EXPECT_NEAR(other["mw"].get<double>() / given["mw"].get<double>(), 0.25, 1e-5);
  const ToolRun readable = Analyze({"--method", "zimm", exported});
  EXPECT_NE(readable.out.find("(dn/dc 0.135 mL/g, the file's)"), std::string::npos) << readable.out;

  // A raw data file has no dn/dc of its own: without the option there is no Mw.
  const std::string file = Temp("T.GAL").string();
  WriteAll(file, BuildGal(gal_));
  const json none = Json({"--method", "zimm", file});
  EXPECT_TRUE(none["dnDcFrom"].is_null());
  EXPECT_TRUE(none["mw"].is_null());
}

// The export's dn/dc stands in for a missing --dndc on every kind of run, not on the plain one
// only: the comparison, the Monte Carlo run, a table of several files.
TEST_F(FormatsTool, TheExportsDnDcReachesEveryKindOfRun) {
  const std::string exported = Temp("t-intensities.csv").string();
  WriteAll(exported, BuildGoniometerExport(gal_, 1.402e-5, 0.135));
  const json compared = Json({"--compare", exported});
  const json comparedGiven = Json({"--compare", "--dndc", "0.135", exported});
  ASSERT_FALSE(compared["compare"].empty());
  for (size_t i = 0; i < compared["compare"].size(); ++i) {
    EXPECT_FALSE(compared["compare"][i]["mw"].is_null()) << i;
    EXPECT_EQ(compared["compare"][i]["mw"], comparedGiven["compare"][i]["mw"]) << i;
  }
  const json drawn = Json({"--method", "zimm", "--monte-carlo", "12", "--threads", "1", exported});
  EXPECT_FALSE(drawn["monteCarlo"]["mw"].is_null()) << drawn["monteCarlo"].dump();
  const std::string table = Temp("table.csv").string();
  const ToolRun run = Analyze({"--method", "zimm", "--table", table, exported, exported});
  ASSERT_EQ(run.status, 0) << run.err;
  const json alone = Json({"--method", "zimm", exported});
  std::istringstream rows(ReadAll(table));
  std::string line;
  std::getline(rows, line);  // the header
  int files = 0;
  while (std::getline(rows, line)) {
    std::vector<std::string> fields;
    std::istringstream items(line);
    for (std::string f; std::getline(items, f, ',');) fields.push_back(f);
    ASSERT_GE(fields.size(), 6u) << line;
    EXPECT_EQ(std::stod(fields[5]), alone["mw"].get<double>()) << line;  // the mw column
    ++files;
  }
  EXPECT_EQ(files, 2);
}

}  // namespace
}  // namespace vorlane::testing

namespace vorlane::testing {
namespace {

// --convert-to writes a raw data file that gives the export's analysis bit for bit, even where
// the export's Rayleigh ratio is not the table's; --inspect shows what was read.
TEST_F(FormatsTool, AConvertedExportGivesTheSameAnalysisAndInspectShowsWhatWasRead) {
  const std::string exported = Temp("t-intensities.csv").string();
  WriteAll(exported, BuildGoniometerExport(gal_, 1.3e-5, 0.135));  // the table says 1.402e-5
  const std::string converted = Temp("converted.GAL").string();
  const ToolRun wrote = Analyze({exported, "--convert-to", converted});
  ASSERT_EQ(wrote.status, 0) << wrote.err;
  const json a = Json({"--method", "zimm", "--dndc", "0.135", exported});
  const json b = Json({"--method", "zimm", "--dndc", "0.135", converted});
  for (const char* key : {"rgZero", "mw", "a2", "cOverRZero", "cOverRSlope"}) {
    EXPECT_EQ(a[key], b[key]) << key;
  }
  // The raw data file names the table's ratio; its standard's reading carries the difference.
  EXPECT_EQ(a["standardRayleigh"].get<float>(), 1.3e-5f);
  EXPECT_EQ(b["standardRayleigh"].get<float>(), 1.402e-5f);

  const json inspected = Json({"--inspect", exported});
  EXPECT_EQ(inspected["format"], "goniometer-export");
  ASSERT_EQ(inspected["angles"].size(), 4u);
  EXPECT_FLOAT_EQ(inspected["angles"][2].get<float>(), 89.85f);
  EXPECT_EQ(inspected["concentrations"].size(), 3u);
  EXPECT_FLOAT_EQ(inspected["concentrations"][0].get<float>(), 0.001f);
  EXPECT_FLOAT_EQ(inspected["standardRayleigh"].get<float>(), 1.3e-5f);
  EXPECT_FLOAT_EQ(inspected["solventRI"].get<float>(), 1.333f);
  EXPECT_FLOAT_EQ(inspected["wavelengthNm"].get<float>(), 632.8f);
  EXPECT_FLOAT_EQ(inspected["dnDc"].get<float>(), 0.135f);
  const ToolRun text = Analyze({"--inspect", exported});
  EXPECT_NE(text.out.find("Angles (deg): 30, 60, 89.85, 120"), std::string::npos) << text.out;

  // And as an open table, which keeps the export's own Rayleigh ratio.
  const std::string table = Temp("converted.csv").string();
  ASSERT_EQ(Analyze({exported, "--convert-to", table}).status, 0);
  const json c = Json({"--method", "zimm", "--dndc", "0.135", table});
  EXPECT_EQ(c["format"], "open-table");
  for (const char* key : {"rgZero", "mw", "a2", "standardRayleigh"}) {
    EXPECT_EQ(a[key], c[key]) << key;
  }

  const ToolRun refused = Analyze({exported, "--convert-to", Temp("x.txt").string()});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("is neither a raw data file (.GAL) nor an open table (.csv)"),
            std::string::npos)
      << refused.err;
}

}  // namespace
}  // namespace vorlane::testing

namespace vorlane::testing {
namespace {

// The export sample (PEO 300 kg/mol in water, toluene calibration with the instrument's own
// ratio, truth in samples/README.md) by the recommended route, dn/dc from the file: Mw within
// 1 % and A2 within 3 % of the truth, and the same numbers through the .GAL it converts to.
TEST_F(FormatsTool, TheExportSampleGivesItsTruthAndTheSameNumbersAsItsRawDataFile) {
  const std::string sample = std::string(VORLANE_SAMPLES_DIR) + "/PEO300K-intensities.csv";
  const std::vector<std::string> route = {"--method", "berry", "--auto-range", "--rg-from",
                                          "zero-conc"};
  std::vector<std::string> args = route;
  args.push_back(sample);
  const json j = Json(args);
  EXPECT_EQ(j["dnDcFrom"], "file");
  EXPECT_NEAR(j["mw"].get<double>() / 3.0e5, 1, 0.01);
  EXPECT_NEAR(j["a2"].get<double>() / 1.2e-3, 1, 0.03);
  EXPECT_NEAR(j["rgZero"].get<double>() / 310, 1, 0.05);

  const std::string converted = Temp("PEO300K.GAL").string();
  ASSERT_EQ(Analyze({sample, "--convert-to", converted}).status, 0);
  args = route;
  args.insert(args.end(), {"--dndc", "0.135", converted});
  const json g = Json(args);
  for (const char* key : {"rgZero", "mw", "a2"}) EXPECT_EQ(j[key], g[key]) << key;
}

}  // namespace
}  // namespace vorlane::testing

namespace vorlane::testing {
namespace {

// The results block names the export and its format; a raw data file's line stays as it was.
TEST_F(FormatsTool, TheResultsFileNamesTheInputsFormat) {
  const std::string exported = Temp("t-intensities.csv").string();
  const std::string file = Temp("T.GAL").string();
  WriteAll(exported, BuildGoniometerExport(gal_, 1.402e-5, 0.135));
  WriteAll(file, BuildGal(gal_));
  const std::string results = Temp("results.txt").string();
  ASSERT_EQ(Analyze({"--method", "zimm", "--results-file", results, exported}).status, 0);
  ASSERT_EQ(
      Analyze({"--method", "zimm", "--dndc", "0.135", "--results-file", results, file}).status, 0);
  const std::string text = ReadAll(results);
  EXPECT_NE(text.find("   Data File Name:  t-intensities.csv (a goniometer intensity export)\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("   Data File Name:  TEST.GAL\r\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace vorlane::testing

namespace vorlane::testing {
namespace {

// --inspect shows a correlator measurement's values as the file gives them; analysing it alone
// is refused, saying what it is.
TEST_F(FormatsTool, InspectShowsACorrelatorMeasurementWhichIsNoDataSetAlone) {
  const std::string file = Temp("m.ASC").string();
  WriteAll(
      file,
      "ALV-7004/USB\r\nSamplename : \t\"PS_1g_L\"\r\nTemperature [K] :\t 293.15\r\n"
      "Refractive Index:\t 1.496\r\nWavelength [nm] :\t 660.0\r\nAngle [\xB0] :\t 60.0\r\n"
      "MeanCR0 [kHz] :\t 100.0\r\nMeanCR1 [kHz] :\t 110.0\r\nMeanCR2 [kHz] :\t 0.0\r\n"
      "\"Correlation\"\r\n 1.0\t0.5\r\n\"Count Rate\"\r\n 0.1\t100\r\nMonitor Diode\t1500000\r\n");
  const json j = Json({"--inspect", file});
  EXPECT_EQ(j["format"], "correlator");
  EXPECT_EQ(j["sample"], "PS_1g_L");
  EXPECT_EQ(j["monitor"], 1500000.0);
  EXPECT_EQ(j["wavelengthNm"], 660.0);
  EXPECT_EQ(j["refractiveIndex"], 1.496);
  EXPECT_EQ(j["temperatureK"], 293.15);
  ASSERT_EQ(j["measurements"].size(), 1u);
  EXPECT_EQ(j["measurements"][0]["angle"], 60.0);
  EXPECT_EQ(j["measurements"][0]["countRate"], 105.0);

  const ToolRun alone = Analyze({file});
  EXPECT_EQ(alone.status, 2);
  EXPECT_NE(alone.err.find("this is one correlator measurement (\"PS_1g_L\" at 60 degrees)"),
            std::string::npos)
      << alone.err;
}

// A session saved on an export or an open table records that file and replays its numbers; a
// series takes them beside a raw data file, each giving what it gives alone.
TEST_F(FormatsTool, SessionsAndTheSeriesTakeExportsAndOpenTables) {
  const std::string exported = Temp("t-intensities.csv").string();
  WriteAll(exported, BuildGoniometerExport(gal_, 2.803e-5, 0.135));
  const std::string table = Temp("t-table.csv").string();
  ASSERT_EQ(Analyze({exported, "--convert-to", table}).status, 0);
  const std::string gal = Temp("T.GAL").string();
  WriteAll(gal, BuildGal(gal_));
  for (const std::string& file : {exported, table}) {
    SCOPED_TRACE(file);
    const std::vector<std::string> options = {"--method", "berry",  "--kill-point",
                                              "2:3",      "--dndc", "0.135"};
    std::vector<std::string> save = options;
    const std::string session = file + ".vsession";
    save.insert(save.end(), {"--save-session", session, file});
    const ToolRun saved = Analyze(save);
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_NE(ReadAll(session).find(std::filesystem::path(file).filename().string()),
              std::string::npos);
    std::vector<std::string> plain = options;
    plain.push_back(file);
    const json analysed = Json(plain);
    ASSERT_GT(analysed.value("mw", 0.0), 0) << analysed.dump();
    const json replayed = Json({"--session", session});
    EXPECT_EQ(replayed["session"]["matchesRecorded"], true) << replayed.dump();
    for (const char* key : {"rgZero", "mw", "a2"}) {
      EXPECT_EQ(replayed[key], analysed[key]) << key;
    }

    const json series = Json({"--dndc", "0.135", file, gal});
    ASSERT_EQ(series["files"].size(), 2u) << series.dump();
    EXPECT_EQ(series["files"][0]["status"], "ok");
    EXPECT_EQ(series["files"][0]["mw"], Json({"--dndc", "0.135", file})["mw"]);
    EXPECT_EQ(series["files"][1]["mw"], Json({"--dndc", "0.135", gal})["mw"]);
  }
}

}  // namespace
}  // namespace vorlane::testing
