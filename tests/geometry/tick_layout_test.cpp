#include "geometry/tick_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/axis_ticks.h"

namespace vorlane::geometry {
namespace {

// A font of 7 pixels a character, 11 above the baseline, 3 below, 15 a line.
TextMetrics Font() {
  TextMetrics m;
  m.ascent = 11;
  m.descent = 3;
  m.lineHeight = 15;
  m.width = [](const std::string& text) {
    double characters = 0;
    for (unsigned char c : text) characters += (c & 0xC0) != 0x80;  // UTF-8 lead bytes
    return 7 * characters;
  };
  return m;
}

// Every text inside the area, none over or against another, and on ordinary plot sizes every number
// shown beside its mark (the power of ten that once stood on Debye's top number "500" included).
TEST(TickLayout, TextsStayInsideTheAreaAndClearOfEachOther) {
  struct Scale {
    const char* name;
    double left, top, right, bottom;
  };
  const Scale scales[] = {
      {"Debye at load", 0, 0.0005, 15, 0},
      {"Debye on a concentration", 0, 6.406858e-05, 15, 2.037134e-05},
      {"Isin before a file", 0, 1.05, 180, 0.95},
      {"Guinier at load", 0, 0, 15, -20},
      {"Rg vs c", 0, 496.402, 0.0017732, 250.5},
      {"both axes tiny or huge", 2.3e6, 1e-5, 9.1e7, 0},
      {"y running down", 0, 0, 0.0039, 1e7},
      {"a unit square", 0, 1, 1, 0},
      {"Isin on a file", 0, 1.05, 180, 0.95},
  };
  struct Area {
    double width, height;
    bool ordinary;
  };
  const Area areas[] = {{1142, 668, true}, {1782, 948, true}, {400, 300, true},
                        {320, 240, true},  {120, 90, false},  {60, 45, false}};
  const TextMetrics font = Font();
  for (const Scale& s : scales) {
    for (const Area& a : areas) {
      SCOPED_TRACE(std::string(s.name) + " on " + std::to_string(a.width) + " x " +
                   std::to_string(a.height));
      const PixelBox area{10, 20, 10 + a.width, 20 + a.height};
      const TickLayout t = LayOutTicks(s.left, s.top, s.right, s.bottom, area, font);
      std::vector<PlacedText> texts;
      for (const std::vector<PlacedTick>* axis : {&t.x, &t.y}) {
        for (const PlacedTick& tick : *axis) {
          if (tick.label) texts.push_back(*tick.label);
        }
      }
      if (t.xExponent) texts.push_back(*t.xExponent);
      if (t.yExponent) texts.push_back(*t.yExponent);
      // Side by side, two texts keep a blank between them: "0" and "0.96" must not read "00.96".
      const double blank = font.width(" ");
      for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(texts[i].box.Within(area)) << texts[i].text;
        const PixelBox& b = texts[i].box;
        const PixelBox wide{b.left - blank, b.top, b.right + blank, b.bottom};
        for (size_t j = i + 1; j < texts.size(); ++j) {
          EXPECT_FALSE(wide.Overlaps(texts[j].box)) << texts[i].text << " and " << texts[j].text;
        }
      }
      if (!a.ordinary) continue;
      ASSERT_FALSE(t.x.empty());
      ASSERT_FALSE(t.y.empty());
      for (const PlacedTick& tick : t.x) {
        ASSERT_TRUE(tick.label) << tick.value;
        const PixelBox& b = tick.label->box;
        EXPECT_LE(std::abs((b.left + b.right) / 2 - tick.pixel), (b.right - b.left) / 2 + 3)
            << tick.value;
      }
      // Only the mark in the bottom-left corner may go without its number, which would sit on
      // the x axis's numbers.
      const double lowest = std::max_element(t.y.begin(), t.y.end(), [](auto& a, auto& b) {
                              return a.pixel < b.pixel;
                            })->pixel;
      for (const PlacedTick& tick : t.y) {
        if (!tick.label && tick.pixel == lowest) continue;
        ASSERT_TRUE(tick.label) << tick.value;
        const PixelBox& b = tick.label->box;
        EXPECT_LE(std::abs((b.top + b.bottom) / 2 - tick.pixel), font.lineHeight) << tick.value;
      }
      EXPECT_EQ(t.xExponent.has_value(), NiceTicks(s.left, s.right).exponent != 0);
      EXPECT_EQ(t.yExponent.has_value(), NiceTicks(s.bottom, s.top).exponent != 0);
    }
  }
}

// Each mark stands where its value lies on its axis: x from the left edge, y from the top edge
// down, whichever way round the scale runs. Worked by hand on a 400 x 300 area at (10, 20).
TEST(TickLayout, EachMarkStandsWhereItsValueLiesOnItsAxis) {
  struct Mark {
    double value, pixel;
  };
  const struct {
    const char* name;
    double left, top, right, bottom;
    Mark x, y;
  } cases[] = {
      // 2 of 0..10 is a fifth across: 10 + 80; 0.2 of 1 (top) to 0 is four fifths down: 20 + 240.
      {"y running up", 0, 1, 10, 0, {2, 90}, {0.2, 260}},
      // 0.2 of 0 (top) to 1 is a fifth down: 20 + 60.
      {"y running down", 0, 0, 10, 1, {2, 90}, {0.2, 80}},
      // x running right to left: 4 of 10..0 is three fifths across: 10 + 240.
      {"x running left", 10, 50, 0, -50, {4, 250}, {20, 110}},
  };
  const PixelBox area{10, 20, 410, 320};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TickLayout t = LayOutTicks(c.left, c.top, c.right, c.bottom, area, Font());
    const auto pixelOf = [](const std::vector<PlacedTick>& ticks, double value) {
      for (const PlacedTick& tick : ticks) {
        if (std::abs(tick.value - value) < 1e-9) return tick.pixel;
      }
      ADD_FAILURE() << "no tick at " << value;
      return -1.0;
    };
    EXPECT_NEAR(pixelOf(t.x, c.x.value), c.x.pixel, 1e-9);
    EXPECT_NEAR(pixelOf(t.y, c.y.value), c.y.pixel, 1e-9);
    // Every other mark in proportion: between the edges, in the order of its value.
    for (const PlacedTick& tick : t.x) {
      EXPECT_NEAR(tick.pixel, 10 + (tick.value - c.left) / (c.right - c.left) * 400, 1e-9);
    }
    for (const PlacedTick& tick : t.y) {
      EXPECT_NEAR(tick.pixel, 20 + (tick.value - c.top) / (c.bottom - c.top) * 300, 1e-9);
    }
  }
}

