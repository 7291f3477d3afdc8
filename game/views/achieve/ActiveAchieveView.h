#pragma once
// The congratulation popup of one achievement ("恭喜获得…成就" and its
// effect text); several can be open at once. Nothing in the game opens it
// (the unlock alert shows the same text); it is kept for the screens that
// may.
#include <cstdint>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "platform/core/Ref.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class ActiveAchieveParam : public ZEL::Core::UI::UIViewParam {
 public:
  std::int32_t achieveID = 0;
};

class ActiveAchieveViewController
    : public Engine::ComponentOf<ActiveAchieveViewController, ZEL::Core::UI::UIController> {
 public:
  ActiveAchieveViewController() = default;
  ActiveAchieveViewController(const ActiveAchieveViewController&) = default;

  Engine::Ref<Engine::Text> textContent;
  Engine::Ref<Engine::Button> buttonConfirm;

  static void Register();
};

class ActiveAchieveView : public ZEL::Core::UI::ViewOf<ActiveAchieveViewController, ActiveAchieveParam> {
 public:
  bool IsSingleton() const override { return _isSingleton; }
  void SetIsSingleton(bool value) override { _isSingleton = value; }

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
  bool _isSingleton = false;
};

// The achievement screens: the achievement list, the title picker, the
// clues and the congratulation popup.
void RegisterAchieveScreens();

}  // namespace App::Runtime::View
