#include "ui/common/qt_dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>

namespace vorlane::ui {
namespace {

QString TitleOr(const std::string& title, const char* fallback) {
  return title.empty() ? QString::fromLatin1(fallback) : QString::fromStdString(title);
}

// The patterns of a Qt name filter: "Raw data file (*.GAL *.RAW)" -> {"*.GAL", "*.RAW"}; a
// filter without parentheses is a pattern list itself.
QStringList FilterPatterns(const QString& filter) {
  QString patterns = filter;
  const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
  const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
  if (open >= 0 && close > open) patterns = filter.mid(open + 1, close - open - 1);
  static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
  return patterns.split(kBlanks, Qt::SkipEmptyParts);
}

bool IsPattern(const QString& name) {
  return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

QWidget* DialogParent() {
  return QApplication::activeWindow();
}

QMessageBox::StandardButton ToStandardButton(Answer answer) {
  switch (answer) {
    case Answer::Ok:
      return QMessageBox::Ok;
    case Answer::Yes:
      return QMessageBox::Yes;
    case Answer::No:
      return QMessageBox::No;
    case Answer::Cancel:
      return QMessageBox::Cancel;
  }
  return QMessageBox::NoButton;
}

// While a box waits for the user the pointer is the normal one, even in the middle of a busy
// stretch; the hourglass comes back when the box closes.
class NormalPointerWhileAsking {
 public:
  explicit NormalPointerWhileAsking(bool busy) : busy_(busy) {
    if (busy_) QApplication::restoreOverrideCursor();
  }
  ~NormalPointerWhileAsking() {
    if (busy_) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  NormalPointerWhileAsking(const NormalPointerWhileAsking&) = delete;
  NormalPointerWhileAsking& operator=(const NormalPointerWhileAsking&) = delete;

 private:
  bool busy_;
};

}  // namespace

QString DisplayLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return QString::fromStdString(out);
}

FileDialogSetup FileDialogSetupFor(const FileDialogSpec& request) {
  FileDialogSetup setup;
  setup.title = QString::fromStdString(request.title);
  for (const std::string& f : request.filters) setup.nameFilters << QString::fromStdString(f);
  if (!setup.nameFilters.isEmpty()) setup.selectedFilter = setup.nameFilters.front();
  QString suffix = QString::fromStdString(request.defaultExtension);
  while (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
  setup.defaultSuffix = suffix;
  setup.mustExist = request.mustExist;
  setup.purpose = request.purpose;

  const QString preset = QString::fromStdString(request.presetName);
  const qsizetype slash = preset.lastIndexOf(QLatin1Char('/'));
  QString folder = slash >= 0 ? preset.left(slash + 1) : QString();
  const QString name = slash >= 0 ? preset.mid(slash + 1) : preset;
  if (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  setup.directory = folder;

  if (!IsPattern(name)) {
    setup.fileName = name;
    return setup;
  }
  // A pattern lists files; the name box stays empty for the user's choice.
  for (const QString& filter : std::as_const(setup.nameFilters)) {
    if (FilterPatterns(filter).contains(name, Qt::CaseInsensitive)) {
      setup.selectedFilter = filter;
      return setup;
    }
  }
  setup.nameFilters.prepend(name);
  setup.selectedFilter = name;
  return setup;
}

void ApplyFileDialogSetup(QFileDialog& dialog, const FileDialogSetup& setup) {
  if (setup.purpose == FilePurpose::Open) {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile keeps the dialog an Open dialog but lets the user name a file that does not exist.
    dialog.setFileMode(setup.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Appending keeps what the file holds, so choosing it is no reason to ask.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, setup.purpose == FilePurpose::Append);
  }
  if (!setup.title.isEmpty()) dialog.setWindowTitle(setup.title);
  if (!setup.nameFilters.isEmpty()) {
    dialog.setNameFilters(setup.nameFilters);
    dialog.selectNameFilter(setup.selectedFilter);
  }
  if (!setup.directory.isEmpty()) dialog.setDirectory(setup.directory);
  dialog.setDefaultSuffix(setup.defaultSuffix);
  if (!setup.fileName.isEmpty()) dialog.selectFile(setup.fileName);
}

QtDialogs::~QtDialogs() {
  if (busy_) QApplication::restoreOverrideCursor();
}

void QtDialogs::Message(const std::string& text, const std::string& title) {
  const NormalPointerWhileAsking pointer(busy_);
  QMessageBox box(DialogParent());
  box.setWindowTitle(TitleOr(title, "Vorlane"));
  box.setText(DisplayLineBreaks(text));
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

Answer QtDialogs::Ask(const std::string& text, const std::string& title, Buttons buttons,
                      Answer byDefault) {
  const NormalPointerWhileAsking pointer(busy_);
  QMessageBox box(DialogParent());
  box.setWindowTitle(TitleOr(title, "Vorlane"));
  box.setText(DisplayLineBreaks(text));
  Answer closed = Answer::Ok;  // what closing the box without a button means
  switch (buttons) {
    case Buttons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case Buttons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      closed = Answer::No;
      break;
    case Buttons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      closed = Answer::Cancel;
      break;
  }
  if (box.button(ToStandardButton(byDefault)) != nullptr) {
    box.setDefaultButton(ToStandardButton(byDefault));
  }
  box.exec();
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
      return Answer::Ok;
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    case QMessageBox::Cancel:
      return Answer::Cancel;
    default:
      return closed;
  }
}

std::optional<std::string> QtDialogs::Input(const std::string& prompt, const std::string& title,
                                            const std::string& defaultText) {
  const NormalPointerWhileAsking pointer(busy_);
  QInputDialog box(DialogParent());
  box.setInputMode(QInputDialog::TextInput);
  box.setWindowTitle(TitleOr(title, "Vorlane"));
  box.setLabelText(DisplayLineBreaks(prompt));
  box.setTextValue(QString::fromStdString(defaultText));
  if (box.exec() != QDialog::Accepted) return std::nullopt;
  return box.textValue().toStdString();
}

std::vector<std::string> QtDialogs::RunFileDialog(const FileDialogSpec& request, bool several) {
  const NormalPointerWhileAsking pointer(busy_);
  QFileDialog dialog(DialogParent());
  ApplyFileDialogSetup(dialog, FileDialogSetupFor(request));
  if (several) dialog.setFileMode(QFileDialog::ExistingFiles);
  if (dialog.exec() != QDialog::Accepted) return {};
  std::vector<std::string> chosen;
  for (const QString& path : dialog.selectedFiles()) chosen.push_back(path.toStdString());
  return chosen;
}

std::optional<std::string> QtDialogs::ChooseFile(const FileDialogSpec& request) {
  const std::vector<std::string> chosen = RunFileDialog(request, false);
  if (chosen.empty()) return std::nullopt;
  return chosen.front();
}

std::vector<std::string> QtDialogs::ChooseFiles(const FileDialogSpec& request) {
  return RunFileDialog(request, true);
}

std::optional<std::string> QtDialogs::ChooseFolder(const FileDialogSpec& request) {
  const NormalPointerWhileAsking pointer(busy_);
  QFileDialog dialog(DialogParent());
  dialog.setWindowTitle(TitleOr(request.title, "Choose a Folder"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (!request.presetName.empty()) dialog.setDirectory(QString::fromStdString(request.presetName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

void QtDialogs::Beep() {
  QApplication::beep();
}

void QtDialogs::SetBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void QtDialogs::LetEventsRun() {
  QCoreApplication::processEvents();
}

}  // namespace vorlane::ui
