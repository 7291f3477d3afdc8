#pragma once
// Keeps the reference width of an orthographic view on narrower screens: on
// a screen narrower than referenceResolution's aspect the camera's
// orthographic size (as found at start) grows by reference aspect / screen
// aspect; on a wider one it stays. Adjusts at start, and each frame with
// checkEveryFrame.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"

namespace ZEL::CustomComponent {

class CameraAdjustment : public Engine::ComponentOf<CameraAdjustment> {
 public:
  CameraAdjustment() = default;
  // A copy keeps the settings; it measures its own camera at start.
  CameraAdjustment(const CameraAdjustment& other);

  Engine::Vector2 referenceResolution;
  bool checkEveryFrame = false;

  float referenceScale() const { return _referenceScale; }
  float screenScale() const { return _screenScale; }
  float referenceOrthographicSize() const { return _referenceOrthographicSize; }

  // Sets the orthographic size for the current screen.
  void Adjust();

  static void RegisterComponentType();

 protected:
  void Start() override;
  void Update() override;

 private:
  Engine::Ref<Engine::Camera> _camera;
  float _referenceScale = 0.0f;
  float _screenScale = 0.0f;
  float _referenceOrthographicSize = 0.0f;
};

}  // namespace ZEL::CustomComponent
