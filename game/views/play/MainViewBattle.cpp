// The battle display of the play screen: the bag lock, the candle effect,
// one hit effect per fight, the HP bar and the restore of a resumed multi
// battle.
#include <cmath>
#include <utility>

#include "App/Config/ConfigManager.h"
#include "framework/event/TypeEventSystem.h"
#include "framework/ui/core/UIManager.h"
#include "framework/utils/PositionConverter.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/battle/BattleSystem.h"
#include "game/core/common/GameEvents.h"
#include "platform/math/Random.h"
#include "game/core/plot/PlotEvents.h"
#include "game/core/seams/Notices.h"
#include "game/systems/fulu/FuLuModel.h"
#include "game/views/play/MainView.h"
#include "game/views/common/ViewKit.h"
#include "game/views/common/PlaySprites.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "platform/ui/SkeletalFigure.h"

namespace App::Runtime::View {

using Engine::IsNull;
using ViewKit::SetActive;
using ZEL::App::Config::ConfigManager;

namespace {

// Gives the scene object of the lock, or null without a controller or a lock button, so callers
// need a single test.
Engine::SceneObject* BagLock(MainViewController* c) {
  return c != nullptr && !IsNull(c->BagLockBtn) ? c->BagLockBtn->sceneObject() : nullptr;
}

// The hurt element is bound as a plain object, so its figure component is looked up on each call;
// null when either is absent.
Engine::SkeletalFigure* HurtFigure(MainViewController* c) {
  if (c == nullptr || IsNull(c->kNewSkeletonHurt)) return nullptr;
  return c->kNewSkeletonHurt->GetComponent<Engine::SkeletalFigure>();
}

// The wait of an animation: its length in whole milliseconds; none when
// the figure lacks it.
float AnimationWait(Engine::SkeletalFigure* figure, const std::string& name) {
  // A negative result means "do not wait"; HurtEffect tests for wait >= 0 before it yields.
  if (figure == nullptr || !figure->HasAnimation(name)) return -1.0f;
  // Cuts the part below a millisecond: 1.2345 s becomes 1234.5, then 1234, and returns as 1.234 s.
  return std::trunc(figure->AnimationDuration(name) * 1000.0f) / 1000.0f;
}

}  // namespace

// Closes the bag for the fight by disabling its button and showing the lock over it. OnBattleEnd
// undoes both, and RestoreBattle calls this for a resumed fight.
void MainView::OnBattleStart() {
  MainViewController* c = Elements();
  if (c == nullptr) return;
  if (!IsNull(c->BagBtn)) c->BagBtn->SetEnabled(false);
  if (Engine::SceneObject* lock = BagLock(c)) lock->SetActive(true);
}

// The lock object's own active flag is the state; there is no separate field to keep in step with
// it.
bool MainView::IsBagLocked() const {
  Engine::SceneObject* lock = BagLock(Elements());
  return lock != nullptr && lock->activeSelf();
}

// Takes down what the fight put up: the candle effect, the bag lock, the damage lines and the HP
// bar's target. The effect counter and the candle check run even without a controller.
void MainView::OnBattleEnd() {
  MainViewController* c = Elements();
  if (c != nullptr) {
    SetActive(c->SkeletonFulu, false);
    if (Engine::SceneObject* lock = BagLock(c)) lock->SetActive(false);
    if (!IsNull(c->BagBtn)) c->BagBtn->SetEnabled(true);
  }
  // A counter left above 0 would make ShowBattleHurtEffect skip the first hit of the next fight.
  _showEffectCount = 0;
  if (c != nullptr && !IsNull(c->mainHurtInfoCtrl)) c->mainHurtInfoCtrl->RecycleHurt();
  if (c != nullptr && !IsNull(c->battleHPCtrl)) c->battleHPCtrl->SetTargetHP(1.0f);
  CheckFuLuStatus();
}

// Acts when the battle system asks for a restore: locks the bag as at a normal start, then hands
// the bar the current HP share through Restore instead of SetTargetHP.
void MainView::RestoreBattle() {
  BattleSystem* battle = PlotEventBattleSystem();
  if (battle == nullptr || !battle->IsNeedRestore()) return;
  OnBattleStart();
  if (MainViewController* c = Elements(); c != nullptr && !IsNull(c->battleHPCtrl))
    c->battleHPCtrl->Restore(battle->GetCurHPPer());
}

void MainView::PlayFuluEff() {
  if (MainViewController* c = Elements()) SetActive(c->SkeletonFulu, true);
}

// The continuation runs at once and does not wait for the candle animation. The use event is sent
// only when the player has a candle.
void MainView::ShowBattleStartEffect(std::function<void()> callBack) {
  auto* candles = QXArchitecture::Interface().GetModel<FuLuModel>();
  if (candles != nullptr && candles->IsHasFuLu()) {
    PlayFuluEff();
    ZEL::Event::TypeEventSystem::Global().Send(UseFuluEvent{});
  }
  if (callBack) callBack();
}

void MainView::OnHPChange() {
  BattleSystem* battle = PlotEventBattleSystem();
  MainViewController* c = Elements();
  if (battle != nullptr && c != nullptr && !IsNull(c->battleHPCtrl)) c->battleHPCtrl->SetTargetHP(battle->GetCurHPPer());
}

// Starts the hit effect, or goes straight to the continuation when it can't be shown. Each early
// exit must call callBack, or whatever waits on the hit would not go on.
void MainView::ShowBattleHurtEffect(bool isDie, bool isMulti, ::cfg::HurtType hurtType, const BattleData& battleData,
                                    std::function<void()> callBack) {
  (void)isMulti;
  (void)hurtType;
  // A hit that lands while the effect is in phase 1 or 2 gets no effect of its own.
  if (_showEffectCount > 0) {
    if (callBack) callBack();
    return;
  }
  // The drawn name serves twice: it must match a row's EffName to find the sound, and it is the
  // animation played in the second phase.
  const std::string attackName = "attack_" + std::to_string(Engine::Random::Range(1, 10));
  const ::cfg::HurtCfg* row = nullptr;
  for (const auto& r : ConfigManager::Tables().HurtInfo().DataList())
    if (r->EffName() == attackName) {
      row = r.get();
      break;
    }
  Engine::SceneObject* owner = RoutineOwner();
  // The routine is started on the owner object, so an absent or inactive owner takes the same way
  // out as an absent row.
  if (row == nullptr || owner == nullptr || !owner->activeInHierarchy()) {
    if (callBack) callBack();
    return;
  }
  // Set before the routine starts, so a further hit already finds the effect running.
  _showEffectCount = 1;
  Engine::StartRoutine(owner, HurtEffect(Weak(), isDie, attackName, "SFX/" + row->AudioRes() + ".mp3", battleData,
                                         std::move(callBack)));
}

// The hit phase (1), then the attack or death phase (2), then done (0).
// The routine belongs to the screen; it always ends in the continuation
// while the screen lives.
Engine::Routine MainView::HurtEffect(std::weak_ptr<MainView> self, bool isDie, std::string attackName,
                                     std::string sound, BattleData battleData, std::function<void()> callBack) {
  // Stays negative unless an animation is found, so a figure without it goes through both phases
  // without a pause.
  float wait = -1.0f;
  {
    // The strong handle lives in this block alone, so the wait below does not keep the screen
    // alive.
    auto view = self.lock();
    if (view == nullptr) co_return;
    MainViewController* c = view->Elements();
    Engine::SkeletalFigure* figure = HurtFigure(c);
    // The figure is initialized only when its object is about to be switched on; later hits find
    // it active and skip this.
    if (c != nullptr && !IsNull(c->kNewSkeletonHurt) && !c->kNewSkeletonHurt->activeSelf()) {
      if (figure != nullptr) figure->Initialize();
      c->kNewSkeletonHurt->SetActive(true);
    }
    const std::string hitName = "shouji" + std::to_string(Engine::Random::Range(1, 3));
    if (figure != nullptr && figure->HasAnimation(hitName)) figure->SetAnimation(0, hitName, false);
    if (!sound.empty()) PlayPlaySound(sound);
    ZEL::Core::UI::UIToastParam p;
    p.assetName = "UIHurt";
    p.content = "-" + std::to_string(battleData.realFinalHurt);
    if (c != nullptr && !IsNull(c->battleHPCtrl)) {
      auto* ui = ZEL::Core::UI::UIManager::Instance();
      const Engine::Vector2 at = ZEL::Utils::Converter::PositionConverter::UIToScreenPoint(
          ui != nullptr ? ui->UICamera() : nullptr, c->battleHPCtrl->transform()->position());
      // Moves the number left and down from the HP bar: a bar at (600, 900) puts it at (350, 750).
      p.screenPoint = at - Engine::Vector2(250.0f, 150.0f);
    }
    p.color = Engine::Color(1.0f, 0.0f, 0.0f, 1.0f);
    p.fadeinDuration = 0.5f;
    p.fadeinOffset = 90.0f;
    p.fadeoutDuration = 1.2f;
    p.fadeoutOffset = 150.0f;
    Seams::Notices::Toast(p);
    // Moves the bar in the same step as the damage number, before the wait.
    view->OnHPChange();
    wait = AnimationWait(figure, hitName);
  }
  if (wait >= 0.0f) co_yield Engine::WaitForSeconds(wait);
  {
    auto view = self.lock();
    if (view == nullptr) co_return;
    view->_showEffectCount = 2;
    Engine::SkeletalFigure* figure = HurtFigure(view->Elements());
    // A fatal hit swaps the attack animation for one of the "dead" ones; the sound stays the same.
    const std::string next = isDie ? "dead" + std::to_string(Engine::Random::Range(1, 3)) : attackName;
    if (figure != nullptr && figure->HasAnimation(next)) figure->SetAnimation(0, next, false);
    if (!sound.empty()) PlayPlaySound(sound);
    wait = AnimationWait(figure, next);
  }
  if (wait >= 0.0f) co_yield Engine::WaitForSeconds(wait);
  auto view = self.lock();
  if (view == nullptr) co_return;
  // Back to 0 before the continuation runs, so that a next hit started from there gets its effect.
  view->_showEffectCount = 0;
  if (MainViewController* c = view->Elements(); c != nullptr && !IsNull(c->kNewSkeletonHurt) &&
                                                      c->kNewSkeletonHurt->activeSelf())
    if (Engine::SkeletalFigure* figure = HurtFigure(c)) figure->Initialize();
  // Drops the strong handle first, so this routine does not hold the screen while the continuation
  // runs.
  view.reset();
  if (callBack) callBack();
}

// Tells the player why the bag is shut. The alert has one button and changes no state.
void MainView::onClickBagLockBtn() {
  auto p = std::make_shared<ZEL::App::Views::AlertViewParam>();
  p->title = "提示";
  p->content = "处于连续战斗中不可打开背包";
  p->btnConfirmText = "确定";
  p->onlyOneButton = true;
  ZEL::App::Views::UIManagerExtension::ShowAlert(ZEL::Core::UI::UIManager::Instance(), p).Forget();
}

}  // namespace App::Runtime::View
