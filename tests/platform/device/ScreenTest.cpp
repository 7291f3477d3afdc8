/*
 * Checks the simulated screen: its defaults, the safe area that follows the resolution until one
 * is set, and the change listeners. The screen state is shared by the whole process, so each test
 * ends by resetting it.
 */
#include <gtest/gtest.h>

#include "platform/core/FrameDriver.h"
#include "platform/device/Screen.h"
#include "tests/support/FreshWorld.h"

using namespace Engine;

namespace {

class ScreenTest : public ZelTest::FreshWorld {
 protected:
  // The listener captures this, so it must be removed before the fixture is gone. Removing it
  // first also keeps the reset from calling it.
  void TearDown() override {
    if (_listener != 0) Screen::RemoveChangeListener(_listener);
    FrameDriver::Reset();
  }
  void CountChanges() {
    _listener = Screen::AddChangeListener([this] { ++changes; });
  }
  int changes = 0;

 private:
  // Zero means that no listener was added.
  Screen::ListenerId _listener = 0;
};

TEST_F(ScreenTest, SafeAreaIsTheWholeScreenUntilSet) {
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 2160);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
  Screen::SetResolution(720, 1600);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 720, 1600}));
  Screen::SetSafeArea({0, 68, 720, 1480});
  Screen::SetResolution(800, 1700);  // a set safe area stays as given
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 68, 720, 1480}));
  Screen::ClearSafeArea();
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 800, 1700}));
  // A negative width is taken as 0.
  Screen::SetResolution(-5, 10);
  EXPECT_EQ(Screen::width(), 0);
}

TEST_F(ScreenTest, ListenersHearRealChangesOnly) {
  CountChanges();
  Screen::SetResolution(1080, 2160);  // the current value
  Screen::SetOrientation(ScreenOrientation::Portrait);
  EXPECT_EQ(changes, 0);
  Screen::SetResolution(720, 1600);
  Screen::SetSafeArea({1, 2, 3, 4});
  Screen::SetSafeArea({1, 2, 3, 4});
  Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
  Screen::SetDeviceOrientation(DeviceOrientation::FaceUp);
  // Four calls changed something: the resolution, the first safe area, the orientation and the
  // device orientation. The repeated safe area does not count.
  EXPECT_EQ(changes, 4);
}

TEST_F(ScreenTest, AFreshWorldRestoresTheDefaults) {
  Screen::SetResolution(10, 20);
  Screen::SetSafeArea({1, 1, 1, 1});
  Screen::SetDeviceOrientation(DeviceOrientation::LandscapeRight);
  FrameDriver::Reset();
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 2160}));
  EXPECT_EQ(Screen::deviceOrientation(), DeviceOrientation::Portrait);
}

}  // namespace
