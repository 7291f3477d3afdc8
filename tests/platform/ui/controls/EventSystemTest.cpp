/*
 * Exercises the path of a pointer event from a screen point to the handler that acts on it. A
 * raycast first picks the topmost graphic, judged by sorting layer, sorting order and hierarchy,
 * then filtered by groups, masks and padding. The event then bubbles from that graphic to the
 * nearest object that handles it. The later tests cover press, drag, selection and tapping by
 * path. Buttons made by AddButton write their names to clicks, while Record writes raw pointer
 * events to the fixture's log, so a test can tell a hit from a click.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/ui/controls/Button.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/controls/ScrollRect.h"
#include "tests/support/UITestSupport.h"

using namespace Engine;
using UITest::Box;

namespace {

class EventSystemTest : public UITest::UIFixture {
 public:
  Button* AddButton(const std::string& name, SceneObject* parent, Vector2 pos = {}, Vector2 size = {200, 100}) {
    Box* box = AddBox(name, parent, pos, size);
    auto* b = box->sceneObject()->AddComponent<Button>();
    // The name is captured by value because the listener outlives this call.
    b->onClick().AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  std::vector<std::string> clicks;
};

// Which of several overlapping graphics the pointer reaches first.
TEST_F(EventSystemTest, RaycastReachesTheTopmostTarget) {
  // Each case builds a small scene around the centre of the canvas; expected is the name TopAt
  // gives for that point, or "-" when nothing is hit.
  struct Case {
    const char* name;
    std::function<void(EventSystemTest&)> build;
    const char* expected;
  };
  const Case cases[] = {
      {"later sibling draws above",
       [](EventSystemTest& t) {
         t.AddBox("First", t.Root());
         t.AddBox("Second", t.Root());
       },
       "Second"},
      {"child draws above its parent",
       [](EventSystemTest& t) {
         // Uncle comes after Parent and would be drawn above it, but it is placed at (300, 300),
         // away from the probed centre.
         Box* parent = t.AddBox("Parent", t.Root(), {}, {400, 400});
         t.AddBox("Child", parent->sceneObject());
         t.AddBox("Uncle", t.Root(), {300, 300});
       },
       "Child"},
      {"later sibling's subtree draws above an earlier deeper child",
       [](EventSystemTest& t) {
         // Depth alone does not decide: drawing order walks the tree, so all of A's subtree comes
         // before B.
         Box* a = t.AddBox("A", t.Root(), {}, {400, 400});
         t.AddBox("DeepInA", a->sceneObject());
         t.AddBox("B", t.Root());
       },
       "B"},
      {"higher sorting order wins over hierarchy",
       [](EventSystemTest& t) {
         // Top is created first, so hierarchy order alone would favour Low; order 5 against 1
         // reverses that.
         Canvas* top = t.AddCanvas("Top", t.Root(), 101, 5);
         t.AddBox("OnTop", top->sceneObject());
         Canvas* low = t.AddCanvas("Low", t.Root(), 101, 1);
         t.AddBox("OnLow", low->sceneObject());
       },
       "OnTop"},
      {"higher sorting layer wins over order",
       [](EventSystemTest& t) {
         // Layers are compared before orders: layer 102 with order 0 beats layer 101 with order
         // 50.
         Canvas* high = t.AddCanvas("High", t.Root(), 102, 0);
         t.AddBox("OnHigh", high->sceneObject());
         Canvas* busy = t.AddCanvas("Busy", t.Root(), 101, 50);
         t.AddBox("OnBusy", busy->sceneObject());
       },
       "OnHigh"},
      {"a graphic that is no raycast target lets the tap through",
       [](EventSystemTest& t) {
         t.AddBox("Under", t.Root());
         t.AddBox("Over", t.Root())->SetRaycastTarget(false);
       },
       "Under"},
      {"a canvas group that blocks no raycasts lets the tap through",
       [](EventSystemTest& t) {
         t.AddBox("Under", t.Root());
         Box* over = t.AddBox("Over", t.Root());
         // The group is on the box itself, and its effect includes that same object's graphic.
         over->sceneObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
       },
       "Under"},
      {"a graphic under a disabled canvas is not drawn and not hit",
       [](EventSystemTest& t) {
         t.AddBox("Under", t.Root());
         // Order 9 would put this canvas on top if it were enabled.
         Canvas* hidden = t.AddCanvas("Hidden", t.Root(), 101, 9);
         t.AddBox("OnHidden", hidden->sceneObject());
         hidden->SetEnabled(false);
       },
       "Under"},
      {"an inactive object is not hit",
       [](EventSystemTest& t) {
         t.AddBox("Under", t.Root());
         t.AddBox("Gone", t.Root())->sceneObject()->SetActive(false);
       },
       "Under"},
      {"a disabled graphic is not hit",
       [](EventSystemTest& t) {
         t.AddBox("Under", t.Root());
         t.AddBox("Off", t.Root())->SetEnabled(false);
       },
       "Under"},
      {"a transparent graphic is still hit",
       [](EventSystemTest& t) {
         t.AddBox("Under", t.Root());
         // Alpha plays no part in hit testing, so an invisible graphic still takes the tap away
         // from what lies below.
         t.AddBox("Clear", t.Root())->SetColor(Color::clear);
       },
       "Clear"},
      {"nothing there",
       [](EventSystemTest& t) { t.AddBox("Far", t.Root(), {400, 400}); },
       "-"},
  };
  for (const auto& c : cases) {
    // Sets the fixture up again before each scene. The last case depends on this: it expects "-"
    // at the centre, where the case before it had placed "Clear".
    SetUp();
    c.build(*this);
    EXPECT_EQ(TopAt({0, 0}), c.expected) << c.name;
  }
}

// A mask: only the left half of its rect lets taps reach what is below it.
class LeftHalfMask : public ComponentOf<LeftHalfMask>, public ICanvasRaycastFilter {
 public:
  // The test is on screen pixels and not on the canvas. In this fixture canvas x = -100 lands left
  // of 540 and x = 100 lands right of it.
  bool IsRaycastLocationValid(Vector2 screenPoint, const Camera*) const override { return screenPoint.x < 540.0f; }
};

// The filter rejects the point for the masked object and for its child alike: on the right side
// neither Masked nor Inside is hit, and the tap falls to Under. Once disabled, the filter has no
// say.
TEST_F(EventSystemTest, RaycastFiltersClipWhatIsBelowThem) {
  AddBox("Under", Root(), {}, {1000, 100});
  Box* masked = AddBox("Masked", Root(), {}, {1000, 100});
  auto* filter = masked->sceneObject()->AddComponent<LeftHalfMask>();
  AddBox("Inside", masked->sceneObject(), {}, {1000, 100});
  EXPECT_EQ(TopAt({-100, 0}), "Inside");
  EXPECT_EQ(TopAt({100, 0}), "Under");
  filter->SetEnabled(false);
  EXPECT_EQ(TopAt({100, 0}), "Inside");
}

TEST_F(EventSystemTest, RaycastPaddingShrinksTheHitArea) {
  Box* box = AddBox("Padded", Root(), {}, {100, 100});
  // The first value is the left side. The box spans -50 to 50, and 20 of padding moves its left
  // edge to -30, so -45 misses and -25 hits.
  box->SetRaycastPadding({20, 0, 0, 0});
  EXPECT_EQ(TopAt({-45, 0}), "-");
  EXPECT_EQ(TopAt({-25, 0}), "Padded");
}

TEST_F(EventSystemTest, TapOnAButtonUnderAModalMaskDoesNotReachIt) {
  Canvas* view = AddCanvas("View", Root(), 101, 1);
  AddButton("Button", view->sceneObject(), {0, 0});
  Canvas* modal = AddCanvas("Modal", Root(), 101, 2);
  // The mask is large enough to cover the view, and its canvas has order 2 against the view's 1,
  // so it lies over the button.
  Button* mask = AddButton("UIMask", modal->sceneObject(), {}, {1080, 2160});
  // A button that is not interactable is still a raycast target, which is why it swallows the tap.
  mask->SetInteractable(false);  // the swallowing kind of mask
  AddButton("Ok", modal->sceneObject(), {0, 400});

  TapResult r = EventSystem::TapPath("UIRoot/View/Button");
  // ok says that the tap could be made at all; whether it landed on the requested object is
  // reachedTarget.
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_FALSE(r.reachedTarget);
  EXPECT_EQ(r.hitPath, "UIRoot/Modal/UIMask");
  EXPECT_TRUE(clicks.empty());

  // The interactable kind forwards the tap to the mask's own handler only.
  mask->SetInteractable(true);
  r = EventSystem::TapPath("UIRoot/View/Button");
  EXPECT_EQ(r.clickedPath, "UIRoot/Modal/UIMask");
  EXPECT_EQ(clicks, std::vector<std::string>{"UIMask"});

  // Once the modal goes, the button is reached.
  modal->sceneObject()->SetActive(false);
  // The mask's click from the step before must not count towards the next check.
  clicks.clear();
  r = EventSystem::TapPath("UIRoot/View/Button");
  EXPECT_TRUE(r.reachedTarget);
  EXPECT_EQ(clicks, std::vector<std::string>{"Button"});
}

TEST_F(EventSystemTest, NonInteractableGroupSwallowsTapsWithoutClicking) {
  Canvas* view = AddCanvas("View", Root(), 101, 1);
  AddButton("Behind", Root());
  AddButton("Button", view->sceneObject());
  // Unlike a group that blocks no raycasts, this one still catches the tap: the button is hit but
  // stays silent, and Behind receives nothing.
  view->sceneObject()->AddComponent<CanvasGroup>()->SetInteractable(false);
  const TapResult r = EventSystem::Tap(At({0, 0}));
  EXPECT_EQ(r.hitPath, "UIRoot/View/Button");
  EXPECT_TRUE(clicks.empty());
}

TEST_F(EventSystemTest, PointerEventsFollowThePress) {
  Button* button = AddButton("Button", Root(), {0, 0});
  Record(button->sceneObject());
  Record(Root());

  EventSystem::Tap(At({0, 0}));
  // Enter and exit are sent to the hit object and its ancestors, so the root appears there. Down,
  // up and click go to the nearest handler only. The exit at the end comes from the tap's pointer
  // going away on release.
  EXPECT_EQ(log, (std::vector<std::string>{"Button:enter", "UIRoot:enter", "Button:down", "Button:up", "Button:click",
                                            "Button:exit", "UIRoot:exit"}));
  EXPECT_EQ(clicks, std::vector<std::string>{"Button"});

  // Leaving the button before the release: exit, and no click.
  log.clear();
  clicks.clear();
  EventSystem::PointerDown(0, At({0, 0}));
  // The button is 200 wide, so x = 300 is well outside its right edge at 100.
  EventSystem::PointerMove(0, At({300, 0}));
  EventSystem::PointerUp(0, At({300, 0}));
  // The release is still delivered to the object that was pressed, though the pointer has already
  // left it.
  EXPECT_EQ(log, (std::vector<std::string>{"Button:enter", "UIRoot:enter", "Button:down", "Button:exit",
                                            "UIRoot:exit", "Button:up"}));
  EXPECT_TRUE(clicks.empty());

  // Coming back over it before the release still clicks.
  EventSystem::PointerDown(0, At({0, 0}));
  EventSystem::PointerMove(0, At({300, 0}));
  EventSystem::PointerMove(0, At({5, 0}));
  EventSystem::PointerUp(0, At({5, 0}));
  // What counts for the click is where the pointer is at release, not the path it took. No scroll
  // area is present here to claim the movement as a drag.
  EXPECT_EQ(clicks, std::vector<std::string>{"Button"});
}

TEST_F(EventSystemTest, ReleaseOverAnotherButtonClicksNeither) {
  AddButton("A", Root(), {0, 0});
  AddButton("B", Root(), {0, 300});
  // Any pointer id will do; 3 shows that the state is kept per pointer and not only for the first
  // one.
  EventSystem::PointerDown(3, At({0, 0}));
  EXPECT_TRUE(events->IsPointerOverSceneObject(3));
  EventSystem::PointerUp(3, At({0, 300}));
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(events->IsPointerOverSceneObject(3));
  // The pointer's data is dropped on release, so a caller must not expect to read it afterwards.
  EXPECT_EQ(events->GetPointerData(3), nullptr);
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandler) {
  Button* button = AddButton("Button", Root(), {0, 0}, {400, 400});
  Box* icon = AddBox("Icon", button->sceneObject());  // drawn above, no handler of its own
  const TapResult r = EventSystem::Tap(At({0, 0}));
  // hit names the graphic under the pointer, while clickedPath names the object whose handler took
  // the click.
  EXPECT_EQ(r.hit.Get(), icon->sceneObject());
  EXPECT_EQ(r.clickedPath, "UIRoot/Button");
  EXPECT_EQ(clicks, std::vector<std::string>{"Button"});
}

TEST_F(EventSystemTest, AThrowingHandlerIsLoggedAndTheOthersRun) {
  // Sits on the same object as the button, so both receive the click. The exception must be caught
  // for this handler alone: it ends up in the log, and the button's listener still runs.
  class Faulty : public ComponentOf<Faulty>, public IPointerClickHandler {
   public:
    void OnPointerClick(PointerEventData&) override { throw std::runtime_error("broken handler"); }
  };
  Button* button = AddButton("Button", Root());
  button->sceneObject()->AddComponent<Faulty>();
  LogCapture capture;
  EventSystem::Tap(At({0, 0}));
  EXPECT_TRUE(capture.Contains(LogType::Exception, "broken handler"));
  EXPECT_EQ(clicks, std::vector<std::string>{"Button"});
}

TEST_F(EventSystemTest, DragPastTheThresholdTakesThePressFromAButton) {
  RectTransform* view = AddRect("Scroll", Root(), {}, {600, 600});
  view->sceneObject()->AddComponent<Box>();
  auto* scroll = view->sceneObject()->AddComponent<ScrollRect>();
  RectTransform* content = AddRect("Content", view->sceneObject(), {}, {600, 2000});
  scroll->SetContent(content);
  // Only vertical movement is left on, which is the axis the test drags along.
  scroll->SetHorizontal(false);
  AddButton("Item", content->sceneObject(), {0, 0});

  // A small wobble is still a tap.
  EventSystem::PointerDown(0, At({0, 0}));
  // Six units stay below the drag threshold, so the press remains with the button and the release
  // clicks it.
  EventSystem::PointerMove(0, At({0, 6}));
  EventSystem::PointerUp(0, At({0, 6}));
  EXPECT_EQ(clicks, std::vector<std::string>{"Item"});

  clicks.clear();
  EventSystem::PointerDown(0, At({0, 0}));
  EventSystem::PointerMove(0, At({0, 40}));
  EXPECT_TRUE(scroll->dragging());
  // Starting the drag clears the pressed object, and with it the chance of a click on release.
  EXPECT_EQ(events->GetPointerData(0)->pointerPress(), nullptr);
  // The content follows from where the drag began.
  EventSystem::PointerMove(0, At({0, 100}));
  // The drag began at y = 40, so moving on to 100 shifts the content by 100 - 40 = 60, not by the
  // full 100 since the press. The content is 2000 tall in a view of 600, which leaves ample room
  // for that.
  EXPECT_NEAR(content->anchoredPosition().y, 60.0f, 1e-3f);
  EventSystem::PointerUp(0, At({0, 100}));
  EXPECT_FALSE(scroll->dragging());
  EXPECT_TRUE(clicks.empty());
}

TEST_F(EventSystemTest, PressSelectsAndPressElsewhereDeselects) {
  Button* button = AddButton("Button", Root());
  // A plain box with nothing selectable on it: pressing it clears the selection instead of moving
  // it.
  AddBox("Background", Root(), {0, 500});
  EventSystem::Tap(At({0, 0}));
  EXPECT_EQ(events->currentSelectedSceneObject(), button->sceneObject());
  EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Selected);
  EventSystem::Tap(At({0, 500}));
  EXPECT_EQ(events->currentSelectedSceneObject(), nullptr);
  EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Normal);
}

TEST_F(EventSystemTest, TapPathReportsMissingTargetsAndFindsNestedRoots) {
  LogCapture capture;
  TapResult r = EventSystem::TapPath("UIRoot/Nowhere");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "no active object at 'UIRoot/Nowhere'");
  AddRect("Bare", Root())->sceneObject();
  // Created without a rect transform, so the path is found but there is no area to tap; this has
  // its own error text, distinct from a path that leads nowhere.
  auto plain = SceneObject::Create("Plain");
  plain->SetParent(Root(), false);
  r = EventSystem::TapPath("UIRoot/Plain");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "'UIRoot/Plain' has no rect transform");

  // The view manager keeps UIRoot below its own object.
  auto manager = SceneObject::Create("UIManager");
  Root()->SetParent(manager.get(), false);
  AddButton("Button", Root(), {100, 200});
  // UIRoot is no longer at the top of the scene, yet a path that starts with it still resolves.
  r = EventSystem::TapPath("UIRoot/Button");
  EXPECT_TRUE(r.reachedTarget);
  EXPECT_EQ(clicks, std::vector<std::string>{"Button"});
}

TEST_F(EventSystemTest, WithoutAnEventSystemNothingIsTapped) {
  // With the event system gone, input calls must report failure through their return values
  // instead of relying on one being there.
  Object::DestroyImmediate(events->sceneObject());
  LogCapture capture;
  const TapResult r = EventSystem::Tap({10, 10});
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(EventSystem::PointerDown(0, {10, 10}));
}

// The game's UI set-up: a screen-space-camera canvas seen by an orthographic
// UI camera and scaled from a 1080 x 2160 reference.
TEST_F(EventSystemTest, CameraCanvasTapsGoThroughTheCamera) {
  // The new canvas is called UIRoot as well, so the fixture's own root has to go first or the
  // paths below would be ambiguous.
  Object::DestroyImmediate(Root());
  // The two axes scale differently against the reference: 720 / 1080 is about 0.667 and 1600 /
  // 2160 about 0.741. The screen and the reference thus do not share one aspect ratio.
  Screen::SetResolution(720, 1600);
  auto cameraObject = SceneObject::Create("UICamera");
  cameraObject->transform()->SetPosition({0, 0, -50});
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->SetOrthographic(true);
  auto root = SceneObject::Create("UIRoot");
  auto* canvas = root->AddComponent<Canvas>();
  canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(camera);
  canvas->SetSortingLayerID(101);
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
  scaler->SetReferenceResolution({1080, 2160});
  root->AddComponent<GraphicRaycaster>();
  camera->SetOrthographicSize(10.8f);
  // The fixture's root canvas was destroyed above, so its member is pointed at the new one.
  rootCanvas = canvas;

  // A and B lie in opposite corners, so a flipped axis in the conversion to screen points would
  // miss the intended button.
  Button* a = AddButton("A", root.get(), {-300, 600});
  AddButton("B", root.get(), {300, -600});
  Record(a->sceneObject());
  TapResult r = EventSystem::TapPath("UIRoot/A");
  EXPECT_TRUE(r.reachedTarget);
  r = EventSystem::TapPath("UIRoot/B");
  EXPECT_TRUE(r.reachedTarget);
  EXPECT_EQ(clicks, (std::vector<std::string>{"A", "B"}));

  // The press camera is the canvas's camera.
  EventSystem::PointerDown(0, r.screenPoint);
  // r still holds the screen point of B's tap, so this press lands on B.
  EXPECT_EQ(events->GetPointerData(0)->pressEventCamera(), camera);
  EventSystem::PointerUp(0, r.screenPoint);
}

}  // namespace
