/*
 * Keeps the process-wide list of open waits and runs the spinner that is shown while the list has
 * entries. The static functions add and release waits without needing a view. A shown view
 * subscribes to the late update, and each step turns the target, expires overdue waits, then
 * closes the view if none is left or reveals the image once a delay has passed. Waits are timed on
 * the unscaled clock and the turning on real time. Closing or destroying the view ends the
 * subscription.
 */
#include "framework/ui/dialogs/WaitingView.h"

#include <algorithm>
#include <sstream>

#include "framework/manager/UpdateManager.h"
#include "framework/ui/dialogs/NullReferenceError.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"

namespace ZEL::App::Views {

using Engine::IsNull;
using ZEL::Manager::UpdateManager;

namespace {
// Together with the view pointer this forms the listener's key, so StopListening can remove it by
// an equal key with an empty body.
constexpr std::uintptr_t kLateUpdateTag = 1;

double UnscaledNow() { return Engine::Time::unscaledTimeAsDouble(); }
}  // namespace

// ---- the open waits ----

void WaitingView::HookReset() {
  // The local static registers the hook once, on the first call. A reset empties the list but
  // leaves _nextToken running, so a token from before it cannot match a later wait.
  static const Engine::ResetHook reset([] { _requests.clear(); });
}

WaitingToken WaitingView::AddRequest(float duration, float delay) {
  HookReset();
  // Incremented before use, so the first id is 1 and 0 stays reserved for no token.
  const WaitingToken token{++_nextToken};
  _requests.push_back(Request{token, duration, delay, UnscaledNow()});
  return token;
}

bool WaitingView::ReleaseRequest(WaitingToken token) {
  HookReset();
  if (!token) return false;
  const auto before = _requests.size();
  std::erase_if(_requests, [token](const Request& r) { return r.token == token; });
  return _requests.size() != before;
}

void WaitingView::ReleaseAllRequests() { _requests.clear(); }

int WaitingView::RequestCount() {
  HookReset();
  return static_cast<int>(_requests.size());
}

bool WaitingView::IsRequestOpen(WaitingToken token) {
  return std::any_of(_requests.begin(), _requests.end(), [token](const Request& r) { return r.token == token; });
}

void WaitingView::ExpireRequests(double now) {
  std::vector<Request> expired;
  std::erase_if(_requests, [&](const Request& r) {
    // The bound is exclusive: a wait of 5 s started at 100 is still open at 105.0 and released
    // just after. The warnings follow in a second loop, once the list is no longer being changed.
    const bool over = r.duration > 0 && now - r.since > r.duration;
    if (over) expired.push_back(r);
    return over;
  });
  for (const Request& r : expired) {
    std::ostringstream text;
    text << "WaitingView: wait " << r.token.id << " was not closed within " << r.duration
         << " s; released so that input is no longer blocked";
    Engine::Debug::LogWarning(text.str());
  }
}

bool WaitingView::AnyDelayPassed(double now) {
  // A delay of 0 counts as passed at once; an empty list gives false.
  return std::any_of(_requests.begin(), _requests.end(), [now](const Request& r) { return now - r.since >= r.delay; });
}

// ---- the view ----

void WaitingView::OnCreate() {
  UIView::OnCreate();
  auto* c = Elements();
  if (c == nullptr) throw NullReferenceError("WaitingViewController not found");
  SetImageShown(false);
}

void WaitingView::OnShow() {
  UIView::OnShow();
  _param = Param();
  if (_param == nullptr) throw NullReferenceError("WaitingViewParam not found");
  _lastRotationTime = Engine::Time::realtimeSinceStartupAsDouble();
  // The flag keeps a repeated show from subscribing twice. It is set only when the update manager
  // exists, so a later show can try again.
  if (!_alreadyAddLateUpdateListener) {
    if (UpdateManager* updates = UpdateManager::Instance()) {
      _alreadyAddLateUpdateListener = true;
      // The listener holds the view weakly: it neither keeps it alive nor touches it after
      // destruction.
      std::weak_ptr<UIView> weak = weak_from_this();
      updates->AddLateUpdateListener(Engine::Action::Keyed(this, kLateUpdateTag, [weak] {
        if (auto v = std::static_pointer_cast<WaitingView>(weak.lock())) v->LateUpdateStep();
      }));
    }
  }
  if (AnyDelayPassed(UnscaledNow())) SetImageShown(true);
}

void WaitingView::LateUpdateStep() {
  auto* c = Elements();
  if (c == nullptr || _param == nullptr) return;
  const double real = Engine::Time::realtimeSinceStartupAsDouble();
  // At most one step per frame: after a 0.2 s frame the default settings still turn by -30 degrees
  // once, not four times, because the last time is set to now.
  if (real - _lastRotationTime > _param->interval) {
    if (!IsNull(c->target)) {
      Engine::Vector3 euler = c->target->localEulerAngles();
      euler.z += _param->speed;
      c->target->SetLocalEulerAngles(euler);
    }
    _lastRotationTime = real;
  }

  const double now = UnscaledNow();
  // Must precede the empty check, so that the expiry of the last wait closes the spinner in the
  // same step.
  ExpireRequests(now);
  if (_requests.empty()) {
    // Nobody waits any more (the last wait expired, or was released before
    // the spinner had been shown).
    if (!IsClosing()) Close();
    return;
  }
  if (!_imageShown && AnyDelayPassed(now)) SetImageShown(true);
}

void WaitingView::OnClose() {
  UIView::OnClose();
  SetImageShown(false);
  StopListening();
}

void WaitingView::OnDestroy() {
  UIView::OnDestroy();
  StopListening();
}

void WaitingView::StopListening() {
  // Reached from both OnClose and OnDestroy; the flag makes the second call do nothing.
  if (!_alreadyAddLateUpdateListener) return;
  _alreadyAddLateUpdateListener = false;
  if (UpdateManager* updates = UpdateManager::Instance())
    updates->RemoveLateUpdateListener(Engine::Action::Keyed(this, kLateUpdateTag, [] {}));
}

void WaitingView::SetImageShown(bool shown) {
  // Recorded before the null checks, so the state is kept even without an image. The zero duration
  // below makes the alpha change immediate.
  _imageShown = shown;
  auto* c = Elements();
  if (c == nullptr || IsNull(c->image)) return;
  c->image->CrossFadeAlpha(shown ? 1.0f : 0.0f, 0.0f, true);
}

bool WaitingView::IsImageShown() const { return _imageShown; }

}  // namespace ZEL::App::Views
