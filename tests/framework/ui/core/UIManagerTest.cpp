/*
 * Drives the UI manager through opening, closing, caching, sorting, masking and nesting of views,
 * and judges it mainly by the order in which the views' hooks are logged. An open runs as a task
 * over several frames: preload, create, a frame of waiting, then show and focus. A close takes the
 * view out of the open set and usually keeps its object for a delay, during which the next open
 * can take it back. Tests therefore step frames by hand and empty the log before the part they
 * check. Screen, time scale, content catalogue and manager are shared global state, so the order
 * of set-up calls matters.
 */
#include <gtest/gtest.h>

#include "framework/event/TypeEventSystem.h"
#include "framework/ui/components/RectTransformSizeFitter.h"
#include "framework/ui/components/SafeAreaAdapter.h"
#include "framework/ui/core/OnViewCreatedEvent.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/Image.h"
#include "tests/support/ViewTestSupport.h"

namespace ViewTest {
namespace {

using Strings = std::vector<std::string>;

// TakeLog returns the hook lines gathered so far and empties the log, while Log only looks at
// them. Step without a time advances 0.02 s per frame, so Step(100) stands for two seconds.
class UIManagerTest : public ViewFixture {};

TEST_F(UIManagerTest, SetUpBuildsTheUIRoot) {
  EXPECT_NE(SceneObject::Find("UIManager/UICamera"), nullptr);
  EXPECT_NE(SceneObject::Find("UIManager/EventSystem"), nullptr);
  // The toast lies under SafeArea and not directly under the root, so it keeps to the same bounds
  // as the views.
  EXPECT_NE(SceneObject::Find("UIManager/UIRoot/SafeArea/UIToast"), nullptr);
  Camera* camera = ui->UICamera();
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->orthographic());
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 10.8f);
  EXPECT_FLOAT_EQ(camera->depth(), 100.0f);
  EXPECT_EQ(camera->clearFlags(), CameraClearFlags::Depth);
  // The camera's mask holds just the UI layer, and the safe area object is checked for that same
  // layer further down. If the two drifted apart, the camera would no longer draw the UI.
  EXPECT_EQ(camera->cullingMask(), LayerMask::GetMask("UI"));
  Canvas* canvas = ui->UIRootCanvas();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->renderMode(), RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(canvas->worldCamera(), camera);
  EXPECT_EQ(canvas->sortingLayerID(), 101);
  auto* scaler = ui->UIRoot()->GetComponent<CanvasScaler>();
  ASSERT_NE(scaler, nullptr);
  EXPECT_EQ(scaler->screenMatchMode(), CanvasScaler::ScreenMatchMode::Expand);
  EXPECT_EQ(scaler->referenceResolution(), (Vector2{1080, 2160}));
  EXPECT_NE(ui->UIRoot()->GetComponent<GraphicRaycaster>(), nullptr);
  EXPECT_EQ(ui->UIEventSystem(), EventSystem::current());
  EXPECT_EQ(ui->SafeAreaRT()->sceneObject()->layer(), LayerMask::NameToLayer("UI"));
  EXPECT_NE(ui->SafeAreaRT()->sceneObject()->GetComponent<Components::SafeAreaAdapter>(), nullptr);
  EXPECT_EQ(ui->ScreenResolution().x, 1080);
  EXPECT_EQ(ui->ScreenResolution().y, 2160);
}

