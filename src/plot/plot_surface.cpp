#include "plot/plot_surface.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "plot/scale_map.h"

namespace vorlane::plot {

namespace {

constexpr int kExportButtonSize = 18;
constexpr int kExportButtonInset = 2;

// Anything mapped further than this from the drawing area is treated as a mistake in the
// scale rather than a drawing; QPainter's fixed-point paths misbehave far beyond it.
constexpr double kMaxPixel = 1e6;

// The mapping of one recorded op onto a target rectangle. A mapped coordinate names a pixel
// cell: points, lines and circles are centred on the cell, text starts at its top-left corner.
struct OpMapping {
  ScaleMap x;
  ScaleMap y;

  OpMapping(const UserScale& scale, const QRectF& target)
      : x(scale.left, scale.right, target.left(), target.left() + target.width()),
        y(scale.top, scale.bottom, target.top(), target.top() + target.height()) {}

  QPointF Cell(double ux, double uy) const { return {x.ToPixel(ux), y.ToPixel(uy)}; }
  QPointF Centre(double ux, double uy) const { return Cell(ux, uy) + QPointF(0.5, 0.5); }
};

bool Finite(const QPointF& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y());
}

bool Within(const QPointF& p, const QRectF& box) {
  return Finite(p) && p.x() >= box.left() && p.x() <= box.right() && p.y() >= box.top() &&
         p.y() <= box.bottom();
}

int OutCode(const QPointF& p, const QRectF& box) {
  int code = 0;
  if (p.x() < box.left()) code |= 1;
  if (p.x() > box.right()) code |= 2;
  if (p.y() < box.top()) code |= 4;
  if (p.y() > box.bottom()) code |= 8;
  return code;
}

// Cuts the segment a-b down to the part inside box; false when none of it is inside. Each cut
// puts the moved end exactly on an edge, so a level line with enormous ends stays level.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& box) {
  if (!std::isfinite(b.x() - a.x()) || !std::isfinite(b.y() - a.y())) return false;
  int codeA = OutCode(a, box);
  int codeB = OutCode(b, box);
  // Two cuts per end suffice; the spare steps absorb rounding at the corners.
  for (int step = 0; step < 8 && (codeA | codeB) != 0; ++step) {
    if ((codeA & codeB) != 0) return false;
    const bool moveA = codeA != 0;
    QPointF& end = moveA ? a : b;
    const QPointF other = moveA ? b : a;
    const int code = moveA ? codeA : codeB;
    // The other end lies on the inner side of the edge being cut, so the divisor is not zero
    // and the fraction stays within [0, 1].
    if (code & 3) {
      const double edge = (code & 1) ? box.left() : box.right();
      const double t = (edge - end.x()) / (other.x() - end.x());
      end = QPointF(edge, end.y() + (other.y() - end.y()) * t);
    } else {
      const double edge = (code & 4) ? box.top() : box.bottom();
      const double t = (edge - end.y()) / (other.y() - end.y());
      end = QPointF(end.x() + (other.x() - end.x()) * t, edge);
    }
    (moveA ? codeA : codeB) = OutCode(end, box);
  }
  return (codeA & codeB) == 0;
}

QPen OpPen(const PlotOp& op) {
  return QPen(op.colour, op.drawWidth, op.drawStyle, Qt::RoundCap, Qt::RoundJoin);
}

void DrawLine(QPainter& painter, const PlotOp& op, const OpMapping& map, const QRectF& limit) {
  QPointF a = map.Centre(op.x1, op.y1);
  QPointF b = map.Centre(op.x2, op.y2);
  if (!Finite(a) || !Finite(b)) return;
  // Only lines running far outside are cut, so that dashes of ordinary lines keep their phase.
  if (!Within(a, limit) || !Within(b, limit)) {
    if (!ClipSegment(a, b, limit)) return;
  }
  painter.setPen(OpPen(op));
  painter.drawLine(a, b);
}

