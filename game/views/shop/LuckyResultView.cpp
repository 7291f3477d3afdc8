/*
 * Deals out the results of the last one or ten draw as cards, on a timer, while a mask object is
 * active. OnShow copies the result list from LuckySystem and adds the first card; the timer calls
 * AddNext for the others and then Release, which switches the mask off after a delay. OnMoreClick
 * sends a repeat draw through LuckyView and closes this screen if the draw succeeded.
 */
#include "game/views/shop/LuckyResultView.h"

#include <cmath>
#include <cstdio>

#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/systems/lucky/LuckySystem.h"
#include "game/views/common/ViewKit.h"

#include "game/views/shop/LuckyKit.h"
#include "game/views/shop/LuckyResultView.h"
#include "game/views/shop/LuckyView.h"

namespace App::Runtime::View {

using ZEL::Core::UI::UIController;

using namespace LuckyKit;

// ---- one or ten results ----

void LuckyResultView::OnCreate() {
  UIView::OnCreate();
  LuckyResultViewController* c = Elements();
  if (c == nullptr) return;
  OnClick(c->sureButton, *this, [](LuckyResultView& v) { v.Close(); });
  OnClick(c->moreButton, *this, &LuckyResultView::OnMoreClick);
}

void LuckyResultView::OnShow() {
  UIView::OnShow();
  LuckyResultViewController* c = Elements();
  if (c == nullptr) return;
  ViewKit::SetActive(c->ObjMask, true);
  // Timers of an earlier showing stop first: an old _release would switch off the mask that was
  // just put on.
  _timer.Cancel();
  _release.Cancel();
  if (c->luckItemScrollView) c->luckItemScrollView->Clear();
  LuckySystem* lucky = Lucky();
  _luckyItemCfgs = lucky != nullptr ? lucky->TempRewardInfo() : std::vector<LuckyItemRow>{};
  const int n = static_cast<int>(_luckyItemCfgs.size());
  if (n <= 0) {
    // There is nothing to deal, but the mask is already on and still has to be released.
    Release();
    return;
  }
  _luckyTime = n;
  _curIndex = 0;
  if (c->luckItemScrollView) c->luckItemScrollView->SetLayout(n > 1);
  if (c->moreText) c->moreText->SetText(n == 1 ? "再来1次" : "再来十次");
  AddNext();
  if (n == 1) {
    Release();
    return;
  }
  std::weak_ptr<UIView> weak = weak_from_this();
  // With ten results the first card is already there and nine ticks add the rest; the tenth tick
  // finds _curIndex 10 equal to _luckyTime, stops the timer and starts the release.
  _timer.Start(
      kCardSeconds,
      [weak] {
        auto v = Locked<LuckyResultView>(weak);
        if (v == nullptr) return;
        if (v->_curIndex >= v->_luckyTime) {
          v->_timer.Cancel();
          v->Release();
          return;
        }
        v->AddNext();
      },
      ViewObject(), Engine::TimeMode::Scaled);
}

void LuckyResultView::AddNext() {
  LuckyResultViewController* c = Elements();
  if (c == nullptr || _curIndex >= static_cast<int>(_luckyItemCfgs.size())) return;
  if (c->luckItemScrollView) c->luckItemScrollView->AddItem(_luckyItemCfgs[static_cast<std::size_t>(_curIndex)]);
  ++_curIndex;
}

void LuckyResultView::Release() {
  std::weak_ptr<UIView> weak = weak_from_this();
  // The handle is kept in _release so that OnShow and OnClose can cancel a release that is still
  // pending.
  _release = Engine::Timer::Start(
      kReleaseSeconds,
      [weak] {
        if (auto v = Locked<LuckyResultView>(weak))
          if (LuckyResultViewController* c = v->Elements()) ViewKit::SetActive(c->ObjMask, false);
      },
      ViewObject(), Engine::TimeMode::Scaled);
}

bool LuckyResultView::InputBlocked() const {
  LuckyResultViewController* c = Elements();
  return c != nullptr && ViewKit::IsActive(c->ObjMask);
}

void LuckyResultView::OnMoreClick() {
  auto lucky = OpenLuckyView();
  LuckySystem* system = Lucky();
  if (lucky == nullptr || system == nullptr) return;
  // _luckyTime is the number of results of this showing, so a single card repeats the one draw.
  if (_luckyTime == 1) {
    lucky->OnOneBtnClick();
  } else {
    lucky->OnTenBtnClick();
  }
  // The draw has its result before the call above returns, while its effect plays on afterwards.
  // On NotEnough or Error this screen stays open.
  if (system->TempDrawResult() == LuckyDrawResult::Success) Close();
}

void LuckyResultView::OnClose() {
  _timer.Cancel();
  _release.Cancel();
  UIView::OnClose();
}

void LuckyResultView::Register() {
  Engine::ComponentRegistry::Define<LuckyItemScrollView>("LuckyItemScrollView")
      .Reference("ObjItem", &LuckyItemScrollView::ObjItem)
      .Reference("ObjParent", &LuckyItemScrollView::ObjParent);
  using C = LuckyResultViewController;
  UIController::Define<C>("LuckyResultViewController")
      .Reference("luckItemScrollView", &C::luckItemScrollView)
      .Reference("sureButton", &C::sureButton)
      .Reference("moreButton", &C::moreButton)
      .Reference("moreText", &C::moreText)
      .Reference("skeletonGraphicTitle", &C::skeletonGraphicTitle)
      .Reference("ObjMask", &C::ObjMask);
  ZEL::Core::UI::UIViewRegistry::Register<LuckyResultView>();
}

}  // namespace App::Runtime::View
