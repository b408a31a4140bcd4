// Small pieces of text handling shared by the readers of the CSV formats and the raw data file
// writer.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "text/number_text.h"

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

// A header key's value as a number a float can hold; std::nullopt otherwise, with why set to the
// sentence that says so.
inline std::optional<double> KeyNumber(const std::string& key, const std::string& value,
                                       std::string& why) {
  const std::optional<double> v = text::StrictNumber(value);
  if (v && text::ToFloat(*v)) return v;
  why = "\"" + key + "\" is \"" + value.substr(0, 40) + "\", not a number.";
  return std::nullopt;
}

// An item as a message shows it: quoted, cut after 40 characters, and with control characters
// (a NUL would end the message early, an escape would reach a terminal) shown as "?".
inline std::string ShownItem(std::string_view item) {
  constexpr size_t kShown = 40;
  std::string shown(item.substr(0, kShown));
  for (char& ch : shown) {
    if (static_cast<unsigned char>(ch) < 0x20 || ch == '\x7F') ch = '?';
  }
  return "\"" + shown + (item.size() > kShown ? "...\"" : "\"");
}

}  // namespace vorlane::io
