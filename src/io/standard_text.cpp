#include "io/standard_text.h"

#include <cmath>

#include "optics/sourced_value.h"
#include "text/number_text.h"
#include "text/significant_digits.h"

namespace vorlane::io {

namespace {

using nlohmann::json;

std::string Ratio(double v) {
  return text::DisplayForm(static_cast<float>(v));
}

std::string Factor(double v) {
  return text::SignificantDigits(v, 3);
}

std::string SignedPercent(double relative) {
  return (relative < 0 ? "\u2212" : "+") + optics::PercentText(std::fabs(relative));
}

std::string GeometryBy(StatedBy by) {
  switch (by) {
    case StatedBy::Default:
      return "assumed: the table's convention";
    case StatedBy::File:
      return "as the file states";
    case StatedBy::User:
      return "given";
  }
  return {};
}

std::string IncidenceBy(StatedBy by) {
  switch (by) {
    case StatedBy::Default:
      return "assumed";
    case StatedBy::File:
      return "as the file states";
    case StatedBy::User:
      return "given";
  }
  return {};
}

json OrNull(const std::optional<double>& v) {
  return v ? json(*v) : json();
}

}  // namespace

std::string StandardLine(const StandardRecord& r) {
  if (r.origin == StandardOrigin::None) return {};
  const bool own = r.origin == StandardOrigin::Given || r.origin == StandardOrigin::File;
  const bool named = r.origin == StandardOrigin::Library || r.origin == StandardOrigin::Laboratory;
  std::string t = r.name + ", " + text::DisplayForm(r.ratio) + " cm^-1, " +
                  (own ? r.source : (named ? "from the " : "from ") + r.source);
  t += "; " + optics::Short(r.wavelengthNm, 2) + " nm";
  if (r.temperatureC) {
    t += ", " + optics::Short(*r.temperatureC, 2) + " \u00b0C (" + r.temperatureFrom + ")";
  }
  t += ", " + std::string(optics::GeometryName(r.geometry)) + " (" + GeometryBy(r.geometryBy) +
       "), incident light " + std::string(optics::IncidenceName(r.incidence)) + " (" +
       IncidenceBy(r.incidenceBy) + ")";
  t += r.relativeUncertainty
           ? "; relative uncertainty " + optics::PercentText(*r.relativeUncertainty)
           : std::string("; no uncertainty known");
  return t;
}

std::vector<std::string> StandardDetails(const StandardRecord& r) {
  std::vector<std::string> out;
  if (r.origin == StandardOrigin::None) return out;
  if (!r.laboratoryFile.empty() && r.origin == StandardOrigin::Table) {
    out.push_back("The laboratory's standards file " + r.laboratoryFile +
                  " is not consulted: the table holds for a raw data file at its wavelengths.");
  }
  if (!r.note.empty()) out.push_back(r.note);
  if (r.otherGeometry) {
    const StandardRecord::OtherGeometry& o = *r.otherGeometry;
    out.push_back("Under " + std::string(optics::GeometryName(o.geometry)) +
                  " the ratio would be " + Ratio(o.ratio) + " cm^-1: Mw \u00d7 " +
                  Factor(o.mwFactor) + ", A2 \u00d7 " + Factor(1 / o.mwFactor) + ".");
  }
  if (r.crossCheck) {
    const StandardRecord::LibraryCheck& k = *r.crossCheck;
    out.push_back("The library's toluene at " + optics::Short(r.wavelengthNm, 2) + " nm, " +
                  optics::Short(k.temperatureC, 2) + " \u00b0C (" + k.temperatureFrom + "): VU " +
                  Ratio(k.vu) + ", VV " + Ratio(k.vv) + " cm^-1; the file's " +
                  text::DisplayForm(r.ratio) + " lies " + SignedPercent(k.fromVu) +
                  " from VU and " + SignedPercent(k.fromVv) + " from VV.");
  }
  for (const std::string& w : r.warnings) out.push_back("Warning: " + w + ".");
  return out;
}

std::string SolventLine(const SolventRecord& s) {
  return s.sentence;
}

json StandardJson(const StandardRecord& r) {
  if (r.origin == StandardOrigin::None) return nullptr;
  json j;
  j["name"] = r.name;
  j["ratio"] = r.ratio;
  j["origin"] = std::string(StandardOriginKey(r.origin));
  j["source"] = r.source;
  j["wavelengthNm"] = r.wavelengthNm;
  j["temperatureC"] = OrNull(r.temperatureC);
  j["temperatureFrom"] = r.temperatureFrom;
  j["geometry"] = std::string(optics::GeometryName(r.geometry));
  j["geometryFrom"] = std::string(StatedByKey(r.geometryBy));
  j["incident"] = std::string(optics::IncidenceName(r.incidence));
  j["incidentFrom"] = std::string(StatedByKey(r.incidenceBy));
  j["relativeUncertainty"] = OrNull(r.relativeUncertainty);
  j["uncertaintyBasis"] = r.uncertaintyBasis;
  j["warnings"] = r.warnings;
  j["laboratoryFile"] = r.laboratoryFile.empty() ? json() : json(r.laboratoryFile);
  j["note"] = r.note;
  if (r.otherGeometry) {
    const StandardRecord::OtherGeometry& o = *r.otherGeometry;
    j["otherGeometry"] = {{"geometry", std::string(optics::GeometryName(o.geometry))},
                          {"ratio", o.ratio},
                          {"mwFactor", o.mwFactor},
                          {"a2Factor", 1 / o.mwFactor}};
  } else {
    j["otherGeometry"] = nullptr;
  }
  if (r.crossCheck) {
    const StandardRecord::LibraryCheck& k = *r.crossCheck;
    j["crossCheck"] = {{"temperatureC", k.temperatureC},
                       {"temperatureFrom", k.temperatureFrom},
                       {"vu", k.vu},
                       {"vv", k.vv},
                       {"fromVu", k.fromVu},
                       {"fromVv", k.fromVv},
                       {"source", k.source}};
  } else {
    j["crossCheck"] = nullptr;
  }
  return j;
}

json SolventJson(const SolventRecord& s) {
  if (s.sentence.empty()) return nullptr;
  return {{"name", s.name},
          {"libraryName", s.libraryName.empty() ? json() : json(s.libraryName)},
          {"wavelengthNm", s.wavelengthNm},
          {"temperatureC", s.temperatureC},
          {"temperatureFrom", s.temperatureFrom},
          {"fileIndex", OrNull(s.fileIndex)},
          {"libraryIndex", OrNull(s.libraryIndex)},
          {"libraryQuantity", s.libraryQuantity},
          {"librarySource", s.librarySource},
          {"indexFromLibrary", s.indexFromLibrary},
          {"differs", s.differs},
          {"q2Relative", s.q2Relative},
          {"rgRelative", s.rgRelative},
          {"sentence", s.sentence}};
}

namespace {

// Reads one item of a kind; false (with why) when it is missing or of another kind.
class Reader {
 public:
  Reader(const json& j, std::string& why) : j_(j), why_(why) {}

