#include "report/analysis_report.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fit/batch_analysis.h"
#include "fit/formalism_comparison.h"
#include "fit/uncertainty.h"
#include "io/raw_data_reader.h"
#include "plot/plot_surface.h"
#include "text/value_with_error.h"

namespace vorlane::report {
namespace {

// The text of the report laid out on its pages as it is printed (the writer stays while the
// layout is looked at: the document measures its text on it).
struct Laid {
  std::unique_ptr<QBuffer> buffer = std::make_unique<QBuffer>();
  std::unique_ptr<QPdfWriter> writer;
  std::unique_ptr<QTextDocument> doc;
  QSizeF page;
};

Laid LayOut(const ReportInput& input) {
  Laid laid;
  laid.buffer->open(QIODevice::WriteOnly);
  laid.writer = std::make_unique<QPdfWriter>(laid.buffer.get());
  SetUpReportPage(*laid.writer, 96);
  laid.page = ReportTextPage(*laid.writer);
  laid.doc = ReportText(input, *laid.writer, laid.page);
  return laid;
}

QString CellText(const QTextTable& table, int row, int column) {
  const QTextTableCell cell = table.cellAt(row, column);
  QTextCursor c = cell.firstCursorPosition();
  c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
  return c.selectedText();
}

// The comparison's table: the one whose header names the method.
const QTextTable* ComparisonTable(const QTextDocument& doc) {
  for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
    const auto* table = qobject_cast<const QTextTable*>(frame);
    if (table != nullptr && table->columns() > 1 && CellText(*table, 0, 1) == "Method") {
      return table;
    }
  }
  return nullptr;
}

// The lines a cell's text takes, each with its top and bottom in the document.
struct Line {
  QString text;
  double top, bottom;
};

std::vector<Line> CellLines(const QTextDocument& doc, const QTextTableCell& cell) {
  std::vector<Line> lines;
  for (QTextBlock b = cell.firstCursorPosition().block();
       b.isValid() && b.position() <= cell.lastCursorPosition().position(); b = b.next()) {
    const QRectF at = doc.documentLayout()->blockBoundingRect(b);
    const QTextLayout* layout = b.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      lines.push_back({b.text().mid(line.textStart(), line.textLength()), at.top() + line.y(),
                       at.top() + line.y() + line.height()});
    }
  }
  return lines;
}

// The measurement set of samples/, analysed by the route the comparison recommends (as
// vorlane-analyze --compare --report does) or by another.
struct Analysed {
  AppState state;
  fit::Comparison comparison;
};

Analysed AnalyseSet(std::optional<fit::BatchOptions> route) {
  Analysed a;
  a.state.dataFilePath = std::string(VORLANE_SAMPLES_DIR) + "/PS400K-set/set.csv";
  LoadDataSet(a.state, io::ReadRawDataFile(a.state.dataFilePath, {}));
  const fit::CompareOptions compared{0.185f, 0, fit::DebyeGrid{}};
  a.comparison = fit::CompareFormalisms(a.state, compared);
  if (!route) {
    EXPECT_GE(a.comparison.recommended, 0);
    route =
        fit::RowOptions(a.comparison.rows[static_cast<size_t>(a.comparison.recommended)], compared);
  }
  fit::RunBatchAnalysis(a.state, *route);
  return a;
}

ReportInput InputOf(const Analysed& a) {
  ReportInput input;
  input.state = &a.state;
  input.comparison = a.comparison;
  input.version = QStringLiteral("test");
  return input;
}

