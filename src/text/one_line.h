// A message as one line: the windows break their messages with CR and LF, a printed line has none.
#pragma once

#include <string>

namespace vorlane::text {

// The text with every CR and LF turned into a blank.
std::string OneLine(std::string text);

}  // namespace vorlane::text
