#include "ui/zimm/see_zimm.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <array>

namespace vorlane::ui {

namespace {

// Inks of the plate: an old print on warm paper.
const QColor kPaperLight(246, 236, 214);
const QColor kPaperDark(222, 204, 170);
const QColor kInk(74, 52, 34);
const QColor kFaintInk(128, 100, 72);
const QColor kRedInk(150, 52, 38);

// The lattice in the plate's own units: x from 0 to 1 (q^2 + k c), y from 0 to 1 (Kc/R).
// Four concentrations and five angles of a coil, with its two extrapolations.
constexpr double kIntercept = 0.10;
constexpr double kAngleSlope = 0.45;  // per unit of q^2
constexpr double kConcSlope = 1.50;   // per unit of k c
constexpr std::array<double, 5> kQ2{0.10, 0.22, 0.34, 0.46, 0.58};
constexpr std::array<double, 4> kKc{0.08, 0.16, 0.24, 0.32};

double Model(double q2, double kc) {
  return kIntercept + kAngleSlope * q2 + kConcSlope * kc;
}

class EmblemPicture : public QWidget {
 public:
  explicit EmblemPicture(QWidget* parent) : QWidget(parent) {
    setObjectName("Picture1");
    setFixedSize(SeeZimm::kPictureWidth, SeeZimm::kPictureHeight);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Click to close"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    PaintZimmEmblem(painter, QRectF(rect()));
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) window()->hide();
  }
};

}  // namespace

