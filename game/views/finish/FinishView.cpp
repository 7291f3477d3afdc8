/*
 * Loads the two ending pictures before the screen opens, fills the screen on each showing and pays
 * the goods of the life at the press of a button. OnShow clears the reward and return flags and
 * decides the outcome; a button leads to Rebirth, which collects through LifeEnd::Collect, whose
 * callback leads to Finish and back to the hub. The single button goes straight to Finish when a
 * mystery run has nothing to pay. Loads, ads and the dialog hold the view weakly, so a late answer
 * finds a live view or nothing.
 */
#include "game/views/finish/FinishView.h"

#include <algorithm>
#include <map>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/resources/ResManager.h"
#include "game/core/helpers/SDKHelper.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/play/LifeRules.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/views/common/ViewKit.h"
#include "game/views/finish/LifeEnd.h"
#include "platform/core/Log.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;

void FinishViewController::Register() {
  using C = FinishViewController;
  UIController::Define<C>("FinishViewController")
      .Reference("goRootDead", &C::goRootDead)
      .Reference("IconDead", &C::IconDead)
      .Reference("IconSucc", &C::IconSucc)
      .Reference("textDeadDesc", &C::textDeadDesc)
      .Reference("goRootSucc", &C::goRootSucc)
      .Reference("textSuccDesc", &C::textSuccDesc)
      .Reference("buttonOnce", &C::buttonOnce)
      .Reference("buttonOnceText", &C::buttonOnceText)
      .Reference("buttonThreeTimes", &C::buttonThreeTimes)
      .Reference("txtTimes", &C::txtTimes)
      .ReferenceList("txtAttrs", &C::txtAttrs)
      .Reference("txtJudeTitle", &C::txtJudeTitle)
      .Reference("radar", &C::radar)
      .Reference("finishGoodsScrollView", &C::finishGoodsScrollView)
      .Reference("bgAttrObj", &C::bgAttrObj)
      .Reference("bgRewardObj", &C::bgRewardObj)
      .Reference("bgTextObj", &C::bgTextObj);
}

namespace {

// A missing picture leaves the image empty; the screen still opens. The key
// of a picture that loaded goes into `held`, to be given back at the close.
Engine::Task<std::shared_ptr<Engine::Sprite>> LoadPicture(std::string key, std::vector<std::string>& held) {
  // `held` is a reference into the caller's coroutine frame, so the caller has to await this task
  // before that vector goes away; `key` is a copy of its own.
  std::shared_ptr<Engine::Sprite> sprite;
  const std::string path = StaticHelper::CombineCharacterPath(key);
  try {
    sprite = co_await ZEL::Manager::ResManager::LoadAssetAsync<Engine::Sprite>(path);
  } catch (const std::exception& e) {
    Engine::Debug::LogWarning(std::string("finish: no picture ") + key + ": " + e.what());
  }
  // The combined path is kept rather than the bare key, because Unload is given the same string as
  // the load.
  if (sprite != nullptr) held.push_back(path);
  co_return sprite;
}

}  // namespace

Engine::Task<void> FinishView::OnPreload() {
  const auto* plot = PlotManager::Instance()->CurPlotDefine();
  const std::string key =
      plot != nullptr && !plot->EventImageRes().empty() ? plot->EventImageRes()[0] : std::string(kBindResKey);
  // After the first co_await the view may be gone, so the weak pointer is taken before it and the
  // results gather in locals; no member is touched until the lock succeeds.
  std::weak_ptr<UIView> weak = weak_from_this();
  std::vector<std::string> held;
  auto event = co_await LoadPicture(key, held);
  auto success = co_await LoadPicture(kSuccessEventPath, held);
  if (auto view = std::dynamic_pointer_cast<FinishView>(weak.lock())) {
    view->_eventSprite = std::move(event);
    view->_successSprite = std::move(success);
    view->_heldPictures = std::move(held);
  } else {
    // With the view gone, no OnClose will hand these pictures back, so it is done here.
    for (const auto& path : held) ZEL::Manager::ResManager::Unload(path);
  }
}

void FinishView::OnCreate() {
  UIView::OnCreate();
  if (FinishViewController* c = Elements()) {
    OnClick(c->buttonOnce, *this, &FinishView::OnButtonOnceClick);
    OnClick(c->buttonThreeTimes, *this, &FinishView::OnButtonThreeTimesClick);
  }
}

