#include "io/raw_readings.h"

#include <cmath>
#include <utility>

#include "io/concentration_check.h"
#include "io/csv_items.h"
#include "optics/toluene_rayleigh.h"
#include "text/number_text.h"

namespace vorlane::io {

namespace {

using Kind = RawDataError::Kind;
using std::to_string;

// What a data set is derived with: the standard's name (when it replaces the file's), its ratio,
// the polarisation the excess ratios are corrected for, and what is recorded of both.
struct Calibration {
  std::optional<std::string> name;
  float ratio = 1;
  optics::Geometry geometry = optics::Geometry::VU;
  optics::Incidence incidence = optics::Incidence::Vertical;
  StandardRecord record;
  SolventRecord solvent;
};

// The derivation of one data set from its values with one standard's ratio.
class Derivation {
 public:
  Derivation(const RawReadings& read, const std::string& label, bool checkConcentrations)
      : read_(read), label_(label), checkConcentrations_(checkConcentrations), d_(read.values) {}

  // Derived with the calibration's ratio, polarisation and record.
  DataSet Derive(const Calibration& calibration) {
    calibration_ = &calibration;
    if (calibration.name) d_.standardName = *calibration.name;
    d_.standardRayleigh = calibration.ratio;
    d_.standard = calibration.record;
    d_.standard.name = d_.standardName;
    d_.standard.ratio = d_.standardRayleigh;
    d_.solvent = calibration.solvent;
    const ReadExtent& e = read_.extent;
    if (!e.header) Fail();
    DeriveCalibration();
    if (!e.concentrations) Fail();
    CheckConcentrations();
    DeriveAngles();
    if (read_.failure) Fail();
    return std::move(d_);
  }

  // Where a failure came from: the read's own, the calibration, or what follows the counts.
  enum class Stage { Read, Calibration, AfterCounts };
  Stage stage() const { return stage_; }

 private:
  [[noreturn]] void Fail() {
    stage_ = Stage::Read;
    throw *read_.failure;
  }

  [[noreturn]] void FailAt(int line, Kind kind, const std::string& problem) const {
    throw RawDataError(kind, label_ + ", line " + to_string(line) + ": " + problem, line);
  }

  // Rounds a derived value to a float, or fails naming the quantity.
  template <typename Describe>
  float Store(double value, int line, const Describe& what) const {
    const std::optional<float> f = text::ToFloat(value);
    if (!f) FailAt(line, Kind::BadNumber, what() + " is beyond the range of a 32-bit float.");
    return *f;
  }

  float Store(double value, int line, const char* what) const {
    return Store(value, line, [what] { return std::string(what); });
  }

  void DeriveCalibration() {
    stage_ = Stage::Calibration;
    const ReadingPlaces& at = read_.places;
    if (d_.solventRI == 0) {
      FailAt(at.solventRI, Kind::BadCalibration,
             "the refractive index of the solvent is 0, so the refractive index ratio cannot be "
             "formed.");
    }
    d_.riRatio = Store(double{d_.standardRI} / double{d_.solventRI}, at.headerEnd,
                       "the refractive index ratio");
    d_.volumeCorrection = Store(std::pow(double{d_.riRatio}, d_.volumeExponent), at.headerEnd,
                                "the volume correction");
    if (d_.standardIntensity == 0) {
      FailAt(at.standardReading, Kind::BadCalibration,
             "the reading of the standard is 0, so the Rayleigh ratios cannot be calibrated.");
    }
    d_.calibration = Store(double{d_.standardRayleigh} / double{d_.standardIntensity}, at.headerEnd,
                           "the calibration factor");
    stage_ = Stage::AfterCounts;
  }

  void CheckConcentrations() {
    std::vector<ConcentrationEntry> entries;
    for (int c = 0; c < d_.numConcs; ++c) {
      if (d_.conc[c] > d_.maxConc) d_.maxConc = d_.conc[c];
      if (c > 0) {
        entries.push_back(
            {"concentration " + to_string(c), d_.conc[c], read_.places.conc[c], std::nullopt});
      }
    }
    // A raw data file's concentrations are in g/mL; the other formats check theirs in their own
    // units and with their own names before they stand as one.
    if (checkConcentrations_) {
      RefuseDoubtfulConcentrations(entries, ConcentrationUnit::GramPerMl, label_);
    }
  }

