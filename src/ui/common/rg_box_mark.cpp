#include "ui/common/rg_box_mark.h"

#include <QLineEdit>

#include "text/number_text.h"
#include "ui/widgets/widget_factory.h"

namespace vorlane::ui {

std::string ReasonPhrase(std::string reason) {
  while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
  return reason;
}

void ShowRgApp(QLineEdit* box, float rgApp, const std::string& reason) {
  if (box == nullptr) return;
  box->setText(QString::fromStdString(text::SignBlankForm(rgApp)));
  if (rgApp > 0) {
    MarkBox(box, {});
    return;
  }
  const std::string why = reason.empty() ? "the fit gave none" : ReasonPhrase(reason);
  MarkBox(box, QString::fromStdString("No apparent Rg: " + why +
                                      ". Rg vs c leaves this concentration out."));
}

}  // namespace vorlane::ui
