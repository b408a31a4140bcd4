// The report module: the PDF report written with Qt, for the batch tool that loads it on demand.
#include <QApplication>
#include <QDateTime>
#include <QString>
#include <iostream>

#include "cli/report_module.h"
#include "report/analysis_report.h"

extern "C" bool VorlaneWriteReport(const vorlane::cli::ReportRequest& request, std::string& error) {
  using namespace vorlane;
  // Nothing is shown: the plots are painted straight into the file, without a display. Qt's own
  // notes about the desktop it finds (no runtime folder, say) mean nothing to a batch run.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
      std::cerr << "vorlane-analyze: " << message.toStdString() << "\n";
    }
  });
  static char name[] = "vorlane-analyze";
  static char* qtArgv[] = {name, nullptr};
  int qtArgc = 1;
  QApplication qt(qtArgc, qtArgv);
  report::ReportInput input;
  input.state = request.state;
  if (request.comparison != nullptr) input.comparison = *request.comparison;
  if (request.monteCarlo != nullptr) {
    input.monteCarlo =
        report::MonteCarloPart{request.monteCarlo->settings, request.monteCarlo->result};
  }
  input.version = QString::fromStdString(request.version);
  input.written = QDateTime::currentDateTime();
  QString why;
  if (report::WriteReport(input, QString::fromStdString(request.path), &why)) return true;
  error = why.toStdString();
  return false;
}
