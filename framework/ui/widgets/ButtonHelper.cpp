/*
 * Runs one callback both for clicks of the object's button and for repeats during a long press.
 * Awake binds Call to the button and registers a tick with the update relay; the tick polls
 * onPress(), which the base class raises after the hold time, and calls Call at intervals.
 * OnDestroy takes the registration back.
 */
#include "framework/ui/widgets/ButtonHelper.h"

#include "framework/manager/UpdateManager.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace ZEL::Core::UI::Widgets {

using ZEL::Manager::UpdateManager;

// The callback, button and tick are not copied: the copy gets its own button and tick in Awake and
// needs its own SetCallBack.
ButtonHelper::ButtonHelper(const ButtonHelper& other) : ComponentOf(other), _isLongPress(other._isLongPress) {}

Engine::Button* ButtonHelper::button() const { return _btn.Get(); }

void ButtonHelper::Awake() {
  if (Engine::Button* b = sceneObject()->GetComponent<Engine::Button>()) {
    _btn = b;
    b->onClick().Clear();
    b->onClick().AddListener(Engine::Action(this, &ButtonHelper::Call));
  } else {
    Engine::Debug::LogWarning("ButtonHelper on '" + sceneObject()->name() + "' has no button to click.");
  }
  // The relay outlives this component's object in many orders of
  // destruction: tick through a handle that knows when it is gone.
  const Engine::Ref<ButtonHelper> self = this;
  // The action is kept in _tick because OnDestroy must hand the same registration back to the
  // relay.
  _tick = Engine::Action::Keyed(this, 0, [self] {
    if (ButtonHelper* s = self.Get()) s->onPressClick();
  });
  if (UpdateManager* relay = UpdateManager::Instance()) relay->AddUpdateListener(_tick);
}

void ButtonHelper::OnDestroy() {
  // Empty when Awake never ran, so there is nothing to unregister.
  if (!_tick) return;
  // Only an existing relay: none is created while things are torn down.
  if (!UpdateManager::IsApplicationQuit())
    if (auto* relay = Engine::FindObjectOfType<UpdateManager>(true)) relay->RemoveUpdateListener(_tick);
  _tick = nullptr;
}

void ButtonHelper::onPressClick() {
  if (onPress()) {
    const float t = Engine::Time::realtimeSinceStartup();
    // While no press is held _lastTime is 0, so the first repeat comes on the first tick that sees
    // onPress(), once the app has run longer than the interval. After a repeat at 20.00 s, a tick
    // at 20.08 s is skipped and one at 20.11 s calls again.
    if (t - _lastTime > kRepeatInterval) {
      _lastTime = t;
      Call();
    }
  } else {
    _lastTime = 0.0f;
  }
}

// Calling through a copy keeps the running function alive if it sets a new callback.
void ButtonHelper::Call() const {
  if (!_callBack) return;
  const auto callBack = _callBack;  // the call may replace it
  callBack();
}

void ButtonHelper::RegisterComponentType() {
  Engine::ComponentRegistry::Define<ButtonHelper>("ButtonHelper")
      .Field("holdTime", &ButtonHelper::SetHoldTime)
      .Field("IsLongPress", &ButtonHelper::SetIsLongPress)
      .Field("onClick", Engine::UIEventField(&ButtonHelper::onClick))
      .Field("onLongPress", Engine::UIEventField(&ButtonHelper::onLongPress));
}

}  // namespace ZEL::Core::UI::Widgets
