// Saving and copying a plot: its display list replayed in a framed area with limits and captions.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class QPainter;
class QSaveFile;

namespace vorlane::plot {

class PlotSurface;

// The picture's size when none is asked for: the plot's size on screen.
QSize DefaultExportSize(const PlotSurface& surface);

// The axis limit as written beside an axis: six significant digits at most, exponents as
// "1.5E-05".
QString AxisLimitText(double value);

// Where the plot area lies in a picture of the given size (an empty size: the default size).
QRect ExportPlotArea(const PlotSurface& surface, QSize size);

// Paints the whole picture over (0, 0, size) of a painter whose device has the plot's resolution:
// white margins, the replayed display list inside a black frame, the axis limits at the ends of
// the axes and the captions under the x axis and left of the y axis.
void PaintExport(const PlotSurface& surface, QPainter& painter, QSize size);

// The picture at the given size, margins included (an empty size: the default size). A size
// other than the default draws the same picture at a finer or coarser resolution; a null image
// when the picture is too large to make.
QImage ExportImage(const PlotSurface& surface, QSize size = {});

// Each writes to a temporary file beside the target that replaces the target only when complete,
// so a failure leaves whatever was at the path before. On failure they return false and, when
// error is given, set it to "Could not write <path>: <reason>."
bool ExportPng(const PlotSurface& surface, const QString& path, QSize size, QString* error);
bool ExportSvg(const PlotSurface& surface, const QString& path, QString* error);
bool ExportPdf(const PlotSurface& surface, const QString& path, QString* error);

// Runs write on a temporary file beside path that replaces path only when write succeeded and
// everything reached the disk; write returns an empty text or the reason it failed. False on
// failure, with error (when given) set as for the exports above.
bool WriteFileSafely(const QString& path, QString* error,
                     const std::function<QString(QSaveFile&)>& write);

// Puts the picture at the default size on the clipboard.
void CopyToClipboard(const PlotSurface& surface);

}  // namespace vorlane::plot
