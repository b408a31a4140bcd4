// Small pieces of text handling shared by the readers of the CSV formats and the raw data file
// writer.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace vorlane::io {

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The item without blanks, tabs and a carriage return at its ends.
inline std::string_view TrimItem(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

// A text as a quoted item of a raw data file: its own quotes become apostrophes.
inline std::string QuotedItem(std::string s) {
  std::replace(s.begin(), s.end(), '"', '\'');
  return "\"" + s + "\"";
}

// A number worked out in double, to nine significant digits: a float read from it is the
// value's float.
inline std::string NineDigits(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.9g", v);
  return buffer;
}

}  // namespace vorlane::io
