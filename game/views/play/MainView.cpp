/*
 * Drives the play screen from opening to closing: buttons are wired once, a life's listeners are
 * set up at each showing, and plot changes become lines on a list. A tap on the story area locks
 * it and asks PlotManager for the next plot; the plot-change event comes back to RefreshPlot,
 * which draws the line and starts RefreshPlotList, and that routine unlocks the area at its end.
 * OnShow and OnClose work as a pair, so a registration, routine or listener added in one must be
 * taken back in the other. Change texts take a separate path: they wait in needShowInfo until
 * FlutterLoop shows them one by one.
 */
#include "game/views/play/MainView.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "App/Config/ConfigManager.h"
#include "framework/event/TypeEventSystem.h"
#include "framework/manager/UpdateManager.h"
#include "framework/pool/ObjectPoolManager.h"
#include "framework/ui/audio/AudioManager.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/battle/BattleSystem.h"
#include "game/core/common/GameEvents.h"
#include "game/core/plot/PlotEvents.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/play/PlotShowing.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/core/seams/Notices.h"
#include "game/views/common/ViewKit.h"
#include "game/views/play/ItemMainPlot.h"
#include "game/views/play/PlayScreenSeams.h"
#include "game/views/common/PlaySprites.h"
#include "game/views/plotshop/BuyItemView.h"
#include "game/views/plotshop/RobberyEventView.h"
#include "platform/content/Content.h"
#include "platform/core/Log.h"
#include "platform/device/Screen.h"
#include "platform/tasks/Tween.h"
#include "game/views/partner/HeroineInfoView.h"
#include "game/views/setup/ImmortalDetailView.h"
#include "game/views/role/RoleView.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;
using ViewKit::Life;
using ViewKit::SetActive;

using Engine::IsNull;
using ZEL::Event::TypeEventSystem;
using ZEL::Manager::UpdateManager;
using ZEL::ObjectPool::ObjectPoolManager;

// ---- opening ----

Engine::Task<bool> MainView::Open(std::shared_ptr<MainViewParam> param) {
  // A missing manager, an empty view and a thrown exception all come out as false, so a caller has
  // one failure case to handle; only the exception is logged.
  UIManager* ui = UIManager::Instance();
  if (ui == nullptr) co_return false;
  try {
    auto view = co_await ui->OpenView<MainView>(std::move(param));
    co_return view != nullptr;
  } catch (const std::exception& e) {
    Engine::Debug::LogError(std::string("play: the play screen did not open: ") + e.what());
  }
  co_return false;
}

// The screen must already be owned by a shared_ptr when this runs, so it can't be used from a
// constructor.
std::weak_ptr<MainView> MainView::Weak() { return std::static_pointer_cast<MainView>(shared_from_this()); }

// Routines started on this object are the ones StopAllRoutines ends in OnClose. Null without a
// controller, and callers then start nothing.
Engine::SceneObject* MainView::RoutineOwner() const {
  MainViewController* c = Elements();
  return c != nullptr ? c->sceneObject() : nullptr;
}

// ---- life cycle ----

Engine::Task<void> MainView::OnPreload() { co_return; }

void MainView::OnCreate() {
  UIView::OnCreate();
  HookButtons();
  HookSlots();
  SetChannelButton();
  // The story area starts locked; RefreshPlotList opens it once a line has been put on the list.
  isCanClick = false;
  SetPlotPlayStatus(false, false, false);
  MainViewController* c = Elements();
  PlayPlayMusic(kMusic);
  if (c != nullptr && !IsNull(c->templateItemPlot)) {
    c->templateItemPlot->SetActive(false);
    // The hidden template serves as the model for the pooled lines. The pool starts with 11, one
    // more than the 10 lines kept, because RefreshPlotUI spawns the new line before
    // RefreshPlotList recycles the oldest.
    if (auto* pools = ObjectPoolManager::Instance()) pools->WarmPool(c->templateItemPlot.Lock(), itemCount);
  }
}

