#pragma once
// Screens of the application shell and of the tutorial that the framework
// opens and closes through UIManagerExtension: the entry (title) screen, the
// login screen, the settings screen and the older tutorial's overlay. All are
// singletons; their contents are filled in by the shell and the tutorial.
#include <cstdint>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIView.h"
#include "framework/ui/core/UIViewParam.h"

namespace ZEL::App::Views {

class EntryViewController : public Engine::ComponentOf<EntryViewController, ZEL::Core::UI::UIController> {
 public:
  EntryViewController() = default;
  EntryViewController(const EntryViewController&) = default;
};
// The entry (title) screen; takes no parameter.
class EntryView : public ZEL::Core::UI::UIView {};

class LoginViewController : public Engine::ComponentOf<LoginViewController, ZEL::Core::UI::UIController> {
 public:
  LoginViewController() = default;
  LoginViewController(const LoginViewController&) = default;
};
// The login screen; takes no parameter.
class LoginView : public ZEL::Core::UI::UIView {};

class SettingViewController : public Engine::ComponentOf<SettingViewController, ZEL::Core::UI::UIController> {
 public:
  SettingViewController() = default;
  SettingViewController(const SettingViewController&) = default;
};
// The settings screen; takes no parameter.
class SettingView : public ZEL::Core::UI::UIView {};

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
};
// The older tutorial's overlay, opened with a GuideViewParam.
class GuideView : public ZEL::Core::UI::UIView {};

}  // namespace ZEL::App::Views
