// The windows' folders depend only on what they share, never on one another.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

}  // namespace
}  // namespace vorlane::ui
