/*
 * Advances the live top-level tweens after the frame's Update, turning elapsed time into a loop
 * number and a position in 0..1 that each kind of tween renders in its own way. AfterUpdate adds
 * the frame time and calls Goto, which waits out the delay, captures the start value once, renders
 * and completes. A sequence is itself such a tween: its Render hands its time on to its parts
 * through their own Goto. Ending a tween only sets a flag, and the root list is swept after the
 * pass.
 */
#include "platform/tasks/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/math/Random.h"

namespace Engine {
namespace detail {

namespace {

// Frame times are sums of floats: an end reached within this counts as reached.
constexpr double kTimelineEpsilon = kTimeEpsilon;

struct TweenManager {
  std::vector<std::shared_ptr<TweenCore>> roots;
  bool installed = false;
};

TweenManager& M();

// A tween is registered as a root when made, so one later added to a sequence must be skipped
// here, or it would advance twice. The sweep then drops it from the roots and the sequence's items
// keep it alive.
bool Live(const TweenCore& t) { return t.IsActive() && !t.inSequence; }

void AfterUpdate() {
  auto& m = M();
  if (m.roots.empty()) return;
  const int frame = Time::frameCount();
  const std::size_t n = m.roots.size();  // tweens made during the pass wait for the next frame
  for (std::size_t i = 0; i < n; ++i) {
    auto t = m.roots[i];
    if (!Live(*t) || t->createdFrame >= frame) continue;
    t->elapsed += t->unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
    try {
      t->Goto(t->elapsed);
    } catch (...) {
      // A throwing setter, getter or callback ends its own tween only, and OnKill is not run. An
      // exception from a part of a sequence also arrives here, through the sequence's Goto, and
      // ends the whole sequence.
      LogCurrentException(t->target.Alive());
      t->killed = true;
    }
  }
  std::erase_if(m.roots, [](const auto& t) { return !Live(*t); });
}

// Sets the flag directly instead of going through the handle's Kill, so neither OnComplete nor
// OnKill runs, while handles still held report inactive.
void Reset() {
  auto roots = std::move(M().roots);
  M().roots.clear();
  for (auto& t : roots) t->killed = true;
}

TweenManager& M() {
  static TweenManager m;
  if (!m.installed) {
    m.installed = true;
    InstallPart(SchedulerPart::Tweens, PartHooks{nullptr, AfterUpdate, nullptr, Reset});
  }
  return m;
}

double OutBounce(double t) {
  constexpr double n1 = 7.5625, d1 = 2.75;
  if (t < 1 / d1) return n1 * t * t;
  if (t < 2 / d1) {
    t -= 1.5 / d1;
    return n1 * t * t + 0.75;
  }
  if (t < 2.5 / d1) {
    t -= 2.25 / d1;
    return n1 * t * t + 0.9375;
  }
  t -= 2.625 / d1;
  return n1 * t * t + 0.984375;
}

}  // namespace

// The ends are returned exactly because ValueTween compares the result with 0 and 1 to write its
// end values unblended. The formulas alone can miss them: InExpo at 0 would give 2^-10, about
// 0.001.
float EaseValue(Ease ease, double t) {
  if (t <= 0) return 0.0f;
  if (t >= 1) return 1.0f;
  using std::numbers::pi;
  constexpr double c1 = kBackOvershoot;
  constexpr double c2 = c1 * 1.525;
  constexpr double c3 = c1 + 1;
  constexpr double c4 = 2 * pi / 3;
  constexpr double c5 = 2 * pi / 4.5;
  double v = t;
  switch (ease) {
    case Ease::Linear: v = t; break;
    case Ease::InSine: v = 1 - std::cos(t * pi / 2); break;
    case Ease::OutSine: v = std::sin(t * pi / 2); break;
    case Ease::InOutSine: v = -(std::cos(pi * t) - 1) / 2; break;
    case Ease::InQuad: v = t * t; break;
    case Ease::OutQuad: v = 1 - (1 - t) * (1 - t); break;
    case Ease::InOutQuad: v = t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; break;
    case Ease::InCubic: v = t * t * t; break;
    case Ease::OutCubic: v = 1 - std::pow(1 - t, 3); break;
    case Ease::InOutCubic: v = t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2; break;
    case Ease::InQuart: v = std::pow(t, 4); break;
    case Ease::OutQuart: v = 1 - std::pow(1 - t, 4); break;
    case Ease::InOutQuart: v = t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2; break;
    case Ease::InQuint: v = std::pow(t, 5); break;
    case Ease::OutQuint: v = 1 - std::pow(1 - t, 5); break;
    case Ease::InOutQuint: v = t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(-2 * t + 2, 5) / 2; break;
    case Ease::InExpo: v = std::pow(2, 10 * t - 10); break;
    case Ease::OutExpo: v = 1 - std::pow(2, -10 * t); break;
    case Ease::InOutExpo: v = t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2; break;
    case Ease::InCirc: v = 1 - std::sqrt(1 - t * t); break;
    case Ease::OutCirc: v = std::sqrt(1 - (t - 1) * (t - 1)); break;
    case Ease::InOutCirc:
      v = t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
      break;
    case Ease::InElastic: v = -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * c4); break;
    case Ease::OutElastic: v = std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * c4) + 1; break;
    case Ease::InOutElastic:
      v = t < 0.5 ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * c5)) / 2
                  : (std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * c5)) / 2 + 1;
      break;
    case Ease::InBack: v = c3 * t * t * t - c1 * t * t; break;
    case Ease::OutBack: v = 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2); break;
    case Ease::InOutBack:
      v = t < 0.5 ? (std::pow(2 * t, 2) * ((c2 + 1) * 2 * t - c2)) / 2
                  : (std::pow(2 * t - 2, 2) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
      break;
    case Ease::InBounce: v = 1 - OutBounce(1 - t); break;
    case Ease::OutBounce: v = OutBounce(t); break;
    case Ease::InOutBounce: v = t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2; break;
  }
  return static_cast<float>(v);
}

