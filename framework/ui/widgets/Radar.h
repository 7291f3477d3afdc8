#pragma once
// The game's radar chart: one filled polygon whose corner k sits at
// ratioArray[k] times LenSize from the centre (LenSize when the array has
// no entry k), the first corner offAngle (22.5 degrees) clockwise from
// straight up, the others following clockwise. LenSize follows the
// element's size: every frame it becomes half the smaller side of the rect
// (the mesh is rebuilt when next asked for, not because of that).
//
// Mesh: the corners are vertices 0 .. pointCount-1, followed by the centre;
// the triangles fan out from the centre, so the polygon fills correctly for
// any fractions (the fractions make it concave often).
#include <vector>

#include "platform/ui/Graphic.h"

namespace App::Runtime::View {

class Radar : public Engine::ComponentOf<Radar, Engine::Graphic> {
 public:
  static constexpr float kOffAngle = 0.3926991f;

  Radar() = default;
  Radar(const Radar&) = default;

  int pointCount = 5;
  float LenSize = 100.0f;
  std::vector<float> ratioArray = std::vector<float>(5, 1.0f);
  float offAngle = kOffAngle;

  // Takes a copy of the fractions; marks layout, vertices and material dirty.
  void SetRatio(const std::vector<float>& ratios);

  // A whole mesh build: the vertices, then the triangles.
  void Draw(Engine::VertexHelper& vh);
  void AddVert(Engine::VertexHelper& vh);
  void AddTriangle(Engine::VertexHelper& vh);
  // Triangles (0, k, k + 1) for k = 0 .. pointCount - 2 (not used by a build).
  void AddTriangle2(Engine::VertexHelper& vh);

 protected:
  void OnPopulateMesh(Engine::VertexHelper& vh) override;
  void Update() override;
};

}  // namespace App::Runtime::View
