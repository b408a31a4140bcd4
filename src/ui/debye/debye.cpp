/*
 * Fits each concentration to the Debye coil form by a search over a grid of Rg and R(q=0) values.
 * Analyze steps to the next concentration, draws its readings and calls DebyeGridFit, which runs a
 * small search directly and hands a large one to a background job. Both ways end in EndFit, and
 * results reach the shared state through ApplyOutcome. The background job works on its own copy of
 * the data and reaches the window only through posted calls, so the state and the widgets are
 * changed in posted code and not in the search itself.
 */
#include "ui/debye/debye.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "geometry/guinier_geometry.h"
#include "plot/palette.h"
#include "plot/plot_surface.h"
#include "state/errors.h"
#include "text/number_text.h"
#include "ui/common/rg_box_mark.h"
#include "ui/widgets/entry_box.h"
#include "ui/widgets/spin_button.h"
#include "ui/widgets/widget_factory.h"

namespace vorlane::ui {

using namespace geometry;  // the plot geometry of the core

using plot::FillStyle;
using plot::PaletteColour;

namespace {

constexpr const char* kLoadInfo =
    "Debye Analysis is appropriate for random coils.  Set the scales and click Analyze.  You may "
    "wish to right click now to adjust fit parameters.";
constexpr const char* kAllDoneMessage =
    "You have analyzed each concentration. \rTo do over, click 'Return to Main.'  \rTo go ahead, "
    "click 'Continue' which will appear.  ";

constexpr double kPointRadius = 0.1;  // x units (q^2 / 1e10 cm^-2)
constexpr int kFitFill = 2;           // green dots of the concentration being fitted
constexpr int kCurveColour = 0;
constexpr int kLastOutline = 15;  // concentrations above it share its colour

}  // namespace

// ---------------------------------------------------------------------------------------------
// The clock.

ClockFace::ClockFace(QWidget* parent) : QWidget(parent) {
  // Lets the plot underneath show through around the round face.
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(sizeHint());
}

QSize ClockFace::sizeHint() const {
  return {44, 44};
}

void ClockFace::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The face is drawn in units of 200 across. At 44 pixels the side is 40 and the scale 0.2; the
  // circle's radius of 96 plus half its pen of 8 makes 100 units, or 20 pixels, so the rim just
  // fits.
  const double side = std::min(width(), height()) - 4;
  painter.translate(width() / 2.0, height() / 2.0);
  painter.scale(side / 200.0, side / 200.0);

