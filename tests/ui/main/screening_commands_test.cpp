// Screening on the main window: killing concentrations, angles and single points, and undoing.
#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>
#include <ostream>
#include <string>
#include <vector>

#include "plot/palette.h"
#include "ui/main/main_window_support.h"
#include "ui/widgets/spin_button.h"

namespace vorlane::testing {
namespace {

using plot::FillStyle;
using plot::PaletteColour;
using Kind = ScriptedDialogs::Shown::Kind;

// The expected texts at the two ends of the spin range. The \r is part of the message and
// separates its lines.
const std::string kBottom = "Whoa!  You have hit rock bottom.\rPress 'up' arrow.";
const std::string kTop = "That's it, Bub!  You can go no higher.\rPress 'down' arrow.";

class ScreeningTest : public MainWindowTest {
 protected:
  // Three solutions (0.001, 0.002, 0.003 g/mL) at 30, 60, 90 and 120 degrees.
  void OpenSmall(const GalParams& gal = SmallGal()) {
    Open(WriteGal("SMALL.GAL", gal));
    // Forgets the dialogs of the read, so the tests can compare the complete list of what their
    // own steps brought up.
    dialogs.shown.clear();
  }
  void Spin(bool up) {
    // Clicks the real arrow button, so the step passes through the same signals as a user's press.
    auto* spin = window->findChild<ui::SpinButton*>(QStringLiteral("spnSelect"));
    (up ? spin->UpButton() : spin->DownButton())->click();
  }
  // Row 0 is the solvent and numConcs counts it, so three solutions give numConcs = 4 and rows 1
  // to 3, while angles run from 1 up to and including numAngles. A reading of 0 counts as live; a
  // negative one is deleted.
  bool AllLive() const {
    for (int c = 1; c < state.data.numConcs; ++c) {
      for (int a = 1; a <= state.data.numAngles; ++a) {
        if (state.data.intensity[c][a] < 0) return false;
      }
    }
    return true;
  }
  // Releases the mouse over a plot at a position in its user coordinates.
  void ReleaseAt(const char* plot, double x, double y) {
    // Emits the plot's signal directly, with no pixels and no focus change involved. The window
    // need not be shown, and the position is exact.
    emit Plot(plot)->MouseUp(x, y, Qt::LeftButton);
  }
};

// A run of spin presses in one mode, with the selection and the messages it must end in.
struct SpinCase {
  const char* label;
  const char* mode;           // the button that chooses the mode
  std::vector<bool> presses;  // true = up
  int selected;               // selConc or selAngle afterwards
  std::vector<std::string> messages;
};

void PrintTo(const SpinCase& c, std::ostream* os) {
  *os << c.label;
}

class SpinRangeTest : public ScreeningTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(SpinRangeTest, StaysInsideTheRangeWithABeepAndAMessage) {
  OpenSmall();
  Button(GetParam().mode)->click();
  for (bool up : GetParam().presses) Spin(up);
  // The mode decides which selection the presses move; the other one has to stay at 0.
  const bool byConc = std::string(GetParam().mode) == "Cmd3DKillConc";
  EXPECT_EQ(byConc ? state.selConc : state.selAngle, GetParam().selected);
  EXPECT_EQ(byConc ? state.selAngle : state.selConc, 0);
  EXPECT_EQ(dialogs.Messages(), GetParam().messages);
  // Each message comes right after its beep.
  size_t beeps = 0;
  // Looks one entry past each beep, so the bound is checked before the index is used. The count
  // afterwards rules out a message that came without a beep.
  for (size_t i = 0; i < dialogs.shown.size(); ++i) {
    if (dialogs.shown[i].kind != Kind::Beep) continue;
    ++beeps;
    ASSERT_LT(i + 1, dialogs.shown.size());
    EXPECT_EQ(dialogs.shown[i + 1].kind, Kind::Message);
  }
  EXPECT_EQ(beeps, GetParam().messages.size());
}

// With 3 concentrations, five presses up give 1, 2, 3 and then two refusals, hence kTop twice;
// with 4 angles the same five presses give one. Going down stops at 1: once something is selected,
// the arrow does not lead back to 0.
INSTANTIATE_TEST_SUITE_P(
    Spin, SpinRangeTest,
    ::testing::Values(
        SpinCase{"ConcDownFromNone", "Cmd3DKillConc", {false}, 0, {kBottom}},
        SpinCase{"ConcFirstUpSelectsOne", "Cmd3DKillConc", {true}, 1, {}},
        SpinCase{"ConcDownFromOne", "Cmd3DKillConc", {true, false}, 1, {kBottom}},
        SpinCase{
            "ConcPastTheLast", "Cmd3DKillConc", {true, true, true, true, true}, 3, {kTop, kTop}},
        SpinCase{"AnglePastTheLast", "cmd3DKillAngle", {true, true, true, true, true}, 4, {kTop}},
        SpinCase{"AngleBackDown", "cmd3DKillAngle", {true, true, false}, 1, {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ScreeningTest, TheSpinButtonDoesNothingWithoutAMode) {
  OpenSmall();
  // The number of recorded drawing steps stands in for the picture: if it is unchanged, the
  // presses drew nothing more.
  const size_t before = Plot("picAngDep")->Ops().size();
  Spin(true);
  Spin(false);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(state.selConc, 0);
  EXPECT_EQ(state.selAngle, 0);
  EXPECT_EQ(Plot("picAngDep")->Ops().size(), before);
}

TEST_F(ScreeningTest, AModeEnablesYesNoAndTheSpinAndKeepsTheSelection) {
  OpenSmall();
  Button("Cmd3DKillConc")->click();
  EXPECT_TRUE(state.killConcMode);
  EXPECT_FALSE(state.killAngleMode);
  EXPECT_EQ(Info(), "Use SpinBar & Yes/No to Kill Concentrations.  YES Kills; NO [Default] Keeps ");
  EXPECT_TRUE(Button("cmd3DYes")->isEnabled());
  EXPECT_TRUE(Button("cmd3DNo")->isEnabled());
  // Selects concentration 2, which must outlast the change to angles and back.
  Spin(true);
  Spin(true);

  Button("cmd3DKillAngle")->click();
  EXPECT_FALSE(state.killConcMode);
  EXPECT_TRUE(state.killAngleMode);
  EXPECT_EQ(Info(), "Use SpinBar & Yes/No to Kill Angles.  YES Kills; NO [Default] Keeps ");
  EXPECT_EQ(state.selConc, 2);
  Button("Cmd3DKillConc")->click();
  EXPECT_EQ(state.selConc, 2) << "choosing a mode does not reset its selection";
}

TEST_F(ScreeningTest, ASelectedConcentrationIsNamedAndMarkedOnBothPlots) {
  OpenSmall();
  Button("Cmd3DKillConc")->click();
  Spin(true);
  Spin(true);
  // The value is written without its leading zero, .002 for 0.002.
  EXPECT_EQ(Info(),
            "Conc #    2 .002................................... Yes Kills; No [Default] Keeps.");
  const DataSet& d = state.data;
  const auto ang = Circles(Plot("picAngDep"));
  const auto conc = Circles(Plot("picConcDep"));
  // 3 solutions at 4 angles make 12 ordinary circles. The marks are drawn after them, one per
  // angle of the selected concentration, so the mark for angle a has index 12 + a - 1, from 12 to
  // 15.
  ASSERT_EQ(ang.size(), 12u + 4u);
  ASSERT_EQ(conc.size(), 12u + 4u);
  for (int a = 1; a <= 4; ++a) {
    const plot::PlotOp& onAng = ang[12 + a - 1];
    const plot::PlotOp& onConc = conc[12 + a - 1];
    EXPECT_EQ(onAng.x1, d.sinSqHalf[a]);
    EXPECT_EQ(onAng.y1, d.cOverR[2][a]);
    EXPECT_EQ(onAng.radius, 0.01);
    EXPECT_EQ(onConc.x1, d.conc[2]);
    EXPECT_EQ(onConc.y1, d.cOverR[2][a]);
    // The radius is in units of the x axis, so it follows the largest concentration here and is a
    // fixed 0.01 on the other plot. The division is done in double because the comparison is
    // exact.
    EXPECT_EQ(onConc.radius, double{d.maxConc} / 100);
    for (const plot::PlotOp* op : {&onAng, &onConc}) {
      EXPECT_EQ(op->colour, PaletteColour(4));
      EXPECT_EQ(op->fillColour, PaletteColour(4));
      EXPECT_EQ(op->fillStyle, FillStyle::Solid);
      EXPECT_EQ(op->drawWidth, 2);
    }
  }
  // The points themselves are drawn as usual underneath.
  EXPECT_EQ(ang[0].fillStyle, FillStyle::Transparent);
}

TEST_F(ScreeningTest, ASelectedAngleIsNamedAndMarkedOnBothPlots) {
  OpenSmall();
  Button("cmd3DKillAngle")->click();
  // Three presses up from no selection reach angle 3, which is 90 degrees.
  for (int i = 0; i < 3; ++i) Spin(true);
  EXPECT_EQ(Info(),
            "Ang #    3 =  90...........................    Yes Kills; No [Default] Keeps.");
  const DataSet& d = state.data;
  const auto ang = Circles(Plot("picAngDep"));
  const auto conc = Circles(Plot("picConcDep"));
  // An angle is marked once per solution, so 3 marks follow the 12 circles.
  ASSERT_EQ(ang.size(), 12u + 3u);
  ASSERT_EQ(conc.size(), 12u + 3u);
  for (int c = 1; c <= 3; ++c) {
    EXPECT_EQ(ang[12 + c - 1].x1, d.sinSqHalf[3]);
    EXPECT_EQ(ang[12 + c - 1].y1, d.cOverR[c][3]);
    EXPECT_EQ(conc[12 + c - 1].x1, d.conc[c]);
    EXPECT_EQ(conc[12 + c - 1].colour, PaletteColour(4));
  }
}

TEST_F(ScreeningTest, YesWithoutASelectionAsksForOneAndDeletesNothing) {
  struct Case {
    const char* mode;
    const char* message;
  };
  OpenSmall();
  for (const Case& c :
       {Case{"Cmd3DKillConc", "Use Up/Down Arrows (Spin Bars) to Select Conc. First"},
        Case{"cmd3DKillAngle", "Use Up/Down Arrows (Spin Bars) to Select Angle First"}}) {
    SCOPED_TRACE(c.mode);
    // Each mode is compared with a list of exactly one message, so the previous round's must go
    // first.
    dialogs.shown.clear();
    Button(c.mode)->click();
    Button("cmd3DYes")->click();
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{c.message});
    EXPECT_TRUE(AllLive());
    // 12 circles mean that no selection mark was drawn and no point was dropped.
    EXPECT_EQ(Circles(Plot("picAngDep")).size(), 12u);
  }
}

TEST_F(ScreeningTest, YesKillsWhatIsStillLiveAndNoRestoresEverything) {
  GalParams gal = SmallGal();
  // The file's angles count from 0 here, while those of the data set count from 1: readings[3][0]
  // becomes intensity[3][1]. A minus sign in the file means deleted.
  gal.readings[3][0] = -1050;  // deleted in the file: solution 3 at 30 degrees
  OpenSmall(gal);

  // A point of concentration 2 is killed by a click first.
  dialogs.QueueAnswer(ui::Answer::Yes);
  // Aims exactly at concentration 2, angle 1, so this point is already negative when its whole
  // concentration is killed below.
  ReleaseAt("picAngDep", state.data.sinSqHalf[1], state.data.cOverR[2][1]);
  ASSERT_LT(state.data.intensity[2][1], 0);

  Button("Cmd3DKillConc")->click();
  Spin(true);
  Spin(true);
  Button("cmd3DYes")->click();
  for (int a = 1; a <= 4; ++a) {
    EXPECT_LT(state.data.intensity[2][a], 0) << a;
    EXPECT_GT(state.data.intensity[1][a], 0) << a;
  }
  // The click turned 820 into -820. A kill that merely flipped the sign would bring the point back
  // to 820, so it has to leave negative readings alone.
  EXPECT_EQ(state.data.intensity[2][1], -820) << "the clicked point stays deleted";
  const auto ang = Circles(Plot("picAngDep"));
  ASSERT_EQ(ang.size(), 12u);
  // Circles are drawn angle by angle with the concentrations inside, so index 1 is the second
  // concentration at the first angle. Deleted points are still drawn, but filled in another
  // colour, and the selection marks are gone, which keeps the count at 12.
  EXPECT_EQ(ang[1].fillColour, PaletteColour(14));  // concentration 2 at the first angle
  EXPECT_EQ(state.selConc, 2);

  // Kept from before the revert, to show that restoring a reading changes its sign and not the
  // value derived from it.
  const float rayleigh = state.data.rayleigh[3][1];
  Button("cmd3DNo")->click();
  EXPECT_TRUE(AllLive());
  EXPECT_EQ(state.data.intensity[3][1], 1050) << "a reading the file gave negative is restored";
  EXPECT_EQ(state.data.rayleigh[3][1], rayleigh);
  EXPECT_EQ(Info(), "You have started over.  Select, as before.");
  EXPECT_TRUE(state.killConcMode);
  EXPECT_EQ(state.selConc, 2);
  // A filled circle would mean a point still shown as deleted.
  for (const plot::PlotOp& op : Circles(Plot("picConcDep"))) {
    EXPECT_EQ(op.fillStyle, FillStyle::Transparent);
  }
}

TEST_F(ScreeningTest, SurvivorsAreTheReadingsAboveZero) {
  GalParams gal = SmallGal();
  // Concentration 1 at the fourth angle, 120 degrees. Zero is not negative, so the point is not
  // deleted, yet the survivors' view wants readings above zero.
  gal.readings[1][3] = 0;  // live, yet no survivor
  OpenSmall(gal);
  Button("cmd3DKillAngle")->click();
  Spin(true);
  Button("cmd3DYes")->click();  // the 30 degree angle
  Button("cmd3DSurvivors")->click();
  EXPECT_EQ(Info(), "The Surviving Points are Shown");
  const DataSet& d = state.data;
  const auto ang = Circles(Plot("picAngDep"));
  const auto conc = Circles(Plot("picConcDep"));
  // Of the 12 points, the killed angle takes 3 and the zero reading 1, which leaves 8 on each
  // plot.
  ASSERT_EQ(ang.size(), 12u - 3u - 1u);
  ASSERT_EQ(conc.size(), ang.size());
  for (size_t i = 0; i < ang.size(); ++i) {
    EXPECT_EQ(ang[i].colour, PaletteColour(10));
    EXPECT_EQ(ang[i].fillStyle, FillStyle::Transparent);
    EXPECT_NE(ang[i].x1, d.sinSqHalf[1]);
    EXPECT_EQ(conc[i].colour, PaletteColour(10));
  }
  // Concentration 1 at 120 degrees (the zero reading) is missing from the last angle's row.
  EXPECT_EQ(ang.back().y1, d.cOverR[3][4]);
  // The last angle keeps concentrations 2 and 3, drawn in that order, so the last circle but one
  // belongs to concentration 2.
  EXPECT_EQ(ang[ang.size() - 2].y1, d.cOverR[2][4]);
}

TEST_F(ScreeningTest, AClickAsksAboutTheNearestPointAndOnlyYesKillsIt) {
  OpenSmall();
  // A reference, so the checks below see each kill as soon as it is made.
  const DataSet& d = state.data;
  // The survivors' view draws its circles in colour 10. An ordinary redraw gives them other
  // colours, so the first circle's colour tells whether one took place.
  Button("cmd3DSurvivors")->click();  // a view that a redraw would replace
  for (const ui::Answer answer : {ui::Answer::No, ui::Answer::Cancel}) {
    dialogs.QueueAnswer(answer);
    ReleaseAt("picConcDep", d.conc[3], d.cOverR[3][2]);
    EXPECT_TRUE(AllLive());
    for (const char* name : {"picAngDep", "picConcDep"}) {
      EXPECT_EQ(Circles(Plot(name)).front().colour, PaletteColour(10)) << "no redraw";
    }
  }
  dialogs.shown.clear();
  dialogs.QueueAnswer(ui::Answer::Yes);
  // One per cent to the right of the point: the click need not hit it exactly, since the nearest
  // point is taken.
  ReleaseAt("picConcDep", d.conc[3] * 1.01, d.cOverR[3][2]);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, Kind::Ask);
  EXPECT_EQ(dialogs.shown[0].title, "Are You Sure?");
  EXPECT_EQ(dialogs.shown[0].text,
            "Angle Selected:   2\rConc. Selected:   3\r\rDo you really want to kill it?");
  EXPECT_LT(d.intensity[3][2], 0);
  EXPECT_EQ(Circles(Plot("picConcDep")).size(), 12u);
  EXPECT_EQ(Circles(Plot("picAngDep")).size(), 12u);

  // A deleted point picked again stays deleted.
  dialogs.QueueAnswer(ui::Answer::Yes);
  // Goes through the other plot this time. A second Yes must not turn the negative reading
  // positive again.
  ReleaseAt("picAngDep", d.sinSqHalf[2], d.cOverR[3][2]);
  EXPECT_LT(d.intensity[3][2], 0);
}

TEST_F(ScreeningTest, AClickOnAPlotOfZeroHeightWeighsOnlyTheXDistance) {
  OpenSmall();
  ShowActive();
  // Equal limits leave the y axis without any height, so a y distance cannot be measured in
  // proportion to it.
  TypeLimit("AngDepYmax", QStringLiteral("7"), true);
  TypeLimit("AngDepYmin", QStringLiteral("7"), true);
  // Drops whatever the typing of the limits brought up, so the count below covers the click alone.
  dialogs.shown.clear();
  // Through the real mouse: the pointer's y means nothing on this scale.
  dialogs.QueueAnswer(ui::Answer::No);
  plot::PlotSurface* ang = Plot("picAngDep");
  const int x = static_cast<int>(state.data.sinSqHalf[3] * ang->width());
  QTest::mouseClick(ang, Qt::LeftButton, {}, QPoint(x, ang->height() / 3));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text,
            "Angle Selected:   3\rConc. Selected:   1\r\rDo you really want to kill it?");
}

TEST_F(ScreeningTest, AClickOnAPlotFirstAppliesALimitTypedJustBefore) {
  OpenSmall();
  ShowActive();
  ui::EntryBox* top = Box("ConcDepYmax");
  top->setFocus();
  // Selects the old limit so that the typed digits replace it instead of being added to it.
  top->selectAll();
  QTest::keyClicks(top, QStringLiteral("900"));
  // Typing alone must not apply the limit; otherwise the check after the click would prove
  // nothing.
  ASSERT_NE(Plot("picConcDep")->Scale().top, 900);

  dialogs.QueueAnswer(ui::Answer::No);
  QTest::mouseClick(Plot("picConcDep"), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(Plot("picConcDep")->Scale().top, 900);
  // Each drawn circle records the scale it was drawn on, so this shows that the points were
  // redrawn with the new limit and not merely that the scale was set.
  EXPECT_EQ(Circles(Plot("picConcDep")).front().scale.top, 900);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, Kind::Ask);
}

TEST_F(ScreeningTest, AClickWithALastConcentrationOfZeroWeighsOnlyTheYDistance) {
  GalParams gal = SmallGal();
  // The first entry is the solvent; the solutions are 0.002, 0.001 and 0, so the last
  // concentration cannot serve as a divisor for x distances.
  gal.concs = {0, 0.002, 0.001, 0};
  OpenSmall(gal);
  dialogs.QueueAnswer(ui::Answer::No);
  // x = 5.0 lies far from all the concentrations, so finding concentration 1 at angle 3 depends on
  // y alone.
  ReleaseAt("picConcDep", 5.0, state.data.cOverR[1][3]);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text,
            "Angle Selected:   3\rConc. Selected:   1\r\rDo you really want to kill it?");
}

TEST_F(ScreeningTest, AClickWithoutAnySolutionPointNamesNothingAndKillsNothing) {
  GalParams gal = SmallGal();
  // The file holds the solvent and no solution, so the search has no candidate and both indexes
  // stay 0.
  gal.concs = {0};
  gal.readings = {gal.readings[0]};
  OpenSmall(gal);
  // Yes is the answer that could do harm: index 0 is the solvent's row, and a kill that did not
  // check for it would change a solvent reading.
  dialogs.QueueAnswer(ui::Answer::Yes);
  ReleaseAt("picAngDep", 0.5, 1);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text,
            "Angle Selected:   0\rConc. Selected:   0\r\rDo you really want to kill it?");
  EXPECT_EQ(state.data.intensity[0][1], 120) << "the solvent is never touched";
}

}  // namespace
}  // namespace vorlane::testing
