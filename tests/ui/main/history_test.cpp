// Undo and redo of the main window's screening: the readings and the preview plots come back
// exactly.
#include <gtest/gtest.h>

#include <QAction>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <tuple>
#include <vector>

#include "ui/main/main_window_support.h"
#include "ui/widgets/spin_button.h"

namespace vorlane::testing {
namespace {

// What a plot shows, operation by operation (a fill colour only where a circle is filled).
std::vector<std::tuple<int, double, double, double, double, QRgb, QRgb, int>> Shown(
    const plot::PlotSurface* plot) {
  std::vector<std::tuple<int, double, double, double, double, QRgb, QRgb, int>> out;
  for (const plot::PlotOp& op : plot->Ops()) {
    out.emplace_back(static_cast<int>(op.kind), op.x1, op.y1, op.x2, op.y2, op.colour.rgba(),
                     op.fillStyle == plot::FillStyle::Solid ? op.fillColour.rgba() : QRgb{0},
                     static_cast<int>(op.fillStyle));
  }
  return out;
}

class HistoryTest : public MainWindowTest {
 protected:
  void SetUp() override {
    Open(WriteGal("SMALL.GAL", SmallGal()));
    dialogs.shown.clear();
  }
  QAction* Action(const char* name) { return window->findChild<QAction*>(QLatin1String(name)); }
  void Spin() {
    window->findChild<ui::SpinButton*>(QStringLiteral("spnSelect"))->UpButton()->click();
  }
  struct Snapshot {
    PointFloats intensity;
    decltype(Shown(nullptr)) angDep, concDep;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Now() {
    return {state.data.intensity, Shown(Plot("picAngDep")), Shown(Plot("picConcDep"))};
  }
};

TEST_F(HistoryTest, EveryScreeningCommandIsUndoneAndRedoneExactly) {
  ASSERT_NE(Action("actUndo"), nullptr);
  EXPECT_FALSE(Action("actUndo")->isEnabled());
  const std::vector<std::pair<const char*, std::function<void()>>> commands = {
      {"Kill concentration 1",
       [&] {
         Button("Cmd3DKillConc")->click();
         Spin();
         Button("cmd3DYes")->click();
       }},
      {"Kill angle 1",
       [&] {
         Button("cmd3DKillAngle")->click();
         Spin();
         Button("cmd3DYes")->click();
       }},
      {"Kill reading 2:3",
       [&] {
         dialogs.QueueAnswer(ui::Answer::Yes);
         emit Plot("picAngDep")
             ->MouseUp(state.data.sinSqHalf[3], state.data.cOverR[2][3], Qt::LeftButton);
       }},
      {"Revert all", [&] { Button("cmd3DNo")->click(); }},
  };
  std::vector<Snapshot> before, after;
  for (const auto& [name, run] : commands) {
    before.push_back(Now());
    run();
    after.push_back(Now());
    EXPECT_FALSE(after.back().intensity == before.back().intensity) << name;
    EXPECT_EQ(Action("actUndo")->text().toStdString(), std::string("&Undo ") + name);
  }
  for (size_t i = commands.size(); i-- > 0;) {
    Action("actUndo")->trigger();
    EXPECT_TRUE(Now() == before[i]) << commands[i].first;
    EXPECT_EQ(Action("actRedo")->text().toStdString(), std::string("&Redo ") + commands[i].first);
  }
  EXPECT_FALSE(Action("actUndo")->isEnabled());
  for (size_t i = 0; i < commands.size(); ++i) {
    Action("actRedo")->trigger();
    EXPECT_TRUE(Now() == after[i]) << commands[i].first;
  }
  EXPECT_FALSE(Action("actRedo")->isEnabled());
  EXPECT_TRUE(dialogs.AllAnswered());
}

TEST_F(HistoryTest, TheShortcutsAreTheUsualOnesAndANewFileStartsAFreshHistory) {
  EXPECT_EQ(Action("actUndo")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
  EXPECT_EQ(Action("actRedo")->shortcuts(),
            (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
                                 QKeySequence(QStringLiteral("Ctrl+Y"))}));
  EXPECT_EQ(Action("actSaveSession")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
  EXPECT_EQ(Action("actOpenSession")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
  Button("cmd3DKillAngle")->click();
  Spin();
  Button("cmd3DYes")->click();
  EXPECT_TRUE(Action("actUndo")->isEnabled());
  Open(WriteGal("OTHER.GAL", SmallGal()));
  EXPECT_FALSE(Action("actUndo")->isEnabled());
  EXPECT_TRUE(state.screening.done.empty());
}

TEST_F(HistoryTest, ADamagedSessionOrAMissingOrChangedDataFileLeavesTheStateUntouched) {
  Button("cmd3DKillAngle")->click();
  Spin();
  Button("cmd3DYes")->click();
  const std::string session = dir.filePath("SMALL.vsession").toStdString();
  dialogs.QueueFile(session);
  Action("actSaveSession")->trigger();
  std::string good;
  {
    std::ifstream in(session, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    good = text.str();
  }
  ASSERT_NE(good.find("\"angle\": 1"), std::string::npos);
  const std::string data = state.dataFilePath;
  const auto write = [](const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  };
  struct Case {
    const char* label;
    std::function<void()> damage;
    std::optional<ui::Answer> answer;  // to the question the case raises
    const char* says;                  // in the message or the question
  };
  const std::string gal = BuildGal(SmallGal());
  const Case cases[] = {
      {"truncated", [&] { write(session, good.substr(0, good.size() / 3)); }, {}, "not valid JSON"},
      {"angle out of range",
       [&] {
         std::string text = good;
         text.replace(text.find("\"angle\": 1"), std::string("\"angle\": 1").size(),
                      "\"angle\": 9");
         write(session, text);
       },
       {},
       "Kill angle 9: the file has angles 1 to 4"},
      {"data file changed",
       [&] {
         write(session, good);
         write(data, gal + "\r\n");
       },
       ui::Answer::No, "has changed since the session was saved"},
      {"data file missing", [&] { std::filesystem::remove(data); }, ui::Answer::No,
       "The data file of the session was not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    c.damage();
    const PointFloats intensity = state.data.intensity;
    const int16_t opens = state.openCount;
    dialogs.shown.clear();
    dialogs.QueueFile(session);
    if (c.answer) dialogs.QueueAnswer(*c.answer);
    Action("actOpenSession")->trigger();
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_NE(dialogs.shown.back().text.find(c.says), std::string::npos)
        << dialogs.shown.back().text;
    EXPECT_EQ(state.data.intensity, intensity);
    EXPECT_EQ(state.dataFilePath, data);
    EXPECT_EQ(state.openCount, opens);
    EXPECT_EQ(state.screening.Steps().size(), 1u);
    EXPECT_TRUE(dialogs.AllAnswered());
  }
}

}  // namespace
}  // namespace vorlane::testing
