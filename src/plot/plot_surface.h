// A drawing area that records what is drawn in user coordinates and replays it when painted.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "geometry/tick_layout.h"

class QToolButton;

namespace vorlane::plot {

enum class FillStyle { Solid, Transparent };

// The user coordinate system: the coordinates of the left, top, right and bottom edges. A plot
// not scaled yet runs from 0 to 1 both ways with y upwards, as every plot of the program does, so
// that an empty plot's axes do not read upside down.
struct UserScale {
  double left = 0;
  double top = 1;
  double right = 1;
  double bottom = 0;
  bool IsValid() const;  // a non-empty, finite range in both directions
};

// One recorded drawing operation with the pen state and scale current when it was drawn.
struct PlotOp {
  enum class Kind { Line, Circle, Point, Text };
  Kind kind = Kind::Line;
  double x1 = 0;  // Line: start; Circle: centre; Point, Text: position
  double y1 = 0;
  double x2 = 0;  // Line: end
  double y2 = 0;
  double radius = 0;  // Circle: in x units
  QString text;
  QColor colour;      // outline / line / point / text colour
  QColor fillColour;  // Circle fill when fillStyle is Solid
  FillStyle fillStyle = FillStyle::Transparent;
  int drawWidth = 1;  // pixels
  Qt::PenStyle drawStyle = Qt::SolidLine;
  UserScale scale;
  int group = 0;  // drawn while this group was set (0: none)
};

class PlotSurface : public QWidget {
  Q_OBJECT

 public:
  explicit PlotSurface(QWidget* parent = nullptr);

  // Sets the user scale for what is drawn from now on; earlier drawings keep theirs.
  void SetScale(double left, double top, double right, double bottom);
  const UserScale& Scale() const { return scale_; }

  // Empties the display list.
  void Clear();

  // Drawing in user coordinates; colour defaults to the fore colour.
  void Line(double x1, double y1, double x2, double y2);
  void Line(double x1, double y1, double x2, double y2, const QColor& colour);
  void Circle(double x, double y, double radius);
  void Circle(double x, double y, double radius, const QColor& colour);
  void Point(double x, double y);
  void Point(double x, double y, const QColor& colour);
  void Text(double x, double y, const QString& text);

  // Ops drawn from now on belong to this group (0: none), so that they can be restyled together,
  // as a curve that a later fit replaces.
  void SetGroup(int group) { group_ = group; }
  // Gives every op of the group drawn so far this colour and draw width.
  void RestyleGroup(int group, const QColor& colour, int drawWidth);

  // Pen state for what is drawn next.
  void SetDrawWidth(int pixels);
  void SetDrawStyle(Qt::PenStyle style);
  void SetForeColour(const QColor& colour);
  void SetFillColour(const QColor& colour);
  void SetFillStyle(FillStyle style);
  void SetBackground(const QColor& colour);
  int DrawWidth() const { return drawWidth_; }
  QColor ForeColour() const { return foreColour_; }
  QColor FillColour() const { return fillColour_; }
  FillStyle CurrentFillStyle() const { return fillStyle_; }
  QColor Background() const { return background_; }

  // What has been drawn since the last Clear, in order.
  const std::vector<PlotOp>& Ops() const { return ops_; }

  // Replays the display list into a painter over the given rectangle.
  void Render(QPainter& painter, const QRect& target) const;
  // The tick marks and numbers of the current scale over the area.
  void DrawTicks(QPainter& painter, const QRectF& area) const;
  // Where DrawTicks puts them on the widget as it is now: marks, numbers and powers of ten.
  geometry::TickLayout TicksOnScreen() const;
  // The same list rendered to an image of the given size (the widget's size by default).
  QImage RenderImage(QSize size = {}) const;

  // Converts a widget pixel position to user coordinates of the current scale.
  QPointF ToUser(const QPointF& pixel) const;
  // The inverse: the widget pixel position of a point in user coordinates of the current scale,
  // the pixel cell Render draws it in.
  QPointF ToPixel(const QPointF& user) const;

  // Where the tooltip comes from: the text for the pointer's position in widget pixels. An empty
  // text shows none, and leaves the question to the widgets underneath. Without a source the
  // widget's own toolTip() applies.
  using ToolTipSource = std::function<QString(QPointF pixel)>;
  void SetToolTipSource(ToolTipSource source) { toolTipSource_ = std::move(source); }
  // The text the source gives for a position; empty without a source.
  QString ToolTipAt(const QPointF& pixel) const;

  // What the axes show, written beside them when the plot is exported; not drawn on screen.
  void SetAxisCaptions(const QString& x, const QString& y);
  QString XCaption() const { return xCaption_; }
  QString YCaption() const { return yCaption_; }
  // Tick marks with round numbers along the bottom and left edges of the current scale, drawn
  // over the display list on screen and in exports (not part of the list).
  void SetShowsTicks(bool shows) {
    showsTicks_ = shows;
    update();
  }
  bool ShowsTicks() const { return showsTicks_; }
  // Where an axis's user unit is a power of ten of what its caption names (the Zimm plot's x in
  // 10^10 cm^-2 under a caption in cm^-2), the power its tick numbers carry.
  void SetAxisPowers(geometry::AxisPowers powers) {
    axisPowers_ = powers;
    update();
  }
  geometry::AxisPowers AxisPowers() const { return axisPowers_; }
  // Axes drawn in log10 of their values (a lag time, a decay rate): ticks at powers of ten.
  void SetLogAxes(geometry::LogAxes axes) {
    logAxes_ = axes;
    update();
  }
  geometry::LogAxes LogAxes() const { return logAxes_; }
  // What the plot shows, in words ("Guinier plot"): the title of an exported drawing.
  void SetCaption(const QString& caption) { caption_ = caption; }
  QString Caption() const { return caption_; }

  // The small button in the top-right corner that asks for the export menu. It shows while the
  // mouse is over the plot, so it hides no part of the plot otherwise.
  QToolButton* ExportButton() const { return exportButton_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void MouseDown(double x, double y, Qt::MouseButton button);
  void MouseUp(double x, double y, Qt::MouseButton button);
  void Clicked(double x, double y, Qt::MouseButton button);
  // The export button was pressed.
  void ExportRequested();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  PlotOp NewOp(PlotOp::Kind kind) const;
  geometry::TickLayout LayTicks(const QFont& font, const QPaintDevice* device,
                                const QRectF& area) const;
  void Add(PlotOp op);
  void PlaceExportButton();

  UserScale scale_;
  std::vector<PlotOp> ops_;
  int drawWidth_ = 1;
  Qt::PenStyle drawStyle_ = Qt::SolidLine;
  QColor foreColour_ = Qt::black;
  QColor fillColour_ = Qt::black;
  FillStyle fillStyle_ = FillStyle::Transparent;
  QColor background_ = Qt::white;
  bool pressed_ = false;
  QString xCaption_;
  QString yCaption_;
  QString caption_;
  bool showsTicks_ = false;
  geometry::AxisPowers axisPowers_;
  geometry::LogAxes logAxes_;
  int group_ = 0;
  QToolButton* exportButton_ = nullptr;
  ToolTipSource toolTipSource_;
};

}  // namespace vorlane::plot
