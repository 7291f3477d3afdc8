#pragma once
// Meshes of UI graphics. A graphic fills a VertexHelper when it is rebuilt;
// mesh modifiers on the same object then edit it; the result is kept on the
// graphic as the state a renderer would draw.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace Engine {

struct UIVertex {
  Vector3 position{};
  Vector3 normal{0, 0, -1};
  Vector4 tangent{1, 0, 0, -1};
  Color32 color{255, 255, 255, 255};
  Vector4 uv0{}, uv1{}, uv2{}, uv3{};

  static UIVertex simpleVert() { return UIVertex{}; }
};

struct Mesh {
  std::vector<UIVertex> vertices;
  std::vector<int> indices;  // three per triangle
  void Clear() {
    vertices.clear();
    indices.clear();
  }
};

class VertexHelper {
 public:
  VertexHelper() = default;
  explicit VertexHelper(const Mesh& m) : _verts(m.vertices), _indices(m.indices) {}

  void Clear() {
    _verts.clear();
    _indices.clear();
  }
  int currentVertCount() const { return static_cast<int>(_verts.size()); }
  int currentIndexCount() const { return static_cast<int>(_indices.size()); }

  void PopulateUIVertex(UIVertex& vertex, int i) const { vertex = _verts.at(static_cast<std::size_t>(i)); }
  void SetUIVertex(const UIVertex& vertex, int i) { _verts.at(static_cast<std::size_t>(i)) = vertex; }

  void AddVert(const Vector3& position, Color32 color, const Vector4& uv0) {
    UIVertex v;
    v.position = position;
    v.color = color;
    v.uv0 = uv0;
    _verts.push_back(v);
  }
  void AddVert(const UIVertex& v) { _verts.push_back(v); }
  void AddTriangle(int a, int b, int c) {
    _indices.push_back(a);
    _indices.push_back(b);
    _indices.push_back(c);
  }
  // Four vertices (bottom-left, top-left, top-right, bottom-right) as two triangles.
  void AddUIVertexQuad(const UIVertex (&quad)[4]) {
    const int start = currentVertCount();
    for (const auto& v : quad) _verts.push_back(v);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
  }
  void AddUIVertexStream(const std::vector<UIVertex>& verts, const std::vector<int>& indices) {
    const int start = currentVertCount();
    _verts.insert(_verts.end(), verts.begin(), verts.end());
    for (int i : indices) _indices.push_back(start + i);
  }
  // Every three vertices make a triangle.
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& verts) {
    const int start = currentVertCount();
    _verts.insert(_verts.end(), verts.begin(), verts.end());
    for (int i = 0; i + 2 < static_cast<int>(verts.size()); i += 3) AddTriangle(start + i, start + i + 1, start + i + 2);
  }
  // The triangles as a stream of vertices, three per triangle.
  void GetUIVertexStream(std::vector<UIVertex>& stream) const {
    stream.clear();
    stream.reserve(_indices.size());
    for (int i : _indices) stream.push_back(_verts.at(static_cast<std::size_t>(i)));
  }
  void FillMesh(Mesh& mesh) const {
    mesh.vertices = _verts;
    mesh.indices = _indices;
  }

 private:
  std::vector<UIVertex> _verts;
  std::vector<int> _indices;
};

}  // namespace Engine
