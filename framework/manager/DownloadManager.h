#pragma once
// Images downloaded from web addresses as textures, through two queues with
// a cap on parallel downloads: FIFODownloader takes the oldest request
// first, LIFODownloader the newest.
//
//   DownloadManager::Request r;
//   r.url = "https://cdn.example/avatar.png";
//   r.onDone = [](const DownloadManager::Result& result) { use(result.CreateTextureFromReceivedData()); };
//   r.onError = [] { showPlaceholder(); };
//   DownloadManager::Instance()->FIFODownloader()->Enqueue(std::move(r));
//
// Scheduling: from the frame after a downloader starts, while fewer than
// MaxConcurrentRequests downloads run it starts the next queued request
// (one per frame); at the cap it looks again after one second of real time.
// A download calls onDone with a Result over the finished request, or
// onError after a network failure, a reply that is not 2xx, or a reply
// larger than MaxDownloadBytes; never both, and no retry. A Result is valid
// only during onDone: the request is disposed right after it returns.
//
// Every download goes through Engine::WebRequest: http and https only, TLS
// verification on, the body bounded while it arrives. Decoding refuses
// images larger than MaxTextureSide on a side.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/singleton/MonoSingleton.h"
#include "platform/content/Assets.h"
#include "platform/core/Ref.h"
#include "platform/net/WebRequest.h"
#include "platform/tasks/Routine.h"
#include "platform/tasks/Task.h"

namespace ZEL::Manager {

class FIFODownloader;
class LIFODownloader;

class DownloadManager : public Singleton::MonoSingleton<DownloadManager> {
 public:
  class Result {
   public:
    explicit Result(Engine::WebRequest usedRequest, int maxTextureSide = 8192)
        : _usedRequest(std::move(usedRequest)), _maxTextureSide(maxTextureSide) {}
    const Engine::WebRequest& GetUsedRequest() const { return _usedRequest; }
    // The texture of the downloaded image (PNG or JPEG), named after the
    // address; none, with an error logged, when the bytes are not one.
    std::shared_ptr<Engine::Texture2D> CreateTextureFromReceivedData() const;

   private:
    Engine::WebRequest _usedRequest;
    int _maxTextureSide;
  };

  struct Request {
    std::string url;
    std::function<void(const Result&)> onDone;
    std::function<void()> onError;
  };

  DownloadManager() = default;
  DownloadManager(const DownloadManager&) = delete;

  // The downloader component on the manager's object, added on first use.
  ZEL::Manager::FIFODownloader* FIFODownloader();
  ZEL::Manager::LIFODownloader* LIFODownloader();

 private:
  Engine::Ref<ZEL::Manager::FIFODownloader> _fifoDownloader;
  Engine::Ref<ZEL::Manager::LIFODownloader> _lifoDownloader;
};

class AbstractDownloader : public Engine::Component {
 public:
  static constexpr int DEFAULT_MAX_CONCURRENT_REQUESTS = 20;
  static constexpr std::size_t DEFAULT_MAX_DOWNLOAD_BYTES = 16u << 20;

  void Enqueue(DownloadManager::Request request) { queuedRequests.push_back(std::move(request)); }

  // 0 until the downloader starts, which sets 20 unless a value was set.
  int MaxConcurrentRequests() const { return _maxConcurrentRequests; }
  void SetMaxConcurrentRequests(int value) { _maxConcurrentRequests = value; }
  std::size_t MaxDownloadBytes() const { return _maxDownloadBytes; }
  void SetMaxDownloadBytes(std::size_t value) { _maxDownloadBytes = value; }
  int MaxTextureSide() const { return _maxTextureSide; }
  void SetMaxTextureSide(int value) { _maxTextureSide = value; }

  std::size_t QueuedCount() const { return queuedRequests.size(); }
  std::size_t ExecutingCount() const { return executingRequests.size(); }
  // The addresses of the running downloads, in the order they started.
  std::vector<std::string> ExecutingUrls() const;

 protected:
  AbstractDownloader() = default;
  AbstractDownloader(const AbstractDownloader& other);

  void Start() override;
  // Starts the next queued request, when there is one.
  virtual void DownloadLogic() = 0;
  // Takes the request out of the queue and starts its download.
  void StartDownload(std::size_t queueIndex);

  std::deque<DownloadManager::Request> queuedRequests;
  std::vector<std::shared_ptr<DownloadManager::Request>> executingRequests;

 private:
  Engine::Routine Schedule();
  Engine::Task<void> Download(std::shared_ptr<DownloadManager::Request> request);

  int _maxConcurrentRequests = 0;
  std::size_t _maxDownloadBytes = DEFAULT_MAX_DOWNLOAD_BYTES;
  int _maxTextureSide = 8192;
};

class FIFODownloader final : public Engine::ComponentOf<FIFODownloader, AbstractDownloader> {
 protected:
  void DownloadLogic() override;
};

class LIFODownloader final : public Engine::ComponentOf<LIFODownloader, AbstractDownloader> {
 protected:
  void DownloadLogic() override;
};

}  // namespace ZEL::Manager
