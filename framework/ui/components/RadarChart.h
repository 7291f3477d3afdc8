#pragma once
// A radar (spider) chart drawn as its own mesh: `SplitCount` concentric
// polygon rings and one spoke per corner as thick lines in `LineColor`, and
// the data polygon, filled in the graphic's colour. Corner k of n sits at the
// angle 2*pi*k/n clockwise from straight up. A value of `MinValue` is drawn
// at the centre, `MaxValue` on the outer ring.
//
//   chart->SetData({0.2f, 0.5f, 1.0f, 0.7f, 0.4f, 0.9f}, /*useAnim*/ true);
//
// SetData with animation moves the values linearly to the new ones in 50
// steps of 0.01 s of game time; data set later (with or without animation)
// replaces a running animation.
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/math/Math.h"
#include "platform/tasks/Routine.h"

namespace ZEL::Core::UI::Components {

class RadarChart : public Engine::ComponentOf<RadarChart, Engine::Graphic> {
 public:
  RadarChart() = default;
  // A copy keeps the settings and values; no animation runs in it.
  RadarChart(const RadarChart& other);

  int SideCount() const { return _sideCount; }
  // A different count resizes the values (kept up to the shorter length, the
  // rest 0). Negative counts are taken as 0.
  void SetSideCount(int value);
  int SplitCount() const { return _splitCount; }
  void SetSplitCount(int value);
  float Radius() const { return _radius; }
  void SetRadius(float value);
  Engine::Color LineColor() const { return _lineColor; }
  void SetLineColor(const Engine::Color& value);
  float LineWidth() const { return _lineWidth; }
  void SetLineWidth(float value);
  float MinValue() const { return _minValue; }
  float MaxValue() const { return _maxValue; }
  // The value range (a template setting). An empty range (max == min) draws
  // every value at the centre instead of at infinity.
  void SetValueRange(float minValue, float maxValue);
  const std::vector<float>& Values() const { return _values; }

  // Takes the data (a copy); the chart takes its length as its side count.
  // A length other than the side count is logged as an error and accepted.
  void SetData(const std::vector<float>& values, bool useAnim);
  // The animation from start to end (not started): 50 steps of 0.01 s.
  Engine::Routine StartAnim(std::vector<float> start, std::vector<float> end);
  bool IsAnimating() const { return _routine.IsRunning(); }

  // (y, -x) normalised; zero for a vector not longer than 0.00001.
  static Engine::Vector2 GetHorizontalDir(Engine::Vector2 dir);

 protected:
  void Awake() override;
  void OnPopulateMesh(Engine::VertexHelper& vh) override;

 private:
  void AddVert(Engine::Vector2 p, Engine::Color32 color);

  int _sideCount = 6;
  int _splitCount = 3;
  float _radius = 50.0f;
  Engine::Color _lineColor{1.0f, 0.0f, 0.0f, 1.0f};
  float _lineWidth = 1.0f;
  float _minValue = -0.33333f;
  float _maxValue = 1.0f;
  std::vector<float> _values = std::vector<float>(6, 0.0f);
  std::vector<Engine::UIVertex> _vertices;
  std::vector<int> _triangles;
  Engine::RoutineHandle _routine;
  float _wait = 0.01f;
};

}  // namespace ZEL::Core::UI::Components