  void DeriveAngles() {
    const ReadingPlaces& at = read_.places;
    const ReadExtent& e = read_.extent;
    d_.cOverRMin = 1e30f;
    d_.cOverRMax = -1e30f;
    if (d_.wavelength == 0) {
      FailAt(at.wavelength, Kind::BadCalibration,
             "the wavelength is 0, so no scattering vector can be computed.");
    }
    const double lambdaCm = double{d_.wavelength} / 1e8;
    for (int a = 1; a <= d_.numAngles; ++a) {
      if (a > e.angles) Fail();
      const auto angleText = [a] { return "angle " + to_string(a); };
      const int line = at.angle[a];
      d_.angleRad[a] =
          Store(double{d_.angleDeg[a]} * 0.017453277777777776, line, "the angle in radians");
      const double halfSine = std::sin(double{d_.angleRad[a]} / 2);
      d_.sinSqHalf[a] = Store(halfSine * halfSine, line, "sin^2 of the half angle");
      d_.q[a] = Store(12.56636 * double{d_.solventRI} * halfSine / lambdaCm, line,
                      [&] { return "the scattering vector of " + angleText(); });
      if (d_.angleDeg[a] == 90) d_.idx90 = static_cast<int16_t>(a);
      const double sine = std::sin(double{d_.angleRad[a]});
      const bool unpolarised = calibration_->incidence == optics::Incidence::Unpolarised;
      const double incidenceFactor =
          unpolarised ? optics::IncidenceFactor(calibration_->geometry, calibration_->incidence,
                                                double{d_.angleDeg[a]})
                      : 1.0;
      for (int c = 0; c < d_.numConcs; ++c) {
        if (a == e.angles && c >= e.readings) Fail();
        if (c == 0) {
          d_.solventIntensity[a] = d_.intensity[0][a];
          continue;
        }
        const int readingLine = at.reading[c][a];
        const auto point = [&] { return "concentration " + to_string(c) + " at " + angleText(); };
        double excess =
            (double{d_.intensity[c][a]} - double{d_.solventIntensity[a]}) * sine * d_.calibration;
        // Unpolarised incident light: the ratio vertical incidence would give, which K takes.
        if (unpolarised) excess /= incidenceFactor;
        d_.rayleigh[c][a] =
            Store(excess, readingLine, [&] { return "the Rayleigh ratio of " + point(); });
        if (d_.rayleigh[c][a] == 0) {
          if (SetAside(c, a, sine)) continue;
          ZeroRayleigh(c, a, sine, readingLine);
        }
        d_.cOverR[c][a] =
            Store(double{d_.conc[c]} * double{d_.volumeCorrection} / double{d_.rayleigh[c][a]},
                  readingLine, [&] { return "c/R of " + point(); });
        if (d_.cOverR[c][a] < d_.cOverRMin) d_.cOverRMin = d_.cOverR[c][a];
        if (d_.cOverR[c][a] > d_.cOverRMax) d_.cOverRMax = d_.cOverR[c][a];
      }
    }
  }

  // A solution reading equal to the solvent's has R = 0 and no c/R, but the rest of the file is
  // sound: the reading is set aside for good (deleted, and marked so that nothing restores it).
  // A reading of 0 cannot carry the deletion's sign, so that file is still refused.
  bool SetAside(int c, int a, double sine) {
    const float reading = d_.intensity[c][a];
    if (d_.calibration == 0 || sine == 0 || reading != d_.solventIntensity[a] || reading == 0) {
      return false;
    }
    d_.intensity[c][a] = -std::fabs(reading);
    d_.excluded[c][a] = true;
    d_.cOverR[c][a] = 0;
    return true;
  }

