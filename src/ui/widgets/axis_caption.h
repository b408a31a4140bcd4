// An axis caption built from labels: a main text with small parts set low, high or over a letter.
#pragma once

#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <vector>

namespace vorlane::ui {

// Each part is a QLabel of its own (with its own objectName), placed by the font metrics of the
// main text, so "Rg / A" with "app" set low after "Rg" and "o" over the "A" reads as one title.
class AxisCaption : public QWidget {
  Q_OBJECT

 public:
  enum class Place {
    Low,   // subscript, starting after the first `at` characters of the main text
    High,  // superscript, starting after the first `at` characters of the main text
    Over   // centred over character `at` of the main text, just above its capitals
  };

  AxisCaption(const QString& text, const char* name, QWidget* parent = nullptr);

  QLabel* Main() const { return main_; }
  // A new main text, the parts placed anew for it.
  void SetText(const QString& text);
  // Adds a part and returns its label.
  QLabel* Attach(const QString& text, const char* name, int at, Place place);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  struct Part {
    QLabel* label;
    int at;
    Place place;
  };

  QFont MainFont(const QFont& smallFont) const;
  void Arrange();

  QLabel* main_;
  std::vector<Part> parts_;
  QSize size_;
};

}  // namespace vorlane::ui
