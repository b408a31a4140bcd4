// The menu behind every plot's export button: save as PNG, SVG or PDF, or copy to the clipboard.
#pragma once

#include <QSize>
#include <QString>
#include <optional>
#include <string>

#include "ui/common/dialogs.h"

class QMenu;
class QWidget;

namespace vorlane::plot {
class PlotSurface;
}

namespace vorlane::ui {

enum class ExportFormat { Png, Svg, Pdf, Clipboard };

// Gives every plot under root (root included) its export menu, popped up at its export button.
// A plot that already has one is left as it is, so calling this again after more plots were
// made connects only the new ones.
void ConnectPlotExport(QWidget* root, Dialogs& dialogs);

// Gives a plot of the program the axis captions of its user scale (by the plot's name), unless
// it has captions already. ConnectPlotExport does this for every plot it connects.
void SetStandardCaptions(plot::PlotSurface& surface);

// The export menu of a plot, or nullptr before ConnectPlotExport reached it.
QMenu* PlotExportMenu(const plot::PlotSurface& surface);

// One menu command: asks for the file (and for PNG the width in pixels) and writes the picture,
// or copies it to the clipboard. Cancelling any dialog writes nothing; a failure is shown with
// the path and the reason.
void ExportPlot(plot::PlotSurface& surface, Dialogs& dialogs, ExportFormat format);

// The name offered in the file dialog: the window's name, the plot's name and the extension
// ("Zimm-picZimm.png").
std::string ExportFileName(const plot::PlotSurface& surface, ExportFormat format);

// The PNG width typed by the user: a whole number from 100 to 10000, else std::nullopt.
std::optional<int> PngWidth(const std::string& typed);

// A PNG of the given width with the plot's shape.
QSize PngSize(const plot::PlotSurface& surface, int width);

}  // namespace vorlane::ui
