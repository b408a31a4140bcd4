/*
 * Checks the dialog layer from its plain mappings up to real modal boxes. Line breaks and the step
 * from FileDialogSpec to FileDialogSetup are compared directly, without opening anything. A modal
 * call blocks until its box closes, so the other tests first arm a timer with OnNextModal; it
 * fires inside the box's own event loop, plays the user and copies what it sees into locals that
 * are compared after the call returns. The cursor tests read the application's override cursor,
 * which is global, so they must leave it unset.
 */
#include "ui/common/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace vorlane::ui {
namespace {

// The order matters: the first filter is the one selected when the preset name is no pattern.
const std::vector<std::string> kGalFilters = {"Raw data file (*.GAL)", "Origin data file (*.DAT)"};

// Runs act on the next modal dialog of type D once it is open, then rejects the dialog if act
// left it open, so a failed expectation never leaves a test waiting on a modal loop.
template <class D>
void OnNextModal(std::function<void(D*)> act) {
  // On the heap because this function returns before the dialog exists; the timer deletes itself
  // after its one match. Whatever act captures by reference must live until then.
  auto* timer = new QTimer;
  // With interval 0 it fires whenever the event loop is idle, and that includes the nested loop of
  // a modal dialog.
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
    // No dialog yet, or one of another type: keep polling.
    if (dialog == nullptr) return;
    // Stopped before act runs, because act may open a nested event loop in which the timer would
    // fire again and run act twice.
    timer->stop();
    // Not a plain delete, since this code runs inside the timer's own signal.
    timer->deleteLater();
    act(dialog);
    if (dialog->isVisible()) static_cast<QDialog*>(dialog)->reject();
  });
  timer->start();
}

// A CR followed by LF is one break, so "\r\n\r\n" gives two newlines. A lone LF is kept, and in
// "\n\r" the CR has no LF after it, so it becomes a second newline.
TEST(DisplayLineBreaks, TurnsEachCrOrCrLfIntoOneNewline) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"no break", "no break"},
      {"one\rtwo", "one\ntwo"},
      {"one\r\ntwo", "one\ntwo"},
      {"one\r\rthree", "one\n\nthree"},
      {"one\r\n\r\nthree", "one\n\nthree"},
      {"kept\nas is", "kept\nas is"},
      {"ends\r", "ends\n"},
      {"\n\r", "\n\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DisplayLineBreaks(c.in), QString::fromLatin1(c.out)) << '"' << c.in << '"';
  }
}

// The preset is split at its last slash. A last part with a star picks the filter, whatever its
// case, and leaves the name empty; a plain name fills the name box and leaves the first filter
// selected, even for PS200K.DAT. A file in the root keeps "/" as its directory and not an empty
// string.
TEST(FileDialogSetupFor, MapsPresetNamesAndPatterns) {
  const struct {
    std::string preset;
    QString directory;
    QString fileName;
    QString selectedFilter;
  } cases[] = {
      {"*.GAL", "", "", "Raw data file (*.GAL)"},
      {"*.DAT", "", "", "Origin data file (*.DAT)"},
      {"*.dat", "", "", "Origin data file (*.DAT)"},
      {"/data/run 1/*.DAT", "/data/run 1", "", "Origin data file (*.DAT)"},
      {"/data/run/PS200K.GAL", "/data/run", "PS200K.GAL", "Raw data file (*.GAL)"},
      {"/PS200K.GAL", "/", "PS200K.GAL", "Raw data file (*.GAL)"},
      {"PS200K.DAT", "", "PS200K.DAT", "Raw data file (*.GAL)"},
      {"", "", "", "Raw data file (*.GAL)"},
  };
  for (const auto& c : cases) {
    FileDialogSpec request;
    request.filters = kGalFilters;
    request.presetName = c.preset;
    const FileDialogSetup setup = FileDialogSetupFor(request);
    EXPECT_EQ(setup.directory, c.directory) << c.preset;
    EXPECT_EQ(setup.fileName, c.fileName) << c.preset;
    EXPECT_EQ(setup.selectedFilter, c.selectedFilter) << c.preset;
    EXPECT_EQ(setup.nameFilters, QStringList({"Raw data file (*.GAL)", "Origin data file (*.DAT)"}))
        << c.preset;
  }
}

