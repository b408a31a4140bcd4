// A window that shows inputs the state holds, told to show them again when the state's change
// without it (a session replayed while the window is loaded but hidden).
#pragma once

namespace vorlane::ui {

class InputsView {
 public:
  virtual ~InputsView() = default;
  virtual void ShowInputs() = 0;
};

}  // namespace vorlane::ui
