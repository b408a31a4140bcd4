// Runs the built vorlane-analyze in a shell as a user would, in a temporary folder of its own.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vorlane::testing {

// Gives tests a fixture that runs the tool through the shell and hands back its exit status and
// both output streams. SetUp makes a folder named from the process id and a counter, Analyze
// quotes each argument, redirects the streams to files and reads them into a ToolRun, and TearDown
// removes the folder.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ShellQuoted(const std::string& s) {
  std::string q = "'";
  // A quote cannot be escaped inside single quotes, so the string is closed, an escaped quote
  // added and the string reopened.
  for (char ch : s) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return q + "'";
}

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("vorlane_analyze_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // Emptying a folder needs write permission on it, so the owner's permissions are restored
    // first.
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path Temp(const std::string& name) const { return dir_ / name; }

  ToolRun Analyze(const std::vector<std::string>& args) const {
    std::string command = ShellQuoted(VORLANE_ANALYZE);
    for (const std::string& a : args) command += " " + ShellQuoted(a);
    // The captures lie beside dir_, so a listing of dir_ does not show them.
    const std::filesystem::path out = dir_.parent_path() / (dir_.filename().string() + ".out");
    const std::filesystem::path err = dir_.parent_path() / (dir_.filename().string() + ".err");
    command += " >" + ShellQuoted(out.string()) + " 2>" + ShellQuoted(err.string());
    const int raw = std::system(command.c_str());
    ToolRun r;
    // A shell ended by a signal has no exit status and gives -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return r;
  }

  std::filesystem::path dir_;
};

}  // namespace vorlane::testing
