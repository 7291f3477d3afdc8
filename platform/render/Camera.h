#pragma once
// Cameras: how the world is projected onto the screen.
//
// Camera space: the camera's own axes (+x right, +y up, +z forward, from its
// world position and rotation; the transform's scale is ignored). Screen
// points are pixels with the origin at the bottom-left of the screen; the z
// of a screen point is the distance in front of the camera along its forward
// axis. The camera draws into `pixelRect`, its viewport `rect` (fractions of
// the screen, clamped to it) times the screen size.
//   orthographic: the view is 2 * orthographicSize high and aspect times that wide
//   perspective:  the view is 2 * z * tan(fieldOfView / 2) high at distance z
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Math.h"

namespace Engine {

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public ComponentOf<Camera> {
 public:
  Camera() = default;
  Camera(const Camera&) = default;

  CameraClearFlags clearFlags() const { return _clearFlags; }
  void SetClearFlags(CameraClearFlags value) { _clearFlags = value; }
  Color backgroundColor() const { return _backgroundColor; }
  void SetBackgroundColor(Color value) { _backgroundColor = value; }
  // Bit i set: objects on layer i are drawn. Default everything (-1).
  int cullingMask() const { return _cullingMask; }
  void SetCullingMask(int value) { _cullingMask = value; }
  // Cameras draw in increasing depth; a higher depth draws on top.
  float depth() const { return _depth; }
  void SetDepth(float value) { _depth = value; }

  bool orthographic() const { return _orthographic; }
  void SetOrthographic(bool value);
  // Half the view's height in world units, for orthographic cameras; default 5.
  float orthographicSize() const { return _orthographicSize; }
  void SetOrthographicSize(float value);
  // Vertical field of view in degrees, for perspective cameras; default 60.
  float fieldOfView() const { return _fieldOfView; }
  void SetFieldOfView(float value);
  float nearClipPlane() const { return _nearClipPlane; }
  void SetNearClipPlane(float value) { _nearClipPlane = value; }
  float farClipPlane() const { return _farClipPlane; }
  void SetFarClipPlane(float value) { _farClipPlane = value; }

  // Viewport in screen fractions; default (0, 0, 1, 1).
  Rect rect() const { return _rect; }
  void SetRect(const Rect& value);
  // The viewport in pixels.
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  // Width over height of the viewport (1 for an empty one).
  float aspect() const;

  // World point -> screen pixels; z = distance in front of the camera.
  Vector3 WorldToScreenPoint(Vector3 position) const;
  // Screen pixels with z = distance in front of the camera -> world point.
  Vector3 ScreenToWorldPoint(Vector3 position) const;
  // The ray from the near plane through a screen point (z ignored).
  Ray ScreenPointToRay(Vector3 position) const;

  // The first enabled camera on an active object tagged "MainCamera"; none
  // when there is no such camera.
  static Camera* main();
  // Enabled cameras on active objects, by increasing depth (equal depths in
  // the order they were enabled).
  static std::vector<Camera*> allCameras();

  // Raised when a camera's projection or viewport changes (canvases that
  // draw with the camera lay themselves out again).
  static DelegateList<const Camera*>& projectionChanged();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ProjectionChanged();
  // Half the view's extent at distance z (camera space), per axis.
  Vector2 HalfExtentAt(float z) const;

  CameraClearFlags _clearFlags = CameraClearFlags::Skybox;
  Color _backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
  int _cullingMask = -1;
  float _depth = 0.0f;
  bool _orthographic = false;
  float _orthographicSize = 5.0f;
  float _fieldOfView = 60.0f;
  float _nearClipPlane = 0.3f;
  float _farClipPlane = 1000.0f;
  Rect _rect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace Engine