// Values of many digits and two routes of seven rows: the table still fits the page, each value
// and each word of the header on one line, every row on one page and the header at the top of
// each page the table runs onto.
TEST(ReportComparison, TheTableFitsThePageWithEveryValueWholeAndEveryRowOnOnePage) {
  const Analysed a = AnalyseSet(std::nullopt);
  const Laid laid = LayOut(InputOf(a));
  const QTextTable* table = ComparisonTable(*laid.doc);
  ASSERT_NE(table, nullptr);
  EXPECT_LE(laid.doc->documentLayout()->frameBoundingRect(const_cast<QTextTable*>(table)).width(),
            laid.page.width());
  EXPECT_GE(table->format().headerRowCount(), 1);
  ASSERT_GE(table->rows(), 15);
  const double pageHeight = laid.page.height();
  for (int r = 0; r < table->rows(); ++r) {
    std::vector<int> pages;
    for (int c = 0; c < table->columns(); ++c) {
      const QTextTableCell cell = table->cellAt(r, c);
      if (cell.column() != c) continue;  // a line spanning the columns
      const std::vector<Line> lines = CellLines(*laid.doc, cell);
      EXPECT_LE(lines.size(), 1u) << "row " << r << ", column " << c << ": \""
                                  << CellText(*table, r, c).toStdString() << "\"";
      for (const Line& line : lines) {
        pages.push_back(static_cast<int>(std::floor(line.top / pageHeight)));
        pages.push_back(static_cast<int>(std::floor((line.bottom - 0.01) / pageHeight)));
      }
    }
    for (int p : pages) EXPECT_EQ(p, pages.front()) << "row " << r << " crosses a page";
  }
}

// Rg from the apparent radii by Guinier 1 while the comparison recommends another route: the
// arrow marks the results' own row, a star the recommended one, and a line under the table says
// what each means.
TEST(ReportComparison, TheArrowMarksTheRowOfTheResultsAndALegendSaysSo) {
  fit::BatchOptions guinier;
  guinier.route.method = fit::AngularMethod::Guinier;
  guinier.route.order = 1;
  guinier.autoRange = true;
  guinier.dnDc = 0.185f;
  const Analysed a = AnalyseSet(guinier);
  const fit::ComparisonRow& best = a.comparison.rows[static_cast<size_t>(a.comparison.recommended)];
  ASSERT_FALSE(best.route.method == fit::AngularMethod::Guinier && best.route.order == 1 &&
               best.route.rgFrom == fit::RgRoute::PerConc)
      << "the sample's recommendation is another route";
  const Laid laid = LayOut(InputOf(a));
  const QTextTable* table = ComparisonTable(*laid.doc);
  ASSERT_NE(table, nullptr);
  int arrow = -1, star = -1, lineGroup = -1;
  for (int r = 1; r < table->rows(); ++r) {
    const QString mark = CellText(*table, r, 0);
    if (mark == QStringLiteral("\u2192")) arrow = r;
    if (mark == QStringLiteral("*")) star = r;
    if (mark.contains(QStringLiteral("zero-concentration line"))) lineGroup = r;
  }
  ASSERT_GT(arrow, 0);
  ASSERT_GT(star, 0);
  ASSERT_GT(lineGroup, 0);
  EXPECT_EQ(CellText(*table, arrow, 1), QStringLiteral("Guinier\u00a01"));
  EXPECT_LT(arrow, lineGroup) << "the arrow is on the route of the apparent radii";
  EXPECT_EQ(CellText(*table, star, 1).replace(QChar(0xa0), QLatin1Char(' ')),
            QString::fromStdString(fit::RowName(best)));
  const QString text = laid.doc->toPlainText();
  EXPECT_TRUE(
      text.contains(QStringLiteral("\u2192 marks the formalism, order and route of Rg that "
                                   "gave the results above.")));
  EXPECT_TRUE(text.contains(QStringLiteral("* marks the one recommended.")));
}

// On the recommended route itself the arrow marks that row (no star besides), and the legend
// says that it is also the one recommended.
TEST(ReportComparison, OnTheRecommendedRouteTheArrowMarksItAndNoStarStands) {
  const Analysed a = AnalyseSet(std::nullopt);
  const fit::ComparisonRow& best = a.comparison.rows[static_cast<size_t>(a.comparison.recommended)];
  const Laid laid = LayOut(InputOf(a));
  const QTextTable* table = ComparisonTable(*laid.doc);
  ASSERT_NE(table, nullptr);
  int arrows = 0, stars = 0;
  for (int r = 1; r < table->rows(); ++r) {
    const QString mark = CellText(*table, r, 0);
    if (mark == QStringLiteral("*")) ++stars;
    if (mark != QStringLiteral("\u2192")) continue;
    ++arrows;
    EXPECT_EQ(CellText(*table, r, 1).replace(QChar(0xa0), QLatin1Char(' ')),
              QString::fromStdString(fit::RowName(best)));
  }
  EXPECT_EQ(arrows, 1);
  EXPECT_EQ(stars, 0);
  EXPECT_TRUE(
      laid.doc->toPlainText().contains(QStringLiteral("which is also the one recommended.")));
}

