// The menu behind every plot's export button: save as PNG, SVG or PDF, or copy to the clipboard.
#pragma once

#include <QSize>
#include <QString>
#include <functional>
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

// The raw data file in use when an export is asked for (its name goes into the offered name).
using DataFileSource = std::function<std::string()>;

// Gives every plot under root (root included) its export menu, popped up at its export button.
// A plot that already has one is left as it is, so calling this again after more plots were
// made connects only the new ones.
void ConnectPlotExport(QWidget* root, Dialogs& dialogs, const DataFileSource& dataFile = {});

// Gives a plot of the program its caption and the axis captions of its user scale (by the
// plot's name), unless it has them already. ConnectPlotExport does this for every plot it
// connects.
void SetStandardCaptions(plot::PlotSurface& surface);

// The export menu of a plot, or nullptr before ConnectPlotExport reached it.
QMenu* PlotExportMenu(const plot::PlotSurface& surface);

// One menu command: asks for the file (and for PNG the width in pixels) and writes the picture,
// or copies it to the clipboard. Cancelling any dialog writes nothing; a failure is shown with
// the path and the reason. The file dialog asks before an existing file is replaced.
void ExportPlot(plot::PlotSurface& surface, Dialogs& dialogs, ExportFormat format,
                const std::string& dataFilePath = {});

// The name offered in the file dialog: the data file's name, a word for the plot and the
// extension, in the data file's folder ("/data/PS900K-guinier.png"); the plot's word alone
// before any file was read ("zimm.svg").
std::string ExportFileName(const plot::PlotSurface& surface, ExportFormat format,
                           const std::string& dataFilePath);

// The PNG width typed by the user: a whole number from 100 to 10000, else std::nullopt.
std::optional<int> PngWidth(const std::string& typed);

// A PNG of the given width with the plot's shape.
QSize PngSize(const plot::PlotSurface& surface, int width);

}  // namespace vorlane::ui
