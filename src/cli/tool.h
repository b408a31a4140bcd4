// vorlane-analyze's arguments, read and turned into a run as the tool does it, for the tool and
// for the Python module, which passes its keywords through the same reading.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "batch/file_run.h"
#include "cli/printing.h"
#include "dls/set_analysis.h"
#include "fit/batch_analysis.h"
#include "fit/formalism_comparison.h"
#include "fit/scaling_law.h"
#include "io/measurement.h"
#include "state/app_state.h"

namespace CLI {
class App;
}

namespace vorlane::cli {

// The option texts as given; empty = not given.
struct Texts;

// The tool's options bound to their texts. Not copied: the options hold the texts' places.
class Arguments {
 public:
  Arguments();
  ~Arguments();
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;

  // args[0] is the program. Throws CLI::ParseError as CLI11 does (help and version among them).
  void Parse(std::vector<std::string> args);

  const Texts& texts() const { return *texts_; }
  CLI::App& app() { return *app_; }
  const CLI::App& app() const { return *app_; }

  // What the texts say beyond the options' values.
  const std::vector<std::string>& files() const;
  bool compare() const;
  const std::string& session() const;
  // The option was given (its long name, "--dndc").
  bool Given(const std::string& name) const;

 private:
  std::unique_ptr<Texts> texts_;
  std::unique_ptr<CLI::App> app_;
};

// What every run takes: the files' count and the session checked against the other options, the
// Monte Carlo settings, the jobs (every core without --jobs). batch::OptionError for a bad one.
batch::FileTask BaseTask(const Arguments& a, int& jobs);

// The analysis options added to the task (not with --session): the route, the deletions and the
// dust screen, the one angle, the standard. batch::OptionError for a bad one.
void AddAnalysis(const Arguments& a, batch::FileTask& task);

// The standard's settings and its ratio given (--standard-rayleigh and the four after it), as a
// file is read with them. batch::OptionError for a bad one.
io::StandardSettings StandardSettingsOf(const Arguments& a);
std::optional<float> GivenRayleigh(const Arguments& a);

// What --dls gives: its analysis and what it was made from, or the status and message of a
// refusal or failure (the warnings are said either way).
struct DlsOutcome {
  int status = 0;
  std::string message;
  std::vector<std::string> warnings;  // e.g. a file of a folder that could not be read
  std::optional<dls::DlsAnalysis> analysis;
  DlsSource source;
};

// --dls on the arguments' files (a measurement set, a folder, correlator files) with the task
// BaseTask and AddAnalysis made. Never throws.
DlsOutcome RunDls(const Arguments& a, batch::FileTask task);

// Why a run of several measurements gives no Rh ("Rh: not computed: ..."); none where it gives
// one, or for one measurement alone, which is asked for no Rh.
std::optional<std::string> RhNotComputed(const dls::DlsAnalysis& analysis);

// The object --dls --json prints (with status "rh-not-computed" and its statusText where Rh is
// not computed).
nlohmann::json DlsObject(const dls::DlsAnalysis& analysis, const DlsSource& source);

// A file's object as --json prints it for one file.
nlohmann::json FileObject(const batch::FileRun& run, const Arguments& a);

// A file's entry in the object --json prints for several: its object (none for a file refused)
// with its path and its status.
nlohmann::json SeriesEntry(const batch::FileRun& run, const Arguments& a);

// The object --json prints for several files, from their entries; with --scaling the laws.
nlohmann::json SeriesObject(nlohmann::json entries, const Arguments& a, int jobs,
                            const std::optional<fit::ScalingLaws>& laws,
                            const std::vector<fit::SampleResult>& samples);

// Files side by side share the cores: each file's draws take its part of them unless --threads
// says otherwise (the numbers do not depend on it).
void ShareCores(batch::FileTask& task, int jobs, size_t files);

// --compare on a file read: its dn/dc standing in where none is given, the options' deletions
// checked and taken, then every method. fit::BatchOptionError for an option the data set cannot
// take. options comes back as the comparison took it.
fit::Comparison CompareRead(AppState& state, fit::BatchOptions& options);

// The whole tool: its exit status, its output on stdout and its messages on stderr.
int Analyze(int argc, char** argv);

}  // namespace vorlane::cli
