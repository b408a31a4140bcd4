#include "geometry/tick_layout.h"

#include <algorithm>
#include <cmath>

#include "geometry/axis_ticks.h"

namespace vorlane::geometry {

bool PixelBox::Overlaps(const PixelBox& other) const {
  return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
}

bool PixelBox::Within(const PixelBox& outer) const {
  return left >= outer.left && right <= outer.right && top >= outer.top && bottom <= outer.bottom;
}

namespace {

double Along(double v, double from, double to, double start, double length) {
  return start + (v - from) / (to - from) * length;
}

bool Usable(double a, double b) {
  return std::isfinite(a) && std::isfinite(b) && a != b && std::isfinite(b - a);
}

// The texts placed so far: a new one is kept only inside the area and clear of all of them by a
// blank's width, so that two numbers side by side ("0" of x by "0.96" of y) never read as one.
class Placer {
 public:
  Placer(const PixelBox& area, const TextMetrics& metrics)
      : area_(area), m_(metrics), apart_(std::max(2.0, metrics.width(" "))) {}

  PlacedText At(const std::string& text, double left, double baseline) const {
    return {text,
            left,
            baseline,
            {left, baseline - m_.ascent, left + m_.width(text), baseline + m_.descent}};
  }

  std::optional<PlacedText> Keep(const PlacedText& text) {
    if (!text.box.Within(area_)) return std::nullopt;
    const PixelBox wide{text.box.left - apart_, text.box.top, text.box.right + apart_,
                        text.box.bottom};
    for (const PixelBox& box : kept_) {
      if (wide.Overlaps(box)) return std::nullopt;
    }
    kept_.push_back(text.box);
    return text;
  }

 private:
  PixelBox area_;
  const TextMetrics& m_;
  double apart_;
  std::vector<PixelBox> kept_;
};

}  // namespace

TickLayout LayOutTicks(double left, double top, double right, double bottom, const PixelBox& area,
                       const TextMetrics& m, AxisPowers powers, LogAxes logAxes) {
  TickLayout out;
  const double width = area.right - area.left, height = area.bottom - area.top;
  if (!Usable(left, right) || !Usable(top, bottom) || width < 40 || height < 40) return out;
  const double line = m.lineHeight;
  out.markLength = std::max(4.0, line / 3);
  // About the width of a digit: wider than the space a font leaves before a minus sign.
  out.labelGap = std::max(4.0, std::round(0.8 * m.width("0")));
  const double mark = out.markLength;
  const double gap = out.labelGap;
  Placer placer(area, m);

  // x along the bottom edge, the numbers centred above their marks (pulled in at the ends).
  const int xWanted = std::clamp(static_cast<int>(width / (m.width("-0.000") * 1.8)), 2, 8);
  const AxisTicks x =
      logAxes.x ? DecadeTicks(left, right, xWanted) : NiceTicks(left, right, xWanted);
  const double xBaseline = area.bottom - mark - gap - m.descent;
  for (size_t i = 0; i < x.values.size(); ++i) {
    const double px = Along(x.values[i], left, right, area.left, width);
    const double w = m.width(x.labels[i]);
    const double from = std::max(area.left + 2, std::min(px - w / 2, area.right - w - 2));
    out.x.push_back({x.values[i], px, placer.Keep(placer.At(x.labels[i], from, xBaseline))});
  }

  // y along the left edge, the numbers beside their marks, centred on them where the area allows.
  // A number that would sit on the x numbers in the bottom-left corner moves up above them if
  // that keeps it by its mark (within half a line), else it is left out: moved further it would
  // name the wrong mark.
  const int yWanted = std::clamp(static_cast<int>(height / (line * 2.5)), 2, 8);
  const AxisTicks y =
      logAxes.y ? DecadeTicks(bottom, top, yWanted) : NiceTicks(bottom, top, yWanted);
  const double yLeft = area.left + mark + gap;
  const double aboveXNumbers = xBaseline - m.ascent - 1 - m.descent;
  for (size_t i = 0; i < y.values.size(); ++i) {
    const double py = Along(y.values[i], top, bottom, area.top, height);
    const double centred = py + (m.ascent - m.descent) / 2;
    const double base =
        std::max(area.top + 1 + m.ascent, std::min(centred, area.bottom - 1 - m.descent));
    std::optional<PlacedText> label = placer.Keep(placer.At(y.labels[i], yLeft, base));
    if (!label && base > aboveXNumbers && base - aboveXNumbers <= line / 2) {
      label = placer.Keep(placer.At(y.labels[i], yLeft, aboveXNumbers));
    }
    out.y.push_back({y.values[i], py, label});
  }

  // A common power of ten: the y axis's at its top, after the top number when that stands
  // there; the x axis's at its right end, a line above the numbers.
  const int yExponent = y.values.empty() ? 0 : y.exponent + powers.y;
  const int xExponent = x.values.empty() ? 0 : x.exponent + powers.x;
  if (yExponent != 0) {
    const std::string e = ExponentText(yExponent);
    const double baseline = area.top + 1 + m.ascent;
    out.yExponent = placer.Keep(placer.At(e, yLeft, baseline));
    if (!out.yExponent) {
      double after = yLeft;
      for (const PlacedTick& tick : out.y) {
        if (tick.label && tick.label->box.top < baseline + m.descent) {
          after = std::max(after, tick.label->box.right);
        }
      }
      out.yExponent = placer.Keep(placer.At(e, after + m.width(" "), baseline));
    }
  }
  if (xExponent != 0) {
    const std::string e = ExponentText(xExponent);
    out.xExponent = placer.Keep(placer.At(e, area.right - m.width(e) - 2, xBaseline - line));
  }
  return out;
}

}  // namespace vorlane::geometry
