// Holds the user's guide (README.md and docs/*.md) to the tool it describes: every option has its
// row in the reference, every command marked runnable runs, every link and picture is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tool_run.h"

namespace vorlane {
namespace {

namespace fs = std::filesystem;
using testing::ReadAll;
using testing::ShellQuoted;
using testing::ToolRun;

const fs::path kRoot = VORLANE_SOURCE_DIR;

std::vector<fs::path> GuidePages() {
  std::vector<fs::path> pages{kRoot / "README.md"};
  for (const auto& entry : fs::directory_iterator(kRoot / "docs")) {
    if (entry.path().extension() == ".md") pages.push_back(entry.path());
  }
  std::sort(pages.begin() + 1, pages.end());
  return pages;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Relative(const fs::path& page) {
  return fs::relative(page, kRoot).generic_string();
}

struct Block {
  std::string info;  // the fence's info string: "sh", "python", "" ...
  int firstLine = 0;
  std::vector<std::string> lines;
};

// The page's text outside fenced blocks, line by line (blank inside them), and the blocks.
void Split(const std::string& text, std::vector<std::string>& prose, std::vector<Block>& blocks) {
  bool inside = false;
  int number = 0;
  for (const std::string& line : Lines(text)) {
    ++number;
    if (line.rfind("```", 0) == 0) {
      if (!inside) blocks.push_back({line.substr(3), number, {}});
      inside = !inside;
      prose.emplace_back();
      continue;
    }
    if (inside) {
      blocks.back().lines.push_back(line);
      prose.emplace_back();
    } else {
      prose.push_back(line);
    }
  }
}

// The anchors a page's headings give, as GitHub forms them.
std::set<std::string> Anchors(const fs::path& page) {
  std::vector<std::string> prose;
  std::vector<Block> blocks;
  Split(ReadAll(page), prose, blocks);
  std::set<std::string> anchors;
  std::map<std::string, int> seen;
  for (const std::string& line : prose) {
    const size_t hashes = line.find_first_not_of('#');
    if (hashes == 0 || hashes == std::string::npos || line[hashes] != ' ') continue;
    std::string slug;
    for (unsigned char ch : line.substr(hashes + 1)) {
      if (std::isalnum(ch) || ch == '-' || ch == '_' || ch >= 0x80) {
        slug += static_cast<char>(std::tolower(ch));
      } else if (ch == ' ') {
        slug += '-';
      }
    }
    const int n = seen[slug]++;
    anchors.insert(n == 0 ? slug : slug + "-" + std::to_string(n));
  }
  return anchors;
}

class UserGuide : public testing::ToolTest {
 protected:
  // The options `--help` lists, long names and short ones alike.
  std::set<std::string> HelpOptions() const {
    const ToolRun help = Analyze({"--help"});
    EXPECT_EQ(help.status, 0) << help.err;
    std::set<std::string> options;
    const std::regex option(R"(^\s+(-[a-zA-Z])?,?(--[a-z][a-z0-9-]*)\b)");
    for (const std::string& line : Lines(help.out)) {
      std::smatch m;
      if (!std::regex_search(line, m, option)) continue;
      if (m[1].matched) options.insert(m[1]);
      options.insert(m[2]);
    }
    return options;
  }

  // Runs one command of a page in the block's folder, the tool in place of its name there.
  ToolRun RunExample(const std::string& line, const fs::path& folder) const {
    std::string command = line;
    for (const std::string prefix : {"build/src/cli/vorlane-analyze", "vorlane-analyze"}) {
      if (command.rfind(prefix + " ", 0) == 0) {
        command = ShellQuoted(VORLANE_ANALYZE) + command.substr(prefix.size());
        break;
      }
    }
    const fs::path out = folder / ".out";
    const fs::path err = folder / ".err";
    const std::string shell = "cd " + ShellQuoted(folder.string()) + " && " + command + " >" +
                              ShellQuoted(out.string()) + " 2>" + ShellQuoted(err.string());
    const int raw = std::system(("bash -c " + ShellQuoted(shell)).c_str());
    ToolRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    return r;
  }
};

// Each option the tool offers has a row of its own in a table of the reference (an option cell
// naming it), and each option a row names is one the tool offers.
TEST_F(UserGuide, ReferenceHasARowForEveryOption) {
  const std::set<std::string> offered = HelpOptions();
  ASSERT_TRUE(offered.count("--method") && offered.count("--json")) << "--help not understood";

  std::set<std::string> rows;
  const std::regex named(R"(`(--?[a-zA-Z][a-z0-9-]*)`)");
  for (const std::string& line : Lines(ReadAll(kRoot / "docs/batch-reference.md"))) {
    if (line.rfind("| `-", 0) != 0) continue;
    const std::string cell = line.substr(1, line.find('|', 1) - 1);
    for (std::sregex_iterator it(cell.begin(), cell.end(), named), end; it != end; ++it) {
      rows.insert((*it)[1]);
    }
  }
  for (const std::string& option : offered) {
    EXPECT_TRUE(rows.count(option)) << option << " has no row in docs/batch-reference.md";
  }
  for (const std::string& option : rows) {
    EXPECT_TRUE(offered.count(option))
        << option << " has a row in docs/batch-reference.md but --help does not list it";
  }
}

// The commands of the ```sh blocks run from a folder laid out as the repository root (the
// samples and the fixtures in place, outputs kept apart) with status 0, or the status a trailing
// "# exit status N" gives. A block's commands run in order in one folder, so that a session saved
// by one is there for the next. Python lines are left to the Python module's own tests.
TEST_F(UserGuide, ExampleCommandsRun) {
  int run = 0;
  for (const fs::path& page : GuidePages()) {
    std::vector<std::string> prose;
    std::vector<Block> blocks;
    Split(ReadAll(page), prose, blocks);
    for (const Block& block : blocks) {
      if (block.info != "sh") continue;
      const fs::path folder =
          Temp("block" + std::to_string(run) + "_" + std::to_string(block.firstLine));
      fs::create_directories(folder / "tests");
      fs::create_directory_symlink(kRoot / "samples", folder / "samples");
      fs::create_directory_symlink(kRoot / "tests/fixtures", folder / "tests/fixtures");
      for (size_t i = 0; i < block.lines.size(); ++i) {
        std::string line = block.lines[i];
        if (line.rfind("build/src/cli/vorlane-analyze ", 0) != 0 &&
            line.rfind("vorlane-analyze ", 0) != 0) {
          continue;
        }
#ifndef VORLANE_ANALYZE_HAS_REPORT
        // A build without the windows has no report module: its report commands cannot run.
        if (line.find("--report") != std::string::npos) continue;
#endif
        int expected = 0;
        static const std::regex status(R"(\s+#\s*exit status (\d+)\s*$)");
        std::smatch m;
        if (std::regex_search(line, m, status)) {
          expected = std::stoi(m[1]);
          line = line.substr(0, static_cast<size_t>(m.position(0)));
        }
        const ToolRun r = RunExample(line, folder);
        ++run;
        EXPECT_EQ(r.status, expected)
            << Relative(page) << ":" << block.firstLine + 1 + static_cast<int>(i) << ": " << line
            << "\n"
            << r.err;
      }
    }
  }
  EXPECT_GT(run, 0) << "no runnable command found in the guide";
}

// Every relative link and picture of the guide names a file that exists, and an anchor into a
// page one of its headings.
TEST_F(UserGuide, LinksPointToFiles) {
  const std::regex link(R"(\]\(([^)\s]+)\))");
  const std::regex code("`[^`]*`");
  int checked = 0;
  for (const fs::path& page : GuidePages()) {
    std::vector<std::string> prose;
    std::vector<Block> blocks;
    Split(ReadAll(page), prose, blocks);
    for (size_t n = 0; n < prose.size(); ++n) {
      const std::string line = std::regex_replace(prose[n], code, "");
      for (std::sregex_iterator it(line.begin(), line.end(), link), end; it != end; ++it) {
        const std::string target = (*it)[1];
        if (target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0) continue;
        const size_t hash = target.find('#');
        const std::string file = target.substr(0, hash);
        const fs::path path = file.empty() ? page : (page.parent_path() / file).lexically_normal();
        const std::string where = Relative(page) + ":" + std::to_string(n + 1) + ": " + target;
        ++checked;
        if (!fs::exists(path)) {
          ADD_FAILURE() << where << " does not exist";
          continue;
        }
        if (hash != std::string::npos && path.extension() == ".md") {
          EXPECT_TRUE(Anchors(path).count(target.substr(hash + 1)))
              << where << ": no such heading in " << Relative(path);
        }
      }
    }
  }
  EXPECT_GT(checked, 0);
}

// The page index leads to every page of docs/.
TEST_F(UserGuide, IndexLinksEveryPage) {
  const std::string index = ReadAll(kRoot / "docs/index.md");
  for (const fs::path& page : GuidePages()) {
    if (page.parent_path().filename() != "docs" || page.filename() == "index.md") continue;
    EXPECT_NE(index.find("](" + page.filename().string() + ")"), std::string::npos)
        << "docs/index.md does not link " << Relative(page);
  }
}

}  // namespace
}  // namespace vorlane
