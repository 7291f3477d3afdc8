/*
 * Turns the save store's events into one-button alerts. Each public method builds its alert with
 * OneButton and hands it to Show, which first tells the optional listener the text and then passes
 * the alert on to the game's notices or, with nobody to display it, to the error log. The alerts
 * after which the game cannot go on carry the exit callback on their button; the others only
 * inform. The end of the code supplies the default object for the notices seam.
 */
#include "game/core/storage/StorageNotices.h"

#include "framework/ui/core/UIManager.h"
#include "game/core/seams/Notices.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace ZEL::App::Storage {

using ZEL::App::Views::AlertViewParam;
using ZEL::Core::UI::UIManager;

DialogStorageNotices::DialogStorageNotices(std::function<void()> exitGame,
                                           std::function<void(const std::string&)> said)
    : _exitGame(std::move(exitGame)), _said(std::move(said)) {
  // Filled in here so that the alerts can hand _exitGame on without checking it for empty.
  if (!_exitGame) _exitGame = [] { Engine::Application::Quit(); };
}

namespace {

// Through the game's notices (a headless double sees them); without a
// double and a view manager the alert is logged as an error.
void Alert(std::shared_ptr<AlertViewParam> p) {
  using ::App::Runtime::Seams::Notices;
  // Both must be absent before the log takes over: a double that is set gets the alert even
  // without a view manager.
  if (!Notices::IsSet() && UIManager::Instance() == nullptr) {
    Engine::Debug::LogError("archive: " + p->content);
    return;
  }
  Notices::Alert(std::move(p));
}

std::shared_ptr<AlertViewParam> OneButton(std::string content) {
  auto p = std::make_shared<AlertViewParam>();
  p->content = std::move(content);
  p->onlyOneButton = true;
  return p;
}

// The file names follow the lead text, with the separator before each one but the first: "a" and
// "b" end the text as "a、b". An empty list leaves the lead text alone.
std::string KeptAsideText(const std::vector<std::string>& keptAs, bool restored) {
  std::string text = restored ? kArchiveKeptAsideRestored : kArchiveKeptAsideFresh;
  for (std::size_t i = 0; i < keptAs.size(); ++i) text += (i == 0 ? "" : "、") + keptAs[i];
  return text;
}

}  // namespace

void DialogStorageNotices::Show(std::shared_ptr<AlertViewParam> p) const {
  // The listener has to come first: the move below leaves p null, so p->content could not be read
  // after it.
  if (_said) _said(p->content);
  Alert(std::move(p));
}

void DialogStorageNotices::ShowCheatAlert() {
  auto p = OneButton(kCheatAlertContent);
  p->btnConfirmText = kCheatAlertButton;
  p->dontCloseOnConfirm = true;
  p->btnConfirmCallback = _exitGame;
  Show(std::move(p));
}

void DialogStorageNotices::ShowSaveFailedAlert() { Show(OneButton(kSaveFailedAlertContent)); }

void DialogStorageNotices::ShowArchiveKeptAside(const std::vector<std::string>& keptAs, bool restored) {
  Show(OneButton(KeptAsideText(keptAs, restored)));
}

void DialogStorageNotices::ShowArchiveUnusable(const std::string& detail) {
  // The detail goes to the log only; the player sees the fixed text.
  Engine::Debug::LogError("archive: the archive cannot be used: " + detail);
  auto p = OneButton(kArchiveUnusableContent);
  p->btnConfirmText = kCheatAlertButton;
  p->dontCloseOnConfirm = true;
  p->btnConfirmCallback = _exitGame;
  Show(std::move(p));
}

void DialogStorageNotices::ShowArchiveUnreadable(const std::string& path, const std::string& error) {
  Engine::Debug::LogError("archive: the archive file '" + path + "' cannot be read: " + error);
  // Unlike the unusable archive's alert, this one shows the path and the error to the player too,
  // since its text asks them to check the file.
  auto p = OneButton(std::string(kArchiveUnreadableContent) + path + "（" + error + "）");
  p->btnConfirmText = kCheatAlertButton;
  p->dontCloseOnConfirm = true;
  p->btnConfirmCallback = _exitGame;
  Show(std::move(p));
}

void DialogStorageNotices::ShowProgressLimit() { Show(OneButton(kProgressLimitContent)); }

}  // namespace ZEL::App::Storage

namespace App::Runtime::Seams {

// Made on the first call and shared by later ones. With the default arguments, its exit button
// quits the application and no listener hears the texts.
IStorageNotices* SeamDefault<IStorageNotices>::Get() {
  // Never destroyed: the store may still tell something during static
  // destruction.
  static auto* dialogs = new ZEL::App::Storage::DialogStorageNotices();
  return dialogs;
}

}  // namespace App::Runtime::Seams
