#include "ui/widgets/widget_factory.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "text/number_text.h"
#include "ui/widgets/spin_button.h"

namespace vorlane::ui {

QLabel* MakeLabel(const QString& text, const QString& name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

QLineEdit* MakeReadout(const char* name, int width, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QLatin1String(name));
  box->setReadOnly(true);
  box->setFixedWidth(width);
  box->setFocusPolicy(Qt::ClickFocus);
  return box;
}

QPushButton* MakeCommand(const QString& caption, const char* name, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setAutoDefault(false);
  return button;
}

SpinButton* MakeSpin(const char* name, QWidget* parent, QSize size) {
  auto* spin = new SpinButton(parent);
  spin->setObjectName(QLatin1String(name));
  if (!size.isEmpty()) spin->setFixedSize(size);
  return spin;
}

QFont Scaled(QFont font, double factor, bool bold) {
  if (font.pointSizeF() > 0) {
    font.setPointSizeF(font.pointSizeF() * factor);
  } else {
    font.setPixelSize(static_cast<int>(font.pixelSize() * factor + 0.5));
  }
  font.setBold(bold);
  return font;
}

QWidget* Bordered(QWidget* inner, QWidget* parent) {
  auto* border = new QFrame(parent);
  border->setFrameShape(QFrame::Box);
  border->setLineWidth(1);
  auto* layout = new QVBoxLayout(border);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(inner);
  return border;
}

QHBoxLayout* XLimitsRow(QWidget* xMin, QWidget* caption, QWidget* xMax) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(xMin, 0, Qt::AlignTop);
  row->addStretch(1);
  row->addWidget(caption, 0, Qt::AlignTop);
  row->addStretch(1);
  row->addWidget(xMax, 0, Qt::AlignTop);
  return row;
}

QGridLayout* PlotWithCorners(QWidget* owner, QWidget* topWidget, QLayout* topLayout,
                             QWidget* yCaption, QWidget* bottom, QWidget* plot, QLayout* xRow) {
  auto* grid = owner != nullptr ? new QGridLayout(owner) : new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(4);
  if (topWidget != nullptr) grid->addWidget(topWidget, 0, 0, Qt::AlignTop | Qt::AlignRight);
  if (topLayout != nullptr) grid->addLayout(topLayout, 0, 0, Qt::AlignTop | Qt::AlignRight);
  grid->addWidget(yCaption, 1, 0, Qt::AlignCenter);
  grid->addWidget(bottom, 2, 0, Qt::AlignBottom | Qt::AlignRight);
  grid->addWidget(plot, 0, 1, 3, 1);
  grid->addLayout(xRow, 3, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(1, 1);
  return grid;
}

void KeepPlaceWhenHidden(QWidget* widget) {
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(policy);
}

double BoxNumber(const QLineEdit* box) {
  return text::LeadingNumber(box->text().toStdString());
}

void MarkBox(QLineEdit* box, const QString& reason) {
  if (box == nullptr) return;
  QPalette palette = box->palette();
  // The default text colour comes back from the application's palette for line edits.
  const QColor normal = QApplication::palette(box).color(QPalette::Text);
  palette.setColor(QPalette::Text, reason.isEmpty() ? normal : QColor(200, 0, 0));
  box->setPalette(palette);
  box->setToolTip(reason);
}

}  // namespace vorlane::ui
