#include "game/systems/views/dialogs/UseItemView.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "framework/extensions/StringExtension.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/items/ItemHelper.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace App::Runtime::View {

using Engine::IsNull;
using ZEL::Core::Extensions::StringExtension;
using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;

void UseItemView::OnCreate() {
  UIView::OnCreate();
  auto* c = Elements();
  if (c == nullptr) return;
  OnClick(c->buttonClose, *this, &UseItemView::OnButtonCloseClick);
  OnClick(c->buttonSure, *this, &UseItemView::OnButtonSureClick);
}

void UseItemView::OnShow() {
  UIView::OnShow();
  _isShowOK = false;
  _showing = ShowAsync(Showing());
  // Errors are logged; the view keeps its own handle for those who wait.
  Engine::Task<void> running = _showing;
  running.Forget();
}

Engine::Task<void> UseItemView::ShowAsync(ZEL::Core::UI::ShowingToken showing) {
  auto current = [&showing] { return showing.Lock<UseItemView>(); };
  std::shared_ptr<UseItemViewParam> param;
  std::int32_t itemId = 0;
  const ItemHelper::ItemCfg* row = nullptr;
  {
    auto view = current();
    if (view == nullptr) co_return;
    param = view->Param();
    UseItemViewController* c = view->Elements();
    if (param != nullptr && c != nullptr) {
      if (!IsNull(c->textTitle)) c->textTitle->SetText(param->Title);
      if (!IsNull(c->textContent)) c->textContent->SetText(param->Content);
    }
    // The item is only valid within this frame: keep its id.
    if (param != nullptr && param->item != nullptr) {
      itemId = param->item->ID();
      row = ItemHelper::GetItemCfg(itemId);
    }
  }
  if (row != nullptr) {
    if (!StringExtension::IsNullOrEmptyOrWhiteSpace(row->AltasName())) {
      auto view = current();
      UseItemViewController* c = view ? view->Elements() : nullptr;
      if (c != nullptr && !IsNull(c->icon)) co_await LoadSpriteHelper::LoadSpriteByRes(c->icon.Get(), row->AltasName(), row->Icon());
    }
    auto frame = co_await LoadSpriteHelper::LoadItemBGByQuality(row->Quality(), LoadSpriteHelper::Bgtype::Type1);
    auto view = current();
    if (view == nullptr) co_return;
    if (UseItemViewController* c = view->Elements(); c != nullptr && !IsNull(c->Quality))
      LoadSpriteHelper::LoadSpriteByRes(c->Quality.Get(), frame);
  }
  auto view = current();
  if (view == nullptr) co_return;
  if (UseItemViewController* c = view->Elements(); c != nullptr && !IsNull(c->textNum)) {
    const Item* held = itemId != 0 ? ItemHelper::GetItem(itemId) : nullptr;
    c->textNum->SetText(std::string(kHeldFormat) + std::to_string(held != nullptr ? held->LeftNum() : 0));
  }
  if (param != nullptr) {
    view->actionSure = param->ActionSure;
    view->actionCancel = param->ActionCancel;
  }
  view->_isShowOK = true;
}

void UseItemView::OnButtonSureClick() {
  if (!_isShowOK) return;
  // The dialog may be reused by the action: run a copy.
  auto action = actionSure;
  if (action) action();
  CloseSelf();
}

void UseItemView::OnButtonCloseClick() {
  if (!_isShowOK) return;
  auto action = actionCancel;
  if (action) action();
  CloseSelf();
}

void UseItemView::OnClose() {
  UIView::OnClose();  // a showing still loading stops (its token is stale)
  actionCancel = nullptr;
  actionSure = nullptr;
  // A dialog kept for reuse answers again only once its next showing is
  // ready: a press before would close the next question unanswered.
  _isShowOK = false;
}

namespace {

// Opens the question; when it cannot open, the caller's close runs (the
// ad plays) so that the caller still hears back.
Engine::Task<void> OpenQuestion(std::shared_ptr<UseItemViewParam> param) {
  std::shared_ptr<UseItemView> view;
  try {
    UIManager* ui = UIManager::Instance();
    if (ui != nullptr) {
      auto opening = ui->OpenView<UseItemView>(param);
      view = co_await opening;
    }
  } catch (const std::exception& e) {
    Engine::Debug::LogError(std::string("use item: the question did not open: ") + e.what());
  }
  if (view == nullptr) {
    if (UIManager::Instance() == nullptr) Engine::Debug::LogWarning("use item: no view manager; the question is skipped");
    if (param->ActionCancel) param->ActionCancel();
  }
}

}  // namespace

void UseItemDialogScreen::Show(std::shared_ptr<UseItemViewParam> param) {
  if (param == nullptr) return;
  OpenQuestion(std::move(param)).Forget();
}

}  // namespace App::Runtime::View
