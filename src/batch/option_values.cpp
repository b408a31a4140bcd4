/*
 * Turns the text of one option into a checked value, or throws OptionError when the text does not
 * fit. Compound forms are split first and their number of parts checked before a part is used;
 * then each piece goes through one of two item parsers, for whole numbers or for floats. Those
 * parsers get the piece and the whole text, so a message can quote all that was typed. Nothing is
 * kept between calls.
 */
#include "batch/option_values.h"

#include <charconv>

#include "fit/formalism_fit.h"
#include "text/number_text.h"

namespace vorlane::batch {

namespace {

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Never returns, which lets callers dereference an optional right after the check, and lets
// RgRouteValue end without a return statement.
[[noreturn]] void Bad(std::string_view option, std::string_view text, const std::string& why) {
  throw OptionError(std::string(option) + ": " + Quoted(text) + " " + why);
}

// Strips spaces and tabs only; a blank text gives an empty view. The result points into the
// caller's characters.
std::string_view Trimmed(std::string_view text) {
  const size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  const size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

// Empty parts are kept: "1,,2" gives "1", "" and "2", and an empty text gives one empty part. A
// stray separator therefore reaches the item parsers and is refused there. The parts are views
// into text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Parses one item of a larger value, naming the whole value in the message.
int IntItem(std::string_view item, std::string_view whole, std::string_view option,
            std::string_view form) {
  std::string_view t = Trimmed(item);
  // std::from_chars takes a minus sign but not a plus sign, so a leading plus is removed first.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  int value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // Parsing must use up the whole item, so "12x" and "1.5" are refused; ec also catches a number
  // beyond the range of int.
  if (t.empty() || ec != std::errc() || end != t.data() + t.size()) {
    Bad(option, whole, "is not of the form " + std::string(form) + " with whole numbers");
  }
  return value;
}

float FloatItem(std::string_view item, std::string_view whole, std::string_view option) {
  const std::optional<double> value = text::StrictNumber(item);
  if (!value) {
    // The piece is named only when it is part of something longer: "10:x:5:1" is reported as
    // holding "x", a lone "x" simply as not a number.
    Bad(option, whole,
        item == whole ? "is not a number" : "holds " + Quoted(Trimmed(item)) + ", not a number");
  }
  const std::optional<float> rounded = text::ToFloat(*value);
  if (!rounded) Bad(option, whole, "is beyond the range of numbers");
  return *rounded;
}

}  // namespace

float FloatValue(std::string_view text, std::string_view option) {
  return FloatItem(text, text, option);
}

float DnDcValue(std::string_view text, std::string_view option) {
  const float value = FloatValue(text, option);
  // Tested on the rounded float. Only 0 is refused; a negative dn/dc passes.
  if (value == 0) {
    throw OptionError(std::string(option) + ": a dn/dc of 0 gives no molecular weight");
  }
  return value;
}

float UncertaintyValue(std::string_view text, std::string_view option) {
  const float value = FloatValue(text, option);
  if (value < 0) throw OptionError(std::string(option) + ": an uncertainty cannot be negative");
  return value;
}

float RayleighValue(std::string_view text, std::string_view option) {
  const float value = FloatValue(text, option);
  // Written as a negated comparison so that a NaN would be refused as well.
  if (!(value > 0)) {
    throw OptionError(std::string(option) + ": the Rayleigh ratio must be above 0");
  }
  return value;
}

int IntValue(std::string_view text, std::string_view option) {
  return IntItem(text, text, option, "N");
}

int16_t OrderValue(std::string_view text, std::string_view option) {
  const int order = IntValue(text, option);
  if (order < 1 || order > fit::kMaxBatchOrder) {
    Bad(option, text, "is not an order from 1 to " + std::to_string(fit::kMaxBatchOrder));
  }
  // The range check has to come before this narrowing, which could otherwise change the number.
  return static_cast<int16_t>(order);
}

fit::RgRoute RgRouteValue(std::string_view text, std::string_view option) {
  // Matches against RgRouteOption's own spelling, so reading and writing agree. A new route has to
  // be added both to this list and to RgRouteOption, which answers "per-conc" for anything but
  // ZeroConc.
  for (const fit::RgRoute route : {fit::RgRoute::ZeroConc, fit::RgRoute::PerConc}) {
    if (text == RgRouteOption(route)) return route;
  }
  Bad(option, text, "is not zero-conc or per-conc");
}

const char* RgRouteOption(fit::RgRoute route) {
  return route == fit::RgRoute::ZeroConc ? "zero-conc" : "per-conc";
}

fit::AngularMethod MethodValue(std::string_view text, std::string_view option) {
  const std::optional<AngularMethod> method = MethodNamed(text);
  if (!method) Bad(option, text, "is not guinier, zimm, berry, debye or one-angle");
  return *method;
}

// Only the form is checked: "5:2" comes back as first 5 and last 2, and a negative number is
// accepted too.
AngleRange AngleRangeValue(std::string_view text, std::string_view option) {
  const std::vector<std::string_view> parts = Split(text, ':');
  if (parts.size() != 2) Bad(option, text, "is not of the form FIRST:LAST");
  return {IntItem(parts[0], text, option, "FIRST:LAST"),
          IntItem(parts[1], text, option, "FIRST:LAST")};
}

fit::DebyeGrid GridValue(std::string_view text, std::string_view option) {
  const std::vector<std::string_view> parts = Split(text, ':');
  if (parts.size() != 4) Bad(option, text, "is not of the form SMALL:LARGE:STEP:BAND");
  fit::DebyeGrid grid;
  grid.smallRg = FloatItem(parts[0], text, option);
  grid.largeRg = FloatItem(parts[1], text, option);
  grid.rgStep = FloatItem(parts[2], text, option);
  grid.intBand = FloatItem(parts[3], text, option);
  if (grid.rgStep == 0) throw OptionError(fit::kZeroRgStep);
  return grid;
}

std::vector<int> IndexListValue(const std::vector<std::string>& texts, std::string_view option) {
  std::vector<int> values;
  // Order and duplicates are kept: the texts "1,2" and "2" give 1, 2, 2. No texts give an empty
  // list, but an empty text is an error.
  for (const std::string& t : texts) {
    for (std::string_view item : Split(t, ',')) values.push_back(IntItem(item, t, option, "N,N"));
  }
  return values;
}

std::vector<fit::PointIndex> PointListValue(const std::vector<std::string>& texts,
                                            std::string_view option) {
  std::vector<fit::PointIndex> points;
  for (const std::string& t : texts) {
    for (std::string_view item : Split(t, ',')) {
      // In "2:3,2:4" the comma has already separated the points, and the colon now separates the
      // two indices of each. An item such as "2" has one part and is refused.
      const std::vector<std::string_view> parts = Split(item, ':');
      if (parts.size() != 2) Bad(option, t, "is not of the form C:A[,C:A...]");
      points.push_back({IntItem(parts[0], t, option, "C:A[,C:A...]"),
                        IntItem(parts[1], t, option, "C:A[,C:A...]")});
    }
  }
  return points;
}

int DlsOrderValue(std::string_view text, std::string_view option) {
  const int order = IntValue(text, option);
  if (order != 2 && order != 3) Bad(option, text, "is not 2 or 3");
  return order;
}

double DlsFractionValue(std::string_view text, std::string_view option) {
  const std::optional<double> value = text::StrictNumber(text);
  if (!value) Bad(option, text, "is not a number");
  // Both ends are excluded, and the negated form turns away a NaN too.
  if (!(*value > 0 && *value < 1)) {
    Bad(option, text, "is not a share of the intercept between 0 and 1 (0.1 for 10 %)");
  }
  return *value;
}

DlsSetAside DlsSetAsideValue(std::string_view text, std::string_view option) {
  const std::optional<DlsSetAside> entry = ParseDlsSetAside(Trimmed(text));
  if (!entry) Bad(option, text, "names no file (FILE or FILE:DET)");
  return *entry;
}

}  // namespace vorlane::batch
