/*
 * Chains one-shot engine timers: each LoopTimer tick runs the caller's function, then schedules
 * the next from the same State. Countdown runs that loop with a zero period and turns its end time
 * into whole-second reports. CurrencyWatch keeps the flag and callback it registered so that it
 * can remove them again. PlayOnce hands its figure to a coroutine that waits for the figure's data
 * before playing.
 */
#include "game/views/shop/ShopKit.h"

#include <charconv>

#include "game/core/items/ItemHelper.h"
#include "platform/tasks/Task.h"

namespace App::Runtime::View::ShopKit {

// Each Start makes a new State, so ticks begins at 0 again. The scheduled callback holds it
// weakly, since a strong pointer kept by the timer inside it would form a cycle.
struct LoopTimer::State {
  float period = 1.0f;
  std::function<void()> tick;
  const Engine::Object* owner = nullptr;
  Engine::TimeMode mode = Engine::TimeMode::Unscaled;
  Engine::Timer timer;
  // Covers a Cancel made during a tick, when the timer has already fired.
  bool cancelled = false;
  int ticks = 0;
};

namespace {

void Schedule(const std::shared_ptr<LoopTimer::State>& state, float delay);

}  // namespace

void LoopTimer::Start(float period, std::function<void()> tick, const Engine::Object* owner, Engine::TimeMode mode,
                      float firstDelay) {
  Cancel();
  auto state = std::make_shared<State>();
  state->period = period > 0 ? period : 0.0f;
  state->tick = std::move(tick);
  state->owner = owner;
  state->mode = mode;
  _state = state;
  Schedule(state, firstDelay < 0 ? state->period : firstDelay);
}

void LoopTimer::Cancel() {
  if (_state == nullptr) return;
  _state->cancelled = true;
  _state->timer.Cancel();
  _state.reset();
}

bool LoopTimer::IsRunning() const { return _state != nullptr && !_state->cancelled && _state->timer.IsPending(); }

int LoopTimer::Ticks() const { return _state == nullptr ? 0 : _state->ticks; }

namespace {

void Schedule(const std::shared_ptr<LoopTimer::State>& state, float delay) {
  std::weak_ptr<LoopTimer::State> weak = state;
  state->timer = Engine::Timer::Start(
      delay,
      [weak] {
        auto s = weak.lock();
        if (s == nullptr || s->cancelled) return;
        ++s->ticks;
        auto tick = s->tick;  // the tick may cancel or restart its own timer
        if (tick) tick();
        // A tick that called Cancel or Start has marked this State cancelled, so the old chain
        // ends here instead of running beside a new one.
        if (!s->cancelled) Schedule(s, s->period);
      },
      state->owner, state->mode);
}

}  // namespace

void Countdown::Start(double seconds, std::function<void(std::int64_t)> onSecond, std::function<void()> onDone,
                      const Engine::Object* owner) {
  struct Run {
    double end = 0;
    std::int64_t shown = -1;
    std::function<void(std::int64_t)> onSecond;
    std::function<void()> onDone;
  };
  auto run = std::make_shared<Run>();
  run->end = Engine::detail::Now(Engine::TimeMode::Unscaled) + seconds;
  run->onSecond = std::move(onSecond);
  run->onDone = std::move(onDone);
  LoopTimer* loop = &_loop;
  _loop.Start(
      0.0f,
      [run, loop] {
        const double left = run->end - Engine::detail::Now(Engine::TimeMode::Unscaled);
        if (left <= 0) {
          // Cancel comes before done, so a done that starts the countdown again is not stopped by
          // the run that just ended.
          loop->Cancel();
          auto done = std::move(run->onDone);
          if (done) done();
          return;
        }
        // The fraction is dropped: 2.9 and 2.1 seconds left both give 2, reported once. 0.4 gives
        // 0, which differs from the initial -1 and is therefore still reported before onDone.
        const auto whole = static_cast<std::int64_t>(left);
        if (whole != run->shown) {
          run->shown = whole;
          if (run->onSecond) run->onSecond(whole);
        }
      },
      owner, Engine::TimeMode::Unscaled, 0.0f);
}

void CurrencyWatch::Watch(std::string flag, std::function<void(std::int32_t)> onChange) {
  Stop();
  _flag = std::move(flag);
  _callback = ItemHasEvent::Callback(std::move(onChange));
  ItemHelper::RegisterOnValueChanged(_flag, _callback);
}

void CurrencyWatch::Stop() {
  if (_flag.empty()) return;
  // Removal needs the registered flag and callback, so both are cleared only afterwards. The empty
  // flag then means nothing is watched.
  ItemHelper::UnRegisterOnValueChanged(_flag, _callback);
  _flag.clear();
  _callback = {};
}

std::string Yuan(std::int32_t cents) {
  const float value = static_cast<float>(cents) / 100.0f;
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return std::to_string(value);
  return std::string(buffer, end);
}

std::string YuanText(std::int32_t cents) { return Yuan(cents) + "元"; }

namespace {

// Figures load their data on the frames after they are first shown.
constexpr int kDataWaitFrames = 120;

Engine::Task<void> PlayWhenLoaded(Engine::Ref<Engine::SkeletalFigure> figure, std::string animation,
                                  std::shared_ptr<std::function<void()>> once) {
  // The callback is moved out before it runs, so a second finish finds null and does nothing.
  const auto finish = [once] {
    auto fn = std::move(*once);
    *once = nullptr;
    if (fn) fn();
  };
  // Waits at most 120 frames, and not at all for a figure without a data key. The Ref is tested on
  // each pass because the figure can be destroyed between frames.
  for (int i = 0; i < kDataWaitFrames && figure && figure->data() == nullptr && !figure->dataKey().empty(); ++i)
    co_await Engine::Tasks::NextFrame();
  Engine::SkeletalFigure* f = figure.Get();
  if (f != nullptr && f->HasAnimation(animation)) {
    if (auto entry = f->SetAnimation(0, animation, false)) {
      entry->onComplete = [finish](Engine::SkeletalFigure::TrackEntry&) { finish(); };
      co_return;
    }
  }
  // Reached when the figure is gone, lacks the animation or gives no track entry. The extra frame
  // keeps done from running inside the PlayOnce call.
  co_await Engine::Tasks::NextFrame();
  finish();
}

}  // namespace

void PlayOnce(Engine::SkeletalFigure* figure, const std::string& animation, std::function<void()> done) {
  auto once = std::make_shared<std::function<void()>>(std::move(done));
  PlayWhenLoaded(Engine::Ref<Engine::SkeletalFigure>(figure), animation, once).Forget();
}

void PlayLoop(Engine::SkeletalFigure* figure, const std::string& animation) {
  if (figure == nullptr) return;
  if (figure->HasAnimation(animation)) {
    figure->SetAnimation(0, animation, true);
    return;
  }
  figure->SetStartAnimation(animation, true);  // once its data is in
}

std::int32_t Held(std::int32_t itemId) {
  const Item* item = ItemHelper::GetItem(itemId);
  return item == nullptr ? 0 : item->LeftNum();
}

}  // namespace App::Runtime::View::ShopKit
