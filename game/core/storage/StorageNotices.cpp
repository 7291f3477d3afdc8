#include "game/core/storage/StorageNotices.h"

#include "framework/ui/dialogs/UIManagerExtension.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace ZEL::App::Storage {

using ZEL::App::Views::AlertViewParam;
using ZEL::App::Views::UIManagerExtension;
using ZEL::Core::UI::UIManager;

DialogStorageNotices::DialogStorageNotices(std::function<void()> exitGame) : _exitGame(std::move(exitGame)) {
  if (!_exitGame) _exitGame = [] { Engine::Application::Quit(); };
}

namespace {
void Show(std::shared_ptr<AlertViewParam> p) {
  UIManager* ui = UIManager::Instance();
  if (ui == nullptr) {
    Engine::Debug::LogError(p->content);
    return;
  }
  UIManagerExtension::ShowAlert(ui, std::move(p)).Forget();
}
}  // namespace

void DialogStorageNotices::ShowCheatAlert() {
  auto p = std::make_shared<AlertViewParam>();
  p->content = kCheatAlertContent;
  p->btnConfirmText = kCheatAlertButton;
  p->onlyOneButton = true;
  p->dontCloseOnConfirm = true;
  p->btnConfirmCallback = _exitGame;
  Show(std::move(p));
}

void DialogStorageNotices::ShowSaveFailedAlert() {
  auto p = std::make_shared<AlertViewParam>();
  p->content = kSaveFailedAlertContent;
  p->onlyOneButton = true;
  Show(std::move(p));
}

}  // namespace ZEL::App::Storage
