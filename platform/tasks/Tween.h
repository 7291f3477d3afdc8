#pragma once
// Tweens: values animated over time, and sequences of them.
//
//   child->SetLocalScale(Vector3(0.5f, 0.5f, 0.5f));
//   Tweens::Scale(child, 1.0f, 0.3f).SetEase(Ease::OutBack).SetUnscaledTime();
//
//   Sequence s = Tweens::NewSequence();
//   s.Append(Tweens::LocalMoveY(t, y + 90, 0.5f)).Join(fadeIn)
//    .AppendInterval(1.0f)
//    .AppendCallback([] { ... })
//    .OnComplete([] { ... });
//
//   Tweens::Kill(t);        // the values stay where they are
//   Tweens::Kill(t, true);  // jump to the end, run the completions
//
//   Tweens::ShakePosition(t, 1.0f, Vector3(20, 20, 20), 23)
//       .OnComplete(restore).OnKill(restore);  // put back however it ends
//
// Timing: a tween advances in the update point (after Update; after tasks,
// routines and timers), from the frame after the one it was made in, by the
// frame's game time, or its unscaled time with SetUnscaledTime (then it plays
// at time scale 0). It waits its delay, reads its start value when the delay
// is over, and moves to its end value over its duration along its easing
// curve (OutQuad unless set). Loops restart, or go back and forth with Yoyo;
// -1 loops for ever. At its end it sets the end value exactly, runs
// OnComplete and is gone.
//
// Targets: a tween made for an object (the transform it moves, the canvas
// group it fades) has it as target; others may be given one (SetTarget).
// A tween whose target is destroyed dies silently; Kill(target) ends the
// tweens of the target (those started directly, not the ones inside a
// sequence).
//
// Sequences play their parts on one timeline: Append puts a part after the
// others, Join beside the last appended one, AppendInterval adds a pause,
// AppendCallback a call. Set a part up before adding it; once added it
// plays only as part of the sequence, and on the sequence's clock. A
// sequence's own loops restart it (Yoyo counts as restart). Easing applies
// to tweens, not to a whole sequence.
//
// Kill (of the handle or of the target) runs the tween's OnKill after any
// completion it asked for; a tween that completes by itself, dies with its
// target or goes with FrameDriver::Reset does not.
//
// FrameDriver::Reset kills every tween without completing it. Main thread
// only. The easing curves here are the engine's own, independent of any
// easing module of the framework.
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/math/Math.h"
#include "platform/tasks/TaskScheduler.h"
#include "platform/core/Transform.h"

namespace Engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// The overshoot of the Back curves.
inline constexpr float kBackOvershoot = 1.70158f;

enum class LoopType { Restart, Yoyo };

namespace detail {

class TweenCore {
 public:
  virtual ~TweenCore() = default;

  // Settings.
  float duration = 0;  // one loop; for a sequence, its timeline
  float delay = 0;
  Ease ease = kDefaultEase;
  int loops = 1;  // -1: for ever
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  OwnerRef target;
  std::function<void()> onComplete;
  std::function<void()> onKill;

  // State.
  double elapsed = 0;
  int createdFrame = 0;
  bool started = false;
  bool complete = false;
  bool killed = false;
  bool inSequence = false;

  bool IsActive() const { return !complete && !killed; }
  // Delay plus all loops (one loop when looping for ever).
  double FullDuration() const;
  // Moves to `t` seconds after the start (delay included); completes at the end.
  void Goto(double t);
  // Jumps to the end and completes.
  void GotoEnd();

 protected:
  // Reads the start value.
  virtual void Capture() {}
  // Shows loop `loop` at position p in 0..1 of it.
  virtual void Render(int loop, double p) = 0;

 private:
  void Complete();
};

template <class V>
V TweenLerp(const V& a, const V& b, float t) {
  if constexpr (std::is_same_v<V, float>) return Mathf::LerpUnclamped(a, b, t);
  else return V::LerpUnclamped(a, b, t);
}

float EaseValue(Ease ease, double t);

template <class V>
class ValueTween final : public TweenCore {
 public:
  std::function<V()> getter;  // none: `from` is fixed
  std::function<void(const V&)> setter;
  V from{};
  V to{};