// Delay 0.5, duration 2 and 3 loops give 6.5. The delay counts once, not per loop.
double TweenCore::FullDuration() const {
  return static_cast<double>(delay) + static_cast<double>(duration) * (loops < 0 ? 1 : loops);
}

// The flag is set before the callback runs, so the tween is already inactive inside it and a Kill
// from there does nothing.
void TweenCore::Complete() {
  complete = true;
  if (onComplete) {
    auto fn = onComplete;  // the callback may replace itself
    fn();
  }
}

// The target is checked before anything else because getters and setters may hold a raw pointer to
// it. With delay 1, duration 2 and 3 loops, t = 4.5 gives local 3.5, so loop 1 at p = 0.75; from t
// = 7 on, loop 2 is shown at p = 1 and the tween completes.
void TweenCore::Goto(double t) {
  if (!IsActive()) return;
  if (target.IsGone()) {
    killed = true;
    return;
  }
  if (t + kTimelineEpsilon < delay) return;
  if (!started) {
    started = true;
    Capture();
  }
  const double local = std::max(0.0, t - delay);
  const double span = duration;
  const bool forever = loops < 0;
  const int n = forever ? std::numeric_limits<int>::max() : loops;
  // A zero duration ends here, before the division by span, even when looping for ever. The end is
  // position 1 of the last loop, not 0 of the next, so a Yoyo tween with 2 loops finishes on its
  // start value.
  if (span <= 0 || (!forever && local + kTimelineEpsilon >= span * n)) {
    Render(forever ? 0 : n - 1, 1.0);
    // The setter may have killed the tween during Render; it must not complete as well.
    if (IsActive()) Complete();
    return;
  }
  const double loop = std::floor(local / span);
  const double p = (local - loop * span) / span;
  Render(static_cast<int>(std::min(loop, static_cast<double>(std::numeric_limits<int>::max() - 1))), p);
}

// Ends the tween even during its delay, capturing the start value first if that has not happened.
// An endless tween has no end to go to, so it shows the end of loop 0. Otherwise the extra second
// puts the time clearly past the end, whatever the rounding.
void TweenCore::GotoEnd() {
  if (!IsActive()) return;
  if (target.IsGone()) {
    killed = true;
    return;
  }
  if (!started) {
    started = true;
    Capture();
  }
  if (loops < 0) {
    Render(0, 1.0);
    if (IsActive()) Complete();
    return;
  }
  Goto(FullDuration() + 1.0);
}

// The part's length is read now, so its delay and loops must be set before; an endless part takes
// up one loop. The timeline only grows: a part of length 0.7 joined at 0 stretches a duration of
// 0.5 to 0.7. Insert also moves lastStart, so a following Join sits beside the inserted part.
void SequenceCore::Add(std::shared_ptr<TweenCore> t, double start) {
  t->inSequence = true;
  const double length = t->FullDuration();
  items.push_back({start, std::move(t), nullptr, false});
  lastStart = start;
  duration = static_cast<float>(std::max(static_cast<double>(duration), start + length));
}