  // Says why R came out 0: no calibration, a reading equal to the solvent's, a scattering angle
  // whose sine is 0, or a product below the smallest float.
  [[noreturn]] void ZeroRayleigh(int c, int a, double sine, int line) const {
    const std::string where = "concentration " + to_string(c) + " at angle " + to_string(a) + " (" +
                              text::DisplayForm(d_.angleDeg[a]) + " degrees)";
    if (d_.calibration == 0) {
      FailAt(line, Kind::ZeroRayleigh,
             "the Rayleigh ratio of the standard is 0, so the excess Rayleigh ratio of " + where +
                 " is 0 and c/R has no value.");
    }
    if (d_.intensity[c][a] == d_.solventIntensity[a]) {
      FailAt(line, Kind::ZeroRayleigh,
             "the reading of " + where +
                 " equals the solvent reading, so its excess Rayleigh ratio is 0 and c/R has no "
                 "value.");
    }
    if (sine == 0) {
      FailAt(line, Kind::ZeroRayleigh,
             "the excess Rayleigh ratio of " + where +
                 " is 0, since the sine of its scattering angle is 0, and c/R has no value.");
    }
    FailAt(line, Kind::ZeroRayleigh,
           "the excess Rayleigh ratio of " + where +
               " is too small for a 32-bit float and became 0, so c/R has no value.");
  }

