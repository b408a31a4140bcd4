#include "ui/common/rg_box_mark.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>

#include "text/number_text.h"

namespace vorlane::ui {

std::string ReasonPhrase(std::string reason) {
  while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
  return reason;
}

void ShowRgApp(QLineEdit* box, float rgApp, const std::string& reason) {
  if (box == nullptr) return;
  box->setText(QString::fromStdString(text::SignBlankForm(rgApp)));
  QPalette palette = box->palette();
  const bool none = !(rgApp > 0);
  // The default text colour comes back from the application's palette for line edits.
  const QColor normal = QApplication::palette(box).color(QPalette::Text);
  palette.setColor(QPalette::Text, none ? QColor(200, 0, 0) : normal);
  box->setPalette(palette);
  if (!none) {
    box->setToolTip({});
    return;
  }
  const std::string why = reason.empty() ? "the fit gave none" : ReasonPhrase(reason);
  box->setToolTip(QString::fromStdString("No apparent Rg: " + why +
                                         ". Rg vs c leaves this concentration out."));
}

}  // namespace vorlane::ui
