/*
 * Connects the growth rules with the screens above them through one shared set of replaceable
 * implementations. Setters fill the set and getters read it at each call, so a change takes effect
 * at once. The play and offer screens come back as null when unset, while notices fall back to the
 * view manager. An alert raised too early waits in a task until the current sink reports a ready
 * UI.
 */
#include "game/systems/growth/GrowthScreens.h"
#include "platform/core/FrameDriver.h"

#include <utility>

#include "framework/singleton/SingletonCreator.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "platform/core/Log.h"
#include "platform/device/Screen.h"
#include "platform/tasks/Task.h"

namespace App::Runtime {

namespace {

using ZEL::App::Views::AlertViewParam;
using ZEL::App::Views::UIManagerExtension;
using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::UIToastParam;

// The view manager's toasts and alerts.
class ViewManagerNotices final : public IGrowthNotices {
 public:
  void ShowToast(const UIToastParam& param) override {
    if (UIManager* ui = UIManager::Instance()) {
      ui->ShowToast(param);
    } else {
      Engine::Debug::LogWarning("no view manager for the toast \"" + param.content + "\"");
    }
  }
  void ShowAlert(std::shared_ptr<AlertViewParam> param) override {
    if (UIManager* ui = UIManager::Instance()) {
      UIManagerExtension::ShowAlert(ui, std::move(param)).Forget();
    } else {
      Engine::Debug::LogWarning("no view manager for the alert \"" + param->content + "\"");
    }
  }
  bool IsUiReady() override {
    // The quit check comes first, so Instance() is not asked for a manager during shutdown. A root
    // alone is not enough: without a top view the UI still counts as not ready.
    if (UIManager::IsApplicationQuit()) return false;
    UIManager* ui = UIManager::Instance();
    return ui != nullptr && ui->UIRoot() != nullptr && ui->GetTopView() != nullptr;
  }
};

struct Installed {
  std::shared_ptr<IGrowthPlayScreen> play;
  std::shared_ptr<IImmortalOfferScreen> offer;
  std::shared_ptr<IGrowthNotices> notices;
};

Installed& Current() {
  static Installed installed;
  // The hook replaces the whole struct, so a field added to it later is forgotten on reset too.
  static const Engine::ResetHook reset([] { installed = Installed{}; });
  return installed;
}

// The parameter is taken by value because the coroutine outlives its caller; a reference could
// dangle after the first suspension. Notices() is asked again at each check and after the wait, so
// a sink set meanwhile receives the alert.
Engine::Task<void> AlertLater(std::shared_ptr<AlertViewParam> param) {
  co_await Engine::Tasks::WaitUntil([] { return GrowthScreens::Notices().IsUiReady(); });
  GrowthScreens::Notices().ShowAlert(std::move(param));
}

}  // namespace

void GrowthScreens::SetPlayScreen(std::shared_ptr<IGrowthPlayScreen> screen) { Current().play = std::move(screen); }

IGrowthPlayScreen* GrowthScreens::OpenPlayScreen() {
  IGrowthPlayScreen* screen = Current().play.get();
  // A closed screen counts as none, which leaves callers a single null check. The pointer is
  // borrowed and must not be kept.
  return screen != nullptr && screen->IsOpen() ? screen : nullptr;
}

void GrowthScreens::SetImmortalOfferScreen(std::shared_ptr<IImmortalOfferScreen> screen) {
  Current().offer = std::move(screen);
}

IImmortalOfferScreen* GrowthScreens::ImmortalOfferScreen() { return Current().offer.get(); }

void GrowthScreens::SetNotices(std::shared_ptr<IGrowthNotices> notices) { Current().notices = std::move(notices); }

IGrowthNotices& GrowthScreens::Notices() {
  static ViewManagerNotices viewManager;
  if (IGrowthNotices* set = Current().notices.get()) return *set;
  return viewManager;
}

void GrowthScreens::Toast(const std::string& text) { Notices().ShowToast(UIToastParam(text)); }

void GrowthScreens::ToastAt(const std::string& text, float widthFraction, float heightFraction) {
  UIToastParam param(text);
  // On a screen of 1000 by 2000, the fractions 0.5 and 0.25 give the point (500, 500).
  param.screenPoint = Engine::Vector2(widthFraction * static_cast<float>(Engine::Screen::width()),
                                      heightFraction * static_cast<float>(Engine::Screen::height()));
  Notices().ShowToast(param);
}

void GrowthScreens::Alert(std::shared_ptr<AlertViewParam> param) { Notices().ShowAlert(std::move(param)); }

void GrowthScreens::AlertWhenReady(std::shared_ptr<AlertViewParam> param) {
  if (Notices().IsUiReady()) {
    Notices().ShowAlert(std::move(param));
    return;
  }
  AlertLater(std::move(param)).Forget();
}

std::shared_ptr<AlertViewParam> GrowthScreens::Notice(std::string content, bool maskInteractable) {
  auto param = std::make_shared<AlertViewParam>();
  param->title = "提示";
  param->content = std::move(content);
  param->onlyOneButton = true;
  param->btnConfirmText = "确定";
  param->maskInteractable = maskInteractable;
  return param;
}

}  // namespace App::Runtime
