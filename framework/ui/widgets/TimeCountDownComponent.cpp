#include "framework/ui/widgets/TimeCountDownComponent.h"

#include "platform/core/FrameDriver.h"

namespace ZEL::Core::UI::Widgets {

namespace {
// Callbacks run from a copy: one may Init or Dispose the component, which
// replaces the stored callback while it runs.
template <class F, class... A>
void Call(const F& f, A&&... args) {
  if (!f) return;
  const F copy = f;
  copy(std::forward<A>(args)...);
}
}  // namespace

void TimeCountDownComponent::Init(float timeCountDown, bool unscaled,
                                  std::function<void(Engine::SceneObject*)> onComplete,
                                  std::function<void(float)> onSecondPass) {
  OnActionOnSecondPass = std::move(onSecondPass);
  OnTimeCountDownGoCompelete = std::move(onComplete);
  isUnscaledDeltaTime = unscaled;
  timeCount = timeCountDown;
  timeOneSecondCount = 0.0f;
  Call(OnActionOnSecondPass, timeCountDown);
}

void TimeCountDownComponent::Init(float timeCountDown, bool unscaled, std::function<void()> onComplete,
                                  std::function<void(float)> onSecondPass) {
  OnActionOnSecondPass = std::move(onSecondPass);
  OnTimeCountDownCompelete = std::move(onComplete);
  isUnscaledDeltaTime = unscaled;
  timeCount = timeCountDown;
  timeOneSecondCount = 0.0f;
  Call(OnActionOnSecondPass, timeCountDown);
}

void TimeCountDownComponent::InitSecondsOnFrameCallBack(float timeCountDown, bool unscaled,
                                                        std::function<void(Engine::SceneObject*)> onComplete,
                                                        std::function<void(float)> onFramePass) {
  OnActionOnFramePass = std::move(onFramePass);
  OnTimeCountDownGoCompelete = std::move(onComplete);
  isUnscaledDeltaTime = unscaled;
  timeCount = timeCountDown;
  Call(OnActionOnFramePass, timeCountDown);
}

void TimeCountDownComponent::Dispose() {
  OnTimeCountDownCompelete = nullptr;
  OnTimeCountDownGoCompelete = nullptr;
  timeCount = 0.0f;
  timeOneSecondCount = 0.0f;
}

void TimeCountDownComponent::Update() {
  if (timeCount <= 0.0f) return;
  const float dt = isUnscaledDeltaTime ? Engine::Time::unscaledDeltaTime() : Engine::Time::deltaTime();
  timeCount -= dt;
  timeOneSecondCount += dt;
  Call(OnActionOnFramePass, timeCount);
  // A whole second passed: report, keeping the excess so that the reports
  // stay on whole seconds (one per frame, even after a long frame). The
  // report of the final frame comes after the completion callbacks.
  if (timeOneSecondCount >= 1.0f) {
    timeOneSecondCount -= static_cast<float>(static_cast<int>(timeOneSecondCount));
    if (timeCount > 0.0f) Call(OnActionOnSecondPass, timeCount);
  }
  if (timeCount <= 0.0f) {
    Call(OnTimeCountDownCompelete);
    Call(OnTimeCountDownGoCompelete, sceneObject());
    Call(OnActionOnSecondPass, timeCount);
  }
}

}  // namespace ZEL::Core::UI::Widgets
