#include "ui/common/plot_export_menu.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "plot/plot_export.h"
#include "plot/plot_surface.h"
#include "plot/plot_words.h"

namespace vorlane::ui {

namespace {

constexpr int kMinPngWidth = 100;
constexpr int kMaxPngWidth = 10000;
const char kMenuName[] = "mnuExportPlot";

struct FormatInfo {
  const char* extension;
  const char* dialogTitle;
  const char* filter;
};

FormatInfo Info(ExportFormat format) {
  switch (format) {
    case ExportFormat::Png:
      return {"png", "Save Plot as PNG", "PNG image (*.png)"};
    case ExportFormat::Svg:
      return {"svg", "Save Plot as SVG", "SVG drawing (*.svg)"};
    case ExportFormat::Pdf:
      return {"pdf", "Save Plot as PDF", "PDF document (*.pdf)"};
    case ExportFormat::Clipboard:
      break;
  }
  return {"", "", ""};
}

// Keeps an object name usable as part of a file name on any system.
QString FileNamePart(const QString& name) {
  QString part;
  for (const QChar ch : name) {
    const bool keep = ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('-') ||
                      ch == QLatin1Char('(') || ch == QLatin1Char(')');
    part += keep ? ch : QLatin1Char('_');
  }
  return part;
}

void PopUpMenu(plot::PlotSurface& surface, QMenu& menu) {
  // Below the button, right edges aligned, so the menu opens over the plot rather than past it.
  const QToolButton* button = surface.ExportButton();
  const QPoint corner = button->mapToGlobal(QPoint(button->width(), button->height()));
  menu.popup(corner - QPoint(menu.sizeHint().width(), 0));
}

QMenu* MakeMenu(plot::PlotSurface& surface, Dialogs& dialogs, const DataFileSource& dataFile) {
  auto* menu = new QMenu(&surface);
  menu->setObjectName(QLatin1String(kMenuName));
  struct Command {
    const char* name;
    const char* text;
    ExportFormat format;
  };
  static constexpr Command kCommands[] = {
      {"actExportPng", "Save as &PNG...", ExportFormat::Png},
      {"actExportSvg", "Save as &SVG...", ExportFormat::Svg},
      {"actExportPdf", "Save as P&DF...", ExportFormat::Pdf},
      {"actCopyPlot", "&Copy to Clipboard", ExportFormat::Clipboard},
  };
  QPointer<plot::PlotSurface> target(&surface);
  for (const Command& command : kCommands) {
    QAction* action = menu->addAction(QString::fromLatin1(command.text));
    action->setObjectName(QLatin1String(command.name));
    const ExportFormat format = command.format;
    QObject::connect(action, &QAction::triggered, menu, [target, &dialogs, format, dataFile] {
      if (target) ExportPlot(*target, dialogs, format, dataFile ? dataFile() : std::string());
    });
  }
  return menu;
}

}  // namespace

void SetStandardCaptions(plot::PlotSurface& surface) {
  plot::ApplyPlotWords(surface);
}

void ConnectPlotExport(QWidget* root, Dialogs& dialogs, const DataFileSource& dataFile) {
  if (root == nullptr) return;
  QList<plot::PlotSurface*> surfaces = root->findChildren<plot::PlotSurface*>();
  if (auto* self = qobject_cast<plot::PlotSurface*>(root)) surfaces.prepend(self);
  for (plot::PlotSurface* surface : surfaces) {
    // The menu marks a plot that is connected already.
    if (PlotExportMenu(*surface) != nullptr) continue;
    SetStandardCaptions(*surface);
    QMenu* menu = MakeMenu(*surface, dialogs, dataFile);
    QObject::connect(surface, &plot::PlotSurface::ExportRequested, menu,
                     [surface, menu] { PopUpMenu(*surface, *menu); });
  }
}

QMenu* PlotExportMenu(const plot::PlotSurface& surface) {
  return surface.findChild<QMenu*>(QLatin1String(kMenuName), Qt::FindDirectChildrenOnly);
}

std::string ExportFileName(const plot::PlotSurface& surface, ExportFormat format,
                           const std::string& dataFilePath) {
  const plot::PlotWords* words = plot::PlotWordsFor(surface.objectName());
  QString tag = words != nullptr ? QString::fromLatin1(words->fileTag)
                                 : FileNamePart(surface.Caption().toLower());
  if (tag.isEmpty()) tag = QStringLiteral("plot");
  // Beside the data file and named after it, unless no file was read (its name is a pattern).
  const QFileInfo data(QString::fromStdString(dataFilePath));
  const QString base = data.completeBaseName();
  const bool named = !dataFilePath.empty() && !base.isEmpty() && !base.contains(QLatin1Char('*')) &&
                     !base.contains(QLatin1Char('?'));
  const QString name = (named ? base + QLatin1Char('-') + tag : tag) + QLatin1Char('.') +
                       QLatin1String(Info(format).extension);
  if (!named || data.path().isEmpty() || data.path() == QLatin1String("."))
    return name.toStdString();
  return QDir(data.path()).filePath(name).toStdString();
}

std::optional<int> PngWidth(const std::string& typed) {
  const QString text = QString::fromStdString(typed).trimmed();
  // Digits only: no sign, point or exponent in a count of pixels.
  if (text.isEmpty() || text.size() > 9) return std::nullopt;
  for (const QChar ch : text) {
    if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return std::nullopt;
  }
  const int width = text.toInt();
  if (width < kMinPngWidth || width > kMaxPngWidth) return std::nullopt;
  return width;
}

QSize PngSize(const plot::PlotSurface& surface, int width) {
  const QSize base = plot::DefaultExportSize(surface);
  const double height = std::round(double(width) * base.height() / base.width());
  return {width, std::max(1, static_cast<int>(height))};
}

void ExportPlot(plot::PlotSurface& surface, Dialogs& dialogs, ExportFormat format,
                const std::string& dataFilePath) {
  if (format == ExportFormat::Clipboard) {
    plot::CopyToClipboard(surface);
    return;
  }
  const FormatInfo info = Info(format);
  FileDialogSpec request;
  request.title = info.dialogTitle;
  request.filters = {info.filter};
  request.presetName = ExportFileName(surface, format, dataFilePath);
  request.defaultExtension = info.extension;
  request.purpose = FilePurpose::Replace;
  const std::optional<std::string> chosen = dialogs.ChooseFile(request);
  if (!chosen || chosen->empty()) return;
  const QString path = QString::fromStdString(*chosen);

  QString error;
  bool written = false;
  switch (format) {
    case ExportFormat::Png: {
      // The plot's own size unless the user asks for more.
      const int suggested =
          std::clamp(plot::DefaultExportSize(surface).width(), kMinPngWidth, kMaxPngWidth);
      const std::optional<std::string> typed =
          dialogs.Input("Width of the picture in pixels (100 to 10000):", "Save as PNG",
                        std::to_string(suggested));
      if (!typed) return;
      const std::optional<int> width = PngWidth(*typed);
      if (!width) {
        dialogs.Message("The width must be a whole number from 100 to 10000.");
        return;
      }
      written = plot::ExportPng(surface, path, PngSize(surface, *width), &error);
      break;
    }
    case ExportFormat::Svg:
      written = plot::ExportSvg(surface, path, &error);
      break;
    case ExportFormat::Pdf:
      written = plot::ExportPdf(surface, path, &error);
      break;
    case ExportFormat::Clipboard:
      return;
  }
  if (!written) dialogs.Message("The plot was not saved.\r" + error.toStdString());
}

}  // namespace vorlane::ui
