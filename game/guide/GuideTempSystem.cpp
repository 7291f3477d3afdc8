/*
 * Chooses which tutorial group starts, runs its steps as one coroutine and keeps track of what is
 * finished and what is saved. LateUpdate first counts how long the top screen has taken input,
 * then, while no group runs, asks the conditions in table order and launches RunGroup. RunGroup
 * waits for screens, runs actions and drives the overlay; _group stays set for its whole run and
 * so blocks a second start. Finish notes the group for this session, and SaveWhatIsDue moves it
 * into the stored record when its prerequisites allow.
 */
#include "game/guide/GuideTempSystem.h"

#include <algorithm>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/UIManager.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/storage/GuideRecords.h"
#include "game/core/storage/StorageManager.h"
#include "game/guide/GuideTempView.h"
#include "platform/core/Log.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;
using ZEL::App::Storage::StorageManager;
using ZEL::Core::UI::UIManager;

namespace {

// What the screens ask of the tutorial, answered by the running system.
class Tutorial : public Seams::ITutorial {
 public:
  explicit Tutorial(GuideTempSystem* system) : _system(system) {}
  // Without a system behind the Ref the answer is simply that no guide is showing.
  bool IsGuideShowing() const override {
    const GuideTempSystem* system = _system.Get();
    return system != nullptr && system->IsGuideShowing();
  }

 private:
  Engine::Ref<GuideTempSystem> _system;
};

}  // namespace

// Allocated once and never deleted, so the registry can be filled before any system exists and is
// still valid while other statics are destroyed.
std::map<std::string, GuideTempSystem::Condition, std::less<>>& GuideTempSystem::Conditions() {
  static auto* hooks = new std::map<std::string, Condition, std::less<>>();
  return *hooks;
}

std::map<std::string, GuideTempSystem::StepAction, std::less<>>& GuideTempSystem::StepActions() {
  static auto* hooks = new std::map<std::string, StepAction, std::less<>>();
  return *hooks;
}

void GuideTempSystem::OnSingletonInit() {
  MonoSingleton::OnSingletonInit();
  // Set before the checks below, so the screens get an answer even if the set-up stops; _group
  // then stays null and the answer is false.
  Seams::Tutorial::Set(std::make_shared<Tutorial>(this));
  _record = StorageManager::IsStarted() ? StorageManager::GetStorageModel<GuideTempModel>() : nullptr;
  if (_record == nullptr) {
    Engine::Debug::LogWarning("guide: no save store; the tutorial's progress is not kept");
    _record = std::make_shared<GuideTempModel>();
  }
  _byCondition.clear();
  if (!ConfigManager::HasTables()) {
    _setupFailure = "the configuration tables are not loaded";
    Engine::Debug::LogError("guide: the tutorial does not start: " + _setupFailure);
    return;
  }
  for (const auto& group : ConfigManager::Tables().TbGuide().DataList()) {
    // emplace does not overwrite: on a repeated condition it returns the entry already there. If
    // groups 3 and 7 share a name, named is group 3's entry, and the message can give both ids.
    auto [named, added] = _byCondition.emplace(group->Condition(), group.get());
    if (!added) {
      _setupFailure = "TbGuide: groups " + std::to_string(named->second->Id()) + " and " + std::to_string(group->Id()) +
                      " name the same condition \"" + group->Condition() + "\"";
      _byCondition.clear();
      Engine::Debug::LogError("guide: the tutorial does not start: " + _setupFailure);
      return;
    }
    if (!Conditions().contains(group->Condition()))
      Engine::Debug::LogWarning("guide: TbGuide group " + std::to_string(group->Id()) + " names the condition \"" +
                                group->Condition() + "\", which does not exist; the group never starts");
  }
  // Reached only after the whole table passed; the early returns above leave it false, and
  // LateUpdate then starts nothing.
  _running = true;
}

void GuideTempSystem::OnDestroy() {
  // The overlay is held only weakly here, so it has to be closed explicitly or it could stay above
  // the screens.
  CloseOverlay();
  _group = nullptr;
}

bool GuideTempSystem::IsSaved(std::int32_t groupId) const {
  const auto& ids = _record->CompletedGroups;
  return std::find(ids.begin(), ids.end(), groupId) != ids.end();
}

bool GuideTempSystem::IsCompleted(std::int32_t groupId) const { return _finished.contains(groupId) || IsSaved(groupId); }

bool GuideTempSystem::AllCompleted() const {
  if (!ConfigManager::HasTables()) return false;
  // Asks for saved groups only, so one that is finished but still waiting for its Prebigstep makes
  // the answer false.
  for (const auto& [id, group] : ConfigManager::Tables().TbGuide().DataMap())
    if (!IsSaved(id)) return false;
  return true;
}

void GuideTempSystem::Save(std::int32_t groupId) {
  if (groupId <= 0 || IsSaved(groupId)) return;
  _record->CompletedGroups.push_back(groupId);
  if (StorageManager::IsStarted()) StorageManager::SaveData(false);
}

