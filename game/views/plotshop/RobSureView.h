#pragma once
// The question whether to enter the tribulation dungeon: the current and
// the next period; at the top period (no next one) the current period alone,
// and only its cancel answers. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "platform/content/Assets.h"
#include "platform/core/Ref.h"
#include "platform/tasks/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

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

class RobSureView : public ZEL::Core::UI::ViewOf<RobSureViewController, RobSureViewParam> {
 public:
  static constexpr const char* kDefaultImage = "Event_06";

  void OnButtonSureClick();
  void OnButtonCancelClick();
  bool IsShowOK() const { return _isShowOK; }

 protected:
  Engine::Task<void> OnPreload() override;
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

 private:
  std::string _res = kDefaultImage;
  bool _isShowOK = false;
  // The top period: no next one, only cancel answers.
  bool _atTop = false;
  std::shared_ptr<Engine::Sprite> _eventSprite;
};

}  // namespace App::Runtime::View
