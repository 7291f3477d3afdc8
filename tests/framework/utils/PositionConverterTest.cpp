#include "framework/utils/PositionConverter.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/extensions/RectTransformExtension.h"
#include "tests/support/LayoutTestSupport.h"

using namespace Engine;
using namespace LayoutTest;
using ZEL::Utils::Converter::PositionConverter;

namespace {

class PositionConverterTest : public UiFixture {};

// A floating text placed over an element: the element's world position goes
// to the screen through the UI camera and back into the local space of the
// toast layer, on a 720 x 1600 screen showing a 1080 x 2160 reference.
TEST_F(PositionConverterTest, ScreenToLocalRoundTripAtTheCanvasScale) {
  EXPECT_NEAR(canvas->scaleFactor(), 720.0f / 1080, 1e-6f);
  auto* safeArea = AddRect("SafeArea", rootRect);
  ZEL::Core::Extensions::RectTransformExtension::MatchParentSize(safeArea);
  safeArea->SetAnchorMin({0, 0.02f});  // inside a safe area, off the root's centre
  safeArea->SetAnchorMax({1, 0.97f});
  auto* view = AddRect("View", safeArea);
  auto* toastLayer = AddRect("UIToast", safeArea);
  toastLayer->SetPivot({0, 0});
  toastLayer->SetLocalScale({1.5f, 1.5f, 1});

  const Vector2 anchored[] = {{0, 0}, {-400, 900}, {333.5f, -1111.25f}, {540, 1200}};
  for (const Vector2 a : anchored) {
    auto* element = AddRect("Element", view);
    element->SetAnchoredPosition(a);
    const Vector2 screen = PositionConverter::UIToScreenPoint(camera, element->position());
    const Vector2 local = PositionConverter::ScreenToUILocalPoint(camera, toastLayer, screen);
    ExpectNear(Vector2(toastLayer->InverseTransformPoint(element->position())), local, ToString(a), 2e-3f);
    // Back through the plane of the layer, the same world point.
    ExpectNear(PositionConverter::ScreenToUIPoint(camera, toastLayer, screen), element->position(), ToString(a), 1e-4f);
  }
  // The screen point itself: the view's centre is the root's centre moved
  // (0, -0.005 * 2400) units up by the asymmetric safe area, 2/3 pixel each.
  auto* centre = AddRect("Centre", view);
  ExpectNear(PositionConverter::UIToScreenPoint(camera, centre->position()), {360, 800 - 8}, "centre");
}

TEST_F(PositionConverterTest, WorldCameraConversions) {
  auto o = SceneObject::Create("WorldCamera");
  o->transform()->SetPosition({0, 0, -10});
  auto* world = o->AddComponent<Camera>();
  world->SetFieldOfView(90);
  // 720 x 1600: at distance 10 the view reaches 10 up and 4.5 to each side.
  ExpectNear(PositionConverter::WorldToScreenPoint(world, {4.5f, 10, 0}), {720, 1600}, "top-right");
  ExpectNear(PositionConverter::ScreenToWorldPoint(world, {360, 1600}, 10), {0, 10, 0}, "top centre");
  EXPECT_THROW(PositionConverter::WorldToScreenPoint(nullptr, Vector3::zero), std::invalid_argument);
  EXPECT_THROW(PositionConverter::ScreenToWorldPoint(nullptr, Vector2::zero, 1), std::invalid_argument);
  // No UI camera: an overlay canvas, pixels are world x and y.
  ExpectNear(PositionConverter::UIToScreenPoint(nullptr, {12, 34, 56}), {12, 34}, "overlay");
}

TEST_F(PositionConverterTest, MissedPlaneGivesZero) {
  auto* edgeOn = AddRect("EdgeOn", rootRect);
  edgeOn->SetLocalEulerAngles({0, 90, 0});
  ExpectNear(PositionConverter::ScreenToUIPoint(camera, edgeOn, {100, 100}), Vector3::zero, "world");
  ExpectNear(PositionConverter::ScreenToUILocalPoint(camera, edgeOn, {100, 100}), Vector2::zero, "local");
}

}  // namespace
