/*
 * Checks for newer content, downloads it and lets the player repeat a failed download until it
 * works or is skipped. RunContentUpdate returns normally in all these cases, so its caller can
 * tell them apart only by the report lines. Progress arrives through the static
 * ResManager::ProgressEvent, which is set before the first attempt and cleared on both ways out of
 * the loop.
 */
#include "shell/loader/ContentUpdate.h"

#include <cmath>
#include <memory>

#include "framework/ui/core/UIManager.h"
#include "framework/ui/dialogs/AlertViewParam.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "framework/ui/resources/ResManager.h"
#include "shell/loader/Loader.h"
#include "shell/loader/StartReport.h"

namespace ZEL::App::Scenes {

namespace {

using ZEL::Manager::ResManager;

constexpr const char* kStep = "content update";

// True when the player asks for another attempt.
Engine::Task<bool> AskRetry() {
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  // No screen counts as a skip; true here would repeat a failing download without end.
  if (ui == nullptr) co_return false;
  auto param = std::make_shared<ZEL::App::Views::AlertViewParam>();
  param->title = "提示";
  param->content = kContentDownloadFailed;
  param->btnConfirmText = "重试";
  param->btnCancelText = "跳过";
  const bool retry = co_await ZEL::App::Views::UIManagerExtension::AskAlert(ui, std::move(param));
  co_return retry;
}

}  // namespace

Engine::Task<void> RunContentUpdate(std::string contentUrl) {
  ResManager::SetContentServerUrl(contentUrl);
  const auto check = co_await ResManager::CheckUpdate();
  if (!check.succeeded) {
    StartReport::Step(kStep, "check failed (" + check.error + "); going on with the installed content");
    co_return;
  }
  if (!check.hasUpdate) {
    StartReport::Step(kStep, "content is current");
    co_return;
  }
  StartReport::Step(kStep, "downloading " + check.size + "MB");
  // One line per tenth downloaded, not one per frame.
  auto reported = std::make_shared<int>(-1);
  ResManager::ProgressEvent = [reported](float fraction, const std::string& text) {
    // A fraction of 0.37 gives floor(3.7) = 3, reported only if the last tenth was 2 or less; the
    // start value -1 lets tenth 0 through.
    const int tenth = static_cast<int>(std::floor(fraction * 10.0f));
    if (tenth <= *reported) return;
    *reported = tenth;
    StartReport::Step(kStep, text);
  };
  for (int attempt = 1;; ++attempt) {
    const bool ok = co_await ResManager::DownloadAssets(check.keys);
    if (ok) {
      ResManager::ProgressEvent = nullptr;
      StartReport::Step(kStep, "installed " + check.size + "MB");
      co_return;
    }
    StartReport::Step(kStep, "download failed (attempt " + std::to_string(attempt) + ")");
    const bool retry = co_await AskRetry();
    // A retry resets the counter below, or its tenths would stay silent up to the highest one
    // already reported.
    if (!retry) break;
    *reported = -1;
  }
  ResManager::ProgressEvent = nullptr;
  StartReport::Step(kStep, "skipped; going on with the installed content");
}

std::function<Engine::Task<void>()> ContentUpdateStep() {
  return [] { return RunContentUpdate(Shell::Server().url + "/content"); };
}

}  // namespace ZEL::App::Scenes
