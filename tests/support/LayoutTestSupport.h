/*
 * Gives layout tests a scene whose canvas has a known size, so that positions can be checked as
 * plain numbers. UiFixture builds the camera first, then the canvas that draws through it, then
 * the scaler. Tests hang rects below rootRect with AddRect and compare vectors with ExpectNear.
 */
#pragma once
// A UI like the game's: an orthographic UI camera (size 10.8) and a
// screen-space-camera root canvas scaled from a 1080 x 2160 reference with
// Expand matching and 100 pixels per unit.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/device/Screen.h"

namespace LayoutTest {

// The tolerance holds for each axis by itself, not for the distance, and a miss on x does not keep
// y from being checked.
inline void ExpectNear(Engine::Vector2 actual, Engine::Vector2 expected, const std::string& what, float eps = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, eps) << what;
  EXPECT_NEAR(actual.y, expected.y, eps) << what;
}
inline void ExpectNear(Engine::Vector3 actual, Engine::Vector3 expected, const std::string& what, float eps = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, eps) << what;
  EXPECT_NEAR(actual.y, expected.y, eps) << what;
  EXPECT_NEAR(actual.z, expected.z, eps) << what;
}

// Without a parent the object is left unparented, outside the canvas.
inline Engine::RectTransform* AddRect(const std::string& name, Engine::Transform* parent = nullptr) {
  auto o = Engine::SceneObject::Create(name);
  auto* rt = o->AddComponent<Engine::RectTransform>();
  if (parent != nullptr) o->SetParent(parent->sceneObject(), false);
  return rt;
}

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::FrameDriver::Reset();
    Engine::Screen::SetResolution(720, 1600);
    auto cameraObject = Engine::SceneObject::Create("UICamera");
    camera = cameraObject->AddComponent<Engine::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(10.8f);
    auto root = Engine::SceneObject::Create("UIRoot");
    canvas = root->AddComponent<Engine::Canvas>();
    canvas->SetRenderMode(Engine::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    auto* scaler = root->AddComponent<Engine::CanvasScaler>();
    scaler->SetUiScaleMode(Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetScreenMatchMode(Engine::CanvasScaler::ScreenMatchMode::Expand);
    // Expand takes the smaller of 720/1080 = 0.667 and 1600/2160 = 0.741, so the width fits
    // exactly and the height grows to 1600/0.667 = 2400 units.
    scaler->SetReferenceResolution({1080, 2160});
    rootRect = canvas->rectTransform();  // 1080 x 2400 canvas units, 2/3 pixel each
  }
  void TearDown() override { Engine::FrameDriver::Reset(); }

  // These point into the scene without owning it; the reset in TearDown ends their use.
  Engine::Camera* camera = nullptr;
  Engine::Canvas* canvas = nullptr;
  Engine::RectTransform* rootRect = nullptr;
};

}  // namespace LayoutTest
