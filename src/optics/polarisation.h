// How a light scattering measurement is polarised: the analyser before the detector and the
// incident light.
#pragma once

#include <optional>
#include <string_view>

namespace vorlane::optics {

// Polarisation of a measurement with vertically polarised incident light: VV with a vertical
// analyser before the detector, VU with no analyser (VV + VH), VH with a crossed one. With
// unpolarised incident light VV and VU name the same analyser settings.
enum class Geometry { VV, VU, VH };
std::string_view GeometryName(Geometry g);  // "VV", "VU", "VH"
// "VV", "vu", " VH " -> the geometry; anything else -> std::nullopt.
std::optional<Geometry> ParseGeometry(std::string_view text);

// The incident light: vertically polarised (a laser), or unpolarised (the lamp of an older
// photometer).
enum class Incidence { Vertical, Unpolarised };
std::string_view IncidenceName(Incidence i);  // "vertical", "unpolarised"
// "vertical", "Unpolarised", "unpolarized" -> the incidence; anything else -> std::nullopt.
std::optional<Incidence> ParseIncidence(std::string_view text);

}  // namespace vorlane::optics