// A value rounded to its error as the report writes it, spaces as they are printed.
QString Rounded(double value, const std::optional<double>& error) {
  return QString::fromStdString(text::ValueWithError(value, error));
}

QString Printed(QString cell) {
  return cell.replace(QChar(0xa0), QLatin1Char(' '));
}

// The part of the report's HTML from one heading to the next.
QString Section(const QString& html, const QString& heading) {
  const qsizetype from = html.indexOf(QStringLiteral("<h2>") + heading + QStringLiteral("</h2>"));
  if (from < 0) return {};
  const qsizetype to = html.indexOf(QStringLiteral("<h2>"), from + 4);
  return html.mid(from, to < 0 ? -1 : to - from);
}

// The cell beside a label in a part of the report's HTML; empty when the label is not there.
QString Beside(const QString& html, const QString& label) {
  const QString start = QStringLiteral("<td>") + label + QStringLiteral("</td><td>");
  const qsizetype from = html.indexOf(start);
  if (from < 0) return {};
  const qsizetype begin = from + start.size();
  return html.mid(begin, html.indexOf(QStringLiteral("</td>"), begin) - begin);
}

// The slopes of the segments of the fitted curve a plot draws (its only lines two pixels wide).
std::vector<double> CurveSlopes(const plot::PlotSurface& plot) {
  std::vector<double> slopes;
  for (const plot::PlotOp& op : plot.Ops()) {
    if (op.kind != plot::PlotOp::Kind::Line || op.drawWidth != 2 || op.x2 == op.x1) continue;
    slopes.push_back((op.y2 - op.y1) / (op.x2 - op.x1));
  }
  return slopes;
}

// Within the float precision the curve's points are kept in.
bool Straight(const std::vector<double>& slopes) {
  for (double slope : slopes) {
    if (std::abs(slope - slopes.front()) > 1e-3 * std::abs(slopes.front())) return false;
  }
  return true;
}

// Rg,app and c/R(q=0) against c at different orders, each way round: the route's sentence names
// each order for its own fit, each plot draws its own fit's curve, and the results carry the
// errors of the fits at those orders.
TEST(ReportRoute, EachFitAgainstConcentrationKeepsItsOwnOrder) {
  const struct { int16_t rg, cOverR; } cases[] = {{2, 1}, {1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "Rg vs c order " << c.rg << ", c/R vs c order " << c.cOverR);
    fit::BatchOptions guinier;
    guinier.route.method = fit::AngularMethod::Guinier;
    guinier.route.order = 1;
    guinier.autoRange = true;
    guinier.dnDc = 0.185f;
    guinier.rgOrder = c.rg;
    guinier.cOverROrder = c.cOverR;
    const Analysed a = AnalyseSet(guinier);
    ASSERT_EQ(a.state.rgvsCOrder, c.rg);
    ASSERT_EQ(a.state.ivsCOrder, c.cOverR);
    ASSERT_NE(a.state.mw, 0);
    const QString html = ReportHtml(InputOf(a));

    EXPECT_TRUE(html.contains(QStringLiteral("Rg,app against c of order %1, c/R(q=0) against c of "
                                             "order %2.")
                                  .arg(c.rg)
                                  .arg(c.cOverR)))
        << Section(html, QStringLiteral("Route")).toStdString();

    bool rgDrawn = false, cOverRDrawn = false;
    for (const auto& plot : ReportPlots(a.state)) {
      const std::vector<double> slopes = CurveSlopes(*plot);
      if (plot->objectName() == QStringLiteral("picRgvsC")) {
        rgDrawn = true;
        ASSERT_GE(slopes.size(), 3u);
        EXPECT_EQ(Straight(slopes), c.rg == 1) << "Rg,app against c";
      } else if (plot->objectName() == QStringLiteral("picIvsC")) {
        cOverRDrawn = true;
        ASSERT_GE(slopes.size(), 3u);
        EXPECT_EQ(Straight(slopes), c.cOverR == 1) << "c/R(q=0) against c";
      }
    }
    EXPECT_TRUE(rgDrawn);
    EXPECT_TRUE(cOverRDrawn);

    const fit::TwoStepUncertainties own = fit::ComputeUncertainties(a.state, c.rg, c.cOverR);
    const fit::TwoStepUncertainties swapped = fit::ComputeUncertainties(a.state, c.cOverR, c.rg);
    ASSERT_NE(Rounded(a.state.rgZero, own.rgZeroErr), Rounded(a.state.rgZero, swapped.rgZeroErr))
        << "the orders tell the errors apart";
    ASSERT_NE(Rounded(a.state.mw, own.mwErr), Rounded(a.state.mw, swapped.mwErr));
    const QString results = Section(html, QStringLiteral("Results"));
    EXPECT_EQ(Beside(results, QStringLiteral("Rg")),
              Rounded(a.state.rgZero, own.rgZeroErr).toHtmlEscaped() + QStringLiteral(" \u00c5"));
    EXPECT_EQ(Beside(results, QStringLiteral("Mw")),
              Rounded(a.state.mw, own.mwErr).toHtmlEscaped() + QStringLiteral(" g/mol"));
  }
}

