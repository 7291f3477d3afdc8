/*
 * Puts the UI layout helpers into small scenes and checks the anchors, sizes, sorting values and
 * log lines they leave behind. A test first sets the global Screen state, then builds objects and
 * adds the component under test, because some components act as soon as they are added. After that
 * it either calls the component directly or steps the frame driver, depending on whether the
 * result should come at once or on a later frame. The last two tests leave the scene aside and
 * check how JSON text becomes component fields and UI settings, including the input that must be
 * rejected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/ui/components/AutoTextVerticalSize.h"
#include "framework/ui/components/RectTransformSizeFitter.h"
#include "framework/ui/components/SafeAreaAdapter.h"
#include "framework/ui/components/UIOrder.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIRegistration.h"
#include "framework/ui/core/UISetting.h"
#include "platform/Engine.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/render/Renderers.h"
#include "platform/ui/UIText.h"
#include "tests/support/FreshWorld.h"

namespace {

using namespace Engine;
using ZEL::Core::UI::Components::RectTransformSizeFitter;
using ZEL::Core::UI::Components::SafeAreaAdapter;
using ZEL::Core::UI::Components::UIOrder;

// The frame driver is reset before the framework components are registered, so each test begins
// with registered types and no earlier frames. The template test depends on the registration,
// since its JSON names components by type string.
class LayoutComponentsTest : public ZelTest::FreshWorld {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    ZEL::Core::UI::RegisterFrameworkUIComponents();
  }

  // A root canvas over the screen, scaled like the game's UI.
  RectTransform* MakeRoot(int width, int height) {
    // The resolution is set before the canvas exists, and the forced update at the end makes scale
    // and rect current without stepping a frame. Expand takes the smaller of the two ratios to the
    // reference: 720 x 1600 gives min(720/1080, 1600/2160) = 2/3, so the root measures 1080 x 2400
    // canvas units.
    Screen::SetResolution(width, height);
    auto root = SceneObject::Create("UIRoot");
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
    scaler->SetReferenceResolution({1080, 2160});
    Canvas::ForceUpdateCanvases();
    // No RectTransform is added by hand here, so the cast relies on the canvas components having
    // given the object one. It would yield null otherwise.
    return dynamic_cast<RectTransform*>(root->transform());
  }
  // The size delta is left at its starting value of 100 x 100.
  // FitWithoutTargetLogsAndChangesNothing compares against exactly that, so a different default
  // here would break it.
  static RectTransform* AddRect(const std::string& name, Transform* parent) {
    auto o = SceneObject::Create(name);
    auto* rt = o->AddComponent<RectTransform>();
    o->SetParent(parent->sceneObject(), false);
    return rt;
  }
};

// ---- SafeAreaAdapter ----

struct SafeAreaCase {
  const char* what;
  DeviceOrientation device;
  int width, height;
  Rect safeArea;
  // When false, the two expected anchors below are ignored and the rect must keep the anchors it
  // had before the adapter was added.
  bool applied;
  Vector2 anchorMin, anchorMax;
};

// An edge's anchor is its pixel position divided by the screen size, except that one edge is freed
// to the border depending on how the device is held. In the portrait row the safe area spans y 68
// to 68 + 2232 = 2300, so the top anchor is 2300/2400, while the bottom becomes 0 instead of
// 68/2400.
TEST_F(LayoutComponentsTest, SafeAreaAdapterFreesTheEdgeByOrientation) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const SafeAreaCase cases[] = {
      {"portrait: bottom to the border", DeviceOrientation::Portrait, 1080, 2400, {0, 68, 1080, 2232}, true, {0, 0}, {1, 2300.0f / 2400}},
      {"upside down: top to the border", DeviceOrientation::PortraitUpsideDown, 1080, 2400, {0, 68, 1080, 2232}, true, {0, 68.0f / 2400}, {1, 1}},
      {"landscape left: right to the border", DeviceOrientation::LandscapeLeft, 2400, 1080, {100, 0, 2200, 1080}, true, {100.0f / 2400, 0}, {1, 1}},
      {"landscape right: left to the border", DeviceOrientation::LandscapeRight, 2400, 1080, {100, 0, 2200, 1080}, true, {0, 0}, {2300.0f / 2400, 1}},
      {"face up: every edge follows", DeviceOrientation::FaceUp, 2400, 1080, {100, 20, 2200, 1040}, true, {100.0f / 2400, 20.0f / 1080}, {2300.0f / 2400, 1060.0f / 1080}},
      {"negative origin: untouched", DeviceOrientation::FaceUp, 1080, 2400, {-10, 68, 1080, 2232}, false, {}, {}},
      {"no screen: untouched", DeviceOrientation::Portrait, 0, 2400, {0, 68, 1080, 2232}, false, {}, {}},
      {"not a number: untouched", DeviceOrientation::FaceUp, 1080, 2400, {nan, 68, 1080, 2232}, false, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FrameDriver::Reset();
    // Screen size, safe area and device orientation must all be in place before the adapter is
    // added further down. No frame is stepped afterwards, so adding the component has to do the
    // whole calculation.
    Screen::SetResolution(c.width, c.height);
    Screen::SetSafeArea(c.safeArea);
    Screen::SetDeviceOrientation(c.device);
    auto o = SceneObject::Create("SafeArea");
    auto* rt = o->AddComponent<RectTransform>();
    // No row expects 0.25 or 0.75 as a result, so these starting anchors tell an untouched rect
    // from one that was recalculated.
    rt->SetAnchorMin({0.25f, 0.25f});
    rt->SetAnchorMax({0.75f, 0.75f});
    auto* adapter = o->AddComponent<SafeAreaAdapter>();
    const Vector2 expectMin = c.applied ? c.anchorMin : Vector2{0.25f, 0.25f};
    const Vector2 expectMax = c.applied ? c.anchorMax : Vector2{0.75f, 0.75f};
    EXPECT_NEAR(rt->anchorMin().x, expectMin.x, 1e-6f);
    EXPECT_NEAR(rt->anchorMin().y, expectMin.y, 1e-6f);
    EXPECT_NEAR(rt->anchorMax().x, expectMax.x, 1e-6f);
    EXPECT_NEAR(rt->anchorMax().y, expectMax.y, 1e-6f);
    // NaN compares unequal even to itself, so the equality check would fail for that row whatever
    // was stored. The other rejected rows are still checked: the safe area is remembered even when
    // the anchors stay as they were.
    if (!std::isnan(c.safeArea.x)) {
      EXPECT_EQ(adapter->LastSafeArea(), c.safeArea);  // stored before any edge is freed
    }
  }
}

// Follows one adapter through a refresh with no change, one caused by orientation alone, and one
// caused by a new safe area.
TEST_F(LayoutComponentsTest, SafeAreaAdapterRefreshesOnlyOnChange) {
  Screen::SetResolution(1080, 2400);
  Screen::SetSafeArea({0, 68, 1080, 2232});
  auto o = SceneObject::Create("SafeArea");
  auto* rt = o->AddComponent<RectTransform>();
  auto* adapter = o->AddComponent<SafeAreaAdapter>();
  // Modes set by hand (or a template) give way to the orientation rule.
  adapter->paddings = SafeAreaAdapter::PerEdgeEvaluationModes{};
  // Sets the opposite of what the portrait rule gives for the top edge, so the later check for On
  // proves that the rule has overwritten it.
  adapter->paddings->top = SafeAreaAdapter::EdgeEvaluationMode::Off;
  // A hand-moved anchor serves as a probe. A recalculation would put it back to (0, 0), so finding
  // 0.5 after Refresh(false) shows that the call returned without applying anything.
  rt->SetAnchorMin({0.5f, 0.5f});
  adapter->Refresh(false);  // nothing changed
  EXPECT_EQ(rt->anchorMin(), (Vector2{0.5f, 0.5f}));
  // The screen orientation sets off the refresh but does not pick the freed edge. The result is
  // still the portrait one, with the bottom freed and the top following the safe area at
  // 2300/2400, because the device orientation was not touched.
  Screen::SetOrientation(ScreenOrientation::LandscapeLeft);  // only the orientation
  adapter->Refresh(false);
  EXPECT_EQ(rt->anchorMin(), (Vector2{0, 0}));
  EXPECT_NEAR(rt->anchorMax().y, 2300.0f / 2400, 1e-6f);
  EXPECT_EQ(adapter->paddings->top, SafeAreaAdapter::EdgeEvaluationMode::On);
  EXPECT_EQ(adapter->paddings->bottom, SafeAreaAdapter::EdgeEvaluationMode::Off);

  // Without autoRefresh a frame changes nothing; with it the next frame follows.
  Screen::SetSafeArea({0, 0, 1080, 2200});
  // The new safe area would move the top anchor from 2300/2400 to 2200/2400. The old value must
  // survive this frame, as autoRefresh has not been switched on yet.
  FrameDriver::Step(0.02f);
  EXPECT_NEAR(rt->anchorMax().y, 2300.0f / 2400, 1e-6f);
  adapter->autoRefresh = true;
  FrameDriver::Step(0.02f);
  EXPECT_NEAR(rt->anchorMax().y, 2200.0f / 2400, 1e-6f);
}

// The two components report the missing rect at different moments: the adapter while it is being
// added, the fitter once a frame has run. The second step gives both removals time to take effect
// before the lookups.
TEST_F(LayoutComponentsTest, ComponentsWithoutARectRemoveThemselves) {
  // Must exist before the adapter is added, since the adapter's error is expected straight after
  // AddComponent.
  LogCapture log;
  auto o = SceneObject::Create("Plain");
  o->AddComponent<SafeAreaAdapter>();
  EXPECT_TRUE(log.Contains(LogType::Error, "Cannot apply safe area - no RectTransform found on Plain"));
  o->AddComponent<RectTransformSizeFitter>();
  FrameDriver::Step(0.02f);
  EXPECT_TRUE(log.Contains(LogType::Error, "Cannot apply - no RectTransform found on Plain"));
  FrameDriver::Step(0.02f);
  EXPECT_EQ(o->GetComponent<SafeAreaAdapter>(), nullptr);
  EXPECT_EQ(o->GetComponent<RectTransformSizeFitter>(), nullptr);
}

// ---- RectTransformSizeFitter ----

TEST_F(LayoutComponentsTest, FullscreenFitCoversTheTargetTwoStepsAfterActivation) {
  // The safe area covers 0.1 to 0.9 of the root's height, 1728 of 2160 units. The mask sits inside
  // it but has to reach the full 2160, so a fit that measured its parent instead of its target
  // would fail.
  RectTransform* root = MakeRoot(1080, 2160);
  RectTransform* safe = AddRect("SafeArea", root);
  safe->SetAnchorMin({0, 0.1f});
  safe->SetAnchorMax({1, 0.9f});
  safe->SetSizeDelta({0, 0});
  RectTransform* mask = AddRect("UIMask", safe);
  // The offset of 5 in x and y has to be overwritten by the fit, while the depth of 7 has to
  // survive it.
  mask->SetAnchoredPosition3D({5, 5, 7});
  auto* fitter = mask->sceneObject()->AddComponent<RectTransformSizeFitter>();
  fitter->target = Share(root);
  // One step is not enough for the fit to happen, and the check in between pins that delay. Code
  // that reads the size right after activation still sees the unfitted rect.
  FrameDriver::Step(0.02f);
  EXPECT_FALSE(fitter->HasFitted());
  FrameDriver::Step(0.02f);
  ASSERT_TRUE(fitter->HasFitted());
  EXPECT_NEAR(mask->rect().width, root->rect().width, 1e-3f);
  EXPECT_NEAR(mask->rect().height, root->rect().height, 1e-3f);
  EXPECT_NEAR(mask->position().x, root->position().x, 1e-3f);
  EXPECT_NEAR(mask->position().y, root->position().y, 1e-3f);
  EXPECT_FLOAT_EQ(mask->anchoredPosition3D().z, 7.0f);
}

// Pairs an edge with the size a 100-unit bar should have once the strip beyond that edge is added.
// For the top that is 100 + 60 * 1.5 = 190, for the right 100 + 40 * 1.5 = 160.
struct StripCase {
  RectTransformSizeFitter::StretchMode mode;
  float expectedSize;  // height for Top/Bottom, width for Left/Right, canvas units
};

// The four strips differ in width, so a fit that picked up the wrong edge would give a wrong size.
// The bar hangs directly on the root here, not on a safe-area rect, which is why the added strip
// ends up outside the root's border.
TEST_F(LayoutComponentsTest, EdgeFitsAddTheUnsafeStripInCanvasUnits) {
  // 720 x 1600 pixels on a 1080 x 2160 reference: 1.5 canvas units per pixel.
  // Unsafe strips: 60 px top, 30 px bottom, 20 px left, 40 px right.
  const StripCase cases[] = {
      {RectTransformSizeFitter::StretchMode::Top, 100 + 60 * 1.5f},
      {RectTransformSizeFitter::StretchMode::Bottom, 100 + 30 * 1.5f},
      {RectTransformSizeFitter::StretchMode::Left, 100 + 20 * 1.5f},
      {RectTransformSizeFitter::StretchMode::Right, 100 + 40 * 1.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    FrameDriver::Reset();
    RectTransform* root = MakeRoot(720, 1600);
    // The expected sizes assume 1.5 units per pixel, the inverse of this 2/3. Stopping here keeps
    // a scaling problem from showing up as four misleading size errors.
    ASSERT_NEAR(root->sceneObject()->GetComponent<Canvas>()->scaleFactor(), 2.0f / 3.0f, 1e-6f);
    // Width and height are what remains after both strips: 660 x 1510 at (20, 30). That leaves 720
    // - 680 = 40 on the right and 1600 - 1540 = 60 at the top.
    Screen::SetSafeArea({20, 30, 720 - 20 - 40, 1600 - 30 - 60});
    RectTransform* bar = AddRect("Bar", root);
    bar->SetSizeDelta({100, 100});
    auto* fitter = bar->sceneObject()->AddComponent<RectTransformSizeFitter>();
    fitter->target = Share(root);
    fitter->stretchMode = c.mode;
    // Fitting directly avoids the two-frame wait, so the rect can be measured on the next lines.
    fitter->Fit();
    const Rect parent = root->rect();
    const auto corners = bar->GetLocalCorners();
    // The corners are relative to the bar itself. Adding its local position moves them into the
    // root's space, where they can be compared with the root's own rect.
    const Vector3 lo = bar->localPosition() + corners[0];
    const Vector3 hi = bar->localPosition() + corners[2];
    switch (c.mode) {
      case RectTransformSizeFitter::StretchMode::Top:
        EXPECT_NEAR(bar->rect().height, c.expectedSize, 1e-3f);
        EXPECT_NEAR(lo.y, parent.yMax() - 100, 1e-3f);  // grows over the border, not inward
        break;
      case RectTransformSizeFitter::StretchMode::Bottom:
        EXPECT_NEAR(bar->rect().height, c.expectedSize, 1e-3f);
        // The inner edge stays 100 units above the root's bottom while the lower edge moves out by
        // 30 * 1.5 = 45, to yMin - 45.
        EXPECT_NEAR(hi.y, parent.yMin() + 100, 1e-3f);
        break;
      case RectTransformSizeFitter::StretchMode::Left:
        EXPECT_NEAR(bar->rect().width, c.expectedSize, 1e-3f);
        EXPECT_NEAR(hi.x, parent.xMin() + 100, 1e-3f);
        break;
      case RectTransformSizeFitter::StretchMode::Right:
        EXPECT_NEAR(bar->rect().width, c.expectedSize, 1e-3f);
        EXPECT_NEAR(lo.x, parent.xMax() - 100, 1e-3f);
        break;
      default: break;
    }
  }
}

TEST_F(LayoutComponentsTest, FitWithoutTargetLogsAndChangesNothing) {
  RectTransform* root = MakeRoot(1080, 2160);
  RectTransform* bar = AddRect("Bar", root);
  auto* fitter = bar->sceneObject()->AddComponent<RectTransformSizeFitter>();
  LogCapture log;
  // No frame has run yet, so the fitter has not had the chance to look for a target by itself.
  fitter->Fit();
  EXPECT_TRUE(log.Contains(LogType::Error, "Cannot Fit - no target found on Bar"));
  EXPECT_EQ(bar->sizeDelta(), (Vector2{100, 100}));
  // Left alone it finds the first rect of its hierarchy (the root) itself.
  for (int i = 0; i < 5; ++i) FrameDriver::Step(0.02f);
  EXPECT_EQ(fitter->target.Get(), root);
  EXPECT_TRUE(fitter->HasFitted());
}

// ---- UIOrder ----

TEST_F(LayoutComponentsTest, UIOrderSortsTheCanvasAndEveryRendererBelow) {
  // Sorting set on the parent has to reach a particle renderer one level down. The child is
  // attached and switched off before UIOrder is added, so both the nesting and the inactive state
  // are covered.
  auto effect = SceneObject::Create("Effect");
  effect->AddComponent<RectTransform>();
  auto child = SceneObject::Create("Sparks");
  child->SetParent(effect.get(), false);
  auto* sparks = child->AddComponent<ParticleSystemRenderer>();
  child->SetActive(false);  // inactive ones are sorted too
  auto* order = effect->AddComponent<UIOrder>();
  // Only a RectTransform was added by hand, so the canvas must have come from UIOrder.
  EXPECT_NE(effect->GetComponent<Canvas>(), nullptr);
  order->SetSortingLayerName("UITips");
  order->SetSortingOrder(12);
  auto* canvas = effect->GetComponent<Canvas>();
  EXPECT_TRUE(canvas->overrideSorting());
  EXPECT_EQ(canvas->sortingLayerID(), 107);
  EXPECT_EQ(canvas->sortingOrder(), 12);
  EXPECT_EQ(sparks->sortingLayerName(), "UITips");
  EXPECT_EQ(sparks->sortingOrder(), 12);

  // Changes the renderer behind the back of UIOrder. Setting 12 again leaves the 3 alone, whereas
  // 13 is a real change and is pushed down, so renderers altered elsewhere stay out of step until
  // the value differs.
  sparks->SetSortingOrder(3);
  order->SetSortingOrder(12);  // the same value: no refresh
  EXPECT_EQ(sparks->sortingOrder(), 3);
  order->SetSortingOrder(13);
  EXPECT_EQ(sparks->sortingOrder(), 13);
}

// ---- AutoTextVerticalSize ----

TEST_F(LayoutComponentsTest, AutoTextVerticalSizeTakesThePreferredHeightOnly) {
  RectTransform* root = MakeRoot(1080, 2160);
  RectTransform* box = AddRect("Box", root);
  // The box starts lower than one line of 20-point text, so keeping the old height cannot pass.
  // The width of 200 must come through the rebuild unchanged.
  box->SetSizeDelta({200, 10});
  auto* text = box->sceneObject()->AddComponent<Text>();
  text->SetFontSize(20);
  text->SetText("一行\n两行\n三行");
  box->sceneObject()->AddComponent<AutoTextVerticalSize>();
  LayoutRebuilder::ForceRebuildLayoutImmediate(box);
  EXPECT_FLOAT_EQ(box->sizeDelta().x, 200.0f);
  // Guards the equality below: with three lines the preferred height has to exceed the font size,
  // so two equal but meaningless small values would not pass.
  EXPECT_GT(text->preferredHeight(), 20.0f);
  EXPECT_FLOAT_EQ(box->sizeDelta().y, text->preferredHeight());
}

// ---- templates and settings ----

TEST_F(LayoutComponentsTest, TemplatesSetTheFrameworkFields) {
  // No frame is stepped after parsing, so the checks see the fields exactly as the template set
  // them. Enum values may be given by name or by number, even mixed in one list: "Gold" and 3
  // become Gold and Gem.
  auto tree = Template::Parse(R"({"name":"V","components":[
      {"type":"RectTransform"},
      {"type":"UIController","mask":"CustomInteractable","sortingLayer":"UIPopupBelowLoading","destroyDelay":0,
       "hideOtherViewWhenThisOnTop":true,"currencyTypes":["Gold",3]},
      {"type":"UIOrder","sortingLayerName":"UITop","sortingOrder":4}],
    "children":[{"name":"Bar","components":[{"type":"RectTransform"},
      {"type":"RectTransformSizeFitter","stretchMode":"Bottom","target":""},
      {"type":"SafeAreaAdapter","paddings":{"top":"Off"}}]}]})");
  auto* c = tree->GetComponent<ZEL::Core::UI::UIController>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->mask, ZEL::Core::UI::UIMask::CustomInteractable);
  EXPECT_EQ(c->sortingLayer, ZEL::Core::UI::UILayer::UIPopupBelowLoading);
  EXPECT_FLOAT_EQ(c->destroyDelay, 0.0f);
  EXPECT_TRUE(c->hideOtherViewWhenThisOnTop);
  EXPECT_EQ(c->currencyTypes, (std::vector<ZEL::Core::UI::CurrencyType>{ZEL::Core::UI::CurrencyType::Gold,
                                                                         ZEL::Core::UI::CurrencyType::Gem}));
  EXPECT_EQ(c->canvas, nullptr);  // found or added when the controller wakes up in a scene
  auto* order = tree->GetComponent<UIOrder>();
  EXPECT_EQ(order->SortingLayerName(), "UITop");
  EXPECT_EQ(order->SortingOrder(), 4);
  auto* fitter = tree->transform()->Find("Bar")->sceneObject()->GetComponent<RectTransformSizeFitter>();
  EXPECT_EQ(fitter->stretchMode, RectTransformSizeFitter::StretchMode::Bottom);
  EXPECT_EQ(fitter->target.Get(), tree->transform());
  auto* adapter = tree->transform()->Find("Bar")->sceneObject()->GetComponent<SafeAreaAdapter>();
  // The paddings are optional, so their presence has to be certain before the next line reads
  // through them.
  ASSERT_TRUE(adapter->paddings.has_value());
  EXPECT_EQ(adapter->paddings->top, SafeAreaAdapter::EdgeEvaluationMode::Off);

  // An enum name that is not known and a layer number outside the known ones both fail the whole
  // parse instead of falling back to a default.
  EXPECT_THROW(Template::Parse(R"({"name":"V","components":[{"type":"UIController","mask":"Dark"}]})"), TemplateError);
  EXPECT_THROW(Template::Parse(R"({"name":"V","components":[{"type":"UIController","sortingLayer":99}]})"), TemplateError);
}

TEST_F(LayoutComponentsTest, UISettingDefaultsAndParsing) {
  using ZEL::Core::UI::UISetting;
  // The defaults agree with one another: 2160 reference pixels at 100 per unit are 21.6 units, and
  // half of that is the orthographic size of 10.8.
  const UISetting defaults;
  EXPECT_EQ(defaults.referenceResolution, (Vector2{1080, 2160}));
  EXPECT_FLOAT_EQ(defaults.referencePixelsPerUnit, 100.0f);
  EXPECT_FLOAT_EQ(defaults.referenceOrthographicSize, 10.8f);
  EXPECT_EQ(defaults.maskColor, (Color{0, 0, 0, 0.7f}));

  auto s = UISetting::Parse(R"({"referenceResolution":[720,1280],"maskColor":"#00000080"})");
  EXPECT_EQ(s->referenceResolution, (Vector2{720, 1280}));
  // Keys left out keep their defaults, and this one is not derived from the new resolution: 1280 /
  // 100 / 2 would be 6.4.
  EXPECT_FLOAT_EQ(s->referenceOrthographicSize, 10.8f);
  // The last hex pair is the alpha: 0x80 is 128, so 128/255 or about 0.502.
  EXPECT_NEAR(s->maskColor.a, 128.0f / 255.0f, 1e-6f);
  // Four kinds of bad input end in the same exception type: a top level that is not an object, an
  // unknown key (here a different spelling of maskColor), a zero where a scale is needed, and
  // broken JSON.
  EXPECT_THROW(UISetting::Parse("[1]"), std::invalid_argument);
  EXPECT_THROW(UISetting::Parse(R"({"maskColour":[0,0,0]})"), std::invalid_argument);
  EXPECT_THROW(UISetting::Parse(R"({"referencePixelsPerUnit":0})"), std::invalid_argument);
  EXPECT_THROW(UISetting::Parse("{"), std::invalid_argument);
}

}  // namespace