  const RawReadings& read_;
  const std::string& label_;
  bool checkConcentrations_ = false;
  const Calibration* calibration_ = nullptr;
  Stage stage_ = Stage::Read;
  DataSet d_;
};

[[noreturn]] void NoFactor(const std::string& label, const std::string& problem) {
  throw RawDataError(Kind::NoRayleighFactor, label + ": " + problem + "; the file was not read.");
}

// The standard's name and Rayleigh ratio from the user, for a file read with a stand-in ratio.
// The ratio's question offers the laboratory's or the library's value for the standard named,
// and says what it is.
Calibration AskStandard(const DataSet& read, const RawReadings& values, const std::string& label,
                        const InputCallback& ask, const StandardSettings& settings,
                        StandardRule rule) {
  const std::string fileName = read.standardName;
  const std::optional<std::string> name =
      ask ? ask({InputRequest::What::StandardName, "Enter Name of Rayleigh Standard Manually",
                 kManualEntryTitle, "TOLUENE", fileName, std::nullopt})
          : std::nullopt;
  if (!name) NoFactor(label, "no name of the Rayleigh standard was given");
  // The file's standard, named as the file names it, is offered its laboratory's or library's
  // value; a standard the user names instead is not.
  const std::optional<StandardOffer> offer =
      SameStandard(*name, fileName) ? OfferFor(fileName, read, values.stated, settings, rule)
                                    : std::nullopt;
  std::string prompt =
      "Enter Rayleigh Factor for " + *name + " @ " + text::DisplayForm(read.standardAngle) +
      " degrees angle\rWavelength = " + text::DisplayForm(read.wavelength) + " Angstroms";
  if (offer) prompt += "\rThe default is " + offer->account + ".";
  const std::optional<std::string> answer =
      ask({InputRequest::What::RayleighFactor, prompt, kManualEntryTitle,
           offer ? offer->text : std::string("3.208E-05"), fileName,
           offer ? std::optional<float>(offer->value) : std::nullopt});
  if (!answer) NoFactor(label, "no Rayleigh factor was given");
  std::optional<double> value = text::StrictNumber(*answer);
  // The factor may be typed with a decimal comma, as many locales write it.
  if (!value && answer->find(',') != std::string::npos && answer->find('.') == std::string::npos &&
      answer->find(',') == answer->rfind(',')) {
    std::string point = *answer;
    point[point.find(',')] = '.';
    value = text::StrictNumber(point);
  }
  const std::optional<float> factor = value ? text::ToFloat(*value) : std::nullopt;
  if (!factor) NoFactor(label, "the Rayleigh factor " + ShownItem(*answer) + " is not a number");
  Calibration out;
  out.name = *name;
  out.ratio = *factor;
  out.geometry = AnalyserOf(values.stated, settings);
  out.incidence = IncidenceOf(values.stated, settings);
  out.record = AnsweredRecord(*name, *factor, offer, read, values.stated, settings, rule);
  return out;
}

// A refusal of a file that shows no sign of the format (binary bytes, or text where the header
// has its numbers) says so plainly and names the first item at fault.
RawDataError NotRawDataWhenSo(const RawDataError& e, const NotRawSign& sign,
                              const std::string& label) {
  // A refused concentration is the file's own fault, whatever else it holds.
  if (e.kind() == Kind::NotDilute) return e;
  const std::string notRaw = std::string(kNotRawData) + ": ";
  if (sign.binary) {
    return RawDataError(
        e.kind(),
        label + ", line " + to_string(e.line()) + ": " + notRaw + "it holds binary data, not text.",
        e.line());
  }
  if (!sign.notANumber.empty()) {
    return RawDataError(
        Kind::BadNumber,
        label + ", line " + to_string(sign.line) + ": " + notRaw + sign.notANumber + ".",
        sign.line);
  }
  return e;
}

// The calibration of a ratio settled without a question.
Calibration Chosen(const StandardChoice& choice, const RawReadings& read,
                   const StandardSettings& settings, const std::optional<GivenStandard>& given) {
  Calibration c;
  if (given && given->name) c.name = *given->name;
  c.ratio = choice.record.ratio;
  c.geometry = AnalyserOf(read.stated, settings);
  c.incidence = IncidenceOf(read.stated, settings);
  c.record = choice.record;
  return c;
}

// A session's record, as it stands.
Calibration Recorded(const StandardRecord& r) {
  Calibration c;
  c.name = r.name;
  c.ratio = r.ratio;
  c.geometry = r.geometry;
  c.incidence = r.incidence;
  c.record = r;
  return c;
}

// Reads the values with the table's ratio (or a stand-in) first; only a sound file whose
// standard the rule does not settle has the user asked for it. A ratio given, the laboratory's
// or the library's is derived with once the file is known to be sound.
DataSet Settled(const RawReadings& read, const std::string& label, const InputCallback& ask,
                const std::optional<GivenStandard>& given, StandardRule rule,
                const StandardSettings& settings) {
  const SolventRecord solvent = CheckSolvent(read.values, read.stated);
  const bool recorded = settings.recorded && settings.recorded->origin != StandardOrigin::None;
  // The ratio given is used as it is, the file's soundness seen as it is derived.
  if (rule == StandardRule::Given) {
    Calibration c =
        recorded ? Recorded(*settings.recorded)
                 : Chosen(ChooseStandard(read.values, read.stated, settings, given, rule, label),
                          read, settings, given);
    c.solvent = solvent;
    return Derivation(read, label, false).Derive(c);
  }
  const bool ownFile = rule == StandardRule::OwnFile;
  Derivation probe(read, label, ownFile);
  Calibration stand;
  if (read.values.standardName == "TOLUENE") {
    if (const std::optional<float> r = TolueneRayleigh(read.values.wavelength)) stand.ratio = *r;
  }
  DataSet checked;
  try {
    checked = probe.Derive(stand);
  } catch (const RawDataError& e) {
    using Stage = Derivation::Stage;
    const NotRawSign& sign = probe.stage() == Stage::Read          ? read.atFailure
                             : probe.stage() == Stage::Calibration ? read.atCalibration
                                                                   : read.afterCounts;
    throw NotRawDataWhenSo(e, sign, label);
  }
  if (recorded) {
    // A raw data file at a tabled wavelength takes the table's ratio, whatever a session says.
    if (ownFile) {
      ChooseStandard(checked, read.stated, {},
                     GivenStandard{std::nullopt, settings.recorded->ratio, StandardOrigin::Given},
                     rule, label);
    }
    Calibration c = Recorded(*settings.recorded);
    c.solvent = solvent;
    return Derivation(read, label, false).Derive(c);
  }
  const StandardChoice choice = ChooseStandard(checked, read.stated, settings, given, rule, label);
  if (!choice.ask) {
    Calibration c = Chosen(choice, read, settings, given);
    c.solvent = solvent;
    // The table's ratio with nothing given is the probe's own: its data set stands as derived.
    if (!given && choice.record.origin == StandardOrigin::Table && c.ratio == stand.ratio) {
      checked.standard = c.record;
      checked.standard.name = checked.standardName;
      checked.standard.ratio = checked.standardRayleigh;
      checked.solvent = solvent;
      return checked;
    }
    return Derivation(read, label, false).Derive(c);
  }
  Calibration answered = AskStandard(checked, read, label, ask, settings, rule);
  answered.solvent = solvent;
  return Derivation(read, label, false).Derive(answered);
}

}  // namespace

DataSet DeriveDataSet(const RawReadings& read, const std::string& label, const InputCallback& ask,
                      const std::optional<GivenStandard>& given, StandardRule rule,
                      const StandardSettings& settings) {
  return Settled(read, label, ask, given, rule, settings);
}

std::optional<float> ItemFloat(std::string_view item) {
  const std::optional<double> value = text::LeadingNumberChecked(item);
  return value ? text::ToFloat(*value) : std::nullopt;
}

std::string StandardNameAsRead(std::string name) {
  for (char& ch : name) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  while (!name.empty() && name.back() == '.') name.pop_back();
  return name;
}

namespace item {

std::string Concentration(int c) {
  return c == 0 ? std::string("the solvent's concentration") : "concentration " + to_string(c);
}

std::string AngleOf(int a) {
  return "the scattering angle of angle " + to_string(a);
}

std::string Reading(int c, int a) {
  return c == 0 ? "the solvent reading at angle " + to_string(a)
                : "the reading of concentration " + to_string(c) + " at angle " + to_string(a);
}

std::string SecondValue(int c, int a) {
  return "the second value of " +
         (c == 0 ? std::string("the solvent") : "concentration " + to_string(c)) + " at angle " +
         to_string(a);
}

}  // namespace item

namespace {

// The lines of the raw data file another format stands for: the file name and times, the two
// free text lines, the header items, the counts, the concentrations, then one line per angle.
constexpr int kHeaderLine = 4;
constexpr int kConcLine = 6;

// A text as the reader keeps a quoted item or a free text line: its quotes become apostrophes in
// a quoted item, and a line break in either stands as a blank, where it would end the item.
std::string AsQuotedItem(std::string s) {
  for (char& ch : s) {
    if (ch == '"') ch = '\'';
    if (ch == '\r' || ch == '\n') ch = ' ';
  }
  return s;
}

std::string AsTextLine(std::string s) {
  for (char& ch : s) {
    if (ch == '\r' || ch == '\n') ch = ' ';
  }
  return s;
}

class StandIn {
 public:
  StandIn(const StandInValues& v, const std::string& label) : v_(v), label_(label) {}

