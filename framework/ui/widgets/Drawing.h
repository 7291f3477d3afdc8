#pragma once
// Line drawing for an immediate-mode GUI pass, headless: each DrawLine
// records the quad a renderer would draw (the 1 x 1 line texture stretched
// and turned into the line), in GUI coordinates (y grows downwards), with
// its colour. A renderer draws Lines() in its GUI pass and then calls
// ClearLines().
//
// The quad is the rectangle (A.x, A.y, 1, 1) scaled by (|B - A|, width)
// around (A.x, A.y + 0.5), then rotated around A by the angle between B - A
// and the x axis (negative when B.y < A.y).
#include <array>
#include <memory>
#include <vector>

#include "platform/content/Assets.h"
#include "platform/math/Math.h"

namespace ZEL::Core::UI::Widgets {

class Drawing {
 public:
  Drawing() = delete;

  struct Line {
    Engine::Color color;
    float angle = 0.0f;   // degrees
    float length = 0.0f;  // |B - A|
    float width = 1.0f;
    // Top-left, top-right, bottom-right, bottom-left of the stretched texture.
    std::array<Engine::Vector2, 4> corners{};
  };

  static void DrawLine(const Engine::Rect& rect);
  static void DrawLine(const Engine::Rect& rect, const Engine::Color& color);
  static void DrawLine(const Engine::Rect& rect, float width);
  static void DrawLine(const Engine::Rect& rect, const Engine::Color& color, float width);
  static void DrawLine(Engine::Vector2 pointA, Engine::Vector2 pointB);
  static void DrawLine(Engine::Vector2 pointA, Engine::Vector2 pointB, const Engine::Color& color);
  static void DrawLine(Engine::Vector2 pointA, Engine::Vector2 pointB, float width);
  static void DrawLine(Engine::Vector2 pointA, Engine::Vector2 pointB, const Engine::Color& color, float width);

  // The GUI's content colour, used when no colour is given (white at first).
  static Engine::Color ContentColor();
  static void SetContentColor(const Engine::Color& color);

  // The 1 x 1 texture, made on first use and kept.
  static const std::shared_ptr<Engine::Texture2D>& lineTex();
  static const std::vector<Line>& Lines();
  static void ClearLines();
};

}  // namespace ZEL::Core::UI::Widgets
