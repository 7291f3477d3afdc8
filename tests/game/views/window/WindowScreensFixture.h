#pragma once
// The started game (ScreenFixture) in a real 540 x 1080 window, under
// a virtual X server; without one the case skips with a message. Shot draws
// a few frames and saves the window as <name>.png in a temporary folder,
// and also into QX_SCREENS when that is set, for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/render/Display.h"
#include "tests/support/game/ScreenFixture.h"
#include "tests/support/TempDir.h"

namespace LifeScreensTest {

class WindowScreensFixture : public GameTest::ScreenFixture {
 protected:
  WindowScreensFixture(std::string title, const std::string& folder) : _title(std::move(title)), dir(folder) {}

  void SetUp() override {
    GameTest::ScreenFixture::SetUp();
    Engine::DisplayOptions options;
    options.width = 540;
    options.height = 1080;
    options.title = _title;
    opened = Engine::Display::Open(options, &error);
    if (!opened) GTEST_SKIP() << "no X server to open a window on (" << error << "); run under xvfb-run";
  }
  void TearDown() override {
    if (opened) Engine::Display::Close();
    GameTest::ScreenFixture::TearDown();
  }
  // Draws a few frames and saves the window as <name>.png.
  void Shot(const std::string& name) {
    Pump(30);
    std::string why;
    ASSERT_TRUE(Engine::Display::SaveScreenshot(dir / (name + ".png"), &why)) << why;
    if (const char* folder = std::getenv("QX_SCREENS")) Engine::Display::SaveScreenshot(std::string(folder) + "/" + name + ".png", &why);
    EXPECT_GT(Engine::Display::stats().drawCalls, 0);
  }

  std::string _title;
  bool opened = false;
  std::string error;
  ZelTest::TempDir dir;
};

}  // namespace LifeScreensTest
