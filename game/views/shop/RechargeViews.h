#pragma once
// Real money: RechargeView, the top-up list (a virtualised grid of the
// "LingYu" packs; a tap on a cell starts that pack's purchase through the
// mall, whose payment flow credits it once the game server has it paid),
// and PayGenQRCodeView, a payment page showing a URL as a QR code (16
// pixels a module, level Q). The page's close asks whether the payment was
// made, but only the game server's verification of the order counts: the
// callback runs, and the page closes, only when the server has the order
// paid. Nothing opens the page in this build.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/event/Unregister.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIView.h"
#include "framework/ui/core/UIViewParam.h"
#include "game/systems/mall/MallTypes.h"
#include "game/views/shop/ShopKit.h"
#include "platform/content/Assets.h"
#include "platform/core/Ref.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

// One top-up cell.
class RechargeItem : public std::enable_shared_from_this<RechargeItem> {
 public:
  void CollectViews(Engine::SceneObject& root);
  void UpdateViews(const RechargeItemData& model);
  void RefreshUI();
  void onClickconsumableBtn();
  const RechargeItemData& Model() const { return _mdoel; }

  Engine::Ref<Engine::Text> name;
  Engine::Ref<Engine::Image> giftImage;
  Engine::Ref<Engine::Text> consumableText;
  Engine::Ref<Engine::Button> bgBtn, consumableBtn;
  Engine::Ref<Engine::Image> Tips, Tips1;
  Engine::Ref<Engine::Text> TipsText;

 private:
  RechargeItemData _mdoel;  // (sic)
  bool _bound = false;
  std::uint64_t _binding = 0;
};

class RechargeGridView : public ShopKit::ShopGrid<RechargeGridView, RechargeItemData, RechargeItem> {};

class RechargeViewController : public Engine::ComponentOf<RechargeViewController, ZEL::Core::UI::UIController> {
 public:
  RechargeViewController() = default;
  RechargeViewController(const RechargeViewController&) = default;

  Engine::Ref<Engine::Button> CloseBtn;
  Engine::Ref<Engine::Image> BannerImage;
  Engine::Ref<Engine::Text> ConsumablesNumText;
  Engine::Ref<RechargeGridView> GridView;
};

class RechargeView : public ZEL::Core::UI::UIView {
 public:
  static constexpr const char* kBindResKey = "RechargeAtlas";

  void RefreshUI();
  void OnRefreshUI();

  static void Register();

 protected:
  Engine::Task<void> OnPreload() override;
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  Engine::Ref<RechargeViewController> _controller;
  std::shared_ptr<ZEL::Event::IUnregister> _refresh;
  bool _atlasHeld = false;
};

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

class PayGenQRCodeView : public ZEL::Core::UI::UIView {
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

  Engine::Ref<PayGenQRCodeViewController> _controller;
  std::shared_ptr<PayGenQRCodeViewParam> _param;
  std::shared_ptr<Engine::Texture2D> _texture2D;
  Engine::Task<void> _check;
};

}  // namespace App::Runtime::View
