#include "io/raw_data_reader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <concepts>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "io/concentration_check.h"
#include "io/correlator_file.h"
#include "io/csv_items.h"
#include "io/goniometer_export.h"
#include "io/measurement_set.h"
#include "io/open_table.h"
#include "state/errors.h"
#include "text/number_text.h"

namespace vorlane::io {

namespace {

using Kind = RawDataError::Kind;

constexpr const char* kNotRawData = "this does not look like a raw data file";

std::string Str(int v) {
  return std::to_string(v);
}

// Splits the file text into items: an item ends at a comma or a line end (CR LF, LF or a lone
// CR); blanks in front of it are skipped; a quoted item is what stands between the quotes, and
// whatever follows the closing quote up to the separator is dropped.
class ItemReader {
 public:
  ItemReader(std::string_view text, const std::string& label) : text_(text), label_(label) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);  // UTF-8 byte-order mark
  }

  // The line on which the most recent item started.
  int line() const { return itemLine_; }
  // How far into the text the items have been read.
  size_t position() const { return pos_; }

  // what() describes the expected item; it is only called when something is wrong.
  template <std::invocable Describe>
  std::string Item(const Describe& what) {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    if (pos_ >= text_.size()) CutShort(what());
    itemLine_ = line_;
    std::string item;
    if (text_[pos_] == '"') {
      ++pos_;
      const size_t end = FindAny("\"\r\n");
      item.assign(text_.substr(pos_, end - pos_));
      pos_ = end;
      if (pos_ < text_.size() && text_[pos_] == '"') ++pos_;
      pos_ = FindAny(",\r\n");
    } else {
      const size_t end = FindAny(",\r\n");
      item.assign(text_.substr(pos_, end - pos_));
      pos_ = end;
      while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
    }
    if (pos_ < text_.size()) {
      if (text_[pos_] == ',') {
        ++pos_;
      } else {
        SkipLineEnd();
      }
    }
    return item;
  }

  // Everything from the current position to the end of the line, quotes and commas included.
  std::string Line(const std::string& what) {
    if (pos_ >= text_.size()) CutShort(what);
    itemLine_ = line_;
    const size_t end = FindAny("\r\n");
    std::string line(text_.substr(pos_, end - pos_));
    pos_ = end;
    if (pos_ < text_.size()) SkipLineEnd();
    return line;
  }

  [[noreturn]] void Fail(Kind kind, const std::string& problem) const {
    throw RawDataError(kind, label_ + ", line " + Str(itemLine_) + ": " + problem, itemLine_);
  }

 private:
  size_t FindAny(const char* chars) const {
    const size_t end = text_.find_first_of(chars, pos_);
    return end == std::string_view::npos ? text_.size() : end;
  }

  void SkipLineEnd() {
    if (text_[pos_] == '\r') {
      ++pos_;
      if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    } else {
      ++pos_;
    }
    ++line_;
  }

  [[noreturn]] void CutShort(const std::string& what) {
    itemLine_ = line_;
    throw RawDataError(Kind::CutShort,
                       label_ + ", line " + Str(line_) + ": the file ends before " + what +
                           "; it seems to be cut short.",
                       line_);
  }

  std::string_view text_;
  const std::string& label_;
  size_t pos_ = 0;
  int line_ = 1;
  int itemLine_ = 1;
};

// An item as a message shows it: quoted, cut after 40 characters, and with control characters
// (a NUL would end the message early, an escape would reach a terminal) shown as "?".
std::string Quote(const std::string& item) {
  constexpr size_t kShown = 40;
  std::string shown = item.substr(0, kShown);
  for (char& ch : shown) {
    if (static_cast<unsigned char>(ch) < 0x20 || ch == '\x7F') ch = '?';
  }
  return "\"" + shown + (item.size() > kShown ? "...\"" : "\"");
}

class Reader {
 public:
  // Without a given standard, a standard the table does not cover is read with a stand-in ratio
  // of 1 and NeedsStandard() says so: the whole file is checked before anybody is asked.
  Reader(std::string_view text, const std::string& label,
         std::optional<GivenStandard> given = std::nullopt)
      : items_(text, label), label_(label), given_(std::move(given)) {}