  painter.setPen(QPen(Qt::black, 8));
  painter.setBrush(QColor(255, 255, 224));
  painter.drawEllipse(QPointF(0, 0), 96, 96);
  for (int hour = 0; hour < 12; ++hour) {
    // Saved and restored for each mark, or the rotations would add up. Negative y points upwards,
    // so hour 0 lands at twelve o'clock.
    painter.save();
    painter.rotate(hour * 30.0);
    painter.setPen(QPen(Qt::black, hour % 3 == 0 ? 10 : 5));
    painter.drawLine(QPointF(0, -82), QPointF(0, -70));
    painter.restore();
  }
  // Ten past ten, as clocks are shown.
  painter.setPen(QPen(Qt::black, 10, Qt::SolidLine, Qt::RoundCap));
  painter.save();
  // The hour hand at 10:10 stands at 10 x 30 + 5 = 305 degrees, which is -55.
  painter.rotate(-55);
  painter.drawLine(QPointF(0, 0), QPointF(0, -45));
  painter.restore();
  painter.save();
  // Ten minutes at 6 degrees each.
  painter.rotate(60);
  painter.setPen(QPen(Qt::black, 6, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(0, 0), QPointF(0, -68));
  painter.restore();
  painter.setBrush(Qt::black);
  painter.drawEllipse(QPointF(0, 0), 6, 6);
}

// ---------------------------------------------------------------------------------------------
// A grid fit running in the background: its own copy of the data, so that nothing it reads can
// change under it, and a flag the window sets to stop it.

struct Debye::Job {
  DataSet data;
  fit::DebyeGrid grid;
  float xMax = 0;
  int16_t conc = 0;
  // Filled by the search and copied to the state when it has finished, so a cancelled fit leaves
  // the stored points as they were.
  FitPoints points{};
};

Debye::Debye(WindowContext context, QWidget* parent)
    : ApparentRgWindow(context,
                       {"Debye", QStringLiteral("Debye Coil Fit"), "picDebye",
                        // R(theta); one label holds what the symbol font spread over two.
                        QString::fromUtf8("R(\xCE\xB8)"), false, false, kAllDoneMessage,
                        WindowId::Debye, &AppState::debyeLoaded},
                       parent) {
  // The controls come first because the tab order includes the Cancel button made there. Load
  // comes last, when everything it fills in exists.
  BuildFitControls();
  QWidget* const order[] = {cmdAnalyze_, command1_, cmdCancel_, cmdContinue_};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  cmdAnalyze_->setFocus();
  Connect();
  Load();
}

Debye::~Debye() = default;

// ---------------------------------------------------------------------------------------------
// Building the window.

// The progress of a long fit and the way to stop it in the top row, shown only while one runs;
// the clock and Continue inside the plot at its top right, where the points of a Debye plot
// (falling from left to right) leave room; the concentration under the plot.
void Debye::BuildFitControls() {
  prgFit_ = new QProgressBar(this);
  prgFit_->setObjectName(QStringLiteral("prgFit"));
  prgFit_->setRange(0, 100);
  prgFit_->setFixedWidth(160);
  cmdCancel_ = MakeCommand(QStringLiteral("Cancel"), "cmdCancel", this);
  cmdCancel_->setMinimumHeight(34);
  for (QWidget* w : {static_cast<QWidget*>(prgFit_), static_cast<QWidget*>(cmdCancel_)}) {
    KeepPlaceWhenHidden(w);
    w->hide();
  }
  TopRow()->addWidget(prgFit_, 0, Qt::AlignVCenter);
  TopRow()->addWidget(cmdCancel_, 0, Qt::AlignVCenter);

  // A child of the plot, not of the window, so that it appears on top of the drawing.
  picClock_ = new ClockFace(plot_);
  picClock_->setObjectName(QStringLiteral("picClock"));
  picClock_->hide();
  picClock_->setEnabled(false);
  QVBoxLayout* column = PlotCommands();
  column->setSpacing(10);
  column->addWidget(picClock_, 0, Qt::AlignRight);
  column->addWidget(cmdContinue_);

  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  row->addWidget(MakeLabel(QStringLiteral("Conc#"), "lblConcNum", this));
  row->addWidget(txtConcNum_);
  row->addStretch(1);
  AddBottomRow(row);
}

void Debye::Connect() {
  connect(cmdAnalyze_, &QPushButton::clicked, this, &Debye::Analyze);
  connect(cmdCancel_, &QPushButton::clicked, this, &Debye::CancelFit);
  // The plot reports its clicks by signal, while mousePressEvent handles those that reach the
  // window itself. A right click opens the grid setup either way.
  connect(plot_, &plot::PlotSurface::MouseDown, this,
          [this](double, double, Qt::MouseButton button) {
            if (button == Qt::RightButton) OpenGridSetup();
          });
}

// ---------------------------------------------------------------------------------------------
// Loading and leaving.

void Debye::Load() {
  LoadCommon(Q(text::DisplayForm(0.0005)), QStringLiteral("0"), kLoadInfo);
  setWindowTitle(Q("Debye Coil Fit:  " + state_.dataFilePath));
  plot_->SetFillStyle(FillStyle::Transparent);

  // Zero means not set yet, so values chosen earlier survive reopening the window. The defaults
  // run from 50 to 2000 in steps of 5, which is 391 radii counting both ends. The total is worked
  // out after them because it depends on them.
  if (state_.smallRg == 0) state_.smallRg = 50;
  if (state_.largeRg == 0) state_.largeRg = 2000;
  if (state_.rgStep == 0) state_.rgStep = 5;
  if (state_.intBand == 0) state_.intBand = 50;
  state_.gridTotal = fit::DebyeGridTotal(state_.smallRg, state_.largeRg, state_.rgStep);
  state_.curConc = 0;
}

void Debye::BeforeUnload() {
  // A fit still running has nobody left to report to.
  fit_.Cancel();
}

void Debye::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) OpenGridSetup();
  QWidget::mousePressEvent(event);
}

void Debye::OpenGridSetup() {
  context_.windows.Show(WindowId::GridSetup);
}

// ---------------------------------------------------------------------------------------------
// Drawing.

void Debye::DrawPoint(int c, int a, int outlineColour) {
  const DataSet& d = state_.data;
  // The colour index is capped, so 17 is drawn in colour 15.
  plot_->Circle(GuinierX(d, a), d.rayleigh[c][a], kPointRadius,
                PaletteColour(std::min(outlineColour, kLastOutline)));
}

// ---------------------------------------------------------------------------------------------
// Plot limits.

void Debye::StoreYLimit(Limit limit, float value) {
  (limit == Limit::YMax ? yMax_ : yMin_) = value;
}