// Every value of the report is rounded to its own standard error, on a set where the errors of
// Rg, Mw and A2 lie orders of magnitude apart: in each row of the comparison, in the results and
// in the global Zimm fit.
TEST(ReportErrors, EachValueIsRoundedToItsOwnError) {
  const Analysed a = AnalyseSet(std::nullopt);
  const Laid laid = LayOut(InputOf(a));
  const QTextTable* table = ComparisonTable(*laid.doc);
  ASSERT_NE(table, nullptr);
  // The table's rows after its header, but for the lines that name a route of Rg, are the
  // comparison's rows in order.
  size_t next = 0;
  for (int r = 1; r < table->rows(); ++r) {
    if (table->cellAt(r, 1).column() != 1) continue;
    ASSERT_LT(next, a.comparison.rows.size());
    const fit::ComparisonRow& row = a.comparison.rows[next++];
    const QString name = Printed(CellText(*table, r, 1));
    ASSERT_EQ(name, QString::fromStdString(fit::RowName(row)));
    if (!row.resultsComputed) continue;
    ASSERT_TRUE(row.mwErr && row.a2Err);
    ASSERT_GT(*row.mwErr / *row.a2Err, 1e6) << "errors far apart";
    const struct {
      const char* what;
      int column;
      double value;
      std::optional<double> error;
    } cells[] = {
        {"Rg", 2, row.rgZero, row.rgZeroErr},
        {"Mw", 3, row.mw, row.mwErr},
        {"A2", 4, row.a2, row.a2Err},
    };
    for (const auto& cell : cells) {
      EXPECT_EQ(Printed(CellText(*table, r, cell.column)).toStdString(),
                Rounded(cell.value, cell.error).toStdString())
          << name.toStdString() << ", " << cell.what;
    }
  }
  EXPECT_EQ(next, a.comparison.rows.size());
  const size_t compared = next;
  EXPECT_GE(compared, 10u);

  const AppState& s = a.state;
  ASSERT_NE(s.mw, 0);
  const QString html = ReportHtml(InputOf(a));
  const fit::TwoStepUncertainties u = fit::ComputeUncertainties(s, s.rgvsCOrder, s.ivsCOrder);
  const fit::GlobalZimmFit g = fit::FitGlobalZimm(s.data, s.opticalK, s.dnDc, s.dnDcErr);
  ASSERT_TRUE(g.rg && g.mw && g.a2);
  const struct {
    const char* heading;
    const char* label;
    double value;
    std::optional<double> error;
  } values[] = {
      {"Results", "Rg", s.rgZero, u.rgZeroErr},
      {"Results", "Mw", s.mw, u.mwErr},
      {"Results", "A2", s.a2, u.a2Err},
      {"Global Zimm fit (cross-check)", "Rg", *g.rg, g.rgErr},
      {"Global Zimm fit (cross-check)", "Mw", *g.mw, g.mwErr},
      {"Global Zimm fit (cross-check)", "A2", *g.a2, g.a2Err},
  };
  for (const auto& v : values) {
    const QString cell = Beside(Section(html, QString::fromUtf8(v.heading)), v.label);
    EXPECT_TRUE(cell.startsWith(Rounded(v.value, v.error).toHtmlEscaped() + QLatin1Char(' ')))
        << v.heading << ", " << v.label << ": " << cell.toStdString();
  }
}

}  // namespace
}  // namespace vorlane::report
