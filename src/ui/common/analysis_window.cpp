#include "ui/common/analysis_window.h"

#include <QCloseEvent>

namespace vorlane::ui {

AnalysisWindow::AnalysisWindow(WindowContext context, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), context_(context), state_(context.state) {}

void AnalysisWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  Return();
}

void AnalysisWindow::UnloadSelf(WindowId id) {
  hide();
  // A window built outside the registry (a test's, say) belongs to whoever built it.
  if (context_.windows.Find(id) == this) context_.windows.Unload(id);
}

}  // namespace vorlane::ui
