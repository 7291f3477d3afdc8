/*
 * Checks the camera's mapping between world points, pixels and rays, its viewport rectangle, and
 * how the main camera and the drawing order are found. The tests share a 1000 x 500 screen set in
 * SetUp, and the expected pixels follow from its aspect of 2. Points are projected and then mapped
 * back, so both directions have to agree.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/render/Camera.h"
#include "platform/Engine.h"
#include "platform/device/Screen.h"
#include "tests/support/FreshWorld.h"

using namespace Engine;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what, float eps = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, eps) << what;
  EXPECT_NEAR(actual.y, expected.y, eps) << what;
  EXPECT_NEAR(actual.z, expected.z, eps) << what;
}

class CameraTest : public ZelTest::FreshWorld {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    Screen::SetResolution(1000, 500);  // aspect 2
  }

  // The local owner ends with this function, so tests that use the returned pointer rely on the
  // scene keeping the object alive.
  Camera* MakeCamera(const std::string& name, bool orthographic, Vector3 position = {},
                     Quaternion rotation = Quaternion::identity) {
    auto o = SceneObject::Create(name);
    o->transform()->SetPositionAndRotation(position, rotation);
    auto* c = o->AddComponent<Camera>();
    c->SetOrthographic(orthographic);
    return c;
  }
};

TEST_F(CameraTest, ProjectsWorldPointsToPixels) {
  auto* ortho = MakeCamera("Ortho", true);  // size 5: the view is 20 x 10
  auto* persp = MakeCamera("Persp", false);
  persp->SetFieldOfView(90);  // at distance z the view is 4z x 2z
  auto* turned = MakeCamera("Turned", true, {0, 0, 0}, Quaternion::AngleAxis(90, Vector3::up));  // looks along +x
  struct Case {
    const char* name;
    Camera* camera;
    Vector3 world, screen;
  } cases[] = {
      {"ortho centre", ortho, {0, 0, 7}, {500, 250, 7}},
      {"ortho top-right", ortho, {10, 5, 20}, {1000, 500, 20}},
      {"ortho inside", ortho, {-5, 2.5f, 1}, {250, 375, 1}},
      {"perspective", persp, {10, 5, 10}, {750, 375, 10}},
      {"perspective farther", persp, {10, 5, 20}, {625, 312.5f, 20}},
      {"turned camera", turned, {10, 0, -5}, {750, 250, 10}},
  };
  // The screen z carries the depth, which the way back needs. For the point {10, 5, 10} the 90
  // degree view is 40 x 20, so x is 500 + 500 * 10 / 20 = 750 and y is 250 + 250 * 5 / 10 = 375.
  // The turned camera has world -z on its right, so z = -5 lands right of centre.
  for (const auto& c : cases) {
    ExpectNear(c.camera->WorldToScreenPoint(c.world), c.screen, c.name);
    ExpectNear(c.camera->ScreenToWorldPoint(c.screen), c.world, std::string(c.name) + " back");
  }
}

TEST_F(CameraTest, ViewportLimitsThePixelRect) {
  auto* c = MakeCamera("Half", true);
  c->SetRect({0.5f, 0, 0.5f, 1});
  EXPECT_EQ(c->pixelRect(), (Rect{500, 0, 500, 500}));
  EXPECT_FLOAT_EQ(c->aspect(), 1.0f);
  ExpectNear(c->WorldToScreenPoint({0, 0, 1}), {750, 250, 1}, "centre of the right half");
  // The rectangle runs from -1 to 2 across, and clamping both ends leaves 0 to 1.
  c->SetRect({-1, 0, 3, 1});  // clamped to the screen
  EXPECT_EQ(c->pixelRect(), (Rect{0, 0, 1000, 500}));
}

TEST_F(CameraTest, RaysStartOnTheNearPlane) {
  auto* ortho = MakeCamera("Ortho", true, {0, 0, -10});
  const Ray r = ortho->ScreenPointToRay({1000, 500, 0});
  // The top-right pixel is half the 20 x 10 view away from the centre, and the near plane lies 0.3
  // ahead of the camera at z = -10.
  ExpectNear(r.origin, {10, 5, -10 + 0.3f}, "ortho origin");
  ExpectNear(r.direction, Vector3::forward, "ortho direction");
  auto* persp = MakeCamera("Persp", false);
  persp->SetFieldOfView(90);
  const Ray p = persp->ScreenPointToRay({750, 375, 0});
  // At depth 1 the view reaches 2 across and 1 up from its centre; the pixel is halfway out on
  // both axes, giving 1 and 0.5.
  ExpectNear(p.direction, Vector3{1, 0.5f, 1}.normalized(), "perspective direction");
  // The camera sits at the world origin, so the ray's start already lies on the line to the
  // target. What is left is 15, the target's length, less the start's own distance.
  ExpectNear(p.GetPoint(Vector3{10, 5, 10}.magnitude() - p.origin.magnitude()), {10, 5, 10}, "on the ray", 1e-2f);
}

TEST_F(CameraTest, MainCameraAndDepthOrder) {
  auto* a = MakeCamera("A", true);
  auto* b = MakeCamera("B", true);
  a->SetDepth(5);
  b->SetDepth(-1);
  EXPECT_EQ(Camera::main(), nullptr);
  b->sceneObject()->SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), b);
  // Lower depth comes first, although A was created before B.
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, a}));
  // A disabled camera drops out of both lookups even though it keeps its tag.
  b->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{a}));
}

}  // namespace
