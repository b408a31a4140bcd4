#include "ui/widgets/axis_caption.h"

#include <QEvent>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace vorlane::ui {

namespace {

QLabel* PlainLabel(const QString& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setMargin(0);
  label->setIndent(0);
  return label;
}

QFont SmallFont(const QFont& font) {
  QFont small = font;
  if (font.pointSizeF() > 0) {
    small.setPointSizeF(font.pointSizeF() * 0.68);
  } else {
    small.setPixelSize(std::max(6, static_cast<int>(std::lround(font.pixelSize() * 0.68))));
  }
  return small;
}

}  // namespace

AxisCaption::AxisCaption(const QString& text, const char* name, QWidget* parent)
    : QWidget(parent), main_(PlainLabel(text, name, this)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  Arrange();
}

QLabel* AxisCaption::Attach(const QString& text, const char* name, int at, Place place) {
  QLabel* label = PlainLabel(text, name, this);
  parts_.push_back({label, at, place});
  Arrange();
  return label;
}

void AxisCaption::SetText(const QString& text) {
  if (main_->text() == text) return;
  main_->setText(text);
  Arrange();
}

QSize AxisCaption::sizeHint() const {
  return size_;
}

QSize AxisCaption::minimumSizeHint() const {
  return size_;
}

void AxisCaption::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) Arrange();
}

// The main text's font, with its blanks widened where a part set low or high after them would
// otherwise run into the next letter.
QFont AxisCaption::MainFont(const QFont& smallFont) const {
  QFont mainFont = font();
  const QString text = main_->text();
  const QFontMetrics small(smallFont);
  for (const Part& part : parts_) {
    if (part.place == Place::Over) continue;
    int blanks = 0;
    while (part.at + blanks < text.size() && text[part.at + blanks] == QLatin1Char(' ')) ++blanks;
    if (blanks == 0) continue;
    const QString gap = text.left(part.at + blanks);
    const QString before = text.left(part.at);
    const int needed = small.horizontalAdvance(part.label->text()) + 2;
    for (int extra = 0; extra < 200; ++extra) {
      QFont trial = mainFont;
      trial.setWordSpacing(mainFont.wordSpacing() + extra);
      const QFontMetrics m(trial);
      if (m.horizontalAdvance(gap) - m.horizontalAdvance(before) >= needed) {
        mainFont = trial;
        break;
      }
    }
  }
  return mainFont;
}

void AxisCaption::Arrange() {
  const QFont smallFont = SmallFont(font());
  main_->setFont(MainFont(smallFont));
  const QFontMetrics big(main_->font());
  const QFontMetrics small(smallFont);
  const QString text = main_->text();
  const int baseline = big.ascent();
  const auto advance = [&](int chars) {
    return big.horizontalAdvance(text.left(std::clamp(chars, 0, static_cast<int>(text.size()))));
  };

  // Positions relative to the top of the main text; parts set high may start above it.
  struct Box {
    QLabel* label;
    QRect rect;
  };
  std::vector<Box> boxes;
  boxes.push_back({main_, QRect(0, 0, big.horizontalAdvance(text) + 1, big.height())});
  for (const Part& part : parts_) {
    part.label->setFont(smallFont);
    const QString partText = part.label->text();
    const int width = small.horizontalAdvance(partText) + 1;
    int x = advance(part.at);
    int partBaseline = baseline;
    switch (part.place) {
      case Place::Low:
        partBaseline = baseline + static_cast<int>(std::lround(big.ascent() * 0.3));
        break;
      case Place::High:
        x += 1;
        partBaseline = baseline - static_cast<int>(std::lround(big.ascent() * 0.45));
        break;
      case Place::Over: {
        const int letter = big.horizontalAdvance(text.mid(part.at, 1));
        x += (letter - small.horizontalAdvance(partText)) / 2;
        partBaseline = baseline - big.capHeight() - std::max(1, big.height() / 14);
        break;
      }
    }
    boxes.push_back({part.label, QRect(x, partBaseline - small.ascent(), width, small.height())});
  }

  int top = 0;
  int left = 0;
  for (const Box& box : boxes) {
    top = std::min(top, box.rect.top());
    left = std::min(left, box.rect.left());
  }
  QRect bounds;
  for (const Box& box : boxes) {
    const QRect placed = box.rect.translated(-left, -top);
    box.label->setGeometry(placed);
    bounds = bounds.united(placed);
  }
  size_ = QSize(bounds.right() + 1, bounds.bottom() + 1);
  setFixedSize(size_);
  updateGeometry();
}

}  // namespace vorlane::ui
