#include "io/concentration_check.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "io/measurement_set.h"
#include "io/raw_data_reader.h"
#include "state/errors.h"
#include "support/gal_builder.h"

namespace vorlane::io {
namespace {

using Kind = ConcentrationDoubt::Kind;

std::vector<ConcentrationEntry> Entries(const std::vector<double>& values) {
  std::vector<ConcentrationEntry> out;
  for (size_t i = 0; i < values.size(); ++i) {
    out.push_back({"concentration " + std::to_string(i + 1), values[i], 0, std::nullopt});
  }
  return out;
}

// Dilution series as laboratories make them pass, in either unit: a factor of 20 from the
// median leaves room for 0.1 to 2 mg/mL, a series in halves over two decades and two solutions
// 30 times apart.
TEST(ConcentrationDoubts, OrdinaryDilutionSeriesPass) {
  const struct {
    std::vector<double> values;
    ConcentrationUnit unit;
  } series[] = {
      {{0.1, 0.25, 0.5, 1, 2}, ConcentrationUnit::MilligramPerMl},
      {{0.0001, 0.0002, 0.0005, 0.001, 0.0015, 0.002}, ConcentrationUnit::GramPerMl},
      {{0.05, 0.1, 0.2, 0.4, 0.8, 1.6, 3.2}, ConcentrationUnit::MilligramPerMl},
      {{0.0003638, 0.0004548, 0.0007277, 0.0009096, 0.001137, 0.001364},
       ConcentrationUnit::GramPerMl},
      {{0.1, 3}, ConcentrationUnit::MilligramPerMl},
      {{0.002, 0.002, 0.002}, ConcentrationUnit::GramPerMl},
      {{0.09}, ConcentrationUnit::GramPerMl},
      {{50, 100}, ConcentrationUnit::MilligramPerMl},
  };
  for (const auto& s : series) {
    const std::vector<ConcentrationDoubt> doubts = ConcentrationDoubts(Entries(s.values), s.unit);
    EXPECT_TRUE(doubts.empty()) << s.values.front() << ": " << doubts.front().text;
  }
}

// A value above 0.1 g/mL is no dilute solution's, and the unit it was probably meant in is named
// with the value it then has.
TEST(ConcentrationDoubts, AValueAboveATenthOfAGramPerMillilitreNamesTheUnitProbablyMeant) {
  const std::vector<ConcentrationDoubt> grams =
      ConcentrationDoubts(Entries({0.3, 0.6, 0.9, 1.2, 1.5}), ConcentrationUnit::GramPerMl);
  ASSERT_EQ(grams.size(), 5u);
  EXPECT_EQ(grams[0].kind, Kind::NotDilute);
  EXPECT_EQ(grams[3].index, 3u);
  EXPECT_EQ(grams[3].text,
            "concentration 4 is 1.2 g/mL, above 0.1 g/mL, which no dilute solution is: it was "
            "probably written in mg/mL (1.2 mg/mL = 0.0012 g/mL).");
  const std::vector<ConcentrationDoubt> milligrams =
      ConcentrationDoubts(Entries({300, 600}), ConcentrationUnit::MilligramPerMl);
  ASSERT_EQ(milligrams.size(), 2u);
  EXPECT_EQ(milligrams[0].text,
            "concentration 1 is 300 mg/mL, above 0.1 g/mL (100 mg/mL), which no dilute solution "
            "is: it was probably written in \u00b5g/mL (300 \u00b5g/mL = 0.3 mg/mL).");
  const std::vector<ConcentrationDoubt> far =
      ConcentrationDoubts(Entries({250}), ConcentrationUnit::GramPerMl);
  ASSERT_EQ(far.size(), 1u);
  EXPECT_NE(far[0].text.find("written in \u00b5g/mL (250 \u00b5g/mL = 0.00025 g/mL)"),
            std::string::npos)
      << far[0].text;
}

// The import dialog's case: g/mL values typed into its mg/mL column beside mg/mL ones. The
// two typed in g/mL stand out against the median of all four, and are named.
TEST(ConcentrationDoubts, ValuesThousandsApartInOneColumnAreNamedWithTheUnitProbablyMeant) {
  const std::vector<ConcentrationDoubt> doubts = ConcentrationDoubts(
      Entries({0.0003266, 0.0006532, 0.9798, 1.306}), ConcentrationUnit::MilligramPerMl);
  ASSERT_EQ(doubts.size(), 2u);
  EXPECT_EQ(doubts[0].kind, Kind::OutOfLine);
  EXPECT_EQ(doubts[0].index, 0u);
  EXPECT_EQ(doubts[1].index, 1u);
  EXPECT_EQ(doubts[0].text,
            "concentration 1 is 0.0003266 mg/mL, 1/1500 of the median of the solutions "
            "(0.4902266 mg/mL), more than a dilution series spans: it was probably written in "
            "g/mL (0.0003266 g/mL = 0.3266 mg/mL).");
  // One far above the rest, in g/mL, is named the other way; a factor no unit explains is a
  // slip of the pen.
  const std::vector<ConcentrationDoubt> high = ConcentrationDoubts(
      Entries({0.0003, 0.0006, 0.0009, 0.0012, 0.09}), ConcentrationUnit::GramPerMl);
  ASSERT_EQ(high.size(), 1u);
  EXPECT_EQ(high[0].index, 4u);
  EXPECT_NE(high[0].text.find("100 times the median of the solutions (0.0009 g/mL), more than a "
                              "dilution series spans: it is probably mistyped."),
            std::string::npos)
      << high[0].text;
}

// Where the names give concentrations (as the dialog knows them), a value far from its name's,
// and values that do not rise as the names' do, are doubted too.
TEST(ConcentrationDoubts, ValuesAgainstTheirNamesAreDoubted) {
  std::vector<ConcentrationEntry> e = {{"\"PS_0.5mgml\"", 0.5, 0, 0.5e-3},
                                       {"\"PS_1mgml\"", 0.001, 0, 1e-3},
                                       {"\"PS_1.5mgml\"", 1.5, 0, 1.5e-3}};
  std::vector<ConcentrationDoubt> doubts =
      ConcentrationDoubts(e, ConcentrationUnit::MilligramPerMl);
  ASSERT_FALSE(doubts.empty());
  const auto against = std::find_if(doubts.begin(), doubts.end(),
                                    [](const auto& d) { return d.kind == Kind::AgainstName; });
  ASSERT_NE(against, doubts.end());
  EXPECT_EQ(against->text,
            "\"PS_1mgml\" is 0.001 mg/mL where its name says 1 mg/mL: it was probably written in "
            "g/mL (0.001 g/mL = 1 mg/mL).");
  e[1].value = 1.5;
  e[2].value = 1;
  doubts = ConcentrationDoubts(e, ConcentrationUnit::MilligramPerMl);
  ASSERT_EQ(doubts.size(), 1u);
  EXPECT_EQ(doubts[0].kind, Kind::NameOrder);
  EXPECT_EQ(doubts[0].text,
            "The concentrations do not rise as the names' do: \"PS_1mgml\" is 1.5 mg/mL (its name "
            "says 1 mg/mL), but \"PS_1.5mgml\" 1 mg/mL (its name says 1.5 mg/mL).");
}

DataSet ReadText(const std::string& text, const std::string& label) {
  std::istringstream in(text);
  return ReadRawData(in, label, {});
}

std::string Refusal(const std::string& text, const std::string& label) {
  try {
    ReadText(text, label);
  } catch (const RawDataError& e) {
    EXPECT_EQ(e.kind(), RawDataError::Kind::NotDilute) << e.what();
    return e.what();
  }
  ADD_FAILURE() << label << " was read";
  return {};
}

// Every format that carries concentrations refuses one no dilute solution has, or one far out
// of line with the rest, naming it and the unit it was probably written in.
TEST(ConcentrationReaders, EveryReaderRefusesConcentrationsThatCannotBeADiluteSeries) {
  testing::GalParams mg = testing::SmallGal();
  mg.concs = {0, 1, 2, 3};  // mg/mL values in a raw data file, which takes g/mL
  EXPECT_EQ(Refusal(testing::BuildGal(mg), "T.GAL"),
            "T.GAL, line 6: Concentration 1 is 1 g/mL, above 0.1 g/mL, which no dilute solution "
            "is: it was probably written in mg/mL (1 mg/mL = 0.001 g/mL). Also concentration 2 (2 "
            "g/mL) and concentration 3 (3 g/mL). The file was not read.");

  // An export in mg/mL whose values were typed in micrograms.
  testing::GalParams ug = testing::SmallGal();
  ug.concs = {0, 0.001, 0.002, 0.3};  // the export writes 1000 times these, in mg/mL
  const std::string exported = Refusal(testing::BuildGoniometerExport(ug, 1.4e-5), "E.csv");
  EXPECT_NE(exported.find("\"Concentration 4 (mg/mL)\" is 300 mg/mL, above 0.1 g/mL (100 mg/mL)"),
            std::string::npos)
      << exported;

  // An open table with one solution in mg/mL among g/mL ones.
  const std::string table =
      "# wavelength_nm: 632.8\n# solvent_ri: 1.496\n# standard: toluene\n# standard_ri: "
      "1.496\n# standard_reading: 1000\nangle_deg,conc_g_per_ml,intensity\n90,0,100\n90,0."
      "001,300\n90,0.002,500\n90,0.003,700\n60,0,110\n60,0.001,400\n60,0.002,700\n60,0.003,900\n";
  std::string oneInMg = table;
  for (size_t at = oneInMg.find("0.003"); at != std::string::npos; at = oneInMg.find("0.003")) {
    oneInMg.replace(at, 5, "3");
  }
  const std::string opened = Refusal(oneInMg, "T.csv");
  EXPECT_NE(opened.find("T.csv, line 10: The solution of line 10 is 3 g/mL, above 0.1 g/mL"),
            std::string::npos)
      << opened;
  EXPECT_NO_THROW(ReadText(table, "T.csv"));

  // A raw data file with one solution 2,500 times below the rest.
  testing::GalParams low = testing::SmallGal();
  low.concs = {0, 0.0000004, 0.002, 0.003};
  EXPECT_NE(Refusal(testing::BuildGal(low), "T.GAL")
                .find("Concentration 1 is 4E-07 g/mL, 1/5000 of the median of the solutions "
                      "(0.002 g/mL), more than a dilution series spans"),
            std::string::npos);
}

// The set file reads g/mL under its old header as before, and mg/mL under a header that says so;
// a set in mg/mL under the old header is refused, saying what was probably meant.
TEST(ConcentrationReaders, ASetInMilligramsPerMillilitreIsRefusedSayingSo) {
  const std::string rows =
      "t*.ASC,standard,\ns*.ASC,solvent,\nPS_0.3mgmL_*.ASC,solution,0.3\n"
      "PS_0.6mgmL_*.ASC,solution,0.6\n";
  try {
    ParseSetFile("file,role,concentration\n" + rows, "set.csv");
    ADD_FAILURE() << "parsed";
  } catch (const RawDataError& e) {
    EXPECT_EQ(e.line(), 4);
    EXPECT_STREQ(e.what(),
                 "set.csv, line 4: PS_0.3mgmL_*.ASC is 0.3 g/mL, above 0.1 g/mL, which no dilute "
                 "solution is: it was probably written in mg/mL (0.3 mg/mL = 0.0003 g/mL). Also "
                 "PS_0.6mgmL_*.ASC (0.6 g/mL). A set file in mg/mL starts with the line "
                 "\"file,role,concentration_mg_per_ml\". The file was not read.");
  }
  const SetFile mg = ParseSetFile("file,role,concentration_mg_per_ml\n" + rows, "set.csv");
  EXPECT_EQ(mg.unit, ConcentrationUnit::MilligramPerMl);
  ASSERT_EQ(mg.rows.size(), 4u);
  EXPECT_DOUBLE_EQ(mg.rows[2].concentration, 0.0003);
  EXPECT_DOUBLE_EQ(mg.rows[3].concentration, 0.0006);
  const SetFile g = ParseSetFile(
      "file,role,concentration_g_per_ml\nt*.ASC,standard,\nPS*.ASC,solution,0.0003\n", "s");
  EXPECT_EQ(g.unit, ConcentrationUnit::GramPerMl);
  EXPECT_DOUBLE_EQ(g.rows[1].concentration, 0.0003);
  // What the window writes in mg/mL reads back to the same rows.
  const SetFile again = ParseSetFile(MeasurementSetText(mg), "s");
  EXPECT_EQ(again.unit, ConcentrationUnit::MilligramPerMl);
  EXPECT_DOUBLE_EQ(again.rows[2].concentration, mg.rows[2].concentration);
}

// A set (or open table) whose concentrations are far apart on purpose says so, and is read; a
// concentration no dilute solution has is refused all the same.
TEST(ConcentrationReaders, ConfirmedConcentrationsFarApartAreRead) {
  const std::string rows =
      "t*.ASC,standard,\ns*.ASC,solvent,\nA*.ASC,solution,0.00001\n"
      "B*.ASC,solution,0.001\nC*.ASC,solution,0.002\n";
  EXPECT_THROW(ParseSetFile("file,role,concentration\n" + rows, "s"), RawDataError);
  const SetFile confirmed =
      ParseSetFile("file,role,concentration\n# concentrations_confirmed: yes\n" + rows, "s");
  EXPECT_TRUE(confirmed.concentrationsConfirmed);
  EXPECT_EQ(confirmed.rows.size(), 5u);
  EXPECT_THROW(ParseSetFile("file,role,concentration\n# concentrations_confirmed: yes\n" + rows +
                                "D*.ASC,solution,0.5\n",
                            "s"),
               RawDataError);
}

}  // namespace
}  // namespace vorlane::io
