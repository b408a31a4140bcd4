/*
 * Swaps CR and LF for blanks, so CR LF gives two blanks.
 */
#include "text/one_line.h"

#include <algorithm>

namespace vorlane::text {

std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

}  // namespace vorlane::text
