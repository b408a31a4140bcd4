// The route as one value: its words written by one function, and read only where words come in.
#include "state/route.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "state/app_state.h"

namespace vorlane {
namespace {

namespace fs = std::filesystem;

// The state takes a route and its words together, and gives both up together.
TEST(Route, TheStateTakesItsRouteWithItsWords) {
  AppState s;
  for (const AngularMethod method :
       {AngularMethod::Guinier, AngularMethod::Debye, AngularMethod::Zimm, AngularMethod::Berry,
        AngularMethod::OneAngle}) {
    Route route;
    route.method = method;
    SetRoute(s, route);
    ASSERT_TRUE(s.route.has_value());
    EXPECT_EQ(*s.route, route);
    EXPECT_EQ(s.fitMethod, MethodName(method));
    // The words people read are the ones sessions and the batch tool's options are read by.
    EXPECT_EQ(MethodNamed(s.fitMethod), method);
    EXPECT_EQ(MethodNamed(MethodKey(method)), method);
  }
  EXPECT_EQ(s.fitMethod, "Debye plot (one angle)");
  SetRoute(s, std::nullopt);
  EXPECT_FALSE(s.route.has_value());
  EXPECT_EQ(s.fitMethod, "");
}

// The orders a session's solutions share: one where all agree, none where two differ.
TEST(Route, CommonOrderOfRanges) {
  std::optional<ConcRange> ranges[4];
  EXPECT_EQ(CommonOrder(ranges), 1);
  EXPECT_EQ(CommonOrder(ranges, 0), 0);
  ranges[1] = ConcRange{1, 9, 2};
  ranges[3] = ConcRange{2, 13, 2};
  EXPECT_EQ(CommonOrder(ranges), 2);
  ranges[2] = ConcRange{1, 13, 1};
  EXPECT_EQ(CommonOrder(ranges), std::nullopt);
}

// Words for a route come in on the command line and in session files, and nowhere else: no other
// file of the program, its tools or its benchmarks reads a method or formalism from its name, nor
// compares the state's words for display.
TEST(Route, ItsWordsAreReadOnlyWhereWordsComeIn) {
  const fs::path root = VORLANE_SOURCE_DIR;
  const std::set<std::string> readers = {"src/state/route.h", "src/state/route.cpp",
                                         "src/cli/main.cpp", "src/batch/option_values.cpp",
                                         "src/io/session.cpp"};
  const std::regex parser(R"(\b(MethodNamed|FormalismFromName)\s*\()");
  const std::regex comparedWords(R"(fitMethod\s*[=!]=|[=!]=\s*[\w.>-]*fitMethod\b)");
  int files = 0;
  std::set<std::string> calling;
  for (const char* folder : {"src", "tools", "bench", "fuzz", "python"}) {
    if (!fs::is_directory(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      ++files;
      const std::string name = entry.path().lexically_relative(root).generic_string();
      std::ifstream in(entry.path());
      std::string line;
      while (std::getline(in, line)) {
        const std::string code = line.substr(0, line.find("//"));
        if (std::regex_search(code, parser)) calling.insert(name);
        EXPECT_FALSE(std::regex_search(code, comparedWords)) << name << ": " << line;
      }
    }
  }
  EXPECT_GT(files, 100);
  for (const std::string& name : calling) {
    EXPECT_TRUE(readers.count(name) != 0) << name << " reads a route's words";
  }
  // Both places words come in do read them.
  EXPECT_TRUE(calling.count("src/batch/option_values.cpp") != 0);
  EXPECT_TRUE(calling.count("src/io/session.cpp") != 0);
}

}  // namespace
}  // namespace vorlane
