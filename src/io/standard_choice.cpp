/*
 * Settles the Rayleigh ratio of a data set's standard and checks the solvent's refractive index
 * against the library. ConditionsOf first gathers wavelength, temperature and polarisation, each
 * with a note of who stated it; ChooseStandard then takes the table's, the given or a looked-up
 * ratio, or says that the user must be asked. In that last case OfferFor supplies the default
 * answer and AnsweredRecord turns the reply into a record. Completed adds the conditions and the
 * effect of the other analyser geometry to the records built from a ratio. The solvent check at
 * the end works separately and reports its outcome as a sentence.
 */
#include "io/standard_choice.h"

#include <cctype>
#include <cmath>
#include <stdexcept>

#include "io/raw_data_reader.h"
#include "optics/index_check.h"
#include "optics/toluene_rayleigh.h"
#include "state/errors.h"
#include "text/number_text.h"

namespace vorlane::io {

namespace {

using optics::Geometry;
using optics::Incidence;
using optics::SourcedValue;

// The temperature in °C assumed for the standard, and for the solvent, when nothing states one.
constexpr double kConventionC = 25;

// The measurement's conditions as the standard's ratio is looked up for them.
struct Conditions {
  double nm = 0;
  double temperatureC = kConventionC;
  std::string temperatureFrom;
  Geometry geometry = Geometry::VU;
  StatedBy geometryBy = StatedBy::Default;
  Incidence incidence = Incidence::Vertical;
  StatedBy incidenceBy = StatedBy::Default;
  double standardAngle = 90;
};

// Each condition follows the same precedence: the setting, then what the file states, then a
// default. The raw file's own temperatures are used for OwnFile alone; under the other rules the
// assumed 25 °C stands and temperatureFrom says so.
Conditions ConditionsOf(const DataSet& values, const StatedStandard& stated,
                        const StandardSettings& settings, StandardRule rule) {
  Conditions c;
  // The data set holds Angstrom, the library takes nanometres: 6600 becomes 660.
  c.nm = double{values.wavelength} / 10;
  if (settings.temperatureC) {
    c.temperatureC = *settings.temperatureC;
    c.temperatureFrom = "given";
  } else if (stated.temperatureC) {
    c.temperatureC = *stated.temperatureC;
    c.temperatureFrom = stated.temperatureFrom;
  } else if (rule == StandardRule::OwnFile) {
    c.temperatureC = (double{values.lowTemp} + double{values.highTemp}) / 2;
    c.temperatureFrom = "the mean of the file's low and high temperature";
  } else {
    c.temperatureFrom = "25 \u00b0C assumed: the file gives no temperature of its standard";
  }
  c.geometry = AnalyserOf(stated, settings);
  // AnalyserOf and IncidenceOf pick the value while the conditionals beside them name its origin.
  // The two must keep the same precedence, or a record would credit the wrong source.
  c.geometryBy = settings.geometry ? StatedBy::User
                 : stated.geometry ? StatedBy::File
                                   : StatedBy::Default;
  c.incidence = IncidenceOf(stated, settings);
  c.incidenceBy = settings.incidence ? StatedBy::User
                  : stated.incidence ? StatedBy::File
                                     : StatedBy::Default;
  // A standard's angle of 0 (not given) is taken as the usual 90 degrees.
  const double angle = double{values.standardAngle};
  // The same fallback to 90 catches NaN, infinite and negative angles and those of 180 or more.
  c.standardAngle = std::isfinite(angle) && angle > 0 && angle < 180 ? angle : 90;
  return c;
}

// An unknown name gives an empty optional, which compares unequal to Toluene, so the result is
// false.
bool IsToluene(std::string_view name) {
  return optics::FindSolvent(name) == optics::Solvent::Toluene;
}

// The library's toluene for the conditions; none where it cannot be formed (a wavelength that is
// not positive).
std::optional<SourcedValue> Library(const Conditions& c, Geometry geometry) {
  try {
    // The negated comparison also turns away NaN. ToFloat is tried because the ratio is later
    // stored as a float.
    SourcedValue v =
        optics::TolueneStandardRatio(c.nm, c.temperatureC, geometry, c.incidence, c.standardAngle);
    // A temperature far beyond any liquid's gives no ratio a data set can hold.
    if (!(v.value > 0) || !text::ToFloat(v.value)) return std::nullopt;
    return v;
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

// Drops the sign; the caller says "above" or "below" in words.
std::string Percent(double relative) {
  return optics::PercentText(std::fabs(relative));
}

// Goes through float first, so the text shows the precision a record's ratio has.
std::string Ratio(double v) {
  return text::DisplayForm(static_cast<float>(v));
}

// The conditions and their settings filled in, and what follows from the ratio: the other
// geometry's, where the geometry was not given and the ratio follows it.
StandardRecord Completed(StandardRecord r, const Conditions& c, const StandardSettings& settings) {
  r.wavelengthNm = c.nm;
  r.temperatureC = c.temperatureC;
  r.temperatureFrom = c.temperatureFrom;
  r.geometry = c.geometry;
  r.geometryBy = c.geometryBy;
  r.incidence = c.incidence;
  r.incidenceBy = c.incidenceBy;
  // Recorded whenever a laboratory file was in force, even if the ratio came from elsewhere.
  if (settings.laboratory) r.laboratoryFile = settings.laboratory->label;
  // A ratio given by the user or the file is a fixed number that would not change with the
  // geometry, so no alternative is worked out for it.
  const bool follows = r.origin == StandardOrigin::Table || r.origin == StandardOrigin::Library ||
                       r.origin == StandardOrigin::Laboratory;
  if (follows && c.geometryBy != StatedBy::User && IsToluene(r.name)) {
    const Geometry other = c.geometry == Geometry::VV ? Geometry::VU : Geometry::VV;
    const std::optional<SourcedValue> used = Library(c, c.geometry);
    const std::optional<SourcedValue> then = Library(c, other);
    if (used && then && used->value > 0) {
      StandardRecord::OtherGeometry o;
      o.geometry = other;
      // Scales by the library's quotient instead of taking its value outright, so a table or
      // laboratory ratio keeps its offset: one 2 % above the library's VU becomes one 2 % above
      // its VV.
      o.ratio = double{r.ratio} * then->value / used->value;
      // Mw follows the standard's ratio over what the excess ratios are divided by at zero angle
      // (½ behind a vertical analyser with unpolarised light, else 1).
      const double fUsed = optics::IncidenceFactor(c.geometry, c.incidence, 0);
      const double fOther = optics::IncidenceFactor(other, c.incidence, 0);
      // With vertical incidence both factors are 1 and this is the plain quotient of the ratios.
      // With unpolarised light and VU in use, fUsed is 1 and fOther ½, so the quotient is doubled.
      o.mwFactor = (o.ratio / fOther) / (double{r.ratio} / fUsed);
      r.otherGeometry = o;
    }
  }
  return r;
}

StandardRecord FromSourced(const SourcedValue& v, StandardOrigin origin, const std::string& name,
                           const std::string& source) {
  StandardRecord r;
  r.origin = origin;
  r.name = name;
  r.ratio = static_cast<float>(v.value);
  r.source = source;
  r.relativeUncertainty = v.relativeUncertainty;
  r.uncertaintyBasis = v.uncertaintyBasis;
  r.warnings = v.warnings;
  return r;
}

// The ratio is the table's; the library adds only the uncertainty and the comparison. It is asked
// for VU whatever geometry c holds, and where it has no value those fields stay at their defaults.
StandardRecord TableRecord(const Conditions& c, const std::string& name, float ratio) {
  StandardRecord r;
  r.origin = StandardOrigin::Table;
  r.name = name;
  r.ratio = ratio;
  r.source = "the built-in table of raw data files";
  // The table behaves as the library's VU values: the library's uncertainty is the table's.
  if (const std::optional<SourcedValue> lib = Library(c, Geometry::VU)) {
    r.relativeUncertainty = lib->relativeUncertainty;
    r.uncertaintyBasis = "the library's for toluene: " + lib->uncertaintyBasis;
    // Relative to the library: a table ratio of 1.02 against 1.00 gives 0.02, shown as 2 % above.
    const double off = (double{ratio} - lib->value) / lib->value;
    r.note = "The library's " + lib->quantity + " is " + Ratio(lib->value) +
             " cm^-1; the table's lies " + Percent(off) + (off >= 0 ? " above" : " below") + " it.";
  }
  return r;
}

StandardRecord GivenRecord(const GivenStandard& given, const std::string& name) {
  StandardRecord r;
  // An origin other than File is recorded as Given, so a caller cannot pass a given ratio off as a
  // table or library one.
  r.origin = given.origin == StandardOrigin::File ? StandardOrigin::File : StandardOrigin::Given;
  r.name = given.name ? *given.name : name;
  r.ratio = given.rayleigh;
  r.source = r.origin == StandardOrigin::File ? "the file's own" : "given";
  r.uncertaintyBasis = r.origin == StandardOrigin::File
                           ? "the file gives none"
                           : "a ratio given carries none unless one is given with it";
  return r;
}

// The laboratory's value where one of its rows matches, else the library's for toluene; the
// account of a laboratory's miss in note.
std::optional<StandardRecord> Looked(const std::string& name, const Conditions& c,
                                     const StandardSettings& settings, std::string& account) {
  // A miss here does not end the search: the reason goes into account and the library is tried
  // next. On a match account is left alone and the record's note carries the text.
  if (settings.laboratory) {
    if (c.incidence != Incidence::Vertical) {
      account = "The laboratory's standards (" + settings.laboratory->label +
                ") are for vertically polarised incident light and are not used with unpolarised "
                "light.";
    } else {
      try {
        const optics::RatioLookup found = optics::LookupStandardRatio(
            *settings.laboratory, name, c.nm, c.temperatureC, c.geometry);
        // The lookup's result can carry another origin than the laboratory; such a ratio is passed
        // over here and only its account kept.
        if (found.ratio && found.ratio->origin == optics::Origin::Laboratory) {
          StandardRecord r = FromSourced(*found.ratio, StandardOrigin::Laboratory, name,
                                         "laboratory standards file " + settings.laboratory->label +
                                             ": " + found.ratio->source);
          r.note = found.account;
          return r;
        }
        account = found.account;
      } catch (const std::invalid_argument&) {
        // Conditions the lookup rejects leave no account, and the library decides alone.
        account.clear();
      }
    }
  }
  // The library's fallback covers toluene alone. The caller still finds in account why the
  // laboratory's file did not serve.
  if (!IsToluene(name)) return std::nullopt;
  const std::optional<SourcedValue> lib = Library(c, c.geometry);
  if (!lib) return std::nullopt;
  StandardRecord r = FromSourced(*lib, StandardOrigin::Library, name, "library: " + lib->source);
  r.note = account;
  return r;
}

std::string ConditionsText(const Conditions& c) {
  return optics::Short(c.nm, 2) + " nm, " + optics::Short(c.temperatureC, 2) + " \u00b0C, " +
         std::string(optics::GeometryName(c.geometry)) +
         (c.incidence == Incidence::Unpolarised ? ", unpolarised incident light" : "");
}

}  // namespace

Geometry AnalyserOf(const StatedStandard& stated, const StandardSettings& settings) {
  if (settings.geometry) return *settings.geometry;
  return stated.geometry.value_or(Geometry::VU);
}

Incidence IncidenceOf(const StatedStandard& stated, const StandardSettings& settings) {
  if (settings.incidence) return *settings.incidence;
  return stated.incidence.value_or(Incidence::Vertical);
}

// The order of the branches is the precedence: the fixed table ratio, a ratio given, a lookup, a
// question. A Given rule without a given ratio falls through to the lookup as well.
StandardChoice ChooseStandard(const DataSet& values, const StatedStandard& stated,
                              const StandardSettings& settings,
                              const std::optional<GivenStandard>& given, StandardRule rule,
                              const std::string& label) {
  const Conditions c = ConditionsOf(values, stated, settings, rule);
  const std::string& name = values.standardName;
  const std::optional<float> tabled = TolueneRayleigh(values.wavelength);
  // The comparison is exact, unlike IsToluene: a file that writes "Toluene" is not tied to the
  // table and goes on to the branches below.
  const bool fixed = rule == StandardRule::OwnFile && name == "TOLUENE" && tabled.has_value();
  StandardChoice out;
  if (fixed) {
    const float table = tabled.value_or(0);
    const std::string head = label + ": a raw data file that names TOLUENE at " +
                             text::DisplayForm(values.wavelength) +
                             " Angstrom takes the built-in table's Rayleigh ratio, " +
                             text::DisplayForm(table) + " cm^-1";
    const std::string asTable =
        " Written as an open table, whose standard_rayleigh line gives the ratio, the same data "
        "can take it.";
    // Refused even if the setting matches the table's own VU and vertical incidence; merely being
    // given is enough.
    if (settings.AnyMeasurementSetting()) {
      throw RawDataError(RawDataError::Kind::RayleighFixed,
                         head +
                             ", which stands for vertically polarised incident light with no "
                             "analyser (VU) at any temperature, so a geometry, incident light or "
                             "standard's temperature given cannot be used; the file was not "
                             "read. Written as an open table, whose geometry, incident and "
                             "standard_temperature_c lines say them, the same data can take "
                             "them.");
    }
    // Compared as exact floats. An equal ratio is accepted, but the record is then the table's,
    // under the file's name for the standard and not one given with the ratio.
    if (given && given->rayleigh != table) {
      throw RawDataError(RawDataError::Kind::RayleighFixed,
                         head + ", so the ratio given (" + text::DisplayForm(given->rayleigh) +
                             " cm^-1) cannot be used; the file was not read." + asTable);
    }
    out.record = Completed(TableRecord(c, name, table), c, settings);
    return out;
  }
  if (given) {
    out.record = Completed(GivenRecord(*given, name), c, settings);
    // Judged by the record's name, which may be the given one and not the file's.
    if (rule == StandardRule::Given && IsToluene(out.record.name)) {
      // An export keeps its own ratio; the library's beside it shows how far it lies.
      const std::optional<SourcedValue> vu = Library(c, Geometry::VU);
      const std::optional<SourcedValue> vv = Library(c, Geometry::VV);
      if (vu && vv) {
        StandardRecord::LibraryCheck k;
        k.temperatureC = c.temperatureC;
        k.temperatureFrom = c.temperatureFrom;
        k.vu = vu->value;
        k.vv = vv->value;
        // Signed and relative to the library: 1.10 against a VU value of 1.00 gives 0.10, and a
        // negative number means the ratio given lies below.
        k.fromVu = (double{given->rayleigh} - k.vu) / k.vu;
        k.fromVv = (double{given->rayleigh} - k.vv) / k.vv;
        k.source = vu->source;
        out.record.crossCheck = k;
        out.record.warnings = vu->warnings;
      }
    }
    return out;
  }
  // OwnFile skips the lookup so that the user confirms the value; OfferFor makes the same lookup
  // for the question's default.
  if (rule != StandardRule::OwnFile) {
    std::string account;
    if (std::optional<StandardRecord> r = Looked(name, c, settings, account)) {
      out.record = Completed(std::move(*r), c, settings);
      return out;
    }
    out.record.note = account;
  }
  // This record holds just the name and perhaps the laboratory's account. Its ratio is not yet set
  // and must not be used while ask is true.
  out.record.name = name;
  out.ask = true;
  return out;
}

// Callable for a name other than the data set's, since the lookup uses name and takes just the
// conditions from values.
std::optional<StandardOffer> OfferFor(const std::string& name, const DataSet& values,
                                      const StatedStandard& stated,
                                      const StandardSettings& settings, StandardRule rule) {
  const Conditions c = ConditionsOf(values, stated, settings, rule);
  std::string account;
  std::optional<StandardRecord> r = Looked(name, c, settings, account);
  if (!r) return std::nullopt;
  StandardOffer offer;
  // The value is shown as text and read back, so the offer equals what the box yields when left
  // unchanged. AnsweredRecord relies on this for its exact comparison.
  offer.text = text::DisplayForm(r->ratio);
  const std::optional<double> shown = text::StrictNumber(offer.text);
  const std::optional<float> value = shown ? text::ToFloat(*shown) : std::nullopt;
  if (!value || !(*value > 0)) return std::nullopt;
  offer.value = *value;
  // Set before Completed, so that the other geometry's ratio and the Mw factor follow from the
  // rounded value.
  r->ratio = offer.value;
  offer.account =
      (r->origin == StandardOrigin::Laboratory ? "the laboratory's value for "
                                               : "the library's value for toluene at ") +
      (r->origin == StandardOrigin::Laboratory ? name + " at " : std::string()) +
      ConditionsText(c) + " (" + r->source + ")";
  // Comes after the account is built, because that still reads the origin and source of the record
  // moved from here.
  offer.record = Completed(std::move(*r), c, settings);
  return offer;
}

bool SameStandard(std::string_view a, std::string_view b) {
  const std::optional<optics::Solvent> sa = optics::FindSolvent(a);
  const std::optional<optics::Solvent> sb = optics::FindSolvent(b);
  // One known solvent settles it: two names of the same solvent match, and a known name never
  // matches an unknown one. The spelling is compared only when the library knows neither.
  if (sa || sb) return sa == sb;
  return optics::ComparedName(a) == optics::ComparedName(b);
}

StandardRecord AnsweredRecord(const std::string& name, float answer,
                              const std::optional<StandardOffer>& offer, const DataSet& values,
                              const StatedStandard& stated, const StandardSettings& settings,
                              StandardRule rule) {
  // Float equality is meant: even a slightly different number is the user's own and must not carry
  // the library's or laboratory's source and uncertainty.
  if (offer && answer == offer->value) {
    StandardRecord r = offer->record;
    r.name = name;
    const std::string taken =
        "The question for a ratio the table does not give offered it, and it was taken.";
    r.note = r.note.empty() ? taken : r.note + " " + taken;
    return r;
  }
  const Conditions c = ConditionsOf(values, stated, settings, rule);
  StandardRecord r =
      Completed(GivenRecord({name, answer, StandardOrigin::Given}, name), c, settings);
  if (offer) {
    // The declined offer is kept in the note, so the record shows what the answer replaced.
    r.note = "The question offered " + offer->text + " cm^-1, " + offer->account + ".";
  }
  return r;
}

// The whole name goes first, so that a solvent of several words is not cut up and matched by one
// of them.
std::optional<optics::Solvent> LibrarySolvent(std::string_view name) {
  if (const std::optional<optics::Solvent> s = optics::FindSolvent(name)) return s;
  std::string word;
  // Runs one step past the end, where a blank stands in for the next character and closes the last
  // word. "PS in Toluene" tries PS, in and Toluene in turn.
  for (size_t i = 0; i <= name.size(); ++i) {
    const char ch = i < name.size() ? name[i] : ' ';
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold for bytes outside ASCII.
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      word += ch;
      continue;
    }
    if (!word.empty()) {
      if (const std::optional<optics::Solvent> s = optics::FindSolvent(word)) return s;
    }
    word.clear();
  }
  return std::nullopt;
}

SolventRecord CheckSolvent(const DataSet& values, const StatedStandard& stated) {
  return CheckSolventIndex(
      stated.solventName,
      stated.solventIndexFromLibrary ? std::nullopt : std::optional<double>(values.solventRI),
      double{values.wavelength} / 10, stated.solventTemperatureC, stated.solventTemperatureFrom);
}

SolventRecord CheckSolventIndex(const std::string& name, std::optional<double> fileIndex,
                                double wavelengthNm, std::optional<double> temperatureC,
                                const std::string& temperatureFrom) {
  SolventRecord r;
  // An empty or blank name means there is nothing to check, and the default record goes back
  // without a sentence.
  if (name.find_first_not_of(" \t") == std::string::npos) return r;
  r.name = name;
  r.wavelengthNm = wavelengthNm;
  r.temperatureC = temperatureC.value_or(kConventionC);
  r.temperatureFrom =
      temperatureC ? temperatureFrom : "25 \u00b0C assumed: the file gives no temperature";
  // These fields are filled in before the library is asked, so the early returns below still
  // report the file's index and the conditions.
  r.indexFromLibrary = !fileIndex;
  r.fileIndex = fileIndex;
  const std::optional<optics::Solvent> solvent = LibrarySolvent(r.name);
  if (!solvent) {
    r.sentence = "The library does not know the solvent \"" + r.name +
                 "\"; its refractive index is not checked.";
    return r;
  }
  r.libraryName = std::string(optics::SolventName(*solvent));
  std::optional<SourcedValue> n;
  try {
    // A rejected wavelength or temperature ends like a missing value: n stays empty and the
    // sentence says that the index is not checked.
    n = optics::RefractiveIndex(*solvent, r.wavelengthNm, r.temperatureC);
  } catch (const std::invalid_argument&) {
    n.reset();
  }
  if (!n) {
    r.sentence = "The library has no refractive index for " + r.libraryName +
                 "; the file's n is not checked.";
    return r;
  }
  r.libraryIndex = n->value;
  r.libraryQuantity = n->quantity;
  r.librarySource = n->source;
  // Without a file index there is nothing to compare, so differs and the relative changes keep
  // their defaults. In the other branch fileIndex holds a value, as indexFromLibrary is its
  // negation.
  if (r.indexFromLibrary) {
    r.sentence = "The file gives no refractive index of its solvent: the library's n = " +
                 optics::Short(n->value, 4) + " (" + n->quantity + ", " + n->source + ") is used.";
  } else {
    const optics::IndexCheck check = optics::CheckFileIndex(*r.fileIndex, *n);
    r.differs = check.differs;
    r.q2Relative = check.q2Relative;
    r.rgRelative = check.rgRelative;
    r.sentence = check.sentence;
  }
  // Appended last because both branches above assign the sentence afresh.
  for (const std::string& w : n->warnings) r.sentence += " Warning: " + w + ".";
  return r;
}

}  // namespace vorlane::io
