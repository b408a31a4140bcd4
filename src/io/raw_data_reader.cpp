#include "io/raw_data_reader.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <string_view>
#include <utility>
#include <vector>

#include "io/csv_items.h"
#include "io/format_reads.h"
#include "io/raw_readings.h"
#include "optics/toluene_rayleigh.h"
#include "state/errors.h"
#include "text/number_text.h"

namespace vorlane::io {

namespace {

using Kind = RawDataError::Kind;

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

// Parses the text into the values it holds, item by item, noting where each stands. A failure is
// kept, with how far the items were read, for the derivation to raise in its place.
class Parser {
 public:
  Parser(std::string_view text, const std::string& label)
      : text_(text), items_(text, label), label_(label) {}

  RawReadings Read() {
    r_.extent = ReadExtent{false, false, 0, 0};
    try {
      ReadHeader();
      r_.atCalibration = Sign();
      r_.extent.header = true;
      ReadCounts();
      inHeader_ = false;
      headerBytes_ = items_.position();
      r_.afterCounts = Sign();
      ReadConcentrations();
      r_.extent.concentrations = true;
      ReadAngleBlocks();
      r_.extent.angles = kAngleExtent;
      r_.extent.readings = kConcExtent;
    } catch (const RawDataError& e) {
      r_.failure = e;
      r_.atFailure = Sign();
      if (!r_.extent.header) r_.atCalibration = r_.atFailure;
      if (inHeader_) r_.afterCounts = r_.atFailure;
    }
    return std::move(r_);
  }

 private:
  // How much of the text the header and counts took (all that was read, if they did not end).
  size_t HeaderBytes() const { return inHeader_ ? items_.position() : headerBytes_; }

  NotRawSign Sign() const {
    // No raw data file holds a NUL byte in its header.
    return {text_.substr(0, HeaderBytes() + 1).find('\0') != std::string_view::npos, notANumber_,
            notANumberLine_};
  }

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
    const std::optional<float> f = ItemFloat(item);
    if (!f) {
      items_.Fail(Kind::BadNumber, what() + " " + ShownItem(item) +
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
      items_.Fail(Kind::BadNumber, what + " " + ShownItem(item) +
                                       " is not a whole number between -32768 and 32767.");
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
    notANumber_ = what() + " is " + ShownItem(item) + ", where a number belongs";
    notANumberLine_ = items_.line();
  }

  void ReadHeader() {
    DataSet& d = r_.values;
    ReadingPlaces& at = r_.places;
    d.dataFileName = Text("the data file name");
    d.startTime = Text("the start time");
    d.startDate = Text("the start date");
    d.endTime = Text("the end time");
    d.endDate = Text("the end date");
    d.headerLine1 = items_.Line("the first free text line");
    d.headerLine2 = items_.Line("the second free text line");
    d.operatorName = Text("the operator's name");
    d.wavelength = Float(item::kWavelength);
    at.wavelength = items_.line();
    d.standardName = StandardNameAsRead(Text("the name of the Rayleigh standard"));
    d.standardRI = Float(item::kStandardRI);
    d.solventRI = Float(item::kSolventRI);
    at.solventRI = items_.line();
    d.volumeExponent = Int16("the volume correction exponent");
    d.lowTemp = Float(item::kLowTemp);
    d.highTemp = Float(item::kHighTemp);
    d.darkCount = Float(item::kDarkCount);
    d.standardIntensity = Float(item::kStandardReading);
    at.standardReading = items_.line();
    d.standardIntensityErr = Float(item::kStandardReadingErr);
    d.standardAngle = Float(item::kStandardAngle);
    at.headerEnd = items_.line();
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
      throw RawDataError(Kind::BadCount,
                         label_ + ", line " + Str(countLine) + ": the number of angles is " +
                             Str(angles) + "; a file needs at least one angle.",
                         countLine);
    }
    if (concs < 1) {
      items_.Fail(Kind::BadCount, "the number of concentrations is " + Str(concs) +
                                      "; a file needs at least the solvent.");
    }
    r_.values.numAngles = angles;
    r_.values.numConcs = concs;
  }

  void ReadConcentrations() {
    DataSet& d = r_.values;
    for (int c = 0; c < d.numConcs; ++c) {
      d.conc[c] = Float([c] { return item::Concentration(c); });
      r_.places.conc[c] = items_.line();
    }
  }

  void ReadAngleBlocks() {
    DataSet& d = r_.values;
    for (int a = 1; a <= d.numAngles; ++a) {
      r_.extent.readings = 0;
      d.angleDeg[a] = Float([a] { return item::AngleOf(a); });
      r_.places.angle[a] = items_.line();
      r_.extent.angles = a;
      for (int c = 0; c < d.numConcs; ++c) {
        d.intensity[c][a] = Float([&] { return item::Reading(c, a); });
        r_.places.reading[c][a] = items_.line();
        r_.extent.readings = c + 1;
      }
      for (int c = 0; c < d.numConcs; ++c) {
        d.intensityAux[c][a] = Float([&] { return item::SecondValue(c, a); });
      }
    }
  }