 protected:
  void Capture() override {
    if (getter) from = getter();
  }
  void Render(int loop, double p) override {
    const bool forward = loopType == LoopType::Restart || loop % 2 == 0;
    const float e = EaseValue(ease, forward ? p : 1.0 - p);
    if (e == 1.0f) setter(to);
    else if (e == 0.0f) setter(from);
    else setter(TweenLerp(from, to, e));
  }
};

class SequenceCore final : public TweenCore {
 public:
  struct Item {
    double start = 0;
    std::shared_ptr<TweenCore> tween;  // or a callback
    std::function<void()> callback;
    bool fired = false;
  };
  std::vector<Item> items;
  double lastStart = 0;  // start of the last appended part (for Join)
  int currentLoop = 0;

  void Add(std::shared_ptr<TweenCore> t, double start);

 protected:
  void Render(int loop, double p) override;

 private:
  void Advance(double tau);
};

// Makes the tween live: it starts advancing next frame.
void RegisterTween(const std::shared_ptr<TweenCore>& t);

// The target of a shortcut tween; throws std::invalid_argument for none.
template <class T>
T* Checked(T* t) {
  if (t == nullptr) throw std::invalid_argument("no target to tween");
  return t;
}

}  // namespace detail

// Settings and control shared by tweens and sequences. Setters return the
// handle for chaining; a default-made handle refers to nothing.
template <class Self>
class TweenHandle {
 public:
  Self& SetDelay(float seconds) {
    Core().delay = seconds > 0 ? seconds : 0;
    return self();
  }
  // loops: how many times to play (-1: for ever).
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    Core().loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    Core().loopType = type;
    return self();
  }
  // Plays by unscaled time (also at time scale 0).
  Self& SetUnscaledTime(bool unscaled = true) {
    Core().unscaled = unscaled;
    return self();
  }
  Self& SetTarget(const Object* target) {
    Core().target = detail::OwnerRef(target);
    return self();
  }
  Self& OnComplete(std::function<void()> fn) {
    Core().onComplete = std::move(fn);
    return self();
  }
  // Runs when the tween is ended by Kill (see the top of this file).
  Self& OnKill(std::function<void()> fn) {
    Core().onKill = std::move(fn);
    return self();
  }

  // Ends the tween: values stay, or with `complete` it jumps to its end and
  // runs its completions first.
  void Kill(bool complete = false) {
    if (!_core || !_core->IsActive()) return;
    auto core = _core;  // a callback may drop the handle
    if (complete) core->GotoEnd();
    core->killed = true;
    if (core->onKill) {
      auto fn = core->onKill;  // the callback may replace itself
      fn();
    }
  }
  // Not yet completed or killed.
  bool IsActive() const { return _core && _core->IsActive(); }
  bool IsComplete() const { return _core && _core->complete; }
  float Duration() const { return _core ? _core->duration : 0.0f; }
  explicit operator bool() const { return static_cast<bool>(_core); }

  // Internal.
  const std::shared_ptr<detail::TweenCore>& core() const { return _core; }

 protected:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<detail::TweenCore> c) : _core(std::move(c)) {}
  detail::TweenCore& Core() const {
    if (!_core) throw std::logic_error("no tween");
    return *_core;
  }
  Self& self() { return static_cast<Self&>(*this); }
  std::shared_ptr<detail::TweenCore> _core;
};

class Tween : public TweenHandle<Tween> {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> c) : TweenHandle(std::move(c)) {}
  Tween& SetEase(Ease ease) {
    Core().ease = ease;
    return *this;
  }
};

