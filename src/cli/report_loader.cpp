/*
 * Looks for the PDF report module at two places reckoned from the running executable, loads the
 * first that is a regular file and hands the request to its entry function. A place without the
 * file moves the search on, while a module that does not load or lacks the entry ends it with the
 * reason in error.
 */
#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "cli/report_module.h"

namespace vorlane::cli {

namespace {

// Beside the tool (a build tree), then where the package installs it.
std::vector<std::filesystem::path> ModulePlaces() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path tool = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path dir = tool.parent_path();
  return {dir / VORLANE_REPORT_MODULE_NAME,
          (dir / VORLANE_REPORT_MODULE_FROM_BIN / VORLANE_REPORT_MODULE_NAME).lexically_normal()};
}

}  // namespace

bool WriteReportThroughModule(const ReportRequest& request, std::string& error) {
  std::string tried;
  for (const std::filesystem::path& place : ModulePlaces()) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(place, ec)) {
      tried += (tried.empty() ? "" : ", ") + place.string();
      continue;
    }
    // Loaded for the rest of the run: Qt does not take kindly to being unloaded.
    void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      error = request.path + ": the report module " + place.string() + " cannot be loaded (" +
              dlerror() + ").";
      return false;
    }
    // dlsym gives an untyped address, so nothing checks this cast: WriteReportEntry and the
    // module's extern "C" function must be changed together.
    const auto write = reinterpret_cast<WriteReportEntry>(dlsym(module, kWriteReportSymbol));
    if (write == nullptr) {
      error = request.path + ": the report module " + place.string() + " has no report writer.";
      return false;
    }
    return write(request, error);
  }
  error = request.path +
          ": this build of vorlane-analyze cannot write reports (its report module is not at " +
          tried + ").";
  return false;
}

}  // namespace vorlane::cli
