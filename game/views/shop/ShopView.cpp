/*
 * Drives the ad-box screen from the mall, activity and red-dot state. OnCreate binds the buttons
 * and builds the dot listener once; OnShow subscribes, draws and starts a one-second timer, and
 * OnClose undoes those subscriptions. Each timer tick updates MallModel and then redraws, which
 * passes the shared cool-down to every BoxAdCtrl and sets the isGet flag its button reads. A press
 * that passes the checks shows an ad, and a successful ad is reported to MallSystem.
 * WatchBoxAdSucEvent causes a redraw between timer ticks.
 */
#include "game/views/shop/ShopView.h"

#include <cmath>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/reddot/RedDotMananger.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/helpers/SDKHelper.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/systems/activity/ActivityModel.h"
#include "game/systems/adbox/AdBoxEvents.h"
#include "game/systems/mall/MallModel.h"
#include "game/systems/mall/MallSystem.h"
#include "game/systems/reddot/RedDotSystem.h"
#include "game/views/activity/ActivityView.h"
#include "game/views/common/ViewKit.h"
#include "game/views/shop/SkipAdConsumeView.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/FindByPath.h"

namespace App::Runtime::View {

using ::cfg::AdBox::ADBoxType;
using ZEL::Core::UI::OnClick;
using ZEL::Core::UI::UIController;
using ZEL::RedDot::Runtime::RedDotMananger;

namespace {

MallModel* Mall() { return QXArchitecture::Interface().GetModel<MallModel>(); }
MallSystem* MallRules() { return QXArchitecture::Interface().GetSystem<MallSystem>(); }
std::int64_t NowSeconds() { return static_cast<std::int64_t>(std::trunc(MallNow())); }

}  // namespace

// ---- one box ----

void BoxAdCtrl::Init() {
  // Awake, ShopView::OnCreate and UpdateBtnInfo can each get here first; the flag lets only the
  // first call search and bind.
  if (_initOK) return;
  _initOK = true;
  Engine::Transform* root = transform();
  // GetChild(3) needs at least four children. With fewer, TextLeftNum stays empty and the methods
  // that write to it skip the text.
  if (root->childCount() > 3) TextLeftNum = Engine::FindByPath<Engine::Text>(root->GetChild(3), "txtLeftTimes");
  Btn = sceneObject()->GetComponent<Engine::Button>();
  Obj = Engine::FindByPath<Engine::SceneObject>(root, "imgBtn/imgAd");
  TextTime = Engine::FindByPath<Engine::Text>(root, "imgBtn/txtTime");
  BindButton();
}

void BoxAdCtrl::BindButton() {
  if (Btn) {
    OnClick(Btn, *this, &BoxAdCtrl::OnBtnClick);
  }
}

// The checks run from the cool-down to the day's count to the rules' own test, and the last one
// refuses without a toast. isGet dates from the latest UpdateBtnInfo, so while the screen shows it
// can lag the clock by about a second.
void BoxAdCtrl::OnBtnClick() {
  MallModel* mall = Mall();
  MallSystem* rules = MallRules();
  if (mall == nullptr || rules == nullptr) return;
  if (!isGet) {
    ViewKit::Toast(kCoolingDown);
    return;
  }
  if (mall->GetBoxADLeftNum(Type()) <= 0) {
    ViewKit::Toast(kNoneLeft);
    return;
  }
  if (!rules->CheckIsCanWatchBoxAd(Type())) return;
  // The ad reports back later, when this widget may already be destroyed. The Ref then yields null
  // and GetReward is not called.
  Engine::Ref<BoxAdCtrl> self(this);
  SDKHelper::WatchRewardAd(
      [self](bool ok) {
        if (!ok) return;
        if (BoxAdCtrl* box = self.Get()) box->GetReward();
      },
      kAdPlace);
}

void BoxAdCtrl::GetReward() {
  if (MallSystem* rules = MallRules()) rules->OnWatchBoxAdSuccess(Type());
}

void BoxAdCtrl::SetLeftNum() {
  MallModel* mall = Mall();
  if (TextLeftNum && mall != nullptr) TextLeftNum->SetText("剩余：" + std::to_string(mall->GetBoxADLeftNum(Type())));
}

// Zero or less means ready: the ad mark shows and the label holds the openings left. A positive t
// hides the mark and puts the cool-down in that same label, so 15 reads as 15s.
void BoxAdCtrl::UpdateBtnInfo(std::int32_t t) {
  Init();
  if (Obj) Obj->SetActive(t <= 0);
  if (t <= 0) {
    isGet = true;
    SetLeftNum();
  } else {
    isGet = false;
    if (TextLeftNum) TextLeftNum->SetText("冷却中：" + std::to_string(t) + "s");
  }
}

// ---- the unused label widget ----

void BoxAdHelper::Awake() { button = sceneObject()->GetComponent<Engine::Button>(); }

std::string BoxAdHelper::formatTime(std::int32_t t) {
  const std::int32_t s = t % 60;
  return std::string("冷却中 ") + (s < 10 ? "0" + std::to_string(s) + "s" : std::to_string(s) + "s");
}

void BoxAdHelper::ShowTime(std::int32_t t) {
  if (textTime && textTime->enabled()) textTime->SetText(formatTime(t));
}

// ---- the screen ----

const std::vector<ShopView::DotOfBox>& ShopView::DotsOfBoxes() {
  // Each dot by the box its name says (the box settings' types).
  static const std::vector<DotOfBox> dots = {
      {&ShopViewController::danyaoBoxRedDot, ADBoxType::Danyao},
      {&ShopViewController::giftBoxRedDot, ADBoxType::Gift},
      {&ShopViewController::universalBoxRedDot, ADBoxType::Universal},
      {&ShopViewController::weaponBoxRedDot, ADBoxType::Weapon},
  };
  return dots;
}

void ShopView::OnCreate() {
  UIView::OnCreate();
  _activityModel = QXArchitecture::Interface().GetModel<ActivityModel>();
  ShopViewController* c = Elements();
  if (c == nullptr) return;
  OnClick(c->activeButton, *this, &ShopView::OnOpenActivityClick);
  OnClick(c->CloseBtn, *this, &ShopView::OnCloseButtonClick);
  for (auto& box : c->BoxAdCtrls)
    if (box) {
      // Init does nothing for a box that has already woken, so the button is bound here as well.
      // That relies on OnClick replacing earlier listeners; otherwise one press would run
      // OnBtnClick twice.
      box->Init();
      box->BindButton();
    }
  // The callback is built once and kept in _dotListener, because OnClose must hand RemoveListener
  // the same one that OnShow added. It holds the view weakly, so a listener left in the tree does
  // not keep the screen alive.
  std::weak_ptr<UIView> weak = weak_from_this();
  _dotListener = ZEL::RedDot::Runtime::RedDotTreeNode::Callback([weak](int value) {
    if (auto view = std::dynamic_pointer_cast<ShopView>(weak.lock())) view->OnADBoxCallBack(value);
  });
}

void ShopView::OnShow() {
  UIView::OnShow();
  std::weak_ptr<UIView> weak = weak_from_this();
  // Everything below is undone by OnClose, so a kept screen shown again
  // works as the first time.
  if (_boxOpened == nullptr)
    _boxOpened = ZEL::Event::TypeEventSystem::Global().Register<WatchBoxAdSucEvent>(
        Engine::Delegate<void(const WatchBoxAdSucEvent&)>([weak](const WatchBoxAdSucEvent&) {
          if (auto view = std::dynamic_pointer_cast<ShopView>(weak.lock())) view->DoUpdateBoxAdCtrlInfo();
        }));
  // Drawn at once because the timer's first tick comes only a second later.
  UpdateBoxAdCtrlInfo();
  RefreshActiveInfo();
  SetShowText();
  _boxAdTimer.Start(
      1.0f,
      [weak] {
        if (auto view = std::dynamic_pointer_cast<ShopView>(weak.lock())) view->UpdateBoxAdCtrlInfo();
      },
      ViewObject(), Engine::TimeMode::Unscaled);
  int value = 0;
  if (auto* dots = RedDotMananger::Instance()) {
    // The flag stops a second OnShow without a close between from adding the listener twice.
    if (!_listening) dots->AddListener(RedDotSystem::ADBox, _dotListener);
    _listening = true;
    value = dots->GetValue(RedDotSystem::ADBox);
  }
  // Sets the dots at each showing without waiting for a change. OnADBoxCallBack ignores the
  // number, so the 0 passed when there is no manager does not itself hide them.
  OnADBoxCallBack(value);
}

// The model is brought up to date first so that the redraw reads current counts and times. The
// box-opened event calls DoUpdateBoxAdCtrlInfo directly and skips that step.
void ShopView::UpdateBoxAdCtrlInfo() {
  if (MallModel* mall = Mall()) mall->UpdateBoxAdInfo();
  DoUpdateBoxAdCtrlInfo();
}

void ShopView::DoUpdateBoxAdCtrlInfo() {
  RefreshActiveInfo();
  ShopViewController* c = Elements();
  MallModel* mall = Mall();
  if (c == nullptr || mall == nullptr) return;
  // One reading of the clock serves both the reset countdown and the cool-down, so the two agree
  // within a redraw.
  const std::int64_t now = NowSeconds();
  if (c->BoxResetTimeText) c->BoxResetTimeText->SetText(StaticHelper::SecondsToCD(mall->BoxAdResetTime - now, "后重置"));
  const std::int64_t cd = ZEL::App::Config::ConfigManager::Tables().Vertical().WatchBoxADCD();
  // With the last ad at 1000, a cool-down of 60 and now at 1045, 15 seconds are left; from 1060 on
  // the result is zero or negative and the boxes open. The value is worked out once because all
  // boxes share the cool-down.
  const auto left = static_cast<std::int32_t>(mall->BoxLastWatchAdTime + cd - now);
  for (auto& box : c->BoxAdCtrls) {
    if (!box) continue;
    // The order matters: UpdateBtnInfo writes to the same label and must come last, or the count
    // would cover a running cool-down.
    box->SetLeftNum();
    box->UpdateBtnInfo(left);
  }
}

void ShopView::RefreshActiveInfo() {
  ShopViewController* c = Elements();
  if (c == nullptr || _activityModel == nullptr || !c->activeInfo) return;
  const auto* row = _activityModel->GetCurActivityRewardCfgByActivityID(kActivityId);
  // Without a reward row the label keeps its earlier text and colour.
  if (row == nullptr) return;
  const std::int32_t opened = _activityModel->TotalADTimes();
  c->activeInfo->SetText(std::to_string(opened) + "/" + std::to_string(row->TimesCondition()));
  // White while the target is not reached, green from then on: 3/5 is white, 5/5 is green.
  c->activeInfo->SetColor(opened < row->TimesCondition() ? Engine::Color{1, 1, 1, 1} : Engine::Color{0, 1, 0, 1});
}

// Chooses the caption and whether the count is visible, while RefreshActiveInfo writes the count
// itself. The activity screen can therefore call either one through its parameter.
void ShopView::SetShowText() {
  ShopViewController* c = Elements();
  if (c == nullptr || _activityModel == nullptr) return;
  if (_activityModel->IsDone) {
    if (c->showText) {
      c->showText->SetText(kActivityDone);
      // Only the height changes; x and z keep the values they had.
      Engine::Vector3 p = c->showText->transform()->localPosition();
      p.y = 0;
      c->showText->transform()->SetLocalPosition(p);
    }
    ViewKit::SetActive(c->activeInfo, false);
  } else {
    if (c->showText) c->showText->SetText(kBoxesOpened);
    ViewKit::SetActive(c->activeInfo, true);
  }
}

void ShopView::OnADBoxCallBack(int) {
  ShopViewController* c = Elements();
  if (c == nullptr) return;
  auto* dots = QXArchitecture::Interface().GetSystem<RedDotSystem>();
  // Each entry holds a pointer to a controller member, so the one static table serves any ShopView
  // and is resolved against this view's own controller. Without a RedDotSystem all four dots are
  // hidden.
  for (const auto& [dot, type] : DotsOfBoxes())
    ViewKit::SetActive(c->*dot, dots != nullptr && dots->OnGetADBoxIsRedDot(static_cast<std::int32_t>(type)));
}

void ShopView::OnOpenActivityClick() {
  if (_activityModel != nullptr && _activityModel->IsDone) {
    ViewKit::Toast(kMaxReward);
    return;
  }
  // The activity screen refreshes this screen's lines after a claim.
  auto p = std::make_shared<ActivityParam>();
  p->activityID = kActivityId;
  // The parameter goes to another screen that may outlive this one, so its two callbacks hold the
  // shop weakly and do nothing once it is gone.
  std::weak_ptr<UIView> weak = weak_from_this();
  p->SetShowText = [weak] {
    if (auto v = std::dynamic_pointer_cast<ShopView>(weak.lock())) v->SetShowText();
  };
  p->RefreshActiveInfo = [weak] {
    if (auto v = std::dynamic_pointer_cast<ShopView>(weak.lock())) v->RefreshActiveInfo();
  };
  ViewKit::Open<ActivityView>(p);
}

void ShopView::OnCloseButtonClick() {
  StaticHelper::PlayClickSound();
  Close();
}

void ShopView::CloseBoxAnimation() {
  if (ShopViewController* c = Elements()) ViewKit::SetActive(c->boxOpen, false);
}

void ShopView::OnClose() {
  _boxAdTimer.Cancel();
  if (_listening)
    if (auto* dots = RedDotMananger::Instance()) dots->RemoveListener(RedDotSystem::ADBox, _dotListener);
  // Cleared so that the next OnShow adds the listener again.
  _listening = false;
  if (_boxOpened) _boxOpened->Unregister();
  _boxOpened.reset();
  UIView::OnClose();
}

// Covers a view destroyed without a close before it. After OnClose the handle is already null and
// the timer cancelled, so these steps change nothing.
void ShopView::OnDestroy() {
  UIView::OnDestroy();
  _boxAdTimer.Cancel();
  if (_boxOpened) _boxOpened->Unregister();
  _boxOpened.reset();
}

// The strings are the names by which components and fields are registered, separate from the C++
// identifiers: renaming a member does not rename its entry. A new controller field needs its own
// line here to be bound by name.
void ShopView::Register() {
  Engine::ComponentRegistry::Define<BoxAdCtrl>("BoxAdCtrl").Field("BindADBoxType", &BoxAdCtrl::BindADBoxType);
  Engine::ComponentRegistry::Define<BoxAdHelper>("BoxAdHelper").Reference("textTime", &BoxAdHelper::textTime);
  using C = ShopViewController;
  UIController::Define<C>("ShopViewController")
      .Reference("activeButton", &C::activeButton)
      .Reference("activeInfo", &C::activeInfo)
      .Reference("showText", &C::showText)
      .Reference("CloseBtn", &C::CloseBtn)
      .Reference("BoxResetTimeText", &C::BoxResetTimeText)
      .ReferenceList("BoxAdCtrls", &C::BoxAdCtrls)
      .Reference("danyaoBoxRedDot", &C::danyaoBoxRedDot)
      .Reference("giftBoxRedDot", &C::giftBoxRedDot)
      .Reference("universalBoxRedDot", &C::universalBoxRedDot)
      .Reference("weaponBoxRedDot", &C::weaponBoxRedDot)
      .Reference("boxOpen", &C::boxOpen);
  ZEL::Core::UI::UIViewRegistry::Register<ShopView>();
}

}  // namespace App::Runtime::View