  RawReadings Read() {
    DataSet& d = r_.values;
    d.format = v_.format;
    d.fileDnDc = v_.fileDnDc;
    r_.stated = v_.stated;
    d.dataFileName = AsQuotedItem(v_.dataFileName);
    d.startTime = AsQuotedItem(v_.startTime);
    d.startDate = AsQuotedItem(v_.startDate);
    d.endTime = AsQuotedItem(v_.endTime);
    d.endDate = AsQuotedItem(v_.endDate);
    d.headerLine1 = AsTextLine(v_.headerLine1);
    d.headerLine2 = AsTextLine(v_.headerLine2);
    d.operatorName = AsQuotedItem(v_.operatorName);
    d.standardName = StandardNameAsRead(AsQuotedItem(v_.standardName));
    for (const std::string* s :
         {&d.dataFileName, &d.startTime, &d.startDate, &d.endTime, &d.endDate, &d.headerLine1,
          &d.headerLine2, &d.operatorName, &d.standardName}) {
      if (s->find('\0') != std::string::npos) sign_.binary = true;
    }
    ReadingPlaces& at = r_.places;
    at.wavelength = at.solventRI = at.standardReading = at.headerEnd = kHeaderLine;
    r_.extent = ReadExtent{false, false, 0, 0};
    d.volumeExponent = v_.volumeExponent;
    const bool header =
        Header(v_.wavelength, item::kWavelength, d.wavelength) &&
        Header(v_.standardRI, item::kStandardRI, d.standardRI) &&
        Header(v_.solventRI, item::kSolventRI, d.solventRI) &&
        Header(v_.lowTemp, item::kLowTemp, d.lowTemp) &&
        Header(v_.highTemp, item::kHighTemp, d.highTemp) &&
        Header(v_.darkCount, item::kDarkCount, d.darkCount) &&
        Header(v_.standardReading, item::kStandardReading, d.standardIntensity) &&
        Header(v_.standardReadingErr, item::kStandardReadingErr, d.standardIntensityErr) &&
        Header(v_.standardAngle, item::kStandardAngle, d.standardAngle);
    r_.atCalibration = sign_;
    r_.afterCounts = sign_;
    r_.atFailure = sign_;
    if (!header) return std::move(r_);
    r_.extent.header = true;
    d.numAngles = static_cast<int16_t>(v_.angles.size());
    d.numConcs = static_cast<int16_t>(v_.conc.size());
    for (int c = 0; c < d.numConcs; ++c) {
      at.conc[c] = kConcLine;
      if (!Number(v_.conc[c], item::Concentration(c), kConcLine, d.conc[c])) {
        return std::move(r_);
      }
    }
    r_.extent.concentrations = true;
    for (int a = 1; a <= d.numAngles; ++a) {
      const int line = kConcLine + a;
      const std::vector<ItemValue>& row = v_.readings[a - 1];
      const std::vector<ItemValue>& second = v_.aux[a - 1];
      at.angle[a] = line;
      r_.extent.readings = 0;
      if (!Number(v_.angles[a - 1], item::AngleOf(a), line, d.angleDeg[a])) return std::move(r_);
      r_.extent.angles = a;
      for (int c = 0; c < d.numConcs; ++c) {
        at.reading[c][a] = line;
        if (!Number(row[c], item::Reading(c, a), line, d.intensity[c][a])) return std::move(r_);
        r_.extent.readings = c + 1;
      }
      for (int c = 0; c < d.numConcs; ++c) {
        if (!Number(second[c], item::SecondValue(c, a), line, d.intensityAux[c][a])) {
          return std::move(r_);
        }
      }
    }
    r_.extent.angles = kAngleExtent;
    r_.extent.readings = kConcExtent;
    return std::move(r_);
  }

