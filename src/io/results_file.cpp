#include "io/results_file.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <optional>
#include <sstream>

#include "fit/batch_analysis.h"
#include "fit/concentration_fit.h"
#include "fit/one_angle.h"
#include "fit/zero_conc_line.h"
#include "io/raw_data_reader.h"
#include "io/standard_text.h"
#include "text/number_text.h"
#include "text/one_line.h"

namespace vorlane::io {

using text::DisplayForm;
using text::PrintForm;

namespace {

const std::string kStars(64, '*');
constexpr const char* kEol = "\r\n";

float ProductAsFloat(float a, float b) {
  return static_cast<float>(double{a} * double{b});
}

}  // namespace

std::string ResultsBlock(const AppState& s, std::string_view today) {
  const DataSet& d = s.data;
  std::string out;
  auto line = [&out](const std::string& text) { out += text + kEol; };

  line(kStars);
  line("Name of this File:  " + s.resultsFilePath);
  line("      Analyzed on:  " + std::string(today));
  // A file of another format is named with it; a raw data file's line stays as it always was.
  line("   Data File Name:  " + d.dataFileName +
       (d.format == "gal" ? std::string() : " (" + FormatName(d.format) + ")"));
  // The Debye plot at one angle measures no radius: its Rg fields stay empty, never a 0.
  const bool oneAngle = s.route && s.route->method == AngularMethod::OneAngle;
  line("       Fit method:  " +
       (oneAngle ? s.fitMethod + ", " +
                       fit::OneAngleRouteText(d, fit::OneAngleInForce(s), s.route->assumedRg)
                 : fit::FitMethodText(s)));
  line("  (dn/dc)/mL-g^-1:  " + DisplayForm(s.dnDc));
  line("Results:");
  line("~~~~~~~~");
  // A result that was not computed is left empty, never written as a 0: no Mw (and so no A2)
  // without dn/dc or a c/R(q=0) intercept, no Rg without a fit of the radii or the line.
  const bool mwComputed = s.mw != 0;
  line("                  Molecular Wt:  " + (mwComputed ? PrintForm(s.mw) : std::string()));
  line("                   Rg/Angstrom:  " +
       (oneAngle || s.rgZero == 0 ? std::string() : PrintForm(s.rgZero)));
  line("Virial Coefficient/mL-mol-g^-2:  " + (mwComputed ? PrintForm(s.a2) : std::string()));
  line(kStars);
  line("Parameters:");
  line("~~~~~~~~~~~");
  line("Start Time................................." + d.startTime);
  line("Start Date................................." + d.startDate);
  line("End Time..................................." + d.endTime);
  line("End Date..................................." + d.endDate);
  line(d.headerLine1);
  // The standard the ratios rest on goes with the free text, whose line is the file's own: the
  // layout of every other line stays as it is.
  std::string standard = StandardLine(d.standard);
  if (!standard.empty()) {
    standard = "Standard: " + standard + ".";
    for (const std::string& detail : StandardDetails(d.standard)) standard += " " + detail;
  }
  line(d.headerLine2 + (d.headerLine2.empty() || standard.empty() ? "" : "  ") +
       text::OneLine(standard));
  line("Operator..................................." + d.operatorName);
  line("Wavelength................................." + PrintForm(d.wavelength));
  line("Standard..................................." + d.standardName);
  line("Refractive Index of Standard..............." + PrintForm(d.standardRI));
  line("Refractive Index of Solvent................" + PrintForm(d.solventRI));
  line("Volume correction exponent................." + PrintForm(d.volumeExponent));
  line("Low temp..................................." + PrintForm(d.lowTemp));
  line("High temp.................................." + PrintForm(d.highTemp));
  line("Dark count................................." + PrintForm(d.darkCount));
  line("Intensity of Standard......................" + PrintForm(d.standardIntensity));
  line("Uncertainty of Intensity of Standard......." + PrintForm(d.standardIntensityErr));
  line("Angle at which Standard was Measured......." + PrintForm(d.standardAngle));
  line("Number of Angles..........................." + PrintForm(d.numAngles));
  line("Number of concentrations, including solvent" + PrintForm(d.numConcs));
  line(kStars);
  line("Angle, q, q2, RayleighFactor by increasing concentration");
  for (int a = 1; a <= d.numAngles; ++a) {
    std::string row =
        PrintForm(d.angleDeg[a]) + PrintForm(d.q[a]) + PrintForm(ProductAsFloat(d.q[a], d.q[a]));
    for (int c = 1; c < d.numConcs; ++c) row += PrintForm(d.rayleigh[c][a]);
    line(row);
  }
  line(kStars);
  line("Conc.(g/mL)  RgApp(Angstroms)  R(q=0) c/R(q=0) by increasing concentration");
  for (int c = 1; c < d.numConcs; ++c) {
    std::string row = PrintForm(d.conc[c]) + "  " +
                      (oneAngle ? std::string() : PrintForm(s.rgApp[c])) + "  " +
                      PrintForm(s.rq0[c]);
    // Beyond the float range there is no c/R to write, as the summary shows none.
    const std::optional<double> cOverR = fit::COverRAtZeroAngle(d, s.rq0, c);
    if (const std::optional<float> shown = cOverR ? text::ToFloat(*cOverR) : std::nullopt) {
      row += PrintForm(*shown);
    }
    line(row);
  }
  line(kStars);
  return out;
}

void WriteResultsFile(const AppState& state, std::string_view today, const StreamOpener& open) {
  AppendTextFile(state.resultsFilePath, ResultsBlock(state, today), open);
}

std::string TodayShortDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::ostringstream out;
  try {
    out.imbue(std::locale(""));
  } catch (const std::exception&) {
    // An unknown locale in the environment: fall back to the classic form.
  }
  out << std::put_time(&local, "%x");
  return out.str();
}

}  // namespace vorlane::io
