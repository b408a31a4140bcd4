// Vorlane's entry point: the application, the one program state, the real dialogs, the main window.
#include <QApplication>
#include <QCommandLineParser>

#include "state/app_state.h"
#include "ui/common/qt_dialogs.h"
#include "ui/main/sls_main.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vorlane"));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Static light scattering: Mw, Rg and A2 from a photometer's raw data file."));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("file"),
                               QStringLiteral("A raw data file (.GAL) to open at start."),
                               QStringLiteral("[file]"));
  parser.process(app);

  vorlane::AppState state;
  vorlane::ui::QtDialogs dialogs;
  vorlane::ui::SLSMain mainWindow(state, dialogs);
  mainWindow.show();
  mainWindow.OpenAtStart(parser.positionalArguments());
  return app.exec();
}
