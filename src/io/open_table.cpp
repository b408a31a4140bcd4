#include "io/open_table.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "io/concentration_check.h"
#include "io/csv_items.h"
#include "io/format_reads.h"
#include "optics/polarisation.h"
#include "state/errors.h"
#include "text/number_text.h"

namespace vorlane::io {

namespace {

using Kind = RawDataError::Kind;

class Parser {
 public:
  Parser(std::string_view text, const std::string& label) : text_(text), label_(label) {
    if (text_.substr(0, kUtf8Bom.size()) == kUtf8Bom) text_.remove_prefix(kUtf8Bom.size());
  }

  OpenTable Parse(StandInValues& v) {
    int line = 0;
    size_t at = 0;
    bool columns = false;
    std::map<std::pair<double, double>, ItemValue> readings;
    std::set<double> angles, concs;
    std::map<double, int> firstLine;  // of each concentration
    while (at < text_.size()) {
      const size_t end = std::min(text_.find('\n', at), text_.size());
      const std::string_view raw = TrimItem(text_.substr(at, end - at));
      at = end + 1;
      ++line;
      if (raw.empty()) continue;
      if (!columns) {
        if (raw.front() == '#') {
          Key(raw.substr(1), line);
          continue;
        }
        if (raw != kOpenTableColumns) {
          Fail(line, "the column line must be \"" + std::string(kOpenTableColumns) + "\".");
        }
        columns = true;
        continue;
      }
      std::vector<std::string> items;
      size_t from = 0;
      while (true) {
        const size_t comma = raw.find(',', from);
        items.emplace_back(TrimItem(raw.substr(from, comma - from)));
        if (comma == std::string_view::npos) break;
        from = comma + 1;
      }
      if (items.size() != 3) Fail(line, "a row holds an angle, a concentration and a reading.");
      const double angle = RowNumber(items[0], "the angle", line);
      const double conc = RowNumber(items[1], "the concentration", line);
      const double reading = RowNumber(items[2], "the reading", line);
      if (conc < 0) Fail(line, "a concentration is not negative.");
      if (!(angle > 0 && angle < 180)) Fail(line, "an angle lies between 0 and 180 degrees.");
      if (!readings.emplace(std::pair{angle, conc}, ItemValue::Token(reading, items[2])).second) {
        Fail(line, "the reading at " + items[0] + " deg and " + items[1] + " g/mL is given twice.");
      }
      angles.insert(angle);
      concs.insert(conc);
      firstLine.emplace(conc, line);
    }
    if (!columns) {
      throw RawDataError(Kind::CutShort, label_ + ": the table has no line \"" +
                                             std::string(kOpenTableColumns) + "\".");
    }
    if (readings.empty()) throw RawDataError(Kind::BadCount, label_ + ": the table has no rows.");
    if (concs.count(0.0) == 0) {
      throw RawDataError(Kind::BadCount,
                         label_ + ": no row has concentration 0, the solvent's readings.");
    }
    if (angles.size() > static_cast<size_t>(kMaxAngles) ||
        concs.size() > static_cast<size_t>(kMaxConcs)) {
      throw RawDataError(Kind::TooMany, label_ + ": the table has " +
                                            std::to_string(angles.size()) + " angles and " +
                                            std::to_string(concs.size()) +
                                            " concentrations; a raw data file holds at most 30 "
                                            "and 20.");
    }

    std::vector<ConcentrationEntry> solutions;
    for (const auto& [conc, at] : firstLine) {
      if (conc > 0)
        solutions.push_back({"the solution of line " + std::to_string(at), conc, at, std::nullopt});
    }
    RefuseDoubtfulConcentrations(solutions, ConcentrationUnit::GramPerMl, label_,
                                 YesNo("concentrations_confirmed"),
                                 {"The column conc_g_per_ml takes g/mL.",
                                  "Concentrations far apart on purpose are read with the line \"# "
                                  "concentrations_confirmed: yes\"."});

    OpenTable out;
    // As the file gives it: reading it as a raw data file puts it in capitals.
    const std::string standardName = Required("standard");
    out.standardName = standardName;
    if (keys_.count("standard_rayleigh") > 0) {
      out.standardRayleigh = static_cast<float>(Positive("standard_rayleigh"));
    }
    const double wavelength = Positive("wavelength_nm");
    const double solventRI = Positive("solvent_ri");
    const double standardRI = Positive("standard_ri");
    const double reading = Positive("standard_reading");
    const double standardAngle =
        keys_.count("standard_angle_deg") ? Positive("standard_angle_deg") : 90;
    const double dark = keys_.count("dark_count") ? NumberOf("dark_count") : 0;
    const double readingErr =
        keys_.count("standard_reading_err") ? NotNegative("standard_reading_err") : 0;
    const int exponent = keys_.count("volume_exponent") ? WholeNumber("volume_exponent") : 2;
    const std::string freeText = keys_.count("text") ? keys_["text"].first : std::string();
    if (keys_.count("geometry")) {
      const std::optional<optics::Geometry> g = optics::ParseGeometry(keys_["geometry"].first);
      if (!g || *g == optics::Geometry::VH) {
        Fail(keys_["geometry"].second,
             "\"geometry\" is VV (a vertical analyser before the detector) or VU (none).");
      }
      v.stated.geometry = *g;
    }
    if (keys_.count("incident")) {
      const std::optional<optics::Incidence> i = optics::ParseIncidence(keys_["incident"].first);
      if (!i) Fail(keys_["incident"].second, "\"incident\" is \"vertical\" or \"unpolarised\".");
      v.stated.incidence = *i;
    }
    if (keys_.count("standard_temperature_c")) {
      const double t = NumberOf("standard_temperature_c");
      if (t < -50 || t > 150) {
        Fail(keys_["standard_temperature_c"].second,
             "\"standard_temperature_c\" is the standard's temperature in degrees Celsius, "
             "between -50 and 150.");
      }
      v.stated.temperatureC = t;
      v.stated.temperatureFrom = "the table's standard_temperature_c";
      v.stated.solventTemperatureC = t;
      v.stated.solventTemperatureFrom = "the table's standard_temperature_c";
    }
    if (keys_.count("solvent")) v.stated.solventName = keys_["solvent"].first;

    v.dataFileName = label_.substr(label_.find_last_of("/\\") + 1);
    v.headerLine1 = freeText;
    v.headerLine2 = "Read from an open table";
    v.wavelength = ItemValue::Nine(wavelength * 10);
    v.standardName = standardName;
    v.standardRI = ItemValue::Nine(standardRI);
    v.solventRI = ItemValue::Nine(solventRI);
    v.volumeExponent = static_cast<int16_t>(exponent);
    v.darkCount = ItemValue::Nine(dark);
    v.standardReading = ItemValue::Nine(reading);
    v.standardReadingErr = ItemValue::Nine(readingErr);
    v.standardAngle = ItemValue::Nine(standardAngle);
    for (double c : concs) v.conc.push_back(ItemValue::Nine(c));
    for (double a : angles) {
      v.angles.push_back(ItemValue::Nine(a));
      std::vector<ItemValue>& row = v.readings.emplace_back();
      for (double c : concs) {
        const auto found = readings.find({a, c});
        if (found == readings.end()) {
          throw RawDataError(Kind::CutShort, label_ + ": there is no reading at " +
                                                 text::NineDigits(a) + " deg for concentration " +
                                                 text::NineDigits(c) +
                                                 " g/mL; every angle needs every concentration.");
        }
        row.push_back(found->second);
      }
      v.aux.emplace_back(concs.size(), ItemValue::Nine(0));
    }
    for (const auto& [key, entry] : keys_) out.keys.push_back({key, entry.first, entry.second});
    std::sort(out.keys.begin(), out.keys.end(),
              [](const TableKey& a, const TableKey& b) { return a.line < b.line; });
    return out;
  }

