/*
 * Builds a filled polygon from pointCount, LenSize and ratioArray. Update refreshes the radius,
 * and Draw clears the mesh and adds vertices before triangles, because the triangles refer to them
 * by index.
 */
#include "framework/ui/widgets/Radar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace App::Runtime::View {

void Radar::SetRatio(const std::vector<float>& ratios) {
  ratioArray = ratios;
  SetLayoutDirty();
  SetVerticesDirty();
  SetMaterialDirty();
}

void Radar::Update() {
  Engine::RectTransform* rt = rectTransform();
  if (rt == nullptr) return;
  const Engine::Rect r = rt->rect();
  LenSize = std::min(r.width, r.height) / 2.0f;
}

void Radar::OnPopulateMesh(Engine::VertexHelper& vh) { Draw(vh); }

void Radar::Draw(Engine::VertexHelper& vh) {
  vh.Clear();
  offAngle = kOffAngle;
  if (pointCount <= 0) return;
  AddVert(vh);
  AddTriangle(vh);
}

void Radar::AddVert(Engine::VertexHelper& vh) {
  const Engine::Color32 c = static_cast<Engine::Color32>(color());
  const Engine::Vector4 uv(0.0f, 0.0f, 0.0f, 0.0f);
  for (int k = 0; k < pointCount; ++k) {
    // Sine gives x and cosine gives y, so the angle starts at straight up and grows clockwise.
    // With 5 points the corners are 72 degrees apart: 22.5, 94.5 and so on.
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(pointCount) + offAngle;
    const float r = static_cast<std::size_t>(k) < ratioArray.size() ? LenSize * ratioArray[k] : LenSize;
    vh.AddVert(Engine::Vector3(r * std::sin(a), r * std::cos(a), 0.0f), c, uv);
  }
  if (pointCount >= 3) vh.AddVert(Engine::Vector3(0.0f, 0.0f, 0.0f), c, uv);
}

void Radar::AddTriangle(Engine::VertexHelper& vh) {
  if (pointCount < 3) return;
  const int centre = pointCount;
  // The modulo closes the outline: with 5 points the last triangle is (5, 4, 0).
  for (int k = 0; k < pointCount; ++k) vh.AddTriangle(centre, k, (k + 1) % pointCount);
}

void Radar::AddTriangle2(Engine::VertexHelper& vh) {
  for (int k = 0; k + 1 < pointCount; ++k) vh.AddTriangle(0, k, k + 1);
}

}  // namespace App::Runtime::View
