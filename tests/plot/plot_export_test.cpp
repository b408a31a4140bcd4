#include "plot/plot_export.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <limits>

#include "plot/plot_surface.h"

namespace vorlane::plot {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kPlotBackground(255, 255, 192);

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file names in a folder, to see that nothing was left behind.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

struct SvgContent {
  bool wellFormed = false;
  int drawings = 0;  // path, line, rect, polyline, polygon, circle, ellipse elements
  QStringList texts;
};

SvgContent ReadSvg(const QByteArray& bytes) {
  SvgContent content;
  QXmlStreamReader xml(bytes);
  const QStringList drawingNames = {"path",    "line",   "rect",   "polyline",
                                    "polygon", "circle", "ellipse"};
  bool rootIsSvg = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    const QString name = xml.name().toString();
    if (!rootIsSvg && name == "svg") rootIsSvg = true;
    if (drawingNames.contains(name)) ++content.drawings;
    if (name == "text") content.texts << xml.readElementText().trimmed();
  }
  content.wellFormed = rootIsSvg && !xml.hasError();
  return content;
}

// Pixels of an exact colour inside and outside a rectangle.
struct InkCount {
  int inside = 0;
  int outside = 0;
};

InkCount CountColour(const QImage& image, const QColor& colour, const QRect& area) {
  InkCount count;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y) != colour) continue;
      (area.contains(x, y) ? count.inside : count.outside) += 1;
    }
  }
  return count;
}

// The one-pixel frame drawn just outside the plot area, scaled with the picture.
void ExpectFrame(const QImage& image, const QRect& area, int thickness = 1) {
  const int left = area.left() - thickness;
  const int right = area.right() + thickness;
  const int top = area.top() - thickness;
  const int bottom = area.bottom() + thickness;
  for (int x = left; x <= right; x += 7) {
    EXPECT_EQ(image.pixelColor(x, top), kBlack) << "top edge at x " << x;
    EXPECT_EQ(image.pixelColor(x, bottom), kBlack) << "bottom edge at x " << x;
  }
  for (int y = top; y <= bottom; y += 7) {
    EXPECT_EQ(image.pixelColor(left, y), kBlack) << "left edge at y " << y;
    EXPECT_EQ(image.pixelColor(right, y), kBlack) << "right edge at y " << y;
  }
}

class PlotExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    surface.setObjectName("picTest");
    surface.resize(240, 180);
    surface.SetBackground(kPlotBackground);
    surface.SetScale(-2.5, 12, 20, 1e-5);
    surface.SetAxisCaptions("Angle", "Intensity");
    // A red cross through the middle, wider than the scale so the export must cut it at the
    // frame, and a filled blue circle.
    surface.SetDrawWidth(2);
    surface.Line(-10, 6, 30, 6, kRed);
    surface.Line(8.75, -5, 8.75, 20, kRed);
    surface.SetFillStyle(FillStyle::Solid);
    surface.SetFillColour(kBlue);
    surface.Circle(3, 9, 1, kBlue);
  }

  QString Path(const QString& name) const { return dir.filePath(name); }

  QTemporaryDir dir;
  PlotSurface surface;
};

