/*
 * Runs the player level screen: attribute points, level progress, the daily reset, the elixir
 * panel and the lock on the bag entry. OnCreate binds the buttons and subscribes to level and
 * experience events, OnShow refreshes the display and starts the tick, and OnClose and OnDestroy
 * undo this in turn. Spending goes through VitalSpiritSystem, while the texts are read back from
 * VitalSpiritModel. Opening the panel builds rows from the bag, and each filled cell registers its
 * button with the shared presses that the tick drives. Callbacks that may outlive the view hold it
 * weakly.
 */
#include "game/views/growth/VitalSpiritView.h"

#include <algorithm>

#include "App/Config/ConfigManager.h"
#include "framework/event/TypeEventSystem.h"
#include "framework/manager/UpdateManager.h"
#include "framework/ui/resources/ResManager.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameRandom.h"
#include "game/core/helpers/SDKHelper.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/growth/GrowthEvents.h"
#include "game/systems/growth/VitalSpiritModel.h"
#include "game/systems/growth/VitalSpiritSystem.h"
#include "game/systems/reddot/RedDotSystem.h"
#include "game/views/bag/BagViewParams.h"
#include "game/views/common/ViewKit.h"
#include "platform/core/SceneObject.h"
#include "game/views/bag/ItemBagView.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;

namespace {

constexpr const char* kPanelSound = "SFX/Interactive4.mp3";
constexpr int kBagOfElixirs = 1;

std::string Fmt(const char* prefix, std::int64_t v) { return prefix + std::to_string(v); }

}  // namespace

void VitalSpiritViewController::Register() {
  using C = VitalSpiritViewController;
  // The widgets of the elixir panel are defined along with the controller that refers to them.
  VitalElixirScrollView::Register();
  UIController::Define<C>("VitalSpiritViewController")
      .Reference("CloseBtn", &C::CloseBtn)
      .Reference("textTotalLevel", &C::textTotalLevel)
      .Reference("textProgress", &C::textProgress)
      .Reference("SliderProgress", &C::SliderProgress)
      .Reference("textCanUsedPoint", &C::textCanUsedPoint)
      .Reference("buttonAttriZH", &C::buttonAttriZH)
      .Reference("buttonAttriJG", &C::buttonAttriJG)
      .Reference("buttonAttriZL", &C::buttonAttriZL)
      .Reference("buttonAttriML", &C::buttonAttriML)
      .Reference("textZHValue", &C::textZHValue)
      .Reference("textJGValue", &C::textJGValue)
      .Reference("textZLValue", &C::textZLValue)
      .Reference("textMLValue", &C::textMLValue)
      .Reference("AttriZnH", &C::AttriZnH)
      .Reference("AttriJG", &C::AttriJG)
      .Reference("AttriZL", &C::AttriZL)
      .Reference("AttriML", &C::AttriML)
      .Reference("buttonResetAttri", &C::buttonResetAttri)
      .Reference("BoxText", &C::BoxText)
      .Reference("speed", &C::speed)
      .Reference("elixirButton", &C::elixirButton)
      .Reference("elixirScrollView", &C::elixirScrollView)
      .Reference("CloseElixirButton", &C::CloseElixirButton)
      .Reference("ElixirAreaMask", &C::ElixirAreaMask)
      .Reference("ElixirButtonBg", &C::ElixirButtonBg)
      .ReferenceList("LockButtons", &C::LockButtons)
      .ReferenceList("pointTrans", &C::pointTrans)
      .Reference("Spiritroot", &C::Spiritroot)
      .Reference("spiritParticle", &C::spiritParticle)
      .Reference("upEffectFigure", &C::upEffectFigure);
}

Engine::Task<void> VitalSpiritView::OnPreload() {
  // The preload ends only when the atlas has loaded.
  co_await ZEL::Manager::ResManager::LoadSpriteAtlasAsync("CommonAtlas");
}

