/*
 * Checks that ScreenUtil::SafeArea follows the screen's current state: one test sets a resolution
 * and then two safe areas, querying after each change, so a value kept from an earlier call would
 * make it fail.
 */
#include "framework/utils/ScreenUtil.h"

#include <gtest/gtest.h>

#include "platform/core/FrameDriver.h"
#include "platform/device/Screen.h"

using Engine::Rect;
using Engine::Screen;
using ZEL::Core::Utils::ScreenUtil;

namespace {

TEST(ScreenUtilTest, SafeAreaIsReadAnewEachTime) {
  Engine::FrameDriver::Reset();
  Screen::SetResolution(1080, 2400);
  EXPECT_EQ(ScreenUtil::SafeArea(), (Rect{0, 0, 1080, 2400}));  // no notch: the whole screen
  Screen::SetSafeArea({0, 68, 1080, 2232});
  EXPECT_EQ(ScreenUtil::SafeArea(), (Rect{0, 68, 1080, 2232}));
  Screen::SetSafeArea({88, 0, 2224, 1080});  // turned to landscape
  EXPECT_EQ(ScreenUtil::SafeArea(), (Rect{88, 0, 2224, 1080}));
  Engine::FrameDriver::Reset();
}

}  // namespace
