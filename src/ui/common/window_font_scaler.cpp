#include "ui/common/window_font_scaler.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vorlane::ui {

WindowFontScaler::WindowFontScaler(QWidget& window, double maxScale)
    : window_(window), base_(window.font()), maxScale_(maxScale) {}

double WindowFontScaler::ScaleFor(const QSize& size, double maxScale) {
  const double byWidth = size.width() / 1280.0;
  const double byHeight = size.height() / 800.0;
  return std::round(std::clamp(std::min(byWidth, byHeight), 1.0, maxScale) * 10) / 10;
}

void WindowFontScaler::Resized(const QSize& size) {
  const double scale = ScaleFor(size, maxScale_);
  if (scale == scale_) return;
  scale_ = scale;
  QFont scaled = base_;
  if (base_.pointSizeF() > 0) {
    scaled.setPointSizeF(base_.pointSizeF() * scale);
  } else {
    scaled.setPixelSize(static_cast<int>(std::lround(base_.pixelSize() * scale)));
  }
  window_.setFont(scaled);
}

}  // namespace vorlane::ui
