// The defaults of the slots that have one: the view manager's notices and
// settings screen.
#include <utility>

#include "framework/ui/core/UIManager.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "game/core/seams/Notices.h"
#include "game/core/seams/ScreenSeams.h"
#include "platform/core/Log.h"
#include "platform/device/Screen.h"
#include "platform/tasks/Task.h"

namespace App::Runtime::Seams {

namespace {

using ZEL::App::Views::AlertViewParam;
using ZEL::App::Views::UIManagerExtension;
using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::UIToastParam;

class ViewManagerNotices final : public INotices {
 public:
  void ShowToast(const UIToastParam& param) override {
    if (UIManager* ui = UIManager::Instance()) {
      ui->ShowToast(param);
    } else {
      Engine::Debug::LogWarning("notices: no view manager for the toast \"" + param.content + "\"");
    }
  }
  // The alert's task is not awaited, so this returns without waiting for it. The warning branch
  // reads `param`, which must not be null there.
  void ShowAlert(std::shared_ptr<AlertViewParam> param) override {
    if (UIManager* ui = UIManager::Instance()) {
      UIManagerExtension::ShowAlert(ui, std::move(param)).Forget();
    } else {
      Engine::Debug::LogWarning("notices: no view manager for the alert \"" + param->content + "\"");
    }
  }
  // The quit check comes first, so the view manager is not asked for during shutdown. A root
  // without a top view still counts as not ready.
  bool IsUiReady() override {
    if (UIManager::IsApplicationQuit()) return false;
    UIManager* ui = UIManager::Instance();
    return ui != nullptr && ui->UIRoot() != nullptr && ui->GetTopView() != nullptr;
  }
  // QuestionDialog has no default, so its Get() gives null while unset; IsSet() guards the call.
  // In the other branch `sure` is dropped without running.
  void AskSelect(const std::string& content, const std::string& cancelText, std::function<void()> sure) override {
    if (UIManager::Instance() != nullptr && QuestionDialog::IsSet()) {
      QuestionDialog::Get()->AskSelect(content, cancelText, std::move(sure));
    } else {
      Engine::Debug::LogWarning("notices: no view manager for the question \"" + content + "\"");
    }
  }
  void CloseWaiting() override {
    if (UIManager* ui = UIManager::Instance()) UIManagerExtension::CloseAllWaiting(ui);
  }
};

class ViewManagerMallScreens final : public IMallScreens {
 public:
  void OpenSettingView() override {
    if (UIManager* ui = UIManager::Instance()) UIManagerExtension::ShowSetting(ui).Forget();
  }
};

// `param` is taken by value so that the coroutine keeps it alive while suspended. Each check calls
// Notices::Get() again, so an implementation set during the wait decides readiness and receives
// the alert.
Engine::Task<void> AlertLater(std::shared_ptr<AlertViewParam> param) {
  co_await Engine::Tasks::WaitUntil([] { return Notices::Get()->IsUiReady(); });
  Notices::Alert(std::move(param));
}

}  // namespace

// Lives outside the slot, so a reset leaves it intact and IsSet() stays false while it serves.
// Notices' helpers rely on it when they use Get() without a null check.
INotices* SeamDefault<INotices>::Get() {
  static ViewManagerNotices viewManager;
  return &viewManager;
}

IMallScreens* SeamDefault<IMallScreens>::Get() {
  static ViewManagerMallScreens viewManager;
  return &viewManager;
}

void Notices::Toast(const std::string& text) { Get()->ShowToast(UIToastParam(text)); }

// Fractions become pixels of the current screen size: 0.5 and 0.3 on a 1000 by 2000 screen give
// the point (500, 600). Values are not clamped.
void Notices::ToastAt(const std::string& text, float widthFraction, float heightFraction) {
  UIToastParam param(text);
  param.screenPoint = Engine::Vector2(widthFraction * static_cast<float>(Engine::Screen::width()),
                                      heightFraction * static_cast<float>(Engine::Screen::height()));
  Get()->ShowToast(param);
}

void Notices::AlertWhenReady(std::shared_ptr<AlertViewParam> param) {
  if (Get()->IsUiReady()) {
    Alert(std::move(param));
    return;
  }
  AlertLater(std::move(param)).Forget();
}

// Only builds the parameter, a new one per call; the caller passes it to Alert or AlertWhenReady.
std::shared_ptr<AlertViewParam> Notices::Notice(std::string content, bool maskInteractable) {
  auto param = std::make_shared<AlertViewParam>();
  param->title = "提示";
  param->content = std::move(content);
  param->onlyOneButton = true;
  param->btnConfirmText = "确定";
  param->maskInteractable = maskInteractable;
  return param;
}

}  // namespace App::Runtime::Seams
