/*
 * Drives a FitOrderField with text edits, Return and arrow clicks while counting its signals. Text
 * that reads as an order goes out through OrderTyped as it changes; other text waits for Return,
 * when Refused carries it and the box falls back to the order the fixture's callback supplies.
 * Arrow clicks send just a direction, and ShowQuietly changes box and label without a signal.
 */
#include "ui/widgets/fit_order_field.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include "ui/widgets/spin_button.h"

namespace vorlane::ui {
namespace {

class FitOrderFieldTest : public ::testing::Test {
 protected:
  // Declared ahead of field, which is given its address: members are destroyed in reverse order,
  // so window outlives field.
  QWidget window;
  // Differs from the starting order 1, so the 2 that appears after a refusal comes from the
  // callback, not the initial text.
  int16_t inForce = 2;
  FitOrderField field{
      &window, {"txtOrder", "spnOrder", "lblType"}, 40, {}, [this] { return inForce; }};
};

TEST_F(FitOrderFieldTest, CarriesTheControlNamesAndStartsAtAStraightLine) {
  EXPECT_EQ(field.Box()->objectName(), "txtOrder");
  EXPECT_EQ(field.Spin()->objectName(), "spnOrder");
  EXPECT_EQ(field.Label()->objectName(), "lblType");
  EXPECT_EQ(field.Box()->text(), "1");
  EXPECT_EQ(field.Label()->text(), "Linear");
  EXPECT_EQ(field.Typed(), 1);
}

TEST_F(FitOrderFieldTest, ReportsEveryChangeToAnOrderAndNothingElse) {
  QSignalSpy typed(&field, &FitOrderField::OrderTyped);
  // "3", "0" and "4th" report, the last as 4 from its leading digit; "2.5" and "6" stay as silent
  // as "zz".
  for (const char* text : {"3", "zz", "", "2.5", "0", "6", "4th"}) field.Box()->setText(text);
  ASSERT_EQ(typed.count(), 3);
  EXPECT_EQ(typed.at(0).at(0).value<int16_t>(), 3);
  EXPECT_EQ(typed.at(1).at(0).value<int16_t>(), 0);
  EXPECT_EQ(typed.at(2).at(0).value<int16_t>(), 4);
}

TEST_F(FitOrderFieldTest, TextThatIsNoOrderIsRefusedOnLeavingAndTheOrderInForceComesBack) {
  QSignalSpy typed(&field, &FitOrderField::OrderTyped);
  QSignalSpy refused(&field, &FitOrderField::Refused);
  field.Box()->setText("zz");
  QTest::keyClick(field.Box(), Qt::Key_Return);
  ASSERT_EQ(refused.count(), 1);
  EXPECT_EQ(refused.at(0).at(0).value<std::string>(), "zz");
  EXPECT_EQ(field.Box()->text(), "2");
  EXPECT_EQ(field.Label()->text(), "Quadratic");
  EXPECT_EQ(typed.count(), 0) << "putting the order back is not a new order";

  // An order is left alone.
  field.Box()->setText("4");
  QTest::keyClick(field.Box(), Qt::Key_Return);
  EXPECT_EQ(refused.count(), 1);
  EXPECT_EQ(field.Box()->text(), "4");
}

TEST_F(FitOrderFieldTest, TheSpinReportsItsDirectionAndQuietWritesReportNothing) {
  QSignalSpy stepped(&field, &FitOrderField::Stepped);
  QSignalSpy typed(&field, &FitOrderField::OrderTyped);
  field.Spin()->UpButton()->click();
  field.Spin()->DownButton()->click();
  ASSERT_EQ(stepped.count(), 2);
  EXPECT_EQ(stepped.at(0).at(0).toInt(), 1);
  EXPECT_EQ(stepped.at(1).at(0).toInt(), -1);
  field.ShowQuietly(0);
  EXPECT_EQ(field.Box()->text(), "0");
  EXPECT_EQ(field.Label()->text(), "Constant");
  EXPECT_EQ(typed.count(), 0);
}

}  // namespace
}  // namespace vorlane::ui
