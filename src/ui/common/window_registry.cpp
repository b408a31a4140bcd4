/*
 * Builds the analysis windows on demand from registered factories and keeps one entry per id, with
 * the window, its flag and its placement. Load is the path that builds: it returns what Find
 * reports, or else runs the factory, places the result, sets the flag and calls the hook. Show
 * goes through Load and then brings the window to the front. A window counts as loaded while its
 * pointer is live and its flag, if it has one, is true, so both are kept in step here. Windows are
 * deleted through the event loop, not on the spot.
 */
#include "ui/common/window_registry.h"

#include <QGuiApplication>
#include <QScreen>
#include <array>

namespace vorlane::ui {
namespace {

// The windows that carry a loaded flag, in the order the reset unloads them.
constexpr std::array kResetOrder = {WindowId::Debye, WindowId::GridSetup, WindowId::Guinier,
                                    WindowId::RgvsC, WindowId::Summary,   WindowId::VuData,
                                    WindowId::Zimm,  WindowId::IvsC};

}  // namespace

void PlaceOnScreen(QWidget& window, Placement placement, const QScreen* screen) {
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  if (area.isEmpty()) return;
  switch (placement) {
    case Placement::AsBuilt:
      return;
    case Placement::Maximised:
      // What a window manager would make of it, for the time before one does.
      window.resize(area.size());
      window.move(area.topLeft());
      window.setWindowState(window.windowState() | Qt::WindowMaximized);
      return;
    case Placement::Fraction: {
      // The bound comes last, so the area wins over a larger layout minimum. An area of 1920 x
      // 1040 gives 1536 x 832, and the centring below then leaves 192 on the left and 104 at the
      // top.
      const QSize size = (area.size() * kScreenFraction)
                             .expandedTo(window.minimumSizeHint())
                             .boundedTo(area.size());
      window.setWindowState(window.windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
      window.resize(size);
      window.move(area.left() + (area.width() - size.width()) / 2,
                  area.top() + (area.height() - size.height()) / 2);
      return;
    }
  }
}

// Registering an id again replaces its flag, factory and placement but keeps a window already
// built in the entry.
void WindowRegistry::Register(WindowId id, bool* loadedFlag, Factory factory, Placement placement) {
  Entry& entry = entries_[id];
  entry.loadedFlag = loadedFlag;
  entry.factory = std::move(factory);
  entry.placement = placement;
}

const QScreen* WindowRegistry::Screen() const {
  if (main_ != nullptr && main_->screen() != nullptr) return main_->screen();
  return QGuiApplication::primaryScreen();
}

bool WindowRegistry::IsRegistered(WindowId id) const {
  return entries_.count(id) != 0;
}

QWidget* WindowRegistry::Find(WindowId id) const {
  const auto it = entries_.find(id);
  if (it == entries_.end()) return nullptr;
  const Entry& entry = it->second;
  // A window that cleared its own flag has unloaded itself and only waits for its deletion.
  if (entry.loadedFlag != nullptr && !*entry.loadedFlag) return nullptr;
  return entry.window.data();
}

QWidget* WindowRegistry::Load(WindowId id) {
  const auto it = entries_.find(id);
  if (it == entries_.end()) return nullptr;
  if (QWidget* loaded = Find(id)) return loaded;
  Entry& entry = it->second;
  // A live pointer here means the flag was cleared, since Find would otherwise have returned the
  // window. It is put away before the factory makes its successor.
  if (QWidget* stale = entry.window.data()) {
    stale->hide();
    stale->deleteLater();
  }
  entry.window = entry.factory ? entry.factory() : nullptr;
  if (entry.window) PlaceOnScreen(*entry.window, entry.placement, Screen());
  if (entry.window && entry.loadedFlag != nullptr) *entry.loadedFlag = true;
  if (entry.window && loadHook_) loadHook_(entry.window.data());
  return entry.window.data();
}

QWidget* WindowRegistry::Show(WindowId id) {
  QWidget* window = Load(id);
  if (window != nullptr) {
    window->show();
    window->raise();
    window->activateWindow();
  }
  return window;
}

void WindowRegistry::Hide(WindowId id) {
  if (QWidget* window = Find(id)) window->hide();
}

void WindowRegistry::Unload(WindowId id) {
  const auto it = entries_.find(id);
  if (it == entries_.end()) return;
  Entry& entry = it->second;
  if (QWidget* window = entry.window.data()) {
    window->hide();
    // Deferred: the window may be running the handler that asked for its unloading.
    window->deleteLater();
  }
  // The entry lets go at once, so a Load that comes before the deferred deletion builds a new
  // window.
  entry.window = nullptr;
  if (entry.loadedFlag != nullptr) *entry.loadedFlag = false;
}

void WindowRegistry::UnloadFlagged() {
  for (WindowId id : kResetOrder) {
    const auto it = entries_.find(id);
    if (it == entries_.end() || it->second.loadedFlag == nullptr) continue;
    if (*it->second.loadedFlag) Unload(id);
  }
}

}  // namespace vorlane::ui
