// The Debye grid setup window: the Rg range, the Rg step and the intensity band of the grid search.
#pragma once

#include <QWidget>

#include "ui/common/analysis_window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vorlane::ui {

class SpinButton;

// A modeless window beside the Debye window. Loading it (constructing it) sets gridSetupLoaded
// and takes the three Rg boxes into the state; the Rg boxes take effect as they are typed, the
// intensity band only through OK.
class GridSetup : public AnalysisWindow {
  Q_OBJECT

 public:
  explicit GridSetup(WindowContext context, QWidget* parent = nullptr);

  // What the total box shows while the step counts as 0, since no total can be formed then.
  static constexpr const char* kNoTotalText = "no total: step is 0";

 private:
  // Closing from the frame unloads the window but leaves gridSetupLoaded set, so the next
  // display builds it afresh with its first texts.
  void Return() override;
  void BuildControls();

  // The load steps.
  void LoadGridSetup();

  // Takes the three Rg boxes into the state and shows the number of grid points.
  void Recompute();

  // Reads the box's number, changes it and writes it back; the box's own change does the rest.
  void Step(QLineEdit* box, double factor, double addend);

  void Ok();
  void Defaults();
  void Help();

  QLabel* lblGalFile_ = nullptr;
  QLineEdit* txtSmallRg_ = nullptr;
  QLineEdit* txtLargeRg_ = nullptr;
  QLineEdit* txtStepSize_ = nullptr;
  QLineEdit* txtIntRange_ = nullptr;
  QLineEdit* txtTotal_ = nullptr;
  SpinButton* spnRgSmall_ = nullptr;
  SpinButton* spnRgLarge_ = nullptr;
  SpinButton* spnStepSize_ = nullptr;
  SpinButton* spnIntRange_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdDefaults_ = nullptr;
  QPushButton* cmdHelp_ = nullptr;
};

}  // namespace vorlane::ui
