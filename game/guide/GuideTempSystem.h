#pragma once
// The live tutorial: groups of steps (table TbGuide) that start when their
// named condition holds and show dialogs, forced clicks, tips, highlights,
// the guide figure and pictures over the live screens (GuideTempView).
//
//   GuideTempSystem::Instance();        // creates it and sets it up
//   GuideTempSystem::Instance()->Startup();   // does nothing more
//
// Set-up reads the tutorial's record (GuideTempModel) and maps every
// group's Condition to its group; a repeated name stops the set-up (logged,
// the game goes on without a tutorial). From then on, once per frame after
// the screens, it checks the conditions of the groups in table order and
// starts the first group not yet completed (saved, or finished since the
// game started) whose condition holds. One group runs at a time; while it
// runs, IsGuideShowing is true (Seams::Tutorial answers with it).
//
// A group, step by step: wait until the step's FocusView is the top screen
// and takes input (none: no wait), run and await the EnterAction, show the
// step on the overlay, wait for the step's end (a tap, or the forced click),
// hide it, run and await the LeaveAction. EndType 0 counts the group
// completed as soon as its overlay has opened, any other value after its
// last step. A completed group is saved at once when its Prebigstep is
// empty, never when it begins with -1, otherwise once every group it names
// is completed (ids of 0 or less are never saved).
//
// The hooks are looked up by exact name: the conditions EnterGroup_1 ..
// EnterGroup_14 and the step actions Action_1005_Enter, Action_5001_Enter,
// Action_13001_Enter and Action_14001_Enter (GuideHooks.h). A name without a
// hook: a condition never holds, an action does nothing. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/singleton/MonoSingleton.h"
#include "platform/tasks/Task.h"

namespace cfg {
class GuideGroup;
class GuideStep;
}  // namespace cfg

namespace App::Runtime {

struct GuideTempModel;

namespace View {
class GuideTempView;
}

class GuideTempSystem : public ZEL::Singleton::MonoSingleton<GuideTempSystem> {
 public:
  using Condition = std::function<bool()>;
  // A step action gets its own name (it looks up its GuideStepAction row by it).
  using StepAction = std::function<Engine::Task<void>(std::string name)>;

  GuideTempSystem() = default;
  GuideTempSystem(const GuideTempSystem&) = delete;

  // The hooks by name. The tutorial's registration fills them; set-up reads
  // them, so tests may replace them before the first Instance().
  static std::map<std::string, Condition, std::less<>>& Conditions();
  static std::map<std::string, StepAction, std::less<>>& StepActions();

  void OnSingletonInit() override;
  // The game start's call: the set-up already happened in Instance().
  void Startup() {}

  // A group is running (from its start to the end of its last step).
  bool IsGuideShowing() const { return _group != nullptr; }
  // False when the set-up stopped (then nothing ever starts); the reason.
  bool IsRunning() const { return _running; }
  const std::string& SetupFailure() const { return _setupFailure; }

  // The running group and its step (index into StepList), or none / -1.
  const cfg::GuideGroup* CurrentGroup() const { return _group; }
  int CurrentStep() const { return _step; }
  // The overlay of the running group while it is open.
  std::shared_ptr<View::GuideTempView> Overlay() const { return _overlay.lock(); }

  // Saved in the record.
  bool IsSaved(std::int32_t groupId) const;
  // Saved, or finished since the game started.
  bool IsCompleted(std::int32_t groupId) const;
  // Every group of the table is saved.
  bool AllCompleted() const;
  // Saves every group of the table as completed in the save store's record
  // (the debug panel), whether the tutorial runs or not; a running group
  // goes on to its end.
  static void MarkAllCompleted();

  // Frames a screen takes input before the tutorial counts it ready: the
  // screen is seen settled before anything of the tutorial covers it.
  static constexpr int kSettleFrames = 30;
  // True when the screen of that name is the top screen below the
  // tutorial's overlay and has taken input (its showing done, its canvas
  // group interactable) for kSettleFrames frames in a row.
  static bool IsScreenReady(const std::string& screen);

 protected:
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  // Counts the frames the top screen has taken input (once per frame).
  static void WatchScreens();
  Engine::Task<void> RunGroup(const cfg::GuideGroup* group);
  Engine::Task<void> RunAction(const std::string& name);
  Engine::Task<std::shared_ptr<View::GuideTempView>> OpenOverlay();
  void CloseOverlay();
  void Finish(const cfg::GuideGroup& group);
  void SaveWhatIsDue();
  void Save(std::int32_t groupId);

  std::shared_ptr<GuideTempModel> _record;
  std::map<std::string, const cfg::GuideGroup*, std::less<>> _byCondition;
  std::set<std::int32_t> _finished;            // finished since the game started
  std::vector<const cfg::GuideGroup*> _due;    // finished, waiting for their Prebigstep
  const cfg::GuideGroup* _group = nullptr;
  int _step = -1;
  std::weak_ptr<View::GuideTempView> _overlay;
  Engine::Task<void> _run;
  bool _running = false;
  std::string _setupFailure;
};

}  // namespace App::Runtime