// Changing a limit goes back to the preview and sets the walk to 0, the value it has after
// loading.
void Debye::AfterLimitSpin() {
  DrawPreview();
  state_.curConc = 0;
}

// ---------------------------------------------------------------------------------------------
// The walk through the concentrations.

void Debye::Analyze() {
  const DataSet& d = state_.data;
  // The call moves state_.curConc on, which is why that is read only afterwards. A result of 0
  // means there is nothing to fit.
  if (NextConcentration() == 0) return;

  const int16_t c = state_.curConc;
  lblInfo_->setText(Q("Current Search:  " + text::DisplayForm(state_.smallRg) + "-" +
                      text::DisplayForm(state_.largeRg) + "@ " + text::DisplayForm(state_.rgStep) +
                      " Angstrom resolution.  100 trial R(q=0) values centered on lowest angle "
                      "reading +/-" +
                      text::DisplayForm(state_.intBand) +
                      "%.  Total points:  " + text::DisplayForm(state_.gridTotal) +
                      ".  Right Click to set a grid that might save more time."));

  // First and last angle, deleted or not.
  state_.xMax = 15;
  // The limits leave room around readings that fall with the angle: a first reading of 4e-4 puts
  // the top at 6e-4, and a last one of 2e-4 puts the bottom at 1e-4.
  yMax_ = ToSingle(1.5 * d.rayleigh[c][1]);
  const int last = LastAngle(d);
  yMin_ = ToSingle(0.5 * d.rayleigh[c][last]);
  yMaxBox_->setText(Q(text::SignBlankForm(yMax_)));
  yMinBox_->setText(Q(text::SignBlankForm(yMin_)));

  plot_->Clear();
  plot_->SetScale(0, yMax_, state_.xMax, yMin_);
  plot_->SetFillStyle(FillStyle::Solid);
  plot_->SetFillColour(PaletteColour(kFitFill));
  for (int a = 1; a <= d.numAngles && a < kAngleExtent; ++a) {
    // A negative intensity marks a deleted reading, which is not drawn.
    if (d.intensity[c][a] >= 0) DrawPoint(c, a, kFitFill);
  }

  DebyeGridFit(c);
}

// ---------------------------------------------------------------------------------------------
// The grid fit.

void Debye::DebyeGridFit(int16_t conc) {
  if (fit_.Running()) return;  // one fit at a time
  txtConcNum_->setText(Q(text::DisplayForm(conc)));
  if (conc < 0 || conc >= kConcExtent) return;

  // Disabled before events run below, so that a waiting click cannot start another concentration
  // in the middle of this one.
  cmdAnalyze_->setEnabled(false);
  picClock_->show();
  picClock_->raise();
  // Gives the clock a chance to be painted, since a direct fit blocks the window until it is done.
  context_.dialogs.LetEventsRun();

  const fit::DebyeGrid grid = CurrentGrid();
  const std::optional<int64_t> rgCount = fit::DebyeRgCount(grid);
  // The estimate is radii x 100 trial R(q=0) values x readings in use: 391 radii and 12 readings
  // make 469,200. It is computed in double so that a very fine grid cannot overflow it. A grid
  // without a count gives 0 and takes the direct way, where the fit reports its own status.
  const double work =
      rgCount ? static_cast<double>(*rgCount) * 100.0 * fit::DebyeLivePoints(state_.data, conc) : 0;
  if (work > kBackgroundPoints) {
    StartBackgroundFit(conc, grid);
    return;
  }
  ApplyOutcome(conc,
               fit::DebyeGridFit(state_.data, conc, grid, state_.xMax, state_.fitData.debyePoints),
               grid);
  EndFit();
}

void Debye::StartBackgroundFit(int16_t conc, const fit::DebyeGrid& grid) {
  // Shared because the search and the closing call posted from it both need the job, and the
  // second outlives the first.
  auto job = std::make_shared<Job>();
  job->data = state_.data;
  job->grid = grid;
  job->xMax = state_.xMax;
  job->conc = conc;
  prgFit_->setValue(0);
  prgFit_->show();
  // CancelFit disables the button, so it has to be enabled again for each new fit.
  cmdCancel_->setEnabled(true);
  cmdCancel_->show();

  // Widgets are touched only inside post, since this function does not run on the window's thread.
  fit_.Start([this, job](const std::atomic<bool>& stop, const BackgroundJob::Post& post) {
    int shown = 0;
    const fit::DebyeProgress progress = [this, &stop, &post, &shown](double fraction) {
      const int percent = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100);
      // Posts only when the whole percentage changes, to keep a long search from flooding the
      // event queue: 0.251 and 0.259 both give 25.
      if (percent != shown) {
        shown = percent;
        post([this, percent] { prgFit_->setValue(percent); });
      }
      // Returning false asks the search to stop, so a cancellation takes effect at the next
      // progress call.
      return !stop.load();
    };
    fit::DebyeOutcome out;
    // An exception must not leave the background function; it becomes a Failed outcome, whose
    // message ApplyOutcome shows.
    try {
      out = fit::DebyeGridFit(job->data, job->conc, job->grid, job->xMax, job->points, progress);
    } catch (const std::exception& e) {
      out.status = fit::DebyeOutcome::Status::Failed;
      out.message = e.what();
    }
    // The outcome is captured by value because the local one is gone by the time the posted call
    // runs.
    post([this, job, out] { FinishBackgroundFit(*job, out); });
  });
}

