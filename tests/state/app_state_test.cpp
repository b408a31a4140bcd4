#include "state/app_state.h"
#include "support/route_of.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <filesystem>
#include <fstream>
#include <regex>

namespace vorlane {
namespace {

TEST(AppState, StartsZeroed) {
  const AppState s;
  EXPECT_EQ(s.openCount, 0);
  EXPECT_EQ(s.data.numAngles, 0);
  EXPECT_EQ(s.data.intensity[20][50], 0.0f);
  EXPECT_EQ(s.rgApp[20], 0.0f);
  EXPECT_EQ(s.fitData.rgPoints.x[50], 0.0);
  EXPECT_TRUE(s.dataFilePath.empty());
  EXPECT_FALSE(s.zimmLoaded);
}

TEST(AppState, ResetClearsScalarsAndKeepsArraysCountsOfOpensAndFlags) {
  AppState s;
  s.openCount = 2;
  s.prompt = "kept";
  s.gridTotal = 39000;
  s.guinierLoaded = true;  // cleared by whoever unloads the window, not here
  s.curConc = 3;
  s.dataFilePath = "/x/a.GAL";
  s.appPath = "/x";
  s.originPattern = "*.DAT";
  s.mw = 1e5f;
  testing::TakeRoute(s, AngularMethod::Guinier);
  s.smallRg = 50;
  s.fitChi = 2;
  s.data.numAngles = 5;
  s.data.wavelength = 6328;
  s.data.standardName = "TOLUENE";
  s.data.idx90 = 3;
  s.data.intensity[1][2] = 7;
  s.data.q[2] = 1e5f;
  s.rgApp[1] = 150;
  s.fitCoef[1] = 4;

  ClearForReset(s);

  EXPECT_EQ(s.openCount, 2);
  EXPECT_EQ(s.prompt, "kept");
  EXPECT_EQ(s.gridTotal, 39000);
  EXPECT_TRUE(s.guinierLoaded);
  EXPECT_EQ(s.curConc, 0);
  EXPECT_TRUE(s.dataFilePath.empty());
  EXPECT_TRUE(s.appPath.empty());
  EXPECT_TRUE(s.originPattern.empty());
  EXPECT_EQ(s.mw, 0);
  EXPECT_TRUE(s.fitMethod.empty());
  EXPECT_EQ(s.smallRg, 0);
  EXPECT_EQ(s.fitChi, 0);
  EXPECT_EQ(s.data.numAngles, 0);
  EXPECT_EQ(s.data.wavelength, 0);
  EXPECT_TRUE(s.data.standardName.empty());
  EXPECT_EQ(s.data.idx90, 0);
  // Arrays keep their old contents until the next file or window load makes them anew.
  EXPECT_EQ(s.data.intensity[1][2], 7);
  EXPECT_EQ(s.data.q[2], 1e5f);
  EXPECT_EQ(s.rgApp[1], 150);
  EXPECT_EQ(s.fitCoef[1], 4);
}

TEST(AppState, ResetClearsEveryNumberAndTextItOwns) {
  // Each field the reset clears, set to a value it must not keep.
  struct Field {
    const char* name;
    std::function<void(AppState&)> set;
    std::function<bool(const AppState&)> cleared;
  };
  const auto number = [](const char* name, auto AppState::*field) {
    return Field{name, [field](AppState& s) { s.*field = 7; },
                 [field](const AppState& s) { return s.*field == 0; }};
  };
  const auto textField = [](const char* name, std::string AppState::*field) {
    return Field{name, [field](AppState& s) { s.*field = "kept?"; },
                 [field](const AppState& s) { return (s.*field).empty(); }};
  };
  const std::vector<Field> fields = {
      number("curAngle", &AppState::curAngle),
      number("curConc", &AppState::curConc),
      number("selAngle", &AppState::selAngle),
      number("selConc", &AppState::selConc),
      number("guinierPoint", &AppState::guinierPoint),
      number("xMin", &AppState::xMin),
      number("xMax", &AppState::xMax),
      number("dnDc", &AppState::dnDc),
      number("opticalK", &AppState::opticalK),
      number("scaleConst", &AppState::scaleConst),
      number("mw", &AppState::mw),
      number("a2", &AppState::a2),
      number("iSinXMin", &AppState::iSinXMin),
      number("iSinXMax", &AppState::iSinXMax),
      number("iSinYMin", &AppState::iSinYMin),
      number("iSinYMax", &AppState::iSinYMax),
      number("rgZero", &AppState::rgZero),
      number("cOverRZero", &AppState::cOverRZero),
      number("cOverRSlope", &AppState::cOverRSlope),
      number("ivsCOrder", &AppState::ivsCOrder),
      number("rgvsCOrder", &AppState::rgvsCOrder),
      number("smallRg", &AppState::smallRg),
      number("largeRg", &AppState::largeRg),
      number("rgStep", &AppState::rgStep),
      number("intBand", &AppState::intBand),
      number("fitChi", &AppState::fitChi),
      textField("appPath", &AppState::appPath),
      textField("dataFilePath", &AppState::dataFilePath),
      textField("originPattern", &AppState::originPattern),
      textField("resultsFilePath", &AppState::resultsFilePath),
      textField("fitMethod", &AppState::fitMethod),
      {"killAngleMode", [](AppState& s) { s.killAngleMode = true; },
       [](const AppState& s) { return !s.killAngleMode; }},
      {"killConcMode", [](AppState& s) { s.killConcMode = true; },
       [](const AppState& s) { return !s.killConcMode; }},
      // The user's inputs and choices of the analysis before.
      number("dnDcErr", &AppState::dnDcErr),
      number("dnDcFromComparison", &AppState::dnDcFromComparison),
      {"comparisonOpened", [](AppState& s) { s.comparisonOpened = true; },
       [](const AppState& s) { return !s.comparisonOpened; }},
      {"route",
       [](AppState& s) {
         Route line;
         line.rgFrom = RgRoute::ZeroConc;
         line.zeroConc = {2, ConcRange{3, 9, 2}};
         SetRoute(s, line);
       },
       [](const AppState& s) { return !s.route; }},
      {"keptResults",
       [](AppState& s) {
         s.keptResults.present = true;
         s.keptResults.saved = true;
         s.keptResults.savedTo = "/x/a.txt";
         s.keptResults.mw = 7;
       },
       [](const AppState& s) {
         return !s.keptResults.present && !s.keptResults.saved && s.keptResults.savedTo.empty() &&
                s.keptResults.mw == 0;
       }},
      {"screening",
       [](AppState& s) {
         s.screening.undone.push_back({ScreeningStep::Kind::Conc, 2, 0});
       },
       [](const AppState& s) { return s.screening.done.empty() && s.screening.undone.empty(); }},
  };
  for (const Field& f : fields) {
    AppState s;
    f.set(s);
    ASSERT_FALSE(f.cleared(s)) << f.name;
    ClearForReset(s);
    EXPECT_TRUE(f.cleared(s)) << f.name;
  }
}

TEST(AppState, LoadingADataSetMakesTheGuinierRangesAnew) {
  AppState s;
  s.guinierLow[2] = 3;
  s.guinierHigh[2] = 9;
  DataSet d;
  d.numAngles = 4;
  LoadDataSet(s, d);
  EXPECT_EQ(s.data.numAngles, 4);
  EXPECT_EQ(s.guinierLow[2], 0);
  EXPECT_EQ(s.guinierHigh[2], 0);
}

// The core must build without Qt: no Qt header anywhere under its folders.
TEST(CoreLayering, NoQtHeaderInTheCore) {
  const std::regex qtInclude(R"(^\s*#\s*include\s*[<"]Q)");
  int files = 0;
  for (const char* module : {"state", "text", "io", "fit", "geometry", "batch", "optics", "dls"}) {
    const auto dir = std::filesystem::path(VORLANE_SOURCE_DIR) / "src" / module;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      if (!entry.is_regular_file()) continue;
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      while (std::getline(in, line)) {
        EXPECT_FALSE(std::regex_search(line, qtInclude)) << entry.path() << ": " << line;
      }
    }
  }
  EXPECT_GT(files, 8);
}

}  // namespace
}  // namespace vorlane
