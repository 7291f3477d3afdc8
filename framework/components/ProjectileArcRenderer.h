#pragma once
// Draws the arc a projectile will fly, through the line renderer on the same
// object: the arc rises along the object's local y and runs along its local
// z, and the object turns to look along the launch direction. A target out
// of reach is drawn in the error colour, a reachable one in the colour the
// line's material had when the component was created.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/render/LineRenderer.h"

namespace ZEL::CustomComponent {

class ProjectileArcRenderer : public Engine::ComponentOf<ProjectileArcRenderer> {
 public:
  ProjectileArcRenderer() = default;
  // A copy keeps the settings; it finds its own line renderer when created.
  ProjectileArcRenderer(const ProjectileArcRenderer& other);

  // Segments of the arc; default 20.
  int iterations() const { return _iterations; }
  void SetIterations(int value) { _iterations = value; }
  Engine::Color errorColor() const { return _errorColor; }
  void SetErrorColor(Engine::Color value) { _errorColor = value; }
  Engine::Color initColor() const { return _initColor; }
  Engine::LineRenderer* lineRenderer() const { return _lineRenderer.Get(); }

  // Lays the line along the arc of a launch at `speed` and `angle` (radians)
  // over `distance`, turned toward `direction`; `valid` picks the colour.
  void UpdateArc(float speed, float distance, float gravity, float angle, Engine::Vector3 direction, bool valid);

  // Makes the type known to view templates ("iterations", "errorColor").
  static void RegisterComponentType();

 protected:
  void Awake() override;

 private:
  int _iterations = 20;
  Engine::Color _errorColor = Engine::Color::red;
  Engine::Color _initColor = Engine::Color::white;
  Engine::Ref<Engine::LineRenderer> _lineRenderer;
};

}  // namespace ZEL::CustomComponent