// An unknown pattern is put in front of the given filters, which keep their order, and is
// selected.
TEST(FileDialogSetupFor, PatternWithoutMatchingFilterBecomesTheSelectedFilter) {
  FileDialogSpec request;
  request.filters = kGalFilters;
  request.presetName = "/tmp/*.TXT";
  const FileDialogSetup setup = FileDialogSetupFor(request);
  EXPECT_EQ(setup.nameFilters,
            QStringList({"*.TXT", "Raw data file (*.GAL)", "Origin data file (*.DAT)"}));
  EXPECT_EQ(setup.selectedFilter, "*.TXT");
  EXPECT_EQ(setup.directory, "/tmp");
  EXPECT_TRUE(setup.fileName.isEmpty());
}

TEST(FileDialogSetupFor, CarriesTitleSuffixAndExistence) {
  FileDialogSpec request;
  request.title = "Save Results";
  request.defaultExtension = ".TXT";
  request.mustExist = false;
  const FileDialogSetup setup = FileDialogSetupFor(request);
  EXPECT_EQ(setup.title, "Save Results");
  // The leading dot is dropped; further down "DAT", which has none, comes through unchanged.
  EXPECT_EQ(setup.defaultSuffix, "TXT");
  EXPECT_FALSE(setup.mustExist);
  EXPECT_TRUE(setup.nameFilters.isEmpty());

  request.defaultExtension = "DAT";
  request.mustExist = true;
  EXPECT_EQ(FileDialogSetupFor(request).defaultSuffix, "DAT");
  EXPECT_TRUE(FileDialogSetupFor(request).mustExist);
}

TEST(ApplyFileDialogSetup, SetsUpAnOpenDialog) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (bool mustExist : {true, false}) {
    FileDialogSpec request;
    request.filters = kGalFilters;
    request.presetName = dir.path().toStdString() + "/*.DAT";
    request.defaultExtension = "DAT";
    request.mustExist = mustExist;
    QFileDialog dialog;
    // Qt's own dialog is used so that the settings can be read back without the platform's dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    ApplyFileDialogSetup(dialog, FileDialogSetupFor(request));
    // mustExist changes only the file mode: this stays an open dialog for both values.
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.fileMode(), mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    EXPECT_EQ(dialog.nameFilters(),
              QStringList({"Raw data file (*.GAL)", "Origin data file (*.DAT)"}));
    EXPECT_EQ(dialog.selectedNameFilter(), "Origin data file (*.DAT)");
    // Canonical paths, because the temporary directory may be reached through a symbolic link.
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
    EXPECT_EQ(dialog.defaultSuffix(), "DAT");
  }
}

TEST(QtDialogs, MessageShowsTheTextWithLineBreaksUnderTheProgramTitle) {
  QtDialogs dialogs;
  // Filled while the box is open, as the box is not to be used once Message has returned.
  QString title, text;
  QList<QAbstractButton*> buttons;
  OnNextModal<QMessageBox>([&](QMessageBox* box) {
    title = box->windowTitle();
    text = box->text();
    buttons = box->buttons();
    // The click closes the box and so lets the blocked Message call below return.
    box->button(QMessageBox::Ok)->click();
  });
  dialogs.Message("Resetting the\rProgram\r\nnow");
  EXPECT_EQ(title, "Vorlane");
  EXPECT_EQ(text, "Resetting the\nProgram\nnow");
  EXPECT_EQ(buttons.size(), 1);

  OnNextModal<QMessageBox>([&](QMessageBox* box) {
    title = box->windowTitle();
    box->button(QMessageBox::Ok)->click();
  });
  // A title given by the caller takes the place of the program's name.
  dialogs.Message("x", "Own Title");
  EXPECT_EQ(title, "Own Title");
}

TEST(QtDialogs, AskOffersTheButtonsWithTheDefaultAndReturnsTheOneClicked) {
  // In three of the five rows the button clicked is not the default one, so an Ask that simply
  // gave back its default would fail.
  const struct {
    Buttons buttons;
    Answer byDefault;
    QMessageBox::StandardButtons offered;
    QMessageBox::StandardButton defaultButton;
    QMessageBox::StandardButton click;
    Answer expected;
  } cases[] = {
      {Buttons::Ok, Answer::Ok, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, Answer::Ok},
      {Buttons::YesNo, Answer::No, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
       QMessageBox::Yes, Answer::Yes},
      {Buttons::YesNo, Answer::Yes, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
       QMessageBox::No, Answer::No},
      {Buttons::YesNoCancel, Answer::Cancel,
       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel,
       QMessageBox::Cancel, Answer::Cancel},
      {Buttons::YesNoCancel, Answer::Yes, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
       QMessageBox::Yes, QMessageBox::No, Answer::No},
  };
  QtDialogs dialogs;
  int row = 0;
  for (const auto& c : cases) {
    QMessageBox::StandardButtons offered;
    QAbstractButton* defaultButton = nullptr;
    QAbstractButton* expectedDefault = nullptr;
    QString title, text;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
      offered = box->standardButtons();
      defaultButton = box->defaultButton();
      // Both button pointers are used after the box has closed, but only compared as addresses and
      // never followed.
      expectedDefault = box->button(c.defaultButton);
      title = box->windowTitle();
      text = box->text();
      box->button(c.click)->click();
    });
    const Answer got = dialogs.Ask("Save?\rReally", "Results", c.buttons, c.byDefault);
    EXPECT_EQ(got, c.expected) << "row " << row;
    EXPECT_EQ(offered, c.offered) << "row " << row;
    // Without this check two null pointers would pass as equal on the next line.
    EXPECT_NE(expectedDefault, nullptr) << "row " << row;
    EXPECT_EQ(defaultButton, expectedDefault) << "row " << row;
    EXPECT_EQ(title, "Results") << "row " << row;
    EXPECT_EQ(text, "Save?\nReally") << "row " << row;
    ++row;
  }
}

