#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/manager/UpdateManager.h"
#include "framework/ui/widgets/ButtonHelper.h"
#include "framework/ui/widgets/ButtonLongPress.h"
#include "framework/ui/widgets/ButtonLongPressUpSound.h"
#include "framework/ui/widgets/ButtonEffect.h"
#include "platform/ui/controls/Button.h"
#include "platform/content/Template.h"
#include "platform/EngineComponents.h"
#include "tests/support/UITestSupport.h"

using namespace Engine;
using ZEL::Manager::UpdateManager;

using namespace ZEL::Core::UI::Widgets;

namespace {

// A 200 x 100 button at the centre of the screen; the point 300 to the right
// is off it.
class ButtonFixture : public UITest::UIFixture {
 public:
  void SetUp() override {
    UIFixture::SetUp();
    face = AddBox("Button", Root(), {}, {200, 100});
  }
  static void Down() { EventSystem::PointerDown(0, At({0, 0})); }
  static void Up(bool over = true) { EventSystem::PointerUp(0, At({over ? 0.0f : 300.0f, 0})); }
  static void Leave() { EventSystem::PointerMove(0, At({300, 0})); }
  // Frames of `dt` seconds until `seconds` have passed since the start.
  static void StepUntil(float seconds, float dt) {
    while (Time::time() + 1e-4f < seconds) FrameDriver::Step(dt);
  }
  UITest::Box* face = nullptr;
};

struct PressCase {
  const char* name;
  float leaveAt;    // seconds into the press the pointer leaves; < 0: never
  float releaseAt;  // seconds into the press it is released
  int clicks;
  int longPresses;
  bool pressedBeforeRelease;  // onPress just before the release
};

class ButtonLongPressTest : public ButtonFixture, public ::testing::WithParamInterface<PressCase> {};

TEST_P(ButtonLongPressTest, TellsATapFromALongPress) {
  const PressCase& c = GetParam();
  // ButtonLongPressUpSound behaves exactly like its base.
  for (bool upSound : {false, true}) {
    SCOPED_TRACE(upSound ? "ButtonLongPressUpSound" : "ButtonLongPress");
    FrameDriver::Reset();
    UIFixture::SetUp();
    face = AddBox("Button", Root(), {}, {200, 100});
    ButtonLongPress* b = upSound ? face->sceneObject()->AddComponent<ButtonLongPressUpSound>()
                                 : face->sceneObject()->AddComponent<ButtonLongPress>();
    int clicks = 0, longPresses = 0;
    b->onClick().AddListener([&] { ++clicks; });
    b->onLongPress().AddListener([&] { ++longPresses; });

    Down();
    EXPECT_EQ(b->isOnlyOnClick(), 2);
    bool left = false;
    while (Time::time() + 1e-4f < c.releaseAt) {
      if (c.leaveAt >= 0 && !left && Time::time() + 1e-4f >= c.leaveAt) {
        Leave();
        left = true;
        EXPECT_FALSE(b->onPress());
      }
      FrameDriver::Step(0.125f);
    }
    EXPECT_EQ(b->onPress(), c.pressedBeforeRelease);
    EXPECT_EQ(b->onUp(), left);
    Up(!left);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(longPresses, c.longPresses);
    EXPECT_FALSE(b->onPress());
    EXPECT_TRUE(b->onUp());
    EXPECT_EQ(b->isOnlyOnClick(), 1);

    // Nothing is left pending, and the next tap is an ordinary click.
    StepUntil(Time::time() + 2.0f, 0.125f);
    EXPECT_EQ(longPresses, c.longPresses);
    Down();
    Up();
    EXPECT_EQ(clicks, c.clicks + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Presses, ButtonLongPressTest,
    ::testing::Values(PressCase{"Tap", -1, 0.3f, 1, 0, false}, PressCase{"JustShort", -1, 0.5f, 1, 0, false},
                      PressCase{"Long", -1, 1.0f, 0, 1, true},
                      // A press that slides off is abandoned: no long press, no click.
                      PressCase{"LeftEarly", 0.25f, 1.0f, 0, 0, false},
                      PressCase{"LeftAfterLongPress", 0.75f, 1.0f, 0, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonFixture, LongPressCountsGameTime) {
  auto* b = face->sceneObject()->AddComponent<ButtonLongPress>();
  int longPresses = 0;
  b->onLongPress().AddListener([&] { ++longPresses; });
  Time::SetTimeScale(0.0f);
  Down();
  for (int i = 0; i < 20; ++i) FrameDriver::Step(0.125f);
  EXPECT_EQ(longPresses, 0);
  Time::SetTimeScale(1.0f);
  for (int i = 0; i < 5; ++i) FrameDriver::Step(0.125f);
  EXPECT_EQ(longPresses, 1);
  EXPECT_TRUE(b->onPress());
  Up();
}

TEST_F(ButtonFixture, TemplatesSetTheButtonsUpAndClonesKeepTheirBindings) {
  RegisterEngineComponents();
  ButtonLongPress::RegisterComponentType();
  ButtonHelper::RegisterComponentType();
  ButtonEffect::RegisterComponentType();
  auto t = Template::Parse(R"({
    "name": "Card", "components": [ { "type": "RectTransform", "sizeDelta": [400, 400] } ],
    "children": [
      { "name": "Badge", "components": [ { "type": "RectTransform" } ] },
      { "name": "Hold", "components": [ { "type": "RectTransform", "sizeDelta": [200, 100] }, { "type": "Button" },
          { "type": "ButtonLongPress", "holdTime": 0.25,
            "onLongPress": [ { "target": "Badge", "component": "SceneObject", "method": "SetActive", "argument": false } ] },
          { "type": "ButtonEffect", "soundType": 0 } ] },
      { "name": "Plus", "components": [ { "type": "RectTransform" }, { "type": "Button",
          "onClick": [ { "target": "Badge", "component": "SceneObject", "method": "SetActive", "argument": false } ] },
          { "type": "ButtonHelper", "holdTime": 0.5 } ] }
    ]
  })");
  auto card = Instantiate(*t, Root()->transform());
  auto copy = Instantiate(*card, Root()->transform());
  auto* hold = copy->transform()->Find("Hold")->sceneObject();
  EXPECT_EQ(hold->GetComponent<ButtonLongPress>()->holdTime(), 0.25f);
  EXPECT_EQ(hold->GetComponent<ButtonEffect>()->soundType(), SoundType::None);
  EXPECT_EQ(hold->GetComponent<ButtonEffect>()->button(), hold->GetComponent<Button>());
  // The helper took its button's template binding over.
  auto* plus = copy->transform()->Find("Plus")->sceneObject();
  EXPECT_EQ(plus->GetComponent<ButtonHelper>()->holdTime(), 0.5f);
  plus->GetComponent<Button>()->Press();
  EXPECT_TRUE(copy->transform()->Find("Badge")->sceneObject()->activeSelf());

  hold->GetComponent<ButtonLongPress>()->OnLongPress();
  EXPECT_FALSE(copy->transform()->Find("Badge")->sceneObject()->activeSelf());
  EXPECT_TRUE(card->transform()->Find("Badge")->sceneObject()->activeSelf());
}

// ---------------------------------------------------------------------------
// ButtonHelper: frames of 0.04 s; the long press fires at 0.6 s.

class ButtonHelperTest : public ButtonFixture {
 public:
  void SetUp() override {
    ButtonFixture::SetUp();
    button = face->sceneObject()->AddComponent<Button>();
    button->onClick().AddListener([this] { ++otherClicks; });  // a listener the helper takes over
    helper = face->sceneObject()->AddComponent<ButtonHelper>();
    helper->SetCallBack([this] { calls.push_back(Time::frameCount()); });
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) FrameDriver::Step(0.04f);
  }
  Button* button = nullptr;
  ButtonHelper* helper = nullptr;
  std::vector<int> calls;  // frame numbers of the calls
  int otherClicks = 0;
};

TEST_F(ButtonHelperTest, ATapCallsOnceAndAHoldRepeatsEveryTenthOfASecond) {
  EXPECT_EQ(helper->button(), button);
  Down();
  Frames(2);
  Up();
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(otherClicks, 0);

  calls.clear();
  const int start = Time::frameCount();
  Down();
  Frames(25);  // 1 s
  // The long press starts at frame 15 (0.6 s): repeats from the next frame,
  // then every third frame (0.12 s > 0.1 s > 0.08 s).
  EXPECT_EQ(calls, (std::vector<int>{start + 16, start + 19, start + 22, start + 25}));
  Up();  // the release over the button clicks once more
  EXPECT_EQ(calls.size(), 5u);
  Frames(10);
  EXPECT_EQ(calls.size(), 5u);

  // A second hold starts its repeats afresh.
  calls.clear();
  Down();
  Frames(16);
  EXPECT_EQ(calls.size(), 1u);
  Up(false);  // released off the button: no extra click
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ButtonHelperTest, HidingAHeldButtonStopsTheRepeats) {
  Down();
  Frames(20);
  const std::size_t before = calls.size();
  EXPECT_GT(before, 0u);
  face->sceneObject()->SetActive(false);  // the release never reaches it now
  Frames(50);
  EXPECT_EQ(calls.size(), before);
  Up();
  face->sceneObject()->SetActive(true);
  Frames(50);
  EXPECT_EQ(calls.size(), before);
}

TEST_F(ButtonHelperTest, WithoutCallBackNothingHappensAndDestructionLeavesTheRelay) {
  helper->SetCallBack(nullptr);
  UpdateManager* relay = UpdateManager::Instance();
  const std::size_t listeners = relay->UpdateListenerCount();
  Down();
  Frames(30);
  Up();
  Down();
  Up();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(otherClicks, 0);

  Object::DestroyImmediate(helper);
  EXPECT_EQ(relay->UpdateListenerCount(), listeners - 1);
  Frames(2);
}

}  // namespace