 private:
  // A header number; one whose text holds no number is noted, as the reader notes it.
  bool Header(const ItemValue& v, const char* what, float& out) {
    if (v.token.empty() && !std::isfinite(v.value) && sign_.notANumber.empty()) {
      sign_.notANumber = std::string(what) + " is " + ShownItem(text::NineDigits(v.value)) +
                         ", where a number belongs";
      sign_.line = kHeaderLine;
    }
    return Number(v, what, kHeaderLine, out);
  }

  bool Number(const ItemValue& v, const std::string& what, int line, float& out) {
    const std::optional<float> f =
        v.token.empty() ? text::ToFloat(text::NineDigitValue(v.value)) : text::ToFloat(v.value);
    if (!f) {
      const std::string shown = v.token.empty() ? text::NineDigits(v.value) : v.token;
      r_.failure =
          RawDataError(Kind::BadNumber,
                       label_ + ", line " + to_string(line) + ": " + what + " " + ShownItem(shown) +
                           " is beyond the range of numbers the program can hold.",
                       line);
      r_.atFailure = sign_;
      return false;
    }
    out = *f;
    return true;
  }

  const StandInValues& v_;
  const std::string& label_;
  RawReadings r_;
  NotRawSign sign_;
};

}  // namespace

RawReadings ReadingsOf(const StandInValues& values, const std::string& label) {
  return StandIn(values, label).Read();
}

}  // namespace vorlane::io