// Walks one view through its whole life: open, close, the wait in the cache, and destruction.
TEST_F(UIManagerTest, HookOrderOfOneOpenAndClose) {
  int created = 0;
  // Counts an event only if it carries a view, so the expected 1 also proves that the view was
  // set.
  auto handle = ZEL::Event::TypeEventSystem::Global().Register<OnViewCreatedEvent>(
      Delegate<void(const OnViewCreatedEvent&)>([&](const OnViewCreatedEvent& e) { created += e.view != nullptr; }));

  auto view = Open<PanelView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(TakeLog(), (Strings{"PanelView.OnPreload", "PanelView.OnCreate", "PanelView.OnShow", "PanelView.OnFocus"}));
  EXPECT_EQ(created, 1);
  EXPECT_EQ(view->Name(), "PanelView");
  EXPECT_EQ(view->ViewObject()->GetPath(), "UIManager/UIRoot/SafeArea/PanelView");
  EXPECT_TRUE(view->IsInitialized());
  EXPECT_FLOAT_EQ(view->Controller()->canvasGroup->alpha(), 1.0f);
  EXPECT_TRUE(view->Controller()->canvasGroup->interactable());
  EXPECT_EQ(ui->GetTopView(), view);

  EXPECT_TRUE(ui->CloseView<PanelView>());
  EXPECT_EQ(TakeLog(), (Strings{"PanelView.OnClose", "PanelView.OnBlur"}));
  // Leaving the open set and losing the object are separate steps. After the close the type has no
  // open views, yet the object still exists, hidden and marked for destruction.
  EXPECT_EQ(ui->GetViews<PanelView>(), nullptr);
  EXPECT_EQ(ui->GetTopView(), nullptr);
  EXPECT_FALSE(Shown(*view));
  EXPECT_TRUE(view->IsDestroyPending());

  // The two step counts bracket a delay of five seconds: 249 * 0.02 = 4.98 s is just short of it,
  // and two more frames make 5.02 s.
  Step(249, 0.02f);  // 4.98 s of real time: still cached
  EXPECT_TRUE(TakeLog().empty());
  Step(2, 0.02f);
  EXPECT_EQ(TakeLog(), (Strings{"PanelView.OnDestroy"}));
  // OnDestroy is logged before the object is really gone, so one more frame is needed until
  // ViewObject gives null.
  Step();
  EXPECT_EQ(view->ViewObject(), nullptr);
  EXPECT_EQ(ui->GetClosedViews(typeid(PanelView)), nullptr);
  // The listener refers to a local variable, while the event system is global and outlives this
  // test. Left registered, a later event would write to a dead stack slot.
  handle->Unregister();
}

TEST_F(UIManagerTest, ShowComesOneFrameAfterCreate) {
  // The loop recognises the creation frame by OnCreate being the last line in the log. That works
  // because show and focus wait for the next frame; were they to follow at once, OnFocus would be
  // last.
  int createFrame = -1;
  auto task = ui->OpenView<PanelView>();
  while (createFrame < 0) {
    Step();
    if (!Log().empty() && Log().back() == "PanelView.OnCreate") createFrame = Time::frameCount();
  }
  EXPECT_FALSE(task.IsCompleted());
  Step();
  EXPECT_EQ(Log().back(), "PanelView.OnFocus");
  EXPECT_TRUE(task.IsCompleted());
}

// Two opens in a row must share a single view, although the first has not finished. The second
// task completes immediately with the unfinished view, so its caller has to check IsInitialized
// before relying on the content.
TEST_F(UIManagerTest, SingletonOpenedTwiceWithoutAwaitingGivesOneView) {
  auto first = ui->OpenView<PanelView>();
  auto second = ui->OpenView<PanelView>();
  ASSERT_TRUE(second.IsCompleted());  // handed out at once, before it is shown
  auto early = second.Result();
  ASSERT_NE(early, nullptr);
  EXPECT_FALSE(early->IsInitialized());
  auto shown = Run(first);
  EXPECT_EQ(shown, early);
  ASSERT_NE(ui->GetViews<PanelView>(), nullptr);
  EXPECT_EQ(ui->GetViews<PanelView>()->size(), 1u);
  // Counting instances rules out a second object that was built and then thrown away.
  EXPECT_EQ(ZEL::Manager::ResManager::InstantiatedCount("PanelView"), 1);

  // Opening it again re-shows the same view, above, with the new argument.
  const int order = shown->SortingOrder();
  auto param = std::make_shared<UIViewParam>();
  TakeLog();
  auto again = Open<PanelView>(param);
  EXPECT_EQ(again, shown);
  EXPECT_GT(again->SortingOrder(), order);
  EXPECT_EQ(again->Param(), param);
  // Neither preload nor create runs again, and OnFocus is missing because the view was already on
  // top.
  EXPECT_EQ(TakeLog(), (Strings{"PanelView.OnShow"}));
  EXPECT_EQ(ui->GetSingletonView<PanelView>(), shown);
}

