/*
 * Enlarges an orthographic camera on screens narrower than a reference shape, so the reference
 * width still fits. Start captures the camera and its original size, and Adjust works from that
 * baseline, once or, with checkEveryFrame, on each Update.
 */
#include "framework/components/CameraAdjustment.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"

namespace ZEL::CustomComponent {

// The captured camera and baseline are left out, so the copy's own Start has to find the camera on
// its own object.
CameraAdjustment::CameraAdjustment(const CameraAdjustment& other)
    : ComponentOf(other), referenceResolution(other.referenceResolution), checkEveryFrame(other.checkEveryFrame) {}

void CameraAdjustment::Start() {
  auto* camera = sceneObject()->GetComponent<Engine::Camera>();
  if (camera == nullptr) {
    Engine::Debug::LogWarning("CameraAdjustment on '" + sceneObject()->name() + "' has no Camera");
    return;
  }
  if (!(referenceResolution.x > 0.0f && referenceResolution.y > 0.0f)) {
    Engine::Debug::LogWarning("CameraAdjustment on '" + sceneObject()->name() +
                              "' needs a reference resolution above zero");
    return;
  }
  _camera = camera;
  _referenceScale = referenceResolution.x / referenceResolution.y;
  // Read before Adjust first overwrites it; rereading it later would compound the enlargement.
  _referenceOrthographicSize = camera->orthographicSize();
  Adjust();
}

void CameraAdjustment::Update() {
  if (checkEveryFrame) Adjust();
}

void CameraAdjustment::Adjust() {
  Engine::Camera* camera = _camera.Get();
  if (camera == nullptr || Engine::Screen::width() <= 0 || Engine::Screen::height() <= 0) return;
  _screenScale = static_cast<float>(Engine::Screen::width()) / static_cast<float>(Engine::Screen::height());
  if (_referenceScale > _screenScale) {
    // A 1080 x 1920 reference gives 0.5625 and a 1080 x 2400 screen 0.45, so size 5 becomes 5 /
    // 0.8 = 6.25.
    camera->SetOrthographicSize(_referenceOrthographicSize / (_screenScale / _referenceScale));
  } else {
    // Brings the size back down when a narrow screen has become wide again.
    camera->SetOrthographicSize(_referenceOrthographicSize);
  }
}

void CameraAdjustment::RegisterComponentType() {
  Engine::ComponentRegistry::Define<CameraAdjustment>("CameraAdjustment")
      .Field("referenceResolution", &CameraAdjustment::referenceResolution)
      .Field("checkEveryFrame", &CameraAdjustment::checkEveryFrame);
}

}  // namespace ZEL::CustomComponent
