/*
 * Shapes a LineRenderer into a flight arc and colours it by whether the target can be reached.
 * Awake must find the line and note its colour before UpdateArc can draw; Projectile reaches
 * UpdateArc from its Start, through ProjectileMath. Without a line, UpdateArc still turns the
 * object but draws nothing.
 */
#include "framework/components/ProjectileArcRenderer.h"

#include "framework/components/ProjectileMath.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace ZEL::CustomComponent {

ProjectileArcRenderer::ProjectileArcRenderer(const ProjectileArcRenderer& other)
    : ComponentOf(other), _iterations(other._iterations), _errorColor(other._errorColor) {}

void ProjectileArcRenderer::Awake() {
  auto* line = sceneObject()->GetComponent<Engine::LineRenderer>();
  if (line == nullptr) {
    Engine::Debug::LogWarning("ProjectileArcRenderer on '" + sceneObject()->name() + "' has no LineRenderer");
    return;
  }
  _lineRenderer = line;
  // Read once, before UpdateArc changes the colour, so a line drawn in the error colour can go
  // back to its own. Without a material, white is used.
  _initColor = line->sharedMaterial() ? line->sharedMaterial()->color() : Engine::Color::white;
}

void ProjectileArcRenderer::UpdateArc(float speed, float distance, float gravity, float angle,
                                      Engine::Vector3 direction, bool valid) {
  const auto points = Tools::ProjectileMath::ProjectileArcPoints(_iterations, speed, distance, gravity, angle);
  transform()->SetRotation(Engine::Quaternion::LookRotation(direction, Engine::Vector3::up));
  Engine::LineRenderer* line = _lineRenderer.Get();
  if (line == nullptr) return;
  std::vector<Engine::Vector3> positions;
  positions.reserve(points.size());
  // Distance goes to z because LookRotation points local z along the launch direction: the arc
  // point (4, 3) becomes (0, 3, 4).
  for (const auto& p : points) positions.push_back({0.0f, p.y, p.x});
  line->SetPositions(std::move(positions));
  line->material()->SetColor(valid ? _initColor : _errorColor);
}

void ProjectileArcRenderer::RegisterComponentType() {
  Engine::ComponentRegistry::Define<ProjectileArcRenderer>("ProjectileArcRenderer")
      .Field("iterations", &ProjectileArcRenderer::SetIterations)
      .Field("errorColor", &ProjectileArcRenderer::SetErrorColor);
}

}  // namespace ZEL::CustomComponent