TEST_F(UIManagerTest, ClosedViewIsReusedWithinItsDestroyDelay) {
  auto view = Open<PanelView>();
  ui->CloseView<PanelView>();
  // Two seconds are well inside the five-second delay, so the open below finds the cached object.
  // Taking the view back must also cancel its pending destruction, or it would vanish while in
  // use.
  Step(100);  // 2 s
  TakeLog();
  auto again = Open<PanelView>();
  EXPECT_EQ(again, view);
  EXPECT_EQ(TakeLog(), (Strings{"PanelView.OnShow", "PanelView.OnFocus"}));
  EXPECT_FALSE(view->IsDestroyPending());
  EXPECT_EQ(ZEL::Manager::ResManager::InstantiatedCount("PanelView"), 1);

  // After the delay the object is gone and the next open builds a new one.
  ui->CloseView<PanelView>();
  // 300 frames are six seconds, past the delay. The old view is finished for good: its handle
  // remains but has no object.
  Step(300);
  auto fresh = Open<PanelView>();
  EXPECT_NE(fresh, view);
  EXPECT_EQ(view->ViewObject(), nullptr);
  EXPECT_NE(fresh->ViewObject(), nullptr);

  // cacheWhenClosed keeps a closed view until it is reused.
  auto kept = Open<KeptView>();
  ui->CloseView<KeptView>();
  // Twelve seconds would be more than enough to destroy an ordinary closed view.
  Step(600);
  EXPECT_NE(kept->ViewObject(), nullptr);
  EXPECT_EQ(Open<KeptView>(), kept);
}

TEST_F(UIManagerTest, NonSingletonViewsOpenSideBySide) {
  auto a = Open<PopupView>();
  auto b = Open<PopupView>();
  ASSERT_NE(a, b);
  ASSERT_EQ(ui->GetViews<PopupView>()->size(), 2u);
  // Asking for the singleton of a class that allows several views gives null, even though two are
  // open.
  EXPECT_EQ(ui->GetSingletonView(typeid(PopupView)), nullptr);
  EXPECT_EQ(ui->GetTopView(), b);
  TakeLog();
  EXPECT_TRUE(ui->CloseView<PopupView>());
  // b closes, a becomes the top view and closes in turn.
  EXPECT_EQ(TakeLog(), (Strings{"PopupView.OnClose", "PopupView.OnBlur", "PopupView.OnFocus", "PopupView.OnClose",
                                "PopupView.OnBlur"}));
  EXPECT_FALSE(Shown(*a));
  EXPECT_FALSE(Shown(*b));
  EXPECT_TRUE(ui->CloseView<PopupView>());  // an empty entry remains
  // This class was not opened in the test, so there is no entry for it and the result differs from
  // the emptied one above.
  EXPECT_FALSE(ui->CloseView<OtherPanelView>());
  EXPECT_FALSE(ui->CloseView(typeid(UIView)));
  EXPECT_EQ(ui->GetClosedViews(typeid(PopupView))->size(), 2u);
  // The closed ones are reused, the one closed longest ago first.
  EXPECT_EQ(Open<PopupView>(), b);
}

TEST_F(UIManagerTest, CloseOneViewOfAClass) {
  auto a = Open<PopupView>();
  auto b = Open<PopupView>();
  auto other = Open<OtherPanelView>();
  // The view is looked up among the open views of the given class, so a view of another class is
  // not found and stays open.
  EXPECT_FALSE(ui->CloseView(typeid(PopupView), other));
  EXPECT_TRUE(ui->CloseView(typeid(PopupView), a));
  EXPECT_EQ(*ui->GetViews<PopupView>(), (ViewList{b}));
  EXPECT_FALSE(ui->CloseView(typeid(PopupView), a));
}

// The sorting layer decides first, the order number second, and SortedViews lists the topmost view
// first. Each open takes the next number from a counter starting at 0: the third view gets 2, and
// after four opens the counter stands at 4. The HUD uses up a number although it is left out of
// the sorted list.
TEST_F(UIManagerTest, SortingByLayerThenOrder) {
  auto panel = Open<PanelView>();
  auto tips = Open<TipsView>();
  auto other = Open<OtherPanelView>();
  auto hud = Open<HudView>();
  EXPECT_EQ(Names(ui->SortedViews()), (Strings{"TipsView", "OtherPanelView", "PanelView"}));
  EXPECT_EQ(ui->GetTopView(), tips);  // layer 107 above everything on 101
  EXPECT_EQ(tips->SortingLayer(), 107);
  EXPECT_EQ(tips->Controller()->canvas->sortingLayerID(), 107);
  EXPECT_TRUE(tips->Controller()->canvas->overrideSorting());
  EXPECT_EQ(other->Controller()->canvas->sortingOrder(), 2);
  EXPECT_TRUE(Shown(*hud));  // ignored views are neither sorted nor on top
  EXPECT_EQ(ui->UIOrder(), 4);
  // Re-opening moves a view to the top of its layer.
  Open<PanelView>();
  EXPECT_EQ(Names(ui->SortedViews()), (Strings{"TipsView", "PanelView", "OtherPanelView"}));
  EXPECT_EQ(ui->UIOrder(), 5);
}

