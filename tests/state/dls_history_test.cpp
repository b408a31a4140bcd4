// The DLS choices changed one at a time: set aside and restored per detector, undone and redone.
#include "state/dls_history.h"

#include <gtest/gtest.h>

#include "state/app_state.h"

namespace vorlane {
namespace {

TEST(DlsHistory, ChangesAreUndoneAndRedoneInTurn) {
  AppState s;
  DlsChoices third = s.dlsChoices;
  third.order = 3;
  EXPECT_FALSE(ChangeDlsChoices(s, s.dlsChoices));  // nothing changes: nothing to undo
  EXPECT_TRUE(ChangeDlsChoices(s, third));
  const DlsChoices aside = WithSetAside(third, "a_090_rep2.ASC", 0, {0}, true);
  EXPECT_TRUE(ChangeDlsChoices(s, aside));
  EXPECT_EQ(DlsChangeName(third, aside), "set aside a_090_rep2.ASC");
  ASSERT_TRUE(UndoDlsChoice(s));
  EXPECT_EQ(s.dlsChoices, third);
  ASSERT_TRUE(UndoDlsChoice(s));
  EXPECT_EQ(s.dlsChoices, DlsChoices{});
  EXPECT_FALSE(UndoDlsChoice(s));
  ASSERT_TRUE(RedoDlsChoice(s));
  EXPECT_EQ(s.dlsChoices, third);
  // A new change drops what was undone.
  DlsChoices wide = third;
  wide.fraction = 0.2;
  ChangeDlsChoices(s, wide);
  EXPECT_FALSE(RedoDlsChoice(s));
  EXPECT_EQ(DlsChangeName(third, wide), "window to 0.2 of \u03b2");
}

// Setting aside names a one-detector file alone and a detector of a multi-detector one by its
// number; restoring one detector of a file set aside whole keeps the others aside.
TEST(DlsHistory, SetAsideAndRestorePerDetector) {
  struct Case {
    std::vector<DlsSetAside> start;
    std::string file;
    int detector;
    std::vector<int> detectors;
    bool aside;
    std::vector<DlsSetAside> expected;
  };
  const Case cases[] = {
      {{}, "one.ASC", 0, {0}, true, {{"one.ASC", std::nullopt}}},
      {{}, "multi.ASC", 3, {1, 2, 3}, true, {{"multi.ASC", 3}}},
      {{{"multi.ASC", 3}}, "multi.ASC", 3, {1, 2, 3}, true, {{"multi.ASC", 3}}},
      {{{"multi.ASC", 3}}, "multi.ASC", 3, {1, 2, 3}, false, {}},
      {{{"multi.ASC", std::nullopt}},
       "multi.ASC",
       2,
       {1, 2, 3},
       false,
       {{"multi.ASC", 1}, {"multi.ASC", 3}}},
      {{{"other.ASC", std::nullopt}}, "one.ASC", 0, {0}, false, {{"other.ASC", std::nullopt}}},
  };
  for (const Case& c : cases) {
    DlsChoices start;
    start.setAside = c.start;
    EXPECT_EQ(WithSetAside(start, c.file, c.detector, c.detectors, c.aside).setAside, c.expected)
        << c.file << ":" << c.detector << (c.aside ? " aside" : " restored");
  }
}

}  // namespace
}  // namespace vorlane
