#pragma once
// An image element: a sprite (or plain colour) drawn over its rect.
//
// Kinds (type):
//   Simple  one quad over the rect (or, with preserveAspect, the largest
//           rectangle of the sprite's aspect inside it, placed by the pivot).
//   Sliced  nine quads: the sprite's borders keep their size (border pixels /
//           multipliedPixelsPerUnit, scaled down together when the rect is
//           too small for both), the middle stretches; fillCenter false
//           leaves the middle out. Without borders it draws as Simple.
//   Tiled   the sprite's middle repeated at its native size from the bottom
//           left, the last row and column cut (with their texture
//           coordinates); borders drawn along the edges as with Sliced.
//   Filled  the part fillAmount (0..1) of the quad:
//           Horizontal from the left or right (fillOrigin 0, 1),
//           Vertical from the bottom or top (0, 1),
//           Radial90 about a corner (0 bottom left, 1 top left, 2 top right,
//                    3 bottom right),
//           Radial180 about the middle of an edge (0 bottom, 1 left, 2 top,
//                    3 right),
//           Radial360 about the centre, starting from the middle of an edge
//                    (0 bottom, 1 right, 2 top, 3 left),
//           clockwise or not (fillClockwise). The radial angle is measured
//           in the quad's own proportions: a 45-degree cut of Radial90 always
//           runs through the opposite corner. Below 0.001 nothing is drawn.
//           The filled part is one triangle fan from the centre of the fill.
// Texture coordinates follow the sprite's rect in its texture (0..1 when
// there is no sprite).
//
// Sizes: pixelsPerUnit = the sprite's pixels per unit / the canvas's
// reference pixels per unit (100 without a sprite or canvas), so a sprite of
// 100 pixels per unit on a canvas of 100 is one canvas unit per pixel.
// SetNativeSize makes the rect the sprite's pixel size / pixelsPerUnit (the
// anchors collapsed onto anchorMin). As a layout element the image prefers
// that size (Sliced and Tiled: only their borders).
#include <memory>

#include "platform/content/Assets.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"

namespace Engine {

class Image : public ComponentOf<Image, Graphic>, public ILayoutElement {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  enum class OriginHorizontal { Left = 0, Right = 1 };
  enum class OriginVertical { Bottom = 0, Top = 1 };
  enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
  enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
  enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

  Image() = default;
  Image(const Image&) = default;

  const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
  void SetSprite(std::shared_ptr<Sprite> value);
  // Drawn instead of sprite while set.
  const std::shared_ptr<Sprite>& overrideSprite() const { return _overrideSprite; }
  void SetOverrideSprite(std::shared_ptr<Sprite> value);
  const std::shared_ptr<Sprite>& activeSprite() const { return _overrideSprite ? _overrideSprite : _sprite; }
  std::shared_ptr<Texture2D> mainTexture() const;

  Type type() const { return _type; }
  void SetType(Type value);
  bool preserveAspect() const { return _preserveAspect; }
  void SetPreserveAspect(bool value);
  bool fillCenter() const { return _fillCenter; }
  void SetFillCenter(bool value);
  FillMethod fillMethod() const { return _fillMethod; }
  // A new method starts from origin 0.
  void SetFillMethod(FillMethod value);
  int fillOrigin() const { return _fillOrigin; }
  // Values outside the method's origins are refused (std::out_of_range).
  void SetFillOrigin(int value);
  float fillAmount() const { return _fillAmount; }
  // Clamped to 0..1.
  void SetFillAmount(float value);
  bool fillClockwise() const { return _fillClockwise; }
  void SetFillClockwise(bool value);
  float pixelsPerUnitMultiplier() const { return _pixelsPerUnitMultiplier; }
  // At least 0.01.
  void SetPixelsPerUnitMultiplier(float value);

  float pixelsPerUnit() const;
  float multipliedPixelsPerUnit() const { return pixelsPerUnit() * _pixelsPerUnitMultiplier; }
  // The active sprite has a border.
  bool hasBorder() const;

  // Sizes the rect to the sprite (see above); nothing without a sprite.
  void SetNativeSize();

  // Layout element.
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return 0.0f; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1.0f; }
  float minHeight() const override { return 0.0f; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1.0f; }
  int layoutPriority() const override { return 0; }

  void OnRectTransformDimensionsChange() override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The drawn rectangle: the rect, fitted to the sprite's aspect when asked.
  Rect DrawingRect(bool shouldPreserveAspect) const;
  Vector4 OuterUV() const;
  Vector4 InnerUV() const;
  void MarkLayout();
  void ChangedAll();

  void GenerateSimple(VertexHelper& vh) const;
  void GenerateSliced(VertexHelper& vh) const;
  void GenerateTiled(VertexHelper& vh) const;
  void GenerateFilled(VertexHelper& vh) const;

  std::shared_ptr<Sprite> _sprite;
  std::shared_ptr<Sprite> _overrideSprite;
  Type _type = Type::Simple;
  bool _preserveAspect = false;
  bool _fillCenter = true;
  FillMethod _fillMethod = FillMethod::Radial360;
  int _fillOrigin = 0;
  float _fillAmount = 1.0f;
  bool _fillClockwise = true;
  float _pixelsPerUnitMultiplier = 1.0f;
};

}  // namespace Engine
