// How the batch tool shows the readings that looked like dust: a JSON list and one line each.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fit/dust_screen.h"

namespace vorlane::cli {

// [{"conc": 2, "angle": 1, "view": "angular", "sigmas": 12.3}, ...], numbered as --kill-point
// numbers them.
nlohmann::json DustJson(const std::vector<fit::DustSuggestion>& dust);

// A head line, then one line per reading; deleted says whether they were deleted before the
// analysis (--find-dust) or only reported (--suggest-dust).
std::string DustText(const std::vector<fit::DustSuggestion>& dust, bool deleted, double sigmas);

}  // namespace vorlane::cli
