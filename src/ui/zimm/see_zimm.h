// The portrait window opened from the Zimm plot, and the emblem it shows.
#pragma once

#include <QRectF>
#include <QWidget>

class QLabel;
class QMouseEvent;
class QPainter;

namespace vorlane::ui {

// Paints the program's drawn tribute to B. H. Zimm (a sepia plate of his double-extrapolation
// lattice) into rect, scaled to fit. Used at full size in SeeZimm and as the small picture in
// the Zimm window.
void PaintZimmEmblem(QPainter& painter, const QRectF& rect);

// A maximised window with the emblem at its own size and a caption under it. A click on the
// picture hides the window; it is never unloaded once shown.
class SeeZimm : public QWidget {
  Q_OBJECT

 public:
  // The emblem's own size in pixels.
  static constexpr int kPictureWidth = 328;
  static constexpr int kPictureHeight = 259;

  explicit SeeZimm(QWidget* parent = nullptr);
};

}  // namespace vorlane::ui
