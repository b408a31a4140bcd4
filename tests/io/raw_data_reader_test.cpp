/*
 * Builds raw data files in memory with BuildGal, reads them through ReadRawData and checks the
 * parsed items, the derived quantities and the refusals. Questions about the standard go through
 * an InputCallback, so each test picks one that fails, replays a script, counts or gives fixed
 * answers. Arrays in the DataSet count angles from 1 and hold the solvent as concentration 0,
 * while the builder's vectors count angles from 0. Derived values are compared exactly, which
 * makes the places where double results are rounded to float part of the contract.
 */
#include "io/raw_data_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "state/errors.h"
#include "state/screening.h"
#include "support/gal_builder.h"

namespace vorlane::io {
namespace {

using testing::BuildGal;
using testing::GalParams;
using testing::SmallGal;
using Kind = RawDataError::Kind;

// Answers nothing: a test that expects no question fails when one is asked.
InputCallback NoQuestions() {
  // ADD_FAILURE records the failure but does not leave the callback, so an answer must still be
  // returned; nullopt stands for no answer.
  return [](const InputRequest& r) -> std::optional<std::string> {
    ADD_FAILURE() << "unexpected question: " << r.prompt;
    return std::nullopt;
  };
}

DataSet Read(const std::string& text, const InputCallback& ask = NoQuestions()) {
  std::istringstream in(text);
  return ReadRawData(in, "T.GAL", ask);
}

// Returns a copy of the error so that a test can look at both kind and message. When nothing is
// thrown the failure is recorded and a CannotOpen error is returned, a kind that no caller here
// expects.
RawDataError ReadError(const std::string& text, const InputCallback& ask = NoQuestions()) {
  try {
    Read(text, ask);
  } catch (const RawDataError& e) {
    return e;
  }
  ADD_FAILURE() << "the file was read without error";
  return RawDataError(Kind::CannotOpen, "");
}

TEST(RawDataReader, DerivedValuesMatchValuesWorkedOutInDouble) {
  // With pi as 3.14159, 30 degrees is 30 * 3.14159 / 180 = 0.5235983, not 0.5235988. Putting in a
  // more exact pi would change these expected floats.
  const DataSet d = Read(BuildGal(SmallGal()));
  // Worked out by hand: double arithmetic on the stored floats, rounded to float at the end.
  EXPECT_EQ(d.angleRad[1], 0.523598313331604f);
  EXPECT_EQ(d.sinSqHalf[1], 0.06698717921972275f);
  EXPECT_EQ(d.q[1], 76890.109375f);
  EXPECT_EQ(d.angleRad[3], 1.5707950592041016f);
  // Just under 0.5 although the angle is 90 degrees, again because of the short pi.
  EXPECT_EQ(d.sinSqHalf[3], 0.49999937415122986f);
  EXPECT_EQ(d.q[3], 210067.734375f);
  // The standard's ratio over its reading: 1.402e-5 / 1000. An excess of 400 at 30 degrees then
  // gives R = 400 * 0.5 * 1.402e-8 = 2.804e-6, and c/R = 0.001 / 2.804e-6 = 356.63.
  EXPECT_EQ(d.calibration, 1.4020000271841582e-08f);
  EXPECT_EQ(d.rayleigh[1][1], 2.803997858791263e-06f);
  EXPECT_EQ(d.cOverR[1][1], 356.6336669921875f);
  EXPECT_EQ(d.standardRayleigh, 1.402e-5f);
  EXPECT_EQ(d.volumeCorrection, 1.0f);
  EXPECT_EQ(d.idx90, 3);
  EXPECT_EQ(d.maxConc, 0.003f);
  // The solvent's readings are available twice, in solventIntensity and as row 0 of intensity.
  EXPECT_EQ(d.solventIntensity[2], 100.0f);
  EXPECT_EQ(d.intensity[0][2], 100.0f);
}

// 2-butanone against toluene at 5145 Angstrom, ten angles: every derived value worked out here in
// double from the items as the file gives them (each rounded to a float first, as the reader
// stores it), then rounded to a float, as the reader documents them: q = 4 pi n sin(theta/2) /
// lambda with the solvent's n, R = (I - I_solvent) sin(theta) R_standard / I_standard, and
// c/R = c (n_standard / n_solvent)^exponent / R; pi is the program's 3.14159.
TEST(RawDataReader, QTakesTheSolventsIndexAndCOverRTheRatioOfTheIndices) {
  GalParams gal;
  gal.wavelength = 5145;
  gal.standardRI = 1.496;
  gal.solventRI = 1.379;
  gal.volumeExponent = 2;
  gal.standardIntensity = 1234.5;
  gal.angles = {25, 35, 45, 55, 65, 75, 90, 105, 125, 145};
  gal.concs = {0, 0.0015, 0.004};
  gal.readings = {{310.5, 240.25, 205, 180.75, 163, 150.5, 141, 137.25, 139, 160.5},
                  {731.5, 590.75, 505, 440.5, 393, 355.25, 321, 297.5, 279, 288.75},
                  {1505, 1190.5, 1010, 874.25, 775, 694.5, 622, 570.75, 529, 531.5}};
  const DataSet d = Read(BuildGal(gal));
  constexpr double kPi = 3.14159;
  // Rounds to float and widens again. Without it the expected values would start from 1.379 as a
  // double, which differs from the stored float, and exact comparison could fail in the last
  // digit.
  const auto f = [](double v) { return double{static_cast<float>(v)}; };  // as the file is read

  EXPECT_EQ(d.standardRayleigh, 3.208e-5f);  // toluene at 5145 Angstrom
  EXPECT_EQ(d.riRatio, static_cast<float>(f(1.496) / f(1.379)));
  // The exponent is 2, so the correction is the already rounded ratio times itself: 1.0848 squared
  // is about 1.1769.
  EXPECT_EQ(d.volumeCorrection, static_cast<float>(double{d.riRatio} * double{d.riRatio}));
  EXPECT_EQ(d.calibration, static_cast<float>(f(3.208e-5) / f(1234.5)));
  for (size_t i = 0; i < gal.angles.size(); ++i) {
    const int a = static_cast<int>(i) + 1;
    SCOPED_TRACE("angle " + std::to_string(a));
    // The angle is rounded to float before its sine is taken, as the stored angleRad is; the later
    // steps start from this rounded value.
    const float theta = static_cast<float>(f(gal.angles[i]) * (kPi / 180));
    EXPECT_EQ(d.angleRad[a], theta);
    const double half = std::sin(double{theta} / 2);
    EXPECT_EQ(d.sinSqHalf[a], static_cast<float>(half * half));
    // Dividing Angstrom by 1e8 gives centimetres, so q is in 1/cm. The sine is used unrounded
    // here, not recovered from the stored sinSqHalf.
    EXPECT_EQ(d.q[a], static_cast<float>(4 * kPi * f(1.379) * half / (f(5145) / 1e8)));
    // Solutions only, since row 0 is the solvent that gets subtracted. For the first solution at
    // 90 degrees: 321 - 141 = 180, R is about 180 * 2.5986e-8 = 4.678e-6, and c/R about 0.0015 *
    // 1.1769 / 4.678e-6 = 377.4.
    for (int c = 1; c <= 2; ++c) {
      const double excess = f(gal.readings[c][i]) - f(gal.readings[0][i]);
      const float r = static_cast<float>(excess * std::sin(double{theta}) * double{d.calibration});
      EXPECT_EQ(d.rayleigh[c][a], r) << c;
      EXPECT_EQ(d.cOverR[c][a],
                static_cast<float>(f(gal.concs[c]) * double{d.volumeCorrection} / double{r}))
          << c;
    }
  }
}

TEST(RawDataReader, HeaderItemsLandInTheirFields) {
  GalParams gal = SmallGal();
  gal.fileName = "PS, batch 7.GAL";  // a comma inside quotes belongs to the text
  gal.headerLine1 = "Polystyrene \"broad\", filtered 0.2 um, 25 C";
  gal.headerLine2 = "  second line, kept whole  ";
  // Trailing dots are dropped and the name is put in capitals, so this still matches the toluene
  // table and asks nothing.
  gal.standardName = "toluene..";
  gal.volumeExponent = 3;
  gal.standardRI = 1.5;
  gal.solventRI = 1.4;
  gal.standardIntensityErr = 2.5;
  gal.standardAngle = 90;
  const DataSet d = Read(BuildGal(gal));
  EXPECT_EQ(d.dataFileName, "PS, batch 7.GAL");
  EXPECT_EQ(d.startTime, "10:00:00");
  EXPECT_EQ(d.endDate, "1/2/2026");
  EXPECT_EQ(d.headerLine1, gal.headerLine1);
  EXPECT_EQ(d.headerLine2, gal.headerLine2);
  EXPECT_EQ(d.operatorName, "TEST");
  EXPECT_EQ(d.standardName, "TOLUENE");
  EXPECT_EQ(d.volumeExponent, 3);
  // 1.5 / 1.4 is about 1.0714, and its cube, the volume correction, about 1.23.
  EXPECT_EQ(d.riRatio, static_cast<float>(double{1.5f} / double{1.4f}));
  EXPECT_EQ(d.volumeCorrection, static_cast<float>(std::pow(double{d.riRatio}, 3)));
  EXPECT_EQ(d.standardIntensityErr, 2.5f);
  EXPECT_EQ(d.numAngles, 4);
  EXPECT_EQ(d.numConcs, 4);
}

// Covers the items read and the values derived from them. The calibration is not compared by
// itself but would show up in rayleigh and cOverR.
void ExpectSameData(const DataSet& a, const DataSet& b) {
  EXPECT_EQ(a.dataFileName, b.dataFileName);
  EXPECT_EQ(a.headerLine1, b.headerLine1);
  EXPECT_EQ(a.headerLine2, b.headerLine2);
  EXPECT_EQ(a.standardName, b.standardName);
  EXPECT_EQ(a.numAngles, b.numAngles);
  EXPECT_EQ(a.numConcs, b.numConcs);
  EXPECT_EQ(a.conc, b.conc);
  EXPECT_EQ(a.angleDeg, b.angleDeg);
  EXPECT_EQ(a.q, b.q);
  EXPECT_EQ(a.intensity, b.intensity);
  EXPECT_EQ(a.rayleigh, b.rayleigh);
  EXPECT_EQ(a.cOverR, b.cOverR);
}

// Both texts hold the same items, so the reader has to take a line end and a comma alike as the
// end of an item.
TEST(RawDataReader, OneItemPerLineReadsLikeCommaSeparatedRows) {
  const GalParams gal = SmallGal();
  ExpectSameData(Read(BuildGal(gal, true)), Read(BuildGal(gal, false)));
}

TEST(RawDataReader, BareLineFeedsReadLikeCrLf) {
  std::string text = BuildGal(SmallGal());
  const DataSet crlf = Read(text);
  // Strips the carriage returns in place, which is why the CRLF text is read first.
  std::erase(text, '\r');
  ExpectSameData(Read(text), crlf);
}

TEST(RawDataReader, BlanksBeforeItemsAndAByteOrderMarkAreSkipped) {
  const std::string text = BuildGal(SmallGal());
  // Blanks go in after every comma, even one inside quotes, where they would count as text. The
  // comparison therefore needs sample header texts without commas.
  std::string spaced;
  for (char ch : text) {
    spaced += ch;
    if (ch == ',') spaced += "   ";
  }
  ExpectSameData(Read("\xEF\xBB\xBF" + spaced), Read(text));
}

TEST(RawDataReader, ValuesTakeTheLeadingNumber) {
  GalParams gal = SmallGal();
  std::string text = BuildGal(gal);
  // "90 deg" is an angle of 90; a reading without a number is 0.
  const size_t at = text.find("\r\n90,");
  // Stops the test if the builder's layout has changed; replace at npos would throw instead.
  ASSERT_NE(at, std::string::npos);
  // The five characters replaced are CR, LF, 9, 0 and the comma.
  text.replace(at, 5, "\r\n90 deg,");
  const DataSet d = Read(text);
  EXPECT_EQ(d.angleDeg[3], 90.0f);
  EXPECT_EQ(d.idx90, 3);
}

// Zero can mean "none" because angles count from 1. An angle of 89.5 is not taken for 90.
TEST(RawDataReader, WithoutA90DegreeAngleIdx90StaysZero) {
  GalParams gal = SmallGal();
  gal.angles = {30, 60, 89.5, 120};
  EXPECT_EQ(Read(BuildGal(gal)).idx90, 0);
  gal.angles = {90, 60, 90, 120};
  EXPECT_EQ(Read(BuildGal(gal)).idx90, 3);  // the last 90 degree angle wins
}

TEST(RawDataReader, SolventOnlyFileKeepsTheLimitsAtTheirStartValues) {
  GalParams gal = SmallGal();
  gal.concs = {0};
  gal.readings.resize(1);
  const DataSet d = Read(BuildGal(gal));
  EXPECT_EQ(d.numConcs, 1);
  // The limits start crossed, the minimum at 1e30 and the maximum at -1e30, so that the first c/R
  // replaces both. With no solution they stay crossed, and code using them as a range must expect
  // that.
  EXPECT_EQ(d.cOverRMin, 1e30f);
  EXPECT_EQ(d.cOverRMax, -1e30f);
}

// The sign alone marks a deleted reading; its size, 640, is kept. The derived values are still
// computed from the negative number, so R and c/R turn negative and the minimum takes in that c/R.
TEST(RawDataReader, NegativeReadingIsAcceptedAsDeleted) {
  GalParams gal = SmallGal();
  gal.readings[2][1] = -640;  // concentration 2 at angle 2
  const DataSet d = Read(BuildGal(gal));
  EXPECT_EQ(d.intensity[2][2], -640.0f);
  EXPECT_LT(d.rayleigh[2][2], 0.0f);
  EXPECT_LT(d.cOverR[2][2], 0.0f);
  EXPECT_EQ(d.cOverRMin, d.cOverR[2][2]);
}

TEST(RawDataReader, MaxConcIsTheLargestOfZeroAndEveryConcentration) {
  GalParams gal = SmallGal();
  gal.concs = {0, 0.003, 0.001, 0.002};
  EXPECT_EQ(Read(BuildGal(gal)).maxConc, 0.003f);
  // The search starts from 0, so concentrations below zero leave the maximum at 0.
  gal.concs = {0, -0.001, -0.002, -0.003};
  EXPECT_EQ(Read(BuildGal(gal)).maxConc, 0.0f);
}

TEST(RawDataReader, LargestFileIsReadCompletely) {
  GalParams gal;
  // The last angle is 30 + 4 * 29 = 146 degrees.
  for (int a = 0; a < 30; ++a) gal.angles.push_back(30 + 4 * a);
  gal.readings.assign(20, std::vector<double>(30));
  for (int c = 0; c < 20; ++c) {
    gal.concs.push_back(c * 1e-4);
    for (int a = 0; a < 30; ++a) gal.readings[c][a] = 100 + 10 * c + a;
  }
  const DataSet d = Read(BuildGal(gal));
  EXPECT_EQ(d.numAngles, 30);
  EXPECT_EQ(d.numConcs, 20);
  // The last element in both directions, angle offset 29 in the builder and index 30 in the data
  // set: 100 + 10 * 19 + 29 = 319. A bound one too small in either loop would miss it.
  EXPECT_EQ(d.intensity[19][30], 100 + 190 + 29.0f);
  EXPECT_EQ(d.angleDeg[30], 146.0f);
}

// Collects the questions asked and answers them from a list.
struct ScriptedAnswers {
  std::vector<InputRequest> asked;
  std::vector<std::optional<std::string>> answers;
  // The callback holds a pointer to this object, so the object must outlive the read.
  InputCallback Callback() {
    return [this](const InputRequest& r) -> std::optional<std::string> {
      // The question is recorded before the answers are checked, so a question beyond the script
      // still counts in asked. It gets no answer.
      asked.push_back(r);
      if (asked.size() > answers.size()) return std::nullopt;
      return answers[asked.size() - 1];
    };
  }
};

TEST(RawDataReader, OtherStandardsAreAskedForByNameAndFactor) {
  GalParams gal = SmallGal();
  gal.standardName = "benzene";
  gal.standardAngle = 90;
  gal.wavelength = 6328;
  ScriptedAnswers script{{}, {"TOLUENE", "2.5e-5"}};
  const DataSet d = Read(BuildGal(gal), script.Callback());
  // An assertion, not an expectation, because the checks below index both questions.
  ASSERT_EQ(script.asked.size(), 2u);
  EXPECT_EQ(script.asked[0].title, "Manual Rayleigh Parameter Entry");
  EXPECT_EQ(script.asked[0].prompt, "Enter Name of Rayleigh Standard Manually");
  EXPECT_EQ(script.asked[0].defaultText, "TOLUENE");
  // The file says "benzene"; the question carries the name as the reader has normalised it.
  EXPECT_EQ(script.asked[0].fileValue, "BENZENE");
  EXPECT_EQ(script.asked[1].prompt,
            "Enter Rayleigh Factor for TOLUENE @ 90 degrees angle\rWavelength = 6328 Angstroms");
  EXPECT_EQ(script.asked[1].defaultText, "3.208E-05");
  // The typed name is kept as typed, and naming toluene does not consult the table.
  EXPECT_EQ(d.standardName, "TOLUENE");
  EXPECT_EQ(d.standardRayleigh, 2.5e-5f);
}

TEST(RawDataReader, TolueneAtAnUntabledWavelengthFallsBackToManualEntry) {
  GalParams gal = SmallGal();
  // Only 2 Angstrom from the tabled 6328, yet there is no rounding to the nearest entry. The typed
  // "toluene" keeps its small letters, unlike a name taken from the file.
  gal.wavelength = 6330;
  ScriptedAnswers script{{}, {"toluene", "1.4e-5"}};
  const DataSet d = Read(BuildGal(gal), script.Callback());
  EXPECT_EQ(script.asked.size(), 2u);
  EXPECT_EQ(d.standardName, "toluene");
  EXPECT_EQ(d.standardRayleigh, 1.4e-5f);
}

TEST(RawDataReader, TolueneTableIsMatchedExactly) {
  const std::vector<std::pair<float, float>> table = {
      {6328, 1.402e-5f}, {5145, 3.208e-5f}, {5320, 2.807e-5f}, {4880, 3.964e-5f}};
  for (const auto& [lambda, rayleigh] : table) EXPECT_EQ(TolueneRayleigh(lambda), rayleigh);
  // Floats near 6328 lie about 0.0005 apart, so 6328.001f is a different value and must miss.
  EXPECT_FALSE(TolueneRayleigh(6328.001f).has_value());
  EXPECT_FALSE(TolueneRayleigh(0).has_value());
}

TEST(RawDataReader, ManualFactorThatIsNotANumberStopsTheRead) {
  GalParams gal = SmallGal();
  gal.standardName = "BENZENE";
  // A word, an empty answer, a number with a unit behind it, and no answer at all. A typed factor
  // must be a number throughout, whereas an item in the file may be "90 deg".
  for (const std::optional<std::string>& factor :
       {std::optional<std::string>("abc"), std::optional<std::string>(""),
        std::optional<std::string>("2e-5 cm-1"), std::optional<std::string>()}) {
    ScriptedAnswers script{{}, {"BENZENE", factor}};
    const RawDataError e = ReadError(BuildGal(gal), script.Callback());
    EXPECT_EQ(e.kind(), Kind::NoRayleighFactor) << e.what();
    EXPECT_NE(std::string(e.what()).find("T.GAL"), std::string::npos) << e.what();
  }
}

TEST(RawDataReader, FixedAnswersKeepTheFileStandardName) {
  GalParams gal = SmallGal();
  gal.standardName = "Benzene.";
  const DataSet d = Read(BuildGal(gal), FixedRayleighAnswers(3.0e-5f));
  EXPECT_EQ(d.standardName, "BENZENE");
  EXPECT_EQ(d.standardRayleigh, 3.0e-5f);
  // Without a factor to give, the name question still passes and the read stops at the factor.
  EXPECT_EQ(ReadError(BuildGal(gal), FixedRayleighAnswers(std::nullopt)).kind(),
            Kind::NoRayleighFactor);
}

TEST(RawDataReader, SummaryTextHasTheCountsWithTheirSignBlank) {
  const DataSet d = Read(BuildGal(SmallGal()));
  // The blank in the sign's place gives two spaces before each count, and lines are parted by a
  // bare CR. The path shown is the argument, not the name stored in the file.
  EXPECT_EQ(OpenSummaryText("/data/T.GAL", d),
            "/data/T.GAL\rThis file contains  4 angles.\rThis file contains  4 concentrations, "
            "including solvent.");
}

TEST(RawDataReader, EverySampleReads) {
  int read = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VORLANE_SAMPLES_DIR)) {
    if (entry.path().extension() != ".GAL") continue;
    SCOPED_TRACE(entry.path().string());
    // NoQuestions also requires that each sample's standard be settled without asking.
    const DataSet d = ReadRawDataFile(entry.path().string(), NoQuestions());
    EXPECT_GE(d.numAngles, 10);
    EXPECT_GE(d.numConcs, 6);
    // Starts at 1 because the solvent has no excess over itself.
    for (int c = 1; c < d.numConcs; ++c) {
      for (int a = 1; a <= d.numAngles; ++a) EXPECT_GT(d.rayleigh[c][a], 0.0f);
    }
    ++read;
  }
  // Without this, a directory holding no .GAL files would pass, as the loop would check nothing.
  EXPECT_GE(read, 3);
}

