/*
 * Runs queued downloads in the background. Schedule compares the number of executingRequests with
 * the cap and calls DownloadLogic, where the subclass picks a queue index; StartDownload moves
 * that request out of queuedRequests, and Download lists it as executing, fetches it, runs its
 * callback and removes it, which frees the slot for Schedule's next pass.
 */
#include "framework/manager/DownloadManager.h"

#include <algorithm>

#include "framework/extensions/SceneObjectExtension.h"
#include "platform/core/Log.h"
#include "platform/net/MediaDecoders.h"

namespace ZEL::Manager {

using namespace Engine;

std::shared_ptr<Texture2D> DownloadManager::Result::CreateTextureFromReceivedData() const {
  std::string error;
  auto texture = TextureDecoder::Decode(_usedRequest.data(), NameFromUrl(_usedRequest.url()), error, _maxTextureSide);
  if (!texture) Debug::LogError("Cannot make a texture of " + _usedRequest.url() + ": " + error);
  return texture;
}

ZEL::Manager::FIFODownloader* DownloadManager::FIFODownloader() {
  // The reference serves as a cache: when it is empty, the component is looked up on the manager's
  // object, or added, and remembered.
  if (auto* d = _fifoDownloader.Get()) return d;
  auto* d = Core::Extensions::SceneObjectExtension::GetOrAddComponent<ZEL::Manager::FIFODownloader>(sceneObject());
  _fifoDownloader = d;
  return d;
}

ZEL::Manager::LIFODownloader* DownloadManager::LIFODownloader() {
  if (auto* d = _lifoDownloader.Get()) return d;
  auto* d = Core::Extensions::SceneObjectExtension::GetOrAddComponent<ZEL::Manager::LIFODownloader>(sceneObject());
  _lifoDownloader = d;
  return d;
}

// A copy takes the settings, not the requests.
AbstractDownloader::AbstractDownloader(const AbstractDownloader& other)
    : Component(other),
      _maxConcurrentRequests(other._maxConcurrentRequests),
      _maxDownloadBytes(other._maxDownloadBytes),
      _maxTextureSide(other._maxTextureSide) {}

std::vector<std::string> AbstractDownloader::ExecutingUrls() const {
  std::vector<std::string> out;
  for (const auto& r : executingRequests) out.push_back(r->url);
  return out;
}

void AbstractDownloader::Start() { StartRoutine(this, Schedule()); }

Routine AbstractDownloader::Schedule() {
  // Done once, when the routine first runs, so a cap set before then is kept.
  if (_maxConcurrentRequests == 0) _maxConcurrentRequests = DEFAULT_MAX_CONCURRENT_REQUESTS;
  for (;;) {
    // The cast keeps the comparison signed: a cap of 0 or less set later holds back new downloads,
    // whereas an unsigned comparison would turn -1 into a huge limit.
    if (static_cast<int>(executingRequests.size()) < _maxConcurrentRequests) {
      DownloadLogic();
      co_yield nullptr;
    } else {
      co_yield WaitForSecondsRealtime(1.0f);
    }
  }
}

void AbstractDownloader::StartDownload(std::size_t queueIndex) {
  if (queueIndex >= queuedRequests.size()) return;
  // Moved out before the erase destroys the queue element. The shared pointer keeps the URL and
  // callbacks alive while the download is suspended.
  auto request = std::make_shared<DownloadManager::Request>(std::move(queuedRequests[queueIndex]));
  queuedRequests.erase(queuedRequests.begin() + static_cast<std::ptrdiff_t>(queueIndex));
  Download(std::move(request)).Forget();
}

Task<void> AbstractDownloader::Download(std::shared_ptr<DownloadManager::Request> request) {
  // The rest dies with the downloader (its request is then aborted).
  co_await Tasks::OwnedBy(this);
  executingRequests.push_back(request);
  WebRequestOptions options;
  options.maxBytes = _maxDownloadBytes;
  WebRequest web = WebRequest::Get(request->url, options);
  co_await web;
  // The callbacks are caller code. Catching their standard exceptions here lets Dispose and the
  // erase below still run; otherwise the request would stay listed and occupy a slot.
  try {
    if (web.result() == WebRequestResult::Success) {
      if (request->onDone) request->onDone(DownloadManager::Result(web, _maxTextureSide));
    } else if (request->onError) {
      request->onError();
    }
  } catch (const std::exception& e) {
    Debug::LogException(e, this);
  }
  web.Dispose();
  // Compares pointers, not addresses, so two downloads of the same URL are removed separately.
  std::erase(executingRequests, request);
}

void FIFODownloader::DownloadLogic() {
  // Enqueue appends at the back, so index 0 is the oldest request.
  if (!queuedRequests.empty()) StartDownload(0);
}

void LIFODownloader::DownloadLogic() {
  // With three requests queued this starts index 2, the newest. The empty test keeps size() - 1
  // from wrapping.
  if (!queuedRequests.empty()) StartDownload(queuedRequests.size() - 1);
}

}  // namespace ZEL::Manager