void MainView::HookButtons() {
  MainViewController* c = Elements();
  if (c == nullptr) return;
  OnClick(c->buttonListPlot, *this, [](MainView& v) { v.OnButtonBGMaskClick(); });
  OnClick(c->buttonTalentDescMask, *this, [](MainView& v) {
    if (MainViewController* c = v.Elements()) SetActive(c->goRootTalentDesc, false);
  });
  // The position in this array, not the button's name, is what OnButtonClick receives: a tap on
  // buttonXW passes 4. Reordering the entries changes the index each button sends.
  const std::array<Engine::Ref<Engine::Button>*, 8> attrs = {&c->buttonZH, &c->buttonQY, &c->buttonJJ, &c->buttonML,
                                                              &c->buttonXW, &c->buttonTZ, &c->buttonWK, &c->buttonFK};
  // The index is captured by value because the handler runs long after the loop variable is gone.
  for (int i = 0; i < 8; ++i) OnClick(*attrs[i], *this, [i](MainView& v) { v.OnButtonClick(i); });
  OnClick(c->buttonAchieve, *this, [](MainView& v) { v.OnButtonAchieveClick(); });
  OnClick(c->RestartButton, *this, [](MainView& v) { v.OnRestartButtonClick(); });
  using ::cfg::FubenType;
  // DJ is not in this table since its tap opens ShowEnterDJFubenUI instead of entering through
  // EnterFuben. A null item is skipped in the loop below.
  const std::array<std::pair<ItemFubenComponent*, FubenType>, 3> entries = {
      std::pair{c->GFFuben.Get(), FubenType::GF}, std::pair{c->ZFFuben.Get(), FubenType::ZF},
      std::pair{c->FLFuben.Get(), FubenType::FL}};
  for (auto [item, type] : entries)
    if (item != nullptr) OnClick(item->BtnFuben, *this, [type](MainView& v) { v.EnterFuben(type, true); });
  if (c->DJFuben) OnClick(c->DJFuben->BtnFuben, *this, [](MainView& v) { v.ShowEnterDJFubenUI(); });
  OnClick(c->btnPeriod, *this, [](MainView& v) { v.ShowEnterDJFubenUI(); });
  OnClick(c->GFFubenLockBtn, *this, [](MainView& v) { v.onclickFuBenBtn(FubenType::GF); });
  OnClick(c->ZFFubenLockBtn, *this, [](MainView& v) { v.onclickFuBenBtn(FubenType::ZF); });
  OnClick(c->FLFubenLockBtn, *this, [](MainView& v) { v.onclickFuBenBtn(FubenType::FL); });
  OnClick(c->DJLockBtn, *this, [](MainView& v) { v.onclickFuBenBtn(FubenType::DJ); });
  OnClick(c->AutoBtn, *this, [](MainView& v) { v.OnClickAutoBtn(); });
  OnClick(c->BtnGFGiveTalent, *this, [](MainView& v) { v.OnBtnGFGiveTalentClick(); });
  OnClick(c->LuPinDouYin, *this, [](MainView& v) { v.Ondouyin_LuPinClick(); });
  // Screens of other parts of the game, by their class names.
  OnClick(c->buttonRole, *this, [](MainView&) { ViewKit::Open<RoleView>(); });
  OnClick(c->buttonFemaleLead, *this, [](MainView&) { ViewKit::Open<HeroineInfoView>(); });
  OnClick(c->godButton, *this, [](MainView&) { ViewKit::Open<ImmortalDetailView>(); });
}

