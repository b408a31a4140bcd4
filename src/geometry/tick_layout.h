// Where a plot's tick marks, their numbers and the axes' common powers of ten go, in pixels of the
// plot's area, so that no two texts overlap and every text stays inside the area.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorlane::geometry {

// A rectangle in pixels, y running down.
struct PixelBox {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  bool Overlaps(const PixelBox& other) const;  // share more than an edge
  bool Within(const PixelBox& outer) const;
};

// How the plot's font measures text.
struct TextMetrics {
  double ascent = 0;
  double descent = 0;
  double lineHeight = 0;                            // ascent + descent + leading
  std::function<double(const std::string&)> width;  // of a UTF-8 text
};

// A text written from `left` on `baseline`, covering `box`.
struct PlacedText {
  std::string text;
  double left = 0;
  double baseline = 0;
  PixelBox box;
};

// One tick: its value, where its mark stands along the axis (x for the bottom axis, y for the
// left one) and its number, when there is room for it.
struct PlacedTick {
  double value = 0;
  double pixel = 0;
  std::optional<PlacedText> label;
};

struct TickLayout {
  double markLength = 0;  // marks run inwards from the bottom and left edges
  // The clear space between a mark's inner end and its number, so that a mark beside "450" is
  // not read as a minus sign: the y numbers start this far right of their marks' ends, the x
  // numbers' boxes end this far above theirs.
  double labelGap = 0;
  std::vector<PlacedTick> x;
  std::vector<PlacedTick> y;
  std::optional<PlacedText> xExponent;  // "×10⁻⁶" when the axis's numbers share a power of ten
  std::optional<PlacedText> yExponent;
};

// Where an axis's user unit is a power of ten of what its caption names (x in units of 10^10
// cm^-2 under a caption in cm^-2), the power its numbers are multiplied by; 0 for none.
struct AxisPowers {
  int x = 0;
  int y = 0;
};

// Axes whose user coordinate is log10 of the value they show: ticks at powers of ten.
struct LogAxes {
  bool x = false;
  bool y = false;
};

// The ticks of a plot whose user scale runs from `left` to `right` across the area and from `top`
// to `bottom` down it (either way round). Marks run inwards from the bottom and left edges, the
// numbers beside them inside the area, clear of them by the label gap. A number that would overlap
// another text, or leave the area, is left out; an area too small for any gets none. An axis's
// power of ten (its own, for tiny or huge values, times the power of its unit) stands at its end.
TickLayout LayOutTicks(double left, double top, double right, double bottom, const PixelBox& area,
                       const TextMetrics& metrics, AxisPowers powers = {}, LogAxes logAxes = {});

}  // namespace vorlane::geometry
