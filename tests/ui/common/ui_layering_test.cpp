// The windows' folders depend only on what they share, never on one another.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

namespace vorlane::ui {
namespace {

TEST(UiLayering, NoWindowFolderIncludesAnotherWindowsFolder) {
  const std::filesystem::path ui = std::filesystem::path(VORLANE_SOURCE_DIR) / "src" / "ui";
  const std::set<std::string> shared = {"common", "widgets", "bases"};
  const std::regex include(R"(^\s*#\s*include\s*"ui/([a-z_]+)/)");
  int windows = 0;
  for (const auto& folder : std::filesystem::directory_iterator(ui)) {
    if (!folder.is_directory()) continue;
    const std::string name = folder.path().filename().string();
    if (shared.count(name) != 0) continue;
    ++windows;
    for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
      std::ifstream in(file.path());
      std::string line;
      std::smatch match;
      while (std::getline(in, line)) {
        if (!std::regex_search(line, match, include)) continue;
        const std::string target = match[1];
        EXPECT_TRUE(target == name || shared.count(target) != 0) << file.path() << ": " << line;
      }
    }
  }
  EXPECT_GE(windows, 9);
}

// The windows run files through the core's batch service, never through the batch tool: no file of
// theirs includes the tool's folder, and their library does not link it.
TEST(UiLayering, TheWindowsNeitherIncludeNorLinkTheBatchTool) {
  const std::filesystem::path src = std::filesystem::path(VORLANE_SOURCE_DIR) / "src";
  const std::regex include(R"(^\s*#\s*include\s*"cli/)");
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src / "ui")) {
    if (!entry.is_regular_file()) continue;
    ++files;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      EXPECT_FALSE(std::regex_search(line, include)) << entry.path() << ": " << line;
    }
  }
  EXPECT_GT(files, 40);
  std::ifstream cmake(src / "ui" / "CMakeLists.txt");
  const std::string text{std::istreambuf_iterator<char>(cmake), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("target_link_libraries(vorlane_ui"), std::string::npos);
  EXPECT_EQ(text.find("vorlane_cli"), std::string::npos) << text;
}

// The tool's folder holds its entry, its options and their runs (shared with the Python module),
// its printing and its report module; what it runs is core.
TEST(UiLayering, TheBatchToolsFolderHoldsItsEntryAndItsPrintingOnly) {
  const std::filesystem::path cli = std::filesystem::path(VORLANE_SOURCE_DIR) / "src" / "cli";
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(cli)) {
    names.insert(entry.path().filename().string());
  }
  const std::set<std::string> expected = {
      "CMakeLists.txt", "analyze_main.cpp",  "tool.cpp",          "tool.h",         "printing.cpp",
      "printing.h",     "report_loader.cpp", "report_module.cpp", "report_module.h"};
  EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace vorlane::ui