void GuideTempSystem::MarkAllCompleted() {
  if (!ConfigManager::HasTables()) return;
  // Takes the record from the store instead of _record, so it works without an instance. All
  // missing ids are added first and written with a single save.
  auto record = StorageManager::IsStarted() ? StorageManager::GetStorageModel<GuideTempModel>() : nullptr;
  if (record == nullptr) {
    Engine::Debug::LogWarning("guide: no save store to mark the tutorial completed in");
    return;
  }
  auto& ids = record->CompletedGroups;
  for (const auto& group : ConfigManager::Tables().TbGuide().DataList())
    if (group->Id() > 0 && std::find(ids.begin(), ids.end(), group->Id()) == ids.end()) ids.push_back(group->Id());
  StorageManager::SaveData(false);
}

namespace {

// The top screen below the tutorial's own overlay when it takes input
// (its showing is done and its canvas group is interactable), else none.
std::string ScreenTakingInput() {
  UIManager* ui = UIManager::Instance();
  if (ui == nullptr) return {};
  std::shared_ptr<ZEL::Core::UI::UIView> top;
  // Relies on SortedViews listing the top view first: the first view that is not the overlay is
  // taken.
  for (const auto& view : ui->SortedViews())
    if (std::dynamic_pointer_cast<View::GuideTempView>(view) == nullptr) {
      top = view;
      break;
    }
  // From here on only this one view counts. If it is closing, hidden or blocked the result is
  // empty; the screen beneath it is not tried.
  if (top == nullptr || top->IsClosing()) return {};
  Engine::SceneObject* object = top->ViewObject();
  if (object == nullptr || !object->activeInHierarchy()) return {};
  const ZEL::Core::UI::UIController* c = top->Controller();
  if (c == nullptr) return {};
  if (!Engine::IsNull(c->canvas) && !c->canvas->enabled()) return {};
  // A view without a canvas group counts as taking input; with one, both flags must be set.
  const bool input = Engine::IsNull(c->canvasGroup) || (c->canvasGroup->interactable() && c->canvasGroup->blocksRaycasts());
  return input ? top->Name() : std::string();
}

// Which screen has taken input for how many frames in a row.
struct Settled {
  std::string screen;
  int frames = 0;
};

Settled& Watched() {
  static auto* settled = new Settled();
  static const Engine::ResetHook reset([] { *settled = Settled(); });
  return *settled;
}

}  // namespace

bool GuideTempSystem::IsScreenReady(const std::string& screen) {
  const Settled& settled = Watched();
  // The count dates from the last WatchScreens, so the present state is asked again: a screen that
  // has begun to close since then is not ready.
  return !screen.empty() && settled.screen == screen && settled.frames >= kSettleFrames &&
         ScreenTakingInput() == screen;
}

void GuideTempSystem::WatchScreens() {
  Settled& settled = Watched();
  const std::string now = ScreenTakingInput();
  // Any change of screen, also to none, starts again at 0. The line below counts the current
  // frame, so a new screen has 1 after its first frame and stops at kSettleFrames.
  if (now != settled.screen) settled = Settled{now, 0};
  if (!now.empty() && settled.frames < kSettleFrames) ++settled.frames;
}

void GuideTempSystem::LateUpdate() {
  // Comes before the early return because a running group waits on IsScreenReady, which needs this
  // count to go on.
  WatchScreens();
  if (!_running || _group != nullptr || !ConfigManager::HasTables()) return;
  for (const auto& group : ConfigManager::Tables().TbGuide().DataList()) {
    if (IsCompleted(group->Id())) continue;
    auto hook = Conditions().find(group->Condition());
    if (hook == Conditions().end() || !hook->second) continue;
    bool holds = false;
    // A condition that throws is logged and counts as not holding, so the groups after it still
    // get their turn.
    try {
      holds = hook->second();
    } catch (const std::exception& e) {
      Engine::Debug::LogError("guide: the condition \"" + group->Condition() + "\" failed: " + e.what());
    }
    if (!holds) continue;
    // Set before RunGroup is called: should it end without suspending, it clears _group itself,
    // and a later assignment here would leave a finished group as the running one.
    _group = group.get();
    _step = -1;
    _run = RunGroup(group.get());
    Engine::Task<void> running = _run;
    running.Forget();
    return;
  }
}

Engine::Task<void> GuideTempSystem::RunAction(const std::string& name) {
  if (name.empty()) co_return;
  auto hook = StepActions().find(name);
  if (hook == StepActions().end() || !hook->second) co_return;
  // A failing action is logged and swallowed, so the step goes on as if the action had completed.
  try {
    Engine::Task<void> action = hook->second(name);
    co_await action;
  } catch (const std::exception& e) {
    Engine::Debug::LogError("guide: the step action \"" + name + "\" failed: " + e.what());
  }
}