// The order matters: leftovers of the last showing are dropped, then seams and events are
// connected, then the plot engine and the panels are set up, and the per-frame listeners come near
// the end.
void MainView::OnShow() {
  UIView::OnShow();
  IsCache = Param() != nullptr && Param()->IsCache;
  MainViewController* c = Elements();
  // Idle lines of the pool are made again on demand; shown ones stay.
  if (c != nullptr && !IsNull(c->templateItemPlot))
    if (auto* pools = ObjectPoolManager::Instance()) pools->RemovePool(c->templateItemPlot.Lock());
  // The screen object is reused, so texts still queued from an earlier showing would otherwise
  // float up in this one.
  needShowInfo.clear();
  isCanClick = false;
  // Seams and events are connected before the panels are filled and before plots->Init(), so
  // anything those steps raise can already reach the screen.
  InstallSeams();
  RegisterLife();
  if (GlobalUserData* life = Life())
    TypeEventSystem::Global().Send(FetterCountChange{static_cast<std::int32_t>(life->listSoulFetter.size())});
  SetZhuJue();
  initSoulUI();
  initZhenFaAndFuLuUI();
  _petLoading = false;
  ShowPet();
  initTreasureUI();
  PlotManager* plots = PlotManager::Instance();
  // Init comes before PlotType and GetBeginPlot are read below.
  if (plots != nullptr) plots->Init();
  if (c != nullptr && plots != nullptr) {
    // PlotType1 shows the three dungeon entries and PlotType2 hides them, since chapterLife is
    // then false. With any other type their active state is left as it was.
    const bool chapterLife = plots->PlotType() == PLOTTYPE::PlotType1;
    const bool mystery = plots->PlotType() == PLOTTYPE::PlotType2;
    for (auto* f : {c->GFFuben.Get(), c->ZFFuben.Get(), c->FLFuben.Get()})
      if (f != nullptr && (chapterLife || mystery)) f->sceneObject()->SetActive(chapterLife);
  }
  // Only the pointer is set here. Drawing and applying a plot is the work of RefreshPlot, which
  // also replaces this pointer.
  if (plots != nullptr) CurrPlotDefine = plots->GetBeginPlot();
  SetLastAttr();
  ShowAchieve();
  SetBG();
  InitAttrText();
  UpdateCoin();
  if (GlobalUserData* life = Life()) lastCoin = life->stone();
  InitFubenShow();
  OnRefreshPeriod();
  OnYearChange();
  // A life that is already dead comes up with the mask on, which blocks taps.
  if (GlobalUserData* life = Life()) SetMask(life->IsDead);
  ResrefshWWUI();
  RestoreBattle();
  OnAddStoneChange();
  // Added after the panels have been set up, so the first per-frame pass works on this life's
  // values and not on those of the last showing.
  AddUpdateListeners();
  // The device's recorder may have come after the screen was made.
  SetChannelButton();
  if (Engine::SceneObject* owner = RoutineOwner()) _flutter = Engine::StartRoutine(owner, FlutterLoop(Weak()));
}

void MainView::OnFocus() {
  _isFocus = true;
  // Auto-play and quick mode outlast a loss of focus: the stored flags are applied again, without
  // the tip.
  SetPlotPlayStatus(_isAuto, _isQuick, false);
}

void MainView::OnBlur() {
  _isFocus = false;
  // Idle time counts from zero again after the focus returns, so time spent behind another screen
  // does not bring up the hint hand.
  _idleTime = 0.0f;
  if (MainViewController* c = Elements()) SetActive(c->GuideObj, false);
}

// Listeners and routines are stopped first, so none of them runs on while the timers, events,
// seams and tweens are taken down.
void MainView::OnClose() {
  UIView::OnClose();
  RemoveUpdateListeners();
  // Only this screen's routines: those owned by its object (the list
  // refresh, the floating texts, the gold effect). Routines other screens
  // run stay.
  if (Engine::SceneObject* owner = RoutineOwner()) Engine::StopAllRoutines(owner);
  _coinEffTimer.Cancel();
  // A routine stopped midway skips whatever it had left to do, so the count of running effects is
  // reset here and not left to the routine.
  _showEffectCount = 0;
  for (auto& [name, timer] : _timerDict) timer.Cancel();
  _timerDict.clear();
  // A figure load of this showing stops at its next step.
  _petLoading = false;
  UnregisterLife();
  UninstallSeams();
  if (MainViewController* c = Elements()) {
    for (auto* f : {c->GFFuben.Get(), c->ZFFuben.Get(), c->FLFuben.Get(), c->DJFuben.Get()})
      if (f != nullptr) f->Clear();
    // Ends the scroll started by RefreshPlotList, which names the scroll rect as its target for
    // this purpose.
    if (!IsNull(c->scrollPlot)) Engine::Tweens::Kill(c->scrollPlot.Get());
    for (const auto& eff : c->rectTransTreaEffs)
      if (!IsNull(eff)) {
        // A killed tween leaves its object where it was, so the effect is hidden too and does not
        // hang on screen at the next showing.
        Engine::Tweens::Kill(eff->transform());
        eff->sceneObject()->SetActive(false);
      }
    if (!IsNull(c->battleHPCtrl) && !IsNull(c->battleHPCtrl->siderHP))
      Engine::Tweens::Kill(c->battleHPCtrl->siderHP->transform());
  }
  isCanClick = false;
}