void DrawCircle(QPainter& painter, const PlotOp& op, const OpMapping& map, const QRectF& limit) {
  const QPointF centre = map.Centre(op.x1, op.y1);
  // The radius is in x units in both directions, so the circle stays round on any scale.
  const double radius = std::abs(op.radius * map.x.Factor());
  if (!Within(centre, limit) || !std::isfinite(radius) || radius > kMaxPixel) return;
  painter.setPen(OpPen(op));
  if (op.fillStyle == FillStyle::Solid) {
    painter.setBrush(op.fillColour);
  } else {
    painter.setBrush(Qt::NoBrush);
  }
  painter.drawEllipse(centre, radius, radius);
}

void DrawPoint(QPainter& painter, const PlotOp& op, const OpMapping& map, const QRectF& limit) {
  const QPointF cell = map.Cell(op.x1, op.y1);
  if (!Within(cell, limit)) return;
  // A square of whole pixels, centred on the cell for odd widths; smoothing would smear it.
  const int width = std::max(1, op.drawWidth);
  const double left = std::floor(cell.x()) - (width - 1) / 2;
  const double top = std::floor(cell.y()) - (width - 1) / 2;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(QRectF(left, top, width, width), op.colour);
  painter.restore();
}

void DrawText(QPainter& painter, const PlotOp& op, const OpMapping& map, const QRectF& limit) {
  const QPointF corner = map.Cell(op.x1, op.y1);
  if (!Within(corner, limit)) return;
  const QFontMetricsF metrics(painter.font(), painter.device());
  painter.setPen(op.colour);
  painter.drawText(corner + QPointF(0, metrics.ascent()), op.text);
}

}  // namespace

bool UserScale::IsValid() const {
  return ScaleMap(left, right, 0, 1).IsValid() && ScaleMap(top, bottom, 0, 1).IsValid();
}

PlotSurface::PlotSurface(QWidget* parent) : QWidget(parent) {
  // The background is painted with the drawings, so Qt need not clear the area first.
  setAttribute(Qt::WA_OpaquePaintEvent);

  exportButton_ = new QToolButton(this);
  exportButton_->setObjectName(QStringLiteral("cmdExportPlot"));
  exportButton_->setToolTip(QStringLiteral("Save or copy this plot"));
  exportButton_->setFixedSize(kExportButtonSize, kExportButtonSize);
  exportButton_->setIconSize(QSize(kExportButtonSize - 4, kExportButtonSize - 4));
  exportButton_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  if (exportButton_->icon().isNull()) exportButton_->setText(QStringLiteral("..."));
  // Its own background keeps it readable on a dark plot.
  exportButton_->setAutoFillBackground(true);
  // The windows' keyboard order stays as it was.
  exportButton_->setFocusPolicy(Qt::NoFocus);
  exportButton_->hide();
  connect(exportButton_, &QToolButton::clicked, this, &PlotSurface::ExportRequested);
  PlaceExportButton();
}

void PlotSurface::SetScale(double left, double top, double right, double bottom) {
  scale_ = UserScale{left, top, right, bottom};
}

void PlotSurface::Clear() {
  ops_.clear();
  update();
}

void PlotSurface::Line(double x1, double y1, double x2, double y2) {
  Line(x1, y1, x2, y2, foreColour_);
}

void PlotSurface::Line(double x1, double y1, double x2, double y2, const QColor& colour) {
  PlotOp op = NewOp(PlotOp::Kind::Line);
  op.x1 = x1;
  op.y1 = y1;
  op.x2 = x2;
  op.y2 = y2;
  op.colour = colour;
  Add(std::move(op));
}

void PlotSurface::Circle(double x, double y, double radius) {
  Circle(x, y, radius, foreColour_);
}

void PlotSurface::Circle(double x, double y, double radius, const QColor& colour) {
  PlotOp op = NewOp(PlotOp::Kind::Circle);
  op.x1 = x;
  op.y1 = y;
  op.radius = radius;
  op.colour = colour;
  Add(std::move(op));
}

void PlotSurface::Point(double x, double y) {
  Point(x, y, foreColour_);
}