// Pins the order of the two focus hooks. On opening, the new view gains focus before the old one
// is blurred; on closing, the leaving view is blurred before the one below gains focus.
TEST_F(UIManagerTest, FocusMovesWithTheTopView) {
  Open<PanelView>();
  TakeLog();
  Open<OtherPanelView>();
  EXPECT_EQ(TakeLog(), (Strings{"OtherPanelView.OnPreload", "OtherPanelView.OnCreate", "OtherPanelView.OnShow",
                                "OtherPanelView.OnFocus", "PanelView.OnBlur"}));
  ui->CloseView<OtherPanelView>();
  EXPECT_EQ(TakeLog(), (Strings{"OtherPanelView.OnClose", "OtherPanelView.OnBlur", "PanelView.OnFocus"}));
  // A view that opens below the top view takes no focus.
  Open<TipsView>();
  TakeLog();
  Open<OtherPanelView>();
  // The view was closed a moment ago and comes from the cache, hence no preload or create.
  // TipsView on its higher layer keeps the focus.
  EXPECT_EQ(TakeLog(), (Strings{"OtherPanelView.OnShow"}));
}

// Being hidden counts as a blur of its own. PanelView had already lost the top to BadgeView, and
// its earlier lines were cleared, so the OnBlur found here comes from the covering view.
TEST_F(UIManagerTest, CoveringViewHidesTheViewsUnderIt) {
  auto panel = Open<PanelView>();
  auto badge = Open<BadgeView>();
  auto hud = Open<HudView>();
  TakeLog();
  auto cover = Open<CoverView>();
  EXPECT_FALSE(Shown(*panel));
  EXPECT_TRUE(Shown(*badge));  // alwaysShow
  EXPECT_TRUE(Shown(*hud));    // ignored
  EXPECT_TRUE(Shown(*cover));
  const auto log = TakeLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "PanelView.OnBlur"), log.end());
  EXPECT_EQ(std::count(log.begin(), log.end(), "BadgeView.OnBlur"), 1);  // it lost the top, nothing more

  // Hidden views stay open; closing the cover shows them again.
  EXPECT_EQ(ui->GetSingletonView<PanelView>(), panel);
  ui->CloseView<CoverView>();
  EXPECT_TRUE(Shown(*panel));
  const auto after = TakeLog();
  EXPECT_NE(std::find(after.begin(), after.end(), "PanelView.OnFocus"), after.end());
}

// The cover has already hidden and blurred the view, so closing it gives a lone OnClose: no
// animation hook, no second blur, and no waiting for frames.
TEST_F(UIManagerTest, HiddenViewClosesWithoutItsAnimation) {
  auto animated = Open<AnimatedView>();
  Open<CoverView>();
  ASSERT_FALSE(Shown(*animated));
  TakeLog();
  ui->CloseView<AnimatedView>();
  EXPECT_EQ(TakeLog(), (Strings{"AnimatedView.OnClose"}));
  EXPECT_EQ(ui->GetViews<AnimatedView>(), nullptr);
}

// The class is held as a type_index so that one loop can open views of different classes through
// the overload that takes a runtime type.
struct MaskCase {
  std::type_index type;
  Color color;
  bool interactable;
};

TEST_F(UIManagerTest, MaskKindsSetColourAndButton) {
  // The dimmed colour comes from the settings, not from a literal, so the two dim rows follow a
  // change there. The last line of the test still pins the alpha of 0.7.
  const Color dim = UISetting::Instance()->maskColor;
  const MaskCase cases[] = {
      {typeid(ClearMaskView), Color::clear, false},
      {typeid(ClearTapMaskView), Color::clear, true},
      {typeid(DimMaskView), dim, false},
      {typeid(DimTapMaskView), dim, true},
  };
  for (const auto& c : cases) {
    auto view = Run(ui->OpenView(c.type));
    ASSERT_NE(view, nullptr);
    SCOPED_TRACE(view->Name());
    SceneObject* root = view->ViewObject();
    // As the first child, the mask is drawn before its siblings and so lies behind the view's own
    // content.
    Transform* first = root->transform()->GetChild(0);
    EXPECT_EQ(first->sceneObject()->name(), "UIMask");
    EXPECT_EQ(first->sceneObject()->GetComponent<Image>()->color(), c.color);
    EXPECT_EQ(first->sceneObject()->GetComponent<Button>()->interactable(), c.interactable);
    auto* fitter = first->sceneObject()->GetComponent<Components::RectTransformSizeFitter>();
    ASSERT_NE(fitter, nullptr);
    // The mask is fitted to the UI root and not to the safe area it lives in, so it also covers
    // the strips outside. By the time the open has finished, the fit must have happened.
    EXPECT_EQ(fitter->target.Get(), ui->UIRoot()->transform());
    EXPECT_TRUE(fitter->HasFitted());
    ui->CloseView(c.type);
  }
  EXPECT_FLOAT_EQ(dim.a, 0.7f);
}

