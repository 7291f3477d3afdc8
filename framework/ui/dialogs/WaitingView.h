#pragma once
// The waiting spinner: a busy indicator over everything below the loading
// layer that blocks input while anyone waits.
//
// Waits are counted: every ShowWaiting takes a token, and the spinner stays
// (input blocked) until every token is released with CloseWaiting. A wait's
// duration is an upper bound: a token not released within it is released
// by the spinner with a warning in the log, so a forgotten CloseWaiting
// cannot block the screen for ever (0 or less: no bound). The image shows
// once the delay of any open wait has passed; until then only the input is
// blocked. The spinner's target turns `speed` degrees at most once per frame,
// every `interval` seconds of real time.
//
//   auto wait = co_await UIManagerExtension::ShowWaiting(UIManager::Instance(), 10.0f, 0.5f);
//   auto reply = co_await api.Send(request);
//   UIManagerExtension::CloseWaiting(UIManager::Instance(), wait);
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "platform/ui/Image.h"
#include "platform/core/Transform.h"

namespace ZEL::App::Views {

// One open wait; the default token is none.
struct WaitingToken {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(const WaitingToken&, const WaitingToken&) = default;
};

class WaitingViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  WaitingViewParam() = default;
  WaitingViewParam(float duration, float delay) : duration(duration), delay(delay) {}
  // Degrees per step.
  float speed = -30.0f;
  // Real seconds between steps.
  float interval = 0.05f;
  // Unscaled seconds after which the wait is released; 0 or less: never.
  float duration = 5.0f;
  // Unscaled seconds before the image shows.
  float delay = 0.0f;
};

class WaitingViewController : public Engine::ComponentOf<WaitingViewController, ZEL::Core::UI::UIController> {
 public:
  WaitingViewController() = default;
  WaitingViewController(const WaitingViewController&) = default;

  // What turns.
  Engine::Ref<Engine::Transform> target;
  // The spinner image; hidden until a wait's delay has passed.
  Engine::Ref<Engine::Image> image;
};

class WaitingView : public ZEL::Core::UI::ViewOf<WaitingViewController, WaitingViewParam> {
 public:
  // ---- the open waits (process-wide) ----
  // Starts a wait now (unscaled clock) and returns its token.
  static WaitingToken AddRequest(float duration, float delay);
  // Ends a wait; false for a token that is not open (none, released, expired).
  static bool ReleaseRequest(WaitingToken token);
  // Ends every wait.
  static void ReleaseAllRequests();
  static int RequestCount();
  static bool IsRequestOpen(WaitingToken token);

  // The image is showing.
  bool IsImageShown() const;

 protected:
  // NullReferenceError "WaitingViewController not found".
  void OnCreate() override;
  // Starts turning; NullReferenceError "WaitingViewParam not found".
  void OnShow() override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  struct Request {
    WaitingToken token;
    float duration = 0;
    float delay = 0;
    double since = 0;  // unscaled seconds
  };

  // Once per frame, after the frame's updates, while the spinner is open.
  void LateUpdateStep();
  // Releases the waits past their bound, with a warning.
  static void ExpireRequests(double now);
  // A wait's delay has passed.
  static bool AnyDelayPassed(double now);
  void SetImageShown(bool shown);
  void StopListening();
  static void HookReset();

  inline static std::vector<Request> _requests;
  inline static std::uint64_t _nextToken = 0;

  std::shared_ptr<WaitingViewParam> _param;
  bool _alreadyAddLateUpdateListener = false;
  double _lastRotationTime = 0;
  bool _imageShown = false;
};

}  // namespace ZEL::App::Views