void PlotSurface::Point(double x, double y, const QColor& colour) {
  PlotOp op = NewOp(PlotOp::Kind::Point);
  op.x1 = x;
  op.y1 = y;
  op.colour = colour;
  Add(std::move(op));
}

void PlotSurface::Text(double x, double y, const QString& text) {
  PlotOp op = NewOp(PlotOp::Kind::Text);
  op.x1 = x;
  op.y1 = y;
  op.text = text;
  Add(std::move(op));
}

void PlotSurface::RestyleGroup(int group, const QColor& colour, int drawWidth) {
  if (group == 0) return;
  bool changed = false;
  for (PlotOp& op : ops_) {
    if (op.group != group) continue;
    op.colour = colour;
    op.drawWidth = std::max(1, drawWidth);
    changed = true;
  }
  if (changed) update();
}

void PlotSurface::SetDrawWidth(int pixels) {
  drawWidth_ = std::max(1, pixels);
}

void PlotSurface::SetDrawStyle(Qt::PenStyle style) {
  drawStyle_ = style;
}

void PlotSurface::SetForeColour(const QColor& colour) {
  foreColour_ = colour;
}

void PlotSurface::SetFillColour(const QColor& colour) {
  fillColour_ = colour;
}

void PlotSurface::SetFillStyle(FillStyle style) {
  fillStyle_ = style;
}

void PlotSurface::SetBackground(const QColor& colour) {
  background_ = colour;
  update();
}

void PlotSurface::Render(QPainter& painter, const QRect& target) const {
  painter.save();
  painter.setClipRect(target);
  painter.fillRect(target, background_);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setFont(font());
  const QRectF area(target);
  const QRectF limit = area.adjusted(-kMaxPixel, -kMaxPixel, kMaxPixel, kMaxPixel);
  for (const PlotOp& op : ops_) {
    if (!op.scale.IsValid()) continue;
    const OpMapping map(op.scale, area);
    switch (op.kind) {
      case PlotOp::Kind::Line:
        DrawLine(painter, op, map, limit);
        break;
      case PlotOp::Kind::Circle:
        DrawCircle(painter, op, map, limit);
        break;
      case PlotOp::Kind::Point:
        DrawPoint(painter, op, map, limit);
        break;
      case PlotOp::Kind::Text:
        DrawText(painter, op, map, limit);
        break;
    }
  }
  if (showsTicks_) DrawTicks(painter, area);
  painter.restore();
}

namespace {

// The tick numbers are set a little smaller than the plot's own font.
QFont TickFont(QFont font) {
  if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 0.85);
  return font;
}

}  // namespace

geometry::TickLayout PlotSurface::LayTicks(const QFont& font, const QPaintDevice* device,
                                           const QRectF& area) const {
  if (!scale_.IsValid()) return {};
  const QFontMetricsF metrics(font, device);
  geometry::TextMetrics measure;
  measure.ascent = metrics.ascent();
  measure.descent = metrics.descent();
  measure.lineHeight = metrics.height();
  measure.width = [&metrics](const std::string& text) {
    return metrics.horizontalAdvance(QString::fromStdString(text));
  };
  return geometry::LayOutTicks(scale_.left, scale_.top, scale_.right, scale_.bottom,
                               {area.left(), area.top(), area.right(), area.bottom()}, measure,
                               axisPowers_, logAxes_);
}

geometry::TickLayout PlotSurface::TicksOnScreen() const {
  return LayTicks(TickFont(font()), this, QRectF(rect()));
}

