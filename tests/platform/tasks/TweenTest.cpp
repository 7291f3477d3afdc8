/*
 * Drives tweens through FrameDriver by hand, mostly in frames of 0.1 s, and checks the values they
 * leave on transforms, a component property or a setter lambda. Since time moves only when a test
 * steps it, each expected number follows from frames run, duration and ease. The easing curves are
 * checked first, on their own; the rest covers clocks, delays, loops, sequences, killing, lost
 * targets, shakes and counting. Tweens live in global state shared by the tests, so the fixture
 * resets the driver before and after each one that uses it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/tasks/Tween.h"

using namespace Engine;

namespace {

// A component with a property, for the getter/setter tweens.
class Dial : public ComponentOf<Dial> {
 public:
  float value() const { return _value; }
  void SetValue(float v) { _value = v; }

 private:
  float _value = 0;
};

class TweenTest : public ::testing::Test {
 protected:
  // The reset comes first, so that the panel is created in the fresh world and not dropped with
  // the old one.
  void SetUp() override {
    FrameDriver::Reset();
    obj = SceneObject::Create("panel");
    t = obj->transform();
  }
  void TearDown() override {
    FrameDriver::Reset();
    // One test stops game time; without this line the scale of 0 could carry over into the next
    // test.
    Time::SetTimeScale(1);
  }
  static void Step(int frames = 1, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) FrameDriver::Step(dt);
  }
  std::shared_ptr<SceneObject> obj;
  // Raw pointer taken from obj, so it is good only while the panel exists; a test that calls
  // FrameDriver::Reset must not read through it afterwards.
  Transform* t = nullptr;
};

TEST(TweenEase, CurvesStartAtZeroEndAtOneAndHaveTheirShape) {
  // Walks the enum by number, so an ease declared after InOutBounce would go unchecked. Both ends
  // are compared exactly, because a finished tween has to land on its end value without rounding
  // error.
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    EXPECT_EQ(Tweens::Evaluate(static_cast<Ease>(e), 0), 0.0f) << e;
    EXPECT_EQ(Tweens::Evaluate(static_cast<Ease>(e), 1), 1.0f) << e;
  }
  struct Point {
    Ease ease;
    float t, v;
  };
  // Expected values come from the textbook formulas: OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75,
  // InOutQuad at 0.25 is 2 * 0.0625 = 0.125, and OutExpo at 0.5 is 1 - 2^-5. OutBounce at 1 / 2.75
  // is the moment of its first touch, where the value is already 1.
  for (auto p : {Point{Ease::Linear, 0.3f, 0.3f}, Point{Ease::OutQuad, 0.5f, 0.75f}, Point{Ease::InQuad, 0.5f, 0.25f},
                 Point{Ease::InOutQuad, 0.25f, 0.125f}, Point{Ease::InOutQuad, 0.75f, 0.875f},
                 Point{Ease::InCubic, 0.5f, 0.125f}, Point{Ease::OutCubic, 0.5f, 0.875f},
                 Point{Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)}, Point{Ease::OutExpo, 0.5f, 1 - 1.0f / 32},
                 Point{Ease::OutBounce, 1 / 2.75f, 1.0f}, Point{Ease::InOutSine, 0.5f, 0.5f},
                 Point{Ease::InOutBack, 0.5f, 0.5f}, Point{Ease::InOutElastic, 0.5f, 0.5f}}) {
    EXPECT_NEAR(Tweens::Evaluate(p.ease, p.t), p.v, 1e-5f) << static_cast<int>(p.ease) << " at " << p.t;
  }
  // Back overshoots with the standard 1.70158: OutBack peaks 10% past the end.
  float peak = 0, low = 0;
  for (int i = 0; i <= 1000; ++i) {
    peak = std::max(peak, Tweens::Evaluate(Ease::OutBack, i / 1000.0f));
    low = std::min(low, Tweens::Evaluate(Ease::InBack, i / 1000.0f));
  }
  EXPECT_NEAR(peak, 1.1f, 1e-4f);
  EXPECT_NEAR(low, -0.1f, 1e-4f);
}

TEST_F(TweenTest, AnUnscaledOutBackScaleReachesItsEndAtTimeScaleZero) {
  Time::SetTimeScale(0);
  t->SetLocalScale(Vector3(0.5f, 0.5f, 0.5f));
  bool done = false;
  auto tw = Tweens::Scale(t, 1.0f, 0.3f).SetEase(Ease::OutBack).SetUnscaledTime().OnComplete([&] { done = true; });
  Step(2);
  // After 0.2 of 0.3 s OutBack gives about 1.089, so the scale is 0.5 + 0.5 * 1.089, or about
  // 1.04.
  EXPECT_GT(t->localScale().x, 1.0f);  // overshooting on the way
  EXPECT_FALSE(done);
  Step();
  EXPECT_EQ(t->localScale(), Vector3(1, 1, 1));
  EXPECT_TRUE(done);
  EXPECT_FALSE(tw.IsActive());

  // The same tween in game time does not move while the game is paused.
  t->SetLocalScale(Vector3(0.5f, 0.5f, 0.5f));
  Tweens::Scale(t, 1.0f, 0.3f);
  Step(5);
  EXPECT_EQ(t->localScale(), Vector3(0.5f, 0.5f, 0.5f));
}

TEST_F(TweenTest, DefaultEaseDelayAndStartValueTakenWhenItStarts) {
  auto tw = Tweens::LocalMoveY(t, 100, 0.4f).SetDelay(0.2f);
  t->SetLocalPosition(Vector3(5, 20, 0));  // set after the tween was made: still its start
  Step(2);
  EXPECT_FLOAT_EQ(t->localPosition().y, 20);
  Step(2);  // half way: OutQuad gives three quarters
  // From the late start of 20 this is 20 + 0.75 * 80 = 80. Had the start been read when the tween
  // was made, at y = 0, it would be 75.
  EXPECT_NEAR(t->localPosition().y, 80, 1e-3);
  EXPECT_FLOAT_EQ(t->localPosition().x, 5);
  Step(2);
  EXPECT_FLOAT_EQ(t->localPosition().y, 100);
  EXPECT_TRUE(tw.IsComplete());
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
  std::vector<float> values;
  // A frame covers half of a 0.2 s loop, and the setter runs once per frame, so four frames record
  // both loops in full.
  auto tw = Tweens::Float(0, 1, 0.2f, [&](float v) { values.push_back(v); }).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  Step(4);
  ASSERT_EQ(values.size(), 4u);
  EXPECT_NEAR(values[0], 0.5f, 1e-5f);
  EXPECT_NEAR(values[1], 1.0f, 1e-5f);  // the turn: the second loop runs back
  EXPECT_NEAR(values[2], 0.5f, 1e-5f);
  EXPECT_EQ(values[3], 0.0f);  // a yoyo of two loops ends where it began
  EXPECT_TRUE(tw.IsComplete());

  values.clear();
  auto forever = Tweens::Float(0, 1, 0.2f, [&](float v) { values.push_back(v); }).SetEase(Ease::Linear).SetLoops(-1);
  Step(10);
  EXPECT_TRUE(forever.IsActive());
  // Ten frames are five whole loops, yet the tween is still active: only a kill ends it.
  forever.Kill(true);  // completing an endless tween stops it at its end
  EXPECT_EQ(values.back(), 1.0f);
}

TEST_F(TweenTest, ASequencePlaysItsPartsInOrderAndItsCallbackFiresOnce) {
  // A toast: rise and appear together, stay, rise further and vanish, drop back.
  auto dial = obj->AddComponent<Dial>();
  int callbacks = 0, completes = 0;
  std::vector<std::string> order;
  Sequence s = Tweens::NewSequence();
  // Join starts a part together with the one appended before it, so the timeline is: first rise 0
  // to 0.5 s, pause to 1.5 s, second rise to 2.0 s, then the zero-length drop and the callback,
  // both at 2.0 s. Joined parts add nothing to the duration.
  s.Append(Tweens::LocalMoveY(t, 90, 0.5f).SetEase(Ease::Linear))
      .Join(Tweens::Property(dial, &Dial::value, &Dial::SetValue, 1.0f, 0.5f).SetEase(Ease::Linear))
      .AppendInterval(1.0f)
      .Append(Tweens::LocalMoveY(t, 180, 0.5f).SetEase(Ease::Linear))
      .Join(Tweens::Property(dial, &Dial::value, &Dial::SetValue, 0.0f, 0.5f).SetEase(Ease::Linear))
      .Append(Tweens::LocalMoveY(t, 0, 0).OnComplete([&] { order.push_back("dropped"); }))
      .AppendCallback([&] {
        ++callbacks;
        order.push_back("callback");
      })
      .OnComplete([&] {
        ++completes;
        order.push_back("complete");
      });
  EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
  Step(3);
  // 0.3 s of a 0.5 s linear part is 0.6 of the way: 0.6 * 90 = 54.
  EXPECT_NEAR(t->localPosition().y, 54, 1e-3);
  EXPECT_NEAR(dial->value(), 0.6f, 1e-5f);
  Step(10);  // 1.3 s: holding
  EXPECT_FLOAT_EQ(t->localPosition().y, 90);
  EXPECT_FLOAT_EQ(dial->value(), 1.0f);
  Step(5);  // the second rise starts from where the first ended
  // At 1.8 s the second rise is 0.6 done: 90 + 0.6 * 90 = 144, while the dial falls from 1 to 0.4.
  EXPECT_NEAR(t->localPosition().y, 144, 1e-3);
  EXPECT_NEAR(dial->value(), 0.4f, 1e-5f);
  EXPECT_EQ(callbacks, 0);
  Step(2);
  EXPECT_FLOAT_EQ(t->localPosition().y, 0);
  // All three fall due in the same frame, so their order has to come from the sequence and not
  // from time.
  EXPECT_EQ(order, (std::vector<std::string>{"dropped", "callback", "complete"}));
  Step(5);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0u);

  // Only callbacks: all run in the first update, once.
  int n = 0;
  Tweens::NewSequence().AppendCallback([&] { ++n; }).AppendCallback([&] { ++n; });
  Step(3);
  EXPECT_EQ(n, 2);
}

TEST_F(TweenTest, KillLeavesOrCompletesTheValue) {
  auto other = SceneObject::Create("other")->transform();
  bool completed = false;
  Tweens::LocalMoveX(t, 10, 1.0f).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
  Tweens::LocalMoveX(other, 10, 1.0f).SetEase(Ease::Linear);
  Step(3);
  const float x = t->localPosition().x;
  EXPECT_NEAR(x, 3, 1e-4);
  // Kill by target returns how many tweens it ended; the move on the other transform is not
  // counted.
  EXPECT_EQ(Tweens::Kill(t), 1);
  Step(3);
  EXPECT_EQ(t->localPosition().x, x);  // stays where it was
  EXPECT_FALSE(completed);
  EXPECT_FALSE(Tweens::IsTweening(t));
  EXPECT_TRUE(Tweens::IsTweening(other));  // another target is untouched

  Tweens::Scale(t, 2.0f, 1.0f).OnComplete([&] { completed = true; });
  Step();
  // The flag is still false from the plain kill above, so only this completing kill can set it.
  // The count is 1 because the killed move no longer belongs to the target.
  EXPECT_EQ(Tweens::Kill(t, true), 1);
  EXPECT_EQ(t->localScale(), Vector3(2, 2, 2));
  EXPECT_TRUE(completed);

  // Killing a sequence with completion runs its remaining parts and calls.
  int calls = 0;
  auto s = Tweens::NewSequence();
  s.Append(Tweens::LocalMoveY(t, 50, 1.0f)).AppendCallback([&] { ++calls; });
  Step();
  s.Kill(true);
  EXPECT_FLOAT_EQ(t->localPosition().y, 50);
  EXPECT_EQ(calls, 1);
  // A second kill finds the sequence over and must not run the callback again.
  s.Kill(true);
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, ATweenDiesSilentlyWithItsTarget) {
  LogCapture log;
  auto o = SceneObject::Create("gone");
  auto tw = Tweens::Move(o->transform(), Vector3(1, 2, 3), 1.0f);
  Step();
  Object::DestroyImmediate(o.get());
  o.reset();  // the transform is freed: the tween must not touch it
  Step(3);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_EQ(log.Count(LogType::Exception), 0u);
}

TEST_F(TweenTest, PartsAreCheckedWhenAdded) {
  auto s = Tweens::NewSequence();
  auto part = Tweens::LocalMoveX(t, 1, 1);
  s.Append(part);
  // The sequence refuses a part it already holds, itself, and a tween that has already played a
  // frame; a null target is refused as soon as the tween is made.
  EXPECT_THROW(s.Append(part), std::invalid_argument);  // already in a sequence
  EXPECT_THROW(s.Append(s), std::invalid_argument);
  auto played = Tweens::LocalMoveX(t, 1, 1);
  Step();
  EXPECT_THROW(s.Append(played), std::invalid_argument);
  EXPECT_THROW(Tweens::Scale(nullptr, 1.0f, 1), std::invalid_argument);
}

TEST_F(TweenTest, ResetKillsEveryTween) {
  Tweens::Scale(t, 3.0f, 1.0f);
  FrameDriver::Reset();
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, OnKillRunsWhenKilledNotWhenItCompletes) {
  int kills = 0, completes = 0;
  // Takes the handle by value: the copy refers to the same tween, so callbacks set here also fire
  // for the caller's handle.
  auto count = [&](Tween tw) { tw.OnKill([&] { ++kills; }).OnComplete([&] { ++completes; }); };
  Tween a = Tweens::LocalMoveX(t, 1, 0.2f);
  count(a);
  Step(3);  // completes by itself
  EXPECT_EQ(completes, 1);
  a.Kill();  // already over: nothing
  EXPECT_EQ(kills, 0);

  Tween b = Tweens::LocalMoveX(t, 2, 1);
  count(b);
  Step();
  b.Kill();
  b.Kill();
  EXPECT_EQ(kills, 1);
  Tween c = Tweens::LocalMoveX(t, 3, 1);
  count(c);
  // Only c is left on the target, since a completed and b was killed. Both counters go from 1 to
  // 2.
  EXPECT_EQ(Tweens::Kill(t, true), 1);  // completes, then the kill
  EXPECT_EQ(completes, 2);
  EXPECT_EQ(kills, 2);
  Tween d = Tweens::LocalMoveX(t, 4, 1);
  count(d);
  // A reset drops d without calling OnKill. TearDown resets too, after the locals of a test are
  // gone, so a callback run from there would write to dead variables.
  FrameDriver::Reset();
  EXPECT_EQ(kills, 2);
}

TEST_F(TweenTest, AShakeStaysWithinItsStrengthOnItsAxesAndEndsWhereItStarted) {
  // A fixed seed keeps whatever is drawn from Random the same on each run.
  Random::InitState(5);
  t->SetLocalPosition(Vector3(10, 20, 0));
  Tweens::ShakePosition(t, 1.0f, Vector3(40, 0, 0), 14);
  float widest = 0;
  bool moved = false;
  // Ten frames cover the 1 s shake; the two extra ones show that the position stays put
  // afterwards. Axes with zero strength are compared exactly, while x gets a little room for
  // rounding.
  for (int i = 0; i < 12; ++i) {
    Step();
    const Vector3 p = t->localPosition();
    EXPECT_EQ(p.y, 20.0f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_LE(std::fabs(p.x - 10), 40.0f + 1e-3f);
    widest = std::max(widest, std::fabs(p.x - 10));
    moved = moved || p.x != 10.0f;
  }
  EXPECT_TRUE(moved);
  EXPECT_GT(widest, 1.0f);
  EXPECT_EQ(t->localPosition(), Vector3(10, 20, 0));
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

}  // namespace

// Stands outside the unnamed namespace, whose names, TweenTest among them, stay visible in the
// rest of the file.
TEST_F(TweenTest, EndingCountLeavesOutTheLoopsForEverAndTakesAFilterOfTargets) {
  auto other = SceneObject::Create("other");
  Tweens::Scale(t, 2.0f, 0.3f);
  Tweens::LocalMoveY(other->transform(), 10, 0.5f).SetDelay(0.2f);
  Tweens::Scale(other->transform(), 2.0f, 0.2f).SetLoops(-1);
  Tweens::Float(0, 1, 0.2f, [](float) {});  // no target
  EXPECT_EQ(Tweens::ActiveCount(), 4u);
  EXPECT_EQ(Tweens::EndingCount(), 3u);
  // Matches by address, so of the three ending tweens only the panel's scale passes; the Float
  // tween has no target to match.
  const auto onPanel = [this](const Object* target) { return target == t; };
  EXPECT_EQ(Tweens::EndingCount(onPanel), 1u);
  Step(5);  // 0.5 s: the panel's scale is over, the delayed move is not
  EXPECT_EQ(Tweens::EndingCount(onPanel), 0u);
  // The delayed move runs until 0.2 + 0.5 = 0.7 s, so it is the one left at 0.5 s and is over by
  // 1.0 s.
  EXPECT_EQ(Tweens::EndingCount(), 1u);
  Step(5);
  EXPECT_EQ(Tweens::EndingCount(), 0u);
  EXPECT_EQ(Tweens::ActiveCount(), 1u) << "the loop for ever goes on";
}
