// The words around a fit-order box: the order's name and the note when typed text is refused.
#pragma once

#include <cstdint>
#include <string>

namespace vorlane::ui {

// "Constant" for order 0, "Linear" .. "Pentaic" for 1..5, empty otherwise.
std::string OrderLabel(int order);

// Why the typed text was not taken and which order stays in force.
std::string OrderRefusedText(const std::string& typed, int16_t orderInForce);

}  // namespace vorlane::ui
