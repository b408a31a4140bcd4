#include "ui/vudata/vu_data.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include "ui/common/qt_dialogs.h"
#include "ui/vudata/vu_data_text.h"

namespace vorlane::ui {
namespace {

// Characters a text counts as in the listing: a line break is CR LF, two characters.
qsizetype ListingLength(const QString& text) {
  qsizetype n = text.size();
  for (QChar ch : text) {
    if (ch == QLatin1Char('\n') || ch == QChar::ParagraphSeparator) ++n;
  }
  return n;
}

// A multi-line box whose typing and pasting stop at a maximum length, counted as the listing
// counts it. Text set by the program is not limited here; the viewer cuts it itself.
class LimitedTextBox : public QPlainTextEdit {
 public:
  LimitedTextBox(qsizetype maxLength, QWidget* parent)
      : QPlainTextEdit(parent), maxLength_(maxLength) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    qsizetype adds = 0;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      adds = 2;
    } else if (!event->text().isEmpty() &&
               (event->text().front().isPrint() || event->text().front() == QLatin1Char('\t'))) {
      adds = event->text().size();
    }
    if (adds > 0 && adds > Room()) {
      event->accept();
      return;
    }
    QPlainTextEdit::keyPressEvent(event);
  }

  void insertFromMimeData(const QMimeData* source) override {
    if (source == nullptr || !source->hasText()) return;
    const QString text = DisplayLineBreaks(source->text().toStdString());
    qsizetype room = Room();
    qsizetype take = 0;
    for (; take < text.size(); ++take) {
      const qsizetype cost = text[take] == QLatin1Char('\n') ? 2 : 1;
      if (cost > room) break;
      room -= cost;
    }
    if (take > 0) textCursor().insertText(text.left(take));
  }

 private:
  // What may still be added, the selection counting as free since typing replaces it.
  qsizetype Room() const {
    return maxLength_ - ListingLength(toPlainText()) + ListingLength(textCursor().selectedText());
  }

  qsizetype maxLength_;
};

}  // namespace

VuData::VuData(WindowContext context, QWidget* parent)
    : AnalysisWindow(context, parent),
      txtVuData_(new LimitedTextBox(static_cast<qsizetype>(kVuDataMaxLength), this)),
      cmdReturn_(new QPushButton(tr("&Return to Main Menu"), this)) {
  setObjectName(QStringLiteral("VuData"));
  state_.vuDataLoaded = true;

  txtVuData_->setObjectName(QStringLiteral("txtVuData"));
  txtVuData_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  cmdReturn_->setObjectName(QStringLiteral("cmdReturn"));
  cmdReturn_->setAutoDefault(false);
  cmdReturn_->setMinimumSize(cmdReturn_->sizeHint().width() + 6 * fontMetrics().averageCharWidth(),
                             cmdReturn_->sizeHint().height() + fontMetrics().height() / 2);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(txtVuData_, 1);
  layout->addWidget(cmdReturn_, 0, Qt::AlignHCenter);

  // The box holds only the head of a long listing; the rest is dropped without notice.
  const std::string listing = VuDataText(state_);
  txtVuData_->setPlainText(DisplayLineBreaks(listing.substr(0, kVuDataMaxLength)));
  setWindowTitle(QString::fromStdString(VuDataCaption(state_)));

  connect(cmdReturn_, &QPushButton::clicked, this, &VuData::ReturnToMainMenu);
  resize(900, 700);
  setWindowState(Qt::WindowMaximized);
}

std::string VuData::BoxText() const {
  std::string out;
  for (QTextBlock block = txtVuData_->document()->begin(); block.isValid(); block = block.next()) {
    if (block != txtVuData_->document()->begin()) out += "\r\n";
    out += block.text().toStdString();
  }
  return out;
}

void VuData::ReturnToMainMenu() {
  if (returned_) return;
  returned_ = true;
  hide();
  emit Returned();
  // Deferred: this runs inside the button's own click handler.
  deleteLater();
  state_.vuDataLoaded = false;
}

}  // namespace vorlane::ui
