#pragma once
// A payment page showing a URL as a QR code (16 pixels a module, level Q).
// The page's close asks whether the payment was made, but only the game
// server's verification of the order counts: the callback runs, and the
// page closes, only when the server has the order paid. Nothing opens the
// page in this build. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/event/Unregister.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "game/systems/mall/MallTypes.h"
#include "platform/content/Assets.h"
#include "platform/core/Ref.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class PayGenQRCodeViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  // The text to encode.
  std::string URL;
  // The order being paid: what the game server is asked about.
  std::string TransactionId;
  // Runs once the server has the order paid.
  std::function<void()> CallBack;
};

class PayGenQRCodeViewController
    : public Engine::ComponentOf<PayGenQRCodeViewController, ZEL::Core::UI::UIController> {
 public:
  PayGenQRCodeViewController() = default;
  PayGenQRCodeViewController(const PayGenQRCodeViewController&) = default;

  Engine::Ref<Engine::RawImage> genQrCodeImage;
  Engine::Ref<Engine::Button> closeBtn, saveBtn;
};

class PayGenQRCodeView : public ZEL::Core::UI::ViewOf<PayGenQRCodeViewController, PayGenQRCodeViewParam> {
 public:
  static constexpr int kPixelsPerModule = 16;
  static constexpr const char* kAsk = "是否截图成功，且支付成功";
  static constexpr const char* kNotPaid = "订单尚未支付成功";

  void OnClickCloseBtn();
  void OnClickSaveBtn() {}
  // After the player's "确定": the server is asked; paid closes the page
  // and runs the callback, anything else keeps it open with a toast.
  void OnConfirmed();

  const std::shared_ptr<Engine::Texture2D>& Texture() const { return _texture2D; }
  const Engine::Task<void>& CheckTask() const { return _check; }

  static void Register();

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

 private:
  static Engine::Task<void> Check(ZEL::Core::UI::ShowingToken showing, std::string transactionId);
  std::shared_ptr<Engine::Texture2D> _texture2D;
  Engine::Task<void> _check;
};

}  // namespace App::Runtime::View
