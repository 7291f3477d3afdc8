/*
 * Checks the timed behaviour of particle systems and animators, and sorting layers on a renderer.
 * Time moves only through Steps, in quarter-second frames, so the delays, durations and state
 * lengths used here fall exactly on frame boundaries. Particle tests follow playing, emitting and
 * alive as separate conditions, while the animator test drives states by trigger, bool and
 * play-through and then checks the whole history.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/render/Renderers.h"
#include "tests/support/FreshWorld.h"

using namespace Engine;

namespace {

class RenderersTest : public ZelTest::FreshWorld {
 protected:
  static void Steps(int n) {
    // A quarter is exact in binary floating point, so repeated steps add up without rounding.
    for (int i = 0; i < n; ++i) FrameDriver::Step(0.25f);
  }
};

TEST_F(RenderersTest, ParticleSystemWaitsEmitsAndDiesOut) {
  auto o = SceneObject::Create("Effect");
  // Kept inactive while it is configured, so that play on awake starts with these settings.
  o->SetActive(false);
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->SetDuration(2);
  ps->SetLoop(false);
  ps->SetStartDelay(1);
  ps->SetStartLifetime(0.5f);
  EXPECT_FALSE(ps->isPlaying());
  o->SetActive(true);  // plays on awake
  ASSERT_TRUE(ps->isPlaying());
  Steps(3);  // within the delay
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting());
  Steps(1);
  EXPECT_TRUE(ps->isEmitting());
  // Now 2.75 s after the start; less the 1 s delay, emission has run for 1.75 s of its 2 s.
  Steps(7);
  EXPECT_TRUE(ps->isEmitting());
  Steps(1);  // emission ends at 2 s; the last particles live on 0.5 s
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());
  Steps(1);
  EXPECT_TRUE(ps->isPlaying());
  // Half a second after emission ended, the last particles' lifetime is used up.
  Steps(1);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isStopped());
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(RenderersTest, ParticleSystemStopAndClearReachChildren) {
  auto parent = SceneObject::Create("Effect");
  auto* root = parent->AddComponent<ParticleSystem>();
  auto child = SceneObject::Create("Sparks");
  // Inactive until play on awake is switched off; otherwise it could start by itself and the check
  // below would prove nothing.
  child->SetActive(false);
  child->SetParent(parent.get(), false);
  auto* sparks = child->AddComponent<ParticleSystem>();
  sparks->SetPlayOnAwake(false);
  child->SetActive(true);
  EXPECT_FALSE(sparks->isPlaying());
  root->Play();  // with children
  EXPECT_TRUE(sparks->isPlaying());
  Steps(2);
  root->Stop();  // stops emitting; particles live out
  EXPECT_FALSE(root->isPlaying());
  EXPECT_FALSE(sparks->isPlaying());
  EXPECT_TRUE(root->IsAlive());
  // Passing false limits the call to the root, so the child's particles keep the root alive.
  root->Clear(false);
  EXPECT_TRUE(root->IsAlive());  // the child still has particles
  root->Clear();
  EXPECT_FALSE(root->IsAlive());
  root->Play(false);
  root->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_TRUE(root->isStopped());
  // A looping system wraps its clock.
  root->SetDuration(1);
  root->Play(false);
  // Five frames make 1.25 s, which wraps to 0.25 s at a duration of 1 s.
  Steps(5);
  EXPECT_TRUE(root->isPlaying());
  EXPECT_FLOAT_EQ(root->time(), 0.25f);
}

TEST_F(RenderersTest, AnimatorFollowsTriggersBoolsAndStateEnds) {
  auto o = SceneObject::Create("Pet");
  auto* a = o->AddComponent<Animator>();
  // The first state added is the one the animator starts in.
  a->AddState("Idle", 1, true);
  a->AddState("Hit", 0.5f);
  a->AddState("Dead", 2);
  a->AddTriggerTransition("Idle", "Hit", "hit");
  a->AddExitTransition("Hit", "Idle");
  // The empty source name ties the transition to no particular state; below it is taken from Idle.
  a->AddBoolTransition("", "Dead", "dead", true);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

  a->SetTrigger("hit");
  Steps(1);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Hit"));
  EXPECT_FALSE(a->GetTrigger("hit"));  // consumed
  Steps(1);
  // The frame that took the transition did not advance the new state, so only one frame counts:
  // 0.25 / 0.5 = 0.5.
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  Steps(1);  // played through: back to idle
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

  // At double speed one 0.25 s frame covers the whole 0.5 s of Hit.
  a->SetSpeed(2);
  a->Play("Hit");
  Steps(1);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

  {
    LogCapture log;
    a->Play("Nope");  // not a state: refused
    EXPECT_TRUE(log.Contains(LogType::Warning, "state 'Nope' could not be found"));
  }
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  a->SetBool("dead", true);
  Steps(2);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Dead"));
  // The refused state leaves no entry, and Dead appears once although its bool stays true for a
  // second frame.
  EXPECT_EQ(a->stateHistory(), (std::vector<std::string>{"Idle", "Hit", "Idle", "Hit", "Idle", "Dead"}));
}

TEST_F(RenderersTest, RendererSortingByLayerName) {
  auto o = SceneObject::Create("Quad");
  auto* r = o->AddComponent<SpriteRenderer>();
  r->SetSortingLayerName("UITips");
  r->SetSortingOrder(3);
  EXPECT_EQ(r->sortingLayerName(), "UITips");
  EXPECT_EQ(r->sortingLayerID(), 107);
  // An unknown name falls back to 0 rather than keeping the previous layer.
  r->SetSortingLayerName("NoSuchLayer");
  EXPECT_EQ(r->sortingLayerID(), 0);
}

}  // namespace
