// The one-line entry box of every window: it reports Enter and the user leaving it, keeps the
// text as typed as its value and may show that value in a display format while not edited.
#pragma once

#include <QLineEdit>
#include <QString>
#include <functional>

namespace vorlane::ui {

class EntryBox : public QLineEdit {
  Q_OBJECT

 public:
  // Turns the value into the text shown while the box does not have the focus.
  using Format = std::function<QString(const QString& value)>;

  explicit EntryBox(QWidget* parent = nullptr);
  explicit EntryBox(const QString& text, QWidget* parent = nullptr);

  // Without a format the box always shows its value.
  void SetDisplayFormat(Format format);

  // A value longer than the box shows its beginning, where the digits that matter are; with
  // this set it shows what a plain box shows after a new text, its end.
  void SetShowsEnd(bool showsEnd) { showsEnd_ = showsEnd; }

  // The full text, whatever the box shows at the moment.
  const QString& Value() const { return value_; }
  // Assigns a new value; Changed runs only when it differs from the old one.
  void SetValue(const QString& value);
  // The value by the leading-numeric-prefix rule (0 for a text without a leading number).
  double Number() const;

  // The value, by the leading-numeric-prefix rule, in the display form of a 32-bit float (at most
  // 7 significant digits): the digits every plot limit of the program is shown with. A value
  // beyond the float range shows as it is.
  static QString FloatForm(const QString& value);

 signals:
  // The value changed, typed or assigned.
  void Changed();
  // Enter or Return was pressed in the box (the key is not consumed).
  void EnterPressed();
  // The keyboard focus moved from this box to another widget of the program. A message box or
  // another program taking the focus is not the user moving on, and is not reported.
  void FocusLost();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Show(bool focused);
  void OnTextChanged(const QString& text);

  QString value_;
  Format format_;
  bool showing_ = false;  // the box is putting up its own text, not a new value
  bool showsEnd_ = false;
};

}  // namespace vorlane::ui
