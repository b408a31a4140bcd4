#include "io/goniometer_export.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "io/concentration_check.h"
#include "io/csv_items.h"
#include "state/app_state.h"
#include "state/errors.h"
#include "text/number_text.h"

namespace vorlane::io {

namespace {

using Kind = RawDataError::Kind;

constexpr std::string_view kReadingKey = "Intensity - Concentration ";

// Keys only these exports write; any of them on the first line marks the format.
constexpr const char* kMarkKeys[] = {"Date/Time",
                                     "Sample ID",
                                     "Operator ID",
                                     "Sample Liquid",
                                     "Refractive Index of Sample Liquid",
                                     "Calibration Constant",
                                     "Calibration Liquid",
                                     "Rayleigh Ratio of Calibration Liquid",
                                     "Wavelength (nm)",
                                     "Number of Angles Measured",
                                     "Number of Concentrations Measured"};

struct Entry {
  std::string value;
  int line = 0;
};

// A whole number of one to four digits and nothing else.
std::optional<int> SmallWhole(std::string_view s) {
  if (s.empty() || s.size() > 4) return std::nullopt;
  int n = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return std::nullopt;
    n = n * 10 + (ch - '0');
  }
  return n;
}

class Parser {
 public:
  Parser(std::string_view text, const std::string& label) : text_(text), label_(label) {
    if (text_.substr(0, kUtf8Bom.size()) == kUtf8Bom) text_.remove_prefix(kUtf8Bom.size());
  }

  GoniometerExport Parse() {
    Collect();
    GoniometerExport out;
    const int angles = Count("Number of Angles Measured", kMaxAngles, "angles", 30);
    const int concs = Count("Number of Concentrations Measured", kMaxConcs, "concentrations", 20);

    out.calibrationLiquid = Required("Calibration Liquid");
    out.rayleighRatio = PositiveFloat("Rayleigh Ratio of Calibration Liquid");
    out.calibrationConstant = PositiveFloat("Calibration Constant");
    const double rayleigh = NumberOf("Rayleigh Ratio of Calibration Liquid");
    const double constant = NumberOf("Calibration Constant");
    const double wavelengthNm = NumberOf("Wavelength (nm)");
    if (!(wavelengthNm > 0)) Fail(At("Wavelength (nm)"), "the wavelength is not positive.");
    const std::string solventRI = Token("Refractive Index of Sample Liquid");
    const std::string standardRI = Token("Refractive Index of Calibration Liquid");
    const std::string dark = Optional("'A' Dark Count Rate");
    if (!dark.empty()) NumberOf("'A' Dark Count Rate");
    if (const std::string dnDc = Optional("Refractive Index Inc. (dn/dc) (mL/g)"); !dnDc.empty()) {
      const double v = NumberOf("Refractive Index Inc. (dn/dc) (mL/g)");
      if (v > 0) out.dnDc = static_cast<float>(v);
    }
    out.sampleId = Optional("Sample ID");

    std::vector<std::string> angleText(static_cast<size_t>(angles));
    for (int a = 1; a <= angles; ++a) {
      const std::string key = "Angle " + std::to_string(a) + " (degrees)";
      NumberOf(key);
      angleText[static_cast<size_t>(a - 1)] = Token(key);
    }
    std::vector<std::string> concText(static_cast<size_t>(concs));
    std::vector<ConcentrationEntry> solutions;
    for (int c = 1; c <= concs; ++c) {
      const std::string key = "Concentration " + std::to_string(c) + " (mg/mL)";
      const double mgPerMl = NumberOf(key);
      if (c == 1 && mgPerMl != 0) {
        Fail(At(key), "concentration 1 is the solvent's and must be 0 mg/mL, not " +
                          entries_[key].value + ".");
      }
      if (mgPerMl < 0) Fail(At(key), "a concentration is not negative.");
      concText[static_cast<size_t>(c - 1)] = NineDigits(mgPerMl / 1000);
      if (c > 1) solutions.push_back({"\"" + key + "\"", mgPerMl, At(key), std::nullopt});
    }
    RefuseDoubtfulConcentrations(solutions, ConcentrationUnit::MilligramPerMl, label_);
    for (const auto& [where, entry] : readings_) {
      const auto [c, a] = where;
      if (c < 1 || c > concs || a < 1 || a > angles) {
        Fail(entry.line, "a reading of concentration " + std::to_string(c) + " at angle " +
                             std::to_string(a) + ", beyond the " + std::to_string(concs) +
                             " concentrations and " + std::to_string(angles) +
                             " angles the export declares.");
      }
    }

    // The raw data file it stands for, item for item.
    std::string date, time;
    if (const std::string stamp = Optional("Date/Time"); !stamp.empty()) {
      const size_t space = stamp.find(' ');
      date = stamp.substr(0, space);
      time =
          space == std::string::npos ? std::string() : std::string(TrimItem(stamp.substr(space)));
    }
    const std::string name = label_.substr(label_.find_last_of("/\\") + 1);
    std::string& g = out.galText;
    g = QuotedItem(name) + "," + QuotedItem(time) + "," + QuotedItem(date) + "," +
        QuotedItem(time) + "," + QuotedItem(date) + "\n";
    g += out.sampleId + "\n";
    g += "Read from a goniometer intensity export; the standard's reading is its Rayleigh ratio " +
         NineDigits(rayleigh) + " over the calibration constant " + NineDigits(constant) + "\n";
    const std::string operatorName = Optional("Operator ID");
    g += QuotedItem(operatorName) + "," + NineDigits(wavelengthNm * 10) + "," +
         QuotedItem(out.calibrationLiquid) + "," + standardRI + "," + solventRI + ",2,0,0," +
         (dark.empty() ? "0" : dark) + "," + NineDigits(rayleigh / constant) + ",0,90\n";
    g += std::to_string(angles) + "," + std::to_string(concs) + "\n";
    for (int c = 0; c < concs; ++c) g += (c == 0 ? "" : ",") + concText[static_cast<size_t>(c)];
    g += "\n";
    for (int a = 1; a <= angles; ++a) {
      g += angleText[static_cast<size_t>(a - 1)];
      for (int c = 1; c <= concs; ++c) {
        const auto found = readings_.find({c, a});
        if (found == readings_.end()) {
          Fail(0, "there is no reading of concentration " + std::to_string(c) + " at angle " +
                      std::to_string(a) + " (\"" + std::string(kReadingKey) + std::to_string(c) +
                      " - Angle " + std::to_string(a) + "\").");
        }
        g += "," + found->second.value;
      }
      for (int c = 0; c < concs; ++c) g += ",0";
      g += "\n";
    }
    return out;
  }

