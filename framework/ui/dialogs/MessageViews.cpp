// The message popup and the message drawer.
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/dialogs/DialogText.h"
#include "framework/ui/dialogs/MessageDrawerView.h"
#include "framework/ui/dialogs/MessagePopupView.h"
#include "platform/core/SceneObject.h"

namespace ZEL::App::Views {

using Engine::IsNull;
using ZEL::Core::UI::UIView;

namespace {

// Shows the text from its top.
void ScrollToTop(const Engine::Ref<Engine::ScrollRect>& scroll) {
  // The scroll rect reference may be unset; the texts are then shown without any scroll reset.
  if (IsNull(scroll)) return;
  if (Engine::RectTransform* content = scroll->content()) content->SetAnchoredPosition(Engine::Vector2(0.0f, 0.0f));
  // Drops leftover scroll velocity, which would otherwise carry the content away from the position
  // just set.
  scroll->StopMovement();
}

}  // namespace

// ---- message popup ----

void MessagePopupView::OnCreateDialog(MessagePopupViewController& c) {
  auto close = [](UIView& view) { view.Close(); };
  ZEL::Core::UI::OnClick(c.btnClose, *this, close);
  // Both buttons share one handler, so confirming reports nothing back. The handler works on the
  // view passed to it and captures no pointer to the popup.
  ZEL::Core::UI::OnClick(c.btnConfirm, *this, close);
}

void MessagePopupView::OnShowDialog(MessagePopupViewController& c, MessagePopupViewParam& param) {
  // The last argument separates the two views: true lets a blank title hide its row, false in the
  // drawer keeps the row.
  DialogText::SetTitle(c.txtTitle, param.title, true);
  DialogText::Set(c.txtContent, param.content);
  ScrollToTop(c.scrollRect);
}

// ---- message drawer ----

void MessageDrawerView::OnShowDialog(MessageDrawerViewController& c, MessageDrawerViewParam& param) {
  DialogText::SetTitle(c.txtTitle, param.title, false);
  DialogText::Set(c.txtContent, param.content);
  ScrollToTop(c.scrollRect);
}

}  // namespace ZEL::App::Views
