// Every modal question, message and file picker of the program, behind one interface.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vorlane::ui {

enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

// What the chosen file is for. A save dialog's button says Save; only Replace asks before an
// existing file is chosen, since Append adds to what the file holds.
enum class FilePurpose { Open, Replace, Append };

struct FileDialogSpec {
  std::string title;                 // empty: the platform's default for the dialog
  std::vector<std::string> filters;  // "Raw data file (*.GAL)", "Origin data file (*.DAT)", ...
  std::string presetName;            // file name (or pattern) in the name box when it opens
  std::string defaultExtension;      // added when the typed name has none ("TXT")
  bool mustExist = true;             // false: the chosen file need not exist yet (Open only)
  FilePurpose purpose = FilePurpose::Open;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Texts use a CR for each line break; only the Qt implementation turns them into "\n".
  virtual void Message(const std::string& text, const std::string& title = "Vorlane") = 0;
  virtual Answer Ask(const std::string& text, const std::string& title, Buttons buttons,
                     Answer byDefault) = 0;
  // The typed text, or std::nullopt when the box was cancelled.
  virtual std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                           const std::string& defaultText) = 0;
  // The chosen file's full path, or std::nullopt when the dialog was cancelled.
  virtual std::optional<std::string> ChooseFile(const FileDialogSpec& request) = 0;
  // Open only: the chosen files' full paths, several at once; empty when the dialog was
  // cancelled. Without a dialog of its own for this, an implementation offers one file.
  virtual std::vector<std::string> ChooseFiles(const FileDialogSpec& request) {
    std::optional<std::string> one = ChooseFile(request);
    if (!one) return {};
    return {*one};
  }
  // A folder's full path (request.presetName: the folder it opens in), or std::nullopt when the
  // dialog was cancelled. Without a folder picker of its own, an implementation's file picker
  // answers.
  virtual std::optional<std::string> ChooseFolder(const FileDialogSpec& request) {
    return ChooseFile(request);
  }
  virtual void Beep() = 0;
  virtual void SetBusy(bool busy) = 0;  // the hourglass over the whole screen
  virtual void LetEventsRun() = 0;
};

}  // namespace vorlane::ui
