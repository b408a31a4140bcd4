// The program's real dialogs: message boxes, input boxes and file pickers made with Qt widgets.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

#include "ui/common/dialogs.h"

class QFileDialog;

namespace vorlane::ui {

// The program keeps its texts with a CR (or CR LF) per line break; Qt wants "\n".
QString DisplayLineBreaks(std::string_view text);

// How a file dialog is set up for a request.
struct FileDialogSetup {
  QString title;            // empty: Qt's default ("Open")
  QStringList nameFilters;  // Qt name filters, e.g. "Raw data file (*.GAL)"
  QString selectedFilter;   // the entry selected when the dialog opens
  QString directory;        // empty: the dialog's default
  QString fileName;         // what stands in the name box
  QString defaultSuffix;    // without the dot
  bool mustExist = true;
  FilePurpose purpose = FilePurpose::Open;
};

// A preset name holding a wildcard ("*.GAL", "/data/*.DAT") is a listing pattern, not a file
// name: it selects the matching filter (or adds one) and leaves the name box empty. A plain name
// or path fills the name box and, with a folder part, chooses the folder.
FileDialogSetup FileDialogSetupFor(const FileDialogSpec& request);

// Applies a setup to a dialog that has not been shown yet.
void ApplyFileDialogSetup(QFileDialog& dialog, const FileDialogSetup& setup);

class QtDialogs : public Dialogs {
 public:
  QtDialogs() = default;
  QtDialogs(const QtDialogs&) = delete;
  QtDialogs& operator=(const QtDialogs&) = delete;
  ~QtDialogs() override;

  void Message(const std::string& text, const std::string& title = "Vorlane") override;
  Answer Ask(const std::string& text, const std::string& title, Buttons buttons,
             Answer byDefault) override;
  std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                   const std::string& defaultText) override;
  std::optional<std::string> ChooseFile(const FileDialogSpec& request) override;
  std::vector<std::string> ChooseFiles(const FileDialogSpec& request) override;
  std::optional<std::string> ChooseFolder(const FileDialogSpec& request) override;
  void Beep() override;
  // Only the change from idle to busy sets the wait cursor and only the way back restores it,
  // so repeated calls never leave a cursor on Qt's override stack.
  void SetBusy(bool busy) override;
  void LetEventsRun() override;

 private:
  // The file dialog for the request, taking one file or several; the chosen paths, none when it
  // was cancelled.
  std::vector<std::string> RunFileDialog(const FileDialogSpec& request, bool several);
  bool busy_ = false;
};

}  // namespace vorlane::ui