void PlotSurface::DrawTicks(QPainter& painter, const QRectF& area) const {
  if (!scale_.IsValid()) return;
  // Grey that stands out from the background, light or dark.
  const QColor ink = background_.lightness() < 128 ? QColor(190, 190, 190) : QColor(70, 70, 70);
  const QFont small = TickFont(painter.font());
  painter.setFont(small);
  const geometry::TickLayout layout = LayTicks(small, painter.device(), area);
  painter.setPen(QPen(ink, 1));
  painter.setRenderHint(QPainter::Antialiasing, false);
  const double mark = layout.markLength;
  const auto write = [&painter](const std::optional<geometry::PlacedText>& text) {
    if (text)
      painter.drawText(QPointF(text->left, text->baseline), QString::fromStdString(text->text));
  };
  for (const geometry::PlacedTick& tick : layout.x) {
    painter.drawLine(QPointF(tick.pixel, area.bottom()), QPointF(tick.pixel, area.bottom() - mark));
    write(tick.label);
  }
  for (const geometry::PlacedTick& tick : layout.y) {
    painter.drawLine(QPointF(area.left(), tick.pixel), QPointF(area.left() + mark, tick.pixel));
    write(tick.label);
  }
  write(layout.xExponent);
  write(layout.yExponent);
  painter.setRenderHint(QPainter::Antialiasing, true);
}

QImage PlotSurface::RenderImage(QSize size) const {
  if (size.isEmpty()) size = this->size();
  if (size.isEmpty()) return {};
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  Render(painter, image.rect());
  return image;
}

QPointF PlotSurface::ToUser(const QPointF& pixel) const {
  const ScaleMap x(scale_.left, scale_.right, 0, width());
  const ScaleMap y(scale_.top, scale_.bottom, 0, height());
  return {x.ToUser(pixel.x()), y.ToUser(pixel.y())};
}

QPointF PlotSurface::ToPixel(const QPointF& user) const {
  const ScaleMap x(scale_.left, scale_.right, 0, width());
  const ScaleMap y(scale_.top, scale_.bottom, 0, height());
  return {x.ToPixel(user.x()), y.ToPixel(user.y())};
}

QString PlotSurface::ToolTipAt(const QPointF& pixel) const {
  return toolTipSource_ ? toolTipSource_(pixel) : QString();
}

void PlotSurface::SetAxisCaptions(const QString& x, const QString& y) {
  xCaption_ = x;
  yCaption_ = y;
}

QSize PlotSurface::sizeHint() const {
  return {320, 240};
}

QSize PlotSurface::minimumSizeHint() const {
  return {120, 90};
}

bool PlotSurface::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip || !toolTipSource_) return QWidget::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const QString text = ToolTipAt(help->pos());
  if (text.isEmpty()) {
    QToolTip::hideText();
    // Not taken: a parent's own tooltip may still answer.
    event->ignore();
  } else {
    QToolTip::showText(help->globalPos(), text, this);
  }
  return true;
}

void PlotSurface::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  Render(painter, rect());
}

void PlotSurface::mousePressEvent(QMouseEvent* event) {
  pressed_ = true;
  const QPointF user = ToUser(event->position());
  event->accept();
  emit MouseDown(user.x(), user.y(), event->button());
}

void PlotSurface::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF user = ToUser(event->position());
  const Qt::MouseButton button = event->button();
  // Like a button: a press dragged off the surface and released there is not a click.
  const bool click = pressed_ && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  // A handler may close the window that owns the surface.
  const QPointer<PlotSurface> alive(this);
  emit MouseUp(user.x(), user.y(), button);
  if (click && alive) emit Clicked(user.x(), user.y(), button);
}

void PlotSurface::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceExportButton();
}

void PlotSurface::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  PlaceExportButton();
  exportButton_->show();
  exportButton_->raise();
}

void PlotSurface::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  exportButton_->hide();
}

void PlotSurface::PlaceExportButton() {
  exportButton_->move(width() - kExportButtonSize - kExportButtonInset, kExportButtonInset);
}

PlotOp PlotSurface::NewOp(PlotOp::Kind kind) const {
  PlotOp op;
  op.kind = kind;
  op.colour = foreColour_;
  op.fillColour = fillColour_;
  op.fillStyle = fillStyle_;
  op.drawWidth = drawWidth_;
  op.drawStyle = drawStyle_;
  op.scale = scale_;
  op.group = group_;
  return op;
}

void PlotSurface::Add(PlotOp op) {
  ops_.push_back(std::move(op));
  update();
}

}  // namespace vorlane::plot
