#include "ui/widgets/fit_order_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include "text/number_text.h"
#include "ui/widgets/fit_order_text.h"
#include "ui/widgets/spin_button.h"
#include "ui/widgets/widget_factory.h"

namespace vorlane::ui {

FitOrderField::FitOrderField(QWidget* parent, const Names& names, int boxWidth, QSize spinSize,
                             std::function<int16_t()> inForce)
    : QObject(parent),
      box_(new QLineEdit(QStringLiteral("1"), parent)),
      spin_(MakeSpin(names.spin, parent, spinSize)),
      label_(MakeLabel(QStringLiteral("Linear"), names.label, parent)),
      inForce_(std::move(inForce)) {
  box_->setObjectName(QLatin1String(names.box));
  box_->setFixedWidth(boxWidth);
  // Every change of the text counts, the program's own writes included.
  connect(box_, &QLineEdit::textChanged, this, [this] {
    if (const std::optional<int16_t> order = Typed()) emit OrderTyped(*order);
  });
  connect(box_, &QLineEdit::editingFinished, this, &FitOrderField::Left);
  connect(spin_, &SpinButton::Up, this, [this] { emit Stepped(1); });
  connect(spin_, &SpinButton::Down, this, [this] { emit Stepped(-1); });
}

std::optional<int16_t> FitOrderField::Typed() const {
  return text::FitOrderFromText(box_->text().toStdString());
}

void FitOrderField::ShowQuietly(int16_t order) {
  {
    const QSignalBlocker quiet(box_);
    box_->setText(Q(text::DisplayForm(order)));
  }
  Name(order);
}

void FitOrderField::Name(int16_t order) {
  label_->setText(Q(OrderLabel(order)));
}

void FitOrderField::Left() {
  const std::string typed = box_->text().toStdString();
  if (Typed()) return;
  ShowQuietly(inForce_());
  emit Refused(typed);
}

}  // namespace vorlane::ui
