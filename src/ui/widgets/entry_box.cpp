#include "ui/widgets/entry_box.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "text/number_text.h"

namespace vorlane::ui {

namespace {

// Losing the focus to a message box or to another program is not leaving the box: the user
// has not moved on, and the box gets the focus back when the window is active again. Treating
// it as leaving would also let a message shown by a handler run that handler again.
bool LeavesBox(Qt::FocusReason reason) {
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

EntryBox::EntryBox(QWidget* parent) : EntryBox(QString(), parent) {}

EntryBox::EntryBox(const QString& text, QWidget* parent) : QLineEdit(text, parent), value_(text) {
  connect(this, &QLineEdit::textChanged, this, &EntryBox::OnTextChanged);
}

void EntryBox::SetDisplayFormat(Format format) {
  format_ = std::move(format);
  Show(hasFocus());
}

void EntryBox::SetValue(const QString& value) {
  if (value == value_) return;
  value_ = value;
  Show(hasFocus());
  emit Changed();
}

double EntryBox::Number() const {
  return text::LeadingNumber(value_.toStdString());
}

QString EntryBox::FloatForm(const QString& value) {
  if (value.trimmed().isEmpty()) return value;
  const std::optional<float> single = text::ToFloat(text::LeadingNumber(value.toStdString()));
  return single ? QString::fromStdString(text::DisplayForm(*single)) : value;
}

void EntryBox::focusInEvent(QFocusEvent* event) {
  // The full value goes back into the box before Qt places the cursor or selects the text.
  Show(true);
  QLineEdit::focusInEvent(event);
}

void EntryBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (!LeavesBox(event->reason())) return;
  Show(false);
  emit FocusLost();
}

void EntryBox::keyPressEvent(QKeyEvent* event) {
  QLineEdit::keyPressEvent(event);
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) emit EnterPressed();
}

void EntryBox::Show(bool focused) {
  const QString shown = (focused || !format_) ? value_ : format_(value_);
  if (shown != text()) {
    showing_ = true;
    setText(shown);
    showing_ = false;
  }
  // A value longer than the box shows its beginning, where the digits that matter are.
  if (!focused && !showsEnd_) setCursorPosition(0);
}

void EntryBox::OnTextChanged(const QString& text) {
  if (showing_) return;
  if (text != value_) {
    value_ = text;
    emit Changed();
  }
  // Text put in from outside while the box is not being edited still shows in its format.
  if (!hasFocus()) Show(false);
}

}  // namespace vorlane::ui
