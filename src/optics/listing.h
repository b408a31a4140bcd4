// The whole optics library written out, as text for people and as JSON for programs: every
// standard and solvent with its formula or its tabulated values, sources and ranges.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "optics/standards_file.h"

namespace vorlane::optics {

// With a laboratory's standards file, its rows follow the library's toluene. Names and sources
// from that file are passed on as written, so they need not be UTF-8: dump the JSON with
// error_handler_t::replace.
std::string LibraryListingText(const StandardsTable* laboratory = nullptr);
nlohmann::json LibraryListingJson(const StandardsTable* laboratory = nullptr);

}  // namespace vorlane::optics