// A text file of another kind, twelve lines of colon-separated fields.
std::string PasswordLike() {
  std::string text;
  for (int i = 0; i < 12; ++i) {
    text += "user" + std::to_string(i) + ":x:" + std::to_string(1000 + i) + ":" +
            std::to_string(1000 + i) + "::/home/user" + std::to_string(i) + ":/bin/sh\n";
  }
  return text;
}

// A question counted, answered with the standard's name and then a factor.
struct CountingAnswers {
  int asked = 0;
  InputCallback Callback() {
    return [this](const InputRequest& r) -> std::optional<std::string> {
      ++asked;
      // Chooses by the kind of question, not by its turn, so the order of asking does not matter
      // here.
      return r.what == InputRequest::What::StandardName ? std::string("BENZENE")
                                                        : std::string("2.5E-05");
    };
  }
};

TEST(RawDataReader, AFileThatIsNoRawDataFileIsRefusedBeforeAnyQuestion) {
  struct Case {
    const char* name;
    std::string text;
    int line;
    const char* says;
  };
  // The picture's length is passed explicitly because its bytes include NULs; built from the bare
  // literal, the string would end after the eight signature bytes. Its line of 0 means that no
  // line is checked.
  const Case cases[] = {
      {"a password file", PasswordLike(), 9,
       "the wavelength is \"user8:x:1008:1008::/home/user8:/bin/sh\", where a number belongs"},
      {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x05\0", 21), 0,
       "it holds binary data, not text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingAnswers answers;
    std::istringstream in(c.text);
    try {
      ReadRawData(in, "X.GAL", answers.Callback());
      ADD_FAILURE() << "read without complaint";
    } catch (const RawDataError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("this does not look like a raw data file"), std::string::npos)
          << message;
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
      if (c.line > 0) {
        EXPECT_EQ(e.line(), c.line);
      }
    }
    // Stands after the try block, so it is checked however the read ended.
    EXPECT_EQ(answers.asked, 0);
  }
}