  bool NeedsStandard() const { return needsStandard_; }
  // Refuse concentrations no dilute solution has (for a raw data file read as itself).
  void CheckConcentrations() { checkConcentrations_ = true; }
  // How much of the text the header and counts took (all that was read, if they did not end).
  size_t HeaderBytes() const { return inHeader_ ? items_.position() : headerBytes_; }
  // The first header item that should be a number and holds none: where a file that is not a
  // raw data file shows itself. Empty while there is none.
  const std::string& NotANumber() const { return notANumber_; }
  int NotANumberLine() const { return notANumberLine_; }

  DataSet Read() {
    ReadHeader();
    SetStandardRayleigh();
    DeriveCalibration();
    ReadCounts();
    inHeader_ = false;
    headerBytes_ = items_.position();
    ReadConcentrations();
    ReadAngleBlocks();
    return std::move(d_);
  }

 private:
  std::string Text(const std::string& what) {
    return items_.Item([&] { return what; });
  }

  float Float(const std::string& what) {
    return Float([&] { return what; });
  }

  template <std::invocable Describe>
  float Float(const Describe& what) {
    const std::string item = items_.Item(what);
    NoteNotANumber(item, what);
    const std::optional<double> value = text::LeadingNumberChecked(item);
    const std::optional<float> f = value ? text::ToFloat(*value) : std::nullopt;
    if (!f) {
      items_.Fail(Kind::BadNumber, what() + " " + Quote(item) +
                                       " is beyond the range of numbers the program can hold.");
    }
    return *f;
  }

  int16_t Int16(const std::string& what) {
    const std::string item = items_.Item([&] { return what; });
    NoteNotANumber(item, [&] { return what; });
    const std::optional<double> value = text::LeadingNumberChecked(item);
    const std::optional<int16_t> i = value ? text::RoundToInt16(*value) : std::nullopt;
    if (!i) {
      items_.Fail(Kind::BadNumber,
                  what + " " + Quote(item) + " is not a whole number between -32768 and 32767.");
    }
    return *i;
  }

  // In the header and the counts, an item with no number at its start (text where the format
  // has a number) is noted: a file that then fails is most likely not a raw data file at all.
  template <std::invocable Describe>
  void NoteNotANumber(const std::string& item, const Describe& what) {
    if (!inHeader_ || !notANumber_.empty()) return;
    // An empty item is the format's way to say 0.
    if (item.find_first_not_of(" \t") == std::string::npos) return;
    if (text::HasLeadingNumber(item)) return;
    notANumber_ = what() + " is " + Quote(item) + ", where a number belongs";
    notANumberLine_ = items_.line();
  }

  // Rounds a derived value to a float, or fails naming the quantity.
  template <std::invocable Describe>
  float Store(double value, const Describe& what) {
    const std::optional<float> f = text::ToFloat(value);
    if (!f) items_.Fail(Kind::BadNumber, what() + " is beyond the range of a 32-bit float.");
    return *f;
  }

  float Store(double value, const char* what) {
    return Store(value, [what] { return std::string(what); });
  }

