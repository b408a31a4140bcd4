/*
 * Converts the two polarisation settings to their names and back. Parsing trims and upper-cases
 * the text first, so case and outer blanks don't matter, while a blank inside the text still
 * prevents a match.
 */
#include "optics/polarisation.h"

#include <cctype>
#include <string>

namespace vorlane::optics {

namespace {

// The text without blanks around it, in upper case.
std::string Upper(std::string_view text) {
  // The cast matters because std::isspace is undefined for a negative char, which a UTF-8 byte can
  // be.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

}  // namespace

std::string_view GeometryName(Geometry g) {
  switch (g) {
    case Geometry::VV:
      return "VV";
    case Geometry::VU:
      return "VU";
    case Geometry::VH:
      return "VH";
  }
  return "VV";
}

std::optional<Geometry> ParseGeometry(std::string_view text) {
  const std::string upper = Upper(text);
  for (Geometry g : {Geometry::VV, Geometry::VU, Geometry::VH}) {
    // Comparing with GeometryName keeps one spelling for reading and writing, which must stay in
    // upper case to match.
    if (upper == GeometryName(g)) return g;
  }
  return std::nullopt;
}

std::string_view IncidenceName(Incidence i) {
  return i == Incidence::Unpolarised ? "unpolarised" : "vertical";
}

std::optional<Incidence> ParseIncidence(std::string_view text) {
  const std::string upper = Upper(text);
  if (upper == "VERTICAL") return Incidence::Vertical;
  if (upper == "UNPOLARISED" || upper == "UNPOLARIZED") return Incidence::Unpolarised;
  return std::nullopt;
}

}  // namespace vorlane::optics
