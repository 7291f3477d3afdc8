#pragma once
// Particles inside the UI: small images that fly along a path and fade, for
// the sparks and flashes of the screens. Each particle is a copy of the
// particle template (a plain image of `size` when there is none), made under
// this object and kept, hidden, for the next emission.
//
//   auto* sparks = effectRoot->AddComponent<UIParticles>();
//   sparks->SetTemplate(sparkTemplate);
//   sparks->SetPath(start, middle, target);        // this object's local space
//   sparks->Emit(5, 0.3f, [weak] { ... });         // after the last one lands
//
// A particle moves along the quadratic Bézier curve through the path's start,
// its middle (each particle's moved by a random offset of up to `spread`) and
// end, from the start to the end over `duration` seconds, `interval` seconds
// after the one before it; its alpha goes from 1 to 0 over the last `fade`
// part of its flight and its scale from startScale to endScale. The flight
// runs on game time (SetUnscaledTime for real time); a hidden emitter holds
// its particles where they are and calls nothing.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace Engine {

class SceneObject;
class RectTransform;
class CanvasGroup;
class Sprite;

// The point at t (0..1) of the quadratic Bézier curve p0, p1, p2.
inline Vector2 QuadraticBezier(Vector2 p0, Vector2 p1, Vector2 p2, float t) {
  const float u = 1.0f - t;
  return p0 * (u * u) + p1 * (2.0f * u * t) + p2 * (t * t);
}

class UIParticles : public ComponentOf<UIParticles> {
 public:
  UIParticles() = default;
  // A copy keeps the settings; it has no particles of its own.
  UIParticles(const UIParticles& other);

  SceneObject* particleTemplate() const { return _template.Get(); }
  void SetTemplate(SceneObject* value);
  Vector2 size() const { return _size; }
  void SetSize(Vector2 value) { _size = value; }
  void SetPath(Vector2 start, Vector2 middle, Vector2 end);
  Vector2 start() const { return _start; }
  Vector2 middle() const { return _middle; }
  Vector2 end() const { return _end; }
  float spread() const { return _spread; }
  void SetSpread(float value) { _spread = value < 0.0f ? 0.0f : value; }
  float interval() const { return _interval; }
  void SetInterval(float value) { _interval = value < 0.0f ? 0.0f : value; }
  float fade() const { return _fade; }
  void SetFade(float value) { _fade = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }
  void SetScales(float startScale, float endScale) {
    _startScale = startScale;
    _endScale = endScale;
  }
  void SetUnscaledTime(bool value) { _unscaled = value; }

  // Sends `count` particles, each flying `duration` seconds; `done` runs
  // once the last of them has landed.
  void Emit(int count, float duration, std::function<void()> done = {});
  // Hides every particle at once (no callbacks).
  void Clear();

  int flying() const;
  // Particle objects made so far (flying and kept).
  int made() const { return static_cast<int>(_particles.size()); }
  // The local position of a flying particle (in emission order), for tests.
  Vector2 PositionOf(int flyingIndex) const;

  void VisitReferences(ReferenceVisitor& v) override { v(_template); }

 protected:
  void Update() override;
  void OnDestroy() override { Clear(); }

 private:
  struct Particle {
    SceneObject* root = nullptr;
    RectTransform* rect = nullptr;
    CanvasGroup* group = nullptr;
    float wait = 0.0f, age = 0.0f, duration = 0.0f;
    Vector2 middle;
    bool flying = false;
    int burst = 0;
  };
  struct Burst {
    int id = 0;
    int left = 0;
    std::function<void()> done;
  };
  Particle& Take();
  void Place(Particle& p) const;

  Ref<SceneObject> _template;
  Vector2 _size{16.0f, 16.0f};
  Vector2 _start, _middle, _end;
  float _spread = 0.0f;
  float _interval = 0.0f;
  float _fade = 0.3f;
  float _startScale = 1.0f, _endScale = 1.0f;
  bool _unscaled = false;
  std::vector<Particle> _particles;
  std::vector<Burst> _bursts;
  int _nextBurst = 1;
};

}  // namespace Engine
