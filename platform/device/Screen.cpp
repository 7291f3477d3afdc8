/*
 * Holds one process-wide record of screen values and announces changes to it. A setter compares
 * the new value with the stored one, returns early when they are equal, and otherwise stores it
 * before calling Changed, so listeners that read the getters see the new state. The listener list
 * lives beside the values, not among them, so replacing the values leaves the listeners in place.
 */
#include "platform/device/Screen.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"

namespace Engine {

namespace {

struct ScreenState {
  int width = 1080;
  int height = 2160;
  bool hasSafeArea = false;
  Rect safeArea;
  ScreenOrientation orientation = ScreenOrientation::Portrait;
  DeviceOrientation deviceOrientation = DeviceOrientation::Portrait;
};

struct Listener {
  Screen::ListenerId id;
  std::function<void()> fn;
};

struct ScreenData {
  ScreenState state;
  std::vector<std::shared_ptr<Listener>> listeners;
  Screen::ListenerId nextId = 1;
};

ScreenData& Data() {
  static ScreenData data;
  static const ResetHook reset([] { Screen::Reset(); });
  return data;
}

void Changed() {
  // The copy shares ownership of the listeners, so one removed during the round stays alive and
  // still runs in it, while one added waits for the next change.
  auto snapshot = Data().listeners;  // listeners may add or remove listeners
  for (const auto& l : snapshot) {
    try {
      l->fn();
    } catch (const std::exception& e) {
      Debug::LogException(e);
    }
  }
}

}  // namespace

int Screen::width() { return Data().state.width; }
int Screen::height() { return Data().state.height; }

void Screen::SetResolution(int width, int height) {
  auto& s = Data().state;
  width = std::max(width, 0);
  height = std::max(height, 0);
  // Compared after clamping: with a stored size of 0 x 100, a call with -5 x 100 changes nothing
  // and runs no listener.
  if (s.width == width && s.height == height) return;
  s.width = width;
  s.height = height;
  Changed();
}

Rect Screen::safeArea() {
  const auto& s = Data().state;
  if (s.hasSafeArea) return s.safeArea;
  // Built on each call, so it follows later resolution changes.
  return Rect{0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height)};
}

void Screen::SetSafeArea(const Rect& area) {
  auto& s = Data().state;
  if (s.hasSafeArea && s.safeArea == area) return;
  s.hasSafeArea = true;
  s.safeArea = area;
  Changed();
}

void Screen::ClearSafeArea() {
  auto& s = Data().state;
  if (!s.hasSafeArea) return;
  s.hasSafeArea = false;
  Changed();
}

ScreenOrientation Screen::orientation() { return Data().state.orientation; }
void Screen::SetOrientation(ScreenOrientation value) {
  auto& s = Data().state;
  if (s.orientation == value) return;
  s.orientation = value;
  Changed();
}

DeviceOrientation Screen::deviceOrientation() { return Data().state.deviceOrientation; }
void Screen::SetDeviceOrientation(DeviceOrientation value) {
  auto& s = Data().state;
  if (s.deviceOrientation == value) return;
  s.deviceOrientation = value;
  Changed();
}

Screen::ListenerId Screen::AddChangeListener(std::function<void()> listener) {
  auto& d = Data();
  const auto id = d.nextId++;
  d.listeners.push_back(std::make_shared<Listener>(Listener{id, std::move(listener)}));
  return id;
}

void Screen::RemoveChangeListener(ListenerId id) {
  std::erase_if(Data().listeners, [id](const auto& l) { return l->id == id; });
}

void Screen::Reset() {
  // Listeners and nextId survive, so ids handed out earlier stay valid.
  Data().state = ScreenState{};
  Changed();
}

}  // namespace Engine
