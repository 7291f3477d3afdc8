#pragma once
// The line renderer, headless: each keeps what a renderer
// would draw with.
//
// A renderer shares its material with others until `material()` is first
// asked for: that gives the renderer a copy of its own (named after the
// original with " (Instance)"), so changing it changes no other renderer.
#include <memory>
#include <string>
#include <vector>

#include "platform/content/Assets.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Renderers.h"

namespace Engine {

// A polyline through its positions (in world space, or in the object's own
// frame when useWorldSpace is off).
class LineRenderer : public ComponentOf<LineRenderer, Renderer> {
 public:
  LineRenderer() = default;
  // A clone shares the original's shared material and has no instance yet.
  LineRenderer(const LineRenderer& other);

  int positionCount() const { return static_cast<int>(_positions.size()); }
  // Grows with zero points or cuts from the end; negative taken as 0.
  void SetPositionCount(int value);
  // std::out_of_range for an index outside 0..positionCount-1.
  Vector3 GetPosition(int index) const;
  void SetPosition(int index, Vector3 position);
  // Replaces every position (the count follows).
  void SetPositions(std::vector<Vector3> positions) { _positions = std::move(positions); }
  const std::vector<Vector3>& positions() const { return _positions; }

  bool useWorldSpace() const { return _useWorldSpace; }
  void SetUseWorldSpace(bool value) { _useWorldSpace = value; }
  float startWidth() const { return _startWidth; }
  void SetStartWidth(float value) { _startWidth = value; }
  float endWidth() const { return _endWidth; }
  void SetEndWidth(float value) { _endWidth = value; }

  const std::shared_ptr<Material>& sharedMaterial() const { return _sharedMaterial; }
  void SetSharedMaterial(std::shared_ptr<Material> value);
  // This renderer's own material: made from the shared one on first use (a
  // default white material when there is none).
  Material* material();
  // The colour drawn: the material's (own, else shared; white without either).
  Color drawnColor() const;

 private:
  std::vector<Vector3> _positions;
  bool _useWorldSpace = true;
  float _startWidth = 1.0f;
  float _endWidth = 1.0f;
  std::shared_ptr<Material> _sharedMaterial;
  std::shared_ptr<Material> _instance;
};

}  // namespace Engine

namespace Engine {
// Makes LineRenderer known to view templates: "positions" ([[x, y, z], ...]),
// "useWorldSpace", "startWidth", "endWidth", "color" (the colour of a shared
// material of its own), and the renderer's "sortingOrder".
void RegisterLineRendererComponent();
}  // namespace Engine
