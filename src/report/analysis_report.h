// The record of an analysis as one PDF: the file and its header, the measurement, the screening,
// the route with each solution's fit, every plot of the route as vector drawings, the results
// with their standard errors, the global Zimm fit, the formalism comparison when there is one and
// the Monte Carlo uncertainty budget when one was run.
// Needs a QApplication (the plots are drawn by plot surfaces that are never shown).
#pragma once

#include <QDateTime>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fit/formalism_comparison.h"
#include "fit/monte_carlo.h"
#include "state/app_state.h"

class QPaintDevice;
class QPdfWriter;
class QTextDocument;

namespace vorlane::plot {
class PlotSurface;
}

namespace vorlane::report {

// The analysis repeated on inputs drawn within their uncertainties: how, and what it gave.
struct MonteCarloPart {
  fit::McSettings settings;
  fit::McResult result;
};

struct ReportInput {
  const AppState* state = nullptr;  // after the analysis: radii, extrapolations, Mw, dn/dc and
                                    // its uncertainty when known
  std::optional<fit::Comparison> comparison;
  std::optional<MonteCarloPart> monteCarlo;  // made from this analysis as it stands
  QString version;                           // of the program writing the report
  QDateTime written;
};

// The text pages as HTML, in the order they are printed.
QString ReportHtml(const ReportInput& input);

// The plots of the route, in the order they are printed: the three previews, the per-solution
// extrapolation to q = 0, Rg,app and c/R(q=0) against c, and the Zimm plot when Mw is known.
// Plots without anything to draw are left out.
std::vector<std::unique_ptr<plot::PlotSurface>> ReportPlots(const AppState& state);

// The page the report is printed on (A4 with its margins, at the plots' resolution), and the part
// of it the text takes above the footer, in the writer's pixels.
void SetUpReportPage(QPdfWriter& writer, int dpi);
QSizeF ReportTextPage(const QPdfWriter& writer);

// The text pages laid out for a device as they are printed, page by page.
std::unique_ptr<QTextDocument> ReportText(const ReportInput& input, QPaintDevice& device,
                                          const QSizeF& page);

// Writes the report through a temporary file that replaces path only when complete. False on
// failure, with error set to "Could not write <path>: <reason>.".
bool WriteReport(const ReportInput& input, const QString& path, QString* error);

// The name offered for the report: "<data file>-report.pdf" beside the data file.
std::string ReportFileName(const std::string& dataFilePath);

}  // namespace vorlane::report
