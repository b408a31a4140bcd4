#include "plot/plot_export.h"

#include <QClipboard>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <functional>

#include "plot/plot_surface.h"

namespace vorlane::plot {

namespace {

constexpr double kMetresPerInch = 0.0254;
const QColor kMarginColour(255, 255, 255);
const QColor kInkColour(0, 0, 0);

// The texts around the plot area and where everything goes, in the painter's units.
struct Layout {
  QRect area;
  double pad = 0;
  double lineHeight = 0;
  double yLimitWidth = 0;
  QString left, right, top, bottom;  // the axis limits
  QString xCaption, yCaption;
};

QFontMetricsF Metrics(const PlotSurface& surface) {
  // Every export device is given the plot's resolution, so the plot itself measures the text.
  return QFontMetricsF(surface.font(), &surface);
}

Layout MakeLayout(const PlotSurface& surface, const QSizeF& size) {
  const QFontMetricsF metrics = Metrics(surface);
  Layout layout;
  layout.lineHeight = metrics.height();
  layout.pad = std::max(3.0, std::round(layout.lineHeight * 0.3));
  const UserScale& scale = surface.Scale();
  // A logarithmic axis's user coordinate is log10 of what it shows: its limits are the values.
  const geometry::LogAxes log = surface.LogAxes();
  const auto limit = [](double value, bool logarithmic) {
    return AxisLimitText(logarithmic ? std::pow(10.0, value) : value);
  };
  layout.left = limit(scale.left, log.x);
  layout.right = limit(scale.right, log.x);
  layout.top = limit(scale.top, log.y);
  layout.bottom = limit(scale.bottom, log.y);
  layout.xCaption = surface.XCaption();
  layout.yCaption = surface.YCaption();
  layout.yLimitWidth =
      std::max(metrics.horizontalAdvance(layout.top), metrics.horizontalAdvance(layout.bottom));

  const double pad = layout.pad;
  const double line = layout.lineHeight;
  const double left =
      pad + (layout.yCaption.isEmpty() ? 0 : line + pad) + layout.yLimitWidth + pad + 1;
  const double top = 2 * pad;
  const double right = 2 * pad;
  const double bottom = 1 + pad + line + (layout.xCaption.isEmpty() ? 0 : pad + line) + pad;
  const int x = static_cast<int>(std::ceil(left));
  const int y = static_cast<int>(std::ceil(top));
  // A picture too small for its margins still gets a plot area, however thin.
  const int width = std::max(1, static_cast<int>(std::floor(size.width() - right)) - x);
  const int height = std::max(1, static_cast<int>(std::floor(size.height() - bottom)) - y);
  layout.area = QRect(x, y, width, height);
  return layout;
}

// How much finer a picture of the given size is than the default one; the smaller ratio of the
// two sides, so that nothing spills out of a picture of another shape.
double ResolutionFactor(const PlotSurface& surface, QSize size) {
  const QSize base = DefaultExportSize(surface);
  return std::min(double(size.width()) / base.width(), double(size.height()) / base.height());
}

void PaintLayout(const PlotSurface& surface, QPainter& painter, const QSizeF& size,
                 const Layout& layout) {
  painter.save();
  surface.Render(painter, layout.area);

  // The margins are painted over whatever the plot drew outside its area: SVG output has no
  // clipping, so a line running past the plot's edge would otherwise cross the limits.
  const QRectF area(layout.area);
  const QRectF whole(QPointF(0, 0), size);
  painter.fillRect(QRectF(0, 0, whole.width(), area.top()), kMarginColour);
  painter.fillRect(QRectF(0, area.bottom(), whole.width(), whole.height() - area.bottom()),
                   kMarginColour);
  painter.fillRect(QRectF(0, area.top(), area.left(), area.height()), kMarginColour);
  painter.fillRect(QRectF(area.right(), area.top(), whole.width() - area.right(), area.height()),
                   kMarginColour);

  // The frame lies just outside the area, so it covers nothing that was drawn.
  painter.fillRect(QRectF(area.left() - 1, area.top() - 1, area.width() + 2, 1), kInkColour);
  painter.fillRect(QRectF(area.left() - 1, area.bottom(), area.width() + 2, 1), kInkColour);
  painter.fillRect(QRectF(area.left() - 1, area.top(), 1, area.height()), kInkColour);
  painter.fillRect(QRectF(area.right(), area.top(), 1, area.height()), kInkColour);

  painter.setFont(surface.font());
  painter.setPen(kInkColour);
  const QFontMetricsF metrics = Metrics(surface);
  const double pad = layout.pad;
  const double line = layout.lineHeight;

  const QRectF xLimits(area.left(), area.bottom() + 1 + pad, area.width(), line);
  painter.drawText(xLimits, Qt::AlignLeft | Qt::AlignTop, layout.left);
  painter.drawText(xLimits, Qt::AlignRight | Qt::AlignTop, layout.right);

  const QRectF yLimits(area.left() - 1 - pad - layout.yLimitWidth, area.top(), layout.yLimitWidth,
                       area.height());
  painter.drawText(yLimits, Qt::AlignRight | Qt::AlignTop, layout.top);
  painter.drawText(yLimits, Qt::AlignRight | Qt::AlignBottom, layout.bottom);

  if (!layout.xCaption.isEmpty()) {
    const QRectF box(area.left(), xLimits.bottom() + pad, area.width(), line);
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop,
                     metrics.elidedText(layout.xCaption, Qt::ElideRight, area.width()));
  }
  if (!layout.yCaption.isEmpty()) {
    painter.save();
    painter.translate(pad + line / 2, area.center().y());
    painter.rotate(-90);
    const QRectF box(-area.height() / 2, -line / 2, area.height(), line);
    painter.drawText(box, Qt::AlignCenter,
                     metrics.elidedText(layout.yCaption, Qt::ElideRight, area.height()));
    painter.restore();
  }
  painter.restore();
}

QString WriteFailure(const QString& path, const QString& reason) {
  return QStringLiteral("Could not write %1: %2.").arg(path.isEmpty() ? "(no name)" : path, reason);
}

// Refuses targets that cannot be files, with a reason a user can act on.
QString TargetProblem(const QString& path) {
  if (path.isEmpty()) return QStringLiteral("no file name was given");
  const QFileInfo target(path);
  if (target.isDir()) return QStringLiteral("it is a folder, not a file");
  const QFileInfo folder(target.absolutePath());
  if (!folder.isDir()) {
    return QStringLiteral("the folder %1 does not exist").arg(target.absolutePath());
  }
  return {};
}

QString PictureTitle(const PlotSurface& surface) {
  return surface.Caption().isEmpty() ? QStringLiteral("Vorlane plot") : surface.Caption();
}

}  // namespace

