// What every analysis window shares: the program's context, its way back (Return) that closing
// the window from its frame takes too, and unloading itself from its own handlers.
#pragma once

#include <QWidget>

#include "ui/common/window_context.h"

class QCloseEvent;

namespace vorlane::ui {

class AnalysisWindow : public QWidget {
  Q_OBJECT

 protected:
  AnalysisWindow(WindowContext context, QWidget* parent, Qt::WindowFlags flags = Qt::Window);

  // The window's Return command: back to the main window (or, for the dn/dc window, to the
  // summary), hiding or unloading this one as the window's own rules say.
  virtual void Return() = 0;

  // Closing from the frame is Return, so the hidden window behind this one stays in reach.
  void closeEvent(QCloseEvent* event) override;

  // Hides the window and, when it is the registry's loaded instance of id, unloads it there: the
  // flag is cleared and the deletion waits until the running handler has returned, so a window
  // may unload itself from its own button.
  void UnloadSelf(WindowId id);

  WindowContext context_;
  AppState& state_;
};

}  // namespace vorlane::ui