void VitalSpiritView::OnCreate() {
  UIView::OnCreate();
  // System and model are fetched before the elements are checked, so they are set even when the
  // controller is missing. Both may be null, and the methods below check them.
  auto& architecture = QXArchitecture::Interface();
  _system = architecture.GetSystem<VitalSpiritSystem>();
  _model = architecture.GetModel<VitalSpiritModel>();
  VitalSpiritViewController* c = Elements();
  if (c == nullptr) return;
  auto weak = weak_from_this();
  OnClick(c->CloseBtn, *this, &VitalSpiritView::OnCloseClick);
  // The number is the stat index that Spend switches on, and it is also the position in Spend's
  // list of figures. A new order here has to be repeated there.
  const std::pair<Engine::Ref<VitalSpiritViewController::Repeat>, int> stats[] = {
      {c->buttonAttriZH, 0}, {c->buttonAttriJG, 1}, {c->buttonAttriZL, 2}, {c->buttonAttriML, 3}};
  for (const auto& [button, stat] : stats) {
    if (!button) continue;
    // The index is copied into the handler, because the loop variable is gone by the time of a
    // tap.
    OnClick(button, *this, [stat = stat](VitalSpiritView& view) {
      StaticHelper::PlayClickSound();
      view.Spend(stat);
    });
  }
  OnClick(c->buttonResetAttri, *this, &VitalSpiritView::OnResetClick);
  OnClick(c->elixirButton, *this, &VitalSpiritView::OnOpenElixirClick);
  OnClick(c->CloseElixirButton, *this, &VitalSpiritView::CloseElixirPanel);
  OnClick(c->ElixirAreaMask, *this, &VitalSpiritView::CloseElixirPanel);
  // The bag entry under the lock overlay opens the account bag.
  if (!c->LockButtons.empty() && c->LockButtons[0]) {
    Engine::Transform* parent = c->LockButtons[0]->transform()->parent();
    // The overlay is a child of the entry, so the entry's button is found on the overlay's parent.
    if (auto* entry = parent != nullptr ? parent->sceneObject()->GetComponent<Engine::Button>() : nullptr) {
      OnClick(Engine::Ref<Engine::Button>(entry), *this,
              [](VitalSpiritView&) { ViewKit::Open<ItemBagView>(ItemBagViewParam::OutsideBag()); });
    }
  }
  if (c->upEffectFigure) {
    Engine::Ref<Engine::SkeletalFigure> figure = c->upEffectFigure;
    // The effect hides itself when its animation ends. The handler holds a Ref, so a figure
    // destroyed earlier is simply skipped.
    c->upEffectFigure->onComplete = [figure](Engine::SkeletalFigure::TrackEntry&) {
      if (Engine::SkeletalFigure* f = figure.Get()) f->sceneObject()->SetActive(false);
    };
  }
  if (c->elixirScrollView) {
    // Each filled cell passes through here, which is how its button gets its screen and joins the
    // presses. It has to be set before the first SetItems.
    c->elixirScrollView->onFilled = [weak](ElixirHolder& holder) {
      auto view = std::dynamic_pointer_cast<VitalSpiritView>(weak.lock());
      if (view != nullptr && holder.buttonHelper) view->Register(holder.buttonHelper.Get());
    };
  }
  auto& bus = ZEL::Event::TypeEventSystem::Global();
  // The returned handles are kept until OnDestroy, so events still reach the view between a close
  // and its destruction.
  _levelChange = bus.Register<VitalSpiritLevelChangeEvent>(Engine::Delegate<void(const VitalSpiritLevelChangeEvent&)>(
      [weak](const VitalSpiritLevelChangeEvent&) {
        if (auto view = std::dynamic_pointer_cast<VitalSpiritView>(weak.lock())) view->CheckIfUnlock();
      }));
  _expChange = bus.Register<VitalSpiritExpChangeEvent>(Engine::Delegate<void(const VitalSpiritExpChangeEvent&)>(
      [weak](const VitalSpiritExpChangeEvent&) {
        if (auto view = std::dynamic_pointer_cast<VitalSpiritView>(weak.lock())) view->UpdateLevelInfo();
      }));
}

void VitalSpiritView::OnShow() {
  UIView::OnShow();
  // The reset allowance is brought up to date before RefreshTexts prints it.
  if (_model != nullptr) _model->UpdateRefreshStatus();
  VitalSpiritViewController* c = Elements();
  if (c == nullptr) return;
  UpdateLevelInfo();
  // The screen starts with the elixir panel shut, whatever state it was left in.
  CloseElixirPanel();
  // Nothing adds experience over time, so no rate is promised.
  ViewKit::SetActive(c->speed, false);
  RefreshTexts();
  StartTick();
}

void VitalSpiritView::OnFocus() {
  UIView::OnFocus();
  // The lock is checked on focus and on a level change, not in OnShow.
  CheckIfUnlock();
}

