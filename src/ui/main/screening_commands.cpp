// The main window's screening commands: deleting concentrations, angles and single points, and
// restoring them.
#include <QPlainTextEdit>
#include <QPushButton>

#include "geometry/preview_math.h"
#include "plot/palette.h"
#include "plot/plot_surface.h"
#include "state/screening.h"
#include "state/screening_history.h"
#include "text/number_text.h"
#include "ui/main/sls_main.h"
#include "ui/widgets/entry_box.h"
#include "ui/widgets/spin_button.h"

namespace vorlane::ui {

using namespace geometry;  // the plot geometry of the core

using plot::FillStyle;
using plot::PaletteColour;
using text::SignBlankForm;

// Turns the operator's choices into screening steps on the shared state and redraws both preview
// plots to match. Kill a Conc and Kill an Angle set one of two exclusive modes and enable Yes, No
// and the spin button; the spin button then moves that mode's selection, and Yes passes it to
// TakeStep. A click on a plot needs no mode: it looks up the nearest point, asks, and takes a step
// for that single reading. After a step the plots are redrawn first, then the Results button and
// the Undo and Redo entries are brought up to date.
void SLSMain::KillConc() {
  state_.killAngleMode = false;
  state_.killConcMode = true;
  SetInfo("Use SpinBar & Yes/No to Kill Concentrations.  YES Kills; NO [Default] Keeps ");
  for (QWidget* w : std::initializer_list<QWidget*>{cmd3DYes_, cmd3DNo_, spnSelect_}) {
    w->setEnabled(true);
    w->show();
  }
}

void SLSMain::KillAngle() {
  state_.killConcMode = false;
  state_.killAngleMode = true;
  SetInfo("Use SpinBar & Yes/No to Kill Angles.  YES Kills; NO [Default] Keeps ");
  for (QWidget* w : std::initializer_list<QWidget*>{cmd3DYes_, cmd3DNo_, spnSelect_}) {
    w->setEnabled(true);
    w->show();
  }
}

// Moves the selection of the active mode by one; outside the range the selection stays.
void SLSMain::SpinBy(int step) {
  if (!state_.killConcMode && !state_.killAngleMode) return;
  // A reference, so the assignment below writes straight into the state; each mode keeps its own
  // selection when the other is active.
  int16_t& selected = state_.killConcMode ? state_.selConc : state_.selAngle;
  // Concentrations run from 1 to numConcs - 1 and angles from 1 to numAngles: with numConcs 5 the
  // last selectable concentration is 4, while with numAngles 5 the last angle is 5.
  const int last = state_.killConcMode ? state_.data.numConcs - 1 : state_.data.numAngles;
  const int next = selected + step;
  // A selection of 0 means nothing chosen yet. From 0 an Up step gives 1 and is accepted; a Down
  // step gives -1 and ends in the message.
  if (next >= 1 && next <= last) {
    selected = static_cast<int16_t>(next);
    ShowSelection();
    return;
  }
  dialogs_.Beep();
  dialogs_.Message(step < 0 ? "Whoa!  You have hit rock bottom.\rPress 'up' arrow."
                            : "That's it, Bub!  You can go no higher.\rPress 'down' arrow.");
}

void SLSMain::ShowSelection() {
  const DataSet& d = state_.data;
  const bool byConc = state_.killConcMode;
  const int16_t k = byConc ? state_.selConc : state_.selAngle;
  if (byConc) {
    SetInfo("Conc #   " + SignBlankForm(k) + SignBlankForm(d.conc[k]) +
            "................................... " + "Yes Kills; No [Default] Keeps.");
  } else {
    SetInfo("Ang #   " + SignBlankForm(k) + " = " + SignBlankForm(d.angleDeg[k]) +
            "...........................    " + "Yes Kills; No [Default] Keeps.");
  }

  // The ordinary points go down before the marks, so the marks lie on top. The fill is set after
  // each drawing call, so it holds for the marks whatever the drawing left behind.
  DrawAngDepPoints();
  picAngDep_->SetFillStyle(FillStyle::Solid);
  picAngDep_->SetFillColour(PaletteColour(4));
  DrawConcDepPoints();
  picConcDep_->SetFillStyle(FillStyle::Solid);
  picConcDep_->SetFillColour(PaletteColour(4));

  // The selection in solid dark red, deleted points included.
  const QColor mark = PaletteColour(4);
  // A hundredth of the largest concentration, in the units of that plot's x axis, as 0.01 is a
  // hundredth of the 0 to 1 axis of the angular plot. A maxConc of 0.005 gives 0.00005.
  const double concRadius = double{d.maxConc} / 100;
  picAngDep_->SetDrawWidth(2);
  picConcDep_->SetDrawWidth(2);
  if (byConc) {
    for (int a = 1; a <= d.numAngles; ++a) {
      picAngDep_->Circle(d.sinSqHalf[a], d.cOverR[k][a], 0.01, mark);
      picConcDep_->Circle(d.conc[k], d.cOverR[k][a], concRadius, mark);
    }
  } else {
    for (int c = 1; c < d.numConcs; ++c) {
      picAngDep_->Circle(d.sinSqHalf[k], d.cOverR[c][k], 0.01, mark);
      picConcDep_->Circle(d.conc[c], d.cOverR[c][k], concRadius, mark);
    }
  }
}

// At most one branch runs, since the modes exclude each other. The selection is left where it is,
// so the spin button carries on from the same place.
void SLSMain::KillSelection() {
  if (state_.killConcMode) {
    if (state_.selConc == 0) {
      dialogs_.Message("Use Up/Down Arrows (Spin Bars) to Select Conc. First");
    } else {
      TakeStep(state_, {ScreeningStep::Kind::Conc, state_.selConc, 0});
    }
  }
  if (state_.killAngleMode) {
    if (state_.selAngle == 0) {
      dialogs_.Message("Use Up/Down Arrows (Spin Bars) to Select Angle First");
    } else {
      TakeStep(state_, {ScreeningStep::Kind::Angle, 0, state_.selAngle});
    }
  }
  DrawAngDepPoints();
  DrawConcDepPoints();
  UpdateResultsCommand();
  UpdateHistoryActions();
}

void SLSMain::RestoreEverything() {
  // Restoring goes through TakeStep like a deletion, rather than editing the readings here. The
  // active mode and selection are not touched.
  TakeStep(state_, {ScreeningStep::Kind::RestoreAll, 0, 0});
  DrawAngDepPoints();
  DrawConcDepPoints();
  UpdateResultsCommand();
  UpdateHistoryActions();
  SetInfo("You have started over.  Select, as before.");
}

// Only readings above 0: a reading of exactly 0 is live but not shown as a survivor.
void SLSMain::ShowSurvivors() {
  const DataSet& d = state_.data;
  for (plot::PlotSurface* plot : {picAngDep_, picConcDep_}) {
    plot->Clear();
    plot->SetFillStyle(FillStyle::Transparent);
  }
  const QColor survivor = PaletteColour(10);
  const double concRadius = double{d.maxConc} / 100;
  for (int a = 1; a <= d.numAngles; ++a) {
    for (int c = 1; c < d.numConcs; ++c) {
      // A deleted reading is kept with a negative sign, so -0.42 is skipped here while its size
      // remains available for restoring.
      if (d.intensity[c][a] <= 0) continue;
      picAngDep_->Circle(d.sinSqHalf[a], d.cOverR[c][a], 0.01, survivor);
      picConcDep_->Circle(d.conc[c], d.cOverR[c][a], concRadius, survivor);
    }
  }
  SetInfo("The Surviving Points are Shown");
}

// The pick goes through the lookup the plots' tooltips use, so the point asked about is the
// one the tooltip named.
void SLSMain::PickAngDepPoint(double x, double y) {
  // The limits are read from the boxes at the moment of the click, the maximum as the top of the
  // plot.
  const PickedPoint p = PreviewPointAt(state_.data, PreviewPlot::AngDep, x, y,
                                       angDepYmax_->Number(), angDepYmin_->Number());
  AskToKill(p.conc, p.angle, true);
}

void SLSMain::PickConcDepPoint(double x, double y) {
  const PickedPoint p = PreviewPointAt(state_.data, PreviewPlot::ConcDep, x, y,
                                       concDepYmax_->Number(), concDepYmin_->Number());
  AskToKill(p.conc, p.angle, false);
}

void SLSMain::AskToKill(int16_t conc, int16_t angle, bool angDepFirst) {
  const std::string question = "Angle Selected:  " + SignBlankForm(angle) + "\r" +
                               "Conc. Selected:  " + SignBlankForm(conc) + "\r\r" +
                               "Do you really want to kill it?";
  const Answer answer = dialogs_.Ask(question, "Are You Sure?", Buttons::YesNoCancel, Answer::Yes);
  // No point under the click: nothing to kill, whatever the answer.
  if (answer != Answer::Yes || conc == 0) return;
  TakeStep(state_, {ScreeningStep::Kind::Point, conc, angle});
  // The plot that was clicked is redrawn first; both show the same readings, so both must be
  // redrawn.
  if (angDepFirst) {
    DrawAngDepPoints();
    DrawConcDepPoints();
  } else {
    DrawConcDepPoints();
    DrawAngDepPoints();
  }
  UpdateResultsCommand();
  UpdateHistoryActions();
}

}  // namespace vorlane::ui