// The default is Yes in both calls, yet closing the box must never count as Yes: the answer is
// Cancel where that button is offered and No where it is not.
TEST(QtDialogs, AskClosedWithoutAButtonIsNoOrCancel) {
  QtDialogs dialogs;
  OnNextModal<QMessageBox>([](QMessageBox* box) { box->reject(); });
  EXPECT_EQ(dialogs.Ask("q", "", Buttons::YesNoCancel, Answer::Yes), Answer::Cancel);
  OnNextModal<QMessageBox>([](QMessageBox* box) { box->reject(); });
  EXPECT_EQ(dialogs.Ask("q", "", Buttons::YesNo, Answer::Yes), Answer::No);
}

TEST(QtDialogs, InputReturnsTheTypedTextOrNothingWhenCancelled) {
  QtDialogs dialogs;
  QString label, title, preset;
  OnNextModal<QInputDialog>([&](QInputDialog* box) {
    label = box->labelText();
    title = box->windowTitle();
    // Read before the next line overwrites it, so it holds the default text the box opened with.
    preset = box->textValue();
    box->setTextValue("1.4E-05");
    box->accept();
  });
  EXPECT_EQ(dialogs.Input("Rayleigh factor\rfor the standard", "Manual Entry", "0"), "1.4E-05");
  EXPECT_EQ(label, "Rayleigh factor\nfor the standard");
  EXPECT_EQ(title, "Manual Entry");
  EXPECT_EQ(preset, "0");

  OnNextModal<QInputDialog>([](QInputDialog* box) {
    box->setTextValue("typed, then cancelled");
    box->reject();
  });
  // Cancel gives no value at all, although text had been typed; that keeps it apart from an empty
  // entry.
  EXPECT_EQ(dialogs.Input("p", "t", "d"), std::nullopt);
}

TEST(QtDialogs, OpenFileNameReturnsTheChosenPathOrNothingWhenCancelled) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString existing = dir.filePath("PS200K.GAL");
  {
    QFile f(existing);
    // An empty file will do, since only its existence counts; the end of the block closes it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QtDialogs dialogs;

  FileDialogSpec open;
  open.filters = kGalFilters;
  open.presetName = existing.toStdString();
  QString nameBox;
  OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
    // The object name of the name box in Qt's own file dialog; a native dialog would have no such
    // child.
    nameBox = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
    // Called through QDialog because accept is protected in QFileDialog; the virtual call still
    // reaches the override.
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_EQ(dialogs.ChooseFile(open), existing.toStdString());
  EXPECT_EQ(nameBox, "PS200K.GAL");

  OnNextModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
  EXPECT_EQ(dialogs.ChooseFile(open), std::nullopt);

  // A new name without an extension gets the default one.
  FileDialogSpec save;
  save.title = "Results File";
  save.filters = {"Text file (*.TXT)"};
  // A pattern sets the folder and the filter but no name, so the name box starts empty for the
  // text typed below.
  save.presetName = dir.filePath("*.TXT").toStdString();
  save.defaultExtension = "TXT";
  // Lets a name be accepted that is not on disk yet.
  save.mustExist = false;
  QString title;
  OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
    title = dialog->windowTitle();
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText("results");
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_EQ(dialogs.ChooseFile(save), dir.filePath("results.TXT").toStdString());
  EXPECT_EQ(title, "Results File");
}

// Answers No to every message box that comes up while it lives, and keeps what they said.
class MessageBoxWatch {
 public:
  // Polls like OnNextModal but does not stop after the first box, so it also catches one opened
  // from inside another dialog.
  MessageBoxWatch() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      texts.push_back(box->text());
      box->done(QMessageBox::No);
    });
    timer_.start();
  }
  QStringList texts;

 private:
  // Being a member, it stops with the watch, so later tests' boxes are not answered by it.
  QTimer timer_;
};

