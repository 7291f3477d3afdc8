/*
 * Draws the payment link as a QR texture at each showing and leads the close button through a
 * payment check. A tap on close raises an alert, its confirm button reaches OnConfirmed, and that
 * starts the Check coroutine, which asks the payment seam about the order and then either toasts
 * or closes the page and runs the caller's callback.
 */
#include "game/views/shop/PayGenQRCodeView.h"

#include "framework/ui/dialogs/UIManagerExtension.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/seams/SystemSeams.h"
#include "game/views/common/ViewKit.h"

namespace App::Runtime::View {

using ZEL::Core::UI::UIController;

void PayGenQRCodeView::OnCreate() {
  UIView::OnCreate();
  if (PayGenQRCodeViewController* c = Elements()) {
    OnClick(c->closeBtn, *this, &PayGenQRCodeView::OnClickCloseBtn);
    OnClick(c->saveBtn, *this, &PayGenQRCodeView::OnClickSaveBtn);
  }
}

void PayGenQRCodeView::OnShow() {
  UIView::OnShow();
  // An empty URL or one of whitespace alone has no character to find, so no code is generated for
  // it.
  if (Param() == nullptr || Param()->URL.find_first_not_of(" \t\r\n") == std::string::npos) return;
  Seams::IPayQRCode* qr = Seams::PayQRCode::Get();
  if (qr == nullptr) return;
  _texture2D = qr->GenQRCode(Param()->URL, kPixelsPerModule);
  if (PayGenQRCodeViewController* c = Elements(); c != nullptr && c->genQrCodeImage && _texture2D)
    c->genQrCodeImage->SetTexture(_texture2D);
}

void PayGenQRCodeView::OnClose() {
  ForgetParam();
  UIView::OnClose();
}

void PayGenQRCodeView::OnClickCloseBtn() {
  auto p = std::make_shared<ZEL::App::Views::AlertViewParam>();
  p->title = "提示";
  p->content = kAsk;
  p->btnConfirmText = "确定";
  p->onlyOneButton = true;
  // The alert may outlive this page, so its callback holds a weak pointer and does nothing once
  // the page is gone.
  std::weak_ptr<UIView> weak = weak_from_this();
  p->btnConfirmCallback = [weak] {
    if (auto v = std::dynamic_pointer_cast<PayGenQRCodeView>(weak.lock())) v->OnConfirmed();
  };
  ZEL::App::Views::UIManagerExtension::ShowAlert(ZEL::Core::UI::UIManager::Instance(), p).Forget();
}

void PayGenQRCodeView::OnConfirmed() {
  if (_check.IsValid() && !_check.IsCompleted()) return;  // already asking
  // The id is copied into the coroutine, because OnClose drops the param while the answer may
  // still be pending.
  _check = Check(Showing(), Param() != nullptr ? Param()->TransactionId : std::string());
  Engine::Task<void> running = _check;
  running.Forget();
}

Engine::Task<void> PayGenQRCodeView::Check(ZEL::Core::UI::ShowingToken showing, std::string transactionId) {
  Seams::IPayQRCode* qr = Seams::PayQRCode::Get();
  bool paid = false;
  // Without a seam or an id nothing is asked and the order counts as unpaid.
  if (qr != nullptr && !transactionId.empty()) paid = co_await qr->IsOrderPaid(transactionId);
  auto view = showing.Lock<PayGenQRCodeView>();
  if (view == nullptr) co_return;
  if (!paid) {
    ViewKit::Toast(kNotPaid);
    co_return;
  }
  // Taken before Close, because OnClose drops the param that holds it.
  auto callBack = view->Param() != nullptr ? view->Param()->CallBack : nullptr;
  view->Close();
  if (callBack) callBack();
}

void PayGenQRCodeView::Register() {
  using C = PayGenQRCodeViewController;
  UIController::Define<C>("PayGenQRCodeViewController")
      .Reference("genQrCodeImage", &C::genQrCodeImage)
      .Reference("closeBtn", &C::closeBtn)
      .Reference("saveBtn", &C::saveBtn);
  ZEL::Core::UI::UIViewRegistry::Register<PayGenQRCodeView>();
}

}  // namespace App::Runtime::View
