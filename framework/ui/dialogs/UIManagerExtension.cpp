/*
 * Opens and closes the dialogs and screens by handing their view classes to the view manager. The
 * public calls that take a manager pass it through Checked, which also registers the views, and
 * the plain openings then share the Open coroutine. AskAlert adds an answer on top of ShowAlert by
 * wrapping the two button callbacks. Waits live in WaitingView's process-wide list: they are
 * counted before the spinner opens, and CloseWaiting closes the spinner only when that list has
 * become empty.
 */
#include "framework/ui/dialogs/UIManagerExtension.h"

#include <exception>

#include "framework/extensions/ArgumentErrors.h"

namespace ZEL::App::Views {

using ZEL::Core::Extensions::ArgumentNullError;
using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::UIViewParam;

namespace {

// In the Show functions that are not coroutines this runs during the call, so a null manager
// throws at the caller directly instead of through the returned task.
UIManager* Checked(UIManager* manager) {
  if (manager == nullptr) throw ArgumentNullError("manager");
  RegisterDialogViews();
  return manager;
}

// The parameter is taken by value, so the coroutine frame owns it while the open is suspended. The
// manager is a raw pointer and must outlive the task.
template <class V>
Engine::Task<void> Open(UIManager* manager, std::shared_ptr<UIViewParam> param) {
  co_await manager->OpenView<V>(std::move(param));
}

}  // namespace

Engine::Task<void> UIManagerExtension::ShowAlert(UIManager* manager, std::shared_ptr<AlertViewParam> param) {
  return Open<AlertView>(Checked(manager), std::move(param));
}

Engine::Task<bool> UIManagerExtension::AskAlert(UIManager* manager, std::shared_ptr<AlertViewParam> param) {
  Engine::TaskCompletionSource<bool> answer;
  // Wraps a button callback so that it runs the caller's own one, if set, and then records the
  // answer. The copies of the completion source stand for one shared result, and TrySetResult
  // keeps the first answer if a second arrives.
  auto answered = [answer](std::function<void()> own, bool confirmed) mutable {
    return [answer, own = std::move(own), confirmed]() mutable {
      if (own) own();
      answer.TrySetResult(confirmed);
    };
  };
  // Replaces the callbacks in the caller's own param object, which must not be null.
  param->btnConfirmCallback = answered(std::move(param->btnConfirmCallback), true);
  param->btnCancelCallback = answered(std::move(param->btnCancelCallback), false);
  // A failed open throws here, before the wait for an answer that could then never come.
  co_await ShowAlert(manager, std::move(param));
  const bool confirmed = co_await answer.GetTask();
  co_return confirmed;
}

Engine::Task<void> UIManagerExtension::ShowMessagePopup(UIManager* manager, std::shared_ptr<MessagePopupViewParam> param) {
  return Open<MessagePopupView>(Checked(manager), std::move(param));
}

Engine::Task<void> UIManagerExtension::ShowMessageDrawer(UIManager* manager,
                                                         std::shared_ptr<MessageDrawerViewParam> param) {
  return Open<MessageDrawerView>(Checked(manager), std::move(param));
}

namespace {
Engine::Task<WaitingToken> OpenWaiting(UIManager* manager, WaitingToken token, float duration, float delay) {
  std::exception_ptr failure;
  try {
    co_await manager->OpenView<WaitingView>(std::make_shared<WaitingViewParam>(duration, delay));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // Nobody can release a wait whose token never arrived.
    WaitingView::ReleaseRequest(token);
    std::rethrow_exception(failure);
  }
  co_return token;
}
}  // namespace

// Not a coroutine itself: the null check and the counting happen during the call, and only the
// opening is left to OpenWaiting.
Engine::Task<WaitingToken> UIManagerExtension::ShowWaiting(UIManager* manager, float duration, float delay) {
  Checked(manager);
  // Counted at once, so that a release issued before the spinner shows is
  // not lost.
  const WaitingToken token = WaitingView::AddRequest(duration, delay);
  return OpenWaiting(manager, token, duration, delay);
}

bool UIManagerExtension::CloseWaiting(UIManager* manager, WaitingToken token) {
  Checked(manager);
  if (!WaitingView::ReleaseRequest(token)) return false;
  // With waits 1 and 2 open, closing 1 leaves a count of 1 and the spinner up; closing 2 brings it
  // to 0 and closes the view. Closing 1 again returns false above and never gets here.
  if (WaitingView::RequestCount() == 0) manager->CloseView<WaitingView>();
  return true;
}

void UIManagerExtension::CloseAllWaiting(UIManager* manager) {
  Checked(manager);
  WaitingView::ReleaseAllRequests();
  manager->CloseView<WaitingView>();
}

int UIManagerExtension::WaitingCount() { return WaitingView::RequestCount(); }

Engine::Task<void> UIManagerExtension::ShowAgreement(UIManager* manager, std::shared_ptr<AgreementViewParam> param) {
  return Open<AgreementView>(Checked(manager), std::move(param));
}

Engine::Task<void> UIManagerExtension::ShowEntry(UIManager* manager) { return Open<EntryView>(Checked(manager), nullptr); }

// The result is the view manager's own, unlike CloseWaiting, whose result is about the token.
bool UIManagerExtension::CloseEntry(UIManager* manager) { return Checked(manager)->CloseView<EntryView>(); }

Engine::Task<void> UIManagerExtension::ShowLogin(UIManager* manager) { return Open<LoginView>(Checked(manager), nullptr); }

Engine::Task<void> UIManagerExtension::ShowSetting(UIManager* manager) {
  return Open<SettingView>(Checked(manager), nullptr);
}

bool UIManagerExtension::CloseSetting(UIManager* manager) { return Checked(manager)->CloseView<SettingView>(); }

Engine::Task<void> UIManagerExtension::ShowGuide(UIManager* manager, std::shared_ptr<GuideViewParam> param) {
  return Open<GuideView>(Checked(manager), std::move(param));
}

bool UIManagerExtension::CloseGuide(UIManager* manager) { return Checked(manager)->CloseView<GuideView>(); }

}  // namespace ZEL::App::Views
