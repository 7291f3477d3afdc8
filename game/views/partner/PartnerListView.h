#pragma once
// The list of every heroine with her stage, the next stage and her progress;
// a tap on a row shows that heroine on the open heroine screen and closes the
// list. Rebuilt at every showing; opened by type without a parameter.
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "game/views/partner/PartnerWidgets.h"
#include "platform/core/Ref.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class PartnerListViewController : public Engine::ComponentOf<PartnerListViewController, ZEL::Core::UI::UIController> {
 public:
  PartnerListViewController() = default;
  PartnerListViewController(const PartnerListViewController&) = default;

  Engine::Ref<Engine::Button> exitButton;
  Engine::Ref<PartnerListScrollView> partnerListScrollView;
};

class PartnerListView : public ZEL::Core::UI::ViewOf<PartnerListViewController> {
 public:
  void OnPick(std::int32_t partnerID);

 protected:
  void OnCreate() override;
  void OnShow() override;

};

}  // namespace App::Runtime::View
