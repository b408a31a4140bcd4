// The raw data viewer: the data set listed as text, with a button back to the main window.
#pragma once

#include <QWidget>
#include <string>

#include "state/app_state.h"
#include "ui/common/analysis_window.h"

class QPlainTextEdit;
class QPushButton;

namespace vorlane::ui {

// Loading the window (constructing it) builds the listing from the current data and sets
// vuDataLoaded. Return hides the viewer, emits Returned (the main window shows itself there),
// clears vuDataLoaded and deletes the viewer deferred, so a fresh one lists the data next time.
// The window opens maximised when shown.
class VuData : public AnalysisWindow {
  Q_OBJECT

 public:
  explicit VuData(WindowContext context, QWidget* parent = nullptr);

  // The box's text with each line break written as CR LF, as the listing was built.
  std::string BoxText() const;

 public slots:
  // cmdReturn: back to the main window, unloading the viewer.
  void ReturnToMainMenu();

 signals:
  void Returned();

 private:
  void Return() override { ReturnToMainMenu(); }
  QPlainTextEdit* txtVuData_;
  QPushButton* cmdReturn_;
  bool returned_ = false;
};

}  // namespace vorlane::ui
