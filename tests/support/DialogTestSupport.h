#pragma once
// Shared set-up of the dialog tests: the view manager over the project's own
// content (the dialog templates of content/ui); frame stepping, the open
// views and taps are ZelTest's (ViewTaps.h).
#include <gtest/gtest.h>

#include "tests/support/ViewTaps.h"

namespace DialogTest {

using namespace Engine;
using namespace ZEL::App::Views;
using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::UIView;
using ZelTest::Child;
using ZelTest::OpenViews;
using ZelTest::RunTask;
using ZelTest::Step;
using ZelTest::TapCorner;
using ZelTest::TapIn;

class DialogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    Time::SetTimeScale(1.0f);
    ZelTest::UseProjectViews();
    ASSERT_NE(ContentLoader::FindEntry("AlertView"), nullptr) << "the tests read the project's content/";
    ASSERT_NE(ContentLoader::FindEntry("UIMask"), nullptr);
    ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
  }
  void TearDown() override {
    FrameDriver::Reset();
    ContentLoader::Reset();
    ZEL::Manager::ResManager::Reset();
    Time::SetTimeScale(1.0f);
  }

  UIManager* ui = nullptr;
};

}  // namespace DialogTest
