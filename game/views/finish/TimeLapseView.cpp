/*
 * Shows how a life was killed and offers two ways on. The time lapse closes the screen after an ad
 * and moves to the next plot without ending the life. The other way opens a reward frame and
 * collects through Rebirth and LifeEnd::Collect, then runs Finish and returns to the hub. Until
 * one of them goes through, the frame can be opened and closed again. Two flags, cleared on each
 * showing, let the goods be collected once and the return run once.
 */
#include "game/views/finish/TimeLapseView.h"

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/UIManager.h"
#include "game/core/helpers/SDKHelper.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/play/LifeRules.h"
#include "game/core/play/PlotShowing.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/views/common/ViewKit.h"
#include "game/views/finish/LifeEnd.h"
#include "platform/core/FindByPath.h"
#include "platform/core/SceneObject.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;

void TimeLapseViewController::Register() {
  using C = TimeLapseViewController;
  UIController::Define<C>("TimeLapseViewController")
      .Reference("EndingArtwork", &C::EndingArtwork)
      .ReferenceList("AttrTextGroup", &C::AttrTextGroup)
      .Reference("JudgeTitleText", &C::JudgeTitleText)
      .Reference("Radar", &C::Radar)
      .Reference("FinishGoodsScrollView", &C::FinishGoodsScrollView)
      .Reference("EndButton", &C::EndButton)
      .Reference("TimeLapseButton", &C::TimeLapseButton)
      .Reference("SingleButton", &C::SingleButton)
      .Reference("DoubleButton", &C::DoubleButton)
      .Reference("CloseRewardButton", &C::CloseRewardButton)
      .Reference("MaskButton", &C::MaskButton)
      .Reference("RewardParent", &C::RewardParent)
      .Reference("PlotItemObj", &C::PlotItemObj)
      .Reference("PlotContent", &C::PlotContent);
}

void TimeLapseView::OnCreate() {
  UIView::OnCreate();
  TimeLapseViewController* c = Elements();
  if (c == nullptr) return;
  OnClick(c->EndButton, *this, &TimeLapseView::OnEndClick);
  OnClick(c->TimeLapseButton, *this, &TimeLapseView::OnTimeLapseClick);
  OnClick(c->SingleButton, *this, &TimeLapseView::OnSingleClick);
  OnClick(c->DoubleButton, *this, &TimeLapseView::OnDoubleClick);
  OnClick(c->CloseRewardButton, *this, &TimeLapseView::OnCloseRewardClick);
  OnClick(c->MaskButton, *this, &TimeLapseView::OnCloseRewardClick);
}

void TimeLapseView::OnShow() {
  UIView::OnShow();
  _isGetReward = false;
  _returned = false;
  PlotManager* plots = PlotManager::Instance();
  // The goods are made on showing, ahead of any press: the reward frame and the check in
  // OnDoubleClick only read them.
  LifeRules::MakeLifeGoods(true);
  TimeLapseViewController* c = Elements();
  if (c == nullptr) return;
  ViewKit::SetActive(c->RewardParent, false);
  const auto ratios = LifeEnd::RateHero(c->AttrTextGroup, false);
  if (c->Radar) c->Radar->SetRatio(ratios);
  if (c->JudgeTitleText) c->JudgeTitleText->SetText(LifeEnd::JudgeTitleText());
  if (c->PlotContent && c->PlotItemObj) {
    // Counting down keeps the remaining indices valid whether Destroy removes a child at once or
    // later. The template itself may sit among the children and has to survive, as the new lines
    // are cloned from it.
    for (int i = c->PlotContent->childCount() - 1; i >= 0; --i) {
      Engine::SceneObject* child = c->PlotContent->GetChild(i)->sceneObject();
      if (child != c->PlotItemObj.Get()) Engine::Object::Destroy(child);
    }
    for (const auto& entry : plots->PlotKillPlayBackQueue) {
      auto line = Engine::Instantiate(*c->PlotItemObj, c->PlotContent.Get());
      // Each line goes to the top, so the queue's last entry ends first: A, B, C are shown as C,
      // B, A.
      line->transform()->SetAsFirstSibling();
      line->SetActive(true);
      const ShownPlotLine shown = PlotShowing::DescribeLine(entry.PlotDefine, entry.Param);
      if (Engine::Transform* years = Engine::FindByPath<Engine::Transform>(line->transform(), "Years"))
        if (auto* t = years->sceneObject()->GetComponent<Engine::Text>()) t->SetText(shown.years);
      if (Engine::Transform* text = Engine::FindByPath<Engine::Transform>(line->transform(), "Text"))
        if (auto* t = text->sceneObject()->GetComponent<Engine::Text>()) t->SetText(shown.text + shown.attrText);
    }
  }
}

