/*
 * Fetches the save archive from a server and sends newer ones back, with every server call raced
 * against a clock. Loading loops through query, address check, download and decoding until it has
 * an archive, the player declines a retry, or the copy proves unreadable. Uploading splits in two:
 * UploadFile puts the bytes in a single waiting slot and returns, while one detached Send loop
 * empties that slot through SendOne. The slot, the _sending flag and the two upload times are what
 * the halves share. The rest binds this logic to the shell's API, login and alerts.
 */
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

namespace {

// The task's result, or none when it has not completed within `seconds` of
// `now` (it then runs on, forgotten).
template <class T>
Engine::Task<std::optional<T>> Within(Engine::Task<T> task, std::function<double()> now, double seconds) {
  // The limit is a point on the caller's clock: called at 1000 with 30 seconds, it gives up from
  // 1030 on.
  const double deadline = now() + seconds;
  if (!task.IsCompleted()) {
    co_await Engine::Tasks::WaitUntil([&task, &now, deadline] { return task.IsCompleted() || now() >= deadline; });
  }
  // Completion is tested again rather than the time, so a task that finishes in the same check as
  // the deadline still delivers its result.
  if (!task.IsCompleted()) {
    task.Forget();
    co_return std::nullopt;
  }
  co_return co_await task;
}

}  // namespace

ArchiveCloud::ArchiveCloud(std::shared_ptr<IArchiveService> service, ArchiveCloudOptions options)
    : _service(std::move(service)), _options(std::move(options)) {}

double ArchiveCloud::Now() const {
  return _options.now ? _options.now() : ZEL::Core::Utils::TimeUtil::CurrentUnixTime();
}

Engine::Task<std::shared_ptr<ArchiveContainer>> ArchiveCloud::DownloadFile() {
  // Each load starts from a clean state, so a progress to outrank left by an earlier load can't
  // affect the next write.
  _isPassDownloadCheck = false;
  _isPassDownloadFile = false;
  _unreadableProgress = 0;
  if (!StorageManager::AutoSyncCloud()) co_return nullptr;
  const std::int64_t userId = StorageManager::UserId();
  const std::function<double()> now = [this] { return Now(); };
  const double limit = _options.callTimeoutSeconds;
  for (;;) {
    auto asked = co_await Within(_service->GetArchiveInfo(userId), now, limit);
    // A time-out becomes error code -1. With code 0 its progress of 0 would read as "the server
    // has no copy" and the player would never be asked.
    const ArchiveInfo info = asked ? *asked : ArchiveInfo{-1, "timed out", "", "", 0};
    if (info.errCode == 0 && info.progress <= 0) co_return nullptr;
    std::string why;
    bool unreadable = false;
    if (info.errCode != 0) {
      why = "the archive info query failed (" + std::to_string(info.errCode) + " " + info.message + ")";
    } else {
      _isPassDownloadCheck = true;
      std::string refused = _options.checkDownloadUrl ? _options.checkDownloadUrl(info.url) : std::string();
      if (!refused.empty()) {
        why = "the download address is refused: " + refused;
      } else {
        auto fetched = co_await Within(_service->DownloadArchive(info.url, info.hash), now, limit);
        if (!fetched) {
          why = "the download timed out";
        } else if (fetched->errCode != 0) {
          why = "the download failed (" + std::to_string(fetched->errCode) + " " + fetched->message + ")";
        } else {
          const auto* data = reinterpret_cast<const std::uint8_t*>(fetched->bytes.data());
          auto remote = StorageManager::DecodeData(std::span<const std::uint8_t>(data, fetched->bytes.size()));
          // Set before the two checks because both failures concern the content, not the transfer.
          // It is read only when one of them fails, since success returns first.
          unreadable = true;
          if (!remote) {
            why = "the downloaded archive does not decode";
          } else if (remote->userId != userId) {
            why = "the downloaded archive belongs to another account (" + std::to_string(remote->userId) + ")";
          } else {
            _isPassDownloadFile = true;
            co_return remote;
          }
        }
      }
    }
    if (unreadable) {
      // Fetching it again gives the same bytes: the local archive goes on,
      // and its next upload replaces this copy.
      Engine::Debug::LogWarning("cloud: " + why + "; the local archive is used and the next upload " +
                                "replaces the copy of progress " + std::to_string(info.progress));
      // ProgressToOutrank hands this out, so after an unreadable copy of progress 40 the store's
      // next write has to count past 40 to be accepted.
      _unreadableProgress = info.progress;
      if (_options.tell) _options.tell(kCloudUnreadableText);
      co_return nullptr;
    }
    Engine::Debug::LogWarning("cloud: " + why);
    // A yes runs the loop again from the info query, so a retry works with a fresh address and
    // hash. The number of retries is up to the player.
    const bool retry = _options.askRetry ? co_await _options.askRetry(kDownloadFailedText) : false;
    if (!retry) {
      Engine::Debug::LogWarning("cloud: going on with the local archive");
      co_return nullptr;
    }
  }
}