  void ReadHeader() {
    d_.dataFileName = Text("the data file name");
    d_.startTime = Text("the start time");
    d_.startDate = Text("the start date");
    d_.endTime = Text("the end time");
    d_.endDate = Text("the end date");
    d_.headerLine1 = items_.Line("the first free text line");
    d_.headerLine2 = items_.Line("the second free text line");
    d_.operatorName = Text("the operator's name");
    d_.wavelength = Float("the wavelength");
    wavelengthLine_ = items_.line();
    std::string name = Text("the name of the Rayleigh standard");
    for (char& ch : name) {
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    while (!name.empty() && name.back() == '.') name.pop_back();
    d_.standardName = name;
    d_.standardRI = Float("the refractive index of the standard");
    d_.solventRI = Float("the refractive index of the solvent");
    solventRILine_ = items_.line();
    d_.volumeExponent = Int16("the volume correction exponent");
    d_.lowTemp = Float("the low temperature");
    d_.highTemp = Float("the high temperature");
    d_.darkCount = Float("the dark count");
    d_.standardIntensity = Float("the reading of the standard");
    standardLine_ = items_.line();
    d_.standardIntensityErr = Float("the uncertainty of the reading of the standard");
    d_.standardAngle = Float("the angle of the standard");
  }

  void SetStandardRayleigh() {
    if (given_) {
      // A ratio given with no name of its own is the standard the file names.
      if (given_->name) d_.standardName = *given_->name;
      d_.standardRayleigh = given_->rayleigh;
      return;
    }
    if (d_.standardName == "TOLUENE") {
      if (const std::optional<float> r = TolueneRayleigh(d_.wavelength)) {
        d_.standardRayleigh = *r;
        return;
      }
    }
    // Any other standard, and toluene at a wavelength the table lacks, needs the user's value,
    // asked once the whole file is known to be sound.
    needsStandard_ = true;
    d_.standardRayleigh = 1;
  }

  void DeriveCalibration() {
    if (d_.solventRI == 0) {
      FailAt(solventRILine_, Kind::BadCalibration,
             "the refractive index of the solvent is 0, so the refractive index ratio cannot be "
             "formed.");
    }
    d_.riRatio = Store(double{d_.standardRI} / double{d_.solventRI}, "the refractive index ratio");
    d_.volumeCorrection =
        Store(std::pow(double{d_.riRatio}, d_.volumeExponent), "the volume correction");
    if (d_.standardIntensity == 0) {
      FailAt(standardLine_, Kind::BadCalibration,
             "the reading of the standard is 0, so the Rayleigh ratios cannot be calibrated.");
    }
    d_.calibration =
        Store(double{d_.standardRayleigh} / double{d_.standardIntensity}, "the calibration factor");
  }

  void ReadCounts() {
    const int16_t angles = Int16("the number of angles");
    const int countLine = items_.line();
    const int16_t concs = Int16("the number of concentrations");
    if (angles > kMaxAngles || concs > kMaxConcs) {
      throw RawDataError(Kind::TooMany,
                         "Input File Has Too Many Angles or Concentrations!!\rThe file was not "
                         "read: at most 30 angles and 20 concentrations.",
                         countLine);
    }
    if (angles < 1) {
      FailAt(countLine, Kind::BadCount,
             "the number of angles is " + Str(angles) + "; a file needs at least one angle.");
    }
    if (concs < 1) {
      items_.Fail(Kind::BadCount, "the number of concentrations is " + Str(concs) +
                                      "; a file needs at least the solvent.");
    }
    d_.numAngles = angles;
    d_.numConcs = concs;
  }

  void ReadConcentrations() {
    for (int c = 0; c < d_.numConcs; ++c) {
      d_.conc[c] = Float([c] {
        return c == 0 ? std::string("the solvent's concentration") : "concentration " + Str(c);
      });
      if (d_.conc[c] > d_.maxConc) d_.maxConc = d_.conc[c];
      if (c > 0)
        concEntries_.push_back(
            {"concentration " + Str(c), d_.conc[c], items_.line(), std::nullopt});
    }
    // A raw data file's concentrations are in g/mL; the other formats check theirs in their own
    // units and with their own names before they stand as one.
    if (checkConcentrations_) {
      RefuseDoubtfulConcentrations(concEntries_, ConcentrationUnit::GramPerMl, label_);
    }
  }

  void ReadAngleBlocks() {
    d_.cOverRMin = 1e30f;
    d_.cOverRMax = -1e30f;
    if (d_.wavelength == 0) {
      FailAt(wavelengthLine_, Kind::BadCalibration,
             "the wavelength is 0, so no scattering vector can be computed.");
    }
    const double lambdaCm = double{d_.wavelength} / 1e8;
    for (int a = 1; a <= d_.numAngles; ++a) {
      const auto at = [a] { return "angle " + Str(a); };
      d_.angleDeg[a] = Float([&] { return "the scattering angle of " + at(); });
      d_.angleRad[a] = Store(double{d_.angleDeg[a]} * 0.017453277777777776, "the angle in radians");
      const double halfSine = std::sin(double{d_.angleRad[a]} / 2);
      d_.sinSqHalf[a] = Store(halfSine * halfSine, "sin^2 of the half angle");
      d_.q[a] = Store(12.56636 * double{d_.solventRI} * halfSine / lambdaCm,
                      [&] { return "the scattering vector of " + at(); });
      if (d_.angleDeg[a] == 90) d_.idx90 = static_cast<int16_t>(a);
      const double sine = std::sin(double{d_.angleRad[a]});
      for (int c = 0; c < d_.numConcs; ++c) {
        d_.intensity[c][a] = Float([&] {
          return c == 0 ? "the solvent reading at " + at()
                        : "the reading of concentration " + Str(c) + " at " + at();
        });
        if (c == 0) {
          d_.solventIntensity[a] = d_.intensity[0][a];
          continue;
        }
        const auto point = [&] { return "concentration " + Str(c) + " at " + at(); };
        d_.rayleigh[c][a] = Store((double{d_.intensity[c][a]} - double{d_.solventIntensity[a]}) *
                                      sine * double{d_.calibration},
                                  [&] { return "the Rayleigh ratio of " + point(); });
        if (d_.rayleigh[c][a] == 0) {
          if (SetAside(c, a, sine)) continue;
          ZeroRayleigh(c, a, sine);
        }
        d_.cOverR[c][a] =
            Store(double{d_.conc[c]} * double{d_.volumeCorrection} / double{d_.rayleigh[c][a]},
                  [&] { return "c/R of " + point(); });
        if (d_.cOverR[c][a] < d_.cOverRMin) d_.cOverRMin = d_.cOverR[c][a];
        if (d_.cOverR[c][a] > d_.cOverRMax) d_.cOverRMax = d_.cOverR[c][a];
      }
      for (int c = 0; c < d_.numConcs; ++c) {
        d_.intensityAux[c][a] = Float([&] {
          return "the second value of " +
                 (c == 0 ? std::string("the solvent") : "concentration " + Str(c)) + " at " + at();
        });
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
  [[noreturn]] void ZeroRayleigh(int c, int a, double sine) {
    const std::string where = "concentration " + Str(c) + " at angle " + Str(a) + " (" +
                              text::DisplayForm(d_.angleDeg[a]) + " degrees)";
    if (d_.calibration == 0) {
      items_.Fail(Kind::ZeroRayleigh,
                  "the Rayleigh ratio of the standard is 0, so the excess Rayleigh ratio of " +
                      where + " is 0 and c/R has no value.");
    }
    if (d_.intensity[c][a] == d_.solventIntensity[a]) {
      items_.Fail(Kind::ZeroRayleigh, "the reading of " + where +
                                          " equals the solvent reading, so its excess Rayleigh "
                                          "ratio is 0 and c/R has no value.");
    }
    if (sine == 0) {
      items_.Fail(Kind::ZeroRayleigh, "the excess Rayleigh ratio of " + where +
                                          " is 0, since the sine of its scattering angle is 0, "
                                          "and c/R has no value.");
    }
    items_.Fail(Kind::ZeroRayleigh, "the excess Rayleigh ratio of " + where +
                                        " is too small for a 32-bit float and became 0, so c/R "
                                        "has no value.");
  }

  [[noreturn]] void FailAt(int line, Kind kind, const std::string& problem) {
    throw RawDataError(kind, label_ + ", line " + Str(line) + ": " + problem, line);
  }

  ItemReader items_;
  const std::string& label_;
  std::optional<GivenStandard> given_;
  bool needsStandard_ = false;
  bool checkConcentrations_ = false;
  std::vector<ConcentrationEntry> concEntries_;
  bool inHeader_ = true;
  size_t headerBytes_ = 0;
  std::string notANumber_;
  int notANumberLine_ = 0;
  DataSet d_;
  int wavelengthLine_ = 0;
  int solventRILine_ = 0;
  int standardLine_ = 0;
};

[[noreturn]] void NoFactor(const std::string& label, const std::string& problem) {
  throw RawDataError(Kind::NoRayleighFactor, label + ": " + problem + "; the file was not read.");
}

// The standard's name and Rayleigh ratio from the user, for a file read with a stand-in ratio.
GivenStandard AskStandard(const DataSet& read, const std::string& label, const InputCallback& ask) {
  const std::string fileName = read.standardName;
  const std::optional<std::string> name =
      ask ? ask({InputRequest::What::StandardName, "Enter Name of Rayleigh Standard Manually",
                 kManualEntryTitle, "TOLUENE", fileName})
          : std::nullopt;
  if (!name) NoFactor(label, "no name of the Rayleigh standard was given");
  const std::string prompt =
      "Enter Rayleigh Factor for " + *name + " @ " + text::DisplayForm(read.standardAngle) +
      " degrees angle\rWavelength = " + text::DisplayForm(read.wavelength) + " Angstroms";
  const std::optional<std::string> answer =
      ask({InputRequest::What::RayleighFactor, prompt, kManualEntryTitle, "3.208E-05", fileName});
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
  if (!factor) NoFactor(label, "the Rayleigh factor " + Quote(*answer) + " is not a number");
  return {*name, *factor};
}

// A refusal of a file that shows no sign of the format (binary bytes, or text where the header
// has its numbers) says so plainly and names the first item at fault.
RawDataError NotRawDataWhenSo(const RawDataError& e, std::string_view text,
                              const std::string& label, const Reader& probe) {
  // A refused concentration is the file's own fault, whatever else it holds.
  if (e.kind() == Kind::NotDilute) return e;
  const std::string notRaw = std::string(kNotRawData) + ": ";
  // No raw data file holds a NUL byte in its header.
  if (text.substr(0, probe.HeaderBytes() + 1).find('\0') != std::string_view::npos) {
    return RawDataError(
        e.kind(),
        label + ", line " + Str(e.line()) + ": " + notRaw + "it holds binary data, not text.",
        e.line());
  }
  if (!probe.NotANumber().empty()) {
    return RawDataError(
        Kind::BadNumber,
        label + ", line " + Str(probe.NotANumberLine()) + ": " + notRaw + probe.NotANumber() + ".",
        probe.NotANumberLine());
  }
  return e;
}

// A raw data file's text: read whole first, and only a sound file whose standard the table does
// not cover has the user asked for it, then is read again with the answer. A ratio given is read
// with at once. Where the text is a raw data file of its own (ownFile), not one another format
// stands for, its concentrations are checked, and toluene at a tabled wavelength keeps the table's
// ratio: a different one given refuses the file.
DataSet ReadGalText(const std::string& text, const std::string& fileLabel, const InputCallback& ask,
                    const std::optional<GivenStandard>& given, bool ownFile) {
  Reader probe(text, fileLabel);
  if (ownFile) probe.CheckConcentrations();
  DataSet checked;
  try {
    checked = probe.Read();
  } catch (const RawDataError& e) {
    throw NotRawDataWhenSo(e, text, fileLabel, probe);
  }
  if (given) {
    if (ownFile && !probe.NeedsStandard() && given->rayleigh != checked.standardRayleigh) {
      throw RawDataError(
          Kind::RayleighFixed,
          fileLabel + ": a raw data file that names TOLUENE at " +
              text::DisplayForm(checked.wavelength) +
              " Angstrom takes the built-in table's Rayleigh ratio, " +
              text::DisplayForm(checked.standardRayleigh) + " cm^-1, so the ratio given (" +
              text::DisplayForm(given->rayleigh) +
              " cm^-1) cannot be used; the file was not read. Written as an open table, whose "
              "standard_rayleigh line gives the ratio, the same data can take it.");
    }
    return Reader(text, fileLabel, given).Read();
  }
  if (!probe.NeedsStandard()) return checked;
  const GivenStandard answered = AskStandard(checked, fileLabel, ask);
  return Reader(text, fileLabel, answered).Read();
}

}  // namespace

std::optional<float> TolueneRayleigh(float wavelength) {
  if (wavelength == 6328) return 1.402e-5f;
  if (wavelength == 5145) return 3.208e-5f;
  if (wavelength == 5320) return 2.807e-5f;
  if (wavelength == 4880) return 3.964e-5f;
  return std::nullopt;
}

DataSet ReadRawData(std::istream& in, const std::string& fileLabel, const InputCallback& ask,
                    const std::optional<GivenStandard>& given) {
  std::string text;
  errno = 0;
  try {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure& e) {
    // A file stream reports a failed read (an I/O error) by throwing; the system's reason is
    // left in errno.
    const int err = errno;
    throw RawDataError(Kind::CannotOpen, fileLabel + ": the file could not be read (" +
                                             (err != 0 ? std::strerror(err) : e.what()) + ").");
  }
  if (in.bad()) {
    throw RawDataError(Kind::CannotOpen, fileLabel + ": the file could not be read.");
  }
  if (LooksLikeMeasurementSet(text)) {
    // The files a set names stand beside it; a set read from a stream looks beside its label.
    const MeasurementSet set =
        ReadMeasurementSet(text, fileLabel, std::filesystem::path(fileLabel).parent_path());
    // The set file's own ratio, where it gives one, stands for the user's.
    std::optional<GivenStandard> use = given;
    if (!use && set.standardRayleigh) {
      use = GivenStandard{std::nullopt, static_cast<float>(*set.standardRayleigh)};
    }
    DataSet d = ReadGalText(set.galText, fileLabel, ask, use, false);
    d.format = "set";
    return d;
  }
  if (LooksLikeGoniometerExport(text)) {
    const GoniometerExport e = ParseGoniometerExport(text, fileLabel);
    // The export's own Rayleigh ratio, not the table's: its calibration constant was formed
    // with it.
    DataSet d =
        Reader(e.galText, fileLabel, given ? *given : GivenStandard{std::nullopt, e.rayleighRatio})
            .Read();
    d.format = "goniometer-export";
    d.fileDnDc = e.dnDc.value_or(0.0f);
    return d;
  }
  if (LooksLikeCorrelatorFile(text)) {
    const CorrelatorFile f = ParseCorrelatorFile(text, fileLabel);
    throw RawDataError(Kind::BadCount,
                       fileLabel + ": this is one correlator measurement (" +
                           (f.sample.empty() ? std::string("a sample") : "\"" + f.sample + "\"") +
                           " at " + text::DisplayForm(f.detectors.front().angle) +
                           " degrees), not a data set: a static analysis needs the standard, the "
                           "solvent and every solution at every angle. vorlane-analyze --inspect "
                           "shows what the file holds.");
  }
  if (LooksLikeOpenTable(text)) {
    const OpenTable table = ParseOpenTable(text, fileLabel);
    DataSet d =
        !given && table.standardRayleigh
            ? Reader(table.galText, fileLabel, GivenStandard{std::nullopt, *table.standardRayleigh})
                  .Read()
            : ReadGalText(table.galText, fileLabel, ask, given, false);
    d.format = "open-table";
    return d;
  }
  try {
    return ReadGalText(text, fileLabel, ask, given, true);
  } catch (const RawDataError& e) {
    // A file that is no raw data file at all, or ends within the first lines, is as likely some
    // other instrument's file: say what can be read.
    const std::string message = e.what();
    const bool notRaw = message.find(kNotRawData) != std::string::npos;
    const bool endsInHeader = e.kind() == Kind::CutShort && e.line() <= 4;
    if (!notRaw && !endsInHeader) throw;
    throw RawDataError(e.kind(), message + " " + kFormatsRead, e.line());
  }
}

DataSet ReadRawDataFile(const std::string& path, const InputCallback& ask,
                        const std::optional<GivenStandard>& given) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    throw RawDataError(Kind::CannotOpen, path + ": this is a folder, not a raw data file.");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int err = errno;
    throw RawDataError(Kind::CannotOpen,
                       path + ": the file cannot be opened (" + std::strerror(err) + ").");
  }
  return ReadRawData(in, path, ask, given);
}

InputCallback FixedRayleighAnswers(std::optional<float> rayleighFactor) {
  return [rayleighFactor](const InputRequest& request) -> std::optional<std::string> {
    if (request.what == InputRequest::What::StandardName) return request.fileValue;
    if (!rayleighFactor) return std::nullopt;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(*rayleighFactor));
    return std::string(buf);
  };
}