 private:
  void Key(std::string_view body, int line) {
    const size_t colon = body.find(':');
    if (colon == std::string_view::npos) return;  // a comment
    const std::string key(TrimItem(body.substr(0, colon)));
    const std::string value(TrimItem(body.substr(colon + 1)));
    if (!keys_.emplace(key, std::pair{value, line}).second) {
      Fail(line, "\"" + key + "\" is given twice.");
    }
  }

  double RowNumber(const std::string& item, const char* what, int line) const {
    const std::optional<double> v = text::StrictNumber(item);
    if (!v || !text::ToFloat(*v)) {
      Fail(line, std::string(what) + " \"" + item.substr(0, 40) + "\" is not a number.");
    }
    return *v;
  }

  std::string Required(const std::string& key) {
    const auto found = keys_.find(key);
    if (found == keys_.end() || found->second.first.empty()) {
      throw RawDataError(Kind::CutShort,
                         label_ + ": the table gives no \"# " + key + ":\" line; it was not read.");
    }
    return found->second.first;
  }

  double NumberOf(const std::string& key) {
    std::string why;
    const std::optional<double> v = KeyNumber(key, Required(key), why);
    if (!v) Fail(keys_[key].second, why);
    return *v;
  }

  // An optional "yes" or "no" key; absent is no.
  bool YesNo(const std::string& key) {
    const auto found = keys_.find(key);
    if (found == keys_.end()) return false;
    std::string v = found->second.first;
    for (char& ch : v) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (v != "yes" && v != "no") {
      Fail(found->second.second, "\"" + key + "\" is \"yes\" or \"no\".");
    }
    return v == "yes";
  }

  double Positive(const std::string& key) {
    const double v = NumberOf(key);
    if (!(v > 0)) Fail(keys_[key].second, "\"" + key + "\" must be positive.");
    return v;
  }