void PaintZimmEmblem(QPainter& painter, const QRectF& rect) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);

  // Keep the plate's proportions inside rect, centred.
  const double aspect = double(SeeZimm::kPictureWidth) / SeeZimm::kPictureHeight;
  QRectF plate = rect;
  if (plate.width() / plate.height() > aspect) {
    plate.setWidth(plate.height() * aspect);
  } else {
    plate.setHeight(plate.width() / aspect);
  }
  plate.moveCenter(rect.center());
  // Hairlines of a small plate are widened to a pixel; keep them on the plate.
  painter.setClipRect(plate, Qt::IntersectClip);
  const double unit = plate.width() / SeeZimm::kPictureWidth;  // one pixel of the full plate

  QLinearGradient paper(plate.topLeft(), plate.bottomRight());
  paper.setColorAt(0, kPaperLight);
  paper.setColorAt(1, kPaperDark);
  painter.fillRect(plate, paper);

  // A double rule round the plate, as on an old print.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kInk, 2 * unit));
  painter.drawRect(plate.adjusted(4 * unit, 4 * unit, -4 * unit, -4 * unit));
  painter.setPen(QPen(kInk, 0.8 * unit));
  painter.drawRect(plate.adjusted(8 * unit, 8 * unit, -8 * unit, -8 * unit));

  const bool large = unit > 0.5;
  const double titleSpace = large ? 34 * unit : 0;
  const QRectF area = plate.adjusted(40 * unit, 20 * unit, -20 * unit, -(26 * unit + titleSpace));
  auto at = [&area](double x, double y) {
    return QPointF(area.left() + x * area.width(), area.bottom() - y * area.height());
  };

  // Axes.
  painter.setPen(QPen(kInk, 1.4 * unit));
  painter.drawLine(at(0, 0), at(1, 0));
  painter.drawLine(at(0, 0), at(0, 1));

  // Lines of constant concentration (through the angles) and of constant angle.
  painter.setPen(QPen(kFaintInk, 1.0 * unit));
  for (double kc : kKc)
    painter.drawLine(at(kc, Model(0, kc)), at(kQ2.back() + kc, Model(kQ2.back(), kc)));
  for (double q2 : kQ2)
    painter.drawLine(at(q2, Model(q2, 0)), at(q2 + kKc.back(), Model(q2, kKc.back())));

  // The two extrapolations to zero, in red ink, meeting at 1/Mw on the axis.
  painter.setPen(QPen(kRedInk, 1.6 * unit));
  painter.drawLine(at(0, Model(0, 0)), at(kQ2.back(), Model(kQ2.back(), 0)));
  painter.drawLine(at(0, Model(0, 0)), at(kKc.back(), Model(0, kKc.back())));

  // Measured points at the crossings, the extrapolated ones hollow.
  const double r = 2.6 * unit;
  painter.setPen(QPen(kInk, 0.9 * unit));
  painter.setBrush(kInk);
  for (double kc : kKc) {
    for (double q2 : kQ2) painter.drawEllipse(at(q2 + kc, Model(q2, kc)), r, r);
  }
  painter.setPen(QPen(kRedInk, 1.2 * unit));
  painter.setBrush(kPaperLight);
  for (double q2 : kQ2) painter.drawEllipse(at(q2, Model(q2, 0)), r, r);
  for (double kc : kKc) painter.drawEllipse(at(kc, Model(0, kc)), r, r);
  painter.setBrush(kRedInk);
  painter.drawEllipse(at(0, Model(0, 0)), 1.4 * r, 1.4 * r);

  if (large) {
    QFont font(QStringLiteral("serif"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(qRound(11 * unit));
    font.setItalic(true);
    painter.setFont(font);
    painter.setPen(kInk);
    painter.drawText(QRectF(plate.left() + 10 * unit, area.top() - 16 * unit, 60 * unit, 14 * unit),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kc/R"));
    painter.drawText(QRectF(area.left(), area.bottom() + 3 * unit, area.width(), 14 * unit),
                     Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8("q\u00b2 + k\u00b7c"));
    font.setItalic(false);
    font.setPixelSize(qRound(15 * unit));
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5 * unit);
    painter.setFont(font);
    painter.drawText(
        QRectF(plate.left(), plate.bottom() - 14 * unit - titleSpace, plate.width(), titleSpace),
        Qt::AlignCenter, QStringLiteral("B. H. ZIMM \u00b7 1948"));
  }
  painter.restore();
}

SeeZimm::SeeZimm(QWidget* parent) : QWidget(parent) {
  setObjectName("SeeZimm");
  setWindowTitle(QStringLiteral("Form1"));

  auto* picture = new EmblemPicture(this);
  auto* caption = new QLabel(this);
  caption->setObjectName("Label1");
  caption->setAlignment(Qt::AlignCenter);
  caption->setWordWrap(true);
  QFont serif(QStringLiteral("serif"));
  serif.setStyleHint(QFont::Serif);
  serif.setPointSize(14);
  caption->setFont(serif);
  caption->setText(QString::fromUtf8(
      "Bruno H. Zimm (1920\u20132005), remembered here by a drawing of his own plot rather than a "
      "photograph.\n\n"
      "In 1948, at the University of California at Berkeley, he showed how to extrapolate light "
      "scattering to zero angle and zero concentration in a single graph, giving the molecular "
      "weight, the radius of gyration and the second virial coefficient of a polymer at once. "
      "Every laboratory that weighs polymers with light still draws his lattice.\n\n"
      "His later work, at the General Electric Research Laboratory and from 1960 at the "
      "University of California, San Diego, gave polymer science the Zimm model of chains "
      "moving in solution, the Zimm\u2013Bragg theory of the helix\u2013coil transition, and the "
      "viscoelastic measurement of the largest DNA molecules."));

  // The caption wraps at a readable width; an aligned word-wrapping label would be given the
  // height of its unwrapped text, so it sits in a row of its own between stretches instead.
  caption->setMaximumWidth(860);
  caption->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  auto* captionRow = new QHBoxLayout;
  captionRow->addStretch(1);
  captionRow->addWidget(caption, 4);
  captionRow->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addStretch(1);
  layout->addWidget(picture, 0, Qt::AlignHCenter);
  layout->addSpacing(24);
  layout->addLayout(captionRow);
  layout->addStretch(2);
  setWindowState(Qt::WindowMaximized);
}

}  // namespace vorlane::ui
