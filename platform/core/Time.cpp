// The clocks, as the frame driver advances them.
#include <algorithm>

#include "platform/core/FrameDriver.h"
#include "platform/core/WorldState.h"

namespace Engine {

float Time::deltaTime() {
  const auto& t = World::Get().time;
  // During a fixed step this gives the fixed step's length, so the same movement code works in
  // both kinds of update.
  return t.inFixed ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return World::Get().time.unscaledDeltaTime; }
float Time::time() {
  const auto& t = World::Get().time;
  // A float gets coarser as the clock grows: from 65536 seconds on, neighbouring values are 1/128
  // second apart. The variants that return double avoid this.
  return static_cast<float>(t.inFixed ? t.fixedTime : t.time);
}
float Time::unscaledTime() { return static_cast<float>(World::Get().time.unscaledTime); }
double Time::timeAsDouble() { return World::Get().time.time; }
float Time::fixedDeltaTime() { return World::Get().time.fixedDeltaTime; }
// The lower bound keeps the step above zero: 0 or -1 becomes 0.0001.
void Time::SetFixedDeltaTime(float v) { World::Get().time.fixedDeltaTime = std::max(v, 0.0001f); }
float Time::fixedTime() { return static_cast<float>(World::Get().time.fixedTime); }
float Time::maximumDeltaTime() { return World::Get().time.maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float v) { World::Get().time.maximumDeltaTime = std::max(v, 0.0001f); }
float Time::timeScale() { return World::Get().time.timeScale; }
// Time can be stopped but not run backwards: a negative value becomes 0, and so does NaN, because
// its comparison is false.
void Time::SetTimeScale(float v) { World::Get().time.timeScale = v > 0 ? v : 0; }
double Time::unscaledTimeAsDouble() { return World::Get().time.unscaledTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(World::Get().time.realtime); }
double Time::realtimeSinceStartupAsDouble() { return World::Get().time.realtime; }
int Time::frameCount() { return World::Get().time.frameCount; }
bool Time::inFixedTimeStep() { return World::Get().time.inFixed; }

}  // namespace Engine