Engine::Task<bool> ArchiveCloud::UploadFile(bool uploadToCloud, int progress, std::vector<std::uint8_t> bytes,
                                            bool uploadNow) {
  if (!uploadToCloud || (_options.isVisitor && _options.isVisitor())) co_return true;
  const double now = Now();
  // The interval test is inclusive: with an interval of 300 and a last upload at 1000, a write at
  // 1300 is skipped and one at 1301 goes on. Skipped bytes are not kept; a later write has to
  // bring its own. An immediate upload passes both the interval and the pause after a failure.
  if (!uploadNow && (now - _lastUploadTime <= StorageManager::UploadInterval() || now < _retryAt)) co_return true;
  // The newest write waiting replaces an older one; the write itself is done.
  _waiting = Upload{progress, StorageManager::UserId(), std::string(bytes.begin(), bytes.end())};
  // A running Send finds the new bytes when it looks at the slot again, so a second sender is
  // never started and uploads can't overlap.
  if (!_sending) {
    _sending = true;
    // The shared pointer keeps this object alive while the detached task runs, which requires the
    // object to be owned by a shared_ptr.
    Send(shared_from_this()).Forget();
  }
  co_return true;
}

Engine::Task<void> ArchiveCloud::Send(std::shared_ptr<ArchiveCloud> self) {
  while (self->_waiting) {
    Upload upload = std::move(*self->_waiting);
    // Moving the value out leaves the optional engaged, so without this reset the loop would not
    // end. Emptying it before the await also lets a newer write wait during the upload.
    self->_waiting.reset();
    bool ok = false;
    // A standard exception counts as a failed attempt; caught here, it can't end the loop early
    // and leave _sending true, which would block later uploads.
    try {
      ok = co_await self->SendOne(std::move(upload));
    } catch (const std::exception& e) {
      Engine::Debug::LogException(e);
    }
    self->_lastUploadOk = ok;
  }
  self->_sending = false;
}

Engine::Task<bool> ArchiveCloud::SendOne(Upload upload) {
  const std::function<double()> now = [this] { return Now(); };
  const double limit = _options.callTimeoutSeconds;
  // Both the upload interval and the pause after a failure count from the start of the attempt.
  // One that starts at 1000 and times out at 1030 with a 60 second pause allows the next at 1060,
  // not 1090.
  const double started = Now();
  auto failed = [&](const std::string& why) {
    Engine::Debug::LogWarning("cloud: " + why + "; a later write tries again");
    _retryAt = started + _options.retryAfterFailureSeconds;
    return false;
  };
  auto info = co_await Within(_service->GetArchiveInfo(upload.userId), now, limit);
  if (!info) co_return failed("the info query before an upload timed out");
  if (info->errCode != 0) {
    co_return failed("the info query before an upload failed (" + std::to_string(info->errCode) + " " +
                     info->message + ")");
  }
  // An equal progress also counts as stored, which covers an earlier upload that arrived after its
  // time-out. Neither time changes here, so the next write is not held back by this attempt.
  if (info->progress >= upload.progress) co_return true;
  if (_options.onUploading) _options.onUploading(upload.progress);
  auto code = co_await Within(_service->UploadArchive(upload.userId, std::move(upload.bytes), upload.progress), now,
                              limit);
  if (!code) co_return failed("the upload of progress " + std::to_string(upload.progress) + " timed out");
  if (*code != 0) {
    co_return failed("the upload of progress " + std::to_string(upload.progress) + " failed (" +
                     std::to_string(*code) + ")");
  }
  // Reached only once the server has accepted the bytes; success also lifts any pause left by an
  // earlier failure.
  _lastUploadTime = started;
  _retryAt = 0;
  if (_options.onUploaded) _options.onUploaded(upload.progress);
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

// Without a UI manager nobody can answer, so the result is false and loading goes on with the
// local archive.
Engine::Task<bool> AskRetryOrLocal(std::string text) {
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  if (ui == nullptr) co_return false;
  auto param = std::make_shared<ZEL::App::Views::AlertViewParam>();
  param->title = "提示";
  param->content = std::move(text);
  param->btnConfirmText = kRetryText;
  param->btnCancelText = kUseLocalText;
  param->onlyOneButton = false;
  const bool retry = co_await ZEL::App::Views::UIManagerExtension::AskAlert(ui, std::move(param));
  co_return retry;
}


}  // namespace

void TellPlayer(std::string text) {
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  if (ui == nullptr) return;
  auto param = std::make_shared<ZEL::App::Views::AlertViewParam>();
  param->title = "提示";
  param->content = std::move(text);
  param->btnConfirmText = "确定";
  param->onlyOneButton = true;
  ZEL::App::Views::UIManagerExtension::ShowAlert(ui, std::move(param)).Forget();
}

std::shared_ptr<IArchiveService> ShellArchiveService() { return std::make_shared<ShellService>(); }

// The order of the tests decides: a loopback host passes before the https and host rules, so a
// local server may use plain http. Any other address needs https and exactly the host of
// serverUrl; an unparsable serverUrl refuses it.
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
    // No logged-in user counts as a visitor, so nothing is uploaded without an account.
    return !user || user->authSource == ZEL::AuthSource_Visitor;
  };
  o.now = [] { return ZEL::Core::Utils::TimeUtil::CurrentUnixTime(); };
  o.askRetry = AskRetryOrLocal;
  o.tell = TellPlayer;
  o.checkDownloadUrl = [](const std::string& url) {
    // The server address is read at each check, so a server changed after these options were built
    // is respected.
    return CheckDownloadAddress(url, ZEL::App::Api::ApiBase::Manager().ServerUrl());
  };
  return o;
}

}  // namespace ZEL::App::Cloud
