#include "game/core/storage/StorageNotices.h"

#include "framework/ui/core/UIManager.h"
#include "game/core/seams/Notices.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace ZEL::App::Storage {

using ZEL::App::Views::AlertViewParam;
using ZEL::Core::UI::UIManager;

DialogStorageNotices::DialogStorageNotices(std::function<void()> exitGame) : _exitGame(std::move(exitGame)) {
  if (!_exitGame) _exitGame = [] { Engine::Application::Quit(); };
}

namespace {
// Through the game's notices (a headless double sees them); without a
// double and a view manager the alert is logged as an error.
void Show(std::shared_ptr<AlertViewParam> p) {
  using ::App::Runtime::Seams::Notices;
  if (!Notices::IsSet() && UIManager::Instance() == nullptr) {
    Engine::Debug::LogError(p->content);
    return;
  }
  Notices::Alert(std::move(p));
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