 private:
  void Collect() {
    int line = 0;
    size_t at = 0;
    while (at < text_.size()) {
      const size_t end = std::min(text_.find('\n', at), text_.size());
      const std::string_view raw = TrimItem(text_.substr(at, end - at));
      at = end + 1;
      ++line;
      if (raw.empty()) continue;
      const size_t comma = raw.find(',');
      if (comma == std::string_view::npos) {
        Fail(line, "\"" + std::string(raw.substr(0, 40)) + "\" is not a \"key,value\" line.");
      }
      const std::string key(TrimItem(raw.substr(0, comma)));
      const std::string value(TrimItem(raw.substr(comma + 1)));
      if (key.rfind(kReadingKey, 0) == 0) {
        const std::string rest = key.substr(kReadingKey.size());
        const size_t dash = rest.find(" - Angle ");
        const std::optional<int> c =
            dash == std::string::npos ? std::nullopt : SmallWhole(rest.substr(0, dash));
        const std::optional<int> a =
            dash == std::string::npos ? std::nullopt : SmallWhole(rest.substr(dash + 9));
        if (!c || !a) Fail(line, "\"" + key + "\" does not name a concentration and an angle.");
        if (!text::StrictNumber(value)) {
          Fail(line, "the reading \"" + value.substr(0, 40) + "\" is not a number.");
        }
        if (!readings_.emplace(std::pair{*c, *a}, Entry{value, line}).second) {
          Fail(line, "concentration " + std::to_string(*c) + " at angle " + std::to_string(*a) +
                         " is read twice.");
        }
        continue;
      }
      if (!entries_.emplace(key, Entry{value, line}).second) {
        Fail(line, "\"" + key + "\" is given twice.");
      }
    }
  }

  [[noreturn]] void Fail(int line, const std::string& problem) const {
    throw RawDataError(
        Kind::BadNumber,
        label_ + (line > 0 ? ", line " + std::to_string(line) : std::string()) + ": " + problem,
        line);
  }

  int At(const std::string& key) { return entries_[key].line; }

  std::string Optional(const std::string& key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? std::string() : found->second.value;
  }

  std::string Required(const std::string& key) {
    const auto found = entries_.find(key);
    if (found == entries_.end() || found->second.value.empty()) {
      throw RawDataError(Kind::CutShort,
                         label_ + ": the export gives no \"" + key + "\"; the file was not read.");
    }
    return found->second.value;
  }

  // The key's value as it stands, once it is known to be a number.
  std::string Token(const std::string& key) {
    NumberOf(key);
    return entries_[key].value;
  }

  double NumberOf(const std::string& key) {
    const std::string value = Required(key);
    const std::optional<double> v = text::StrictNumber(value);
    if (!v || !text::ToFloat(*v)) {
      Fail(At(key), "\"" + key + "\" is \"" + value.substr(0, 40) + "\", not a number.");
    }
    return *v;
  }

  float PositiveFloat(const std::string& key) {
    const double v = NumberOf(key);
    if (!(v > 0)) Fail(At(key), "\"" + key + "\" must be positive.");
    return static_cast<float>(v);
  }

  int Count(const std::string& key, int most, const char* what, int limit) {
    const double v = NumberOf(key);
    // Compared before the cast: a count beyond int's range is refused, not converted.
    if (!(v >= 1) || v != std::floor(v)) {
      Fail(At(key), "\"" + key + "\" is not a whole number of at least 1.");
    }
    if (v > most) {
      throw RawDataError(Kind::TooMany,
                         label_ + ", line " + std::to_string(At(key)) + ": the export has " +
                             entries_[key].value + " " + what + "; a raw data file holds at most " +
                             std::to_string(limit) + ".",
                         At(key));
    }
    return static_cast<int>(v);
  }

  std::string_view text_;
  const std::string& label_;
  std::map<std::string, Entry> entries_;
  std::map<std::pair<int, int>, Entry> readings_;
};

}  // namespace

bool LooksLikeGoniometerExport(std::string_view text) {
  if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
  const size_t end = std::min(text.find('\n'), text.size());
  const std::string_view first = TrimItem(text.substr(0, end));
  const size_t comma = first.find(',');
  if (comma == std::string_view::npos) return false;
  const std::string_view key = TrimItem(first.substr(0, comma));
  if (key.substr(0, kReadingKey.size()) == kReadingKey) return true;
  return std::any_of(std::begin(kMarkKeys), std::end(kMarkKeys),
                     [&](const char* k) { return key == k; });
}

GoniometerExport ParseGoniometerExport(std::string_view text, const std::string& label) {
  return Parser(text, label).Parse();
}

}  // namespace vorlane::io
