#include "ui/program_windows.h"

#include <QMetaObject>
#include <QString>
#include <QWidget>

#include "ui/budget/uncertainty_window.h"
#include "ui/cauchy/cauchy.h"
#include "ui/compare/compare_window.h"
#include "ui/debye/debye.h"
#include "ui/dls/dls_window.h"
#include "ui/gridsetup/grid_setup.h"
#include "ui/guinier/guinier.h"
#include "ui/ivsc/ivs_c.h"
#include "ui/oneangle/one_angle_window.h"
#include "ui/rgvsc/rgvs_c.h"
#include "ui/series/series_window.h"
#include "ui/summary/summary.h"
#include "ui/vudata/vu_data.h"
#include "ui/zimm/see_zimm.h"
#include "ui/zimm/zimm.h"

namespace vorlane::ui {

ProgramWindows::ProgramWindows(WindowContext context, QWidget* mainWindow)
    : guinierMemory_(std::make_unique<GuinierMemory>()) {
  AppState& state = context.state;
  WindowRegistry& windows = context.windows;
  // The analysis windows take the whole screen; the comparison, mostly a table, most of it; the
  // grid setup and the portrait keep the size they are built with.
  windows.Register(
      WindowId::VuData, &state.vuDataLoaded,
      [context, mainWindow]() -> QWidget* {
        auto* viewer = new VuData(context);
        QObject::connect(viewer, &VuData::Returned, mainWindow, &QWidget::show);
        return viewer;
      },
      Placement::Maximised);
  GuinierMemory& memory = *guinierMemory_;
  windows.Register(
      WindowId::Guinier, &state.guinierLoaded,
      [context, &memory]() -> QWidget* { return new Guinier(context, memory); },
      Placement::Maximised);
  windows.Register(
      WindowId::Debye, &state.debyeLoaded, [context]() -> QWidget* { return new Debye(context); },
      Placement::Maximised);
  windows.Register(
      WindowId::RgvsC, &state.rgvsCLoaded, [context]() -> QWidget* { return new RgvsC(context); },
      Placement::Maximised);
  windows.Register(
      WindowId::IvsC, &state.ivsCLoaded, [context]() -> QWidget* { return new IvsC(context); },
      Placement::Maximised);
  windows.Register(
      WindowId::OneAngle, &state.oneAngleLoaded,
      [context]() -> QWidget* { return new OneAngle(context); }, Placement::Maximised);
  windows.Register(
      WindowId::Dls, &state.dlsLoaded,
      [context]() -> QWidget* { return new DynamicLightScattering(context); },
      Placement::Maximised);
  windows.Register(
      WindowId::GridSetup, &state.gridSetupLoaded,
      [context]() -> QWidget* { return new GridSetup(context); }, Placement::AsBuilt);
  windows.Register(
      WindowId::Summary, &state.summaryLoaded,
      [context]() -> QWidget* { return new Summary(context); }, Placement::Maximised);
  // The uncertainty budget is the summary's own window, its child: it goes when the summary
  // goes, a new file or the way back to the main window included.
  windows.Register(
      WindowId::Budget, nullptr,
      [context]() -> QWidget* {
        return new UncertaintyWindow(context, context.windows.Find(WindowId::Summary));
      },
      Placement::Maximised);
  windows.Register(
      WindowId::Compare, &state.compareLoaded,
      [context]() -> QWidget* { return new CompareWindow(context); }, Placement::Fraction);
  windows.Register(
      WindowId::Zimm, &state.zimmLoaded, [context]() -> QWidget* { return new Zimm(context); },
      Placement::Maximised);
  // The portrait and the dn/dc window have no loaded flag: a new file leaves them as they are.
  windows.Register(
      WindowId::SeeZimm, nullptr, []() -> QWidget* { return new SeeZimm; }, Placement::AsBuilt);
  // The series window works on files of its own: a new file in the main window leaves it, and a
  // row double-clicked there is opened in the main window as a dropped file is.
  windows.Register(
      WindowId::Series, nullptr,
      [context, mainWindow]() -> QWidget* {
        return new SeriesWindow(context, [mainWindow](const std::string& path) {
          if (mainWindow == nullptr) return;
          mainWindow->show();
          mainWindow->raise();
          mainWindow->activateWindow();
          QMetaObject::invokeMethod(mainWindow, "OpenFile", Qt::QueuedConnection,
                                    Q_ARG(QString, QString::fromStdString(path)));
        });
      },
      Placement::Maximised);
  windows.Register(
      WindowId::Cauchy, nullptr, [context]() -> QWidget* { return new Cauchy(context); },
      Placement::Maximised);
}

ProgramWindows::~ProgramWindows() = default;

}  // namespace vorlane::ui
