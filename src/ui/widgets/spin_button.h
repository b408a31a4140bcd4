// A spin button: two small arrow buttons that report Up and Down and hold no value of their own.
#pragma once

#include <QWidget>

class QToolButton;

namespace vorlane::ui {

class SpinButton : public QWidget {
  Q_OBJECT

 public:
  explicit SpinButton(QWidget* parent = nullptr);

  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }

  QSize sizeHint() const override;

 signals:
  void Up();
  void Down();

 private:
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace vorlane::ui
