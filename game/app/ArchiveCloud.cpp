#include "game/app/ArchiveCloud.h"

#include "framework/ui/core/UIManager.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "framework/utils/TimeUtil.h"
#include "platform/core/Log.h"
#include "shell/api/ApiBase.h"
#include "shell/api/ArchiveApi.h"
#include "shell/login/LoginSystem.h"
#include "shell/settings/ServerAddress.h"

namespace ZEL::App::Cloud {

using ZEL::App::Storage::ArchiveContainer;
using ZEL::App::Storage::StorageManager;

ArchiveCloud::ArchiveCloud(std::shared_ptr<IArchiveService> service, ArchiveCloudOptions options)
    : _service(std::move(service)), _options(std::move(options)) {}

Engine::Task<std::shared_ptr<ArchiveContainer>> ArchiveCloud::DownloadFile() {
  _isPassDownloadCheck = false;
  _isPassDownloadFile = false;
  if (!StorageManager::AutoSyncCloud()) co_return nullptr;
  const std::int64_t userId = StorageManager::UserId();
  for (;;) {
    ArchiveInfo info = co_await _service->GetArchiveInfo(userId);
    if (info.errCode == 0 && info.progress <= 0) co_return nullptr;
    std::string why;
    if (info.errCode != 0) {
      why = "the archive info query failed (" + std::to_string(info.errCode) + " " + info.message + ")";
    } else {
      _isPassDownloadCheck = true;
      std::string refused = _options.checkDownloadUrl ? _options.checkDownloadUrl(info.url) : std::string();
      if (!refused.empty()) {
        why = "the download address is refused: " + refused;
      } else {
        ArchiveDownload download = co_await _service->DownloadArchive(info.url, info.hash);
        if (download.errCode != 0) {
          why = "the download failed (" + std::to_string(download.errCode) + " " + download.message + ")";
        } else {
          const auto* data = reinterpret_cast<const std::uint8_t*>(download.bytes.data());
          auto remote = StorageManager::DecodeData(std::span<const std::uint8_t>(data, download.bytes.size()));
          if (!remote) {
            why = "the downloaded archive does not decode";
          } else if (remote->userId != userId) {
            Engine::Debug::LogWarning("The cloud archive belongs to another account (" +
                                      std::to_string(remote->userId) + ") and is not used");
            co_return nullptr;
          } else {
            _isPassDownloadFile = true;
            co_return remote;
          }
        }
      }
    }
    Engine::Debug::LogWarning("Cloud archive: " + why);
    if (!_options.retryAlert) co_return nullptr;
    co_await _options.retryAlert(kDownloadFailedText);
  }
}

Engine::Task<bool> ArchiveCloud::UploadFile(bool uploadToCloud, int progress, std::vector<std::uint8_t> bytes,
                                            bool uploadNow) {
  if (!uploadToCloud || (_options.isVisitor && _options.isVisitor())) co_return true;
  const double now = _options.now ? _options.now() : ZEL::Core::Utils::TimeUtil::CurrentUnixTime();
  if (!uploadNow && now - _lastUploadTime <= StorageManager::UploadInterval()) co_return true;
  const std::int64_t userId = StorageManager::UserId();
  ArchiveInfo info = co_await _service->GetArchiveInfo(userId);
  if (info.errCode != 0) {
    Engine::Debug::LogWarning("Cloud archive: the info query before an upload failed (" +
                              std::to_string(info.errCode) + " " + info.message + ")");
    co_return false;
  }
  if (info.progress >= progress) co_return true;
  if (_options.onUploading) _options.onUploading(progress);
  const int code =
      co_await _service->UploadArchive(userId, std::string(bytes.begin(), bytes.end()), progress);
  if (code != 0) {
    Engine::Debug::LogWarning("Cloud archive: the upload of progress " + std::to_string(progress) + " failed (" +
                              std::to_string(code) + ")");
    co_return false;
  }
  _lastUploadTime = now;
  if (_options.onUploaded) _options.onUploaded(progress);
  co_return true;
}

// ---- over the shell ----

namespace {

class ShellService : public IArchiveService {
 public:
  Engine::Task<ArchiveInfo> GetArchiveInfo(std::int64_t userId) override {
    auto [result, reply] = co_await ZEL::App::Api::ArchiveApi::GetArchiveInfo(userId);
    ArchiveInfo info;
    info.errCode = result.errcode();
    info.message = result.errmsg();
    info.hash = reply.hash();
    info.url = reply.url();
    info.progress = reply.progress();
    co_return info;
  }
  Engine::Task<ArchiveDownload> DownloadArchive(std::string url, std::string hash) override {
    auto [result, bytes] = co_await ZEL::App::Api::ArchiveApi::DownloadArchive(std::move(url), std::move(hash));
    co_return ArchiveDownload{result.errcode(), result.errmsg(), std::move(bytes)};
  }
  Engine::Task<int> UploadArchive(std::int64_t userId, std::string bytes, std::int32_t progress) override {
    auto result = co_await ZEL::App::Api::ArchiveApi::UploadArchive(userId, std::move(bytes), progress);
    co_return result.errcode();
  }
};

Engine::Task<void> ShowRetryAlert(std::string text) {
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  if (ui == nullptr) co_return;
  auto param = std::make_shared<ZEL::App::Views::AlertViewParam>();
  param->title = "提示";
  param->content = std::move(text);
  param->btnConfirmText = kRetryText;
  param->onlyOneButton = true;
  co_await ZEL::App::Views::UIManagerExtension::AskAlert(ui, std::move(param));
}

}  // namespace

std::shared_ptr<IArchiveService> ShellArchiveService() { return std::make_shared<ShellService>(); }

std::string CheckDownloadAddress(const std::string& url, const std::string& serverUrl) {
  if (std::string why = ZEL::App::Settings::CheckAddress(url); !why.empty()) return why;
  const auto address = ZEL::App::Settings::ParseAddress(url);
  if (!address) return "not an address";
  if (ZEL::App::Settings::IsLoopbackHost(address->host)) return {};
  if (address->scheme != "https") return "not https";
  const auto server = ZEL::App::Settings::ParseAddress(serverUrl);
  if (!server || server->host != address->host) return "not on the game server's host";
  return {};
}

ArchiveCloudOptions ShellCloudOptions() {
  ArchiveCloudOptions o;
  o.isVisitor = [] {
    const auto& user = ZEL::App::Login::LoginSystem::UserInfo();
    return !user || user->authSource == ZEL::AuthSource_Visitor;
  };
  o.now = [] { return ZEL::Core::Utils::TimeUtil::CurrentUnixTime(); };
  o.retryAlert = ShowRetryAlert;
  o.checkDownloadUrl = [](const std::string& url) {
    return CheckDownloadAddress(url, ZEL::App::Api::ApiBase::Manager().ServerUrl());
  };
  return o;
}

}  // namespace ZEL::App::Cloud
