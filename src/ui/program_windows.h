// How the program builds its analysis windows: each is registered so that the registry loads it
// on first use, and what a window remembers from one opening to the next is kept here.
#pragma once

#include <memory>

#include "ui/common/window_context.h"

class QWidget;

namespace vorlane::ui {

struct GuinierMemory;

class ProgramWindows {
 public:
  // Registers every analysis window with context.windows; they come back to mainWindow.
  ProgramWindows(WindowContext context, QWidget* mainWindow);
  ~ProgramWindows();
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

 private:
  // What the Guinier window keeps from one opening to the next in this run.
  std::unique_ptr<GuinierMemory> guinierMemory_;
};

}  // namespace vorlane::ui
