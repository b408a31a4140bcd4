#include "report/analysis_report.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "batch/dls_inputs.h"
#include "batch/dls_state.h"
#include "dls/words.h"
#include "fit/batch_analysis.h"
#include "fit/concentration_fit.h"
#include "fit/one_angle.h"
#include "fit/uncertainty.h"
#include "fit/zero_conc_line.h"
#include "geometry/dls_plots.h"
#include "geometry/formalism_plot.h"
#include "geometry/preview_math.h"
#include "geometry/zimm_geometry.h"
#include "io/raw_data_reader.h"
#include "io/standard_text.h"
#include "plot/palette.h"
#include "plot/plot_export.h"
#include "plot/plot_surface.h"
#include "plot/plot_words.h"
#include "plot/qt_text.h"
#include "text/number_text.h"
#include "text/value_with_error.h"

namespace vorlane::report {

namespace {

using plot::FillStyle;
using plot::PaletteColour;
using plot::PlotSurface;

using plot::Q;

QString Esc(const std::string& s) {
  return Q(s).toHtmlEscaped();
}

QString Shown(float v) {
  return Q(text::DisplayForm(v));
}

QString AngleText(const DataSet& d, int a) {
  return QStringLiteral("%1 (%2\u00b0)").arg(a).arg(Shown(d.angleDeg[a]));
}

// ---------------------------------------------------------------------------------------------
// Text.

QString Row(std::initializer_list<QString> cells, bool head = false) {
  const QString tag = head ? QStringLiteral("th") : QStringLiteral("td");
  QString row = QStringLiteral("<tr>");
  for (const QString& cell : cells) row += QStringLiteral("<%1>%2</%1>").arg(tag, cell);
  return row + QStringLiteral("</tr>");
}

QString Table(const QString& rows) {
  return QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\" border=\"0\">") + rows +
         QStringLiteral("</table>");
}

QString Heading(const QString& text) {
  return QStringLiteral("<h2>") + text.toHtmlEscaped() + QStringLiteral("</h2>");
}

QString Quoted(double value, const std::optional<double>& error, const char* unit) {
  return Q(text::ValueWithError(value, error)).toHtmlEscaped() + QLatin1Char(' ') +
         QString::fromUtf8(unit);
}

QString HeaderSection(const DataSet& d) {
  QString rows;
  const auto item = [&](const char* name, const QString& value) {
    rows += Row({QString::fromUtf8(name), value});
  };
  item("Data file name in the header", Esc(d.dataFileName));
  item("Header", Esc(d.headerLine1) + QStringLiteral("<br>") + Esc(d.headerLine2));
  item("Started", Esc(d.startDate + " " + d.startTime));
  item("Ended", Esc(d.endDate + " " + d.endTime));
  item("Operator", Esc(d.operatorName));
  return Heading(QStringLiteral("The measurement")) + Table(rows);
}

QString ParameterSection(const DataSet& d) {
  QString rows;
  const auto item = [&](const char* name, const QString& value) {
    rows += Row({QString::fromUtf8(name), value});
  };
  item("Wavelength", Shown(d.wavelength) + QStringLiteral(" \u00c5"));
  item("Standard", Esc(d.standardName));
  item("Rayleigh ratio of the standard",
       Shown(d.standardRayleigh) + QStringLiteral(" cm\u207b\u00b9"));
  // Where that ratio came from, with the measurement's polarisation and temperature.
  if (const std::string line = io::StandardLine(d.standard); !line.empty()) {
    QString standard = Esc(line);
    for (const std::string& detail : io::StandardDetails(d.standard)) {
      standard += QStringLiteral("<br>") + Esc(detail);
    }
    if (d.standard.relativeUncertainty && !d.standard.uncertaintyBasis.empty()) {
      standard += QStringLiteral("<br>") + Esc("Its uncertainty: " + d.standard.uncertaintyBasis);
    }
    item("The standard in use", standard);
  }
  if (const std::string solvent = io::SolventLine(d.solvent); !solvent.empty()) {
    item("Solvent's refractive index", Esc(solvent));
  }
  item("Reading of the standard",
       Shown(d.standardIntensity) +
           (d.standardIntensityErr > 0 ? QStringLiteral(" \u00b1 ") + Shown(d.standardIntensityErr)
                                       : QString()) +
           QStringLiteral(" at ") + Shown(d.standardAngle) + QStringLiteral("\u00b0"));
  item("Refractive index of the standard / solvent",
       Shown(d.standardRI) + QStringLiteral(" / ") + Shown(d.solventRI));
  item("Volume exponent", QString::number(d.volumeExponent));
  item("Temperature", Shown(d.lowTemp) + QStringLiteral(" to ") + Shown(d.highTemp));
  item("Dark count", Shown(d.darkCount));
  QString angles;
  for (int a = 1; a <= LastAngle(d); ++a) {
    angles += (a > 1 ? QStringLiteral(", ") : QString()) + Shown(d.angleDeg[a]);
  }
  item("Angles (\u00b0)", angles);
  QString concs;
  for (int c = 1; c <= LastSolution(d); ++c) {
    concs += (c > 1 ? QStringLiteral(", ") : QString()) + Shown(d.conc[c]);
  }
  item("Concentrations (g/mL)", concs);
  return Heading(QStringLiteral("Measurement parameters")) + Table(rows);
}

QString ScreeningSection(const DataSet& d) {
  QString rows;
  for (int c = 1; c <= LastSolution(d); ++c) {
    QStringList deleted;
    QStringList setAside;
    int live = 0;
    for (int a = 1; a <= LastAngle(d); ++a) {
      if (d.excluded[c][a]) {
        setAside << AngleText(d, a);
      } else if (d.intensity[c][a] < 0) {
        deleted << AngleText(d, a);
      } else {
        ++live;
      }
    }
    if (deleted.isEmpty() && setAside.isEmpty()) continue;
    QString what = live == 0 ? QStringLiteral("the whole concentration")
                             : QStringLiteral("angles ") + deleted.join(QStringLiteral(", "));
    if (deleted.isEmpty()) what.clear();
    if (!setAside.isEmpty()) {
      what += (what.isEmpty() ? QString() : QStringLiteral("; ")) +
              QStringLiteral("set aside as equal to the solvent's reading: ") +
              setAside.join(QStringLiteral(", "));
    }
    rows += Row({QStringLiteral("Concentration %1 (%2 g/mL)").arg(c).arg(Shown(d.conc[c])), what});
  }
  const QString body =
      rows.isEmpty()
          ? QStringLiteral("<p>No reading was deleted.</p>")
          : QStringLiteral("<p>Deleted readings, by concentration and angle:</p>") + Table(rows);
  return Heading(QStringLiteral("Screening")) + body;
}

// How Rg was taken: from the zero-concentration line (its values at c = 0 by angle, its fit) or
// from the apparent radii, with the recommended line beside them as a cross-check; and why the
// two routes differ.
QString ZeroConcPart(const AppState& s) {
  const bool inUse = s.route && s.route->rgFrom == RgRoute::ZeroConc;
  if (!inUse && s.rgvsCOrder < 1) return {};
  const std::optional<fit::ZeroConcLine> used = fit::ZeroConcLineInUse(s);
  const fit::ZeroConcLine line = used ? *used : fit::RecommendedZeroConcLine(s.data, 1);
  QString html = inUse ? QStringLiteral("<p><b>Rg from the zero-concentration line</b>: ")
                       : QStringLiteral(
                             "<p>Rg from the apparent radii against c. Beside it, the "
                             "zero-concentration line (cross-check): ");
  html += Esc(fit::LineDescription(line));
  if (line.rg > 0) {
    html += QStringLiteral(", Rg = ") +
            Q(text::ValueWithError(line.rg, line.rgErr)).toHtmlEscaped() +
            QStringLiteral(" \u00c5");
  } else {
    html += QStringLiteral(", no Rg: ") + Esc(line.fitted ? line.noRgReason : line.message);
  }
  const std::string intercept = fit::InterceptText(fit::InterceptDifference(line, s.cOverRZero));
  if (!intercept.empty()) html += QStringLiteral("; ") + Esc(intercept);
  html += QStringLiteral(".</p>");
  QString values = Row(
      {QStringLiteral("Angle"), QStringLiteral("c/R at c = 0"), QStringLiteral("Concentrations")},
      true);
  for (const fit::ZeroConcPoint& p : line.points) {
    values += Row({AngleText(s.data, p.angle),
                   p.cOverR ? Q(text::ValueWithError(*p.cOverR, p.cOverRErr)).toHtmlEscaped()
                            : QStringLiteral("left out: ") + Esc(p.leftOut),
                   QString::number(p.nConcs)});
  }
  html += Table(values);
  if (!inUse) {
    const fit::TwoStepUncertainties u = fit::ComputeUncertainties(s, s.rgvsCOrder, 0);
    const std::string differ = fit::RgDisagreement(s.rgZero, u.rgZeroErr, line);
    if (!differ.empty()) html += QStringLiteral("<p>") + Esc(differ) + QStringLiteral("</p>");
  }
  const std::string curvature = fit::RgAppCurvatureOf(s).sentence;
  if (!curvature.empty()) html += QStringLiteral("<p>") + Esc(curvature) + QStringLiteral("</p>");
  return html;
}

QString RouteSection(const AppState& s) {
  const DataSet& d = s.data;
  const std::optional<Route>& route = s.route;
  const bool debye = route && route->method == fit::AngularMethod::Debye;
  QString rows =
      Row({QStringLiteral("c (g/mL)"), QStringLiteral("Angles fitted"), QStringLiteral("Order"),
           QStringLiteral("Rg,app (\u00c5)"), QStringLiteral("c/R(q=0)")},
          true);
  const bool oneAngle = route && route->method == fit::AngularMethod::OneAngle;
  for (int c = 1; c <= LastSolution(d); ++c) {
    QString range = QStringLiteral("-");
    QString order = QStringLiteral("-");
    QString rg = QStringLiteral("none");
    if (oneAngle) {
      // The one angle each c/R was taken at; no radius is measured there.
      if (s.rq0[c] != 0) range = AngleText(d, s.guinierLow[c]);
      rg = QStringLiteral("not measured");
      if (s.rgAppReason[c] != fit::kRgNotMeasured && !s.rgAppReason[c].empty()) {
        rg = QStringLiteral("none: ") + Esc(s.rgAppReason[c]);
      }
    } else if (s.rgApp[c] > 0) {
      if (debye) {
        range = QStringLiteral("all live");
        order = QStringLiteral("grid");
      } else {
        range = QStringLiteral("%1 to %2")
                    .arg(AngleText(d, s.guinierLow[c]), AngleText(d, s.guinierHigh[c]));
        order = QString::number(s.angularOrder[c]);
      }
      rg = s.rgAppErr[c] > 0 ? Q(text::ValueWithError(s.rgApp[c], s.rgAppErr[c])).toHtmlEscaped()
                             : Shown(s.rgApp[c]);
    } else if (!s.rgAppReason[c].empty()) {
      rg = QStringLiteral("none: ") + Esc(s.rgAppReason[c]);
    }
    const std::optional<double> cr = fit::COverRAtZeroAngle(d, s.rq0, c);
    rows += Row({Shown(d.conc[c]), range, order, rg,
                 cr ? Shown(static_cast<float>(*cr)) : QStringLiteral("-")});
  }
  QString intro = route ? QStringLiteral(
                              "<p>Extrapolation to q = 0 by the <b>%1</b> method; "
                              "Rg,app against c of order %2, c/R(q=0) against c of "
                              "order %3.</p>")
                              .arg(Esc(fit::MethodName(route->method)))
                              .arg(s.rgvsCOrder)
                              .arg(s.ivsCOrder)
                        : QStringLiteral("<p>No extrapolation to q = 0 was made.</p>");
  if (oneAngle) {
    const int angle = fit::OneAngleInForce(s);
    intro = QStringLiteral("<p>The <b>Debye plot at one angle</b>: ") +
            Esc(fit::OneAngleRouteText(d, angle, s.route->assumedRg)) +
            QStringLiteral(". c/R(q=0) against c of order %1. ").arg(s.ivsCOrder) +
            Esc(fit::kRgNotMeasured) + QStringLiteral(".</p>");
  }
  if (debye) {
    intro += QStringLiteral(
                 "<p>Debye grid: Rg from %1 to %2 \u00c5 in steps of %3 \u00c5, "
                 "R(q=0) within \u00b1%4 %.</p>")
                 .arg(Shown(s.smallRg), Shown(s.largeRg), Shown(s.rgStep), Shown(s.intBand));
  }
  return Heading(QStringLiteral("Route")) + intro + Table(rows) + ZeroConcPart(s);
}

QString ResultsSection(const AppState& s) {
  const float dnDcErr = s.dnDcErr;
  const fit::TwoStepUncertainties u = fit::ComputeUncertainties(s, s.rgvsCOrder, s.ivsCOrder);
  QString rows;
  if (s.rgZero != 0) {
    rows += Row({QStringLiteral("Rg"), Quoted(s.rgZero, u.rgZeroErr, "\u00c5"),
                 QStringLiteral("(%1)").arg(Shown(s.rgZero))});
  }
  if (s.mw != 0) {
    rows += Row({QStringLiteral("Mw"), Quoted(s.mw, u.mwErr, "g/mol"),
                 QStringLiteral("(%1)").arg(Shown(s.mw))});
    rows += Row({QStringLiteral("A2"), Quoted(s.a2, u.a2Err, "mL mol g\u207b\u00b2"),
                 QStringLiteral("(%1)").arg(Shown(s.a2))});
  }
  QString html = Heading(QStringLiteral("Results"));
  if (rows.isEmpty()) return html + QStringLiteral("<p>No results were formed.</p>");
  html += Table(rows);
  html += s.mw != 0
              ? QStringLiteral("<p>dn/dc = %1 mL/g%2; optical constant K = %3.</p>")
                    .arg(Shown(s.dnDc),
                         dnDcErr > 0 ? QStringLiteral(" \u00b1 ") + Shown(dnDcErr) : QString(),
                         Shown(s.opticalK))
              : QStringLiteral("<p>Mw and A2 need dn/dc.</p>");
  html +=
      QStringLiteral(
          "<p>Each value is rounded to its standard error's two significant digits, the full value "
          "in brackets. The errors come from the scatter about the straight-line fits%1; the "
          "Rayleigh ratio of the standard, the concentrations and the refractive index are not "
          "included.</p>")
          .arg(u.dnDcIncluded ? QStringLiteral(" and the dn/dc uncertainty") : QString());
  if (u.rgZeroErrIsGridFloor && s.rgZero != 0) {
    html += QStringLiteral("<p>The error of Rg: ") + Esc(fit::GridFloorNote(u)) +
            QStringLiteral(".</p>");
  }
  return html;
}

// The hydrodynamic radius and ρ from the correlation functions, and each measurement's fit.
QString DlsSection(const AppState& s) {
  QString html = Heading(QStringLiteral("Dynamic light scattering"));
  dls::DlsAnalysis a;
  try {
    a = batch::DlsAnalysisOf(s);
  } catch (const std::invalid_argument& e) {
    return html + QStringLiteral("<p>") + Esc(e.what()) + QStringLiteral("</p>");
  }
  for (const std::string& line : batch::DlsResultLines(a)) {
    html += QStringLiteral("<p>") + Esc(line) + QStringLiteral("</p>");
  }
  const DlsChoices& c = a.choices;
  html += QStringLiteral("<p>") +
          Esc("Cumulants of order " + std::to_string(c.order) +
              " of ln(g2 - 1), the window while g2 - 1 stays above " + dls::Num(c.fraction) +
              " of β; " + a.pdiConvention +
              (c.setAside.empty()
                   ? std::string()
                   : " Set aside: " + std::to_string(c.setAside.size()) +
                         (c.setAside.size() == 1 ? " measurement." : " measurements."))) +
          QStringLiteral("</p>");
  QString rows = Row({QStringLiteral("Measurement"), QStringLiteral("Angle"),
                      QString::fromUtf8("Γ (s⁻¹)"), QStringLiteral("PDI"), QString::fromUtf8("β"),
                      QStringLiteral("Rh,app (nm)"), QStringLiteral("Use")},
                     true);
  for (const dls::DlsMeasurement& m : a.measurements) {
    const dls::CumulantFit& f = m.cumulants;
    const QString dash = QStringLiteral("-");
    std::string use = m.setAside ? "set aside" : m.counted ? "counted" : "not counted";
    if (!m.Flag().empty()) use += "; " + m.Flag();
    rows +=
        Row({Esc(m.Name()), Esc(text::DisplayForm(m.angleDeg) + "°"),
             f.fitted ? Esc(dls::Num(f.gamma, 4)) : dash, f.fitted ? Esc(dls::Num(f.pdi, 2)) : dash,
             f.fitted ? Esc(dls::Num(f.beta, 3)) : dash,
             f.fitted && m.rhApp > 0 ? Esc(dls::Num(m.rhApp * 1e9, 3)) : dash, Esc(use)});
  }
  return html + Table(rows);
}

QString GlobalSection(const AppState& s) {
  const float dnDcErr = s.dnDcErr;
  const bool withK = s.mw != 0 && s.opticalK != 0;
  const fit::GlobalZimmFit g = fit::FitGlobalZimm(s.data, withK ? s.opticalK : 0, s.dnDc, dnDcErr);
  QString rows;
  if (g.rg) rows += Row({QStringLiteral("Rg"), Quoted(*g.rg, g.rgErr, "\u00c5")});
  if (g.mw) rows += Row({QStringLiteral("Mw"), Quoted(*g.mw, g.mwErr, "g/mol")});
  if (g.a2) rows += Row({QStringLiteral("A2"), Quoted(*g.a2, g.a2Err, "mL mol g\u207b\u00b2")});
  QString html = Heading(QStringLiteral("Global Zimm fit (cross-check)")) +
                 QStringLiteral(
                     "<p>One plane c/R = \u03b1 + \u03b2 q\u00b2 + \u03b3 c through "
                     "all %1 live readings.</p>")
                     .arg(g.nPoints);
  if (!rows.isEmpty()) html += Table(rows);
  if (!g.message.empty()) html += QStringLiteral("<p>") + Esc(g.message) + QStringLiteral("</p>");
  return html;
}

// Kept on one line: a value with its error, a name of two words.
QString Whole(const QString& escaped) {
  return QString(escaped).replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
}

// The rows of each route under a line of its own; each value whole on its line, so that the
// columns are as wide as their values and a row cannot break across a page. The results' own
// route is marked, and the recommended one when it is another.
QString ComparisonSection(const fit::Comparison& comparison, const AppState& s) {
  constexpr int kColumns = 7;
  const int used = fit::RowInUse(comparison, s);
  const int recommended = comparison.recommended;
  QString rows = QStringLiteral("<thead>") +
                 Row({QString(), QStringLiteral("Method"), Whole(QStringLiteral("Rg (Å)")),
                      Whole(QStringLiteral("Mw (g/mol)")), Whole(QStringLiteral("A2 (mL mol g⁻²)")),
                      Whole(QStringLiteral("q Rg max")), QStringLiteral("Points")},
                     true) +
                 QStringLiteral("</thead>");
  const auto cell = [](bool present, float v, const std::optional<double>& e) {
    return present ? Whole(Q(text::ValueWithError(v, e)).toHtmlEscaped()) : QStringLiteral("-");
  };
  std::optional<fit::RgRoute> group;
  for (size_t i = 0; i < comparison.rows.size(); ++i) {
    const fit::ComparisonRow& row = comparison.rows[i];
    if (group != row.route.rgFrom) {
      group = row.route.rgFrom;
      rows += QStringLiteral("<tr><td colspan=\"%1\"><i>%2</i></td></tr>")
                  .arg(kColumns)
                  .arg(row.route.rgFrom == fit::RgRoute::ZeroConc
                           ? QStringLiteral("Rg from the zero-concentration line")
                           : QStringLiteral("Rg from the apparent radii against c"));
    }
    const int index = static_cast<int>(i);
    const QString mark = index == used          ? QStringLiteral("\u2192")
                         : index == recommended ? QStringLiteral("*")
                                                : QString();
    rows += Row({mark, Whole(Esc(fit::RowName(row))), cell(row.rgFitted, row.rgZero, row.rgZeroErr),
                 cell(row.resultsComputed, row.mw, row.mwErr),
                 cell(row.resultsComputed, row.a2, row.a2Err), QString::number(row.qRgMax, 'f', 2),
                 QString::number(row.nPoints)});
  }
  QString legend;
  if (used >= 0) {
    legend = QStringLiteral(
                 "\u2192 marks the formalism, order and route of Rg that gave the results "
                 "above") +
             (used == recommended ? QStringLiteral(", which is also the one recommended.")
                                  : QStringLiteral("."));
  } else {
    legend = QStringLiteral(
        "No row is the route of the results above (another order, or the Debye plot at one "
        "angle).");
  }
  if (recommended >= 0 && used != recommended) {
    legend += QStringLiteral(" * marks the one recommended.");
  }
  legend += QStringLiteral(
      " The polynomial formalisms fit each concentration over angles chosen from the data, the "
      "Debye grid over every live angle; then Rg,app and c/R(q=0) against c of first order.");
  QString html = Heading(QStringLiteral("Comparison of formalisms")) + Table(rows) +
                 QStringLiteral("<p>") + legend.toHtmlEscaped() + QStringLiteral("</p>");
  for (const fit::ComparisonRow& row : comparison.rows) {
    if (!row.rgZeroErrIsGridFloor) continue;
    html += QStringLiteral("<p>") + Esc(fit::RowName(row)) + QStringLiteral(", the error of Rg: ") +
            Esc(row.rgZeroErrNote) + QStringLiteral(".</p>");
  }
  if (recommended >= 0) {
    html += QStringLiteral("<p>Recommended: ") + Esc(comparison.reason) + QStringLiteral("</p>");
  }
  if (!comparison.curvature.sentence.empty()) {
    html += QStringLiteral("<p>") + Esc(comparison.curvature.sentence) + QStringLiteral("</p>");
  }
  return html;
}

// An interval kept on one line, its ends rounded where the median and its sd are.
QString Interval(double low, double high, const fit::McSummary& m) {
  return Q(text::IntervalWithError(low, high, m.median, m.sd))
      .toHtmlEscaped()
      .replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
}

QString MonteCarloSection(const AppState& s, const MonteCarloPart& mc) {
  const fit::McResult& r = mc.result;
  QString html = Heading(QStringLiteral("Monte Carlo uncertainty budget"));
  html += QStringLiteral(
              "<p>The analysis above repeated on %1 sets of inputs drawn at random within their "
              "uncertainties (seed %2): the same route, angles and orders, fits against c and "
              "dn/dc. Each result is the median \u00b1 the standard deviation of the draws, with "
              "the intervals that hold the middle 68 % and 95 % of them.</p>")
              .arg(r.draws)
              .arg(mc.settings.seed);

  QString inputs = Row({QStringLiteral("Source"), QStringLiteral("Uncertainty (1 sd)")}, true);
  for (int i = 0; i < fit::kMcSources; ++i) {
    const auto source = static_cast<fit::McSource>(i);
    const QString value = Q(fit::McSourceUncertainty(source, s.data, mc.settings, r));
    inputs += Row({Q(fit::McSourceLabel(source)).toHtmlEscaped(),
                   r.included[static_cast<size_t>(i)]
                       ? value.toHtmlEscaped()
                       : value.toHtmlEscaped() + QStringLiteral(" (not included)")});
  }
  html += Table(inputs);
  if (!mc.settings.rayleighRelSource.empty()) {
    html += QStringLiteral("<p>") +
            Esc("The standard's Rayleigh ratio: " + mc.settings.rayleighRelSource + ".") +
            QStringLiteral("</p>");
  }

  struct Quantity {
    const char* name;
    const char* unit;
    const fit::McQuantity* values;
  };
  std::vector<Quantity> quantities;
  if (r.mw.summary) quantities.push_back({"Mw", "g/mol", &r.mw});
  quantities.push_back({"Rg", "\u00c5", &r.rgZero});
  if (r.a2.summary) quantities.push_back({"A2", "mL mol g\u207b\u00b2", &r.a2});
  QString rows = Row({QStringLiteral("Result"), QStringLiteral("Median \u00b1 sd"),
                      QStringLiteral("68 % interval"), QStringLiteral("95 % interval")},
                     true);
  // The units go with the names, so that the values keep to one line each.
  for (const Quantity& q : quantities) {
    const QString name =
        QStringLiteral("%1 (%2)").arg(QString::fromUtf8(q.name), QString::fromUtf8(q.unit));
    if (!q.values->summary) {
      rows += Row({name, QStringLiteral("no draw gave it"), QString(), QString()});
      continue;
    }
    const fit::McSummary& m = *q.values->summary;
    rows += Row({name, Q(text::ValueWithError(m.median, m.sd)).toHtmlEscaped(),
                 Interval(m.p16, m.p84, m), Interval(m.p2_5, m.p97_5, m)});
  }
  html += Table(rows);

  if (r.failed == 0) {
    html += QStringLiteral("<p>None of the %1 draws failed.</p>").arg(r.draws);
  } else {
    QStringList why;
    for (const auto& [reason, count] : r.FailuresByCount()) {
      why << QStringLiteral("%1 \u00d7 %2").arg(count).arg(Esc(reason));
    }
    html += QStringLiteral("<p>%1 of the %2 draws failed and are left out: %3.</p>")
                .arg(r.failed)
                .arg(r.draws)
                .arg(why.join(QStringLiteral("; ")));
  }
  if (!r.readingsWithoutResiduals.empty()) {
    QStringList concs;
    for (int c : r.readingsWithoutResiduals) {
      concs << QStringLiteral("%1 (%2 g/mL)").arg(c).arg(Shown(s.data.conc[c]));
    }
    const bool one = concs.size() == 1;
    html += QStringLiteral(
                "<p>The readings of concentration%1 %2 could not be drawn: %3 no spare points to "
                "give %4 scatter.</p>")
                .arg(one ? QString() : QStringLiteral("s"), concs.join(QStringLiteral(", ")),
                     one ? QStringLiteral("its fit has") : QStringLiteral("their fits have"),
                     one ? QStringLiteral("its") : QStringLiteral("their"));
  }

  // Each source's share of each result's variance, from the source drawn alone.
  QString budget = QStringLiteral("<tr><th>Share of the variance</th>");
  for (const Quantity& q : quantities) {
    budget += QStringLiteral("<th>") + QString::fromUtf8(q.name) + QStringLiteral("</th>");
  }
  budget += QStringLiteral("</tr>");
  for (int i = 0; i < fit::kMcSources; ++i) {
    const auto source = static_cast<fit::McSource>(i);
    budget += QStringLiteral("<tr><td>") + Q(fit::McSourceLabel(source)).toHtmlEscaped() +
              QStringLiteral("</td>");
    for (const Quantity& q : quantities) {
      QString cell = QStringLiteral("not included");
      if (r.included[static_cast<size_t>(i)]) {
        cell = QStringLiteral("-");
        for (const fit::McShare& share : q.values->budget) {
          if (share.source == source) cell = Q(fit::McShareText(share.share));
        }
      }
      budget += QStringLiteral("<td>") + cell.toHtmlEscaped() + QStringLiteral("</td>");
    }
    budget += QStringLiteral("</tr>");
  }
  html += QStringLiteral(
              "<p>Budget: each source drawn alone as many times; its share is the "
              "variance it gives over the sum of those of every source included.</p>") +
          Table(budget);
  return html;
}

// ---------------------------------------------------------------------------------------------
// Plots.

constexpr QSize kPlotSize(700, 430);

std::unique_ptr<PlotSurface> NewPlot(const char* name) {
  auto surface = std::make_unique<PlotSurface>();
  surface->setObjectName(QLatin1String(name));
  surface->resize(kPlotSize);
  plot::ApplyPlotWords(*surface);
  return surface;
}

// One colour per solution, the same in every plot of the report and named in its legend; the
// palette's light greys and yellow would vanish on white paper, so they come last.
QColor ConcColour(int c) {
  static constexpr int kOrder[] = {1, 2, 4, 5, 6, 3, 8, 9, 12, 13, 10, 11, 14, 7};
  constexpr int kCount = static_cast<int>(std::size(kOrder));
  return PaletteColour(kOrder[(std::max(c, 1) - 1) % kCount]);
}

// The plots whose colours stand for the solutions.
bool ColoursBySolution(const PlotSurface& surface) {
  for (const char* name :
       {"picAngDep", "picConcDep", "picGuinier", "picDebye", "picRoute", "picZimm"}) {
    if (surface.objectName() == QLatin1String(name)) return true;
  }
  return false;
}

// Padded range of the values; 0..1 when there are none.
std::pair<double, double> Padded(double low, double high, double fraction = 0.08) {
  if (!(low <= high) || !std::isfinite(low) || !std::isfinite(high)) return {0, 1};
  const double pad = high > low ? fraction * (high - low) : std::max(1e-12, 0.1 * std::fabs(high));
  return {low - pad, high + pad};
}

void Dot(PlotSurface& p, double x, double y, double radius, const QColor& colour, bool filled) {
  p.SetFillStyle(filled ? FillStyle::Solid : FillStyle::Transparent);
  p.SetFillColour(colour);
  p.Circle(x, y, radius, colour);
}

void Curve(PlotSurface& p, const std::vector<std::pair<double, double>>& points,
           const QColor& colour) {
  for (size_t i = 1; i < points.size(); ++i) {
    p.Line(points[i - 1].first, points[i - 1].second, points[i].first, points[i].second, colour);
  }
}

// c/R against an abscissa of each reading, live readings filled, deleted ones open and grey.
template <class XOf>
std::unique_ptr<PlotSurface> PreviewPlot(const DataSet& d, const char* name, double xMax, XOf xOf) {
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (int c = 1; c <= LastSolution(d); ++c) {
    for (int a = 1; a <= LastAngle(d); ++a) {
      if (d.excluded[c][a] || !(d.cOverR[c][a] > 0)) continue;
      low = std::min(low, double{d.cOverR[c][a]});
      high = std::max(high, double{d.cOverR[c][a]});
    }
  }
  if (!(low <= high)) return nullptr;
  auto p = NewPlot(name);
  const auto [bottom, top] = Padded(low, high);
  p->SetScale(0, top, xMax, bottom);
  const double radius = xMax / 200;
  for (int c = 1; c <= LastSolution(d); ++c) {
    for (int a = 1; a <= LastAngle(d); ++a) {
      if (d.excluded[c][a] || !(d.cOverR[c][a] > 0)) continue;
      const bool live = d.intensity[c][a] >= 0;
      Dot(*p, xOf(c, a), d.cOverR[c][a], radius, live ? ConcColour(c) : QColor(150, 150, 150),
          live);
    }
  }
  return p;
}

std::unique_ptr<PlotSurface> IsinPlot(const DataSet& d) {
  const geometry::IsinRatios r = geometry::ComputeIsinRatios(d);
  if (r.status != geometry::IsinRatios::Status::Computed || LastAngle(d) < 1) return nullptr;
  double low = 0.95, high = 1.05;
  for (int a = 1; a <= LastAngle(d); ++a) {
    if (!std::isfinite(r.ratios[a])) continue;
    low = std::min(low, double{r.ratios[a]});
    high = std::max(high, double{r.ratios[a]});
  }
  auto p = NewPlot("picISin");
  const auto [left, right] = Padded(d.angleDeg[1], d.angleDeg[LastAngle(d)], 0.05);
  const auto [bottom, top] = Padded(low, high, 0.05);
  p->SetScale(left, top, right, bottom);
  p->Line(left, 1, right, 1, QColor(150, 150, 150));
  for (int a = 1; a <= LastAngle(d); ++a) {
    Dot(*p, d.angleDeg[a], r.ratios[a], (right - left) / 200, PaletteColour(1), true);
  }
  return p;
}

std::unique_ptr<PlotSurface> RoutePlot(const AppState& s) {
  const std::optional<geometry::FormalismPlot> f = geometry::MakeRoutePlot(s);
  if (!f || f->points.empty()) return nullptr;
  // A plot is made only on a route.
  const AngularMethod method = s.route->method;
  const char* name = method == fit::AngularMethod::Guinier ? "picGuinier"
                     : method == fit::AngularMethod::Debye ? "picDebye"
                                                           : "picRoute";
  auto p = NewPlot(name);
  if (p->Caption().isEmpty()) {
    p->SetCaption(Q(std::string(fit::MethodName(method)) + " extrapolation to q = 0"));
    p->SetAxisCaptions(QStringLiteral("q\u00b2 / 10\u00b9\u2070 cm\u207b\u00b2"), Q(f->yCaption));
    p->SetShowsTicks(true);
  }
  p->SetScale(0, f->yMax, f->xMax, f->yMin);
  const double radius = f->xMax / 200;
  for (const geometry::FormalismPlot::Point& point : f->points) {
    Dot(*p, point.x, point.y, radius, ConcColour(point.conc), point.fitted);
  }
  p->SetDrawWidth(2);
  for (const geometry::FormalismPlot::Curve& curve : f->curves) {
    std::vector<std::pair<double, double>> line;
    for (const auto& point : curve.points) line.emplace_back(point.x, point.y);
    Curve(*p, line, ConcColour(curve.conc));
  }
  return p;
}

std::vector<std::pair<double, double>> CurvePoints(const fit::ConcFitOutcome& outcome) {
  std::vector<std::pair<double, double>> line;
  for (const fit::PlotPoint& point : outcome.curve) line.emplace_back(point.x, point.y);
  return line;
}

// Rg,app or c/R(q=0) against c with its fit of the order in force.
template <class Value, class Fit>
std::unique_ptr<PlotSurface> ConcPlot(const AppState& s, const char* name,
                                      const fit::AxisLimits& limits, int16_t order, Value value,
                                      Fit fitIt) {
  const DataSet& d = s.data;
  std::vector<std::pair<double, double>> points;
  for (int c = 1; c <= LastSolution(d); ++c) {
    if (const std::optional<double> v = value(c)) points.emplace_back(d.conc[c], *v);
  }
  if (points.empty()) return nullptr;
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (const auto& [x, y] : points) {
    low = std::min(low, y);
    high = std::max(high, y);
  }
  FitPoints scratch;
  FitCoefficients coef{};
  FitMatrix matrix{};
  fit::ConcFitOutcome outcome;
  if (order >= 1) outcome = fitIt(order, limits, scratch, coef, matrix);
  const std::vector<std::pair<double, double>> curve =
      outcome.status == fit::ConcFitOutcome::Status::Fitted && order >= 1
          ? CurvePoints(outcome)
          : std::vector<std::pair<double, double>>{};
  for (const auto& [x, y] : curve) {
    if (x < 0 || !std::isfinite(y)) continue;
    low = std::min(low, y);
    high = std::max(high, y);
  }
  auto p = NewPlot(name);
  const auto [bottom, top] = Padded(low, high, 0.15);
  const double right = limits.xMax > 0 ? limits.xMax : 1.3 * double{d.maxConc};
  p->SetScale(0, top, right > 0 ? right : 1, bottom);
  p->SetDrawWidth(2);
  Curve(*p, curve, PaletteColour(0));
  p->SetDrawWidth(1);
  const double radius = (right > 0 ? right : 1) / 160;
  for (const auto& [x, y] : points) Dot(*p, x, y, radius, PaletteColour(1), true);
  return p;
}

std::unique_ptr<PlotSurface> RgPlot(const AppState& s) {
  const fit::AxisLimits limits = fit::RgVsCLimits(s.data, s.rgApp);
  return ConcPlot(
      s, "picRgvsC", limits, s.rgvsCOrder,
      [&](int c) -> std::optional<double> {
        if (!(s.rgApp[c] > 0)) return std::nullopt;
        return double{s.rgApp[c]};
      },
      [&](int16_t order, const fit::AxisLimits& l, FitPoints& points, FitCoefficients& coef,
          FitMatrix& matrix) {
        return fit::RgVsCFit(s.data, s.rgApp, order, l.xMin, l.xMax, points, coef, matrix);
      });
}

std::unique_ptr<PlotSurface> COverRPlot(const AppState& s) {
  const fit::AxisLimits limits = fit::COverRVsCLimits(s.data, s.rq0);
  return ConcPlot(
      s, "picIvsC", limits, s.ivsCOrder,
      [&](int c) { return fit::COverRAtZeroAngle(s.data, s.rq0, c); },
      [&](int16_t order, const fit::AxisLimits& l, FitPoints& points, FitCoefficients& coef,
          FitMatrix& matrix) {
        return fit::COverRVsCFit(s.data, s.rq0, order, l.xMin, l.xMax, points, coef, matrix);
      });
}

std::unique_ptr<PlotSurface> ZimmPlot(const AppState& state) {
  if (!geometry::ZimmHasModel(state.mw) || !(state.opticalK > 0)) return nullptr;
  AppState s = state;
  s.scaleConst = geometry::ZimmScaleConst(s.data);
  const geometry::ZimmLimits limits =
      geometry::ZimmPlotLimits(s.data, s.opticalK, s.scaleConst, geometry::ZimmXReach::Load);
  auto p = NewPlot("picZimm");
  const double xMin = limits.xMin / geometry::kZimmXUnit;
  const double xMax = limits.xMax / geometry::kZimmXUnit;
  p->SetScale(xMin, limits.yMax, xMax, limits.yMin);
  const double dataRadius = (xMax - xMin) / 220;
  for (const geometry::ZimmDataPoint& point :
       geometry::ZimmDataPoints(s.data, s.opticalK, s.scaleConst)) {
    // The Zimm window colours solution c with palette colour c + 1.
    Dot(*p, point.centre.x, point.centre.y, dataRadius, ConcColour(point.paletteColour - 1), true);
  }
  const double marker = geometry::ZimmMarkerRadius(limits.xMin / geometry::kZimmXUnit,
                                                   limits.xMax / geometry::kZimmXUnit);
  const auto draw = [&](const std::optional<geometry::ZimmModelLine>& line, const QColor& colour) {
    if (!line) return;
    std::vector<std::pair<double, double>> points{{line->extrapolated.x, line->extrapolated.y}};
    for (const geometry::ZimmPoint& step : line->steps) points.emplace_back(step.x, step.y);
    Curve(*p, points, colour);
    Dot(*p, line->extrapolated.x, line->extrapolated.y, marker, colour, false);
  };
  for (int c = 1; c <= LastSolution(s.data); ++c) {
    draw(geometry::ZimmConcLine(s, c), PaletteColour(0));
  }
  for (int a = 1; a <= LastAngle(s.data); ++a) {
    draw(geometry::ZimmAngleLine(s, a), QColor(120, 120, 120));
  }
  return p;
}

// ---------------------------------------------------------------------------------------------
// Pages.

// The solutions' colours, right-aligned on the caption's line: a dot and the concentration each.
void DrawLegend(QPainter& painter, const DataSet& d, double width) {
  painter.save();
  QFont small = painter.font();
  small.setPointSizeF(7.5);
  painter.setFont(small);
  const QFontMetricsF metrics(small, painter.device());
  const double dot = metrics.height() * 0.6;
  std::vector<std::pair<QString, QColor>> items;
  double total = 0;
  for (int c = 1; c <= LastSolution(d); ++c) {
    const QString label = Shown(d.conc[c]);
    items.emplace_back(label, ConcColour(c));
    total += dot + 4 + metrics.horizontalAdvance(label) + 10;
  }
  const QString unit = QStringLiteral("g/mL");
  total += metrics.horizontalAdvance(unit);
  double x = std::max(0.0, width - total);
  const double base = metrics.ascent() + 2;
  painter.setRenderHint(QPainter::Antialiasing, true);
  for (const auto& [label, colour] : items) {
    painter.setPen(colour);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(x, base - metrics.ascent() / 2 - dot / 2, dot, dot));
    x += dot + 4;
    painter.setPen(Qt::black);
    painter.drawText(QPointF(x, base), label);
    x += metrics.horizontalAdvance(label) + 10;
  }
  painter.drawText(QPointF(x, base), unit);
  painter.restore();
}

