#pragma once
// The server's copy of the save archive, as the save store's cloud hook.
//
//   StorageManager::SetCloud(std::make_shared<ArchiveCloud>(ShellArchiveService(), ShellCloudOptions()));
//
// Loading: the archive info is asked for; without a copy (progress <= 0)
// the store goes on with its local files. A failed query, a failed download
// (an address off the game server's host, a digest mismatch) or bytes that
// do not decode show the retry alert "存档下载失败，请检查网络连接是否正常！"
// and the whole step starts again when "重试" is pressed. A copy that
// belongs to another account is not offered (logged).
//
// After a write: nothing for a visitor or a write that asks for no upload;
// without an immediate upload, nothing within the interval since the last
// successful upload; nothing when the server's copy is as far or further;
// else the bytes are sent. A failed query or upload answers false and the
// next write tries again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/core/storage/StorageManager.h"
#include "platform/tasks/Task.h"

namespace ZEL::App::Cloud {

inline constexpr const char* kDownloadFailedText = "存档下载失败，请检查网络连接是否正常！";
inline constexpr const char* kRetryText = "重试";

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

// The server calls of the cloud copy.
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
  // The server-synchronised time, Unix seconds.
  std::function<double()> now;
  // Shows the retry alert with this text; completes when retry is pressed.
  std::function<Engine::Task<void>(std::string text)> retryAlert;
  // Empty when the download address may be fetched; else why not.
  std::function<std::string(const std::string& url)> checkDownloadUrl;
  // Told of each upload just before it is sent, and once the server
  // accepted it (progress of the write).
  std::function<void(int progress)> onUploading;
  std::function<void(int progress)> onUploaded;
};

class ArchiveCloud : public ZEL::App::Storage::IArchiveCloud {
 public:
  ArchiveCloud(std::shared_ptr<IArchiveService> service, ArchiveCloudOptions options);

  Engine::Task<std::shared_ptr<ZEL::App::Storage::ArchiveContainer>> DownloadFile() override;
  Engine::Task<bool> UploadFile(bool uploadToCloud, int progress, std::vector<std::uint8_t> bytes,
                                bool uploadNow) override;

  double LastUploadTime() const { return _lastUploadTime; }
  bool IsPassDownloadCheck() const { return _isPassDownloadCheck; }
  bool IsPassDownloadFile() const { return _isPassDownloadFile; }

 private:
  std::shared_ptr<IArchiveService> _service;
  ArchiveCloudOptions _options;
  double _lastUploadTime = 0;
  bool _isPassDownloadCheck = false;
  bool _isPassDownloadFile = false;
};

// The calls over the shell's archive API.
std::shared_ptr<IArchiveService> ShellArchiveService();
// The shell's login (visitor), the synchronised clock, the view manager's
// alert, and downloads only from the configured server's host over https
// (or from a loopback address).
ArchiveCloudOptions ShellCloudOptions();
// Empty when `url` may be fetched for a game server at `serverUrl`.
std::string CheckDownloadAddress(const std::string& url, const std::string& serverUrl);

}  // namespace ZEL::App::Cloud
