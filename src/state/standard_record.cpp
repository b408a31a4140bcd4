/*
 * Turns the two enums of a standard's record into text keys and back, searching one table per enum
 * in both directions so that a written key reads back as its value. An unlisted value falls back
 * to "none" or "default", while an unknown key gives std::nullopt.
 */
#include "state/standard_record.h"

#include <array>
#include <utility>

namespace vorlane {

namespace {

// The size must equal the number of rows: spare entries would hold null keys, which the lookups
// compare.
constexpr std::array<std::pair<StandardOrigin, const char*>, 6> kOrigins = {{
    {StandardOrigin::None, "none"},
    {StandardOrigin::Table, "table"},
    {StandardOrigin::Library, "library"},
    {StandardOrigin::Laboratory, "laboratory"},
    {StandardOrigin::File, "file"},
    {StandardOrigin::Given, "given"},
}};

constexpr std::array<std::pair<StatedBy, const char*>, 3> kStated = {{
    {StatedBy::Default, "default"},
    {StatedBy::File, "file"},
    {StatedBy::User, "user"},
}};

}  // namespace

std::string_view StandardOriginKey(StandardOrigin origin) {
  for (const auto& [o, key] : kOrigins) {
    if (o == origin) return key;
  }
  return "none";
}

std::optional<StandardOrigin> StandardOriginNamed(std::string_view key) {
  for (const auto& [o, name] : kOrigins) {
    if (key == name) return o;
  }
  return std::nullopt;
}

std::string_view StatedByKey(StatedBy by) {
  for (const auto& [b, key] : kStated) {
    if (b == by) return key;
  }
  return "default";
}

std::optional<StatedBy> StatedByNamed(std::string_view key) {
  for (const auto& [b, name] : kStated) {
    if (key == name) return b;
  }
  return std::nullopt;
}

}  // namespace vorlane
