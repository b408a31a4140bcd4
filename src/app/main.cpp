// Vorlane's entry point: the application, the one program state, the real dialogs, the main window.
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "state/app_state.h"
#include "ui/common/qt_dialogs.h"
#include "ui/main/sls_main.h"

namespace {

void Describe(QCommandLineParser& parser) {
  parser.setApplicationDescription(
      QStringLiteral("Static light scattering: Mw, Rg and A2 from a photometer's raw data file."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("file"),
                               QStringLiteral("A raw data file (.GAL) to open at start, or a "
                                              "session (.vsession) to replay."),
                               QStringLiteral("[file]"));
}

}  // namespace

int main(int argc, char** argv) {
  // --help and --version answer without a display: the command line is read before any window
  // system is asked for.
  {
    QCoreApplication probe(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorlane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VORLANE_VERSION));
    QCommandLineParser parser;
    Describe(parser);
    if (!parser.parse(QCoreApplication::arguments())) {
      std::fprintf(stderr, "vorlane: %s\n", qPrintable(parser.errorText()));
      return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
      std::fputs(qPrintable(parser.helpText()), stdout);
      return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
      std::printf("vorlane %s\n", VORLANE_VERSION);
      return 0;
    }
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vorlane"));
  QApplication::setApplicationVersion(QStringLiteral(VORLANE_VERSION));
  QCommandLineParser parser;
  Describe(parser);
  parser.process(app);

  vorlane::AppState state;
  vorlane::ui::QtDialogs dialogs;
  vorlane::ui::SLSMain mainWindow(state, dialogs);
  mainWindow.show();
  mainWindow.OpenAtStart(parser.positionalArguments());
  return app.exec();
}