// Covers a screen destroyed without a close. After OnClose these calls find empty lists and a null
// _seams, so they change nothing.
void MainView::OnDestroy() {
  UnregisterLife();
  UninstallSeams();
  RemoveUpdateListeners();
}

// The run state's and the engine's events, for the life being shown.
void MainView::RegisterLife() {
  // Drops earlier registrations first; otherwise a second call would make each event fire its
  // handler twice.
  UnregisterLife();
  _listening = true;
  auto weak = Weak();
  // Null handles are left out here, which is why UnregisterLife can call each entry without a
  // check.
  auto add = [this](std::shared_ptr<ZEL::Event::IUnregister> handle) {
    if (handle) _lifeRegistrations.push_back(std::move(handle));
  };
  if (PlotManager* plots = PlotManager::Instance())
    add(plots->PlotChangeEvent.Register([weak](const PlotDefine* plot) {
      if (auto view = weak.lock()) view->RefreshPlot(plot);
    }));
  if (GlobalUserData* life = Life()) {
    // The realm display is refreshed before the save, and the save sits inside the lock: once the
    // screen is gone, this handler does nothing.
    add(life->PromotionCtrl().periodChangeEvent.Register([weak] {
      if (auto view = weak.lock()) {
        view->OnRefreshPeriod();
        if (auto* storage = QXArchitecture::Interface().GetSystem<GameStorageSystem>()) storage->SaveData();
        view->RefreshSoulPlace();
        view->ResrefshWWUI();
      }
    }));
    add(life->PromotionCtrl().periodUpgradeEvent.Register([weak] {
      if (auto view = weak.lock()) view->ShowRobEvent();
    }));
    add(life->RefreshStone.Register([weak] {
      if (auto view = weak.lock()) view->OnAddStoneChange();
    }));
    add(life->RefreshYear.Register([weak] {
      if (auto view = weak.lock()) view->OnYearChange();
    }));
    // Attribute listeners are removed by type and action, not by handle, so the pair is wrapped to
    // fit the same list as the other registrations. The life is looked up again at removal instead
    // of keeping its pointer, which may no longer be valid by then; with no life there is nothing
    // to remove.
    auto attr = [&](AttrType type, Engine::Action action) {
      life->AllAttrsCtrl.RegisterOnValueChanged(type, action);
      add(std::make_shared<ZEL::Event::CustomUnregister>([type, action] {
        if (GlobalUserData* l = Life()) l->AllAttrsCtrl.UnRegisterOnValueChanged(type, action);
      }));
    };
    attr(AttrType::LYB, Engine::Action([weak] {
      if (auto view = weak.lock()) view->ResrefshWWUI();
    }));
    attr(AttrType::MoneyEP, Engine::Action([weak] {
      if (auto view = weak.lock()) view->OnAddStoneChange();
    }));
  }
  add(TypeEventSystem::Global().Register<GFGiveTalentEvent>([weak](const GFGiveTalentEvent& e) {
    if (auto view = weak.lock()) view->OnGFGiveTalentEvent(e.talentId, e.isActive);
  }));
  add(TypeEventSystem::Global().Register<TypeEventNoParam>([weak](const TypeEventNoParam&) {
    if (auto view = weak.lock()) view->ShowEnterDJFubenUI();
  }));
  add(TypeEventSystem::Global().Register<BuyItemEvent>([weak](const BuyItemEvent& e) {
    if (auto view = weak.lock()) view->createSoulItem(e.SoulId);
  }));
  add(TypeEventSystem::Global().Register<SoulDetailedEvent>([weak](const SoulDetailedEvent& e) {
    if (auto view = weak.lock()) view->removeSoulItem(e.SoulId);
  }));
  add(TypeEventSystem::Global().Register<TreasureDetailedEvent>([weak](const TreasureDetailedEvent& e) {
    if (auto view = weak.lock()) view->RemoveByIdGains(e.Id, e.index);
  }));
  // Without a battle system the screen simply gets no battle start or end events.
  if (BattleSystem* battle = PlotEventBattleSystem()) {
    add(battle->BattleStartEvent.Register([weak] {
      if (auto view = weak.lock()) view->OnBattleStart();
    }));
    add(battle->BattleEndEvent.Register([weak] {
      if (auto view = weak.lock()) view->OnBattleEnd();
    }));
  }
}