// Runs write on a temporary file beside path that replaces path only when write succeeded and
// everything reached the disk. write returns an empty text or the reason it failed.
bool WriteFileSafely(const QString& path, QString* error,
                     const std::function<QString(QSaveFile&)>& write) {
  QString reason = TargetProblem(path);
  if (reason.isEmpty()) {
    QSaveFile file(path);
    // Never fall back to writing the target in place: a failure would leave half a picture.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
      reason = file.errorString();
    } else {
      reason = write(file);
      if (reason.isEmpty() && file.error() != QFileDevice::NoError) reason = file.errorString();
      if (reason.isEmpty() && !file.commit()) reason = file.errorString();
      // Without a commit the temporary file is removed when file goes out of scope.
    }
  }
  if (reason.isEmpty()) return true;
  if (error != nullptr) *error = WriteFailure(path, reason);
  return false;
}

QSize DefaultExportSize(const PlotSurface& surface) {
  const QSize size = surface.size();
  return size.isEmpty() ? surface.sizeHint() : size;
}

QString AxisLimitText(double value) {
  if (value == 0) return QStringLiteral("0");  // also -0
  QString text = QString::number(value, 'g', 6);
  text.replace(QLatin1Char('e'), QLatin1Char('E'));
  return text;
}

QRect ExportPlotArea(const PlotSurface& surface, QSize size) {
  if (size.isEmpty()) size = DefaultExportSize(surface);
  const double factor = ResolutionFactor(surface, size);
  const QRect area = MakeLayout(surface, QSizeF(size) / factor).area;
  return QRectF(area.x() * factor, area.y() * factor, area.width() * factor, area.height() * factor)
      .toAlignedRect();
}

