// Text from the core (UTF-8 std::string) as Qt text, for every layer that draws or shows it.
#pragma once

#include <QString>
#include <string>

namespace vorlane::plot {

inline QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace vorlane::plot
