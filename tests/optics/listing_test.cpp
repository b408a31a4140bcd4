/*
 * Checks the JSON and text listings of the optics library, partly against direct calls to the
 * library's functions and partly against literal values. Both tests pass in the one-row laboratory
 * table from Lab, then call the listing without a table to see that section become null in JSON
 * and vanish from the text.
 */
#include "optics/listing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "optics/solvents.h"
#include "optics/toluene_rayleigh.h"

namespace vorlane::optics {
namespace {

StandardsTable Lab() {
  std::istringstream in(
      "name,wavelength_nm,temperature_c,geometry,ratio_cm-1,source,relative_uncertainty\n"
      "Toluene,532,25,VU,2.803e-5,goniometer export,0.025\n");
  return ReadStandards(in, "lab.csv");
}

TEST(Listing, JsonHoldsEveryStandardAndSolvent) {
  const StandardsTable lab = Lab();
  const nlohmann::json j = LibraryListingJson(&lab);

  const nlohmann::json& toluene = j.at("rayleighRatios").at("toluene");
  const std::vector<double> nm = {405, 488, 514.5, 532, 632.8, 660, 690};
  // Fatal on purpose: operator[] on a const json array does not check bounds, so the loop needs
  // the size settled first.
  ASSERT_EQ(toluene.at("byWavelength").size(), nm.size());
  for (size_t i = 0; i < nm.size(); ++i) {
    const nlohmann::json& row = toluene.at("byWavelength")[i];
    EXPECT_EQ(row.at("wavelength_nm"), nm[i]);
    // Exact equality holds because the expected ratio comes from the same library function, at 25
    // °C; the geometry's name serves as the JSON key.
    for (Geometry g : {Geometry::VV, Geometry::VU, Geometry::VH}) {
      EXPECT_EQ(row.at(std::string(GeometryName(g))).get<double>(),
                TolueneRayleighRatio(nm[i], 25, g).value);
    }
    // Warnings must be present at 405 nm and absent elsewhere: 405 lies 15 nm below the 420–700 nm
    // range, and the other six wavelengths lie inside it.
    EXPECT_EQ(row.at("warnings").empty(), nm[i] != 405) << nm[i];
  }
  EXPECT_EQ(toluene.at("byTemperature").size(), 3u);
  EXPECT_EQ(toluene.at("relativeUncertainty"), 0.04);
  EXPECT_NE(toluene.at("uncertaintyBasis").get<std::string>().find("12.6 %"), std::string::npos);
  EXPECT_EQ(toluene.at("depolarisationRatio").at("points")[2].at("rho_v"), 0.310);
  EXPECT_EQ(toluene.at("wavelengthLaw").at("range_nm"), nlohmann::json({420, 700}));

  const nlohmann::json& rows = j.at("laboratoryStandards").at("rows");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("ratio_cm-1"), 2.803e-5);
  EXPECT_EQ(rows[0].at("relativeUncertainty"), 0.025);
  // The key stays in place with a null value when no table is given; at() would throw if it were
  // left out.
  EXPECT_TRUE(LibraryListingJson().at("laboratoryStandards").is_null());

  const nlohmann::json& solvents = j.at("solvents");
  ASSERT_EQ(solvents.size(), AllSolvents().size());
  for (const nlohmann::json& s : solvents) {
    const std::optional<Solvent> solvent = FindSolvent(s.at("name").get<std::string>());
    ASSERT_TRUE(solvent) << s.at("name");
    // Null must coincide with the library having no value at 532 nm and 25 °C, so a solvent
    // without data is neither dropped nor given a number.
    EXPECT_EQ(s.at("refractiveIndex").is_null(), !RefractiveIndex(*solvent, 532, 25))
        << s.at("name");
    EXPECT_EQ(s.at("viscosity").is_null(), !Viscosity(*solvent, 25)) << s.at("name");
  }
  // The tabulated points as the reference gives them, parentheses kept as a mark.
  const nlohmann::json& benzene = solvents[3].at("refractiveIndex").at("points");
  // Solvents and their points are picked by position here, so inserting one earlier in the listing
  // shifts these indices.
  EXPECT_EQ(solvents[3].at("name"), "benzene");
  EXPECT_EQ(benzene[0].at("n"), 1.5276);
  EXPECT_TRUE(benzene[0].at("outsideSourceRange").get<bool>());
  EXPECT_FALSE(benzene[1].at("outsideSourceRange").get<bool>());
  const nlohmann::json& chloroform = solvents[5].at("viscosity").at("points");
  EXPECT_EQ(chloroform[6].at("eta_mPa_s"), 0.3935);
  EXPECT_TRUE(chloroform[6].at("outsideSourceRange").get<bool>());
  EXPECT_EQ(solvents[0].at("refractiveIndex").at("range_c"), nlohmann::json({15, 40}));
  EXPECT_TRUE(solvents[1].at("refractiveIndex").at("range_c").is_null());  // water: 25 °C only
}

TEST(Listing, TextNamesFormulasTablesAndSources) {
  const StandardsTable lab = Lab();
  const std::string t = LibraryListingText(&lab);
  // Neighbouring literals with no comma between them join into one expected string, as the three
  // pieces of the laboratory row do. The parenthesised 1.5276 and 0.3935 are the points flagged
  // outsideSourceRange in the JSON.
  for (const char* expected : {
           "(660 nm/\u03bb)^4.17",
           "405 nm, 25 \u00b0C:  VV 6.480\u00d710\u207b\u2075  VU 8.722\u00d710\u207b\u2075",
           "(15 nm below the 420\u2013700 nm",
           "relative standard uncertainty 4 %",
           "Takahashi",
           "(1 + cos\u00b2\u03b8)/2",
           "Toluene VU at 532 nm, 25 \u00b0C: 2.803\u00d710\u207b\u2075 cm\u207b\u00b9 \u00b1 2.5 "
           "%; "
           "goniometer export (line 2)",
           "n = 1.474775 + 0.00699031/\u03bb\u00b2 + 0.00021776/\u03bb\u2074",
           "405 nm (1.5276), 488 nm 1.5092",
           "60 \u00b0C (0.3935)",
           "Samoc",
           "Moreels",
           "Daimon & Masumura",
           "Li et al. 2022",
           "Santos",
           "Sotiriadou",
           "P\u00e1tek",
           "CRC Handbook",
           "Nikam & Kharat",
       }) {
    EXPECT_NE(t.find(expected), std::string::npos) << expected << "\n" << t;
  }
  for (Solvent s : AllSolvents()) {
    // The leading spaces and "(names: " tie the match to the solvent's own entry, since a bare
    // name could also turn up in a source or a table.
    EXPECT_NE(t.find("  " + std::string(SolventName(s)) + " (names: "), std::string::npos);
  }
  EXPECT_EQ(LibraryListingText().find("Laboratory standards"), std::string::npos);
}

}  // namespace
}  // namespace vorlane::optics
