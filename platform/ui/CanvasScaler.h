#pragma once
// Sets the scale factor of the root canvas on its object from the screen
// size, so that a layout authored for a reference resolution fits any screen.
//
//   ConstantPixelSize:    scaleFactor as set (default 1).
//   ScaleWithScreenSize:  with s = the canvas's pixel size and r the
//     reference resolution:
//       Expand             min(s.x / r.x, s.y / r.y)  (the whole reference fits)
//       Shrink             max(s.x / r.x, s.y / r.y)  (the reference covers the screen)
//       MatchWidthOrHeight 2 ^ lerp(log2(s.x / r.x), log2(s.y / r.y), match)
//     e.g. a 1080 x 2160 reference on a 720 x 1600 screen with Expand: 2/3,
//     so the canvas is 1080 x 2400 units.
// The canvas's reference pixels per unit is set from the scaler's. Applied
// when enabled, when a setting or the screen changes, and each frame;
// disabling the scaler puts the canvas back to scale 1 and 100 pixels per
// unit. A scaler on a nested or world canvas does nothing; a reference
// resolution that is not positive leaves the scale as it is.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace Engine {

class Canvas;

class CanvasScaler : public ComponentOf<CanvasScaler> {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  CanvasScaler() = default;
  CanvasScaler(const CanvasScaler&) = default;

  ScaleMode uiScaleMode() const { return _uiScaleMode; }
  void SetUiScaleMode(ScaleMode value);
  // The factor of ConstantPixelSize.
  float scaleFactor() const { return _scaleFactor; }
  void SetScaleFactor(float value);
  // Default 800 x 600.
  Vector2 referenceResolution() const { return _referenceResolution; }
  void SetReferenceResolution(Vector2 value);
  ScreenMatchMode screenMatchMode() const { return _screenMatchMode; }
  void SetScreenMatchMode(ScreenMatchMode value);
  // 0 matches the width, 1 the height (MatchWidthOrHeight); clamped to 0..1.
  float matchWidthOrHeight() const { return _matchWidthOrHeight; }
  void SetMatchWidthOrHeight(float value);
  float referencePixelsPerUnit() const { return _referencePixelsPerUnit; }
  void SetReferencePixelsPerUnit(float value);

  // The factor ScaleWithScreenSize gives for a pixel size.
  float ScreenSizeFactor(Vector2 pixelSize) const;

  // Applies the scale to the canvas now.
  void Apply();
  // Applies every enabled scaler (Canvas::ForceUpdateCanvases calls it).
  static void ApplyAll();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  ScaleMode _uiScaleMode = ScaleMode::ConstantPixelSize;
  float _scaleFactor = 1.0f;
  Vector2 _referenceResolution{800.0f, 600.0f};
  ScreenMatchMode _screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float _matchWidthOrHeight = 0.0f;
  float _referencePixelsPerUnit = 100.0f;
};

}  // namespace Engine
