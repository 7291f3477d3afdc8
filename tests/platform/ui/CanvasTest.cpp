/*
 * Checks how a root canvas is sized, scaled and placed from the screen, its scaler and its camera,
 * and how objects below it inherit scale, sorting, group alpha and coordinates. The fixture builds
 * one camera and one root canvas on a 720 x 1600 screen, and the tests then change the screen, the
 * camera or the hierarchy and read the results back. Most reads come straight after the change
 * with no frame step, so derived values must be current when asked for. With the 1080 x 2160
 * reference the starting scale factor is 2/3, on which many expected numbers rest.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/UIText.h"
#include "platform/device/Screen.h"
#include "tests/support/FreshWorld.h"

using namespace Engine;

namespace {

void ExpectNear(Vector2 actual, Vector2 expected, const std::string& what, float eps = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, eps) << what;
  EXPECT_NEAR(actual.y, expected.y, eps) << what;
}
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what, float eps = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, eps) << what;
  EXPECT_NEAR(actual.y, expected.y, eps) << what;
  EXPECT_NEAR(actual.z, expected.z, eps) << what;
}

// The UI set-up of the game: an orthographic UI camera and a
// screen-space-camera root canvas scaled from a 1080 x 2160 reference.
class CanvasTest : public ZelTest::FreshWorld {
 protected:
  // The handles made here are locals while the tests go on using the raw pointers, so the objects
  // must be kept alive by something other than these handles.
  void SetUp() override {
    FrameDriver::Reset();
    Screen::SetResolution(720, 1600);
    auto cameraObject = SceneObject::Create("UICamera");
    // Away from the origin on all three axes, so a canvas that ignored the camera's position would
    // fail the placement checks.
    cameraObject->transform()->SetPosition({3, -4, -50});
    camera = cameraObject->AddComponent<Camera>();
    camera->SetOrthographic(true);
    camera->SetClearFlags(CameraClearFlags::Depth);
    auto root = SceneObject::Create("UIRoot");
    canvas = root->AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    canvas->SetSortingLayerID(101);
    scaler = root->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
    scaler->SetReferenceResolution({1080, 2160});
    scaler->SetReferencePixelsPerUnit(100);
    // The canvas is already bound to the camera at this point, so it has to pick up a size that
    // changes afterwards.
    camera->SetOrthographicSize(10.8f);  // set last, as the UI set-up does
  }

  RectTransform* RootRect() const { return canvas->rectTransform(); }
  // The parent must not be null. The returned pointer does not own the object, whose local handle
  // ends with this call.
  RectTransform* AddRect(const std::string& name, Transform* parent) {
    auto o = SceneObject::Create(name);
    auto* rt = o->AddComponent<RectTransform>();
    o->SetParent(parent->sceneObject(), false);
    return rt;
  }
  // The root rect's world corners seen through the camera: bottom-left and top-right.
  std::pair<Vector2, Vector2> ScreenCorners() const {
    // Corner 0 is the bottom-left and corner 2 the diagonally opposite top-right. For an overlay
    // canvas the event camera is null, and world coordinates are then taken as pixels.
    const auto c = RootRect()->GetWorldCorners();
    return {RectTransformUtility::WorldToScreenPoint(canvas->eventCamera(), c[0]),
            RectTransformUtility::WorldToScreenPoint(canvas->eventCamera(), c[2])};
  }

  Camera* camera = nullptr;
  Canvas* canvas = nullptr;
  CanvasScaler* scaler = nullptr;
};

// The width ratio is 720 / 1080 = 0.6667 and the height ratio 1600 / 2160 = 0.7407. Expand takes
// the smaller, shrink the larger. A weight of one half gives their geometric mean, about 0.7027;
// the plain average, 0.7037, would miss the 1e-5 tolerance.
TEST_F(CanvasTest, ScalerFactors) {
  struct Case {
    const char* name;
    CanvasScaler::ScaleMode mode;
    CanvasScaler::ScreenMatchMode match;
    float weight;
    float factor;
  } cases[] = {
      {"expand", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::Expand, 0, 720.0f / 1080},
      {"shrink", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::Shrink, 0, 1600.0f / 2160},
      {"match width", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0,
       720.0f / 1080},
      {"match height", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1,
       1600.0f / 2160},
      {"match half", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f,
       std::sqrt(720.0f / 1080 * 1600.0f / 2160)},
      {"constant", CanvasScaler::ScaleMode::ConstantPixelSize, CanvasScaler::ScreenMatchMode::Expand, 0, 2.0f},
  };
  // Only the constant mode may use this value; the cases that scale with the screen show that it
  // is ignored there.
  scaler->SetScaleFactor(2.0f);
  for (const auto& c : cases) {
    scaler->SetUiScaleMode(c.mode);
    scaler->SetScreenMatchMode(c.match);
    scaler->SetMatchWidthOrHeight(c.weight);
    EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-5f) << c.name;
  }
  // The last case left the factor at 2, so reading 1 shows that disabling the scaler resets the
  // canvas and does not merely stop updating it.
  scaler->SetEnabled(false);
  EXPECT_EQ(canvas->scaleFactor(), 1.0f);
}

TEST_F(CanvasTest, ScreenSpaceCameraCanvasFillsTheCameraView) {
  const float factor = 720.0f / 1080;
  EXPECT_NEAR(canvas->scaleFactor(), factor, 1e-6f);
  // The screen divided by the factor: 720 / (2/3) = 1080 and 1600 / (2/3) = 2400. The height
  // exceeds the reference 2160 because expand fits the width.
  ExpectNear(RootRect()->sizeDelta(), {1080, 2400}, "canvas units");
  const float scale = 2 * 10.8f * factor / 1600;  // world units per canvas unit: 0.009
  // The scale is only about 0.009, so the default tolerance of 1e-3 would let an error of a tenth
  // pass.
  ExpectNear(RootRect()->lossyScale(), {scale, scale, scale}, "scale", 1e-7f);
  // The canvas lies 100 in front of the camera: -50 + 100 = 50. The fixture never sets that
  // distance, so it is the default.
  ExpectNear(RootRect()->position(), {3, -4, 50}, "plane distance in front of the camera");
  auto [bl, tr] = ScreenCorners();
  ExpectNear(bl, {0, 0}, "bottom-left");
  ExpectNear(tr, {720, 1600}, "top-right");

  // The screen, the camera and a camera move are all followed.
  Screen::SetResolution(1080, 2160);
  EXPECT_NEAR(canvas->scaleFactor(), 1.0f, 1e-6f);
  // The factor is now 1 and the view is still 21.6 high, so a unit is 21.6 / 2160 = 0.01.
  ExpectNear(RootRect()->lossyScale(), {0.01f, 0.01f, 0.01f}, "one unit per 100 pixels", 1e-7f);
  camera->SetOrthographicSize(5);
  std::tie(bl, tr) = ScreenCorners();
  // Halving the view must shrink the canvas with it; otherwise its corners would project far
  // outside the screen.
  ExpectNear(tr, {1080, 2160}, "after the size change");
  camera->transform()->SetPosition({100, 0, 0});
  // The camera move is checked after a frame step, unlike the changes of resolution and size
  // above.
  FrameDriver::Step(0.02f);
  ExpectNear(RootRect()->position(), {100, 0, 100}, "follows the camera");
}

TEST_F(CanvasTest, OverlayCanvasIsInPixels) {
  canvas->SetRenderMode(RenderMode::ScreenSpaceOverlay);
  EXPECT_EQ(canvas->eventCamera(), nullptr);
  // In overlay mode one world unit is one pixel, so the centre of 720 x 1600 is (360, 800).
  ExpectNear(RootRect()->position(), {360, 800, 0}, "screen centre");
  ExpectNear(RootRect()->lossyScale(), Vector3::one * (720.0f / 1080), "scale factor");
  auto [bl, tr] = ScreenCorners();
  ExpectNear(bl, {0, 0}, "bottom-left");
  ExpectNear(tr, {720, 1600}, "top-right");
  canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(nullptr);  // no camera: as an overlay
  ExpectNear(RootRect()->position(), {360, 800, 0}, "camera mode without a camera");
}

// Anchors at 0 and 1 with a zero size delta make the child exactly as large as the root, so its
// rect shows whether a new root size reaches the children.
TEST_F(CanvasTest, ChildrenFollowTheRootWhenTheScreenChanges) {
  auto* safe = AddRect("SafeArea", RootRect());
  safe->SetAnchorMin({0, 0});
  safe->SetAnchorMax({1, 1});
  safe->SetSizeDelta({0, 0});
  EXPECT_NEAR(safe->rect().height, 2400, 1e-3f);
  // Only the factor changes here, from 2/3 to 1; the size in canvas units stays 1080 x 2400, so
  // both expectations equal the starting size.
  Screen::SetResolution(1080, 2400);  // 1080 / 1080 = 1 < 2400 / 2160
  EXPECT_NEAR(safe->rect().height, 2400, 1e-3f);
  EXPECT_NEAR(safe->rect().width, 1080, 1e-3f);
  // The ratios are 1.333 and 1, so the factor is 1 and the width becomes 1440.
  Screen::SetResolution(1440, 2160);
  EXPECT_NEAR(safe->rect().width, 1440, 1e-3f);
}

// Render mode, scale and event camera come from the root. Sorting comes from the nearest canvas,
// counting the canvas itself, that overrides it, or from the root when none does.
TEST_F(CanvasTest, NestedCanvasesSortWithTheCanvasThatOverrides) {
  auto* viewRect = AddRect("View", RootRect());
  auto* view = viewRect->sceneObject()->AddComponent<Canvas>();
  auto* inner = AddRect("Inner", viewRect)->sceneObject()->AddComponent<Canvas>();
  view->SetSortingLayerName("UITips");
  view->SetSortingOrder(7);
  // Never rendered with, since inner does not override sorting: it shows 7 once view overrides.
  inner->SetSortingOrder(99);

  EXPECT_TRUE(canvas->isRootCanvas());
  EXPECT_FALSE(view->isRootCanvas());
  EXPECT_EQ(inner->rootCanvas(), canvas);
  EXPECT_EQ(inner->parentCanvas(), view);
  EXPECT_EQ(view->renderMode(), RenderMode::ScreenSpaceCamera);
  EXPECT_NEAR(view->scaleFactor(), canvas->scaleFactor(), 1e-6f);
  EXPECT_EQ(view->eventCamera(), camera);

  EXPECT_EQ(view->sortingCanvas(), canvas);  // no override: the root's sorting
  EXPECT_EQ(view->renderedSortingLayerID(), 101);
  view->SetOverrideSorting(true);
  EXPECT_EQ(view->renderedSortingLayerID(), 107);
  EXPECT_EQ(view->renderedSortingOrder(), 7);
  EXPECT_EQ(inner->sortingCanvas(), view);
  EXPECT_EQ(inner->renderedSortingOrder(), 7);
  EXPECT_GT(view->renderedSortingLayerValue(), canvas->renderedSortingLayerValue());
  EXPECT_EQ(view->sortingLayerName(), "UITips");
}

// Unknown names and IDs do not fail: they give ID 0, an empty name or value 0. Layer 0 is itself a
// real layer that sorts below the UI ones, so a 0 does not prove that a lookup missed.
TEST_F(CanvasTest, SortingLayerTable) {
  EXPECT_EQ(SortingLayer::NameToID("UIBackground"), 100);
  EXPECT_EQ(SortingLayer::NameToID("UITop"), 109);
  EXPECT_EQ(SortingLayer::IDToName(105), "UILoading");
  EXPECT_EQ(SortingLayer::NameToID("NoSuchLayer"), 0);
  EXPECT_EQ(SortingLayer::IDToName(55), "");
  EXPECT_EQ(SortingLayer::GetLayerValueFromID(55), 0);
  EXPECT_LT(SortingLayer::GetLayerValueFromID(0), SortingLayer::GetLayerValueFromID(100));
  EXPECT_LT(SortingLayer::GetLayerValueFromID(108), SortingLayer::GetLayerValueFromID(109));
}

TEST_F(CanvasTest, CanvasBringsItsRectTransformAndListsItself) {
  auto o = SceneObject::Create("Plain");
  auto* c = o->AddComponent<Canvas>();
  EXPECT_NE(c->rectTransform(), nullptr);
  // The fixture's root canvas and this one. Deactivating the object must take its canvas off the
  // list.
  EXPECT_EQ(Canvas::ActiveCanvases().size(), 2u);
  o->SetActive(false);
  EXPECT_EQ(Canvas::ActiveCanvases(), (std::vector<Canvas*>{canvas}));
}

TEST_F(CanvasTest, CanvasGroupsCombineUpToAnIgnoringGroup) {
  auto* a = AddRect("A", RootRect());
  auto* b = AddRect("B", a);
  auto* c = AddRect("C", b);
  auto* ga = a->sceneObject()->AddComponent<CanvasGroup>();
  auto* gb = b->sceneObject()->AddComponent<CanvasGroup>();
  ga->SetAlpha(0.5f);
  gb->SetAlpha(0.5f);
  ga->SetInteractable(false);
  const SceneObject* leaf = c->sceneObject();
  // Alphas multiply, 0.5 x 0.5 = 0.25, while one group that is not interactable is enough to turn
  // the leaf off.
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.25f);
  EXPECT_FALSE(CanvasGroup::EffectiveInteractable(leaf));
  EXPECT_TRUE(CanvasGroup::EffectiveBlocksRaycasts(leaf));
  // The walk now ends at B, whose own alpha still counts, and A's alpha and interactable flag drop
  // out.
  gb->SetIgnoreParentGroups(true);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.5f);
  EXPECT_TRUE(CanvasGroup::EffectiveInteractable(leaf));
  gb->SetBlocksRaycasts(false);
  EXPECT_FALSE(CanvasGroup::EffectiveBlocksRaycasts(leaf));
  gb->SetEnabled(false);  // a disabled group does not count, nor stop the walk
  // The same 0.5 as before, but now from A instead of B; the interactable check below tells the
  // two apart, as only A is set to false.
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.5f);
  EXPECT_FALSE(CanvasGroup::EffectiveInteractable(leaf));
  // Alpha is clamped to at most 1.
  ga->SetAlpha(7);
  EXPECT_FLOAT_EQ(ga->alpha(), 1.0f);
}

// The canvas of a graphic, the canvases above a canvas and the groups above
// an object are looked up once and kept: each change of the hierarchy below
// comes after a look-up that would have kept the old answer.
TEST_F(CanvasTest, LookUpsFollowTheHierarchy) {
  auto otherRoot = SceneObject::Create("Other");
  auto* other = otherRoot->AddComponent<Canvas>();
  other->SetScaleFactor(2.0f);
  auto* panel = AddRect("Panel", RootRect());
  auto* labelRect = AddRect("Label", panel);
  auto* label = labelRect->sceneObject()->AddComponent<Text>();
  const float rootScale = canvas->scaleFactor();
  // With equal scales the pixels-per-unit checks could not tell the two roots apart.
  ASSERT_NE(rootScale, 2.0f);
  const auto expect = [&](const Canvas* nearest, const Canvas* root, float ppu, const std::string& after) {
    EXPECT_EQ(label->canvas(), nearest) << after;
    EXPECT_EQ(label->canvas() != nullptr ? label->canvas()->rootCanvas() : nullptr, root) << after;
    EXPECT_FLOAT_EQ(label->pixelsPerUnit(), ppu) << after;
  };
  expect(canvas, canvas, rootScale, "at first");

  auto* nested = panel->sceneObject()->AddComponent<Canvas>();
  // The nearest canvas changes, but the scale is still that of the root, 2/3.
  expect(nested, canvas, rootScale, "a canvas added between");
  EXPECT_EQ(nested->parentCanvas(), canvas);
  EXPECT_FALSE(nested->isRootCanvas());

  // The label itself is not moved, only its grandparent link changes, so a kept answer has to be
  // dropped throughout the moved subtree.
  panel->sceneObject()->SetParent(otherRoot.get(), false);
  expect(nested, other, 2.0f, "its object moved under another root");
  EXPECT_EQ(nested->parentCanvas(), other);

  // The nested pointer must not be used after this; the next lookup has to skip to the canvas of
  // the other root.
  Object::DestroyImmediate(nested);
  expect(other, other, 2.0f, "the canvas between destroyed");

  labelRect->sceneObject()->SetParent(RootRect()->sceneObject(), false);
  expect(canvas, canvas, rootScale, "the label moved back");

  // A clone keeps nothing of what its original found.
  auto copy = Instantiate(*labelRect->sceneObject(), otherRoot->transform());
  // The original's answer at this point is the fixture's canvas, so a copied lookup would show up
  // as the wrong canvas.
  EXPECT_EQ(copy->GetComponent<Text>()->canvas(), other);
  EXPECT_FLOAT_EQ(copy->GetComponent<Text>()->pixelsPerUnit(), 2.0f);

  // Groups: added, moved under, destroyed.
  const SceneObject* leaf = labelRect->sceneObject();
  // Makes a first lookup that finds no group, so the later checks would catch an answer that was
  // kept too long.
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 1.0f);
  auto* faded = panel->sceneObject()->AddComponent<CanvasGroup>();
  faded->SetAlpha(0.5f);
  // The panel is still under the other root, while the label went back to the fixture's root.
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 1.0f) << "a group on an object the label is not under";
  labelRect->sceneObject()->SetParent(panel->sceneObject(), false);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.5f) << "moved under the group";
  auto* own = labelRect->sceneObject()->AddComponent<CanvasGroup>();
  own->SetAlpha(0.5f);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.25f) << "a group added on the label";
  Object::DestroyImmediate(faded);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.5f) << "the panel's group destroyed";
  // No group is added or moved here. Only the set of groups may be kept, never their alpha values.
  own->SetAlpha(0.2f);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.2f) << "what a group says is read anew";
}

// Points go from the panel's local space to world, to screen and back. The point (1000, 1000) lies
// outside the 400 x 200 panel: the conversion meets its plane and is not limited to its rectangle.
TEST_F(CanvasTest, ScreenToLocalRoundTripThroughTheCamera) {
  auto* panel = AddRect("Panel", RootRect());
  panel->SetSizeDelta({400, 200});
  panel->SetAnchoredPosition({-100, 300});
  struct Case {
    Vector2 local;
  } cases[] = {{{0, 0}}, {{-200, -100}}, {{200, 100}}, {{150.5f, -37.25f}}, {{1000, 1000}}};
  for (const auto& c : cases) {
    const Vector3 world = panel->TransformPoint(Vector3{c.local.x, c.local.y, 0});
    const Vector2 screen = RectTransformUtility::WorldToScreenPoint(camera, world);
    Vector2 back;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(panel, screen, camera, back));
    ExpectNear(back, c.local, "round trip", 2e-3f);
  }
  // The panel's centre in pixels: canvas centre (360, 800) + (-100, 300) canvas units * 2/3.
  ExpectNear(RectTransformUtility::WorldToScreenPoint(camera, panel->position()), {360 - 66.6667f, 1000}, "centre");
  // Half the panel is 200 units x 2/3 = 133.33 pixels, so 133.3 to the right of the centre is just
  // inside and 134 just outside.
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(panel, {360 - 66.6667f + 133.3f, 1000}, camera));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(panel, {360 - 66.6667f + 134, 1000}, camera));
}

TEST_F(CanvasTest, MissedPlanesReportFailure) {
  auto* panel = AddRect("Panel", RootRect());
  // Both outputs start at non-zero values, so reading zero later proves that a failed call writes
  // them.
  Vector3 world{1, 1, 1};
  Vector2 local{1, 1};
  panel->SetLocalEulerAngles({0, 90, 0});  // edge-on to the camera
  EXPECT_FALSE(RectTransformUtility::ScreenPointToWorldPointInRectangle(panel, {10, 10}, camera, world));
  EXPECT_EQ(world, Vector3::zero);
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(panel, {10, 10}, camera, local));
  EXPECT_EQ(local, Vector2::zero);
  panel->SetLocalEulerAngles({0, 0, 0});
  // The camera stands at z -50 and looks towards greater z, so a plane at -100 can't be met.
  panel->SetPosition({0, 0, -100});  // behind the camera
  EXPECT_FALSE(RectTransformUtility::ScreenPointToWorldPointInRectangle(panel, {10, 10}, camera, world));
  // Without a camera the screen point is a line along z, so any depth is met.
  EXPECT_TRUE(RectTransformUtility::ScreenPointToWorldPointInRectangle(panel, {10, 20}, nullptr, world));
  ExpectNear(world, {10, 20, -100}, "overlay line");
  // A null rectangle is an error in the call and throws, whereas a missed plane only returns
  // false.
  EXPECT_THROW(RectTransformUtility::ScreenPointToWorldPointInRectangle(nullptr, {0, 0}, camera, world),
               std::invalid_argument);
}

}  // namespace
