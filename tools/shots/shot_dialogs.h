// Dialogs for unattended screenshot runs: file pickers answer from a queue, messages are logged.
#pragma once

#include <deque>
#include <string>

#include "ui/common/dialogs.h"

namespace vorlane::shots {

class ShotDialogs : public ui::Dialogs {
 public:
  // The next file dialog returns this path.
  void QueueFile(std::string path) { files_.push_back(std::move(path)); }

  // Logged to stderr and acknowledged at once.
  void Message(const std::string& text, const std::string& title) override;
  // Takes the default button.
  ui::Answer Ask(const std::string& text, const std::string& title, ui::Buttons buttons,
                 ui::Answer byDefault) override;
  // Takes the default text.
  std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                   const std::string& defaultText) override;
  // The queued path, or a cancel when none is queued.
  std::optional<std::string> ChooseFile(const ui::FileDialogSpec& request) override;
  void Beep() override {}
  void SetBusy(bool) override {}
  void LetEventsRun() override;

 private:
  std::deque<std::string> files_;
};

}  // namespace vorlane::shots
