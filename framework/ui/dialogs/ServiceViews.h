#pragma once
// Screens of the application shell and of the tutorial that the framework
// opens and closes through UIManagerExtension: the entry (title) screen, the
// login screen, the settings screen and the older tutorial's overlay. All are
// singletons; their contents are filled in by the shell and the tutorial.
//
// The shell gives its screens their behaviour at start-up, without the
// framework knowing the shell: it installs a behaviour factory per screen
// class (EntryView::SetBehaviour(...)); each new view object gets its own
// behaviour, which hears the view's creation, every showing and every close.
// A screen without a behaviour shows its template and nothing more.
#include <cstdint>
#include <functional>
#include <memory>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIView.h"
#include "framework/ui/core/UIViewParam.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace ZEL::App::Views {

// What a later subsystem makes one of these screens do.
class IServiceViewBehaviour {
 public:
  virtual ~IServiceViewBehaviour() = default;
  virtual void OnCreate(ZEL::Core::UI::UIView& /*view*/) {}
  virtual void OnShow(ZEL::Core::UI::UIView& /*view*/) {}
  virtual void OnClose(ZEL::Core::UI::UIView& /*view*/) {}
};

// A screen whose behaviour is installed from outside the framework.
template <class V>
class ServiceView : public ZEL::Core::UI::UIView {
 public:
  using BehaviourFactory = std::function<std::shared_ptr<IServiceViewBehaviour>()>;
  // Views created from now on use the factory's behaviour; none removes it.
  static void SetBehaviour(BehaviourFactory factory) { Factory() = std::move(factory); }
  IServiceViewBehaviour* Behaviour() const { return _behaviour.get(); }

 protected:
  void OnCreate() override {
    UIView::OnCreate();
    if (const auto& factory = Factory()) _behaviour = factory();
    if (_behaviour) _behaviour->OnCreate(*this);
  }
  void OnShow() override {
    UIView::OnShow();
    if (_behaviour) _behaviour->OnShow(*this);
  }
  void OnClose() override {
    UIView::OnClose();
    if (_behaviour) _behaviour->OnClose(*this);
  }

 private:
  static BehaviourFactory& Factory() {
    static BehaviourFactory factory;
    return factory;
  }
  std::shared_ptr<IServiceViewBehaviour> _behaviour;
};

class EntryViewController : public Engine::ComponentOf<EntryViewController, ZEL::Core::UI::UIController> {
 public:
  EntryViewController() = default;
  EntryViewController(const EntryViewController&) = default;
};
// The entry (title) screen; takes no parameter.
class EntryView : public ServiceView<EntryView> {};

class LoginViewController : public Engine::ComponentOf<LoginViewController, ZEL::Core::UI::UIController> {
 public:
  LoginViewController() = default;
  LoginViewController(const LoginViewController&) = default;
};
// The login screen; takes no parameter.
class LoginView : public ServiceView<LoginView> {};

class SettingViewController : public Engine::ComponentOf<SettingViewController, ZEL::Core::UI::UIController> {
 public:
  SettingViewController() = default;
  SettingViewController(const SettingViewController&) = default;
};
// The settings screen; takes no parameter.
class SettingView : public ServiceView<SettingView> {};

class GuideViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  GuideViewParam() = default;
  explicit GuideViewParam(std::int32_t groupId) : groupId(groupId) {}
  // The tutorial group to show.
  std::int32_t groupId = 0;
};

class GuideViewController : public Engine::ComponentOf<GuideViewController, ZEL::Core::UI::UIController> {
 public:
  GuideViewController() = default;
  GuideViewController(const GuideViewController&) = default;
  // Covers the screen; a tap on it is the player's tap on the overlay.
  Engine::Ref<Engine::Button> Mask;
  Engine::Ref<Engine::RectTransform> Tip;
  Engine::Ref<Engine::Text> TipText;
};
// The older tutorial's overlay, opened with a GuideViewParam; the tutorial
// gives it its behaviour.
class GuideView : public ServiceView<GuideView> {};

}  // namespace ZEL::App::Views
