// The values of a raw data file before anything is derived from them, and the one derivation
// every format is read through: the standard's ratio, the calibration, q, R, c/R, the readings
// set aside and the concentration check.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/raw_data_reader.h"
#include "io/standard_choice.h"
#include "state/app_state.h"
#include "state/errors.h"

namespace vorlane::io {

// What a refusal of a text that is no raw data file at all says first.
inline constexpr const char* kNotRawData = "this does not look like a raw data file";

// Where each value stands in the raw data file (its line), for the messages about it. A format
// read as the raw data file it stands for names the lines that file has.
struct ReadingPlaces {
  int wavelength = 0;
  int solventRI = 0;
  int standardReading = 0;
  int headerEnd = 0;  // the last header item's (the standard's angle)
  std::array<int, kConcExtent> conc{};
  std::array<int, kAngleExtent> angle{};
  std::array<std::array<int, kAngleExtent>, kConcExtent> reading{};
};

// How far the values were read before the read failed: what comes before the failure is derived
// (and refused) first, as a reader that derives while it reads would.
struct ReadExtent {
  bool header = true;          // every header item
  bool concentrations = true;  // the counts and the concentrations
  int angles = kAngleExtent;   // angle rows whose angle was read
  int readings = kConcExtent;  // readings read in the last of those rows
};

// What a refusal adds of a text that shows no sign of being a raw data file: a NUL byte in its
// header, or the first header item that holds no number where one belongs.
struct NotRawSign {
  bool binary = false;
  std::string notANumber;
  int line = 0;
};

struct RawReadings {
  // The header, the counts, the concentrations, the angles, the readings and their second values
  // as read (format and fileDnDc as the format sets them); nothing derived.
  DataSet values;
  ReadingPlaces places;
  ReadExtent extent;
  // The read's own failure, raised once what came before it is derived.
  std::optional<RawDataError> failure;
  // The signs as they stood when the calibration was derived (after the header items), after the
  // counts, and where the read failed.
  NotRawSign atCalibration, afterCounts, atFailure;
  // What the format states of its standard and solvent beyond the raw data file's items.
  StatedStandard stated;
};

// The one derivation of a data set from its values. The ratio is the given one, the table's, the
// laboratory's, the library's or the user's answer (asked only once the whole file is known to be
// sound), as ChooseStandard settles it, and the data set records it (DataSet::standard). With
// unpolarised incident light each excess ratio is divided by optics::IncidenceFactor, so that
// every route takes it as a vertical incidence ratio. The solvent's index is checked against the
// library's (DataSet::solvent). A read failure is raised after what precedes it. Any fault
// throws RawDataError naming label and the line.
DataSet DeriveDataSet(const RawReadings& read, const std::string& label, const InputCallback& ask,
                      const std::optional<GivenStandard>& given, StandardRule rule,
                      const StandardSettings& settings = {});

// A raw data file's item as a number: its leading number rounded to a float; std::nullopt when
// that is beyond the float range.
std::optional<float> ItemFloat(std::string_view item);

// The standard's name as the reader keeps it: upper case, without trailing full stops.
std::string StandardNameAsRead(std::string name);

// What the messages call the items of a raw data file.
namespace item {
std::string Concentration(int c);
std::string AngleOf(int a);  // "the scattering angle of angle 3"
std::string Reading(int c, int a);
std::string SecondValue(int c, int a);
inline constexpr const char* kWavelength = "the wavelength";
inline constexpr const char* kStandardRI = "the refractive index of the standard";
inline constexpr const char* kSolventRI = "the refractive index of the solvent";
inline constexpr const char* kLowTemp = "the low temperature";
inline constexpr const char* kHighTemp = "the high temperature";
inline constexpr const char* kDarkCount = "the dark count";
inline constexpr const char* kStandardReading = "the reading of the standard";
inline constexpr const char* kStandardReadingErr = "the uncertainty of the reading of the standard";
inline constexpr const char* kStandardAngle = "the angle of the standard";
}  // namespace item

// A value another format gives for an item of the raw data file it stands for: a number of the
// format's own text, taken as written, or one worked out in double, taken to nine significant
// digits as the raw data file's writers write it.
struct ItemValue {
  double value = 0;
  std::string token;  // the format's own text; empty: nine digits of value

  static ItemValue Nine(double v) { return {v, {}}; }
  static ItemValue Token(double v, std::string text) { return {v, std::move(text)}; }
};

// What another format gives for the raw data file it stands for, item by item.
struct StandInValues {
  std::string dataFileName, startTime, startDate, endTime, endDate;
  std::string headerLine1, headerLine2;
  std::string operatorName, standardName;
  ItemValue wavelength;  // Angstrom
  ItemValue standardRI, solventRI;
  int16_t volumeExponent = 2;
  ItemValue lowTemp, highTemp, darkCount;
  ItemValue standardReading, standardReadingErr, standardAngle;
  std::vector<ItemValue> conc;                        // the solvent's first
  std::vector<ItemValue> angles;                      // degrees
  std::vector<std::vector<ItemValue>> readings, aux;  // [angle][conc]
  std::string format;
  float fileDnDc = 0;
  StatedStandard stated;
};

// The values as the raw data file reader takes them from such a file's items: each number rounded
// as its text reads, the texts as its quoted items and free text lines hold them. A number beyond
// the float range is the read's failure, as in that file.
RawReadings ReadingsOf(const StandInValues& values, const std::string& label);

}  // namespace vorlane::io