TEST_F(PlotExportTest, PngHasTheRequestedSizeWithThePlotInsideItsFrame) {
  // An older file at the path is replaced whole.
  {
    QFile old(Path("plot.png"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("not a picture");
  }
  QString error;
  ASSERT_TRUE(ExportPng(surface, Path("plot.png"), QSize(480, 360), &error)) << error.toStdString();
  EXPECT_EQ(Entries(dir.path()), QStringList{"plot.png"});
  QImage image;
  ASSERT_TRUE(image.load(Path("plot.png"), "PNG"));
  ASSERT_EQ(image.size(), QSize(480, 360));

  const QRect area = ExportPlotArea(surface, image.size());
  EXPECT_EQ(image.pixelColor(0, 0), kWhite);
  EXPECT_EQ(image.pixelColor(area.left() + 3, area.bottom() - 3), kPlotBackground);
  ExpectFrame(image, area, 2);  // twice the plot's size: every line twice as thick

  const InkCount red = CountColour(image, kRed, area);
  const InkCount blue = CountColour(image, kBlue, area);
  EXPECT_GT(red.inside, 400);
  EXPECT_EQ(red.outside, 0) << "the plot spilled out of its frame";
  EXPECT_GT(blue.inside, 50);
  EXPECT_EQ(blue.outside, 0);
  // The cross sits where the scale puts it: halfway down, and at 50% across.
  const QPoint centre(area.left() + area.width() / 2, area.top() + area.height() / 2);
  EXPECT_EQ(image.pixelColor(centre), kRed);
  EXPECT_EQ(image.pixelColor(area.left() + 5, centre.y()), kRed);
  EXPECT_EQ(image.pixelColor(centre.x(), area.top() + 5), kRed);
}

TEST_F(PlotExportTest, TicksWithRoundNumbersAreDrawnOnScreenAndExportedButNotListed) {
  const std::vector<PlotOp> listed = surface.Ops();
  const QImage plain = surface.RenderImage();
  surface.SetShowsTicks(true);
  EXPECT_EQ(surface.Ops().size(), listed.size());  // the display list the windows read is as it was
  EXPECT_NE(surface.RenderImage(), plain);
  QString error;
  ASSERT_TRUE(ExportSvg(surface, Path("ticks.svg"), &error)) << error.toStdString();
  const SvgContent svg = ReadSvg(ReadAll(Path("ticks.svg")));
  ASSERT_TRUE(svg.wellFormed);
  // In this small picture: x from -2.5 to 20 at 0 and 20, y from 1e-5 to 12 at 0, 5 and 10.
  for (const char* text : {"0", "5", "10"}) {
    EXPECT_TRUE(svg.texts.contains(text)) << text << " in " << svg.texts.join('|').toStdString();
  }
  surface.SetShowsTicks(false);
  ASSERT_TRUE(ExportSvg(surface, Path("plain.svg"), &error));
  const QStringList plainTexts = ReadSvg(ReadAll(Path("plain.svg"))).texts;
  EXPECT_FALSE(plainTexts.contains("10") || plainTexts.contains("5"));
}

TEST_F(PlotExportTest, PictureAtAnotherSizeIsTheSamePlotAtAnotherResolution) {
  const QImage standard = ExportImage(surface);
  ASSERT_EQ(standard.size(), surface.size());
  const QRect area = ExportPlotArea(surface, {});
  ExpectFrame(standard, area);
  // Text and margins grow with the picture instead of leaving a wider field.
  const QRect doubled = ExportPlotArea(surface, QSize(480, 360));
  EXPECT_NEAR(doubled.left(), 2 * area.left(), 2);
  EXPECT_NEAR(doubled.width(), 2 * area.width(), 2);
  EXPECT_NEAR(doubled.height(), 2 * area.height(), 2);
  // The margins leave room for the limits and the captions.
  EXPECT_GT(area.left(), 30);
  EXPECT_LT(area.right(), surface.width() - 1);
  EXPECT_GT(surface.height() - area.bottom(), 2 * surface.fontMetrics().height());
}

TEST_F(PlotExportTest, SvgIsWellFormedWithTheDrawingsLimitsAndCaptions) {
  QString error;
  ASSERT_TRUE(ExportSvg(surface, Path("plot.svg"), &error)) << error.toStdString();
  const SvgContent svg = ReadSvg(ReadAll(Path("plot.svg")));
  ASSERT_TRUE(svg.wellFormed);
  EXPECT_GE(svg.drawings, 3);
  for (const char* text : {"-2.5", "20", "12", "1E-05", "Angle", "Intensity"}) {
    EXPECT_TRUE(svg.texts.contains(text)) << text << " in " << svg.texts.join('|').toStdString();
  }
  EXPECT_EQ(Entries(dir.path()), QStringList{"plot.svg"});

  // Drawn, it looks like the picture: the cross stays inside the frame although SVG has no
  // clipping.
  QSvgRenderer renderer(Path("plot.svg"));
  ASSERT_TRUE(renderer.isValid());
  ASSERT_EQ(renderer.viewBox(), QRect(QPoint(0, 0), surface.size()));
  QImage drawn(surface.size(), QImage::Format_RGB32);
  drawn.fill(kBlue);
  {
    QPainter painter(&drawn);
    renderer.render(&painter, QRectF(drawn.rect()));
  }
  const QRect area = ExportPlotArea(surface, drawn.size());
  EXPECT_EQ(drawn.pixelColor(0, 0), kWhite);
  ExpectFrame(drawn, area);
  const InkCount red = CountColour(drawn, kRed, area);
  EXPECT_GT(red.inside, 200);
  EXPECT_EQ(red.outside, 0) << "the plot spilled out of its frame";
}

TEST_F(PlotExportTest, PdfIsOneVectorPage) {
  QString error;
  ASSERT_TRUE(ExportPdf(surface, Path("plot.pdf"), &error)) << error.toStdString();
  const QByteArray pdf = ReadAll(Path("plot.pdf"));
  EXPECT_TRUE(pdf.startsWith("%PDF-"));
  EXPECT_GT(pdf.size(), 1000);
  EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
  // Lines and text, not a picture of them.
  EXPECT_FALSE(pdf.contains("/Subtype /Image"));
  EXPECT_EQ(Entries(dir.path()), QStringList{"plot.pdf"});
}

TEST_F(PlotExportTest, FailedWriteNamesThePathAndLeavesNoFile) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
  struct Case {
    const char* what;
    QString path;
    const char* reason;
  };
  const Case cases[] = {
      {"missing folder", Path("missing/plot"), "does not exist"},
      {"a folder", Path("folder"), "folder, not a file"},
      {"no name", QString(), "no file name"},
  };
  using Writer = bool (*)(const PlotSurface&, const QString&, QString*);
  const Writer writers[] = {
      [](const PlotSurface& s, const QString& p, QString* e) {
        return ExportPng(s, p, QSize(300, 200), e);
      },
      &ExportSvg,
      &ExportPdf,
  };
  for (const Case& c : cases) {
    for (const Writer write : writers) {
      QString error;
      EXPECT_FALSE(write(surface, c.path, &error)) << c.what;
      EXPECT_TRUE(error.startsWith("Could not write ")) << error.toStdString();
      if (!c.path.isEmpty()) {
        EXPECT_TRUE(error.contains(c.path)) << error.toStdString();
      }
      EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
    }
  }
  EXPECT_EQ(Entries(dir.path()), QStringList{});
  EXPECT_TRUE(QFileInfo(Path("folder")).isDir());
  EXPECT_FALSE(QFileInfo::exists(Path("missing")));
}

TEST(PlotExport, EmptyOrDegeneratePlotStillExportsAFrameWithLimits) {
  struct Case {
    const char* what;
    double left, top, right, bottom;
    bool draw;
  };
  const Case cases[] = {
      {"nothing drawn", 0, 1, 1, 0, false},
      {"empty x range", 3, 1, 3, 0, true},
      {"NaN edge", kNaN, 1, 1, 0, true},
      {"infinite edge", 0, kInf, 1, 0, true},
      {"range overflows", -1e308, 1, 1e308, 0, true},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const Case& c : cases) {
    PlotSurface surface;
    surface.resize(200, 150);
    surface.SetScale(c.left, c.top, c.right, c.bottom);
    if (c.draw) {
      surface.SetDrawWidth(3);
      surface.Line(0, 0, 1, 1, kRed);
      surface.Circle(0.5, 0.5, 0.2, kRed);
      surface.Point(0.5, 0.5, kRed);
    }
    const QImage image = ExportImage(surface);
    ASSERT_EQ(image.size(), QSize(200, 150)) << c.what;
    const QRect area = ExportPlotArea(surface, image.size());
    ExpectFrame(image, area);
    const InkCount red = CountColour(image, kRed, area);
    EXPECT_EQ(red.inside + red.outside, 0) << c.what;

    QString error;
    ASSERT_TRUE(ExportSvg(surface, dir.filePath("plot.svg"), &error)) << error.toStdString();
    const SvgContent svg = ReadSvg(ReadAll(dir.filePath("plot.svg")));
    EXPECT_TRUE(svg.wellFormed) << c.what;
    EXPECT_TRUE(svg.texts.contains(AxisLimitText(c.right))) << c.what;
    EXPECT_TRUE(ExportPdf(surface, dir.filePath("plot.pdf"), &error)) << error.toStdString();
  }
}

// A logarithmic lag axis runs in log10 of the lag: its limits are written as lags.
TEST(PlotExport, ALogarithmicAxisGivesItsLimitsAsValues) {
  PlotSurface surface;
  surface.resize(300, 200);
  surface.SetLogAxes({true, false});
  surface.SetScale(-7, 0.4, 0.5, -0.05);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString error;
  ASSERT_TRUE(ExportSvg(surface, dir.filePath("log.svg"), &error)) << error.toStdString();
  const SvgContent svg = ReadSvg(ReadAll(dir.filePath("log.svg")));
  EXPECT_TRUE(svg.texts.contains(QStringLiteral("1E-07")));
  EXPECT_TRUE(svg.texts.contains(AxisLimitText(std::pow(10.0, 0.5))));
  EXPECT_FALSE(svg.texts.contains(QStringLiteral("-7")));
  EXPECT_TRUE(svg.texts.contains(QStringLiteral("0.4")));  // y stays linear
}

TEST(PlotExport, PictureTooSmallForItsMarginsStillHasAPlotArea) {
  PlotSurface surface;
  surface.resize(200, 150);
  surface.SetAxisCaptions("a long caption under the axis", "a long caption beside it");
  const QRect area = ExportPlotArea(surface, QSize(12, 8));
  EXPECT_GE(area.width(), 1);
  EXPECT_GE(area.height(), 1);
  EXPECT_EQ(ExportImage(surface, QSize(12, 8)).size(), QSize(12, 8));
}

TEST(PlotExport, AxisLimitTextIsCompact) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {12, "12"},
      {-2.5, "-2.5"},
      {1e-5, "1E-05"},
      {0.0001234, "0.0001234"},
      {1234567, "1.23457E+06"},
      {1.0 / 3, "0.333333"},
      {kInf, "inf"},
      {-kInf, "-inf"},
      {kNaN, "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(AxisLimitText(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace vorlane::plot
