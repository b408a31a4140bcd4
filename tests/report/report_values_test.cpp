// The report's tables of the measurement and its parameters: each value under its own label, on a
// file whose values all differ, so that one taken for another shows.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include "io/raw_data_reader.h"
#include "report/analysis_report.h"
#include "support/gal_builder.h"

namespace vorlane::report {
namespace {

// The cell beside a label in the report's HTML; empty when the label is not there.
QString Beside(const QString& html, const QString& label) {
  const QRegularExpression row(QStringLiteral("<td>") + QRegularExpression::escape(label) +
                               QStringLiteral("</td><td>(.*?)</td>"));
  const QRegularExpressionMatch m = row.match(html);
  return m.hasMatch() ? m.captured(1) : QString();
}

TEST(ReportValues, EachHeaderValueStandsUnderItsOwnLabel) {
  testing::GalParams gal = testing::SmallGal();
  gal.operatorName = "OPX";
  gal.startDate = "3/4/2026";
  gal.startTime = "08:15:00";
  gal.endDate = "3/5/2026";
  gal.endTime = "17:45:00";
  gal.wavelength = 5145;
  gal.standardRI = 1.4969;
  gal.solventRI = 1.3331;
  gal.volumeExponent = 1;
  gal.lowTemp = 21.5;
  gal.highTemp = 23.25;
  gal.darkCount = 12.5;
  gal.standardIntensity = 1234;
  gal.standardIntensityErr = 7;
  gal.standardAngle = 88;
  std::istringstream in(testing::BuildGal(gal));
  AppState state;
  LoadDataSet(state, io::ReadRawData(in, "/data/REPORT.GAL", {}));
  ReportInput input;
  input.state = &state;
  input.version = QStringLiteral("test");
  const QString html = ReportHtml(input);

  const struct {
    const char* label;
    const char* value;
  } rows[] = {
      {"Started", "3/4/2026 08:15:00"},
      {"Ended", "3/5/2026 17:45:00"},
      {"Operator", "OPX"},
      {"Wavelength", "5145 \u00c5"},
      {"Standard", "TOLUENE"},
      {"Rayleigh ratio of the standard", "3.208E-05 cm\u207b\u00b9"},
      {"Reading of the standard", "1234 \u00b1 7 at 88\u00b0"},
      {"Refractive index of the standard / solvent", "1.4969 / 1.3331"},
      {"Volume exponent", "1"},
      {"Temperature", "21.5 to 23.25"},
      {"Dark count", "12.5"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(Beside(html, QString::fromUtf8(r.label)).toStdString(), r.value) << r.label;
  }
}

// The report names the standard in use with where its ratio came from and what it stood for, and
// the solvent's index checked, each under its own label.
TEST(ReportValues, TheStandardInUseAndTheSolventsIndexAreReported) {
  testing::GalParams gal = testing::SmallGal();
  gal.wavelength = 5145;
  std::istringstream in(testing::BuildGal(gal));
  AppState state;
  LoadDataSet(state, io::ReadRawData(in, "/data/REPORT.GAL", {}));
  state.data.solvent.sentence = "The file's n = 1.496 agrees with the library's 1.4960.";
  ReportInput input;
  input.state = &state;
  input.version = QStringLiteral("test");
  const QString html = ReportHtml(input);
  const std::string standard = Beside(html, QStringLiteral("The standard in use")).toStdString();
  EXPECT_EQ(standard.rfind("TOLUENE, 3.208E-05 cm^-1, from the built-in table of raw data files; "
                           "514.5 nm, 25 \u00b0C",
                           0),
            0u)
      << standard;
  EXPECT_NE(standard.find("<br>Under VV the ratio would be"), std::string::npos);
  EXPECT_NE(standard.find("<br>Its uncertainty: the library's for toluene: Takahashi"),
            std::string::npos)
      << standard;
  EXPECT_EQ(Beside(html, QStringLiteral("Solvent's refractive index")).toStdString(),
            "The file's n = 1.496 agrees with the library's 1.4960.");
}

}  // namespace
}  // namespace vorlane::report