void VitalSpiritView::RefreshTexts() {
  VitalSpiritViewController* c = Elements();
  if (c == nullptr || _model == nullptr) return;
  // The element names and the model fields do not pair by name: textZHValue shows ZL and
  // textZLValue shows JJ. The order matches the stat indices of Spend.
  const std::pair<Engine::Ref<Engine::Text>, std::int32_t> values[] = {
      {c->textZHValue, _model->ZL}, {c->textJGValue, _model->XY}, {c->textZLValue, _model->JJ}, {c->textMLValue, _model->ML}};
  for (const auto& [text, value] : values)
    if (text) text->SetText(std::to_string(value));
  if (c->textCanUsedPoint) c->textCanUsedPoint->SetText(Fmt("可用属性点：", _model->AddPoint()));
  if (c->textTotalLevel) c->textTotalLevel->SetText(Fmt("等级: ", _model->Level));
  // With one reset left the first line ends in "1/1", after it in "0/1".
  if (c->BoxText) c->BoxText->SetText(Fmt("重置次数：", _model->refreshTimes) + "/1\n每天只有一次");
}

void VitalSpiritView::UpdateLevelInfo() {
  VitalSpiritViewController* c = Elements();
  if (c == nullptr || _model == nullptr) return;
  if (c->textTotalLevel) c->textTotalLevel->SetText(Fmt("等级: ", _model->Level));
  // One denominator throughout: the next level's RequiredExp; without a
  // next row the level is the top one.
  const auto* next = ConfigManager::Tables().PlayerLevel().GetOrDefault(_model->Level + 1);
  // A required amount of zero or less is handled like the top level, which also keeps the division
  // below from dividing by zero.
  if (next == nullptr || next->RequiredExp() <= 0) {
    if (c->textProgress) c->textProgress->SetText(kTopLevel);
    if (c->SliderProgress) c->SliderProgress->SetNormalizedValue(1.0f);
  } else {
    // With 150 used of 600 required the text reads "150/600" and the slider stands at 0.25. The
    // text is not clamped: 700 of 600 reads "700/600" with a full slider.
    if (c->textProgress)
      c->textProgress->SetText(std::to_string(_model->UsedExp) + "/" + std::to_string(next->RequiredExp()));
    if (c->SliderProgress)
      c->SliderProgress->SetNormalizedValue(std::clamp(
          static_cast<float>(static_cast<double>(_model->UsedExp) / static_cast<double>(next->RequiredExp())), 0.0f, 1.0f));
  }
  if (c->textCanUsedPoint) c->textCanUsedPoint->SetText(Fmt("可用属性点：", _model->AddPoint()));
}

void VitalSpiritView::Spend(int stat) {
  if (_system == nullptr) return;
  bool spent = false;
  // Index 3 has no case of its own and falls to the default, as would any other number. The clamp
  // further down treats numbers above 3 alike.
  switch (stat) {
    case 0: spent = _system->AddZL(1); break;
    case 1: spent = _system->AddXY(1); break;
    case 2: spent = _system->AddJJ(1); break;
    default: spent = _system->AddML(1); break;
  }
  // The texts are refreshed even when the system refused the point, so they agree with the model;
  // only the animation depends on success.
  RefreshTexts();
  VitalSpiritViewController* c = Elements();
  if (!spent || c == nullptr) return;
  const Engine::Ref<Engine::SkeletalFigure> figures[] = {c->AttriZnH, c->AttriJG, c->AttriZL, c->AttriML};
  Engine::SkeletalFigure* figure = figures[std::clamp(stat, 0, 3)].Get();
  if (figure == nullptr) return;
  // The figure is switched off, given its animation from the start without blending, and switched
  // on again, so quick taps restart the effect instead of continuing it.
  figure->sceneObject()->SetActive(false);
  if (!figure->firstAnimationName().empty())
    if (auto entry = figure->SetAnimation(0, figure->firstAnimationName(), false)) entry->mixDuration = 0.0f;
  figure->sceneObject()->SetActive(true);
}

void VitalSpiritView::OnResetClick() {
  // The allowance is checked before the advertisement, so nobody watches one without a reset left.
  if (_model == nullptr || _model->refreshTimes <= 0) {
    ViewKit::Toast(kNoReset);
    return;
  }
  std::weak_ptr<UIView> weak = weak_from_this();
  SDKHelper::WatchRewardAd(
      [weak](bool ok) {
        // Only a completed advertisement goes on. The view may have gone meanwhile, and a reset
        // the system refuses changes no text and shows no message.
        if (!ok) return;
        auto view = std::dynamic_pointer_cast<VitalSpiritView>(weak.lock());
        if (view == nullptr || view->_system == nullptr || !view->_system->ResetAttrPoints()) return;
        view->RefreshTexts();
        ViewKit::Toast(kResetDone);
      },
      kResetAd);
}

