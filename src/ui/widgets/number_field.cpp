#include "ui/widgets/number_field.h"

#include <cmath>

#include "text/number_text.h"
#include "ui/widgets/widget_factory.h"

namespace vorlane::ui {

namespace {

std::string Quoted(const std::string& text) {
  return "\"" + text.substr(0, 20) + "\"";
}

}  // namespace

NumberField::NumberField(const QString& text, Check check, QWidget* parent)
    : EntryBox(text, parent) {
  check_ = std::move(check);
  // The box is as wide as the numbers it takes: the cursor stays where the user types.
  SetShowsEnd(true);
  // Marked when the user moves on; unmarked as soon as the text can be used again.
  connect(this, &QLineEdit::editingFinished, this, [this] { Verify(); });
  connect(this, &QLineEdit::textEdited, this, [this] {
    if (!Refusal()) MarkBox(this, {});
  });
}

std::string NumberField::Text() const {
  return text().trimmed().toStdString();
}

std::optional<double> NumberField::Number() const {
  return text::StrictNumber(Text());
}

std::optional<std::string> NumberField::Refusal() const {
  return check_ ? check_(Text()) : std::nullopt;
}

bool NumberField::Verify() {
  const std::optional<std::string> why = Refusal();
  MarkBox(this, why ? QString::fromStdString(*why) : QString());
  return !why;
}

void NumberField::Refuse(const std::string& reason) {
  MarkBox(this, QString::fromStdString(reason));
}

NumberField::Check NumberField::NotNegative(std::string notNumber, std::string negative) {
  return [notNumber = std::move(notNumber),
          negative = std::move(negative)](const std::string& text) -> std::optional<std::string> {
    const std::optional<double> v = text::StrictNumber(text);
    if (!v) return Quoted(text) + " is not a number: " + notNumber;
    if (*v < 0) return Quoted(text) + " is refused: " + negative;
    return std::nullopt;
  };
}

NumberField::Check NumberField::Whole(double low, double high, std::string what) {
  return
      [low, high, what = std::move(what)](const std::string& text) -> std::optional<std::string> {
        const std::optional<double> v = text::StrictNumber(text);
        if (v && *v >= low && *v <= high && std::floor(*v) == *v) return std::nullopt;
        return Quoted(text) + (v ? " is refused: " : " is not a number: ") + what;
      };
}

}  // namespace vorlane::ui