void FinishView::OnShow() {
  UIView::OnShow();
  // A new end of a life: its goods.
  _isGetReward = false;
  // Left set from an earlier showing, this flag would make Finish return at once and the buttons
  // could not lead back to the hub.
  _returned = false;
  PlotManager* plots = PlotManager::Instance();
  LifeRules::MakeLifeGoods(false);

  // Cleared before the early return below, so that a showing without a param does not carry over
  // an earlier first clear and PaysMystery answers false.
  isDeadNatual = false;
  _firstClear = false;
  auto param = Param();
  FinishViewController* c = Elements();
  if (param == nullptr || c == nullptr) return;
  isSucc = param->IsSucc;
  // The ending is recorded; a lab run's first clear is decided before the
  // ladder moves: at the top difficulty the clear is added to the passed
  // list and the difficulty cannot rise, yet the goods shown are paid.
  if (isSucc) _firstClear = LifeRules::RecordSuccess();
  isDeadNatual = param->IsDeadNatual;
  _isShowTips = param->IsShowTips;
  const auto& vertical = ConfigManager::Tables().Vertical();
  const PLOTTYPE type = plots->PlotType();
  auto showGoods = [c] {
    if (c->finishGoodsScrollView) {
      auto rows = LifeEnd::GoodsRows(true);
      if (!rows.empty()) c->finishGoodsScrollView->SetItems(std::move(rows));
      else c->finishGoodsScrollView->SetItems({});
    }
  };
  // The caption and the second button are put back here because a failed mystery run changes both
  // further down, and the view may be shown again after it.
  if (c->buttonOnceText) c->buttonOnceText->SetText("领取");
  ViewKit::SetActive(c->buttonThreeTimes, true);
  if (type == PLOTTYPE::PlotType1) {
    ViewKit::SetActive(c->bgRewardObj, true);
    ViewKit::SetActive(c->bgAttrObj, true);
    ViewKit::SetActive(c->bgTextObj, false);
    if (c->buttonThreeTimes && c->buttonThreeTimes->transform()->childCount() > 2)
      c->buttonThreeTimes->transform()->GetChild(2)->sceneObject()->SetActive(true);
    if (c->txtTimes) c->txtTimes->SetText(std::to_string(vertical.ZhenYuanTimes()) + "倍获得");
    showGoods();
  } else if (type == PLOTTYPE::PlotType2) {
    if (isSucc) {
      ViewKit::SetActive(c->bgRewardObj, true);
      if (!_firstClear) {
        if (c->textSuccDesc) c->textSuccDesc->SetText("恭喜通关,奖励已获取过，已达最高层");
      } else {
        if (c->textSuccDesc) c->textSuccDesc->SetText("恭喜通关");
        showGoods();
      }
    } else {
      if (c->textSuccDesc) c->textSuccDesc->SetText("行动失败");
      ViewKit::SetActive(c->buttonThreeTimes, false);
      if (c->buttonOnceText) c->buttonOnceText->SetText("确定");
    }
  }
  // A mystery run keeps its own success line.
  if (isSucc && type != PLOTTYPE::PlotType2 && c->textSuccDesc) c->textSuccDesc->SetText("行动成功");
  if (c->textDeadDesc) c->textDeadDesc->SetText(LifeEnd::GetEndingDesc());
  ViewKit::SetActive(c->goRootSucc, isSucc);
  ViewKit::SetActive(c->goRootDead, !isSucc);
  if (c->IconDead && _eventSprite) c->IconDead->SetSprite(_eventSprite);
  if (c->IconSucc && _successSprite) c->IconSucc->SetSprite(_successSprite);
  const auto ratios = LifeEnd::RateHero(c->txtAttrs, true);
  if (c->radar) c->radar->SetRatio(ratios);
  if (c->txtJudeTitle) c->txtJudeTitle->SetText(LifeEnd::JudgeTitleText());
}

bool FinishView::PaysMystery() const { return isSucc && _firstClear; }

// In a mystery run that owes nothing, collecting is skipped and the life ends at once; every other
// case pays ×1 through Rebirth.
void FinishView::OnButtonOnceClick() {
  const PLOTTYPE type = PlotManager::Instance()->PlotType();
  if (type == PLOTTYPE::PlotType2 && !PaysMystery()) {
    Finish(false);
    return;
  }
  Rebirth(1, true);
}

void FinishView::OnButtonThreeTimesClick() {
  const PLOTTYPE type = PlotManager::Instance()->PlotType();
  // Asked before the ad, so that the player does not watch one for an empty reward.
  const bool hasGoods = !UserDataManager::Instance()->globalUserData->Vec2Goods().empty();
  if (!hasGoods && (type == PLOTTYPE::PlotType1 || type == PLOTTYPE::PlotType2)) {
    ViewKit::Toast(kNoGoods);
    return;
  }
  std::weak_ptr<UIView> weak = weak_from_this();
  SDKHelper::WatchRewardAd(
      [weak, type](bool ok) {
        // A result that is not ok changes nothing: the reward flag is not touched, so the buttons
        // go on working.
        if (!ok) return;
        auto view = std::dynamic_pointer_cast<FinishView>(weak.lock());
        if (view == nullptr) return;
        // A mystery run is fixed at ×2; otherwise the factor is the table's, so a ZhenYuanTimes of
        // 3 pays ×3.
        const std::int32_t factor =
            type == PLOTTYPE::PlotType2 ? 2 : ConfigManager::Tables().Vertical().ZhenYuanTimes();
        view->Rebirth(factor, false);
      },
      kAd);
}

void FinishView::Rebirth(std::int32_t factor, bool fromOnce) {
  if (_isGetReward) return;
  // Set before Collect, since the dialog can stay open for a while: a second press or an ad result
  // arriving then must not collect the goods again.
  _isGetReward = true;
  std::weak_ptr<UIView> weak = weak_from_this();
  // The second argument is false only for a failed mystery run. Collect may run the callback
  // before it returns, when there is nothing to show.
  LifeEnd::Collect(factor, PlotManager::Instance()->PlotType() != PLOTTYPE::PlotType2 || isSucc, [weak, fromOnce] {
    if (auto view = std::dynamic_pointer_cast<FinishView>(weak.lock())) view->Finish(fromOnce);
  });
}

void FinishView::Finish(bool fromOnce) {
  // The rewards dialog may call back more than once; the return runs once.
  if (_returned) return;
  _returned = true;
  if (fromOnce) StaticHelper::PlayClickSound();
  LifeEnd::ReturnToHub(typeid(FinishView));
}

void FinishView::OnClose() {
  UIView::OnClose();
  // The pictures it loaded go back, once: the default one only when it was
  // the one shown.
  for (const auto& path : _heldPictures) ZEL::Manager::ResManager::Unload(path);
  _heldPictures.clear();
}

}  // namespace App::Runtime::View