// Serves the button and also an elixir that has run out, so it can run while the panel is already
// open. It reads the bag again each time instead of patching the old rows.
void VitalSpiritView::OnOpenElixirClick() {
  ViewKit::PlaySound(kPanelSound);
  VitalSpiritViewController* c = Elements();
  if (c == nullptr) return;
  std::vector<ElixirData> rows;
  if (auto items = ItemHelper::GetItemListByJumpType(static_cast<std::int32_t>(::cfg::item::JumpType::JumpToZhenYuan),
                                                     kBagOfElixirs))
  {
    for (Item* item : *items) {
      // Null entries are skipped, and an item without a config row is kept with the default
      // quality.
      if (item == nullptr) continue;
      const auto* cfg = ItemHelper::GetItemCfg(item->ID());
      rows.push_back({item->ID(), cfg != nullptr ? cfg->Quality() : ::cfg::TypeQuality{}, item->LeftNum()});
    }
  }
  // Highest quality first. The sort is stable, so elixirs of equal quality keep their bag order.
  std::stable_sort(rows.begin(), rows.end(), [](const ElixirData& a, const ElixirData& b) {
    return static_cast<int>(a.quality) > static_cast<int>(b.quality);
  });
  if (c->elixirScrollView) {
    // With nothing left no cell is filled, so the presses are emptied here together with the grid.
    // Buttons of the last elixir would otherwise stay registered.
    if (rows.empty()) {
      _presses->Clear();
      c->elixirScrollView->Clear();
    } else {
      c->elixirScrollView->SetItems(std::move(rows));
    }
    ViewKit::SetActive(c->elixirScrollView, true);
  }
  ViewKit::SetActive(c->CloseElixirButton, true);
  ViewKit::SetActive(c->ElixirAreaMask, true);
  ViewKit::SetActive(c->ElixirButtonBg, true);
  // Opening the panel counts as having seen the elixirs, so their red dot is set to 0.
  if (auto* dots = QXArchitecture::Interface().GetSystem<RedDotSystem>()) dots->OnSetOnRefreshVitalSpiritRedDot(0);
}

// Hides the panel and its three companions together. It is also the handler of the mask, so a tap
// there closes the panel.
void VitalSpiritView::CloseElixirPanel() {
  VitalSpiritViewController* c = Elements();
  if (c == nullptr) return;
  ViewKit::SetActive(c->elixirScrollView, false);
  ViewKit::SetActive(c->CloseElixirButton, false);
  ViewKit::SetActive(c->ElixirAreaMask, false);
  ViewKit::SetActive(c->ElixirButtonBg, false);
}

void VitalSpiritView::Register(ElixirButtonHelper* button) {
  if (button == nullptr) return;
  // The button gets a weak pointer to the screen, so a cell never keeps the view alive.
  button->screen = std::static_pointer_cast<VitalSpiritView>(shared_from_this());
  _presses->Add(button);
}

void VitalSpiritView::StartTick() {
  // The flag keeps the listener from being added twice when the view is shown again. It is set
  // only after the listener was added, so a missing manager leaves the next show free to try.
  if (_ticking) return;
  if (auto* updates = ZEL::Manager::UpdateManager::Instance()) {
    updates->AddUpdateListener(Engine::Action(this, &VitalSpiritView::Tick));
    _ticking = true;
  }
}

void VitalSpiritView::StopTick() {
  if (!_ticking) return;
  // OnClose and OnDestroy both end up here, and the flag makes the second call do nothing. The
  // action is built from the same object and method as in StartTick, so that it names the listener
  // added there.
  _ticking = false;
  if (auto* updates = ZEL::Manager::UpdateManager::Instance())
    updates->RemoveUpdateListener(Engine::Action(this, &VitalSpiritView::Tick));
}

void VitalSpiritView::Tick() { _presses->Tick(); }