  bool Text(const char* key, std::string& out) {
    if (!Has(key, j_.contains(key) && j_[key].is_string())) return false;
    out = j_[key].get<std::string>();
    return true;
  }
  bool Number(const char* key, double& out) {
    if (!Has(key, j_.contains(key) && j_[key].is_number())) return false;
    out = j_[key].get<double>();
    return true;
  }
  bool OptionalNumber(const char* key, std::optional<double>& out) {
    if (j_.contains(key) && j_[key].is_null()) {
      out.reset();
      return true;
    }
    double v = 0;
    if (!Number(key, v)) return false;
    out = v;
    return true;
  }
  bool OptionalText(const char* key, std::string& out) {
    if (j_.contains(key) && j_[key].is_null()) {
      out.clear();
      return true;
    }
    return Text(key, out);
  }
  bool Texts(const char* key, std::vector<std::string>& out) {
    if (!Has(key, j_.contains(key) && j_[key].is_array())) return false;
    out.clear();
    for (const json& item : j_[key]) {
      if (!item.is_string()) return Has(key, false);
      out.push_back(item.get<std::string>());
    }
    return true;
  }
  const json* Object(const char* key) {
    if (!j_.contains(key) || j_[key].is_null()) return nullptr;
    if (!j_[key].is_object()) {
      Has(key, false);
      return nullptr;
    }
    return &j_[key];
  }
  bool Fail(const std::string& why) {
    why_ = why;
    return false;
  }