TEST_F(UIManagerTest, InteractableMaskCallsOnClickMaskAreaTheOtherSwallowsTaps) {
  auto backdrop = Open<BackdropView>();
  int backTaps = 0;
  auto* back = backdrop->ViewObject()->transform()->Find("Back")->sceneObject()->GetComponent<Button>();
  back->onClick().AddListener(Delegate<void()>([&] { ++backTaps; }));
  const Vector2 corner{20, 20};  // on the mask, away from the view's panel
  // This first tap proves that the button behind is reachable at this point. Without it, an
  // unchanged count later could simply mean that the tap missed.
  ASSERT_TRUE(EventSystem::Tap(corner).wasClicked());
  ASSERT_EQ(backTaps, 1);

  auto clear = Open<ClearMaskView>();
  TakeLog();
  auto swallowed = EventSystem::Tap(corner);
  EXPECT_EQ(swallowed.hitPath, "UIManager/UIRoot/SafeArea/ClearMaskView/UIMask");
  EXPECT_EQ(backTaps, 1);
  EXPECT_TRUE(TakeLog().empty());
  ui->CloseView<ClearMaskView>();

  auto tap = Open<ClearTapMaskView>();
  TakeLog();
  // The tap lands on the mask here too, so the button behind keeps its count of 1. The difference
  // lies in the hooks: this view is told of the tap, closes, and hands the focus back.
  EXPECT_EQ(EventSystem::Tap(corner).hitPath, "UIManager/UIRoot/SafeArea/ClearTapMaskView/UIMask");
  EXPECT_EQ(backTaps, 1);
  EXPECT_EQ(TakeLog(), (Strings{"ClearTapMaskView.OnClickMaskArea", "ClearTapMaskView.OnClose",
                                "ClearTapMaskView.OnBlur", "BackdropView.OnFocus"}));
  EXPECT_EQ(ui->GetViews<ClearTapMaskView>(), nullptr);
}

// The parent shows one subview at a time, so opening the second tab closes the first. Parent and
// node travel together in ParentViewInfo: the parent keeps the list of subviews, the node is where
// the object is attached.
TEST_F(UIManagerTest, SubviewWithOnlyOneSubviewDisplayed) {
  auto tabs = Open<TabsView>();
  auto node = Share(tabs->ViewObject()->transform()->Find("Panel/Content"));
  ASSERT_NE(node, nullptr);
  auto a = Run(ui->OpenView<TabAView>(nullptr, ParentViewInfo{tabs, node}));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->ViewObject()->transform()->parent(), node.get());
  EXPECT_EQ(a->ParentView(), tabs);
  EXPECT_EQ(tabs->Subviews(), (ViewList{a}));
  TakeLog();

  auto b = Run(ui->OpenView<TabBView>(nullptr, ParentViewInfo{tabs, node}));
  EXPECT_EQ(tabs->Subviews(), (ViewList{b}));
  const auto log = TakeLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "TabAView.OnClose"), log.end());
  EXPECT_EQ(ui->GetViews<TabAView>(), nullptr);
  Run(ui->OpenView<TabBView>(nullptr, ParentViewInfo{tabs, node}));
  EXPECT_EQ(tabs->Subviews(), (ViewList{b}));  // once

  // A subview follows its parent's visibility; closing the parent closes it.
  auto cover = Open<CoverView>();
  EXPECT_FALSE(Shown(*tabs));
  ui->CloseView<CoverView>();
  TakeLog();
  ui->CloseView<TabsView>();
  const auto closing = TakeLog();
  EXPECT_NE(std::find(closing.begin(), closing.end(), "TabBView.OnClose"), closing.end());
  EXPECT_FALSE(tabs->HasSubview());
}

