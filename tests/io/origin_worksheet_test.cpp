/*
 * Compares OriginWorksheet's text, CRLF line ends included, with literals for the data of one
 * fixture state. Both layouts open with the same header; the angle layout then adds q and its
 * square to each row, and the concentration layout swaps rows and columns.
 */
#include "io/origin_worksheet.h"

#include <gtest/gtest.h>

#include "io/writers_fixture.h"

namespace vorlane::io {
namespace {

// Numbers carry a blank on each side, and a fraction has no leading zero, as in " .25 ".
const std::string kHeader =
    "PS.GAL\r\nPS.GAL\r\n10:00\r\n1/2/2026\r\n11:00\r\n1/2/2026\r\n"
    "Polystyrene, \"narrow\"\r\nin toluene\r\nOP\r\n 6328 \r\nTOLUENE\r\n 1.496 \r\n 1.5 \r\n"
    " 0 \r\n 25 \r\n 25.5 \r\n 0 \r\n 113677 \r\n .25 \r\n 90 \r\n";

TEST(OriginWorksheet, AngleLayoutMatchesHandCheckedText) {
  EXPECT_EQ(OriginWorksheet(testing::WriterState().data, WorksheetLayout::ByAngle),
            kHeader +
                "c( 1 ) =  .001 \r\n"
                "c( 2 ) =  .002 \r\n"
                "Each row:  Angle, q, q^2, Excess Rayleigh Ratio by Ascending Conc.\r\n"
                " 30  1000  1000000  2.5E-06 -3E-06 \r\n"
                " 90  30000  9E+08  1.25E-06  .5 \r\n");
}

TEST(OriginWorksheet, ConcentrationLayoutMatchesHandCheckedText) {
  EXPECT_EQ(OriginWorksheet(testing::WriterState().data, WorksheetLayout::ByConc),
            kHeader +
                "Angle( 1 ) =  30 \r\n"
                "Angle( 2 ) =  90 \r\n"
                "Each row:  Conc., Rayleigh Ratio by Ascending Angle.\r\n"
                " .001  2.5E-06  1.25E-06 \r\n"
                " .002 -3E-06  .5 \r\n");
}

// Lowering numAngles leaves the second angle's values in the arrays, so rows must end by the
// count, not by the stored data.
TEST(OriginWorksheet, OneAngleGivesTwoNumbersPerConcentration) {
  DataSet d = testing::WriterState().data;
  d.numAngles = 1;
  const std::string text = OriginWorksheet(d, WorksheetLayout::ByConc);
  EXPECT_NE(text.find("Ascending Angle.\r\n .001  2.5E-06 \r\n .002 -3E-06 \r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace vorlane::io
