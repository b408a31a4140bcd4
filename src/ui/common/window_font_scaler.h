// Text that grows with a maximised window.
#pragma once

#include <QFont>
#include <QSize>

class QWidget;

namespace vorlane::ui {

// A maximised window on a large screen is mostly empty at the desktop's font size. This lets its
// text grow with the window, from the size of a small laptop screen (1280 x 800) upwards, in
// steps of a tenth, up to maxScale times the font the window had when the scaler was made.
class WindowFontScaler {
 public:
  WindowFontScaler(QWidget& window, double maxScale);

  // Call from the window's resizeEvent; sets the window's font when the scale changes.
  void Resized(const QSize& size);

  // The scale for a window of the given size.
  static double ScaleFor(const QSize& size, double maxScale);

 private:
  QWidget& window_;
  QFont base_;
  double maxScale_;
  double scale_ = 1.0;
};

}  // namespace vorlane::ui