TEST(QtDialogs, SaveDialogsSaySaveAndOnlyAReplacingOneAsksAboutAnExistingFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString existing = dir.filePath("PS900K.TXT");
  {
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QtDialogs dialogs;
  const struct {
    FilePurpose purpose;
    bool asks;
  } cases[] = {{FilePurpose::Replace, true}, {FilePurpose::Append, false}};
  for (const auto& c : cases) {
    FileDialogSpec request;
    request.title = "Save";
    request.filters = {"Text (*.TXT)"};
    request.presetName = existing.toStdString();
    request.purpose = c.purpose;
    QString acceptText;
    // Must exist before the file dialog is accepted: the question about replacing opens inside
    // that accept call, which does not return until the question is answered.
    MessageBoxWatch watch;
    OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
      EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
      if (auto* box = dialog->findChild<QDialogButtonBox*>()) {
        if (QPushButton* b = box->button(QDialogButtonBox::Save)) acceptText = b->text();
      }
      // For Replace the answer No leaves the dialog open, and OnNextModal then rejects it, so
      // ChooseFile gives no value. For Append no question comes and the path is returned.
      static_cast<QDialog*>(dialog)->accept();
    });
    const std::optional<std::string> chosen = dialogs.ChooseFile(request);
    // The ampersand only marks the shortcut key. If the button was not found the text is empty and
    // the check fails.
    EXPECT_EQ(acceptText.remove(QLatin1Char('&')), "Save");
    if (c.asks) {
      // Answered No: the dialog stays open and is then cancelled.
      ASSERT_EQ(watch.texts.size(), 1);
      EXPECT_TRUE(watch.texts[0].contains("PS900K.TXT")) << watch.texts[0].toStdString();
      EXPECT_EQ(chosen, std::nullopt);
    } else {
      EXPECT_TRUE(watch.texts.isEmpty()) << watch.texts.join(' ').toStdString();
      EXPECT_EQ(chosen, existing.toStdString());
    }
  }
}

// Qt keeps override cursors on a stack. A second SetBusy(true) must not push another one, or the
// single false after it would leave the hourglass on, and a surplus false must not pop a cursor
// that was not set here.
TEST(QtDialogs, BusyCursorIsSetOnceAndRestoredOnce) {
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  {
    QtDialogs dialogs;
    dialogs.SetBusy(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    dialogs.SetBusy(true);
    dialogs.SetBusy(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    dialogs.SetBusy(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Left busy on purpose, so that the destructor has a cursor to restore.
    dialogs.SetBusy(true);
  }
  // Destroyed while busy: the cursor does not outlive the dialogs.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The override has to be gone while a box is open and back once it closes, for the message box and
// the input box alike. The lambdas only look at the cursor; OnNextModal then rejects the box.
TEST(QtDialogs, ABoxThatWaitsForTheUserShowsTheNormalPointerAndTheHourglassComesBack) {
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  QtDialogs dialogs;
  dialogs.SetBusy(true);
  bool pointerWhileAsked = false;
  OnNextModal<QMessageBox>(
      [&](QMessageBox*) { pointerWhileAsked = QApplication::overrideCursor() == nullptr; });
  dialogs.Message("read");
  EXPECT_TRUE(pointerWhileAsked);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Reset so that the result from the message box cannot pass for the input box's.
  pointerWhileAsked = false;
  OnNextModal<QInputDialog>(
      [&](QInputDialog*) { pointerWhileAsked = QApplication::overrideCursor() == nullptr; });
  dialogs.Input("name", "t", "");
  EXPECT_TRUE(pointerWhileAsked);
  EXPECT_NE(QApplication::overrideCursor(), nullptr);
  dialogs.SetBusy(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Not busy: the pointer is left alone.
  OnNextModal<QMessageBox>([](QMessageBox*) {});
  // After this box there is nothing to bring back, so a restore that ignored the busy state would
  // show up as a cursor here.
  dialogs.Message("idle");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QtDialogs, LetEventsRunDeliversPendingEvents) {
  QtDialogs dialogs;
  bool ran = false;
  // A queued call is posted to this object and runs only when events are processed, which is why
  // ran is still false until LetEventsRun.
  QObject receiver;
  QMetaObject::invokeMethod(
      &receiver, [&ran] { ran = true; }, Qt::QueuedConnection);
  EXPECT_FALSE(ran);
  dialogs.LetEventsRun();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace vorlane::ui
