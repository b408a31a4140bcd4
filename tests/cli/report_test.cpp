// The PDF report written by vorlane-analyze --report, read back with poppler's tools as a reader
// of the file would see it.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "cli/tool_run.h"
#include "text/value_with_error.h"

namespace vorlane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::ReadAll;
using testing::ShellQuoted;
using testing::ToolRun;

const std::string kFixture = std::string(VORLANE_FIXTURES_DIR) + "/ZIMM.GAL";

// The output of a command, or nothing when it failed.
std::optional<std::string> Output(const std::string& command, const fs::path& scratch) {
  const int raw =
      std::system((command + " >" + ShellQuoted(scratch.string()) + " 2>/dev/null").c_str());
  if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) return std::nullopt;
  return ReadAll(scratch);
}

bool Have(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

class ReportTest : public testing::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    for (const char* tool : {"pdfinfo", "pdftotext", "pdftoppm"}) {
      if (!Have(tool)) GTEST_SKIP() << tool << " (poppler-utils) is not installed";
    }
  }

  int Pages(const fs::path& pdf) const {
    const std::optional<std::string> info =
        Output("pdfinfo " + ShellQuoted(pdf.string()), Temp("info.txt"));
    if (!info) return -1;
    std::smatch m;
    return std::regex_search(*info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
  }

  std::string Text(const fs::path& pdf) const {
    return Output("pdftotext -layout " + ShellQuoted(pdf.string()) + " -", Temp("text.txt"))
        .value_or("");
  }
};

#ifdef VORLANE_ANALYZE_HAS_REPORT