void PaintExport(const PlotSurface& surface, QPainter& painter, QSize size) {
  PaintLayout(surface, painter, QSizeF(size), MakeLayout(surface, QSizeF(size)));
}

QImage ExportImage(const PlotSurface& surface, QSize size) {
  if (size.isEmpty()) size = DefaultExportSize(surface);
  QImage image(size, QImage::Format_RGB32);
  if (image.isNull()) return image;
  // Painted at the plot's resolution and scaled, so that a larger picture shows the same plot
  // in finer detail rather than smaller text on a wider field.
  const double factor = ResolutionFactor(surface, size);
  const int dotsX = qRound(surface.logicalDpiX() / kMetresPerInch);
  const int dotsY = qRound(surface.logicalDpiY() / kMetresPerInch);
  image.setDotsPerMeterX(dotsX);
  image.setDotsPerMeterY(dotsY);
  {
    QPainter painter(&image);
    painter.scale(factor, factor);
    const QSizeF logical = QSizeF(size) / factor;
    PaintLayout(surface, painter, logical, MakeLayout(surface, logical));
  }
  // The file records the finer resolution, so the picture prints at the plot's size.
  image.setDotsPerMeterX(qRound(dotsX * factor));
  image.setDotsPerMeterY(qRound(dotsY * factor));
  return image;
}

bool ExportPng(const PlotSurface& surface, const QString& path, QSize size, QString* error) {
  return WriteFileSafely(path, error, [&](QSaveFile& file) -> QString {
    const QImage image = ExportImage(surface, size);
    if (image.isNull()) return QStringLiteral("the picture is too large to make");
    if (!image.save(&file, "PNG")) {
      return file.error() != QFileDevice::NoError ? file.errorString()
                                                  : QStringLiteral("the picture was not written");
    }
    return {};
  });
}

bool ExportSvg(const PlotSurface& surface, const QString& path, QString* error) {
  return WriteFileSafely(path, error, [&](QSaveFile& file) -> QString {
    const QSize size = DefaultExportSize(surface);
    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setResolution(surface.logicalDpiX());
    generator.setTitle(PictureTitle(surface));
    generator.setDescription(QStringLiteral("Plot saved by Vorlane"));
    QPainter painter;
    if (!painter.begin(&generator)) return QStringLiteral("the picture could not be started");
    PaintExport(surface, painter, size);
    painter.end();
    return {};
  });
}

bool ExportPdf(const PlotSurface& surface, const QString& path, QString* error) {
  return WriteFileSafely(path, error, [&](QSaveFile& file) -> QString {
    const QSize size = DefaultExportSize(surface);
    const int dpi = surface.logicalDpiX();
    QPdfWriter writer(&file);
    writer.setResolution(dpi);
    writer.setCreator(QStringLiteral("Vorlane"));
    writer.setTitle(PictureTitle(surface));
    // One page exactly the size of the picture, without margins.
    const QPageSize page(QSizeF(size) * 72.0 / dpi, QPageSize::Point, QString(),
                         QPageSize::ExactMatch);
    writer.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer)) return QStringLiteral("the picture could not be started");
    PaintExport(surface, painter, QSize(writer.width(), writer.height()));
    painter.end();
    return {};
  });
}

void CopyToClipboard(const PlotSurface& surface) {
  QGuiApplication::clipboard()->setImage(ExportImage(surface));
}

}  // namespace vorlane::plot
