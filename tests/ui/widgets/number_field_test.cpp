/*
 * Tests the NumberField checks first as plain functions, then inside a live box. A Check returns
 * no value for an accepted text and otherwise the whole refusal message, which the box shows as
 * its tooltip. Return applies the check and recolours a refused text; further typing clears the
 * mark once the text passes.
 */
#include "ui/widgets/number_field.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QTest>

namespace vorlane::ui {
namespace {

TEST(NumberFieldChecks, WholeAndNotNegativeSayWhyATextIsRefused) {
  const NumberField::Check whole = NumberField::Whole(2, 10, "from 2 to 10.");
  // The first hint goes with text that is no number, the second with a number that is turned down;
  // Whole uses its one hint for both.
  const NumberField::Check positive = NumberField::NotNegative("in %.", "not negative.");
  const struct {
    const NumberField::Check* check;
    const char* text;
    const char* refusal;  // nullptr: accepted
  } cases[] = {
      {&whole, "2", nullptr},
      {&whole, "10", nullptr},
      {&whole, "1", "\"1\" is refused: from 2 to 10."},
      {&whole, "11", "\"11\" is refused: from 2 to 10."},
      {&whole, "2.5", "\"2.5\" is refused: from 2 to 10."},
      {&whole, "", "\"\" is not a number: from 2 to 10."},
      {&whole, "5x", "\"5x\" is not a number: from 2 to 10."},
      {&positive, "0", nullptr},
      {&positive, "1e-3", nullptr},
      {&positive, "-0.5", "\"-0.5\" is refused: not negative."},
      {&positive, "1 %", "\"1 %\" is not a number: in %."},
      {&positive, "12345678901234567890abc", "\"12345678901234567890\" is not a number: in %."},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> why = (*c.check)(c.text);
    if (c.refusal == nullptr) {
      EXPECT_FALSE(why) << c.text << ": " << why.value_or("");
    } else {
      EXPECT_EQ(why.value_or("accepted"), c.refusal) << c.text;
    }
  }
}

// Marked when the user moves on from a refused text, unmarked while typing as soon as the text
// can be used; Number reads the whole trimmed text.
TEST(NumberField, MarksARefusedTextWhenLeftAndUnmarksItOnceUsable) {
  NumberField box(QStringLiteral("3"), NumberField::Whole(2, 100, "from 2 to 100."));
  const QColor normal = box.palette().color(QPalette::Text);
  EXPECT_EQ(box.Number(), 3.0);

  // Selecting first makes "1" replace the "3". It is below 2, yet it is also the start of "12", so
  // the colour must hold until Return.
  box.selectAll();
  QTest::keyClicks(&box, QStringLiteral("1"));
  EXPECT_EQ(box.palette().color(QPalette::Text), normal) << "not marked while typing";
  QTest::keyClick(&box, Qt::Key_Return);
  EXPECT_NE(box.palette().color(QPalette::Text), normal);
  EXPECT_EQ(box.toolTip(), QStringLiteral("\"1\" is refused: from 2 to 100."));
  EXPECT_FALSE(box.Verify());

  // Nothing is selected now, so "2" joins the "1" to give 12, inside 2 to 100.
  QTest::keyClicks(&box, QStringLiteral("2"));
  EXPECT_EQ(box.text(), QStringLiteral("12"));
  EXPECT_EQ(box.palette().color(QPalette::Text), normal);
  EXPECT_TRUE(box.toolTip().isEmpty());
  EXPECT_TRUE(box.Verify());

  box.setText(QStringLiteral("  42 "));
  EXPECT_EQ(box.Number(), 42.0);
  // 42 passes the check, so the tooltip here is the caller's own reason, shown without the quoted
  // text that a check puts in front.
  box.Refuse("needs dn/dc");
  EXPECT_EQ(box.toolTip(), QStringLiteral("needs dn/dc"));
}

}  // namespace
}  // namespace vorlane::ui
