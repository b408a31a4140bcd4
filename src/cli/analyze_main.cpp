// vorlane-analyze's entry: the tool, with a failure nothing foresaw said on one line.
#include <exception>
#include <iostream>

#include "batch/file_run.h"
#include "cli/tool.h"
#include "text/one_line.h"

int main(int argc, char** argv) {
  try {
    return vorlane::cli::Analyze(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "vorlane-analyze: " << vorlane::text::OneLine(e.what()) << "\n";
    return vorlane::batch::kWriteFailed;
  }
}