Engine::Task<std::shared_ptr<View::GuideTempView>> GuideTempSystem::OpenOverlay() {
  // Consecutive steps share the open overlay; one that is closing or has lost its scene object is
  // replaced by a new one.
  if (auto open = _overlay.lock(); open != nullptr && open->ViewObject() != nullptr && !open->IsClosing()) co_return open;
  UIManager* ui = UIManager::Instance();
  if (ui == nullptr) co_return nullptr;
  auto open = ui->OpenView<View::GuideTempView>();
  auto view = co_await open;
  _overlay = view;
  co_return view;
}

void GuideTempSystem::CloseOverlay() {
  auto view = _overlay.lock();
  // Forgotten before Close, so neither Overlay() nor OpenOverlay() hands out the closing view.
  _overlay.reset();
  if (view != nullptr && view->ViewObject() != nullptr && !view->IsClosing()) view->Close();
}

Engine::Task<void> GuideTempSystem::RunGroup(const cfg::GuideGroup* group) {
  co_await Engine::Tasks::OwnedBy(this);
  bool opened = false, stopped = false;
  const auto& steps = group->StepList();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const cfg::GuideStep& step = steps[i];
    _step = static_cast<int>(i);
    // Nothing of the tutorial stays above the screens while a step waits
    // for its screen or runs its action; between two steps on the same
    // screen the overlay stays.
    const std::string screen = step.FocusView();
    auto ready = [screen] { return screen.empty() || IsScreenReady(screen); };
    if (!ready() || !step.EnterAction().empty()) CloseOverlay();
    co_await Engine::Tasks::WaitUntil(ready);
    co_await RunAction(step.EnterAction());
    auto overlay = co_await OpenOverlay();
    if (overlay == nullptr) {
      Engine::Debug::LogError("guide: the overlay GuideTempView could not be opened; group " +
                              std::to_string(group->Id()) + " stops");
      stopped = true;
      break;
    }
    if (!opened) {
      opened = true;
      // With EndType 0 the group counts from here on, even if its overlay is closed from outside
      // later.
      if (group->EndType() == 0) Finish(*group);
    }
    overlay->ShowStep(step);
    // Only a weak pointer is kept during the wait, so the coroutine does not keep a closed view
    // alive and notices when it disappears.
    std::weak_ptr<View::GuideTempView> weak = overlay;
    overlay.reset();
    auto ended = [weak] {
      auto v = weak.lock();
      return v == nullptr || v->ViewObject() == nullptr || v->IsClosing() || v->StepDone();
    };
    co_await Engine::Tasks::WaitUntil(ended);
    auto shown = weak.lock();
    // The wait ends either because the step is done or because the view went away; this tells the
    // two apart.
    const bool gone = shown == nullptr || shown->ViewObject() == nullptr || shown->IsClosing() || !shown->StepDone();
    if (!gone) shown->HideStep();
    shown.reset();
    // The leave action runs even when the overlay is gone; only after it does the group stop.
    if (!step.LeaveAction().empty()) CloseOverlay();
    co_await RunAction(step.LeaveAction());
    if (gone) {
      Engine::Debug::LogWarning("guide: the overlay was closed during group " + std::to_string(group->Id()));
      stopped = true;
      break;
    }
  }
  CloseOverlay();
  // A stopped group is not finished here, so with an EndType other than 0 LateUpdate may start it
  // again when its condition holds.
  if (group->EndType() != 0 && !stopped) Finish(*group);
  _group = nullptr;
  _step = -1;
}

void GuideTempSystem::Finish(const cfg::GuideGroup& group) {
  if (_finished.contains(group.Id())) return;
  _finished.insert(group.Id());
  const auto& before = group.Prebigstep();
  // Only the first entry is compared with -1. Such a group is in _finished and does not start
  // again in this session, but it does not enter _due.
  if (!before.empty() && before.front() == -1) {
    // never saved
  } else {
    _due.push_back(&group);
  }
  SaveWhatIsDue();
}

void GuideTempSystem::SaveWhatIsDue() {
  // A group waits until every group its Prebigstep names is completed
  // (finished since the start, or saved before).
  for (bool saved = true; saved;) {
    // Each pass saves at most one group. Say group 5 names 3 and 4, 3 is saved and 5 waits in
    // _due. When 4 finishes, _due is {5, 4}: the first pass saves 5, the second 4 if its own list
    // is empty, and the third finds nothing and ends the loop.
    saved = false;
    for (auto it = _due.begin(); it != _due.end(); ++it) {
      const auto& before = (*it)->Prebigstep();
      if (!std::all_of(before.begin(), before.end(), [this](std::int32_t id) { return IsCompleted(id); })) continue;
      const std::int32_t id = (*it)->Id();
      // The erase invalidates the iterator, so the id is read before it and the scan starts afresh
      // after it.
      _due.erase(it);
      Save(id);
      saved = true;
      break;
    }
  }
}

}  // namespace App::Runtime