void MainView::InstallSeams() {
  // Takes down an earlier set first, so at most one set made by this screen is installed.
  UninstallSeams();
  _seams = std::make_shared<PlayScreenSeams>(Weak());
  PlayScreenSeams::Install(_seams);
}

void MainView::UninstallSeams() {
  if (_seams == nullptr) return;
  // Uninstall identifies the set by its address, so it must run before the reset lets go of the
  // object.
  PlayScreenSeams::Uninstall(_seams.get());
  _seams.reset();
}

void MainView::UnregisterLife() {
  // The list is moved out before the handles are called. An Unregister that leads back here then
  // meets an empty list instead of changing the vector being walked.
  auto handles = std::move(_lifeRegistrations);
  _lifeRegistrations.clear();
  for (auto& h : handles) h->Unregister();
  _listening = false;
}

void MainView::AddUpdateListeners() {
  RemoveUpdateListeners();
  auto* updates = UpdateManager::Instance();
  if (updates == nullptr) return;
  auto weak = Weak();
  // Wraps a member function in an action that locks the screen weakly at each call. The same
  // action goes to the manager and into _updateListeners, because RemoveUpdateListeners must hand
  // back what was added.
  auto each = [&](void (MainView::*m)()) {
    Engine::Action a([weak, m] {
      if (auto view = weak.lock()) ((*view).*m)();
    });
    updates->AddUpdateListener(a);
    _updateListeners.push_back(a);
  };
  each(&MainView::UpdateAttr);
  each(&MainView::UpdateLastAttr);
  each(&MainView::UpdateCoin);
  each(&MainView::UpdateFuben);
  each(&MainView::UpdateLastCoin);
  each(&MainView::UpdatePeriod);
  each(&MainView::CheckAutoPlayPlot);
  each(&MainView::UpdateGide);
}

void MainView::RemoveUpdateListeners() {
  auto* updates = UpdateManager::Instance();
  for (auto& a : _updateListeners)
    if (updates != nullptr) updates->RemoveUpdateListener(a);
  // Cleared even when the manager is gone, so old actions are not carried into the next showing.
  _updateListeners.clear();
}

// ---- the plot loop ----

void MainView::OnButtonBGMaskClick() {
  if (isCanClick) {
    // Locked before the request, not after it: the plot change may arrive inside GetNextPlot, and
    // a second quick tap must not skip a plot.
    isCanClick = false;
    if (PlotManager* plots = PlotManager::Instance()) plots->GetNextPlot();
  }
  if (MainViewController* c = Elements()) {
    SetActive(c->goRootTalentDesc, false);
    SetActive(c->GuideObj, false);
  }
  _idleTime = 0.0f;
}

void MainView::RefreshPlot(const PlotDefine* plotDefine) {
  CurrPlotDefine = plotDefine;
  // A line that fails to draw is logged and goes no further. The list routine below still has to
  // start, since it reopens the story area; without it the story would stop at the failed line.
  try {
    RefreshPlotUI();
  } catch (const std::exception& e) {
    Engine::Debug::LogError(std::string("play: the plot line failed: ") + e.what());
  }
  if (Engine::SceneObject* owner = RoutineOwner()) Engine::StartRoutine(owner, RefreshPlotList(Weak()));
}

