/*
 * Downloads a clip with a size-limited web request and decodes the reply, returning either step's
 * error as text.
 */
#include "framework/ui/audio/AudioResources.h"
#include "platform/net/MediaDecoders.h"
#include "platform/net/WebRequest.h"

namespace ZEL::Core::Audio {

namespace {

Engine::Task<AudioDownload> FetchFromWeb(std::string url, Engine::AudioType type, std::size_t maxBytes) {
  Engine::WebRequestOptions options;
  options.maxBytes = maxBytes;
  Engine::WebRequest request = Engine::WebRequest::Get(url, options);
  co_await request;
  if (request.result() != Engine::WebRequestResult::Success) co_return AudioDownload{nullptr, request.error()};
  std::string error;
  auto clip = Engine::AudioClipDecoder::Decode(request.data(), type, Engine::NameFromUrl(url), error);
  // The decoder reads the request's data, so the request is disposed of only after decoding.
  request.Dispose();
  co_return AudioDownload{clip, error};
}

}  // namespace

AudioFetcher::Fetch AudioFetcher::WebFetcher(std::size_t maxBytes) {
  // The limit is passed on by value, so the running coroutine does not depend on this lambda's
  // capture.
  return [maxBytes](std::string url, Engine::AudioType type) { return FetchFromWeb(std::move(url), type, maxBytes); };
}

}  // namespace ZEL::Core::Audio