void VitalSpiritView::showspiritcurve(Engine::Vector3 start) {
  VitalSpiritViewController* c = Elements();
  // The path uses entries 1 to 5, so fewer than six points means no particle at all.
  if (c == nullptr || !c->Spiritroot || c->pointTrans.size() < 6) return;
  Engine::RectTransform* root = c->Spiritroot.Get();
  // World positions are turned into the root's own space, because the emitters are children of the
  // root. A missing point counts as the world origin.
  auto local = [root](const Engine::Ref<Engine::RectTransform>& t) {
    const Engine::Vector3 p = root->InverseTransformPoint(t ? t->position() : Engine::Vector3{});
    return Engine::Vector2{p.x, p.y};
  };
  const Engine::Vector3 s3 = root->InverseTransformPoint(start);
  const Engine::Vector2 from{s3.x, s3.y};
  // The middle point is drawn at random for each call, so repeated uses from one button take
  // different curves to the same target at entry 1.
  const Engine::Vector2 middle = local(c->pointTrans[static_cast<std::size_t>(GameRandom::Range(2, 6))]);
  const Engine::Vector2 to = local(c->pointTrans[1]);
  // One emitter per start: the particles of one start share their path.
  std::size_t i = 0;
  while (i < _emitterStarts.size() && !(_emitterStarts[i].x == from.x && _emitterStarts[i].y == from.y)) ++i;
  // _emitters and _emitterStarts run in parallel. An unknown start appends to both, while a known
  // start whose emitter is gone gets a new one in the same slot. The starts are compared exactly,
  // so a cell that has moved counts as a new start.
  if (i == _emitterStarts.size() || !_emitters[i]) {
    auto made = Engine::SceneObject::Create("Spirit" + std::to_string(i));
    made->transform()->SetParent(root, false);
    auto* emitter = made->AddComponent<Engine::UIParticles>();
    if (c->spiritParticle) emitter->SetTemplate(c->spiritParticle.Get());
    if (i == _emitterStarts.size()) {
      _emitterStarts.push_back(from);
      _emitters.emplace_back(emitter);
    } else {
      _emitters[i] = Engine::Ref<Engine::UIParticles>(emitter);
    }
  }
  Engine::UIParticles* emitter = _emitters[i].Get();
  // Path and fade are set before the particle is emitted. Each call sends one, which lives for
  // kSteps times kStepSeconds.
  emitter->SetPath(from, middle, to);
  emitter->SetFade(0.0f);
  emitter->Emit(1, kSteps * kStepSeconds);
}

void VitalSpiritView::CheckIfUnlock() {
  VitalSpiritViewController* c = Elements();
  if (c == nullptr || c->LockButtons.empty() || !c->LockButtons[0] || _model == nullptr) return;
  // The row is looked up by name, and the first match wins.
  const auto* row = [] {
    for (const auto& r : ConfigManager::Tables().ContentUnlock().DataList())
      if (r && r->Name() == kBagUnlockName) return r.get();
    // Both returns of the lambda must have the same type for it to be deduced, so the null is cast
    // to the row pointer type.
    return static_cast<decltype(ConfigManager::Tables().ContentUnlock().DataList().front().get())>(nullptr);
  }();
  Engine::Button* overlay = c->LockButtons[0].Get();
  Engine::Transform* parent = overlay->transform()->parent();
  Engine::Button* entry = parent != nullptr ? parent->sceneObject()->GetComponent<Engine::Button>() : nullptr;
  bool unlocked = true;
  if (row != nullptr) {
    auto& dict = _model->GetUnlockDict();
    auto it = dict.find(row->Id());
    // Only an entry that is present and false locks the bag. Without a row, or with a row the
    // model does not list, it counts as unlocked.
    unlocked = it == dict.end() || it->second;
  }
  if (entry != nullptr) entry->SetInteractable(unlocked);
  // Entry and overlay are set as opposites, so a locked entry is covered by the overlay that gives
  // the hint.
  overlay->sceneObject()->SetActive(!unlocked);
  // An unlocked entry's overlay is hidden, and a tap on it does nothing.
  const bool hints = !unlocked && row != nullptr;
  // The hint is copied into the handler, so it does not depend on the config row at the time of
  // the tap.
  OnClick(Engine::Ref<Engine::Button>(overlay), *this,
          [hints, hint = hints ? std::string(row->HintText()) : std::string()](VitalSpiritView&) {
            if (hints) ViewKit::Toast(hint);
          });
}

void VitalSpiritView::OnCloseClick() {
  Close();
  StaticHelper::PlayClickSound();
  // The model is saved after Close has been asked for, through a pointer that OnClose and
  // OnDestroy leave set.
  if (_model != nullptr) _model->SaveData();
}

void VitalSpiritView::OnClose() {
  UIView::OnClose();
  // The tick ends before the holds are stopped, so a button still pressed at closing spends
  // nothing more.
  StopTick();
  _presses->StopHolds();
  // The emitters stay for the next show; only their particles are dropped.
  for (const auto& e : _emitters)
    if (Engine::UIParticles* emitter = e.Get()) emitter->Clear();
}

void VitalSpiritView::OnDestroy() {
  StopTick();
  _presses->Clear();
  // The handles are empty when OnCreate found no controller and returned before subscribing.
  // Unregistering comes before the reset, which gives up the handle needed for it.
  if (_levelChange) _levelChange->Unregister();
  if (_expChange) _expChange->Unregister();
  _levelChange.reset();
  _expChange.reset();
  UIView::OnDestroy();
}

}  // namespace App::Runtime::View