// A mark beside its number reads as a minus sign ("-450", "- -3.4"): every number stands at
// least most of a digit's width clear of its mark's inner end, on both axes.
TEST(TickLayout, EveryNumberStandsClearOfItsMark) {
  const TextMetrics font = Font();
  const double clear = 0.8 * font.width("0");
  const PixelBox area{10, 20, 1152, 688};
  for (const auto& [left, top, right, bottom] : {std::array<double, 4>{0, -9.7, 15, -10.28},
                                                 {0, 3.09e-6, 25.2, 1.02e-6},
                                                 {0, 450, 1, -450}}) {
    SCOPED_TRACE(std::to_string(top) + " .. " + std::to_string(bottom));
    const TickLayout t = LayOutTicks(left, top, right, bottom, area, font);
    ASSERT_FALSE(t.x.empty());
    ASSERT_FALSE(t.y.empty());
    for (const PlacedTick& tick : t.y) {
      if (!tick.label) continue;
      EXPECT_GE(tick.label->box.left - (area.left + t.markLength), clear) << tick.label->text;
    }
    for (const PlacedTick& tick : t.x) {
      ASSERT_TRUE(tick.label) << tick.value;
      EXPECT_GE((area.bottom - t.markLength) - tick.label->box.bottom, clear) << tick.label->text;
    }
  }
}

