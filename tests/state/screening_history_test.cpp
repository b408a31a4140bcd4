/*
 * Drives the undo and redo of screening steps on a small AppState and compares the whole intensity
 * table with copies taken between steps. Steps go in through TakeStep or TakeSteps, come off
 * through UndoStep and go back through RedoStep, while StepsName gives the words for what would be
 * undone or redone next. The tables must match exactly, so an undo has to bring back the readings
 * themselves and not just their signs.
 */
#include "state/screening_history.h"

#include <gtest/gtest.h>

#include "state/app_state.h"

namespace vorlane {
namespace {

using Kind = ScreeningStep::Kind;

// Rows 1 to 3 get 100 * c + a, so the readings are positive and differ from one another: solution
// 2 at angle 1 holds 201. A swapped index or a wrongly restored value therefore shows up in the
// comparisons.
AppState Readings() {
  AppState s;
  s.data.numAngles = 4;
  s.data.numConcs = 4;
  for (int c = 1; c < 4; ++c) {
    for (int a = 1; a <= 4; ++a) s.data.intensity[c][a] = static_cast<float>(100 * c + a);
  }
  return s;
}

// Steps taken as one come off with one Undo and go back with one Redo, between single steps.
TEST(ScreeningHistory, StepsTakenAsOneAreUndoneAndDoneAgainTogether) {
  AppState s = Readings();
  const PointFloats fresh = s.data.intensity;
  TakeStep(s, {Kind::Angle, 0, 4});
  const PointFloats afterAngle = s.data.intensity;
  const std::vector<ScreeningStep> dust = {{Kind::Point, 2, 1}, {Kind::Point, 3, 2}};
  TakeSteps(s, dust);
  const PointFloats afterDust = s.data.intensity;
  TakeStep(s, {Kind::Conc, 1, 0});
  const PointFloats afterConc = s.data.intensity;
  // A killed reading turns negative, which tells it apart from the positive start values.
  EXPECT_LT(afterDust[2][1], 0);
  EXPECT_LT(afterDust[3][2], 0);

  EXPECT_EQ(StepsName(LastDoneSteps(s.screening)), "Kill concentration 1");
  ASSERT_TRUE(UndoStep(s));
  EXPECT_EQ(StepsName(LastDoneSteps(s.screening)), "Kill readings 2:1, 3:2");
  // Undoing a group returns its first step, although both points come off.
  EXPECT_EQ(UndoStep(s), dust.front());
  EXPECT_EQ(s.data.intensity, afterAngle);
  EXPECT_EQ(StepsName(NextUndoneSteps(s.screening)), "Kill readings 2:1, 3:2");
  ASSERT_TRUE(UndoStep(s));
  EXPECT_EQ(s.data.intensity, fresh);
  EXPECT_FALSE(UndoStep(s));

  ASSERT_TRUE(RedoStep(s));
  EXPECT_EQ(s.data.intensity, afterAngle);
  EXPECT_EQ(RedoStep(s), dust.front());
  EXPECT_EQ(s.data.intensity, afterDust);
  EXPECT_EQ(StepsName(NextUndoneSteps(s.screening)), "Kill concentration 1");
  ASSERT_TRUE(RedoStep(s));
  EXPECT_EQ(s.data.intensity, afterConc);
  // What a session records: every step on its own, in order.
  EXPECT_EQ(s.screening.Steps(), (std::vector<ScreeningStep>{
                                     {Kind::Angle, 0, 4}, dust[0], dust[1], {Kind::Conc, 1, 0}}));
  // The group is undone as one again after being done again.
  ASSERT_TRUE(UndoStep(s));
  ASSERT_TRUE(UndoStep(s));
  EXPECT_EQ(s.data.intensity, afterAngle);
}

// Neighbouring points share one plural phrase in the order given, while a change of kind starts a
// new phrase after a semicolon.
TEST(ScreeningHistory, NamesOfStepsTakenAsOne) {
  EXPECT_EQ(StepsName({{Kind::Point, 2, 7}}), "Kill reading 2:7");
  EXPECT_EQ(StepsName({{Kind::Point, 2, 1}, {Kind::Point, 4, 3}, {Kind::Point, 1, 2}}),
            "Kill readings 2:1, 4:3, 1:2");
  EXPECT_EQ(StepsName({{Kind::Conc, 2, 0}, {Kind::Point, 4, 3}}),
            "Kill concentration 2; Kill reading 4:3");
}

}  // namespace
}  // namespace vorlane
