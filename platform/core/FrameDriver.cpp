// The frame driver: one frame in its fixed order, the main loop, hooks and
// the reset to a fresh world.
#include "platform/core/FrameDriver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/core/Application.h"
#include "platform/core/WorldState.h"

namespace Engine {

// ---- the world's frame ----

void World::Compact(int i) {
  // Cheap exit for the usual pass in which nothing was removed. RunList calls this after its walk,
  // so positions do not shift under the loop.
  if (tombstones[i] == 0) return;
  auto& list = lists[i];
  std::size_t w = 0;
  for (Component* c : list) {
    if (c == nullptr) continue;
    // Each component stores its own index in the list, so it has to be renumbered as it moves. [A,
    // null, B] becomes [A, B] and B's slot goes from 2 to 1.
    c->_slot[i] = static_cast<int>(w);
    list[w++] = c;
  }
  list.resize(w);
  tombstones[i] = 0;
}

void World::RunList(int i, void (Component::*hook)()) {
  // The count is taken up front, so components added by a hook first run in the next pass. Access
  // goes by index because such an addition can reallocate the list.
  const std::size_t n = lists[i].size();
  for (std::size_t k = 0; k < n; ++k) {
    Component* c = lists[i][k];
    // Null marks a removed entry. A component still waiting for RunStarts gets no updates yet.
    if (c == nullptr || !c->_started) continue;
    Guard(c, [&] { (c->*hook)(); });
  }
  Compact(i);
}

// Hooks added while the phase runs wait for the next frame; removed ones
// are only marked, so the list is walked by index without a copy.
void World::RunHooks(int phase) {
  auto& list = hooks[phase];
  if (list.empty()) return;
  const std::size_t n = list.size();
  bool anyDead = false;
  for (std::size_t i = 0; i < n; ++i) {
    // The shared pointer also keeps the hook's function alive while it runs.
    const std::shared_ptr<Hook> h = list[i];  // the list may grow meanwhile
    if (!h->dead) Guard(nullptr, h->fn);
    // Read after the call, so a hook that removes itself is erased in this pass. One marked after
    // its turn stays, skipped, until the next run of the phase.
    anyDead |= h->dead;
  }
  if (anyDead) std::erase_if(list, [](const auto& h) { return h->dead; });
}

void World::RunStarts() {
  if (pendingStart.empty()) return;
  std::vector<std::weak_ptr<Component>> pending;
  // The two swaps move the queue into a local list and reuse an old buffer. Components queued by a
  // Start call land in pendingStart and wait for the next frame.
  pending.swap(startingNow);
  pending.swap(pendingStart);  // pendingStart takes the spare buffer, empty
  for (auto& w : pending) {
    auto c = w.lock();
    // The queue holds weak pointers, so a component may be gone by now. The _started test also
    // covers one queued twice.
    if (!c || c->IsDestroyed() || c->_started) continue;
    if (!c->isActiveAndEnabled()) {
      pendingStart.push_back(c);  // still waiting for its first enabled frame
      continue;
    }
    // Set before the call, so a Start that throws is not tried again.
    c->_started = true;
    c->_startQueued = false;
    Guard(c.get(), [&] { c->Start(); });
  }
  pending.clear();
  startingNow.swap(pending);
}

void World::Step(float dt) {
  // Written as a negation so that NaN becomes 0 too, not just negative values.
  if (!(dt >= 0)) dt = 0;
  auto& t = time;
  ++t.frameCount;
  t.unscaledDeltaTime = dt;
  t.unscaledTime += dt;
  t.realtime += dt;
  // Only the scaled clock is capped. With dt 1, a maximum of 0.25 and scale 2, deltaTime is 0.5
  // while unscaledTime grows by 1.
  t.deltaTime = std::min(dt, t.maximumDeltaTime) * t.timeScale;
  t.time += t.deltaTime;

  RunHooks(static_cast<int>(FramePhase::FrameStart));
  RunStarts();
  if (t.fixedDeltaTime > 0) {
    // Bounds the catch-up work of one frame: a maximum of 0.25 with a fixed step of 0.125 allows 2
    // + 1 = 3 steps.
    const int maxSteps = static_cast<int>(std::ceil(t.maximumDeltaTime / t.fixedDeltaTime)) + 1;
    // The small tolerance keeps a step that is due exactly now from slipping a frame through
    // rounding.
    for (int s = 0; s < maxSteps && t.fixedTime + t.fixedDeltaTime <= t.time + 1e-6; ++s) {
      t.fixedTime += t.fixedDeltaTime;
      t.inFixed = true;
      RunList(Component::kFixed, &Component::FixedUpdate);
      t.inFixed = false;
    }
    // Reached when the time scale outruns the step limit. From 0, with the 3 steps above and time
    // at 1.0, fixedTime stops at 0.375 and then jumps to 1.0.
    if (t.fixedTime + t.fixedDeltaTime <= t.time) t.fixedTime = t.time;  // fell behind: drop steps
  }
  RunList(Component::kUpdate, &Component::Update);
  RunHooks(static_cast<int>(FramePhase::AfterUpdate));
  RunList(Component::kLate, &Component::LateUpdate);
  RunHooks(static_cast<int>(FramePhase::EndOfFrame));
  ProcessDestroys();
}

void World::Reset() {
  // A copy is walked, so listeners may add or remove listeners without invalidating the loop.
  auto listeners = resetListeners;
  for (auto& l : listeners)
    if (!l->dead) Guard(nullptr, l->fn);
  for (auto& s : scenes) DestroyScene(s.get());
  DestroyScene(keepScene.get());
  // DestroyScene clears the loaded flag, but this scene object is reused in the fresh world.
  keepScene->_loaded = true;
  scenes.clear();
  retired.clear();
  active = nullptr;
  // Cleared after the scenes, because destroying them fills the graveyard and their OnDestroy
  // calls may queue more work.
  pendingDestroy.clear();
  graveyard.clear();
  pendingStart.clear();
  startingNow.clear();
  for (int i = 0; i < Component::kListCount; ++i) {
    lists[i].clear();
    tombstones[i] = 0;
  }
  // Also puts the time scale, fixed step and maximum delta back to their defaults.
  time = TimeState{};
  NewDefaultScene();
  Application::ResetQuit();
}

// ---- FrameDriver ----

void FrameDriver::Step(float dt) { World::Get().Step(dt); }

void FrameDriver::Run(int maxFrames, bool paced) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  // Quitting is tested between frames, so the frame that asks for it still runs to its end.
  for (int frame = 0; (maxFrames <= 0 || frame < maxFrames) && !Application::isQuitting(); ++frame) {
    // Read anew each frame, so a changed target applies from the next one. Without a positive
    // target the period is 1/60 s, about 0.0167.
    const int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
    const auto period = std::chrono::duration<double>(1.0 / fps);
    if (paced) std::this_thread::sleep_until(last + std::chrono::duration_cast<Clock::duration>(period));
    const auto now = Clock::now();
    const double dt = paced ? std::chrono::duration<double>(now - last).count() : period.count();
    last = now;
    Step(static_cast<float>(dt));
  }
}

