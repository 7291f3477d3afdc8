/*
 * Fills a two-button dialog from its parameter and answers a press with the matching action.
 * Creation keeps the template's labels and wires the buttons, each showing writes its texts over
 * them, and both click handlers end in one routine that runs the chosen action and then closes.
 * The notices' confirm question at the end opens the same dialog with a confirm action only.
 */
#include "game/systems/views/dialogs/TipsSelectView.h"

#include "framework/extensions/StringExtension.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/ViewBinding.h"
#include "platform/core/SceneObject.h"

namespace App::Runtime::View {

using Engine::IsNull;
using ZEL::Core::Extensions::StringExtension;
using ZEL::Core::UI::UIManager;

void TipsSelectView::OnCreateDialog(TipsSelectViewController& c) {
  // Read before the first showing overwrites the labels; afterwards these strings are what a blank
  // label falls back to.
  if (!IsNull(c.CancelText)) _templateCancelText = c.CancelText->text();
  if (!IsNull(c.SureText)) _templateSureText = c.SureText->text();
  ZEL::Core::UI::OnClick(c.CancelBtn, *this, &TipsSelectView::onClickCancelBtn);
  ZEL::Core::UI::OnClick(c.SureBtn, *this, &TipsSelectView::onClickSureBtn);
}

void TipsSelectView::OnShowDialog(TipsSelectViewController& c, TipsSelectViewParam& param) {
  if (!IsNull(c.TextContent)) c.TextContent->SetText(param.content);
  // A blank label keeps the template's (also on a dialog kept for reuse).
  auto label = [](const std::string& given, const std::string& fallback) {
    return StringExtension::IsNullOrEmptyOrWhiteSpace(given) ? fallback : given;
  };
  if (!IsNull(c.CancelText)) c.CancelText->SetText(label(param.cancelText, _templateCancelText));
  if (!IsNull(c.SureText)) c.SureText->SetText(label(param.sureText, _templateSureText));
}

void TipsSelectView::onClickSureBtn() {
  const auto param = Param();
  // The conditional yields a temporary std::function that lives until Run returns, so the
  // reference Run receives stays valid while closing drops the parameter. Without a parameter it
  // is empty and the press just closes.
  Run(param != nullptr ? param->sureCallBack : nullptr);
}

void TipsSelectView::onClickCancelBtn() {
  const auto param = Param();
  Run(param != nullptr ? param->cancelCallBack : nullptr);
}

void TipsSelectView::Run(const std::function<void()>& action) {
  // The dialogs close after the action, which may still read this one.
  auto self = shared_from_this();
  if (action) action();
  CloseAll();
}

void TipsSelectView::CloseAll() {
  if (UIManager* ui = UIManager::Instance()) ui->CloseView<TipsSelectView>();
}

void TipsSelectQuestion::AskSelect(const std::string& content, const std::string& cancelText,
                                   std::function<void()> sure) {
  // cancelCallBack stays empty, so cancel only closes; sureText stays empty too, which shows the
  // template's confirm label.
  auto param = std::make_shared<TipsSelectViewParam>();
  param->content = content;
  param->cancelText = cancelText;
  param->sureCallBack = std::move(sure);
  if (auto* ui = ZEL::Core::UI::UIManager::Instance()) ui->OpenView<TipsSelectView>(std::move(param)).Forget();
}

}  // namespace App::Runtime::View
