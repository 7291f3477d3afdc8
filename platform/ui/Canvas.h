#pragma once
// Canvases: the roots of UI drawing, their placement on the screen and
// their sorting.
//
// A canvas whose ancestors carry no canvas is a root canvas; a canvas below
// another is nested and takes its render mode and scale factor from the
// root. A root canvas in a screen-space mode drives its own rect transform
// (anchors (0, 0), pivot (0.5, 0.5), sizeDelta = pixel size / scaleFactor)
// and its world placement:
//   ScreenSpaceOverlay (or ScreenSpaceCamera without a camera): rotation
//     none, centre at the centre of the screen, scale = scaleFactor, so one
//     world unit is one pixel and WorldToScreenPoint is (x, y).
//   ScreenSpaceCamera: rotation of the camera, centre planeDistance in front
//     of it, uniform scale u * scaleFactor, where u is the world size of one
//     screen pixel on that plane:
//       orthographic  u = 2 * orthographicSize / pixelHeight
//       perspective   u = 2 * planeDistance * tan(fieldOfView / 2) / pixelHeight
//     The canvas then exactly fills the camera's view: its height of
//     pixelHeight / scaleFactor units, times the scale, is the view's height.
//     With the UI's 1080 x 2160 reference, 100 pixels per unit and an
//     orthographic size of 10.8, a 1080 x 2160 screen gives scale 0.01.
//   WorldSpace: not driven.
// The placement is re-applied when the canvas is enabled, when one of its
// settings, the screen or its camera's projection changes, each frame (so it
// follows a moving camera) and on ForceUpdateCanvases.
//
// Sorting: canvases draw by sorting layer (the layer's value, higher above),
// then by sorting order (higher above). A nested canvas draws with the
// sorting of its nearest ancestor canvas that is a root or overrides
// sorting, unless it overrides sorting itself: see sortingCanvas().
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/render/SortingLayer.h"

namespace Engine {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public ComponentOf<Canvas> {
 public:
  Canvas() = default;
  Canvas(const Canvas&) = default;

  // A nested canvas reports its root's render mode.
  RenderMode renderMode() const;
  void SetRenderMode(RenderMode value);
  Camera* worldCamera() const;
  void SetWorldCamera(Camera* camera);
  // Distance of a screen-space-camera canvas in front of its camera; default 100.
  float planeDistance() const { return _planeDistance; }
  void SetPlaneDistance(float value);
  // Screen pixels per canvas unit; a nested canvas reports its root's.
  // Values <= 0 are ignored.
  float scaleFactor() const;
  void SetScaleFactor(float value);
  float referencePixelsPerUnit() const { return _referencePixelsPerUnit; }
  void SetReferencePixelsPerUnit(float value) { _referencePixelsPerUnit = value; }

  // This canvas's own sorting settings.
  int sortingLayerID() const { return _sortingLayerID; }
  void SetSortingLayerID(int id) { _sortingLayerID = id; }
  std::string sortingLayerName() const { return SortingLayer::IDToName(_sortingLayerID); }
  void SetSortingLayerName(std::string_view name) { _sortingLayerID = SortingLayer::NameToID(name); }
  int sortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int value) { _sortingOrder = value; }
  // Only meaningful for nested canvases: draw with this canvas's own sorting.
  bool overrideSorting() const { return _overrideSorting; }
  void SetOverrideSorting(bool value) { _overrideSorting = value; }

  // The sorting this canvas draws with: the canvas whose settings apply
  // (itself when it is a root or overrides sorting, else its parent canvas's
  // sorting canvas), that canvas's layer id and order, and the layer's value.
  const Canvas* sortingCanvas() const;
  int renderedSortingLayerID() const { return sortingCanvas()->_sortingLayerID; }
  int renderedSortingOrder() const { return sortingCanvas()->_sortingOrder; }
  int renderedSortingLayerValue() const { return SortingLayer::GetLayerValueFromID(renderedSortingLayerID()); }

  // The nearest canvas on an ancestor (not this one); none for a root.
  Canvas* parentCanvas() const;
  // The outermost canvas of this one's ancestors, or this one.
  Canvas* rootCanvas() const;
  bool isRootCanvas() const { return parentCanvas() == nullptr; }

  // The camera that turns this canvas's points into screen points: none for
  // an overlay canvas or a screen-space-camera canvas without a camera; the
  // main camera for a world canvas without one.
  Camera* eventCamera() const;
  // The pixels the canvas covers: its camera's viewport for a
  // screen-space-camera canvas, otherwise the whole screen.
  Rect pixelRect() const;
  RectTransform* rectTransform() const;

  // Applies the scalers, then the placement of every enabled root canvas.
  static void ForceUpdateCanvases();
  // Enabled canvases on active objects, in the order they were enabled.
  static std::vector<Canvas*> ActiveCanvases();
  // Called by a camera whose projection changed.
  static void NotifyCameraChanged(const Camera* camera);

  void VisitReferences(ReferenceVisitor& v) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnTransformParentChanged() override;

 private:
  void ApplyPlacement();

  RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> _worldCamera;
  float _planeDistance = 100.0f;
  float _scaleFactor = 1.0f;
  float _referencePixelsPerUnit = 100.0f;
  int _sortingLayerID = 0;
  int _sortingOrder = 0;
  bool _overrideSorting = false;
};

}  // namespace Engine
