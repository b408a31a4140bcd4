/*
 * Clicks each SpinButton arrow and counts both signals after each step, so an arrow that sent the
 * other's signal would show up as a wrong count.
 */
#include "ui/widgets/spin_button.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace vorlane::ui {
namespace {

TEST(SpinButton, EachArrowReportsItsOwnDirection) {
  SpinButton spin;
  // Shown first so that the layout has placed both buttons before their positions are compared at
  // the end.
  spin.show();
  QSignalSpy ups(&spin, &SpinButton::Up);
  QSignalSpy downs(&spin, &SpinButton::Down);

  QTest::mouseClick(spin.UpButton(), Qt::LeftButton);
  EXPECT_EQ(ups.count(), 1);
  EXPECT_EQ(downs.count(), 0);

  QTest::mouseClick(spin.DownButton(), Qt::LeftButton);
  QTest::mouseClick(spin.DownButton(), Qt::LeftButton);
  EXPECT_EQ(ups.count(), 1);
  EXPECT_EQ(downs.count(), 2);

  EXPECT_EQ(spin.UpButton()->arrowType(), Qt::UpArrow);
  EXPECT_EQ(spin.DownButton()->arrowType(), Qt::DownArrow);
  // The upper button is the up arrow.
  EXPECT_LT(spin.UpButton()->geometry().top(), spin.DownButton()->geometry().top());
}

}  // namespace
}  // namespace vorlane::ui