void MainView::RefreshPlotUI() {
  MainViewController* c = Elements();
  if (c == nullptr || IsNull(c->templateItemPlot) || IsNull(c->transContentPlot)) {
    // With nowhere to draw, the plot is still applied and saved, so the life goes on without its
    // line.
    PlotShowing::ShowPlot(CurrPlotDefine);
    return;
  }
  auto* pools = ObjectPoolManager::Instance();
  auto lineObject = pools->Spawn(c->templateItemPlot.Lock(), c->transContentPlot.Get());
  if (Engine::Transform* t = lineObject->transform()) {
    // A pooled line may carry the placement of its last use. Parenting with false keeps local
    // values, and the three calls after it reset them.
    t->SetParent(c->transContentPlot.Get(), false);
    t->SetLocalPosition(Engine::Vector3::zero);
    t->SetLocalRotation(Engine::Quaternion::identity);
    t->SetLocalScale(Engine::Vector3::one);
  }
  // Applies the plot, keeps it in the play-back, records it and saves.
  ShownPlotLine line = PlotShowing::ShowPlot(CurrPlotDefine);
  // The rest reads the plot's fields, so a null plot ends here, after ShowPlot has had it.
  if (CurrPlotDefine == nullptr) return;
  const auto kind = CurrPlotDefine->TypeEvent();
  const bool battle = kind == ::cfg::TypeEvent::Battle || kind == ::cfg::TypeEvent::EnterMultiBattle ||
                      kind == ::cfg::TypeEvent::MultiBattle || kind == ::cfg::TypeEvent::LeaveMultiBattle ||
                      kind == ::cfg::TypeEvent::EnterRandomMultiBattle;
  Engine::Transform* petFrame = nullptr;
  // The frame is the pet's grandparent. If either level is missing, petFrame stays null and the
  // frame is left alone.
  if (!IsNull(c->Pet) && c->Pet->transform()->parent() != nullptr) petFrame = c->Pet->transform()->parent()->parent();
  if (petFrame != nullptr) petFrame->sceneObject()->SetActive(!battle);
  SetActive(c->kSkeletonRect, !battle);
  // The hurt figure is only hidden here, when the plot is no battle; a battle plot leaves it as it
  // is.
  if (!battle) SetActive(c->kNewSkeletonHurt, false);
  const auto& special = ConfigManager::Tables().Vertical().SpecialPlotList();
  // Plots listed in the config table skip the plot images.
  if (std::find(special.begin(), special.end(), CurrPlotDefine->ID()) == special.end()) PlotImagerEffect();
  // A value made only of blanks counts as no sound: for two spaces find_first_not_of returns npos.
  if (!CurrPlotDefine->PlotAudio().empty() &&
      CurrPlotDefine->PlotAudio().find_first_not_of(" \t\r\n") != std::string::npos)
    PlayPlaySound(CurrPlotDefine->PlotAudio());
  // The newest line goes first among its siblings. RefreshPlotList depends on this when it takes
  // the last active child as the oldest.
  if (Engine::Transform* t = lineObject->transform()) t->SetAsFirstSibling();
  if (auto* item = lineObject->GetComponent<ItemMainPlot>()) {
    item->plotDefine = CurrPlotDefine;
    item->ShowLine(line);
  }
}

// Static, with a weak pointer locked anew after each wait, so the routine never keeps the screen
// alive while it sleeps.
Engine::Routine MainView::RefreshPlotList(std::weak_ptr<MainView> self) {
  co_yield Engine::WaitForEndOfFrame();
  {
    auto view = self.lock();
    MainViewController* c = view ? view->Elements() : nullptr;
    if (c != nullptr && !IsNull(c->scrollPlot)) {
      Engine::Ref<Engine::ScrollRect> scroll = c->scrollPlot;
      // A normalized position of 1 is the top, where the newest line stands: a list left at 0.4
      // glides from 0.4 to 1 in 0.3 seconds. The callback checks its own reference since the rect
      // may be destroyed during the glide.
      const float from = scroll->verticalNormalizedPosition();
      Engine::Tweens::Float(from, 1.0f, kScrollSeconds, [scroll](float v) {
        if (!IsNull(scroll)) scroll->SetVerticalNormalizedPosition(v);
      }).SetTarget(scroll.Get());
    }
  }
  co_yield nullptr;
  {
    auto view = self.lock();
    MainViewController* c = view ? view->Elements() : nullptr;
    if (c != nullptr && !IsNull(c->transContentPlot)) {
      // Lines given back to the pool stay under the list, inactive.
      Engine::Transform* content = c->transContentPlot.Get();
      // Children run from newest to oldest, so the last active one met is the oldest shown.
      // Inactive ones belong to the pool and are not counted.
      Engine::Transform* oldest = nullptr;
      int shown = 0;
      for (int i = 0; i < content->childCount(); ++i)
        if (Engine::Transform* line = content->GetChild(i); line->sceneObject()->activeSelf()) {
          ++shown;
          oldest = line;
        }
      // One line goes per refresh, matching the one added: with 11 active the eleventh is recycled
      // and 10 stay.
      if (shown > kMaxLines && oldest != nullptr)
        ObjectPoolManager::Instance()->Recycle(Engine::Ref<Engine::SceneObject>(oldest->sceneObject()).Lock());
    }
  }
  co_yield Engine::WaitForSeconds(kListWaitSeconds);
  // Reached only after all the waits. If the screen closes earlier, the routine is stopped and the
  // area stays locked.
  if (auto view = self.lock()) view->isCanClick = true;
}

