// The batch tool's way to the PDF report: the report is a module of its own, loaded only when a
// report is asked for, so that every other run of the tool loads no Qt library.
#pragma once

#include <optional>
#include <string>

#include "batch/run_description.h"
#include "fit/formalism_comparison.h"
#include "state/app_state.h"

namespace vorlane::cli {

// What the report is written from; the pointers may be null where there is nothing of the kind.
struct ReportRequest {
  const AppState* state = nullptr;
  const fit::Comparison* comparison = nullptr;
  const batch::MonteCarloRun* monteCarlo = nullptr;
  std::string path;
  std::string version;
};

// The module's one entry: writes the report; false with the reason in error when it could not.
using WriteReportEntry = bool (*)(const ReportRequest& request, std::string& error);
inline constexpr const char* kWriteReportSymbol = "VorlaneWriteReport";

// Finds the module beside the tool (or where it is installed), loads it and writes the report.
// False with the reason, on one line naming the file, when the module is missing (a build without
// the windows) or the report could not be written.
bool WriteReportThroughModule(const ReportRequest& request, std::string& error);

}  // namespace vorlane::cli