constexpr int kPlotsPerPage = 2;
// Under each page's body, in device pixels.
constexpr double kFooterHeight = 24;

QString Footer(const ReportInput& input, int page, int pages) {
  return QStringLiteral("Vorlane %1 \u2014 %2 \u2014 page %3 of %4")
      .arg(input.version, input.written.toString(QStringLiteral("yyyy-MM-dd HH:mm")))
      .arg(page)
      .arg(pages);
}

}  // namespace

QString ReportHtml(const ReportInput& input) {
  const AppState& s = *input.state;
  const QString file = QFileInfo(Q(s.dataFilePath)).absoluteFilePath().toHtmlEscaped();
  // A hair of letter spacing keeps "fi" and "fl" as two letters, so that text copied or searched
  // in the PDF reads as typed.
  QString html = QStringLiteral(
      "<html><head><style>h1 { font-size: 16pt; } h2 { font-size: 12pt; margin-top: 14px; } "
      "h1, h2, p, td, th { letter-spacing: 0.1px; } "
      "th { text-align: left; } td, th { padding-right: 10px; }</style></head><body>");
  html += QStringLiteral("<h1>Light scattering analysis of %1</h1>")
              .arg(QFileInfo(Q(s.dataFilePath)).fileName().toHtmlEscaped());
  const QString format =
      s.data.format == "gal"
          ? QString()
          : Q(" (" + io::FormatName(s.data.format) + ", read as the raw data file it stands for)")
                .toHtmlEscaped();
  html += QStringLiteral("<p>File: %1%2<br>Written by Vorlane %3 on %4.</p>")
              .arg(file, format, input.version.toHtmlEscaped(),
                   input.written.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
  html += HeaderSection(s.data);
  html += ParameterSection(s.data);
  html += ScreeningSection(s.data);
  html += RouteSection(s);
  html += ResultsSection(s);
  html += GlobalSection(s);
  if (batch::HasCorrelation(s.dlsInputs)) html += DlsSection(s);
  if (input.comparison) html += ComparisonSection(*input.comparison, s);
  if (input.monteCarlo) html += MonteCarloSection(s, *input.monteCarlo);
  html += QStringLiteral("<p>The plots of the analysis follow.</p></body></html>");
  return html;
}

namespace {

// The correlogram that stands for the set, Γ against q² and D against c.
std::vector<std::unique_ptr<PlotSurface>> DlsPlots(const AppState& s) {
  std::vector<std::unique_ptr<PlotSurface>> plots;
  dls::DlsAnalysis a;
  try {
    a = batch::DlsAnalysisOf(s);
  } catch (const std::invalid_argument&) {
    return plots;
  }
  const QColor grey(150, 150, 150), red(200, 0, 0);
  const auto marks = [&](PlotSurface& p, const std::vector<geometry::PlotPoint>& points,
                         double radius, const QColor& colour) {
    for (const geometry::PlotPoint& pt : points) {
      const QColor c = pt.marked ? grey : colour;
      if (pt.yErr > 0) p.Line(pt.x, pt.y - pt.yErr, pt.x, pt.y + pt.yErr, c);
      Dot(p, pt.x, pt.y, radius, c, !pt.marked);
    }
  };
  const auto lines = [](PlotSurface& p, const std::vector<geometry::PlotLine>& ls,
                        const QColor& colour) {
    for (const geometry::PlotLine& l : ls) p.Line(l.x1, l.y1, l.x2, l.y2, colour);
  };
  if (const std::optional<size_t> typical = batch::TypicalMeasurement(a)) {
    const dls::DlsMeasurement& m = a.measurements[*typical];
    const geometry::CorrelogramPlot g = geometry::CorrelogramGeometry(m);
    auto p = NewPlot("picCorrelogram");
    p->SetCaption(Q("Correlogram of " + m.Name() + " at " + text::DisplayForm(m.angleDeg) +
                    "° with its cumulant fit"));
    p->SetAxisCaptions(QStringLiteral("lag / s"), QStringLiteral("g2 - 1"));
    p->SetShowsTicks(true);
    p->SetLogAxes({true, false});
    p->SetScale(g.box.left, g.box.top, g.box.right, g.box.bottom);
    marks(*p, g.channels, g.markRadius * 0.6, PaletteColour(1));
    p->SetDrawWidth(2);
    lines(*p, g.fit, red);
    p->SetDrawWidth(1);
    plots.push_back(std::move(p));
  }
  const geometry::LinePlot q2 = geometry::RateAgainstQ2Geometry(a);
  if (!a.concentrations.empty()) {
    auto p = NewPlot("picGammaQ2");
    p->SetCaption(QString::fromUtf8("Γ against q² per concentration"));
    p->SetAxisCaptions(QString::fromUtf8("q² / µm⁻²"), QString::fromUtf8("Γ / s⁻¹"));
    p->SetShowsTicks(true);
    p->SetScale(q2.box.left, q2.box.top, q2.box.right, q2.box.bottom);
    for (size_t k = 0; k < q2.series.size(); ++k) {
      const QColor colour = ConcColour(static_cast<int>(k) + 1);
      lines(*p, q2.series[k].line, colour);
      marks(*p, q2.series[k].points, q2.markRadius * 0.6, colour);
    }
    plots.push_back(std::move(p));
  }
  const geometry::LinePlot dc = geometry::DiffusionAgainstCGeometry(a);
  if (!dc.series.empty() && !dc.series.front().points.empty()) {
    auto p = NewPlot("picDvsC");
    p->SetCaption(QStringLiteral("D at q → 0 against c, with D0 (1 + kD c)"));
    p->SetAxisCaptions(QStringLiteral("c / mg/mL"), QString::fromUtf8("D / µm² s⁻¹"));
    p->SetShowsTicks(true);
    p->SetScale(dc.box.left, dc.box.top, dc.box.right, dc.box.bottom);
    for (const geometry::SeriesPlot& s : dc.series) {
      lines(*p, s.line, red);
      marks(*p, s.points, dc.markRadius * 0.6, PaletteColour(1));
    }
    plots.push_back(std::move(p));
  }
  return plots;
}

}  // namespace

std::vector<std::unique_ptr<PlotSurface>> ReportPlots(const AppState& s) {
  const DataSet& d = s.data;
  std::vector<std::unique_ptr<PlotSurface>> plots;
  const auto take = [&](std::unique_ptr<PlotSurface> p) {
    if (p) plots.push_back(std::move(p));
  };
  take(IsinPlot(d));
  take(PreviewPlot(d, "picAngDep", 1.0, [&](int, int a) { return double{d.sinSqHalf[a]}; }));
  take(PreviewPlot(d, "picConcDep", std::max(1.2 * double{d.maxConc}, 1e-12),
                   [&](int c, int) { return double{d.conc[c]}; }));
  take(RoutePlot(s));
  take(RgPlot(s));
  take(COverRPlot(s));
  take(ZimmPlot(s));
  if (batch::HasCorrelation(s.dlsInputs)) {
    for (auto& p : DlsPlots(s)) take(std::move(p));
  }
  return plots;
}

void SetUpReportPage(QPdfWriter& writer, int dpi) {
  writer.setResolution(dpi);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
}

QSizeF ReportTextPage(const QPdfWriter& writer) {
  return QSizeF(writer.width(), writer.height() - kFooterHeight);
}

namespace {

// A table that needs more than the page's width (values of many digits) is set in smaller type
// until it fits, rather than run off the page or break a value.
void FitTablesToWidth(QTextDocument& doc, double width) {
  constexpr double kSmallestPoints = 6;
  for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (table == nullptr) continue;
    double points = doc.defaultFont().pointSizeF();
    while (doc.documentLayout()->frameBoundingRect(table).width() > width &&
           points > kSmallestPoints) {
      points -= 0.5;
      QTextCursor cells = table->firstCursorPosition();
      cells.setPosition(table->lastCursorPosition().position(), QTextCursor::KeepAnchor);
      QTextCharFormat smaller;
      smaller.setFontPointSize(points);
      cells.mergeCharFormat(smaller);
    }
  }
}

}  // namespace