void MainView::SetMask(bool isActive) {
  if (MainViewController* c = Elements()) SetActive(c->BtnMask, isActive);
}

void MainView::AddNeedShowInfo(const std::string& label, std::int32_t change, bool lower) {
  needShowInfo.push_back({label, change, lower});
}

Engine::Routine MainView::FlutterLoop(std::weak_ptr<MainView> self) {
  while (true) {
    // Real time keeps the texts coming at the same pace when game time is slowed or paused.
    co_yield Engine::WaitForSecondsRealtime(kFlutterSeconds);
    // The strong pointer lives only inside one pass of the loop, so it is released before the next
    // wait. A destroyed screen ends the loop.
    auto view = self.lock();
    if (view == nullptr) co_return;
    view->DequeueShowInfo();
  }
}

void MainView::DequeueShowInfo() {
  if (needShowInfo.empty()) return;
  // The entry is moved out first because pop_front destroys it.
  ShowInfo info = std::move(needShowInfo.front());
  needShowInfo.pop_front();
  ShowFlutter(info);
}

void MainView::ShowFlutter(const ShowInfo& info) {
  ZEL::Core::UI::UIToastParam p;
  // Zero counts as a gain. A change of 5 gives "+5" in the plus colour, 0 gives "+0", and -3 gives
  // "-3" in the minus colour, with the sign coming from to_string.
  const bool minus = info.change < 0;
  p.content = std::string("<color=#") + (minus ? ColorMinusStr : ColorPlusStr) + ">" + info.label + " " +
              (minus ? "" : "+") + std::to_string(info.change) + "</color>";
  p.assetName = "UIFlutter";
  // Centred across, with a fixed offset from half the height: on a 1080 by 1920 screen the lower
  // text sits at (540, 1126) and the other at (540, 1296).
  p.screenPoint = Engine::Vector2(Engine::Screen::width() / 2.0f,
                                  Engine::Screen::height() / 2.0f + (info.lower ? 166.0f : 336.0f));
  p.fadeinOffset = info.lower ? 350.0f : 300.0f;
  p.fadeoutOffset = p.fadeinOffset;
  p.fadeinDuration = 1.0f;
  p.fadeoutDuration = 0.2f;
  p.stay = 0.0f;
  p.bgShow = false;
  Seams::Notices::Toast(p);
}

// Needs a life with a current realm, else nothing is shown. The gains are only queued here, so
// three of them appear 0.3 seconds apart while the event view opens without being awaited.
void MainView::ShowRobEvent() {
  GlobalUserData* life = Life();
  const auto* period = life != nullptr ? life->PromotionCtrl().CurPeriodDefine() : nullptr;
  if (period == nullptr) return;
  for (const auto& attr : period->SetAttrs()) AddNeedShowInfo(StaticHelper::GetAttrNameByType(attr.Type()), attr.Value(), true);
  auto p = std::make_shared<RobberyEventViewParam>();
  p->animName = period->RobberyName();
  p->soundName = period->SoundName();
  if (UIManager* ui = UIManager::Instance()) ui->OpenView<RobberyEventView>(p).Forget();
}

void MainView::OnLeaveFuben() { SetBG(); }

// Only asks the question; the life is ended by the confirm callback, and cancelling has no
// callback of its own.
void MainView::OnRestartButtonClick() {
  auto p = std::make_shared<ZEL::App::Views::AlertViewParam>();
  p->title = "提示";
  p->content = "你真的是要结束行动吗?";
  p->btnConfirmText = "确定";
  p->btnCancelText = "取消";
  // The life ends whether or not the screen is still there.
  p->btnConfirmCallback = [] {
    // The shop view is closed before the life ends, so it does not stay open over a finished life.
    if (UIManager* ui = UIManager::Instance()) ui->CloseView<BuyItemView>();
    StaticHelper::DeadAction(false, false);
  };
  ZEL::App::Views::UIManagerExtension::ShowAlert(UIManager::Instance(), p).Forget();
}

}  // namespace App::Runtime::View