 private:
  bool Has(const char* key, bool ok) {
    if (!ok)
      why_ = "the standard's \"" + std::string(key) + "\" is missing or not what it should be";
    return ok;
  }

  const json& j_;
  std::string& why_;
};

}  // namespace

std::optional<StandardRecord> StandardFromJson(const json& j, std::string& why) {
  if (!j.is_object()) {
    why = "the standard is not an object";
    return std::nullopt;
  }
  Reader in(j, why);
  StandardRecord r;
  std::string origin, geometry, geometryBy, incident, incidentBy;
  double ratio = 0;
  if (!in.Text("name", r.name) || !in.Number("ratio", ratio) || !in.Text("origin", origin) ||
      !in.Text("source", r.source) || !in.Number("wavelengthNm", r.wavelengthNm) ||
      !in.OptionalNumber("temperatureC", r.temperatureC) ||
      !in.Text("temperatureFrom", r.temperatureFrom) || !in.Text("geometry", geometry) ||
      !in.Text("geometryFrom", geometryBy) || !in.Text("incident", incident) ||
      !in.Text("incidentFrom", incidentBy) ||
      !in.OptionalNumber("relativeUncertainty", r.relativeUncertainty) ||
      !in.Text("uncertaintyBasis", r.uncertaintyBasis) || !in.Texts("warnings", r.warnings) ||
      !in.OptionalText("laboratoryFile", r.laboratoryFile) || !in.Text("note", r.note)) {
    return std::nullopt;
  }
  r.ratio = static_cast<float>(ratio);
  const std::optional<StandardOrigin> o = StandardOriginNamed(origin);
  const std::optional<optics::Geometry> g = optics::ParseGeometry(geometry);
  const std::optional<StatedBy> gb = StatedByNamed(geometryBy);
  const std::optional<optics::Incidence> i = optics::ParseIncidence(incident);
  const std::optional<StatedBy> ib = StatedByNamed(incidentBy);
  if (!o || !g || *g == optics::Geometry::VH || !gb || !i || !ib) {
    why = "the standard's origin, geometry or incident light is not one this program knows";
    return std::nullopt;
  }
  r.origin = *o;
  r.geometry = *g;
  r.geometryBy = *gb;
  r.incidence = *i;
  r.incidenceBy = *ib;
  if (const json* other = in.Object("otherGeometry")) {
    Reader o2(*other, why);
    std::string name;
    StandardRecord::OtherGeometry og;
    if (!o2.Text("geometry", name) || !o2.Number("ratio", og.ratio) ||
        !o2.Number("mwFactor", og.mwFactor)) {
      return std::nullopt;
    }
    const std::optional<optics::Geometry> og2 = optics::ParseGeometry(name);
    if (!og2) return std::nullopt;
    og.geometry = *og2;
    r.otherGeometry = og;
  } else if (!why.empty()) {
    return std::nullopt;
  }
  if (const json* check = in.Object("crossCheck")) {
    Reader k(*check, why);
    StandardRecord::LibraryCheck c;
    if (!k.Number("temperatureC", c.temperatureC) ||
        !k.Text("temperatureFrom", c.temperatureFrom) || !k.Number("vu", c.vu) ||
        !k.Number("vv", c.vv) || !k.Number("fromVu", c.fromVu) || !k.Number("fromVv", c.fromVv) ||
        !k.Text("source", c.source)) {
      return std::nullopt;
    }
    r.crossCheck = c;
  } else if (!why.empty()) {
    return std::nullopt;
  }
  return r;
}

}  // namespace vorlane::io
