#include "io/measurement.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <variant>

#include "io/sha256.h"
#include "state/errors.h"
#include "support/gal_builder.h"
#include "text/number_text.h"

namespace vorlane::io {
namespace {

// A file source that counts how often each file is opened.
class CountingSource : public FileSource {
 public:
  void Add(const std::string& name, const std::string& bytes) { files_.Add(name, bytes); }
  SourceFile Open(const std::string& name) const override {
    ++opened[name];
    return files_.Open(name);
  }
  // Whether a file is there is no opening of it.
  bool Exists(const std::string& name) const override { return files_.Exists(name); }
  std::vector<SourceEntry> List(const std::string& dir) const override { return files_.List(dir); }
  mutable std::map<std::string, int> opened;

 private:
  MemorySource files_;
};

// A single-detector file in the instrument's layout, with the sections after the header and,
// where asked, the instrument's cumulant results.
std::string Correlator(const std::string& sample, double angle, double rate, double monitor,
                       double index = 1.496, bool cumulants = false) {
  char head[900];
  std::snprintf(head, sizeof head,
                "ALV-7004/USB\nDate :\t\"9/7/2022\"\nTime :\t\"5:42:59 PM\"\n"
                "Samplename : \t\"%s\"\nSampMemo(0) : \t\"\"\n"
                "Temperature [K] :\t     293.22784\nViscosity [cp]  :\t       0.58951\n"
                "Refractive Index:\t       %.5f\nWavelength [nm] :\t     632.80000\n"
                "Angle [\xB0]       :\t      %.5f\nDuration [s]    :\t        10\n"
                "Runs            :\t         2\nMode            :\t\"C-CH0/1+1/0\"\n"
                "MeanCR0 [kHz]   :\t     %.5f\nMeanCR1 [kHz]   :\t     %.5f\n"
                "MeanCR2 [kHz]   :\t       0.00000\nMeanCR3 [kHz]   :\t       0.00000\n\n",
                sample.c_str(), index, angle, rate * 1.2, rate * 0.8);
  std::string t = head;
  t += "\"Correlation\"\n";
  t += "  2.50000E-005\t  4.08594E-001\t  3.96514E-001\t  0.00000E+000\t  0.00000E+000\n";
  t += "  5.00000E-005\t  4.05733E-001\t  4.00011E-001\t  0.00000E+000\t  0.00000E+000\n";
  t += "  3.14573E+003\t -8.92993E-006\t  7.19326E-006\t  0.00000E+000\t  0.00000E+000\n\n";
  t += "\"Count Rate\"\n";
  t += "       0.03906\t     125.72604\t      91.82755\t     125.72604\t      91.82755\n";
  t += "       0.07813\t     123.98765\t      96.94044\t     123.98765\t      96.94044\n\n";
  char tail[64];
  std::snprintf(tail, sizeof tail, "Monitor Diode\t%.2f\n", monitor);
  t += tail;
  if (cumulants) {
    t += "\"Cumulant 1.Order [Det 1]\"\nGamma [1/ms]\t     2.36151E+000\n";
    t += "\"Cumulant 2.Order [Det 1]\"\nGamma [1/ms]\t     2.41000E+000\n";
    t += "Expansion Parameter \xB5"
         "2\t     3.10000E-001\n";
  }
  return t;
}

// The correlator file keeps what the instrument measured, typed: every channel's count rate,
// the correlation function with its lag times in seconds and every column, the count-rate trace,
// and the instrument's cumulant fits with their decay rates in 1/s.
TEST(Measurement, ACorrelatorFileKeepsItsSectionsAndTheInstrumentsCumulants) {
  std::istringstream in(Correlator("PS_1g_L", 90, 100, 1614849.31, 1.496, true));
  const Measurement m = ReadMeasurement(in, "one.ASC", {});
  EXPECT_EQ(m.format, "correlator");
  EXPECT_FALSE(m.data);
  ASSERT_TRUE(std::holds_alternative<CorrelatorFile>(m.carried));
  const CorrelatorFile& f = std::get<CorrelatorFile>(m.carried);
  EXPECT_EQ(f.date, "9/7/2022");
  EXPECT_EQ(f.time, "5:42:59 PM");
  EXPECT_EQ(f.viscosityCp, 0.58951);
  EXPECT_EQ(f.runs, 2);
  ASSERT_EQ(f.meanCountRates.size(), 4u);
  EXPECT_EQ(f.meanCountRates.at(0), 120);
  EXPECT_EQ(f.meanCountRates.at(1), 80);
  EXPECT_EQ(f.meanCountRates.at(3), 0);
  ASSERT_EQ(f.correlation.lagS.size(), 3u);
  EXPECT_DOUBLE_EQ(f.correlation.lagS[0], 2.5e-8);
  EXPECT_DOUBLE_EQ(f.correlation.lagS[2], 3.14573);
  ASSERT_EQ(f.correlation.channels.size(), 4u);
  EXPECT_EQ(f.correlation.channels[0][0], 0.408594);
  EXPECT_EQ(f.correlation.channels[1][2], 7.19326e-6);
  EXPECT_EQ(f.correlation.channels[0][2], -8.92993e-6);
  ASSERT_EQ(f.countRate.timeS.size(), 2u);
  EXPECT_EQ(f.countRate.timeS[1], 0.07813);
  EXPECT_EQ(f.countRate.channels[1][0], 91.82755);
  ASSERT_EQ(f.cumulants.size(), 2u);
  EXPECT_EQ(f.cumulants[0].order, 1);
  EXPECT_EQ(f.cumulants[0].detector, 1);
  EXPECT_DOUBLE_EQ(*f.cumulants[0].gammaPerS, 2361.51);
  EXPECT_FALSE(f.cumulants[0].mu2PerS2);
  EXPECT_EQ(f.cumulants[1].order, 2);
  EXPECT_DOUBLE_EQ(*f.cumulants[1].gammaPerS, 2410);
  EXPECT_DOUBLE_EQ(*f.cumulants[1].mu2PerS2, 3.1e5);
  EXPECT_EQ(f.cumulants[1].values.size(), 2u);
  // It is no data set: the callers that need one refuse it, saying what it is.
  EXPECT_THROW(TakeDataSet(Measurement(m)), RawDataError);
}

// A set and its files: a standard at 45 and 90 degrees (toluene), a solvent and two solutions,
// the one solution in a file whose name holds a comma.
void AddSet(CountingSource& files) {
  files.Add("tol_45.ASC", Correlator("toluene", 45, 60, 1600000));
  files.Add("tol_90.ASC", Correlator("toluene", 90, 42, 1610000));
  files.Add("solv.ASC", Correlator("solvent", 45, 20, 1605000, 1.405));
  files.Add("sol,1.ASC", Correlator("PS 1 mg/mL", 45, 70, 1590000, 1.405, true));
  files.Add("sol_2.ASC", Correlator("PS 2 mg/mL", 45, 120, 1620000, 1.405));
}

const char* const kSetText =
    "file,role,concentration_mg_per_ml\ntol_*.ASC,standard,\nsolv.ASC,solvent\n"
    "\"sol,1.ASC\",solution,1\nsol_2.ASC,solution,2\n";

// A set is read from the set file and a file source; each member is opened once, though the
// read also hashes it, and the measurement keeps every member with its role and what it holds.
TEST(Measurement, ASetOpensEachFileOnceAndKeepsItsMembersTyped) {
  CountingSource files;
  AddSet(files);
  std::istringstream in(kSetText);
  const Measurement m = ReadMeasurement(in, "/lab/set.csv", {}, std::nullopt, &files);
  for (const auto& [name, count] : files.opened) EXPECT_EQ(count, 1) << name;
  EXPECT_EQ(files.opened.size(), 5u);
  ASSERT_TRUE(m.data);
  EXPECT_EQ(m.data->format, "set");
  EXPECT_EQ(m.data->numAngles, 1);
  EXPECT_EQ(m.data->numConcs, 3);
  const MeasurementSet& set = std::get<MeasurementSet>(m.carried);
  ASSERT_EQ(set.members.size(), 5u);
  EXPECT_EQ(set.members[0].role, Role::Standard);
  EXPECT_EQ(set.members[2].role, Role::Solvent);
  EXPECT_EQ(set.members[3].file, "sol,1.ASC");
  EXPECT_EQ(set.members[3].role, Role::Solution);
  EXPECT_DOUBLE_EQ(set.members[3].concentration, 1e-3);
  EXPECT_EQ(set.members[3].measurement.cumulants.size(), 2u);
  EXPECT_EQ(set.members[3].measurement.temperatureK, 293.22784);
  EXPECT_EQ(set.members[3].measurement.correlation.channels.size(), 4u);
  // The hash is DataFileSha256's of the same files.
  EXPECT_EQ(m.sha256, DataFileSha256(kSetText, "/lab/set.csv", files));
}

// --inspect reads the set once and shows it from the one measurement.
TEST(Measurement, InspectingASetOpensEachFileOnce) {
  CountingSource files;
  AddSet(files);
  std::istringstream in(kSetText);
  const Measurement m = ReadMeasurement(in, "/lab/set.csv", {}, std::nullopt, &files);
  std::map<std::string, int> afterRead = files.opened;
  // What the batch tool prints comes from m alone.
  EXPECT_EQ(FormatName(m.data->format), "a measurement set of correlator files");
  EXPECT_EQ(files.opened, afterRead);
}

// The formats are tried in one order, each recognised by its content; the raw data file takes
// what no other claims.
TEST(Measurement, TheReaderTableRecognisesEachFormatByItsContent) {
  const std::pair<std::string, const char*> cases[] = {
      {"file,role,concentration\nx.ASC,standard\n", "set"},
      {"Date/Time,3/2/2026 9:05:11 AM\n", "goniometer-export"},
      {Correlator("PS", 90, 100, 1), "correlator"},
      {"# standard: toluene\nangle_deg,conc_g_per_ml,intensity\n", "open-table"},
      {testing::BuildGal(testing::SmallGal()), "gal"},
      {"anything else", "gal"},
  };
  for (const auto& [text, format] : cases) EXPECT_STREQ(FormatOf(text).name, format) << text;
  std::vector<std::string> names;
  for (const FormatReader& r : FormatReaders()) names.push_back(r.name);
  EXPECT_EQ(names, (std::vector<std::string>{"set", "goniometer-export", "correlator", "open-table",
                                             "gal"}));
}

// Another format's values are rounded as the raw data file it stands for would hold them: to
// nine significant digits, then to a float. Random values with seventeen digits read from an
// open table give the very floats a raw data file with their nine digits gives.
TEST(Measurement, AnOpenTablesNumbersAreTheFloatsOfTheirNineDigits) {
  std::mt19937 draw(20260105u);
  std::uniform_real_distribution<double> unit(0, 1);
  const auto full = [](double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return std::string(buf);
  };
  int tables = 0;
  for (int trial = 0; trial < 300; ++trial) {
    testing::GalParams g;
    g.fileName = "t.csv";
    g.headerLine1 = "random";
    g.headerLine2 = "Read from an open table";
    g.operatorName = "";
    g.startTime = g.startDate = g.endTime = g.endDate = "";
    g.lowTemp = g.highTemp = 0;
    const double nm = 400 + 400 * unit(draw);
    g.wavelength = nm * 10;
    g.standardRI = 1.3 + 0.3 * unit(draw);
    g.solventRI = 1.3 + 0.3 * unit(draw);
    g.standardIntensity = 100 + 1e5 * unit(draw);
    g.standardIntensityErr = 10 * unit(draw);
    g.standardAngle = 60 + 60 * unit(draw);
    g.darkCount = 5 * unit(draw);
    g.concs = {0};
    for (int c = 1; c <= 4; ++c) g.concs.push_back(c * 1e-4 + 0.9e-4 * unit(draw));
    for (int a = 0; a < 6; ++a) g.angles.push_back(20 + 25 * a + 20 * unit(draw));
    g.readings.assign(g.concs.size(), {});
    std::string table =
        "# wavelength_nm: " + full(nm) + "\n# solvent_ri: " + full(g.solventRI) +
        "\n# standard: toluene\n# standard_ri: " + full(g.standardRI) +
        "\n# standard_rayleigh: 1.25e-5\n# standard_reading: " + full(g.standardIntensity) +
        "\n# standard_reading_err: " + full(g.standardIntensityErr) +
        "\n# standard_angle_deg: " + full(g.standardAngle) +
        "\n# dark_count: " + full(g.darkCount) +
        "\n# text: random\nangle_deg,conc_g_per_ml,intensity\n";
    for (size_t a = 0; a < g.angles.size(); ++a) {
      for (size_t c = 0; c < g.concs.size(); ++c) {
        const double reading = 200 + 300 * c + 50 * unit(draw);
        g.readings[c].push_back(reading);
        table +=
            full(g.angles[a]) + "," + full(g.concs[c]) + "," + text::NineDigits(reading) + "\n";
      }
    }
    std::istringstream tableIn(table), galIn(testing::BuildGal(g));
    DataSet fromTable = ReadRawData(tableIn, "t.csv", {});
    const DataSet fromGal = ReadRawData(galIn, "t.GAL", {}, GivenStandard{std::nullopt, 1.25e-5f});
    // The numbers alike; what each records of the ratio's source is its own (the table's own
    // ratio, the one given to the raw data file).
    EXPECT_EQ(fromTable.standard.origin, StandardOrigin::File);
    EXPECT_EQ(fromGal.standard.origin, StandardOrigin::Given);
    fromTable.format = fromGal.format;
    fromTable.standard = fromGal.standard;
    EXPECT_EQ(fromTable, fromGal) << table;
    ++tables;
  }
  EXPECT_EQ(tables, 300);
}

// The digest given piece by piece is that of the whole; with and without the processor's SHA
// instructions alike.
TEST(Sha256Pieces, GiveTheDigestOfTheWhole) {
  std::mt19937 draw(7);
  for (size_t size : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 127u, 128u, 1000u, 70000u}) {
    std::string bytes(size, '\0');
    for (char& ch : bytes) ch = static_cast<char>(draw());
    Sha256 pieces;
    size_t at = 0;
    while (at < bytes.size()) {
      const size_t n = std::min<size_t>(bytes.size() - at, draw() % 150);
      pieces.Add(std::string_view(bytes).substr(at, n));
      at += n;
    }
    const std::string whole = Sha256Hex(bytes);
    EXPECT_EQ(pieces.Hex(), whole) << size;
    EXPECT_EQ(PortableSha256Hex(bytes), whole) << size;
  }
}

}  // namespace
}  // namespace vorlane::io
