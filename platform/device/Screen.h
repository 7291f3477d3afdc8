#pragma once
// The screen the game draws on: size in pixels, the safe area, the screen's
// orientation and the device's physical orientation.
//
// Headless, the values are whatever the main loop or a test sets; nothing is
// read from a display. A fresh world (FrameDriver::Reset) restores the
// defaults: 1080 x 2160 pixels, portrait, safe area = the whole screen.
// Every change runs the change listeners (canvases re-lay themselves there).
#include <cstdint>
#include <functional>

#include "platform/math/Math.h"

namespace Engine {

// The screen's orientation (how the picture is drawn).
enum class ScreenOrientation {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5,
};

// How the device is held.
enum class DeviceOrientation {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  FaceUp = 5,
  FaceDown = 6,
};

class Screen {
 public:
  Screen() = delete;

  static int width();
  static int height();
  // Negative sizes are taken as 0.
  static void SetResolution(int width, int height);

  // The part of the screen not covered by notches, rounded corners or system
  // bars: pixels, origin at the bottom-left. The whole screen unless a safe
  // area was set; a set area is kept as given (it may reach outside the
  // screen) until it is set again or cleared.
  static Rect safeArea();
  static void SetSafeArea(const Rect& area);
  static void ClearSafeArea();

  static ScreenOrientation orientation();
  static void SetOrientation(ScreenOrientation value);
  static DeviceOrientation deviceOrientation();
  static void SetDeviceOrientation(DeviceOrientation value);

  // Listeners run after every change of a value above, in the order added.
  using ListenerId = std::uint64_t;
  static ListenerId AddChangeListener(std::function<void()> listener);
  static void RemoveChangeListener(ListenerId id);

  // Back to the defaults (also done by FrameDriver::Reset).
  static void Reset();
};

}  // namespace Engine