std::vector<std::pair<int, int>> ExcludedReadings(const DataSet& data) {
  std::vector<std::pair<int, int>> out;
  for (int c = 1; c < data.numConcs && c < kConcExtent; ++c) {
    for (int a = 1; a <= data.numAngles && a < kAngleExtent; ++a) {
      if (data.excluded[c][a]) out.emplace_back(c, a);
    }
  }
  return out;
}

std::string ExcludedReadingsText(const DataSet& data) {
  const std::vector<std::pair<int, int>> set = ExcludedReadings(data);
  if (set.empty()) return {};
  std::string list;
  for (const auto& [c, a] : set) {
    if (!list.empty()) list += ", ";
    list += "concentration " + Str(c) + " at angle " + Str(a) + " (" +
            text::DisplayForm(data.angleDeg[a]) + " degrees)";
  }
  return (set.size() == 1 ? "A reading equal to the solvent's is set aside (R = 0, no c/R): "
                          : "Readings equal to the solvent's are set aside (R = 0, no c/R): ") +
         list + ".";
}

namespace {

std::string Written(float v) {
  return text::ShortestFloatText(v);
}

// The reading of the standard that gives, with the table's ratio, the calibration the data set
// has: the float nearest the ideal whose quotient rounds to the same float, searched outwards a
// few units in the last place either way. Not every calibration is the quotient of some float
// reading; then the nearest reading is written and the calibration differs in its last bit.
float EquivalentStandardReading(const DataSet& d, float tableRayleigh) {
  const float nearest =
      static_cast<float>(double{d.standardIntensity} * tableRayleigh / d.standardRayleigh);
  const auto matches = [&](float reading) {
    return static_cast<float>(double{tableRayleigh} / reading) == d.calibration;
  };
  float below = nearest, above = nearest;
  for (int step = 0; step < 8; ++step) {
    if (matches(below)) return below;
    if (matches(above)) return above;
    below = std::nextafter(below, 0.0f);
    above = std::nextafter(above, 1e30f);
  }
  return nearest;
}

}  // namespace

