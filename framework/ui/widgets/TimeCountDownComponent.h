#pragma once
// Counts seconds down frame by frame, in game time or in real time, and
// reports the time left every frame or once a second; the completion
// callbacks run once when the time runs out.
//
//   auto* timer = object->AddComponent<TimeCountDownComponent>();
//   timer->Init(60.0f, true, [] { OnExpired(); }, [label](float left) { label->SetText(...); });
//
// The per-second report comes at every whole second after Init (at the
// first frame that reaches it), and once more with the final value (0 or a
// little below) right after the completion callbacks. A time of 0 or less
// reports once at Init and never completes. The component never removes
// itself or its object. Main thread only.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace ZEL::Core::UI::Widgets {

class TimeCountDownComponent : public Engine::ComponentOf<TimeCountDownComponent> {
 public:
  TimeCountDownComponent() = default;
  TimeCountDownComponent(const TimeCountDownComponent&) = default;

  // Called once a second with the seconds left.
  std::function<void(float)> OnActionOnSecondPass;
  // Called every frame with the seconds left.
  std::function<void(float)> OnActionOnFramePass;
  // Called when the time runs out.
  std::function<void()> OnTimeCountDownCompelete;
  // Called when the time runs out, with the component's own object.
  std::function<void(Engine::SceneObject*)> OnTimeCountDownGoCompelete;
  // Seconds left; counting stops at 0 or less.
  float timeCount = 0.0f;
  // Seconds since the last per-second report.
  float timeOneSecondCount = 0.0f;
  // Count real time (true) or game time, which the time scale changes.
  bool isUnscaledDeltaTime = false;

  // Each form sets only what it names; callbacks of earlier calls stay.
  // Reports onSecondPass (if any) at once with the starting time.
  void Init(float timeCountDown, bool isUnscaledDeltaTime, std::function<void(Engine::SceneObject*)> onComplete,
            std::function<void(float)> onSecondPass);
  void Init(float timeCountDown, bool isUnscaledDeltaTime, std::function<void()> onComplete,
            std::function<void(float)> onSecondPass);
  // Reports onFramePass (if any) at once with the starting time.
  void InitSecondsOnFrameCallBack(float timeCountDown, bool isUnscaledDeltaTime,
                                  std::function<void(Engine::SceneObject*)> onComplete,
                                  std::function<void(float)> onFramePass);

  // Stops counting without calling anything and drops both completion
  // callbacks (the per-frame and per-second ones stay).
  void Dispose();

 protected:
  void Update() override;
};

}  // namespace ZEL::Core::UI::Widgets
