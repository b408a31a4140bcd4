#include "io/correlator_file.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>

#include "io/csv_items.h"
#include "io/format_reads.h"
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

// An item of a section's row as a number. The rows are hundreds of plain decimals per file: one
// with at most 15 digits and a power of ten within 10^22 is their quotient or product, exact
// operands rounded once, as from_chars would give it; anything else goes to from_chars.
bool RowNumber(const char* first, const char* last, double& out) {
  constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  uint64_t mantissa = 0;
  int digits = 0, scale = 0;
  bool any = false;
  for (; p != last && *p >= '0' && *p <= '9'; ++p, any = true) {
    if (digits < 19) {
      mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
      if (mantissa != 0) ++digits;
    } else {
      ++scale;
    }
  }
  if (p != last && *p == '.') {
    for (++p; p != last && *p >= '0' && *p <= '9'; ++p, any = true) {
      if (digits < 19) {
        mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
        if (mantissa != 0) ++digits;
        --scale;
      }
    }
  }
  int exponent = 0;
  if (any && p != last && (*p == 'e' || *p == 'E')) {
    const char* e = p + 1;
    const bool minus = e != last && *e == '-';
    if (e != last && (*e == '-' || *e == '+')) ++e;
    int value = 0, count = 0;
    for (; e != last && *e >= '0' && *e <= '9' && count < 6; ++e, ++count)
      value = value * 10 + (*e - '0');
    if (count > 0) {
      exponent = minus ? -value : value;
      p = e;
    }
  }
  const int power = scale + exponent;
  if (any && p == last && digits <= 15 && power >= -22 && power <= 22) {
    const double m = static_cast<double>(mantissa);
    const double v = power < 0 ? m / kPowers[-power] : m * kPowers[power];
    out = negative ? -v : v;
    return true;
  }
  const auto [ptr, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && ptr == last;
}

// The numbers of a section's row, separated by blanks or tabs; empty when any item is none.
bool RowNumbers(std::string_view line, std::vector<double>& out) {
  out.clear();
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at == line.size()) break;
    size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    const char* first = line.data() + at;
    if (*first == '+') ++first;
    double v = 0;
    if (!RowNumber(first, line.data() + end, v)) return false;
    out.push_back(v);
    at = end;
  }
  return !out.empty();
}

// Adds a row to a section of columns: the first item is the row's time, the rest its columns.
// A row of another width than the section's first is passed over.
void AddRow(const std::vector<double>& row, double timeScale, std::vector<double>& times,
            std::vector<std::vector<double>>& columns) {
  if (row.size() < 2) return;
  if (times.empty()) columns.assign(row.size() - 1, {});
  if (row.size() != columns.size() + 1) return;
  times.push_back(row[0] * timeScale);
  for (size_t i = 1; i < row.size(); ++i) columns[i - 1].push_back(row[i]);
}

// A section heading's cumulant fit: "Cumulant 2.Order", "Cumulant 1.Order [Det 3]".
std::optional<CumulantResult> CumulantHeading(std::string_view title) {
  if (title.substr(0, 9) != "Cumulant ") return std::nullopt;
  CumulantResult r;
  const std::optional<int> order = IndexAfter(title, "Cumulant ");
  if (!order) return std::nullopt;
  r.order = *order;
  const size_t det = title.find("[Det");
  if (det != std::string_view::npos) {
    std::string_view rest = title.substr(det + 4);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (const std::optional<int> n = IndexAfter(rest, "")) r.detector = *n;
  }
  return r;
}

// A line of a cumulant section: its name, then its value, after a colon or blanks.
void CumulantLine(std::string_view line, CumulantResult& r) {
  const size_t cut = line.find_last_of(" \t:");
  if (cut == std::string_view::npos) return;
  const std::optional<double> value = text::StrictNumber(line.substr(cut + 1));
  if (!value) return;
  std::string_view name = TrimItem(line.substr(0, cut));
  while (!name.empty() && (name.back() == ':' || name.back() == ' ' || name.back() == '\t')) {
    name.remove_suffix(1);
  }
  r.values.emplace_back(std::string(name), *value);
  // The file writes rates in 1/ms; the expansion parameters in its powers.
  if (name.substr(0, 5) == "Gamma" || name.substr(0, 15) == "FluctuationFreq") {
    r.gammaPerS = *value * 1e3;
  } else if (name.substr(0, 19) == "Expansion Parameter") {
    if (name.back() == '2') r.mu2PerS2 = *value * 1e6;
    if (name.back() == '3') r.mu3PerS3 = *value * 1e9;
  }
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
  enum class Section { None, Correlation, CountRate, Cumulant } section = Section::None;
  std::vector<double> row;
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
    if (line.front() == '"' || (!inHeader && line.substr(0, 9) == "Cumulant ")) {
      inHeader = false;
      const std::string title = Unquoted(line);
      section = title == "Correlation"  ? Section::Correlation
                : title == "Count Rate" ? Section::CountRate
                                        : Section::None;
      if (std::optional<CumulantResult> fit = CumulantHeading(title)) {
        f.cumulants.push_back(*fit);
        section = Section::Cumulant;
      }
      continue;
    }
    if (!inHeader) {
      if (section == Section::Cumulant) {
        CumulantLine(line, f.cumulants.back());
      } else if (section != Section::None && RowNumbers(line, row)) {
        if (section == Section::Correlation) {
          AddRow(row, 1e-3, f.correlation.lagS, f.correlation.channels);
        } else {
          AddRow(row, 1, f.countRate.timeS, f.countRate.channels);
        }
      }
      continue;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string key(TrimItem(line.substr(0, colon)));
    const std::string value = Unquoted(line.substr(colon + 1));
    const std::optional<double> number = NumberIn(value);
    if (key == "Samplename") {
      f.sample = value;
    } else if (key == "Date") {
      f.date = value;
    } else if (key == "Time") {
      f.time = value;
    } else if (key.rfind("Viscosity", 0) == 0) {
      f.viscosityCp = number;
    } else if (key.rfind("Temperature", 0) == 0) {
      f.temperatureK = number;
    } else if (key.rfind("Refractive Index", 0) == 0) {
      f.refractiveIndex = number;
    } else if (key.rfind("Wavelength", 0) == 0) {
      f.wavelengthNm = number;
    } else if (key.rfind("Duration", 0) == 0) {
      f.durationS = number;
    } else if (key == "Runs") {
      // A count of runs no instrument gives (a fraction, negative, beyond an int) is none.
      if (number && *number >= 0 && *number <= 1e6 && *number == std::floor(*number)) {
        f.runs = static_cast<int>(*number);
      }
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
  f.meanCountRates = rates;
  f.darkCounts = darks;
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

// One measurement is no data set: it is read for what it holds, and the callers that need a data
// set refuse it.
Measurement ReadCorrelatorFormat(std::string_view text, const ReadRequest& request) {
  return {"correlator", request.label, std::nullopt, {}, ParseCorrelatorFile(text, request.label)};
}

}  // namespace vorlane::io
