/*
 * Runs table text through ReadRawData, the same entry point that raw data files use, and checks
 * the resulting DataSet. A hand-written table is the base case; the other tests edit its text, so
 * its line order and wording are part of what they rely on. One test writes a table with
 * OpenTableText and reads it back, and the last pins the error kinds and messages as well as
 * LooksLikeOpenTable, which judges by content.
 */
#include "io/open_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "io/raw_data_reader.h"
#include "optics/toluene_rayleigh.h"
#include "state/errors.h"
#include "support/gal_builder.h"

namespace vorlane::io {
namespace {

using Kind = RawDataError::Kind;

// Two solutions in water against toluene at three angles, rows in no order, the standard's own
// Rayleigh ratio given.
const char* kTable =
    "# An open table, written by hand\n"
    "# wavelength_nm: 632.8\n"
    "# solvent_ri: 1.333\n"
    "# standard: Toluene\n"
    "# standard_ri: 1.496\n"
    "# standard_rayleigh: 1.36e-5\n"
    "# standard_reading: 2500\n"
    "# dark_count: 40\n"
    "# text: PEO 40k in water\n"
    "angle_deg,conc_g_per_ml,intensity\n"
    "90,0,300\n"
    "45,0,330\n"
    "135,0,310\n"
    "45,0.002,900\n"
    "90,0.002,700\n"
    "135,0.002,650\n"
    "135,0.001,480\n"
    "90,0.001,500\n"
    "45,0.001,610\n";

// The path is only a name given to the reader; the stream supplies the contents. Raw data text can
// therefore go through this helper too, as the read-back test does.
DataSet Read(const std::string& text, const InputCallback& ask = {}) {
  std::istringstream in(text);
  return ReadRawData(in, "/lab/peo.csv", ask);
}

// Rows may come in any order: the table starts with 90 degrees, yet index 1 holds 45. Angles count
// from 1 in ascending order, while concentration index 0 is the solvent.
TEST(OpenTable, ReadsAsTheRawDataFileItStandsFor) {
  const DataSet d = Read(kTable);
  EXPECT_EQ(d.format, "open-table");
  EXPECT_EQ(d.headerLine1, "PEO 40k in water");
  // The table gives nanometres and the data set holds Angstrom, so 632.8 becomes 6328.
  EXPECT_FLOAT_EQ(d.wavelength, 6328);
  EXPECT_EQ(d.standardName, "TOLUENE");
  EXPECT_FLOAT_EQ(d.standardRayleigh, 1.36e-5f);  // given, so not the table's 1.402e-5
  EXPECT_FLOAT_EQ(d.standardIntensity, 2500);
  EXPECT_FLOAT_EQ(d.standardAngle, 90);  // the default
  EXPECT_FLOAT_EQ(d.darkCount, 40);
  EXPECT_FLOAT_EQ(d.solventRI, 1.333f);
  ASSERT_EQ(d.numAngles, 3);
  ASSERT_EQ(d.numConcs, 3);
  EXPECT_FLOAT_EQ(d.angleDeg[1], 45);
  EXPECT_FLOAT_EQ(d.angleDeg[3], 135);
  EXPECT_FLOAT_EQ(d.conc[1], 0.001f);
  EXPECT_FLOAT_EQ(d.conc[2], 0.002f);
  // Concentration is the first index and angle the second: [2][3] is 0.002 g/mL at 135 degrees,
  // the row reading 650.
  EXPECT_FLOAT_EQ(d.intensity[0][1], 330);
  EXPECT_FLOAT_EQ(d.intensity[1][1], 610);
  EXPECT_FLOAT_EQ(d.intensity[2][3], 650);
  // R = (I - I_solvent) sin(theta) R_std / I_std at 45 deg for the first solution.
  EXPECT_NEAR(d.rayleigh[1][1] / ((610 - 330) * std::sqrt(0.5) * 1.36e-5 / 2500), 1, 2e-6);
}

// Without a Rayleigh ratio the library's toluene is used: at 632.8 nm, 25 °C (said to be assumed)
// and VU (the table's convention) when the table says nothing else, at the temperature and
// geometry its keys give otherwise. The table written from a data set reads back as the same
// data set.
TEST(OpenTable, WithoutARatioTheLibrarysTolueneAndWrittenTablesReadBack) {
  std::string text = kTable;
  // The erased length is that of the whole line with its newline, so the literal must stay equal
  // to the line in kTable; a longer one would eat into the next key.
  text.erase(text.find("# standard_rayleigh"),
             std::string("# standard_rayleigh: 1.36e-5\n").size());
  const DataSet d = Read(text);
  EXPECT_EQ(
      d.standardRayleigh,
      static_cast<float>(optics::TolueneRayleighRatio(632.8, 25, optics::Geometry::VU).value));
  EXPECT_EQ(d.standard.origin, StandardOrigin::Library);
  EXPECT_EQ(d.standard.geometryBy, StatedBy::Default);
  EXPECT_NE(d.standard.temperatureFrom.find("assumed"), std::string::npos);
  // The two keys are put ahead of the table's first comment line, so they must be understood
  // wherever they stand among the # lines.
  const DataSet stated = Read("# geometry: VV\n# standard_temperature_c: 40\n" + text);
  EXPECT_EQ(
      stated.standardRayleigh,
      static_cast<float>(optics::TolueneRayleighRatio(632.8, 40, optics::Geometry::VV).value));
  EXPECT_EQ(stated.standard.geometryBy, StatedBy::File);
  EXPECT_EQ(stated.standard.temperatureC, 40);

  testing::GalParams gal = testing::SmallGal();
  gal.solventRI = 1.41;
  gal.angles = {30, 60, 89.85, 120};
  // This is raw data text despite the .csv name that Read passes. The written table must then give
  // the same floats, compared exactly; 89.85 has no exact binary form, so too few written digits
  // would show in q.
  const DataSet fromGal = Read(testing::BuildGal(gal));
  const DataSet back = Read(OpenTableText(fromGal));
  EXPECT_EQ(back.format, "open-table");
  EXPECT_EQ(back.calibration, fromGal.calibration);
  for (int c = 1; c < fromGal.numConcs; ++c) {
    // Angles run from 1 up to and including numAngles, whereas numConcs counts the solvent at
    // index 0, so solutions end at numConcs - 1.
    for (int a = 1; a <= fromGal.numAngles; ++a) {
      EXPECT_EQ(back.cOverR[c][a], fromGal.cOverR[c][a]) << c << " " << a;
      EXPECT_EQ(back.q[a], fromGal.q[a]);
    }
  }
}

TEST(OpenTable, RefusesWhatItCannotReadNamingWhere) {
  // Replaces the first match only. The searched text must occur in kTable, otherwise replace
  // throws std::out_of_range and the test ends there.
  const auto with = [](const std::string& from, const std::string& to) {
    std::string t = kTable;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  const struct {
    std::string text;
    Kind kind;
    std::string says;
  } cases[] = {
      {with("# standard_reading: 2500\n", ""), Kind::CutShort, "no \"# standard_reading:\" line"},
      {with("# solvent_ri: 1.333", "# solvent_ri: one"), Kind::BadNumber,
       "line 3: \"solvent_ri\" is \"one\", not a number"},
      {with("90,0.001,500", "90,0.001,5OO"), Kind::BadNumber,
       "line 18: the reading \"5OO\" is not a number"},
      {with("90,0.001,500", "90,0.001"), Kind::BadNumber, "line 18: a row holds an angle"},
      {with("90,0.001,500", "45,0.001,500"), Kind::BadNumber,
       "line 19: the reading at 45 deg and 0.001 g/mL is given twice"},
      {with("135,0.001,480\n", ""), Kind::CutShort,
       "no reading at 135 deg for concentration 0.001 g/mL"},
      {with("angle_deg,conc_g_per_ml,intensity\n90,0,300\n45,0,330\n135,0,310\n",
            "angle_deg,conc_g_per_ml,intensity\n"),
       Kind::BadCount, "no row has concentration 0"},
  };
  for (const auto& c : cases) {
    try {
      Read(c.text);
      ADD_FAILURE() << "read: " << c.says;
    } catch (const RawDataError& e) {
      EXPECT_EQ(e.kind(), c.kind) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  // A blank line before the column names and a CR after them are accepted, but the names
  // themselves must match: "angle,conc,intensity" is refused.
  EXPECT_TRUE(LooksLikeOpenTable("# a: b\n\nangle_deg,conc_g_per_ml,intensity\r\n1,0,2\n"));
  EXPECT_FALSE(LooksLikeOpenTable("# a: b\nangle,conc,intensity\n"));
  EXPECT_FALSE(LooksLikeOpenTable("\"X.GAL\",\"\",\"\",\"\",\"\"\n"));
}

}  // namespace
}  // namespace vorlane::io
