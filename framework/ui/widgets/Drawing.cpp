/*
 * Turns line requests into records of colour, angle, length, width and four corners, and appends
 * them to one list shared by the whole process. The short overloads fill in the content colour or
 * a width of 1 and end in the last overload, which does the geometry. Records stay in the list
 * until ClearLines is called.
 */
#include "framework/ui/widgets/Drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ZEL::Core::UI::Widgets {

namespace {

Engine::Color& ContentColorRef() {
  static Engine::Color color = Engine::Color::white;
  return color;
}

std::vector<Drawing::Line>& LinesRef() {
  static std::vector<Drawing::Line> lines;
  return lines;
}

}  // namespace

void Drawing::DrawLine(const Engine::Rect& rect) { DrawLine(rect, ContentColor(), 1.0f); }
void Drawing::DrawLine(const Engine::Rect& rect, const Engine::Color& color) { DrawLine(rect, color, 1.0f); }
void Drawing::DrawLine(const Engine::Rect& rect, float width) { DrawLine(rect, ContentColor(), width); }
// The rectangle is read as a start point plus an offset, so a negative width or height makes the
// line run left or towards smaller y.
void Drawing::DrawLine(const Engine::Rect& rect, const Engine::Color& color, float width) {
  DrawLine(Engine::Vector2(rect.x, rect.y), Engine::Vector2(rect.x + rect.width, rect.y + rect.height), color, width);
}
void Drawing::DrawLine(Engine::Vector2 pointA, Engine::Vector2 pointB) { DrawLine(pointA, pointB, ContentColor(), 1.0f); }
void Drawing::DrawLine(Engine::Vector2 pointA, Engine::Vector2 pointB, const Engine::Color& color) {
  DrawLine(pointA, pointB, color, 1.0f);
}
void Drawing::DrawLine(Engine::Vector2 pointA, Engine::Vector2 pointB, float width) {
  DrawLine(pointA, pointB, ContentColor(), width);
}

void Drawing::DrawLine(Engine::Vector2 pointA, Engine::Vector2 pointB, const Engine::Color& color, float width) {
  lineTex();
  const float dx = pointB.x - pointA.x;
  const float dy = pointB.y - pointA.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // The clamp keeps rounding from pushing the ratio outside the range of acos, and a zero-length
  // line gets angle 0 instead of a division by zero.
  float angle = length > 0.0f ? std::acos(std::clamp(dx / length, -1.0f, 1.0f)) * 180.0f / std::numbers::pi_v<float> : 0.0f;
  // The arc cosine only covers 0 to 180 degrees, so the sign comes from y: from (0, 0) to (0, -5)
  // gives 90, then -90.
  if (pointB.y < pointA.y) angle = -angle;

  Line line;
  line.color = color;
  line.angle = angle;
  line.length = length;
  line.width = width;
  const float rad = angle * std::numbers::pi_v<float> / 180.0f;
  const float c = std::cos(rad);
  const float s = std::sin(rad);
  // The unit rectangle's corners, scaled around (A.x, A.y + 0.5), then
  // rotated around A.
  const float xs[4] = {0.0f, 1.0f, 1.0f, 0.0f};
  const float ys[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  // For A (10, 20), B (10, 24) and width 2, the length is 4 and the angle 90. Before rotation y
  // runs from -0.5 to 1.5, so the corners land at about (10.5, 20), (10.5, 24), (8.5, 24) and
  // (8.5, 20).
  for (int i = 0; i < 4; ++i) {
    const float x = xs[i] * length;
    const float y = 0.5f + (ys[i] - 0.5f) * width;
    line.corners[static_cast<std::size_t>(i)] = Engine::Vector2(pointA.x + x * c - y * s, pointA.y + x * s + y * c);
  }
  LinesRef().push_back(line);
}

Engine::Color Drawing::ContentColor() { return ContentColorRef(); }
// Affects later calls only; recorded lines keep the colour they were given.
void Drawing::SetContentColor(const Engine::Color& color) { ContentColorRef() = color; }

const std::shared_ptr<Engine::Texture2D>& Drawing::lineTex() {
  static const std::shared_ptr<Engine::Texture2D> tex = std::make_shared<Engine::Texture2D>("lineTex", 1, 1);
  return tex;
}

// This is the live list: a later DrawLine may move its elements, so do not keep iterators or
// element references across calls.
const std::vector<Drawing::Line>& Drawing::Lines() { return LinesRef(); }
void Drawing::ClearLines() { LinesRef().clear(); }

}  // namespace ZEL::Core::UI::Widgets