FrameDriver::HookId FrameDriver::AddHook(FramePhase phase, std::function<void()> hook) {
  auto& w = World::Get();
  // Hooks and reset listeners draw from one counter, so an id is unique across both.
  const auto id = w.nextHookId++;
  w.hooks[static_cast<int>(phase)].push_back(std::make_shared<World::Hook>(World::Hook{id, std::move(hook)}));
  return id;
}

// Only marks the hook, since its phase may be running; RunHooks erases it later. An unknown id
// does nothing.
void FrameDriver::RemoveHook(HookId id) {
  for (auto& list : World::Get().hooks)
    for (auto& h : list)
      if (h->id == id) h->dead = true;
}

void FrameDriver::Reset() { World::Get().Reset(); }

FrameDriver::HookId FrameDriver::AddResetListener(std::function<void()> listener) {
  auto& w = World::Get();
  const auto id = w.nextHookId++;
  w.resetListeners.push_back(std::make_shared<World::Hook>(World::Hook{id, std::move(listener)}));
  return id;
}

void FrameDriver::RemoveResetListener(HookId id) {
  auto& v = World::Get().resetListeners;
  // Can erase at once, unlike RemoveHook, because Reset walks its own copy.
  std::erase_if(v, [id](const auto& h) { return h->id == id; });
}

std::size_t FrameDriver::UpdatingComponentCount() {
  return World::Get().UpdatingCount();
}

}  // namespace Engine
