/*
 * Keeps a line's points and widths and settles which material gives it its colour. The shared
 * material counts until material() makes a copy for this line; from then on the copy decides
 * drawnColor() until SetSharedMaterial drops it. The registration at the end fills the line from
 * template fields through its ordinary setters.
 */
#include "platform/render/LineRenderer.h"

#include <stdexcept>

namespace Engine {

// The original's own copy, when it has one, becomes the clone's shared material, so the clone
// looks the same. It makes its own copy only when its material() is called.
LineRenderer::LineRenderer(const LineRenderer& other)
    : ComponentOf(other),
      _positions(other._positions),
      _useWorldSpace(other._useWorldSpace),
      _startWidth(other._startWidth),
      _endWidth(other._endWidth),
      _sharedMaterial(other._instance ? other._instance : other._sharedMaterial) {}

void LineRenderer::SetPositionCount(int value) { _positions.resize(static_cast<std::size_t>(value < 0 ? 0 : value)); }

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) throw std::out_of_range("Index out of bounds.");
  return _positions[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= positionCount()) throw std::out_of_range("Index out of bounds.");
  _positions[static_cast<std::size_t>(index)] = position;
}

void LineRenderer::SetSharedMaterial(std::shared_ptr<Material> value) {
  _sharedMaterial = std::move(value);
  // Without this, drawnColor() would go on returning the old copy's colour. A pointer got earlier
  // from material() may dangle afterwards.
  _instance.reset();
}

Material* LineRenderer::material() {
  if (!_instance) {
    _instance = _sharedMaterial ? std::make_shared<Material>(*_sharedMaterial) : std::make_shared<Material>();
    // With no shared material the default name is the base, giving "Default-Material (Instance)".
    _instance->SetName((_sharedMaterial ? _sharedMaterial->name() : _instance->name()) + " (Instance)");
  }
  return _instance.get();
}

Color LineRenderer::drawnColor() const {
  if (_instance) return _instance->color();
  return _sharedMaterial ? _sharedMaterial->color() : Color::white;
}

}  // namespace Engine

#include "platform/content/ComponentRegistry.h"

namespace Engine {

void RegisterLineRendererComponent() {
  ComponentRegistry::Define<LineRenderer>("LineRenderer")
      .Field("positions", std::function<void(LineRenderer&, const Json&, TemplateContext&)>(
                              [](LineRenderer& line, const Json& v, TemplateContext&) {
                                if (!v.is_array()) throw TemplateError("positions are a list of [x, y, z]");
                                // Points are gathered aside first, so an entry that throws leaves
                                // the line's positions as they were.
                                std::vector<Vector3> points;
                                for (const auto& p : v) points.push_back(TemplateValue::Vec3(p));
                                line.SetPositions(std::move(points));
                              }))
      .Field("useWorldSpace", &LineRenderer::SetUseWorldSpace)
      .Field("startWidth", &LineRenderer::SetStartWidth)
      .Field("endWidth", &LineRenderer::SetEndWidth)
      .Field("sortingOrder", &LineRenderer::SetSortingOrder)
      .Field("color", std::function<void(LineRenderer&, const Json&, TemplateContext&)>(
                          [](LineRenderer& line, const Json& v, TemplateContext&) {
                            // Each line gets a new material here, so a later change to one line's
                            // colour leaves the others alone.
                            line.SetSharedMaterial(std::make_shared<Material>("Line", TemplateValue::Colour(v)));
                          }));
}

}  // namespace Engine