class Sequence : public TweenHandle<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<detail::SequenceCore> c) : TweenHandle(std::move(c)) {}

  // After everything added so far.
  template <class X>
  Sequence& Append(const TweenHandle<X>& part) {
    auto& s = Seq();
    s.Add(Part(part), s.duration);
    return *this;
  }
  // Beside the last appended part (at its start).
  template <class X>
  Sequence& Join(const TweenHandle<X>& part) {
    auto& s = Seq();
    s.Add(Part(part), s.lastStart);
    return *this;
  }
  // At `time` seconds into the sequence.
  template <class X>
  Sequence& Insert(float time, const TweenHandle<X>& part) {
    Seq().Add(Part(part), time > 0 ? time : 0);
    return *this;
  }
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);

 private:
  detail::SequenceCore& Seq() const { return static_cast<detail::SequenceCore&>(Core()); }
  template <class X>
  std::shared_ptr<detail::TweenCore> Part(const TweenHandle<X>& part) const {
    auto c = part.core();
    if (!c) throw std::invalid_argument("no tween");
    if (c == _core) throw std::invalid_argument("a sequence cannot contain itself");
    if (c->inSequence) throw std::invalid_argument("the tween is already in a sequence");
    if (!c->IsActive() || c->started) throw std::invalid_argument("the tween has already played");
    return c;
  }
};

namespace Tweens {

template <class G>
using ValueOf = std::decay_t<std::invoke_result_t<G&>>;

// Tweens any value from what `getter` reads when the tween starts to `end`,
// writing through `setter`. Values: float, Vector2, Vector3, Vector4, Color.
template <class G, class S>
Tween To(G getter, S setter, ValueOf<G> end, float duration) {
  using V = ValueOf<G>;
  auto t = std::make_shared<detail::ValueTween<V>>();
  t->getter = std::move(getter);
  t->setter = std::move(setter);
  t->to = end;
  t->duration = duration > 0 ? duration : 0;
  detail::RegisterTween(t);
  return Tween(t);
}
// A float from `from` to `to`, written through `setter`.
Tween Float(float from, float to, float duration, std::function<void(float)> setter);

// Transforms (the transform is the target).
Tween LocalMove(Transform* t, const Vector3& end, float duration);
Tween LocalMoveX(Transform* t, float x, float duration);
Tween LocalMoveY(Transform* t, float y, float duration);
Tween Move(Transform* t, const Vector3& end, float duration);  // world position
Tween Scale(Transform* t, const Vector3& end, float duration);
Tween Scale(Transform* t, float end, float duration);  // the same on every axis
// Shakes the local position about where it is when the tween starts and
// ends there: round(vibrato * duration) moves (at least 2), each to an
// offset of up to `strength` per axis in a direction turned up to
// `randomness` degrees (0..180) away from the opposite of the last one,
// growing smaller towards the end with fadeOut; snapping rounds to whole
// units. Directions come from Random (the engine's generator). Linear
// unless another easing is set.
Tween ShakePosition(Transform* t, float duration, const Vector3& strength, int vibrato = 10, float randomness = 90,
                    bool snapping = false, bool fadeOut = true);

// The anchored-position and fade shortcuts of UI elements are in
// platform/ui/UITweens.h.

// A tween of a property of a target object: a getter and a setter member,
// for one-liners such as Property(group, &CanvasGroup::alpha,
// &CanvasGroup::SetAlpha, 0.0f, 0.5f).
template <class O, class V, class Get, class Set>
Tween Property(O* target, Get get, Set set, V end, float duration) {
  return To([target, get] { return static_cast<V>((target->*get)()); },
            [target, set](const V& v) { (target->*set)(v); }, end, duration)
      .SetTarget(target);
}

Sequence NewSequence();

// Ends every tween of the target (see Kill above); returns how many.
int Kill(const Object* target, bool complete = false);
bool IsTweening(const Object* target);
// Tweens and sequences playing (not counting parts of sequences).
std::size_t ActiveCount();
// Of those, the ones that end by themselves (not looping for ever), and of
// these the ones whose target `whose` takes when given: a screen whose
// opening moves are over has none on its objects.
std::size_t EndingCount(const std::function<bool(const Object*)>& whose = {});

// The easing curve at t in 0..1 (0 at 0, 1 at 1; Back and Elastic overshoot).
float Evaluate(Ease ease, float t);

}  // namespace Tweens

}  // namespace Engine