// The parent's object is destroyed after the subview's open has begun but before it is finished.
// The task must then end with null rather than fail, and must not leave the subview among the open
// views.
TEST_F(UIManagerTest, SubviewOfAVanishedParentIsClosed) {
  auto tabs = Open<TabsView>();
  auto node = Share(tabs->ViewObject()->transform()->Find("Panel/Content"));
  auto task = ui->OpenView<TabAView>(nullptr, ParentViewInfo{tabs, node});
  Object::Destroy(tabs->ViewObject());
  LogCapture log;
  EXPECT_EQ(Run(task), nullptr);
  EXPECT_EQ(ui->GetViews<TabAView>(), nullptr);
}

// With the time scale at zero, ordinary game time stands still. An animation tied to it would not
// end, and neither the open nor the close would complete.
TEST_F(UIManagerTest, AnimationsPlayInUnscaledTime) {
  Time::SetTimeScale(0.0f);
  auto view = Open<AnimatedView>();
  EXPECT_EQ(TakeLog(), (Strings{"AnimatedView.OnPreload", "AnimatedView.OnCreate", "AnimatedView.OnShow",
                                "AnimatedView.OnShowAnimation", "AnimatedView.OnFocus"}));
  Transform* panel = view->ViewObject()->transform()->Find("Panel");
  Transform* mask = view->ViewObject()->transform()->Find("UIMask");
  EXPECT_NEAR(panel->localScale().x, 1.0f, 1e-4f);

  view->Close();
  // Close returns with just the animation started. OnClose and OnBlur wait for its end, so the
  // view still counts as open and on top, but takes no more input.
  EXPECT_EQ(TakeLog(), (Strings{"AnimatedView.OnCloseAnimation"}));
  EXPECT_TRUE(view->IsClosing());
  EXPECT_FALSE(view->Controller()->canvasGroup->interactable());
  EXPECT_EQ(ui->GetTopView(), view);  // still open while it animates
  Step(10);                           // 0.2 s
  EXPECT_TRUE(TakeLog().empty());
  // Brackets the length of the animation: still running after 10 * 0.02 = 0.2 s, finished after 16
  // frames or 0.32 s.
  Step(6);
  EXPECT_EQ(TakeLog(), (Strings{"AnimatedView.OnClose", "AnimatedView.OnBlur"}));
  EXPECT_NEAR(panel->localScale().x, 0.5f, 1e-4f);
  EXPECT_NEAR(mask->localScale().x, 1.0f, 1e-4f);  // the mask is never scaled
  // The time scale is global, so it is put back for whatever runs next.
  Time::SetTimeScale(1.0f);
}

// The argument shortens the wait in the cache, not the animation. OnDestroy follows directly after
// the closing hooks within 20 frames (0.4 s), no closed entry remains, and the next open has to
// build another view.
TEST_F(UIManagerTest, ImmediateCloseStillAnimatesThenDestroys) {
  auto view = Open<AnimatedView>();
  TakeLog();
  view->Close(true);
  Step(20);
  const auto log = TakeLog();
  EXPECT_EQ(log, (Strings{"AnimatedView.OnCloseAnimation", "AnimatedView.OnClose", "AnimatedView.OnBlur",
                          "AnimatedView.OnDestroy"}));
  EXPECT_EQ(ui->GetClosedViews(typeid(AnimatedView)), nullptr);
  EXPECT_NE(Open<AnimatedView>(), view);
}

TEST_F(UIManagerTest, NoDestroyDelayDestroysAtOnce) {
  Open<QuickView>();
  TakeLog();
  ui->CloseView<QuickView>();
  // No frame is stepped between the close and this check, so OnDestroy has to come within the
  // CloseView call itself.
  EXPECT_EQ(TakeLog(), (Strings{"QuickView.OnClose", "QuickView.OnBlur", "QuickView.OnDestroy"}));
}

TEST_F(UIManagerTest, LightIsOnWhileTheViewShows) {
  auto view = Open<LitView>();
  Light* light = view->ViewLight();
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->sceneObject()->name(), "DirectionalLight");
  EXPECT_EQ(light->type(), LightType::Directional);
  EXPECT_EQ(light->cullingMask(), LayerMask::GetMask("UI"));
  EXPECT_TRUE(light->enabled());
  view->Close();
  EXPECT_FALSE(light->enabled());
  Open<LitView>();
  // The light pointer was taken before the close. Using it here depends on the second open taking
  // the cached view back, with the same light object.
  EXPECT_TRUE(light->enabled());
}

