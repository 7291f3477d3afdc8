#pragma once
// The tribulation scene: plays its sound once and closes itself 2.5 s of
// game time later, on the process-wide routine runner (it runs on when the
// view closes early); opened again meanwhile it plays nothing more. Main
// thread only.
//
//   auto p = std::make_shared<RobberyEventViewParam>();
//   p->soundName = period->SoundName();
//   UIManager::Instance()->OpenView<RobberyEventView>(p).Forget();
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

class RobberyEventView : public ZEL::Core::UI::ViewOf<RobberyEventViewController, RobberyEventViewParam> {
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

  bool isPlaying = false;
  int _sounds = 0;
};

}  // namespace App::Runtime::View
