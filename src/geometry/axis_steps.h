// The steps of the analysis windows' controls: a limit moved by its spin button and a fit order
// moved by its own, each held where the windows need it.
#pragma once

#include <cstdint>

namespace vorlane::geometry {

// One press of a limit's spin button: the limit moves by a tenth of the distance between it and
// the other end of its axis, up (direction +1) or down (-1). Stored as a 32-bit float; beyond the
// float range it becomes an infinity of its sign.
float SpunLimit(double limit, double otherEnd, int direction);

// A fit order after a press of its spin button: from + step, held to 1..5.
int16_t SteppedOrder(int from, int step);

}  // namespace vorlane::geometry