// Five frames are 0.1 s, in the middle of the closing animation. For a singleton the new open
// calls off the close and makes the same view usable again.
TEST_F(UIManagerTest, ReopeningDuringTheCloseAnimation) {
  auto view = Open<AnimatedView>();
  view->Close();
  Step(5);
  TakeLog();
  auto again = Open<AnimatedView>();
  EXPECT_EQ(again, view);
  EXPECT_FALSE(view->IsClosing());
  // One second is far beyond the end of the animation, so a close that was merely postponed would
  // show up in the log.
  Step(50);
  const auto log = TakeLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "AnimatedView.OnClose"), 0);
  EXPECT_EQ(ui->GetSingletonView<AnimatedView>(), view);
  EXPECT_TRUE(view->Controller()->canvasGroup->interactable());

  // A non-singleton goes on closing; the new open makes another view.
  auto popup = Open<AnimatedPopupView>();
  popup->Close();
  Step(5);
  auto second = Open<AnimatedPopupView>();
  EXPECT_NE(second, popup);
  // Gives the first popup time to finish closing. What remains open must be the second one alone.
  Step(20);
  EXPECT_EQ(*ui->GetViews<AnimatedPopupView>(), (ViewList{second}));
}

TEST_F(UIManagerTest, CloseAllViewKeepsWhitelistedAndDestroysWhenAsked) {
  auto panel = Open<PanelView>();
  auto a = Open<PopupView>();
  auto b = Open<PopupView>();
  auto kept = Open<KeptView>();
  // Closed beforehand on purpose: this view would otherwise stay cached until reused. The call
  // below has to clear out closed views as well as open ones.
  ui->CloseView<KeptView>();
  const std::vector<std::type_index> whitelist = {typeid(PanelView)};
  TakeLog();
  ui->CloseAllView(&whitelist, true);
  // The objects disappear a frame after their destruction is requested, so the null checks below
  // need this step.
  Step();
  EXPECT_EQ(ui->GetSingletonView<PanelView>(), panel);
  EXPECT_EQ(a->ViewObject(), nullptr);
  EXPECT_EQ(b->ViewObject(), nullptr);
  EXPECT_EQ(kept->ViewObject(), nullptr);
  EXPECT_EQ(ui->GetClosedViews(typeid(PopupView)), nullptr);
  EXPECT_EQ(ui->GetClosedViews(typeid(KeptView)), nullptr);
  const auto log = TakeLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "PopupView.OnDestroy"), 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "KeptView.OnDestroy"), 1);
}

// A class without registration is an expected error: it is logged and gives null instead of
// throwing. The order counter stays at 0, so the failed open uses up no number.
TEST_F(UIManagerTest, UnregisteredClassYieldsNone) {
  LogCapture log;
  EXPECT_EQ(Open<UnregisteredView>(), nullptr);
  EXPECT_TRUE(log.Contains(LogType::Error, "The view is not marked with UIViewInfoAttribute"));
  EXPECT_EQ(ui->UIOrder(), 0);
  EXPECT_EQ(ui->GetViews(typeid(int)), nullptr);
}

// Covers the two callers of one failing open. The first task fails, while the second had already
// completed with the unfinished view, so holding a view does not prove that it was built.
TEST_F(UIManagerTest, FailedInitFailsTheTaskAndIsNotHandedOutAgain) {
  LogCapture log;
  auto first = ui->OpenView<MissingTemplateView>();
  auto second = ui->OpenView<MissingTemplateView>();  // joins the one being made
  Step(20);
  EXPECT_TRUE(first.IsFaulted());
  EXPECT_TRUE(second.IsCompleted());

  // The next open starts afresh and succeeds once the template exists.
  Write("MissingTemplateView", R"({"name":"MissingTemplateView","components":[{"type":"RectTransform"},{"type":"UIController"}]})");
  ContentLoader::AddEntry({"MissingTemplateView", "template", "MissingTemplateView.json", "content", {}, {}});
  auto third = ui->OpenView<MissingTemplateView>();
  // An open that found the failed view would complete immediately, as the second one did. Still
  // being under way shows that a new view is being made.
  EXPECT_FALSE(third.IsCompleted());
  auto view = Run(third);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsInitialized());
  EXPECT_NE(view, second.Result());
}

