#include "io/correlator_file.h"

#include <cstdlib>
#include <map>

#include "io/csv_items.h"
#include "state/errors.h"
#include "text/number_text.h"

namespace vorlane::io {

namespace {

using Kind = RawDataError::Kind;

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(TrimItem(text.substr(at, end - at)));
    at = end + 1;
  }
  return lines;
}

std::string Unquoted(std::string_view v) {
  v = TrimItem(v);
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return std::string(v);
}

std::optional<double> NumberIn(const std::string& v) {
  return text::StrictNumber(TrimItem(v));
}

// "MeanCR3 [kHz]" -> 3, "Angle(12)[°]" -> 12, "DC[4][kHz]" -> 4: the number after the prefix.
std::optional<int> IndexAfter(std::string_view key, std::string_view prefix) {
  if (key.substr(0, prefix.size()) != prefix) return std::nullopt;
  key.remove_prefix(prefix.size());
  int n = 0;
  size_t digits = 0;
  while (digits < key.size() && key[digits] >= '0' && key[digits] <= '9') {
    // No instrument numbers its channels or detectors beyond a few digits.
    if (digits == 4) return std::nullopt;
    n = n * 10 + (key[digits] - '0');
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return n;
}

}  // namespace

bool LooksLikeCorrelatorFile(std::string_view text) {
  bool sample = false, rate = false;
  int seen = 0;
  for (std::string_view line : Lines(text)) {
    if (++seen > 60) break;
    if (!line.empty() && line.front() == '"') break;  // the first section: the header is over
    if (line.substr(0, 10) == "Samplename") sample = true;
    if (line.substr(0, 6) == "MeanCR") rate = true;
  }
  return sample && rate;
}

CorrelatorFile ParseCorrelatorFile(std::string_view text, const std::string& label) {
  CorrelatorFile f;
  std::map<int, double> angles, rates, darks;
  bool multi = false, inHeader = true, first = true;
  for (std::string_view line : Lines(text)) {
    if (first) {
      f.instrument = std::string(line);
      first = false;
      if (line.find(':') == std::string_view::npos) continue;
    }
    if (line.substr(0, 13) == "Monitor Diode") {
      f.monitor = NumberIn(std::string(line.substr(13)));
      continue;
    }
    if (line.empty()) continue;
    if (line.front() == '"') {
      inHeader = false;
      continue;
    }
    if (!inHeader) continue;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string key(TrimItem(line.substr(0, colon)));
    const std::string value = Unquoted(line.substr(colon + 1));
    const std::optional<double> number = NumberIn(value);
    if (key == "Samplename") {
      f.sample = value;
    } else if (key.rfind("Temperature", 0) == 0) {
      f.temperatureK = number;
    } else if (key.rfind("Refractive Index", 0) == 0) {
      f.refractiveIndex = number;
    } else if (key.rfind("Wavelength", 0) == 0) {
      f.wavelengthNm = number;
    } else if (key.rfind("Duration", 0) == 0) {
      f.durationS = number;
    } else if (key == "Runs") {
      if (number) f.runs = static_cast<int>(*number);
    } else if (key == "Mode") {
      f.mode = value;
    } else if (key.rfind("Angle(", 0) == 0) {
      // A detector's angle; one with a number no instrument gives is passed over.
      if (const std::optional<int> i = IndexAfter(key, "Angle(")) {
        multi = true;
        if (number) angles[*i] = *number;
      }
    } else if (key.rfind("Angle", 0) == 0) {
      if (number) angles[0] = *number;
    } else if (const std::optional<int> i = IndexAfter(key, "MeanCR")) {
      if (number) rates[*i] = *number;
    } else if (const std::optional<int> i = IndexAfter(key, "DC[")) {
      if (number) darks[*i] = *number;
    }
  }
  if (multi) {
    for (const auto& [i, angle] : angles) {
      if (i == 0 || angle == 0) continue;  // an unused detector
      const auto rate = rates.find(i);
      if (rate == rates.end()) continue;
      CorrelatorDetector d{i, angle, rate->second, std::nullopt};
      if (const auto dark = darks.find(i); dark != darks.end()) d.darkCount = dark->second;
      f.detectors.push_back(d);
    }
  } else if (angles.count(0) > 0) {
    // One detector: its count rate is the mean of the channels in use.
    double sum = 0;
    int used = 0;
    for (const auto& [i, rate] : rates) {
      if (i >= 0 && i <= 3 && rate != 0) {
        sum += rate;
        ++used;
      }
    }
    if (used > 0) f.detectors.push_back({0, angles[0], sum / used, std::nullopt});
  }
  if (f.detectors.empty()) {
    throw RawDataError(Kind::BadCount,
                       label + ": a correlator file without an angle and a count rate in use.");
  }
  return f;
}

}  // namespace vorlane::io
