#pragma once
// The repeat of a held long-press button, polled once a frame by its screen:
// while the long press is on, a step fires at once and then each time more
// than `interval` seconds of real time have passed (so at most once a
// frame); the first poll after a hold that fired reports its release, once.
//
//   switch (_repeat.Poll(longPress->onPress())) {
//     case HoldRepeat::Step::Fire: UseOne(); break;
//     case HoldRepeat::Step::Released: ItemHelper::SaveData(false); break;
//     case HoldRepeat::Step::Idle: break;
//   }
//
// Main thread only.
#include "platform/core/FrameDriver.h"

namespace App::Runtime::View {

class HoldRepeat {
 public:
  enum class Step { Idle, Fire, Released };

  explicit HoldRepeat(double interval) : _interval(interval) {}

  Step Poll(bool held) {
    if (held) {
      const double now = Engine::Time::realtimeSinceStartupAsDouble();
      if (lastTriggerTime != 0.0 && now - lastTriggerTime <= _interval) return Step::Idle;
      lastTriggerTime = now;
      return Step::Fire;
    }
    if (lastTriggerTime == 0.0) return Step::Idle;
    lastTriggerTime = 0.0;
    return Step::Released;
  }
  // A hold has fired and was not released yet.
  bool Repeating() const { return lastTriggerTime != 0.0; }
  // Ends the hold without a release step (the caller saves itself).
  void Stop() { lastTriggerTime = 0.0; }

  // Real time of the last step of the current hold; 0 when not repeating.
  double lastTriggerTime = 0.0;

 private:
  double _interval;
};

}  // namespace App::Runtime::View
