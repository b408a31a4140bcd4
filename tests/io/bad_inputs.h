// The catalogue of raw data files the reader must refuse, shared by the reader's tests and the
// batch tool's tests: each with the kind of refusal, the line it names and its key words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/errors.h"
#include "support/gal_builder.h"

namespace vorlane::testing {

struct BadInput {
  std::string name;
  std::string text;
  RawDataError::Kind kind;
  int line;                       // the line the message names; 0 when none applies
  std::vector<std::string> says;  // key words of the message
};

// Replaces the first occurrence of from, which must be there.
inline std::string ReplaceOnce(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at == std::string::npos) return "(\"" + from + "\" not found)";
  text.replace(at, from.size(), to);
  return text;
}

// Fixed pseudo-random bytes (every value 0..255 occurs), the same on every run.
inline std::string BinaryGarbage(size_t size) {
  std::string bytes(size, '\0');
  uint32_t state = 12345;
  for (char& b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<char>(state >> 24);
  }
  return bytes;
}

// In the text of SmallGal(): line 4 holds the operator ... standard angle, line 5 the counts
// "4,4", line 6 the concentrations, lines 7 to 10 the angle blocks (angle, four readings, four
// second values).
inline std::vector<BadInput> BadInputCatalogue() {
  using Kind = RawDataError::Kind;
  const std::string good = BuildGal(SmallGal());
  const auto counts = [&](const std::string& line) {
    return ReplaceOnce(good, "\r\n4,4\r\n", "\r\n" + line + "\r\n");
  };
  // Replaces the solvent's refractive index (the second 1.496 on line 4).
  const auto solventRI = [&](const std::string& item) {
    return ReplaceOnce(good, ",1.496,1.496,", ",1.496," + item + ",");
  };
  // Replaces the reading of concentration 2 at angle 2.
  const auto reading = [&](const std::string& item) {
    return ReplaceOnce(good, ",640,", "," + item + ",");
  };
  GalParams zeroLambda = SmallGal();
  zeroLambda.wavelength = 0;
  GalParams zeroRI = SmallGal();
  zeroRI.solventRI = 0;
  GalParams zeroStandard = SmallGal();
  zeroStandard.standardIntensity = 0;
  GalParams zeroAngle = SmallGal();
  zeroAngle.angles[1] = 0;
  // A calibration near the bottom of the float range and two readings 0.001 apart: R is not
  // 0, but too small for a float.
  GalParams underflow = SmallGal();
  underflow.standardIntensity = 3e38;
  underflow.readings[1][0] = underflow.readings[0][0] + 0.001;
  GalParams tinyLambda = SmallGal();
  tinyLambda.wavelength = 1e-30;
  tinyLambda.standardName = "OTHER";

  std::vector<BadInput> c = {
      {"EmptyFile", "", Kind::CutShort, 1, {"ends before the data file name", "cut short"}},
      // Garbage is read item by item like any text; in these bytes the first item that cannot
      // serve is the solvent's refractive index, which has no leading number and reads as 0.
      {"BinaryGarbage",
       BinaryGarbage(64 * 1024),
       Kind::BadCalibration,
       8,
       {"does not look like a raw data file", "binary data"}},
      {"OnlyNulBytes",
       std::string(1000, '\0'),
       Kind::CutShort,
       1,
       {"does not look like a raw data file", "binary data"}},
      {"OnlyALoneCR", "\r", Kind::CutShort, 2, {"the start time", "cut short"}},
      {"CutInHeader",
       good.substr(0, good.find("\"TOLUENE")),
       Kind::CutShort,
       4,
       {"the name of the Rayleigh standard", "cut short"}},
      {"CutInConcentrations",
       good.substr(0, good.find("0.002")),
       Kind::CutShort,
       6,
       {"concentration 2", "cut short"}},
      {"CutInAngleBlock",
       good.substr(0, good.find("640")),
       Kind::CutShort,
       8,
       {"the reading of concentration 2 at angle 2", "cut short"}},
      {"CutBeforeSecondValues",
       good.substr(0, good.rfind("1050") + 4),
       Kind::CutShort,
       7,
       {"the second value of the solvent at angle 1"}},
      {"NoAngles", counts("0,4"), Kind::BadCount, 5, {"the number of angles is 0"}},
      {"NoConcentrations",
       counts("4,0"),
       Kind::BadCount,
       5,
       {"the number of concentrations is 0", "at least the solvent"}},
      {"NegativeAngles", counts("-2,4"), Kind::BadCount, 5, {"the number of angles is -2"}},
      {"NegativeConcentrations",
       counts("4,-3"),
       Kind::BadCount,
       5,
       {"the number of concentrations is -3"}},
      {"ThirtyOneAngles",
       counts("31,4"),
       Kind::TooMany,
       5,
       {"Too Many Angles or Concentrations", "at most 30 angles"}},
      {"TwentyOneConcentrations",
       counts("4,21"),
       Kind::TooMany,
       5,
       {"Too Many Angles or Concentrations", "20 concentrations"}},
      {"CountBeyondInt16",
       counts("40000,4"),
       Kind::BadNumber,
       5,
       {"the number of angles \"40000\"", "whole number"}},
      {"LineOfCommasForTheCounts",
       counts(",,,,,,,,"),
       Kind::BadCount,
       5,
       {"the number of angles is 0"}},
      {"ConcentrationBeyondFloat",
       ReplaceOnce(good, "\r\n0,0.001", "\r\n0,1e39"),
       Kind::BadNumber,
       6,
       {"concentration 1 \"1e39\"", "beyond the range"}},
      {"ReadingBeyondFloat",
       reading("-3.5e38"),
       Kind::BadNumber,
       8,
       {"the reading of concentration 2 at angle 2 \"-3.5e38\"", "beyond the range"}},
      {"StandardReadingBeyondDouble",
       ReplaceOnce(good, ",1000,", ",1e400,"),
       Kind::BadNumber,
       4,
       {"the reading of the standard \"1e400\"", "beyond the range"}},
      {"ReadingBeyondDoubleWithBinaryTail",
       reading(std::string("1e400\0\x1b[2J", 10)),
       Kind::BadNumber,
       8,
       {"\"1e400??[2J\"", "beyond the range"}},
      {"ScatteringVectorBeyondFloat",
       BuildGal(tinyLambda),
       Kind::BadNumber,
       7,
       {"the scattering vector of angle 1", "beyond the range of a 32-bit float"}},
      {"TenMegabyteNumber",
       ReplaceOnce(good, ",6328,", ",1" + std::string(10'000'000, '0') + ","),
       Kind::BadNumber,
       4,
       {"the wavelength \"1" + std::string(39, '0') + "...\"", "beyond the range"}},
      {"ZeroAngle",
       BuildGal(zeroAngle),
       Kind::ZeroRayleigh,
       8,
       {"concentration 1 at angle 2 (0 degrees)", "sine of its scattering angle is 0",
        "c/R has no value"}},
      {"RayleighRatioBelowFloat",
       BuildGal(underflow),
       Kind::ZeroRayleigh,
       7,
       {"concentration 1 at angle 1 (30 degrees)", "too small for a 32-bit float",
        "c/R has no value"}},
      {"ZeroWavelength", BuildGal(zeroLambda), Kind::BadCalibration, 4, {"the wavelength is 0"}},
      {"ZeroSolventRefractiveIndex",
       BuildGal(zeroRI),
       Kind::BadCalibration,
       4,
       {"refractive index of the solvent is 0"}},
      {"ZeroStandardReading",
       BuildGal(zeroStandard),
       Kind::BadCalibration,
       4,
       {"the reading of the standard is 0"}},
  };
  // Texts that are no number at all count as 0 (the leading-number rule), which a count or a
  // refractive index cannot be: the refusal names the text where a number belongs.
  // "1e400" lies beyond the double range.
  for (const std::string token : {"NaN", "Inf", "--5", ".", "+"}) {
    c.push_back({"CountIs" + token,
                 counts(token + ",4"),
                 Kind::BadNumber,
                 5,
                 {"the number of angles is \"" + token + "\", where a number belongs",
                  "does not look like a raw data file"}});
    c.push_back({"SolventIndexIs" + token,
                 solventRI(token),
                 Kind::BadNumber,
                 4,
                 {"the refractive index of the solvent is \"" + token + "\"",
                  "does not look like a raw data file"}});
  }
  c.push_back({"CountIs1e400",
               counts("1e400,4"),
               Kind::BadNumber,
               5,
               {"the number of angles \"1e400\"", "whole number"}});
  c.push_back({"SolventIndexIs1e400",
               solventRI("1e400"),
               Kind::BadNumber,
               4,
               {"the refractive index of the solvent \"1e400\"", "beyond the range"}});
  c.push_back({"ReadingIs1e400",
               reading("1e400"),
               Kind::BadNumber,
               8,
               {"the reading of concentration 2 at angle 2 \"1e400\"", "beyond the range"}});
  return c;
}

}  // namespace vorlane::testing