  double NotNegative(const std::string& key) {
    const double v = NumberOf(key);
    if (v < 0) Fail(keys_[key].second, "\"" + key + "\" must not be negative.");
    return v;
  }

  // A whole number a raw data file's 16-bit item holds.
  int WholeNumber(const std::string& key) {
    const double v = NumberOf(key);
    if (v != std::floor(v) || v < -32768 || v > 32767) {
      Fail(keys_[key].second, "\"" + key + "\" must be a whole number.");
    }
    return static_cast<int>(v);
  }

  [[noreturn]] void Fail(int line, const std::string& problem) const {
    throw RawDataError(Kind::BadNumber, label_ + ", line " + std::to_string(line) + ": " + problem,
                       line);
  }

  std::string_view text_;
  const std::string& label_;
  std::map<std::string, std::pair<std::string, int>> keys_;
};

}  // namespace

bool LooksLikeOpenTable(std::string_view text) {
  if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = TrimItem(text.substr(at, end - at));
    at = end + 1;
    if (line.empty() || line.front() == '#') continue;
    return line == kOpenTableColumns;
  }
  return false;
}

Measurement ReadOpenTable(std::string_view text, const ReadRequest& request) {
  StandInValues values;
  values.format = "open-table";
  OpenTable table = Parser(text, request.label).Parse(values);
  // The table's own ratio, where it gives one and none is given, is the one it is read with.
  const bool own = !request.given && table.standardRayleigh;
  Measurement m{"open-table", request.label, std::nullopt, {}, {}};
  m.data = DeriveDataSet(ReadingsOf(values, request.label), request.label, request.ask,
                         own ? std::optional<GivenStandard>(
                                   {std::nullopt, *table.standardRayleigh, StandardOrigin::File})
                             : request.given,
                         own ? StandardRule::Given : StandardRule::StandsFor, request.settings);
  m.carried = std::move(table);
  return m;
}

namespace {

// A text as a key line holds it: on one line.
std::string OneLineKey(std::string s) {
  std::replace(s.begin(), s.end(), '\n', ' ');
  std::replace(s.begin(), s.end(), '\r', ' ');
  return s;
}

}  // namespace

std::string OpenTableText(const DataSet& d) {
  std::string out;
  out += "# wavelength_nm: " + text::ShortestFloatText(d.wavelength / 10) + "\n";
  out += "# solvent_ri: " + text::ShortestFloatText(d.solventRI) + "\n";
  out += "# standard: " + d.standardName + "\n";
  out += "# standard_ri: " + text::ShortestFloatText(d.standardRI) + "\n";
  out += "# standard_rayleigh: " + text::ShortestFloatText(d.standardRayleigh) + "\n";
  out += "# standard_reading: " + text::ShortestFloatText(d.standardIntensity) + "\n";
  out += "# standard_reading_err: " + text::ShortestFloatText(d.standardIntensityErr) + "\n";
  out += "# volume_exponent: " + std::to_string(d.volumeExponent) + "\n";
  out += "# standard_angle_deg: " + text::ShortestFloatText(d.standardAngle) + "\n";
  out += "# dark_count: " + text::ShortestFloatText(d.darkCount) + "\n";
  // What the raw data file's items do not hold: the polarisation where it was stated or matters,
  // the standard's temperature where the library's ratio follows it, and the solvent's name.
  const StandardRecord& r = d.standard;
  const bool unpolarised = r.incidence == optics::Incidence::Unpolarised;
  if (r.origin != StandardOrigin::None) {
    if (r.geometryBy != StatedBy::Default || unpolarised) {
      out += "# geometry: " + std::string(optics::GeometryName(r.geometry)) + "\n";
    }
    if (r.incidenceBy != StatedBy::Default || unpolarised) {
      out += "# incident: " + std::string(optics::IncidenceName(r.incidence)) + "\n";
    }
    if (r.temperatureC &&
        (r.origin == StandardOrigin::Library || r.origin == StandardOrigin::Laboratory)) {
      out += "# standard_temperature_c: " + text::NineDigits(*r.temperatureC) + "\n";
    }
  }
  if (!d.solvent.name.empty()) out += "# solvent: " + OneLineKey(d.solvent.name) + "\n";
  std::string text = d.headerLine1;
  std::replace(text.begin(), text.end(), '\n', ' ');
  if (!text.empty()) out += "# text: " + text + "\n";
  out += std::string(kOpenTableColumns) + "\n";
  for (int a = 1; a <= d.numAngles; ++a) {
    for (int c = 0; c < d.numConcs; ++c) {
      // A deleted reading keeps its sign; one set aside is written as read, to be set aside again.
      const float reading = d.excluded[c][a] ? std::fabs(d.intensity[c][a]) : d.intensity[c][a];
      out += text::ShortestFloatText(d.angleDeg[a]) + "," + text::ShortestFloatText(d.conc[c]) +
             "," + text::ShortestFloatText(reading) + "\n";
    }
  }
  return out;
}

}  // namespace vorlane::io
