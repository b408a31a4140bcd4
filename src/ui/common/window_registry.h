// Owns the analysis windows: loads them on first use, shows, hides and unloads them.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>

#include "state/app_state.h"

class QScreen;

namespace vorlane::ui {

// The analysis windows, in the order the reset of a new file unloads them. The uncertainty
// budget is a window of the summary's and goes with it; the series window has no flag and stays.
enum class WindowId {
  Debye,
  GridSetup,
  Guinier,
  RgvsC,
  Summary,
  VuData,
  Zimm,
  IvsC,
  Cauchy,
  SeeZimm,
  Compare,
  Budget,
  Series,
  OneAngle,
  Dls
};

// Where a window goes on the screen when it is built.
enum class Placement {
  AsBuilt,    // as its constructor left it
  Maximised,  // the screen's whole available area, maximised
  Fraction    // kScreenFraction of the available area each way, centred on it
};

// The share of the available area a Fraction window takes in each direction.
inline constexpr double kScreenFraction = 0.8;

// Places a window on the screen by the rule. Without a screen the window keeps its own size. A
// Fraction window is never made smaller than its layout's minimum nor larger than the area.
void PlaceOnScreen(QWidget& window, Placement placement, const QScreen* screen);

class WindowRegistry {
 public:
  using Factory = std::function<QWidget*()>;
  using LoadHook = std::function<void(QWidget*)>;

  // loadedFlag points into AppState (nullptr for windows without a flag); the factory builds the
  // window, whose constructor runs its load steps and sets the flag. Each window built is then
  // placed on the main window's screen (the primary screen without one) by the placement.
  void Register(WindowId id, bool* loadedFlag, Factory factory,
                Placement placement = Placement::AsBuilt);
  bool IsRegistered(WindowId id) const;

  // The window, built first when it is not loaded; nullptr for an unregistered window.
  QWidget* Load(WindowId id);
  // The window if it is loaded, else nullptr.
  QWidget* Find(WindowId id) const;
  template <class W>
  W* Find(WindowId id) const {
    return qobject_cast<W*>(Find(id));
  }

  // Called with each window right after its factory has built it, before it is shown.
  void SetLoadHook(LoadHook hook) { loadHook_ = std::move(hook); }

  // Load (if needed) and show; hide without unloading.
  QWidget* Show(WindowId id);
  void Hide(WindowId id);

  // Hides the window, clears its flag and deletes it later, so a window may unload itself
  // from its own button handler.
  void Unload(WindowId id);

  // Unloads, in reset order, every window whose loaded flag is true. Windows without a flag are
  // left alone.
  void UnloadFlagged();

  // The main window, which the analysis windows show again when the user goes back to it.
  void SetMainWindow(QWidget* window) { main_ = window; }
  QWidget* MainWindow() const { return main_; }
  void ShowMain() {
    if (main_) main_->show();
  }

 private:
  struct Entry {
    bool* loadedFlag = nullptr;
    Factory factory;
    Placement placement = Placement::AsBuilt;
    QPointer<QWidget> window;
  };
  const QScreen* Screen() const;
  std::map<WindowId, Entry> entries_;
  QPointer<QWidget> main_;
  LoadHook loadHook_;
};

}  // namespace vorlane::ui
