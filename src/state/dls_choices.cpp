/*
 * Translates set-aside entries between text and value, matches them against a file's detector, and
 * checks the cumulant settings. Parsing and formatting share one convention: a missing detector
 * means the whole file.
 */
#include "state/dls_choices.h"

#include <cmath>

namespace vorlane {

std::optional<DlsSetAside> ParseDlsSetAside(std::string_view text) {
  DlsSetAside entry;
  const size_t colon = text.rfind(':');
  std::string_view file = text;
  if (colon != std::string_view::npos) {
    const std::string_view tail = text.substr(colon + 1);
    // The two-digit limit also keeps std::stoi within range: "multi.ASC:3" gives detector 3, while
    // "multi.ASC:123" stays whole as a file name.
    bool digits = !tail.empty() && tail.size() <= 2;
    for (char ch : tail) digits = digits && ch >= '0' && ch <= '9';
    // Anything else after the colon is part of the file's name.
    if (digits) {
      entry.detector = std::stoi(std::string(tail));
      file = text.substr(0, colon);
    }
  }
  // Reached by "" and also by ":3", whose name is empty once the detector is split off.
  if (file.empty()) return std::nullopt;
  entry.file = std::string(file);
  return entry;
}

std::string DlsSetAsideText(const DlsSetAside& entry) {
  if (!entry.detector) return entry.file;
  return entry.file + ":" + std::to_string(*entry.detector);
}

bool SetsAside(const DlsSetAside& entry, std::string_view file, int detector) {
  if (entry.file != file) return false;
  return !entry.detector || *entry.detector == detector;
}

std::string DlsChoicesProblem(const DlsChoices& choices) {
  if (choices.order != 2 && choices.order != 3) {
    return "The cumulant order must be 2 or 3, not " + std::to_string(choices.order) + ".";
  }
  // NaN would pass both comparisons, so finiteness is tested separately.
  if (!std::isfinite(choices.fraction) || choices.fraction <= 0 || choices.fraction >= 1) {
    return "The cumulant window's share of the intercept must lie between 0 and 1 (both "
           "excluded).";
  }
  return "";
}

}  // namespace vorlane
