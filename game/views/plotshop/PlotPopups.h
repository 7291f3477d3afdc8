#pragma once
// The small popups of a life's events: the give-up question of the shop
// (ConfirmGiveUpView; the shop itself asks through the common alert), the
// tribulation scene (RobberyEventView) and the question whether to enter
// the tribulation dungeon (RobSureView).
//
//   auto p = std::make_shared<RobberyEventViewParam>();
//   p->soundName = period->SoundName();
//   UIManager::Instance()->OpenView<RobberyEventView>(p).Forget();
//
// RobberyEventView plays its sound once and closes itself 2.5 s of game
// time later, on the process-wide routine runner (it runs on when the view
// closes early); opened again meanwhile it plays nothing more. RobSureView
// shows the current and the next period; at the top period (no next one)
// it shows the current period alone and only its cancel answers. Main
// thread only.
#include <functional>
#include <memory>
#include <string>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIView.h"
#include "framework/ui/core/UIViewParam.h"
#include "platform/content/Assets.h"
#include "platform/core/Ref.h"
#include "platform/tasks/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

// ---- the shop's give-up question ----

class ConfirmGiveUpViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  std::int32_t idPlot = 0;
  std::string text;
};

class ConfirmGiveUpViewController
    : public Engine::ComponentOf<ConfirmGiveUpViewController, ZEL::Core::UI::UIController> {
 public:
  ConfirmGiveUpViewController() = default;
  ConfirmGiveUpViewController(const ConfirmGiveUpViewController&) = default;
  Engine::Ref<Engine::Button> buttonClose, buttonConfirm;
  Engine::Ref<Engine::Text> _dialogInfo;
  static void Register();
};

class ConfirmGiveUpView : public ZEL::Core::UI::UIView {
 public:
  std::int32_t idPlot = 0;
  // The give-up answer with idPlot, then this dialog and the shop close.
  void OnConfirm();
  ConfirmGiveUpViewController* Elements() const { return _controller.Get(); }

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
  Engine::Ref<ConfirmGiveUpViewController> _controller;
};

// ---- the tribulation scene ----

class RobberyEventViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  std::string animName;
  std::string soundName;
};

class RobberyEventViewController
    : public Engine::ComponentOf<RobberyEventViewController, ZEL::Core::UI::UIController> {
 public:
  RobberyEventViewController() = default;
  RobberyEventViewController(const RobberyEventViewController&) = default;
  static void Register();
};

class RobberyEventView : public ZEL::Core::UI::UIView {
 public:
  static constexpr float kFirstWait = 0.5f;
  static constexpr float kSecondWait = 2.0f;

  virtual void CloseSelf();
  bool IsPlaying() const { return isPlaying; }
  // The sounds started by its showings (tests).
  int SoundsPlayed() const { return _sounds; }

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
  static Engine::Routine CloseLater(std::weak_ptr<RobberyEventView> self);
  static Engine::Routine CloseAfter(std::weak_ptr<RobberyEventView> self);

  Engine::Ref<RobberyEventViewController> _controller;
  std::shared_ptr<RobberyEventViewParam> _param;
  bool isPlaying = false;
  int _sounds = 0;
};

// ---- entering the tribulation dungeon ----

class RobSureViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  std::function<void()> sureAction;
  std::function<void()> cancelAction;
};

class RobSureViewController : public Engine::ComponentOf<RobSureViewController, ZEL::Core::UI::UIController> {
 public:
  RobSureViewController() = default;
  RobSureViewController(const RobSureViewController&) = default;
  Engine::Ref<Engine::Text> textDesc;
  Engine::Ref<Engine::Button> btnSure, btnCancel;
  Engine::Ref<Engine::Text> CurPeriod, NextPeriod;
  Engine::Ref<Engine::Image> imgIcon;
  static void Register();
};

class RobSureView : public ZEL::Core::UI::UIView {
 public:
  static constexpr const char* kDefaultImage = "Event_06";

  void OnButtonSureClick();
  void OnButtonCancelClick();
  bool IsShowOK() const { return _isShowOK; }
  RobSureViewController* Elements() const { return _controller.Get(); }

 protected:
  Engine::Task<void> OnPreload() override;
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

 private:
  Engine::Ref<RobSureViewController> _controller;
  std::shared_ptr<RobSureViewParam> _param;
  std::string _res = kDefaultImage;
  bool _isShowOK = false;
  // The top period: no next one, only cancel answers.
  bool _atTop = false;
  std::shared_ptr<Engine::Sprite> _eventSprite;
};

// Registers the shop, its odds table and these popups.
void RegisterPlotShopScreens();

}  // namespace App::Runtime::View
