/*
 * Tests a loading screen whose bar, walking figure and tip text follow a progress value. Build
 * creates a wired screen; the tests then either report progress through SetFill or run
 * UpdateLoadingTime as a routine that fills the bar by itself. The two are linked: once progress
 * has been reported, the routine ends without touching the bar.
 */
#include <gtest/gtest.h>

#include "framework/ui/widgets/UILoadingComponent.h"
#include "platform/Engine.h"
#include "tests/support/LayoutTestSupport.h"

namespace {

using App::Runtime::View::UILoadingComponent;

class UILoadingComponentTest : public LayoutTest::UiFixture {
 protected:
  // Builds the screen inactive, wires the fields as a template would, then
  // activates it so that its set-up runs with them.
  UILoadingComponent* Build(float speedFactor = 1.0f) {
    auto* root = LayoutTest::AddRect("Loading", rootRect);
    root->sceneObject()->SetActive(false);
    auto* fill = LayoutTest::AddRect("SliderFg", root)->sceneObject()->AddComponent<Engine::Image>();
    auto* person = LayoutTest::AddRect("Person", root);
    // The odd y and z let the SetFill test show that y is kept at 33 while z is forced to 0.
    person->SetLocalPosition({0, 33, 5});
    auto* anim = LayoutTest::AddRect("Walk", person)->sceneObject()->AddComponent<Engine::Animator>();
    auto* tips = LayoutTest::AddRect("TextTipsDown", root)->sceneObject()->AddComponent<Engine::Text>();
    auto* ageBtn = LayoutTest::AddRect("AgeBtn", root)->sceneObject()->AddComponent<Engine::Button>();
    auto* ageFitter = LayoutTest::AddRect("AgeFitter", root);
    // Starts hidden, so the click on AgeBtn has to be what shows it.
    ageFitter->sceneObject()->SetActive(false);
    auto* ageClose = LayoutTest::AddRect("AgeCloseBtn", ageFitter)->sceneObject()->AddComponent<Engine::Button>();
    auto* c = root->sceneObject()->AddComponent<UILoadingComponent>();
    c->siderFg = Engine::Share(fill);
    c->transBarPersonRoot = Engine::Share(static_cast<Engine::Transform*>(person));
    c->animPersonBar = Engine::Share(anim);
    c->textTipsDown = Engine::Share(tips);
    c->AgeBtn = Engine::Share(ageBtn);
    c->AgeFitter = Engine::Share(ageFitter->sceneObject());
    c->AgeCloseBtn = Engine::Share(ageClose);
    c->speedFactor = speedFactor;
    root->sceneObject()->SetActive(true);
    return c;
  }
  static float FillX(UILoadingComponent* c) { return c->siderFg->transform()->localScale().x; }
  static Engine::Vector3 Person(UILoadingComponent* c) { return c->transBarPersonRoot->localPosition(); }
};

TEST_F(UILoadingComponentTest, SetUpEmptiesTheBarAndShowsTheFirstTip) {
  UILoadingComponent* c = Build(2.0f);
  EXPECT_FLOAT_EQ(FillX(c), 0.0f);
  EXPECT_EQ(c->textTipsDown->text(), "正在聚集灵气…");
  EXPECT_FLOAT_EQ(c->animPersonBar->speed(), 0.15f);
  c->AgeBtn->onClick().Invoke();
  EXPECT_TRUE(c->AgeFitter->activeSelf());
  c->AgeCloseBtn->onClick().Invoke();
  EXPECT_FALSE(c->AgeFitter->activeSelf());
}

TEST_F(UILoadingComponentTest, SetFillMovesBarFigureAndTip) {
  struct Case {
    float value;
    const char* info;
    float fill, personX;
    const char* tip;
    bool walking;
  };
  // The figure's x runs from -512 at empty to 480 at full: 0.5 gives -512 + 0.5 * 992 = -16.
  // Outside 0 to 1 the figure stops at the ends, but the bar's scale takes the raw value, such as
  // 1.2. At 0.995 the tip already reads as complete, the info text is dropped and the walking
  // animation is hidden.
  const Case cases[] = {
      {0.5f, "12/30", 0.5f, -16.0f, "资源加载中：12/30", true},
      {0.995f, "", 0.995f, -512.0f + 0.995f * 992.0f, "资源加载完成", false},
      {1.2f, "x", 1.2f, 480.0f, "资源加载完成", false},
      {-0.5f, "y", -0.5f, -512.0f, "资源加载中：y", true},
  };
  for (const auto& k : cases) {
    // A new screen for each case keeps the call count at 1 and the figure free of earlier moves.
    UILoadingComponent* c = Build();
    c->SetFill(k.value, k.info);
    EXPECT_FLOAT_EQ(FillX(c), k.fill) << k.value;
    EXPECT_NEAR(Person(c).x, k.personX, 1e-3f) << k.value;
    EXPECT_FLOAT_EQ(Person(c).y, 33.0f);
    EXPECT_FLOAT_EQ(Person(c).z, 0.0f);
    EXPECT_EQ(c->textTipsDown->text(), k.tip) << k.value;
    EXPECT_EQ(c->animPersonBar->sceneObject()->activeSelf(), k.walking) << k.value;
    EXPECT_EQ(c->callSetFill(), 1);
    EXPECT_TRUE(c->isFirstRequest());
  }
}

TEST_F(UILoadingComponentTest, FallbackFillsOverTwoSecondsUnlessProgressCame) {
  UILoadingComponent* c = Build();
  Engine::RoutineHandle h = Engine::StartRoutine(c, c->UpdateLoadingTime());
  for (int i = 0; i < 50; ++i) Engine::FrameDriver::Step(0.02f);  // one second
  EXPECT_TRUE(h.IsRunning());
  // One of two seconds gives half a bar. A 0.02 s frame is worth 0.01 of it, so the tolerance
  // allows for about three frames.
  EXPECT_NEAR(FillX(c), 0.5f, 0.03f);
  // Brings the total to 2.2 s, enough for the routine to end by itself.
  for (int i = 0; i < 60; ++i) Engine::FrameDriver::Step(0.02f);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_NEAR(FillX(c), 1.0f, 0.02f);
  EXPECT_NEAR(Person(c).x, 480.0f, 1e-3f);

  UILoadingComponent* reported = Build();
  // Reported before the routine starts, so the routine must finish within two frames and leave the
  // bar at 0.3.
  reported->SetFill(0.3f, "1/3");
  Engine::RoutineHandle h2 = Engine::StartRoutine(reported, reported->UpdateLoadingTime());
  Engine::FrameDriver::Step(0.02f);
  Engine::FrameDriver::Step(0.02f);
  EXPECT_FALSE(h2.IsRunning());
  EXPECT_FLOAT_EQ(FillX(reported), 0.3f);
}

TEST_F(UILoadingComponentTest, ShowUIShowsTheBarParts) {
  UILoadingComponent* c = Build();
  // Added after set-up and assigned to no field, so ShowUI has to find it among the screen's
  // children when it is called.
  auto* bg = LayoutTest::AddRect("SliderBg", c->transform());
  bg->sceneObject()->SetActive(false);
  c->textTipsDown->sceneObject()->SetActive(false);
  c->ShowUI();
  EXPECT_TRUE(bg->sceneObject()->activeSelf());
  EXPECT_TRUE(c->textTipsDown->sceneObject()->activeSelf());
}

}  // namespace