void SequenceCore::Advance(double tau) {
  // Items are visited in the order added; a part that throws stops the pass
  // and is retried next frame, fired callbacks are not run twice.
  for (std::size_t i = 0; i < items.size() && IsActive(); ++i) {
    auto& item = items[i];
    if (tau + kTimelineEpsilon < item.start) continue;
    if (item.tween) {
      // Parts count from their own start: at tau 1.7, a part placed at 1.5 goes to 0.2, its own
      // delay included.
      if (item.tween->IsActive()) item.tween->Goto(tau - item.start);
    } else if (!item.fired) {
      item.fired = true;
      if (item.callback) item.callback();
    }
  }
}

// When a frame crosses into another loop, going past the end first lets the remaining parts and
// callbacks of the old loop finish. Completed parts are then revived but stay started, so they
// replay from the start value they first captured. Killed parts stay dead.
void SequenceCore::Render(int loop, double p) {
  if (loop != currentLoop) {  // finish the loop that ended, then start over
    Advance(static_cast<double>(duration) + 1.0);
    for (auto& item : items) {
      item.fired = false;
      if (item.tween && item.tween->complete) item.tween->complete = false;
    }
    currentLoop = loop;
  }
  Advance(p * duration);
}

// The frame stamp holds the tween back until the next frame, which gives chained setters such as
// SetDelay time to take effect.
void RegisterTween(const std::shared_ptr<TweenCore>& t) {
  t->createdFrame = Time::frameCount();
  M().roots.push_back(t);
}

}  // namespace detail

// Only the timeline's length changes, so a later Append starts after the pause while a Join still
// lines up with the last added part.
Sequence& Sequence::AppendInterval(float seconds) {
  auto& s = Seq();
  s.duration += seconds > 0 ? seconds : 0;
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  auto& s = Seq();
  s.items.push_back({s.duration, nullptr, std::move(fn), false});
  return *this;
}

namespace Tweens {

Tween Float(float from, float to, float duration, std::function<void(float)> setter) {
  auto t = std::make_shared<detail::ValueTween<float>>();
  t->from = from;
  t->to = to;
  t->setter = [s = std::move(setter)](const float& v) { s(v); };
  t->duration = duration > 0 ? duration : 0;
  detail::RegisterTween(t);
  return Tween(t);
}

using detail::Checked;

// The lambdas hold a raw pointer. Setting the transform as target is what protects them, since
// Goto kills the tween without calling them once the target is gone.
Tween LocalMove(Transform* t, const Vector3& end, float duration) {
  Checked(t);
  return To([t] { return t->localPosition(); }, [t](const Vector3& v) { t->SetLocalPosition(v); }, end, duration)
      .SetTarget(t);
}

Tween LocalMoveX(Transform* t, float x, float duration) {
  Checked(t);
  // The position is read afresh on each write and only x replaced, so an x and a y tween can run
  // on one transform together.
  return To([t] { return t->localPosition().x; },
            [t](const float& v) {
              auto p = t->localPosition();
              p.x = v;
              t->SetLocalPosition(p);
            },
            x, duration)
      .SetTarget(t);
}

Tween LocalMoveY(Transform* t, float y, float duration) {
  Checked(t);
  return To([t] { return t->localPosition().y; },
            [t](const float& v) {
              auto p = t->localPosition();
              p.y = v;
              t->SetLocalPosition(p);
            },
            y, duration)
      .SetTarget(t);
}

Tween Move(Transform* t, const Vector3& end, float duration) {
  Checked(t);
  return To([t] { return t->position(); }, [t](const Vector3& v) { t->SetPosition(v); }, end, duration).SetTarget(t);
}

Tween Scale(Transform* t, const Vector3& end, float duration) {
  Checked(t);
  return To([t] { return t->localScale(); }, [t](const Vector3& v) { t->SetLocalScale(v); }, end, duration)
      .SetTarget(t);
}

Tween Scale(Transform* t, float end, float duration) { return Scale(t, Vector3(end, end, end), duration); }

namespace {

// The shake's path: offsets from the start position, the last one zero,
// walked at an even pace.
class ShakeTween final : public detail::TweenCore {
 public:
  Transform* transform = nullptr;
  Vector3 strength;
  int moves = 2;
  float randomness = 90;
  bool snapping = false;
  bool fadeOut = true;

