#include "optics/standards_file.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "optics/solvents.h"
#include "text/number_text.h"

namespace vorlane::optics {

namespace {

using Kind = StandardsFileError::Kind;

enum Column { kName, kWavelength, kTemperature, kGeometry, kRatio, kSource, kUncertainty };
constexpr std::array<const char*, 7> kColumns = {
    "name",       "wavelength_nm", "temperature_c",       "geometry",
    "ratio_cm-1", "source",        "relative_uncertainty"};
constexpr int kRequired = 6;  // all but the uncertainty

std::string ColumnList() {
  std::string t;
  for (size_t i = 0; i < kColumns.size(); ++i) {
    if (i > 0) t += ", ";
    t += kColumns[i];
  }
  return t + " (the last may be left out)";
}

[[noreturn]] void Refuse(Kind kind, const std::string& label, int line, const std::string& item,
                         const std::string& problem) {
  std::string where = label + ", line " + std::to_string(line);
  if (!item.empty()) where += ", " + item;
  throw StandardsFileError(kind, where + ": " + problem + ".", line, item);
}

std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return std::string(s);
}

// One line's items: commas separate them, a double-quoted item may hold commas and "" for a
// quote, blanks around an item do not count.
std::vector<std::string> SplitItems(const std::string& line, const std::string& label, int n) {
  std::vector<std::string> items;
  std::string current;
  bool inQuotes = false;
  bool afterQuote = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (inQuotes) {
      if (c != '"') {
        current += c;
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        current += '"';
        ++i;
      } else {
        inQuotes = false;
        afterQuote = true;
      }
    } else if (c == ',') {
      items.push_back(afterQuote ? current : Trim(current));
      current.clear();
      afterQuote = false;
    } else if (afterQuote) {
      if (c != ' ' && c != '\t' && c != '\r') {
        Refuse(Kind::BadQuote, label, n, "item " + std::to_string(items.size() + 1),
               "text after the closing quote");
      }
    } else if (c == '"' && Trim(current).empty()) {
      inQuotes = true;
      current.clear();
    } else {
      current += c;
    }
  }
  if (inQuotes) {
    Refuse(Kind::BadQuote, label, n, "item " + std::to_string(items.size() + 1),
           "a quote is opened and not closed");
  }
  items.push_back(afterQuote ? current : Trim(current));
  return items;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The standard a name stands for: a solvent's own name when it is one.
std::string StandardKey(std::string_view name) {
  if (const std::optional<Solvent> s = FindSolvent(name)) return std::string(SolventName(*s));
  return ComparedName(name);
}

// The values an item may take: from lo to hi, each end itself taken unless open.
struct Plausible {
  double lo, hi;
  bool open;  // both ends refused
  const char* refusal;
};

double Number(const std::string& item, Column col, const std::string& label, int n,
              const Plausible& range) {
  const std::string column = kColumns[col];
  if (item.empty()) Refuse(Kind::Missing, label, n, column, "empty");
  const std::optional<double> v = text::StrictNumber(item);
  if (!v || !std::isfinite(*v)) {
    Refuse(Kind::BadNumber, label, n, column, "\"" + item + "\" is not a number");
  }
  if (*v < range.lo || *v > range.hi || (range.open && (*v == range.lo || *v == range.hi))) {
    Refuse(Kind::OutOfRange, label, n, column, item + " " + range.refusal);
  }
  return *v;
}

}  // namespace