TEST(RawDataReader, AFileInNoKnownFormatIsToldWhatCanBeRead) {
  const std::string gal = BuildGal(SmallGal());
  struct Case {
    const char* name;
    std::string text;
    bool namesFormats;
  };
  // The last case drops the final 12 characters of a sound file, leaving the header intact, so the
  // list of formats would not help the user.
  const Case cases[] = {
      {"one word", "x\n", true},
      {"a spreadsheet's CSV", "hello,world\n1,2\n", true},
      {"a password file", PasswordLike(), true},
      {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x05\0", 21), true},
      // A raw data file cut short in its readings is a near miss: the line and item suffice.
      {"a raw data file cut short", gal.substr(0, gal.size() - 12), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.text);
    try {
      ReadRawData(in, "X.GAL", FixedRayleighAnswers(std::nullopt));
      ADD_FAILURE() << "read without complaint";
    } catch (const RawDataError& e) {
      const std::string message = e.what();
      // Comparing the two booleans checks absence as well as presence: the cut-short file must not
      // bring up the list.
      EXPECT_EQ(message.find(kFormatsRead) != std::string::npos, c.namesFormats) << message;
      EXPECT_NE(message.find("line "), std::string::npos) << message;
    }
  }
}

TEST(RawDataReader, TheStandardIsAskedForOnlyOnceTheRestOfTheFileIsSound) {
  GalParams gal = SmallGal();
  gal.standardName = "BENZENE";
  CountingAnswers answers;
  std::istringstream good(BuildGal(gal));
  const DataSet d = ReadRawData(good, "B.GAL", answers.Callback());
  // One question for the name and one for the factor; a second pass over the file must not ask
  // again.
  EXPECT_EQ(answers.asked, 2);
  EXPECT_EQ(d.standardName, "BENZENE");
  EXPECT_EQ(d.standardRayleigh, 2.5e-5f);
  EXPECT_EQ(d.calibration, static_cast<float>(double{2.5e-5f} / double{d.standardIntensity}));
  // R and c/R come from the answered ratio, not from the stand-in the first pass used.
  EXPECT_EQ(d.rayleigh[1][1],
            static_cast<float>((double{d.intensity[1][1]} - double{d.solventIntensity[1]}) *
                               std::sin(double{d.angleRad[1]}) * double{d.calibration}));

  // The same file with a fault further on is refused without a question.
  gal.wavelength = 0;
  CountingAnswers none;
  std::istringstream bad(BuildGal(gal));
  // The standard is still benzene, so questions would be due if the zero wavelength were not found
  // first.
  EXPECT_THROW(ReadRawData(bad, "B.GAL", none.Callback()), RawDataError);
  EXPECT_EQ(none.asked, 0);
}

TEST(RawDataReader, AReadingEqualToTheSolventsIsSetAsideForGood) {
  GalParams gal = SmallGal();
  // The excess is zero, so R is 0 and c/R would divide by zero. The reader marks the reading as
  // excluded, makes it negative like a deleted one and stores 0 for both values.
  gal.readings[2][0] = gal.readings[0][0];  // concentration 2 at angle 1
  const DataSet d = Read(BuildGal(gal));
  EXPECT_TRUE(d.excluded[2][1]);
  EXPECT_LT(d.intensity[2][1], 0);
  EXPECT_EQ(d.rayleigh[2][1], 0);
  EXPECT_EQ(d.cOverR[2][1], 0);
  EXPECT_GT(d.cOverRMin, 0) << "no c/R of 0 among the limits";
  EXPECT_FALSE(d.excluded[1][1]);
  // Pairs are concentration first, then angle.
  EXPECT_EQ(ExcludedReadings(d), (std::vector<std::pair<int, int>>{{2, 1}}));
  const std::string summary = OpenSummaryText("T.GAL", d);
  EXPECT_NE(summary.find("concentration 2 at angle 1 (30 degrees)"), std::string::npos) << summary;

  // Restoring everything brings back every deleted reading but this one.
  DataSet screened = d;
  // Deleting concentration 1 gives RestoreAll something to bring back, so the test tells a restore
  // that skips excluded readings from one that does nothing.
  DeleteConcentration(screened, 1);
  RestoreAll(screened);
  EXPECT_GT(screened.intensity[1][1], 0);
  EXPECT_LT(screened.intensity[2][1], 0);
  EXPECT_TRUE(screened.excluded[2][1]);
}

TEST(RawDataReader, TheManualRayleighFactorTakesADecimalCommaToo) {
  GalParams gal = SmallGal();
  gal.standardName = "BENZENE";
  // The three spellings are the same number: 0,000025 is 2.5e-5 with a decimal comma.
  for (const char* typed : {"2,5E-05", "2.5E-05", "0,000025"}) {
    SCOPED_TRACE(typed);
    std::istringstream in(BuildGal(gal));
    const DataSet d = ReadRawData(in, "B.GAL", [typed](const InputRequest& r) {
      return std::optional<std::string>(r.what == InputRequest::What::StandardName ? "BENZENE"
                                                                                   : typed);
    });
    EXPECT_EQ(d.standardRayleigh, 2.5e-5f);
  }
  std::istringstream in(BuildGal(gal));
  EXPECT_THROW(ReadRawData(in, "B.GAL",
                           [](const InputRequest& r) {
                             // The name is answered properly so that the refusal can only come
                             // from the factor: "2,5,1" has two commas and is no number.
                             return std::optional<std::string>(
                                 r.what == InputRequest::What::StandardName ? "BENZENE" : "2,5,1");
                           }),
               RawDataError);
}

}  // namespace
}  // namespace vorlane::io
