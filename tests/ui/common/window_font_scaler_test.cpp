#include "ui/common/window_font_scaler.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace vorlane::ui {
namespace {

TEST(WindowFontScaler, GrowsInTenthsFromALaptopScreenUpToItsLimit) {
  struct Case {
    QSize size;
    double scale;
  };
  const Case cases[] = {
      {{1024, 700}, 1.0},                        // smaller screens keep the desktop's size
      {{1280, 800}, 1.0},  {{1920, 1080}, 1.4},  // 1.35 by height, rounded to a tenth
      {{1920, 1200}, 1.5}, {{3840, 2160}, 1.5},  // held at the limit
      {{3840, 900}, 1.1},                        // the narrower ratio counts
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(WindowFontScaler::ScaleFor(c.size, 1.5), c.scale)
        << c.size.width() << "x" << c.size.height();
  }
}

TEST(WindowFontScaler, SetsTheScaledFontOnlyWhenTheScaleChanges) {
  QWidget window;
  QFont base = window.font();
  base.setPointSizeF(10);
  window.setFont(base);
  WindowFontScaler scaler(window, 1.4);

  scaler.Resized({1920, 1080});
  EXPECT_DOUBLE_EQ(window.font().pointSizeF(), 14);
  // A font set by someone else stays until the scale itself changes.
  QFont other = window.font();
  other.setPointSizeF(9);
  window.setFont(other);
  scaler.Resized({1921, 1081});
  EXPECT_DOUBLE_EQ(window.font().pointSizeF(), 9);
  scaler.Resized({1280, 800});
  EXPECT_DOUBLE_EQ(window.font().pointSizeF(), 10);  // back to the base, not to a compound
}

}  // namespace
}  // namespace vorlane::ui