StandardsTable ReadStandards(std::istream& in, const std::string& label) {
  StandardsTable table;
  table.label = label;
  std::array<int, kColumns.size()> at;
  at.fill(-1);
  size_t columns = 0;
  bool haveHeader = false;
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (n == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    const std::vector<std::string> items = SplitItems(line, label, n);

    if (!haveHeader) {
      haveHeader = true;
      columns = items.size();
      for (size_t i = 0; i < items.size(); ++i) {
        const std::string name = Lower(items[i]);
        int col = -1;
        for (size_t c = 0; c < kColumns.size(); ++c) {
          if (name == kColumns[c]) col = static_cast<int>(c);
        }
        if (col < 0) {
          Refuse(Kind::BadHeader, label, n, "item " + std::to_string(i + 1),
                 "\"" + items[i] + "\" is no column of a standards file; the columns are " +
                     ColumnList());
        }
        if (at[col] >= 0) {
          Refuse(Kind::BadHeader, label, n, kColumns[col], "the column is named twice");
        }
        at[col] = static_cast<int>(i);
      }
      for (int c = 0; c < kRequired; ++c) {
        if (at[c] < 0) {
          Refuse(Kind::BadHeader, label, n, kColumns[c],
                 "the header has no such column; the columns are " + ColumnList());
        }
      }
      continue;
    }

    if (items.size() != columns) {
      Refuse(Kind::ItemCount, label, n, "",
             std::to_string(items.size()) + " items where the header names " +
                 std::to_string(columns));
    }
    auto item = [&](Column c) { return items[at[c]]; };
    LabStandard row;
    row.line = n;
    row.name = item(kName);
    if (row.name.empty()) Refuse(Kind::Missing, label, n, kColumns[kName], "empty");
    row.wavelengthNm = Number(item(kWavelength), kWavelength, label, n,
                              {200, 2000, false, "nm is outside 200\u20132000 nm (in \u00c5?)"});
    row.temperatureC =
        Number(item(kTemperature), kTemperature, label, n,
               {-50, 150, false, "\u00b0C is outside \u221250\u2013150 \u00b0C (in K?)"});
    const std::string g = item(kGeometry);
    if (g.empty()) Refuse(Kind::Missing, label, n, kColumns[kGeometry], "empty");
    const std::optional<Geometry> geometry = ParseGeometry(g);
    if (!geometry) {
      Refuse(Kind::BadGeometry, label, n, kColumns[kGeometry], "\"" + g + "\" is not VV, VU or VH");
    }
    row.geometry = *geometry;
    row.ratio = Number(item(kRatio), kRatio, label, n,
                       {0, 0.01, true,
                        "cm\u207b\u00b9 is no liquid's Rayleigh ratio (above 0, "
                        "below 0.01 cm\u207b\u00b9)"});
    row.source = item(kSource);
    if (row.source.empty()) {
      Refuse(Kind::Missing, label, n, kColumns[kSource],
             "empty; a ratio needs its source (a reference, or the laboratory's own calibration)");
    }
    if (at[kUncertainty] >= 0 && !item(kUncertainty).empty()) {
      row.relativeUncertainty =
          Number(item(kUncertainty), kUncertainty, label, n,
                 {0, 1, true, "is not a fraction between 0 and 1 (0.02 for 2 %)"});
    }
    for (const LabStandard& earlier : table.rows) {
      if (StandardKey(earlier.name) == StandardKey(row.name) && earlier.geometry == row.geometry &&
          earlier.wavelengthNm == row.wavelengthNm && earlier.temperatureC == row.temperatureC) {
        Refuse(Kind::Repeated, label, n, "",
               row.name + " at " + Short(row.wavelengthNm, 2) + " nm, " +
                   Short(row.temperatureC, 2) + " \u00b0C, " +
                   std::string(GeometryName(row.geometry)) + " is given on line " +
                   std::to_string(earlier.line) + " already");
      }
    }
    table.rows.push_back(std::move(row));
  }
  if (in.bad()) {
    throw StandardsFileError(Kind::CannotOpen, label + ": the file could not be read.", n);
  }
  if (!haveHeader) {
    throw StandardsFileError(Kind::BadHeader,
                             label +
                                 ": no header line; the first line that is not a comment "
                                 "names the columns " +
                                 ColumnList() + ".",
                             n);
  }
  return table;
}

StandardsTable ReadStandardsFile(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    throw StandardsFileError(Kind::CannotOpen, path + ": this is a folder, not a standards file.");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int err = errno;
    throw StandardsFileError(Kind::CannotOpen, path + ": the file cannot be opened (" +
                                                   std::string(std::strerror(err)) + ").");
  }
  return ReadStandards(in, path);
}

