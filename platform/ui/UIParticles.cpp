/*
 * Flies pooled UI objects along a curve and reports when a whole emission has landed. Emit takes
 * idle particles from the pool, gives each its delay and its own curve middle, and records a burst
 * holding the callback. Update then advances the clocks, moves the particles through Place and
 * counts landings against their burst. Path, scales and fade are read afresh on every move, so
 * changing them also affects particles in flight.
 */
#include "platform/ui/UIParticles.h"

#include <algorithm>

#include "platform/core/FrameDriver.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Random.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

// The pool and bursts are left empty: copied pointers would make two emitters drive the same
// objects.
UIParticles::UIParticles(const UIParticles& other)
    : ComponentOf<UIParticles>(other),
      _template(other._template),
      _size(other._size),
      _start(other._start),
      _middle(other._middle),
      _end(other._end),
      _spread(other._spread),
      _interval(other._interval),
      _fade(other._fade),
      _startScale(other._startScale),
      _endScale(other._endScale),
      _unscaled(other._unscaled) {}

void UIParticles::SetTemplate(SceneObject* value) {
  _template = value;
  if (value != nullptr) value->SetActive(false);
}

void UIParticles::SetPath(Vector2 start, Vector2 middle, Vector2 end) {
  _start = start;
  _middle = middle;
  _end = end;
}

// The reference points into _particles, and a later call may grow that vector, so finish with one
// particle before taking the next.
UIParticles::Particle& UIParticles::Take() {
  for (Particle& p : _particles)
    if (!p.flying) return p;
  Particle p;
  std::shared_ptr<SceneObject> o;
  if (SceneObject* t = _template.Get()) {
    o = Instantiate(*t, transform(), false);
  } else {
    o = SceneObject::Create("Particle");
    o->AddComponent<RectTransform>()->SetSizeDelta(_size);
    o->AddComponent<Image>()->SetRaycastTarget(false);
    o->SetParent(sceneObject(), false);
  }
  o->SetActive(false);
  p.root = o.get();
  p.rect = dynamic_cast<RectTransform*>(o->transform());
  p.group = o->GetComponent<CanvasGroup>();
  if (p.group == nullptr) p.group = o->AddComponent<CanvasGroup>();
  p.group->SetBlocksRaycasts(false);
  _particles.push_back(p);
  return _particles.back();
}

void UIParticles::Emit(int count, float duration, std::function<void()> done) {
  if (count <= 0) {
    if (done) done();
    return;
  }
  // The id ties a particle to its current emission, since pooled particles serve many bursts.
  const int id = _nextBurst++;
  _bursts.push_back(Burst{id, count, std::move(done)});
  for (int i = 0; i < count; ++i) {
    Particle& p = Take();
    p.flying = true;
    p.burst = id;
    // With an interval of 0.1 the first three particles wait 0, 0.1 and 0.2 seconds; only those
    // with no wait are shown at once.
    p.wait = _interval * static_cast<float>(i);
    p.age = 0.0f;
    p.duration = duration > 0.0f ? duration : 0.0f;
    p.middle = _middle;
    if (_spread > 0.0f)
      p.middle += Vector2{Random::Range(-_spread, _spread), Random::Range(-_spread, _spread)};
    Place(p);
    p.root->SetActive(p.wait <= 0.0f);
  }
}

void UIParticles::Clear() {
  for (Particle& p : _particles) {
    p.flying = false;
    if (p.root != nullptr && !IsNull(p.root)) p.root->SetActive(false);
  }
  // Dropping the bursts discards their callbacks.
  _bursts.clear();
}

int UIParticles::flying() const {
  return static_cast<int>(std::count_if(_particles.begin(), _particles.end(), [](const Particle& p) { return p.flying; }));
}

Vector2 UIParticles::PositionOf(int flyingIndex) const {
  for (const Particle& p : _particles)
    if (p.flying && flyingIndex-- == 0) return p.rect != nullptr ? p.rect->anchoredPosition() : Vector2{};
  return {};
}

void UIParticles::Place(Particle& p) const {
  // A zero duration puts the particle at the path's end at once; it still lands only in the next
  // Update.
  const float t = p.duration > 0.0f ? std::clamp(p.age / p.duration, 0.0f, 1.0f) : 1.0f;
  if (p.rect != nullptr) {
    p.rect->SetAnchoredPosition(QuadraticBezier(_start, p.middle, _end, t));
    const float s = _startScale + (_endScale - _startScale) * t;
    p.rect->SetLocalScale(Vector3{s, s, s});
  }
  if (p.group != nullptr) {
    const float fadeFrom = 1.0f - _fade;
    // With a fade of 0.3, fading starts at t = 0.7, and t = 0.85 gives alpha 0.5. A fade of 0
    // keeps alpha at 1 and avoids the division.
    p.group->SetAlpha(_fade > 0.0f && t > fadeFrom ? 1.0f - (t - fadeFrom) / _fade : 1.0f);
  }
}

void UIParticles::Update() {
  const float dt = _unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
  if (!(dt > 0.0f)) return;
  for (Particle& p : _particles) {
    if (!p.flying) continue;
    if (p.wait > 0.0f) {
      p.wait -= dt;
      if (p.wait > 0.0f) continue;
      // The time left over after the wait counts as flight: a wait of 0.05 with a step of 0.08
      // starts at age 0.03, which keeps spacing independent of frame rate.
      p.age = -p.wait;
      p.wait = 0.0f;
      p.root->SetActive(true);
    } else {
      p.age += dt;
    }
    Place(p);
    if (p.age < p.duration) continue;
    p.flying = false;
    p.root->SetActive(false);
    for (Burst& b : _bursts)
      if (b.id == p.burst) --b.left;
  }
  // Bursts whose last particle landed: their callbacks, after the frame's moves.
  for (std::size_t i = 0; i < _bursts.size();) {
    if (_bursts[i].left > 0) {
      ++i;
      continue;
    }
    // The callback is moved out and its burst erased first, because it may call Emit or Clear and
    // change _bursts. The index stays put, as the next burst has shifted into this place.
    auto done = std::move(_bursts[i].done);
    _bursts.erase(_bursts.begin() + static_cast<std::ptrdiff_t>(i));
    // The callback may destroy this component, so no member is touched afterwards unless the
    // reference still resolves.
    Ref<UIParticles> self(this);
    if (done) done();
    if (self.Get() == nullptr) return;
  }
}

}  // namespace Engine
