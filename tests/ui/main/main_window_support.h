// Drives the main window in tests: a fresh state, scripted dialogs and a folder for files.
#pragma once

#include <gtest/gtest.h>

#include <QPushButton>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "plot/plot_surface.h"
#include "state/app_state.h"
#include "support/gal_builder.h"
#include "support/scripted_dialogs.h"
#include "ui/main/sls_main.h"
#include "ui/widgets/entry_box.h"

namespace vorlane::testing {

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest();
  ~MainWindowTest() override;

  // A file in the test's own folder; returns its full path.
  std::string WriteFile(const std::string& name, const std::string& content);
  std::string WriteGal(const std::string& name, const GalParams& gal);

  // Opens a file through the Open command, answering the dialogs it shows: the reset message
  // is a message box and needs no answer, the summary neither.
  void Open(const std::string& path);

  QPushButton* Button(const char* name) const;
  plot::PlotSurface* Plot(const char* name) const;
  ui::EntryBox* Box(const char* name) const;
  QString Info() const;

  // Shows the window and makes it the active one, so focus moves as it does for the user.
  void ShowActive();

  // Types into a limit box as the user does: focus, select all, type, then Enter or leave.
  void TypeLimit(const char* name, const QString& text, bool pressEnter);

  // The circles of a plot's display list, in drawing order.
  static std::vector<plot::PlotOp> Circles(const plot::PlotSurface* plot);
  static std::vector<plot::PlotOp> Lines(const plot::PlotSurface* plot);

  AppState state;
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  std::unique_ptr<ui::SLSMain> window;
};

// A file of tests/fixtures.
std::string Fixture(const std::string& name);

// Runs the deletions Qt has put off (windows that unloaded themselves).
void RunDeferredDeletes();

}  // namespace vorlane::testing
