/*
 * Checks that raw images below the component are switched off during a frame, but only while their
 * objects are active.
 */
#include "framework/ui/widgets/DisableRawImages.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/ui/RawImage.h"
#include "tests/support/LayoutTestSupport.h"

using namespace ZEL::Core::UI::Widgets;

namespace {

class DisableRawImagesTest : public LayoutTest::UiFixture {};

TEST_F(DisableRawImagesTest, RawImagesBelowAreSwitchedOffWhenActive) {
  auto* root = LayoutTest::AddRect("Root", rootRect);
  root->sceneObject()->AddComponent<DisableRawImages>();
  auto* shown = LayoutTest::AddRect("Shown", root)->sceneObject()->AddComponent<Engine::RawImage>();
  auto* hiddenRect = LayoutTest::AddRect("Hidden", root);
  auto* hidden = hiddenRect->sceneObject()->AddComponent<Engine::RawImage>();
  hiddenRect->sceneObject()->SetActive(false);
  // The first frame reaches only the visible image; the hidden one needs its own frame after
  // activation, so the search has to be repeated.
  Engine::FrameDriver::Step(0.02f);
  EXPECT_FALSE(shown->enabled());
  EXPECT_TRUE(hidden->enabled());
  hiddenRect->sceneObject()->SetActive(true);
  Engine::FrameDriver::Step(0.02f);
  EXPECT_FALSE(hidden->enabled());
}

}  // namespace
