#pragma once
// A test that runs in a fresh world: the frame driver's reset before and
// after it clears the scenes, the clocks (time scale included) and every
// state registered for reset.
#include <gtest/gtest.h>

#include "platform/core/FrameDriver.h"

namespace ZelTest {

class FreshWorld : public ::testing::Test {
 protected:
  void SetUp() override { Engine::FrameDriver::Reset(); }
  void TearDown() override { Engine::FrameDriver::Reset(); }

  // Runs `frames` frames of `dt` seconds each.
  static void Step(int frames = 1, float dt = 0.02f) {
    for (int i = 0; i < frames; ++i) Engine::FrameDriver::Step(dt);
  }
};

}  // namespace ZelTest
