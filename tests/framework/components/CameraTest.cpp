/*
 * Drives the camera components and the mouse and touch input helper through simulated frames and
 * compares the resulting poses with values worked out by hand. A test injects input, calls
 * FrameDriver::Step so that the components react, then reads the transform or the recorded events.
 * Input, time, screen and scene are global, so the fixture resets them around each test, and the
 * order of injecting and stepping is part of what is tested. Several tests step once before
 * acting, so that the starting mouse position does not count as movement.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/components/CameraAdjustment.h"
#include "framework/components/CustomFreeCamera.h"
#include "framework/components/FreeCamera.h"
#include "framework/components/MouseFinger.h"
#include "framework/components/SmoothThirdPersonCamera.h"
#include "framework/components/StrategyCamera.h"
#include "platform/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Colliders.h"

using namespace Engine;
using ZEL::Components::Camera::SmoothThirdPersonCamera;
using ZEL::Components::Camera::StrategyCamera;
using ZEL::Components::Input::MouseFinger;
using ZEL::Components::Input::MouseFingerEvent;
using ZEL::CustomComponent::CameraAdjustment;
using LookCamera = ZEL::Components::Camera::FreeCamera;
using FlyCamera = ZEL::CustomComponent::FreeCamera;

namespace {

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    // Equal to the 0.02 step used in many tests, so that one such frame runs one fixed step.
    Time::SetFixedDeltaTime(0.02f);
    // A square screen gives an aspect of 1. With the top-down camera below, 100 pixels are then
    // one world unit in both directions.
    Screen::SetResolution(1000, 1000);
  }
  void TearDown() override { FrameDriver::Reset(); }
};

// Compares each component separately and prints the whole actual vector, so one failing axis still
// shows the full result.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << ToString(actual);
  EXPECT_NEAR(actual.y, expected.y, tolerance) << ToString(actual);
  EXPECT_NEAR(actual.z, expected.z, tolerance) << ToString(actual);
}

// A camera 10 above the origin looking straight down, 10 units across the
// 1000-pixel screen: screen right is world +x, screen up world +z.
Camera* TopDownCamera() {
  auto o = SceneObject::Create("Camera");
  o->transform()->SetPosition({0, 10, 0});
  o->transform()->SetEulerAngles({90, 0, 0});
  auto* c = o->AddComponent<Camera>();
  c->SetOrthographic(true);
  // The size is half the visible height: 5 gives 10 units over 1000 pixels.
  c->SetOrthographicSize(5);
  return c;
}

}  // namespace

// The reference 1080x1920 has aspect 0.5625, so size 5 shows a half width of 2.8125. At 1080x2400
// the aspect is 0.45 and 2.8125 / 0.45 = 6.25; at 540x1920 it is 0.28125, which gives 10. The
// wider 1440x1920 would need only 3.75 but stays at 5, so the size grows on narrow screens and
// does not shrink on wide ones.
TEST_F(CameraTest, AdjustmentKeepsTheReferenceWidth) {
  struct Case {
    int width, height;
    float size;
  } cases[] = {{1080, 2400, 6.25f}, {1440, 1920, 5.0f}, {1080, 1920, 5.0f}, {540, 1920, 10.0f}};
  for (const auto& c : cases) {
    // Each case needs a new scene, because without checkEveryFrame the component adjusts just
    // once.
    FrameDriver::Reset();
    Screen::SetResolution(c.width, c.height);
    auto o = SceneObject::Create("Camera");
    auto* camera = o->AddComponent<Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5);
    auto* adjust = o->AddComponent<CameraAdjustment>();
    adjust->referenceResolution = {1080, 1920};
    FrameDriver::Step(0.02f);
    EXPECT_NEAR(camera->orthographicSize(), c.size, 1e-4f) << c.width << "x" << c.height;
  }

  // Only with checkEveryFrame does it follow a change of screen.
  FrameDriver::Reset();
  Screen::SetResolution(1080, 1920);
  auto o = SceneObject::Create("Camera");
  auto* camera = o->AddComponent<Camera>();
  camera->SetOrthographic(true);
  camera->SetOrthographicSize(5);
  auto* adjust = o->AddComponent<CameraAdjustment>();
  adjust->referenceResolution = {1080, 1920};
  FrameDriver::Step(0.02f);
  Screen::SetResolution(1080, 2400);
  FrameDriver::Step(0.02f);
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 5.0f);
  adjust->checkEveryFrame = true;
  FrameDriver::Step(0.02f);
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 6.25f);
}

// One turn of 360 is added or taken away, then the limits apply. -400 becomes -40 and 370 becomes
// 10. -360 becomes 0, so the bound itself is wrapped too. 720 becomes 360 and stays there, because
// there is no second turn.
TEST_F(CameraTest, ClampAngleWrapsOnceThenClamps) {
  struct Case {
    float angle, min, max, expected;
  } cases[] = {{-400, -360, 360, -40}, {100, -70, 70, 70}, {-100, -70, 70, -70}, {50, -70, 70, 50},
               {370, -360, 360, 10},   {-360, -360, 360, 0}, {720, -360, 360, 360}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(FlyCamera::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
}

TEST_F(CameraTest, MouseFingerRaisesThePhasesOfButtonsAndTouches) {
  auto o = SceneObject::Create("Input");
  auto* finger = o->AddComponent<MouseFinger>();
  std::vector<std::string> seen;
  // Returns a listener that writes phase, index and whole x position, such as "begin 0 10". It
  // captures seen by reference, so seen has to outlive the steps that raise events.
  const auto record = [&seen](const char* phase) {
    return [&seen, phase](MouseFingerEvent e) {
      seen.push_back(std::string(phase) + " " + std::to_string(e.index) + " " + std::to_string(int(e.position.x)));
    };
  };
  finger->onInputBegin().AddListener(record("begin"));
  finger->onInputMove().AddListener(record("move"));
  finger->onInputEnd().AddListener(record("end"));
  // Clears the record first, so the returned copy holds the events of this one frame.
  const auto frame = [&] {
    seen.clear();
    FrameDriver::Step(0.02f);
    return seen;
  };
  using V = std::vector<std::string>;

  Input::InjectMouseButton(0, true, {10, 20});
  Input::InjectMouseButton(1, true, {10, 20});
  // A press raises both begin and move in its first frame, and button 0 is reported completely
  // before button 1.
  EXPECT_EQ(frame(), (V{"begin 0 10", "move 0 10", "begin 1 10", "move 1 10"}));
  Input::InjectMouseButton(1, false, {10, 20});
  // A held button raises move even though the mouse stayed still, and a released one raises end
  // without a move. Touches differ: a resting finger below raises nothing.
  EXPECT_EQ(frame(), (V{"move 0 10", "end 1 10"}));
  Input::InjectMouseButton(0, false, {30, 20});
  EXPECT_EQ(frame(), (V{"end 0 30"}));
  EXPECT_EQ(frame(), V{});

  // Touches go by their place in the touch list.
  Input::InjectTouch(7, TouchPhase::Began, {100, 100});
  Input::InjectTouch(8, TouchPhase::Began, {200, 100});
  EXPECT_EQ(frame(), (V{"begin 0 100", "move 0 100", "begin 1 200", "move 1 200"}));
  EXPECT_EQ(frame(), V{});  // resting
  Input::InjectTouch(8, TouchPhase::Moved, {250, 100});
  EXPECT_EQ(frame(), (V{"move 1 250"}));
  Input::InjectTouch(7, TouchPhase::Canceled, {100, 100});
  Input::InjectTouch(8, TouchPhase::Ended, {260, 100});
  // The cancelled touch raises no end event. It still holds its place in the list during this
  // frame, so the other finger keeps index 1.
  EXPECT_EQ(frame(), (V{"end 1 260"}));
}

TEST_F(CameraTest, FollowCameraClosesInAndLooksAtItsTarget) {
  auto target = SceneObject::Create("Target");
  target->transform()->SetPosition({10, 0, 0});
  auto o = SceneObject::Create("Camera");
  auto* follow = o->AddComponent<SmoothThirdPersonCamera>();
  follow->Target = Share(target->transform());
  follow->CameraOffset = {0, 5, -10};
  follow->CameraSpeed = 0.5f;
  FrameDriver::Step(0.02f);  // one fixed step
  // The goal is target plus offset, (10, 5, -10). A speed of 0.5 covers half the way from the
  // origin, and the view then points from (5, 2.5, -5) to the target at (10, 0, 0).
  ExpectNear(o->transform()->position(), {5, 2.5f, -5});
  ExpectNear(o->transform()->forward(), Vector3{5, -2.5f, 5}.normalized());
  follow->CameraSpeed = 3.0f;  // taken as 1
  FrameDriver::Step(0.02f);
  // A factor of 3 applied as it stands would overshoot; limited to 1, it lands exactly on the
  // goal.
  ExpectNear(o->transform()->position(), {10, 5, -10});
}

TEST_F(CameraTest, FreeLookCameraTurnsZoomsAndFliesFastOnlyWithShift) {
  auto o = SceneObject::Create("Camera");
  auto* look = o->AddComponent<LookCamera>();
  Transform* t = o->transform();
  Input::InjectMouseMove({500, 500});
  FrameDriver::Step(0.1f);

  // Right button: yaw and pitch follow the mouse, 2 degrees per unit of axis.
  Input::InjectMouseButton(1, true, {500, 500});
  // 10 pixels make 1 unit of axis, so the yaw is 2 degrees. Moving the mouse down gives a negative
  // axis but a positive pitch, which tilts the view downward.
  Input::InjectMouseMove({510, 495});  // Mouse X 1, Mouse Y -0.5
  FrameDriver::Step(0.1f);
  EXPECT_FLOAT_EQ(look->yaw(), 2.0f);
  EXPECT_FLOAT_EQ(look->pitch(), 1.0f);
  ExpectNear(t->rotation() * Vector3::forward, Quaternion::Euler(1, 2, 0) * Vector3::forward);
  Input::InjectMouseButton(1, false, {510, 495});
  // Back to facing world +z, so that the zoom and flight below can be checked on single axes.
  t->SetRotation(Quaternion::identity);
  FrameDriver::Step(0.1f);

  // The wheel: 0.1 of axis per step, 2 units per unit of axis.
  const Vector3 before = t->position();
  Input::InjectScroll({0, 1}, {510, 495});
  FrameDriver::Step(0.1f);
  ExpectNear(t->position(), before + Vector3{0, 0, 0.2f});

  // W: the normal speed; with Shift the fast factor; Q goes down.
  struct Case {
    bool shift;
    float factor;
  } cases[] = {{false, 1.0f}, {true, 5.0f}};
  for (const auto& c : cases) {
    if (c.shift) Input::InjectKey(KeyCode::LeftShift, true);
    Input::InjectKey(KeyCode::W, true);
    // One step to get the eased axis moving before anything is measured.
    FrameDriver::Step(0.1f);
    for (int i = 0; i < 3; ++i) {
      const Vector3 from = t->position();
      FrameDriver::Step(0.1f);
      const float axis = Input::GetAxis("Vertical");
      ASSERT_GT(axis, 0.0f);
      // Speed 1 times the factor, the axis and the 0.1 s frame. The axis is still easing in, so
      // its current value is read after each step instead of being taken as 1.
      EXPECT_NEAR(t->position().z - from.z, 1.0f * c.factor * axis * 0.1f, 1e-5f) << "shift " << c.shift;
    }
    Input::InjectKey(KeyCode::W, false);
    Input::InjectKey(KeyCode::LeftShift, false);
    // Without this pause the next case would start with what is left of the previous key press.
    for (int i = 0; i < 5; ++i) FrameDriver::Step(0.1f);  // the axis eases back to 0
  }
  const Vector3 from = t->position();
  Input::InjectKey(KeyCode::Q, true);
  FrameDriver::Step(0.1f);
  FrameDriver::Step(0.1f);
  // Two frames of 0.1 s at speed 1. Unlike W, Q works at full strength from its first frame.
  EXPECT_NEAR(t->position().y - from.y, -0.2f, 1e-5f);
}

TEST_F(CameraTest, StrategyCameraPansPinchesAndTwistsOverItsPlane) {
  auto rig = SceneObject::Create("Rig");
  auto* strategy = rig->AddComponent<StrategyCamera>();
  Camera* camera = TopDownCamera();
  strategy->Camera = Share(camera);
  Transform* cam = camera->transform();

  // One moving finger: the plane point under it stays under it.
  Input::InjectTouch(0, TouchPhase::Began, {500, 500});
  FrameDriver::Step(0.02f);
  EXPECT_EQ(strategy->Plane.normal, Vector3::up);
  ExpectNear(strategy->PlanePosition({500, 500}), Vector3::zero);
  Input::InjectTouch(0, TouchPhase::Moved, {600, 500});
  FrameDriver::Step(0.02f);
  // The finger went 100 pixels, or one unit, to the right, so the camera goes one unit to the left
  // and the grabbed ground point stays under the finger.
  ExpectNear(cam->position(), {-1, 10, 0});
  ExpectNear(strategy->PlanePosition({600, 500}), Vector3::zero);
  FrameDriver::Step(0.02f);  // resting: no pan
  ExpectNear(cam->position(), {-1, 10, 0});
  Input::InjectTouch(0, TouchPhase::Ended, {600, 500});
  FrameDriver::Step(0.02f);
  cam->SetPosition({0, 10, 0});

  // Two fingers, the first resting, the second spreading to twice the span.
  const auto pinch = [&](bool zoom, Vector2 secondFrom, Vector2 secondTo) {
    strategy->CanCameraZoom = zoom;
    Input::InjectTouch(0, TouchPhase::Began, {500, 500});
    Input::InjectTouch(1, TouchPhase::Began, secondFrom);
    FrameDriver::Step(0.02f);
    Input::InjectTouch(1, TouchPhase::Moved, secondTo);
    FrameDriver::Step(0.02f);
    const Vector3 after = cam->position();
    const Quaternion turned = cam->rotation();
    Input::InjectTouch(0, TouchPhase::Ended, {500, 500});
    Input::InjectTouch(1, TouchPhase::Ended, secondTo);
    FrameDriver::Step(0.02f);
    cam->SetPositionAndRotation({0, 10, 0}, Quaternion::Euler(90, 0, 0));
    return std::make_pair(after, turned);
  };
  // The span grows from 100 to 200 pixels, a ratio of 2, so the distance to the ground point under
  // the first finger halves from 10 to 5.
  ExpectNear(pinch(true, {600, 500}, {700, 500}).first, {0, 5, 0});     // toward the first finger
  ExpectNear(pinch(false, {600, 500}, {700, 500}).first, {0, 10, 0});   // no zoom: stays
  ExpectNear(pinch(true, {510, 500}, {900, 500}).first, {0, 10, 0});    // ratio 40: above MaxZoom
  ExpectNear(pinch(true, {600, 500}, {500, 500}).first, {0, 10, 0});    // fingers meet: ratio 0
  // Both spans are zero, so the ratio would be 0 / 0. The NaN check comes first to name that
  // failure clearly.
  const auto same = pinch(true, {500, 500}, {500, 500});               // nothing to measure
  EXPECT_FALSE(std::isnan(same.first.x) || std::isnan(same.first.y));
  ExpectNear(same.first, {0, 10, 0});

  // A quarter turn of the second finger about the first turns the camera
  // about the plane normal, so the world follows the fingers.
  strategy->CanCameraRotate = true;
  // The second finger goes from the right of the first to above it. The camera's up direction
  // turns from +z to +x, so the ground that lay to the right now appears at the top, under the
  // finger. The position holds because the camera is straight above the pivot.
  const auto [position, rotation] = pinch(false, {600, 500}, {500, 600});
  ExpectNear(position, {0, 10, 0});
  ExpectNear(rotation * Vector3::up, {1, 0, 0});
}

TEST_F(CameraTest, FlyCameraTurnsWithinItsLimitsAndDragsTheGrabbedPoint) {
  auto o = SceneObject::Create("Camera");
  auto* camera = o->AddComponent<Camera>();
  auto* fly = o->AddComponent<FlyCamera>();
  Transform* t = o->transform();
  Input::InjectMouseMove({500, 500});
  FrameDriver::Step(0.1f);

  // However far the mouse goes, the pitch stays within 70 degrees.
  Input::InjectMouseButton(1, true, {500, 500});
  // 100 units of axis become 500 degrees. The yaw wraps once to 140; the pitch wraps to 140 as
  // well and is then cut to 70.
  Input::InjectMouseMove({1500, -500});  // Mouse X 100, Mouse Y -100
  FrameDriver::Step(0.1f);
  EXPECT_FLOAT_EQ(fly->deltaX(), 140.0f);  // 500 taken round once
  EXPECT_FLOAT_EQ(fly->deltaY(), 70.0f);
  ExpectNear(t->rotation() * Vector3::forward, Quaternion::Euler(70, 140, 0) * Vector3::forward);
  Input::InjectMouseMove({1500, -1500});
  FrameDriver::Step(0.1f);
  EXPECT_FLOAT_EQ(fly->deltaY(), 70.0f);
  Input::InjectMouseButton(1, false, {1500, -1500});
  FrameDriver::Step(0.1f);
  t->SetRotation(Quaternion::identity);

  // The wheel eases halfway toward its step along the view.
  Input::InjectScroll({0, 1}, {500, 500});  // 0.1 x 10 = 1 unit
  FrameDriver::Step(0.1f);
  // The step is one unit along the view, and a single frame covers half of it.
  ExpectNear(t->position(), {0, 0, 0.5f});
  t->SetPosition(Vector3::zero);

  // Over empty space the grab depth stays 10; over a box it is the hit's depth.
  Input::InjectMouseMove({500, 500});
  Input::InjectMouseButton(2, true, {500, 500});
  FrameDriver::Step(0.1f);
  EXPECT_FLOAT_EQ(fly->cameraHitDistance(), 10.0f);
  // Ends the first grab before the box appears, so the second press measures its depth afresh.
  Input::InjectMouseButton(2, false, {500, 500});
  FrameDriver::Step(0.1f);
  auto box = SceneObject::Create("Box");
  box->transform()->SetPosition({0, 0, 5});
  box->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
  Input::InjectMouseButton(2, true, {500, 500});
  FrameDriver::Step(0.1f);
  // The box is centred at z 5 and 2 deep, so its front face is 4 from the camera.
  EXPECT_NEAR(fly->cameraHitDistance(), 4.0f, 1e-4f);
  // Taken before the drag, as the world point that has to stay under the cursor.
  const Vector3 grabbed = camera->ScreenToWorldPoint({500, 500, 4});
  Input::InjectMouseMove({600, 450});
  FrameDriver::Step(0.1f);
  ExpectNear(camera->ScreenToWorldPoint({600, 450, 4}), grabbed);  // still under the cursor
  // The cursor went right and down, so the camera has to go left and up.
  EXPECT_LT(t->position().x, 0.0f);
  EXPECT_GT(t->position().y, 0.0f);
}