void Debye::FinishBackgroundFit(const Job& job, const fit::DebyeOutcome& out) {
  fit_.Stop();
  // The result can arrive after the window was left, and then neither the state nor the widgets
  // may be touched.
  if (unloaded_) return;
  prgFit_->hide();
  cmdCancel_->hide();
  if (out.status == fit::DebyeOutcome::Status::Cancelled) {
    // A cancelled fit stores zeros and a reason, replacing an earlier result of this
    // concentration.
    state_.rgApp[job.conc] = 0;
    state_.rq0[job.conc] = 0;
    state_.rgAppReason[job.conc] = "the fit was cancelled";
    ShowStoredRg(job.conc);
    lblInfo_->setText(Q("The fit of concentration #" + text::DisplayForm(job.conc) +
                        " was cancelled; it has no result.  Click Next Conc. to go on."));
  } else {
    state_.fitData.debyePoints = job.points;
    ApplyOutcome(job.conc, out, job.grid);
  }
  EndFit();
}

void Debye::CancelFit() {
  if (!fit_.Running()) return;
  // This only asks for the stop. The button stays disabled until the job has ended, and
  // FinishBackgroundFit then hides it.
  fit_.Cancel();
  cmdCancel_->setEnabled(false);
}

void Debye::EndFit() {
  picClock_->hide();
  cmdAnalyze_->setEnabled(true);
  // Sent last, when the results are stored and the Analyze button works again, so a listener can
  // go straight on to the next concentration.
  emit FitFinished();
}

void Debye::ApplyOutcome(int16_t conc, const fit::DebyeOutcome& out, const fit::DebyeGrid& grid) {
  using Status = fit::DebyeOutcome::Status;
  // What is stored is what the concentration's box shows, with the reason when there is no
  // radius.
  const auto store = [this, conc](float rgApp, float rq0, const std::string& reason) {
    state_.rgApp[conc] = rgApp;
    state_.rgAppErr[conc] = 0;  // a grid search gives no standard error
    state_.rq0[conc] = rq0;
    // The reason is kept only when there is no radius, so a good fit also clears an older one.
    state_.rgAppReason[conc] = rgApp > 0 ? std::string() : reason;
    ShowStoredRg(conc);
  };
  switch (out.status) {
    case Status::Fitted:
    case Status::Failed:
      // A fault keeps what the scan had stored until then.
      store(out.rgApp, out.rq0, out.message);
      for (const fit::PlotPoint& p : out.curve) {
        plot_->Point(p.x, p.y, PaletteColour(kCurveColour));
      }
      // Shown after storing and drawing, so the window behind the message is already up to date.
      if (out.status == Status::Failed) context_.dialogs.Message(out.message);
      break;
    case Status::NoPoints:
      store(0, 0, out.message);
      context_.dialogs.Message(out.message);
      break;
    // Nothing was searched, so the stored result of this concentration stays unchanged.
    case Status::ZeroStep:
      context_.dialogs.Message(out.message);
      break;
    case Status::Cancelled:
      store(0, 0, "the fit was cancelled");
      break;
  }
  // The scan keeps to its grid; a best point on its border may not be the best fit.
  const std::string edge = fit::GridEdgeAdvice(out.edge, out.rgApp, grid);
  if (!edge.empty()) {
    lblInfo_->setText(Q("Concentration #" + text::DisplayForm(conc) + ":  Rg,app " +
                        text::DisplayForm(out.rgApp) + " A.  " + edge));
  }
}

fit::DebyeGrid Debye::CurrentGrid() const {
  // The values follow the field order of DebyeGrid. The copy is passed along with the fit, so the
  // edge advice is judged by the grid searched even if the settings change meanwhile.
  return {state_.smallRg, state_.largeRg, state_.rgStep, state_.intBand};
}

}  // namespace vorlane::ui