// A y number is never shown so far from its mark that it could name the next one: wherever the
// lowest mark falls against the x numbers in the corner, a number moved clear of them stands
// within half a line of where it would stand (or is left out).
TEST(TickLayout, AYNumberMovedClearOfTheXNumbersStaysByItsMark) {
  const TextMetrics font = Font();
  const PixelBox area{10, 20, 410, 320};
  int moved = 0;
  for (int k = 1; k < 100; ++k) {
    const double bottom = k / 100.0;  // the lowest mark, at 1, that far above the bottom edge
    const TickLayout t = LayOutTicks(-100, bottom + 4, 100, bottom, area, font);
    for (const PlacedTick& tick : t.y) {
      if (!tick.label) continue;
      // Centred on its mark, but kept inside the area at the ends of the axis.
      const double centred = tick.pixel + (font.ascent - font.descent) / 2;
      const double inside = std::clamp(centred, area.top + 1 + font.ascent,
                                       area.bottom - 1 - font.descent);
      EXPECT_LE(std::fabs(tick.label->baseline - inside), font.lineHeight / 2 + 1e-9)
          << tick.label->text << " with the bottom at " << bottom;
      if (std::fabs(tick.label->baseline - inside) > 0.5) ++moved;
    }
  }
  EXPECT_GT(moved, 0);  // some number was moved above the x numbers, and stayed by its mark
}

// An axis whose user unit is a power of ten of its caption's unit (the Zimm plot's x in 10^10
// cm^-2) shows that power at its end, added to any its own values call for; the other axis is
// left as it was.
TEST(TickLayout, AnAxisInUnitsOfAPowerOfTenCarriesThePower) {
  const PixelBox area{0, 0, 1000, 650};
  const struct {
    double right;
    int power;
    const char* exponent;  // nullptr: none
  } cases[] = {
      {25.2, 10, "\u00d710\u00b9\u2070"},
      {2.52e6, 10, "\u00d710\u00b9\u2076"},
      {0.0252, -3, "\u00d710\u207b\u00b3"},
      {25.2, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.right) + " in 10^" + std::to_string(c.power));
    const TickLayout t = LayOutTicks(0, 1, c.right, 0, area, Font(), {c.power, 0});
    ASSERT_EQ(t.xExponent.has_value(), c.exponent != nullptr);
    if (c.exponent != nullptr) {
      EXPECT_EQ(t.xExponent->text, c.exponent);
    }
    EXPECT_FALSE(t.yExponent.has_value());
    // The numbers themselves are those of the axis without the power.
    const TickLayout plain = LayOutTicks(0, 1, c.right, 0, area, Font());
    ASSERT_EQ(t.x.size(), plain.x.size());
    for (size_t i = 0; i < t.x.size(); ++i) {
      ASSERT_TRUE(t.x[i].label && plain.x[i].label);
      EXPECT_EQ(t.x[i].label->text, plain.x[i].label->text);
    }
  }
  EXPECT_EQ(LayOutTicks(0, 3.09e-6, 25.2, 1.02e-6, area, Font(), {10, 0}).yExponent->text,
            "\u00d710\u207b\u2076");
}

TEST(TickLayout, AScaleWithoutExtentOrAnAreaTooSmallHasNoTicks) {
  const TextMetrics font = Font();
  const PixelBox area{0, 0, 400, 300};
  EXPECT_TRUE(LayOutTicks(0, 1, 0, 0, area, font).y.empty());
  EXPECT_TRUE(LayOutTicks(0, 1, 1, 1, area, font).x.empty());
  EXPECT_TRUE(LayOutTicks(0, NAN, 1, 0, area, font).x.empty());
  EXPECT_TRUE(LayOutTicks(0, 1, 1, 0, {0, 0, 30, 300}, font).y.empty());
}

}  // namespace
}  // namespace vorlane::geometry
