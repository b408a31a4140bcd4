#include "optics/standards_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorlane::optics {
namespace {

using Kind = StandardsFileError::Kind;

StandardsTable Read(const std::string& text) {
  std::istringstream in(text);
  return ReadStandards(in, "lab.csv");
}

// A laboratory's file as people write them: a byte-order mark, CRLF, comments between rows,
// columns in their own order and case, a quoted source with a comma and a quote in it, the
// optional uncertainty given for one row only, and a standard that is not toluene.
const std::string kLabFile =
    "\xEF\xBB\xBF# Our standards, checked 2025-03\r\n"
    "Name, Geometry, Wavelength_nm, Temperature_C, Ratio_cm-1, Source, Relative_Uncertainty\r\n"
    "TOLUENE, VU, 532, 25, 2.803e-5, \"goniometer export, \"\"calibration liquid\"\"\", 0.03\r\n"
    "\r\n"
    "# the HeNe line\r\n"
    "toluene, vv, 632.8, 20, 1.02E-05, own calibration against benzene,\r\n"
    "Toluene, VU, 532.5, 25.8, 2.811e-5, own calibration,\r\n"
    "Ludox TM-50, VV, 532, 25, 4.1e-4, batch 17 certificate,\r\n";

TEST(StandardsFile, ReadsALaboratorysFile) {
  const StandardsTable t = Read(kLabFile);
  EXPECT_EQ(t.label, "lab.csv");
  ASSERT_EQ(t.rows.size(), 4u);
  const LabStandard& a = t.rows[0];
  EXPECT_EQ(a.name, "TOLUENE");
  EXPECT_EQ(a.geometry, Geometry::VU);
  EXPECT_EQ(a.wavelengthNm, 532);
  EXPECT_EQ(a.temperatureC, 25);
  EXPECT_DOUBLE_EQ(a.ratio, 2.803e-5);
  EXPECT_EQ(a.source, "goniometer export, \"calibration liquid\"");
  EXPECT_EQ(a.relativeUncertainty, 0.03);
  EXPECT_EQ(a.line, 3);
  const LabStandard& b = t.rows[1];
  EXPECT_EQ(b.geometry, Geometry::VV);
  EXPECT_DOUBLE_EQ(b.ratio, 1.02e-5);
  EXPECT_EQ(b.relativeUncertainty, std::nullopt);
  EXPECT_EQ(b.line, 6);
  EXPECT_EQ(t.rows[3].name, "Ludox TM-50");
  EXPECT_EQ(t.rows[3].line, 8);
}

TEST(StandardsFile, RefusesBadRowsNamingLineAndItem) {
  const std::string head = "# lab\nname,wavelength_nm,temperature_c,geometry,ratio_cm-1,source";
  const std::string good = "toluene,532,25,VU,2.803e-5,export";
  struct Case {
    std::string text;
    Kind kind;
    int line;
    std::string item;
    std::string says;
  };
  const std::vector<Case> cases = {
      {head + "\n" + good + "\ntoluene,532,25,VU,2.8e-5\n", Kind::ItemCount, 4, "",
       "lab.csv, line 4: 5 items where the header names 6."},
      {head + "\n" + good + "\ntoluene,532,25,VU,2.8e-5,\"open\n", Kind::BadQuote, 4, "item 6",
       "not closed"},
      {head + "\n" + good + "\ntoluene,532,25,VU,2.8e-5,\"a\" b\n", Kind::BadQuote, 4, "item 6",
       "text after the closing quote"},
      {head + "\n" + good + "\n ,532,25,VU,2.8e-5,x\n", Kind::Missing, 4, "name", "empty"},
      {head + "\n" + good + "\ntoluene,532,25,VU,2.8e-5,\n", Kind::Missing, 4, "source",
       "a ratio needs its source"},
      {head + "\n" + good + "\ntoluene,,25,VU,2.8e-5,x\n", Kind::Missing, 4, "wavelength_nm",
       "empty"},
      {head + "\n" + good + "\ntoluene,532 nm,25,VU,2.8e-5,x\n", Kind::BadNumber, 4,
       "wavelength_nm", "lab.csv, line 4, wavelength_nm: \"532 nm\" is not a number."},
      {head + "\n" + good + "\ntoluene,532,25,VU,n/a,x\n", Kind::BadNumber, 4, "ratio_cm-1",
       "\"n/a\" is not a number"},
      {head + "\n" + good + "\ntoluene,5320,25,VU,2.8e-5,x\n", Kind::OutOfRange, 4, "wavelength_nm",
       "5320 nm is outside 200\u20132000 nm (in \u00c5?)"},
      {head + "\n" + good + "\ntoluene,532,298.15,VU,2.8e-5,x\n", Kind::OutOfRange, 4,
       "temperature_c", "(in K?)"},
      {head + "\n" + good + "\ntoluene,532,25,VU,2.803,x\n", Kind::OutOfRange, 4, "ratio_cm-1",
       "no liquid's Rayleigh ratio"},
      {head + "\n" + good + "\ntoluene,532,25,VU,0,x\n", Kind::OutOfRange, 4, "ratio_cm-1",
       "no liquid's Rayleigh ratio"},
      {head + ",relative_uncertainty\n" + good + ",\ntoluene,488,25,VU,4e-5,x,3\n",
       Kind::OutOfRange, 4, "relative_uncertainty", "0.02 for 2 %"},
      {head + "\n" + good + "\ntoluene,532,25,HV,2.8e-5,x\n", Kind::BadGeometry, 4, "geometry",
       "\"HV\" is not VV, VU or VH"},
      {head + "\n" + good + "\nToluene,532,25,vu,2.9e-5,other\n", Kind::Repeated, 4, "",
       "is given on line 3 already"},
      {"name,wavelength_nm,temperature_c,geometry,ratio,source\n" + good + "\n", Kind::BadHeader, 1,
       "item 5", "\"ratio\" is no column of a standards file"},
      {"name,wavelength_nm,geometry,ratio_cm-1,source\n", Kind::BadHeader, 1, "temperature_c",
       "the header has no such column"},
      {"name,wavelength_nm,temperature_c,geometry,ratio_cm-1,source,Name\n", Kind::BadHeader, 1,
       "name", "named twice"},
      {"# only a comment\n\n", Kind::BadHeader, 2, "", "no header line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Read(c.text);
      ADD_FAILURE() << "read";
    } catch (const StandardsFileError& e) {
      EXPECT_EQ(e.kind(), c.kind) << e.what();
      EXPECT_EQ(e.line(), c.line) << e.what();
      EXPECT_EQ(e.item(), c.item) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(StandardsFile, FileWrapper) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") /
                       "optics_standards_file_test";
  fs::create_directories(dir);
  const fs::path file = dir / "lab.csv";
  std::ofstream(file, std::ios::binary) << kLabFile;
  const StandardsTable t = ReadStandardsFile(file.string());
  EXPECT_EQ(t.label, file.string());
  EXPECT_EQ(t.rows.size(), 4u);

  for (const fs::path& bad : {dir / "missing.csv", dir}) {
    try {
      ReadStandardsFile(bad.string());
      ADD_FAILURE() << bad;
    } catch (const StandardsFileError& e) {
      EXPECT_EQ(e.kind(), Kind::CannotOpen);
      EXPECT_EQ(std::string(e.what()).rfind(bad.string() + ": ", 0), 0u) << e.what();
    }
  }
  fs::remove_all(dir);
}

// The laboratory's own value wins where one of its rows matches; otherwise the library's for
// toluene; otherwise none. Each time the account says which.
TEST(StandardsFile, LookupPrefersTheLaboratory) {
  const StandardsTable lab = Read(kLabFile);
  struct Case {
    std::string name;
    double nm;
    double c;
    Geometry g;
    std::optional<Origin> origin;  // nullopt: no value
    double value;                  // for the laboratory's
    std::string says;
  };
  const std::vector<Case> cases = {
      {"Toluene", 532, 25, Geometry::VU, Origin::Laboratory, 2.803e-5,
       "The laboratory's value for toluene VU at 532 nm, 25 \u00b0C: lab.csv, line 3"},
      // Within 1 nm and 1 °C of two rows: the nearer one.
      {"toluene", 532.4, 25.7, Geometry::VU, Origin::Laboratory, 2.811e-5, "line 7"},
      {"TOLUENE", 533, 24, Geometry::VU, Origin::Laboratory, 2.803e-5, "line 3"},
      {"Toluene", 633, 20.5, Geometry::VV, Origin::Laboratory, 1.02e-5, "line 6"},
      // The right wavelength and temperature, the wrong geometry: the library's VV.
      {"Toluene", 532, 25, Geometry::VV, Origin::Library, 0,
       "No row of lab.csv has toluene VV at 532 nm, 25 \u00b0C within 1 nm and 1 \u00b0C "
       "(nearest: line 3, 532 nm, 25 \u00b0C, VU); the library's value"},
      {"Toluene", 532, 27, Geometry::VU, Origin::Library, 0, "nearest: line 7"},
      {"Toluene", 530.9, 25, Geometry::VU, Origin::Library, 0, "the library's value"},
      {"ludox tm 50", 532, 25.5, Geometry::VV, Origin::Laboratory, 4.1e-4, "line 8"},
      {"Benzene", 532, 25, Geometry::VV, std::nullopt, 0,
       "lab.csv has no row for benzene; the library has a Rayleigh ratio for toluene only."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.nm) + " " + std::to_string(c.c));
    const RatioLookup r = LookupStandardRatio(lab, c.name, c.nm, c.c, c.g);
    EXPECT_NE(r.account.find(c.says), std::string::npos) << r.account;
    ASSERT_EQ(r.ratio.has_value(), c.origin.has_value()) << r.account;
    if (!r.ratio) continue;
    EXPECT_EQ(r.ratio->origin, *c.origin);
    if (*c.origin == Origin::Laboratory) {
      EXPECT_DOUBLE_EQ(r.ratio->value, c.value);
      EXPECT_NE(r.ratio->source.find("(lab.csv, line"), std::string::npos);
    } else {
      EXPECT_EQ(r.ratio->value, TolueneRayleighRatio(c.nm, c.c, c.g).value);
    }
  }
  // The laboratory's uncertainty travels with its value.
  EXPECT_EQ(LookupStandardRatio(lab, "toluene", 532, 25, Geometry::VU).ratio->relativeUncertainty,
            0.03);
  // A request without a wavelength is refused whoever would answer it.
  EXPECT_THROW(LookupStandardRatio(lab, "ludox tm 50", 0, 25, Geometry::VV), std::invalid_argument);
  // Without a laboratory file, the library's toluene.
  const RatioLookup none = LookupStandardRatio({}, "toluene", 532, 25, Geometry::VU);
  EXPECT_EQ(none.ratio->origin, Origin::Library);
  EXPECT_NE(none.account.find("No laboratory standards are given"), std::string::npos);
}

}  // namespace
}  // namespace vorlane::optics
