#include "ui/widgets/entry_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace vorlane::ui {
namespace {

// A formatted box and a plain box in one active window, so the focus moves between them.
class EntryBoxTest : public ::testing::Test {
 protected:
  EntryBoxTest() {
    auto* layout = new QVBoxLayout(&window);
    box = new EntryBox(&window);
    box->SetDisplayFormat(&EntryBox::FloatForm);
    other = new QLineEdit(&window);
    layout->addWidget(box);
    layout->addWidget(other);
    window.show();
    QApplication::setActiveWindow(&window);
    other->setFocus();
  }

  QWidget window;
  EntryBox* box = nullptr;
  QLineEdit* other = nullptr;
};

TEST_F(EntryBoxTest, KeepsTheFullTextAsItsValueAndShowsTheFormatWhenNotEdited) {
  QSignalSpy changed(box, &EntryBox::Changed);
  box->SetValue(QStringLiteral("2.61234567890123E-06"));
  EXPECT_EQ(box->Value(), "2.61234567890123E-06");
  EXPECT_EQ(box->text(), "2.612346E-06");
  EXPECT_DOUBLE_EQ(box->Number(), 2.61234567890123e-06);
  EXPECT_EQ(changed.count(), 1);

  box->SetValue(QStringLiteral("2.61234567890123E-06"));
  EXPECT_EQ(changed.count(), 1) << "the same text again changes nothing";

  box->setFocus();
  EXPECT_EQ(box->text(), "2.61234567890123E-06") << "the full value while editing";
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("147.26571"));
  EXPECT_EQ(box->Value(), "147.26571");
  EXPECT_GE(changed.count(), 2);

  other->setFocus();
  EXPECT_EQ(box->text(), "147.2657");
  EXPECT_EQ(box->Value(), "147.26571");
  EXPECT_DOUBLE_EQ(box->Number(), 147.26571);
}

TEST_F(EntryBoxTest, ReportsEnterAndLeavingButNotAWindowLosingTheFocus) {
  QSignalSpy enter(box, &EntryBox::EnterPressed);
  QSignalSpy left(box, &EntryBox::FocusLost);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Return);
  QTest::keyClick(box, Qt::Key_Enter);
  EXPECT_EQ(enter.count(), 2);
  EXPECT_TRUE(box->hasFocus());
  EXPECT_EQ(left.count(), 0);

  // A message box taking the focus for a moment is not leaving the box.
  QFocusEvent deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(box, &deactivated);
  EXPECT_EQ(left.count(), 0);

  other->setFocus();
  EXPECT_EQ(left.count(), 1);
}

TEST_F(EntryBoxTest, ATextWithoutALeadingNumberCountsAsZero) {
  for (const char* text : {"abc", "", "--5"}) {
    box->SetValue(QLatin1String(text));
    EXPECT_EQ(box->Number(), 0) << text;
  }
  box->SetValue(QStringLiteral(" -1.5e3x"));
  EXPECT_EQ(box->Number(), -1500);
  EXPECT_EQ(box->text(), "-1500");
}

// A box built with its text holds that text as its value from the start.
TEST(EntryBox, ATextGivenAtConstructionIsItsValue) {
  const EntryBox box(QStringLiteral("0.25"));
  EXPECT_EQ(box.Value(), QStringLiteral("0.25"));
  EXPECT_EQ(box.Number(), 0.25);
}

TEST(EntryBox, EnterReportsAndIsLeftForQt) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    EntryBox box(QStringLiteral("0.1"));
    QSignalSpy enter(&box, &EntryBox::EnterPressed);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(&box, &press);
    EXPECT_EQ(enter.count(), 1) << key;
    // Not consumed: the key goes on to the window as it would without the handler.
    EXPECT_FALSE(press.isAccepted()) << key;
    EXPECT_EQ(box.text(), QStringLiteral("0.1"));
  }
}

TEST(EntryBox, OtherKeysAreNotEnter) {
  EntryBox box(QString{});
  QSignalSpy enter(&box, &EntryBox::EnterPressed);
  for (const Qt::Key key : {Qt::Key_1, Qt::Key_Tab, Qt::Key_Escape}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&box, &press);
  }
  EXPECT_EQ(enter.count(), 0);
}

TEST(EntryBox, FocusLostOnlyWhenTheFocusMovesWithinTheProgram) {
  struct Case {
    Qt::FocusReason reason;
    bool reported;
  };
  const Case cases[] = {
      {Qt::TabFocusReason, true},    {Qt::BacktabFocusReason, true},
      {Qt::MouseFocusReason, true},  {Qt::ShortcutFocusReason, true},
      {Qt::OtherFocusReason, true},  {Qt::ActiveWindowFocusReason, false},
      {Qt::PopupFocusReason, false},
  };
  for (const Case& c : cases) {
    EntryBox box(QString{});
    QSignalSpy lost(&box, &EntryBox::FocusLost);
    QFocusEvent out(QEvent::FocusOut, c.reason);
    QCoreApplication::sendEvent(&box, &out);
    EXPECT_EQ(lost.count(), c.reported ? 1 : 0) << c.reason;
  }
}

}  // namespace
}  // namespace vorlane::ui
