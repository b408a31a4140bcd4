// Opening a file from the command line or by dropping it on the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "main_window_support.h"

namespace vorlane::testing {
namespace {

// Adds the desktop's side of a drop to the main window fixture and a way to tell whether the user
// was asked for a file.
class DesktopOpenTest : public MainWindowTest {
 protected:
  // Searches everything recorded so far, so one file dialog at any point of the test is enough for
  // true.
  bool FileDialogShown() const {
    for (const ScriptedDialogs::Shown& s : dialogs.shown) {
      if (s.kind == ScriptedDialogs::Shown::Kind::FileDialog) return true;
    }
    return false;
  }

  // Drops the given URLs on the main window as the desktop does; returns whether it took them.
  bool Drop(const QList<QUrl>& urls) {
    // The events keep only a pointer to this object, so it has to outlive both; sendEvent is
    // synchronous, which makes a local sufficient.
    QMimeData data;
    data.setUrls(urls);
    const QPoint centre = window->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    // The desktop sends no drop to a target that refused the drag, so a refusal ends here, before
    // any events are processed.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    // Lets work that was queued by the drop finish, so callers can check state as soon as this
    // returns.
    QApplication::processEvents();
    return drop.isAccepted();
  }
};

TEST_F(DesktopOpenTest, TheFileNamedAtStartIsOpenedWithoutTheDialogOnceEventsRun) {
  const std::string path = WriteGal("START.GAL", SmallGal());
  // Only the first name counts. The second file does not exist, so trying to open it would not go
  // unnoticed.
  window->OpenAtStart({QString::fromStdString(path), QStringLiteral("ignored.GAL")});
  EXPECT_EQ(state.data.numConcs, 0);  // not before the event loop runs
  QApplication::processEvents();
  EXPECT_EQ(state.dataFilePath, path);
  // More than 1 means at least one solution besides the solvent.
  EXPECT_GT(state.data.numConcs, 1);
  EXPECT_FALSE(FileDialogShown());
  EXPECT_TRUE(Button("cmdGuinier")->isEnabled());
  EXPECT_EQ(window->windowTitle(), QString::fromStdString("Vorlane:  " + path));
}

TEST_F(DesktopOpenTest, AMissingFileNamedAtStartIsReportedLikeAFailedOpen) {
  // The path lies in the fixture's directory but no file is written there.
  const std::string path = dir.path().toStdString() + "/NOSUCH.GAL";
  window->OpenAtStart({QString::fromStdString(path)});
  QApplication::processEvents();
  ASSERT_FALSE(dialogs.Messages().empty());
  EXPECT_NE(dialogs.Messages().back().find("NOSUCH.GAL"), std::string::npos);
  EXPECT_EQ(state.data.numConcs, 0);
  EXPECT_FALSE(Button("cmdGuinier")->isEnabled());
}

// The second file is the smaller one on purpose: SmallGal gives numConcs = 4, so solutions left
// over from it would show up against the expected 3.
TEST_F(DesktopOpenTest, ADroppedFileIsOpenedAndASecondDropResetsFirst) {
  GalParams two = SmallGal();  // one solution fewer than the first file
  // Both lists lose their last entry together, keeping one set of readings for each concentration.
  two.concs.pop_back();
  two.readings.pop_back();
  const std::string first = WriteGal("FIRST.GAL", SmallGal());
  const std::string second = WriteGal("SECOND.GAL", two);
  ASSERT_TRUE(Drop({QUrl::fromLocalFile(QString::fromStdString(first))}));
  EXPECT_EQ(state.dataFilePath, first);
  EXPECT_EQ(state.openCount, 1);

  ASSERT_TRUE(Drop({QUrl::fromLocalFile(QString::fromStdString(second))}));
  EXPECT_EQ(state.dataFilePath, second);
  EXPECT_EQ(state.data.numConcs, 3);  // the solvent and two solutions
  EXPECT_EQ(state.openCount, 2);
  EXPECT_FALSE(FileDialogShown());
}

TEST_F(DesktopOpenTest, DropsOfSeveralFilesOrOfNonLocalUrlsAreRefused) {
  const std::string path = WriteGal("ONE.GAL", SmallGal());
  const QUrl local = QUrl::fromLocalFile(QString::fromStdString(path));
  EXPECT_FALSE(Drop({local, local}));
  EXPECT_FALSE(Drop({QUrl(QStringLiteral("https://example.org/ONE.GAL"))}));
  EXPECT_FALSE(Drop({}));
  // A refused drag returns from Drop without processing events, so they are run here to bring out
  // an open that was queued all the same.
  QApplication::processEvents();
  EXPECT_EQ(state.openCount, 0);
  EXPECT_EQ(state.data.numConcs, 0);
}

}  // namespace
}  // namespace vorlane::testing
