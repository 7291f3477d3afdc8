#pragma once
// Geometry helpers of the 2D UI: fitting a box on screen, converting points
// through a canvas, snapping rectangles to their anchors and back, growing a
// rectangle towards one edge.
//
// The canvas camera: the given camera, except for an overlay canvas, which
// has none. Conversions that can miss the canvas's plane give nothing.
// A missing rectangle or canvas is an std::invalid_argument.
#include <array>
#include <optional>
#include <span>

#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VertexHelper.h"

namespace Engine {
class Camera;
class Text;
class Canvas;
class Transform;
}  // namespace Engine

namespace ZEL::Core::Utils {

class UIUtil {
 public:
  using RectTransform = Engine::RectTransform;
  using Vector2 = Engine::Vector2;
  using Vector3 = Engine::Vector3;

  UIUtil() = delete;

  // Places a box of the rect's on-screen size with the rect's pivot on
  // mousePosition and tests it against the screen. The on-screen size is
  // that of the rect's world corners seen through its canvas's camera (so
  // canvas scaling counts; a rect under no canvas is taken as overlay UI,
  // world x and y in pixels). Inside (edges touching allowed): offset (0, 0)
  // and true. Otherwise false, and offset is the move that brings the box
  // back: on x the right edge wins (W - right) over the left (-left); on y
  // the bottom edge wins (-bottom) over the top (H - top).
  static bool IsInScreenRange(const RectTransform* rect, Vector2 mousePosition, Vector2& offset);

  static Vector2 WorldToScreenPointForCanvas(const Engine::Canvas* canvas, const Engine::Camera* camera,
                                             Vector3 worldPosition);
  static std::optional<Vector2> WorldToCanvasLocalPosition(const Engine::Canvas* canvas,
                                                           const RectTransform* canvasRect,
                                                           const Engine::Camera* camera, Vector3 worldPosition);
  static std::optional<Vector2> ScreenPointToLocalPointInCanvas(const Engine::Canvas* canvas,
                                                                const RectTransform* canvasRect,
                                                                const Engine::Camera* camera, Vector2 screenPoint);
  static std::optional<Vector3> ScreenPointToWorldPointInCanvas(const Engine::Canvas* canvas,
                                                                const RectTransform* canvasRect,
                                                                const Engine::Camera* camera, Vector2 screenPoint);
  // The local point of a pointer's screen position, through the camera the
  // press was seen with; a miss gives zero.
  static Vector2 ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPosition,
                                                    const Engine::Camera* pressEventCamera);

  // World-space vector (x, y) from a normalised point of the first rect to
  // one of the second. The canvas arguments are not used.
  static Vector2 GetWorldVectorBetweenCustomLocalPivots(const RectTransform* firstRT, Vector2 customPivotOnFirstRect01,
                                                        const RectTransform* secondRT,
                                                        Vector2 customPivotOnSecondRect01,
                                                        const Engine::Canvas* canvas, const RectTransform* canvasRect);

  // Puts a rect's edges on its anchors (offsets zero). Anything that is not
  // a rect transform is skipped.
  static void BringRectToAnchorsFor(Engine::Transform* transform);
  static void BringRectToAnchorsFor(std::span<Engine::Transform* const> transforms);
  // Moves a rect's anchors onto its edges (clamped to the parent; (0, 0) -
  // (1, 1) without a rect parent; unchanged for a parent with no area), then
  // zeroes the offsets. Anything that is not a rect transform is skipped.
  static void BringAnchorsToRectFor(Engine::Transform* transform);
  static void BringAnchorsToRectFor(std::span<Engine::Transform* const> transforms);

  // Grows the rect by `amount` along the edge's axis (anchors kept) and
  // moves it half the amount towards the edge; with a centred pivot the
  // opposite edge stays.
  static void GrowSizeDirectionally(RectTransform* rect, RectTransform::Edge edge, float amount);

  // Character quads of a text element (four vertices per UTF-16 unit, in the
  // text generator's order: vertices 0 and 3 form the left edge). Nothing
  // when the index is past the text or past the generated quads.
  using CharQuad = std::array<Engine::UIVertex, 4>;
  using QuadPositions = std::array<Engine::Vector3, 4>;
  static std::optional<CharQuad> GetCharQuadVertsInObjectSpaceUnscaledByCanvas(Engine::Text* text, int charIndex);
  // Positions divided by the scale factor of the text's canvas.
  static void GetUITextCharQuadVertsPositionsInObjectSpaceScaledByCanvas(Engine::Text* text, int charIndex,
                                                                         std::optional<QuadPositions>& positions);
  static std::optional<QuadPositions> GetCharQuadVertsPositionsInObjectSpaceScaledByCanvas(Engine::Text* text,
                                                                                          int charIndex);
  static std::optional<QuadPositions> GetCharQuadVertsPositionsInWorldSpaceScaledByCanvas(Engine::Text* text,
                                                                                         int charIndex);
  static std::optional<Vector3> GetCharQuadCenterPositionInObjectSpaceScaledByCanvas(Engine::Text* text, int charIndex);
  static std::optional<Vector3> GetCharQuadCenterPositionInWorldSpaceScaledByCanvas(Engine::Text* text, int charIndex);
  static std::optional<Vector3> GetCharQuadCenterLeftPositionInWorldSpaceScaledByCanvas(Engine::Text* text,
                                                                                       int charIndex);
};

}  // namespace ZEL::Core::Utils