RatioLookup LookupStandardRatio(const StandardsTable& laboratory, std::string_view name,
                                double wavelengthNm, double temperatureC, Geometry geometry) {
  if (!std::isfinite(wavelengthNm) || wavelengthNm <= 0 || !std::isfinite(temperatureC)) {
    throw std::invalid_argument(
        "a standard's Rayleigh ratio needs a positive wavelength and a "
        "temperature (given " +
        Short(wavelengthNm, 3) + " nm, " + Short(temperatureC, 3) + " \u00b0C)");
  }
  const std::string key = StandardKey(name);
  const std::string standard = FindSolvent(name) ? key : Trim(name);
  const std::string asked = standard + " " + std::string(GeometryName(geometry)) + " at " +
                            Short(wavelengthNm, 2) + " nm, " + Short(temperatureC, 2) + " \u00b0C";
  auto distance = [&](const LabStandard& r) {
    const double dl = (r.wavelengthNm - wavelengthNm) / kStandardMatchNm;
    const double dt = (r.temperatureC - temperatureC) / kStandardMatchC;
    return dl * dl + dt * dt;
  };
  const LabStandard* match = nullptr;
  const LabStandard* nearest = nullptr;
  for (const LabStandard& r : laboratory.rows) {
    if (StandardKey(r.name) != key) continue;
    if (!nearest || distance(r) < distance(*nearest) ||
        (distance(r) == distance(*nearest) && r.geometry == geometry)) {
      nearest = &r;
    }
    if (r.geometry != geometry) continue;
    if (std::fabs(r.wavelengthNm - wavelengthNm) > kStandardMatchNm ||
        std::fabs(r.temperatureC - temperatureC) > kStandardMatchC) {
      continue;
    }
    if (!match || distance(r) < distance(*match)) match = &r;
  }
  const std::string file = laboratory.label.empty() ? "the laboratory's file" : laboratory.label;
  auto rowText = [&](const LabStandard& r) {
    return "line " + std::to_string(r.line) + ", " + Short(r.wavelengthNm, 2) + " nm, " +
           Short(r.temperatureC, 2) + " \u00b0C, " + std::string(GeometryName(r.geometry));
  };

  RatioLookup out;
  if (match) {
    SourcedValue v;
    v.value = match->ratio;
    v.unit = "cm\u207b\u00b9";
    v.quantity = "R_" + std::string(GeometryName(geometry)) + " of " + standard + " at " +
                 Short(wavelengthNm, 2) + " nm, " + Short(temperatureC, 2) + " \u00b0C";
    v.source = match->source + " (" + file + ", line " + std::to_string(match->line) + ")";
    v.validity = "as given for " + Short(match->wavelengthNm, 2) + " nm, " +
                 Short(match->temperatureC, 2) + " \u00b0C, taken within " +
                 Short(kStandardMatchNm, 1) + " nm and " + Short(kStandardMatchC, 1) + " \u00b0C";
    v.relativeUncertainty = match->relativeUncertainty;
    v.uncertaintyBasis = match->relativeUncertainty ? "as the laboratory's file gives it"
                                                    : "the laboratory's file gives none";
    v.origin = Origin::Laboratory;
    out.ratio = v;
    out.account =
        "The laboratory's value for " + asked + ": " + file + ", " + rowText(*match) + ".";
    return out;
  }

  std::string miss;
  if (laboratory.rows.empty()) {
    miss = laboratory.label.empty() ? "No laboratory standards are given"
                                    : file + " holds no standard";
  } else if (!nearest) {
    miss = file + " has no row for " + standard;
  } else {
    miss = "No row of " + file + " has " + asked + " within " + Short(kStandardMatchNm, 1) +
           " nm and " + Short(kStandardMatchC, 1) + " \u00b0C (nearest: " + rowText(*nearest) + ")";
  }
  if (FindSolvent(name) == Solvent::Toluene) {
    out.ratio = TolueneRayleighRatio(wavelengthNm, temperatureC, geometry);
    out.account = miss + "; the library's value (Sivokhin & Kazantsev 2021, Wu 2010).";
  } else {
    out.account = miss + "; the library has a Rayleigh ratio for toluene only.";
  }
  return out;
}

}  // namespace vorlane::optics
