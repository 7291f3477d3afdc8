#pragma once
// The dialog of vital essence ("真元") granted by a redeem code: it shows the
// amount and, on "确定", credits it to the account's essence record
// (UserDataManager::AddSpiritPoint, which saves it), closes and toasts
// "获取真元：<amount>". Each confirmation credits once; the amount is read
// anew at every showing. Nothing in the game opens it in this build.
//
//   auto p = std::make_shared<RedeemCodeGetZhenyuanParam>();
//   p->zhenyuanCount = 50;
//   UIManager::Instance()->OpenView<RedeemCodeGetZhenyuanDialogView>(p).Forget();
#include <cstdint>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "platform/core/Ref.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class RedeemCodeGetZhenyuanParam : public ZEL::Core::UI::UIViewParam {
 public:
  std::int32_t zhenyuanCount = 0;
};

class RedeemCodeGetZhenyuanDialogViewController
    : public Engine::ComponentOf<RedeemCodeGetZhenyuanDialogViewController, ZEL::Core::UI::UIController> {
 public:
  RedeemCodeGetZhenyuanDialogViewController() = default;
  RedeemCodeGetZhenyuanDialogViewController(const RedeemCodeGetZhenyuanDialogViewController&) = default;

  Engine::Ref<Engine::Button> buttonOK;
  Engine::Ref<Engine::Text> textNum;
};

class RedeemCodeGetZhenyuanDialogView
    : public ZEL::Core::UI::ViewOf<RedeemCodeGetZhenyuanDialogViewController, RedeemCodeGetZhenyuanParam> {
 public:
  static constexpr const char* kToast = "获取真元：";

  void OnButtonOKClick();
  std::int32_t Count() const { return count; }

  static void Register();

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
  std::int32_t count = 0;
};

}  // namespace App::Runtime::View
