// The formalism comparison: every way of extrapolating each concentration to q = 0 carried to
// Rg, Mw and A2 on the current screening, the one least biased for the data recommended, and the
// chosen one handed on to Rg vs c as the Guinier and Debye windows hand on theirs.
#pragma once

#include <QWidget>

#include "fit/formalism_comparison.h"
#include "ui/common/analysis_window.h"
#include "ui/common/window_font_scaler.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace vorlane::plot {
class PlotSurface;
}

namespace vorlane::ui {

class EntryBox;

// Loading the window (constructing it) runs the comparison and selects the recommended row.
class CompareWindow : public AnalysisWindow {
  Q_OBJECT

 public:
  explicit CompareWindow(WindowContext context, QWidget* parent = nullptr);

  // The comparison on screen, and the row chosen (the recommended one until the user picks): an
  // index into its rows, which hold each formalism per concentration and then on the
  // zero-concentration line. The table shows a line per formalism with both radii.
  const fit::Comparison& Shown() const { return comparison_; }
  int ChosenRow() const { return chosen_; }
  // Chooses a row as a click on its formalism's radius of that route does.
  void ChooseRow(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildControls();
  // The table's height for its rows at the current font.
  void FitTableHeight();
  // Runs the comparison with the dn/dc in its box and fills the table.
  void Compare();
  void FillTable();
  // Formalisms in the table, and the row of the comparison for a line of the table and a route.
  int Formalisms() const;
  int IndexOf(int line, fit::RgRoute route) const;
  void Choose(int row);
  void DrawChosen();
  void UseThis();
  void TakeDnDc();
  void Return() override;

  fit::Comparison comparison_;
  fit::CompareOptions options_;
  int chosen_ = -1;
  bool unloaded_ = false;
  WindowFontScaler fontScaler_;

  QLabel* lblInfo_ = nullptr;
  EntryBox* txtDnDc_ = nullptr;
  QTableWidget* table_ = nullptr;
  QLabel* lblReason_ = nullptr;
  QLabel* lblCurvature_ = nullptr;
  QLabel* lblPlotCaption_ = nullptr;
  plot::PlotSurface* plot_ = nullptr;
  QPushButton* cmdUse_ = nullptr;
  QPushButton* cmdReturn_ = nullptr;
};

}  // namespace vorlane::ui