std::unique_ptr<QTextDocument> ReportText(const ReportInput& input, QPaintDevice& device,
                                          const QSizeF& page) {
  auto doc = std::make_unique<QTextDocument>();
  doc->documentLayout()->setPaintDevice(&device);
  QFont font = doc->defaultFont();
  font.setPointSizeF(9.5);
  doc->setDefaultFont(font);
  // A line breaks between words, never inside one: a narrow column is no reason to split "Points".
  QTextOption option = doc->defaultTextOption();
  option.setWrapMode(QTextOption::WordWrap);
  doc->setDefaultTextOption(option);
  doc->setHtml(ReportHtml(input));
  doc->setPageSize(page);
  FitTablesToWidth(*doc, page.width());
  return doc;
}

bool WriteReport(const ReportInput& input, const QString& path, QString* error) {
  const std::vector<std::unique_ptr<PlotSurface>> plots = ReportPlots(*input.state);
  return plot::WriteFileSafely(path, error, [&](QSaveFile& file) -> QString {
    // The plots' own resolution, so that they print as they are drawn on screen.
    const int dpi = plots.empty() ? 96 : plots.front()->logicalDpiX();
    QPdfWriter writer(&file);
    SetUpReportPage(writer, dpi);
    writer.setCreator(QStringLiteral("Vorlane ") + input.version);
    writer.setTitle(QStringLiteral("Light scattering analysis of ") +
                    QFileInfo(Q(input.state->dataFilePath)).fileName());
    const QRectF page(0, 0, writer.width(), writer.height());
    const QRectF body(QPointF(0, 0), ReportTextPage(writer));

    const std::unique_ptr<QTextDocument> text = ReportText(input, writer, body.size());
    QTextDocument& doc = *text;
    const QFont font = doc.defaultFont();
    const int textPages = std::max(1, doc.pageCount());
    const int plotPages = static_cast<int>((plots.size() + kPlotsPerPage - 1) / kPlotsPerPage);
    const int pages = textPages + plotPages;

    QPainter painter;
    if (!painter.begin(&writer)) return QStringLiteral("the report could not be started");
    QFont small = font;
    small.setPointSizeF(8);
    const auto footer = [&](int number) {
      painter.save();
      painter.setFont(small);
      painter.setPen(QColor(90, 90, 90));
      painter.drawText(QRectF(0, body.bottom(), page.width(), kFooterHeight),
                       Qt::AlignRight | Qt::AlignBottom, Footer(input, number, pages));
      painter.restore();
    };
    int number = 0;
    for (int i = 0; i < textPages; ++i) {
      if (number > 0) writer.newPage();
      painter.save();
      painter.translate(0, -i * body.height());
      doc.drawContents(&painter, QRectF(0, i * body.height(), body.width(), body.height()));
      painter.restore();
      footer(++number);
    }
    const double slot = body.height() / kPlotsPerPage;
    for (size_t i = 0; i < plots.size(); ++i) {
      if (i % kPlotsPerPage == 0) writer.newPage();
      if (i % kPlotsPerPage == 0) footer(++number);
      const PlotSurface& surface = *plots[i];
      painter.save();
      painter.translate(0, (i % kPlotsPerPage) * slot);
      painter.setFont(font);
      painter.drawText(QRectF(0, 0, body.width(), 24), Qt::AlignLeft | Qt::AlignTop,
                       surface.Caption());
      if (ColoursBySolution(surface)) DrawLegend(painter, input.state->data, body.width());
      painter.translate(0, 26);
      // The picture as exported, scaled down to the slot when it is wider or taller.
      const QSize size = kPlotSize;
      const double fit = std::min({1.0, body.width() / size.width(), (slot - 30) / size.height()});
      painter.scale(fit, fit);
      plot::PaintExport(surface, painter, size);
      painter.restore();
    }
    painter.end();
    return {};
  });
}

std::string ReportFileName(const std::string& dataFilePath) {
  const QFileInfo data(Q(dataFilePath));
  const QString base = data.completeBaseName();
  if (dataFilePath.empty() || base.isEmpty() || base.contains(QLatin1Char('*'))) {
    return "report.pdf";
  }
  return data.dir().filePath(base + QStringLiteral("-report.pdf")).toStdString();
}

}  // namespace vorlane::report