std::string RawDataText(const DataSet& d) {
  const std::string eol = "\r\n";
  float standardReading = d.standardIntensity;
  float standardReadingErr = d.standardIntensityErr;
  std::string line2 = d.headerLine2;
  if (const std::optional<float> table =
          d.standardName == "TOLUENE" ? TolueneRayleigh(d.wavelength) : std::nullopt;
      table && *table != d.standardRayleigh) {
    standardReading = EquivalentStandardReading(d, *table);
    // Its uncertainty goes with it, so that the reading's relative uncertainty stays as it was.
    if (d.standardIntensity != 0) {
      standardReadingErr = static_cast<float>(double{d.standardIntensityErr} * standardReading /
                                              d.standardIntensity);
    }
    line2 += "; written with the table's Rayleigh ratio " + Written(*table) + " for " +
             Written(d.standardRayleigh) + ", the standard's reading " +
             Written(d.standardIntensity) + " scaled to match";
  }
  std::string out = QuotedItem(d.dataFileName) + "," + QuotedItem(d.startTime) + "," +
                    QuotedItem(d.startDate) + "," + QuotedItem(d.endTime) + "," +
                    QuotedItem(d.endDate) + eol;
  out += d.headerLine1 + eol + line2 + eol;
  out += QuotedItem(d.operatorName) + "," + Written(d.wavelength) + "," +
         QuotedItem(d.standardName) + "," + Written(d.standardRI) + "," + Written(d.solventRI) +
         "," + std::to_string(d.volumeExponent) + "," + Written(d.lowTemp) + "," +
         Written(d.highTemp) + "," + Written(d.darkCount) + "," + Written(standardReading) + "," +
         Written(standardReadingErr) + "," + Written(d.standardAngle) + eol;
  out += std::to_string(d.numAngles) + "," + std::to_string(d.numConcs) + eol;
  for (int c = 0; c < d.numConcs; ++c) out += (c == 0 ? "" : ",") + Written(d.conc[c]);
  out += eol;
  for (int a = 1; a <= d.numAngles; ++a) {
    out += Written(d.angleDeg[a]);
    for (int c = 0; c < d.numConcs; ++c) {
      const float reading = d.excluded[c][a] ? std::fabs(d.intensity[c][a]) : d.intensity[c][a];
      out += "," + Written(reading);
    }
    for (int c = 0; c < d.numConcs; ++c) out += "," + Written(d.intensityAux[c][a]);
    out += eol;
  }
  return out;
}

std::string FormatName(const std::string& format) {
  if (format == "goniometer-export") return "a goniometer intensity export";
  if (format == "open-table") return "an open table";
  if (format == "set") return "a measurement set of correlator files";
  return "a raw data file";
}

std::string OpenSummaryText(const std::string& fileText, const DataSet& data) {
  std::string text = fileText + "\rThis file contains " + text::SignBlankForm(data.numAngles) +
                     " angles.\rThis file contains " + text::SignBlankForm(data.numConcs) +
                     " concentrations, including solvent.";
  if (data.format != "gal") {
    text += "\rIt is " + FormatName(data.format) + ", read as the raw data file it stands for";
    text += data.fileDnDc > 0 ? "; its dn/dc, " + text::DisplayForm(data.fileDnDc) +
                                    " mL/g, is offered on the summary."
                              : ".";
  }
  const std::string setAside = ExcludedReadingsText(data);
  if (!setAside.empty()) text += "\r" + setAside;
  return text;
}

}  // namespace vorlane::io