 protected:
  void Capture() override {
    origin = transform->localPosition();
    offsets.assign(static_cast<std::size_t>(moves), Vector3());
    Vector3 dir = Random::onUnitSphere();
    // Stops one short, leaving the last offset zero so that the path leads back to the origin.
    for (int i = 0; i + 1 < moves; ++i) {
      if (i > 0) {
        // Back the other way, turned by up to `randomness` about a random axis.
        Vector3 axis = Vector3::Cross(dir, Random::onUnitSphere());
        // The cross product vanishes when the random vector is parallel to dir. The z axis is
        // tried next, and if dir lies along z too, x is perpendicular to it.
        if (axis.magnitude() < 1e-4f) axis = Vector3::Cross(dir, Vector3(0, 0, 1));
        if (axis.magnitude() < 1e-4f) axis = Vector3(1, 0, 0);
        dir = Quaternion::AngleAxis(Random::Range(0.0f, randomness), axis.normalized()) * (-dir);
      }
      // With 5 moves the sizes are 1, 0.75, 0.5 and 0.25. The division needs at least 2 moves,
      // which ShakePosition ensures.
      const float size = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(moves - 1) : 1.0f;
      offsets[static_cast<std::size_t>(i)] = Vector3::Scale(dir, strength) * size;
    }
  }
  // With 4 moves and linear easing, p = 0.625 gives at = 2.5: halfway from offsets[1] to
  // offsets[2]. The clamps keep the index valid for easings that leave 0..1. Each loop walks the
  // same offsets, as they are drawn once in Capture.
  void Render(int loop, double p) override {
    (void)loop;
    const double at = static_cast<double>(detail::EaseValue(ease, p)) * moves;
    const int seg = std::clamp(static_cast<int>(std::floor(at)), 0, moves - 1);
    const float f = static_cast<float>(std::clamp(at - seg, 0.0, 1.0));
    const Vector3 from = seg == 0 ? Vector3() : offsets[static_cast<std::size_t>(seg - 1)];
    const Vector3 to = offsets[static_cast<std::size_t>(seg)];
    Vector3 v = origin + Vector3::LerpUnclamped(from, to, f);
    if (p >= 1.0) v = origin;
    if (snapping) v = Vector3(std::round(v.x), std::round(v.y), std::round(v.z));
    transform->SetLocalPosition(v);
  }

 private:
  Vector3 origin;
  std::vector<Vector3> offsets;
};

}  // namespace

Tween ShakePosition(Transform* t, float duration, const Vector3& strength, int vibrato, float randomness,
                    bool snapping, bool fadeOut) {
  Checked(t);
  auto s = std::make_shared<ShakeTween>();
  s->transform = t;
  s->strength = strength;
  s->duration = duration > 0 ? duration : 0;
  s->ease = Ease::Linear;
  s->moves = std::max(2, static_cast<int>(std::lround(static_cast<double>(vibrato) * s->duration)));
  s->randomness = std::clamp(randomness, 0.0f, 180.0f);
  s->snapping = snapping;
  s->fadeOut = fadeOut;
  s->target = detail::OwnerRef(t);
  detail::RegisterTween(s);
  return Tween(s);
}

// It is live at once, so it should be filled in the frame it is made in: a sequence still empty on
// its first advance has zero duration and completes.
Sequence NewSequence() {
  auto s = std::make_shared<detail::SequenceCore>();
  detail::RegisterTween(s);
  return Sequence(s);
}

int Kill(const Object* target, bool complete) {
  if (target == nullptr) return 0;
  auto roots = detail::M().roots;  // completions may start or end tweens
  int n = 0;
  for (auto& t : roots) {
    // Activity is checked at each tween's turn, because the callbacks of an earlier one may have
    // ended it; such a tween is not counted.
    if (!t->IsActive() || t->inSequence || !t->target.Is(target)) continue;
    Tween(t).Kill(complete);
    ++n;
  }
  return n;
}

bool IsTweening(const Object* target) {
  // Ended tweens, parts of sequences and tweens with a destroyed target can linger in the roots
  // until the next sweep, so they are filtered out here and in the counts below.
  for (auto& t : detail::M().roots)
    if (t->IsActive() && !t->inSequence && t->target.Is(target) && !t->target.IsGone()) return true;
  return false;
}

std::size_t ActiveCount() {
  const auto& roots = detail::M().roots;
  return static_cast<std::size_t>(std::count_if(roots.begin(), roots.end(), [](const auto& t) {
    return t->IsActive() && !t->inSequence && !t->target.IsGone();
  }));
}

std::size_t EndingCount(const std::function<bool(const Object*)>& whose) {
  const auto& roots = detail::M().roots;
  return static_cast<std::size_t>(std::count_if(roots.begin(), roots.end(), [&](const auto& t) {
    if (!t->IsActive() || t->inSequence || t->target.IsGone() || t->loops < 0) return false;
    // With a filter, tweens that have no target are left out; without one they count.
    return !whose || (t->target.Alive() != nullptr && whose(t->target.Alive()));
  }));
}

float Evaluate(Ease ease, float t) { return detail::EaseValue(ease, t); }

}  // namespace Tweens
}  // namespace Engine