// Every page renders; the text holds the file, the screening, the results rounded to their
// errors exactly as the JSON of the same analysis gives them, the global fit, the version and
// the date; the footer's page count is the file's.
TEST_F(ReportTest, WritesARenderableRecordOfTheAnalysis) {
  const std::vector<std::string> analysis = {"--method",     "guinier", "--dndc", "0.110",
                                             "--kill-point", "2:3",     kFixture};
  std::vector<std::string> jsonArgs = analysis;
  jsonArgs.push_back("--json");
  const ToolRun plain = Analyze(jsonArgs);
  ASSERT_EQ(plain.status, 0) << plain.err;
  const json j = json::parse(plain.out);

  const fs::path pdf = Temp("out.pdf");
  std::vector<std::string> args = {"--report", pdf.string()};
  args.insert(args.end(), analysis.begin(), analysis.end());
  const ToolRun r = Analyze(args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_TRUE(fs::exists(pdf));

  const int pages = Pages(pdf);
  const std::string text = Text(pdf);
  // The text pages, then seven plots two to a page: three previews, Guinier, Rg vs c, c/R vs c
  // and Zimm. pdftotext ends each page with a form feed.
  std::vector<std::string> pageTexts;
  for (size_t from = 0, at; (at = text.find('\f', from)) != std::string::npos; from = at + 1) {
    pageTexts.push_back(text.substr(from, at - from));
  }
  ASSERT_EQ(static_cast<int>(pageTexts.size()), pages);
  const auto firstPlotPage = std::find_if(pageTexts.begin(), pageTexts.end(), [](const auto& p) {
    return p.find("I90 against angle") != std::string::npos;
  });
  ASSERT_NE(firstPlotPage, pageTexts.end());
  EXPECT_EQ(pageTexts.end() - firstPlotPage, 4);
  EXPECT_NE(pageTexts.back().find("Zimm plot"), std::string::npos) << pageTexts.back();
  EXPECT_NE(text.find("page " + std::to_string(pages) + " of " + std::to_string(pages)),
            std::string::npos)
      << text;

  const std::optional<std::string> rendered =
      Output("pdftoppm -r 30 -png " + ShellQuoted(pdf.string()) + " " +
                 ShellQuoted(Temp("page").string()) + " && ls " + ShellQuoted(dir_.string()),
             Temp("ls.txt"));
  ASSERT_TRUE(rendered.has_value());
  int pngs = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    if (entry.path().extension() == ".png" && fs::file_size(entry.path()) > 1000) ++pngs;
  }
  EXPECT_EQ(pngs, pages);

  // pdftotext reads the rounded pairs back with their signs and separators.
  for (const auto& [value, error] : {std::pair{"rgZero", "rgZeroErr"}, std::pair{"mw", "mwErr"}}) {
    const std::string quoted = text::ValueWithError(j[value].get<float>(), j[error].get<double>());
    EXPECT_NE(text.find(quoted), std::string::npos) << quoted << "\n" << text;
  }
  for (const char* expected :
       {"ZIMM.GAL", "Guinier", "Global Zimm fit", "Concentration 2", "Rg,app against concentration",
        "c/R(q=0) against concentration", "Zimm plot", "Vorlane "}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  char today[16];
  const std::time_t now = std::time(nullptr);
  std::strftime(today, sizeof today, "%Y-%m-%d", std::localtime(&now));
  EXPECT_NE(text.find(today), std::string::npos);
}

// Without dn/dc there is no Mw and no Zimm plot; with --compare the comparison is in the report,
// and without --method too, as the reason for the route; with a method given it is not.
TEST_F(ReportTest, FollowsWhatTheAnalysisHas) {
  const fs::path bare = Temp("bare.pdf");
  ASSERT_EQ(Analyze({"--report", bare.string(), "--method", "guinier", kFixture}).status, 0);
  const std::string bareText = Text(bare);
  EXPECT_EQ(bareText.find("Zimm plot"), std::string::npos);
  EXPECT_NE(bareText.find("Mw and A2 need dn/dc"), std::string::npos) << bareText;
  EXPECT_EQ(bareText.find("Comparison of formalisms"), std::string::npos);

  const fs::path recommended = Temp("recommended.pdf");
  ASSERT_EQ(Analyze({"--report", recommended.string(), "--dndc", "0.110", kFixture}).status, 0);
  const std::string recommendedText = Text(recommended);
  EXPECT_NE(recommendedText.find("Comparison of formalisms"), std::string::npos);
  EXPECT_NE(recommendedText.find("by the Berry method"), std::string::npos) << recommendedText;

  const fs::path compared = Temp("compared.pdf");
  const ToolRun r =
      Analyze({"--report", compared.string(), "--compare", "--dndc", "0.110", kFixture});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = Text(compared);
  EXPECT_NE(text.find("Comparison of formalisms"), std::string::npos);
  EXPECT_NE(text.find("Berry 2"), std::string::npos);
  EXPECT_NE(text.find("Recommended:"), std::string::npos);
  // The route is the recommended method's (Berry on this small coil).
  EXPECT_NE(text.find("by the Berry method"), std::string::npos) << text;
}

// With --monte-carlo the report holds the draws of the run: the same median and sd of Mw as the
// JSON of the same run, rounded as everywhere.
TEST_F(ReportTest, HoldsTheMonteCarloRunOfTheAnalysis) {
  const std::vector<std::string> analysis = {"--dndc",         "0.110", "--monte-carlo", "200",
                                             "--rayleigh-rel", "0.03",  kFixture};
  std::vector<std::string> jsonArgs = analysis;
  jsonArgs.push_back("--json");
  const ToolRun json = Analyze(jsonArgs);
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json mw = nlohmann::json::parse(json.out)["monteCarlo"]["mw"];
  const fs::path pdf = Temp("drawn.pdf");
  std::vector<std::string> reportArgs = analysis;
  reportArgs.insert(reportArgs.end(), {"--report", pdf.string()});
  ASSERT_EQ(Analyze(reportArgs).status, 0);
  const std::string text = Text(pdf);
  EXPECT_NE(text.find("Monte Carlo uncertainty budget"), std::string::npos) << text;
  EXPECT_NE(text.find("repeated on 200 sets of inputs"), std::string::npos) << text;
  EXPECT_NE(text.find(text::ValueWithError(mw["median"].get<double>(), mw["sd"].get<double>())),
            std::string::npos)
      << text;
  // Without draws there is no such section.
  const fs::path plain = Temp("plain.pdf");
  ASSERT_EQ(Analyze({"--dndc", "0.110", "--report", plain.string(), kFixture}).status, 0);
  EXPECT_EQ(Text(plain).find("Monte Carlo"), std::string::npos);
}

// A report that cannot be written fails the run with the path and leaves no file behind; the
// readable results still come out.
TEST_F(ReportTest, AFailedReportIsReported) {
  const fs::path missing = Temp("no-such-folder") / "out.pdf";
  const ToolRun r = Analyze({"--report", missing.string(), "--dndc", "0.110", kFixture});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(missing.string()), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("Mw = "), std::string::npos);
  EXPECT_FALSE(fs::exists(missing));
}

#else

TEST_F(ReportTest, ABuildWithoutQtSaysItCannotWriteReports) {
  const ToolRun r = Analyze({"--report", Temp("out.pdf").string(), kFixture});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write reports"), std::string::npos) << r.err;
}

#endif

}  // namespace
}  // namespace vorlane
