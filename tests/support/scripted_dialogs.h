// A Dialogs for tests: answers from queues, records every text shown, and reports any dialog
// the test did not expect.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/common/dialogs.h"

namespace vorlane::testing {

class ScriptedDialogs : public ui::Dialogs {
 public:
  struct Shown {
    enum class Kind { Message, Ask, Input, FileDialog, Beep };
    Kind kind;
    std::string text;  // message, question or prompt; the title for a file dialog
    std::string title;
    ui::FileDialogSpec file;  // for FileDialog
    std::string defaultText;  // for Input
    bool busy = false;        // the hourglass was on when it came up
  };

  ScriptedDialogs();

  // Answers, taken in order by the dialogs that need one.
  void QueueAnswer(ui::Answer answer) { answers_.push_back(answer); }
  void QueueInput(std::optional<std::string> text) { inputs_.push_back(std::move(text)); }
  void QueueFile(std::optional<std::string> path) { files_.push_back(std::move(path)); }
  // For a dialog that takes several files; an empty list cancels it.
  void QueueFiles(std::vector<std::string> paths) { fileLists_.push_back(std::move(paths)); }

  // Called for a dialog without a queued answer; the default fails the running test.
  std::function<void(const std::string&)> onUnexpected;

  std::vector<Shown> shown;
  bool busy = false;
  int busyChanges = 0;
  int eventsRun = 0;
  // Called whenever the code under test lets pending events run, to look at the windows then.
  std::function<void()> onEventsRun;

  // The texts of the message boxes shown, in order.
  std::vector<std::string> Messages() const;
  // True when every queued answer has been used.
  bool AllAnswered() const {
    return answers_.empty() && inputs_.empty() && files_.empty() && fileLists_.empty();
  }

  void Message(const std::string& text, const std::string& title) override;
  ui::Answer Ask(const std::string& text, const std::string& title, ui::Buttons buttons,
                 ui::Answer byDefault) override;
  std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                   const std::string& defaultText) override;
  std::optional<std::string> ChooseFile(const ui::FileDialogSpec& request) override;
  std::vector<std::string> ChooseFiles(const ui::FileDialogSpec& request) override;
  void Beep() override;
  void SetBusy(bool busy) override;
  void LetEventsRun() override;

 private:
  std::deque<ui::Answer> answers_;
  std::deque<std::optional<std::string>> inputs_;
  std::deque<std::optional<std::string>> files_;
  std::deque<std::vector<std::string>> fileLists_;
};

}  // namespace vorlane::testing
