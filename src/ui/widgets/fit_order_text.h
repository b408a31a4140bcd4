// The words around a fit: the caption of its method, the name of its order and the note when a
// typed order is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "state/route.h"

namespace vorlane::ui {

// The caption that names the route's method over its results: "Guinier Method", and for the
// Debye plot at one angle, which is no method of extrapolation in q, "Debye Plot at One Angle".
std::string FitMethodCaption(const std::optional<Route>& route);

// "Constant" for order 0, "Linear" .. "Pentaic" for 1..5, empty otherwise.
std::string OrderLabel(int order);

// Why the typed text was not taken and which order stays in force.
std::string OrderRefusedText(const std::string& typed, int16_t orderInForce);

}  // namespace vorlane::ui
