/*
 * Plays pointer presses on a button and checks the feedback ButtonEffect gives: the face shrinks
 * to nine tenths while pressed, grows back on release, and a clip is played for the release. Sound
 * goes through a static hook that the fixture replaces with a recorder, so clip names can be
 * compared without audio. Time advances through Frames, in steps of 0.02 seconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ui/widgets/ButtonEffect.h"
#include "platform/ui/controls/Button.h"
#include "tests/support/UITestSupport.h"

using namespace Engine;

using namespace ZEL::Core::UI::Widgets;

namespace {

class ButtonEffectTest : public UITest::UIFixture {
 public:
  void SetUp() override {
    // The base fixture is set up first because Root() is used on the next line.
    UIFixture::SetUp();
    face = AddBox("Button", Root(), {}, {200, 100});
    button = face->sceneObject()->AddComponent<Button>();
    button->onClick().AddListener([this] { ++clicks; });
    effect = face->sceneObject()->AddComponent<ButtonEffect>();
    ButtonEffect::SetPlayOneShot([this](const std::string& clip) { played.push_back(clip); });
  }
  void TearDown() override {
    // The hook is static and its lambda captures this fixture, so it has to be cleared before the
    // fixture is destroyed.
    ButtonEffect::SetPlayOneShot(nullptr);
    UIFixture::TearDown();
  }
  Vector3 Scale() const { return face->transform()->localScale(); }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) FrameDriver::Step(0.02f);
  }
  static void ExpectScale(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
  }

  UITest::Box* face = nullptr;
  Button* button = nullptr;
  ButtonEffect* effect = nullptr;
  std::vector<std::string> played;
  int clicks = 0;
};

TEST_F(ButtonEffectTest, MirroredButtonShrinksWhilePressedAndGrowsBackEvenWhenPaused) {
  face->transform()->SetLocalScale(Vector3(-1, 1, 1));
  Time::SetTimeScale(0.0f);  // the feedback plays in real time
  EventSystem::PointerDown(0, At({0, 0}));
  Frames(3);
  const Vector3 mid = Scale();
  // After 3 frames, 0.06 seconds, x lies between -1 and -0.9, which shows a gradual change. After
  // 8 frames, 0.16 seconds, it has arrived. The sign is kept, so a mirrored button stays mirrored.
  EXPECT_LT(mid.x, -0.9f);
  EXPECT_GT(mid.x, -1.0f);
  Frames(5);
  ExpectScale(Scale(), {-0.9f, 0.9f, 0});

  EventSystem::PointerUp(0, At({0, 0}));
  Frames(8);
  ExpectScale(Scale(), {-1, 1, 0});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(played, (std::vector<std::string>{"SFX/Interactive2.mp3"}));

  // A quick tap: the release takes over from the press at once.
  EventSystem::PointerDown(0, At({0, 0}));
  // Two frames are 0.04 seconds, so the release comes while the button is still shrinking.
  Frames(2);
  EventSystem::PointerUp(0, At({0, 0}));
  Frames(8);
  ExpectScale(Scale(), {-1, 1, 0});
  // The shrunken button still takes taps.
  EXPECT_EQ(clicks, 2);
  // The time scale is static state, so it is put back for the tests that follow.
  Time::SetTimeScale(1.0f);
}

TEST_F(ButtonEffectTest, SoundFollowsTheSoundType) {
  struct Case {
    SoundType type;
    const char* clip;  // "" for none
  };
  for (const Case& c : {Case{SoundType::None, ""}, Case{SoundType::Inter1, "SFX/Interactive1.mp3"},
                        Case{SoundType::Inter5, "SFX/Interactive5.mp3"}}) {
    played.clear();
    effect->SetSoundType(c.type);
    EventSystem::PointerDown(0, At({0, 0}));
    EXPECT_TRUE(played.empty());  // the press is silent
    EventSystem::PointerUp(0, At({0, 0}));
    Frames(8);
    ExpectScale(Scale(), {1, 1, 0});
    // An empty clip string stands for no sound and turns into an empty list; otherwise exactly one
    // clip is expected per tap.
    EXPECT_EQ(played, *c.clip ? std::vector<std::string>{c.clip} : std::vector<std::string>{});
  }
  // Without the audio layer's hook the feedback is silent and harmless.
  ButtonEffect::SetPlayOneShot(nullptr);
  EventSystem::PointerDown(0, At({0, 0}));
  EventSystem::PointerUp(0, At({0, 0}));
  Frames(8);
  ExpectScale(Scale(), {1, 1, 0});
}

TEST_F(ButtonEffectTest, WithoutAButtonNothingMoves) {
  auto* bare = AddBox("Bare", Root(), {0, 400}, {200, 100});
  bare->sceneObject()->AddComponent<ButtonEffect>();
  EventSystem::PointerDown(0, At({0, -400}));  // screen y grows upwards
  Frames(8);
  EventSystem::PointerUp(0, At({0, -400}));
  Frames(8);
  // z is still 1 here, whereas a played effect leaves it at 0, so this also shows that the scale
  // was never written.
  ExpectScale(bare->transform()->localScale(), {1, 1, 1});
  EXPECT_TRUE(played.empty());
}

}  // namespace
