// The screenshots of docs/: each one a name, the screen it is taken on and how to stage it.
#pragma once

#include <QSize>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shot_dialogs.h"
#include "state/app_state.h"
#include "ui/main/sls_main.h"

class QWidget;

namespace vorlane::shots {

// One program run as a user would have it: the state, the scripted dialogs, the main window.
class ShotSession {
 public:
  explicit ShotSession(std::string samplesDir);
  ~ShotSession();

  // The main window, built and shown on first use.
  ui::SLSMain& Main();
  // Opens a file of samples/ through the main window's Open command.
  void OpenSample(const std::string& fileName);
  const std::string& SamplesDir() const { return samplesDir_; }
  // Clicks the button with this objectName in the window; false when there is none.
  bool Click(QWidget* window, const char* buttonName);
  // Lets pending layout, show and paint events run.
  static void Settle();

  AppState state;
  ShotDialogs dialogs;

 private:
  std::string samplesDir_;
  std::unique_ptr<ui::SLSMain> main_;
};

struct Shot {
  std::string name;  // the picture is docs/<name>.png
  QSize screen;      // the screen size it is taken on; windows size themselves to it
  std::string what;  // one line for --list
  // Brings up the window to picture and returns it (nullptr: the shot failed).
  std::function<QWidget*(ShotSession&)> stage;
};

// Every picture in docs/. Add a window's shots here.
const std::vector<Shot>& Shots();

}  // namespace vorlane::shots