TEST_F(UIManagerTest, TemplateWithoutControllerFailsAndLeavesNothing) {
  auto task = ui->OpenView<NoControllerView>();
  // Stops as soon as the task ends, with 20 frames as a limit so that an open that hangs fails the
  // next check instead of blocking the run.
  for (int i = 0; i < 20 && !task.IsCompleted(); ++i) Step();
  ASSERT_TRUE(task.IsFaulted());
  EXPECT_THROW(task.Result(), std::runtime_error);
  // Lets the removal of the half-built object take effect before the search for it.
  Step();
  EXPECT_EQ(ui->SafeAreaRT()->transform()->Find("NoControllerView"), nullptr);
  EXPECT_EQ(ui->GetViews<NoControllerView>(), nullptr);
}

TEST_F(UIManagerTest, ClosingBeforeInitialisationLogsAndDestroys) {
  auto task = ui->OpenView<PanelView>();
  // The second open hands out the singleton while it is still being made, which is how a caller
  // can come to close a view too early.
  auto early = ui->OpenView<PanelView>().Result();
  LogCapture log;
  early->Close();
  EXPECT_TRUE(log.Contains(LogType::Error, "PanelView 尚未初始化完成就被关闭了！"));
  Run(task);
  EXPECT_TRUE(task.IsSucceeded());  // the open itself goes on
}

TEST_F(UIManagerTest, ObjectDestroyedDuringTheFrameWaitIsNotShown) {
  // Stops in the gap between OnCreate and OnShow, when the view is already registered but still
  // waits for its frame.
  auto task = ui->OpenView<PanelView>();
  while (Log().empty() || Log().back() != "PanelView.OnCreate") Step();
  auto view = ui->GetSingletonView<PanelView>();  // registered, waiting for its frame
  ASSERT_NE(view, nullptr);
  // The immediate form is needed: the object has to be gone before the waiting open resumes on the
  // next frame.
  Object::DestroyImmediate(view->ViewObject());
  TakeLog();
  // The open still ends normally and returns the view, so a caller has to check ViewObject and not
  // just the result.
  EXPECT_EQ(Run(task), view);
  EXPECT_TRUE(TakeLog().empty());  // no OnShow
}

TEST_F(UIManagerTest, SafeAreaAndScalerFollowTheScreen) {
  Screen::SetResolution(1080, 2400);
  Screen::SetSafeArea({0, 68, 1080, 2232});
  // One frame is enough for the anchors to follow, with no call to the adapter, so the manager's
  // own safe area must refresh itself.
  Step();
  RectTransform* safe = ui->SafeAreaRT();
  EXPECT_NEAR(safe->anchorMax().y, 2300.0f / 2400.0f, 1e-5f);
  EXPECT_EQ(ui->ScreenResolution().y, 2160);  // taken at set-up
  // The scale is the smaller ratio to the 1080 x 2160 reference. Here min(1080/1080, 2400/2160) =
  // 1; at 720 x 1600 below it is min(0.667, 0.741) = 2/3.
  EXPECT_NEAR(ui->UIRootCanvas()->scaleFactor(), 1.0f, 1e-5f);
  Screen::SetResolution(720, 1600);
  Screen::ClearSafeArea();
  Step();
  EXPECT_NEAR(ui->UIRootCanvas()->scaleFactor(), 2.0f / 3.0f, 1e-5f);
  EXPECT_NEAR(safe->anchorMax().y, 1.0f, 1e-5f);
}

TEST_F(UIManagerTest, SafeAreaExampleAtStartUp) {
  FrameDriver::Reset();
  Screen::SetResolution(1080, 2400);
  Screen::SetSafeArea({0, 68, 1080, 2232});  // a 100-pixel notch at the top
  Screen::SetDeviceOrientation(DeviceOrientation::Portrait);
  // Screen size, safe area and orientation are set before this call, and no frame is stepped after
  // it. The anchors must therefore be right from set-up alone, without relying on a later refresh.
  UIManager* fresh = UIManager::Instance();
  RectTransform* safe = fresh->SafeAreaRT();
  EXPECT_EQ(safe->anchorMin(), (Vector2{0, 0}));  // the bottom reaches the border
  EXPECT_NEAR(safe->anchorMax().x, 1.0f, 1e-6f);
  EXPECT_NEAR(safe->anchorMax().y, 2300.0f / 2400.0f, 1e-6f);
}

}  // namespace
}  // namespace ViewTest
