#pragma once
// The loader's content-update step: asks the content server (the game
// server's "/content") whether the downloadable content changed, downloads
// what changed with its progress reported, and installs it.
//
//   Loader::SetContentUpdateStep(ContentUpdateStep());
//
// A check that cannot reach the server goes on with the content installed
// (the last downloaded version, or what came with the program): offline the
// game still starts. A download that fails (after the resource manager's own
// retries) asks the player "重试" or "跳过"; skipping goes on with the
// installed content, which a failed download never touches. Without a screen
// to ask on, a failed download is skipped. Every outcome is one StartReport
// line of the step "content update".
#include <functional>
#include <string>

#include "platform/tasks/Task.h"

namespace ZEL::App::Scenes {

inline constexpr const char* kContentDownloadFailed = "资源下载失败，请检查网络连接是否正常！";

// The step for the content server at `contentUrl`.
Engine::Task<void> RunContentUpdate(std::string contentUrl);

// The step for the chosen game server (Shell::Server()), for the loader.
std::function<Engine::Task<void>()> ContentUpdateStep();

}  // namespace ZEL::App::Scenes
