/*
 * Tests a button's clicks, its tint and what happens to its listeners when it is cloned. The
 * fixture places one 200 x 100 button at the centre of the root canvas and counts clicks through a
 * listener added in code. Input arrives either as simulated pointer and submit events or by
 * calling Press directly, and both must obey the same conditions. The clone test builds its own
 * card from a template instead, because only a template can supply the other kind of listener.
 */
#include <gtest/gtest.h>

#include "platform/ui/controls/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/content/Template.h"
#include "platform/EngineComponents.h"
#include "tests/support/UITestSupport.h"

using namespace Engine;

namespace {

class ButtonTest : public UITest::UIFixture {
 public:
  // The base set-up has to run first, since Root() is used to place the box.
  void SetUp() override {
    UIFixture::SetUp();
    box = AddBox("Button", Root(), {}, {200, 100});
    button = box->sceneObject()->AddComponent<Button>();
    button->onClick().AddListener([this] { ++clicks; });
  }
  UITest::Box* box = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(ButtonTest, ClicksOnlyWhileInteractableAndActive) {
  EventSystem::Tap(At({0, 0}));
  button->Press();
  // One click came from the tap and one from Press.
  EXPECT_EQ(clicks, 2);

  button->SetInteractable(false);
  EventSystem::Tap(At({0, 0}));
  button->Press();
  EXPECT_EQ(clicks, 2);

  button->SetInteractable(true);
  auto* group = Root()->AddComponent<CanvasGroup>();
  // The group sits on the root, above the button, so the button's own flag stays true while
  // IsInteractable becomes false.
  group->SetInteractable(false);
  EXPECT_FALSE(button->IsInteractable());
  EventSystem::Tap(At({0, 0}));
  EXPECT_EQ(clicks, 2);
  group->SetInteractable(true);

  button->SetEnabled(false);
  // A disabled component ignores Press even though its interactable flag is on.
  button->Press();
  EXPECT_EQ(clicks, 2);
  button->SetEnabled(true);

  // Submitting the selected button clicks it.
  events->SetSelectedSceneObject(box->sceneObject());
  EventSystem::Submit();
  EXPECT_EQ(clicks, 3);
}

TEST_F(ButtonTest, TintFollowsTheSelectionState) {
  ColorBlock colors;
  colors.pressedColor = Color{0.5f, 0.5f, 0.5f, 1.0f};
  colors.disabledColor = Color{0.2f, 0.2f, 0.2f, 0.5f};
  button->SetColors(colors);
  // No target graphic was set, so the button has picked the graphic on its own object.
  EXPECT_EQ(button->targetGraphic(), box);

  EventSystem::PointerDown(0, At({0, 0}));
  EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
  // Checked with no frame step in between: the tint is in place when PointerDown returns.
  EXPECT_EQ(box->canvasRendererColor(), colors.pressedColor);
  EventSystem::PointerUp(0, At({0, 0}));
  // The press also selected the button, so the release leads to Selected and not back to Normal.
  EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Selected);
  EXPECT_EQ(box->canvasRendererColor(), colors.selectedColor);

  // A canvas group's change shows at the next frame.
  Root()->AddComponent<CanvasGroup>()->SetInteractable(false);
  FrameDriver::Step(0.016f);
  EXPECT_EQ(box->canvasRendererColor(), colors.disabledColor);
}

TEST_F(ButtonTest, ClonesKeepTemplateListenersRetargetedButNotCodeListeners) {
  RegisterEngineComponents();
  auto t = Template::Parse(R"({
    "name": "Card", "components": [ { "type": "RectTransform" } ],
    "children": [
      { "name": "Badge", "components": [ { "type": "RectTransform" } ] },
      { "name": "Hide", "components": [ { "type": "RectTransform" }, { "type": "Button", "interactable": true,
          "transition": "None",
          "onClick": [ { "target": "Badge", "component": "SceneObject", "method": "SetActive", "argument": false } ] } ] }
    ]
  })");
  // The template's onClick entry names Badge as its target, so pressing Hide in this card would
  // switch off this card's Badge.
  auto card = Instantiate(*t, Root()->transform());
  auto* hide = card->transform()->Find("Hide")->sceneObject()->GetComponent<Button>();
  EXPECT_EQ(hide->transition(), Selectable::Transition::None);
  int code = 0;
  hide->onClick().AddListener([&] { ++code; });
  auto copy = Instantiate(*card, Root()->transform());
  auto* copyHide = copy->transform()->Find("Hide")->sceneObject()->GetComponent<Button>();
  // The count is zero because the listener added in code was not cloned; the one from the template
  // was, as the Press below shows, but it is not counted.
  EXPECT_EQ(copyHide->onClick().GetListenerCount(), 0u);
  copyHide->Press();
  // The cloned listener acts on the copy's Badge and leaves the original's alone.
  EXPECT_FALSE(copy->transform()->Find("Badge")->sceneObject()->activeSelf());
  EXPECT_TRUE(card->transform()->Find("Badge")->sceneObject()->activeSelf());
  EXPECT_EQ(code, 0);
}

}  // namespace
