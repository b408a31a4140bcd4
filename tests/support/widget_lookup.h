// Finding and working the widgets of a window in the window tests, one way for all of them.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QTest>

namespace vorlane::testing {

// The child of the given type and object name. A missing one fails the running test, naming
// the child, and gives nullptr.
template <class W = QWidget>
W* Child(const QObject* parent, const QString& name) {
  W* w = parent != nullptr ? parent->findChild<W*>(name) : nullptr;
  EXPECT_NE(w, nullptr) << "no " << name.toStdString() << " in "
                        << (parent != nullptr ? parent->objectName().toStdString() : "nothing");
  return w;
}

template <class W = QWidget>
W* Child(const QObject* parent, const char* name) {
  return Child<W>(parent, QLatin1String(name));
}

// The shown top-level window of this object name (a window class's name), or nullptr.
inline QWidget* ShownWindow(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
  }
  return nullptr;
}

// Replaces a box's text as the user does: all of it selected, the new text typed (an empty text
// deletes it), then Enter.
inline void TypeAndEnter(QLineEdit* box, const QString& text) {
  ASSERT_NE(box, nullptr);
  box->selectAll();
  if (text.isEmpty()) {
    QTest::keyClick(box, Qt::Key_Delete);
  } else {
    QTest::keyClicks(box, text);
  }
  QTest::keyClick(box, Qt::Key_Return);
}

// Clicks a button that must be there and enabled.
inline void Click(const QObject* parent, const char* name) {
  auto* button = Child<QAbstractButton>(parent, name);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isEnabled()) << name << " is disabled";
  button->click();
}

}  // namespace vorlane::testing
