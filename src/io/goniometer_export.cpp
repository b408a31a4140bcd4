#include "io/goniometer_export.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "io/concentration_check.h"
#include "io/csv_items.h"
#include "io/format_reads.h"
#include "optics/polarisation.h"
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
  ItemValue reading;  // a reading line's number, as written
};

std::string Lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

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

  // The export's header, and the raw data file it stands for, item for item.
  GoniometerExport Parse(StandInValues& v) {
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
    const ItemValue solventRI = Token("Refractive Index of Sample Liquid");
    const ItemValue standardRI = Token("Refractive Index of Calibration Liquid");
    const std::string dark = Optional("'A' Dark Count Rate");
    const ItemValue darkCount = dark.empty() ? ItemValue::Nine(0) : Token("'A' Dark Count Rate");
    if (const std::string dnDc = Optional("Refractive Index Inc. (dn/dc) (mL/g)"); !dnDc.empty()) {
      const double value = NumberOf("Refractive Index Inc. (dn/dc) (mL/g)");
      if (value > 0) out.dnDc = static_cast<float>(value);
    }
    out.sampleId = Optional("Sample ID");
    v.stated.solventName = Optional("Sample Liquid");
    // "Polarization Analyzer,No": nothing before the detector, VU; a vertical one is VV.
    const std::string analyser = Lower(Optional("Polarization Analyzer"));
    const std::string position = Lower(Optional("Polarization Analyzer Position"));
    if (analyser == "no") {
      v.stated.geometry = optics::Geometry::VU;
    } else if (analyser == "yes" && (position == "vertical" || position == "v")) {
      v.stated.geometry = optics::Geometry::VV;
    }

    for (int a = 1; a <= angles; ++a) {
      v.angles.push_back(Token("Angle " + std::to_string(a) + " (degrees)"));
    }
    std::vector<ConcentrationEntry> solutions;
    for (int c = 1; c <= concs; ++c) {
      const std::string key = "Concentration " + std::to_string(c) + " (mg/mL)";
      const double mgPerMl = NumberOf(key);
      if (c == 1 && mgPerMl != 0) {
        Fail(At(key), "concentration 1 is the solvent's and must be 0 mg/mL, not " +
                          entries_[key].value + ".");
      }
      if (mgPerMl < 0) Fail(At(key), "a concentration is not negative.");
      v.conc.push_back(ItemValue::Nine(mgPerMl / 1000));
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

    if (const std::string stamp = Optional("Date/Time"); !stamp.empty()) {
      const size_t space = stamp.find(' ');
      v.startDate = v.endDate = stamp.substr(0, space);
      v.startTime = v.endTime =
          space == std::string::npos ? std::string() : std::string(TrimItem(stamp.substr(space)));
    }
    v.dataFileName = label_.substr(label_.find_last_of("/\\") + 1);
    v.headerLine1 = out.sampleId;
    v.headerLine2 =
        "Read from a goniometer intensity export; the standard's reading is its Rayleigh ratio " +
        text::NineDigits(rayleigh) + " over the calibration constant " + text::NineDigits(constant);
    v.operatorName = Optional("Operator ID");
    v.wavelength = ItemValue::Nine(wavelengthNm * 10);
    v.standardName = out.calibrationLiquid;
    v.standardRI = standardRI;
    v.solventRI = solventRI;
    v.darkCount = darkCount;
    v.standardReading = ItemValue::Nine(rayleigh / constant);
    v.standardAngle = ItemValue::Nine(90);
    for (int a = 1; a <= angles; ++a) {
      std::vector<ItemValue>& row = v.readings.emplace_back();
      for (int c = 1; c <= concs; ++c) {
        const auto found = readings_.find({c, a});
        if (found == readings_.end()) {
          Fail(0, "there is no reading of concentration " + std::to_string(c) + " at angle " +
                      std::to_string(a) + " (\"" + std::string(kReadingKey) + std::to_string(c) +
                      " - Angle " + std::to_string(a) + "\").");
        }
        row.push_back(found->second.reading);
      }
      v.aux.emplace_back(static_cast<size_t>(concs), ItemValue::Nine(0));
    }
    for (const auto& [key, entry] : entries_) out.keys.push_back({key, entry.value, entry.line});
    std::sort(out.keys.begin(), out.keys.end(),
              [](const ExportKey& a, const ExportKey& b) { return a.line < b.line; });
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
        const std::optional<double> number = text::StrictNumber(value);
        if (!number) {
          Fail(line, "the reading \"" + value.substr(0, 40) + "\" is not a number.");
        }
        if (!readings_
                 .emplace(std::pair{*c, *a}, Entry{value, line, ItemValue::Token(*number, value)})
                 .second) {
          Fail(line, "concentration " + std::to_string(*c) + " at angle " + std::to_string(*a) +
                         " is read twice.");
        }
        continue;
      }
      if (!entries_.emplace(key, Entry{value, line, {}}).second) {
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

  // The key's number as it stands, once it is known to be one.
  ItemValue Token(const std::string& key) {
    const double v = NumberOf(key);
    return ItemValue::Token(v, entries_[key].value);
  }

  double NumberOf(const std::string& key) {
    std::string why;
    const std::optional<double> v = KeyNumber(key, Required(key), why);
    if (!v) Fail(At(key), why);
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

Measurement ReadGoniometerExport(std::string_view text, const ReadRequest& request) {
  StandInValues values;
  values.format = "goniometer-export";
  GoniometerExport header = Parser(text, request.label).Parse(values);
  values.fileDnDc = header.dnDc.value_or(0.0f);
  // The export's own Rayleigh ratio, not the table's: its calibration constant was formed with
  // it.
  const GivenStandard standard =
      request.given ? *request.given
                    : GivenStandard{std::nullopt, header.rayleighRatio, StandardOrigin::File};
  Measurement m{"goniometer-export", request.label, std::nullopt, {}, {}};
  m.data = DeriveDataSet(ReadingsOf(values, request.label), request.label, request.ask, standard,
                         StandardRule::Given, request.settings);
  m.carried = std::move(header);
  return m;
}

}  // namespace vorlane::io
