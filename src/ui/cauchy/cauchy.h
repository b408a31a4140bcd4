// The dn/dc window: dn/dc at the measurement wavelength from values known at other wavelengths.
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>
#include <array>
#include <vector>

#include "state/app_state.h"
#include "ui/common/analysis_window.h"
#include "ui/common/inputs_view.h"
#include "ui/common/window_font_scaler.h"

class QEvent;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QResizeEvent;

namespace vorlane::plot {
class PlotSurface;
}

namespace vorlane::ui {

class EntryBox;
class SpinButton;

// Loading the window (constructing it) empties the pair boxes, sets up the plot's axes and puts
// the measurement wavelength into the desired wavelength box. The caller shows it; it opens
// maximised. The window has no loaded flag: the reset of a new file leaves it as it is.
class Cauchy : public AnalysisWindow, public InputsView {
  Q_OBJECT

 public:
  explicit Cauchy(WindowContext context, QWidget* parent = nullptr);

  // The number of wavelength / dn/dc rows (txtlam(1) .. txtlam(5)).
  static constexpr int kRows = 5;

  // The plot's x range: the inverse squares of 7000 and 3500 Angstrom.
  static constexpr double kXLeft = 1.0 / (7000.0 * 7000.0);
  static constexpr double kXRight = 1.0 / (3500.0 * 3500.0);

  // The boxes show the pairs and the wavelength the state holds (a session replayed since).
  void ShowInputs() override;

  // dn/dc at the desired wavelength from the last Compute (0 before one).
  float DnDcEstimate() const { return dnDcEstimate_; }
  // The y axis runs from 0 up to this.
  double YMax() const { return yMax_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Return() override { ReturnToSummary(); }
  // Marks the box red with the reason while it holds text that is no number.
  void WatchNumberBox(QLineEdit* box, const char* consequence);
  // One row of boxes as read for Plot and Compute.
  struct Pair {
    int row = 0;            // 1..kRows
    double wavelength = 0;  // Angstrom
    double dnDc = 0;        // mL/g, as typed
    double x = 0;           // 1 / wavelength^2
    float y = 0;            // dn/dc as drawn
  };

  // Building the window.
  void BuildControls();
  QWidget* BuildEntryPanel();
  QWidget* BuildPlotArea();
  void FitToFont();

  // The load steps.
  void Load();
  // The boxes' texts into the state, as the user types them.
  void KeepInputs();
  bool showingInputs_ = false;

  // The complete rows (a wavelength other than 0 and a dn/dc, both numbers), remembered as the
  // rows to draw. Rows with something typed but not complete are named in one message box.
  std::vector<Pair> CountPairs();
  // The remembered rows as they read now; rows no longer complete are left out quietly.
  std::vector<Pair> CountedPairs() const;
  // Clears the plot and draws the points in the plot's fill colour.
  void DrawPoints(const std::vector<Pair>& pairs);

  // Commands.
  void Plot();
  void Compute();
  void Clear();
  void ReturnToSummary();

  // The y-axis maximum: the spin button and the box.
  void SpinYMax(double factor);
  void TakeYMaxBox();
  void ShowYMax();
  void Rescale();

  double yMax_ = 0.25;
  // The rows that were complete when Plot or Compute last counted them; a change of the y-axis
  // maximum draws these again.
  std::vector<int> countedRows_;
  // The points handed to the fit.
  FitPoints points_;
  float dnDcEstimate_ = 0;
  bool returning_ = false;
  WindowFontScaler fontScaler_;

  QLabel* lblInfo_ = nullptr;
  // Index 0 unused, as the boxes are numbered from 1.
  std::array<QLineEdit*, kRows + 1> txtlam_{};
  std::array<QLineEdit*, kRows + 1> txtdndc_{};
  QGridLayout* pairGrid_ = nullptr;
  QPushButton* cmdPlot_ = nullptr;
  QPushButton* cmdCompute_ = nullptr;
  QPushButton* cmdClear_ = nullptr;
  QPushButton* cmdReturn_ = nullptr;
  plot::PlotSurface* picDnDc_ = nullptr;
  EntryBox* txtMaxDnDc_ = nullptr;
  SpinButton* spnDnDcYMax_ = nullptr;
  QLineEdit* txtDesiredLam_ = nullptr;
  QLineEdit* txtDesireddndc_ = nullptr;
  std::array<QLabel*, 3> axisCaptions_{};
};

}  // namespace vorlane::ui
