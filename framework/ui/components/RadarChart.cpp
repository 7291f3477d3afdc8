/*
 * Builds a radar chart mesh from a few settings and one value per corner. The setters store their
 * value and mark the mesh dirty, and the next rebuild computes all geometry anew: rings first,
 * then spokes from the outermost ring's corners, then the filled data polygon. New data is either
 * stored at once or handed to a routine that rewrites the values step by step, marking the mesh
 * dirty each time. The vertex and index lists are scratch space, filled and emptied within one
 * rebuild.
 */
#include "framework/ui/components/RadarChart.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Log.h"

namespace ZEL::Core::UI::Components {

namespace {

constexpr float kEpsilon = 0.00001f;
constexpr int kAnimSteps = 50;

// Vectors no longer than kEpsilon have no usable direction; returning zero avoids dividing by a
// length at or near zero.
Engine::Vector2 NormalizedOrZero(Engine::Vector2 v) {
  const float length = v.magnitude();
  if (length > kEpsilon) return Engine::Vector2(v.x / length, v.y / length);
  return Engine::Vector2(0.0f, 0.0f);
}

}  // namespace

// The routine handle is left out, so a later SetData on the copy cannot stop the source's
// animation.
RadarChart::RadarChart(const RadarChart& other)
    : ComponentOf(other),
      _sideCount(other._sideCount),
      _splitCount(other._splitCount),
      _radius(other._radius),
      _lineColor(other._lineColor),
      _lineWidth(other._lineWidth),
      _minValue(other._minValue),
      _maxValue(other._maxValue),
      _values(other._values),
      _wait(other._wait) {}

void RadarChart::Awake() {
  // A new chart starts from zeros; values stored on a template are dropped.
  _values.assign(static_cast<std::size_t>(_sideCount), 0.0f);
}

void RadarChart::SetSideCount(int value) {
  value = std::max(value, 0);
  if (value != _sideCount) {
    _sideCount = value;
    _values.resize(static_cast<std::size_t>(value), 0.0f);
  }
  SetVerticesDirty();
}

void RadarChart::SetSplitCount(int value) {
  _splitCount = value;
  SetVerticesDirty();
}

void RadarChart::SetRadius(float value) {
  _radius = value;
  SetVerticesDirty();
}

void RadarChart::SetLineColor(const Engine::Color& value) {
  _lineColor = value;
  SetVerticesDirty();
}

void RadarChart::SetLineWidth(float value) {
  _lineWidth = value;
  SetVerticesDirty();
}

void RadarChart::SetValueRange(float minValue, float maxValue) {
  _minValue = minValue;
  _maxValue = maxValue;
  SetVerticesDirty();
}

void RadarChart::SetData(const std::vector<float>& values, bool useAnim) {
  const int count = static_cast<int>(values.size());
  if (_sideCount != count) Engine::Debug::LogError("数据应尽量和雷达图边数保持一致", this);
  // Whatever the new data, an older animation must not write over it.
  Engine::StopRoutine(_routine);
  // Resizing comes before the animation reads _values, so it starts from the current values at the
  // new length: going from 3 to 5 corners, the two added ones grow from 0.
  SetSideCount(count);
  if (!useAnim) {
    _values = values;
    SetVerticesDirty();
    return;
  }
  _routine = Engine::StartRoutine(this, StartAnim(_values, values));
}

// Both lists are taken by value because the routine outlives the call that created it; references
// to the caller's data could dangle between steps.
Engine::Routine RadarChart::StartAnim(std::vector<float> start, std::vector<float> end) {
  _values = start;
  for (int i = 1; i <= kAnimSteps; ++i) {
    co_yield Engine::WaitForSeconds(_wait);
    const float t = std::min(static_cast<float>(i) / kAnimSteps, 1.0f);
    // Entries missing from either array keep their current value.
    const std::size_t n = std::min({_values.size(), start.size(), end.size()});
    // Each step interpolates from the fixed start, so rounding does not add up. From 0.2 to 0.6,
    // step 25 has t = 0.5 and gives 0.4.
    for (std::size_t k = 0; k < n; ++k) _values[k] = start[k] + t * (end[k] - start[k]);
    SetVerticesDirty();
  }
}

// A quarter turn clockwise: straight up (0, 1) becomes (1, 0), pointing right.
Engine::Vector2 RadarChart::GetHorizontalDir(Engine::Vector2 dir) {
  return NormalizedOrZero(Engine::Vector2(dir.y, -dir.x));
}

void RadarChart::AddVert(Engine::Vector2 p, Engine::Color32 color) {
  Engine::UIVertex v = Engine::UIVertex::simpleVert();
  v.position = Engine::Vector3(p.x, p.y, 0.0f);
  v.color = color;
  _vertices.push_back(v);
}

void RadarChart::OnPopulateMesh(Engine::VertexHelper& vh) {
  vh.Clear();
  _vertices.clear();
  _triangles.clear();
  const int n = _sideCount;
  const float w = _lineWidth;
  const Engine::Color32 lineColor = static_cast<Engine::Color32>(_lineColor);

  std::vector<Engine::Vector2> bounds(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(n);
    // Sine for x and cosine for y put corner 0 at the top. With 4 corners and radius 50, corner 1
    // is at (50, 0).
    bounds[k] = Engine::Vector2(std::sin(a) * _radius, std::cos(a) * _radius);
  }

  // Rings: an inner and an outer vertex per corner, two triangles per side.
  std::vector<Engine::Vector2> p(static_cast<std::size_t>(n), Engine::Vector2(0.0f, 0.0f));
  const int m = 2 * n;
  // When the loop ends, p holds the outermost ring, which the spokes use. With a split count of 0
  // or less p stays zero, and the spokes collapse to the centre.
  for (int j = 0; j < _splitCount; ++j) {
    const int base = static_cast<int>(_vertices.size());
    for (int k = 0; k < n; ++k) {
      // With radius 60 and three splits the rings lie at 20, 40 and 60.
      p[k] = Engine::Vector2(bounds[k].x / _splitCount * (j + 1), bounds[k].y / _splitCount * (j + 1));
      const Engine::Vector2 d = NormalizedOrZero(p[k]);
      AddVert(Engine::Vector2(p[k].x - d.x * w, p[k].y - d.y * w), lineColor);
      AddVert(Engine::Vector2(p[k].x + d.x * w, p[k].y + d.y * w), lineColor);
    }
    for (int k = 0; k < n; ++k) {
      const int i = base + 2 * k;
      // The modulo joins the last side to the first corner: for n = 3, k = 2 gives offsets 6 % 6 =
      // 0 and 7 % 6 = 1.
      const int nextInner = base + (2 * k + 2) % m;
      const int nextOuter = base + (2 * k + 3) % m;
      _triangles.insert(_triangles.end(), {i, i + 1, nextInner, nextInner, i + 1, nextOuter});
    }
  }

  // Spokes from the outer ring's corners: a centre point between this spoke
  // and the previous one, and the two sides of the spoke's outer end.
  const int s = static_cast<int>(_vertices.size());
  for (int k = 0; k < n; ++k) {
    const Engine::Vector2 pk = p[k];
    // Adding n before the modulo keeps the index from going negative at k = 0, whose previous
    // corner is n - 1.
    const Engine::Vector2 q = p[(k + n - 1) % n];
    const Engine::Vector2 h = GetHorizontalDir(pk);
    const Engine::Vector2 c = NormalizedOrZero(Engine::Vector2(pk.x + q.x, pk.y + q.y));
    AddVert(Engine::Vector2(c.x * w, c.y * w), lineColor);
    AddVert(Engine::Vector2(pk.x - h.x * w, pk.y - h.y * w), lineColor);
    AddVert(Engine::Vector2(pk.x + h.x * w, pk.y + h.y * w), lineColor);
    // The second triangle ends at the next spoke's centre point, so neighbouring spokes share it;
    // the last spoke wraps to the first.
    const int next = k == n - 1 ? s : s + 3 * (k + 1);
    _triangles.insert(_triangles.end(), {s + 3 * k, s + 3 * k + 1, s + 3 * k + 2, s + 3 * k, s + 3 * k + 2, next});
  }

  // The data polygon, a fan from the centre.
  if (static_cast<int>(_values.size()) == n) {
    const int d = static_cast<int>(_vertices.size());
    const Engine::Color32 fill = static_cast<Engine::Color32>(color());
    const float range = _maxValue - _minValue;
    AddVert(Engine::Vector2(0.0f, 0.0f), fill);
    for (int k = 0; k < n; ++k) {
      // The fraction is not clamped, so values above the maximum reach beyond the outer ring. With
      // the default range a value of 0 lies at about 0.33333 / 1.33333, a quarter of the radius.
      const float f = range != 0.0f ? (_values[k] - _minValue) / range : 0.0f;
      AddVert(Engine::Vector2(bounds[k].x * f, bounds[k].y * f), fill);
    }
    for (int k = 0; k < n; ++k) {
      const int next = k == n - 1 ? d + 1 : d + k + 2;
      _triangles.insert(_triangles.end(), {d, d + k + 1, next});
    }
  }

  vh.AddUIVertexStream(_vertices, _triangles);
  _vertices.clear();
  _triangles.clear();
}

}  // namespace ZEL::Core::UI::Components
