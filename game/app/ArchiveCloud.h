#pragma once
// The server's copy of the save archive, as the save store's cloud hook.
//
//   StorageManager::SetCloud(std::make_shared<ArchiveCloud>(ShellArchiveService(), ShellCloudOptions()));
//
// The cloud copy never stops the game.
//
// Loading: the archive info is asked for; without a copy (progress <= 0)
// the store goes on with its local files. When the copy cannot be fetched
// (a failed or timed-out query, a failed download, an address off the game
// server's host, a digest mismatch), the player is asked "存档下载失败，请检查
// 网络连接是否正常！" with "重试" (the whole step again) or "使用本地存档"
// (the store goes on with its local files). A copy that was fetched but
// cannot be opened (it does not decode, or it names another account) is
// not used: the player is told (kCloudUnreadableText), the store goes on
// with its local files, and ProgressToOutrank() gives that copy's
// progress, so the store's next write counts past it and its upload
// replaces the copy the server keeps (the server takes only uploads with a
// higher progress).
//
// After a write: nothing for a visitor or a write that asks for no upload;
// without an immediate upload, nothing within the interval since the last
// successful upload, nor within retryAfterFailureSeconds of a failed one.
// Otherwise the bytes go to the sender and the write is done: the sender
// asks for the server's progress, sends the bytes when the server's copy is
// behind, one upload at a time (a newer write waiting replaces an older
// one), each server call given at most callTimeoutSeconds. A failed or
// timed-out upload is logged only (the next write after the pause tries
// again); it never holds a local write.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/core/storage/StorageManager.h"
#include "platform/tasks/Task.h"

namespace ZEL::App::Cloud {

inline constexpr const char* kDownloadFailedText = "存档下载失败，请检查网络连接是否正常！";
inline constexpr const char* kRetryText = "重试";
inline constexpr const char* kUseLocalText = "使用本地存档";
inline constexpr const char* kCloudUnreadableText =
    "云端存档无法读取，将使用本机存档继续游戏，下次上传时会替换云端存档。";

struct ArchiveInfo {
  int errCode = 0;  // 0: the query succeeded
  std::string message;
  std::string hash;
  std::string url;
  int progress = 0;
};

struct ArchiveDownload {
  int errCode = 0;
  std::string message;
  std::string bytes;
};

// The server calls of the cloud copy. A failure completes with its code;
// none of them shows a dialog.
class IArchiveService {
 public:
  virtual ~IArchiveService() = default;
  virtual Engine::Task<ArchiveInfo> GetArchiveInfo(std::int64_t userId) = 0;
  virtual Engine::Task<ArchiveDownload> DownloadArchive(std::string url, std::string hash) = 0;
  // The reply's error code (0: stored).
  virtual Engine::Task<int> UploadArchive(std::int64_t userId, std::string bytes, std::int32_t progress) = 0;
};

struct ArchiveCloudOptions {
  // The logged-in account is a visitor.
  std::function<bool()> isVisitor;
  // The server-synchronised time, Unix seconds (also the clock of the
  // time-outs).
  std::function<double()> now;
  // Asks, after a failed download, whether to try again (true) or to go on
  // with the local archive (false). None: go on with the local archive.
  std::function<Engine::Task<bool>(std::string text)> askRetry;
  // Tells the player something that needs no answer.
  std::function<void(std::string text)> tell;
  // Empty when the download address may be fetched; else why not.
  std::function<std::string(const std::string& url)> checkDownloadUrl;
  // Told of each upload just before it is sent, and once the server
  // accepted it (progress of the write).
  std::function<void(int progress)> onUploading;
  std::function<void(int progress)> onUploaded;
  // Seconds a server call (query, download, upload) may take.
  double callTimeoutSeconds = 30;
  // Seconds after a failed upload before a write without immediate upload
  // tries again.
  double retryAfterFailureSeconds = 60;
};

class ArchiveCloud : public ZEL::App::Storage::IArchiveCloud, public std::enable_shared_from_this<ArchiveCloud> {
 public:
  ArchiveCloud(std::shared_ptr<IArchiveService> service, ArchiveCloudOptions options);

  Engine::Task<std::shared_ptr<ZEL::App::Storage::ArchiveContainer>> DownloadFile() override;
  // Completes at once: true when nothing needed sending or the bytes went
  // to the sender.
  Engine::Task<bool> UploadFile(bool uploadToCloud, int progress, std::vector<std::uint8_t> bytes,
                                bool uploadNow) override;
  int ProgressToOutrank() const override { return _unreadableProgress; }

  double LastUploadTime() const { return _lastUploadTime; }
  bool IsPassDownloadCheck() const { return _isPassDownloadCheck; }
  bool IsPassDownloadFile() const { return _isPassDownloadFile; }
  // An upload is on its way (or waiting for the one before it).
  bool IsUploading() const { return _sending; }
  // How the last upload attempt ended: true stored or not needed.
  std::optional<bool> LastUploadSucceeded() const { return _lastUploadOk; }

 private:
  struct Upload {
    int progress = 0;
    std::int64_t userId = 0;
    std::string bytes;
  };
  static Engine::Task<void> Send(std::shared_ptr<ArchiveCloud> self);
  Engine::Task<bool> SendOne(Upload upload);
  double Now() const;

  std::shared_ptr<IArchiveService> _service;
  ArchiveCloudOptions _options;
  double _lastUploadTime = 0;
  double _retryAt = 0;
  bool _isPassDownloadCheck = false;
  bool _isPassDownloadFile = false;
  int _unreadableProgress = 0;
  bool _sending = false;
  std::optional<Upload> _waiting;
  std::optional<bool> _lastUploadOk;
};

// The calls over the shell's archive API.
std::shared_ptr<IArchiveService> ShellArchiveService();
// The shell's login (visitor), the synchronised clock, the view manager's
// alerts, and downloads only from the configured server's host over https
// (or from a loopback address).
ArchiveCloudOptions ShellCloudOptions();
// A notice of the view manager ("提示", one button "确定"); nothing awaits it.
void TellPlayer(std::string text);
// Empty when `url` may be fetched for a game server at `serverUrl`.
std::string CheckDownloadAddress(const std::string& url, const std::string& serverUrl);

}  // namespace ZEL::App::Cloud
