// The Zimm window: the data as K c/R against q^2 + k c, with the lines the fitted model predicts
// for each concentration and angle, guides, a grid and the scale constant k.
#pragma once

#include <QWidget>
#include <cstdint>

#include "ui/common/analysis_window.h"

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace vorlane::plot {
class PlotSurface;
}

namespace vorlane::geometry {
struct ZimmModelLine;
enum class ZimmXReach;
}  // namespace vorlane::geometry

namespace vorlane::ui {

class EntryBox;
class SpinButton;

// Loading the window (constructing it) sets zimmLoaded, works out the scale constant and the
// limits and draws the measured points. The caller shows it; it opens maximised.
class Zimm : public AnalysisWindow {
  Q_OBJECT

 public:
  explicit Zimm(WindowContext context, QWidget* parent = nullptr);
  ~Zimm() override;

  // Clears the plot and draws the live points as hollow circles, one colour per concentration.
  void DrawZimmPoints();
  // The model line of concentration c with its q = 0 point.
  void DrawZimmConcLine(int16_t c);
  // The model line of an angle with its c = 0 point.
  void DrawZimmAngleLine(int16_t angle);
  // Vertical guides in the current guide colour: kind 0 through the q = 0 points, kind 1
  // through the c = 0 points.
  void DrawExtrapGuides(int kind);
  // New limits for a changed scale constant, then the points again.
  void RescaleZimm();

  // The window's own y limits.
  float YMax() const { return yMax_; }
  float YMin() const { return yMin_; }

 private:
  void Return() override { ReturnToMain(); }
  // Building the window.
  void BuildControls();
  QWidget* BuildTopRow();
  QWidget* BuildLeftColumn();
  QWidget* BuildXCaptionRow();
  void Connect();

  // The load steps.
  void Load();

  // Commands.
  void NextConc();
  void NextAng();
  void WipeClean();
  void Help();
  void ReturnToMain();
  void EnableGuidelines();
  void ChooseGuides(int index);
  void GridLines();
  void StepScaleConst(bool up);
  void TakeScaleConst();
  void ShowPortrait();

  // A limit box was left, or Enter was pressed in it.
  void TakeLimit(EntryBox* box, bool byEnter);

  // Sets the limits for the scale constant (as loaded or rescaled) and draws the points afresh.
  void ApplyLimits(geometry::ZimmXReach reach);
  // The four limit boxes from the limits, and the plot's user scale.
  void ShowLimits();
  void SetUserScale();
  void ShowScaleConst();
  // Stops the Next commands and the guide options, as leaving the window does.
  void ResetCommands();

  // Drawing that leaves out anything that is not a finite number.
  void DrawModelLine(const geometry::ZimmModelLine& line);
  void DrawCircle(double x, double y, double radius, const QColor& colour);
  void DrawLine(double x1, double y1, double x2, double y2, const QColor& colour);
  void DrawPoint(double x, double y, const QColor& colour);

  float yMax_ = 0;
  float yMin_ = 0;
  int16_t concCounter_ = 0;
  int16_t angleCounter_ = 0;
  bool highlighted_ = false;  // a set of guides has been drawn in the highlight colour
  int guideColour_ = 0;       // palette colour
  bool returned_ = false;

  QPushButton* cmdNextConc_ = nullptr;
  QPushButton* cmdNextAng_ = nullptr;
  QPushButton* cmdWipeClean_ = nullptr;
  QPushButton* cmdDoAll_ = nullptr;
  QPushButton* command1_ = nullptr;
  QPlainTextEdit* txtInfo_ = nullptr;
  QWidget* picture1_ = nullptr;
  plot::PlotSurface* picZimm_ = nullptr;
  EntryBox* txtYmax_ = nullptr;
  EntryBox* txtYmin_ = nullptr;
  EntryBox* txtXmin_ = nullptr;
  EntryBox* txtXmax_ = nullptr;
  QPushButton* cmdGuidelineEnable_ = nullptr;
  QRadioButton* optExtrap0_ = nullptr;
  QRadioButton* optExtrap1_ = nullptr;
  QButtonGroup* optExtrap_ = nullptr;
  QPushButton* cmdGrid_ = nullptr;
  QLineEdit* txtScaleConst_ = nullptr;
  SpinButton* scaleSpin_ = nullptr;
};

}  // namespace vorlane::ui
