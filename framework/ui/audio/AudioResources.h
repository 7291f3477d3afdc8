#pragma once
// Where clips come from besides addressable content.
//
// Built-in resources: clips shipped inside the application, addressed by a
// resource path ("Sounds/Click"). A path resolves to a clip registered with
// Register, or else to an "audio" entry of the content catalogue keyed
// "Resources/" + path (the clip is made from the entry's "length").
//
// Web downloads go to the fetcher set with SetFetcher; without one they fail
// with a clear error. WebFetcher() is the real one (WebAudioFetcher.cpp):
// http and https only, TLS verification on, the reply bounded to a size,
// the clip decoded from Ogg Vorbis or WAV.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/tasks/Task.h"

namespace ZEL::Core::Audio {

class BuiltInAudio {
 public:
  static void Register(const std::string& path, std::shared_ptr<Engine::AudioClip> clip);
  // The clip at the path, or none.
  static std::shared_ptr<Engine::AudioClip> Load(const std::string& path);
  // Every clip directly in the folder (registered ones by path order, then
  // catalogue ones by key order).
  static std::vector<std::shared_ptr<Engine::AudioClip>> LoadAll(const std::string& folder);
  // Drops the loaded copy of a catalogue clip; registered clips stay.
  static void Unload(const std::shared_ptr<Engine::AudioClip>& clip);
  // Forgets every registration and loaded copy (tests).
  static void Reset();
};

// What a download gives: a clip, or the error text of a failed request.
struct AudioDownload {
  std::shared_ptr<Engine::AudioClip> clip;
  std::string error;
};

class AudioFetcher {
 public:
  using Fetch = std::function<Engine::Task<AudioDownload>(std::string url, Engine::AudioType type)>;
  // None: downloads fail (the default).
  static void SetFetcher(Fetch fetch);
  static bool HasFetcher();
  static Engine::Task<AudioDownload> Download(std::string url, Engine::AudioType type);

  static constexpr std::size_t kDefaultMaxDownloadBytes = 32u << 20;
  // Downloads over web requests; a reply longer than `maxBytes` fails.
  static Fetch WebFetcher(std::size_t maxBytes = kDefaultMaxDownloadBytes);
};

}  // namespace ZEL::Core::Audio