void TimeLapseView::OnEndClick() {
  TimeLapseViewController* c = Elements();
  if (c == nullptr) return;
  ViewKit::SetActive(c->RewardParent, true);
  // This only lists the goods, without the experience; nothing is collected until OnSingleClick or
  // OnDoubleClick leads to Rebirth.
  if (c->FinishGoodsScrollView) c->FinishGoodsScrollView->SetItems(LifeEnd::GoodsRows(false));
}

void TimeLapseView::OnCloseRewardClick() {
  if (TimeLapseViewController* c = Elements()) ViewKit::SetActive(c->RewardParent, false);
}

void TimeLapseView::OnTimeLapseClick() {
  std::weak_ptr<UIView> weak = weak_from_this();
  SDKHelper::WatchRewardAd(
      [weak](bool ok) {
        if (!ok) return;
        // A missing param, plot or next event leaves the screen open, so the life can still be
        // ended with the other buttons.
        auto view = std::dynamic_pointer_cast<TimeLapseView>(weak.lock());
        if (view == nullptr || view->Param() == nullptr || view->Param()->PlotDefine == nullptr) return;
        const auto& next = view->Param()->PlotDefine->ListEvent();
        if (next.empty()) return;
        // The local `view` keeps the object alive through Close. Neither Collect nor ReturnToHub
        // is called on this path, so the goods are not paid and the life goes on.
        view->Close();
        PlotManager::Instance()->GetPlotDefineByID(next[0]);
      },
      kLapseAd);
}

void TimeLapseView::OnSingleClick() {
  if (PlotManager::Instance()->PlotType() == PLOTTYPE::PlotType1) {
    Rebirth(1, true);
    return;
  }
  // A mystery run pays nothing for a deadly plot; the life still ends here,
  // so that a player without ads is not held on this screen.
  Finish(true);
}

void TimeLapseView::OnDoubleClick() {
  const PLOTTYPE type = PlotManager::Instance()->PlotType();
  const bool hasGoods = !UserDataManager::Instance()->globalUserData->Vec2Goods().empty();
  if (!hasGoods && type == PLOTTYPE::PlotType1) {
    ViewKit::Toast(kNoGoods);
    return;
  }
  std::weak_ptr<UIView> weak = weak_from_this();
  // The factor is the table's ZhenYuanTimes, whatever the method's name says: a 3 there pays ×3.
  SDKHelper::WatchRewardAd(
      [weak, type](bool ok) {
        if (!ok || type != PLOTTYPE::PlotType1) return;
        if (auto view = std::dynamic_pointer_cast<TimeLapseView>(weak.lock()))
          view->Rebirth(ConfigManager::Tables().Vertical().ZhenYuanTimes(), false);
      },
      kDoubleAd);
}

void TimeLapseView::Rebirth(std::int32_t factor, bool fromOnce) {
  if (_isGetReward) return;
  // The ×1 button and the ad share this flag: if ×1 is pressed while an ad result is pending, the
  // late result finds it set and pays nothing more.
  _isGetReward = true;
  std::weak_ptr<UIView> weak = weak_from_this();
  LifeEnd::Collect(factor, PlotManager::Instance()->PlotType() == PLOTTYPE::PlotType1, [weak, fromOnce] {
    if (auto view = std::dynamic_pointer_cast<TimeLapseView>(weak.lock())) view->Finish(fromOnce);
  });
}

void TimeLapseView::Finish(bool fromOnce) {
  if (_returned) return;
  // Collect's callback may come again, and a second ReturnToHub would end the life and open the
  // hub twice.
  _returned = true;
  if (fromOnce) StaticHelper::PlayClickSound();
  LifeEnd::ReturnToHub(typeid(TimeLapseView));
}

}  // namespace App::Runtime::View