  std::string_view text_;
  ItemReader items_;
  const std::string& label_;
  RawReadings r_;
  bool inHeader_ = true;
  size_t headerBytes_ = 0;
  std::string notANumber_;
  int notANumberLine_ = 0;
};

}  // namespace

RawReadings ParseRawDataText(std::string_view text, const std::string& label) {
  return Parser(text, label).Read();
}

std::optional<float> TolueneRayleigh(float wavelength) {
  if (wavelength == 6328) return 1.402e-5f;
  if (wavelength == 5145) return 3.208e-5f;
  if (wavelength == 5320) return 2.807e-5f;
  if (wavelength == 4880) return 3.964e-5f;
  return std::nullopt;
}

Measurement ReadRawDataFormat(std::string_view text, const ReadRequest& request) {
  try {
    Measurement m{"gal", request.label, std::nullopt, {}, {}};
    m.data = DeriveDataSet(ParseRawDataText(text, request.label), request.label, request.ask,
                           request.given, StandardRule::OwnFile, request.settings);
    return m;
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

DataSet ReadRawData(std::istream& in, const std::string& fileLabel, const InputCallback& ask,
                    const std::optional<GivenStandard>& given) {
  return TakeDataSet(ReadMeasurement(in, fileLabel, ask, given));
}

DataSet ReadRawDataFile(const std::string& path, const InputCallback& ask,
                        const std::optional<GivenStandard>& given) {
  return TakeDataSet(ReadMeasurementFile(path, ask, given));
}

InputCallback FixedRayleighAnswers(std::optional<float> rayleighFactor) {
  return [rayleighFactor](const InputRequest& request) -> std::optional<std::string> {
    if (request.what == InputRequest::What::StandardName) return request.fileValue;
    if (!rayleighFactor) {
      if (request.offered) return request.defaultText;
      return std::nullopt;
    }
    return text::NineDigits(double{*rayleighFactor});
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

// The ratio a raw data file's reading takes without the user's say: the table's for toluene at a
// tabled wavelength, else the library's value its question offers (which the batch tool takes).
std::optional<float> ReadBackRatio(const DataSet& d) {
  if (d.standardName == "TOLUENE") {
    if (const std::optional<float> table = TolueneRayleigh(d.wavelength)) return table;
  }
  DataSet header = d;
  header.standardName = StandardNameAsRead(d.standardName);
  const std::optional<StandardOffer> offer =
      OfferFor(header.standardName, header, {}, {}, StandardRule::OwnFile);
  if (offer) return offer->value;
  return std::nullopt;
}

}  // namespace

std::string RawDataText(const DataSet& d) {
  const std::string eol = "\r\n";
  float standardReading = d.standardIntensity;
  float standardReadingErr = d.standardIntensityErr;
  std::string line2 = d.headerLine2;
  // A raw data file knows vertical incidence only: the readings of unpolarised light are written
  // divided by what it carries at each angle, so that they give the same ratios.
  const bool unpolarised = d.standard.incidence == optics::Incidence::Unpolarised;
  AngleFloats factor{};
  factor.fill(1);
  if (unpolarised) {
    for (int a = 1; a <= LastAngle(d); ++a) {
      factor[a] = static_cast<float>(
          optics::IncidenceFactor(d.standard.geometry, d.standard.incidence, d.angleDeg[a]));
    }
    line2 +=
        "; the readings divided by the factor of unpolarised incident light (" +
        std::string(d.standard.geometry == optics::Geometry::VV ? "1/2, behind a vertical analyser"
                                                                : "(1 + cos^2 theta)/2") +
        ")";
  }
  if (const std::optional<float> table = ReadBackRatio(d); table && *table != d.standardRayleigh) {
    standardReading = EquivalentStandardReading(d, *table);
    // Its uncertainty goes with it, so that the reading's relative uncertainty stays as it was.
    if (d.standardIntensity != 0) {
      standardReadingErr = static_cast<float>(double{d.standardIntensityErr} * standardReading /
                                              d.standardIntensity);
    }
    line2 +=
        "; written with the " +
        std::string(d.standardName == "TOLUENE" && TolueneRayleigh(d.wavelength) ? "table's"
                                                                                 : "library's") +
        " Rayleigh ratio " + Written(*table) + " for " + Written(d.standardRayleigh) +
        ", the standard's reading " + Written(d.standardIntensity) + " scaled to match";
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
      out += "," + Written(unpolarised ? static_cast<float>(reading / double{factor[a]}) : reading);
    }
    for (int c = 0; c < d.numConcs; ++c) out += "," + Written(d.intensityAux[c][a]);
    out += eol;
  }
  return out;
}

std::string FormatName(const std::string& format) {
  for (const FormatReader& reader : FormatReaders()) {
    if (reader.name == format) return reader.description;
  }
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
